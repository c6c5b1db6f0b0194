#pragma once
// The environment of a test: built around the test's scripted presenter, every other piece empty
// (the real thing) until the test sets it.
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRegistroEditores.h"

namespace testsupport {

/// An environment whose message boxes go to `APresentador` (which outlives it).
inline TEntorno EntornoCon(IPresentadorMensajes& APresentador) {
    TEntorno entorno;
    entorno.Presentador = &APresentador;
    return entorno;
}

/// The same, with the HTML editor frames built on it listed in `AEditores` (which outlives it
/// too), as the program's are.
inline TEntorno EntornoCon(IPresentadorMensajes& APresentador, TRegistroEditores& AEditores) {
    TEntorno entorno = EntornoCon(APresentador);
    entorno.Editores = &AEditores;
    return entorno;
}

} // namespace testsupport
