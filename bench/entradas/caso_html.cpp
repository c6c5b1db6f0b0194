// Outside HTML opened as the program opens a template: the editor frame reads the file, checks
// it against its limits and loads it into its document, which is then laid out on screen.
// The inputs are those that once froze or crashed the editor (each now read, or refused at
// once), and the largest one the editor accepts.
#include "RegistroEntradas.h"
#include "common/uEntorno.h"
#include "common/uRegistroEditores.h"
#include "editor/fHTMLEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QTextEdit>

#include <stdexcept>

namespace {

QString Repetir(const QString& s, int n) {
    QString r;
    r.reserve(s.size() * n);
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

void Escribir(const QString& carpeta, const QString& html) {
    QFile f(carpeta + QStringLiteral("/plantilla.html"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(html.toUtf8()) < 0)
        throw std::runtime_error("no se pudo escribir la plantilla");
}

/// Opens the template in an editor frame on screen and lays it out whole; a refusal is
/// reported with the frame's own message.
void AbrirPlantilla(const QString& carpeta) {
    // Listed in a registry, as the program's frames are.
    TRegistroEditores registro;
    TEntorno entorno;
    entorno.Editores = &registro;
    TfraHTMLEditor editor(entorno);
    editor.resize(900, 700);
    editor.show();
    if (!editor.CargarHTML(carpeta + QStringLiteral("/plantilla.html")))
        throw std::runtime_error(editor.TextoEstado(1).toStdString());
    QApplication::processEvents();
    editor.findChild<QTextEdit*>(QStringLiteral("red"))
        ->document()
        ->documentLayout()
        ->documentSize();
}

#define TARVEX_CASO_HTML(nombre, html)                                                             \
    TARVEX_CASO_ENTRADA(                                                                           \
        nombre, [](const QString& carpeta) { Escribir(carpeta, html); }, AbrirPlantilla)

// 1.25 MB of paragraphs hidden by their style and never closed: each ends where the next one
// starts. The hidden-element pass once rescanned to the end for each one.
TARVEX_CASO_HTML("html-50000-parrafos-ocultos", Repetir("<p style=\"display:none\">x", 50000));
// The most paragraphs the editor takes.
TARVEX_CASO_HTML("html-50000-parrafos",
                 Repetir("<p>Un parrafo de texto <b>con negrita</b>.", 25000));
// A table grid: one wide row and many narrow rows make rows times columns cells.
TARVEX_CASO_HTML("html-rejilla-300x300",
                 "<table><tr>" + Repetir("<td>x", 300) + Repetir("<tr><td>y", 299) + "</table>");
// One list: the text engine's import of its items grows with their square.
TARVEX_CASO_HTML("html-lista-10000", "<ul>" + Repetir("<li>x", 10000) + "</ul>");
// Style sheet rules times elements.
TARVEX_CASO_HTML("html-css-10000-reglas-10000-elementos", [] {
    QString css;
    for (int i = 0; i < 10000; ++i)
        css += QStringLiteral(".c%1{color:red}").arg(i);
    return "<style>" + css + "</style>" + Repetir("<p class=a>x</p>", 10000);
}());
// Layout doubles with every table level.
TARVEX_CASO_HTML("html-12-tablas-1250-parrafos", Repetir("<table><tr><td>", 12) +
                                                     Repetir("<p>x</p>", 1250) +
                                                     Repetir("</td></tr></table>", 12));
// Pictures of one paragraph, each placed after all before it.
TARVEX_CASO_HTML("html-4000-imagenes-un-parrafo", "<p>" + Repetir("<img src=\"i.png\">", 4000));
// A word without a break opportunity, broken into lines.
TARVEX_CASO_HTML("html-palabra-800000", QString(800000, QLatin1Char('a')));
// List items inside paragraphs nest, as the text engine reads them.
TARVEX_CASO_HTML("html-li-p-20000", Repetir("<li><p>", 20000));
// Nested tables inside a textarea, which the text engine reads as markup.
TARVEX_CASO_HTML("html-textarea-3000-tablas",
                 "<textarea>" + Repetir("<table><tr><td>", 3000) + "x</textarea>");
// Eight million line breaks of preformatted text: a paragraph each.
TARVEX_CASO_HTML("html-pre-8000000-lineas",
                 "<pre>" + QString(8 * 1000 * 1000, QLatin1Char('\n')) + "</pre>");

} // namespace
