#pragma once
// One sending account in memory (TCuenta) and the stored codes and names of its TLS mode and
// version. The table of accounts and the test send both work on it.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

/// TLS mode of an account, stored as this ordinal.
enum TIdUseTLS : uint8_t {
    utNoTLSSupport = 0,
    utUseImplicitTLS = 1,
    utUseRequireTLS = 2,
    utUseExplicitTLS = 3,
};

/// TLS protocol version of an account, stored as this ordinal; -1 when none was chosen.
enum TIdSSLVersion : int8_t {
    sslvNinguna = -1,
    sslvSSLv2 = 0,
    sslvSSLv23 = 1,
    sslvSSLv3 = 2,
    sslvTLSv1 = 3,
    sslvTLSv1_1 = 4,
    sslvTLSv1_2 = 5,
};

/// The TLS modes as the wizard's progress messages name them.
inline constexpr std::array<const char*, 4> UseTLSNames = {"Sin TLS/SSL", "TLS Implicito",
                                                           "TLS Requerido", "TLS Explisito"};
/// The TLS versions as the dialogs list them.
inline constexpr std::array<const char*, 6> SSLVersionNames = {"SSL v2", "SSL v2.3", "SSL v3",
                                                               "TLS v1", "TLS v1.1", "TLS v1.2"};
/// The TLS modes as the dialogs list them.
QStringList TextosUseTLS();
/// SSLVersionNames as a list.
QStringList TextosSSLVersion();

/// One account in memory.
class TCuenta {
public:
    QString Clave;
    QString Servidor;
    TIdSSLVersion Encriptacion = sslvSSLv2;
    bool Autenticacion = false;
    QString Usuario;
    uint16_t Puerto = 0;
    QString CorreoElectronico;
    QString Nombre;
    TIdUseTLS UseTLS = utNoTLSSupport;
    int32_t Orden = 0;
    bool Activa = false;

    /// Copies every field except Activa.
    void Assign(const TCuenta& ACuenta);
};
