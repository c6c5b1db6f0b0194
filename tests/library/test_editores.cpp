// The template and signature editors of the real companion library, end to end: a new entry
// with its name, the names refused, editing an existing entry (its picture kept), the close
// question, and the pages that call them. Pictures of the page and of the editor are written to
// /tmp/tarvex-shots/ when TARVEX_SHOTS is set.
#include "FixtureLibrary.h"
#include "GuionModal.h"
#include "HijosVentana.h"
#include "SinNombreAccesible.h"

#include "common/uDLL.h"
#include "library/fFirmas.h"
#include "library/fPlantillas.h"
#include "library/uFirmas.h"
#include "library/uPlantillas.h"
#include "widgets/uTileView.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <cstdlib>

using namespace librarytest;
using testsupport::TGuionModal;

namespace {

// Finds the child by its object name. EXPECT_NE is used rather than ASSERT_NE because gtest's
// fatal assertions only compile in functions returning void. A missing child is therefore recorded
// with its name, and the null pointer is still returned to the caller.
template <class T> T* Hijo(QWidget* padre, const char* nombre) {
    T* w = padre->findChild<T*>(QString::fromLatin1(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
}

/// Types at the end of the document, as the user would after clicking into it.
void EscribirEnDocumento(QDialog* d, const QString& texto) {
    // The editor's document area is the QTextEdit named "red". Both editors use this name, so the
    // helper serves templates and signatures alike.
    QTextEdit* red = Hijo<QTextEdit>(d, "red");
    red->setFocus();
    // The focus-in is delivered by hand with a mouse reason, so the editor gets the same event a
    // user's click would give it whether or not its window is active.
    QFocusEvent entrada(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(red, &entrada);
    // Moving to the end first makes the typed words follow the loaded content. The later checks
    // rely on this, for example "<p>Original</p>" plus " cambiado" giving "Original cambiado".
    red->moveCursor(QTextCursor::End);
    // Real key events go through the editor's input handling, so the document counts as modified.
    // The close question depends on that: a test that types nothing gets no question.
    QTest::keyClicks(red, texto);
}

void PonerNombre(QDialog* d, const QString& nombre) {
    // The name field needs no key events; setting its text is enough for the save button to read
    // it.
    Hijo<QLineEdit>(d, "txtNombre")->setText(nombre);
}

void Pulsar(QDialog* d, const char* boton) {
    // QPushButton::click emits its signals at once, so the editor's handler has finished, and any
    // box it opens has been scripted through, before the next step of the lambda runs.
    Hijo<QPushButton>(d, boton)->click();
}

/// Presses a button of the close question.
void Responder(QDialog* d, QMessageBox::StandardButton boton) {
    // The close question is expected to be a QMessageBox. If the scripted step landed on another
    // dialog, the cast gives null and the assertion ends this helper before the button lookup.
    auto* caja = qobject_cast<QMessageBox*>(d);
    ASSERT_NE(caja, nullptr);
    caja->button(boton)->click();
}

QString Texto(const QString& ruta) {
    // Saved entries are read back as UTF-8, matching how the first test checks they are written.
    return QString::fromUtf8(testsupport::ReadFile(ruta));
}

class Editores : public LibraryTest {};

} // namespace

TEST_F(Editores, UnaPlantillaNuevaConSuNombre) {
    TGuionModal guion;
    guion.Dialogo("frmEditarPlantilla", [](QDialog* d) {
        // An empty name means a new entry: the title says so and the name can still be typed.
        EXPECT_EQ(d->windowTitle(), "Nueva plantilla");
        EXPECT_FALSE(Hijo<QLineEdit>(d, "txtNombre")->isReadOnly());
        PonerNombre(d, "Promoción Verano");
        EscribirEnDocumento(d, "Ofertas de temporada");
        Pulsar(d, "btnGuardar");
        // Once saved under a name, the editor retitles itself with that name.
        EXPECT_EQ(d->windowTitle(), "Plantilla: Promoción Verano");
        EXPECT_TRUE(Hijo<QLineEdit>(d, "txtNombre")->isReadOnly())
            << "the name is fixed once saved";
        Pulsar(d, "btnCerrar"); // saved: no question
    });
    QString nombre;
    // EditarPlantilla takes the name by reference. An empty name starts a new entry, and on return
    // the name holds the one saved. The result is true only when something was saved.
    EXPECT_TRUE(EditarPlantilla(entorno, nullptr, nombre));
    EXPECT_TRUE(guion.Terminado());
    EXPECT_EQ(nombre, "Promoción Verano");
    // The file is the entry name plus ".html" in the templates folder, with the accented name kept
    // as it is.
    const QByteArray bytes = testsupport::ReadFile(plantillas + "Promoción Verano.html");
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 without a byte-order mark";
    EXPECT_TRUE(QString::fromUtf8(bytes).contains("Ofertas de temporada"));
    // Only the one file appears: the save leaves nothing else behind in the folder.
    EXPECT_EQ(Contenido(plantillas), QStringList{"Promoción Verano.html"});
}

TEST_F(Editores, NombresRechazadosConSuMotivo) {
    // Existing entries in any spelling of the extension, and even a folder with a matching name,
    // make their name taken for a new entry.
    Escribir(plantillas + "Carta.htm", "<p>c</p>");
    Escribir(plantillas + "Lista.HTML", "<p>l</p>");
    QDir().mkpath(plantillas + "Carpeta.html");
    // The cases trace the order of the checks. "  " is refused as empty. "../Fuera" is refused for
    // its separator before the ".." check is reached. "lista" collides with "Lista.HTML" without
    // regard to case, and "Carpeta" collides with the folder "Carpeta.html".
    const struct {
        const char* nombre;
        const char* motivo;
    } casos[] = {
        {"", "Escriba un nombre."},
        {"  ", "Escriba un nombre."},
        {"../Fuera", "El nombre no puede contener separadores de carpeta (/ o \\)."},
        {"..", "El nombre no puede contener \"..\"."},
        {"a:b", "El nombre no puede contener los caracteres : * ? \" < > |"},
        {"Carta", "Ya existe una plantilla con el nombre \"Carta\". Escriba otro nombre."},
        {"lista", "Ya existe una plantilla con el nombre \"lista\". Escriba otro nombre."},
        {"Carpeta", "Ya existe una plantilla con el nombre \"Carpeta\". Escriba otro nombre."},
    };
    TGuionModal guion;
    // This first step only types, so the document is already modified when the first save is
    // refused.
    guion.Dialogo("frmEditarPlantilla",
                  [](QDialog* d) { EscribirEnDocumento(d, "Texto que no se pierde"); });
    for (const auto& c : casos) {
        // Each case is one save attempt in the same open editor. The lambda copies its case, since
        // the step runs later, inside EditarPlantilla.
        guion.Dialogo("frmEditarPlantilla", [c](QDialog* d) {
            PonerNombre(d, QString::fromUtf8(c.nombre));
            Pulsar(d, "btnGuardar");
        });
        // The refusal box that follows each attempt is taken with its default button, and its text
        // is kept for Cajas().
        guion.Caja();
    }
    // The text is still there; closing asks, and "No" leaves without saving.
    guion.Dialogo("frmEditarPlantilla", [](QDialog* d) {
        // The refused saves kept what was typed before them.
        EXPECT_TRUE(Hijo<QTextEdit>(d, "red")->toPlainText().contains("Texto que no se pierde"));
        Pulsar(d, "btnCerrar");
    });
    guion.Dialogo("cajaGuardarCambios", [](QDialog* d) {
        EXPECT_EQ(qobject_cast<QMessageBox*>(d)->text(),
                  "La plantilla fue modificada. ¿Desea guardar los cambios?");
        Responder(d, QMessageBox::No);
    });
    QString nombre;
    // Leaving with "No" saves nothing, so the call returns false and the name stays empty.
    EXPECT_FALSE(EditarPlantilla(entorno, nullptr, nombre));
    EXPECT_TRUE(guion.Terminado());
    EXPECT_EQ(nombre, "");
    QStringList motivos;
    for (const auto& c : casos)
        motivos << QString::fromUtf8(c.motivo);
    // One refusal box per case, in case order, each with exactly its reason.
    EXPECT_EQ(guion.Cajas(), motivos);
    // No refused name created a file, and the existing entries are unchanged.
    EXPECT_EQ(Contenido(plantillas), (QStringList{"Carpeta.html", "Carta.htm", "Lista.HTML"}));
    // Checked one level above the templates folder, where "../Fuera" would have landed.
    EXPECT_FALSE(QFile::exists(entorno.Carpetas.DocumentosBase() + "Fuera.html"));
}

TEST_F(Editores, EditarUnaPlantillaConservaSuImagen) {
    const QByteArray azul = Png(Qt::blue);
    // The picture sits in a "Carta_files" folder beside the page and is referenced by a relative
    // path, so the editor has to resolve it against the template's folder.
    Escribir(plantillas + "Carta_files/image001.png", azul);
    Escribir(plantillas + "Carta.html",
             "<p>Estimado cliente:</p><p><img src=\"Carta_files/image001.png\"></p>");
    TGuionModal guion;
    guion.Dialogo("frmEditarPlantilla", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Plantilla: Carta");
        auto* txt = Hijo<QLineEdit>(d, "txtNombre");
        EXPECT_EQ(txt->text(), "Carta");
        EXPECT_TRUE(txt->isReadOnly());
        EXPECT_TRUE(Hijo<QTextEdit>(d, "red")->toPlainText().contains("Estimado cliente:"));
        EscribirEnDocumento(d, " Saludos");
        Pulsar(d, "btnCerrar");
    });
    guion.Caja(); // the close question: its default "Sí" saves
    QString nombre = "Carta";
    // A non-empty name opens that existing entry; the name is read only and comes back unchanged.
    EXPECT_TRUE(EditarPlantilla(entorno, nullptr, nombre));
    EXPECT_TRUE(guion.Terminado());
    EXPECT_EQ(nombre, "Carta");

    const QString html = Texto(plantillas + "Carta.html");
    EXPECT_TRUE(html.contains("Saludos")) << html.toStdString();
    // Only the first img src is taken. The saved page may rewrite the reference, but it must still
    // point into "Carta_files/".
    const QRegularExpressionMatch m = QRegularExpression("<img[^>]*src=\"([^\"]+)\"").match(html);
    ASSERT_TRUE(m.hasMatch()) << html.toStdString();
    const QString src = m.captured(1);
    EXPECT_TRUE(src.startsWith("Carta_files/")) << src.toStdString();
    QImage imagen(plantillas + src);
    ASSERT_FALSE(imagen.isNull()) << src.toStdString();
    // Reading the pixel proves the saved reference leads to the same blue picture, not merely to
    // some file.
    EXPECT_EQ(imagen.pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(Editores, UnaEntradaHtmSeAbreYSeGuardaComoHtml) {
    // "Ana" exists only as ".htm", and "Luis" only with the extension in capitals.
    Escribir(firmas + "Ana.htm", "<p>Ana López</p>");
    Escribir(firmas + "Luis.HTML", "<p>Luis</p>");
    TGuionModal guion;
    guion.Dialogo("frmEditarFirma", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Firma: Ana");
        EXPECT_TRUE(Hijo<QTextEdit>(d, "red")->toPlainText().contains("Ana López"));
        EscribirEnDocumento(d, ", gerente");
        // Saving then closing asks no question, because the save cleared the modified state.
        Pulsar(d, "btnGuardar");
        Pulsar(d, "btnCerrar");
    });
    guion.Dialogo("frmEditarFirma", [](QDialog* d) {
        // The title shows the file's spelling, "Luis", although the call asked for "luis".
        EXPECT_EQ(d->windowTitle(), "Firma: Luis") << "the name of the file";
        EscribirEnDocumento(d, " Perez");
        Pulsar(d, "btnGuardar");
        Pulsar(d, "btnCerrar");
    });
    QString ana = "Ana", luis = "luis";
    // The two calls consume the two scripted steps in order: first Ana's editor, then Luis's.
    EXPECT_TRUE(EditarFirma(entorno, nullptr, ana));
    EXPECT_TRUE(EditarFirma(entorno, nullptr, luis));
    // The entry is found without regard to case, and the caller's name is corrected to the file's
    // spelling.
    EXPECT_EQ(luis, "Luis");
    EXPECT_TRUE(guion.Terminado());
    EXPECT_EQ(Texto(firmas + "Ana.htm"), "<p>Ana López</p>") << "the old file stays as it was";
    // Saving an ".htm" entry writes a new ".html" beside it rather than replacing it.
    EXPECT_TRUE(Texto(firmas + "Ana.html").contains("Ana López, gerente"));
    // A file whose extension is in capitals is written back in place.
    EXPECT_TRUE(Texto(firmas + "Luis.HTML").contains("Luis Perez"));
    // The folder ends with exactly these three files: Ana's old ".htm", its new ".html", and
    // Luis's file kept in capitals.
    EXPECT_EQ(Contenido(firmas), (QStringList{"Ana.htm", "Ana.html", "Luis.HTML"}));
}

TEST_F(Editores, LaPreguntaAlCerrar) {
    Escribir(plantillas + "Carta.html", "<p>Original</p>");
    QString nombre = "Carta";
    {
        TGuionModal guion;
        // "Cancelar" stays in the editor; "No" leaves the file as it was.
        guion.Dialogo("frmEditarPlantilla", [](QDialog* d) {
            // The leading space keeps the typed word apart from the loaded text.
            EscribirEnDocumento(d, " cambiado");
            Pulsar(d, "btnCerrar");
        });
        // "Cancelar" returns to the same editor, still modified, which the next step then uses.
        guion.Dialogo("cajaGuardarCambios", [](QDialog* d) { Responder(d, QMessageBox::Cancel); });
        // reject() is what Esc does on a QDialog; leaving that way asks the same question.
        guion.Dialogo("frmEditarPlantilla", [](QDialog* d) { d->reject(); }); // Esc
        guion.Dialogo("cajaGuardarCambios", [](QDialog* d) { Responder(d, QMessageBox::No); });
        // Only "No" ended the editing, so nothing was saved and the call returns false.
        EXPECT_FALSE(EditarPlantilla(entorno, nullptr, nombre));
        EXPECT_TRUE(guion.Terminado());
        EXPECT_EQ(Texto(plantillas + "Carta.html"), "<p>Original</p>");
    }

    // Nothing typed: no question.
    TGuionModal otra;
    // Closing without typing opens no box; the script would fail to finish if one appeared.
    otra.Dialogo("frmEditarPlantilla", [](QDialog* d) { Pulsar(d, "btnCerrar"); });
    // An editor closed without saving returns false even when no question was asked.
    EXPECT_FALSE(EditarPlantilla(entorno, nullptr, nombre));
    EXPECT_TRUE(otra.Terminado());
}

// Opening and closing the HTML source pane, with or without editing it, never drops what was
// typed: the close question still comes, and its "Sí" saves the edit.
TEST_F(Editores, ElPanelDeCodigoNoPierdeLoEscrito) {
    // Each case is one way of using the source pane, followed by the text the saved file must then
    // contain.
    struct Caso {
        const char* nombre;
        // std::function lets the two lambdas, which have different types, sit in one vector.
        std::function<void(QDialog*)> editar;
        const char* esperado;
    };
    const std::vector<Caso> casos = {
        {"escrito en el documento y panel abierto y cerrado",
         [](QDialog* d) {
             EscribirEnDocumento(d, " cambiado");
             Hijo<QToolButton>(d, "btnHTML")->click();
             // Two clicks toggle the pane open and shut again without touching it.
             Hijo<QToolButton>(d, "btnHTML")->click();
         },
         "Original cambiado"},
        {"escrito en el panel de código",
         [](QDialog* d) {
             // Typing nothing only focuses the document and moves its cursor, so any modification
             // must come from the pane.
             EscribirEnDocumento(d, "");
             Hijo<QToolButton>(d, "btnHTML")->click();
             auto* codigo = Hijo<QPlainTextEdit>(d, "memHTML");
             // The pane's edit is bracketed by the focus-in and focus-out a user's click in and
             // out would give, so its focus handlers run as they would for a user.
             QFocusEvent entrada(QEvent::FocusIn, Qt::MouseFocusReason);
             QApplication::sendEvent(codigo, &entrada);
             codigo->setPlainText(codigo->toPlainText().replace("Original", "Desde el panel"));
             QFocusEvent salida(QEvent::FocusOut, Qt::MouseFocusReason);
             QApplication::sendEvent(codigo, &salida);
             // The pane is closed before the editor, so its content has to carry back into the
             // document.
             Hijo<QToolButton>(d, "btnHTML")->click();
         },
         "Desde el panel"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The file is rewritten each round because the previous case saved its change into it.
        Escribir(plantillas + "Carta.html", "<p>Original</p>");
        QString nombre = "Carta";
        TGuionModal guion;
        // The lambda captures c by reference. This holds because the step runs inside
        // EditarPlantilla during this iteration, while c is still alive.
        guion.Dialogo("frmEditarPlantilla", [&](QDialog* d) {
            c.editar(d);
            Pulsar(d, "btnCerrar");
        });
        // "Sí" saves, so the call returns true and the file holds the edit.
        guion.Dialogo("cajaGuardarCambios", [](QDialog* d) { Responder(d, QMessageBox::Yes); });
        EXPECT_TRUE(EditarPlantilla(entorno, nullptr, nombre));
        EXPECT_TRUE(guion.Terminado());
        EXPECT_TRUE(Texto(plantillas + "Carta.html").contains(c.esperado))
            << Texto(plantillas + "Carta.html").toStdString();
    }
}

TEST_F(Editores, UnaEntradaSinArchivoLoDiceYNoAbreElEditor) {
    TGuionModal guion;
    // Only a box is scripted, no editor: a missing entry must be reported without opening one.
    guion.Caja();
    QString nombre = "Nada";
    EXPECT_FALSE(EditarPlantilla(entorno, nullptr, nombre));
    EXPECT_TRUE(guion.Terminado());
    EXPECT_EQ(guion.Cajas(), QStringList{"No se encontró la plantilla \"Nada\"."});
    // The name stays as given when nothing was opened.
    EXPECT_EQ(nombre, "Nada");
    // Nothing was created in the folder for the missing entry.
    EXPECT_TRUE(Contenido(plantillas).isEmpty());
}

TEST_F(Editores, LasPaginasLlamanAlEditorYSeRefrescanCuandoGuardo) {
    TfraPlantillas pagPlantillas(entorno);
    // The fixture builds the lists lazily on first use, pointed at the test's folders.
    pagPlantillas.SetPlantillas(&Plantillas());
    TfraFirmas pagFirmas(entorno);
    pagFirmas.SetFirmas(&Firmas());
    pagPlantillas.Actualizar();

    TGuionModal guion;
    // A double click on an empty page is a new entry; closing unsaved refreshes nothing.
    guion.Dialogo("frmEditarPlantilla", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Nueva plantilla");
        Pulsar(d, "btnCerrar");
    });
    // Clicking at (5, 5) on the viewport of an empty view hits no tile.
    QTest::mouseDClick(testsupport::Hijo<TTileView>(pagPlantillas)->viewport(), Qt::LeftButton, {},
                       QPoint(5, 5));
    EXPECT_TRUE(guion.Terminado());

    guion.Dialogo("frmEditarPlantilla", [](QDialog* d) {
        PonerNombre(d, "Bienvenida");
        EscribirEnDocumento(d, "Hola");
        Pulsar(d, "btnGuardar");
        Pulsar(d, "btnCerrar");
    });
    // The "Nueva" button starts a new entry, as the double click did.
    testsupport::Hijo<QToolButton>(pagPlantillas, "btnPlantillaNueva")->click();
    EXPECT_TRUE(guion.Terminado());
    // After a save the page is refreshed, and the new entry becomes the current one.
    EXPECT_EQ(pagPlantillas.NombreActual(), "Bienvenida");
    // "Abrir" is enabled now that there is a tile to open.
    EXPECT_TRUE(testsupport::Hijo<QToolButton>(pagPlantillas, "btnEditar")->isEnabled());

    // "Abrir" edits the current entry.
    guion.Dialogo("frmEditarPlantilla", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Plantilla: Bienvenida");
        EscribirEnDocumento(d, " a todos");
        Pulsar(d, "btnGuardar");
        Pulsar(d, "btnCerrar");
    });
    testsupport::Hijo<QToolButton>(pagPlantillas, "btnEditar")->click();
    EXPECT_TRUE(guion.Terminado());
    EXPECT_TRUE(Texto(plantillas + "Bienvenida.html").contains("Hola a todos"));

    guion.Dialogo("frmEditarFirma", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Nueva firma");
        PonerNombre(d, "Saludos");
        EscribirEnDocumento(d, "Atentamente, Ana");
        Pulsar(d, "btnGuardar");
        Pulsar(d, "btnCerrar");
    });
    // The signatures page's new button has the same object name as the templates page's.
    testsupport::Hijo<QToolButton>(pagFirmas, "btnPlantillaNueva")->click();
    EXPECT_TRUE(guion.Terminado());
    EXPECT_EQ(pagFirmas.NombreActual(), "Saludos");
    EXPECT_TRUE(QFile::exists(firmas + "Saludos.html"));
}

// Enter on the current tile opens its entry, as "Abrir" does, on both pages.
TEST_F(Editores, EnterSobreUnTileAbreSuEntrada) {
    Escribir(plantillas + "Carta.html", "<p>c</p>");
    Escribir(firmas + "Ana.html", "<p>Ana</p>");
    TfraPlantillas pagPlantillas(entorno);
    pagPlantillas.SetPlantillas(&Plantillas());
    TfraFirmas pagFirmas(entorno);
    pagFirmas.SetFirmas(&Firmas());
    struct Caso {
        TfraListaHTML* pagina;
        const char* dialogo;
        const char* titulo;
    };
    for (const Caso& c : {Caso{&pagPlantillas, "frmEditarPlantilla", "Plantilla: Carta"},
                          Caso{&pagFirmas, "frmEditarFirma", "Firma: Ana"}}) {
        SCOPED_TRACE(c.titulo);
        // After the refresh, the page's only tile is current, at row 0.
        c.pagina->Actualizar();
        TTileView* vista = testsupport::Hijo<TTileView>(*c.pagina);
        // Both the main Return key and the keypad Enter key are tried.
        for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter}) {
            TGuionModal guion;
            QString titulo;
            // The title is captured by reference so it can be checked after the editor has closed.
            guion.Dialogo(c.dialogo, [&titulo](QDialog* d) {
                titulo = d->windowTitle();
                Pulsar(d, "btnCerrar");
            });
            // The key goes to the view itself, which then opens the current entry.
            QTest::keyClick(vista, tecla);
            EXPECT_TRUE(guion.Terminado());
            EXPECT_EQ(titulo, QString::fromUtf8(c.titulo));
        }
    }
}

// Every control of the template and signature editors has a name for a screen reader.
TEST_F(Editores, CadaControlDeLosEditoresTieneNombre) {
    TGuionModal guion;
    // Both steps are queued before either call. Each dialog is matched by its object name.
    for (const char* dialogo : {"frmEditarPlantilla", "frmEditarFirma"})
        guion.Dialogo(dialogo, [dialogo](QDialog* d) {
            EXPECT_EQ(testsupport::ControlesSinNombreAccesible(*d).join(", ").toStdString(), "")
                << dialogo;
            Pulsar(d, "btnCerrar");
        });
    QString plantilla, firma;
    // Empty names open new editors. The results are ignored because only the controls' names are
    // checked.
    EditarPlantilla(entorno, nullptr, plantilla);
    EditarFirma(entorno, nullptr, firma);
    EXPECT_TRUE(guion.Terminado());
}
