// bench-html: the check that outside HTML passes before it reaches the text engine.
//   1. RevisarHTML and QuitarOcultos over the largest text accepted: 8 MiB, 1 MiB of newsletter
//      markup and a picture in a data: URL;
//   2. RevisarHTML refusing 50 MB, 100,000 nested elements and 3,000 nested tables;
//   3. for scale, the text engine loading and laying out the most the editor accepts
//      (50,000 elements, 12 nested tables).
// The scan must stay a small part of a load: its goal is 100 ms for 8 MiB. Each figure is the
// best of several runs (and their median).
#include "Medicion.h"
#include "editor/uDocumentoHTML.h"
#include "editor/uLimitesHTML.h"
#include "editor/uLimpiezaHTML.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <vector>

namespace {

using medicion::Mediana;
using medicion::Mejor;
using medicion::Ms;

constexpr int kRuns = 5;
constexpr double kMetaEscaneo = 100.0;

/// Newsletter markup of about `marcado` characters, with one picture in a data: URL that brings
/// the whole to `caracteres`: the largest text the editor accepts, as a mail would fill it.
QString Boletin(qsizetype marcado, qsizetype caracteres) {
    const QString bloque = QStringLiteral(
        "<table width=\"600\" cellpadding=\"0\" bgcolor=\"#ffffff\"><tr><td style=\"padding:10px; "
        "font-family: Arial, sans-serif\"><!-- fila --><p>En <b>[RAZON_SOCIAL]</b> le ofrecemos "
        "<span style=\"color:#e8590c\">15&nbsp;%</span> de descuento.<br>Env&iacute;o gratis.</p>"
        "<a href=\"https://www.ejemplo.com.mx/?a=1&amp;b=2\">Ver ofertas</a></td></tr></table>\n");
    QString s = QStringLiteral("<html><head><style>.a{color:red}</style></head><body>");
    while (s.size() + bloque.size() < marcado)
        s += bloque;
    const QString img = QStringLiteral("<img src=\"data:image/png;base64,");
    const qsizetype resto = caracteres - s.size() - img.size() - 20;
    s += img;
    for (qsizetype i = 0; i < resto; ++i)
        s += QChar(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 7919) % 64]);
    s += QStringLiteral("\"></body></html>");
    return s;
}

QString Repetir(const QString& abre, int n, const QString& centro, const QString& cierra) {
    QString s;
    for (int i = 0; i < n; ++i)
        s += abre;
    s += centro;
    for (int i = 0; i < n; ++i)
        s += cierra;
    return s;
}

void Medir(const char* nombre, const std::function<void()>& f, double meta = 0) {
    std::vector<double> v;
    for (int i = 0; i < kRuns; ++i)
        v.push_back(Ms(f));
    std::printf("%-58s %9.1f ms (mediana %9.1f)%s\n", nombre, Mejor(v), Mediana(v),
                meta > 0 ? (Mejor(v) <= meta ? "  meta cumplida" : "  META NO CUMPLIDA") : "");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString boletin = Boletin(1024 * 1024, TLimitesHTML().caracteres);
    const TRevisionHTML r = RevisarHTML(boletin);
    std::printf("boletin: %lld caracteres, %lld elementos, profundidad %d, aceptable %d\n",
                qlonglong(r.caracteres), qlonglong(r.elementos), r.profundidad, int(r.Aceptable()));
    Medir(
        "RevisarHTML, 8 MiB de boletin", [&] { RevisarHTML(boletin); }, kMetaEscaneo);
    Medir(
        "QuitarOcultos, 8 MiB de boletin", [&] { QuitarOcultos(boletin); }, kMetaEscaneo);

    const QString enorme(50 * 1000 * 1000, QChar('a'));
    Medir("RevisarHTML rechaza 50 MB", [&] { RevisarHTML(enorme); });
    const QString anidados = Repetir("<div>", 100000, "x", "");
    Medir("RevisarHTML rechaza 100000 elementos anidados", [&] { RevisarHTML(anidados); });
    const QString tablas = Repetir("<table><tr><td>", 3000, "x", "</td></tr></table>");
    Medir("RevisarHTML rechaza 3000 tablas anidadas", [&] { RevisarHTML(tablas); });

    // For scale: what the text engine takes at the limits.
    QString parrafos;
    for (int i = 0; i < TLimitesHTML().elementos / 2; ++i)
        parrafos += QStringLiteral("<p>Un parrafo de texto <b>con negrita</b> y mas.</p>\n");
    auto cargar = [](const QString& html) {
        QTextDocument d;
        TAlmacenImagenes almacen;
        CargarDocumentoHTML(d, almacen, html, QString());
        d.setTextWidth(600);
        d.documentLayout()->documentSize();
    };
    Medir("texto: carga y diagramado de 50000 elementos", [&] { cargar(parrafos); });
    const QString doce =
        Repetir("<table><tr><td>", TLimitesHTML().tablas, "x", "</td></tr></table>");
    Medir("texto: carga y diagramado de 12 tablas anidadas", [&] { cargar(doce); });
    return 0;
}
