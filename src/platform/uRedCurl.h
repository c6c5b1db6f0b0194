#pragma once
// What the SMTP transport and the downloads (uDescargaHttp) share over libcurl:
//
// - TCurl is one handle with the options every transfer of ours has: libcurl set up once for
//   the process, no signals, only the protocols the transport allows (its redirects too), the
//   server's certificate always verified (chain and host name), further trusted authorities when
//   a file names them, and an error buffer.
// - TVigia holds the waits of one transfer exactly. The transfer says when a request went out
//   and when the server's answer to it ended; an answer still unfinished after its wait (counted
//   from the request, however slowly its bytes trickle in), or a transfer still running after
//   its whole wait, is ended at once: the watch shuts the transfer's sockets down, so libcurl's
//   next read or write fails, also inside the waits libcurl blocks in itself (the end of a
//   message, the goodbye after a failure).
// - Clasificar is the one mapping of libcurl's results (and of what the transfer itself saw) to
//   what happened; each transport turns the cause into its Spanish sentence.
//
// Used inside the platform layer, and by the updater through uDescargaHttp.
#include "platform/uEjecutor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace red {

/// One libcurl handle with the options every transfer shares (see the top of this file). The
/// handle is null when libcurl could not make one; the lists and the error buffer live as long
/// as the handle. A watch (TVigia) installed on it must outlive it: the handle's clean-up may
/// still close a socket.
class TCurl {
public:
    TCurl();
    ~TCurl();
    TCurl(const TCurl&) = delete;
    TCurl& operator=(const TCurl&) = delete;

    CURL* Handle() const { return FHandle; }
    /// libcurl's set-up for the process, once (a handle does it; a multi handle needs it first).
    static void Iniciar();

    /// The shared options: `AProtocolos` (libcurl's list, "https" or "smtp,smtps") for the
    /// transfer and its redirects; `AArchivoCA`, when given, replaces the default bundle file
    /// (the system's certificate folder stays trusted); it never turns verification off.
    void Preparar(const char* AProtocolos, const QString& AArchivoCA);
    /// Hands the transfer's trace (libcurl's verbose output, which is never printed) and its
    /// progress calls to the transport's functions, with `ADatos`.
    void Observar(curl_debug_callback ATraza, curl_xferinfo_callback AProgreso, void* ADatos);
    /// A libcurl list of the texts, freed with the handle.
    curl_slist* Lista(const QStringList& ATextos);

    /// libcurl's own text for the transfer's result (MotivoCurl over the error buffer).
    QString Motivo(CURLcode ACodigo) const;

private:
    CURL* FHandle = nullptr;
    std::vector<curl_slist*> FListas;
    char FError[CURL_ERROR_SIZE] = {};
};

/// Which wait ran out.
enum class TEspera {
    Ninguna,
    Conexion,  ///< connecting (and, for SMTP, the greeting and the rest of the set-up)
    Respuesta, ///< one server answer, from the request that asked for it to the answer's end
    Total,     ///< the whole transfer
    SinDatos,  ///< a body that stopped coming
};

/// Watches the waits of one transfer on a thread of its own (see the top of this file), a
/// background job of `AEjecutor` (null: TEjecutor::Predeterminado()). One object per transfer;
/// Instalar puts its socket callbacks on the handle before the transfer starts, and the object
/// outlives the transfer.
class TVigia {
public:
    /// `ARespuestaMs`: each answer; `ATotalMs`: the whole transfer, counted from construction.
    /// `AEsperarAlConectar`: the server speaks first (SMTP's greeting): an answer is awaited
    /// from the moment a connection is opened, as step `APasoAlConectar`.
    TVigia(int ARespuestaMs, int ATotalMs, bool AEsperarAlConectar = false, int APasoAlConectar = 0,
           TEjecutor* AEjecutor = nullptr);
    ~TVigia();
    TVigia(const TVigia&) = delete;
    TVigia& operator=(const TVigia&) = delete;

    /// Sets CURLOPT_OPENSOCKETFUNCTION and CURLOPT_CLOSESOCKETFUNCTION (and their data).
    void Instalar(CURL* h);

    /// A request went out: its answer is awaited from now, as step `APaso` (the caller's own
    /// numbering, given back by PasoVencido).
    void EmpezarEspera(int APaso);
    /// The answer awaited has ended.
    void TerminarEspera();
    /// Ends the transfer now, for a bound of the caller's own.
    void Cortar();

    /// The wait that ran out (Respuesta or Total), or Ninguna.
    TEspera Vencida() const;
    /// The step of the last request when a wait ran out: the one whose answer did not come in
    /// time (Respuesta), or the one under way when the whole transfer ran out (Total).
    int PasoVencido() const;

private:
    using TReloj = std::chrono::steady_clock;

    static curl_socket_t Abrir(void* AVigia, curlsocktype APara, curl_sockaddr* ADireccion);
    static int Cerrar(void* AVigia, curl_socket_t ASocket);
    void Vigilar();
    void CortarBloqueado();

    const std::chrono::milliseconds FRespuesta;
    const TReloj::time_point FFinTotal;
    const bool FEsperarAlConectar;
    const int FPasoAlConectar;

    mutable std::mutex FMutex;
    std::condition_variable FCambio;
    std::set<curl_socket_t> FSockets;
    bool FEsperando = false;
    TReloj::time_point FDesde;
    int FPaso = 0;
    TEspera FVencida = TEspera::Ninguna;
    int FPasoVencido = 0;
    bool FTerminar = false;
    std::unique_ptr<TEjecutor::TTrabajo> FHilo; // last: starts once everything above is ready
};

/// What ended a transfer that failed.
enum class TCausa {
    Ninguna,
    NombreNoEncontrado,  ///< the host name was not found
    ConexionRechazada,   ///< the server refused the connection (nothing listens on the port)
    SinConexion,         ///< no route to the server, network down, ...
    Espera,              ///< a wait ran out (see THechos::Espera of the result)
    Cerrada,             ///< the server closed (or reset) the connection before answering
    Certificado,         ///< the server's certificate failed verification
    TLS,                 ///< the TLS handshake failed
    CertificadosLocales, ///< the file of trusted certificates could not be read
    SinSTARTTLS,         ///< STARTTLS was required and the server did not offer or refused it
    Login,               ///< the server refused the user or the password
    Rechazo,             ///< the server refused a request with its answer (an SMTP 4xx/5xx)
    RespuestaGrande,     ///< the server's answer or headers passed their bound
    CuerpoGrande,        ///< the body passed its cap
    RespuestaInvalida,   ///< the server answered something that is not its protocol
    Protocolo,           ///< a scheme that is not allowed (a redirect to another one)
    Redirecciones,       ///< too many redirects
    Cancelada,           ///< cancelled by the caller
    Otra,
};

/// What a transport knows of a transfer when it has ended.
struct THechos {
    CURLcode Codigo = CURLE_OK;
    long ErrnoSistema = 0;     ///< CURLINFO_OS_ERRNO
    bool Conectado = false;    ///< a connection to the server was made
    bool EnConexion = false;   ///< the transfer had not yet gone past setting up the connection
    qint64 TranscurridoMs = 0; ///< how long the transfer ran
    int ConexionMs = 0;        ///< the transport's waits, to tell libcurl's time-outs apart
    int TotalMs = 0;
    /// What a time-out of libcurl's means when it is neither the connection's nor the whole
    /// transfer's (SMTP: an answer; the web: a body that stopped).
    TEspera OtraEspera = TEspera::Respuesta;
    TEspera Vencida = TEspera::Ninguna; ///< what the watch ended (TVigia::Vencida)
    bool Grande = false;                ///< the transport's own bound on what came was passed
    bool CuerpoGrande = false;          ///< the body's cap was passed
    bool Cancelada = false;
    bool Rechazo = false; ///< the last answer before the failure refused the request
};

/// The cause, and for TCausa::Espera which wait (`AEspera`). `APropia` is set when the
/// transport's own watch or bounds decided (libcurl's text then says nothing useful).
TCausa Clasificar(const THechos& AHechos, TEspera* AEspera = nullptr, bool* APropia = nullptr);

/// libcurl's own text for a result: its error buffer, or the code's description.
QString MotivoCurl(CURLcode ACodigo, const char* ABuffer);

/// A wait as the user reads it: "1 segundo", "20 segundos", "1.5 segundos".
QString TextoEspera(int AMs);

/// A size in KB as the user reads it ("4 KB").
QString TextoKB(qint64 ABytes);

} // namespace red
