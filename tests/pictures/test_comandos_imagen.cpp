// The link and picture buttons of the HTML editor, and pictures that survive saving and loading
// a campaign body and a template.
#include "EntornoPrueba.h"
#include "GuionModal.h"
#include "Hijos.h"
#include "PartesEditor.h"
#include "ayuda_imagenes.h"
#include "common/uMyMessage.h"
#include "common/uRegistroEditores.h"
#include "editor/fEnlace.h"
#include "editor/fHTMLEditor.h"
#include "editor/fImagenRedimensionar.h"
#include "editor/fInsertarImagen.h"
#include "editor/uImagenEdicion.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>
#include <QToolButton>

using namespace imagenes;
using testsupport::TGuionModal;

namespace {

// Each test gets a shown editor whose pictures folder is a fresh temporary directory. The desktop
// hooks are replaced: sounds are dropped, opened addresses are recorded in abiertas, and the file
// dialog answers with elegido.
class Comandos : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        entorno.Escritorio.sonido = [](TSonido) {};
        // Records the address and reports success, so Ctrl+click can be checked without a browser
        // being started.
        entorno.Escritorio.abrirUrl = [this](const QUrl& u) {
            abiertas << u.toString();
            return true;
        };
        // No file dialog is shown: the answer is whatever the test last stored in elegido, and an
        // empty elegido stands for a cancelled choice.
        entorno.Escritorio.elegirArchivo = [this](QWidget*, const TDialogoArchivo&) {
            return elegido;
        };
        // The folder is made before SetRutaImagenes so the editor's working copies have somewhere
        // to go.
        QDir().mkpath(tmp.filePath("Imagenes"));
        ed.SetRutaImagenes(tmp.filePath("Imagenes"));
        ed.resize(900, 500);
        // Shown and exposed because the tests click at pixel positions taken from cursorRect,
        // which need a laid-out viewport.
        ed.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    }

    // Inserts at the current caret, not necessarily at the end of the document.
    void Escribir(const QString& texto) {
        testsupport::Red(ed)->setFocus();
        testsupport::Red(ed)->insertPlainText(texto);
    }
    // The anchor goes to desde and the caret to hasta; equal values leave an empty selection with
    // the caret at that position.
    void Seleccionar(int desde, int hasta) {
        QTextCursor c = testsupport::Red(ed)->textCursor();
        c.setPosition(desde);
        c.setPosition(hasta, QTextCursor::KeepAnchor);
        testsupport::Red(ed)->setTextCursor(c);
    }
    QToolButton* Boton(const char* nombre) { return ed.findChild<QToolButton*>(nombre); }
    /// The character format at a position of the document.
    QTextCharFormat FormatoEn(int posicion) {
        QTextCursor c(testsupport::Red(ed)->document());
        c.setPosition(posicion + 1);
        return c.charFormat();
    }
    /// The pictures of the document: name and size shown.
    QList<QTextImageFormat> Imagenes(const QTextDocument& doc) {
        // Walks every fragment of every block in document order and keeps the image formats; a
        // document with no pictures gives an empty list.
        QList<QTextImageFormat> r;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    r << it.fragment().charFormat().toImageFormat();
        return r;
    }

    // Members are built in declaration order, so cajas and registro must stay above entorno, which
    // is made from them, and entorno above ed.
    QTemporaryDir tmp;
    TPresentadorGuion cajas;
    TRegistroEditores registro;
    TEntorno entorno = testsupport::EntornoCon(cajas, registro);
    TfraHTMLEditor ed{entorno};
    QStringList abiertas;
    QString elegido;
};

} // namespace

// The link and picture buttons exist with their tooltips and accessible names, sit on the
// background colour's toolbar, and come after it from left to right: colour, link, picture.
TEST_F(Comandos, BotonesTrasElColorDeFondo) {
    QToolButton* enlace = Boton("btnEnlace");
    QToolButton* imagen = Boton("btnImagen");
    ASSERT_NE(enlace, nullptr);
    ASSERT_NE(imagen, nullptr);
    EXPECT_EQ(enlace->toolTip(),
              "Create a link to a Web page, a picture, an e-mail address, or a program.");
    EXPECT_EQ(imagen->toolTip(), "Insert inline picture from a file.");
    QWidget* fondo = ed.findChild<QWidget*>("cedFondo");
    ASSERT_NE(fondo, nullptr);
    EXPECT_EQ(enlace->parentWidget(), fondo->parentWidget()) << "on the second toolbar";
    EXPECT_GT(enlace->x(), fondo->x());
    EXPECT_GT(imagen->x(), enlace->x());
    EXPECT_FALSE(enlace->accessibleName().isEmpty());
    EXPECT_FALSE(imagen->accessibleName().isEmpty());
}

TEST_F(Comandos, EnlaceSobreLaSeleccionVisibleYActivable) {
    Escribir("Visite abc hoy");
    // The selection covers exactly the three characters of "abc".
    const int abc = int(testsupport::Red(ed)->toPlainText().indexOf("abc"));
    Seleccionar(abc, abc + 3);
    // The scripted steps are registered for the frmEnlace dialog that the following button click
    // opens; Terminado tells whether they ran.
    TGuionModal guion;
    guion.Dialogo("frmEnlace", [](QDialog* d) {
        auto* e = static_cast<TfrmEnlace*>(d);
        e->cmbTipo()->setCurrentIndex(1);
        QTest::keyClicks(e->txtURL(), "x.com");
        Hijo<QPushButton>(e, "btnAceptar")->click();
    });
    Boton("btnEnlace")->click();
    EXPECT_TRUE(guion.Terminado());
    // Each of the three selected characters must carry the anchor, the underline and a foreground
    // brush.
    for (int i = abc; i < abc + 3; ++i) {
        const QTextCharFormat f = FormatoEn(i);
        EXPECT_TRUE(f.isAnchor()) << i;
        EXPECT_EQ(f.anchorHref(), "https://x.com");
        EXPECT_TRUE(f.fontUnderline()) << "a link looks like one";
        EXPECT_TRUE(f.hasProperty(QTextFormat::ForegroundBrush));
    }
    // The characters just before and just after the selection stay plain.
    EXPECT_FALSE(FormatoEn(abc - 1).isAnchor()) << "only the selection";
    EXPECT_FALSE(FormatoEn(abc + 3).isAnchor());
    EXPECT_TRUE(ed.HTML().contains("<a href=\"https://x.com\"")) << ed.HTML().toStdString();

    // Ctrl+click on the link opens its address; a plain click does not.
    QTextCursor c(testsupport::Red(ed)->document());
    c.setPosition(abc + 1);
    // Aimed one pixel right of the caret position after the link's first character, so the click
    // lands on the link's text.
    const QPoint punto = testsupport::Red(ed)->cursorRect(c).center() + QPoint(1, 0);
    // A plain click only moves the caret, so nothing is recorded in abiertas.
    QTest::mouseClick(testsupport::Red(ed)->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
    EXPECT_TRUE(abiertas.isEmpty());
    QTest::mouseClick(testsupport::Red(ed)->viewport(), Qt::LeftButton, Qt::ControlModifier, punto);
    EXPECT_EQ(abiertas, QStringList{"https://x.com"});
}

TEST_F(Comandos, EnlaceSinSeleccionYCancelado) {
    Escribir("Escriba: ");
    TGuionModal guion;
    guion.Dialogo("frmEnlace", [](QDialog* d) {
        auto* e = static_cast<TfrmEnlace*>(d);
        // Entry 2 is "mailto:", and SetURL fills the address without typing.
        e->cmbTipo()->setCurrentIndex(2);
        e->SetURL("ventas@x.mx");
        Hijo<QPushButton>(e, "btnAceptar")->click();
    });
    Boton("btnEnlace")->click();
    // With no selection the composed address is inserted as the link's text, here after "Escriba:
    // ".
    EXPECT_EQ(testsupport::Red(ed)->toPlainText().trimmed(), "Escriba: mailto:ventas@x.mx")
        << "with no selection the address is the link's text";
    EXPECT_EQ(FormatoEn(int(testsupport::Red(ed)->toPlainText().indexOf("mailto"))).anchorHref(),
              "mailto:ventas@x.mx");
    testsupport::Red(ed)->insertPlainText(" gracias");
    // size() - 2 points into the " gracias" just inserted, which must not continue the anchor.
    EXPECT_FALSE(FormatoEn(int(testsupport::Red(ed)->toPlainText().size()) - 2).isAnchor())
        << "text typed after the link is plain";

    // This HTML snapshot is what a cancelled dialog must leave untouched.
    const QString antes = ed.HTML();
    guion.Dialogo("frmEnlace", [](QDialog* d) {
        // A non-empty address enables "Aceptar", so the unchanged document is owed to "Cancelar"
        // alone.
        static_cast<TfrmEnlace*>(d)->SetURL("x.com");
        Hijo<QPushButton>(static_cast<TfrmEnlace*>(d), "btnCancelar")->click();
    });
    Boton("btnEnlace")->click();
    EXPECT_EQ(ed.HTML(), antes) << "cancelling leaves the document unchanged";
}

// A link covers exactly the text it was made on: coming back to its end (End, a click, the arrow
// keys) and typing, or starting a new paragraph there, writes plain text; typing inside the link
// extends it.
TEST_F(Comandos, EnlaceCubreSoloSuTexto) {
    using Pasos = std::function<void()>;
    // Key presses go straight to the editor's text widget, as a user's would.
    auto tecla = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(testsupport::Red(ed), k, m);
    };
    auto escribir = [this](const char* t) {
        QTest::keyClicks(testsupport::Red(ed), QString::fromUtf8(t));
    };
    struct Caso {
        const char* nombre;
        Pasos pasos;
        const char* enlazado;  ///< the text the link covers afterwards
        const char* documento; ///< the whole text afterwards
    };
    // Six ways of going on after the link is made; the first five end up after the link and must
    // write plain text, and only the last types inside it.
    const std::vector<Caso> casos = {
        {"End y escribir",
         [&] {
             // Home then End leaves the link and comes back to its end.
             tecla(Qt::Key_Home);
             tecla(Qt::Key_End);
             escribir(" hoy");
         },
         "tienda", "Visite la tienda hoy"},
        {"clic al final y escribir",
         [&] {
             // The click falls 40 pixels past the end of the line, which must put the caret at the
             // end of the block.
             tecla(Qt::Key_Home);
             QTextCursor fin(testsupport::Red(ed)->document());
             fin.movePosition(QTextCursor::EndOfBlock);
             QTest::mouseClick(testsupport::Red(ed)->viewport(), Qt::LeftButton, Qt::NoModifier,
                               testsupport::Red(ed)->cursorRect(fin).center() + QPoint(40, 0));
             // An ASSERT in this void lambda returns only from the lambda, so a failure skips the
             // typing but the loop still checks the result.
             ASSERT_EQ(testsupport::Red(ed)->textCursor().position(), fin.position());
             escribir(" hoy");
         },
         "tienda", "Visite la tienda hoy"},
        {"flechas y escribir",
         [&] {
             // Left enters the link and Right returns to its end.
             tecla(Qt::Key_Left);
             tecla(Qt::Key_Right);
             escribir(" hoy");
         },
         "tienda", "Visite la tienda hoy"},
        {"Enter al final",
         [&] {
             tecla(Qt::Key_Home);
             tecla(Qt::Key_End);
             tecla(Qt::Key_Return);
             escribir("Siguiente");
         },
         "tienda", "Visite la tienda\nSiguiente"},
        {"pegar al final",
         [&] {
             tecla(Qt::Key_Home);
             tecla(Qt::Key_End);
             // The clipboard is filled first, and Ctrl+V pastes " ya" at the link's end.
             QApplication::clipboard()->setText(" ya");
             tecla(Qt::Key_V, Qt::ControlModifier);
         },
         "tienda", "Visite la tienda ya"},
        {"dentro del enlace",
         [&] {
             // Three steps left from the end put the caret between "tie" and "nda", so "X" lands
             // inside the link.
             for (int i = 0; i < 3; ++i)
                 tecla(Qt::Key_Left);
             escribir("X");
         },
         "tieXnda", "Visite la tieXnda"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Iniciar starts each case from an empty document; the expected texts below depend on it.
        ed.Iniciar();
        testsupport::Red(ed)->setFocus();
        escribir("Visite la tienda");
        // Ctrl+Shift+Left selects back to the start of the word, which must be exactly "tienda".
        tecla(Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        ASSERT_EQ(testsupport::Red(ed)->textCursor().selectedText(), "tienda");
        TGuionModal guion;
        guion.Dialogo("frmEnlace", [](QDialog* d) {
            auto* e = static_cast<TfrmEnlace*>(d);
            QTest::keyClick(e->cmbTipo(), Qt::Key_Down);
            QTest::keyClicks(e->txtURL(), "tienda.mx");
            QTest::mouseClick(Hijo<QPushButton>(e, "btnAceptar"), Qt::LeftButton);
        });
        Boton("btnEnlace")->click();
        ASSERT_TRUE(guion.Terminado());
        c.pasos();

        QString enlazado;
        // Concatenates the text of every anchored fragment; every other fragment must show neither
        // an underline nor a foreground brush.
        for (QTextBlock b = testsupport::Red(ed)->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isAnchor()) {
                    enlazado += it.fragment().text();
                    EXPECT_EQ(f.anchorHref(), "https://tienda.mx");
                } else {
                    EXPECT_FALSE(f.fontUnderline()) << it.fragment().text().toStdString();
                    EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush))
                        << "plain text is not drawn as a link: "
                        << it.fragment().text().toStdString();
                }
            }
        EXPECT_EQ(enlazado, c.enlazado);
        EXPECT_EQ(testsupport::Red(ed)->toPlainText(), c.documento);
        // In the exported HTML the anchor holds the link's text and nothing more.
        const QString html = ed.HTML();
        // The non-greedy match takes the first anchor, and the inner tags are stripped before its
        // text is compared; the count of "<a " then shows there is only one anchor.
        const QRegularExpressionMatch ancla = QRegularExpression("<a [^>]*>(.*?)</a>").match(html);
        ASSERT_TRUE(ancla.hasMatch()) << html.toStdString();
        EXPECT_EQ(QString(ancla.captured(1)).remove(QRegularExpression("<[^>]*>")), c.enlazado)
            << html.toStdString();
        EXPECT_EQ(html.count("<a "), 1) << html.toStdString();
    }
}

TEST_F(Comandos, ImagenEnElCaretASuTamanoYErroresEnCajas) {
    // A 30 × 20 picture, so a quarter turn is seen as 20 × 30.
    const QImage src = Distinta(30, 20);
    imagenes::Escribir(tmp.filePath("logo.png"), Codificada(src, "PNG"));
    elegido = tmp.filePath("logo.png");
    Escribir("ab");
    // An empty selection puts the caret between "a" and "b", at position 1.
    const int caret = int(testsupport::Red(ed)->toPlainText().indexOf("b"));
    Seleccionar(caret, caret);
    // Starts true, so a false value proves the call made inside the dialog returned false.
    bool enrutado = true;
    QString copia;
    TGuionModal guion;
    guion.Dialogo("frmInsertarImagen", [&](QDialog* d) {
        auto* i = static_cast<TfrmInsertarImagen*>(d);
        enrutado = TfraHTMLEditor::MostrarErrorNoAtrapado(entorno, "prueba");
        i->btnImagenClick();
        // A quarter turn makes the 30 × 20 picture 20 × 30, the size checked in the document
        // below.
        i->mnRotarClick(90);
        // The working copy's path is taken before "Aceptar" closes the dialog.
        copia = i->Imagen();
        Hijo<QPushButton>(i, "btnAceptar")->click();
    });
    Boton("btnImagen")->click();
    EXPECT_TRUE(guion.Terminado());
    EXPECT_FALSE(enrutado) << "errors inside the dialog go to error boxes";
    EXPECT_TRUE(TfraHTMLEditor::MostrarErrorNoAtrapado(entorno, "despues"))
        << "routing is restored";
    EXPECT_EQ(ed.TextoEstado(1), "despues");

    const QList<QTextImageFormat> imgs = Imagenes(*testsupport::Red(ed)->document());
    ASSERT_EQ(imgs.size(), 1);
    // No width is set on the image format, so it is shown at its own pixel size.
    EXPECT_FALSE(imgs[0].hasProperty(QTextFormat::ImageWidth)) << "no scaling is asked for";
    const QImage enDoc = ed.Imagenes().Imagen(imgs[0].name());
    EXPECT_EQ(enDoc.size(), QSize(20, 30)) << "the edited picture at its own size";
    // In plain text a picture is the object replacement character, and it must sit at the old
    // caret, 1.
    EXPECT_EQ(testsupport::Red(ed)->toPlainText().indexOf(QChar::ObjectReplacementCharacter), caret)
        << "at the caret";
    EXPECT_TRUE(QFileInfo::exists(copia)) << "the working copy stays in the pictures folder";
    // The document keeps its own copy of the picture's data.
    QFile::remove(copia);
    EXPECT_EQ(ed.Imagenes().Imagen(imgs[0].name()).size(), QSize(20, 30));
}

// A picture the editor does not take is said in an error box naming the file the user chose (not
// only in the hidden log): when "Aceptar" is pressed on a picture stretched past the editor's
// limits, and when the working copy cannot be read once the dialog closed.
TEST_F(Comandos, UnaImagenRechazadaSeDiceEnUnaCaja) {
    // A 120 × 6 picture, stretched below to 12000 × 600, past the 10,000 pixels a side that the
    // editor takes.
    imagenes::Escribir(tmp.filePath("tira.png"), Codificada(Distinta(120, 6), "PNG"));
    elegido = tmp.filePath("tira.png");
    Escribir("texto");
    const QString antes = ed.HTML();
    TGuionModal guion;
    bool abierto = false;
    guion.Dialogo("frmInsertarImagen", [&](QDialog* d) {
        auto* i = static_cast<TfrmInsertarImagen*>(d);
        Hijo<QToolButton>(i, "btnImagen")->click();
        Hijo<QPushButton>(i, "btnRedimensionar")->click();
        TfrmImagenRedimensionar* r = i->VentanaRedimensionar();
        // Unchecks the proportion lock so the height can be typed apart from the width.
        Hijo<QToolButton>(r, "btnIguales")->click(); // the height of its own
        Hijo<QSpinBox>(r, "sedAncho")->selectAll();
        QTest::keyClicks(Hijo<QSpinBox>(r, "sedAncho"), "12000");
        Hijo<QSpinBox>(r, "sedAlto")->selectAll();
        QTest::keyClicks(Hijo<QSpinBox>(r, "sedAlto"), "600");
        Hijo<QPushButton>(r, "btnCambiar")->click();
        // The dialog shows the stretched picture before "Aceptar" is pressed.
        ASSERT_EQ(i->Mostrada().size(), QSize(12000, 600));
        Hijo<QPushButton>(i, "btnAceptar")->click();
        // True only if, after "Aceptar", the dialog is still visible and has not been accepted.
        abierto = i->isVisible() && i->result() != QDialog::Accepted;
        // "Cancelar" ends the dialog so the script can finish.
        Hijo<QPushButton>(i, "btnCancelar")->click();
    });
    Boton("btnImagen")->click();
    EXPECT_TRUE(guion.Terminado());
    EXPECT_TRUE(abierto) << "the dialog stays open, so the picture can be made smaller";
    ASSERT_EQ(cajas.Cajas().size(), 1u);
    EXPECT_EQ(cajas.Cajas()[0].icono, TIconoMensaje::Error);
    // The box names the file the user chose, with native separators, and not the working copy.
    EXPECT_TRUE(cajas.Cajas()[0].texto.contains(QDir::toNativeSeparators(elegido)))
        << cajas.Cajas()[0].texto.toStdString();
    // The width is written with a thousands separator.
    EXPECT_TRUE(cajas.Cajas()[0].texto.contains("mide 12,000 × 600 píxeles"))
        << cajas.Cajas()[0].texto.toStdString();
    EXPECT_EQ(ed.HTML(), antes);

    // The working copy spoiled (by another program) between "Aceptar" and the insertion: the
    // dialog has closed when the rest of this step runs, before the editor reads the copy.
    cajas.Limpiar();
    guion.Dialogo("frmInsertarImagen", [&](QDialog* d) {
        auto* i = static_cast<TfrmInsertarImagen*>(d);
        Hijo<QToolButton>(i, "btnImagen")->click();
        Hijo<QPushButton>(i, "btnAceptar")->click();
        // Overwrites the working copy with GIF bytes after "Aceptar", so the editor's later read
        // of the copy fails.
        imagenes::Escribir(i->Imagen(), Gif());
    });
    Boton("btnImagen")->click();
    EXPECT_TRUE(guion.Terminado());
    ASSERT_EQ(cajas.Cajas().size(), 1u);
    EXPECT_TRUE(cajas.Cajas()[0].texto.startsWith("No se pudo cargar la imagen \"" +
                                                  QDir::toNativeSeparators(elegido) + "\""))
        << cajas.Cajas()[0].texto.toStdString();
    // The failure also reaches the editor's log, in its first line.
    EXPECT_TRUE(ed.LineasLog().first().endsWith(": No se pudo cargar la imagen"));
    EXPECT_EQ(ed.HTML(), antes);
}

// Cancelling after choosing a file changes neither the document nor the pictures folder.
TEST_F(Comandos, ImagenCanceladaNoCambiaNada) {
    imagenes::Escribir(tmp.filePath("logo.png"), Codificada(Distinta(5, 5), "PNG"));
    elegido = tmp.filePath("logo.png");
    Escribir("texto");
    const QString antes = ed.HTML();
    TGuionModal guion;
    guion.Dialogo("frmInsertarImagen", [&](QDialog* d) {
        auto* i = static_cast<TfrmInsertarImagen*>(d);
        i->btnImagenClick();
        Hijo<QPushButton>(i, "btnCancelar")->click();
    });
    Boton("btnImagen")->click();
    EXPECT_EQ(ed.HTML(), antes);
    // "Cancelar" removes the working copy, so the pictures folder is left empty.
    EXPECT_TRUE(QDir(tmp.filePath("Imagenes")).isEmpty());
}

TEST_F(Comandos, ImagenSobreviveAlCuerpoYALaPlantilla) {
    const QImage src = Foto(64, 40);
    imagenes::Escribir(tmp.filePath("oferta.jpg"), Codificada(src, "JPG"));
    elegido = tmp.filePath("oferta.jpg");
    Escribir("Oferta ");
    TGuionModal guion;
    guion.Dialogo("frmInsertarImagen", [](QDialog* d) {
        auto* i = static_cast<TfrmInsertarImagen*>(d);
        i->btnImagenClick();
        // The flip makes the inserted picture differ from the source, so the comparison after
        // reloading checks the edited picture.
        i->mnVoltearClick(true);
        Hijo<QPushButton>(i, "btnAceptar")->click();
    });
    Boton("btnImagen")->click();
    ASSERT_EQ(Imagenes(*testsupport::Red(ed)->document()).size(), 1);
    // Converted to RGB32 so the comparisons after reloading do not depend on the pixel format the
    // decoder picks.
    const QImage insertada = ed.Imagenes()
                                 .Imagen(Imagenes(*testsupport::Red(ed)->document())[0].name())
                                 .convertToFormat(QImage::Format_RGB32);

    // The body is saved as "<guid>.html" under a folder with a non-ASCII name, and the template as
    // "oferta.htm" under another folder.
    const QString guid = GuidTexto();
    const QString cuerpo = tmp.filePath("Campañas/" + guid + ".html");
    const QString plantilla = tmp.filePath("Plantillas/oferta.htm");
    QDir().mkpath(QFileInfo(cuerpo).absolutePath());
    QDir().mkpath(QFileInfo(plantilla).absolutePath());
    for (const QString& archivo : {cuerpo, plantilla}) {
        ASSERT_TRUE(ed.GuardarHTML(archivo)) << archivo.toStdString();
        // Next to each saved file goes a folder named "<base name>_files", which must hold exactly
        // the one picture.
        const QString carpeta = QFileInfo(archivo).absolutePath() + "/" +
                                QFileInfo(archivo).completeBaseName() + "_files";
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).size(), 1) << carpeta.toStdString();
        // A second editor, sharing the same environment, loads the file to show the picture comes
        // back from disk.
        TfraHTMLEditor otro(entorno);
        ASSERT_TRUE(otro.CargarHTML(archivo));
        const QList<QTextImageFormat> imgs = Imagenes(*testsupport::Red(otro)->document());
        ASSERT_EQ(imgs.size(), 1) << archivo.toStdString();
        const QImage leida =
            otro.Imagenes().Imagen(imgs[0].name()).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(leida, insertada)
            << "the same picture after saving and loading " << archivo.toStdString();
        EXPECT_TRUE(testsupport::Red(otro)->toPlainText().contains("Oferta "));
    }
}
