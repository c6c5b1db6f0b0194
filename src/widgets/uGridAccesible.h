#pragma once
// The banded grid as assistive technology sees it: a table whose rows are the shown rows
// (group rows included), whose columns are the visible columns with their captions as column
// headers, and whose selection is the grid's. The find panel, the group-by box and the header
// (with the filter-row editors) come first among its children, then the header cells, then the
// cells row by row. Used by the grid only.
#include "uGridAccesibleCelda.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QVector>

#include <cstdint>

class IGridAnfitrion;

class TGridAccesible : public QAccessibleWidget,
                       public QAccessibleTableInterface,
                       public IGridTablaAccesible {
public:
    explicit TGridAccesible(IGridAnfitrion* grid);
    ~TGridAccesible() override;

    // ---- the grid itself ----
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int indice) const override;
    int indexOfChild(const QAccessibleInterface* hijo) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType tipo) override;

    // ---- the table ----
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int fila, int columna) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int columna) const override;
    QString rowDescription(int fila) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int fila) const override;
    bool selectRow(int fila) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int fila) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* evento) override;

    // ---- for the cells ----
    IGridAnfitrion* Grid() const { return FGrid; }
    QAccessibleInterface* Tabla() override { return this; }
    int ColumnaModelo(int columna) const override;
    QAccessibleInterface* Celda(int fila, int columna) const override;
    QRect RectEncabezado(int columna) const override;

private:
    // Selects or clears a shown row; false for a group row or a row out of range.
    bool MarcarFila(int fila, bool seleccionar);
    // Forgets the cells made before the grid's rows or columns last changed.
    void Vigente() const;
    void OlvidarCeldas() const;
    QList<QWidget*> Hijos() const;

    IGridAnfitrion* FGrid;
    mutable QHash<qint64, QAccessible::Id> FCeldas;
    mutable QVector<int> FVisibles;
    mutable uint64_t FGeneracion = ~uint64_t(0);
};
