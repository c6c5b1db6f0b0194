// Pictures of the message editor with its recipients, subject, body and attachments, and of the
// recipient's data dialog.
#include "FixtureMensaje.h"
#include "Hijos.h"
#include "PartesEditor.h"
#include "capturas.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace mensajetest;

namespace {

// entorno, dm, dueno and dir come from MensajeTest; each test builds its own editor window through
// Nuevo.
class Mensaje : public MensajeTest {
protected:
    std::unique_ptr<TfrmEditarMail> Nuevo() {
        // The caller owns the window, and it is destroyed when the returned pointer goes out of
        // scope.
        return std::make_unique<TfrmEditarMail>(entorno, dm.get(), &dueno);
    }
    /// Types the subject and confirms it with Enter.
    static void Asunto(TfrmEditarMail& w, const QString& asunto) {
        auto* txtAsunto = Hijo<QLineEdit>(&w, "txtAsunto");
        // Selecting everything first makes the typed text replace any existing subject instead of
        // being appended to it.
        txtAsunto->selectAll();
        Teclear(txtAsunto, asunto);
        QTest::keyClick(txtAsunto, Qt::Key_Return);
    }
    /// A file of the given size in the test folder.
    QString Adjunto(const QString& nombre, int64_t tamano) const {
        // The file is created in the fixture's folder and resized without writing any content. Its
        // length alone, for example 734003 bytes, is what the editor gets to show.
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.resize(tamano);
        return ruta;
    }
};

} // namespace

TEST_F(Mensaje, EditorYDireccion) {
    auto w = Nuevo();
    w->show();
    // Each pair is a display name followed by an address, and both are read as UTF-8.
    const char* nombres[][2] = {{"Ana", "ana.lopez@aceros-norte.com.mx"},
                                {"Luis", "luis.garcia@papeleria-central.mx"},
                                {"", "compras@grupo-sur.com"},
                                {"Eva", "eva.ruiz@distribuidora-jalisco.mx"},
                                {"Jorge", "jorge@ferreteria.mx"},
                                {"", "ventas@cdmx-oficinas.mx"}};
    for (const auto& n : nombres)
        testsupport::FraPara(*w)->Agregar(QString::fromUtf8(n[0]), QString::fromUtf8(n[1]));
    testsupport::FraCC(*w)->Agregar(QString::fromUtf8("Dirección"), "direccion@tarvex.mx");
    // The CC row is shown so that the CC recipient added just above appears in the picture.
    QTest::mouseClick(testsupport::BtnVerCC(*w), Qt::LeftButton);
    Asunto(*w, QString::fromUtf8("Promoción de primavera: 20% en papelería"));
    testsupport::FraHTMLEditor(*w)->SetHTML(QString::fromUtf8(
        "<h2 style=\"color:#1D5FB0\">Promoción de primavera</h2>"
        "<p>Estimado <b>[NOMBRE] [APELLIDO]</b>:</p>"
        "<p>En <b>[RAZON_SOCIAL]</b> sabemos lo importante que es contar con material de "
        "oficina a buen precio. Por eso le ofrecemos un <span style=\"color:#E8590C\"><b>20% de "
        "descuento</b></span> en toda la línea de papelería.</p>"
        "<ul><li>Envío gratis en pedidos mayores a $1,500</li><li>Factura el mismo día</li>"
        "<li>Atención personalizada</li></ul><p>Saludos cordiales,<br><i>Equipo de "
        "ventas</i></p>"));
    w->AgregarAdjunto(Adjunto("Catalogo 2024.pdf", 734003));
    w->AgregarAdjunto(Adjunto("Lista de precios.xlsx", 183500));
    w->AgregarAdjunto(Adjunto("Promocion.jpg", 402000));
    // The window is resized after all its content is set and right before the picture is taken.
    w->resize(944, 640);
    EXPECT_TRUE(capturas::Guardar(w.get(), "editor-mensaje"));

    // The second picture uses a separate dialog filled only through its setters; it does not
    // depend on the editor window.
    TfrmDireccion d(entorno);
    d.SetCorreo("ana.lopez@aceros-norte.com.mx");
    d.SetNombre("Ana");
    d.SetApellido(QString::fromUtf8("López"));
    d.SetTitulo("Lic.");
    d.SetPuesto("Compras");
    d.SetRazonSocial("Aceros del Norte S.A. de C.V.");
    d.SetRazonComercial("Aceros Norte");
    d.SetGiro("Metalurgia");
    d.show();
    EXPECT_TRUE(capturas::Guardar(&d, "editor-direccion"));
}
