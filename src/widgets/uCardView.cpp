/*
 * Shows a model's rows as cards in a one-column list, one card per row. TCardDelegate holds the
 * fields and the indent, sizes each card to one line per field, and paints each field from its own
 * column of the row, either as text or as a checkbox. TCardView forwards SetCampos and SetSangria
 * to the delegate and relays out. From the same fields, it builds a row's accessible name,
 * description and checkbox state. It also runs its own accent-folded type-ahead search, and
 * reports Return, double clicks and current-row changes as its own signals.
 */
#include "widgets/uCardView.h"

#include "uAccesible.h"
#include "uPaginas.h"

#include "widgets/uEstilo.h"
#include "widgets/uTileView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

constexpr int kMargen = 6;
constexpr int kAltoLinea = 18;
// Type-ahead pause in milliseconds. A longer gap between keys starts a new search.
constexpr int kPausaBusqueda = 1000;

} // namespace

// ---- TCardDelegate --------------------------------------------------------------------------

TCardDelegate::TCardDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// The height is 2 * kMargen + lines * alto + FSangria. For example, 3 fields, a font 16 pixels
// high and an indent of 4 give alto = max(18, 20) = 20 and a height of 12 + 60 + 4 = 76. The width
// falls back to 200 when the option has none yet.
QSize TCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int lineas = qMax(1, int(FCampos.size()));
    const int alto = qMax(kAltoLinea, option.fontMetrics.height() + 4);
    const int ancho = option.rect.width() > 0 ? option.rect.width() : 200;
    return {ancho, 2 * kMargen + lineas * alto + FSangria};
}

void TCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    p->save();
    // The card is inset by FSangria at the sides and by half of it at the top and bottom, which
    // makes up the FSangria added to the height in sizeHint.
    const QRect tarjeta = option.rect.adjusted(FSangria, FSangria / 2, -FSangria, -FSangria / 2);
    const bool seleccionada = option.state & QStyle::State_Selected;
    const bool encima = option.state & QStyle::State_MouseOver;
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(seleccionada ? estilo::ActivoBorde() : estilo::Borde());
    p->setBrush(seleccionada ? estilo::Activo() : (encima ? estilo::Resalte() : estilo::Fondo()));
    // The half-pixel inset puts the antialiased 1-pixel border on pixel centres, so it draws
    // sharp.
    p->drawRoundedRect(QRectF(tarjeta).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p->setRenderHint(QPainter::Antialiasing, false);

    // This must stay the same formula as in sizeHint, or the lines overflow or leave space in the
    // card.
    const int alto = qMax(kAltoLinea, option.fontMetrics.height() + 4);
    int y = tarjeta.top() + kMargen;
    for (const TCampoTarjeta& c : FCampos) {
        const QModelIndex i = index.siblingAtColumn(c.Columna);
        const QRect linea(tarjeta.left() + kMargen, y, tarjeta.width() - 2 * kMargen, alto);
        if (c.Casilla) {
            QStyleOptionButton caja;
            // A 13×13 box is centred vertically in its line. Only Qt::Checked draws it as on.
            caja.rect = QRect(linea.left(), linea.top() + (alto - 13) / 2, 13, 13);
            caja.state = QStyle::State_Enabled |
                         (i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                            : QStyle::State_Off);
            // The const_cast is needed because drawControl takes a non-const widget. Without a
            // widget, the application style is used.
            QWidget* w = const_cast<QWidget*>(option.widget);
            QStyle* estiloVista = w ? w->style() : QApplication::style();
            estiloVista->drawControl(QStyle::CE_CheckBox, &caja, p, w);
        } else {
            QFont f = option.font;
            f.setBold(c.Negrita);
            p->setFont(f);
            p->setPen(estilo::Texto());
            const QString t = QFontMetrics(f).elidedText(i.data(Qt::DisplayRole).toString(),
                                                         Qt::ElideRight, linea.width());
            p->drawText(linea, Qt::AlignLeft | Qt::AlignVCenter, t);
        }
        y += alto;
    }
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(estilo::ActivoBorde(), 1, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(tarjeta.adjusted(2, 2, -3, -3));
    }
    p->restore();
}

// ---- TCardView ------------------------------------------------------------------------------

TCardView::TCardView(QWidget* parent) : QListView(parent), FDelegate(new TCardDelegate(this)) {
    // Uniform item sizes work because every card's height depends only on the fields, the font and
    // the indent.
    setItemDelegate(FDelegate);
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(false);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAttribute(Qt::WA_Hover, true);
    // The timer is started here, so the first call to elapsed() in BuscarIncremental is valid.
    FUltimaTecla.start();
    InstalarAccesibilidad();
}

// With no name columns set, every column counts as part of the name. The description then holds
// only the labelled checkbox fields.
bool TCardView::EnNombre(int columna) const {
    if (FColumnasNombre.empty())
        return true;
    return std::find(FColumnasNombre.begin(), FColumnasNombre.end(), columna) !=
           FColumnasNombre.end();
}

// The name joins the trimmed, non-empty texts with ", ". By default these come from the
// non-checkbox fields in order. For example, "Norte", "" and "12" give "Norte, 12".
QString TCardView::NombreAccesible(int fila) const {
    if (!model() || fila < 0 || fila >= model()->rowCount())
        return {};
    QStringList partes;
    auto agregar = [&](int columna) {
        const QString t = model()->index(fila, columna).data(Qt::DisplayRole).toString().trimmed();
        if (!t.isEmpty())
            partes << t;
    };
    if (FColumnasNombre.empty()) {
        for (const TCampoTarjeta& c : FDelegate->Campos())
            if (!c.Casilla)
                agregar(c.Columna);
    } else {
        for (int columna : FColumnasNombre)
            agregar(columna);
    }
    return partes.join(QStringLiteral(", "));
}

// Fields outside the name come first, shown as "Etiqueta: value" when labelled. Each labelled
// checkbox field then adds sí or no from CasillaAccesible for the row.
QString TCardView::DescripcionAccesible(int fila) const {
    if (!model() || fila < 0 || fila >= model()->rowCount())
        return {};
    QStringList partes;
    for (const TCampoTarjeta& c : FDelegate->Campos()) {
        if (c.Casilla || EnNombre(c.Columna))
            continue;
        const QString t = model()->index(fila, c.Columna).data(Qt::DisplayRole).toString();
        partes << (c.Etiqueta.isEmpty() ? t : QStringLiteral("%1: %2").arg(c.Etiqueta, t));
    }
    for (const TCampoTarjeta& c : FDelegate->Campos())
        if (c.Casilla && !c.Etiqueta.isEmpty())
            partes << QStringLiteral("%1: %2").arg(c.Etiqueta, CasillaAccesible(fila) == 1
                                                                   ? QStringLiteral("sí")
                                                                   : QStringLiteral("no"));
    return partes.join(QStringLiteral(", "));
}

// Returns -1 for an invalid row or when no field is a checkbox. Otherwise the first checkbox field
// gives 1 when checked and 0 when not.
int TCardView::CasillaAccesible(int fila) const {
    if (!model() || fila < 0 || fila >= model()->rowCount())
        return -1;
    for (const TCampoTarjeta& c : FDelegate->Campos())
        if (c.Casilla)
            return model()->index(fila, c.Columna).data(Qt::CheckStateRole).toInt() == Qt::Checked
                       ? 1
                       : 0;
    return -1;
}

void TCardView::SetCampos(std::vector<TCampoTarjeta> campos) {
    FDelegate->SetCampos(std::move(campos));
    // The relayout is needed because, with uniform sizes, the view otherwise keeps the old card
    // height.
    scheduleDelayedItemsLayout();
}

void TCardView::SetSangria(int sangria) {
    FDelegate->SetSangria(sangria);
    scheduleDelayedItemsLayout();
}

void TCardView::SetTextoVacio(const QString& texto) {
    FTextoVacio = texto;
    viewport()->update();
}

int TCardView::FilaActual() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TCardView::SetFilaActual(int fila) {
    if (!model())
        return;
    // An out-of-range row clears the selection instead of moving the current card.
    if (fila < 0 || fila >= model()->rowCount()) {
        selectionModel()->clear();
        return;
    }
    // Returns early when the row is already current and selected, so the view does not scroll
    // again.
    if (fila == FilaActual() && selectionModel()->isRowSelected(fila, QModelIndex()))
        return;
    const QModelIndex i = model()->index(fila, modelColumn());
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

// Keys typed within kPausaBusqueda of each other build up one prefix. The prefix and the row texts
// are compared without accents, in FColumnaBusqueda. The search starts at the current row itself
// and wraps, so adding letters keeps the current match while it still fits. With no match, it
// returns -1, the selection stays, and the typed text is kept until the next pause.
int TCardView::BuscarIncremental(const QString& texto) {
    if (!model() || model()->rowCount() == 0)
        return -1;
    if (FUltimaTecla.elapsed() > kPausaBusqueda)
        FBuscado.clear();
    FUltimaTecla.restart();
    FBuscado += texto;
    const QString plegado = TextoSinAcentos(FBuscado);
    const int n = model()->rowCount();
    const int desde = qMax(0, FilaActual());
    for (int k = 0; k < n; ++k) {
        const int fila = (desde + k) % n;
        const QString t = model()->index(fila, FColumnaBusqueda).data(Qt::DisplayRole).toString();
        if (TextoSinAcentos(t).startsWith(plegado)) {
            SetFilaActual(fila);
            return fila;
        }
    }
    return -1;
}

// Qt's own type-ahead is routed to BuscarIncremental, so it matches without accents and uses
// FColumnaBusqueda.
void TCardView::keyboardSearch(const QString& search) {
    BuscarIncremental(search);
}

void TCardView::keyPressEvent(QKeyEvent* event) {
    // Returning before the base class keeps QAbstractItemView from handling the copy shortcut.
    if (event->matches(QKeySequence::Copy)) {
        event->accept(); // the view copies nothing
        return;
    }
    // Return and Enter emit Activado only when there is a current row. Otherwise the key goes on
    // to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && FilaActual() >= 0) {
        emit Activado(FilaActual());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TCardView::mouseDoubleClickEvent(QMouseEvent* event) {
    // One signal per double click: a window that opens something on it opens it once.
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid())
        SetFilaActual(i.row());
    emit DobleClic();
    event->accept();
}

void TCardView::paintEvent(QPaintEvent* event) {
    // An empty model, or no model, paints FTextoVacio instead of the list.
    if (!model() || model()->rowCount() == 0) {
        estilo::PintarVacio(viewport(), viewport()->rect(), this, FTextoVacio);
        return;
    }
    QListView::paintEvent(event);
}

void TCardView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // An invalid current index is reported as -1.
    emit FilaActualCambiada(current.isValid() ? current.row() : -1);
}
