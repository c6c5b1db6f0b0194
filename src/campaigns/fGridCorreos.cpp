/*
 * Paints and runs the delivery log's recipient grid. TDelegadoCorreos draws each cell's value on
 * an upper line, then spreads the row's MensajeRole text across every shown column on a lower
 * line, with each cell painting only its own slice. TIndicadorFilas draws the narrow left column
 * and puts a mark on the current row. TGridCorreos selects one whole row at a time and moves typed
 * searches off the status column. It also rescales the column widths from their base widths on
 * every resize. The delegate reads the view's horizontal header to place the message line, so it
 * must be built with the view it paints.
 */
#include "campaigns/fGridCorreos.h"

#include "campaigns/uModeloCorreos.h"
#include "widgets/uEstilo.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>

namespace {

/// How far the message line is indented from the left of the row.
constexpr int kSangriaMensaje = 8;

} // namespace

TDelegadoCorreos::TDelegadoCorreos(QTableView* AVista)
    : QStyledItemDelegate(AVista), FVista(AVista) {}

int TDelegadoCorreos::AltoLinea() const {
    // The 4 pixels are padding. A row only gets a message line when it is taller than this height
    // (see the check on the message below).
    return QFontMetrics(FVista->font()).height() + 4;
}

void TDelegadoCorreos::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Rows are selected whole, so no focus frame is drawn around single cells.
    opt.state &= ~QStyle::State_HasFocus;
    QStyle* estiloVista = FVista->style();
    const int alto = AltoLinea();

    // The background (the selection's too) covers both lines.
    QStyleOptionViewItem fondo = opt;
    // With the text removed, this pass paints only the background and selection, over the full
    // height of both lines.
    fondo.text.clear();
    fondo.features &= ~QStyleOptionViewItem::HasDisplay;
    estiloVista->drawControl(QStyle::CE_ItemViewItem, &fondo, painter, FVista);

    // The cell's value on the upper line.
    QStyleOptionViewItem arriba = opt;
    // The upper line is at most one line tall. A row shorter than that uses its whole height.
    arriba.rect.setHeight(std::min(alto, opt.rect.height()));
    arriba.backgroundBrush = Qt::NoBrush;
    // The selection was already painted by the background pass. Drawing it again would cover the
    // lower line, so the highlighted text colour is set by hand to keep its contrast.
    arriba.state &= ~QStyle::State_Selected;
    const bool seleccionada = opt.state & QStyle::State_Selected;
    if (seleccionada)
        arriba.palette.setBrush(QPalette::Text, opt.palette.brush(QPalette::HighlightedText));
    estiloVista->drawControl(QStyle::CE_ItemViewItem, &arriba, painter, FVista);

    // The message: one line across the shown columns, of which this cell paints its part.
    const QString mensaje = index.data(TModeloCorreos::MensajeRole).toString();
    // No message, or a row only one line tall: only the upper line is shown.
    if (mensaje.isEmpty() || opt.rect.height() <= alto)
        return;
    const QHeaderView* h = FVista->horizontalHeader();
    int inicio = -1;
    int derecha = 0;
    // The loop walks the sections in visual order. It records the viewport x of the first shown
    // section and the right edge of the last one. Every cell computes the same line rectangle, and
    // the clip below keeps each cell to its own part. For example, sections at 0 (width 100) and
    // 100 (width 150) give inicio 0 and derecha 250, so the line runs from x 8 with width 236.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (h->isSectionHidden(c))
            continue;
        const int x = h->sectionViewportPosition(c);
        if (inicio < 0)
            inicio = x;
        derecha = x + h->sectionSize(c);
    }
    // The line starts 3 pixels above the end of the upper line.
    const QRect linea(inicio + kSangriaMensaje, opt.rect.top() + alto - 3,
                      derecha - inicio - kSangriaMensaje - 6, opt.rect.height() - alto + 1);
    painter->save();
    painter->setClipRect(opt.rect.adjusted(0, alto - 3, 0, 0));
    QFont f = opt.font;
    f.setItalic(true);
    painter->setFont(f);
    painter->setPen(seleccionada ? opt.palette.color(QPalette::HighlightedText)
                                 : estilo::TextoTenue());
    // Carriage returns and line feeds become spaces, so a multi-line message stays on one elided
    // line. The width is clamped to 0 when the shown columns are narrower than the margins.
    const QString texto =
        QFontMetrics(f).elidedText(QString(mensaje)
                                       .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                       .replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                   Qt::ElideRight, std::max(0, linea.width()));
    painter->drawText(linea, Qt::AlignLeft | Qt::AlignTop, texto);
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// TIndicadorFilas

TIndicadorFilas::TIndicadorFilas(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
}

QSize TIndicadorFilas::sectionSizeFromContents(int logicalIndex) const {
    // Every section is 14 pixels wide, whatever it contains.
    return QSize(14, defaultSectionSize());
}

void TIndicadorFilas::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    painter->fillRect(rect, estilo::FondoPestanas());
    painter->setPen(estilo::Borde());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const auto* vista = qobject_cast<const QAbstractItemView*>(parentWidget());
    // The view is the parent that TGridCorreos gives this header. Only the row of a valid current
    // index gets the mark.
    if (vista && vista->currentIndex().isValid() && vista->currentIndex().row() == logicalIndex) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(estilo::Texto());
        // The mark is a right-pointing triangle 5 wide and 8 tall. It is centred across the column
        // and 10 pixels below the section's top.
        const QPointF c(rect.left() + rect.width() / 2.0, rect.top() + 10);
        QPainterPath t;
        t.moveTo(c.x() - 2.5, c.y() - 4);
        t.lineTo(c.x() + 2.5, c.y());
        t.lineTo(c.x() - 2.5, c.y() + 4);
        t.closeSubpath();
        painter->drawPath(t);
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// TGridCorreos

TGridCorreos::TGridCorreos(QWidget* parent) : QTableView(parent) {
    setVerticalHeader(new TIndicadorFilas(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(20);
}

int TGridCorreos::FilaActual() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TGridCorreos::SetFilaActual(int AFila) {
    if (!model() || !selectionModel())
        return;
    const int filas = model()->rowCount();
    // A negative row or an empty model clears both the current index and the selection.
    if (AFila < 0 || filas == 0) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
        return;
    }
    // Rows past the end go to the last row: 10 with 4 rows gives row 3. The index uses the search
    // column so that later typing searches there.
    AFila = std::min(AFila, filas - 1);
    const QModelIndex i = model()->index(AFila, ColumnaBusqueda());
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
    scrollTo(i);
}

int TGridCorreos::ColumnaBusqueda() const {
    // The current cell's column, unless it is the status column (typing a name there finds
    // nothing) or hidden: then the name, else the address, else the first shown column.
    const int actual = currentIndex().isValid() ? currentIndex().column() : -1;
    if (actual >= 0 && actual != TModeloCorreos::colStatus && !isColumnHidden(actual))
        return actual;
    // The name column comes first, then the address column, each only if the model has it and it
    // is shown.
    for (const int c : {int(TModeloCorreos::colNombre), int(TModeloCorreos::colCorreo)})
        if (model() && c < model()->columnCount() && !isColumnHidden(c))
            return c;
    int columna = 0;
    // The scan stops at the last column even when that column is hidden. With no model it returns
    // 0.
    while (model() && columna < model()->columnCount() - 1 && isColumnHidden(columna))
        ++columna;
    return columna;
}

void TGridCorreos::keyboardSearch(const QString& search) {
    // The search runs in the current cell's column: move it off the status column first,
    // keeping the current row and the selection.
    if (model() && selectionModel()) {
        const int columna = ColumnaBusqueda();
        const QModelIndex actual = currentIndex();
        // NoUpdate moves the current index without changing the selection.
        if (!actual.isValid() || actual.column() != columna)
            selectionModel()->setCurrentIndex(
                model()->index(actual.isValid() ? actual.row() : 0, columna),
                QItemSelectionModel::NoUpdate);
    }
    QTableView::keyboardSearch(search);
}

int TGridCorreos::FilasPorPagina() const {
    // Rows are taken to be the default section height. The max guards against dividing by zero.
    const int alto = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / alto);
}

void TGridCorreos::SetAnchoBase(int AColumna, int AAncho) {
    if (AColumna < 0)
        return;
    if (size_t(AColumna) >= FAnchos.size())
        FAnchos.resize(size_t(AColumna) + 1, 0);
    FAnchos[size_t(AColumna)] = AAncho;
}

void TGridCorreos::AjustarColumnas() {
    if (!model())
        return;
    int total = 0;
    // Only shown columns count toward the total of base widths.
    for (size_t c = 0; c < FAnchos.size(); ++c)
        if (!isColumnHidden(int(c)))
            total += FAnchos[c];
    const int disponible = viewport()->width();
    if (total <= 0 || disponible <= 0)
        return;
    int usado = 0;
    int ultima = -1;
    for (size_t c = 0; c < FAnchos.size(); ++c) {
        if (isColumnHidden(int(c)) || FAnchos[c] <= 0)
            continue;
        // The product is computed in 64 bits so it cannot overflow. For example, bases 100 and 300
        // with a viewport of 250 give 62 and 187.
        const int ancho = int(int64_t(FAnchos[c]) * disponible / total);
        setColumnWidth(int(c), ancho);
        usado += ancho;
        ultima = int(c);
    }
    // The remainder left by the integer division goes to the last shown column, so the widths fill
    // the viewport exactly. In the example above, 188 replaces 187.
    if (ultima >= 0)
        setColumnWidth(ultima, columnWidth(ultima) + disponible - usado);
}

void TGridCorreos::resizeEvent(QResizeEvent* event) {
    // The base resize runs first, so the viewport width read here is already the new one.
    QTableView::resizeEvent(event);
    AjustarColumnas();
}
