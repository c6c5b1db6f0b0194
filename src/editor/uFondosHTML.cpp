/*
 * Reads and rewrites the background pictures and colours of tables and their cells in a
 * QTextDocument. TablasEnOrden and CeldasEnOrden give a fixed order: tables by a depth-first walk
 * of frames, and cells sorted by document position. The other functions visit formats in that
 * order. NombresFondos and RenombrarFondos work on the BackgroundImageUrl property. ColoresDeFondo
 * pairs the n-th table or cell with the n-th matching tag of the exported markup.
 */
#include "editor/uFondosHTML.h"

#include <QBrush>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace {

// Depth-first with the parent first, so an outer table comes before the tables nested in it.
void Recorrer(QTextFrame* marco, QList<QTextTable*>& tablas) {
    for (QTextFrame* hijo : marco->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(hijo))
            tablas << t;
        Recorrer(hijo, tablas);
    }
}

/// The cells of all tables, each once, in the order of their markup.
std::vector<QTextTableCell> CeldasEnOrden(const QTextDocument& documento) {
    std::vector<QTextTableCell> celdas;
    for (QTextTable* t : TablasEnOrden(documento))
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell celda = t->cellAt(r, c);
                // cellAt returns the same spanning cell for every grid position it covers; keeping
                // it only at its own top-left position lists it once.
                if (celda.row() == r && celda.column() == c)
                    celdas.push_back(celda);
            }
    // Sorting by first position places a nested table's cells inside the sequence of its outer
    // table's cells, where their markup stands.
    std::sort(celdas.begin(), celdas.end(), [](const QTextTableCell& a, const QTextTableCell& b) {
        return a.firstPosition() < b.firstPosition();
    });
    return celdas;
}

QString Fondo(const QTextFormat& f) {
    return f.property(QTextFormat::BackgroundImageUrl).toString();
}

/// The colour the exporter leaves out: a solid background next to a picture.
QString ColorOmitido(const QTextFormat& f) {
    // Only a format with both a picture and an explicit brush yields a colour, and only a solid
    // brush does.
    if (Fondo(f).isEmpty() || !f.hasProperty(QTextFormat::BackgroundBrush))
        return {};
    const QBrush b = f.background();
    return b.style() == Qt::SolidPattern ? b.color().name() : QString();
}

/// Puts ` bgcolor="..."` into the n-th start tag matched by `etiqueta` for each colour given.
QString AgregarColores(const QString& html, const QRegularExpression& etiqueta,
                       const std::vector<QString>& colores) {
    QString salida;
    qsizetype desde = 0;
    size_t n = 0;
    auto it = etiqueta.globalMatch(html);
    // Stops when either the tags or the colours run out; the n-th tag takes the n-th colour even
    // when that colour is empty.
    while (it.hasNext() && n < colores.size()) {
        const QRegularExpressionMatch m = it.next();
        const QString& color = colores[n++];
        // A tag that already has bgcolor keeps it, and the colour index still advances.
        if (color.isEmpty() || m.captured(0).contains(QStringLiteral("bgcolor=")))
            continue;
        // The text goes in just before '>', so "<td class=a>" becomes "<td class=a
        // bgcolor="#rrggbb">".
        const qsizetype fin = m.capturedEnd(0) - 1; // the '>'
        salida += QStringView(html).mid(desde, fin - desde);
        salida += QStringLiteral(" bgcolor=\"") + color + '"';
        desde = fin;
    }
    // Any insertion moves desde past 0, so 0 here means nothing changed.
    if (desde == 0)
        return html;
    salida += QStringView(html).mid(desde);
    return salida;
}

} // namespace

QList<QTextTable*> TablasEnOrden(const QTextDocument& documento) {
    QList<QTextTable*> tablas;
    Recorrer(documento.rootFrame(), tablas);
    return tablas;
}

QStringList NombresFondos(const QTextDocument& documento) {
    QStringList nombres;
    QSet<QString> vistos;
    auto agregar = [&](const QString& n) {
        if (!n.isEmpty() && !vistos.contains(n)) {
            vistos.insert(n);
            nombres << n;
        }
    };
    // Table pictures are listed before all cell pictures.
    for (QTextTable* t : TablasEnOrden(documento))
        agregar(Fondo(t->format()));
    for (const QTextTableCell& c : CeldasEnOrden(documento))
        agregar(Fondo(c.format()));
    return nombres;
}

void RenombrarFondos(QTextDocument& documento, const QHash<QString, QString>& nombres) {
    if (nombres.isEmpty())
        return;
    auto nuevo = [&nombres](QTextFormat& f) {
        const auto it = nombres.constFind(Fondo(f));
        // Nothing is written when there is no picture, the name is not mapped, or it maps to
        // itself.
        if (Fondo(f).isEmpty() || it == nombres.constEnd() || *it == Fondo(f))
            return false;
        if (it->isEmpty())
            f.clearProperty(QTextFormat::BackgroundImageUrl);
        else
            f.setProperty(QTextFormat::BackgroundImageUrl, *it);
        return true;
    };
    for (QTextTable* t : TablasEnOrden(documento)) {
        QTextFormat f = t->format();
        if (nuevo(f))
            t->setFormat(f.toTableFormat());
    }
    // Taken by value because QTextTableCell::setFormat is not const; a cell's format is written
    // back as a character format.
    for (QTextTableCell c : CeldasEnOrden(documento)) {
        QTextFormat f = c.format();
        if (nuevo(f))
            c.setFormat(f.toCharFormat());
    }
}

void PonerFondosDeTablas(QTextDocument& documento, const QStringList& fondos) {
    const QList<QTextTable*> tablas = TablasEnOrden(documento);
    // Extra entries on either side are ignored, and an empty entry leaves that table unchanged.
    for (qsizetype i = 0; i < tablas.size() && i < fondos.size(); ++i) {
        if (fondos.at(i).isEmpty())
            continue;
        QTextTableFormat f = tablas.at(i)->format();
        f.setProperty(QTextFormat::BackgroundImageUrl, fondos.at(i));
        tablas.at(i)->setFormat(f);
    }
}

QString ColoresDeFondo(const QTextDocument& documento, const QString& html) {
    std::vector<QString> tablas;
    bool alguno = false;
    for (QTextTable* t : TablasEnOrden(documento)) {
        tablas.push_back(ColorOmitido(t->format()));
        alguno = alguno || !tablas.back().isEmpty();
    }
    std::vector<QString> celdas;
    for (const QTextTableCell& c : CeldasEnOrden(documento)) {
        celdas.push_back(ColorOmitido(c.format()));
        alguno = alguno || !celdas.back().isEmpty();
    }
    if (!alguno)
        return html;
    // "\b" keeps longer names such as "<thead" from matching; the cell pattern takes both td and
    // th.
    static const QRegularExpression tabla(QStringLiteral("<table\\b[^>]*>"));
    static const QRegularExpression celda(QStringLiteral("<t[dh]\\b[^>]*>"));
    // Tables first, then cells on the result; each pass numbers its own tags from the start.
    return AgregarColores(AgregarColores(html, tabla, tablas), celda, celdas);
}
