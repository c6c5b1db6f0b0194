/*
 * Sets the generic list page up as the templates page. Textos supplies the object names, title,
 * delete question, error format and tile icon, and binds the editor callback to EditarPlantilla.
 * Plantillas casts back the list that was stored with SetPlantillas, so it is valid only for a
 * list set that way.
 */
#include "library/fPlantillas.h"

#include "common/uDLL.h"
#include "library/uPlantillas.h"

namespace {

TTextosListaHTML Textos() {
    TTextosListaHTML t;
    t.objeto = QStringLiteral("fraPlantillas");
    t.titulo = QStringLiteral("Plantillas");
    t.vista = QStringLiteral("grdPlantillasDBWEV");
    t.menu = QStringLiteral("ppPlantillas");
    t.pregunta = QStringLiteral("¿Eliminar la plantilla?");
    t.noBorrada = QStringLiteral("No se pudo eliminar la plantilla \"%1\".\n%2");
    t.icono = QStringLiteral("plantilla");
    t.editar = [](const TEntorno& entorno, QWidget* ventana, QString& nombre) {
        return EditarPlantilla(entorno, ventana, nombre);
    };
    return t;
}

} // namespace

TfraPlantillas::TfraPlantillas(const TEntorno& AEntorno, QWidget* AOwner)
    : TfraListaHTML(AEntorno, Textos(), AOwner) {}

TPlantillas* TfraPlantillas::Plantillas() const {
    return static_cast<TPlantillas*>(Lista());
}

void TfraPlantillas::SetPlantillas(TPlantillas* APlantillas) {
    SetLista(APlantillas);
}
