/*
 * Presents the grid as an accessible table. Its children come in this order: the visible
 * sub-widgets (find panel, group box, header), a header row of column-header cells, then the data
 * cells row by row. Celda creates each cell on demand as a TGridAccesibleCelda, registers it with
 * QAccessible and caches it under a key built from its shown row and visible column. The cache and
 * the list of visible columns follow the host's GeneracionAccesible counter: Vigente compares it
 * on each access and drops every cell when it has changed, and modelChange drops them at once.
 * Selection works by whole rows and goes to the grid's own selection of source rows.
 */
#include "uGridAccesible.h"

#include "uGridAccesibleCelda.h"
#include "uGridAnfitrion.h"
#include "uGridCajaGrupos.h"
#include "uGridEncabezado.h"
#include "uGridPanelBusqueda.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {

// Packs row and column into one 64-bit key. The row is moved up by one so that the header row -1
// becomes 0, and the column fills the low 32 bits: row -1, column 2 gives 2, and row 0, column 2
// gives 2^32 + 2.
qint64 Clave(int fila, int columna) {
    return (qint64(fila) + 1) << 32 | quint32(columna);
}

} // namespace

TGridAccesible::TGridAccesible(IGridAnfitrion* grid)
    : QAccessibleWidget(grid->Control(), QAccessible::Table), FGrid(grid) {}

TGridAccesible::~TGridAccesible() {
    OlvidarCeldas();
}

// It is const because const lookups call it, and FCeldas is mutable for that reason; deleting by
// id destroys the cells, so pointers handed out earlier must not be used afterwards.
void TGridAccesible::OlvidarCeldas() const {
    for (const QAccessible::Id id : std::as_const(FCeldas))
        QAccessible::deleteAccessibleInterface(id);
    FCeldas.clear();
}

// Cells made for an older generation are deleted and the visible column list is read again, so
// cell column indexes always refer to the current column layout.
void TGridAccesible::Vigente() const {
    IGridAnfitrion* g = Grid();
    if (FGeneracion == g->GeneracionAccesible())
        return;
    OlvidarCeldas();
    FVisibles = g->Modelo().ColumnasVisibles();
    FGeneracion = g->GeneracionAccesible();
}

// Only sub-widgets visible relative to the control count, in the fixed order of panel, group box
// and header; hiding the find panel therefore shifts the index of every later child.
QList<QWidget*> TGridAccesible::Hijos() const {
    IGridAnfitrion* g = Grid();
    QList<QWidget*> hijos;
    for (QWidget* w :
         {static_cast<QWidget*>(g->PartePanelBusqueda()),
          static_cast<QWidget*>(g->ParteCajaGrupos()), static_cast<QWidget*>(g->ParteEncabezado())})
        if (w->isVisibleTo(g->Control()))
            hijos << w;
    return hijos;
}

int TGridAccesible::ColumnaModelo(int columna) const {
    Vigente();
    // Converts a visible column index into a model column; any index outside the visible columns
    // gives -1.
    return columna >= 0 && columna < FVisibles.size() ? FVisibles[columna] : -1;
}

int TGridAccesible::columnCount() const {
    Vigente();
    return int(FVisibles.size());
}

int TGridAccesible::rowCount() const {
    return Grid()->Modelo().FilasVista();
}

QAccessibleInterface* TGridAccesible::Celda(int fila, int columna) const {
    Vigente();
    // Row -1 is accepted as the header row; rows at or past rowCount and columns past the visible
    // ones give null.
    if (fila < -1 || fila >= rowCount() || columna < 0 || columna >= FVisibles.size())
        return nullptr;
    const qint64 clave = Clave(fila, columna);
    if (const auto it = FCeldas.constFind(clave); it != FCeldas.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto* celda = new TGridAccesibleCelda(const_cast<TGridAccesible*>(this), Grid(), fila, columna);
    FCeldas.insert(clave, QAccessible::registerAccessibleInterface(celda));
    return celda;
}

// The header cell takes its horizontal extent from row 0's cell in that column and its vertical
// extent from the band strip height plus the column caption height, and is then mapped through the
// header widget to the screen.
QRect TGridAccesible::RectEncabezado(int columna) const {
    IGridAnfitrion* g = Grid();
    const int c = ColumnaModelo(columna);
    if (c < 0)
        return {};
    const QRect r = g->RectCelda(0, c);
    const QRect local(r.x(), g->AltoBanda(), r.width(), g->AltoColumna());
    return QRect(g->ParteEncabezado()->mapToGlobal(local.topLeft()), local.size());
}

QAccessibleInterface* TGridAccesible::cellAt(int fila, int columna) const {
    // Through the table interface only data cells can be reached; header cells come through
    // child() and columnHeaderCells().
    return fila >= 0 ? Celda(fila, columna) : nullptr;
}

// ---------------------------------------------------------------- children

QAccessible::State TGridAccesible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.multiSelectable = true;
    s.extSelectable = true;
    return s;
}

// Children are the visible sub-widgets plus columns × (rows + 1), where the +1 is the header row;
// the count is computed in 64 bits and clamped to the int maximum. With 3 widgets, 5 columns and
// 10 rows this gives 3 + 55 = 58.
int TGridAccesible::childCount() const {
    const qint64 celdas = qint64(columnCount()) * (qint64(rowCount()) + 1);
    return int(std::min<qint64>(Hijos().size() + celdas, std::numeric_limits<int>::max()));
}

QAccessibleInterface* TGridAccesible::child(int indice) const {
    const QList<QWidget*> hijos = Hijos();
    if (indice < 0)
        return nullptr;
    if (indice < hijos.size())
        return QAccessible::queryAccessibleInterface(hijos[indice]);
    const int columnas = columnCount();
    if (columnas == 0)
        return nullptr;
    // Indexes past the widgets map to cells row by row, header row first. With 2 widgets and 4
    // columns, index 2 gives k = 0, the header cell of column 0; index 7 gives k = 5, so row 5/4 −
    // 1 = 0 and column 5 % 4 = 1.
    const int k = indice - int(hijos.size());
    return Celda(k / columnas - 1, k % columnas);
}

int TGridAccesible::indexOfChild(const QAccessibleInterface* hijo) const {
    if (!hijo)
        return -1;
    const QList<QWidget*> hijos = Hijos();
    // Widget children have an object and cells have none, so this test tells the two kinds apart;
    // a widget that is not currently among the children gives -1 from indexOf.
    if (hijo->object())
        return int(hijos.indexOf(qobject_cast<QWidget*>(hijo->object())));
    auto* celda = const_cast<QAccessibleInterface*>(hijo)->tableCellInterface();
    if (!celda || celda->table() != this)
        return -1;
    // This is the inverse of child(): (row + 1) × columns + column + the widget count, so row 0,
    // column 1 with 4 columns and 2 widgets gives 7. Any result past the int range gives -1.
    const qint64 k = (qint64(celda->rowIndex()) + 1) * columnCount() + celda->columnIndex();
    return k + hijos.size() > std::numeric_limits<int>::max() ? -1 : int(k + hijos.size());
}

QAccessibleInterface* TGridAccesible::childAt(int x, int y) const {
    IGridAnfitrion* g = Grid();
    const QPoint global(x, y);
    // The sub-widgets are hit-tested first, in child order, against their screen rectangles.
    for (QWidget* w : Hijos())
        if (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global)) {
            // a header cell under the point, else the header widget itself (filter editors)
            if (w == g->ParteEncabezado()) {
                const QPoint p = w->mapFromGlobal(global);
                // Only the column caption strip of the header maps to header cells; any other part
                // of the header gives the header widget itself.
                if (p.y() >= g->AltoBanda() && p.y() < g->AltoBanda() + g->AltoColumna()) {
                    bool borde = false;
                    const int k = g->ColumnaEnX(p.x(), &borde);
                    if (k >= 0)
                        return Celda(-1, k);
                }
            }
            return QAccessible::queryAccessibleInterface(w);
        }
    // Otherwise the point must lie inside the viewport, where PosicionEn gives the shown row under
    // it.
    const QPoint p = g->Control()->viewport()->mapFromGlobal(global);
    if (!g->Control()->viewport()->rect().contains(p))
        return nullptr;
    const int fila = g->PosicionEn(p);
    bool borde = false;
    const int columna = g->ColumnaEnX(p.x(), &borde);
    return fila >= 0 && columna >= 0 ? Celda(fila, columna) : nullptr;
}

QAccessibleInterface* TGridAccesible::focusChild() const {
    IGridAnfitrion* g = Grid();
    // When the grid control lacks focus, the focus may be in one of the sub-widgets, so the base
    // class's lookup is used.
    if (!g->Control()->hasFocus()) {
        return QAccessibleWidget::focusChild();
    }
    Vigente();
    // ColumnaActual is a model column, and its position among the visible columns gives the cell
    // column; when the current column is hidden, the first visible column is used.
    const int columna = int(FVisibles.indexOf(g->ColumnaActual()));
    if (g->PosicionActual() < 0)
        return nullptr;
    return Celda(g->PosicionActual(), columna >= 0 ? columna : 0);
}

// Advertising the table interface lets clients navigate by row and column and query the selection.
void* TGridAccesible::interface_cast(QAccessible::InterfaceType tipo) {
    if (tipo == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(tipo);
}

// ---------------------------------------------------------------- table

QString TGridAccesible::columnDescription(int columna) const {
    const int c = ColumnaModelo(columna);
    // The caption of the model column behind the visible one, or empty when the column is out of
    // range.
    return c >= 0 ? Grid()->Modelo().Columnas()[c].titulo : QString();
}

QString TGridAccesible::rowDescription(int fila) const {
    IGridAnfitrion* g = Grid();
    if (fila < 0 || fila >= rowCount())
        return {};
    // Group rows are described by their group text; data rows have no row description.
    return g->Modelo().EsGrupo(fila) ? g->Modelo().TextoGrupo(fila) : QString();
}

int TGridAccesible::selectedRowCount() const {
    return int(Grid()->PosicionesSeleccionadas().size());
}

QList<int> TGridAccesible::selectedRows() const {
    QList<int> filas;
    for (const int p : Grid()->PosicionesSeleccionadas())
        filas << p;
    return filas;
}

int TGridAccesible::selectedCellCount() const {
    // Selection is by whole row, so each selected row counts one cell per visible column.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> TGridAccesible::selectedCells() const {
    QList<QAccessibleInterface*> celdas;
    const int columnas = columnCount();
    for (const int p : Grid()->PosicionesSeleccionadas())
        for (int c = 0; c < columnas; ++c)
            celdas << Celda(p, c);
    return celdas;
}

bool TGridAccesible::isRowSelected(int fila) const {
    IGridAnfitrion* g = Grid();
    if (fila < 0 || fila >= rowCount())
        return false;
    // Selection is kept on source rows; a group row has no source row (a negative value), so it is
    // never reported selected.
    const int f = g->Modelo().FilaFuente(fila);
    return f >= 0 && g->Modelo().Seleccionada(f);
}

bool TGridAccesible::selectRow(int fila) {
    return MarcarFila(fila, true);
}

bool TGridAccesible::unselectRow(int fila) {
    return MarcarFila(fila, false);
}

// Group rows are never companies: only data rows take part in the selection.
bool TGridAccesible::MarcarFila(int fila, bool seleccionar) {
    IGridAnfitrion* g = Grid();
    if (fila < 0 || fila >= rowCount())
        return false;
    const int f = g->Modelo().FilaFuente(fila);
    if (f < 0)
        return false;
    // The change goes through the host so that the grid's selection and its painting follow it;
    // true means the request was passed on.
    g->SeleccionarFila(f, seleccionar);
    return true;
}

void TGridAccesible::modelChange(QAccessibleTableModelChangeEvent*) {
    // Any table change drops every cell at once and resets the stored generation to all ones, the
    // value it starts with, so the visible columns are read again on the next access unless the
    // host's counter holds that same value.
    OlvidarCeldas();
    FGeneracion = ~uint64_t(0);
}
