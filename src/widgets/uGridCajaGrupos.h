#pragma once
// The group-by box above the banded grid: one chip per grouping level; a chip is dragged to
// another level or out of the box, clicked to invert its order, and a header dropped on the box
// groups by that column. Used by the grid only.
#include "uGridAnfitrion.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>

class TGridCajaGrupos : public QWidget {
public:
    explicit TGridCajaGrupos(IGridAnfitrion* g) : QWidget(g->Control()), G(g) { hide(); }

    int Alto() const;
    int Escalon() const { return G->AltoFila() / 2 + 4; }
    QVector<QRect> Fichas() const;
    // The level at which a column dropped at p would be grouped.
    int NivelEn(const QPoint& p) const;
    void MarcarDestino(const QPoint& p);
    int FichaEn(const QPoint& p) const;

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

    IGridAnfitrion* G;
    QPoint FDestino{-1, -1};
    int FPresionado = -1;
    QPoint FPunto;
    bool FArrastrando = false;
};
