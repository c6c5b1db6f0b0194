// The accounts dialog, the account editor and the options dialog over a company database made
// with the shipped creation script; modal windows are driven with the companion tests' script and
// message boxes answered by the scripted presenter.
#include "accounts/fCuentaEditar.h"
#include "accounts/fCuentas.h"
#include "accounts/fOpciones.h"
#include "accounts/fVentanasCuentas.h"
#include "widgets/uCardView.h"

#include "FixtureCuentas.h"
#include "GuionModal.h"
#include "HijosVentana.h"
#include "SinNombreAccesible.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using cuentastest::CuentaDePrueba;
using testsupport::Hijo;

// Fixture for the account windows: every test gets the environment, the account list and the
// scripted message presenter from the base fixture, and that presenter records each message box
// that would have been shown.
class VentanasCuentas : public cuentastest::CuentasTest {
protected:
    void SetUp() override {
        CuentasTest::SetUp();
        // Runs only after the base SetUp, because it is handed the environment and the account
        // list that the base fixture prepares.
        InstalarVentanasCuentas(entorno, *cuentas, nullptr);
    }
    // Returns the texts of the recorded message boxes in the order they were shown. An empty list
    // means no box appeared, so each comparison checks both the wording and the number of boxes.
    QStringList Textos() const {
        QStringList r;
        for (const TCajaMensaje& c : guion.Cajas())
            r << c.texto;
        return r;
    }
    // Prepares the query, steps once and returns column 0 of the first row as an int. It serves
    // counts, single values of the one-row options table, and "is null" tests, which come back as
    // 1 or 0.
    int Filas(const char* sql) {
        sqlite::Statement st = dm->fdcMain().prepare(sql);
        st.step();
        return st.getInt(0);
    }
};

// ---- editor -------------------------------------------------------------------------------

TEST_F(VentanasCuentas, ValidarChecksTheBoxesInOrder) {
    // One validation case: a change made to an editor that starts out valid, and the only message
    // Validar should show afterwards.
    struct TCaso {
        const char* nombre;
        std::function<void(TfrmCuentaEditar&)> cambiar;
        const char* error; ///< null: passes
    };
    // The cases show that Validar stops at the first empty box and checks in a fixed order. With
    // both password and user cleared, only the password message appears. A name made of spaces
    // passes, so the name is checked for emptiness and is not trimmed.
    const TCaso casos[] = {
        {"completa", [](TfrmCuentaEditar&) {}, nullptr},
        {"sin nombre", [](TfrmCuentaEditar& e) { Hijo<QLineEdit>(e, "txtNombre")->clear(); },
         "Capture el nombre"},
        {"nombre de espacios pasa",
         [](TfrmCuentaEditar& e) { Hijo<QLineEdit>(e, "txtNombre")->setText("  "); }, nullptr},
        {"sin correo", [](TfrmCuentaEditar& e) { Hijo<QLineEdit>(e, "txtEMail")->clear(); },
         "Capture el correo electronico"},
        {"sin clave ni usuario: la clave primero",
         [](TfrmCuentaEditar& e) {
             Hijo<QLineEdit>(e, "txtClave")->clear();
             Hijo<QLineEdit>(e, "txtUsuario")->clear();
         },
         "Indique la contraseña de la cuenta"},
        {"sin usuario", [](TfrmCuentaEditar& e) { Hijo<QLineEdit>(e, "txtUsuario")->clear(); },
         "Capture el usuario"},
        {"sin login no hacen falta",
         [](TfrmCuentaEditar& e) {
             Hijo<QCheckBox>(e, "chkAutenticacion")->setChecked(false);
             Hijo<QLineEdit>(e, "txtClave")->clear();
             Hijo<QLineEdit>(e, "txtUsuario")->clear();
         },
         nullptr},
        {"sin servidor", [](TfrmCuentaEditar& e) { Hijo<QLineEdit>(e, "txtServidor")->clear(); },
         "Indique el servidor de la cuenta"},
        {"puerto 0", [](TfrmCuentaEditar& e) { Hijo<QLineEdit>(e, "sedPuerto")->setText("0"); },
         "Indique el puerto"},
        {"puerto vacío", [](TfrmCuentaEditar& e) { Hijo<QLineEdit>(e, "sedPuerto")->clear(); },
         "Indique el puerto"},
        {"modo sin versión",
         [](TfrmCuentaEditar& e) { Hijo<QComboBox>(e, "cmbSSLVersion")->setCurrentIndex(-1); },
         "Indique los datos correctos en la encriptación"},
        {"sin TLS no hace falta versión",
         [](TfrmCuentaEditar& e) {
             Hijo<QComboBox>(e, "cmbUseTLS")->setCurrentIndex(0);
             Hijo<QComboBox>(e, "cmbSSLVersion")->setCurrentIndex(-1);
         },
         nullptr},
    };
    // Each case builds a fresh editor from the same test account, so a change made in one case
    // never carries into the next.
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Clears the boxes recorded by the previous case, so Textos sees only this case's
        // messages.
        guion.Limpiar();
        TfrmCuentaEditar e(entorno, *cuentas);
        // The arguments are the name, active and Orden 7; the account passes validation as loaded
        // (case "completa").
        e.SetCuenta(CuentaDePrueba("Ventas", true, 7));
        k.cambiar(e);
        // Validar returns true exactly when the case expects no message.
        EXPECT_EQ(e.Validar(), k.error == nullptr);
        // A failing case must produce exactly one box holding the expected text; a passing case
        // must produce none.
        EXPECT_EQ(Textos(), k.error ? QStringList{QString::fromUtf8(k.error)} : QStringList{});
    }
}

// Checks the links between the editor's boxes and what Guardar copies back into the account.
TEST_F(VentanasCuentas, EditorBoxesFollowTheRules) {
    TfrmCuentaEditar e(entorno, *cuentas);
    e.SetCuenta(CuentaDePrueba("Ventas", true, 4));
    // The version list is enabled exactly while a TLS mode is chosen.
    EXPECT_TRUE(Hijo<QComboBox>(e, "cmbSSLVersion")->isEnabled());
    // Position 0 of the TLS list means no TLS, and it disables the version list.
    Hijo<QComboBox>(e, "cmbUseTLS")->setCurrentIndex(0);
    EXPECT_FALSE(Hijo<QComboBox>(e, "cmbSSLVersion")->isEnabled());
    Hijo<QComboBox>(e, "cmbUseTLS")->setCurrentIndex(3);
    EXPECT_TRUE(Hijo<QComboBox>(e, "cmbSSLVersion")->isEnabled());
    // The password box masks its text.
    EXPECT_EQ(Hijo<QLineEdit>(e, "txtClave")->echoMode(), QLineEdit::Password);

    // An empty user box follows the address as it is typed; a typed user is never overwritten.
    Hijo<QLineEdit>(e, "txtUsuario")->clear();
    // With the user box empty, every key typed into the address is mirrored into the user.
    Hijo<QLineEdit>(e, "txtEMail")->clear();
    QTest::keyClicks(Hijo<QLineEdit>(e, "txtEMail"), "ana@example.test");
    EXPECT_EQ(Hijo<QLineEdit>(e, "txtUsuario")->text(), "ana@example.test");
    QTest::keyClicks(Hijo<QLineEdit>(e, "txtUsuario"), "X");
    QTest::keyClicks(Hijo<QLineEdit>(e, "txtEMail"), ".mx");
    EXPECT_EQ(Hijo<QLineEdit>(e, "txtUsuario")->text(), "ana@example.testX");

    // Guardar copies every box, the positions of the lists included.
    Hijo<QComboBox>(e, "cmbSSLVersion")->setCurrentIndex(-1);
    // Unchecking the active box must come out as Activa false after Guardar.
    Hijo<QCheckBox>(e, "chkActiva")->setChecked(false);
    // Guardar succeeds even with no version chosen under a TLS mode, a state Validar refuses
    // ("modo sin versión"). So Guardar copies the boxes without validating them.
    ASSERT_TRUE(e.Guardar());
    // List position -1 is stored as sslvNinguna, and TLS position 3 as utUseExplicitTLS.
    EXPECT_EQ(e.Cuenta().Encriptacion, sslvNinguna);
    EXPECT_EQ(e.Cuenta().UseTLS, utUseExplicitTLS);
    EXPECT_EQ(e.Cuenta().CorreoElectronico, "ana@example.test.mx");
    // The order 4 from the loaded account survives because the order box was never touched.
    EXPECT_EQ(e.Cuenta().Orden, 4);
    EXPECT_FALSE(e.Cuenta().Activa);

    // A stored number the box cannot show stays as it was unless the user changes it.
    TfrmCuentaEditar f(entorno, *cuentas);
    // Orden 0 is a value the order box cannot show. Guardar keeps the stored 0 instead of the
    // box's own value.
    f.SetCuenta(CuentaDePrueba("Cero", true, 0));
    f.Guardar();
    EXPECT_EQ(f.Cuenta().Orden, 0);
}

// The port box refuses, key by key, any keystroke that would leave it outside 1..65535.
TEST_F(VentanasCuentas, APortOutsideOneTo65535IsRefusedWhereItIsTyped) {
    // "70000" keeps "7000" because the last 0 would make 70000. "1234567" stops at "12345" because
    // a sixth digit is over the limit. A leading "0" is refused, so "025" gives "25". Non-digits
    // in "5a8-7" are dropped, leaving "587".
    struct {
        const char* teclas;
        const char* queda; ///< what the box holds after typing
    } casos[] = {
        {"70000", "7000"}, {"65535", "65535"},   {"65536", "6553"},
        {"99999", "9999"}, {"1234567", "12345"}, {"0", ""},
        {"025", "25"},     {"5a8-7", "587"},     {"1", "1"},
    };
    TfrmCuentaEditar e(entorno, *cuentas);
    e.SetCuenta(CuentaDePrueba("Ventas", true, 7));
    // Shown so the port box can take keyboard focus for the simulated typing.
    e.show();
    for (const auto& k : casos) {
        SCOPED_TRACE(k.teclas);
        guion.Limpiar();
        QLineEdit* caja = Hijo<QLineEdit>(e, "sedPuerto");
        // Selecting everything and pressing Backspace empties the box through the keyboard path,
        // removing the previous case's text before the new keys arrive.
        caja->setFocus();
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Backspace);
        QTest::keyClicks(caja, QString::fromLatin1(k.teclas));
        EXPECT_EQ(caja->text(), QString::fromLatin1(k.queda));
        // Only the "0" case leaves the box empty; every other case must validate and show no
        // message.
        const bool puerto = *k.queda != 0;
        EXPECT_EQ(e.Validar(), puerto);
        EXPECT_EQ(Textos(), puerto ? QStringList{} : QStringList{"Indique el puerto"});
        if (puerto) {
            // Guardar stores the text as a number, e.g. "12345" becomes Puerto 12345.
            e.Guardar();
            EXPECT_EQ(int(e.Cuenta().Puerto), QString::fromLatin1(k.queda).toInt());
        }
    }
    // A text the box holds without typing it is refused when the account is accepted or tested.
    for (const char* texto : {"70000", "0"}) {
        SCOPED_TRACE(texto);
        guion.Limpiar();
        Hijo<QLineEdit>(e, "sedPuerto")->setText(texto);
        EXPECT_FALSE(e.Validar());
        EXPECT_EQ(Textos(), QStringList{"Indique el puerto"});
        guion.Limpiar();
        // Probar reports the port differently from Validar: one error box whose text follows "No
        // pudo ser validada la cuenta: " and names the range.
        e.btnProbarClick();
        ASSERT_EQ(guion.Cajas().size(), 1u);
        EXPECT_EQ(guion.Cajas()[0].texto,
                  "No pudo ser validada la cuenta: Indique un puerto entre 1 y 65535.");
    }
}

// The order box is checked against the order numbers already in use when editing finishes and
// again by Validar.
TEST_F(VentanasCuentas, AnOrderNumberInUseIsRefused) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    cuentas->Agregar(CuentaDePrueba("Dos"));
    TfrmCuentaEditar e(entorno, *cuentas);
    // The current account is the last one added, "Dos", with order 2.
    e.SetCuenta(cuentas->CuentaActual()); // Orden 2
    Hijo<QSpinBox>(e, "sedOrden")->setValue(5);
    // setValue does not emit editingFinished, so the signal is raised by hand to run the check as
    // if the user had left the box.
    emit Hijo<QSpinBox>(e, "sedOrden")->editingFinished();
    EXPECT_TRUE(Textos().isEmpty());
    // Back to its own number: that number is in use by the account itself.
    Hijo<QSpinBox>(e, "sedOrden")->setValue(2);
    // The check does not leave out the account being edited, so its own number 2 is refused.
    emit Hijo<QSpinBox>(e, "sedOrden")->editingFinished();
    EXPECT_EQ(Textos(), QStringList{"Ese número de orden ya esta en uso."});
    EXPECT_FALSE(e.Validar());
    // Validar repeats the same message, making two boxes in all.
    EXPECT_EQ(Textos().size(), 2); // shown once more by "Aceptar"
    Hijo<QSpinBox>(e, "sedOrden")->setValue(3);
    // Order 3 is free. Validar checks the box value itself, with no editingFinished needed.
    EXPECT_TRUE(e.Validar());
}

// Probar connects with the values in the boxes, not the stored record, and must not write them
// back.
TEST_F(VentanasCuentas, ProbarTestsTheBoxesAsTypedAndStoresNothing) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    TfrmCuentaEditar e(entorno, *cuentas);
    e.SetCuenta(cuentas->CuentaActual());
    Hijo<QLineEdit>(e, "txtServidor")->setText("127.0.0.1");
    Hijo<QLineEdit>(e, "sedPuerto")->setText(QString::number(1)); // nothing listens there
    // TLS position 0 with the test account's login is the combination that raises the
    // unencrypted-login question, answered Yes on the next line.
    Hijo<QComboBox>(e, "cmbUseTLS")->setCurrentIndex(0);
    guion.Responder(mb::IdYes); // test with the login unencrypted
    e.btnProbarClick();
    // Two boxes: the question first, then the failed connection.
    ASSERT_EQ(guion.Cajas().size(), 2u);
    EXPECT_TRUE(guion.Cajas()[1].texto.startsWith(
        "No pudo ser validada la cuenta: No se pudo conectar con el servidor 127.0.0.1"))
        << guion.Cajas()[1].texto.toStdString();
    // The failure is shown with the error flags.
    EXPECT_EQ(guion.Cajas()[1].flags, mb::Error);
    // The account's password must not appear in the failure text.
    EXPECT_FALSE(guion.Cajas()[1].texto.contains("clave-Uno"));
    EXPECT_EQ(cuentas->Servidor(), "smtp.example.test");
}

// The question appears only when a login is sent without TLS. Any answer other than Yes cancels
// the test before it connects.
TEST_F(VentanasCuentas, ProbarAsksBeforeSendingTheLoginUnencrypted) {
    const QString pregunta =
        "La prueba enviará el usuario y la contraseña sin cifrar al servidor 127.0.0.1 (puerto "
        "1): cualquiera que vea la red podría leerlos. Para protegerlos elija una conexión "
        "cifrada en \"Conexión cifrada\".\r\n\r\n¿Desea probar la cuenta sin cifrar de todos "
        "modos?";
    // respuesta 0 means no question expected. -1 queues nothing, so the presenter's default answer
    // is used, and that default must count as going back.
    struct {
        const char* nombre;
        bool login;
        int modo;
        int respuesta; ///< 0: no question expected
        int cajas;     ///< boxes shown in all (the question, the test's result)
    } casos[] = {
        {"login without TLS, the user goes back", true, 0, mb::IdNo, 1},
        {"login without TLS, the default answer goes back", true, 0, -1, 1},
        {"login without TLS, the user agrees", true, 0, mb::IdYes, 2},
        {"no login", false, 0, 0, 1},
        {"login with STARTTLS", true, 2, 0, 1},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        guion.Limpiar();
        TfrmCuentaEditar e(entorno, *cuentas);
        e.SetCuenta(CuentaDePrueba("Uno"));
        Hijo<QLineEdit>(e, "txtServidor")->setText("127.0.0.1");
        Hijo<QLineEdit>(e, "sedPuerto")->setText("1"); // nothing listens there
        Hijo<QCheckBox>(e, "chkAutenticacion")->setChecked(k.login);
        Hijo<QComboBox>(e, "cmbUseTLS")->setCurrentIndex(k.modo);
        // Only real answers are queued. With -1 the question still appears and falls back to the
        // default; with 0 no question should appear at all.
        if (k.respuesta > 0)
            guion.Responder(k.respuesta);
        e.btnProbarClick();
        // One box when the user goes back (only the question) or when there is no question (only
        // the result). Two boxes when the user agrees.
        ASSERT_EQ(int(guion.Cajas().size()), k.cajas);
        // In every case that expects the question, it must come first, with the confirmation flags
        // and the exact wording.
        if (k.respuesta != 0) {
            EXPECT_EQ(guion.Cajas()[0].texto, pregunta);
            EXPECT_EQ(guion.Cajas()[0].flags, mb::Confirm);
        } else {
            EXPECT_TRUE(guion.Cajas()[0].texto.startsWith("No pudo ser validada la cuenta"));
        }
        if (k.cajas == 2) {
            EXPECT_TRUE(guion.Cajas()[1].texto.startsWith("No pudo ser validada la cuenta"));
        }
    }
}

// ---- accounts dialog ----------------------------------------------------------------------

class DialogoCuentas : public VentanasCuentas {
protected:
    // Creates the accounts dialog on first use, so a test can add accounts before the dialog is
    // built.
    TfrmCuentas& Dialogo() {
        if (!frm)
            frm = std::make_unique<TfrmCuentas>(entorno, *cuentas);
        return *frm;
    }
    void TearDown() override {
        // Destroys the dialog before the base fixture tears down, so it does not outlive the
        // account list and environment it was built from.
        frm.reset();
        VentanasCuentas::TearDown();
    }
    std::unique_ptr<TfrmCuentas> frm;
};

// Duplicating opens the editor on a copy of the current account; cancelling must leave neither a
// row nor a list entry behind.
TEST_F(DialogoCuentas, DuplicateThenCancelRemovesTheCopy) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    cuentas->Agregar(CuentaDePrueba("Dos"));
    cuentas->First();
    {
        // The modal script answers the window named frmCuentaEditar when it opens. Its braces end
        // the script before the checks.
        testsupport::TGuionModal g;
        g.Dialogo("frmCuentaEditar", [](QDialog* d) {
            auto* e = static_cast<TfrmCuentaEditar*>(d);
            // The copy's address and user boxes start empty.
            EXPECT_EQ(Hijo<QLineEdit>(*e, "txtEMail")->text(), QString());
            EXPECT_EQ(Hijo<QLineEdit>(*e, "txtUsuario")->text(), QString());
            EXPECT_EQ(Hijo<QLineEdit>(*e, "txtNombre")->text(), "Uno");
            Hijo<QPushButton>(*e, "btnCancelar")->click();
        });
        // Runs the duplicate action while the script waits for the editor.
        Dialogo().btnDuplicarClick();
    }
    // Both the table and the account list still hold only the two originals.
    EXPECT_EQ(Filas("select count(*) from Cuentas"), 2);
    EXPECT_EQ(cuentas->Count(), 2);
}

// Accepting the copy stores it with the original's name and password, the address typed for it and
// the next order number.
TEST_F(DialogoCuentas, DuplicateThenAcceptKeepsNameAndPassword) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    cuentas->First();
    {
        testsupport::TGuionModal g;
        g.Dialogo("frmCuentaEditar", [](QDialog* d) {
            auto* e = static_cast<TfrmCuentaEditar*>(d);
            QTest::keyClicks(Hijo<QLineEdit>(*e, "txtEMail"), "otra@example.test");
            Hijo<QPushButton>(*e, "btnAceptar")->click();
        });
        Dialogo().btnDuplicarClick();
    }
    ASSERT_EQ(cuentas->Count(), 2);
    // Reopened and moved to the last row, where the stored copy is read.
    cuentas->Abrir();
    cuentas->Last();
    const TCuenta c = cuentas->CuentaActual();
    EXPECT_EQ(c.Nombre, "Uno");
    EXPECT_EQ(c.Clave, "clave-Uno");
    EXPECT_EQ(c.CorreoElectronico, "otra@example.test");
    EXPECT_EQ(c.Usuario, "otra@example.test");
    // One account had order 1, so the copy gets 2.
    EXPECT_EQ(c.Orden, 2);
    // An accepted duplicate shows no message box.
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(DialogoCuentas, EditWithoutAccountsOpensTheNewAccountWindow) {
    // The card view shows this text when there are no accounts.
    EXPECT_EQ(Hijo<TCardView>(Dialogo(), "grdCuentasDBCV")->TextoVacio(),
              "<No hay cuentas dadas de alta>");
    testsupport::TGuionModal g;
    g.Dialogo("frmCuentaAsistente", [](QDialog* d) { d->reject(); });
    // With no accounts, Edit opens the new-account wizard instead of the editor; rejecting it adds
    // nothing.
    Dialogo().btnEditarClick();
    EXPECT_EQ(cuentas->Count(), 0);
}

// Deleting asks first, and the remaining accounts keep their order numbers.
TEST_F(DialogoCuentas, DeleteAsksAndLeavesGaps) {
    for (const char* n : {"Uno", "Dos", "Tres"})
        cuentas->Agregar(CuentaDePrueba(n));
    ASSERT_TRUE(cuentas->Locate(QStringLiteral("Dos")));
    // Answering No must delete nothing, but the question is still recorded once.
    guion.Responder(mb::IdNo);
    Dialogo().btnQuitarClick();
    EXPECT_EQ(cuentas->Count(), 3);
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "¿Eliminar la cuenta actual?");
    EXPECT_EQ(guion.Cajas()[0].titulo, "Cuentas");
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Confirm);

    guion.Responder(mb::IdYes);
    Dialogo().btnQuitarClick();
    EXPECT_EQ(cuentas->Count(), 2);
    QStringList ordenes;
    for (int i = 0; i < cuentas->Dataset()->rowCount(); ++i)
        ordenes << cuentas->Dataset()->index(i, int(TColumnaCuenta::Orden)).data().toString();
    // Deleting "Dos" leaves orders 1 and 3; the gap is not renumbered.
    EXPECT_EQ(ordenes, (QStringList{"1", "3"}));
}

// With no accounts the question is still asked. After Yes, the data layer's error is shown as a
// second box and nothing is deleted.
TEST_F(DialogoCuentas, DeleteWithNoAccountShowsTheDataError) {
    guion.Responder(mb::IdYes);
    Dialogo().btnQuitarClick();
    ASSERT_EQ(guion.Cajas().size(), 2u);
    EXPECT_TRUE(guion.Cajas()[1].texto.contains("No hay una cuenta de correo seleccionada"));
    EXPECT_EQ(Filas("select count(*) from Cuentas"), 0);
}

TEST_F(DialogoCuentas, TheCardsFollowTheCurrentAccount) {
    for (const char* n : {"Uno", "Dos", "Tres"})
        cuentas->Agregar(CuentaDePrueba(n));
    TCardView* v = Hijo<TCardView>(Dialogo(), "grdCuentasDBCV");
    EXPECT_EQ(v->model()->rowCount(), 3);
    // After adding three accounts, the last one (row 2) is current.
    EXPECT_EQ(v->FilaActual(), 2);
    // Moving the current card moves the current account, here to "Uno".
    v->SetFilaActual(0);
    EXPECT_EQ(cuentas->Nombre(), "Uno");
    // A lowercase "t" finds "Tres" in row 2, so the search ignores case. The match also becomes
    // the current account.
    EXPECT_EQ(v->BuscarIncremental("t"), 2);
    EXPECT_EQ(cuentas->Nombre(), "Tres");
    // A failed test names the step that failed.
    cuentas->SetServidor("127.0.0.1");
    cuentas->SetPuerto(1);
    cuentas->SetUseTLS(utNoTLSSupport);
    Dialogo().btnProbarClick();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    // One box: "La prueba no finalizo correctamente", a line break, then the step that failed.
    EXPECT_TRUE(guion.Cajas()[0].texto.startsWith(
        "La prueba no finalizo correctamente\r\nNo se pudo conectar"));
}

// A double click or Return on a card must open exactly one editor.
TEST_F(DialogoCuentas, ADoubleClickOrEnterOnACardOpensTheEditorOnce) {
    for (const char* n : {"Uno", "Dos"})
        cuentas->Agregar(CuentaDePrueba(n));
    TfrmCuentas& d = Dialogo();
    d.show();
    TCardView* v = Hijo<TCardView>(d, "grdCuentasDBCV");
    // The window must be exposed before card rectangles and mouse positions mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    int editores = 0;
    QString nombre;
    // Counts the editors that open and records which account each one shows, then closes it.
    auto editar = [&](QDialog* e) {
        ++editores;
        nombre = Hijo<QLineEdit>(*static_cast<TfrmCuentaEditar*>(e), "txtNombre")->text();
        e->reject();
    };
    {
        testsupport::TGuionModal g;
        g.Dialogo("frmCuentaEditar", editar);
        const QRect primera = v->visualRect(v->model()->index(0, v->modelColumn()));
        // Double-clicks the centre of the first card while "Dos" is current.
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, primera.center());
        // The short wait lets a second, duplicate opening show up, so a count of 1 proves there
        // was only one.
        QTest::qWait(50);
    }
    EXPECT_EQ(editores, 1);
    EXPECT_EQ(nombre, "Uno"); // the card double-clicked, not the one that was current
    {
        testsupport::TGuionModal g;
        g.Dialogo("frmCuentaEditar", editar);
        v->setFocus();
        // Return on the focused card view must open the editor once more, bringing the count to 2.
        QTest::keyClick(v, Qt::Key_Return);
        QTest::qWait(50);
    }
    EXPECT_EQ(editores, 2);
    // Both editors were rejected, so no account was added.
    EXPECT_EQ(cuentas->Count(), 2);
}

// Checks the accessibility tree of the card view: one list item per account, with name,
// description, checked state and actions.
TEST_F(DialogoCuentas, AScreenReaderReadsEachCardOnceAndCanEditIt) {
    TCuenta inactiva = CuentaDePrueba("Dos", false);
    // A different server on the inactive account shows that each card's name uses that card's own
    // server.
    inactiva.Servidor = "smtp.otro.test";
    for (const TCuenta& c : {CuentaDePrueba("Uno"), inactiva, CuentaDePrueba("Tres")})
        cuentas->Agregar(c);
    TfrmCuentas& d = Dialogo();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QAccessibleInterface* lista =
        QAccessible::queryAccessibleInterface(Hijo<TCardView>(d, "grdCuentasDBCV"));
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->role(), QAccessible::List);
    ASSERT_EQ(lista->childCount(), 3);
    struct {
        const char* nombre;
        const char* descripcion;
        bool activa;
    } esperadas[] = {
        {"Uno, uno@example.test, smtp.example.test", "Orden: 1, Activa: sí", true},
        {"Dos, dos@example.test, smtp.otro.test", "Orden: 2, Activa: no", false},
        {"Tres, tres@example.test, smtp.example.test", "Orden: 3, Activa: sí", true},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* t = lista->child(i);
        ASSERT_NE(t, nullptr);
        // The same interface object must come back on every query, or a screen reader could read a
        // card twice.
        EXPECT_EQ(t, lista->child(i)); // the same item every time it is asked
        EXPECT_EQ(lista->indexOfChild(t), i);
        EXPECT_EQ(t->parent(), lista);
        EXPECT_EQ(t->role(), QAccessible::ListItem);
        EXPECT_EQ(t->childCount(), 0);
        EXPECT_EQ(t->text(QAccessible::Name), QString::fromUtf8(esperadas[i].nombre));
        EXPECT_EQ(t->text(QAccessible::Description), QString::fromUtf8(esperadas[i].descripcion));
        EXPECT_TRUE(t->state().checkable);
        EXPECT_EQ(bool(t->state().checked), esperadas[i].activa);
        EXPECT_FALSE(t->rect().isEmpty());
        // Hit-testing at the centre of a card must return that card's item.
        EXPECT_EQ(lista->childAt(t->rect().center().x(), t->rect().center().y()), t);
        ASSERT_NE(t->actionInterface(), nullptr);
        EXPECT_EQ(t->actionInterface()->actionNames(),
                  (QStringList{QAccessibleActionInterface::pressAction(),
                               QAccessibleActionInterface::setFocusAction()}));
        EXPECT_EQ(
            t->actionInterface()->localizedActionName(QAccessibleActionInterface::pressAction()),
            "Editar cuenta de correo");
    }
    // Asking for a child past the last card gives null.
    EXPECT_EQ(lista->child(3), nullptr);

    // Selecting a card makes its account current; pressing it edits that account, once.
    lista->child(1)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(cuentas->Nombre(), "Dos");
    EXPECT_TRUE(lista->child(1)->state().selected);
    EXPECT_EQ(lista->focusChild(), lista->child(1));
    int editores = 0;
    {
        testsupport::TGuionModal g;
        g.Dialogo("frmCuentaEditar", [&](QDialog* e) {
            ++editores;
            EXPECT_EQ(Hijo<QLineEdit>(*static_cast<TfrmCuentaEditar*>(e), "txtNombre")->text(),
                      "Tres");
            e->reject();
        });
        // Pressing card 2 must edit "Tres", although "Dos" is current.
        lista->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Waits up to 5000 ms for the script to report it has handled the editor, then 50 ms more
        // so a second opening would still be counted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return g.Terminado(); }, 5000));
        QTest::qWait(50);
    }
    EXPECT_EQ(editores, 1);
}

// ---- options dialog -----------------------------------------------------------------------

TEST_F(VentanasCuentas, OptionsWithoutARowAcceptInsertsIt) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    const int64_t id = cuentas->ID();
    testsupport::TGuionModal g;
    g.Dialogo("frmOpciones", [id](QDialog* d) {
        auto* o = static_cast<TfrmOpciones*>(d);
        EXPECT_EQ(Hijo<QLineEdit>(*o, "txtRazonSocial")->text(), QString());
        EXPECT_EQ(Hijo<QSpinBox>(*o, "sedCorreosBloque")->value(), 0);
        EXPECT_FALSE(Hijo<QCheckBox>(*o, "chkRespuesta")->isChecked());
        EXPECT_EQ(Hijo<QComboBox>(*o, "lcbCuentas")->currentIndex(), -1);
        // The minutes box exists but is hidden in this dialog.
        EXPECT_FALSE(Hijo<QSpinBox>(*o, "sedMinutosPorEnviar")->isVisibleTo(o));
        Hijo<QLineEdit>(*o, "txtRazonSocial")->setText("Olvix");
        Hijo<QSpinBox>(*o, "sedCorreosBloque")->setValue(25);
        // Selects the account in the list by its id.
        o->ElegirCuenta(id);
        Hijo<QPushButton>(*o, "btnAceptar")->click();
    });
    // MostrarOpciones returns true when the dialog is accepted.
    EXPECT_TRUE(MostrarOpciones(nullptr, *opciones, *cuentas));
    EXPECT_EQ(Filas("select count(*) from Opciones"), 1);
    EXPECT_EQ(Filas("select Correos_Bloque from Opciones"), 25);
    EXPECT_EQ(Filas("select Cuenta_Predeterminada from Opciones"), int(id));
    // The company name read back comes from the name typed in the dialog.
    EXPECT_EQ(dm->Empresa(), "Olvix");
}

TEST_F(VentanasCuentas, OptionsKeepWhatTheDialogDoesNotShowAndCancelStoresNothing) {
    // The row holds values that the dialog either does not show (Minutos_PorEnviar) or cannot
    // match (account 99).
    dm->fdcMain().exec("insert into Opciones (Razon_Social, Minutos_PorEnviar, Respuesta_Lectura,"
                       " Cuenta_Predeterminada, Al_Terminar_Campaign) values ('X', 15, 2, 99, 1)");
    {
        testsupport::TGuionModal g;
        g.Dialogo("frmOpciones", [](QDialog* d) {
            auto* o = static_cast<TfrmOpciones*>(d);
            // Any nonzero stored value is shown as checked.
            EXPECT_TRUE(Hijo<QCheckBox>(*o, "chkRespuesta")->isChecked());    // a stored 2 is true
            // With no account 99 in the list, nothing is selected.
            EXPECT_EQ(Hijo<QComboBox>(*o, "lcbCuentas")->currentIndex(), -1); // no account 99
            EXPECT_EQ(Hijo<QComboBox>(*o, "cmbAlTerminarCampaign")->currentText(),
                      "Continuar siguiente campaña");
            EXPECT_FALSE(Hijo<QCheckBox>(*o, "chkCambiarError")->isChecked());
            Hijo<QCheckBox>(*o, "chkCambiarError")->setChecked(true);
            Hijo<QSpinBox>(*o, "sedCambiarError")->setValue(8);
            Hijo<QLineEdit>(*o, "txtRazonSocial")->setText("Cambiada");
            Hijo<QCheckBox>(*o, "chkRespuesta")->setChecked(false);
            Hijo<QPushButton>(*o, "btnCancelar")->click();
        });
        // Cancel returns false, and neither the edited name nor the cleared check reaches the
        // table.
        EXPECT_FALSE(MostrarOpciones(nullptr, *opciones, *cuentas));
    }
    EXPECT_EQ(dm->Empresa(), "X");
    EXPECT_EQ(Filas("select Respuesta_Lectura from Opciones"), 2);
    {
        testsupport::TGuionModal g;
        g.Dialogo("frmOpciones", [](QDialog* d) {
            auto* o = static_cast<TfrmOpciones*>(d);
            EXPECT_EQ(Hijo<QLineEdit>(*o, "txtRazonSocial")->text(), "X");
            // The change-on-error check is not stored: it starts unchecked on every opening.
            EXPECT_FALSE(
                Hijo<QCheckBox>(*o, "chkCambiarError")->isChecked()); // its default every time
            Hijo<QCheckBox>(*o, "chkRespuesta")->setChecked(false);
            Hijo<QComboBox>(*o, "lcbCuentas")->setFocus();
            // Delete in the accounts list clears the selection, which is stored as null.
            QTest::keyClick(Hijo<QComboBox>(*o, "lcbCuentas"), Qt::Key_Delete);
            Hijo<QPushButton>(*o, "btnAceptar")->click();
        });
        EXPECT_TRUE(MostrarOpciones(nullptr, *opciones, *cuentas));
    }
    // The hidden minutes value survives an accepted save unchanged.
    EXPECT_EQ(Filas("select Minutos_PorEnviar from Opciones"), 15);
    // Unchecking stores 0, replacing the 2.
    EXPECT_EQ(Filas("select Respuesta_Lectura from Opciones"), 0);
    EXPECT_EQ(Filas("select Cuenta_Predeterminada is null from Opciones"), 1);
}

// Every control of the accounts dialog, the account editor and the options dialog has a name
// for a screen reader.
TEST_F(DialogoCuentas, CadaControlDeLasVentanasDeCuentasTieneNombre) {
    // Each window is checked with real data loaded. A non-empty join lists the unnamed controls,
    // and the label after << names the window in the failure message.
    cuentas->Agregar(CuentaDePrueba("Uno"));
    cuentas->First();
    Dialogo().show();
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(Dialogo()).join(", ").toStdString(), "")
        << "Cuentas";
    TfrmCuentaEditar e(entorno, *cuentas);
    e.SetCuenta(CuentaDePrueba("Ventas", true, 4));
    e.show();
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(e).join(", ").toStdString(), "") << "Cuenta";
    // The options dialog is built on its own here, without the options or the accounts.
    TfrmOpciones o;
    o.show();
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(o).join(", ").toStdString(), "")
        << "Opciones";
}

} // namespace
