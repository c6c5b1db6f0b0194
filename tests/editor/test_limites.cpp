// Outside HTML is checked before it reaches the text engine: the scan of size and nesting, the
// hidden elements it drops, and every way such HTML comes into the editor (a file, a signature,
// the source pane, pasting), each refused with its reason while the open document stays.
#include "Crecimiento.h"
#include "EntornoPrueba.h"
#include "Hijos.h"
#include "PartesEditor.h"
#include "ayuda.h"
#include "common/uMyMessage.h"
#include "common/uRegistroEditores.h"
#include "editor/fHTMLEditor.h"
#include "editor/uDocumentoHTML.h"
#include "editor/uFondosHTML.h"
#include "editor/uLimitesHTML.h"
#include "editor/uLimpiezaHTML.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextTable>

using namespace ayuda;
using TFalla = TRevisionHTML::TFalla;

namespace {

// Builds n copies of abre, then centro once, then n copies of cierra, so the nesting is balanced
// when cierra closes abre. An empty cierra leaves all n start tags open. An empty centro and
// cierra just repeat abre n times: Repetir("<br>", 11, "", "") gives 44 characters.
QString Repetir(const QString& abre, int n, const QString& centro, const QString& cierra) {
    QString s;
    // Reserving the final length up front keeps the appends from reallocating; for 100000 "<span>"
    // openers and no closers that is 6 × 100000 + 1 = 600001 characters.
    s.reserve((abre.size() + cierra.size()) * n + centro.size());
    for (int i = 0; i < n; ++i)
        s += abre;
    s += centro;
    for (int i = 0; i < n; ++i)
        s += cierra;
    return s;
}

// Each level opens a table, a row and a cell, so n tables nest 3n elements deep: 12 tables reach
// depth 36.
QString TablasAnidadas(int n) {
    return Repetir("<table><tr><td>", n, "x", "</td></tr></table>");
}

} // namespace

// Depth counts elements the way HTML implies their closing: an unclosed p, li, td or tr ends where
// the next one starts, so sibling paragraphs, items and cells do not stack up.
TEST(RevisarHTML, ProfundidadConLosCierresQueHtmlSupone) {
    struct Caso {
        const char* nombre;
        QString html;
        TFalla falla;
        int profundidad;
        int tablas;
    };
    // The scan stops at the first limit it passes, and the counts it reports are those at that
    // point. 13 nested tables fail at the 13th table with depth 37 (36 plus that table) and 13
    // tables; 3000 nested tables report the very same numbers. 100000 spans stop at depth 201,
    // while 200 divs pass.
    const std::vector<Caso> casos = {
        {"párrafos sin cierre (el div queda dentro del último)", "<p>a<p>b<p>c<div>d</div>",
         TFalla::Ninguna, 2, 0},
        {"párrafo dentro de negrita", "<p><b>a<p>b</b>", TFalla::Ninguna, 2, 0},
        {"elementos de lista sin cierre", "<ul><li>a<li>b<li>c</ul><ol><li>d</ol>", TFalla::Ninguna,
         2, 0},
        {"celdas y filas sin cierre", "<table><tr><td>a<td>b<tr><th>c</table>", TFalla::Ninguna, 3,
         1},
        {"elementos vacíos", Repetir("<br><img src=a.png><hr/><meta x>", 500, "", ""),
         TFalla::Ninguna, 0, 0},
        {"comentarios no cuentan", "<!-- <div><div><div> --><style>div>p{}</style><p>t</p>",
         TFalla::Ninguna, 1, 0},
        {"el '<' de un script abre una etiqueta que se traga su cierre",
         "<script>if (a<b) { x='<div>'; }</script><style>div>p{}</style><p>t</p>", TFalla::Ninguna,
         2, 0},
        {"cierres sin apertura", "</div></td></table><b>x</b>", TFalla::Ninguna, 1, 0},
        {"atributos con > entre comillas", "<a title=\"x>y<div>\"><b>t</b></a>", TFalla::Ninguna, 2,
         0},
        {"un '<' suelto es texto", "<p>a < b y 3<4</p>", TFalla::Ninguna, 1, 0},
        {"12 tablas anidadas", TablasAnidadas(12), TFalla::Ninguna, 36, 12},
        {"13 tablas anidadas", TablasAnidadas(13), TFalla::Tablas, 37, 13},
        {"3000 tablas anidadas", TablasAnidadas(3000), TFalla::Tablas, 37, 13},
        {"200 div anidados", Repetir("<div>", 200, "x", "</div>"), TFalla::Ninguna, 200, 0},
        {"100000 span anidados", Repetir("<span>", 100000, "x", ""), TFalla::Profundidad, 201, 0},
        {"etiquetas en mayúsculas", "<DIV><Div><div>x</DIV></div></div>", TFalla::Ninguna, 3, 0},
    };
    // SCOPED_TRACE adds the case name to every failing expectation, so a single loop still reports
    // which case broke.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const TRevisionHTML r = RevisarHTML(c.html);
        EXPECT_EQ(r.falla, c.falla);
        EXPECT_EQ(r.profundidad, c.profundidad);
        EXPECT_EQ(r.tablas, c.tablas);
    }
}

// Limits passed in a TLimitesHTML replace the defaults, which keeps the boundary cases small.
TEST(RevisarHTML, TamanoYCantidadDeElementos) {
    TLimitesHTML limites;
    limites.caracteres = 100;
    limites.elementos = 10;
    // Each pair sits on the boundary: exactly 100 characters or 10 empty elements pass and one
    // more fails, so both limits are inclusive.
    EXPECT_EQ(RevisarHTML(QString(100, 'a'), limites).falla, TFalla::Ninguna);
    EXPECT_EQ(RevisarHTML(QString(101, 'a'), limites).falla, TFalla::Caracteres);
    EXPECT_EQ(RevisarHTML(Repetir("<br>", 10, "", ""), limites).falla, TFalla::Ninguna);
    EXPECT_EQ(RevisarHTML(Repetir("<br>", 11, "", ""), limites).falla, TFalla::Elementos);

    // The reasons name what was refused and the limit, in Spanish.
    TRevisionHTML r;
    // With only falla set, the reason for nested tables still names 12 levels, matching 12 nested
    // tables passing and 13 failing in the first test.
    r.falla = TFalla::Tablas;
    EXPECT_EQ(MotivoRechazoHTML(r, "El archivo \"a.html\""),
              "El archivo \"a.html\" tiene tablas anidadas en más de 12 niveles, más de los que "
              "el editor admite.");
    // The size reason quotes r.caracteres with thousands separators next to the editor's limit, so
    // the count has to be set here as well.
    r.falla = TFalla::Caracteres;
    r.caracteres = 9000000;
    EXPECT_EQ(MotivoRechazoHTML(r, "El texto pegado"),
              "El texto pegado es demasiado grande para el editor: tiene 9,000,000 caracteres y "
              "el editor admite hasta 8,388,608.");
}

TEST(RevisarHTML, LeeElMarcadoComoElMotorDeTexto) {
    // What the text engine reads as markup is counted, wherever a reading of its own would see
    // text: a '<' followed by spaces, the content of textarea and xmp, quotes the engine does
    // not honour; and elements stay open as long as the engine keeps them open.
    const QString trece = TablasAnidadas(13);
    // Cases expecting Profundidad stack just over 200 open elements: 41 groups of five tags give
    // 205, 101 li-p pairs give 202, 201 options give 201, and 67 p-div-b groups give 201.
    struct Caso {
        const char* nombre;
        QString html;
        TFalla falla;
    };
    // The 13 nested tables used as payload fail on their own, so each Tablas case passes only if
    // the scan still reads them as markup behind the wrapper before them. The Ninguna cases show
    // the wrappers that do hide them or the closings that do happen.
    const std::vector<Caso> casos = {
        {"'<' seguido de espacios", Repetir("< table><tr><td>", 13, "x", ""), TFalla::Tablas},
        {"contenido de textarea", "<textarea>" + trece + "</textarea>", TFalla::Tablas},
        {"contenido de xmp", "<xmp>" + trece + "</xmp>", TFalla::Tablas},
        {"comilla en una declaración", "<!DOCTYPE '>" + trece, TFalla::Tablas},
        {"comilla dentro de un valor sin comillas", "<a title=x\">" + trece, TFalla::Tablas},
        {"comilla en una etiqueta de cierre", "</b \">" + trece, TFalla::Tablas},
        {"'=' sin nombre de atributo", "<a =\">" + trece, TFalla::Tablas},
        {"input, link, source, col y wbr se anidan",
         Repetir("<input><link><source><col><wbr>", 41, "x", ""), TFalla::Profundidad},
        {"elemento de lista dentro de un párrafo", Repetir("<li><p>", 101, "x", ""),
         TFalla::Profundidad},
        {"option no cierra el anterior", Repetir("<option>", 201, "x", ""), TFalla::Profundidad},
        {"un párrafo dentro de un div no cierra el de fuera", Repetir("<p><div><b>", 67, "x", ""),
         TFalla::Profundidad},
        // A cell or a row written as closed in itself ("<td/>", or a '/' anywhere in the tag) is
        // still a cell or a row of its table, with its span.
        {"celda cerrada en sí misma", "<table><tr><td colspan=20480/>x</table>", TFalla::Celdas},
        {"barra de un cierre dentro de la etiqueta de una celda",
         "<table><tr><td colspan=20480</html><td>x</table>", TFalla::Celdas},
        // An attribute written twice: the engine applies both, so the later one counts.
        {"colspan escrito dos veces", "<table><tr><td colspan=td colspan=20480>x</table>",
         TFalla::Celdas},
        {"relleno escrito dos veces", "<table cellpadding=1 cellpadding=20000><tr><td>x</table>",
         TFalla::Medidas},
        {"estilo escrito dos veces",
         "<p style=\"color:red\" style=\"white-space:pre\">" + Repetir("l\n", 50001, "", "") +
             "</p>",
         TFalla::Parrafos},
        {"filas cerradas en sí mismas",
         "<table><tr>" + Repetir("<td>x", 200, "", "") + Repetir("<tr/>", 100, "", "") + "</table>",
         TFalla::Celdas},
        // What the engine does honour, and what it closes.
        {"comillas de un valor", "<a title=\"x>" + trece + "\">t</a>", TFalla::Ninguna},
        {"comillas simples con barra invertida", "<a title='x\\'>" + trece + "'>t</a>",
         TFalla::Ninguna},
        {"párrafos y elementos de lista sin cierre",
         Repetir("<p><b>a", 300, "", "") + "<ul>" + Repetir("<li>b", 300, "", "") + "</ul>",
         TFalla::Ninguna},
        {"filas y celdas sin cierre",
         "<table>" + Repetir("<tr><td>a<td>b", 300, "", "") + "</table>", TFalla::Ninguna},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(RevisarHTML(c.html).falla, c.falla);
    }
}

TEST(RevisarHTML, TrabajoDelMotorDeTexto) {
    // What makes the text engine's work grow faster than the text: each case at the limit and
    // just past it, and the like that stays well inside.
    const QString pre = "<style>p { white-space: pre }</style>";
    // Each line ends in a newline. Only where white space is preformatted, by pre or by a
    // stylesheet, does each line weigh as a paragraph, so 50,001 lines fail there and pass inside
    // a plain p.
    auto lineas = [](int n) { return Repetir("l\n", n, "", ""); };
    // A first row of lado cells, then lado - 1 rows of one cell. Counted as rows by columns, 141
    // gives 141 × 141 = 19,881 cells and passes, while 142 gives 20,164, past the 20,000 named in
    // the reason below.
    auto rejilla = [](int lado) {
        return "<table><tr>" + Repetir("<td>x", lado, "", "") +
               Repetir("<tr><td>y", lado - 1, "", "") + "</table>";
    };
    // Nests niveles tables, each a table, row and cell, with parrafos paragraphs in the innermost
    // cell. 12 levels pass with 30 paragraphs and fail with 40, while 6 levels carry 1,000.
    auto anidadas = [](int niveles, int parrafos) {
        return Repetir("<table><tr><td>", niveles, Repetir("<p>x</p>", parrafos, "", ""),
                       "</td></tr></table>");
    };
    // The stylesheet has reglas class rules and the body has elementos - 1 bold elements, so with
    // the style element itself there are elementos elements. 1,000 rules by 10,000 elements pass
    // and 1,001 fail; the @media case likewise has 1,001 rules by 10,000 elements.
    auto estilos = [](int reglas, int elementos) {
        QString css;
        for (int i = 0; i < reglas; ++i)
            css += QString(".c%1{color:red}").arg(i);
        return "<style>" + css + "</style>" + Repetir("<b>x</b>", elementos - 1, "", "");
    };
    // Pictures are weighed against the text of their own paragraph: 1,000 in one paragraph fail
    // but one per paragraph passes, and after 400,000 characters 30 pass while 80 fail.
    struct Caso {
        const char* nombre;
        QString html;
        TFalla falla;
    };
    // 2,000 list items pass and 2,001 fail, while two lists of 1,500 pass, so items count per
    // list. 44,000 letters without a break pass and 45,000 fail, even when bold and italic tags
    // split the run. 1,500 tables pass and 1,501 fail, and a cellpadding of 10,000 passes while
    // 10,001 fails.
    const std::vector<Caso> casos = {
        {"50,000 separadores de párrafo", Repetir("a&#8233;", 50000, "", ""), TFalla::Ninguna},
        {"50,001 separadores de párrafo", Repetir("a\u2029", 50001, "", ""), TFalla::Parrafos},
        {"50,001 líneas preformateadas", "<pre>" + lineas(50001) + "</pre>", TFalla::Parrafos},
        {"50,001 líneas sin preformato", "<p>" + lineas(50001) + "</p>", TFalla::Ninguna},
        {"50,001 líneas que una hoja de estilo preformatea", pre + "<p>" + lineas(50001) + "</p>",
         TFalla::Parrafos},
        {"cuadrícula de 141 × 141", rejilla(141), TFalla::Ninguna},
        {"cuadrícula de 142 × 142", rejilla(142), TFalla::Celdas},
        {"una celda de 20,000 columnas en tres filas",
         "<table><tr><td colspan=\"2&#48;000\">x<tr><td>y<tr><td>z</table>", TFalla::Celdas},
        {"filas que se extienden hacia abajo",
         "<table>" + Repetir("<tr><td rowspan=500>a<td>b", 200, "", "") + "</table>",
         TFalla::Celdas},
        {"lista de 2,000", "<ul>" + Repetir("<li>x", 2000, "", "") + "</ul>", TFalla::Ninguna},
        {"lista de 2,001", "<ol>" + Repetir("<li>x", 2001, "", "") + "</ol>", TFalla::Lista},
        {"dos listas de 1,500",
         Repetir("<ul>" + Repetir("<li>x", 1500, "", "") + "</ul>", 2, "", ""), TFalla::Ninguna},
        {"12 tablas anidadas con 30 párrafos", anidadas(12, 30), TFalla::Ninguna},
        {"12 tablas anidadas con 40 párrafos", anidadas(12, 40), TFalla::TablasAnidadas},
        {"6 tablas anidadas con 1,000 párrafos", anidadas(6, 1000), TFalla::Ninguna},
        {"1,000 imágenes en un párrafo", "<p>" + Repetir("<img src=a.png>", 1000, "", ""),
         TFalla::Imagenes},
        {"1,000 imágenes en su párrafo cada una", Repetir("<p><img src=a.png>", 1000, "", ""),
         TFalla::Ninguna},
        {"30 imágenes tras 400,000 caracteres",
         "<p>" + Repetir("a ", 200000, "", "") + Repetir("<img src=a.png>", 30, "", ""),
         TFalla::Ninguna},
        {"80 imágenes tras 400,000 caracteres",
         "<p>" + Repetir("a ", 200000, "", "") + Repetir("<img src=a.png>", 80, "", ""),
         TFalla::Imagenes},
        {"palabra de 44,000 caracteres", QString(44000, 'a'), TFalla::Ninguna},
        {"palabra de 45,000 caracteres", QString(45000, 'a'), TFalla::Palabras},
        {"palabra cortada por etiquetas de formato",
         "<b>" + QString(23000, 'a') + "</b><i>" + QString(23000, 'a') + "</i>", TFalla::Palabras},
        {"45,000 caracteres con espacios", Repetir(QString(999, 'a') + ' ', 45, "", ""),
         TFalla::Ninguna},
        {"45,000 caracteres con guiones y barras", Repetir("aaaa-bbbb/", 4500, "", ""),
         TFalla::Ninguna},
        {"45,000 ideogramas", QString(45000, QChar(0x4E2D)), TFalla::Ninguna},
        {"45,000 caracteres en una hoja de estilo", "<style>" + QString(45000, 'a') + "</style>",
         TFalla::Ninguna},
        {"45,000 caracteres preformateados", "<pre>" + QString(45000, 'a') + "</pre>",
         TFalla::Ninguna},
        {"1,000 selectores por 10,000 elementos", estilos(1000, 10000), TFalla::Ninguna},
        {"1,001 selectores por 10,000 elementos", estilos(1001, 10000), TFalla::Estilos},
        {"selectores en una lista con comas",
         "<style>" + Repetir(".a, .b p{}", 700, "", "") + "</style>" +
             Repetir("<b>x</b>", 5000, "", ""),
         TFalla::Estilos},
        {"reglas dentro de @media",
         "<style>@media screen {" + Repetir(".a{}", 1001, "", "") + "}</style>" +
             Repetir("<b>x</b>", 9999, "", ""),
         TFalla::Estilos},
        {"reglas dentro de un comentario HTML no cuentan",
         "<style><!--" + Repetir(".a{}", 5000, "", "") + "--></style>" +
             Repetir("<b>x</b>", 9999, "", ""),
         TFalla::Ninguna},
        {"relleno de celda de 10,000 píxeles", "<table cellpadding=10000><tr><td>x</table>",
         TFalla::Ninguna},
        {"relleno de celda de 10,001 píxeles", "<table cellpadding=\"10001\"><tr><td>x</table>",
         TFalla::Medidas},
        {"espacio entre celdas con referencias", "<table cellspacing=\"&#51;0000000\"><tr><td>x",
         TFalla::Medidas},
        {"borde negativo", "<table border=-40000000><tr><td>x", TFalla::Medidas},
        {"relleno en una hoja de estilo", "<style>td { padding: 0 20000px }</style><td>x",
         TFalla::Medidas},
        {"margen en em", "<table style=\"margin:20em\"><tr><td>x", TFalla::Medidas},
        {"colores y nombres no son medidas",
         "<table style=\"border:1px solid #123456; margin: 0 auto\"><tr><td "
         "style=\"padding:4px; border-color:rgb(10,20,30)\">x",
         TFalla::Ninguna},
        {"un punto decimal dentro de una palabra",
         "<table style=\"padding:a.5px; border:x.25em\"><tr><td style=\"margin:.5em a.\">x",
         TFalla::Ninguna},
        {"una medida tras una palabra con punto", "<table style=\"padding:a.5 20000px\"><tr><td>x",
         TFalla::Medidas},
        {"márgenes negativos para ocultar texto", "<p style=\"margin-left:-9999px\">x</p>",
         TFalla::Ninguna},
        {"1,500 tablas", Repetir("<table><tr><td>x</td></tr></table>", 1500, "", ""),
         TFalla::Ninguna},
        {"1,501 tablas", Repetir("<table><tr><td>x</td></tr></table>", 1501, "", ""),
         TFalla::TablasTotales},
        {"2,999 elementos con id",
         [] {
             QString s;
             for (int i = 0; i < 2999; ++i)
                 s += QString("<span id=\"i%1\">x</span>").arg(i);
             return s;
         }(),
         TFalla::Ninguna},
        {"3,000 anclas",
         [] {
             // 3,000 named anchors fail with Formatos, where 2,999 span ids passed in the case
             // above.
             QString s;
             for (int i = 0; i < 3000; ++i)
                 s += QString("<a name=\"i%1\">x</a>").arg(i);
             return s;
         }(),
         TFalla::Formatos},
        {"54 tipos de letra por 54 anclas",
         [] {
             // The faces f0 to f52 plus Verdana make 54 font families, and the ids p0 to p52 plus
             // u make 54 anchors.
             QString s = "<style>.x{font-family:Arial}</style>";
             for (int i = 0; i < 53; ++i)
                 s += QString("<font face=\"f%1\"><p id=\"p%1\">x</p></font>").arg(i);
             return s + "<span style=\"font: 12px Verdana\" id=\"u\">y</span>";
         }(),
         TFalla::Formatos},
        {"el mismo tipo de letra en 10,000 elementos",
         Repetir("<span style=\"font-family: Arial, sans-serif\">x</span>", 10000, "", ""),
         TFalla::Ninguna},
        {"llaves dentro de cadenas no cuentan",
         "<style>.a{content:\"{\"}" + Repetir(".b{}", 1001, "", "") + "</style>" +
             Repetir("<b>x</b>", 9999, "", ""),
         TFalla::Estilos},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const TRevisionHTML r = RevisarHTML(c.html);
        EXPECT_EQ(r.falla, c.falla);
        // Each failing case also needs a reason from MotivoRechazoHTML, so no refusal is shown
        // with an empty text.
        if (r.falla != TFalla::Ninguna) {
            EXPECT_FALSE(MotivoRechazoHTML(r, "El archivo \"a.html\"").isEmpty());
        }
    }

    // The word reason quotes the longest word found, here the single run of 45,000 letters.
    TRevisionHTML r = RevisarHTML(QString(45000, 'a'));
    EXPECT_EQ(MotivoRechazoHTML(r, "La firma \"f.html\""),
              "La firma \"f.html\" tiene palabras demasiado largas (la más larga, de 45,000 "
              "caracteres sin espacios), más de lo que el editor puede mostrar.");
    // rejilla(142) counts 20,164 cells, so only being past 20,000 is checked; the reason names the
    // limit, not the count.
    r = RevisarHTML(rejilla(142));
    EXPECT_GT(r.celdas, 20000);
    EXPECT_EQ(MotivoRechazoHTML(r, "El archivo \"a.html\""),
              "El archivo \"a.html\" tiene tablas de más de 20,000 celdas en total (filas por "
              "columnas de cada tabla), más de las que el editor admite.");
}

namespace {

/// `n` start tags: paragraphs hidden by their style and never closed, then a visible one.
QString ParrafosOcultos(int n) {
    return Repetir("<p style=\"display:none\">x", n - 1, "", "") + "<p>Visible";
}

} // namespace

TEST(QuitarOcultos, ParrafosOcultosSinCierreEnTiempoLineal) {
    // Each unclosed hidden paragraph ends where the next one starts; the pass reads the text
    // once, so five times the paragraphs take about five times as long, not twenty-five.
    const QString poco = ParrafosOcultos(10000);
    const QString mucho = ParrafosOcultos(50000);
    // The larger input must itself pass RevisarHTML, so the timing is measured on text inside the
    // limits.
    ASSERT_TRUE(RevisarHTML(mucho).Aceptable());
    // Every hidden paragraph ends where the next starts, which leaves only the last, visible one.
    EXPECT_EQ(QuitarOcultos(poco), "<p>Visible");
    EXPECT_EQ(QuitarOcultos(mucho), "<p>Visible");
    QString resultado;
    const double veces = testsupport::Crecimiento([&] { resultado = QuitarOcultos(poco); },
                                                  [&] { resultado = QuitarOcultos(mucho); });
    // If each hidden paragraph were scanned to the end, five times the input would take about 25
    // times as long; 12 leaves room for timing noise above the linear 5.
    EXPECT_LT(veces, 12) << "five times the input took " << veces << " times as long";
}

TEST(QuitarFondosDeTablas, UnFondoPorCadaTablaQueElMotorHace) {
    // The text engine makes no table inside the head, none of a self-closed or empty table tag,
    // and one for a cell outside any table: the pictures must follow its tables.
    QStringList fondos;
    const QString html = QuitarFondosDeTablas(
        "<head><table background=\"a.png\"><tr><td>x</td></tr></table></head>"
        "<table background='b.png'></table><table background=c.png/>"
        "<td>suelta</td><table width=\"5\" background=\"d.png\"><tr><td>y</td></tr></table>",
        fondos);
    // Tracing the tables: the one in the head, the empty one and the self-closed one make none.
    // The loose cell makes one with no picture and the last has d.png, so the list holds an empty
    // entry, then d.png, one per table the engine makes.
    EXPECT_EQ(fondos, QStringList({"", "d.png"}));
    // Every background attribute is removed, while the other attributes of a table stay as
    // written.
    EXPECT_FALSE(html.contains("background")) << html.toStdString();
    EXPECT_TRUE(html.contains("<table width=\"5\"><tr><td>y")) << html.toStdString();

    // On a real document the same pairing holds: the loose cell's table comes first without a
    // picture, and the table written with d.png comes second and carries it.
    QTextDocument d;
    FijarHTML(d, "<table></table><td>suelta</td><table background=\"d.png\"><tr><td>y</td>"
                 "</tr></table>");
    const QList<QTextTable*> tablas = TablasEnOrden(d);
    ASSERT_EQ(tablas.size(), 2);
    EXPECT_EQ(tablas[0]->format().property(QTextFormat::BackgroundImageUrl).toString(), "");
    EXPECT_EQ(tablas[1]->format().property(QTextFormat::BackgroundImageUrl).toString(), "d.png");
}

// Each element whose style sets display none is dropped along with its content, and the rest of
// the text stays as written.
TEST(QuitarOcultos, ElementosConDisplayNone) {
    struct Caso {
        const char* nombre;
        QString html;
        QString esperado;
    };
    // A hidden element left unclosed ends where the engine would close it: at the next p, li or
    // td, or at the close of its parent. One left open to the end of the text loses only its start
    // tag. display:none in another attribute, in data-style or in a comment hides nothing.
    const std::vector<Caso> casos = {
        {"preencabezado",
         "<body><div style=\"display:none; max-height:0; overflow:hidden;\">Oculto</div>"
         "<p>Visible</p></body>",
         "<body><p>Visible</p></body>"},
        {"anidado con el mismo nombre", "<div style='display: none'><div>a</div>b</div>c", "c"},
        {"mayúsculas y !important", "<SPAN STYLE=\"color:red;DISPLAY:NONE !important\">x</SPAN>y",
         "y"},
        {"imagen oculta", "a<img src=\"t.gif\" style=\"display:none\">b", "ab"},
        {"otro atributo no cuenta", "<p title=\"display:none\">t</p>",
         "<p title=\"display:none\">t</p>"},
        {"display block", "<p style=\"display:block\">t</p>", "<p style=\"display:block\">t</p>"},
        {"sin cierre propio termina donde otro párrafo lo cierra",
         "<p style=\"display:none\">a<p>b", "<p>b"},
        {"abierto hasta el final conserva el contenido", "<div style=\"display:none\">a<p>b",
         "a<p>b"},
        {"dentro de un comentario", "<!-- <div style=\"display:none\"> -->x",
         "<!-- <div style=\"display:none\"> -->x"},
        {"un atributo data-style no oculta", "<p data-style=\"display:none\">t</p>",
         "<p data-style=\"display:none\">t</p>"},
        {"estilo sin comillas", "<div style=display:none>x</div>y", "y"},
        {"hoja de estilo oculta, con su contenido", "<style style=\"display:none\">p{}</style>t",
         "t"},
        {"elemento de lista oculto sin cierre", "<ul><li style=\"display:none\">a<li>b</ul>",
         "<ul><li>b</ul>"},
        {"celda oculta sin cierre", "<table><tr><td style=\"display:none\">a<td>b</table>",
         "<table><tr><td>b</table>"},
        {"el cierre del elemento de fuera lo termina", "<div><span style=\"display:none\">a</div>b",
         "<div></div>b"},
    };
    // Comparing as std::string makes a failure print both texts.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(QuitarOcultos(c.html).toStdString(), c.esperado.toStdString());
    }
}

namespace {

// Each test gets a temporary folder with a red picture and an HTML page using it, an environment
// whose message boxes are recorded in cajas, and the fingerprint of the opened document.
class Limites : public ::testing::Test {
protected:
    void SetUp() override {
        // The sound hook does nothing, so refusals stay silent while testing.
        entorno.Escritorio.sonido = [](TSonido) {};
        ASSERT_TRUE(tmp.isValid());
        // The page refers to foto.png by a relative path, so both are written in the same folder.
        Escribir(Ruta("foto.png"), Imagen(Qt::red));
        Escribir(Ruta("abierto.html"), "<p>Lo que el usuario escribió <img src=\"foto.png\"></p>");
    }
    QString Ruta(const QString& rel) const { return tmp.path() + "/" + rel; }

    /// A frame with a document and its picture, as the user had it before the refusal.
    void Abrir(TfraHTMLEditor& ed) {
        ASSERT_TRUE(ed.CargarHTML(Ruta("abierto.html")));
        // The fingerprint covers the document and its stored pictures; the red 6x4 picture in it
        // shows the page and its image were loaded before anything is refused.
        antes = Huella(*testsupport::Red(ed)->document(), ed.Imagenes());
        ASSERT_TRUE(antes.contains("imagen 6x4 #ff0000"));
    }
    // Compared as std::string so a mismatch prints both fingerprints.
    void SigueIgual(TfraHTMLEditor& ed) {
        EXPECT_EQ(Huella(*testsupport::Red(ed)->document(), ed.Imagenes()).toStdString(),
                  antes.toStdString());
    }

    // QTemporaryDir removes the folder and its files when the fixture is destroyed.
    QTemporaryDir tmp;
    TPresentadorGuion cajas;
    TRegistroEditores registro;
    // Members are built in declaration order, so entorno is made after the cajas and registro it
    // is given.
    TEntorno entorno = testsupport::EntornoCon(cajas, registro);
    QString antes;
};

/// The outside texts that pass a limit, as files.
std::vector<std::pair<const char*, QByteArray>> Excesivos() {
    // Each case passes one limit by far: 9 × 1024 × 1024 = 9,437,184 characters against 8,388,608,
    // and a 300 × 300 grid of 90,000 cells. The nested tables inside a textarea are still read as
    // markup.
    return {
        {"3000 tablas anidadas en 100 KB", TablasAnidadas(3000).toUtf8()},
        {"100000 elementos anidados", Repetir("<div>", 100000, "x", "").toUtf8()},
        {"9 MB", QByteArray("<p>") + QByteArray(9 * 1024 * 1024, 'a') + "</p>"},
        {"cuadrícula de 300 × 300 celdas", ("<table><tr>" + Repetir("<td>x", 300, "", "") +
                                            Repetir("<tr><td>y", 299, "", "") + "</table>")
                                               .toUtf8()},
        {"lista de 5,000 elementos", ("<ul>" + Repetir("<li>x", 5000, "", "") + "</ul>").toUtf8()},
        {"relleno de celda de 30,000,000 píxeles",
         QByteArray("<table cellpadding=30000000><tr><td>x</td></tr></table>")},
        {"3000 tablas anidadas dentro de textarea",
         ("<textarea>" + TablasAnidadas(3000) + "</textarea>").toUtf8()},
    };
}

} // namespace

TEST_F(Limites, ArchivoYFirmaRechazadosSinPerderElDocumento) {
    for (const auto& [nombre, bytes] : Excesivos()) {
        SCOPED_TRACE(nombre);
        Escribir(Ruta("grande.html"), bytes);
        // A new frame per case starts from the same opened document.
        TfraHTMLEditor ed(entorno);
        Abrir(ed);
        EXPECT_FALSE(ed.CargarHTML(Ruta("grande.html")));
        SigueIgual(ed);
        // Status panel 1 names the file with the platform's separators and says the document did
        // not change.
        EXPECT_TRUE(ed.TextoEstado(1).contains(QDir::toNativeSeparators(Ruta("grande.html"))));
        EXPECT_TRUE(ed.TextoEstado(1).contains("no cambió"));
        // The same text also goes to a message box; back() is the last box shown, the one from
        // this refusal.
        ASSERT_FALSE(cajas.Cajas().empty()) << "the refusal is told in a box as well";
        EXPECT_EQ(cajas.Cajas().back().texto, ed.TextoEstado(1));

        // A signature from the same file is refused as well; its reason opens with La firma
        // instead of naming the file.
        ed.AgregarFirma(Ruta("grande.html"));
        SigueIgual(ed);
        EXPECT_TRUE(ed.TextoEstado(1).startsWith("La firma"));
    }
}

TEST_F(Limites, PanelDeCodigoNoAplicaLoExcesivoYQuedaAbierto) {
    TfraHTMLEditor ed(entorno);
    Abrir(ed);
    ed.MostrarHTML(true);
    // The source pane gets focus first, as when the user works in it, before its text is replaced.
    QFocusEvent entrada(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(Hijo<QPlainTextEdit>(&ed, "memHTML"), &entrada);
    // Replacing the pane's text makes the editor try it: 3000 nested tables are refused, the
    // code's reason goes to the status, and the document stays as it was.
    Hijo<QPlainTextEdit>(&ed, "memHTML")->setPlainText(TablasAnidadas(3000));
    SigueIgual(ed);
    EXPECT_TRUE(ed.TextoEstado(1).startsWith("El código HTML tiene tablas anidadas"));
    // Hiding the pane is refused while its text cannot be applied, so the rejected text stays
    // there for the user.
    ed.MostrarHTML(false);
    EXPECT_TRUE(ed.HTMLVisible()) << "the pane keeps what could not be applied";
    EXPECT_EQ(Hijo<QPlainTextEdit>(&ed, "memHTML")->toPlainText(), TablasAnidadas(3000));
    SigueIgual(ed);
    // Called directly, SetHTML throws EHTMLExcesivo instead of telling the user, and the document
    // is still unchanged.
    EXPECT_THROW(ed.SetHTML(TablasAnidadas(3000)), EHTMLExcesivo);
    SigueIgual(ed);
}

TEST_F(Limites, HtmlPegadoExcesivoEntraComoTexto) {
    TfraHTMLEditor ed(entorno);
    // The document starts with text and the cursor at its end, so the pasted text must follow it.
    QTextCursor(testsupport::Red(ed)->document()).insertText("Inicio ");
    testsupport::Red(ed)->moveCursor(QTextCursor::End);
    auto* datos = new QMimeData;
    datos->setHtml(TablasAnidadas(3000));
    datos->setText("solo el texto");
    // The clipboard takes ownership of the QMimeData, which is why it is made with new and never
    // deleted here.
    QApplication::clipboard()->setMimeData(datos);
    // Its HTML is too big, so only the plain-text alternative goes in and the status says so.
    ed.Pegar();
    EXPECT_EQ(testsupport::Red(ed)->toPlainText(), "Inicio solo el texto");
    EXPECT_TRUE(ed.TextoEstado(1).contains("Se pegó solo su texto"));

    // Hidden content of pasted HTML stays out, its data: pictures go into the store.
    auto* bueno = new QMimeData;
    // The picture comes as a data: URL of a blue image, so it has no file behind it.
    bueno->setHtml("<div style=\"display:none\">oculto</div><b>negrita</b><img src=\"data:image/"
                   "png;base64," +
                   QString::fromLatin1(Imagen(Qt::blue).toBase64()) + "\">");
    QApplication::clipboard()->setMimeData(bueno);
    ed.Pegar();
    // The fingerprint shows the bold run kept with its format and the blue picture among the
    // editor's images, while the hidden div's text is gone.
    const QString huella = Huella(*testsupport::Red(ed)->document(), ed.Imagenes());
    EXPECT_FALSE(testsupport::Red(ed)->toPlainText().contains("oculto"));
    EXPECT_TRUE(huella.contains("[negrita] b=1")) << huella.toStdString();
    EXPECT_TRUE(huella.contains("imagen 6x4 #0000ff")) << huella.toStdString();
}
