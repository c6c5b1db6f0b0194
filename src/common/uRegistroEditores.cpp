/*
 * Keeps pointers to the open frames, which it does not own, in the order they were added, and a
 * counter of live suspensions; an uncaught error reaches every frame only while that counter is
 * zero.
 */
#include "common/uRegistroEditores.h"

void TRegistroEditores::Agregar(IEditorRegistrado* AFrame) {
    FAbiertos.append(AFrame);
}

void TRegistroEditores::Quitar(IEditorRegistrado* AFrame) {
    // removeAll drops every copy, so a frame added twice leaves with one call.
    FAbiertos.removeAll(AFrame);
}

bool TRegistroEditores::MostrarErrorNoAtrapado(const QString& AMensaje) const {
    if (Suspendido() || FAbiertos.isEmpty())
        return false;
    // A copy: showing the message must not see the list change under it.
    const QList<IEditorRegistrado*> abiertos = FAbiertos;
    for (IEditorRegistrado* f : abiertos)
        f->apeEditorException(AMensaje);
    return true;
}

TRegistroEditores::TSuspenderEnrutamiento::TSuspenderEnrutamiento(TRegistroEditores* ARegistro)
    : FRegistro(ARegistro) {
    if (FRegistro)
        ++FRegistro->FSuspensiones;
}

TRegistroEditores::TSuspenderEnrutamiento::~TSuspenderEnrutamiento() {
    if (FRegistro)
        --FRegistro->FSuspensiones;
}
