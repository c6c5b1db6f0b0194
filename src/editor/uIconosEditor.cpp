/*
 * Paints the HTML editor's toolbar icons with QPainter on a 16-unit square. Icono paints the same
 * drawing at device pixel ratios 1 and 2 and puts both pixmaps into one QIcon, so Dibujar works
 * only in logical units. Dibujar picks the drawing by name, and a name it does not know leaves the
 * icon transparent. Lineas, Letra and Muestra share the ink colour and the swatch strip used by
 * the colour icons.
 */
#include "editor/uIconosEditor.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace iconoseditor {
namespace {

const QColor kTinta(0x3A, 0x3F, 0x47);
const QColor kAzul(0x1D, 0x5F, 0xB0);
const QColor kPapel(0xFF, 0xFF, 0xFF);

// Round caps keep short strokes from looking clipped; the default thickness 1.4 serves the
// alignment and list lines.
void Lineas(QPainter& p, const QList<QLineF>& lineas, qreal grueso = 1.4) {
    p.setPen(QPen(kTinta, grueso, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& l : lineas)
        p.drawLine(l);
}

// The pixel size is in logical units, so the letter is 13 units high at both scales.
void Letra(QPainter& p, const QString& t, bool negrita, bool cursiva, const QRectF& r) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setBold(negrita);
    f.setItalic(cursiva);
    p.setFont(f);
    p.setPen(kTinta);
    p.drawText(r, Qt::AlignCenter, t);
}

// An invalid colour, the default argument, draws only the grey outline of the strip.
void Muestra(QPainter& p, const QColor& c) {
    const QColor color = c.isValid() ? c : QColor(Qt::transparent);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.8));
    p.setBrush(color);
    // The strip spans y 12.5 to 15.5 along the bottom and leaves the upper part to the glyph.
    p.drawRect(QRectF(1.5, 12.5, 13, 3));
}

void Dibujar(QPainter& p, const QString& n, const QColor& muestra) {
    // Shapes that set only a pen start unfilled.
    p.setBrush(Qt::NoBrush);
    if (n == "abrir") {
        QPainterPath c;
        c.moveTo(1.5, 3.5);
        c.lineTo(6, 3.5);
        c.lineTo(7.5, 5);
        c.lineTo(13.5, 5);
        c.lineTo(13.5, 13.5);
        c.lineTo(1.5, 13.5);
        c.closeSubpath();
        p.setPen(QPen(kTinta, 1.1));
        p.setBrush(QColor(0xF5, 0xC8, 0x4C));
        p.drawPath(c);
        p.setBrush(QColor(0xFB, 0xDD, 0x7F));
        // The front flap sits over the back of the folder and is shifted right at the top.
        QPolygonF tapa({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}});
        p.drawPolygon(tapa);
    } else if (n == "guardar") {
        p.setPen(QPen(kTinta, 1.1));
        p.setBrush(kAzul);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(kPapel);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.setBrush(QColor(0xDD, 0xE6, 0xF2));
        p.drawRect(QRectF(3.5, 9, 9, 5.5));
    } else if (n == "cortar") {
        p.setPen(QPen(kTinta, 1.3));
        p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
        p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
        // Two crossing blades run from the handles to the top corners.
        Lineas(p, {{5.8, 10.2, 11.5, 1.5}, {10.2, 10.2, 4.5, 1.5}}, 1.3);
    } else if (n == "copiar") {
        p.setPen(QPen(kTinta, 1.1));
        p.setBrush(kPapel);
        p.drawRect(QRectF(1.5, 1.5, 8.5, 10));
        p.drawRect(QRectF(5.5, 4.5, 8.5, 10));
        Lineas(p, {{7.5, 7.5, 12, 7.5}, {7.5, 10, 12, 10}, {7.5, 12.5, 10.5, 12.5}}, 0.9);
    } else if (n == "pegar") {
        p.setPen(QPen(kTinta, 1.1));
        p.setBrush(QColor(0xC9, 0x9A, 0x5B));
        p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1.2, 1.2);
        p.setBrush(QColor(0xB0, 0xB0, 0xB0));
        p.drawRect(QRectF(4, 1, 5, 3));
        p.setBrush(kPapel);
        p.drawRect(QRectF(6.5, 6.5, 8, 8.5));
        Lineas(p, {{8.5, 9.5, 12.5, 9.5}, {8.5, 12, 12.5, 12}}, 0.9);
    } else if (n == "deshacer" || n == "rehacer") {
        if (n == "rehacer") {
            // Redo reuses the undo arrow mirrored: translating by 16 and scaling x by -1 maps x to
            // 16 - x.
            p.translate(16, 0);
            p.scale(-1, 1);
        }
        QPainterPath a;
        a.moveTo(4, 6);
        a.cubicTo(9, 2.5, 15, 5, 13.5, 10.5);
        a.cubicTo(13, 12.5, 11, 13.5, 9, 13.5);
        p.setPen(QPen(kAzul, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(a);
        p.setBrush(kAzul);
        // The arrowhead is drawn without a pen so its edges stay sharp against the curve.
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({{1, 6.5}, {6.5, 2.5}, {6.5, 9.5}}));
    } else if (n == "bitacora") {
        p.setPen(QPen(kTinta, 1.1));
        p.setBrush(kPapel);
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        Lineas(p, {{5, 5, 11, 5}, {5, 8, 11, 8}, {5, 11, 9, 11}}, 1.0);
    } else if (n == "negrita") {
        Letra(p, "B", true, false, QRectF(0, 0, 16, 16));
    } else if (n == "cursiva") {
        Letra(p, "I", false, true, QRectF(0, 0, 16, 16));
    } else if (n == "subrayado") {
        // The letter is raised by 1.5 to leave room for the underline at y 14.5.
        Letra(p, "U", false, false, QRectF(0, -1.5, 16, 15));
        Lineas(p, {{3.5, 14.5, 12.5, 14.5}}, 1.2);
    } else if (n == "izquierda" || n == "centrado" || n == "derecha") {
        // Lines alternate long and short; left lines start at 2, centred ones at 8 minus half
        // their length, and right ones end at 14. A short centred line spans 4 to 12.
        const qreal largo[4] = {12, 8, 12, 8};
        for (int i = 0; i < 4; ++i) {
            const qreal y = 3 + i * 3.3;
            qreal x = 2;
            if (n == "centrado")
                x = 8 - largo[i] / 2;
            else if (n == "derecha")
                x = 14 - largo[i];
            Lineas(p, {{x, y, x + largo[i], y}});
        }
    } else if (n == "vinetas") {
        p.setPen(Qt::NoPen);
        p.setBrush(kTinta);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(3, 3.5 + i * 4.5), 1.4, 1.4);
        Lineas(p, {{6.5, 3.5, 14, 3.5}, {6.5, 8, 14, 8}, {6.5, 12.5, 14, 12.5}});
    } else if (n == "numeracion") {
        QFont f(QStringLiteral("DejaVu Sans"));
        // Digits five units high fit the 4.5-unit row spacing of the list lines beside them.
        f.setPixelSize(5);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kTinta);
        for (int i = 0; i < 3; ++i)
            p.drawText(QRectF(0, 1 + i * 4.5, 5, 5), Qt::AlignCenter, QString::number(i + 1));
        Lineas(p, {{6.5, 3.5, 14, 3.5}, {6.5, 8, 14, 8}, {6.5, 12.5, 14, 12.5}});
    } else if (n == "tabla") {
        p.setPen(QPen(kTinta, 1.0));
        p.setBrush(kPapel);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(0xCB, 0xE0, 0xF7));
        p.drawRect(QRectF(1.5, 2.5, 13, 3));
        Lineas(p, {{1.5, 9.5, 14.5, 9.5}, {6, 2.5, 6, 13.5}, {10.5, 2.5, 10.5, 13.5}}, 0.9);
    } else if (n == "letra") {
        // The letter is shifted up to leave the bottom strip to Muestra.
        Letra(p, "A", true, false, QRectF(0, -2, 16, 14));
        Muestra(p, muestra);
    } else if (n == "resaltado") {
        p.setPen(QPen(kTinta, 1.0));
        p.setBrush(QColor(0xF0, 0xF0, 0xF0));
        p.drawPolygon(QPolygonF({{9, 1.5}, {13, 5.5}, {7, 11.5}, {3, 7.5}}));
        p.setBrush(kTinta);
        p.drawPolygon(QPolygonF({{3, 7.5}, {7, 11.5}, {4.5, 11.5}, {2, 9}}));
        Muestra(p, muestra);
    } else if (n == "pagina") {
        p.setPen(QPen(kTinta, 1.0));
        // The page icon fills the sheet itself with the colour, and white when none is given.
        const QColor c = muestra.isValid() ? muestra : kPapel;
        p.setBrush(c);
        QPolygonF hoja({{2.5, 1.5}, {10, 1.5}, {13.5, 5}, {13.5, 14.5}, {2.5, 14.5}});
        p.drawPolygon(hoja);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{10, 1.5}, {10, 5}, {13.5, 5}}));
    }
}

} // namespace

QIcon Icono(const QString& nombre, const QColor& muestra) {
    QIcon icono;
    // Gives a 16x16 and a 32x32 pixmap; the ratio makes each draw at 16 logical units.
    for (const qreal escala : {1.0, 2.0}) {
        QPixmap pm(int(16 * escala), int(16 * escala));
        pm.setDevicePixelRatio(escala);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        Dibujar(p, nombre, muestra);
        // The painter is ended before addPixmap, so the pixmap holds the whole drawing.
        p.end();
        icono.addPixmap(pm);
    }
    return icono;
}

} // namespace iconoseditor
