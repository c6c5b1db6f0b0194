/*
 * Counts and lists the chosen executives from their bit set, checks e-mail addresses, and derives
 * a database's title from its name.
 */
#include "data/uGral.h"

#include <bit>

int TPersonaSeleccionados::Count() const {
    return std::popcount(unsigned(FPersonas.bits()));
}

void TPersonaSeleccionados::Seleccionados(TArrayPersona& personas) const {
    // All eight bits are scanned, and bit k gives executive k + 1: bits 0b101 append 1 and 3.
    for (int k = 0; k < 8; ++k)
        if ((FPersonas.bits() >> k) & 1u)
            personas.push_back(k + 1);
}

QString InvalidEmailChars() {
    return QString::fromUtf8(" ()<>,;:\"[]ç%&ñáéóíúäëïöü");
}

bool DireccionCorreoValida(const QString& correo) {
    // Counting '@' rejects a missing one and a repeated one before the per-character scan.
    if (correo.isEmpty() || correo.size() > 254 || correo.count(QLatin1Char('@')) != 1)
        return false;
    // Built on the first call and reused afterwards.
    static const QString invalidos = InvalidEmailChars();
    for (QChar c : correo) {
        if (c.unicode() < 32 || c.unicode() == 127 || invalidos.contains(c))
            return false;
    }
    return true;
}

QString TDatosBase::Titulo() const {
    const qsizetype punto = FNombreBase.lastIndexOf(QLatin1Char('.'));
    return punto < 0 ? FNombreBase : FNombreBase.left(punto);
}
