#pragma once
// The view pieces of the delivery log's recipient grid: the delegate that paints the sender's
// message under each row, the row indicator, and the grid itself.
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <vector>

/// Paints a recipient row: the cell's value on the upper line and, across the whole row, the
/// sender's message on the line below it.
class TDelegadoCorreos : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDelegadoCorreos(QTableView* AVista);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    /// Height of one text line of the view's font.
    int AltoLinea() const;

private:
    QTableView* FVista;
};

/// The row indicator: a narrow column at the left with a mark on the current row.
class TIndicadorFilas : public QHeaderView {
    Q_OBJECT
public:
    explicit TIndicadorFilas(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

/// The recipient grid: whole rows are selected, one at a time; the shown columns share the
/// width in proportion to their widths.
class TGridCorreos : public QTableView {
    Q_OBJECT
public:
    explicit TGridCorreos(QWidget* parent = nullptr);

    /// The current row, or -1.
    int FilaActual() const;
    /// Makes a row current and selected (clamped to the rows there are; -1 clears).
    void SetFilaActual(int AFila);
    /// How many rows fit in the visible area (at least one).
    int FilasPorPagina() const;
    /// Sets the widths of the shown columns from their base widths to fill the view.
    void AjustarColumnas();
    /// The base width of a column (0 for a column not shown).
    void SetAnchoBase(int AColumna, int AAncho);
    /// Typing searches the name column (or the current cell's column, unless that is the
    /// status column).
    void keyboardSearch(const QString& search) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int ColumnaBusqueda() const;
    std::vector<int> FAnchos;
};
