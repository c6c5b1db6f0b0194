#pragma once
// The SMTP transport of the program's test messages, over libcurl: one session per call (a fresh
// handle, no connection or TLS session reused), plain SMTP, implicit TLS or STARTTLS, an optional
// AUTH LOGIN, the TLS version pinned as asked, the server certificate always verified (chain and
// host name), and every wait bounded. The session runs on the calling thread; callers with a
// window run it on a worker thread.
//
// What a failure leaves: a Spanish sentence saying what happened and in which step (refused,
// no answer within which wait, closed by the server, TLS, a reply too long, ...), libcurl's own
// text as the reason where it says more, and the server's last reply. Outgoing data is never kept
// (it carries the login), and the password and its base64 form are taken out of any text this unit
// returns.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

class TEjecutor;

namespace smtp {

/// How the connection is protected (the stored values of an account's TLS mode).
enum class TModoTLS : int {
    Ninguno = 0,   ///< plain SMTP
    Implicito = 1, ///< TLS from the first byte
    Requerido = 2, ///< plain, upgraded with STARTTLS; fails when the server does not offer it
    Explicito = 3, ///< STARTTLS when the server offers it, plain otherwise
};

/// The TLS protocol version (the stored values of an account's version; -1: none chosen, which
/// negotiates like SSLv23).
enum class TVersionTLS : int {
    Ninguna = -1,
    SSLv2 = 0,
    SSLv23 = 1, ///< the highest version both sides support
    SSLv3 = 2,
    TLSv1 = 3,
    TLSv1_1 = 4,
    TLSv1_2 = 5,
};

/// How long the waits of one session may last.
struct TTiempos {
    int ConexionMs = 15000; ///< connection, TLS handshake, greeting, EHLO, STARTTLS and login
    /// Each server reply, from the command that asked for it (for the greeting, from the
    /// connection) to the reply's last line, however slowly its bytes come.
    int RespuestaMs = 20000;
    int TotalMs = 60000; ///< the whole session, the goodbye included
};

/// What the program sets once for every session (tests point these at their own servers).
struct TAjustes {
    /// A file of trusted certificates used instead of the system's bundle file (the system's
    /// certificate folder stays trusted). Empty: the system's certificates only.
    QString ArchivoCA;
    /// libcurl's CURLOPT_CONNECT_TO entries ("host:port:connect-host:connect-port"): the name in
    /// the certificate check stays the configured server's.
    QStringList ConectarA;
    TTiempos Tiempos;
    /// Whose threads watch the waits and run the tests in the background (not owned); null:
    /// TEjecutor::Predeterminado().
    TEjecutor* Ejecutor = nullptr;
};

/// One server and how to reach it.
struct TServidor {
    QString Servidor;
    uint16_t Puerto = 25;
    bool Autenticacion = false; ///< AUTH LOGIN with Usuario and Clave
    QString Usuario;
    QString Clave;
    TModoTLS Modo = TModoTLS::Ninguno;
    int Version = int(TVersionTLS::SSLv23);
};

/// A plain-text message.
struct TMensaje {
    QString NombreRemitente;
    QString Remitente;
    QStringList Para;
    QString Asunto;
    QString Cuerpo;
};

/// Which step a session failed in.
enum class TFase {
    Ninguna,       ///< no failure
    Configuracion, ///< refused before any connection (a bad value, a version not offered)
    Conexion,      ///< connection, TLS, greeting, STARTTLS or login
    Envio,         ///< the server refused the sender, a recipient or the message
};

struct TResultado {
    bool Ok = false;
    TFase Fase = TFase::Ninguna;
    QString Error;           ///< the text for the user (empty on success)
    QString UltimaRespuesta; ///< the server's last reply line, if any
    int CodigoCurl = 0;
    bool UsoTLS = false;      ///< the session ran over TLS (implicit or after STARTTLS)
    bool SinSTARTTLS = false; ///< STARTTLS was required and the server did not offer or refused it
};

/// The control characters a header or an SMTP command must never carry.
bool TieneCaracteresControl(const QString& texto);

/// The message as it goes out: CR LF lines, Date, From (display name encoded when it is not
/// plain ASCII), To, Subject, Message-ID, MIME-Version and a UTF-8 text/plain body whose lines
/// are dot-safe.
QByteArray ConstruirMensaje(const TMensaje& AMensaje, const QDateTime& AFecha,
                            const QString& AMessageId);

/// The version's name for messages ("SSL v2", "TLS v1.2", ...).
QString NombreVersion(int AVersion);

/// Runs one session: connects, logs in when asked, sends the message and says goodbye.
TResultado Enviar(const TServidor& AServidor, const TMensaje& AMensaje, const TAjustes& AAjustes);

/// What a quick look at a port found.
enum class TEstadoPuerto {
    Responde,   ///< something answered (a greeting, a TLS handshake, even an error)
    Silencioso, ///< the connection was accepted and then nothing came within the time
    Rechazado,  ///< the connection was refused or the host was not found
};

struct TSondeo {
    TEstadoPuerto Plano = TEstadoPuerto::Responde; ///< a plain SMTP greeting
    TEstadoPuerto TLS = TEstadoPuerto::Responde;   ///< a TLS handshake from the first byte
};

/// Looks at every port of `AServidor` at once, in plain SMTP and in implicit TLS, each look
/// bounded by `ATiempoMs`; returns what each port did. Nothing is sent but a greeting (EHLO).
std::map<uint16_t, TSondeo> SondearPuertos(const QString& AServidor,
                                           const std::vector<uint16_t>& APuertos,
                                           const TAjustes& AAjustes, int ATiempoMs);

} // namespace smtp
