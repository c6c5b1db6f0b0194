// The address dialog: the address in lower case as typed or pasted, the address rule on
// "Aceptar", Enter and Escape; and TEditarCorreo copying a recipient in and out of it.
#include "FixtureMensaje.h"
#include "Hijos.h"
#include "SinNombreAccesible.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mensajetest;

namespace {

// The text of the box shown when the address fails the check. It is compared character for
// character.
const QString kIncorrecta =
    QString::fromUtf8("La dirección de correo eletrónico esta vacia o es incorrecta.");

class DireccionTest : public MensajeTest {};

} // namespace

TEST_F(DireccionTest, ElDialogoYSusTextos) {
    TfrmDireccion d(entorno);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Dirección de correo electrónico"));
    EXPECT_EQ(d.size(), QSize(414, 315));
    EXPECT_EQ(Hijo<QPushButton>(&d, "btnAceptar")->text(), "Aceptar");
    EXPECT_TRUE(Hijo<QPushButton>(&d, "btnAceptar")->isDefault());
    EXPECT_EQ(Hijo<QPushButton>(&d, "btnCancelar")->text(), "Cancelar");
    EXPECT_FALSE(d.MostrarAgregarLista());
    d.show();
    // Also accepts no focus widget at all, which happens when the dialog's window is not active in
    // the test session.
    EXPECT_TRUE(Hijo<QLineEdit>(&d, "txtCorreo")->hasFocus() ||
                QApplication::focusWidget() == nullptr);
}

// Whatever reaches the address field, typed or pasted, stands there in lower case.
TEST_F(DireccionTest, LaDireccionEnMinusculas) {
    TfrmDireccion d(entorno);
    d.show();
    // Each character arrives as key events, and the field lowers it as it comes in.
    Teclear(Hijo<QLineEdit>(&d, "txtCorreo"), "A@B.COM");
    EXPECT_EQ(Hijo<QLineEdit>(&d, "txtCorreo")->text(), "a@b.com");
    Hijo<QLineEdit>(&d, "txtCorreo")->clear();
    // insert() bypasses key events, as a paste does. The stored address still reads back in lower
    // case.
    Hijo<QLineEdit>(&d, "txtCorreo")->insert("Ventas@Empresa.MX"); // as a paste inserts it
    EXPECT_EQ(d.Correo(), "ventas@empresa.mx");
}

TEST_F(DireccionTest, SoloUnaDireccionValidaSeAcepta) {
    struct Caso {
        const char* escrito;
        bool aceptado;
    };
    // Rejected: empty, a doubled or second "@", a space, and letters outside ASCII. Accepted: a
    // plain address, and an upper-case one, which typing turns to lower case.
    const Caso casos[] = {
        {"", false},
        {"ana@@empresa.mx", false},
        {"ana@em@presa.mx", false},
        {"ana maria@x.mx", false},
        {"añorve@x.mx", false},
        {"ánfora@x.mx", false},
        {"ana@x.mx", true},
        {"A@B.COM", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito);
        // Each case starts with a cleared box record and a new dialog, so box counts do not carry
        // over.
        guion.Limpiar();
        TfrmDireccion d(entorno);
        d.show();
        Teclear(Hijo<QLineEdit>(&d, "txtCorreo"), QString::fromUtf8(c.escrito));
        // Focus leaves the address field before the click on Aceptar.
        Hijo<QLineEdit>(&d, "txtNombre")->setFocus();
        QTest::mouseClick(Hijo<QPushButton>(&d, "btnAceptar"), Qt::LeftButton);
        if (c.aceptado) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_FALSE(d.isVisible());
            EXPECT_TRUE(guion.Cajas().empty());
        } else {
            EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
            ASSERT_EQ(guion.Cajas().size(), 1u);
            EXPECT_EQ(guion.Cajas()[0].texto, kIncorrecta);
            EXPECT_EQ(guion.Cajas()[0].titulo, "Tarvex Mailing");
            EXPECT_EQ(guion.Cajas()[0].flags, 16);
            // A rejected address stays in the field, in lower case, so the user can correct it.
            EXPECT_EQ(d.Correo(), QString::fromUtf8(c.escrito).toLower()) << "typed text stays";
        }
    }
}

TEST_F(DireccionTest, EnterAceptaDesdeCualquierCampo) {
    TfrmDireccion d(entorno);
    d.show();
    d.SetCorreo("ana@x.mx");
    // Aceptar is the default button, so Return in any field, here the last one, accepts. No box
    // appears because the address is valid.
    QTest::keyClick(Hijo<QLineEdit>(&d, "txtGiro"), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(DireccionTest, EscapeDejaElDestinatarioComoEstaba) {
    // The dialog changes two fields and is then dismissed with Escape. Mostrar returns false, and
    // the recipient's copy still matches the original in every field.
    usuario = [](TfrmDireccion& d) {
        d.show();
        d.SetCorreo("otra@x.mx");
        d.SetNombre("Otro");
        QTest::keyClick(Hijo<QLineEdit>(&d, "txtNombre"), Qt::Key_Escape);
        return d.result();
    };
    TEditarCorreo editar(entorno);
    TDatosCorreo original = Correo("ana@x.mx");
    TDatosCorreo r = original;
    EXPECT_FALSE(editar.Mostrar(r));
    EXPECT_TRUE(r.MismosDatos(original));
    EXPECT_EQ(dialogos, 1);
}

// Only the address is required; the dialog gives back the eight fields, the address in lower
// case, and leaves status, row id and kind alone.
TEST_F(DireccionTest, LosOchoCamposVanYVienen) {
    // The dialog arrives filled from the recipient. Then every line edit except the address is
    // cleared and one field is set again.
    usuario = [](TfrmDireccion& d) {
        EXPECT_EQ(d.Nombre(), "Ana");
        EXPECT_EQ(d.RazonComercial(), "Aceros Norte");
        d.show();
        Hijo<QLineEdit>(&d, "txtCorreo")->clear();
        Teclear(Hijo<QLineEdit>(&d, "txtCorreo"), "NUEVA@X.MX");
        for (QLineEdit* e : d.findChildren<QLineEdit*>())
            if (e != Hijo<QLineEdit>(&d, "txtCorreo"))
                e->clear();
        d.SetRazonSocial("Grupo Sur");
        d.btnAceptarClick();
        return d.result();
    };
    TEditarCorreo editar(entorno);
    TDatosCorreo r = Correo("ana@x.mx", "Ana", 2);
    r.Setrowid(9);
    r.SetTipoMail(TTipoDireccion::tdCC);
    ASSERT_TRUE(editar.Mostrar(r));
    EXPECT_EQ(r.Correo(), "nueva@x.mx");
    EXPECT_EQ(r.Nombre(), "");
    EXPECT_EQ(r.Giro(), "");
    EXPECT_EQ(r.RazonSocial(), "Grupo Sur");
    EXPECT_EQ(r.Status(), 2);
    EXPECT_EQ(r.rowid(), 9);
    EXPECT_EQ(r.TipoMail(), TTipoDireccion::tdCC);
    EXPECT_TRUE(editar.Validar());
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(DireccionTest, ValidarSinDialogoYLimpiar) {
    TEditarCorreo editar(entorno);
    EXPECT_FALSE(editar.Validar()) << "no dialog yet";
    EXPECT_TRUE(TEditarCorreo::Validar("ana@x.mx"));
    // 250 characters plus "@x.mx" makes 255, one more than 254.
    EXPECT_FALSE(TEditarCorreo::Validar(QString(250, 'a') + "@x.mx")) << "longer than 254";
    editar.Correo = Correo("ana@x.mx", "Ana", 1);
    editar.Correo.Setrowid(4);
    // Limpiar empties the text fields but keeps status 1 and row id 4.
    editar.Limpiar();
    EXPECT_EQ(editar.Correo.Correo(), "");
    EXPECT_EQ(editar.Correo.RazonComercial(), "");
    EXPECT_EQ(editar.Correo.Status(), 1);
    EXPECT_EQ(editar.Correo.rowid(), 4);
}

// Every control of the address dialog has a name for a screen reader, also with its optional
// "add to the list" box shown.
TEST_F(DireccionTest, CadaControlTieneNombre) {
    // Both layouts are checked, without and with the optional "add to the list" box.
    for (bool lista : {false, true}) {
        SCOPED_TRACE(lista);
        TfrmDireccion d(entorno);
        d.SetMostrarAgregarLista(lista);
        d.show();
        EXPECT_EQ(testsupport::ControlesSinNombreAccesible(d).join(", ").toStdString(), "");
    }
}
