#include "data/uGral.h"

#include <bit>

int TPersonaSeleccionados::Count() const { return std::popcount(unsigned(FPersonas.bits())); }

void TPersonaSeleccionados::Seleccionados(TArrayPersona& personas) const {
    for (int k = 0; k < 8; ++k)
        if ((FPersonas.bits() >> k) & 1u)
            personas.push_back(k + 1);
}

QString InvalidEmailChars() {
    return QString::fromUtf8(" ()<>,;:\"[]ç%&ñáéóíúäëïöü");
}
