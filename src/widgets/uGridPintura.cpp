/*
 * Painting helpers for grid cells: flattening text to one line, and drawing a rating star, a check
 * box and a sort arrow. Each helper sets its own pen and brush on the painter and leaves them
 * changed.
 */
#include "uGridPintura.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace gridpintura {

QString UnaLinea(QString s) {
    for (QChar& c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return s;
}

void PintarEstrella(QPainter& p, const QPointF& centro, qreal radio, bool llena,
                    const QColor& fondo) {
    QPainterPath camino;
    // Ten points alternate between the full radius and 0.45 of it, 36 degrees apart. The first
    // point sits straight above the centre, since y grows downward.
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2) ? radio * 0.45 : radio;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF q(centro.x() + r * std::cos(a), centro.y() + r * std::sin(a));
        if (i == 0)
            camino.moveTo(q);
        else
            camino.lineTo(q);
    }
    camino.closeSubpath();
    if (llena) {
        p.setPen(QPen(kEstrellaBorde, 1));
        p.setBrush(kEstrella);
    } else {
        // An empty star's outline is chosen by background brightness: a gray level below 128
        // counts as dark and takes the light outline.
        const bool oscuro = qGray(fondo.rgb()) < 128;
        p.setPen(QPen(oscuro ? kEstrellaVaciaClara : kEstrellaVacia, 1));
        p.setBrush(Qt::NoBrush);
    }
    p.drawPath(camino);
}

void PintarCasilla(QPainter& p, const QRect& celda, bool marcada) {
    // The box side is 13 px, or the cell height minus 4 if smaller, and is centred in the cell. A
    // 12 px high cell gives an 8 px box.
    const int lado = std::min(13, celda.height() - 4);
    const QRect r(celda.center().x() - lado / 2, celda.center().y() - lado / 2, lado, lado);
    p.setPen(QPen(QColor(118, 118, 118), 1));
    p.setBrush(Qt::white);
    // Shrinking by one pixel keeps the 1 px outline inside the lado-sized square.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (marcada) {
        QPen pen(QColor(30, 30, 30), 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath v;
        // The check mark's points are fractions of the box side, so the mark scales with the box.
        v.moveTo(r.left() + lado * 0.22, r.top() + lado * 0.52);
        v.lineTo(r.left() + lado * 0.42, r.top() + lado * 0.72);
        v.lineTo(r.left() + lado * 0.78, r.top() + lado * 0.28);
        p.setBrush(Qt::NoBrush);
        p.drawPath(v);
    }
}

void PintarFlechaOrden(QPainter& p, const QRect& r, bool descendente) {
    // The triangle sits 10 px left of the right edge. Its apex points down when descending and up
    // when ascending.
    const int x = r.right() - 10, y = r.center().y();
    QPolygon t;
    if (descendente)
        t << QPoint(x - 4, y - 2) << QPoint(x + 4, y - 2) << QPoint(x, y + 3);
    else
        t << QPoint(x - 4, y + 2) << QPoint(x + 4, y + 2) << QPoint(x, y - 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    p.drawPolygon(t);
}

} // namespace gridpintura
