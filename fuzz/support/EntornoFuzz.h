#pragma once
// The environment of a harness: its boxes answered at once with their default button (no box
// may wait for a user), its folders in this process's private folder.
#include "ApoyoFuzz.h"
#include "common/uEntorno.h"
#include "common/uMyMessage.h"

namespace apoyofuzz {

class TSinCajas : public IPresentadorMensajes {
public:
    int Mostrar(const TCajaMensaje& caja) override { return caja.predeterminado; }
};

/// Gives `AEntorno` the silent presenter and the folders: the program folder of this build, the
/// documents folder under Carpeta().
inline void PrepararEntorno(TEntorno& AEntorno) {
    static TSinCajas sinCajas;
    AEntorno.Presentador = &sinCajas;
    AEntorno.Carpetas = {CarpetaPrograma(), Carpeta() + QStringLiteral("/Documents")};
}

} // namespace apoyofuzz
