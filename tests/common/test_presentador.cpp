// The real presenter: the QMessageBox a set of flags makes, and the answer of the pressed button.
#include "widgets/uPresentadorMensajes.h"

#include "SinNombreAccesible.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Sorted so the comparison does not depend on how the box lays its buttons out; the expected lists
// are written in that sorted order.
QStringList textos(const QMessageBox& box) {
    QStringList r;
    for (QAbstractButton* b : box.buttons())
        r << b->text();
    r.sort();
    return r;
}

/// Presses the button with `texto` of the next modal box.
void pulsarLuego(const QString& texto) {
    // A zero-delay single shot runs once the event loop turns, which here is inside the modal loop
    // of the box that Mostrar opens. It must therefore be queued before Mostrar, which blocks.
    QTimer::singleShot(0, [texto] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == texto)
                b->click();
    });
}

} // namespace

TEST(PresentadorQt, CajasDeLasFlags) {
    const struct {
        int flags;
        QMessageBox::Icon icono;
        QStringList botones;
        QString predeterminado;
    } casos[] = {
        {0, QMessageBox::NoIcon, {"Aceptar"}, "Aceptar"},
        {16, QMessageBox::Critical, {"Aceptar"}, "Aceptar"},
        {48, QMessageBox::Warning, {"Aceptar"}, "Aceptar"},
        {64, QMessageBox::Information, {"Aceptar"}, "Aceptar"},
        {308, QMessageBox::Warning, {"&No", QString::fromUtf8("&Sí")}, "&No"},
        {1, QMessageBox::NoIcon, {"Aceptar", "Cancelar"}, "Aceptar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.flags);
        // Construir builds the box without showing it, so the icon, buttons and default can be
        // read directly. CR LF in the text becomes a plain newline.
        const auto box = TPresentadorMensajesQt::Construir(
            DecodificarCaja("Uno\r\nDos", "Titulo", c.flags), nullptr);
        EXPECT_EQ(box->icon(), c.icono);
        EXPECT_EQ(textos(*box), c.botones);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), c.predeterminado);
        EXPECT_EQ(box->text(), "Uno\nDos");
        EXPECT_EQ(box->windowTitle(), "Titulo");
        EXPECT_TRUE(box->detailedText().isEmpty());
    }
    // A detailed text goes to the box's own read-only text, which the user can copy.
    TCajaMensaje caja = DecodificarCaja("Aviso", "Titulo", 48);
    // The detail is converted the same way. Setting it makes QMessageBox add its own read-only
    // text area for the detail.
    caja.detalle = "Uno SA: a@\r\nDos SA: b";
    EXPECT_EQ(TPresentadorMensajesQt::Construir(caja, nullptr)->detailedText(),
              "Uno SA: a@\nDos SA: b");
}

// Every control of the boxes has a name for a screen reader, the detailed text opened too.
TEST(PresentadorQt, CadaControlDeLasCajasTieneNombre) {
    for (int flags : {0, 16, 48, 64, 308, 1, 3}) {
        SCOPED_TRACE(flags);
        TCajaMensaje caja = DecodificarCaja("Uno\r\nDos", "Titulo", flags);
        caja.detalle = "Uno SA: a@\r\nDos SA: b";
        const auto box = TPresentadorMensajesQt::Construir(caja, nullptr);
        // Shown so that the accessibility check sees the laid-out controls.
        box->show();
        EXPECT_EQ(testsupport::ControlesSinNombreAccesible(*box).join(", ").toStdString(), "");
        // The detail toggle is the box's only ActionRole button here. Clicking it reveals the
        // QTextEdit, which must then also have a name.
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::ActionRole)
                b->click(); // shows the detailed text
        ASSERT_NE(box->findChild<QTextEdit*>(), nullptr);
        ASSERT_TRUE(box->findChild<QTextEdit*>()->isVisibleTo(box.get()));
        EXPECT_EQ(testsupport::ControlesSinNombreAccesible(*box).join(", ").toStdString(), "")
            << "con el detalle";
    }
}

TEST(PresentadorQt, DevuelveElBotonPulsado) {
    TPresentadorMensajesQt p;
    // The click is queued before each Mostrar, which returns the id of the pressed button: "&Sí"
    // gives IdYes, and "Cancelar" under flags 3 gives IdCancel.
    pulsarLuego(QString::fromUtf8("&Sí"));
    EXPECT_EQ(p.Mostrar(DecodificarCaja("¿Seguro?", "T", 308)), mb::IdYes);
    pulsarLuego("&No");
    EXPECT_EQ(p.Mostrar(DecodificarCaja("¿Seguro?", "T", 308)), mb::IdNo);
    pulsarLuego("Cancelar");
    EXPECT_EQ(p.Mostrar(DecodificarCaja("x", "T", 3)), mb::IdCancel);
}

TEST(ProgresoDialogo, MuestraAvanzaYSeOculta) {
    TProgresoDialogo p;
    p.Mostrar("Creando base de datos", 2000);
    ASSERT_NE(p.Dialogo(), nullptr);
    EXPECT_TRUE(p.Dialogo()->isVisible());
    EXPECT_EQ(p.Dialogo()->windowTitle(), "Creando base de datos");
    // The dialog's value is not the raw count: 1000 of a total of 2000 reads 500, and the test
    // pins that scale.
    p.Avance(1000);
    EXPECT_EQ(p.Dialogo()->value(), 500);
    p.Ocultar();
    EXPECT_FALSE(p.Dialogo()->isVisible());
}
