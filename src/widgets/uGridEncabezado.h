#pragma once
// The banded grid's header: the band row, the column header row (sort, resize, drag to move or
// to group) and the filter row with one editor per column. Used by the grid only.
#include "uGridAnfitrion.h"

#include <QHash>
#include <QPoint>
#include <QVector>
#include <QWidget>

class TGridEncabezado : public QWidget {
public:
    explicit TGridEncabezado(IGridAnfitrion* g);

    int AltoTotal() const;
    // x range of every visible column in header coordinates
    void Rangos(QVector<int>& visibles, QVector<int>& xs) const;
    int ColumnaEn(int x, bool* borde) const { return G->ColumnaEnX(x, borde); }
    bool EnColumnas(const QPoint& pos) const;
    // The column before which a column dragged to x would land (its own band only).
    int DestinoEn(const QPoint& pos, const QVector<int>& vis) const;
    void ColocarEditores();

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool event(QEvent* e) override;

    IGridAnfitrion* G;
    QWidget* FZonaFiltros;
    QHash<int, QWidget*> FEditores; // by column
    int FRedimensionando = -1;
    int FPresionada = -1;
    QPoint FPunto;
    bool FArrastrando = false;
    int FDestino = -2; // column before which a dragged one would go (-1: end of band)
};
