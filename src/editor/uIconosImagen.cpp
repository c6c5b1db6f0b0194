/*
 * Paints the link, picture and web-picture icons with QPainter, giving each as 16- and 32-pixel
 * pixmaps in one QIcon, as the editor's other icons are. Paisaje draws a landscape scaled to any
 * rectangle, and both picture icons use it.
 */
#include "editor/uIconosImagen.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace iconosimagen {
namespace {

const QColor kTinta(0x3A, 0x3F, 0x47);
const QColor kAzul(0x1D, 0x5F, 0xB0);
const QColor kVerde(0x3C, 0x8D, 0x40);
const QColor kSol(0xE8, 0xA3, 0x17);

// Positions are fractions of r, so the same landscape fits the 13x11 frame and the smaller 11x9
// one beside the globe.
void Paisaje(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kTinta, 1.0));
    p.setBrush(QColor(0xEA, 0xF2, 0xFB));
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(kSol);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.3), 1.6, 1.6);
    QPainterPath monte;
    monte.moveTo(r.left() + 0.5, r.bottom() - 0.5);
    monte.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.4);
    monte.lineTo(r.left() + r.width() * 0.62, r.bottom() - r.height() * 0.3);
    monte.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.55);
    monte.lineTo(r.right() - 0.5, r.bottom() - 0.5);
    monte.closeSubpath();
    p.setBrush(kVerde);
    p.drawPath(monte);
}

void Dibujar(QPainter& p, const QString& n) {
    if (n == "enlace") {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kAzul, 1.8, Qt::SolidLine, Qt::RoundCap));
        // Rotates about the centre so the two rounded links lie on a diagonal.
        p.translate(8, 8);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-7, -2.5, 7.5, 5), 2.5, 2.5);
        // The two rectangles overlap by 0.5 around the origin, which joins them like chain links.
        p.drawRoundedRect(QRectF(-0.5, -2.5, 7.5, 5), 2.5, 2.5);
    } else if (n == "imagen") {
        Paisaje(p, QRectF(1.5, 2.5, 13, 11));
    } else if (n == "imagenweb") {
        Paisaje(p, QRectF(0.5, 1.5, 11, 9));
        p.setPen(QPen(kAzul, 1.1));
        p.setBrush(Qt::white);
        // The globe sits at the lower right over the landscape; its white fill hides the corner
        // underneath.
        const QPointF c(11, 11);
        p.drawEllipse(c, 4.3, 4.3);
        p.setBrush(Qt::NoBrush);
        // A narrow ellipse forms the meridian and the horizontal line the equator.
        p.drawEllipse(c, 1.8, 4.3);
        p.drawLine(QPointF(6.7, 11), QPointF(15.3, 11));
    }
}

} // namespace

QIcon Icono(const QString& nombre) {
    QIcon icono;
    // Integer scales give the same 16- and 32-pixel pair as the editor icons.
    for (int escala : {1, 2}) {
        QPixmap px(16 * escala, 16 * escala);
        px.setDevicePixelRatio(escala);
        px.fill(Qt::transparent);
        QPainter p(&px);
        p.setRenderHint(QPainter::Antialiasing);
        Dibujar(p, nombre);
        p.end();
        icono.addPixmap(px);
    }
    return icono;
}

} // namespace iconosimagen
