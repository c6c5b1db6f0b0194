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

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using cuentastest::CuentaDePrueba;

class VentanasCuentas : public cuentastest::CuentasTest {
protected:
    void SetUp() override {
        CuentasTest::SetUp();
        InstalarVentanasCuentas(*cuentas, nullptr);
    }
    QStringList Textos() const {
        QStringList r;
        for (const TCajaMensaje& c : guion.Cajas())
            r << c.texto;
        return r;
    }
    int Filas(const char* sql) {
        sqlite::Statement st = dm->fdcMain().prepare(sql);
        st.step();
        return st.getInt(0);
    }
};

// ---- editor -------------------------------------------------------------------------------

TEST_F(VentanasCuentas, ValidarChecksTheBoxesInOrder) {
    struct TCaso {
        const char* nombre;
        std::function<void(TfrmCuentaEditar&)> cambiar;
        const char* error; ///< null: passes
    };
    const TCaso casos[] = {
        {"completa", [](TfrmCuentaEditar&) {}, nullptr},
        {"sin nombre", [](TfrmCuentaEditar& e) { e.txtNombre->clear(); }, "Capture el nombre"},
        {"nombre de espacios pasa", [](TfrmCuentaEditar& e) { e.txtNombre->setText("  "); },
         nullptr},
        {"sin correo", [](TfrmCuentaEditar& e) { e.txtEMail->clear(); },
         "Capture el correo electronico"},
        {"sin clave ni usuario: la clave primero",
         [](TfrmCuentaEditar& e) {
             e.txtClave->clear();
             e.txtUsuario->clear();
         },
         "Indique la contraseña de la cuenta"},
        {"sin usuario", [](TfrmCuentaEditar& e) { e.txtUsuario->clear(); }, "Capture el usuario"},
        {"sin login no hacen falta",
         [](TfrmCuentaEditar& e) {
             e.chkAutenticacion->setChecked(false);
             e.txtClave->clear();
             e.txtUsuario->clear();
         },
         nullptr},
        {"sin servidor", [](TfrmCuentaEditar& e) { e.txtServidor->clear(); },
         "Indique el servidor de la cuenta"},
        {"puerto 0", [](TfrmCuentaEditar& e) { e.sedPuerto->setText("0"); }, "Indique el puerto"},
        {"puerto vacío", [](TfrmCuentaEditar& e) { e.sedPuerto->clear(); }, "Indique el puerto"},
        {"modo sin versión", [](TfrmCuentaEditar& e) { e.cmbSSLVersion->setCurrentIndex(-1); },
         "Indique los datos correctos en la encriptación"},
        {"sin TLS no hace falta versión",
         [](TfrmCuentaEditar& e) {
             e.cmbUseTLS->setCurrentIndex(0);
             e.cmbSSLVersion->setCurrentIndex(-1);
         },
         nullptr},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.nombre);
        guion.Limpiar();
        TfrmCuentaEditar e(*cuentas);
        e.SetCuenta(CuentaDePrueba("Ventas", true, 7));
        k.cambiar(e);
        EXPECT_EQ(e.Validar(), k.error == nullptr);
        EXPECT_EQ(Textos(), k.error ? QStringList{QString::fromUtf8(k.error)} : QStringList{});
    }
}

TEST_F(VentanasCuentas, EditorBoxesFollowTheRules) {
    TfrmCuentaEditar e(*cuentas);
    e.SetCuenta(CuentaDePrueba("Ventas", true, 4));
    // The version list is enabled exactly while a TLS mode is chosen.
    EXPECT_TRUE(e.cmbSSLVersion->isEnabled());
    e.cmbUseTLS->setCurrentIndex(0);
    EXPECT_FALSE(e.cmbSSLVersion->isEnabled());
    e.cmbUseTLS->setCurrentIndex(3);
    EXPECT_TRUE(e.cmbSSLVersion->isEnabled());
    EXPECT_EQ(e.txtClave->echoMode(), QLineEdit::Password);

    // An empty user box follows the address as it is typed; a typed user is never overwritten.
    e.txtUsuario->clear();
    e.txtEMail->clear();
    QTest::keyClicks(e.txtEMail, "ana@example.test");
    EXPECT_EQ(e.txtUsuario->text(), "ana@example.test");
    QTest::keyClicks(e.txtUsuario, "X");
    QTest::keyClicks(e.txtEMail, ".mx");
    EXPECT_EQ(e.txtUsuario->text(), "ana@example.testX");

    // Guardar copies every box, the positions of the lists included.
    e.cmbSSLVersion->setCurrentIndex(-1);
    e.chkActiva->setChecked(false);
    ASSERT_TRUE(e.Guardar());
    EXPECT_EQ(e.Cuenta().Encriptacion, sslvNinguna);
    EXPECT_EQ(e.Cuenta().UseTLS, utUseExplicitTLS);
    EXPECT_EQ(e.Cuenta().CorreoElectronico, "ana@example.test.mx");
    EXPECT_EQ(e.Cuenta().Orden, 4);
    EXPECT_FALSE(e.Cuenta().Activa);

    // A stored number the box cannot show stays as it was unless the user changes it.
    TfrmCuentaEditar f(*cuentas);
    f.SetCuenta(CuentaDePrueba("Cero", true, 0));
    f.Guardar();
    EXPECT_EQ(f.Cuenta().Orden, 0);
}

TEST_F(VentanasCuentas, AnOrderNumberInUseIsRefused) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    cuentas->Agregar(CuentaDePrueba("Dos"));
    TfrmCuentaEditar e(*cuentas);
    e.SetCuenta(cuentas->CuentaActual()); // Orden 2
    e.sedOrden->setValue(5);
    emit e.sedOrden->editingFinished();
    EXPECT_TRUE(Textos().isEmpty());
    // Back to its own number: that number is in use by the account itself.
    e.sedOrden->setValue(2);
    emit e.sedOrden->editingFinished();
    EXPECT_EQ(Textos(), QStringList{"Ese número de orden ya esta en uso."});
    EXPECT_FALSE(e.Validar());
    EXPECT_EQ(Textos().size(), 2); // shown once more by "Aceptar"
    e.sedOrden->setValue(3);
    EXPECT_TRUE(e.Validar());
}

TEST_F(VentanasCuentas, ProbarTestsTheBoxesAsTypedAndStoresNothing) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    TfrmCuentaEditar e(*cuentas);
    e.SetCuenta(cuentas->CuentaActual());
    e.txtServidor->setText("127.0.0.1");
    e.sedPuerto->setText(QString::number(1)); // nothing listens there
    e.cmbUseTLS->setCurrentIndex(0);
    e.btnProbarClick();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_TRUE(guion.Cajas()[0].texto.startsWith(
        "No pudo ser validada la cuenta: No se pudo conectar con el servidor 127.0.0.1"))
        << guion.Cajas()[0].texto.toStdString();
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Error);
    EXPECT_FALSE(guion.Cajas()[0].texto.contains("clave-Uno"));
    EXPECT_EQ(cuentas->Servidor(), "smtp.example.test");
}

// ---- accounts dialog ----------------------------------------------------------------------

class DialogoCuentas : public VentanasCuentas {
protected:
    TfrmCuentas& Dialogo() {
        if (!frm)
            frm = std::make_unique<TfrmCuentas>(*cuentas);
        return *frm;
    }
    void TearDown() override {
        frm.reset();
        VentanasCuentas::TearDown();
    }
    std::unique_ptr<TfrmCuentas> frm;
};

TEST_F(DialogoCuentas, DuplicateThenCancelRemovesTheCopy) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    cuentas->Agregar(CuentaDePrueba("Dos"));
    cuentas->First();
    {
        testsupport::TGuionModal g;
        g.Dialogo("frmCuentaEditar", [](QDialog* d) {
            auto* e = static_cast<TfrmCuentaEditar*>(d);
            // The copy's address and user boxes start empty.
            EXPECT_EQ(e->txtEMail->text(), QString());
            EXPECT_EQ(e->txtUsuario->text(), QString());
            EXPECT_EQ(e->txtNombre->text(), "Uno");
            e->btnCancelar->click();
        });
        Dialogo().btnDuplicarClick();
    }
    EXPECT_EQ(Filas("select count(*) from Cuentas"), 2);
    EXPECT_EQ(cuentas->Count(), 2);
}

TEST_F(DialogoCuentas, DuplicateThenAcceptKeepsNameAndPassword) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    cuentas->First();
    {
        testsupport::TGuionModal g;
        g.Dialogo("frmCuentaEditar", [](QDialog* d) {
            auto* e = static_cast<TfrmCuentaEditar*>(d);
            QTest::keyClicks(e->txtEMail, "otra@example.test");
            e->btnAceptar->click();
        });
        Dialogo().btnDuplicarClick();
    }
    ASSERT_EQ(cuentas->Count(), 2);
    cuentas->Abrir();
    cuentas->Last();
    const TCuenta c = cuentas->CuentaActual();
    EXPECT_EQ(c.Nombre, "Uno");
    EXPECT_EQ(c.Clave, "clave-Uno");
    EXPECT_EQ(c.CorreoElectronico, "otra@example.test");
    EXPECT_EQ(c.Usuario, "otra@example.test");
    EXPECT_EQ(c.Orden, 2);
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(DialogoCuentas, EditWithoutAccountsOpensTheNewAccountWindow) {
    EXPECT_EQ(Dialogo().grdCuentasDBCV->TextoVacio(), "<No hay cuentas dadas de alta>");
    testsupport::TGuionModal g;
    g.Dialogo("frmCuentaAsistente", [](QDialog* d) { d->reject(); });
    Dialogo().btnEditarClick();
    EXPECT_EQ(cuentas->Count(), 0);
}

TEST_F(DialogoCuentas, DeleteAsksAndLeavesGaps) {
    for (const char* n : {"Uno", "Dos", "Tres"})
        cuentas->Agregar(CuentaDePrueba(n));
    ASSERT_TRUE(cuentas->Locate(QStringLiteral("Dos")));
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
    EXPECT_EQ(ordenes, (QStringList{"1", "3"}));
}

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
    TCardView* v = Dialogo().grdCuentasDBCV;
    EXPECT_EQ(v->model()->rowCount(), 3);
    EXPECT_EQ(v->FilaActual(), 2);
    v->SetFilaActual(0);
    EXPECT_EQ(cuentas->Nombre(), "Uno");
    EXPECT_EQ(v->BuscarIncremental("t"), 2);
    EXPECT_EQ(cuentas->Nombre(), "Tres");
    // A failed test names the step that failed.
    cuentas->SetServidor("127.0.0.1");
    cuentas->SetPuerto(1);
    cuentas->SetUseTLS(utNoTLSSupport);
    Dialogo().btnProbarClick();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_TRUE(guion.Cajas()[0].texto.startsWith(
        "La prueba no finalizo correctamente\r\nNo se pudo conectar"));
}

// ---- options dialog -----------------------------------------------------------------------

TEST_F(VentanasCuentas, OptionsWithoutARowAcceptInsertsIt) {
    cuentas->Agregar(CuentaDePrueba("Uno"));
    const int64_t id = cuentas->ID();
    testsupport::TGuionModal g;
    g.Dialogo("frmOpciones", [id](QDialog* d) {
        auto* o = static_cast<TfrmOpciones*>(d);
        EXPECT_EQ(o->txtRazonSocial->text(), QString());
        EXPECT_EQ(o->sedCorreosBloque->value(), 0);
        EXPECT_FALSE(o->chkRespuesta->isChecked());
        EXPECT_EQ(o->lcbCuentas->currentIndex(), -1);
        EXPECT_FALSE(o->sedMinutosPorEnviar->isVisibleTo(o));
        o->txtRazonSocial->setText("Olvix");
        o->sedCorreosBloque->setValue(25);
        o->ElegirCuenta(id);
        o->btnAceptar->click();
    });
    EXPECT_TRUE(MostrarOpciones(nullptr, *opciones, *cuentas));
    EXPECT_EQ(Filas("select count(*) from Opciones"), 1);
    EXPECT_EQ(Filas("select Correos_Bloque from Opciones"), 25);
    EXPECT_EQ(Filas("select Cuenta_Predeterminada from Opciones"), int(id));
    EXPECT_EQ(dm->Empresa(), "Olvix");
}

TEST_F(VentanasCuentas, OptionsKeepWhatTheDialogDoesNotShowAndCancelStoresNothing) {
    dm->fdcMain().exec("insert into Opciones (Razon_Social, Minutos_PorEnviar, Respuesta_Lectura,"
                       " Cuenta_Predeterminada, Al_Terminar_Campaign) values ('X', 15, 2, 99, 1)");
    {
        testsupport::TGuionModal g;
        g.Dialogo("frmOpciones", [](QDialog* d) {
            auto* o = static_cast<TfrmOpciones*>(d);
            EXPECT_TRUE(o->chkRespuesta->isChecked());    // a stored 2 is true
            EXPECT_EQ(o->lcbCuentas->currentIndex(), -1); // no account 99
            EXPECT_EQ(o->cmbAlTerminarCampaign->currentText(), "Continuar siguiente campaña");
            EXPECT_FALSE(o->chkCambiarError->isChecked());
            o->chkCambiarError->setChecked(true);
            o->sedCambiarError->setValue(8);
            o->txtRazonSocial->setText("Cambiada");
            o->chkRespuesta->setChecked(false);
            o->btnCancelar->click();
        });
        EXPECT_FALSE(MostrarOpciones(nullptr, *opciones, *cuentas));
    }
    EXPECT_EQ(dm->Empresa(), "X");
    EXPECT_EQ(Filas("select Respuesta_Lectura from Opciones"), 2);
    {
        testsupport::TGuionModal g;
        g.Dialogo("frmOpciones", [](QDialog* d) {
            auto* o = static_cast<TfrmOpciones*>(d);
            EXPECT_EQ(o->txtRazonSocial->text(), "X");
            EXPECT_FALSE(o->chkCambiarError->isChecked()); // its default every time
            o->chkRespuesta->setChecked(false);
            o->lcbCuentas->setFocus();
            QTest::keyClick(o->lcbCuentas, Qt::Key_Delete);
            o->btnAceptar->click();
        });
        EXPECT_TRUE(MostrarOpciones(nullptr, *opciones, *cuentas));
    }
    EXPECT_EQ(Filas("select Minutos_PorEnviar from Opciones"), 15);
    EXPECT_EQ(Filas("select Respuesta_Lectura from Opciones"), 0);
    EXPECT_EQ(Filas("select Cuenta_Predeterminada is null from Opciones"), 1);
}

} // namespace
