// What a user expects of the editor: formats for what is typed next, a clean start, pictures
// pasted from the clipboard, pictures that cannot be decoded, links that look like links,
// hidden content that stays hidden, the attachment dialog, a frame closed while shown, and where
// the failure of a command is shown.
#include "EntornoPrueba.h"
#include "PartesEditor.h"
#include "ayuda.h"
#include "common/uMyMessage.h"
#include "common/uRegistroEditores.h"
#include "editor/fEditarMail.h"
#include "editor/fHTMLEditor.h"
#include "editor/uFondosHTML.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTextTable>
#include <QToolButton>

#include <stdexcept>

using namespace ayuda;

TEST(DialogoAdjunto, TodosLosArchivosMuestraLosQueNoTienenPunto) {
    const std::unique_ptr<QFileDialog> d = TfrmEditarMail::CrearDialogoAdjunto(nullptr);
    ASSERT_TRUE(d->nameFilters().contains("Todos los archivos (*.*)"))
        << "the text the user sees stays as it is";
    auto* modelo = d->findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    // Chosen from the keyboard, as a user does.
    auto* tipos = d->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(tipos, nullptr);
    QTest::keyClick(tipos, Qt::Key_End);
    EXPECT_EQ(tipos->currentText(), "Todos los archivos (*.*)");
    EXPECT_EQ(modelo->nameFilters(), QStringList{"*"});
    QTest::keyClick(tipos, Qt::Key_Home);
    EXPECT_EQ(modelo->nameFilters(), QStringList{"*.pdf"});
    // The environment's file chooser is told what this dialog shows.
    const TDialogoArchivo descrito = TfrmEditarMail::DialogoAdjunto();
    EXPECT_EQ(descrito.filtro.split(";;"), d->nameFilters());
    EXPECT_EQ(descrito.etiqueta, d->labelText(QFileDialog::FileName));
    EXPECT_FALSE(descrito.guardar);
}

// The picture store outlives the control that paints from it: a shown top-level frame with a
// picture is destroyed without reading freed memory (the sanitizer build sees it).
TEST(CierreDelMarco, UnMarcoVisibleConImagenSeDestruyeSinLeerMemoriaLiberada) {
    QTemporaryDir tmp;
    Escribir(tmp.path() + "/foto.png", Imagen(Qt::red, 30, 20));
    TPresentadorGuion cajas;
    TRegistroEditores registro;
    const TEntorno entorno = testsupport::EntornoCon(cajas, registro);
    auto* ed = new TfraHTMLEditor(entorno);
    ed->resize(600, 400);
    ed->show();
    ASSERT_TRUE(ed->InsertarImagen(tmp.path() + "/foto.png"));
    QApplication::processEvents();
    testsupport::Red(*ed)->setFocus();
    testsupport::Red(*ed)->selectAll();
    delete ed;
    QApplication::processEvents();
}

namespace {

QByteArray Fixture(const char* nombre) {
    return Leer(QStringLiteral(TARVEX_EDITOR_FIXTURES "/") + QString::fromLatin1(nombre));
}

int LineasNoSePudo(const TfraHTMLEditor& ed) {
    return int(ed.LineasLog().filter(QRegularExpression(": No se pudo cargar la imagen$")).size());
}

class Usuario : public ::testing::Test {
protected:
    void SetUp() override {
        entorno.Escritorio.sonido = [](TSonido) {};
        ASSERT_TRUE(tmp.isValid());
    }
    QString Ruta(const QString& rel) const { return tmp.path() + "/" + rel; }

    QTemporaryDir tmp;
    TPresentadorGuion cajas;
    TRegistroEditores registro;
    TEntorno entorno = testsupport::EntornoCon(cajas, registro);
};

} // namespace

// Pictures the editor cannot decode, or whose decoded size passes its limits, are refused with
// the log line of a picture that cannot be loaded: not stored, never written on save, and a data:
// URL is not carried along as text either.
TEST_F(Usuario, ImagenesQueNoSeDecodificanSeRechazan) {
    struct Caso {
        const char* nombre;
        QByteArray bytes;
    };
    const std::vector<Caso> casos = {
        {"cabecera de 20000 x 20000", Fixture("enorme.png")},
        {"6000 x 6000, más pixeles de los que admite", Fixture("grande.png")},
        {"bytes que no son imagen", QByteArray("esto no es un PNG")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        Escribir(dir.path() + "/mala.png", c.bytes);
        Escribir(dir.path() + "/buena.png", Imagen(Qt::green));
        Escribir(dir.path() + "/p.html",
                 "<p>a<img src=\"data:image/png;base64," + c.bytes.toBase64() +
                     "\">b<img src=\"mala.png\">c<img src=\"buena.png\"></p>");
        TfraHTMLEditor ed(entorno);
        ASSERT_TRUE(ed.CargarHTML(dir.path() + "/p.html"));
        EXPECT_EQ(LineasNoSePudo(ed), 2);
        EXPECT_EQ(ed.Imagenes().Cantidad(), 1) << "only the good picture is kept";
        EXPECT_EQ(testsupport::Red(ed)->toPlainText().remove(QChar::ObjectReplacementCharacter),
                  "abc");

        QDir().mkpath(dir.path() + "/salida");
        ASSERT_TRUE(ed.GuardarHTML(dir.path() + "/salida/p.html"));
        EXPECT_EQ(QDir(dir.path() + "/salida/p_files").entryList(QDir::Files).size(), 1);
        const QString html = QString::fromUtf8(Leer(dir.path() + "/salida/p.html"));
        EXPECT_FALSE(html.contains("data:")) << "no picture is carried as text";

        // Inserting it from a file gives the same line, and nothing goes in.
        const int guardadas = ed.Imagenes().Cantidad();
        EXPECT_FALSE(ed.InsertarImagen(dir.path() + "/mala.png"));
        EXPECT_EQ(LineasNoSePudo(ed), 3);
        EXPECT_EQ(ed.Imagenes().Cantidad(), guardadas);
    }
}

// A picture on the clipboard goes into the store and the document like an inserted file: the
// bytes as the other program gave them when they are PNG or JPEG, else written as PNG.
TEST_F(Usuario, PegarUnaImagen) {
    const QByteArray jpg = Imagen(Qt::blue, 7, 5, "JPG");
    struct Caso {
        const char* nombre;
        std::function<QMimeData*()> datos;
        QString extension;
        QByteArray bytes; ///< expected file bytes; empty: any PNG of the picture
    };
    const std::vector<Caso> casos = {
        {"imagen de Qt",
         [] {
             auto* d = new QMimeData;
             QImage img(5, 3, QImage::Format_RGB32);
             img.fill(Qt::red);
             d->setImageData(img);
             return d;
         },
         "png",
         {}},
        {"bytes JPEG del otro programa",
         [jpg] {
             auto* d = new QMimeData;
             d->setData("image/jpeg", jpg);
             QImage img(7, 5, QImage::Format_RGB32);
             img.fill(Qt::blue);
             d->setImageData(img);
             return d;
         },
         "jpg", jpg},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TfraHTMLEditor ed(entorno);
        testsupport::Red(ed)->insertPlainText("antes ");
        QApplication::clipboard()->setMimeData(c.datos());
        ed.Pegar();
        testsupport::Red(ed)->insertPlainText(" después");
        ASSERT_EQ(ed.Imagenes().Cantidad(), 1);
        const QStringList nombres = NombresImagenes(*testsupport::Red(ed)->document());
        ASSERT_EQ(nombres.size(), 1);
        EXPECT_FALSE(ed.Imagenes().Imagen(nombres.first()).isNull());
        EXPECT_TRUE(testsupport::Red(ed)->toPlainText().startsWith("antes "));
        EXPECT_TRUE(testsupport::Red(ed)->toPlainText().endsWith(" después"));

        QDir().mkpath(Ruta(c.nombre));
        ASSERT_TRUE(ed.GuardarHTML(Ruta(c.nombre) + "/m.html"));
        const QString archivo = Ruta(c.nombre) + "/m_files/image001." + c.extension;
        ASSERT_TRUE(QFileInfo::exists(archivo));
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(Leer(archivo), c.bytes);
        }
        EXPECT_FALSE(QImage(archivo).isNull());
    }
    // A picture too large is refused like a file that cannot be loaded.
    TfraHTMLEditor ed(entorno);
    auto* d = new QMimeData;
    QImage enorme(kLadoImagenMax + 1, 2, QImage::Format_Mono);
    d->setImageData(enorme);
    QApplication::clipboard()->setMimeData(d);
    ed.Pegar();
    EXPECT_EQ(ed.Imagenes().Cantidad(), 0);
    EXPECT_EQ(LineasNoSePudo(ed), 1);
}

// A message whose only paragraph is an empty list item is saved: a list started in an empty
// message, a numbered one, and a file whose one list item holds nothing (found by fuzzing).
TEST_F(Usuario, ListaVaciaSeGuarda) {
    struct Caso {
        const char* nombre;
        std::function<void(TfraHTMLEditor&)> preparar;
    };
    const std::vector<Caso> casos = {
        {"viñetas en un mensaje vacío", [](TfraHTMLEditor& ed) { ed.AlternarVinetas(); }},
        {"numeración en un mensaje vacío", [](TfraHTMLEditor& ed) { ed.AlternarNumeracion(); }},
        {"archivo con un elemento de lista vacío",
         [this](TfraHTMLEditor& ed) {
             Escribir(Ruta("l/lista.html"), "<ul><li<style type=\"t");
             ASSERT_TRUE(ed.CargarHTML(Ruta("l/lista.html")));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TfraHTMLEditor ed(entorno);
        c.preparar(ed);
        ASSERT_TRUE(testsupport::Red(ed)->document()->isEmpty());
        QDir().mkpath(Ruta(c.nombre));
        ASSERT_TRUE(ed.GuardarHTML(Ruta(c.nombre) + "/m.html"));
        EXPECT_TRUE(QString::fromUtf8(Leer(Ruta(c.nombre) + "/m.html")).contains("<body"));
    }
}

// The preheader of a mail from another program (display:none) stays hidden: it is not shown
// after loading, and it is not in the saved file as visible text.
TEST_F(Usuario, ContenidoOcultoSigueOculto) {
    Escribir(Ruta("b/boletin.html"), Fixture("boletin.html"));
    const QString preencabezado = "Ofertas de junio para su empresa";
    ASSERT_TRUE(QString::fromUtf8(Fixture("boletin.html")).contains(preencabezado));
    TfraHTMLEditor ed(entorno);
    ASSERT_TRUE(ed.CargarHTML(Ruta("b/boletin.html")));
    EXPECT_FALSE(testsupport::Red(ed)->toPlainText().contains(preencabezado));
    EXPECT_TRUE(testsupport::Red(ed)->toPlainText().contains("Estimado [NOMBRE] [APELLIDO]:"));
    QDir().mkpath(Ruta("c"));
    ASSERT_TRUE(ed.GuardarHTML(Ruta("c/cuerpo.html")));
    EXPECT_FALSE(QString::fromUtf8(Leer(Ruta("c/cuerpo.html"))).contains(preencabezado));
}

// The saved markup is valid for mail clients (one style attribute per element, generic font
// families unquoted, units on lengths), and links keep a visible look of their own: a link the
// editor made is written blue and underlined, one without underline stays without, and saving
// what was loaded gives the same markup again.
TEST_F(Usuario, MarcadoValidoParaCorreoYEnlacesVisibles) {
    TfraHTMLEditor ed(entorno);
    ed.SetHTML("<ul><li style=\"color:#ff0000; font-family: Arial, sans-serif\">uno</li></ul>"
               "<table cellpadding=\"4\"><tr><td style=\"padding:6px\">celda</td><td>otra</td>"
               "</tr></table>"
               "<p><a href=\"https://b.mx\" style=\"color:#ffffff; text-decoration:none\">"
               "boton</a> y </p>");
    QTextCursor c(testsupport::Red(ed)->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat enlace; // as a link command sets it: an address and nothing else
    enlace.setAnchor(true);
    enlace.setAnchorHref("https://x.com");
    c.insertText("sitio", enlace);

    QDir().mkpath(Ruta("uno"));
    ASSERT_TRUE(ed.GuardarHTML(Ruta("uno/m.html")));
    const QString html = QString::fromUtf8(Leer(Ruta("uno/m.html")));
    const std::string texto = html.toStdString();
    EXPECT_FALSE(html.contains(QRegularExpression("<[a-z]+ [^>]*style=\"[^\"]*\"[^>]*style=")))
        << texto;
    EXPECT_FALSE(html.contains("'sans-serif'")) << texto;
    EXPECT_TRUE(html.contains("font-family:'Arial',sans-serif;")) << texto;
    EXPECT_FALSE(html.contains(
        QRegularExpression("(padding|margin)(-left|-right|-top|-bottom)?:-?[0-9.]+[;\"]")))
        << texto;
    EXPECT_TRUE(html.contains("padding-left:6px;")) << texto;
    EXPECT_TRUE(html.contains(
        "<a href=\"https://x.com\" style=\"color:#0563c1; text-decoration:underline\">"))
        << texto;
    EXPECT_TRUE(
        html.contains("<a href=\"https://b.mx\" style=\"color:#ffffff; text-decoration:none\">"))
        << texto;

    TfraHTMLEditor ed2(entorno);
    ASSERT_TRUE(ed2.CargarHTML(Ruta("uno/m.html")));
    const QString huella = Huella(*testsupport::Red(ed2)->document(), ed2.Imagenes());
    EXPECT_TRUE(huella.contains("[sitio] b=0 i=0 u=1")) << huella.toStdString();
    EXPECT_TRUE(huella.contains("fg=#0563c1 bg=- href=https://x.com")) << huella.toStdString();
    EXPECT_TRUE(huella.contains("[boton] b=0 i=0 u=0")) << huella.toStdString();
    EXPECT_TRUE(huella.contains("[uno] b=0 i=0 u=0 fam=Arial,sans-serif")) << huella.toStdString();
    QTextCursor celda(testsupport::Red(ed2)->document());
    celda.setPosition(testsupport::Red(ed2)->toPlainText().indexOf("celda"));
    ASSERT_NE(celda.currentTable(), nullptr);
    EXPECT_EQ(celda.currentTable()->cellAt(celda).format().toTableCellFormat().leftPadding(), 6);

    QDir().mkpath(Ruta("dos"));
    ASSERT_TRUE(ed2.GuardarHTML(Ruta("dos/m.html")));
    EXPECT_EQ(QString::fromUtf8(Leer(Ruta("dos/m.html"))).toStdString(), texto)
        << "the same markup comes back";
}

// Background pictures of tables and cells are read into the store when the file is loaded and
// written into "<name>_files" on save like other pictures; the background colour that goes with
// them survives, and the table keeps its own picture (not one of its cells).
TEST_F(Usuario, FondosDeTablasYCeldas) {
    Escribir(Ruta("origen/fondo.png"), Imagen(Qt::yellow, 8, 8));
    Escribir(Ruta("origen/celda.png"), Imagen(Qt::cyan, 4, 4));
    Escribir(Ruta("origen/p.html"),
             "<table background=\"fondo.png\" bgcolor=\"#112233\"><tr>"
             "<td background=\"celda.png\" bgcolor=\"#ff0000\">x</td>"
             "<td style=\"background-image:url(celda.png)\">y</td><td>z</td></tr></table>");
    auto revisar = [](TfraHTMLEditor& ed) {
        const QList<QTextTable*> tablas = TablasEnOrden(*testsupport::Red(ed)->document());
        ASSERT_EQ(tablas.size(), 1);
        const QTextTable* t = tablas.first();
        auto fondo = [&ed](const QTextFormat& f) {
            const QImage img =
                ed.Imagenes().Imagen(f.property(QTextFormat::BackgroundImageUrl).toString());
            return img.isNull() ? QString("-") : QColor(img.pixel(0, 0)).name();
        };
        EXPECT_EQ(fondo(t->format()), "#ffff00");
        EXPECT_EQ(t->format().background().color().name(), "#112233");
        EXPECT_EQ(fondo(t->cellAt(0, 0).format()), "#00ffff");
        EXPECT_EQ(t->cellAt(0, 0).format().background().color().name(), "#ff0000");
        EXPECT_EQ(fondo(t->cellAt(0, 1).format()), "#00ffff");
        EXPECT_EQ(fondo(t->cellAt(0, 2).format()), "-") << "the table's picture is not a cell's";
    };
    TfraHTMLEditor ed(entorno);
    ASSERT_TRUE(ed.CargarHTML(Ruta("origen/p.html")));
    revisar(ed);
    QDir().mkpath(Ruta("destino"));
    ASSERT_TRUE(ed.GuardarHTML(Ruta("destino/m.html")));
    EXPECT_EQ(QDir(Ruta("destino/m_files")).entryList(QDir::Files).size(), 2);
    const QString html = QString::fromUtf8(Leer(Ruta("destino/m.html")));
    EXPECT_TRUE(
        html.contains(QRegularExpression("<table [^>]*background=\"m_files/image00[12].png\"")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression("<table [^>]*bgcolor=\"#112233\"")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression("<td [^>]*bgcolor=\"#ff0000\"")))
        << html.toStdString();

    // From the saved copy alone, with the first folder gone; and through the source pane.
    QDir(Ruta("origen")).removeRecursively();
    TfraHTMLEditor ed2(entorno);
    ASSERT_TRUE(ed2.CargarHTML(Ruta("destino/m.html")));
    revisar(ed2);
    ed2.MostrarHTML(true);
    ed2.MostrarHTML(false);
    revisar(ed2);
}

// A command of the frame that fails: while the frame is open its panel shows the message alone;
// with the routing suspended (a dialog of its own is up) the error box shows it whole.
TEST(FallaDeUnComando, VaAlPanelDelMarcoOALaCaja) {
    TPresentadorGuion cajas;
    TRegistroEditores registro;
    TEntorno entorno = testsupport::EntornoCon(cajas, registro);
    entorno.Escritorio.elegirTabla = [](QWidget*, int&, int&) -> bool {
        throw std::runtime_error("sin memoria para la tabla");
    };
    TfraHTMLEditor ed(entorno);
    auto* tabla = ed.findChild<QToolButton*>("btnTabla");
    ASSERT_NE(tabla, nullptr);
    EXPECT_NO_THROW(tabla->click());
    EXPECT_EQ(ed.TextoEstado(1), "sin memoria para la tabla");
    EXPECT_TRUE(cajas.Cajas().empty());

    TRegistroEditores::TSuspenderEnrutamiento suspender(&registro);
    EXPECT_NO_THROW(tabla->click());
    ASSERT_EQ(cajas.Cajas().size(), 1u);
    EXPECT_EQ(cajas.Cajas()[0].flags, mb::Error);
    EXPECT_EQ(cajas.Cajas()[0].texto,
              QString::fromUtf8("No se pudo completar la operación en el editor.\r\n\r\nMensaje de "
                                "error (sistema): \"sin memoria para la tabla\"\r\nClase: "
                                "runtime_error"));
}
