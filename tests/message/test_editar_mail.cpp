// The message editor window: header and toggles, the checks before a save in their order,
// saving new and existing campaigns (names, lists, statuses), attachments and their limit, the
// close question, the notification, failed saves, and opening editors.
#include "FixtureMensaje.h"
#include "Hijos.h"
#include "PartesEditor.h"

#include "EnviadorDoble.h"
#include "SinNombreAccesible.h"
#include "campaigns/dCampaigns.h"
#include "editor/uAbrirEditor.h"
#include "platform/uSQLite.h"
#include "widgets/uTileView.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace mensajetest;
using sqlite::Database;
using sqlite::Statement;

namespace {

// The body used by most saves. [NOMBRE] is looked for in the saved campaign to confirm the body
// was stored as given.
const QString kCuerpo = QString::fromUtf8(
    "<p>Estimado <b>[NOMBRE]</b>:</p><p>Le ofrecemos un <i>descuento especial</i> en "
    "papelería.</p>");

class EditarMailTest : public MensajeTest {
protected:
    // Every editor built here has its Cerrado signal counted in `cerrados`. Tests use that count
    // to see how many times a window reported its end.
    std::unique_ptr<TfrmEditarMail> Nuevo() {
        auto w = std::make_unique<TfrmEditarMail>(entorno, dm.get(), &dueno);
        QObject::connect(w.get(), &TfrmEditarMail::Cerrado,
                         [this](TfrmEditarMail*) { ++cerrados; });
        return w;
    }
    /// An editor on the campaign file of that name, as the campaigns list opens it.
    std::unique_ptr<TfrmEditarMail> Abrir(const QString& nombre) {
        // The same steps the campaigns list takes: name the campaign, load its file, then load the
        // window from it.
        auto w = Nuevo();
        w->Campaign().SetNombreCampaign(nombre);
        w->Campaign().Cargar();
        w->Cargar();
        return w;
    }
    /// Types the subject and confirms it with Enter.
    static void Asunto(TfrmEditarMail& w, const QString& asunto) {
        // The text is selected first, so typing replaces any earlier subject. Enter confirms it,
        // which updates the caption and the campaign's name.
        Hijo<QLineEdit>(&w, "txtAsunto")->selectAll();
        Teclear(Hijo<QLineEdit>(&w, "txtAsunto"), asunto);
        QTest::keyClick(Hijo<QLineEdit>(&w, "txtAsunto"), Qt::Key_Return);
    }
    /// A message ready to be sent.
    static void Mensaje(TfrmEditarMail& w, const QString& asunto,
                        std::initializer_list<const char*> para) {
        // Each address becomes a recipient with every field filled, in the order given.
        for (const char* c : para)
            testsupport::FraPara(w)->Agregar(Correo(QString::fromUtf8(c)));
        Asunto(w, asunto);
        testsupport::FraHTMLEditor(w)->SetHTML(kCuerpo);
    }
    /// Saves a campaign through a window and closes it.
    void Crear(const QString& asunto, std::initializer_list<const char*> para) {
        auto w = Nuevo();
        Mensaje(*w, asunto, para);
        // A save that succeeds closes the window as Accepted. On failure, the texts of any boxes
        // are printed.
        w->btnEnviarClick();
        ASSERT_EQ(w->result(), QDialog::Accepted) << Textos().join(" | ").toStdString();
    }
    // Campanas() is joined to the name directly, so it must already end with a separator.
    QString Archivo(const QString& nombre) const { return Campanas() + nombre + ".cam"; }
    /// Files of the campaigns folder with that extension.
    QStringList Archivos(const QString& extension) const {
        QStringList r;
        for (const QFileInfo& f : QDir(Campanas()).entryInfoList({"*." + extension}, QDir::Files))
            r << f.fileName();
        // Sorted by code point, so "Oferta (2).cam" comes before "Oferta.cam" because a space
        // sorts before a dot.
        r.sort();
        return r;
    }
    /// A file of the given size in the test folder.
    QString Adjunto(const QString& nombre, int64_t tamano) const {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // resize() fills the new file to the exact size with zero bytes, so the size is all that
        // varies.
        f.resize(tamano);
        return ruta;
    }
    // Reads the first column of the first row. It returns a null QVariant when there is no row or
    // the value is NULL, a qlonglong for integer columns, and text otherwise. Tests use the null
    // case to confirm that a delivery result was removed.
    static QVariant Valor(const QString& archivo, const QString& sql) {
        Database db(archivo);
        Statement st = db.prepare(sql.toUtf8().constData());
        if (!st.step() || st.isNull(0))
            return QVariant();
        if (st.columnType(0) == SQLITE_INTEGER)
            return QVariant::fromValue<qlonglong>(st.getInt64(0));
        return st.getText(0);
    }

    int cerrados = 0;
};

} // namespace

// A new editor is a top-level window with no parent and no minimize button. It starts as an
// unmodified new campaign with the default name and the owner's database. The caption is checked
// after show().
TEST_F(EditarMailTest, UnaVentanaNueva) {
    auto w = Nuevo();
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(Hijo<QToolButton>(w, "btnEnviar")->text(), "&Enviar");
    EXPECT_EQ(Hijo<QLineEdit>(w, "txtAsunto")->placeholderText(), "Asunto");
    EXPECT_EQ(Hijo<QLabel>(w, "lblAdjuntos")->text(),
              QString::fromUtf8("No hay adjuntos en esta campaña"));
    EXPECT_EQ(Hijo<QToolButton>(w, "btnVerCCO")->toolTip(), "Ver / Ocultar Con Copia Oculta (CCO)");
    EXPECT_EQ(w->Campaign().NombreCampaign(), QString::fromUtf8("Nueva campaña"));
    EXPECT_EQ(w->Campaign().Base(), "Prueba.sdb");
    EXPECT_TRUE(w->Campaign().EsNueva());
    EXPECT_FALSE(w->Modificado());
    w->show();
    EXPECT_EQ(w->windowTitle(),
              QString::fromUtf8("Editar mensaje para la campaña <Nueva campaña>"));
}

// A screen reader names each list and the attachment button: the three recipient lists by
// their row, the attachments by what they hold.
TEST_F(EditarMailTest, ListasYBotonDeAdjuntosConNombre) {
    // The CC and CCO rows are toggled on so that their lists exist on screen.
    auto w = Nuevo();
    Hijo<QToolButton>(w, "btnVerCC")->click();
    Hijo<QToolButton>(w, "btnVerCCO")->click();
    w->show();
    struct Caso {
        QWidget* control;
        QString nombre;
    };
    const Caso casos[] = {
        {Hijo<TTileView>(testsupport::FraPara(*w), "grdListaDBWEV"), "Para"},
        {Hijo<TTileView>(testsupport::FraCC(*w), "grdListaDBWEV"), "CC"},
        {Hijo<TTileView>(Hijo<TfraDestinatarios>(w, "fraCCO"), "grdListaDBWEV"), "CCO"},
        {Hijo<QListWidget>(w, "lvwAdjuntos"), "Adjuntos"},
        {Hijo<QToolButton>(w, "btnAdjunto"), "Agregar un archivo adjunto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        // Names are read through the accessibility interface, as a screen reader would get them.
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->text(QAccessible::Name), c.nombre);
    }
}

// Every control of the window, with its CC and CCO lists, the HTML source and the editor's log
// shown, has a name for a screen reader; the editor's tool buttons are reached with Tab and run
// with Space, and a click on one leaves the focus in the document.
TEST_F(EditarMailTest, CadaControlTieneNombreYLasHerramientasSeAlcanzanConElTeclado) {
    auto w = Nuevo();
    Hijo<QToolButton>(w, "btnVerCC")->click();
    Hijo<QToolButton>(w, "btnVerCCO")->click();
    // The HTML source and the log are shown too, so their controls are checked as well.
    Hijo<QToolButton>(w, "btnHTML")->click();
    Hijo<QToolButton>(w, "btnLOG")->click();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(*w), QStringList());

    auto* red = testsupport::Red(*w);
    auto* negrita = Hijo<QToolButton>(w, "btnNegrita");
    red->setFocus();
    // "hola" is typed and selected. A mouse click on the bold tool makes the selection bold while
    // the document keeps the focus.
    QTest::keyClicks(red, "hola");
    red->selectAll();
    QTest::mouseClick(negrita, Qt::LeftButton);
    EXPECT_TRUE(red->hasFocus()) << "a click keeps the focus in the document";
    EXPECT_TRUE(red->textCursor().charFormat().fontWeight() >= QFont::Bold);
    negrita->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(negrita->hasFocus());
    // Space on the focused tool runs it again, turning the bold off. Tab then moves to the italic
    // tool.
    QTest::keyClick(negrita, Qt::Key_Space);
    QTest::keyClick(negrita, Qt::Key_Tab);
    EXPECT_TRUE(Hijo<QToolButton>(w, "btnCursiva")->hasFocus()) << "Tab goes on to the next tool";
    EXPECT_FALSE(red->textCursor().charFormat().fontWeight() >= QFont::Bold)
        << "Space on the tool ran it: the selection is no longer bold";
}

// A signature made while the editor is open (on the "Firmas" page) is offered by its "Firmas"
// list as soon as the list is opened, with the mouse or the keyboard, and goes in when chosen.
TEST_F(EditarMailTest, UnaFirmaNuevaSeOfreceEnElEditorAbierto) {
    // A signature written before the window opens is listed at once, as "Ana".
    const QString firmas = dm->RutaFirmas();
    ASSERT_TRUE(testsupport::WriteFile(firmas + "Ana.html", "<p>Ana, ventas</p>"));
    auto w = Nuevo();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QComboBox* lista = Hijo<QComboBox>(testsupport::FraHTMLEditor(*w), "cmbFirmas");
    auto nombres = [lista] {
        QStringList r;
        for (int i = 0; i < lista->count(); ++i)
            r << lista->itemText(i);
        return r;
    };
    EXPECT_EQ(nombres(), QStringList{"Ana"});

    struct Caso {
        const char* como;
        const char* archivo;
        const char* texto;
    };
    // Each case writes a new file after the window is open, then opens the list by mouse or by
    // Alt+Down. A ".htm" file counts as well.
    for (const Caso c : {Caso{"clic", "Beto.html", "Beto, compras"},
                         Caso{"Alt+Abajo", "Carla.htm", "Carla, dirección"}}) {
        SCOPED_TRACE(c.como);
        ASSERT_TRUE(testsupport::WriteFile(firmas + c.archivo,
                                           QStringLiteral("<p>%1</p>").arg(c.texto).toUtf8()));
        if (QString(c.como) == "clic") {
            QTest::mouseClick(lista, Qt::LeftButton);
        } else {
            lista->setFocus();
            QTest::keyClick(lista, Qt::Key_Down, Qt::AltModifier);
        }
        // The list is shown asynchronously, so the test waits for its view to become visible.
        ASSERT_TRUE(QTest::qWaitFor([lista] { return lista->view()->isVisible(); }, 5000));
        const QString nombre = QFileInfo(c.archivo).completeBaseName();
        ASSERT_TRUE(nombres().contains(nombre)) << nombres().join(",").toStdString();
        // Chosen with the keyboard in the open list.
        QTest::keyClick(lista->view(), Qt::Key_End);
        QTest::keyClick(lista->view(), Qt::Key_Return);
        EXPECT_EQ(lista->currentText(), nombre);
        EXPECT_TRUE(testsupport::Red(*testsupport::FraHTMLEditor(*w))
                        ->toPlainText()
                        .contains(QString::fromUtf8(c.texto)))
            << testsupport::Red(*testsupport::FraHTMLEditor(*w))->toPlainText().toStdString();
    }
    EXPECT_EQ(nombres(), (QStringList{"Ana", "Beto", "Carla"}));
}

TEST_F(EditarMailTest, LosBotonesCCyCCOMuestranSusFilas) {
    auto w = Nuevo();
    w->show();
    // The header grows by 42 for each row shown: 66 with no rows, 108 with one, 150 with both.
    // Hiding CC drops it back to 108 and leaves CCO shown.
    EXPECT_EQ(Hijo<QWidget>(w, "pnlHeader")->height(), 66);
    EXPECT_TRUE(Hijo<QWidget>(w, "pnlCC")->isHidden());
    EXPECT_TRUE(Hijo<QWidget>(w, "pnlCCO")->isHidden());
    QTest::mouseClick(testsupport::BtnVerCC(*w), Qt::LeftButton);
    EXPECT_EQ(Hijo<QWidget>(w, "pnlHeader")->height(), 108);
    EXPECT_FALSE(Hijo<QWidget>(w, "pnlCC")->isHidden());
    QTest::mouseClick(Hijo<QToolButton>(w, "btnVerCCO"), Qt::LeftButton);
    EXPECT_EQ(Hijo<QWidget>(w, "pnlHeader")->height(), 150);
    QTest::mouseClick(testsupport::BtnVerCC(*w), Qt::LeftButton);
    EXPECT_EQ(Hijo<QWidget>(w, "pnlHeader")->height(), 108);
    EXPECT_TRUE(Hijo<QWidget>(w, "pnlCC")->isHidden());
    EXPECT_FALSE(Hijo<QWidget>(w, "pnlCCO")->isHidden());
}

// Each check stops the save with its own message and the focus where the problem is; the To
// list comes first even when subject and body are empty too. Nothing is written.
TEST_F(EditarMailTest, ValidarEnSuOrden) {
    auto w = Nuevo();
    w->show();
    // The window must be active so that focusWidget() reports where each check put the focus.
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    // Each check must show exactly one box, with its own text, and put the focus on the control it
    // names or on a child of it.
    auto revisar = [&](const char* texto, QWidget* foco) {
        guion.Limpiar();
        w->btnEnviarClick();
        ASSERT_EQ(guion.Cajas().size(), 1u);
        EXPECT_EQ(guion.Cajas()[0].texto, QString::fromUtf8(texto));
        EXPECT_EQ(guion.Cajas()[0].titulo, "Tarvex Mailing");
        EXPECT_EQ(guion.Cajas()[0].flags, 16);
        QWidget* f = QApplication::focusWidget();
        EXPECT_TRUE(f == foco || (f && foco->isAncestorOf(f)))
            << (f ? f->objectName().toStdString() : "none");
    };
    revisar("Agregue destinatarios (Para) al mensaje", testsupport::FraPara(*w));
    testsupport::FraPara(*w)->Agregar("Ana", "ana@x.mx");
    revisar("Indique el asunto del mensaje", Hijo<QLineEdit>(w, "txtAsunto"));
    // A subject of blanks passes, but a body of only blank paragraphs and a tab does not.
    Hijo<QLineEdit>(w, "txtAsunto")->setText("   ");
    testsupport::FraHTMLEditor(*w)->SetHTML("<p>  </p><p>\t</p>");
    revisar("Indique el contenido del mensaje", testsupport::Red(*testsupport::FraHTMLEditor(*w)));
    EXPECT_EQ(cerrados, 0);
    EXPECT_TRUE(Archivos("cam").isEmpty());
    EXPECT_TRUE(Archivos("html").isEmpty());
    testsupport::FraHTMLEditor(*w)->SetHTML(kCuerpo);
    guion.Limpiar();
    EXPECT_TRUE(w->Validar()) << "a subject of blanks passes";
    EXPECT_TRUE(guion.Cajas().empty());
}

// The caption and the campaign's name follow the subject; the first save creates the campaign
// file of that name with the body file beside it, closes the window accepted and announces the
// campaign once.
TEST_F(EditarMailTest, EnviarCreaLaCampanaYAvisa) {
    auto w = Nuevo();
    w->show();
    // 37 is the value the save stores in Ejecutivos for personas 1, 3 and 6.
    w->SetPersonas(TPersonas{ePersona1, ePersona3, ePersona6});
    Mensaje(*w, "Oferta", {"ana@x.mx", "luis@x.mx"});
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Editar mensaje para la campaña <Oferta>"));
    EXPECT_EQ(w->Campaign().NombreCampaign(), "Oferta");
    w->btnEnviarClick();
    EXPECT_TRUE(guion.Cajas().empty()) << Textos().join(" | ").toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(cerrados, 1);
    ASSERT_EQ(notificador.llamadas.size(), 1u);
    EXPECT_EQ(notificador.llamadas[0].titulo, "Tarvex Mailing");
    EXPECT_EQ(notificador.llamadas[0].nombre, "Oferta");
    EXPECT_EQ(notificador.llamadas[0].cuerpo,
              QString::fromUtf8("La campaña esta lista para ser enviada"));

    EXPECT_EQ(Archivos("cam"), QStringList{"Oferta.cam"});
    // The body is saved beside the campaign file, named by the campaign's UID text plus ".html".
    const QString cuerpo = w->Campaign().ArchivoCuerpo();
    EXPECT_EQ(QFileInfo(cuerpo).fileName(), w->Campaign().UIDTexto() + ".html");
    ASSERT_TRUE(QFileInfo(cuerpo).isFile());
    const QString archivo = Archivo("Oferta");
    EXPECT_EQ(Valor(archivo, "select Asunto from Campaigns").toString(), "Oferta");
    EXPECT_EQ(Valor(archivo, "select Base from Campaigns").toString(), "Prueba.sdb");
    EXPECT_EQ(Valor(archivo, "select Ejecutivos from Campaigns").toInt(), 37);
    EXPECT_TRUE(Valor(archivo, "select Cuerpo from Campaigns").toString().contains("[NOMBRE]"));
    // Both To recipients are saved with status 0 and Tipo_Mail 0.
    EXPECT_EQ(
        Valor(archivo, "select count(*) from Correos where Status = 0 and Tipo_Mail = 0").toInt(),
        2);

    // After the save the window closes without the question, and its owner hears of the end
    // only once.
    guion.Limpiar();
    // reject() after a save shows no question and does not report the end a second time.
    w->reject();
    EXPECT_TRUE(guion.Cajas().empty());
    EXPECT_EQ(cerrados, 1);
}

// A new campaign never takes the file of another one.
TEST_F(EditarMailTest, ElAsuntoDeOtraCampanaNoLaSobrescribe) {
    // The first campaign takes "Oferta.cam". The second, with the same subject, becomes "Oferta
    // (2)" and gets its own body file. The first file still holds only ana.
    Crear("Oferta", {"ana@x.mx"});
    auto w = Nuevo();
    Mensaje(*w, "Oferta", {"luis@x.mx", "eva@x.mx"});
    EXPECT_TRUE(w->Campaign().EsNueva());
    w->btnEnviarClick();
    ASSERT_EQ(w->result(), QDialog::Accepted) << Textos().join(" | ").toStdString();
    EXPECT_EQ(Archivos("cam"), (QStringList{"Oferta (2).cam", "Oferta.cam"}));
    EXPECT_EQ(Archivos("html").size(), 2);
    EXPECT_EQ(Valor(Archivo("Oferta"), "select group_concat(Correo) from Correos").toString(),
              "ana@x.mx");
    EXPECT_EQ(Valor(Archivo("Oferta (2)"), "select count(*) from Correos").toInt(), 2);
    EXPECT_EQ(w->Campaign().NombreCampaign(), "Oferta (2)");
}

// CC and BCC recipients are saved in their lists and come back there; each toggle opens down
// exactly when its list has recipients.
TEST_F(EditarMailTest, ParaCCyCCOSeGuardanYVuelven) {
    {
        auto w = Nuevo();
        testsupport::FraCC(*w)->Agregar(Correo("jefe@x.mx", "Jefe"));
        Mensaje(*w, "Junta", {"ana@x.mx", "luis@x.mx"});
        w->btnEnviarClick();
        ASSERT_EQ(w->result(), QDialog::Accepted);
    }
    {
        auto w = Nuevo();
        Hijo<TfraDestinatarios>(w, "fraCCO")->Agregar(Correo("auditor@x.mx", "Auditor"));
        Mensaje(*w, "Cierre", {"eva@x.mx"});
        w->btnEnviarClick();
        ASSERT_EQ(w->result(), QDialog::Accepted);
    }
    auto junta = Abrir("Junta");
    EXPECT_EQ(testsupport::FraPara(*junta)->Count(), 2);
    EXPECT_EQ(testsupport::FraPara(*junta)->DatosCorreo(0).RazonSocial(), "Aceros del Norte");
    ASSERT_EQ(testsupport::FraCC(*junta)->Count(), 1);
    EXPECT_EQ(testsupport::FraCC(*junta)->getItem(0), "jefe@x.mx");
    EXPECT_EQ(Hijo<TfraDestinatarios>(junta, "fraCCO")->Count(), 0);
    // Only the CC row is open, so the header is 108 high. An opened campaign shows "Guardar"
    // instead of "&Enviar".
    EXPECT_TRUE(testsupport::BtnVerCC(*junta)->isChecked());
    EXPECT_FALSE(Hijo<QToolButton>(junta, "btnVerCCO")->isChecked());
    EXPECT_FALSE(Hijo<QWidget>(junta, "pnlCC")->isHidden());
    EXPECT_TRUE(Hijo<QWidget>(junta, "pnlCCO")->isHidden());
    EXPECT_EQ(Hijo<QWidget>(junta, "pnlHeader")->height(), 108);
    EXPECT_EQ(Hijo<QLineEdit>(junta, "txtAsunto")->text(), "Junta");
    EXPECT_EQ(Hijo<QToolButton>(junta, "btnEnviar")->text(), "Guardar");
    EXPECT_FALSE(testsupport::FraHTMLEditor(*junta)->Vacio());
    EXPECT_TRUE(testsupport::Red(*testsupport::FraHTMLEditor(*junta))
                    ->toPlainText()
                    .contains("descuento especial"));

    auto cierre = Abrir("Cierre");
    EXPECT_FALSE(testsupport::BtnVerCC(*cierre)->isChecked());
    EXPECT_TRUE(Hijo<QToolButton>(cierre, "btnVerCCO")->isChecked());
    EXPECT_TRUE(Hijo<QWidget>(cierre, "pnlCC")->isHidden());
    EXPECT_FALSE(Hijo<QWidget>(cierre, "pnlCCO")->isHidden());
    ASSERT_EQ(Hijo<TfraDestinatarios>(cierre, "fraCCO")->Count(), 1);
    EXPECT_EQ(Hijo<TfraDestinatarios>(cierre, "fraCCO")->DatosCorreo(0).Nombre(), "Auditor");
}

// Saving an existing campaign: what the sender recorded stays for recipients the user did not
// touch; a recipient edited in the address dialog and a new one are to be sent (status 0).
TEST_F(EditarMailTest, GuardarUnaCampanaExistenteConservaLoEnviado) {
    Crear("Avisos", {"ana@x.mx", "luis@x.mx"});
    {
        // The double is scoped so that it is closed before the editor opens the file.
        TEnviadorDoble doble(Archivo("Avisos"));
        doble.MarcarEnviado("ana@x.mx", 0, "2024-03-05 10:00:00.000");
        doble.MarcarEnviado("luis@x.mx", 0, "2024-03-05 10:01:00.000");
    }
    notificador.llamadas.clear();
    auto w = Abrir("Avisos");
    // A recipient the sender marked shows status 1 in the editor.
    EXPECT_EQ(testsupport::FraPara(*w)->DatosCorreo(0).Status(), 1);
    usuario = [](TfrmDireccion& d) {
        d.SetPuesto("Gerente");
        d.btnAceptarClick();
        return d.result();
    };
    testsupport::FraPara(*w)->SetActual(0);
    // The edit resets ana to status 0 and stores the new job title.
    EXPECT_TRUE(w->EditarPara());
    EXPECT_TRUE(w->AddPara(QString::fromUtf8("Eva Ruiz"), "<EVA@x.mx>"));
    EXPECT_FALSE(w->AddPara("", "Luis@X.mx")) << "already in the list";
    w->btnEnviarClick();
    ASSERT_EQ(w->result(), QDialog::Accepted) << Textos().join(" | ").toStdString();
    EXPECT_EQ(notificador.llamadas.size(), 1u);
    const QString a = Archivo("Avisos");
    EXPECT_EQ(Valor(a, "select Status from Correos where Correo = 'ana@x.mx'").toInt(), 0);
    EXPECT_EQ(Valor(a, "select Puesto from Correos where Correo = 'ana@x.mx'").toString(),
              "Gerente");
    // luis was not touched, so his status and send time stay as the sender wrote them.
    EXPECT_EQ(Valor(a, "select Status from Correos where Correo = 'luis@x.mx'").toInt(), 1);
    EXPECT_EQ(Valor(a, "select FechaEnvio from Correos where Correo = 'luis@x.mx'").toString(),
              "2024-03-05 10:01:00.000");
    EXPECT_EQ(Valor(a, "select Nombre || '/' || Status from Correos where Correo = 'eva@x.mx'")
                  .toString(),
              "Eva Ruiz/0");
    EXPECT_EQ(Archivos("cam"), QStringList{"Avisos.cam"});
}

// A recipient the sender already reached, removed from the list and added again, is a new
// recipient: it is to be sent, and the old delivery result is gone, whether or not the sender
// wrote to the file while the editor was open.
TEST_F(EditarMailTest, UnDestinatarioQuitadoYAgregadoDeNuevoSeEnvia) {
    // Each case uses its own campaign name, so the two runs do not share a file.
    for (const bool escribeConElEditorAbierto : {false, true}) {
        SCOPED_TRACE(escribeConElEditorAbierto ? "sender writes while open" : "sender idle");
        const QString nombre = escribeConElEditorAbierto ? "Recordatorio" : "Aviso";
        Crear(nombre, {"ana@x.mx", "luis@x.mx"});
        const QString a = Archivo(nombre);
        {
            TEnviadorDoble doble(a);
            doble.MarcarEnviado("ana@x.mx", 0, "2024-03-05 10:00:00.000");
        }
        auto w = Abrir(nombre);
        // This write comes after Abrir, so the editor's loaded copy does not see luis as sent.
        if (escribeConElEditorAbierto) {
            TEnviadorDoble doble(a);
            doble.MarcarEnviado("luis@x.mx", 0, "2024-03-05 10:01:00.000");
        }
        testsupport::FraPara(*w)->Eliminar("ana@x.mx");
        EXPECT_TRUE(w->AddPara("Ana", "Ana@X.mx"));
        w->btnEnviarClick();
        ASSERT_EQ(w->result(), QDialog::Accepted) << Textos().join(" | ").toStdString();
        // One row for ana, with status 0 and no send time or message. In the second case luis
        // keeps the status the sender wrote while the editor was open.
        EXPECT_EQ(Valor(a, "select count(*) from Correos where Correo = 'ana@x.mx'").toInt(), 1);
        EXPECT_EQ(Valor(a, "select Status from Correos where Correo = 'ana@x.mx'").toInt(), 0);
        EXPECT_TRUE(Valor(a, "select FechaEnvio from Correos where Correo = 'ana@x.mx'").isNull());
        EXPECT_TRUE(Valor(a, "select Mensaje from Correos where Correo = 'ana@x.mx'").isNull());
        EXPECT_EQ(Valor(a, "select Status from Correos where Correo = 'luis@x.mx'").toInt(),
                  escribeConElEditorAbierto ? 1 : 0);
    }
}

TEST_F(EditarMailTest, AdjuntosYSuLimite) {
    auto w = Nuevo();
    // 1048576 bytes show as 1024 KB. Three such files make 3145728, shown as "3 MB de 3 MB".
    const QString a = Adjunto("precios.pdf", 1048576);
    const QString b = Adjunto("catalogo.pdf", 1048576);
    const QString c = Adjunto("grande.pdf", 1048577);
    const QString d = Adjunto("lista.pdf", 1048576);
    EXPECT_TRUE(w->AgregarAdjunto(a));
    EXPECT_EQ(Hijo<QLabel>(w, "lblAdjuntos")->text(),
              QString::fromUtf8("un adjunto usando 1024 KB de 3 MB en esta camapaña"));
    EXPECT_TRUE(w->AgregarAdjunto(b));
    EXPECT_EQ(Hijo<QListWidget>(w, "lvwAdjuntos")->item(1)->text(), "catalogo.pdf (1024 KB)");
    EXPECT_EQ(Hijo<QLabel>(w, "lblAdjuntos")->text(),
              QString::fromUtf8("2 adjuntos usando 2 MB de 3 MB en esta camapaña"));

    struct Caso {
        QString archivo;
        QString mensaje;
    };
    // With 2097152 bytes listed, 1048577 more would make 3145729, one byte past the 3145728 that
    // is accepted later as exactly the limit. A file already listed is refused. A name that
    // differs only in letter case, a file that is not there, and a folder all get the not-found
    // message.
    const Caso rechazados[] = {
        {c, QString::fromUtf8("El archivo adjunto excede el tamaño permitido para adjuntos")},
        {a, "El archivo ya esta en la lista de adjuntos"},
        {dir.filePath("PRECIOS.pdf"), "No se encontro el archivo " + dir.filePath("PRECIOS.pdf")},
        {dir.filePath("no-existe.pdf"),
         "No se encontro el archivo " + dir.filePath("no-existe.pdf")},
        {dir.path(), "No se encontro el archivo " + dir.path()},
    };
    for (const Caso& r : rechazados) {
        SCOPED_TRACE(r.archivo.toStdString());
        guion.Limpiar();
        EXPECT_FALSE(w->AgregarAdjunto(r.archivo));
        ASSERT_EQ(guion.Cajas().size(), 1u);
        EXPECT_EQ(guion.Cajas()[0].texto, r.mensaje);
        EXPECT_EQ(guion.Cajas()[0].flags, 16);
        EXPECT_EQ(Hijo<QListWidget>(w, "lvwAdjuntos")->count(), 2);
    }
    guion.Limpiar();
    // 2097152 + 1048576 = 3145728 is allowed. After that, even a 1-byte file is refused.
    EXPECT_TRUE(w->AgregarAdjunto(d)) << "exactly the limit";
    EXPECT_EQ(w->TamanoAdjuntos(), 3145728);
    EXPECT_EQ(Hijo<QLabel>(w, "lblAdjuntos")->text(),
              QString::fromUtf8("3 adjuntos usando 3 MB de 3 MB en esta camapaña"));
    EXPECT_FALSE(w->AgregarAdjunto(Adjunto("uno.txt", 1)));

    // Saved in list order, and back after a reopen.
    Mensaje(*w, "Con adjuntos", {"ana@x.mx"});
    w->btnEnviarClick();
    ASSERT_EQ(w->result(), QDialog::Accepted);
    // Reopening gives the three files in the order they were added, with the same total.
    auto otra = Abrir("Con adjuntos");
    ASSERT_EQ(Hijo<QListWidget>(otra, "lvwAdjuntos")->count(), 3);
    EXPECT_EQ(Hijo<QListWidget>(otra, "lvwAdjuntos")->item(2)->text(), "lista.pdf (1024 KB)");
    EXPECT_EQ(otra->TamanoAdjuntos(), 3145728);
}

// A listed file that has gone is left out when the campaign is opened, with its message.
TEST_F(EditarMailTest, AdjuntoQueYaNoExisteAlAbrir) {
    const QString a = Adjunto("precios.pdf", 100);
    const QString b = Adjunto("catalogo.pdf", 200);
    {
        auto w = Nuevo();
        w->AgregarAdjunto(a);
        w->AgregarAdjunto(b);
        Mensaje(*w, "Precios", {"ana@x.mx"});
        w->btnEnviarClick();
        ASSERT_EQ(w->result(), QDialog::Accepted);
    }
    QFile::remove(a);
    guion.Limpiar();
    auto w = Abrir("Precios");
    // The missing file gets its box while the campaign loads. The one left is counted in bytes:
    // 200 bytes.
    EXPECT_EQ(Textos(), QStringList{"No se encontro el archivo " + a});
    ASSERT_EQ(Hijo<QListWidget>(w, "lvwAdjuntos")->count(), 1);
    EXPECT_EQ(Hijo<QLabel>(w, "lblAdjuntos")->text(),
              QString::fromUtf8("un adjunto usando 200 bytes de 3 MB en esta camapaña"));
}

TEST_F(EditarMailTest, QuitarYAbrirAdjuntos) {
    auto w = Nuevo();
    const QString a = Adjunto("precios.pdf", 10);
    // The fixture's file dialog answers with this path once. The second call finds `elegidos`
    // empty, gets an empty path, and so adds nothing.
    elegidos.push_back(a);
    emit Hijo<QAction>(w, "mnAdjuntoAgregar")->triggered();
    ASSERT_EQ(Hijo<QListWidget>(w, "lvwAdjuntos")->count(), 1);
    EXPECT_FALSE(w->AgregarAdjunto()) << "the file dialog cancelled";

    // The popup handler enables remove only when a row is current.
    w->ppAdjuntosPopup();
    EXPECT_FALSE(Hijo<QAction>(w, "mnAdjuntoQuitar")->isEnabled()) << "nothing selected";
    Hijo<QListWidget>(w, "lvwAdjuntos")->setCurrentRow(0);
    w->ppAdjuntosPopup();
    EXPECT_TRUE(Hijo<QAction>(w, "mnAdjuntoQuitar")->isEnabled());

    // A double click hands the file to the fixture's desktop opener, which records it instead of
    // opening it.
    w->lvwAdjuntosDblClick();
    ASSERT_EQ(abiertas.size(), 1u);
    EXPECT_EQ(abiertas[0], QUrl::fromLocalFile(a));

    // Answering No to the removal question keeps the attachment.
    guion.Responder(mb::IdNo);
    w->mnAdjuntoQuitarClick();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, QString::fromUtf8("¿Eliminar el adjuntoseleccionado?"));
    EXPECT_EQ(guion.Cajas()[0].titulo, QString::fromUtf8("Eliminar dirección"));
    EXPECT_EQ(guion.Cajas()[0].flags, 308);
    EXPECT_EQ(Hijo<QListWidget>(w, "lvwAdjuntos")->count(), 1);

    QFile::remove(a);
    guion.Limpiar();
    // Once the file is gone, the double click shows its name, size and folder, and opens nothing.
    w->lvwAdjuntosDblClick();
    EXPECT_EQ(Textos(), QStringList{"El archivo precios.pdf (10 bytes) ya no se encuentra en " +
                                    dir.path() + "/"});
    EXPECT_EQ(abiertas.size(), 1u);

    guion.Limpiar();
    // Answering Yes removes the attachment, and the label goes back to the empty text.
    guion.Responder(mb::IdYes);
    w->mnAdjuntoQuitarClick();
    EXPECT_EQ(Hijo<QListWidget>(w, "lvwAdjuntos")->count(), 0);
    EXPECT_EQ(Hijo<QLabel>(w, "lblAdjuntos")->text(),
              QString::fromUtf8("No hay adjuntos en esta campaña"));
}

// From the keyboard, Enter on an attachment opens it as a double click does.
TEST_F(EditarMailTest, EnterAbreElAdjunto) {
    auto w = Nuevo();
    w->show();
    const QString a = Adjunto("precios.pdf", 10);
    const QString b = Adjunto("catalogo.pdf", 20);
    ASSERT_TRUE(w->AgregarAdjunto(a));
    ASSERT_TRUE(w->AgregarAdjunto(b));
    auto* lista = Hijo<QListWidget>(w, "lvwAdjuntos");
    lista->setFocus();
    lista->setCurrentRow(1);
    // Return and Enter each open the current row, row 1, so b is opened twice and the window stays
    // open.
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(lista, tecla);
    EXPECT_EQ(abiertas, (std::vector<QUrl>(2, QUrl::fromLocalFile(b))));
    EXPECT_TRUE(w->isVisible()) << "the window stays open";
}

TEST_F(EditarMailTest, LaPreguntaAlCerrar) {
    const QString pregunta =
        QString::fromUtf8("¿El correo ha sido modificado, cerrar de todas maneras?");
    {
        // An untouched window closes without the question, reports its end once, and is Rejected.
        auto w = Nuevo();
        w->show();
        w->reject();
        EXPECT_TRUE(guion.Cajas().empty()) << "nothing changed: no question";
        EXPECT_EQ(cerrados, 1);
        EXPECT_EQ(w->result(), QDialog::Rejected);
    }
    cerrados = 0;
    auto w = Nuevo();
    w->show();
    // A recipient in the hidden BCC list is enough to mark the window as modified.
    Hijo<TfraDestinatarios>(w, "fraCCO")->Agregar("", "oculto@x.mx");
    EXPECT_TRUE(w->Modificado()) << "any recipient counts";
    // Answering No keeps the window open, and Cerrado is not emitted. The question's title is the
    // window's caption.
    guion.Responder(mb::IdNo);
    w->reject();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, pregunta);
    EXPECT_EQ(guion.Cajas()[0].titulo, w->windowTitle());
    EXPECT_EQ(guion.Cajas()[0].flags, 308);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cerrados, 0);
    // Escape shows no second question and leaves the window open.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible()) << "Escape does not close the message";
    EXPECT_EQ(guion.Cajas().size(), 1u);

    guion.Limpiar();
    guion.Responder(mb::IdYes);
    // close() goes through the same question; Yes closes the window and reports the end once.
    w->close();
    EXPECT_EQ(guion.Cajas().size(), 1u);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(cerrados, 1);
}

// What counts as a change: a subject typed and not confirmed, a body edit; confirming the
// subject clears the body's flag (the show handler runs again).
TEST_F(EditarMailTest, QueCuentaComoModificado) {
    auto w = Nuevo();
    w->show();
    // Typing without confirming counts as modified. Enter confirms and clears the flag.
    Teclear(Hijo<QLineEdit>(w, "txtAsunto"), "Hola");
    EXPECT_TRUE(w->Modificado());
    QTest::keyClick(Hijo<QLineEdit>(w, "txtAsunto"), Qt::Key_Return);
    EXPECT_FALSE(w->Modificado());
    // A body edit counts as modified. Confirming a new subject clears that flag too and updates
    // the caption.
    testsupport::FraHTMLEditor(*w)->SetModificado(true);
    EXPECT_TRUE(w->Modificado());
    Asunto(*w, "Hola de nuevo");
    EXPECT_FALSE(w->Modificado());
    EXPECT_EQ(w->windowTitle(),
              QString::fromUtf8("Editar mensaje para la campaña <Hola de nuevo>"));
}

// A save that cannot take the file (the sender holds its lock past the wait) says why and
// leaves the window open with everything in it; the next try succeeds.
TEST_F(EditarMailTest, UnGuardadoFallidoDiceElMotivo) {
    // The wait for the campaign file is shortened, so the save against the held lock gives up
    // quickly.
    entorno.TiempoEsperaCampaigns = 100;
    Crear("Ocupada", {"ana@x.mx"});
    cerrados = 0;
    auto w = Abrir("Ocupada");
    w->show();
    testsupport::FraPara(*w)->Agregar("Luis", "luis@x.mx");
    TEnviadorDoble doble(Archivo("Ocupada"));
    // The double holds the file while the second recipient is saved.
    doble.Bloquear();
    guion.Limpiar();
    notificador.llamadas.clear();
    w->btnEnviarClick();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    // The box shows the campaign's last error, naming the campaign and saying the file is in use.
    EXPECT_EQ(guion.Cajas()[0].texto, w->Campaign().UltimoError());
    EXPECT_TRUE(guion.Cajas()[0].texto.startsWith(
        QString::fromUtf8("No se pudo guardar la campaña \"Ocupada\"")));
    EXPECT_TRUE(guion.Cajas()[0].texto.contains(QString::fromUtf8("en uso")));
    EXPECT_EQ(guion.Cajas()[0].flags, 16);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cerrados, 0);
    EXPECT_TRUE(notificador.llamadas.empty());
    // Both recipients and the subject remain in the window, and the file still has its one row.
    EXPECT_EQ(testsupport::FraPara(*w)->Count(), 2);
    EXPECT_EQ(Hijo<QLineEdit>(w, "txtAsunto")->text(), "Ocupada");
    EXPECT_EQ(Valor(Archivo("Ocupada"), "select count(*) from Correos").toInt(), 1);

    // Once the lock is released, the same window saves both rows, closes and notifies.
    doble.Liberar();
    guion.Limpiar();
    w->btnEnviarClick();
    EXPECT_TRUE(guion.Cajas().empty()) << Textos().join(" | ").toStdString();
    EXPECT_EQ(cerrados, 1);
    EXPECT_EQ(notificador.llamadas.size(), 1u);
    EXPECT_EQ(Valor(Archivo("Ocupada"), "select count(*) from Correos").toInt(), 2);
}

// A campaign whose body file is there but cannot be opened (past the size and nesting limits)
// opens with an empty body; saving it would replace the file, so the save is refused with the
// reason and the file stays as it was.
TEST_F(EditarMailTest, UnCuerpoQueNoSePudoAbrirNoSeSobrescribe) {
    Crear("Boletin", {"ana@x.mx"});
    QString cuerpo;
    {
        auto w = Abrir("Boletin");
        cuerpo = w->Campaign().ArchivoCuerpo();
    }
    ASSERT_TRUE(QFileInfo::exists(cuerpo));
    QByteArray anidado;
    // The body file is replaced with 3000 nested table openings, which the editor cannot open.
    for (int i = 0; i < 3000; ++i)
        anidado += "<table><tr><td>";
    anidado += "hola";
    {
        QFile f(cuerpo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(anidado);
    }
    auto w = Abrir("Boletin");
    testsupport::FraPara(*w)->Agregar("Luis", "luis@x.mx");
    // A new body is set and a recipient added, so the save would write the body file.
    testsupport::FraHTMLEditor(*w)->SetHTML(kCuerpo);
    guion.Limpiar();
    w->btnEnviarClick();
    EXPECT_NE(w->result(), QDialog::Accepted);
    ASSERT_FALSE(guion.Cajas().empty());
    EXPECT_TRUE(guion.Cajas().back().texto.contains(QString::fromUtf8("no se pudo abrir")))
        << Textos().join(" | ").toStdString();
    // The body file still holds exactly the nested content, and the recipients were not written
    // either.
    QFile f(cuerpo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), anidado);
    EXPECT_EQ(Valor(Archivo("Boletin"), "select count(*) from Correos").toInt(), 1);
}

// An address twice in one list (letter case aside) is shown before anything is written; the
// same address in two lists is fine.
TEST_F(EditarMailTest, UnaDireccionRepetidaEnUnaLista) {
    auto w = Nuevo();
    w->show();
    testsupport::FraCC(*w)->Agregar("", "ana@x.mx");
    Hijo<TfraDestinatarios>(w, "fraCCO")->Agregar("", "jefe@x.mx");
    Hijo<TfraDestinatarios>(w, "fraCCO")->Agregar("", "Jefe@X.mx");
    Mensaje(*w, "Repetida", {"ana@x.mx"});
    w->btnEnviarClick();
    EXPECT_EQ(Textos(), QStringList{QString::fromUtf8(
                            "La dirección jefe@x.mx está más de una vez en la lista CCO. Quite "
                            "las repetidas para poder guardar el mensaje.")});
    // The save opens the BCC list and makes the repeated row, row 1, current.
    EXPECT_TRUE(Hijo<QToolButton>(w, "btnVerCCO")->isChecked()) << "the list is shown";
    EXPECT_EQ(Hijo<TfraDestinatarios>(w, "fraCCO")->Actual(), 1);
    EXPECT_TRUE(Archivos("cam").isEmpty());
    EXPECT_TRUE(Archivos("html").isEmpty());
    EXPECT_EQ(cerrados, 0);
    // Removing the repeat lets the next save write "Repetida.cam".
    Hijo<TfraDestinatarios>(w, "fraCCO")->Eliminar("Jefe@X.mx");
    guion.Limpiar();
    w->btnEnviarClick();
    EXPECT_TRUE(guion.Cajas().empty()) << Textos().join(" | ").toStdString();
    EXPECT_EQ(Archivos("cam"), QStringList{"Repetida.cam"});
}

TEST_F(EditarMailTest, ShowMailEditorConYSinDestinatarios) {
    // With no personas and no list, the editor opens empty.
    std::unique_ptr<TfrmEditarMail> vacio(
        ShowMailEditor(entorno, dm.get(), nullptr, nullptr, &dueno));
    EXPECT_TRUE(vacio->isVisible());
    EXPECT_EQ(testsupport::FraPara(*vacio)->Count(), 0);
    EXPECT_TRUE(vacio->Personas().empty());

    TPersonaSeleccionados personas;
    personas.Assign(TPersonas{ePersona2, ePersona4});
    TMapaCorreos lista(TTipoDireccion::tdPara);
    for (const char* c : {"uno@x.mx", "dos@x.mx", "tres@x.mx"})
        lista.Add(Correo(c));
    // The personas and list passed in are loaded into the editor. The three recipients arrive in
    // order with all their fields, and the window starts modified.
    std::unique_ptr<TfrmEditarMail> w(ShowMailEditor(entorno, dm.get(), &personas, &lista, &dueno));
    EXPECT_EQ(w->Personas(), (TPersonas{ePersona2, ePersona4}));
    ASSERT_EQ(testsupport::FraPara(*w)->Count(), 3);
    EXPECT_EQ(testsupport::FraPara(*w)->getItem(2), "tres@x.mx");
    EXPECT_EQ(testsupport::FraPara(*w)->DatosCorreo(0).Puesto(), "Compras");
    EXPECT_TRUE(w->Modificado());
    EXPECT_EQ(w->Campaign().Base(), "Prueba.sdb");
}

// The window of a modal ShowEditor is reached from inside its modal loop.
namespace {
void EnLaVentanaModal(std::function<void(TfrmEditarMail*)> accion) {
    // The timer has no parent. It polls every 5 ms, because the test only gets control back inside
    // the modal loop.
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, accion] {
        if (auto* w = qobject_cast<TfrmEditarMail*>(QApplication::activeModalWidget())) {
            // The timer is stopped and scheduled for deletion before the action runs, so the
            // action runs only once, on the first modal editor found.
            t->stop();
            t->deleteLater();
            accion(w);
        }
    });
    t->start();
}
} // namespace

TEST_F(EditarMailTest, ShowEditorModal) {
    Crear("Modal", {"ana@x.mx"});
    TCampaign campana(&dueno, "Modal");

    // Yes answers the close question asked when the window is closed without saving.
    guion.Responder(mb::IdYes);
    EnLaVentanaModal([](TfrmEditarMail* w) {
        EXPECT_EQ(Hijo<QToolButton>(w, "btnEnviar")->text(), "Guardar");
        EXPECT_EQ(testsupport::FraPara(*w)->Count(), 1);
        w->close();
    });
    // Closing without a save makes ShowEditor return false.
    EXPECT_FALSE(ShowEditor(entorno, dm.get(), campana, true)) << "closed without saving";
    EXPECT_EQ(Textos().size(), 1) << "the question, answered Yes";

    notificador.llamadas.clear();
    EnLaVentanaModal([](TfrmEditarMail* w) {
        testsupport::FraPara(*w)->Agregar("Luis", "luis@x.mx");
        w->btnEnviarClick();
    });
    // A save from inside the modal loop makes ShowEditor return true and writes both recipients.
    EXPECT_TRUE(ShowEditor(entorno, dm.get(), campana, true));
    EXPECT_EQ(notificador.llamadas.size(), 1u);
    EXPECT_EQ(Valor(Archivo("Modal"), "select count(*) from Correos").toInt(), 2);
    EXPECT_EQ(campana.Recipients().Count(), 0) << "the campaign object itself is not changed";

    // A campaign whose file was deleted opens as a new campaign of the default name.
    QFile::remove(Archivo("Modal"));
    EnLaVentanaModal([](TfrmEditarMail* w) {
        EXPECT_EQ(w->Campaign().NombreCampaign(), QString::fromUtf8("Nueva campaña"));
        EXPECT_EQ(Hijo<QToolButton>(w, "btnEnviar")->text(), "&Enviar");
        EXPECT_EQ(testsupport::FraPara(*w)->Count(), 0);
        w->close();
    });
    // The campaign's file was removed, so the editor opens as a new campaign and the close returns
    // false.
    EXPECT_FALSE(ShowEditor(entorno, dm.get(), campana, true));
}

// Tens of thousands of recipients go in, are saved and come back.
TEST_F(EditarMailTest, MuchosDestinatarios) {
    TMapaCorreos lista(TTipoDireccion::tdPara);
    lista.Reserve(20000);
    // Every address is distinct through its index.
    for (int i = 0; i < 20000; ++i)
        lista.Add(Correo(QStringLiteral("contacto%1@empresa.mx").arg(i)));
    // The whole list is passed in at once; only the subject and body are set before the save.
    std::unique_ptr<TfrmEditarMail> w(ShowMailEditor(entorno, dm.get(), nullptr, &lista, &dueno));
    Asunto(*w, "Masiva");
    testsupport::FraHTMLEditor(*w)->SetHTML(kCuerpo);
    w->btnEnviarClick();
    ASSERT_EQ(w->result(), QDialog::Accepted) << Textos().join(" | ").toStdString();
    EXPECT_EQ(Valor(Archivo("Masiva"), "select count(*) from Correos").toInt(), 20000);
    auto otra = Abrir("Masiva");
    EXPECT_EQ(testsupport::FraPara(*otra)->Count(), 20000);
    // Reopening brings back all 20000 in order, the last being index 19999.
    EXPECT_EQ(testsupport::FraPara(*otra)->getItem(19999), "contacto19999@empresa.mx");
}
