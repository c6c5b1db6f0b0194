#include "editor/uMarcadoCorreo.h"

#include <QRegularExpression>

namespace {

/// Applies `cambio` to every match of `patron` in `texto`.
template <class F>
QString Reemplazar(const QString& texto, const QRegularExpression& patron, F cambio) {
    QString salida;
    salida.reserve(texto.size() + texto.size() / 16);
    qsizetype desde = 0;
    auto it = patron.globalMatch(texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        salida += QStringView(texto).mid(desde, m.capturedStart() - desde);
        salida += cambio(m);
        desde = m.capturedEnd();
    }
    if (desde == 0)
        return texto;
    salida += QStringView(texto).mid(desde);
    return salida;
}

/// The pattern of one declaration of a style, compiled once per property.
QRegularExpression PatronDeclaracion(const char* propiedad) {
    return QRegularExpression(QStringLiteral("(?:^|;)\\s*") +
                              QRegularExpression::escape(QLatin1String(propiedad)) +
                              QStringLiteral("\\s*:\\s*([^;]*)"));
}

/// The value of one declaration of a style ("" when absent).
QString Declaracion(const QString& estilo, const QRegularExpression& patron) {
    const QRegularExpressionMatch m = patron.match(estilo);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

/// One style attribute per start tag: the later ones are joined to the first.
QString UnSoloEstilo(const QString& html) {
    static const QRegularExpression dos(QStringLiteral(
        "(<[A-Za-z][A-Za-z0-9]*\\b[^>]*?)\\sstyle=\"([^\"]*)\"([^>]*?)\\sstyle=\"([^\"]*)\""));
    QString actual = html;
    // Each pass joins one pair in every tag that has one; three attributes take two passes.
    for (int pasada = 0; pasada < 4; ++pasada) {
        const QString siguiente = Reemplazar(actual, dos, [](const QRegularExpressionMatch& m) {
            QString a = m.captured(2).trimmed();
            if (!a.isEmpty() && !a.endsWith(';'))
                a += ';';
            return m.captured(1) + QStringLiteral(" style=\"") + a + ' ' + m.captured(4).trimmed() +
                   '"' + m.captured(3);
        });
        if (siguiente == actual)
            break;
        actual = siguiente;
    }
    return actual;
}

/// Inside style attributes: generic families unquoted, "px" on unitless lengths.
QString EstilosValidos(const QString& html) {
    static const QRegularExpression atributo(QStringLiteral("\\sstyle=\"([^\"]*)\""));
    static const QRegularExpression generica(
        QStringLiteral("'(serif|sans-serif|monospace|cursive|fantasy|system-ui)'"));
    static const QRegularExpression sinUnidad(QStringLiteral(
        "((?:^|[;\\s])(?:padding|margin)(?:-left|-right|-top|-bottom)?|(?:^|[;\\s])text-indent|"
        "(?:^|[;\\s])border(?:-left|-right|-top|-bottom)?-width)\\s*:\\s*(-?[0-9]+(?:\\.[0-9]+)?)"
        "(?=\\s*(?:;|$))"));
    return Reemplazar(html, atributo, [](const QRegularExpressionMatch& m) {
        QString estilo = m.captured(1);
        estilo.replace(generica, QStringLiteral("\\1"));
        estilo.replace(sinUnidad, QStringLiteral("\\1:\\2px"));
        return QStringLiteral(" style=\"") + estilo + '"';
    });
}

/// Each link's colour and decoration on its own element as well.
QString EstiloEnEnlaces(const QString& html) {
    static const QRegularExpression enlace(
        QStringLiteral("<a ([^>]*)>((?:<span style=\"([^\"]*)\">)?)"));
    static const QRegularExpression decoracionPatron = PatronDeclaracion("text-decoration");
    static const QRegularExpression colorPatron = PatronDeclaracion("color");
    return Reemplazar(html, enlace, [](const QRegularExpressionMatch& m) {
        QString atributos = m.captured(1);
        QString span = m.captured(2);
        QString estilo = m.captured(3);
        if (!atributos.contains(QStringLiteral("href=")) ||
            atributos.contains(QStringLiteral("style=")))
            return m.captured(0);
        QString decoracion = Declaracion(estilo, decoracionPatron);
        if (decoracion.isEmpty()) {
            // Without a decoration of its own the link would come back underlined.
            decoracion = QStringLiteral("none");
            if (!span.isEmpty()) {
                QString e = estilo.trimmed();
                if (!e.isEmpty() && !e.endsWith(';'))
                    e += ';';
                span = QStringLiteral("<span style=\"") + e +
                       QStringLiteral(" text-decoration: none;\">");
            }
        }
        QString color = Declaracion(estilo, colorPatron);
        QString propio = color.isEmpty() ? QString() : QStringLiteral("color:") + color + "; ";
        propio += QStringLiteral("text-decoration:") + decoracion;
        return QStringLiteral("<a ") + atributos + QStringLiteral(" style=\"") + propio + "\">" +
               span;
    });
}

} // namespace

QColor ColorEnlace() {
    return QColor(0x05, 0x63, 0xC1);
}

QTextCharFormat FormatoEnlace(const QString& href) {
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref(href);
    f.setForeground(ColorEnlace());
    f.setFontUnderline(true);
    return f;
}

QString MarcadoParaCorreo(const QString& html) {
    return EstiloEnEnlaces(EstilosValidos(UnSoloEstilo(html)));
}
