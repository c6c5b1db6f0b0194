// The new-account wizard: against loopback servers reached through the guessed host name (the
// address mapping of the test send), and with a scripted prober for the timing of Cancel.
#include "accounts/fCuentaAsistente.h"
#include "accounts/fCuentas.h"
#include "accounts/fVentanasCuentas.h"

#include "FixtureCuentas.h"
#include "GuionModal.h"
#include "HijosVentana.h"
#include "ServidorSMTP.h"
#include "SinNombreAccesible.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::Hijo;

// Fixture for the wizard tests; the base fixture supplies entorno, cuentas and the guion that
// records and answers message boxes, and each test builds its own wizard on them.
class Asistente : public cuentastest::CuentasTest {
protected:
    void SetUp() override {
        CuentasTest::SetUp();
        // Runs after CuentasTest::SetUp because it needs the entorno and the accounts object that
        // the base creates.
        InstalarVentanasCuentas(entorno, *cuentas, nullptr);
    }

    /// Points the guessed server's ports 25, 587 and 465 at loopback servers (0: refused).
    void Puertos(uint16_t p25, uint16_t p587, uint16_t p465) {
        // Starts from the shared server's settings so only the address mapping changes and
        // everything else, such as the waits, stays as the server gives it.
        TServidorSMTP& s = TServidorSMTP::Instancia();
        smtp::TAjustes a = s.Ajustes();
        const uint16_t cerrado = TServidorSMTP::PuertoCerrado();
        // Cleared first because a test may call Puertos once per case; a mapping left from an
        // earlier case would send a port to the wrong server.
        a.ConectarA.clear();
        // Each entry maps the guessed host and port to loopback. For example,
        // Puertos(s.Puerto("plano"), 0, 0) maps 25 to the plain server and maps 587 and 465 to
        // PuertoCerrado, so tries on those two ports are refused at once.
        for (auto [guess, real] : {std::pair{25, p25}, {587, p587}, {465, p465}})
            a.ConectarA << QString("mail.example.test:%1:127.0.0.1:%2")
                               .arg(guess)
                               .arg(real ? real : cerrado);
        // Both ports are left empty. This lets manual tries that type mail.example.test with a
        // real loopback port, as the manual-page tests below do, reach 127.0.0.1.
        a.ConectarA << "mail.example.test::127.0.0.1:";
        // Tests call this before they construct the wizard, so the wizard's tries run with this
        // mapping.
        cuentas->SetAjustesSMTP(a);
    }

    // Fills the automatic first page. The password is the server's own, so servers that ask for a
    // login accept it.
    static void Datos(TfrmCuentaAsistente& w, const QString& correo = "ventas@example.test") {
        Hijo<QLineEdit>(w, "txtNombre")->setText("Ventas");
        Hijo<QLineEdit>(w, "txtEMail")->setText(correo);
        Hijo<QLineEdit>(w, "txtClave")->setText(TServidorSMTP::Clave());
    }
    /// Waits (bounded) until no test runs and the wizard is on a page.
    static bool Esperar(TfrmCuentaAsistente& w, int pagina) {
        // Both conditions must hold because the page and the running state need not change
        // together; qWaitFor keeps the event loop running, so the wizard's work goes on while it
        // polls, and it returns false after 30 s.
        return QTest::qWaitFor([&] { return !w.EnProceso() && w.PaginaActual() == pagina; }, 30000);
    }
};

// For each kind of server, the wizard tries the guessed ports and must end on the final page with
// the set-up that worked.
TEST_F(Asistente, FindsTheAccountOnEachKindOfServer) {
    TServidorSMTP& s = TServidorSMTP::Instancia();
    struct {
        const char* nombre;
        uint16_t p25, p587, p465;
        uint16_t puerto;
        bool auth;
        TIdUseTLS modo;
        TIdSSLVersion version;
        // Counts log lines that start with "*". The plain server on 25 expects none, so the
        // working set-up is found before any try fails.
        int errores; ///< error lines of the log
    } casos[] = {
        {"plain on 25", s.Puerto("plano"), 0, 0, 25, false, utNoTLSSupport, sslvSSLv2, 0},
        {"STARTTLS with login on 587", 0, s.Puerto("starttlsauth"), 0, 587, true, utUseRequireTLS,
         sslvSSLv23, 18},
        {"implicit TLS on 465, 25 and 587 silent", s.Puerto("mudo"), s.Puerto("mudo2"),
         s.Puerto("implicito"), 465, true, utUseImplicitTLS, sslvSSLv23, 7},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Remapped for each case before a fresh wizard is built.
        Puertos(k.p25, k.p587, k.p465);
        TfrmCuentaAsistente w(entorno, *cuentas);
        w.show();
        Datos(w);
        Hijo<QPushButton>(w, "btnSiguiente")->click();
        ASSERT_TRUE(Esperar(w, TfrmCuentaAsistente::wipFinalizar))
            << w.Log().join("\n").toStdString();
        const TCuenta& c = w.Cuenta();
        EXPECT_EQ(c.Servidor, "mail.example.test");
        EXPECT_EQ(c.Puerto, k.puerto);
        EXPECT_EQ(c.Autenticacion, k.auth);
        EXPECT_EQ(c.UseTLS, k.modo);
        EXPECT_EQ(c.Encriptacion, k.version);
        EXPECT_EQ(c.Usuario, "ventas@example.test");
        EXPECT_TRUE(c.Activa);
        // Counts the failed tries, which are the log lines that start with an asterisk.
        EXPECT_EQ(w.Log().filter(QRegularExpression("^\\*")).size(), k.errores)
            << w.Log().join("\n").toStdString();
        // The log stays hidden on success; the failure tests wait for it to become visible.
        EXPECT_FALSE(Hijo<QPlainTextEdit>(w, "memLog")->isVisible());
        EXPECT_EQ(Hijo<QLabel>(w, "lblCuenta")->text(),
                  "Tu cuenta ventas@example.test ha sido verificada correctamente");
        EXPECT_TRUE(Hijo<QPushButton>(w, "btnFinalizar")->isVisible());
        // Checks the password in the clear. The test send fixture in the other test file also
        // checks the Base64 form of the password, but this check does not.
        for (const QString& l : w.Log())
            EXPECT_FALSE(l.contains(TServidorSMTP::Clave()));
    }
}

// Adding two accounts first makes Orden 3 show that the new account goes after the existing ones.
TEST_F(Asistente, FinishAddsTheTestedAccountActiveAfterTheOthers) {
    TServidorSMTP& s = TServidorSMTP::Instancia();
    Puertos(s.Puerto("plano"), 0, 0);
    TCuenta otra;
    otra.Nombre = "Otra";
    cuentas->Agregar(otra);
    cuentas->Agregar(otra);
    // The script runs the lambda when the dialog named frmCuentaAsistente opens modally. The
    // script object must outlive btnNuevaCuentaClick, which only returns after the lambda clicks
    // Finish.
    testsupport::TGuionModal g;
    g.Dialogo("frmCuentaAsistente", [](QDialog* d) {
        auto* w = static_cast<TfrmCuentaAsistente*>(d);
        Datos(*w);
        Hijo<QPushButton>(*w, "btnSiguiente")->click();
        ASSERT_TRUE(Esperar(*w, TfrmCuentaAsistente::wipFinalizar));
        Hijo<QPushButton>(*w, "btnFinalizar")->click();
    });
    TfrmCuentas frm(entorno, *cuentas);
    frm.btnNuevaCuentaClick();
    ASSERT_EQ(cuentas->Count(), 3);
    // The account just added is left as the current one.
    const TCuenta c = cuentas->CuentaActual();
    EXPECT_EQ(c.Nombre, "Ventas");
    EXPECT_EQ(c.Orden, 3);
    EXPECT_TRUE(c.Activa);
    EXPECT_EQ(c.Puerto, 25);
    EXPECT_EQ(c.Clave, TServidorSMTP::Clave());
}

// With every port refused, each try fails quickly, so the test measures the full run of tries
// rather than any wait.
TEST_F(Asistente, AllTriesFailThenTheManualPageTestsOnce) {
    TServidorSMTP& s = TServidorSMTP::Instancia();
    Puertos(0, 0, 0); // every port refuses: every try fails at once
    TfrmCuentaAsistente w(entorno, *cuentas);
    w.show();
    Datos(w);
    Hijo<QPushButton>(w, "btnSiguiente")->click();
    // A visible log with no test running is how the wizard shows that every try failed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Hijo<QPlainTextEdit>(w, "memLog")->isVisible() && !w.EnProceso(); }, 30000));
    EXPECT_EQ(w.PaginaActual(), TfrmCuentaAsistente::wipProbar);
    EXPECT_FALSE(Hijo<QPushButton>(w, "btnSiguiente")->isEnabled());
    EXPECT_TRUE(Hijo<QPushButton>(w, "btnAtras")->isEnabled());
    const QStringList log = w.Log();
    // The count is 40, matching the number of combinations that the summary line names.
    EXPECT_EQ(log.filter(QRegularExpression("^\\*")).size(), 40);
    EXPECT_EQ(log.last(), " - No se pudo verificar su cuenta, revise el Log para mas información");
    EXPECT_EQ(Hijo<QLabel>(w, "lblMsg")->text(),
              "No se pudo verificar su cuenta, revise el Log para mas información");
    // It says no setup was found, and the labels no longer show the last try as if it were one.
    EXPECT_EQ(log[log.size() - 2],
              " - No se encontró una configuración que funcione en el servidor "
              "mail.example.test: ninguna de las 40 combinaciones de puerto, autenticación y "
              "cifrado pasó la prueba");
    // After failure, the labels keep only the server and drop the last try's values.
    EXPECT_EQ(Hijo<QLabel>(w, "lblServidor")->text(), "Servidor: mail.example.test");
    EXPECT_EQ(Hijo<QLabel>(w, "lblPuerto")->text(), "Puerto:");
    EXPECT_EQ(Hijo<QLabel>(w, "lblAutenticacion")->text(), "Autenticación:");
    EXPECT_EQ(Hijo<QLabel>(w, "lblEncriptacion")->text(), "Encriptación:");
    // The tries with a login and without TLS never sent the password.
    EXPECT_TRUE(log[6].startsWith("* +Por seguridad no se envía la contraseña sin cifrar"))
        << log[6].toStdString();

    // From the test page, Back goes to the manual page with manual mode chosen and the user
    // prefilled from the first page.
    w.btnAtrasClick();
    EXPECT_EQ(w.PaginaActual(), TfrmCuentaAsistente::wipManual);
    EXPECT_TRUE(Hijo<QRadioButton>(w, "rbtManual")->isChecked());
    EXPECT_EQ(Hijo<QLineEdit>(w, "txtUsuario")->text(), "ventas@example.test");
    // The final page names the first page's address even when the manual one differs.
    Hijo<QLineEdit>(w, "txtEMailManual")->setText("otra@example.test");
    Hijo<QLineEdit>(w, "txtServidor")->setText("mail.example.test");
    Hijo<QLineEdit>(w, "sedPuerto")->setText(QString::number(s.Puerto("implicito")));
    // Index 1 comes out as implicit TLS (see the label below). A version index of -1 selects
    // nothing, which gives sslvNinguna.
    Hijo<QComboBox>(w, "cmbUseTLS")->setCurrentIndex(1);
    Hijo<QComboBox>(w, "cmbSSLVersion")->setCurrentIndex(-1);
    Hijo<QCheckBox>(w, "chlAutenticacion")->setChecked(false);
    w.btnSiguienteClick();
    ASSERT_TRUE(Esperar(w, TfrmCuentaAsistente::wipFinalizar)) << w.Log().join("\n").toStdString();
    // The manual test replaces the log with one line, which shows that it tested exactly once.
    EXPECT_EQ(w.Log(), (QStringList{" - Probando configuración manual"}));
    EXPECT_EQ(Hijo<QLabel>(w, "lblEncriptacion")->text(), "Encriptación: TLS Implicito)");
    EXPECT_EQ(Hijo<QLabel>(w, "lblAutenticacion")->text(), "Autenticación: Ninguna");
    EXPECT_EQ(w.Cuenta().Encriptacion, sslvNinguna);
    // The account takes the manual address, while lblCuenta above still names the address from the
    // first page.
    EXPECT_EQ(w.Cuenta().CorreoElectronico, "otra@example.test");
    EXPECT_EQ(Hijo<QLabel>(w, "lblCuenta")->text(),
              "Tu cuenta ventas@example.test ha sido verificada correctamente");
}

// With only the name filled, Next is refused with one message box, and the page stays.
TEST_F(Asistente, MissingDataIsRefusedWhenLeavingAPage) {
    TfrmCuentaAsistente w(entorno, *cuentas);
    w.show();
    Hijo<QLineEdit>(w, "txtNombre")->setText("Ventas");
    Hijo<QPushButton>(w, "btnSiguiente")->click();
    EXPECT_EQ(w.PaginaActual(), TfrmCuentaAsistente::wipInicio);
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "Capture la información que hace falta");
    // Manual mode leaves page 0 with empty boxes; page 1 needs its own.
    Hijo<QRadioButton>(w, "rbtManual")->setChecked(true);
    EXPECT_FALSE(Hijo<QLineEdit>(w, "txtNombre")->isEnabled());
    Hijo<QPushButton>(w, "btnSiguiente")->click();
    EXPECT_EQ(w.PaginaActual(), TfrmCuentaAsistente::wipManual);
    // Back from a manual page with empty boxes is refused too, which adds a second box.
    Hijo<QPushButton>(w, "btnAtras")->click();
    EXPECT_EQ(w.PaginaActual(), TfrmCuentaAsistente::wipManual);
    EXPECT_EQ(guion.Cajas().size(), 2u);
    Hijo<QRadioButton>(w, "rbtAutomatico")->setChecked(true);
    EXPECT_TRUE(Hijo<QLineEdit>(w, "txtNombre")->isEnabled());
}

// The port box rejects each keystroke that would leave a value outside 1 to 65535.
TEST_F(Asistente, AManualPortOutsideOneTo65535IsRefusedWhereItIsTyped) {
    TfrmCuentaAsistente w(entorno, *cuentas);
    w.show();
    Hijo<QRadioButton>(w, "rbtManual")->setChecked(true);
    Hijo<QPushButton>(w, "btnSiguiente")->click();
    ASSERT_EQ(w.PaginaActual(), TfrmCuentaAsistente::wipManual);
    Hijo<QLineEdit>(w, "txtNombreManual")->setText("Ventas");
    Hijo<QLineEdit>(w, "txtEMailManual")->setText("ventas@example.test");
    Hijo<QLineEdit>(w, "txtClaveManual")->setText("x");
    Hijo<QLineEdit>(w, "txtServidor")->setText("mail.example.test");
    // Traces: in "70000" the last 0 would make 70000, so it is dropped, leaving 7000. In "65536"
    // the 6 is dropped, leaving 6553. A lone "0" is dropped, leaving the box empty. In "08" the 0
    // is dropped and then the 8 is kept.
    for (auto [teclas, queda] : {std::pair{"70000", "7000"},
                                 {"65536", "6553"},
                                 {"0", ""},
                                 {"65535", "65535"},
                                 {"08", "8"}}) {
        SCOPED_TRACE(teclas);
        QLineEdit* puerto = Hijo<QLineEdit>(w, "sedPuerto");
        puerto->setFocus();
        puerto->selectAll();
        QTest::keyClick(puerto, Qt::Key_Backspace);
        QTest::keyClicks(puerto, QString::fromLatin1(teclas));
        EXPECT_EQ(puerto->text(), QString::fromLatin1(queda));
    }
    // Set without typing, a port the box cannot hold keeps the page.
    Hijo<QLineEdit>(w, "sedPuerto")->setText("70000");
    Hijo<QPushButton>(w, "btnSiguiente")->click();
    EXPECT_EQ(w.PaginaActual(), TfrmCuentaAsistente::wipManual);
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "Capture la información que hace falta");
}

// Port 25 is refused, and port 587 greets only after a delay that the program's own waits must
// tolerate.
TEST_F(Asistente, FindsAServerThatGreetsAfterAFewSeconds) {
    TServidorSMTP& s = TServidorSMTP::Instancia();
    Puertos(0, s.Puerto("demora-saludo"), 0);
    smtp::TAjustes a = cuentas->AjustesSMTP();
    // A default TTiempos replaces the waits that come from the server's settings, so the delayed
    // greeting is judged by the program's defaults.
    a.Tiempos = smtp::TTiempos{}; // the program's own waits
    cuentas->SetAjustesSMTP(a);
    TfrmCuentaAsistente w(entorno, *cuentas);
    w.show();
    Datos(w);
    Hijo<QPushButton>(w, "btnSiguiente")->click();
    ASSERT_TRUE(Esperar(w, TfrmCuentaAsistente::wipFinalizar)) << w.Log().join("\n").toStdString();
    EXPECT_EQ(w.Cuenta().Puerto, 587);
    EXPECT_FALSE(w.Cuenta().Autenticacion);
    EXPECT_EQ(w.Cuenta().UseTLS, utNoTLSSupport);
    // The one failed try is port 25, which shows that 587 plain was found on its first try.
    EXPECT_EQ(w.Log().filter(QRegularExpression("^\\*")).size(), 1); // port 25 refused
}

// A manual login without TLS needs a confirmation. No keeps the manual page, and Yes runs the
// test.
TEST_F(Asistente, AManualLoginWithoutTLSIsAskedForBeforeTheTest) {
    TServidorSMTP& s = TServidorSMTP::Instancia();
    Puertos(0, 0, 0);
    for (int respuesta : {mb::IdNo, mb::IdYes}) {
        SCOPED_TRACE(respuesta);
        guion.Limpiar();
        TfrmCuentaAsistente w(entorno, *cuentas);
        w.show();
        Hijo<QRadioButton>(w, "rbtManual")->setChecked(true);
        Hijo<QPushButton>(w, "btnSiguiente")->click();
        Hijo<QLineEdit>(w, "txtNombreManual")->setText("Ventas");
        Hijo<QLineEdit>(w, "txtEMailManual")->setText("ventas@example.test");
        Hijo<QLineEdit>(w, "txtClaveManual")->setText(TServidorSMTP::Clave());
        Hijo<QLineEdit>(w, "txtServidor")->setText("mail.example.test");
        Hijo<QLineEdit>(w, "sedPuerto")->setText(QString::number(s.Puerto("auth")));
        Hijo<QCheckBox>(w, "chlAutenticacion")->setChecked(true);
        Hijo<QComboBox>(w, "cmbUseTLS")->setCurrentIndex(0);
        // The mark is taken before Next so that only this case's server events are counted.
        const int marca = s.Marca();
        // The answer is queued before the click, so the confirmation box that the click raises
        // takes it.
        guion.Responder(respuesta);
        Hijo<QPushButton>(w, "btnSiguiente")->click();
        ASSERT_EQ(guion.Cajas().size(), 1u);
        EXPECT_TRUE(guion.Cajas()[0].texto.startsWith(
            QString("La prueba enviará el usuario y la contraseña sin cifrar al servidor "
                    "mail.example.test (puerto %1)")
                .arg(s.Puerto("auth"))));
        EXPECT_EQ(guion.Cajas()[0].flags, mb::Confirm);
        if (respuesta == mb::IdNo) {
            EXPECT_EQ(w.PaginaActual(), TfrmCuentaAsistente::wipManual);
            // The 100 ms wait gives any connection that was started time to show up before the
            // check that the server saw nothing.
            QTest::qWait(100);
            EXPECT_TRUE(s.EventosDesde(marca).isEmpty());
        } else {
            ASSERT_TRUE(Esperar(w, TfrmCuentaAsistente::wipFinalizar))
                << w.Log().join("\n").toStdString();
            EXPECT_TRUE(w.Cuenta().Autenticacion);
        }
    }
}

/// A prober whose every try fails with a long reason.
class TProbadorLargo : public IProbadorCuenta {
public:
    // Every try fails with a reason of about 418 characters, which makes the log lines wider than
    // the log box.
    bool Probar(const TCuenta&, const TOpcionesPrueba&) override { return false; }
    QString LastMsgError() const override {
        return QStringLiteral("Inicio del motivo ") + QString(400, QLatin1Char('x'));
    }
    std::map<uint16_t, smtp::TSondeo> Sondear(const QString&,
                                              const std::vector<uint16_t>&) override {
        return {};
    }
};

// The log must show the start of each line both after it fills and after it takes focus.
TEST_F(Asistente, TheLogShowsTheStartOfItsLines) {
    TfrmCuentaAsistente w(entorno, *cuentas, nullptr, std::make_unique<TProbadorLargo>());
    w.show();
    Datos(w);
    Hijo<QPushButton>(w, "btnSiguiente")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Hijo<QPlainTextEdit>(w, "memLog")->isVisible() && !w.EnProceso(); }, 10000));
    // Lets the layout settle so the scroll bar's range reflects the long lines.
    QTest::qWait(50);
    EXPECT_GT(Hijo<QPlainTextEdit>(w, "memLog")->horizontalScrollBar()->maximum(),
              0); // the lines are longer than the log
    EXPECT_EQ(Hijo<QPlainTextEdit>(w, "memLog")->horizontalScrollBar()->value(), 0);
    Hijo<QPlainTextEdit>(w, "memLog")->setFocus();
    QTest::qWait(50);
    EXPECT_EQ(Hijo<QPlainTextEdit>(w, "memLog")->horizontalScrollBar()->value(), 0);
}

/// A prober whose tries last until the test says so.
class TProbadorLento : public IProbadorCuenta {
public:
    // Called inside each try with the count of tries so far, which lets the test act in the middle
    // of a given try.
    std::function<void(int)> durante;
    int tries = 0;
    bool Probar(const TCuenta&, const TOpcionesPrueba&) override {
        ++tries;
        if (durante)
            durante(tries);
        return false;
    }
    QString LastMsgError() const override { return QStringLiteral("no"); }
    std::map<uint16_t, smtp::TSondeo> Sondear(const QString&,
                                              const std::vector<uint16_t>&) override {
        return {};
    }
};

// Cancel pressed during try 3, whether by button, Escape or the close box, must stop the run
// before try 4 and keep the window open. A second Cancel then closes it as Rejected.
TEST_F(Asistente, CancelDuringATryStopsBeforeTheNextAndASecondCancelCloses) {
    for (const char* como : {"button", "escape", "close box"}) {
        SCOPED_TRACE(como);
        auto probador = std::make_unique<TProbadorLento>();
        TProbadorLento* p = probador.get();
        TfrmCuentaAsistente w(entorno, *cuentas, nullptr, std::move(probador));
        // Acts only on the third try, so that two tries have already finished.
        p->durante = [&](int n) {
            if (n != 3)
                return;
            EXPECT_TRUE(w.EnProceso());
            if (std::string(como) == "button")
                Hijo<QPushButton>(w, "btnCancelar")->click();
            else if (std::string(como) == "escape")
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                w.close();
            // The window stays open even for Escape or close during the try, because the first
            // press only marks the cancel.
            EXPECT_TRUE(w.isVisible()); // the window stays during the try
            EXPECT_TRUE(w.CancelarPulsado());
        };
        w.show();
        Datos(w);
        Hijo<QPushButton>(w, "btnSiguiente")->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Hijo<QPlainTextEdit>(w, "memLog")->isVisible() && !w.EnProceso(); },
            10000));
        // Exactly 3 tries shows that no try began after the cancel.
        EXPECT_EQ(p->tries, 3);
        const QStringList log = w.Log();
        ASSERT_GE(log.size(), 2);
        EXPECT_EQ(log[log.size() - 2], "*** CANCELADO POR EL USUARIO ***");
        EXPECT_EQ(log.last(),
                  " - No se pudo verificar su cuenta, revise el Log para mas información");
        EXPECT_TRUE(w.isVisible());
        Hijo<QPushButton>(w, "btnCancelar")->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    // None of the cancelled wizards added an account.
    EXPECT_EQ(cuentas->Count(), 0);
}

// The mudo server never greets, so the try would otherwise run until its wait runs out.
TEST_F(Asistente, TheWindowTakesCancelDuringARealTry) {
    // A manual try against a server that never greets: Cancel is noticed while it waits.
    TServidorSMTP& s = TServidorSMTP::Instancia();
    Puertos(0, 0, 0);
    TfrmCuentaAsistente w(entorno, *cuentas);
    w.show();
    Hijo<QRadioButton>(w, "rbtManual")->setChecked(true);
    Hijo<QPushButton>(w, "btnSiguiente")->click();
    Hijo<QLineEdit>(w, "txtNombreManual")->setText("Ventas");
    Hijo<QLineEdit>(w, "txtEMailManual")->setText("ventas@example.test");
    Hijo<QLineEdit>(w, "txtClaveManual")->setText("x");
    Hijo<QLineEdit>(w, "txtServidor")->setText("mail.example.test");
    Hijo<QLineEdit>(w, "sedPuerto")->setText(QString::number(s.Puerto("mudo")));
    bool visto = false;
    // The timer fires during the event loop that runs while the try waits. It records that the try
    // is still running and then cancels.
    QTimer::singleShot(300, &w, [&] {
        visto = w.EnProceso();
        Hijo<QPushButton>(w, "btnCancelar")->click();
    });
    Hijo<QPushButton>(w, "btnSiguiente")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Hijo<QPlainTextEdit>(w, "memLog")->isVisible() && !w.EnProceso(); }, 10000));
    EXPECT_TRUE(visto);
    EXPECT_TRUE(w.Log().contains("*** CANCELADO POR EL USUARIO ***"));
    EXPECT_TRUE(w.isVisible());
}

// Every control of each page of the wizard has a name for a screen reader.
TEST_F(Asistente, CadaControlDeCadaPaginaTieneNombre) {
    // Checks every page of the wizard for controls without a screen reader name.
    TfrmCuentaAsistente w(entorno, *cuentas);
    w.show();
    auto* paginas = Hijo<QStackedWidget>(w, "wizCuentas");
    for (int p : {TfrmCuentaAsistente::wipInicio, TfrmCuentaAsistente::wipManual,
                  TfrmCuentaAsistente::wipProbar, TfrmCuentaAsistente::wipFinalizar}) {
        // Switches pages directly through the stacked widget, which bypasses the wizard's checks
        // on leaving a page.
        paginas->setCurrentIndex(p);
        EXPECT_EQ(testsupport::ControlesSinNombreAccesible(w).join(", ").toStdString(), "") << p;
    }
}

} // namespace
