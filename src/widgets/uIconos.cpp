/*
 * Draws every named picture with QPainter calls on a 32-unit square canvas, so one drawing serves
 * any pixel size. A sorted name-to-function table links each name to its drawing function. Icono
 * wraps a known name in an icon engine: each time Qt asks it for a pixmap or a paint, it looks the
 * name up again, renders it through Dibujar at the requested size and pixel ratio, and greys it
 * with Atenuar for the disabled mode. The shape helpers set their own pen and brush, so the
 * picture functions only choose positions, sizes and colours. The engine keeps no images; each
 * request draws anew.
 */
#include "widgets/uIconos.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtMath>

#include <map>

namespace iconos {
namespace {

// Every picture is drawn on a 32 × 32 canvas; the engine scales it to the size asked for.
using Dibujo = void (*)(QPainter&);

const QColor kAzul(0x2B, 0x74, 0xC9);
const QColor kAzulOscuro(0x1B, 0x4F, 0x8E);
const QColor kVerde(0x2E, 0xA0, 0x43);
const QColor kRojo(0xD8, 0x3B, 0x2F);
const QColor kAmarillo(0xF2, 0xB7, 0x1F);
const QColor kGris(0x6E, 0x75, 0x7D);
const QColor kGrisClaro(0xE8, 0xEB, 0xEF);

// Round caps and joins keep short strokes soft at 16 pixels. Every helper and picture draws its
// lines through this pen.
QPen Trazo(const QColor& c, qreal ancho) {
    return QPen(c, ancho, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A round badge with a plus, a cross, a minus or a forbidden sign, in the lower right corner.
void Insignia(QPainter& p, QPointF c, qreal r, const QColor& color, char simbolo) {
    // The white rim sets the badge apart from the picture under it. The symbol's arms reach half
    // the radius from the centre, so r = 6.5 gives arms of 3.25 units.
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(color);
    p.drawEllipse(c, r, r);
    p.setPen(Trazo(Qt::white, 2.2));
    const qreal d = r * 0.5;
    switch (simbolo) {
    case '+':
        p.drawLine(QPointF(c.x() - d, c.y()), QPointF(c.x() + d, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - d), QPointF(c.x(), c.y() + d));
        break;
    case 'x':
        p.drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
        p.drawLine(QPointF(c.x() - d, c.y() + d), QPointF(c.x() + d, c.y() - d));
        break;
    case '-':
        p.drawLine(QPointF(c.x() - d, c.y()), QPointF(c.x() + d, c.y()));
        break;
    // Every character other than '+', 'x' or '-' lands here; DibEliminarCorreos passes 'o' to get
    // it. The slash reaches 0.7·d along each axis from the centre, so it ends inside the inner
    // circle of radius d.
    default: // forbidden
        p.drawEllipse(c, d, d);
        p.drawLine(QPointF(c.x() - d * 0.7, c.y() + d * 0.7),
                   QPointF(c.x() + d * 0.7, c.y() - d * 0.7));
        break;
    }
}

// The building is 16 × 23 units at (5, 5), with four rows of two windows. The rows are 4.5 apart,
// so the last row starts at 8 + 3·4.5 = 21.5 and ends at 24, where the door begins.
void Edificio(QPainter& p) {
    p.setPen(Trazo(kAzulOscuro, 1.4));
    p.setBrush(QColor(0xD6, 0xE6, 0xF7));
    p.drawRect(QRectF(5, 5, 16, 23));
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    for (int fila = 0; fila < 4; ++fila)
        for (int col = 0; col < 2; ++col)
            p.drawRect(QRectF(8 + col * 6, 8 + fila * 4.5, 3.5, 2.5));
    p.setBrush(kAzulOscuro);
    p.drawRect(QRectF(11, 24, 4, 4));
}

// h is the height of the end ellipses, 22 % of the box; a box 26 high gives h = 5.72. The body
// path goes down the left side, along the lower half of the bottom ellipse, up the right side and
// back along the front half of the top ellipse. The full top ellipse is then drawn lighter over
// it, so it reads as a lid.
void Cilindro(QPainter& p, const QRectF& r, const QColor& color) {
    const qreal h = r.height() * 0.22;
    QPainterPath cuerpo;
    cuerpo.moveTo(r.left(), r.top() + h / 2);
    cuerpo.lineTo(r.left(), r.bottom() - h / 2);
    cuerpo.arcTo(QRectF(r.left(), r.bottom() - h, r.width(), h), 180, 180);
    cuerpo.lineTo(r.right(), r.top() + h / 2);
    cuerpo.arcTo(QRectF(r.left(), r.top(), r.width(), h), 0, -180);
    p.setPen(Trazo(color.darker(140), 1.3));
    p.setBrush(color);
    p.drawPath(cuerpo);
    p.setBrush(color.lighter(135));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), h));
    p.setBrush(Qt::NoBrush);
    p.setPen(Trazo(color.lighter(150), 1.1));
    // Two bands divide the straight part into thirds. For the box (6, 3, 20, 26), the first band
    // sits at y = 3 + 2.86 + 20.28/3 ≈ 12.6. drawArc takes sixteenths of a degree, so 180·16 with
    // a span of 180·16 draws the lower half of each ellipse.
    for (int i = 1; i <= 2; ++i) {
        const qreal y = r.top() + h / 2 + (r.height() - h) * i / 3.0;
        p.drawArc(QRectF(r.left(), y - h / 2, r.width(), h), 180 * 16, 180 * 16);
    }
}

// The flap is an open V from the top corners down to 58 % of the height. It is drawn with no
// brush, so the envelope's fill shows through.
void Sobre(QPainter& p, const QRectF& r, const QColor& fondo, const QColor& linea) {
    p.setPen(Trazo(linea, 1.4));
    p.setBrush(fondo);
    p.drawRoundedRect(r, 1.5, 1.5);
    QPainterPath solapa;
    solapa.moveTo(r.left() + 1, r.top() + 1);
    solapa.lineTo(r.center().x(), r.top() + r.height() * 0.58);
    solapa.lineTo(r.right() - 1, r.top() + 1);
    p.setBrush(Qt::NoBrush);
    p.drawPath(solapa);
}

// The upper right corner is cut off by doblez = 6 units. The folded triangle is then drawn on its
// own in light grey over the cut.
void Documento(QPainter& p, const QRectF& r) {
    QPainterPath hoja;
    const qreal doblez = 6;
    hoja.moveTo(r.topLeft());
    hoja.lineTo(r.right() - doblez, r.top());
    hoja.lineTo(r.right(), r.top() + doblez);
    hoja.lineTo(r.bottomRight());
    hoja.lineTo(r.bottomLeft());
    hoja.closeSubpath();
    p.setPen(Trazo(kGris, 1.3));
    p.setBrush(Qt::white);
    p.drawPath(hoja);
    QPainterPath esquina;
    esquina.moveTo(r.right() - doblez, r.top());
    esquina.lineTo(r.right() - doblez, r.top() + doblez);
    esquina.lineTo(r.right(), r.top() + doblez);
    p.setBrush(kGrisClaro);
    p.drawPath(esquina);
}

// The handle is drawn first and thicker, along the diagonal from 0.72·r to 1.75·r. The filled lens
// drawn afterwards covers its inner end. With r = 8 at (13, 13), the handle runs from about (18.8,
// 18.8) to (27, 27).
void Lupa(QPainter& p, QPointF c, qreal r, const QColor& color) {
    p.setPen(Trazo(color, 3.4));
    const qreal k = r * 0.72;
    p.drawLine(QPointF(c.x() + k, c.y() + k), QPointF(c.x() + r * 1.75, c.y() + r * 1.75));
    p.setPen(Trazo(color, 2.2));
    p.setBrush(QColor(0xE6, 0xF1, 0xFC));
    p.drawEllipse(c, r, r);
}

// The head is a circle of radius 4.6·escala, centred 5·escala above c. The body is a closed cubic
// hump whose base lies 10·escala below c and spans 18·escala.
void Persona(QPainter& p, QPointF c, qreal escala, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(c.x(), c.y() - 5 * escala), 4.6 * escala, 4.6 * escala);
    QPainterPath cuerpo;
    cuerpo.moveTo(c.x() - 9 * escala, c.y() + 10 * escala);
    cuerpo.cubicTo(c.x() - 9 * escala, c.y() + 1 * escala, c.x() + 9 * escala, c.y() + 1 * escala,
                   c.x() + 9 * escala, c.y() + 10 * escala);
    cuerpo.closeSubpath();
    p.drawPath(cuerpo);
}

// The back with its tab is drawn first. The front is then either a flat rectangle or, for the open
// folder, a slanted quadrilateral whose top edge reaches x = 30.
void Carpeta(QPainter& p, bool abierta) {
    p.setPen(Trazo(QColor(0xB5, 0x7E, 0x10), 1.3));
    p.setBrush(QColor(0xF5, 0xC5, 0x4B));
    QPainterPath atras;
    atras.moveTo(3, 8);
    atras.lineTo(12, 8);
    atras.lineTo(14, 10.5);
    atras.lineTo(27, 10.5);
    atras.lineTo(27, 26);
    atras.lineTo(3, 26);
    atras.closeSubpath();
    p.drawPath(atras);
    p.setBrush(QColor(0xFB, 0xD8, 0x72));
    if (abierta) {
        QPolygonF frente({QPointF(7, 14), QPointF(30, 14), QPointF(26, 26), QPointF(3, 26)});
        p.drawPolygon(frente);
    } else {
        p.drawRect(QRectF(3, 13, 24, 13));
    }
}

// Ten vertices alternate between the outer radius r and the inner radius 0.45·r, 36° apart. They
// start at −π/2, which is straight up because y grows downward, so one point faces up.
void Estrella(QPainter& p, QPointF c, qreal r, const QColor& relleno, const QColor& borde) {
    QPolygonF puntos;
    for (int i = 0; i < 10; ++i) {
        const qreal radio = (i % 2 == 0) ? r : r * 0.45;
        const qreal ang = -M_PI / 2 + i * M_PI / 5;
        puntos << QPointF(c.x() + radio * qCos(ang), c.y() + radio * qSin(ang));
    }
    p.setPen(Trazo(borde, 1.2));
    p.setBrush(relleno);
    p.drawPolygon(puntos);
}

void Flecha(QPainter& p, QPointF desde, QPointF hasta, const QColor& color, qreal ancho) {
    p.setPen(Trazo(color, ancho));
    p.drawLine(desde, hasta);
    const QLineF l(hasta, desde);
    const qreal ang = qDegreesToRadians(-l.angle());
    const qreal len = ancho * 2.2;
    for (qreal a : {ang + 0.65, ang - 0.65})
        p.drawLine(hasta, QPointF(hasta.x() + len * qCos(a), hasta.y() + len * qSin(a)));
}

// ---- the pictures --------------------------------------------------------------------------

void DibAgregar(QPainter& p) {
    Edificio(p);
    Insignia(p, {24, 23}, 6.5, kVerde, '+');
}

// The pencil is built along the local y axis of a frame moved to (22, 20) and turned 45°: body,
// then the tip below, then the red end above. save and restore confine the turn to the pencil.
void DibEditar(QPainter& p) {
    Edificio(p);
    p.save();
    p.translate(22, 20);
    p.rotate(45);
    p.setPen(Trazo(QColor(0x8A, 0x5A, 0x10), 1.1));
    p.setBrush(kAmarillo);
    p.drawRect(QRectF(-2.6, -11, 5.2, 15));
    p.setBrush(QColor(0xF7, 0xD9, 0xA8));
    QPolygonF punta({QPointF(-2.6, 4), QPointF(2.6, 4), QPointF(0, 9)});
    p.drawPolygon(punta);
    p.setBrush(kRojo);
    p.drawRect(QRectF(-2.6, -13.5, 5.2, 2.5));
    p.restore();
}

void DibEliminar(QPainter& p) {
    Edificio(p);
    Insignia(p, {24, 23}, 6.5, kRojo, 'x');
}

// The bubble is the union of a circle and a tail triangle, so its outline has no seam where they
// meet.
void DibWhatsApp(QPainter& p) {
    QPainterPath globo;
    globo.addEllipse(QPointF(16, 15), 12.5, 12.5);
    QPainterPath cola;
    cola.moveTo(6, 21);
    cola.lineTo(3.5, 29);
    cola.lineTo(12, 26);
    globo = globo.united(cola);
    p.setPen(Trazo(QColor(0x1E, 0x8E, 0x3E), 1.3));
    p.setBrush(QColor(0x3C, 0xC1, 0x5E));
    p.drawPath(globo);
    // handset
    QPainterPath tel;
    // The receiver is a thick white curve. It is capped by two short, slightly thicker strokes at
    // its ends.
    tel.moveTo(11.5, 9);
    tel.cubicTo(9, 11, 10, 16, 13.5, 19);
    tel.cubicTo(16.5, 21.5, 20.5, 22.5, 22.5, 20);
    p.setPen(Trazo(Qt::white, 3.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tel);
    p.setPen(Trazo(Qt::white, 3.6));
    p.drawLine(QPointF(11.5, 9), QPointF(13.5, 12));
    p.drawLine(QPointF(22.5, 20), QPointF(19.5, 18));
}

void DibBuscar(QPainter& p) {
    Lupa(p, {13, 13}, 8, kAzulOscuro);
}

void DibBusquedaRapida(QPainter& p) {
    Lupa(p, {12, 12}, 7.5, kAzulOscuro);
    QPolygonF rayo({QPointF(24, 14), QPointF(18, 23), QPointF(22, 23), QPointF(19, 31),
                    QPointF(28, 20), QPointF(24, 20), QPointF(27, 14)});
    p.setPen(Trazo(QColor(0xB0, 0x7A, 0x00), 1.0));
    p.setBrush(kAmarillo);
    p.drawPolygon(rayo);
}

void DibFiltro(QPainter& p) {
    QPolygonF embudo({QPointF(4, 5), QPointF(28, 5), QPointF(18.5, 16.5), QPointF(18.5, 25),
                      QPointF(13.5, 28.5), QPointF(13.5, 16.5)});
    p.setPen(Trazo(kAzulOscuro, 1.4));
    p.setBrush(kAzul);
    p.drawPolygon(embudo);
    p.setPen(Trazo(QColor(0xBF, 0xDB, 0xF7), 1.4));
    p.drawLine(QPointF(7.5, 7.5), QPointF(24.5, 7.5));
}

void DibAgrupar(QPainter& p) {
    p.setPen(Trazo(kGris, 1.3));
    p.drawLine(QPointF(7, 11), QPointF(7, 25));
    p.drawLine(QPointF(7, 17.5), QPointF(11, 17.5));
    p.drawLine(QPointF(7, 25), QPointF(11, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(kAzulOscuro);
    p.drawRoundedRect(QRectF(3, 4, 17, 6), 1.5, 1.5);
    p.setBrush(kAzul);
    p.drawRoundedRect(QRectF(11, 14.5, 18, 6), 1.5, 1.5);
    p.drawRoundedRect(QRectF(11, 22, 18, 6), 1.5, 1.5);
}

// A thick white line first clears a gap in the envelope's outline, so the green arrow drawn over
// it stands apart. DibExportar and DibSalir use the same step.
void DibEnviarCorreo(QPainter& p) {
    Sobre(p, QRectF(2, 7, 23, 17), QColor(0xE3, 0xEF, 0xFB), kAzulOscuro);
    p.setPen(Trazo(Qt::white, 5.5));
    p.drawLine(QPointF(17, 25), QPointF(28, 25));
    Flecha(p, QPointF(16, 25), QPointF(29, 25), kVerde, 2.6);
}

void DibEliminarCorreos(QPainter& p) {
    Sobre(p, QRectF(2, 6, 23, 17), QColor(0xE3, 0xEF, 0xFB), kAzulOscuro);
    // 'o' is not one of the three named symbols, so Insignia draws the forbidden sign.
    Insignia(p, {24, 23}, 6.5, kRojo, 'o');
}

void DibCuentas(QPainter& p) {
    Persona(p, {13, 14}, 1.0, kAzul);
    Sobre(p, QRectF(16, 18, 14, 10), Qt::white, kAzulOscuro);
}

void DibManual(QPainter& p) {
    p.setPen(Trazo(kAzulOscuro, 1.3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 5, 19, 24), 1.5, 1.5);
    p.setBrush(kAzul);
    p.drawRoundedRect(QRectF(5, 3, 19, 24), 1.5, 1.5);
    p.setBrush(kAzulOscuro);
    p.drawRect(QRectF(5, 3, 4, 24));
    p.setPen(Trazo(Qt::white, 1.6));
    p.drawLine(QPointF(12, 10), QPointF(20, 10));
    p.drawLine(QPointF(12, 14), QPointF(18, 14));
}

void DibAyuda(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    QPainterPath q;
    q.moveTo(11.5, 12.5);
    q.cubicTo(11.5, 6.5, 20.5, 6.5, 20.5, 12);
    q.cubicTo(20.5, 16, 16, 16, 16, 20);
    p.setPen(Trazo(Qt::white, 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 24.5), 2, 2);
}

void DibBaseDatos(QPainter& p) {
    Cilindro(p, QRectF(6, 3, 20, 26), kAzul);
}

void DibNuevaBase(QPainter& p) {
    Cilindro(p, QRectF(4, 3, 19, 25), kAzul);
    Insignia(p, {24, 23}, 6.5, kVerde, '+');
}

void DibAbrirBase(QPainter& p) {
    Carpeta(p, true);
    Cilindro(p, QRectF(17, 2, 11, 13), kAzul);
}

void DibCerrar(QPainter& p) {
    Cilindro(p, QRectF(4, 3, 19, 25), kAzul);
    Insignia(p, {24, 23}, 6.5, kRojo, 'x');
}

void DibCampana(QPainter& p) {
    Sobre(p, QRectF(8, 4, 21, 15), QColor(0xC9, 0xDF, 0xF6), kAzulOscuro);
    Sobre(p, QRectF(3, 12, 21, 15), QColor(0xE8, 0xF2, 0xFC), kAzulOscuro);
}

void DibPlantilla(QPainter& p) {
    Documento(p, QRectF(6, 3, 20, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    p.drawRect(QRectF(9, 7, 11, 5));
    p.setBrush(QColor(0xA9, 0xC9, 0xEE));
    p.drawRect(QRectF(9, 14, 14, 2));
    p.drawRect(QRectF(9, 18, 14, 2));
    p.drawRect(QRectF(9, 22, 9, 2));
}

void DibFirma(QPainter& p) {
    Documento(p, QRectF(6, 3, 20, 26));
    p.setPen(Trazo(QColor(0xB8, 0xC2, 0xCC), 1.6));
    p.drawLine(QPointF(9.5, 9), QPointF(22, 9));
    p.drawLine(QPointF(9.5, 13), QPointF(19, 13));
    QPainterPath firma;
    firma.moveTo(9, 23);
    firma.cubicTo(11, 16, 13, 16, 13, 22);
    firma.cubicTo(13, 26, 16, 18, 17.5, 21);
    firma.cubicTo(18.5, 23, 20, 22, 23, 20);
    p.setPen(Trazo(kAzulOscuro, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(firma);
}

void DibImportar(QPainter& p) {
    p.setPen(Trazo(kGris, 1.4));
    p.setBrush(kGrisClaro);
    QPolygonF bandeja({QPointF(3, 19), QPointF(10, 19), QPointF(12, 23), QPointF(20, 23),
                       QPointF(22, 19), QPointF(29, 19), QPointF(29, 29), QPointF(3, 29)});
    p.drawPolygon(bandeja);
    Flecha(p, QPointF(16, 3), QPointF(16, 19), kVerde, 3.0);
}

void DibExportar(QPainter& p) {
    p.setPen(Trazo(QColor(0x1D, 0x6F, 0x42), 1.3));
    p.setBrush(QColor(0xE3, 0xF3, 0xE8));
    p.drawRect(QRectF(3, 4, 19, 24));
    p.setPen(Trazo(QColor(0x58, 0xA7, 0x74), 1.0));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(3, 4 + i * 6), QPointF(22, 4 + i * 6));
    p.drawLine(QPointF(10, 4), QPointF(10, 28));
    p.setPen(Trazo(Qt::white, 6));
    p.drawLine(QPointF(15, 20), QPointF(28, 20));
    Flecha(p, QPointF(14, 20), QPointF(29, 20), kVerde, 2.8);
}

// The eight teeth are one rounded rectangle drawn above the centre, with the frame turned 45°
// after each, which brings it back to its start. The disc and the white hole are drawn after
// restore in plain canvas coordinates.
void DibOpciones(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGris);
    p.save();
    p.translate(16, 16);
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(-2.8, -14, 5.6, 8), 1, 1);
        p.rotate(45);
    }
    p.restore();
    p.drawEllipse(QPointF(16, 16), 9.5, 9.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 4, 4);
}

// Two 140° arcs on opposite sides of the circle leave gaps at the left and right. The two
// triangles sit in those gaps as arrowheads.
void DibActualizar(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(Trazo(kVerde, 3.0));
    const QRectF r(6, 6, 20, 20);
    p.drawArc(r, 30 * 16, 140 * 16);
    p.drawArc(r, 210 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    p.drawPolygon(QPolygonF({QPointF(3, 10), QPointF(11, 11), QPointF(5, 17)}));
    p.drawPolygon(QPolygonF({QPointF(29, 22), QPointF(21, 21), QPointF(27, 15)}));
}

void DibSalir(QPainter& p) {
    p.setPen(Trazo(kGris, 1.5));
    p.setBrush(kGrisClaro);
    p.drawRect(QRectF(4, 3, 15, 26));
    p.setBrush(QColor(0xA4, 0x6B, 0x3C));
    p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(13, 6), QPointF(13, 31), QPointF(4, 29)}));
    p.setPen(Trazo(Qt::white, 6));
    p.drawLine(QPointF(16, 16), QPointF(28, 16));
    Flecha(p, QPointF(15, 16), QPointF(29, 16), kRojo, 2.8);
}

void DibAtras(QPainter& p) {
    p.setPen(Trazo(Qt::white, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    Flecha(p, QPointF(23, 16), QPointF(9, 16), Qt::white, 2.4);
}

void DibCorreo(QPainter& p) {
    Sobre(p, QRectF(3, 7, 26, 18), QColor(0xE3, 0xEF, 0xFB), kAzulOscuro);
}

void DibPersona(QPainter& p) {
    Persona(p, {16, 16}, 1.15, kAzul);
}

void DibEstrella(QPainter& p) {
    Estrella(p, {16, 16.5}, 13, kAmarillo, QColor(0xC2, 0x8C, 0x00));
}

// The translate is never undone. That is harmless here because the painter belongs to one Dibujar
// call and Edificio is the last drawing.
void DibEmpresa(QPainter& p) {
    p.translate(3, 0);
    Edificio(p);
}

void DibNueva(QPainter& p) {
    Documento(p, QRectF(5, 3, 19, 25));
    Insignia(p, {24, 23}, 6.5, kVerde, '+');
}

void DibAbrir(QPainter& p) {
    Carpeta(p, true);
}

void DibPapelera(QPainter& p) {
    p.setPen(Trazo(kGris, 1.4));
    p.setBrush(kGrisClaro);
    QPolygonF bote({QPointF(7, 9), QPointF(25, 9), QPointF(23, 29), QPointF(9, 29)});
    p.drawPolygon(bote);
    p.setBrush(kGris);
    p.drawRoundedRect(QRectF(5, 6, 22, 3.5), 1, 1);
    p.drawRect(QRectF(13, 3, 6, 3));
    p.setPen(Trazo(kGris, 1.6));
    for (qreal x : {12.5, 16.0, 19.5})
        p.drawLine(QPointF(x, 13), QPointF(x, 25));
}

// The table is initialised once, on first call. std::map keeps the keys sorted, so Nombres lists
// them alphabetically. Lookups are exact and case sensitive.
const std::map<QString, Dibujo>& Tabla() {
    static const std::map<QString, Dibujo> tabla = {
        {"abrir", DibAbrir},
        {"abrir-base", DibAbrirBase},
        {"actualizar", DibActualizar},
        {"agregar", DibAgregar},
        {"agrupar", DibAgrupar},
        {"atras", DibAtras},
        {"ayuda", DibAyuda},
        {"base-datos", DibBaseDatos},
        {"buscar", DibBuscar},
        {"busqueda-rapida", DibBusquedaRapida},
        {"campana", DibCampana},
        {"cerrar", DibCerrar},
        {"correo", DibCorreo},
        {"cuentas", DibCuentas},
        {"editar", DibEditar},
        {"eliminar", DibEliminar},
        {"eliminar-correos", DibEliminarCorreos},
        {"empresa", DibEmpresa},
        {"enviar-correo", DibEnviarCorreo},
        {"estrella", DibEstrella},
        {"exportar", DibExportar},
        {"filtro", DibFiltro},
        {"firma", DibFirma},
        {"importar", DibImportar},
        {"manual", DibManual},
        {"nueva", DibNueva},
        {"nueva-base", DibNuevaBase},
        {"opciones", DibOpciones},
        {"papelera", DibPapelera},
        {"persona", DibPersona},
        {"plantilla", DibPlantilla},
        {"salir", DibSalir},
        {"whatsapp", DibWhatsApp},
    };
    return tabla;
}

// The image is sized in device pixels: 16 × 16 at dpr 1.5 gives 24 × 24. setDevicePixelRatio lets
// the painter keep working in 16 logical units. A new QImage holds undefined pixels, so it is
// filled transparent first.
QImage Dibujar(Dibujo dibujo, const QSize& size, qreal dpr) {
    QImage img((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The canvas fits the shorter side and is centred on the longer one. For 32 × 24, lado = 24,
    // so the drawing shifts 4 units right and is scaled by 0.75.
    const qreal lado = qMin(size.width(), size.height());
    p.translate((size.width() - lado) / 2.0, (size.height() - lado) / 2.0);
    p.scale(lado / 32.0, lado / 32.0);
    dibujo(p);
    return img;
}

// Disabled pictures: light grey, half transparent.
QImage Atenuar(const QImage& origen) {
    QImage img = origen.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* linea = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = linea[x];
            if (qAlpha(c) == 0)
                continue;
            const int gris = qGray(c);
            const int claro = gris + (255 - gris) * 2 / 5;
            linea[x] = qRgba(claro, claro, claro, qAlpha(c) * 11 / 20);
        }
    }
    // The result is turned back into the premultiplied format that Dibujar produces.
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The engine holds only the picture's name; every request looks it up and draws it again.
class TIconoEngine : public QIconEngine {
public:
    explicit TIconoEngine(QString nombre) : FNombre(std::move(nombre)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Painting straight onto a device uses that device's pixel ratio, so the image matches its
        // pixels. A painter with no device falls back to a ratio of 1.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawImage(rect, Imagen(rect.size(), mode, dpr));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // At a ratio of 1, the requested size is the pixmap's size in pixels.
        return QPixmap::fromImage(Imagen(size, mode, 1.0));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap pm = QPixmap::fromImage(Imagen(size, mode, scale));
        return pm;
    }

    // The copy carries only the name, so it draws the same picture.
    QIconEngine* clone() const override { return new TIconoEngine(FNombre); }
    QString key() const override { return QStringLiteral("TIconoEngine"); }
    QString iconName() override { return FNombre; }
    // A name missing from the table reports a null icon.
    bool isNull() override { return Tabla().find(FNombre) == Tabla().end(); }

    // These are the only sizes reported as available. Any other size is still drawn when asked
    // for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }

private:
    // An unknown name or an empty size gives a null image. The state plays no part, so on and off
    // draw alike.
    QImage Imagen(const QSize& size, QIcon::Mode mode, qreal dpr) {
        const auto it = Tabla().find(FNombre);
        if (it == Tabla().end() || size.isEmpty())
            return QImage();
        QImage img = Dibujar(it->second, size, dpr);
        return mode == QIcon::Disabled ? Atenuar(img) : img;
    }

    QString FNombre;
};

} // namespace

QIcon Icono(const QString& nombre) {
    // The name is checked first, so an unknown name gives a null QIcon rather than one with an
    // engine that draws nothing.
    if (Tabla().find(nombre) == Tabla().end())
        return QIcon();
    return QIcon(new TIconoEngine(nombre));
}

QPixmap Pixmap(const QString& nombre, int size) {
    // The pixmap is drawn at size × size through the icon's engine.
    return Icono(nombre).pixmap(size, size);
}

QStringList Nombres() {
    QStringList nombres;
    for (const auto& [nombre, dibujo] : Tabla())
        nombres << nombre;
    return nombres;
}

} // namespace iconos
