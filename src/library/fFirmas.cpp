/*
 * Builds the Firmas page as a TfraListaHTML configured by Textos with fixed object, title, view
 * and menu names, the delete prompts and an editor callback that forwards to EditarFirma. Firmas
 * and SetFirmas hand the list to and from the base class.
 */
#include "library/fFirmas.h"

#include "common/uDLL.h"
#include "library/uFirmas.h"

namespace {

TTextosListaHTML Textos() {
    TTextosListaHTML t;
    t.objeto = QStringLiteral("fraFirmas");
    t.titulo = QStringLiteral("Firmas");
    t.vista = QStringLiteral("grdFirmasDBWEV");
    t.menu = QStringLiteral("ppFirma");
    t.pregunta = QStringLiteral("¿Eliminar la Firma?");
    t.noBorrada = QStringLiteral("No se pudo eliminar la firma \"%1\".\n%2");
    t.editar = [](const TEntorno& entorno, QWidget* ventana, QString& nombre) {
        return EditarFirma(entorno, ventana, nombre);
    };
    return t;
}

} // namespace

TfraFirmas::TfraFirmas(const TEntorno& AEntorno, QWidget* AOwner)
    : TfraListaHTML(AEntorno, Textos(), AOwner) {}

TFirmas* TfraFirmas::Firmas() const {
    // The cast holds as long as the base's list is only set through SetFirmas.
    return static_cast<TFirmas*>(Lista());
}

void TfraFirmas::SetFirmas(TFirmas* AFirmas) {
    SetLista(AFirmas);
}
