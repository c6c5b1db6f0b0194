#pragma once
// One cell of the banded grid for assistive technology: a data cell, a group row's caption
// cell or a column header cell. It reads the grid each time it is asked, by shown row and
// visible column position. Used by the grid's accessible table only.
#include <QAccessible>
#include <QPointer>

class IGridAnfitrion;
class QAbstractScrollArea;

/// What a cell asks of the accessible table it belongs to; the table implements it.
class IGridTablaAccesible {
public:
    /// The table as assistive technology sees it: the cells' parent.
    virtual QAccessibleInterface* Tabla() = 0;
    /// The model column shown at a visible position (-1: none).
    virtual int ColumnaModelo(int columna) const = 0;
    /// The cell at a shown row (-1: the column header row) and a visible column position.
    virtual QAccessibleInterface* Celda(int fila, int columna) const = 0;
    /// The screen rectangle of a column header cell.
    virtual QRect RectEncabezado(int columna) const = 0;

protected:
    ~IGridTablaAccesible() = default;
};

class TGridAccesibleCelda : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    /// `fila` -1 is the column header row.
    TGridAccesibleCelda(IGridTablaAccesible* tabla, IGridAnfitrion* grid, int fila, int columna);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType tipo) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return FColumna; }
    int rowIndex() const override { return FFila; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    IGridTablaAccesible* FTabla;
    IGridAnfitrion* FGrid;
    QPointer<QAbstractScrollArea> FControl; // the grid widget, while it lives
    int FFila;
    int FColumna;
};
