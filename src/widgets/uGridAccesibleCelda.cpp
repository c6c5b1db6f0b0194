/*
 * Represents one grid cell or column header for assistive technology, addressed by shown row (-1
 * for the header) and visible column index. It keeps only those coordinates and reads everything
 * else on each call: the model column through the table's ColumnaModelo, texts and states from the
 * grid's model and source, and geometry from the grid. Validity is checked again on every call, so
 * a cell whose row or column no longer exists reports invalid and empty text instead of reading
 * the model.
 */
#include "uGridAccesibleCelda.h"

#include "uGridAnfitrion.h"

#include <QAbstractScrollArea>
#include <QWidget>
#include <QWindow>

TGridAccesibleCelda::TGridAccesibleCelda(IGridTablaAccesible* tabla, IGridAnfitrion* grid, int fila,
                                         int columna)
    : FTabla(tabla), FGrid(grid), FControl(grid->Control()), FFila(fila), FColumna(columna) {}

// Row -1 is the header; a destroyed control, a row at or past the shown count, or a column that is
// no longer visible makes the cell invalid.
bool TGridAccesibleCelda::isValid() const {
    return FControl && FFila >= -1 && FFila < FGrid->Modelo().FilasVista() &&
           FTabla->ColumnaModelo(FColumna) >= 0;
}

QWindow* TGridAccesibleCelda::window() const {
    return FControl ? FControl->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TGridAccesibleCelda::parent() const {
    return FTabla->Tabla();
}

QAccessibleInterface* TGridAccesibleCelda::table() const {
    return FTabla->Tabla();
}

QAccessible::Role TGridAccesibleCelda::role() const {
    return FFila < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QString TGridAccesibleCelda::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    TGridModelo& m = FGrid->Modelo();
    const int columna = FTabla->ColumnaModelo(FColumna);
    const TGridColumna& col = m.Columnas()[columna];
    // A header cell is named by its column caption and described by the caption of its band.
    if (FFila < 0) {
        if (t == QAccessible::Name)
            return col.titulo;
        if (t == QAccessible::Description)
            return m.Bandas().value(col.banda).titulo;
        return {};
    }
    if (t != QAccessible::Name)
        return {};
    // Only the first visible column carries a group row's text and the others read empty, so the
    // group is announced once per row.
    if (m.EsGrupo(FFila))
        return FColumna == 0 ? m.TextoGrupo(FFila) : QString();
    // For a data cell, the shown row is mapped to a source row and the value is read from the
    // source according to the column's type.
    const int fila = m.FilaFuente(FFila);
    const TGridFuente* fuente = m.Fuente();
    if (!fuente || fila < 0)
        return {};
    switch (col.tipo) {
    case TGridTipo::Booleano:
        // read as the check box it shows; the state carries it too
        return !fuente->EsNulo(fila, col.campo) && fuente->Numero(fila, col.campo) != 0
                   ? QStringLiteral("Sí")
                   : QStringLiteral("No");
    // A rating reads as its number, and a null rating reads as 0.
    case TGridTipo::Calificacion:
        return fuente->EsNulo(fila, col.campo) ? QStringLiteral("0")
                                               : QString::number(fuente->Numero(fila, col.campo));
    // Any other type uses the model's formatted cell text for the source row and model column.
    default:
        return m.TextoCelda(fila, columna);
    }
}

QRect TGridAccesibleCelda::rect() const {
    if (!isValid())
        return {};
    const int columna = FTabla->ColumnaModelo(FColumna);
    // Header rectangles come from the table, which measures them on the header widget; data
    // rectangles come from the grid in viewport coordinates and are then mapped to the screen.
    if (FFila < 0)
        return FTabla->RectEncabezado(FColumna);
    const QRect r = FGrid->RectCelda(FFila, columna);
    return QRect(FControl->viewport()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State TGridAccesibleCelda::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const QRect vista(FControl->viewport()->mapToGlobal(QPoint(0, 0)),
                      FControl->viewport()->size());
    // Only data cells are tested against the viewport; header cells return right after with no
    // selection, check or focus state.
    if (FFila >= 0 && !vista.intersects(rect())) {
        s.invisible = true;
        s.offscreen = true;
    }
    if (FFila < 0)
        return s;
    TGridModelo& m = FGrid->Modelo();
    const int fila = m.FilaFuente(FFila);
    // A data row gets selection and check state; a group row, which has no source row, gets
    // expandable and the group's expanded flag instead.
    if (fila >= 0) {
        s.selectable = true;
        s.selected = m.Seleccionada(fila);
        const TGridColumna& col = m.Columnas()[FTabla->ColumnaModelo(FColumna)];
        if (col.tipo == TGridTipo::Booleano && m.Fuente()) {
            s.checkable = true;
            s.checked = !m.Fuente()->EsNulo(fila, col.campo) && m.Fuente()->Numero(fila, col.campo);
        }
    } else {
        s.expandable = true;
        s.expanded = m.Grupo(FFila).expandido;
    }
    s.focusable = true;
    // The current cell is the one whose shown row and model column match the grid's; it is active
    // even without focus and focused only while the control has focus.
    if (FFila == FGrid->PosicionActual() &&
        FTabla->ColumnaModelo(FColumna) == FGrid->ColumnaActual()) {
        s.active = true;
        s.focused = FControl->hasFocus();
    }
    return s;
}

void* TGridAccesibleCelda::interface_cast(QAccessible::InterfaceType tipo) {
    if (tipo == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

bool TGridAccesibleCelda::isSelected() const {
    // Selection is asked of the table, so the same source-row rule as isRowSelected applies;
    // header cells are never selected.
    return isValid() && FFila >= 0 && FTabla->Tabla()->tableInterface()->isRowSelected(FFila);
}

QList<QAccessibleInterface*> TGridAccesibleCelda::columnHeaderCells() const {
    if (FFila < 0)
        return {};
    // The header of a data cell is the header-row cell of the same visible column, taken from the
    // table's cache, so it is the same object that child() returns.
    QAccessibleInterface* encabezado = FTabla->Celda(-1, FColumna);
    return encabezado ? QList<QAccessibleInterface*>{encabezado} : QList<QAccessibleInterface*>{};
}
