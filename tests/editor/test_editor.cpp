// The HTML editor frame: change tracking, the source pane, files with pictures, signatures,
// merge fields, the formatting commands, links, the log and the error display.
#include "EntornoPrueba.h"
#include "GuionModal.h"
#include "Hijos.h"
#include "ManejoEditor.h"
#include "PartesEditor.h"
#include "SinNombreAccesible.h"
#include "ayuda.h"
#include "campaigns/uCampaigns.h"
#include "common/uMyMessage.h"
#include "common/uRegistroEditores.h"
#include "editor/fHTMLEditor.h"
#include "editor/fInsertarTabla.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QToolButton>

using namespace ayuda;
using testsupport::TGuionModal;

namespace {

// Fixture for the editor tests. Each test gets a fresh temporary folder, a scripted message-box
// presenter and an editor registry, wired into one environment. The desktop hooks record sounds
// and opened URLs instead of acting. The file, colour and table choosers answer "cancelled" unless
// a test replaces them.
class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        // Sounds are kept in order, so tests can count them and check which kind was requested,
        // e.g. exactly one TSonido::Exclamacion.
        entorno.Escritorio.sonido = [this](TSonido s) { sonidos.push_back(s); };
        // Opening a link only records its text and reports success, so link tests can compare what
        // would have been opened.
        entorno.Escritorio.abrirUrl = [this](const QUrl& u) {
            abiertas << u.toString();
            return true;
        };
        // An empty path makes every file dialog act as cancelled until a test installs its own
        // chooser.
        entorno.Escritorio.elegirArchivo = [](QWidget*, const TDialogoArchivo&) {
            return QString();
        };
        // An invalid QColor is how a cancelled colour choice is reported.
        entorno.Escritorio.elegirColor = [](QWidget*, const QColor&, const QString&) {
            return QColor();
        };
        // Returning false is a cancelled table dialog; the row and column arguments are left
        // untouched.
        entorno.Escritorio.elegirTabla = [](QWidget*, int&, int&) { return false; };
        // Every Ruta path lives in tmp, so a test without a valid temporary folder stops during
        // setup.
        ASSERT_TRUE(tmp.isValid());
    }

    // Finds a toolbar button by object name; findChild yields null when no child has that name.
    static QToolButton* Boton(TfraHTMLEditor& ed, const char* nombre) {
        return ed.findChild<QToolButton*>(nombre);
    }
    // Joins a relative path, which may hold subfolders such as "firmas/Ventas.htm", onto the
    // temporary folder.
    QString Ruta(const QString& rel) const { return tmp.path() + "/" + rel; }

    // C++ initialises members in declaration order. So tmp, cajas and registro exist before
    // entorno is built from cajas and registro, and entorno is destroyed before them.
    QTemporaryDir tmp;
    TPresentadorGuion cajas;
    TRegistroEditores registro;
    TEntorno entorno = testsupport::EntornoCon(cajas, registro);
    // Filled by the sonido hook installed in SetUp.
    std::vector<TSonido> sonidos;
    // Filled by the abrirUrl hook; tests clear it before each check that counts entries.
    QStringList abiertas;
};

} // namespace

// A fresh frame starts empty and unmodified, with blank status panels and neither the source pane
// nor the log shown. It is in HTML mode, with Arial 12 offered and the merge fields listed in
// CamposCombinacion order with none chosen.
TEST_F(Editor, UnMarcoNuevo) {
    TfraHTMLEditor ed(entorno);
    EXPECT_TRUE(ed.Vacio());
    EXPECT_FALSE(ed.Modificado());
    EXPECT_EQ(ed.TextoEstado(0), "");
    EXPECT_EQ(ed.TextoEstado(1), "");
    EXPECT_FALSE(ed.HTMLVisible());
    EXPECT_FALSE(Hijo<QPlainTextEdit>(&ed, "memLog")->isVisibleTo(&ed));
    EXPECT_EQ(ed.ModoEdicion(), TModoEdicion::meHTML);
    EXPECT_EQ(Hijo<QComboBox>(&ed, "cmbFuente")->currentText(), "Arial");
    EXPECT_EQ(Hijo<QComboBox>(&ed, "cmbTamano")->currentText(), "12");
    // The ASSERT stops the test before the loop can index CamposCombinacion past its end when the
    // counts differ.
    ASSERT_EQ(testsupport::CmbCampos(ed)->count(), int(CamposCombinacion.size()));
    for (int i = 0; i < testsupport::CmbCampos(ed)->count(); ++i)
        EXPECT_EQ(testsupport::CmbCampos(ed)->itemText(i), CamposCombinacion[size_t(i)]);
    // Index -1 means no field is preselected, so choosing any entry, even the first, changes the
    // index and can be acted on.
    EXPECT_EQ(testsupport::CmbCampos(ed)->currentIndex(), -1);
    EXPECT_EQ(Boton(ed, "btnNegrita")->toolTip(), "Make the selected text bold.");
    EXPECT_EQ(Boton(ed, "btnLorem")->text(), "lorem ipsum");
    // Reached with Tab, never by a click: the document keeps its caret and selection.
    EXPECT_EQ(Boton(ed, "btnNegrita")->focusPolicy(), Qt::TabFocus);
}

// The font list shows entry 1 at this point, yet the first text typed must get Arial 12, not the
// font the list displays.
TEST_F(Editor, PrimeraEntradaDaArial12YNoModifica) {
    TfraHTMLEditor ed(entorno);
    Hijo<QComboBox>(&ed, "cmbFuente")
        ->setCurrentIndex(1); // the list's text is not what counts: the last applied
    // Focusing the empty document puts in a blank that carries the format. Neither the modified
    // flag nor emptiness reacts to it.
    Enfocar(testsupport::Red(ed));
    EXPECT_FALSE(ed.Modificado());
    EXPECT_TRUE(ed.Vacio()) << "the blank that carries the format is not content";
    QTest::keyClicks(testsupport::Red(ed), "Hola");
    EXPECT_EQ(testsupport::Red(ed)->toPlainText(), "Hola")
        << "no blank before the first character typed";
    // QTextCursor::charFormat gives the format of the character before the position. Position
    // indexOf("Hola") + 1 therefore reads the 'H'.
    QTextCursor c(testsupport::Red(ed)->document());
    c.setPosition(testsupport::Red(ed)->toPlainText().indexOf("Hola") + 1);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(c.charFormat().fontPointSize(), 12);
    EXPECT_TRUE(ed.Modificado()) << "typing sets the flag";
    // Typing sets Modificado(), but panel 0 only changes when SetModificado writes it.
    EXPECT_EQ(ed.TextoEstado(0), "") << "but only the property writes the status text";
    EXPECT_FALSE(ed.Vacio());
}

// The modified flag and OnChange follow real edits of the focused document only, and not loading,
// empty commands, pane toggling or saving.
TEST_F(Editor, ModificadoSoloPorSusCausas) {
    Escribir(Ruta("a.html"), "<p>Texto cargado</p>");
    TfraHTMLEditor ed(entorno);
    int cambios = 0;
    // Counts every OnChange emission, whatever its sender.
    QObject::connect(&ed, &TfraHTMLEditor::OnChange, [&](QObject*) { ++cambios; });

    // Before the first focus nothing is tracked: loading and commands leave the flag alone.
    ASSERT_TRUE(ed.CargarHTML(Ruta("a.html")));
    // The sample text is inserted before the document was ever focused, so tracking has not
    // started yet.
    Boton(ed, "btnLorem")->click();
    EXPECT_FALSE(ed.Modificado());
    EXPECT_EQ(cambios, 0);

    Enfocar(testsupport::Red(ed));
    EXPECT_FALSE(ed.Modificado()) << "entering a document is no change";
    // Bold with no selection only changes the caret format, so no character changes and the flag
    // stays clear.
    Boton(ed, "btnNegrita")->click();
    EXPECT_FALSE(ed.Modificado()) << "bold for what is typed next changes no text";
    testsupport::Red(ed)->selectAll();
    Boton(ed, "btnNegrita")->click();
    EXPECT_TRUE(ed.Modificado());
    EXPECT_GT(cambios, 0);

    // SetModificado is what writes "Modificado" into panel 0, and clearing the flag blanks the
    // panel again.
    ed.SetModificado(true);
    EXPECT_EQ(ed.TextoEstado(0), "Modificado");
    ed.SetModificado(false);
    EXPECT_EQ(ed.TextoEstado(0), "");

    // While the source pane is being edited, changes of the document are not tracked.
    Enfocar(Hijo<QPlainTextEdit>(&ed, "memHTML"));
    EXPECT_EQ(ed.ModoEdicion(), TModoEdicion::meTXT);
    Boton(ed, "btnLorem")->click();
    EXPECT_FALSE(ed.Modificado());
    // Leaving the pane and focusing the document must return to meHTML, or the next keystroke
    // would not be tracked.
    Desenfocar(Hijo<QPlainTextEdit>(&ed, "memHTML"));
    Enfocar(testsupport::Red(ed));
    EXPECT_EQ(ed.ModoEdicion(), TModoEdicion::meHTML);
    QTest::keyClicks(testsupport::Red(ed), "x");
    EXPECT_TRUE(ed.Modificado());

    // Applying the source announces the change with the frame as sender, and keeps the change
    // typed before it: a close question must still see it.
    QObject* emisor = nullptr;
    // Connected after the counter, so both lambdas fire on each emission; this one keeps the last
    // sender.
    QObject::connect(&ed, &TfraHTMLEditor::OnChange, [&](QObject* s) { emisor = s; });
    // The "x" typed above set the flag. Applying the pane must not clear it, or closing would skip
    // the unsaved-changes question.
    ed.AplicarCodigo();
    EXPECT_TRUE(ed.Modificado());
    EXPECT_EQ(emisor, &ed);
    // Showing and hiding the pane with nothing changed is no change.
    ed.SetModificado(false);
    ed.MostrarHTML(true);
    ed.MostrarHTML(false);
    EXPECT_FALSE(ed.Modificado());

    // Saving is no change.
    Enfocar(testsupport::Red(ed));
    ed.SetModificado(false);
    ASSERT_TRUE(ed.GuardarHTML(Ruta("b.html")));
    EXPECT_FALSE(ed.Modificado());
}

// Showing the pane copies HTML() into it. Typing in the document keeps the pane in step, and edits
// in the pane rebuild the document live.
TEST_F(Editor, PanelDeCodigoIdaYVuelta) {
    TfraHTMLEditor ed(entorno);
    Enfocar(testsupport::Red(ed));
    QTest::keyClicks(testsupport::Red(ed), "Primero");
    ed.MostrarHTML(true);
    EXPECT_TRUE(ed.HTMLVisible());
    EXPECT_TRUE(Boton(ed, "btnHTML")->isChecked());
    // Right after showing, the pane holds exactly the document's HTML.
    EXPECT_EQ(Hijo<QPlainTextEdit>(&ed, "memHTML")->toPlainText(), ed.HTML());

    // Typing in the document keeps the pane current.
    QTest::keyClicks(testsupport::Red(ed), " segundo");
    EXPECT_EQ(Hijo<QPlainTextEdit>(&ed, "memHTML")->toPlainText(), ed.HTML());
    EXPECT_TRUE(Hijo<QPlainTextEdit>(&ed, "memHTML")->toPlainText().contains("Primero segundo"));

    // Editing the pane rebuilds the document keystroke by keystroke, without echo.
    Enfocar(Hijo<QPlainTextEdit>(&ed, "memHTML"));
    QString codigo = Hijo<QPlainTextEdit>(&ed, "memHTML")->toPlainText();
    codigo.replace("segundo", "<b>tercero</b>");
    // setPlainText on the focused pane rebuilds the document at once. The pane keeps the text as
    // typed instead of being replaced by the regenerated HTML.
    Hijo<QPlainTextEdit>(&ed, "memHTML")->setPlainText(codigo);
    EXPECT_TRUE(testsupport::Red(ed)->toPlainText().contains("Primero tercero"));
    EXPECT_EQ(Hijo<QPlainTextEdit>(&ed, "memHTML")->toPlainText(), codigo)
        << "the pane is not rewritten while typed in";
    Desenfocar(Hijo<QPlainTextEdit>(&ed, "memHTML"));

    // Hiding applies the pane; the document keeps the edit and its format.
    ed.MostrarHTML(false);
    EXPECT_FALSE(ed.HTMLVisible());
    EXPECT_FALSE(Boton(ed, "btnHTML")->isChecked());
    EXPECT_TRUE(testsupport::Red(ed)->toPlainText().contains("Primero tercero"));
    EXPECT_TRUE(ed.HTML().contains("font-weight:700"));

    // A change the pane never saw (made while it was not tracked) survives showing and hiding.
    ed.MostrarHTML(true);
    Enfocar(Hijo<QPlainTextEdit>(&ed, "memHTML"));
    Desenfocar(Hijo<QPlainTextEdit>(&ed, "memHTML"));
    Boton(ed, "btnLorem")->click();
    ed.MostrarHTML(false);
    EXPECT_TRUE(testsupport::Red(ed)->toPlainText().contains("Lorem ipsum"));
}

TEST_F(Editor, PanelDeCodigoConImagenes) {
    Escribir(Ruta("foto.png"), Imagen(Qt::red));
    TfraHTMLEditor ed(entorno);
    // The picture is inserted before any focus; it still has to survive the pane round trip.
    ASSERT_TRUE(ed.InsertarImagen(Ruta("foto.png")));
    ed.MostrarHTML(true);
    ed.MostrarHTML(false);
    // Huella describes the document together with ed.Imagenes(). A count of exactly 1 means the
    // pane round trip neither lost nor doubled the picture.
    EXPECT_EQ(Huella(*testsupport::Red(ed)->document(), ed.Imagenes()).count("imagen 6x4 #ff0000"),
              1);
    // GuardarHTML does not create the target folder, so saving into the missing "c" fails.
    EXPECT_FALSE(ed.GuardarHTML(Ruta("c/cuerpo.html"))) << "the folder must exist";
    QDir().mkpath(Ruta("c"));
    ASSERT_TRUE(ed.GuardarHTML(Ruta("c/cuerpo.html")));
    // After saving, pictures are named relative to the body: saving c/cuerpo.html writes
    // cuerpo_files/image001.png.
    EXPECT_TRUE(ed.HTML().contains("src=\"cuerpo_files/image001.png\""));
    ed.MostrarHTML(true);
    ed.MostrarHTML(false);
    // The picture still resolves under its saved relative name after another pane round trip.
    EXPECT_EQ(Huella(*testsupport::Red(ed)->document(), ed.Imagenes()).count("imagen 6x4 #ff0000"),
              1)
        << "the saved name still shows the picture";
}

// Bold, italic and underline on "abcdef": with no selection (caret at 2 or at the end) the text
// stays as it is and what is typed next ("X") takes the toggled style of the caret's format; a
// partial selection "bcd", or all of it; starting plain, with only "c" styled, or all styled.
// Masks give the styled characters of "abcdef" afterwards, and whether "X" is styled.
TEST_F(Editor, AlternarEstilosTabla) {
    // One row of the style table. Each mask has one character per letter of "abcdef", where '1'
    // means styled.
    struct Caso {
        const char* seleccion;
        const char* inicial;
        const char* negritaCursiva;
        const char* subrayado;
        // With the caret at 2 and "011000", the character before the caret is styled, so the
        // toggle turns the style off and "X" is '0'. With "001000" it turns on and "X" is '1'.
        char escrito = '-'; ///< the style of "X" typed at the caret ('-': nothing typed)
    };
    // Bold and italic share a column because they behave the same way. A partial selection that is
    // not wholly styled becomes wholly styled: "001000" on "bcd" gives "011100". Underline
    // differs: the same selection with "c" underlined loses all underline, giving "000000".
    const std::vector<Caso> casos = {
        {"ninguna", "000000", "000000", "000000", '1'},
        {"ninguna", "011000", "011000", "011000", '0'},
        {"ninguna", "001000", "001000", "001000", '1'},
        {"ninguna", "111111", "111111", "111111", '0'},
        {"parcial", "000000", "011100", "011100"},
        {"parcial", "001000", "011100", "000000"},
        {"parcial", "111111", "100011", "100011"},
        {"total", "000000", "111111", "111111"},
        {"total", "001000", "111111", "000000"},
        {"total", "111111", "000000", "000000"},
        {"final", "000000", "000000", "000000", '1'},
        {"final", "111111", "111111", "111111", '0'},
    };
    const std::pair<TEstiloLetra, const char*> estilos[] = {
        {TEstiloLetra::Negrita, "btnNegrita"},
        {TEstiloLetra::Cursiva, "btnCursiva"},
        {TEstiloLetra::Subrayado, "btnSubrayado"}};
    // Any weight above Medium counts as bold, so QFont::Bold (700) is styled and Normal (400) is
    // not.
    auto tiene = [](const QTextCharFormat& f, TEstiloLetra e) {
        switch (e) {
        case TEstiloLetra::Negrita:
            return f.fontWeight() > QFont::Medium;
        case TEstiloLetra::Cursiva:
            return f.fontItalic();
        case TEstiloLetra::Subrayado:
            return f.fontUnderline();
        }
        return false;
    };
    for (const auto& [estilo, boton] : estilos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(boton) + " " + c.seleccion + " " + c.inicial);
            // A new frame for each case, so no caret format or undo history carries over between
            // cases.
            TfraHTMLEditor ed(entorno);
            QTextCursor cur(testsupport::Red(ed)->document());
            cur.insertText("abcdef");
            // Each styled letter is selected alone and merged, which leaves its neighbours
            // unstyled.
            for (int i = 0; i < 6; ++i) {
                if (c.inicial[i] == '1') {
                    Seleccionar(ed, i, i + 1);
                    QTextCharFormat f;
                    if (estilo == TEstiloLetra::Negrita)
                        f.setFontWeight(QFont::Bold);
                    else if (estilo == TEstiloLetra::Cursiva)
                        f.setFontItalic(true);
                    else
                        f.setFontUnderline(true);
                    testsupport::Red(ed)->textCursor().mergeCharFormat(f);
                }
            }
            const std::string sel = c.seleccion;
            if (sel == "ninguna")
                Caret(ed, 2);
            else if (sel == "parcial")
                Seleccionar(ed, 1, 4);
            else if (sel == "total")
                Seleccionar(ed, 0, 6);
            else
                Caret(ed, 6);
            // Clicking the button rather than calling AlternarEstilo also checks that the button
            // is wired to the right style.
            Boton(ed, boton)->click();
            if (c.escrito != '-')
                QTest::keyClicks(testsupport::Red(ed), "X");
            const QString texto = testsupport::Red(ed)->toPlainText();
            std::string mascara;
            char escrito = '-';
            // Each character is read at i + 1, which reads the character itself. The "X" goes into
            // escrito, and the six letters build the mask.
            for (int i = 0; i < texto.size(); ++i) {
                QTextCursor leer(testsupport::Red(ed)->document());
                leer.setPosition(i + 1);
                const char m = tiene(leer.charFormat(), estilo) ? '1' : '0';
                if (texto[i] == 'X')
                    escrito = m;
                else
                    mascara += m;
            }
            EXPECT_EQ(mascara, estilo == TEstiloLetra::Subrayado ? c.subrayado : c.negritaCursiva);
            EXPECT_EQ(escrito, c.escrito);
            // The length shows that the click inserted nothing and that "X" was typed only in the
            // caret cases.
            EXPECT_EQ(texto.size(), c.escrito == '-' ? 6 : 7);
        }
    }
}

TEST_F(Editor, FuenteTamanoYColoresSoloEnElRango) {
    TfraHTMLEditor ed(entorno);
    QTextCursor(testsupport::Red(ed)->document()).insertText("abcdef");
    // Applies all four properties to whatever is selected, or to the caret format when nothing is.
    auto aplicar = [&ed] {
        ed.ElegirFuente(Hijo<QComboBox>(&ed, "cmbFuente")->findText("Georgia"));
        ed.ElegirTamano(Hijo<QComboBox>(&ed, "cmbTamano")->findText("36"));
        // An alpha of 20 is passed, but the check below expects the opaque colour, so transparency
        // is dropped.
        ed.SetColorLetra(QColor(0, 128, 0, 20));
        ed.SetColorFondo(QColor(Qt::yellow));
    };
    auto revisar = [&ed](const QString& conFormato) {
        const QString texto = testsupport::Red(ed)->toPlainText();
        for (int i = 0; i < texto.size(); ++i) {
            QTextCursor leer(testsupport::Red(ed)->document());
            leer.setPosition(i + 1);
            const QTextCharFormat f = leer.charFormat();
            const bool enRango = conFormato.contains(texto[i]);
            SCOPED_TRACE(texto.mid(i, 1).toStdString());
            EXPECT_EQ(f.fontFamilies().toStringList().contains("Georgia"), enRango);
            EXPECT_EQ(f.fontPointSize() == 36, enRango);
            EXPECT_EQ(f.foreground().color() == QColor(0, 128, 0), enRango) << "opaque colour";
            EXPECT_EQ(f.background().color() == QColor(Qt::yellow), enRango);
        }
    };
    // A selection takes them.
    Seleccionar(ed, 1, 2);
    // With "b" selected, only "b" gets the font, size and both colours, and the frame then reports
    // Georgia and 36.
    aplicar();
    revisar("b");
    EXPECT_EQ(ed.FontName(), "Georgia");
    EXPECT_EQ(ed.FontSize(), 36);
    // With no selection, no character changes: what is typed next at the caret takes them.
    testsupport::Red(ed)->undo();
    testsupport::Red(ed)->undo();
    testsupport::Red(ed)->undo();
    testsupport::Red(ed)->undo();
    revisar("");
    // Caret at 4, between "d" and "e". Applying there changes no letter, but "XY" typed next takes
    // all four properties.
    Caret(ed, 4);
    aplicar();
    revisar("");
    QTest::keyClicks(testsupport::Red(ed), "XY");
    EXPECT_EQ(testsupport::Red(ed)->toPlainText(), "abcdXYef");
    revisar("XY");
    // A size or font that is not an entry of its list is ignored.
    ed.ElegirTamano(-1);
    ed.ElegirTamano(99);
    ed.ElegirFuente(-1);
    EXPECT_EQ(ed.FontSize(), 36);
    EXPECT_EQ(ed.FontName(), "Georgia");
}

TEST_F(Editor, ColoresAbrenSinColorYElDeLaPaginaConElActual) {
    TfraHTMLEditor ed(entorno);
    std::vector<QColor> iniciales;
    // Records the colour each dialog opens with and always answers red.
    entorno.Escritorio.elegirColor = [&](QWidget*, const QColor& inicial, const QString&) {
        iniciales.push_back(inicial);
        return QColor(Qt::red);
    };
    ed.findChild<QToolButton*>("cedLetra")->click();
    ed.findChild<QToolButton*>("cedFondoDocumento")->click();
    ed.findChild<QToolButton*>("cedFondoDocumento")->click();
    ASSERT_EQ(iniciales.size(), 3u);
    // The letter colour dialog opens with no colour. The page colour dialog opens with the page's
    // current colour: white at first, red after it was set to red.
    EXPECT_FALSE(iniciales[0].isValid());
    EXPECT_EQ(iniciales[1], QColor(Qt::white));
    EXPECT_EQ(iniciales[2], QColor(Qt::red));
    EXPECT_TRUE(ed.HTML().contains("bgcolor=\"#ff0000\""));
    // Iniciar resets the letter colour to black and the background to white, and drops the page's
    // bgcolor.
    ed.Iniciar();
    EXPECT_EQ(ed.ColorLetra(), QColor(Qt::black));
    EXPECT_EQ(ed.ColorFondo(), QColor(Qt::white));
    EXPECT_FALSE(ed.HTML().contains("bgcolor"));
}

// Wherever the caret is, the sample text goes to the end of the document. Six clicks give sample
// paragraphs 1 to 5 and then 5 again, followed by one empty paragraph.
TEST_F(Editor, TextoDeEjemploSiempreAlFinal) {
    TfraHTMLEditor ed(entorno);
    for (int clic = 0; clic < 6; ++clic) {
        // The caret is put back at the start before each click to show that its position is
        // ignored.
        Caret(ed, 0);
        Boton(ed, "btnLorem")->click();
    }
    // The sixth click repeats paragraph 5, so TextoEjemplo stops advancing there.
    const int esperados[6] = {1, 2, 3, 4, 5, 5};
    QTextBlock b = testsupport::Red(ed)->document()->begin();
    for (int n : esperados) {
        ASSERT_TRUE(b.isValid());
        EXPECT_EQ(b.text(), TextoEjemplo(n));
        b = b.next();
    }
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.text(), "") << "each ends with a new paragraph";
    EXPECT_FALSE(b.next().isValid());
}

// A merge field goes in at the caret without replacing the selection. "abc" selected in "xxabcxx"
// gives "xxabc[NOMBRE]xx". Afterwards the list returns to no selection.
TEST_F(Editor, CampoDeCombinacionEnElCaretSinReemplazar) {
    TfraHTMLEditor ed(entorno);
    QTextCursor(testsupport::Red(ed)->document()).insertText("xxabcxx");
    Seleccionar(ed, 2, 5);
    const int nombre = testsupport::CmbCampos(ed)->findText("[NOMBRE]");
    testsupport::CmbCampos(ed)->setCurrentIndex(nombre);
    // setCurrentIndex only selects the entry; ElegirCampo is the call that inserts it.
    ed.ElegirCampo(nombre);
    EXPECT_EQ(testsupport::Red(ed)->toPlainText(), "xxabc[NOMBRE]xx");
    EXPECT_EQ(testsupport::CmbCampos(ed)->currentIndex(), -1);

    // Inside a word, and by Enter in the list.
    Caret(ed, 1);
    testsupport::CmbCampos(ed)->setCurrentIndex(testsupport::CmbCampos(ed)->findText("[GIRO]"));
    // Pressing Return in the list also inserts the field. Caret 1 puts it inside the word:
    // "x[GIRO]x...".
    QTest::keyClick(testsupport::CmbCampos(ed), Qt::Key_Return);
    EXPECT_EQ(testsupport::Red(ed)->toPlainText(), "x[GIRO]xabc[NOMBRE]xx");
    EXPECT_EQ(testsupport::CmbCampos(ed)->currentIndex(), -1);
}

TEST_F(Editor, TamanoConEnter) {
    TfraHTMLEditor ed(entorno);
    QTextCursor(testsupport::Red(ed)->document()).insertText("ab");
    Seleccionar(ed, 0, 1);
    Hijo<QComboBox>(&ed, "cmbTamano")
        ->setCurrentIndex(Hijo<QComboBox>(&ed, "cmbTamano")->findText("20"));
    // Enter in the size list applies the shown size to the selected "a", read back at position 1.
    QTest::keyClick(Hijo<QComboBox>(&ed, "cmbTamano"), Qt::Key_Enter);
    EXPECT_EQ(ed.FontSize(), 20);
    QTextCursor leer(testsupport::Red(ed)->document());
    leer.setPosition(1);
    EXPECT_EQ(leer.charFormat().fontPointSize(), 20);
}

// FirmasDeCarpeta yields a callable that lists .htm and .html files whatever the case of the
// extension. It skips other files and folders named like HTML files. The list shows each name
// without its last suffix.
TEST_F(Editor, FirmasDeLaCarpeta) {
    Escribir(Ruta("firmas/Ventas.htm"), "<p>v</p>");
    Escribir(Ruta("firmas/Direccion.2024.HTML"), "<p>d</p>");
    Escribir(Ruta("firmas/notas.txt"), "x");
    QDir().mkpath(Ruta("firmas/Carpeta.html"));
    QStringList nombres;
    // The trailing () calls the returned lister at once.
    for (const QString& r : TfraHTMLEditor::FirmasDeCarpeta(Ruta("firmas"))())
        nombres << QFileInfo(r).fileName();
    nombres.sort();
    EXPECT_EQ(nombres, (QStringList{"Direccion.2024.HTML", "Ventas.htm"}));

    TfraHTMLEditor ed(entorno);
    ed.SetFirmas(TfraHTMLEditor::FirmasDeCarpeta(Ruta("firmas")));
    QStringList entradas;
    for (int i = 0; i < Hijo<QComboBox>(&ed, "cmbFirmas")->count(); ++i)
        entradas << Hijo<QComboBox>(&ed, "cmbFirmas")->itemText(i);
    entradas.sort();
    EXPECT_EQ(entradas, (QStringList{"Direccion.2024", "Ventas"}));
    // With no entry chosen, the list shows "Firmas" as placeholder text.
    EXPECT_EQ(Hijo<QComboBox>(&ed, "cmbFirmas")->placeholderText(), "Firmas");
}

// A signature picture shares its relative name with a body picture but has other pixels. Both must
// show and be saved separately. A signature deleted after listing adds nothing.
TEST_F(Editor, FirmaConImagenAlFinalYFirmaBorrada) {
    // The signature's picture has the same relative name as one of the body, with other pixels.
    Escribir(Ruta("firmas/Firma_files/image001.png"), Imagen(Qt::blue));
    Escribir(Ruta("firmas/Firma.html"),
             "<p>Saludos, <b>Ana</b></p><p><img src=\"Firma_files/image001.png\"></p>");
    Escribir(Ruta("firmas/Borrada.html"), "<p>no</p>");
    Escribir(Ruta("cuerpo/Firma_files/image001.png"), Imagen(Qt::red));
    Escribir(Ruta("cuerpo/base.html"), "<p>Hola <img src=\"Firma_files/image001.png\"></p>");

    TfraHTMLEditor ed(entorno);
    ASSERT_TRUE(ed.CargarHTML(Ruta("cuerpo/base.html")));
    // SetFirmas takes a lister. Its entries are read here, so deleting a file afterwards leaves
    // the entry listed.
    ed.SetFirmas([this] {
        return QStringList{Ruta("firmas/Firma.html"), Ruta("firmas/Borrada.html")};
    });
    ASSERT_EQ(Hijo<QComboBox>(&ed, "cmbFirmas")->count(), 2);
    QFile::remove(Ruta("firmas/Borrada.html"));

    Caret(ed, 0);
    const QString antes = ed.HTML();
    // Entry 1 names a file that no longer exists: the document, panel 1 and the sound list all
    // stay unchanged.
    ed.ElegirFirma(1);
    EXPECT_EQ(ed.HTML(), antes) << "a deleted signature changes nothing";
    EXPECT_EQ(ed.TextoEstado(1), "");
    EXPECT_TRUE(sonidos.empty());

    // Index -1 is answered only with the default sound.
    ed.ElegirFirma(-1);
    ASSERT_EQ(sonidos.size(), 1u);
    EXPECT_EQ(sonidos[0], TSonido::Predeterminado);

    ed.ElegirFirma(0);
    // Unlike the merge-field list, the signature list keeps the chosen entry selected.
    EXPECT_EQ(Hijo<QComboBox>(&ed, "cmbFirmas")->currentIndex(), 0);
    const QString texto = testsupport::Red(ed)->toPlainText();
    EXPECT_TRUE(texto.startsWith("Hola ")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Saludos, Ana"));
    EXPECT_GT(texto.indexOf("Saludos"), texto.indexOf("Hola")) << "appended at the end";
    // Both pictures appear with their own pixels (red from the body, blue from the signature),
    // although their relative names are the same.
    const QString huella = Huella(*testsupport::Red(ed)->document(), ed.Imagenes());
    EXPECT_TRUE(huella.contains("imagen 6x4 #ff0000"));
    EXPECT_TRUE(huella.contains("imagen 6x4 #0000ff")) << huella.toStdString();

    // Saved elsewhere, both pictures are written with their own pixels.
    QDir().mkpath(Ruta("campanas"));
    // Saved into a new folder, the two pictures are numbered in document order: image001 is the
    // body's red one and image002 the signature's blue one.
    ASSERT_TRUE(ed.GuardarHTML(Ruta("campanas/{0000}.html")));
    const QStringList archivos = QDir(Ruta("campanas/{0000}_files")).entryList(QDir::Files);
    ASSERT_EQ(archivos.size(), 2);
    EXPECT_EQ(Leer(Ruta("campanas/{0000}_files/image001.png")), Imagen(Qt::red));
    EXPECT_EQ(Leer(Ruta("campanas/{0000}_files/image002.png")), Imagen(Qt::blue));
}

// Only blanks, whitespace, empty paragraphs and &nbsp; count as empty. A picture, a table or one
// visible character does not.
TEST_F(Editor, VacioSegunContenido) {
    Escribir(Ruta("foto.png"), Imagen(Qt::red));
    TfraHTMLEditor ed(entorno);
    EXPECT_TRUE(ed.Vacio());
    Enfocar(testsupport::Red(ed)); // puts a blank into the empty document
    EXPECT_TRUE(ed.Vacio());
    QTest::keyClicks(testsupport::Red(ed), "   ");
    testsupport::Red(ed)->textCursor().insertBlock();
    EXPECT_TRUE(ed.Vacio());
    ASSERT_TRUE(ed.InsertarImagen(Ruta("foto.png")));
    EXPECT_FALSE(ed.Vacio());
    ed.Iniciar();
    EXPECT_TRUE(ed.Vacio());
    ed.InsertarTabla(2, 2);
    EXPECT_FALSE(ed.Vacio());
    ed.SetHTML("<p>&nbsp;</p>");
    EXPECT_TRUE(ed.Vacio());
    ed.SetHTML("<p>.</p>");
    EXPECT_FALSE(ed.Vacio());
}

TEST_F(Editor, DeshacerRehacer) {
    TfraHTMLEditor ed(entorno);
    // Undo with nothing to undo plays the exclamation sound.
    ed.findChild<QToolButton*>("btnDeshacer")->click();
    ASSERT_EQ(sonidos.size(), 1u);
    EXPECT_EQ(sonidos[0], TSonido::Exclamacion);
    ed.findChild<QToolButton*>("btnRehacer")->click();
    EXPECT_EQ(sonidos.size(), 1u) << "redo with nothing to redo is silent";
    QTest::keyClicks(testsupport::Red(ed), "abc");
    ed.Deshacer();
    EXPECT_EQ(testsupport::Red(ed)->toPlainText(), "");
    ed.Rehacer();
    EXPECT_EQ(testsupport::Red(ed)->toPlainText(), "abc");
}

// Bullets and numbering switch one list between disc and decimal. Numbering clicked on a numbered
// item removes the list. Tab keeps indent 1, and alignment and table insertion act on the caret's
// block.
TEST_F(Editor, ListasAlineacionYTabla) {
    TfraHTMLEditor ed(entorno);
    QTextCursor(testsupport::Red(ed)->document()).insertText("uno");
    Caret(ed, 1);
    Boton(ed, "btnBullets")->click();
    ASSERT_TRUE(testsupport::Red(ed)->textCursor().currentList());
    EXPECT_EQ(testsupport::Red(ed)->textCursor().currentList()->format().style(),
              QTextListFormat::ListDisc);
    Boton(ed, "btnNumbering")->click();
    EXPECT_EQ(testsupport::Red(ed)->textCursor().currentList()->format().style(),
              QTextListFormat::ListDecimal);
    // Tab does not nest the item: lists have one level.
    QTest::keyClick(testsupport::Red(ed), Qt::Key_Tab);
    EXPECT_EQ(testsupport::Red(ed)->textCursor().currentList()->format().indent(), 1);
    Boton(ed, "btnNumbering")->click();
    EXPECT_FALSE(testsupport::Red(ed)->textCursor().currentList());

    Boton(ed, "btnCentrado")->click();
    // The mask keeps only horizontal alignment, so vertical flags cannot disturb the comparison.
    EXPECT_EQ(testsupport::Red(ed)->textCursor().blockFormat().alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    Boton(ed, "btnIzquierda")->click();
    EXPECT_EQ(testsupport::Red(ed)->textCursor().blockFormat().alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    // The fixture's table chooser answers cancelled, so no table may appear.
    Boton(ed, "btnTabla")->click(); // cancelled
    EXPECT_FALSE(ed.HTML().contains("<table"));
    entorno.Escritorio.elegirTabla = [](QWidget*, int& f, int& c) {
        f = 3;
        c = 4;
        return true;
    };
    Boton(ed, "btnTabla")->click();
    QTextCursor c(testsupport::Red(ed)->document());
    // A new cursor at the caret's position is used to ask which table the caret ended up in.
    c.setPosition(testsupport::Red(ed)->textCursor().position());
    ASSERT_TRUE(c.currentTable());
    EXPECT_EQ(c.currentTable()->rows(), 3);
    EXPECT_EQ(c.currentTable()->columns(), 4);
}

// AbrirEnlace opens only http, https (in any case) and mailto links, and reports whether it did.
// Every other scheme or a bare path is refused and logged.
TEST_F(Editor, EnlacesSoloHttpHttpsYMailto) {
    TfraHTMLEditor ed(entorno);
    struct Caso {
        const char* href;
        bool abre;
    };
    const std::vector<Caso> casos = {
        {"https://www.ejemplo.com.mx/ofertas", true},
        {"HTTP://ejemplo.com", true},
        {"mailto:ventas@ejemplo.com.mx", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"smb://servidor/recurso", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.href);
        abiertas.clear();
        EXPECT_EQ(ed.AbrirEnlace(c.href), c.abre);
        EXPECT_EQ(abiertas.size(), c.abre ? 1 : 0);
    }
    // The log shows the newest line first, so its top line names the last refused link.
    EXPECT_TRUE(ed.LineasLog().first().endsWith("Enlace no permitido: smb://servidor/recurso"));

    // Ctrl + click on a link of the document opens it; a plain click only places the caret.
    ed.resize(500, 300);
    ed.show();
    ed.SetHTML("<p><a href=\"https://ejemplo.com.mx/\">Visite nuestro sitio web</a></p>");
    QApplication::processEvents();
    const QRect r = testsupport::Red(ed)->cursorRect(QTextCursor(testsupport::Red(ed)->document()));
    // Twenty pixels right of the position-0 caret rectangle lands inside the link text.
    const QPoint p = r.center() + QPoint(20, 0);
    abiertas.clear();
    QTest::mouseClick(testsupport::Red(ed)->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_TRUE(abiertas.isEmpty());
    QTest::mouseClick(testsupport::Red(ed)->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
    EXPECT_EQ(abiertas, QStringList{"https://ejemplo.com.mx/"});
}

// Each log line is prefixed with a day, a month word, a four-digit year and the time. The newest
// line comes first. Copying joins the lines with '\n', and btnLOG shows and hides the log pane.
TEST_F(Editor, BitacoraNuevaPrimeroCopiarYBorrar) {
    TfraHTMLEditor ed(entorno);
    ed.AddLog("uno");
    ed.AddLog("dos");
    ASSERT_EQ(ed.LineasLog().size(), 2);
    static const QRegularExpression formato("^\\d\\d \\S+ \\d{4} \\d\\d:\\d\\d: dos$");
    EXPECT_TRUE(formato.match(ed.LineasLog().first()).hasMatch())
        << ed.LineasLog().first().toStdString();
    EXPECT_TRUE(
        Hijo<QPlainTextEdit>(&ed, "memLog")->toPlainText().startsWith(ed.LineasLog().first()));
    ed.CopiarLog();
    EXPECT_EQ(QApplication::clipboard()->text(), ed.LineasLog().join('\n'));
    ed.BorrarLog();
    EXPECT_TRUE(Hijo<QPlainTextEdit>(&ed, "memLog")->toPlainText().isEmpty());
    Boton(ed, "btnLOG")->click();
    EXPECT_TRUE(Hijo<QPlainTextEdit>(&ed, "memLog")->isVisibleTo(&ed));
    EXPECT_TRUE(Boton(ed, "btnLOG")->isChecked());
    Boton(ed, "btnLOG")->click();
    EXPECT_FALSE(Hijo<QPlainTextEdit>(&ed, "memLog")->isVisibleTo(&ed));
}

// InsertarImagen refuses a file that does not decode, an extension other than JPEG or PNG even
// when the content is a PNG, and a missing file. It leaves the document as it was and logs the
// failure.
TEST_F(Editor, ImagenQueNoSeCarga) {
    Escribir(Ruta("falsa.png"), "esto no es una imagen");
    Escribir(Ruta("foto.gif"), Imagen(Qt::red, 2, 2, "PNG"));
    TfraHTMLEditor ed(entorno);
    const QString antes = ed.HTML();
    EXPECT_FALSE(ed.InsertarImagen(Ruta("falsa.png")));
    EXPECT_FALSE(ed.InsertarImagen(Ruta("foto.gif"))) << "JPEG or PNG by extension";
    EXPECT_FALSE(ed.InsertarImagen(Ruta("no-existe.jpg")));
    EXPECT_EQ(ed.HTML(), antes);
    EXPECT_TRUE(ed.LineasLog().first().endsWith(": No se pudo cargar la imagen"));
}

// MostrarErrorNoAtrapado writes the message to panel 1 of every registered frame and reports
// whether any frame got it. Frames register in construction order and unregister when destroyed.
TEST_F(Editor, ErroresEnLasBarrasDeEstado) {
    EXPECT_FALSE(TfraHTMLEditor::MostrarErrorNoAtrapado(entorno, "sin editores"));
    {
        TfraHTMLEditor a(entorno), b(entorno);
        EXPECT_EQ(registro.Abiertos(), (QList<IEditorRegistrado*>{&a, &b}));
        EXPECT_TRUE(TfraHTMLEditor::MostrarErrorNoAtrapado(entorno, "Fallo inesperado"));
        EXPECT_EQ(a.TextoEstado(1), "Fallo inesperado");
        EXPECT_EQ(b.TextoEstado(1), "Fallo inesperado");
        {
            // While this guard lives, routing is off: the call returns false and the panels keep
            // their earlier text.
            TRegistroEditores::TSuspenderEnrutamiento suspender(&registro);
            EXPECT_FALSE(TfraHTMLEditor::MostrarErrorNoAtrapado(entorno, "en el dialogo"));
            EXPECT_EQ(a.TextoEstado(1), "Fallo inesperado");
        }
        EXPECT_TRUE(TfraHTMLEditor::MostrarErrorNoAtrapado(entorno, "otro"));

        // Double-clicking the panel shows its text in a plain box.
        cajas.Limpiar();
        // Double-clicking status panel 1 shows its current text in a box with just an Ok button.
        QTest::mouseDClick(a.findChild<QLabel*>("sbPanel1"), Qt::LeftButton);
        ASSERT_EQ(cajas.Cajas().size(), 1u);
        EXPECT_EQ(cajas.Cajas()[0].texto, "otro");
        EXPECT_EQ(cajas.Cajas()[0].flags, mb::Ok);
    }
    // Both frames left the registry when they went out of scope.
    EXPECT_TRUE(registro.Abiertos().isEmpty());
}

// Each environment routes errors to its own frames only; a frame built on an environment without
// a registry is listed nowhere, and its failing commands go to the error box.
TEST_F(Editor, CadaEntornoEnrutaASusMarcos) {
    TRegistroEditores otroRegistro;
    TEntorno otro = testsupport::EntornoCon(cajas, otroRegistro);
    TEntorno sinRegistro = testsupport::EntornoCon(cajas);
    TfraHTMLEditor a(entorno), b(otro), c(sinRegistro);
    EXPECT_EQ(registro.Abiertos(), (QList<IEditorRegistrado*>{&a}));
    EXPECT_EQ(otroRegistro.Abiertos(), (QList<IEditorRegistrado*>{&b}));

    EXPECT_TRUE(TfraHTMLEditor::MostrarErrorNoAtrapado(entorno, "del primero"));
    EXPECT_EQ(a.TextoEstado(1), "del primero");
    EXPECT_EQ(b.TextoEstado(1), "");
    EXPECT_EQ(c.TextoEstado(1), "");
    {
        TRegistroEditores::TSuspenderEnrutamiento suspender(&otroRegistro);
        EXPECT_FALSE(TfraHTMLEditor::MostrarErrorNoAtrapado(otro, "suspendido"));
        EXPECT_TRUE(TfraHTMLEditor::MostrarErrorNoAtrapado(entorno, "sigue"))
            << "suspending one registry leaves the other's routing alone";
    }
    EXPECT_EQ(b.TextoEstado(1), "");
    EXPECT_FALSE(TfraHTMLEditor::MostrarErrorNoAtrapado(sinRegistro, "a nadie"));

    // The table chooser throws, so the click's command fails. c has no registry, so the error goes
    // to an error box containing the exception text and not to any panel.
    sinRegistro.Escritorio.elegirTabla = [](QWidget*, int&, int&) -> bool {
        throw std::runtime_error("sin tabla");
    };
    cajas.Limpiar();
    Boton(c, "btnTabla")->click();
    ASSERT_EQ(cajas.Cajas().size(), 1u);
    EXPECT_EQ(cajas.Cajas()[0].flags, mb::Error);
    EXPECT_TRUE(cajas.Cajas()[0].texto.contains("sin tabla"));
    // a still shows "sigue" from the routed call above, so c's failure reached a's panel neither
    // directly nor by routing.
    EXPECT_EQ(a.TextoEstado(1), "sigue") << "another environment's failure is not routed here";
    EXPECT_EQ(c.TextoEstado(1), "");
}

// A plain file named "a_files" blocks the picture folder, so the save fails before "a.html" is
// touched. A failed load keeps the document. Only a successful save emits OnGuardar and plays the
// asterisk sound.
TEST_F(Editor, ArchivoQueNoSePuedeLeerNiEscribir) {
    Escribir(Ruta("a.html"), "<p>anterior</p>");
    Escribir(Ruta("a_files"), "no es carpeta");
    TfraHTMLEditor ed(entorno);
    Escribir(Ruta("foto.png"), Imagen(Qt::red));
    // The picture is what makes the save need the a_files folder.
    ed.InsertarImagen(Ruta("foto.png"));
    int guardados = 0, abiertos = 0;
    QObject::connect(&ed, &TfraHTMLEditor::OnGuardar, [&](QObject*) { ++guardados; });
    QObject::connect(&ed, &TfraHTMLEditor::OnAbrir, [&](QObject*) { ++abiertos; });

    cajas.Limpiar();
    EXPECT_FALSE(ed.GuardarHTML(Ruta("a.html")));
    EXPECT_EQ(Leer(Ruta("a.html")), "<p>anterior</p>");
    EXPECT_TRUE(ed.TextoEstado(1).startsWith("No se pudo crear la carpeta"));
    ASSERT_EQ(cajas.Cajas().size(), 1u) << "a failed save also says so in a box";
    EXPECT_EQ(cajas.Cajas()[0].flags, mb::Error);
    EXPECT_EQ(guardados, 0);
    EXPECT_TRUE(sonidos.empty());

    const QString antes = ed.HTML();
    EXPECT_FALSE(ed.CargarHTML(Ruta("no-existe.html")));
    EXPECT_TRUE(ed.TextoEstado(1).startsWith("No se pudo abrir el archivo"));
    EXPECT_EQ(ed.HTML(), antes);
    EXPECT_EQ(abiertos, 0);

    // A save with no blocking file succeeds once and plays exactly one sound.
    ASSERT_TRUE(ed.GuardarHTML(Ruta("b.html")));
    EXPECT_EQ(guardados, 1);
    ASSERT_EQ(sonidos.size(), 1u);
    EXPECT_EQ(sonidos[0], TSonido::Asterisco);
}

// Opening offers both extensions and defaults to html. Saving shows only .html in its filter but
// defaults to htm, and starts in the SetRutaDefault folder.
TEST_F(Editor, PlantillasConSusDialogos) {
    Escribir(Ruta("plantillas/Promo.html"), "<p>Promo de <i>junio</i></p>");
    TfraHTMLEditor ed(entorno);
    ed.SetRutaDefault(Ruta("plantillas"));
    std::vector<TDialogoArchivo> dialogos;
    entorno.Escritorio.elegirArchivo = [&](QWidget*, const TDialogoArchivo& d) {
        dialogos.push_back(d);
        // The chooser answers by the dialog's guardar flag: a save goes to Copia.htm and an open
        // reads Promo.html, both in the folder given.
        return d.guardar ? d.carpeta + "/Copia.htm" : d.carpeta + "/Promo.html";
    };
    Boton(ed, "btnAbrirPlantilla")->click();
    EXPECT_TRUE(testsupport::Red(ed)->toPlainText().contains("Promo de junio"));
    Boton(ed, "btnGuardarPlantilla")->click();
    EXPECT_TRUE(Leer(Ruta("plantillas/Copia.htm")).contains("junio"));
    ASSERT_EQ(dialogos.size(), 2u);
    EXPECT_EQ(dialogos[0].filtro, "Plantillas HTML (*.html *.htm)");
    EXPECT_EQ(dialogos[0].extension, "html");
    EXPECT_EQ(dialogos[0].etiqueta, "Archivo HTML");
    EXPECT_EQ(dialogos[1].filtro, "Plantilla HTML (*.html)");
    EXPECT_EQ(dialogos[1].extension, "htm");
    EXPECT_EQ(dialogos[1].carpeta, Ruta("plantillas"));
}

// A template saved with "Guardar plantilla" (".htm" unless the user types another extension) is
// offered by "Abrir plantilla" beside the ".html" ones. The real file dialogs, used from the
// keyboard.
TEST_F(Editor, LaPlantillaGuardadaSeOfreceAlAbrir) {
    // An empty chooser makes the frame use its own file dialogs. TGuionModal drives them by object
    // name.
    entorno.Escritorio.elegirArchivo = {};
    Escribir(Ruta("plantillas/Promo.html"), "<p>Promo</p>");
    TfraHTMLEditor ed(entorno);
    ed.SetRutaDefault(Ruta("plantillas"));
    ed.resize(700, 400);
    ed.show();
    QTest::keyClicks(testsupport::Red(ed), "Carta de junio");
    TGuionModal guion;
    guion.Dialogo("fsdGuardarPlantilla", [](QDialog* d) {
        auto* nombre = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nombre, nullptr);
        // Only "Carta" is typed, and the default suffix turns it into Carta.htm.
        QTest::keyClicks(nombre, "Carta");
        QTest::keyClick(nombre, Qt::Key_Return);
    });
    Boton(ed, "btnGuardarPlantilla")->click();
    ASSERT_TRUE(guion.Terminado());
    ASSERT_TRUE(QFile::exists(Ruta("plantillas/Carta.htm")));

    QStringList listadas;
    guion.Dialogo("fodAbrirPlantilla", [&](QDialog* d) {
        auto* modelo = d->findChild<QFileSystemModel*>();
        ASSERT_NE(modelo, nullptr);
        const QModelIndex carpeta = modelo->index(Ruta("plantillas"));
        // The listing arrives from the model's own thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return modelo->rowCount(carpeta) >= 2; }, 10000));
        QTest::qWait(200);
        for (int i = 0; i < modelo->rowCount(carpeta); ++i)
            listadas << modelo->index(i, 0, carpeta).data().toString();
        auto* nombre = d->findChild<QLineEdit*>("fileNameEdit");
        QTest::keyClicks(nombre, "Carta.htm");
        QTest::keyClick(nombre, Qt::Key_Return);
    });
    // Iniciar clears the document, so the text checked afterwards can only come from the opened
    // file.
    ed.Iniciar();
    Boton(ed, "btnAbrirPlantilla")->click();
    ASSERT_TRUE(guion.Terminado());
    listadas.sort();
    EXPECT_EQ(listadas, (QStringList{"Carta.htm", "Promo.html"}));
    EXPECT_TRUE(testsupport::Red(ed)->toPlainText().contains("Carta de junio"));
}

// Saving a template again never leaves two files (two tiles) of one name: "Promo" typed where
// "Promo.html" is (the program's other editors write ".html") saves into that file once the user
// agrees, and into none when the user does not.
TEST_F(Editor, GuardarDeNuevoUnaPlantillaNoLaDuplica) {
    entorno.Escritorio.elegirArchivo = {};
    Escribir(Ruta("plantillas/Promo.html"), "<p>Promo de mayo</p>");
    TfraHTMLEditor ed(entorno);
    ed.SetRutaDefault(Ruta("plantillas"));
    ed.resize(700, 400);
    ed.show();
    ASSERT_TRUE(ed.CargarHTML(Ruta("plantillas/Promo.html")));
    // The caret is moved to the end so " y junio" is appended after the loaded text.
    QTextCursor fin(testsupport::Red(ed)->document());
    fin.movePosition(QTextCursor::End);
    testsupport::Red(ed)->setTextCursor(fin);
    QTest::keyClicks(testsupport::Red(ed), " y junio");
    struct Caso {
        int respuesta;
        bool guardada;
    };
    // No comes first, so the Yes round must be what writes "junio" into the existing file.
    for (const Caso c : {Caso{mb::IdNo, false}, Caso{mb::IdYes, true}}) {
        SCOPED_TRACE(c.respuesta);
        cajas.Limpiar();
        cajas.Responder(c.respuesta);
        TGuionModal guion;
        guion.Dialogo("fsdGuardarPlantilla", [](QDialog* d) {
            auto* nombre = d->findChild<QLineEdit*>("fileNameEdit");
            QTest::keyClicks(nombre, "Promo");
            QTest::keyClick(nombre, Qt::Key_Return);
        });
        Boton(ed, "btnGuardarPlantilla")->click();
        ASSERT_TRUE(guion.Terminado());
        ASSERT_EQ(cajas.Cajas().size(), 1u);
        EXPECT_EQ(cajas.Cajas()[0].texto,
                  "Ya existe la plantilla \"Promo\" (" +
                      QDir::toNativeSeparators(Ruta("plantillas/Promo.html")) +
                      "). ¿Desea reemplazarla?");
        EXPECT_EQ(cajas.Cajas()[0].icono, TIconoMensaje::Pregunta);
        EXPECT_EQ(QDir(Ruta("plantillas")).entryList(QDir::Files), QStringList{"Promo.html"});
        EXPECT_EQ(Leer(Ruta("plantillas/Promo.html")).contains("junio"), c.guardada);
    }
}

// A body saved, loaded and saved again keeps what it shows. Each document is built, saved as
// a campaign body, loaded into a new editor, saved into another folder and loaded again; every
// step must show the same fingerprint, and the pictures must be files of the last folder.
TEST_F(Editor, IdaYVueltaDeDocumentos) {
    Escribir(Ruta("fotos/foto.png"), Imagen(QColor(0x12, 0x34, 0x56), 8, 5));
    Escribir(Ruta("fotos/foto.jpg"), Imagen(Qt::white, 9, 9, "JPG"));
    Escribir(Ruta("plantillas/Promo_files/image001.png"), Imagen(Qt::green, 7, 3));
    // The body's picture is relative to the template's own folder, which differs from where the
    // campaign is saved.
    Escribir(Ruta("plantillas/Promo.html"),
             "<html><body bgcolor=\"#ffeedd\"><p>Promo <img src=\"Promo_files/image001.png\">"
             "</p></body></html>");
    Escribir(Ruta("firmas/Firma_files/image001.png"), Imagen(Qt::blue, 4, 4));
    Escribir(Ruta("firmas/Firma.html"),
             "<p><b>Ana</b> Ventas</p><p><img src=\"Firma_files/image001.png\"></p>");
    // The file's bytes are written as given, and its meta tag declares the charset they must be
    // read with.
    Escribir(
        Ruta("viejo/w1252.html"),
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=windows-1252\"></head><body><p>Se\xF1or, le cuesta 10 \x80</p></body></html>");
    {
        // The newsletter markup comes from the fixtures folder named by the build macro, and its
        // logo is written beside it.
        QFile f(QStringLiteral(TARVEX_EDITOR_FIXTURES "/boletin.html"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        Escribir(Ruta("boletin/boletin.html"), f.readAll());
        Escribir(Ruta("boletin/boletin_files/logo.png"), Imagen(QColor(0xE8, 0x59, 0x0C), 40, 20));
    }

    using Armar = std::function<void(TfraHTMLEditor&)>;
    // Builds a step that inserts UTF-8 text at the caret of the given frame.
    auto texto = [](const char* t) {
        return [t](TfraHTMLEditor& ed) {
            testsupport::Red(ed)->insertPlainText(QString::fromUtf8(t));
        };
    };
    auto seleccionarTodo = [](TfraHTMLEditor& ed) { testsupport::Red(ed)->selectAll(); };
    struct Caso {
        const char* nombre;
        Armar armar;
        // Files expected in the body's picture folder after each save.
        int imagenes;        ///< pictures that must be files of the saved body
        // Huella marks these as unresolved; the newsletter has one, a web picture that stays a web
        // reference.
        int sinResolver = 0; ///< references that are not this program's to read
    };
    const std::vector<Caso> casos = {
        {"texto con ñ y €", texto("Año 2024, señor: 10 € — ¡gracias!"), 0},
        {"negrita",
         [&](TfraHTMLEditor& ed) {
             texto("abc def")(ed);
             seleccionarTodo(ed);
             ed.AlternarEstilo(TEstiloLetra::Negrita);
         },
         0},
        {"cursiva",
         [&](TfraHTMLEditor& ed) {
             texto("abc def")(ed);
             Seleccionar(ed, 1, 3);
             ed.AlternarEstilo(TEstiloLetra::Cursiva);
         },
         0},
        {"subrayado",
         [&](TfraHTMLEditor& ed) {
             texto("abc def")(ed);
             Seleccionar(ed, 2, 6);
             ed.AlternarEstilo(TEstiloLetra::Subrayado);
         },
         0},
        {"fuente y tamaño",
         [&](TfraHTMLEditor& ed) {
             texto("abc def")(ed);
             Seleccionar(ed, 1, 6);
             ed.ElegirFuente(6);
             ed.ElegirTamano(10);
         },
         0},
        {"colores",
         [&](TfraHTMLEditor& ed) {
             texto("abc def")(ed);
             Seleccionar(ed, 1, 4);
             ed.SetColorLetra(QColor(0xAA, 0x11, 0x22));
             ed.SetColorFondo(QColor(0xFF, 0xFF, 0x00));
         },
         0},
        {"alineación",
         [&](TfraHTMLEditor& ed) {
             texto("centrado")(ed);
             ed.Alinear(TAlineacion::Centrado);
             testsupport::Red(ed)->textCursor().insertBlock();
             texto("derecha")(ed);
             ed.Alinear(TAlineacion::Derecha);
         },
         0},
        {"listas",
         [&](TfraHTMLEditor& ed) {
             texto("uno")(ed);
             ed.AlternarVinetas();
             testsupport::Red(ed)->textCursor().insertBlock();
             texto("dos")(ed);
             testsupport::Red(ed)->textCursor().insertBlock();
             ed.AlternarVinetas();
             texto("tres")(ed);
             ed.AlternarNumeracion();
         },
         0},
        {"tabla",
         [&](TfraHTMLEditor& ed) {
             texto("antes")(ed);
             ed.InsertarTabla(2, 3);
             texto("celda")(ed);
         },
         0},
        {"enlace",
         [&](TfraHTMLEditor& ed) {
             ed.SetHTML("<p>Visite <a href=\"https://www.ejemplo.com.mx/?a=1&amp;b=2\">el "
                        "sitio</a> o <a href=\"mailto:ventas@ejemplo.com.mx\">escriba</a></p>");
         },
         0},
        {"color de página",
         [&](TfraHTMLEditor& ed) {
             texto("fondo")(ed);
             ed.SetColorFondoDocumento(QColor(0xDD, 0xEE, 0xFF));
         },
         0},
        {"imagen de archivo",
         [&](TfraHTMLEditor& ed) {
             texto("foto: ")(ed);
             ed.InsertarImagen(Ruta("fotos/foto.png"));
             ed.InsertarImagen(Ruta("fotos/foto.jpg"));
             // The same PNG is inserted twice but is stored once, so the case expects 2 files: one
             // PNG and one JPG.
             ed.InsertarImagen(Ruta("fotos/foto.png"));
         },
         2},
        {"plantilla de otra carpeta",
         [&](TfraHTMLEditor& ed) { ed.CargarHTML(Ruta("plantillas/Promo.html")); }, 1},
        {"firma con imagen",
         [&](TfraHTMLEditor& ed) {
             texto("Cuerpo")(ed);
             ed.AgregarFirma(Ruta("firmas/Firma.html"));
         },
         1},
        {"windows-1252 con meta",
         [&](TfraHTMLEditor& ed) { ed.CargarHTML(Ruta("viejo/w1252.html")); }, 0},
        {"boletín de otro programa",
         [&](TfraHTMLEditor& ed) { ed.CargarHTML(Ruta("boletin/boletin.html")); }, 2, 1},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // n increases once per case, so every case gets its own folders: campanas0 and otra0/sub,
        // then campanas1 and otra1/sub.
        const QString campanas = Ruta(QString("campanas%1").arg(n));
        const QString otra = Ruta(QString("otra%1/sub").arg(n++));
        QDir().mkpath(campanas);
        QDir().mkpath(otra);
        TfraHTMLEditor ed(entorno);
        // The document is focused first, as when a user builds it, so tracking is active during
        // armar.
        Enfocar(testsupport::Red(ed));
        c.armar(ed);
        // The fingerprint of the freshly built document is the reference for each later load.
        const QString huella = Huella(*testsupport::Red(ed)->document(), ed.Imagenes());
        EXPECT_EQ(huella.count("sin-resolver"), c.sinResolver) << huella.toStdString();

        const QString cuerpo = campanas + "/{ABCD}.html";
        ASSERT_TRUE(ed.GuardarHTML(cuerpo));
        // The body text the campaign keeps names the pictures as the file does.
        EXPECT_EQ(ed.HTML(), QString::fromUtf8(Leer(cuerpo)));
        // Only pictures held as files are written; a remote reference adds no file.
        EXPECT_EQ(QDir(campanas + "/{ABCD}_files").entryList(QDir::Files).size(), c.imagenes);

        TfraHTMLEditor ed2(entorno);
        ASSERT_TRUE(ed2.CargarHTML(cuerpo));
        EXPECT_EQ(Huella(*testsupport::Red(ed2)->document(), ed2.Imagenes()).toStdString(),
                  huella.toStdString());
        // Saved over itself, then elsewhere: the pictures were read at load and are not lost.
        ASSERT_TRUE(ed2.GuardarHTML(cuerpo));
        ASSERT_TRUE(ed2.GuardarHTML(otra + "/copia.html"));
        // The first saved folder is deleted, so ed3 can show only pictures written beside
        // copia.html.
        QDir(campanas).removeRecursively();
        TfraHTMLEditor ed3(entorno);
        ASSERT_TRUE(ed3.CargarHTML(otra + "/copia.html"));
        EXPECT_EQ(Huella(*testsupport::Red(ed3)->document(), ed3.Imagenes()).toStdString(),
                  huella.toStdString());
        EXPECT_EQ(QDir(otra + "/copia_files").entryList(QDir::Files).size(), c.imagenes);
    }

    // What the other program's newsletter kept, and what it did not bring in.
    TfraHTMLEditor ed(entorno);
    ASSERT_TRUE(ed.CargarHTML(Ruta("boletin/boletin.html")));
    const QString t = testsupport::Red(ed)->toPlainText();
    EXPECT_TRUE(t.contains(QString::fromUtf8("Estimado [NOMBRE] [APELLIDO]:")));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Facturación electrónica el mismo día")));
    EXPECT_TRUE(t.contains(QString::fromUtf8("precios en €")));
    const QString html = ed.HTML();
    EXPECT_TRUE(html.contains("href=\"https://www.ejemplo.com.mx/ofertas\""));
    EXPECT_TRUE(html.contains("href=\"mailto:baja@ejemplo.com.mx?subject=Baja\""));
    EXPECT_TRUE(html.contains("src=\"https://tracker.ejemplo.invalid/pixel.gif?id=123\""))
        << "a web picture stays a web reference";
    EXPECT_TRUE(html.contains("bgcolor=\"#eef2f7\""));
}

// Every control of the table dialog has a name for a screen reader.
TEST(InsertarTabla, CadaControlTieneNombre) {
    TfrmInsertarTabla d;
    // The dialog is shown so all its child widgets exist and can be inspected.
    d.show();
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(d).join(", ").toStdString(), "");
}
