/*
 * Shows a list of tiles, each with a picture, a text and an optional description, either wrapped
 * into a grid or stacked as one column. TTileModel holds the tiles and hands out their parts by
 * role. TTileDelegate sizes and paints one tile from those roles and from its own settings
 * (picture side, width, whether descriptions show). TTileView owns the delegate, creates its model
 * on the first call of Tiles and keeps the delegate's width in step with the mode. Typed letters
 * move to the next tile whose text starts with them, compared without accents or case through
 * TextoSinAcentos; Enter or a double click reports the tile as activated.
 */
#include "widgets/uTileView.h"

#include "uPaginas.h"

#include "widgets/uEstilo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

// Decomposes with compatibility normalization, drops every combining mark and then case-folds, so
// "Éxito" and "EXITO" both give "exito". Searches fold both sides this way.
QString TextoSinAcentos(const QString& texto) {
    const QString descompuesto = texto.normalized(QString::NormalizationForm_KD);
    QString plegado;
    plegado.reserve(descompuesto.size());
    for (const QChar c : descompuesto) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
            cat == QChar::Mark_Enclosing)
            continue;
        plegado.append(c);
    }
    return plegado.toCaseFolded();
}

// ---- TTileModel ----------------------------------------------------------------------------

TTileModel::TTileModel(QObject* parent) : QAbstractListModel(parent) {}

// The list is flat: only the invisible root has rows, so a valid parent gives none.
int TTileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FTiles.size());
}

QVariant TTileModel::data(const QModelIndex& index, int role) const {
    // A row out of range gives an empty value instead of reading past the list.
    if (!index.isValid() || index.row() < 0 || index.row() >= FTiles.size())
        return QVariant();
    const TTile& t = FTiles.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return t.Texto;
    case TTileView::DescripcionRole:
        return t.Descripcion;
    case Qt::DecorationRole:
        // An empty picture gives an invalid value, which the delegate's Imagen turns into no
        // picture.
        return t.Imagen.isNull() ? QVariant() : QVariant(t.Imagen);
    case TTileView::DatoRole:
        return t.Dato;
    case Qt::ToolTipRole:
        // The tooltip is the text, with the description on a second line when there is one.
        return t.Descripcion.isEmpty() ? t.Texto : t.Texto + QLatin1Char('\n') + t.Descripcion;
    default:
        return QVariant();
    }
}

Qt::ItemFlags TTileModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void TTileModel::Establecer(QList<TTile> tiles) {
    // All tiles are replaced inside one model reset, so attached views rebuild everything at once.
    beginResetModel();
    FTiles = std::move(tiles);
    endResetModel();
}

void TTileModel::Agregar(const TTile& tile) {
    Insertar(int(FTiles.size()), tile);
}

void TTileModel::Insertar(int fila, const TTile& tile) {
    // A row out of range is clamped: a negative one inserts first and a too large one appends.
    // Agregar passes the current size to append.
    fila = qBound(0, fila, int(FTiles.size()));
    beginInsertRows(QModelIndex(), fila, fila);
    FTiles.insert(fila, tile);
    endInsertRows();
}

// A row out of range is ignored; a valid one keeps its place and only reports changed data, so the
// view keeps its selection.
void TTileModel::Reemplazar(int fila, const TTile& tile) {
    if (fila < 0 || fila >= FTiles.size())
        return;
    FTiles[fila] = tile;
    emit dataChanged(index(fila), index(fila));
}

void TTileModel::Eliminar(int fila) {
    // A row out of range is ignored.
    if (fila < 0 || fila >= FTiles.size())
        return;
    beginRemoveRows(QModelIndex(), fila, fila);
    FTiles.removeAt(fila);
    endRemoveRows();
}

void TTileModel::Limpiar() {
    Establecer({});
}

// ---- TTileDelegate -------------------------------------------------------------------------

namespace {

// Padding of a tile's contents in pixels. sizeHint adds it above and below, and paint uses it on
// every side, with 2 more on the left and right.
constexpr int kMargen = 8;

// Gives a pixmap fitting a square of `lado` logical pixels at ratio `dpr` for an icon, pixmap or
// image value; any other value, or a side of 0, gives a null pixmap. Only icons get the disabled
// look, while pixmaps and images are scaled with their aspect kept.
QPixmap Imagen(const QVariant& v, int lado, qreal dpr, bool habilitado) {
    if (lado <= 0 || !v.isValid())
        return QPixmap();
    const QIcon::Mode modo = habilitado ? QIcon::Normal : QIcon::Disabled;
    switch (v.userType()) {
    case QMetaType::QIcon:
        return v.value<QIcon>().pixmap(QSize(lado, lado), dpr, modo);
    case QMetaType::QPixmap:
        return v.value<QPixmap>().scaled(QSize(lado, lado) * dpr, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
    case QMetaType::QImage:
        return QPixmap::fromImage(v.value<QImage>().scaled(
            QSize(lado, lado) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    default:
        return QPixmap();
    }
}

// The text font is 5% larger than the view's and the description's 8% smaller. sizeHint and paint
// derive them the same way, so measured and painted heights agree.
QFont FuenteTexto(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * 1.05);
    return f;
}

QFont FuenteDescripcion(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * 0.92);
    return f;
}

} // namespace

TTileDelegate::TTileDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Every tile gets the same size, whatever its index. The height is the larger of the picture side
// and the text block, plus the margins: a 32-pixel picture with a 17-pixel text and a 15-pixel
// description gives max(32, 17+2+15) + 16 = 50. The width falls back to 200 when none is set.
QSize TTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics fmTexto(FuenteTexto(option.font));
    const QFontMetrics fmDesc(FuenteDescripcion(option.font));
    int altoTexto = fmTexto.height();
    if (FMostrarDescripcion)
        altoTexto += 2 + fmDesc.height();
    const int alto = qMax(FTamanoImagen, altoTexto) + 2 * kMargen;
    return QSize(FAncho > 0 ? FAncho : 200, alto);
}

void TTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The box is inset 2.5 pixels so that its 1-pixel antialiased pen falls on pixel centres and
    // the boxes of neighbouring tiles do not touch.
    const QRectF caja = QRectF(option.rect).adjusted(2.5, 2.5, -2.5, -2.5);
    const bool seleccionado = option.state & QStyle::State_Selected;
    const bool sobre = option.state & QStyle::State_MouseOver;
    const bool habilitado = option.state & QStyle::State_Enabled;
    // Focus counts only while the view itself holds the keyboard focus, so a selected tile of an
    // unfocused view uses the plain highlight colours.
    const bool foco =
        (option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus();
    // Selection wins over hover, and hover over focus; focus alone gets only a dashed outline.
    if (seleccionado) {
        painter->setPen(QPen(foco ? estilo::ActivoBorde() : estilo::ResalteBorde(), 1));
        painter->setBrush(foco ? estilo::Activo() : estilo::Resalte());
        painter->drawRoundedRect(caja, 3, 3);
    } else if (sobre) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(estilo::Resalte());
        painter->drawRoundedRect(caja, 3, 3);
    } else if (foco) {
        painter->setPen(QPen(estilo::ResalteBorde(), 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(caja, 3, 3);
    }

    QRect area = option.rect.adjusted(kMargen + 2, kMargen, -kMargen - 2, -kMargen);
    if (FTamanoImagen > 0) {
        // Rendering at the device's pixel ratio keeps pictures sharp on high-density screens.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = Imagen(index.data(Qt::DecorationRole), FTamanoImagen, dpr, habilitado);
        const QRect r(area.left(), area.top() + (area.height() - FTamanoImagen) / 2, FTamanoImagen,
                      FTamanoImagen);
        if (!pm.isNull()) {
            // The pixmap's logical size (pixel size over its ratio) centres it in the square, so a
            // picture that is taller than it is wide sits centred sideways.
            const QSizeF s = QSizeF(pm.size()) / pm.devicePixelRatio();
            painter->drawPixmap(QPointF(r.left() + (r.width() - s.width()) / 2.0,
                                        r.top() + (r.height() - s.height()) / 2.0),
                                pm);
        }
        // The text starts right of the square after the same gap; with a picture side of 0 it
        // starts at the area's left.
        area.setLeft(r.right() + 1 + kMargen + 2);
    }

    const QFont fTexto = FuenteTexto(option.font);
    const QFont fDesc = FuenteDescripcion(option.font);
    const QFontMetrics fmTexto(fTexto);
    const QFontMetrics fmDesc(fDesc);
    const QString texto = index.data(Qt::DisplayRole).toString();
    const QString descripcion =
        FMostrarDescripcion ? index.data(TTileView::DescripcionRole).toString() : QString();
    // The text block is centred vertically: one line, or two lines with a 2-pixel gap when the
    // description shows and is not empty.
    const int alto = fmTexto.height() + (descripcion.isEmpty() ? 0 : 2 + fmDesc.height());
    int y = area.top() + (area.height() - alto) / 2;
    painter->setFont(fTexto);
    painter->setPen(habilitado ? estilo::Texto() : estilo::TextoInactivo());
    painter->drawText(QRect(area.left(), y, area.width(), fmTexto.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      fmTexto.elidedText(texto, Qt::ElideRight, area.width()));
    if (!descripcion.isEmpty()) {
        y += fmTexto.height() + 2;
        painter->setFont(fDesc);
        painter->setPen(habilitado ? estilo::TextoTenue() : estilo::TextoInactivo());
        painter->drawText(QRect(area.left(), y, area.width(), fmDesc.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          fmDesc.elidedText(descripcion, Qt::ElideMiddle, area.width()));
    }
    painter->restore();
}

// ---- TTileView -----------------------------------------------------------------------------

TTileView::TTileView(QWidget* parent) : QListView(parent) {
    // The delegate is a child of the view and lives as long as it.
    FDelegate = new TTileDelegate(this);
    setItemDelegate(FDelegate);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Uniform sizes let the view measure a single tile, which holds because the delegate's
    // sizeHint ignores the index.
    setUniformItemSizes(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFrameShape(QFrame::NoFrame);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // Rows are laid out 500 at a time, so the view stays responsive with many tiles.
    setLayoutMode(QListView::Batched);
    setBatchSize(500);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, estilo::Fondo());
    setPalette(pal);
    AplicarModo();
}

// The model is created on the first call and set on the view. Until then Count and SetFilaActual
// go by whatever model() returns, possibly none.
TTileModel* TTileView::Tiles() {
    if (!FTiles) {
        FTiles = new TTileModel(this);
        setModel(FTiles);
    }
    return FTiles;
}

// Tiles mode wraps fixed-width tiles from left to right (250 unless a width was set). List mode
// stacks one tile per row, as wide as the viewport but at least 120, and resizeEvent keeps that
// width in step.
void TTileView::AplicarModo() {
    if (FModo == TModo::Tiles) {
        setViewMode(QListView::ListMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setSpacing(0);
        if (FDelegate->Ancho() <= 0)
            FDelegate->SetAncho(250);
    } else {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setSpacing(0);
        FDelegate->SetAncho(qMax(120, viewport()->width()));
    }
    scheduleDelayedItemsLayout();
}

void TTileView::SetModo(TModo modo) {
    // Going from list back to tiles restores 250, because list mode overwrote the delegate's width
    // with the viewport's.
    if (modo == TModo::Tiles && FModo == TModo::Lista)
        FDelegate->SetAncho(250);
    FModo = modo;
    AplicarModo();
}

void TTileView::SetSeleccion(TSeleccion seleccion) {
    FSeleccion = seleccion;
    setSelectionMode(seleccion == TSeleccion::Simple ? QAbstractItemView::SingleSelection
                                                     : QAbstractItemView::ExtendedSelection);
}

void TTileView::SetTamanoImagen(int lado) {
    FDelegate->SetTamanoImagen(qMax(0, lado));
    scheduleDelayedItemsLayout();
}

void TTileView::SetMostrarDescripcion(bool mostrar) {
    FDelegate->SetMostrarDescripcion(mostrar);
    scheduleDelayedItemsLayout();
}

void TTileView::SetAnchoTile(int ancho) {
    // Only tiles mode takes a width, at least 60; in list mode the viewport decides it.
    if (FModo == TModo::Tiles) {
        FDelegate->SetAncho(qMax(60, ancho));
        scheduleDelayedItemsLayout();
    }
}

void TTileView::SetTextoVacio(const QString& texto) {
    FTextoVacio = texto;
    viewport()->update();
}

int TTileView::Count() const {
    return model() ? model()->rowCount() : 0;
}

int TTileView::FilaActual() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TTileView::SetFilaActual(int fila) {
    if (!model() || !selectionModel())
        return;
    // A row out of range, such as -1, clears the selection instead of selecting anything.
    if (fila < 0 || fila >= model()->rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex i = model()->index(fila, 0);
    // Makes the row current and the only selected one, then scrolls it into view.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

QList<int> TTileView::FilasSeleccionadas() const {
    QList<int> filas;
    if (!selectionModel())
        return filas;
    // Ranges are expanded into rows, then sorted and deduplicated, so each selected row appears
    // once in ascending order.
    for (const QItemSelectionRange& r : selectionModel()->selection())
        for (int f = r.top(); f <= r.bottom(); ++f)
            filas << f;
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    return filas;
}

// Searches forward from `desde`, wrapping round, for the first tile whose folded text starts with
// `plegado`, which must already be folded. With 5 tiles, a `desde` of -1 becomes 4 and tries rows
// 4, 0, 1, 2, 3; a `desde` of 7 becomes 2.
int TTileView::Buscar(const QString& plegado, int desde) const {
    const int total = Count();
    if (total == 0 || plegado.isEmpty())
        return -1;
    desde = ((desde % total) + total) % total;
    for (int k = 0; k < total; ++k) {
        const int fila = (desde + k) % total;
        const QString texto = model()->index(fila, 0).data(Qt::DisplayRole).toString();
        if (TextoSinAcentos(texto).startsWith(plegado))
            return fila;
    }
    return -1;
}

void TTileView::ReiniciarBusqueda() {
    FBuscado.clear();
}

int TTileView::BuscarIncremental(const QString& texto) {
    if (texto.isEmpty() || Count() == 0)
        return -1;
    // A pause of at least FPausa since the last key starts a new search; a quicker key extends the
    // typed text.
    if (!FUltimaTecla.isValid() || FUltimaTecla.elapsed() >= FPausa)
        FBuscado.clear();
    FUltimaTecla.start();
    FBuscado += texto;

    const QString plegado = TextoSinAcentos(FBuscado);
    const int actual = FilaActual();
    // from the current tile on, so typing more letters keeps a tile that still matches
    int fila = Buscar(plegado, qMax(0, actual));
    // True when the typed text is one letter repeated, such as "aaa".
    const bool mismaLetra =
        plegado.size() > 1 &&
        std::all_of(plegado.cbegin(), plegado.cend(), [&](QChar c) { return c == plegado[0]; });
    // With the current tile "Ana" and "a" typed twice, the text becomes "aa". If no tile starts
    // with "aa", searching "a" from the tile after "Ana" steps to the next tile starting with "a";
    // with no current tile it starts from row 0.
    if (fila < 0 && mismaLetra) {
        // the same letter typed again steps to the next tile that starts with it
        fila = Buscar(plegado.left(1), actual + 1);
    }
    if (fila >= 0)
        SetFilaActual(fila);
    return fila;
}

// Qt's own type-to-search comes here too, so both paths share the folding and the pause.
void TTileView::keyboardSearch(const QString& search) {
    BuscarIncremental(search);
}

void TTileView::keyPressEvent(QKeyEvent* event) {
    // Shift is left out of the check so that capitals typed with Shift still count as plain
    // letters.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter reports the current tile. With no current tile the key is ignored, so it goes on
        // to the parent widget.
        if (FilaActual() >= 0) {
            emit Activado(FilaActual());
            event->accept();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Escape:
        // Escape ends the search but stays ignored, so it still reaches the parent widget.
        ReiniciarBusqueda();
        event->ignore();
        return;
    case Qt::Key_Space:
        // a blank inside a search ("La M") belongs to the search
        if (!FBuscado.isEmpty() && FUltimaTecla.isValid() && FUltimaTecla.elapsed() < FPausa) {
            BuscarIncremental(QStringLiteral(" "));
            event->accept();
            return;
        }
        // Outside a search a blank is not taken as text below, so the search is reset and the base
        // class handles the key.
        break;
    default:
        break;
    }
    const QString texto = event->text();
    // Printable, non-blank characters without Ctrl, Alt or Meta extend the search and do not reach
    // the base class.
    if (mods == Qt::NoModifier && !texto.isEmpty() && texto.at(0).isPrint() &&
        !texto.at(0).isSpace()) {
        BuscarIncremental(texto);
        event->accept();
        return;
    }
    // Any other key ends the search, except Shift or Control pressed alone, so pressing Shift for
    // a capital does not break the typed text.
    if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control)
        ReiniciarBusqueda();
    QListView::keyPressEvent(event);
}

void TTileView::mouseDoubleClickEvent(QMouseEvent* event) {
    // DobleClic goes out for every double click, even on empty space or with another button;
    // Activado only for a left double click on a tile. The event is accepted and not passed to the
    // base class.
    const QModelIndex i = indexAt(event->position().toPoint());
    emit DobleClic();
    if (i.isValid() && event->button() == Qt::LeftButton)
        emit Activado(i.row());
    event->accept();
}

void TTileView::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu belongs to the current tile and appears at its centre; from the
    // mouse it belongs to the tile under the pointer. A tile that is not yet selected becomes the
    // only selection, while a click inside a multiple selection keeps it.
    QModelIndex i = indexAt(event->pos());
    if (event->reason() == QContextMenuEvent::Keyboard)
        i = currentIndex();
    if (i.isValid() && selectionModel() && !selectionModel()->isSelected(i))
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    QPoint global = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard && i.isValid())
        global = viewport()->mapToGlobal(visualRect(i).center());
    // The signal goes out before the menu pops up, so directly connected receivers can adjust
    // FMenu first; row -1 means empty space.
    emit MenuSolicitado(global, i.isValid() ? i.row() : -1);
    if (FMenu)
        FMenu->popup(global);
    event->accept();
}

void TTileView::paintEvent(QPaintEvent* event) {
    // With no tiles, the empty-list text is painted instead of the list.
    if (Count() == 0) {
        estilo::PintarVacio(viewport(), viewport()->rect(), this, FTextoVacio);
        return;
    }
    QListView::paintEvent(event);
}

void TTileView::resizeEvent(QResizeEvent* event) {
    // In list mode the tile width follows the viewport, at least 120, as in AplicarModo.
    if (FModo == TModo::Lista) {
        FDelegate->SetAncho(qMax(120, viewport()->width()));
        scheduleDelayedItemsLayout();
    }
    QListView::resizeEvent(event);
}

void TTileView::focusOutEvent(QFocusEvent* event) {
    // Losing the focus ends the search, so typing after coming back starts afresh.
    ReiniciarBusqueda();
    QListView::focusOutEvent(event);
}

void TTileView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // Reports -1 when there is no current tile.
    emit FilaActualCambiada(current.isValid() ? current.row() : -1);
}

void TTileView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    emit SeleccionCambiada();
}
