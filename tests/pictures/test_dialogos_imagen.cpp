// The link dialog, the web-picture dialog, the insert-picture dialog and its two tool windows.
#include "EntornoPrueba.h"
#include "GuionModal.h"
#include "Hijos.h"
#include "ServidorImagenes.h"
#include "SinNombreAccesible.h"
#include "ayuda_imagenes.h"
#include "common/uMyMessage.h"
#include "common/uRegistroEditores.h"
#include "editor/fEnlace.h"
#include "editor/fHTMLEditor.h"
#include "editor/fImagenRedimensionar.h"
#include "editor/fImagenRotar.h"
#include "editor/fImagenWeb.h"
#include "editor/fInsertarImagen.h"
#include "editor/uEnlace.h"
#include "editor/uImagenEdicion.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace imagenes;
using testsupport::TGuionModal;

namespace {

// The working copy's file name: a GUID in capital hexadecimal, grouped 8-4-4-4-12 inside braces,
// then a dot and the extension put in for %1; the anchors make the whole name match.
const QString kCopia = QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}\\.%1$");

// Shorter waits for the tests that download; the other limits keep their defaults.
TLimitesWeb Cortos() {
    TLimitesWeb l;
    l.SegundosConexion = 5;
    l.SegundosTotal = 30;
    return l;
}

// Each test gets a temporary pictures folder and an editor using it, records every sound and every
// file-dialog request, and answers that dialog with elegido.
class Dialogos : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        entorno.Escritorio.sonido = [this](TSonido s) { sonidos.push_back(s); };
        entorno.Escritorio.elegirArchivo = [this](QWidget*, const TDialogoArchivo& d) {
            dialogos.push_back(d);
            return elegido;
        };
        // Carpeta ends in "/", so it compares directly with absolutePath() + "/".
        QDir().mkpath(Carpeta());
        editor.SetRutaImagenes(Carpeta());
    }

    QString Carpeta() const { return tmp.filePath("Imagenes/"); }
    QString Ruta(const QString& n) const { return tmp.filePath(n); }
    // Hidden files are listed too, so a hidden working copy would still be counted.
    QStringList Copias() const { return QDir(Carpeta()).entryList(QDir::Files | QDir::Hidden); }
    /// Writes a picture file and makes it the one the file dialog answers.
    void Elegir(const QString& nombre, const QImage& img, const char* formato) {
        // Writes the picture encoded in the given format and makes it the file the dialog answers.
        Escribir(Ruta(nombre), Codificada(img, formato));
        elegido = Ruta(nombre);
    }
    // Returns at once if no preview is loading; otherwise waits up to 30 s for VistaTerminada and
    // returns false on a timeout.
    static bool EsperarVista(TfrmImagenWeb& w) {
        if (!w.Cargando())
            return true;
        QSignalSpy spy(&w, &TfrmImagenWeb::VistaTerminada);
        return spy.wait(30000);
    }

    QTemporaryDir tmp;
    TPresentadorGuion cajas;
    TRegistroEditores registro;
    TEntorno entorno = testsupport::EntornoCon(cajas, registro);
    TfraHTMLEditor editor{entorno};
    std::vector<TSonido> sonidos;
    std::vector<TDialogoArchivo> dialogos;
    QString elegido;
};

} // namespace

// ---- link dialog --------------------------------------------------------------------------------

// An address that starts with a scheme is used as typed; the chosen scheme goes in front only of
// one without. A host and port ("localhost:8080") is not a scheme.
TEST(Enlace, ComponerURL) {
    struct Caso {
        const char* esquema;
        const char* direccion;
        const char* resultado;
    } casos[] = {
        {"http://", "x.com", "http://x.com"},
        {"http://", "http://x.com", "http://x.com"},
        {"http://", "https://x.mx", "https://x.mx"},
        {"https://", "HTTPS://x", "HTTPS://x"},
        {"https://", "http://x.mx/a", "http://x.mx/a"},
        {"http://", "mailto:ana@x.mx", "mailto:ana@x.mx"},
        {"mailto:", "https://x.mx", "https://x.mx"},
        {"http://", "ftp://x.mx/f", "ftp://x.mx/f"},
        {"http://", "tel:5551234", "tel:5551234"},
        {"http://", "tel:911", "http://tel:911"},
        {"http://", "x.mx:65535", "http://x.mx:65535"},
        {"http://", "x.mx:65536", "x.mx:65536"},
        {"http://", "x.mx:123456/a", "x.mx:123456/a"},
        {"http://", "x.mx:8a", "x.mx:8a"},
        {"http://", "svn+ssh://x.mx", "svn+ssh://x.mx"},
        {"http://", "x.mx/?r=http://y.mx", "http://x.mx/?r=http://y.mx"},
        {"http://", "a/http://b", "http://a/http://b"},
        {"http://", "localhost:8080", "http://localhost:8080"},
        {"http://", "x.mx:80/tienda", "http://x.mx:80/tienda"},
        {"http://", "x.mx:443?a=1", "http://x.mx:443?a=1"},
        {"http://", "x.mx:80#arriba", "http://x.mx:80#arriba"},
        {"http://", "1x:80", "http://1x:80"},
        {"http://", ":80", "http://:80"},
        {"mailto:", "ana@x.mx", "mailto:ana@x.mx"},
        {"mailto:", "ana@x.mx?subject=mailto:", "mailto:ana@x.mx?subject=mailto:"},
        {"", "x", "x"},
        {"", "x.mx:80", "x.mx:80"},
        {"http://", "", "http://"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ComponerURL(c.esquema, c.direccion), c.resultado) << c.esquema << c.direccion;
}

// What the user pastes or types into the address box, with each scheme of the list: the preview
// (which becomes the link) keeps a scheme that is there and adds the chosen one otherwise.
TEST(Enlace, DireccionPegadaConEsquema) {
    struct Caso {
        int esquema; ///< entry of the list: 0 "http://", 1 "https://", 2 "mailto:"
        const char* pegada;
        const char* vista;
    } casos[] = {
        {0, "https://x.mx", "https://x.mx"},
        {0, "HTTPS://tienda.x.mx/ofertas", "HTTPS://tienda.x.mx/ofertas"},
        {1, "http://x.mx", "http://x.mx"},
        {0, "mailto:ventas@x.mx", "mailto:ventas@x.mx"},
        {2, "https://x.mx", "https://x.mx"},
        {1, "x.mx/?ir=https://y.mx", "https://x.mx/?ir=https://y.mx"},
        {0, "localhost:8080/a", "http://localhost:8080/a"},
        {2, "ventas@x.mx", "mailto:ventas@x.mx"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pegada);
        // A fresh dialog for each case, so the scheme list starts at entry 0.
        TfrmEnlace d;
        d.show();
        QApplication::clipboard()->setText(QString::fromUtf8(c.pegada));
        // Each Down press moves one entry down the scheme list.
        for (int i = 0; i < c.esquema; ++i)
            QTest::keyClick(d.cmbTipo(), Qt::Key_Down);
        ASSERT_EQ(d.cmbTipo()->currentIndex(), c.esquema);
        // Pasting with Ctrl+V goes through the address box as a user would.
        QTest::keyClick(d.txtURL(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d.txtURL()->text(), c.pegada);
        EXPECT_EQ(Hijo<QLabel>(&d, "lblURL")->text(), c.vista);
        EXPECT_EQ(d.URL(), c.vista);
        // Changing the scheme afterwards does not put it in front of a scheme either.
        QTest::keyClick(d.cmbTipo(), Qt::Key_Home);
        EXPECT_EQ(d.URL(), ComponerURL("http://", QString::fromUtf8(c.pegada)));
    }
}

TEST(Enlace, VistaPreviaYAceptar) {
    TfrmEnlace d;
    EXPECT_EQ(d.windowTitle(), "Enlace o hipertexto");
    // The dialog opens at a fixed size of 645 × 92.
    EXPECT_EQ(d.size(), QSize(645, 92));
    EXPECT_EQ(Hijo<QLabel>(&d, "lblURL")->text(), "");
    EXPECT_EQ(d.cmbTipo()->currentText(), "http://");
    // "Aceptar" starts disabled while the address is empty, though it is the default button.
    EXPECT_FALSE(Hijo<QPushButton>(&d, "btnAceptar")->isEnabled());
    EXPECT_TRUE(Hijo<QPushButton>(&d, "btnAceptar")->isDefault());
    d.cmbTipo()->setCurrentIndex(1);
    EXPECT_EQ(Hijo<QLabel>(&d, "lblURL")->text(), "https://")
        << "changing only the scheme recomposes at once";
    EXPECT_FALSE(Hijo<QPushButton>(&d, "btnAceptar")->isEnabled())
        << "the address box is still empty";
    QTest::keyClicks(d.txtURL(), "x.com");
    EXPECT_EQ(d.URL(), "https://x.com");
    EXPECT_TRUE(Hijo<QPushButton>(&d, "btnAceptar")->isEnabled());
    // Delete empties the scheme box, and the address is then used as typed.
    QTest::keyClick(d.cmbTipo(), Qt::Key_Delete);
    EXPECT_EQ(d.cmbTipo()->currentText(), "");
    EXPECT_EQ(d.URL(), "x.com") << "with no scheme the address stays as typed";
    d.cmbTipo()->setCurrentIndex(2);
    d.SetURL("ventas@x.mx");
    EXPECT_EQ(d.URL(), "mailto:ventas@x.mx");
    // Clearing the address disables "Aceptar" again, whatever scheme is chosen.
    d.txtURL()->clear();
    EXPECT_FALSE(Hijo<QPushButton>(&d, "btnAceptar")->isEnabled());
}

// ---- web-picture dialog -------------------------------------------------------------------------

TEST_F(Dialogos, ImagenWebSoloConImagenesQueSeDecodifican) {
    auto& srv = TServidorImagenes::Instancia();
    srv.Servir("logo.png", Codificada(Foto(120, 80), "PNG"));
    TfrmImagenWeb w(entorno);
    w.Limites = Cortos();
    EXPECT_EQ(w.windowTitle(), "Imagen desde Internet");
    EXPECT_EQ(Hijo<QLabel>(&w, "lblMsg")->text(), "");
    // "Aceptar" is enabled only once a preview has been decoded.
    EXPECT_FALSE(Hijo<QPushButton>(&w, "btnAceptar")->isEnabled()) << "not before a preview";

    w.SetURL(srv.Url("logo.png"));
    EXPECT_FALSE(Hijo<QPushButton>(&w, "btnAceptar")->isEnabled()) << "not while the preview loads";
    ASSERT_TRUE(EsperarVista(w));
    EXPECT_TRUE(Hijo<QPushButton>(&w, "btnAceptar")->isEnabled());
    EXPECT_EQ(w.Vista().size(), QSize(120, 80));
    EXPECT_EQ(w.Error(), "");

    // A 404 shows the status in the label and in Error(), and disables "Aceptar".
    w.SetURL(srv.Url("estado/404"));
    ASSERT_TRUE(EsperarVista(w));
    EXPECT_EQ(Hijo<QLabel>(&w, "lblMsg")->text(), "Error al cargar la imagen: 404");
    EXPECT_EQ(w.Error(), "404");
    EXPECT_FALSE(Hijo<QPushButton>(&w, "btnAceptar")->isEnabled());

    // A good address after a bad one enables "Aceptar" again and clears the error.
    w.SetURL(srv.Url("logo.png"));
    ASSERT_TRUE(EsperarVista(w));
    EXPECT_TRUE(Hijo<QPushButton>(&w, "btnAceptar")->isEnabled())
        << "a good address after a bad one";
    EXPECT_EQ(w.Error(), "");

    // descarga tells whether the address starts a download at all: the http ones do and are then
    // refused, while file: and javascript: are refused before any download.
    struct Caso {
        QString url;
        bool descarga;
    } rechazadas[] = {{srv.Url("pagina"), true},
                      {srv.Url("a-archivo"), true},
                      {"file:///etc/passwd", false},
                      {"javascript:alert(1)", false}};
    for (const Caso& c : rechazadas) {
        sonidos.clear();
        w.SetURL(c.url);
        EXPECT_EQ(w.Cargando(), c.descarga) << c.url.toStdString();
        ASSERT_TRUE(EsperarVista(w));
        EXPECT_FALSE(Hijo<QPushButton>(&w, "btnAceptar")->isEnabled()) << c.url.toStdString();
        EXPECT_TRUE(Hijo<QLabel>(&w, "lblMsg")
                        ->text()
                        .startsWith("Ocurrió un problema al cargar la imagen: "))
            << Hijo<QLabel>(&w, "lblMsg")->text().toStdString();
        // Each refusal beeps exactly once and leaves no preview.
        EXPECT_EQ(sonidos.size(), 1u) << c.url.toStdString();
        EXPECT_TRUE(w.Vista().isNull());
    }

    QApplication::clipboard()->setText(srv.Url("logo.png"));
    // Pegar takes the address from the clipboard and starts the preview at once.
    w.Pegar();
    EXPECT_EQ(w.URL(), srv.Url("logo.png"));
    ASSERT_TRUE(EsperarVista(w));
    EXPECT_TRUE(Hijo<QPushButton>(&w, "btnAceptar")->isEnabled()) << "\"Pegar\" previews at once";
}

// ---- insert-picture dialog ----------------------------------------------------------------------

TEST_F(Dialogos, ImagenDeArchivoCopiaYCancelar) {
    TfrmInsertarImagen d(entorno, &editor);
    EXPECT_EQ(d.windowTitle(), "Insertar imagen");
    EXPECT_EQ(d.size(), QSize(704, 441));
    EXPECT_EQ(Hijo<QLabel>(&d, "lblImagen")->text(),
              "Seleccione la imagen, haciendo clic en los siguientes botones");
    // Before any picture is chosen, every editing control and "Aceptar" are disabled; only
    // "Cancelar" works and the progress bar is hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Hijo<QPushButton>(&d, "btnAceptar"), Hijo<QToolButton>(&d, "btnDeshacer"), d.cmbVer(),
             Hijo<QPushButton>(&d, "btnRotar"), Hijo<QPushButton>(&d, "btnVoltear"),
             Hijo<QPushButton>(&d, "btnRedimensionar")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(Hijo<QPushButton>(&d, "btnCancelar")->isEnabled());
    EXPECT_TRUE(Hijo<QProgressBar>(&d, "pb")->isHidden());

    Elegir("playa.png", Foto(800, 600), "PNG");
    d.btnImagenClick();
    // The file dialog is asked for once, with this title, label, filter and default extension.
    ASSERT_EQ(dialogos.size(), 1u);
    EXPECT_EQ(dialogos[0].titulo, "Insertar imagen");
    EXPECT_EQ(dialogos[0].etiqueta, "Imagen");
    EXPECT_EQ(dialogos[0].filtro, "Imagenes JPEG (*.jpg);;Imagen PNG (*.png)");
    EXPECT_EQ(dialogos[0].extension, "jpg");
    const QString primera = d.Imagen();
    // The copy goes into the pictures folder under a GUID name with the source's extension.
    EXPECT_EQ(QFileInfo(primera).absolutePath() + "/", Carpeta());
    EXPECT_TRUE(
        QRegularExpression(kCopia.arg("png")).match(QFileInfo(primera).fileName()).hasMatch())
        << primera.toStdString();
    EXPECT_EQ(Leer(primera), Leer(Ruta("playa.png")));
    // The copy has no read permission for group or others.
    EXPECT_EQ(QFileInfo(primera).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
    EXPECT_EQ(Hijo<QLabel>(&d, "lblImagen")->text(), QDir::toNativeSeparators(primera));
    for (QWidget* w : std::initializer_list<QWidget*>{
             Hijo<QPushButton>(&d, "btnAceptar"), Hijo<QToolButton>(&d, "btnDeshacer"), d.cmbVer(),
             Hijo<QPushButton>(&d, "btnRotar"), Hijo<QPushButton>(&d, "btnVoltear"),
             Hijo<QPushButton>(&d, "btnRedimensionar")})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(d.cmbVer()->currentText(), "Tamaño original");
    // The size is given in kb with thousands separators and two decimals, along with the
    // dimensions and 96 ppp.
    EXPECT_TRUE(QRegularExpression("^Información de la imagen: dimensiones 800px \u2022 600px, "
                                   "tamaño [0-9,]+\\.[0-9]{2}kb, resolución 96ppp$")
                    .match(Hijo<QLabel>(&d, "lblInfo")->text())
                    .hasMatch())
        << Hijo<QLabel>(&d, "lblInfo")->text().toStdString();

    Elegir("logo.jpg", Foto(40, 30), "JPG");
    d.btnImagenClick();
    // A second choice removes the first copy, so exactly one copy remains.
    EXPECT_FALSE(QFileInfo::exists(primera)) << "a second choice removes the first copy";
    EXPECT_TRUE(
        QRegularExpression(kCopia.arg("jpg")).match(QFileInfo(d.Imagen()).fileName()).hasMatch());
    EXPECT_EQ(Copias().size(), 1);

    // A cancelled choice keeps the copy but disables "Aceptar" until a new picture is loaded.
    elegido.clear();
    d.btnImagenClick();
    EXPECT_FALSE(Hijo<QPushButton>(&d, "btnAceptar")->isEnabled());
    EXPECT_EQ(Copias().size(), 1);

    Hijo<QPushButton>(&d, "btnCancelar")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // "Cancelar" rejects the dialog and deletes the remaining copy.
    EXPECT_TRUE(Copias().isEmpty()) << "\"Cancelar\" deletes the working copy";
}

TEST_F(Dialogos, ArchivoQueNoEsImagen) {
    TfrmInsertarImagen d(entorno, &editor);
    Escribir(Ruta("falsa.png"), "no soy una imagen");
    elegido = Ruta("falsa.png");
    Hijo<QToolButton>(&d, "btnImagen")->click();
    // A file with a picture's extension but not its content gives one error box naming JPEG and
    // PNG.
    ASSERT_EQ(cajas.Cajas().size(), 1u) << "the viewer's error in an error box";
    EXPECT_TRUE(cajas.Cajas()[0].texto.contains("JPEG ni PNG"))
        << cajas.Cajas()[0].texto.toStdString();
    EXPECT_EQ(cajas.Cajas()[0].icono, TIconoMensaje::Error);
    EXPECT_FALSE(Hijo<QPushButton>(&d, "btnAceptar")->isEnabled());
    // The editing buttons keep their disabled state, and the dialog itself stays usable.
    EXPECT_FALSE(Hijo<QPushButton>(&d, "btnRotar")->isEnabled()) << "the buttons keep their state";
    EXPECT_TRUE(d.isEnabled());
}

// What the editor would refuse is refused when the file is chosen, with the reason and the name
// of the file the user chose; nothing is copied and the picture shown before stays.
TEST_F(Dialogos, LoQueElEditorRechazaSeRechazaAlElegirlo) {
    struct Caso {
        const char* archivo;
        QByteArray bytes;
        const char* razon;
    };
    QByteArray pesada = Codificada(Foto(40, 30), "PNG");
    // A small PNG padded with 21 MiB of zero bytes, so the file is 21.0 MB against the 20 MB
    // limit.
    pesada.append(QByteArray(21 * 1024 * 1024, '\0'));
    // Width past 10,000; 9000 × 9000, whose 81 million pixels pass 32 million though each side is
    // within 10,000; a height one past the limit; a GIF; BMP bytes under a .png name, judged by
    // content; an empty file; and the padded PNG.
    const std::vector<Caso> casos = {
        {"banner.jpg", JPEGQueDice(12000, 600),
         "mide 12,000 × 600 píxeles y el editor admite hasta 10,000 píxeles por lado"},
        {"mural.jpg", JPEGQueDice(9000, 9000),
         "mide 9,000 × 9,000 píxeles (81.0 millones) y el editor admite hasta 32 millones de "
         "píxeles"},
        {"alta.png", Codificada(QImage(20, 10001, QImage::Format_Mono), "PNG"),
         "mide 20 × 10,001 píxeles y el editor admite hasta 10,000 píxeles por lado"},
        {"animada.gif", Gif(), "JPEG ni PNG"},
        {"dibujo.png", Codificada(Foto(8, 8), "BMP"), "es una imagen BMP, no JPEG ni PNG"},
        {"vacia.jpg", QByteArray(), "el archivo está vacío"},
        {"pesada.png", pesada, "ocupa 21.0 MB y el editor admite hasta 20 MB"},
    };
    TfrmInsertarImagen d(entorno, &editor);
    // A good picture is loaded first, so each refusal can be shown to leave it in place.
    Elegir("buena.png", Distinta(30, 20), "PNG");
    Hijo<QToolButton>(&d, "btnImagen")->click();
    const QString copia = d.Imagen();
    ASSERT_TRUE(cajas.Cajas().empty());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        cajas.Limpiar();
        Escribir(Ruta(c.archivo), c.bytes);
        elegido = Ruta(c.archivo);
        Hijo<QToolButton>(&d, "btnImagen")->click();
        ASSERT_EQ(cajas.Cajas().size(), 1u);
        const QString texto = cajas.Cajas()[0].texto;
        EXPECT_EQ(cajas.Cajas()[0].icono, TIconoMensaje::Error);
        EXPECT_TRUE(texto.contains("\"" + QDir::toNativeSeparators(elegido) + "\""))
            << "the file the user chose: " << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.razon))) << texto.toStdString();
        // The message never mentions the pictures folder.
        EXPECT_FALSE(texto.contains(Carpeta())) << "never the working copy's name";
        // The folder still holds only the good picture's copy.
        EXPECT_EQ(Copias(), QStringList{QFileInfo(copia).fileName()}) << "nothing is copied";
        EXPECT_EQ(d.Imagen(), copia);
        EXPECT_EQ(d.Mostrada().size(), QSize(30, 20)) << "the picture before stays";
        EXPECT_FALSE(Hijo<QPushButton>(&d, "btnAceptar")->isEnabled());
    }
}

// Pictures just within the limits are taken, also a colour photo near 32 million pixels and a PNG
// of 16 bits a channel, which Qt's own decoding limit refused as if they were no pictures; a file
// whose name does not say what it is gets a working copy named for what it is.
TEST_F(Dialogos, LoQueElEditorTomaSeTomaAunqueSeaGrande) {
    // 4100 × 4100 at 16 bits a channel, about 16.8 million pixels, and a 5000 × 6000 colour
    // picture, 30 million pixels, both within the editor's limits.
    QImage profunda(4100, 4100, QImage::Format_RGBX64);
    profunda.fill(QColor(0x30, 0x60, 0x90));
    QImage casi(5000, 6000, QImage::Format_RGB32);
    casi.fill(QColor(0xC0, 0x40, 0x20));
    struct Caso {
        const char* archivo;
        QByteArray bytes;
        QSize tamano;
        const char* extension;
    };
    // "logo" has no extension and holds PNG bytes, so its copy ends in png; "logo.gif" holds JPEG
    // bytes, so its copy ends in jpg.
    const std::vector<Caso> casos = {
        {"casi.jpg", Codificada(casi, "JPG"), QSize(5000, 6000), "jpg"},
        {"profunda.png", Codificada(profunda, "PNG"), QSize(4100, 4100), "png"},
        {"logo", Codificada(Foto(30, 20), "PNG"), QSize(30, 20), "png"},
        {"logo.gif", Codificada(Foto(30, 20), "JPG"), QSize(30, 20), "jpg"},
    };
    // The big images are released once encoded; the cases keep only the bytes.
    casi = QImage();
    profunda = QImage();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        cajas.Limpiar();
        Escribir(Ruta(c.archivo), c.bytes);
        elegido = Ruta(c.archivo);
        // A fresh dialog for each case, built after the file is written.
        TfrmInsertarImagen d(entorno, &editor);
        Hijo<QToolButton>(&d, "btnImagen")->click();
        EXPECT_TRUE(cajas.Cajas().empty())
            << (cajas.Cajas().empty() ? "" : cajas.Cajas()[0].texto.toStdString());
        EXPECT_EQ(d.Mostrada().size(), c.tamano);
        EXPECT_TRUE(QRegularExpression(kCopia.arg(c.extension))
                        .match(QFileInfo(d.Imagen()).fileName())
                        .hasMatch())
            << d.Imagen().toStdString();
        ASSERT_TRUE(Hijo<QPushButton>(&d, "btnAceptar")->isEnabled());
        Hijo<QPushButton>(&d, "btnAceptar")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        TfraHTMLEditor otro(entorno);
        // A second editor must take the very file the dialog accepted.
        EXPECT_TRUE(otro.InsertarImagen(d.Imagen())) << "the editor takes what the dialog took";
        QFile::remove(d.Imagen());
    }
}

// A picture from the web that the editor would refuse is refused with its reason and address.
TEST_F(Dialogos, ImagenWebQueElEditorRechaza) {
    auto& srv = TServidorImagenes::Instancia();
    srv.Servir("ancha.jpg", JPEGQueDice(12000, 600));
    TfrmInsertarImagen d(entorno, &editor);
    d.Limites = Cortos();
    // A refused download gives an empty path, one error box naming the address, and no copy.
    EXPECT_EQ(d.DescargarImagen(srv.Url("ancha.jpg")), "");
    ASSERT_EQ(cajas.Cajas().size(), 1u);
    const QString texto = cajas.Cajas()[0].texto;
    EXPECT_TRUE(texto.contains(srv.Url("ancha.jpg"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains("mide 12,000 × 600 píxeles")) << texto.toStdString();
    EXPECT_TRUE(Copias().isEmpty());
}

// Choosing another picture starts it without the undo step of the one before, and closes the
// tool windows that worked on it: undo only beeps, and "Aceptar" stores the new picture.
TEST_F(Dialogos, OtraImagenOlvidaElDeshacerDeLaAnterior) {
    TfrmInsertarImagen d(entorno, &editor);
    d.show();
    Elegir("primera.png", Distinta(30, 20), "PNG");
    Hijo<QToolButton>(&d, "btnImagen")->click();
    // Looks up the "90 grados" entry in the rotate button's menu.
    QAction* noventa = nullptr;
    for (QAction* a : Hijo<QPushButton>(&d, "btnRotar")->menu()->actions())
        if (a->text() == "90 grados")
            noventa = a;
    ASSERT_NE(noventa, nullptr);
    noventa->trigger();
    ASSERT_EQ(d.Mostrada().size(), QSize(20, 30));
    Hijo<QPushButton>(&d, "btnRedimensionar")->click();
    // The QPointer turns null when the window is deleted, which the test checks after the second
    // choice.
    QPointer<TfrmImagenRedimensionar> ventana = d.VentanaRedimensionar();
    ASSERT_FALSE(ventana.isNull());

    Elegir("segunda.png", Distinta(12, 7), "PNG");
    Hijo<QToolButton>(&d, "btnImagen")->click();
    const QImage segunda = d.Mostrada();
    ASSERT_EQ(segunda.size(), QSize(12, 7));
    // Runs the pending deleteLater deletions, so a closed window is really gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull()) << "the resize window of the first picture is closed";
    sonidos.clear();
    Hijo<QToolButton>(&d, "btnDeshacer")->click();
    // With no step left to undo, undo only plays the exclamation sound and the picture stays as it
    // is.
    EXPECT_EQ(sonidos, std::vector<TSonido>{TSonido::Exclamacion});
    EXPECT_EQ(d.Mostrada(), segunda);
    Hijo<QPushButton>(&d, "btnAceptar")->click();
    // "Aceptar" writes the second picture, 12 × 7, into the copy.
    EXPECT_EQ(QImage::fromData(Leer(d.Imagen())).size(), QSize(12, 7));
}

TEST_F(Dialogos, GirarVoltearDeshacerYAceptar) {
    // A 3 × 2 picture, so each quarter turn swaps the sides.
    const QImage src = Distinta(3, 2);
    Elegir("p.png", src, "PNG");
    TfrmInsertarImagen d(entorno, &editor);
    d.btnImagenClick();
    const QImage cargada = d.Mostrada();

    d.mnRotarClick(90);
    d.mnRotarClick(90);
    EXPECT_EQ(d.Mostrada(), RotarImagen(cargada, 180)) << "two turns of 90 make 180";
    // Only one step is kept: the first undo returns to the 90° picture, and the second finds
    // nothing to undo.
    d.btnDeshacerClick();
    EXPECT_EQ(d.Mostrada(), RotarImagen(cargada, 90)) << "undo gives the picture before";
    EXPECT_TRUE(sonidos.empty());
    d.btnDeshacerClick();
    EXPECT_EQ(sonidos, std::vector<TSonido>{TSonido::Exclamacion}) << "a second undo only beeps";
    EXPECT_EQ(d.Mostrada(), RotarImagen(cargada, 90));

    // Two flips cancel out; then 270° on top of the remaining 90° makes a full turn, giving back
    // the loaded picture.
    d.mnVoltearClick(true);
    d.mnVoltearClick(true);
    EXPECT_EQ(d.Mostrada(), RotarImagen(cargada, 90)) << "flipping twice gives it back";
    const QString info = Hijo<QLabel>(&d, "lblInfo")->text();
    d.mnRotarClick(270);
    EXPECT_EQ(d.Mostrada(), cargada);
    EXPECT_EQ(Hijo<QLabel>(&d, "lblInfo")->text(), info)
        << "turns do not update the information line";

    // Progress under 100 shows the bar with its value; 100 hides it.
    d.OnProgress(40);
    EXPECT_FALSE(Hijo<QProgressBar>(&d, "pb")->isHidden());
    EXPECT_EQ(Hijo<QProgressBar>(&d, "pb")->value(), 40);
    d.OnProgress(100);
    EXPECT_TRUE(Hijo<QProgressBar>(&d, "pb")->isHidden());

    // One more quarter turn makes the 3 × 2 picture 2 × 3, and "Aceptar" writes it to the copy.
    d.mnRotarClick(90);
    const QString copia = d.Imagen();
    Hijo<QPushButton>(&d, "btnAceptar")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const QImage escrita = QImage::fromData(Leer(copia));
    EXPECT_EQ(escrita.size(), QSize(2, 3)) << "the edited picture is written back";
    // EntrelazadoPNG must report 1 for the written copy.
    EXPECT_EQ(EntrelazadoPNG(Leer(copia)), 1);
}

TEST_F(Dialogos, AceptarEscribeJPEGCalidad80) {
    Elegir("foto.jpg", Foto(64, 48), "JPG");
    TfrmInsertarImagen d(entorno, &editor);
    d.btnImagenClick();
    d.mnVoltearClick(false);
    Hijo<QPushButton>(&d, "btnAceptar")->click();
    const QByteArray j = Leer(d.Imagen());
    // Marker 0xC0 (baseline JPEG) must be there and 0xC2 (progressive) absent, and the helper's
    // first quantizer value must be 6.
    const std::vector<int> m = MarcadoresJPEG(j);
    EXPECT_NE(std::find(m.begin(), m.end(), 0xC0), m.end());
    EXPECT_EQ(std::find(m.begin(), m.end(), 0xC2), m.end());
    EXPECT_EQ(PrimerCuantizador(j), 6);
}

TEST_F(Dialogos, AceptarQueNoPuedeEscribirDejaElDialogoAbierto) {
    Elegir("foto.png", Foto(20, 10), "PNG");
    TfrmInsertarImagen d(entorno, &editor);
    d.btnImagenClick();
    // Without the folder the copy cannot be written, so "Aceptar" shows one error box and leaves
    // the dialog unaccepted.
    QDir(Carpeta()).removeRecursively(); // gone: the write must fail even as root
    Hijo<QPushButton>(&d, "btnAceptar")->click();
    EXPECT_EQ(cajas.Cajas().size(), 1u);
    EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST_F(Dialogos, ImagenDeLaWeb) {
    auto& srv = TServidorImagenes::Instancia();
    const QByteArray png = Codificada(Foto(90, 60), "PNG");
    srv.Servir("banner.png", png);
    TfrmInsertarImagen d(entorno, &editor);
    d.Limites = Cortos();

    // The scheme in capitals is a web address; the extension comes from what the bytes are.
    const QString a = d.DescargarImagen(srv.Url("banner.png?v=2.sh").replace("http:", "HTTP:"));
    ASSERT_FALSE(a.isEmpty()) << (cajas.Cajas().empty() ? ""
                                                        : cajas.Cajas()[0].texto.toStdString());
    EXPECT_TRUE(QRegularExpression(kCopia.arg("png")).match(QFileInfo(a).fileName()).hasMatch())
        << a.toStdString();
    EXPECT_EQ(Leer(a), png);
    EXPECT_TRUE(Hijo<QProgressBar>(&d, "pb")->isHidden());
    QFile::remove(a);

    // Each address without http or https gets the same English error box, titled "Error", with
    // only an OK button.
    for (const QString& url : {QString("ftp://127.0.0.1/banner.png"), QString("www.x.mx/a.png"),
                               QString("file:///etc/passwd")}) {
        cajas.Limpiar();
        EXPECT_EQ(d.DescargarImagen(url), "");
        ASSERT_EQ(cajas.Cajas().size(), 1u);
        EXPECT_EQ(cajas.Cajas()[0].texto, "\"http://\" or \"https://\" is required");
        EXPECT_EQ(cajas.Cajas()[0].titulo, "Error");
        EXPECT_EQ(cajas.Cajas()[0].botones, std::vector<int>{mb::IdOk});
    }
    // A 404, an HTML page and an oversized body each give one error box that names the address.
    for (const QString& ruta : {QString("estado/404"), QString("pagina"), QString("grande")}) {
        cajas.Limpiar();
        EXPECT_EQ(d.DescargarImagen(srv.Url(ruta)), "") << ruta.toStdString();
        ASSERT_EQ(cajas.Cajas().size(), 1u);
        EXPECT_EQ(cajas.Cajas()[0].icono, TIconoMensaje::Error);
        EXPECT_TRUE(cajas.Cajas()[0].texto.contains(srv.Url(ruta)))
            << cajas.Cajas()[0].texto.toStdString();
    }
    EXPECT_TRUE(Copias().isEmpty()) << "a failed download leaves no file";
}

TEST_F(Dialogos, ImagenWebDesdeElBoton) {
    auto& srv = TServidorImagenes::Instancia();
    srv.Servir("web.jpg", Codificada(Foto(50, 40), "JPG"));
    Elegir("antes.png", Foto(10, 10), "PNG");
    TfrmInsertarImagen d(entorno, &editor);
    d.Limites = Cortos();
    d.btnImagenClick();
    const QString antes = d.Imagen();
    TGuionModal guion;
    // Scripts the web dialog: set the address, wait for the preview, accept.
    guion.Dialogo("frmImagenWeb", [&](QDialog* w) {
        auto* web = static_cast<TfrmImagenWeb*>(w);
        web->SetURL(srv.Url("web.jpg"));
        ASSERT_TRUE(EsperarVista(*web));
        Hijo<QPushButton>(web, "btnAceptar")->click();
    });
    d.btnImagenWebClick();
    EXPECT_TRUE(guion.Terminado());
    // The web picture replaces the earlier copy, which is deleted.
    EXPECT_FALSE(QFileInfo::exists(antes));
    EXPECT_TRUE(
        QRegularExpression(kCopia.arg("jpg")).match(QFileInfo(d.Imagen()).fileName()).hasMatch());
    EXPECT_EQ(d.Mostrada().size(), QSize(50, 40));
    EXPECT_TRUE(Hijo<QPushButton>(&d, "btnAceptar")->isEnabled());

    // Cancelled web dialog: nothing changes but "Aceptar" waits for a new picture.
    guion.Dialogo("frmImagenWeb", [](QDialog* w) { w->reject(); });
    d.btnImagenWebClick();
    EXPECT_FALSE(Hijo<QPushButton>(&d, "btnAceptar")->isEnabled());
    EXPECT_EQ(Copias().size(), 1);
}

// ---- tool windows -------------------------------------------------------------------------------

TEST_F(Dialogos, VentanaRedimensionar) {
    // 801 pixels wide, so halving gives 400.5, a value that must be rounded.
    Elegir("a.png", Foto(801, 600), "PNG");
    TfrmInsertarImagen d(entorno, &editor);
    d.btnImagenClick();
    Hijo<QPushButton>(&d, "btnRedimensionar")->click();
    TfrmImagenRedimensionar* r = d.VentanaRedimensionar();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), "Redimensionar");
    // The tool window stays on top of the dialog.
    EXPECT_TRUE(r->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Hijo<QSpinBox>(r, "sedAncho")->value(), 801);
    EXPECT_EQ(Hijo<QSpinBox>(r, "sedAlto")->value(), 600);
    // The proportion lock starts checked, which disables the height box; the pixel format starts
    // as full colour.
    EXPECT_TRUE(Hijo<QToolButton>(r, "btnIguales")->isChecked());
    EXPECT_FALSE(Hijo<QSpinBox>(r, "sedAlto")->isEnabled());
    EXPECT_EQ(Hijo<QComboBox>(r, "cmbFormato")->currentIndex(), fpColorReal);

    // 50% of 801 × 600 is 400.5 × 300, and the half is rounded to the even 400.
    r->findChild<QToolButton*>("btn50")->click();
    EXPECT_EQ(d.Mostrada().size(), QSize(400, 300)) << "400.5 goes to the even 400";
    EXPECT_EQ(Hijo<QSpinBox>(r, "sedAncho")->value(), 400);
    EXPECT_EQ(Hijo<QSpinBox>(r, "sedAlto")->value(), 300);
    EXPECT_TRUE(
        Hijo<QLabel>(r, "lblInfo")->text().startsWith("Dimensiones: 400 \u2022 300. Tamaño: "))
        << Hijo<QLabel>(r, "lblInfo")->text().toStdString();
    r->findChild<QToolButton*>("btn75")->click();
    // Percentages apply to the snapshot, not to the last result: 75% of 801 is 600.75, rounded to
    // 601.
    EXPECT_EQ(d.Mostrada().size(), QSize(601, 450)) << "75 percent of the snapshot";
    // 10% gives 80.1 × 60, rounded to 80 × 60.
    Hijo<QSpinBox>(r, "sedTamano")->setValue(10);
    EXPECT_EQ(d.Mostrada().size(), QSize(80, 60)) << "the picture follows the percentage box";

    // Each undo shows the snapshot again, so even a second undo does not beep.
    r->btnDeshacerClick();
    r->btnDeshacerClick();
    EXPECT_EQ(d.Mostrada().size(), QSize(801, 600)) << "undo shows the snapshot each time";
    EXPECT_TRUE(sonidos.empty());

    // Two clicks turn the lock off and on again; with it on, a width of 500 sets the height.
    Hijo<QToolButton>(r, "btnIguales")->click();
    EXPECT_TRUE(Hijo<QSpinBox>(r, "sedAlto")->isEnabled());
    Hijo<QToolButton>(r, "btnIguales")->click();
    // The grey format chosen before "Cambiar" is the format of the result.
    Hijo<QComboBox>(r, "cmbFormato")->setCurrentIndex(fpGris256);
    Hijo<QSpinBox>(r, "sedAncho")->setValue(500);
    EXPECT_EQ(Hijo<QSpinBox>(r, "sedAlto")->value(), 375) << "600 × 500 / 801 = 374.53";
    Hijo<QPushButton>(r, "btnCambiar")->click();
    EXPECT_EQ(d.Mostrada().size(), QSize(500, Hijo<QSpinBox>(r, "sedAlto")->value()));
    EXPECT_EQ(FormatoPixel(d.Mostrada()), fpGris256);

    // Pressing the button again returns the same window.
    Hijo<QPushButton>(&d, "btnRedimensionar")->click();
    EXPECT_EQ(d.VentanaRedimensionar(), r) << "one window per dialog";
    r->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing and deleting the window clears the dialog's pointer and refreshes its information
    // line with the new width of 500.
    EXPECT_EQ(d.VentanaRedimensionar(), nullptr);
    EXPECT_TRUE(Hijo<QLabel>(&d, "lblInfo")->text().contains("dimensiones 500px \u2022 "))
        << "closing updates the dialog's information: "
        << Hijo<QLabel>(&d, "lblInfo")->text().toStdString();
}

TEST_F(Dialogos, AspectoConInstantaneaDe800x600) {
    Elegir("a.png", Foto(800, 600), "PNG");
    TfrmInsertarImagen d(entorno, &editor);
    d.btnImagenClick();
    d.btnRedimensionarClick();
    TfrmImagenRedimensionar* r = d.VentanaRedimensionar();
    // With the lock on, 400 of 800 sets the height to 300 of 600.
    Hijo<QSpinBox>(r, "sedAncho")->setValue(400);
    EXPECT_EQ(Hijo<QSpinBox>(r, "sedAlto")->value(), 300);
    Hijo<QPushButton>(r, "btnCambiar")->click();
    EXPECT_EQ(d.Mostrada().size(), QSize(400, 300));
    Hijo<QSpinBox>(r, "sedTamano")->setValue(10);
    Hijo<QSpinBox>(r, "sedTamano")->setValue(0);
    // 0% would give 0 × 0, which becomes 1 × 1.
    EXPECT_EQ(d.Mostrada().size(), QSize(1, 1)) << "zero pixels become one";
}

TEST_F(Dialogos, VentanaRotacionManual) {
    Elegir("a.png", Distinta(30, 20), "PNG");
    TfrmInsertarImagen d(entorno, &editor);
    d.btnImagenClick();
    const QImage antes = d.Mostrada();
    d.mnRotarManualClick();
    TfrmImagenRotar* r = d.VentanaRotar();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), "Rotación manual");
    // The rotation box goes up to 360 degrees.
    EXPECT_EQ(Hijo<QSpinBox>(r, "sedRotacion")->maximum(), 360);
    Hijo<QSpinBox>(r, "sedRotacion")->setValue(45);
    Hijo<QPushButton>(r, "btnRotar")->click();
    Hijo<QSpinBox>(r, "sedRotacion")->setValue(30);
    Hijo<QPushButton>(r, "btnRotar")->click();
    // Each turn applies to the picture from before the window's turns, so 45° then 30° gives 30°,
    // not 75°.
    EXPECT_EQ(d.Mostrada(), RotarImagen(antes, 30)) << "the second turn replaces the first";
    d.btnDeshacerClick();
    EXPECT_EQ(d.Mostrada(), antes);
    d.mnRotarManualClick();
    // Opening manual rotation again returns the same window.
    EXPECT_EQ(d.VentanaRotar(), r);
}

// However the resize window is closed, the dialog's information line gives the resized
// picture and the exact size of its encoding.
TEST_F(Dialogos, CerrarLaVentanaRedimensionarActualizaLaInformacion) {
    for (const char* como : {"Esc", "caja de cierre"}) {
        SCOPED_TRACE(como);
        Elegir("a.png", Foto(200, 100), "PNG");
        TfrmInsertarImagen d(entorno, &editor);
        d.show();
        Hijo<QToolButton>(&d, "btnImagen")->click();
        Hijo<QPushButton>(&d, "btnRedimensionar")->click();
        QPointer<TfrmImagenRedimensionar> r = d.VentanaRedimensionar();
        ASSERT_FALSE(r.isNull());
        // Halves 200 × 100 to 100 × 50.
        r->findChild<QToolButton*>("btn50")->click();
        if (QString(como) == "Esc")
            QTest::keyClick(r, Qt::Key_Escape);
        else
            r->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(r.isNull());
        // The expected kb is the exact PNG size divided by 1024, written by the locale with two
        // decimals.
        const QString kb =
            QLocale().toString(double(TamanoCodificado(d.Mostrada(), "PNG")) / 1024.0, 'f', 2);
        EXPECT_TRUE(Hijo<QLabel>(&d, "lblInfo")
                        ->text()
                        .contains("dimensiones 100px \u2022 50px, tamaño " + kb + "kb"))
            << Hijo<QLabel>(&d, "lblInfo")->text().toStdString();
        // The copy is removed so the next round's folder holds only its own copy.
        QFile::remove(d.Imagen());
    }
}

// A step does not wait for the picture to be encoded: the line shows a guess at once, and the
// exact size of the latest step when it is found; the window answers meanwhile.
TEST_F(Dialogos, UnPasoNoEsperaElTamanoDeLaImagen) {
    Elegir("foto.png", Foto(1200, 900), "PNG");
    TfrmInsertarImagen d(entorno, &editor);
    d.show();
    Hijo<QToolButton>(&d, "btnImagen")->click();
    Hijo<QPushButton>(&d, "btnRedimensionar")->click();
    TfrmImagenRedimensionar* r = d.VentanaRedimensionar();
    ASSERT_NE(r, nullptr);
    // The loaded picture's size is known, so no guess marked "≈" is shown.
    EXPECT_FALSE(r->TamanoPendiente()) << "the loaded picture's size is known";
    EXPECT_FALSE(Hijo<QLabel>(r, "lblInfo")->text().contains("\u2248"))
        << Hijo<QLabel>(r, "lblInfo")->text().toStdString();

    // Typed into the percentage box: "7" and then "70", each a step.
    Hijo<QSpinBox>(r, "sedTamano")->setFocus();
    Hijo<QSpinBox>(r, "sedTamano")->selectAll();
    // Typing "70" makes two steps, 7% and then 70%; 70% of 1200 × 900 is 840 × 630.
    QTest::keyClicks(Hijo<QSpinBox>(r, "sedTamano"), "70");
    ASSERT_EQ(d.Mostrada().size(), QSize(840, 630));
    // Right after the step the size is still pending and the line shows a guess marked "≈".
    EXPECT_TRUE(r->TamanoPendiente());
    EXPECT_TRUE(Hijo<QLabel>(r, "lblInfo")
                    ->text()
                    .startsWith("Dimensiones: 840 \u2022 630. Tamaño: \u2248"))
        << Hijo<QLabel>(r, "lblInfo")->text().toStdString();

    // Waits up to 120 s for the exact size of the latest step; the line then gives it with " kb"
    // and Tamano() returns the same number.
    EXPECT_TRUE(QTest::qWaitFor([r] { return !r->TamanoPendiente(); }, 120000));
    const double exacto = double(TamanoCodificado(d.Mostrada(), "PNG")) / 1024.0;
    EXPECT_EQ(Hijo<QLabel>(r, "lblInfo")->text(),
              "Dimensiones: 840 \u2022 630. Tamaño: " + QLocale().toString(exacto, 'f', 2) + " kb");
    EXPECT_DOUBLE_EQ(r->Tamano(), exacto);
}

TEST_F(Dialogos, EscBorraLaCopiaYElCierreLaDeja) {
    struct Caso {
        const char* como;
        bool queda;
    } casos[] = {{"esc", false}, {"cierre", true}};
    for (const Caso& c : casos) {
        Elegir("a.png", Foto(20, 10), "PNG");
        TfrmInsertarImagen d(entorno, &editor);
        d.show();
        d.btnImagenClick();
        const QString copia = d.Imagen();
        if (QString(c.como) == "esc")
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_EQ(d.result(), QDialog::Rejected) << c.como;
        EXPECT_EQ(QFileInfo::exists(copia), c.queda) << c.como;
        QFile::remove(copia);
    }
}

TEST_F(Dialogos, CancelarDuranteLaDescarga) {
    auto& srv = TServidorImagenes::Instancia();
    srv.Servir("lenta.png", Codificada(Foto(300, 200), "PNG"));
    TfrmInsertarImagen d(entorno, &editor);
    d.Limites = Cortos();
    d.show();
    bool bloqueado = false;
    // 150 ms into the download, records that the file button is disabled while "Cancelar" is
    // enabled, then clicks "Cancelar".
    QTimer::singleShot(150, &d, [&] {
        bloqueado = !Hijo<QToolButton>(&d, "btnImagen")->isEnabled() &&
                    Hijo<QPushButton>(&d, "btnCancelar")->isEnabled();
        Hijo<QPushButton>(&d, "btnCancelar")->click();
    });
    // A cancelled download returns an empty path, rejects the dialog, shows no error box and
    // leaves no copy.
    EXPECT_EQ(d.DescargarImagen(srv.Url("lenta/lenta.png")), "");
    EXPECT_TRUE(bloqueado) << "while the picture comes only \"Cancelar\" works";
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(cajas.Cajas().empty()) << "a cancelled download is no error";
    EXPECT_TRUE(Copias().isEmpty());
}

// Every control of the picture dialogs has a name for a screen reader: the link dialog, the
// web-picture dialog, the insert-picture dialog with a picture chosen, and its resize and rotation
// tool windows.
TEST_F(Dialogos, CadaControlTieneNombre) {
    // Lists the controls that lack an accessible name; an empty list means each control has one.
    auto sinNombre = [](const QWidget& w) {
        return testsupport::ControlesSinNombreAccesible(w).join(", ").toStdString();
    };
    {
        TfrmEnlace e;
        e.show();
        EXPECT_EQ(sinNombre(e), "") << "Enlace";
        TfrmImagenWeb w(entorno);
        w.show();
        EXPECT_EQ(sinNombre(w), "") << "Imagen desde Internet";
    }
    Elegir("a.png", Foto(80, 60), "PNG");
    TfrmInsertarImagen d(entorno, &editor);
    d.show();
    // A picture is chosen first so that the editing controls are enabled and part of the check.
    d.btnImagenClick();
    EXPECT_EQ(sinNombre(d), "") << "Insertar imagen";
    Hijo<QPushButton>(&d, "btnRedimensionar")->click();
    ASSERT_NE(d.VentanaRedimensionar(), nullptr);
    EXPECT_EQ(sinNombre(*d.VentanaRedimensionar()), "") << "Redimensionar";
    d.mnRotarManualClick();
    ASSERT_NE(d.VentanaRotar(), nullptr);
    EXPECT_EQ(sinNombre(*d.VentanaRotar()), "") << "Rotar";
}
