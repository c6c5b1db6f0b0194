// Pictures of the templates page and of the template editor the companion library shows.
#include "FixtureLibrary.h"
#include "GuionModal.h"
#include "HijosVentana.h"
#include "capturas.h"

#include "library/fPlantillas.h"
#include "widgets/uTileView.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

using namespace librarytest;
using testsupport::TGuionModal;

namespace {

// ASSERT_NE in a void helper returns from Pulsar only, so a missing button fails the test while
// the caller carries on.
void Pulsar(QDialog* d, const char* boton) {
    auto* b = d->findChild<QPushButton*>(boton);
    ASSERT_NE(b, nullptr) << boton;
    b->click();
}

class Biblioteca : public LibraryTest {};

} // namespace

TEST_F(Biblioteca, PlantillasPaginaYEditor) {
    // Each listed template gets a minimal body, so the page has several tiles to show.
    for (const char* n :
         {"Bienvenida a nuevos clientes", "Promoción de verano 2024", "Recordatorio de pago",
          "Invitación a la expo industrial", "Catálogo de productos", "Felicitación navideña",
          "Encuesta de satisfacción"})
        Escribir(plantillas + QString::fromUtf8(n) + ".html", "<p>t</p>");
    // The image goes in the "_files" folder that the catalogue template's img tag names by a
    // relative path.
    Escribir(plantillas + "Catálogo de productos_files/image001.png",
             Png(QColor(0x1D, 0x5F, 0xB0)));
    // This overwrites the placeholder written in the loop with the full catalogue body.
    Escribir(plantillas + QString::fromUtf8("Catálogo de productos.html"),
             "<h2 style=\"color:#1d5fb0\">Catálogo de productos 2024</h2>"
             "<p style=\"font-family:Arial;font-size:12pt\">Estimado <b>[NOMBRE]</b>:</p>"
             "<p style=\"font-family:Arial;font-size:12pt\">Le compartimos las novedades de "
             "<i>[RAZON_SOCIAL]</i> para esta temporada:</p>"
             "<ul><li>Refacciones industriales</li><li>Herramienta eléctrica</li>"
             "<li>Equipo de seguridad</li></ul>"
             "<p><img src=\"Catálogo de productos_files/image001.png\" width=\"120\" "
             "height=\"60\"></p><p style=\"font-family:Arial;font-size:12pt\">Saludos "
             "cordiales.</p>");

    QWidget ventana;
    ventana.setFont(QFont(QStringLiteral("Segoe UI"), 9));
    ventana.resize(900, 560);
    // The page is owned by ventana through its parent and is deleted together with it.
    auto* pagina = new TfraPlantillas(entorno, &ventana);
    pagina->SetTitulo(QString::fromUtf8("Plantillas para correo electrónico"));
    pagina->setGeometry(0, 0, 900, 560);
    pagina->SetPlantillas(&Plantillas());
    pagina->Actualizar();
    ventana.show();
    EXPECT_TRUE(capturas::Guardar(&ventana, "plantillas-pagina"));

    TGuionModal guion;
    // The script is registered before btnEditarClick opens the editor dialog. The lambda takes the
    // picture and presses btnCerrar so the dialog closes, and Terminado checks afterwards that the
    // script ran.
    guion.Dialogo("frmEditarPlantilla", [](QDialog* d) {
        EXPECT_TRUE(capturas::Guardar(d, "plantillas-editor"));
        Pulsar(d, "btnCerrar");
    });
    testsupport::Hijo<TTileView>(*pagina)->SetFilaActual(1);
    // Row 1 is checked to be the catalogue template, because the tile order depends on how the
    // page sorts the names.
    ASSERT_EQ(pagina->NombreActual(), QString::fromUtf8("Catálogo de productos"));
    pagina->btnEditarClick();
    EXPECT_TRUE(guion.Terminado());
}
