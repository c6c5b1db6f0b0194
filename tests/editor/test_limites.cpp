// Outside HTML is checked before it reaches the text engine: the scan of size and nesting, the
// hidden elements it drops, and every way such HTML comes into the editor (a file, a signature,
// the source pane, pasting), each refused with its reason while the open document stays.
#include "ayuda.h"
#include "common/uMyMessage.h"
#include "editor/fHTMLEditor.h"
#include "editor/uLimitesHTML.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace ayuda;
using TFalla = TRevisionHTML::TFalla;

namespace {

QString Repetir(const QString& abre, int n, const QString& centro, const QString& cierra) {
    QString s;
    s.reserve((abre.size() + cierra.size()) * n + centro.size());
    for (int i = 0; i < n; ++i)
        s += abre;
    s += centro;
    for (int i = 0; i < n; ++i)
        s += cierra;
    return s;
}

QString TablasAnidadas(int n) {
    return Repetir("<table><tr><td>", n, "x", "</td></tr></table>");
}

} // namespace

TEST(RevisarHTML, ProfundidadConLosCierresQueHtmlSupone) {
    struct Caso {
        const char* nombre;
        QString html;
        TFalla falla;
        int profundidad;
        int tablas;
    };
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
         "<script>if (a<b) { x='<div>'; }</script><style>div>p{}</style><p>t</p>",
         TFalla::Ninguna, 2, 0},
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
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const TRevisionHTML r = RevisarHTML(c.html);
        EXPECT_EQ(r.falla, c.falla);
        EXPECT_EQ(r.profundidad, c.profundidad);
        EXPECT_EQ(r.tablas, c.tablas);
    }
}

TEST(RevisarHTML, TamanoYCantidadDeElementos) {
    TLimitesHTML limites;
    limites.caracteres = 100;
    limites.elementos = 10;
    EXPECT_EQ(RevisarHTML(QString(100, 'a'), limites).falla, TFalla::Ninguna);
    EXPECT_EQ(RevisarHTML(QString(101, 'a'), limites).falla, TFalla::Caracteres);
    EXPECT_EQ(RevisarHTML(Repetir("<br>", 10, "", ""), limites).falla, TFalla::Ninguna);
    EXPECT_EQ(RevisarHTML(Repetir("<br>", 11, "", ""), limites).falla, TFalla::Elementos);

    // The reasons name what was refused and the limit, in Spanish.
    TRevisionHTML r;
    r.falla = TFalla::Tablas;
    EXPECT_EQ(MotivoRechazoHTML(r, "El archivo \"a.html\""),
              "El archivo \"a.html\" tiene tablas anidadas en más de 12 niveles, más de los que "
              "el editor admite.");
    r.falla = TFalla::Caracteres;
    r.caracteres = 9000000;
    EXPECT_EQ(MotivoRechazoHTML(r, "El texto pegado"),
              "El texto pegado es demasiado grande para el editor: tiene 9,000,000 caracteres y "
              "el editor admite hasta 8,388,608.");
}

TEST(QuitarOcultos, ElementosConDisplayNone) {
    struct Caso {
        const char* nombre;
        QString html;
        QString esperado;
    };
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
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(QuitarOcultos(c.html).toStdString(), c.esperado.toStdString());
    }
}

namespace {

class Limites : public ::testing::Test {
protected:
    void SetUp() override {
        ServiciosEditor() = {};
        ServiciosEditor().sonido = [](TSonido) {};
        ASSERT_TRUE(tmp.isValid());
        Escribir(Ruta("foto.png"), Imagen(Qt::red));
        Escribir(Ruta("abierto.html"), "<p>Lo que el usuario escribió <img src=\"foto.png\"></p>");
    }
    void TearDown() override { ServiciosEditor() = {}; }
    QString Ruta(const QString& rel) const { return tmp.path() + "/" + rel; }

    /// A frame with a document and its picture, as the user had it before the refusal.
    void Abrir(TfraHTMLEditor& ed) {
        ASSERT_TRUE(ed.CargarHTML(Ruta("abierto.html")));
        antes = Huella(*ed.red()->document(), ed.Imagenes());
        ASSERT_TRUE(antes.contains("imagen 6x4 #ff0000"));
    }
    void SigueIgual(TfraHTMLEditor& ed) {
        EXPECT_EQ(Huella(*ed.red()->document(), ed.Imagenes()).toStdString(), antes.toStdString());
    }

    QTemporaryDir tmp;
    TPresentadorGuion cajas;
    QString antes;
};

/// The outside texts that pass a limit, as files.
std::vector<std::pair<const char*, QByteArray>> Excesivos() {
    return {
        {"3000 tablas anidadas en 100 KB", TablasAnidadas(3000).toUtf8()},
        {"100000 elementos anidados", Repetir("<div>", 100000, "x", "").toUtf8()},
        {"9 MB", QByteArray("<p>") + QByteArray(9 * 1024 * 1024, 'a') + "</p>"},
    };
}

} // namespace

TEST_F(Limites, ArchivoYFirmaRechazadosSinPerderElDocumento) {
    for (const auto& [nombre, bytes] : Excesivos()) {
        SCOPED_TRACE(nombre);
        Escribir(Ruta("grande.html"), bytes);
        TfraHTMLEditor ed;
        Abrir(ed);
        EXPECT_FALSE(ed.CargarHTML(Ruta("grande.html")));
        SigueIgual(ed);
        EXPECT_TRUE(ed.TextoEstado(1).contains(QDir::toNativeSeparators(Ruta("grande.html"))));
        EXPECT_TRUE(ed.TextoEstado(1).contains("no cambió"));
        ASSERT_FALSE(cajas.Cajas().empty()) << "the refusal is told in a box as well";
        EXPECT_EQ(cajas.Cajas().back().texto, ed.TextoEstado(1));

        ed.AgregarFirma(Ruta("grande.html"));
        SigueIgual(ed);
        EXPECT_TRUE(ed.TextoEstado(1).startsWith("La firma"));
    }
}

TEST_F(Limites, PanelDeCodigoNoAplicaLoExcesivoYQuedaAbierto) {
    TfraHTMLEditor ed;
    Abrir(ed);
    ed.MostrarHTML(true);
    QFocusEvent entrada(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(ed.memHTML(), &entrada);
    ed.memHTML()->setPlainText(TablasAnidadas(3000));
    SigueIgual(ed);
    EXPECT_TRUE(ed.TextoEstado(1).startsWith("El código HTML tiene tablas anidadas"));
    ed.MostrarHTML(false);
    EXPECT_TRUE(ed.HTMLVisible()) << "the pane keeps what could not be applied";
    EXPECT_EQ(ed.memHTML()->toPlainText(), TablasAnidadas(3000));
    SigueIgual(ed);
    EXPECT_THROW(ed.SetHTML(TablasAnidadas(3000)), EHTMLExcesivo);
    SigueIgual(ed);
}

TEST_F(Limites, HtmlPegadoExcesivoEntraComoTexto) {
    TfraHTMLEditor ed;
    QTextCursor(ed.red()->document()).insertText("Inicio ");
    ed.red()->moveCursor(QTextCursor::End);
    auto* datos = new QMimeData;
    datos->setHtml(TablasAnidadas(3000));
    datos->setText("solo el texto");
    QApplication::clipboard()->setMimeData(datos);
    ed.Pegar();
    EXPECT_EQ(ed.red()->toPlainText(), "Inicio solo el texto");
    EXPECT_TRUE(ed.TextoEstado(1).contains("Se pegó solo su texto"));

    // Hidden content of pasted HTML stays out, its data: pictures go into the store.
    auto* bueno = new QMimeData;
    bueno->setHtml("<div style=\"display:none\">oculto</div><b>negrita</b><img src=\"data:image/"
                   "png;base64," +
                   QString::fromLatin1(Imagen(Qt::blue).toBase64()) + "\">");
    QApplication::clipboard()->setMimeData(bueno);
    ed.Pegar();
    const QString huella = Huella(*ed.red()->document(), ed.Imagenes());
    EXPECT_FALSE(ed.red()->toPlainText().contains("oculto"));
    EXPECT_TRUE(huella.contains("[negrita] b=1")) << huella.toStdString();
    EXPECT_TRUE(huella.contains("imagen 6x4 #0000ff")) << huella.toStdString();
}
