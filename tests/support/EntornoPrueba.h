#pragma once
// The environment of a test: built around the test's scripted presenter, every other piece empty
// (the real thing) until the test sets it.
#include "common/uEntorno.h"
#include "common/uMyMessage.h"

namespace testsupport {

/// An environment whose message boxes go to `APresentador` (which outlives it).
inline TEntorno EntornoCon(IPresentadorMensajes& APresentador) {
    TEntorno entorno;
    entorno.Presentador = &APresentador;
    return entorno;
}

} // namespace testsupport
