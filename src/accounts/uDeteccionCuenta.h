#pragma once
// The new-account wizard's search for a working configuration: the server "mail." followed by the
// address's domain, tried with up to 40 combinations of port, login and TLS in a fixed order,
// each try a test send; and the wizard's single manual try. No widgets: the wizard gives a screen
// (labels, log, the Cancel flag) and a prober (the test send and a quick look at the ports).
//
// The server is guessed, so the password never goes over an unencrypted connection to it: the
// tries with a login and without TLS fail with a clear reason, and "TLS Explícito" insists on
// STARTTLS. The three ports are looked at once, in parallel, before the tries: a try in plain
// SMTP on a port that stayed silent, or in implicit TLS on a port where no handshake came, fails
// at once with that finding instead of waiting for its own time-out. The log still shows every
// try in order.
#include "accounts/uCuentas.h"

#include <QString>

#include <map>
#include <vector>

/// One try of the detection, as its row of the table says.
struct TIntentoDeteccion {
    QString Msg; ///< the progress line
    uint16_t Puerto = 25;
    bool Autenticacion = false;
    TIdUseTLS UseTLS = utNoTLSSupport;
    TIdSSLVersion Encriptacion = sslvSSLv2;
    QString TextoAutenticacion; ///< "Ninguna" or "Si"
    QString TextoEncriptacion;  ///< "Ninguna" or "<mode> - <version> (<port>)"
};

/// The 40 tries in their order.
std::vector<TIntentoDeteccion> IntentosDeteccion();
/// "mail." followed by what follows the address's first "@" (the whole address without one).
QString ServidorDeCorreo(const QString& ACorreo);

/// What the detection shows and asks of its window.
class IPantallaDeteccion {
public:
    virtual ~IPantallaDeteccion() = default;
    /// The progress line; also appended to the log as " - <text>".
    virtual void Msg(const QString& ATexto) = 0;
    virtual void Servidor(const QString& AServidor) = 0;
    virtual void Puerto(int APuerto) = 0;
    virtual void Autenticacion(const QString& ATexto) = 0;
    virtual void Encriptacion(const QString& ATexto) = 0;
    /// Appends a line to the log as it is.
    virtual void AgregarLineaLog(const QString& ALinea) = 0;
    /// Lets pending window messages run (the busy cursor) and says whether the user cancelled.
    virtual bool Cancelado() = 0;
    /// Every try failed: the labels stop showing the last try as if it were the account's setup.
    virtual void SinConfiguracion() {}
};

/// The test sends and the look at the ports.
class IProbadorCuenta {
public:
    virtual ~IProbadorCuenta() = default;
    virtual bool Probar(const TCuenta& ACuenta, const TOpcionesPrueba& AOpciones) = 0;
    virtual QString LastMsgError() const = 0;
    /// What each port does (plain greeting, TLS handshake); empty when it cannot look.
    virtual std::map<uint16_t, smtp::TSondeo> Sondear(const QString& AServidor,
                                                      const std::vector<uint16_t>& APuertos) = 0;
};

/// The prober over the accounts (their test send, their certificates and address mapping), with
/// the wizard's shorter time-outs for the guessed server; every wait lets the window paint and
/// take the user's input.
class TProbadorCuentas : public IProbadorCuenta {
public:
    explicit TProbadorCuentas(TCuentas& ACuentas);
    bool Probar(const TCuenta& ACuenta, const TOpcionesPrueba& AOpciones) override;
    QString LastMsgError() const override;
    std::map<uint16_t, smtp::TSondeo> Sondear(const QString& AServidor,
                                              const std::vector<uint16_t>& APuertos) override;
    /// The time-outs of the wizard's tries: 10 s to connect and greet (a server may take a few
    /// seconds to greet), 10 s for a reply, 30 s in all, or the accounts' own where those are
    /// shorter. The look at the ports waits as long as a try waits to connect.
    smtp::TTiempos Tiempos() const;

private:
    TCuentas& FCuentas;
};

/// The automatic detection: sets the account's server, user, port, login, TLS mode and version
/// try by try (name, address and password stay as given); true at the first try that passes.
bool DetectarCuenta(TCuenta& ACuenta, IPantallaDeteccion& APantalla, IProbadorCuenta& AProbador);

/// The manual test of an account the user set up (one try, no guessing); the texts the labels
/// show come from the account.
bool ProbarCuentaManual(TCuenta& ACuenta, IPantallaDeteccion& APantalla,
                        IProbadorCuenta& AProbador);
