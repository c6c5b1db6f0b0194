/*
 * Gives the dialogs their lists of TLS names and lets one record take another's settings.
 */
#include "accounts/uCuenta.h"

// ---- names ----------------------------------------------------------------------------------

QStringList TextosUseTLS() {
    return {QStringLiteral("No usar TLS/SSL"), QStringLiteral("TLS Implícito"),
            QStringLiteral("TLS Requerido"), QStringLiteral("TLS Explícito")};
}

QStringList TextosSSLVersion() {
    QStringList r;
    for (const char* n : SSLVersionNames)
        r << QString::fromLatin1(n);
    return r;
}

void TCuenta::Assign(const TCuenta& ACuenta) {
    // Activa is saved before the whole copy and restored after it, so the record keeps its own
    // state.
    const bool activa = Activa;
    *this = ACuenta;
    Activa = activa;
}
