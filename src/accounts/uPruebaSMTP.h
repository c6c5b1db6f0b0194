#pragma once
// The test send of an account: one short plain message from the account to its own address,
// over the SMTP transport. Every test uses its own object, so every test starts with a fresh
// connection, message and TLS state.
//
// libcurl opens the connection and sends the message in one session: Conectar checks what can be
// checked before connecting, EnviarPrueba runs the session, and the error text of a failure names
// the step that failed (connection, TLS, login, or the sending itself).
#include "accounts/uCuenta.h"
#include "platform/uSMTP.h"

#include <QString>

#include <functional>

/// Subject and body of the test message.
inline constexpr const char* kAsuntoPrueba = "Mensaje de prueba de Tarvex Mailing";
inline constexpr const char* kCuerpoPrueba = "Mensaje de prueba";

class TSMTPPrueba {
public:
    explicit TSMTPPrueba(const smtp::TAjustes& AAjustes);

    /// Takes the server, port, login (only when Autenticacion), TLS mode and version.
    void Configurar(const TCuenta& ACuenta);
    /// Clears LastMsgError and checks the set-up; false (with the reason) when it cannot work.
    bool Conectar();
    /// Builds the test message and runs the session; false with the error text on failure.
    bool EnviarPrueba(const TCuenta& ACuenta);
    /// Ends the session (the transport has already said QUIT when it connected).
    void Desconectar() { FConectado = false; }
    QString LastMsgError() const { return FLastMsgError; }

    /// The session's result (phase, server reply, whether TLS was used).
    const smtp::TResultado& Resultado() const { return FResultado; }
    /// The window keeps receiving user input while the session runs.
    void SetPermitirEntrada(bool AValor) { FPermitirEntrada = AValor; }
    /// The server was guessed: no login without encryption.
    void SetServidorSupuesto(bool AValor) { FServidorSupuesto = AValor; }

private:
    smtp::TAjustes FAjustes;
    smtp::TServidor FServidor;
    smtp::TResultado FResultado;
    QString FLastMsgError;
    bool FPermitirEntrada = false;
    bool FServidorSupuesto = false;
    bool FConectado = false;
};

/// Runs `AFuncion` on a worker thread of `AEjecutor` (null: TEjecutor::Predeterminado()) while
/// the calling thread keeps painting its windows (and, with `APermitirEntrada`, handling the
/// user's input); returns when it has ended, raising again what it raised. Without an
/// application object, or when no thread can be started, it runs on the calling thread.
void EjecutarEnSegundoPlano(const std::function<void()>& AFuncion, bool APermitirEntrada,
                            TEjecutor* AEjecutor);
