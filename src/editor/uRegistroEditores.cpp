/*
 * Keeps the live editor frames in a function-local static list, built on first use, and counts the
 * suspensions of error routing that are alive.
 */
#include "editor/uRegistroEditores.h"

namespace registroeditores {

namespace {

QList<TfraHTMLEditor*>& Registro() {
    static QList<TfraHTMLEditor*> frames;
    return frames;
}

// Each living TSuspenderEnrutamiento adds one, so nested ones stack and Suspendido stays true
// until the last is destroyed.
int gSuspensiones = 0;

} // namespace

void Agregar(TfraHTMLEditor* AFrame) {
    Registro().append(AFrame);
}

void Quitar(TfraHTMLEditor* AFrame) {
    // removeAll drops every copy, so a frame added twice leaves with one call.
    Registro().removeAll(AFrame);
}

// Returns a copy, so callers may iterate while frames add or remove themselves.
QList<TfraHTMLEditor*> Abiertos() {
    return Registro();
}

bool Suspendido() {
    return gSuspensiones > 0;
}

TSuspenderEnrutamiento::TSuspenderEnrutamiento() {
    ++gSuspensiones;
}

TSuspenderEnrutamiento::~TSuspenderEnrutamiento() {
    --gSuspensiones;
}

} // namespace registroeditores
