/*
 * Wraps libcurl easy handles and watches their transfers from a separate thread, then turns a
 * finished transfer's facts into a cause and readable Spanish texts. TCurl owns one handle plus
 * the header lists built for it, and sets its protocol, certificate and tracing options. TVigia
 * hooks into a handle through its socket callbacks and records each socket libcurl opens. Its
 * Vigilar thread shuts those sockets down when a response wait or the overall deadline runs out,
 * so a blocked transfer fails promptly. Callers bracket the waits they care about with
 * EmpezarEspera and TerminarEspera, then read Vencida and PasoVencido afterwards.
 */
#include "platform/uRedCurl.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace red {

// ---- TCurl --------------------------------------------------------------------------------------

void TCurl::Iniciar() {
    // curl_global_init must run once before any handle is used and is not thread-safe, so
    // call_once covers TCurl objects built concurrently.
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TCurl::TCurl() {
    Iniciar();
    // curl_easy_init can return null, which is why the destructor checks FHandle.
    FHandle = curl_easy_init();
}

TCurl::~TCurl() {
    if (FHandle)
        curl_easy_cleanup(FHandle);
    // Lists handed out by Lista are freed only here, because the handle may refer to them for as
    // long as it lives.
    for (curl_slist* l : FListas)
        curl_slist_free_all(l);
}

void TCurl::Preparar(const char* AProtocolos, const QString& AArchivoCA) {
    CURL* h = FHandle;
    // Keeps libcurl from using signals for its timeouts, which is required when transfers run on
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The same protocol set limits both the first request and any redirect target.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, AProtocolos);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, AProtocolos);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // Value 2 makes libcurl check that the certificate matches the host name.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!AArchivoCA.isEmpty()) {
        // libcurl keeps its own copy of the name.
        curl_easy_setopt(h, CURLOPT_CAINFO, QFile::encodeName(AArchivoCA).constData());
        // When libcurl was built with a default CA directory, that directory stays in use
        // alongside the given file.
        if (const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
            info && info->capath)
            curl_easy_setopt(h, CURLOPT_CAPATH, info->capath);
    }
    // libcurl writes its detailed failure message into FError, which Motivo prefers over the
    // generic text for the code.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, FError);
}

void TCurl::Observar(curl_debug_callback ATraza, curl_xferinfo_callback AProgreso, void* ADatos) {
    CURL* h = FHandle;
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, ATraza);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, ADatos);
    // Verbose mode is what makes libcurl call the debug callback at all, and the progress callback
    // runs only with NOPROGRESS off.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, AProgreso);
    // Both callbacks receive the same ADatos, so it must outlive every transfer made with this
    // handle.
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, ADatos);
}

curl_slist* TCurl::Lista(const QStringList& ATextos) {
    curl_slist* lista = nullptr;
    for (const QString& t : ATextos)
        lista = curl_slist_append(lista, t.toUtf8().constData());
    // Stored even when null (empty ATextos) and freed in the destructor, so the returned list
    // stays valid for the handle's whole life.
    FListas.push_back(lista);
    return lista;
}

QString TCurl::Motivo(CURLcode ACodigo) const {
    return MotivoCurl(ACodigo, FError);
}

// ---- TVigia -------------------------------------------------------------------------------------

TVigia::TVigia(int ARespuestaMs, int ATotalMs, bool AEsperarAlConectar, int APasoAlConectar,
               TEjecutor* AEjecutor)
    : FRespuesta(std::max(1, ARespuestaMs)),
      FFinTotal(TReloj::now() + std::chrono::milliseconds(std::max(1, ATotalMs))),
      FEsperarAlConectar(AEsperarAlConectar), FPasoAlConectar(APasoAlConectar),
      FHilo((AEjecutor ? *AEjecutor : TEjecutor::Predeterminado())
                .Lanzar(
                    1, [this](int) { Vigilar(); }, 1)) {}

TVigia::~TVigia() {
    {
        std::lock_guard<std::mutex> l(FMutex);
        // Set under the lock so that Vigilar, which tests the flag under the same lock before
        // waiting, cannot miss the notify that follows.
        FTerminar = true;
    }
    FCambio.notify_all();
    // Waited on before the members go away, since the watch thread uses this object.
    FHilo->Esperar();
}

void TVigia::Instalar(CURL* h) {
    // Abrir and Cerrar receive this pointer, so the TVigia must outlive every transfer made on h.
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &TVigia::Abrir);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &TVigia::Cerrar);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, this);
}

curl_socket_t TVigia::Abrir(void* AVigia, curlsocktype, curl_sockaddr* ADireccion) {
    auto* v = static_cast<TVigia*>(AVigia);
    std::lock_guard<std::mutex> l(v->FMutex);
    // After a wait has run out, a new connection attempt or retry gets no socket and fails at
    // once.
    if (v->FVencida != TEspera::Ninguna)
        return CURL_SOCKET_BAD; // the transfer is being ended: no new connection
    const curl_socket_t s = socket(ADireccion->family, ADireccion->socktype, ADireccion->protocol);
    if (s == CURL_SOCKET_BAD)
        return s;
    v->FSockets.insert(s);
    // Connecting then counts as a response wait, timed from now with step FPasoAlConectar, until
    // TerminarEspera or a later EmpezarEspera.
    if (v->FEsperarAlConectar) {
        v->FEsperando = true;
        v->FDesde = TReloj::now();
        v->FPaso = v->FPasoAlConectar;
        v->FCambio.notify_all();
    }
    return s;
}

int TVigia::Cerrar(void* AVigia, curl_socket_t ASocket) {
    auto* v = static_cast<TVigia*>(AVigia);
    // Closed under the lock, so the watch never shuts down a number the system gave again.
    std::lock_guard<std::mutex> l(v->FMutex);
    v->FSockets.erase(ASocket);
    return close(ASocket);
}

// Restarts the response clock even if a wait is already running; APaso is what PasoVencido reports
// if this wait runs out.
void TVigia::EmpezarEspera(int APaso) {
    std::lock_guard<std::mutex> l(FMutex);
    FEsperando = true;
    FDesde = TReloj::now();
    FPaso = APaso;
    FCambio.notify_all();
}

void TVigia::TerminarEspera() {
    std::lock_guard<std::mutex> l(FMutex);
    FEsperando = false;
    FCambio.notify_all();
}

void TVigia::Cortar() {
    std::lock_guard<std::mutex> l(FMutex);
    CortarBloqueado();
}

void TVigia::CortarBloqueado() {
    // A shut-down socket stays open (libcurl closes it), but every read and write on it fails at
    // once, and a wait on it ends.
    for (curl_socket_t s : FSockets)
        shutdown(s, SHUT_RDWR);
}

// Stays Ninguna until Vigilar records a run-out wait, and is never cleared afterwards.
TEspera TVigia::Vencida() const {
    std::lock_guard<std::mutex> l(FMutex);
    return FVencida;
}

int TVigia::PasoVencido() const {
    std::lock_guard<std::mutex> l(FMutex);
    return FPasoVencido;
}

void TVigia::Vigilar() {
    std::unique_lock<std::mutex> l(FMutex);
    while (!FTerminar) {
        const TReloj::time_point ahora = TReloj::now();
        if (FVencida == TEspera::Ninguna) {
            // The response wait is checked first, so when both have passed it is reported as
            // Respuesta. Example: FRespuesta 5000 ms and EmpezarEspera at 0 make it run out at
            // 5000 ms unless TerminarEspera comes first.
            if (FEsperando && ahora >= FDesde + FRespuesta) {
                FVencida = TEspera::Respuesta;
                FPasoVencido = FPaso;
            } else if (ahora >= FFinTotal) {
                FVencida = TEspera::Total;
                FPasoVencido = FPaso;
            }
        }
        if (FVencida != TEspera::Ninguna) {
            // Sockets opened later (libcurl's goodbye does not open one, but a retry might)
            // are refused by Abrir; the ones open now are ended again until the transfer ends.
            CortarBloqueado();
            // Repeats the shutdown every 50 ms until the destructor sets FTerminar; a notify only
            // wakes it early.
            FCambio.wait_for(l, std::chrono::milliseconds(50));
            continue;
        }
        // Sleeps until the nearer deadline; EmpezarEspera, TerminarEspera, Abrir and the
        // destructor notify, so the deadline is recomputed.
        TReloj::time_point siguiente = FFinTotal;
        if (FEsperando)
            siguiente = std::min(siguiente, FDesde + FRespuesta);
        FCambio.wait_until(l, siguiente);
    }
}

// ---- causes -------------------------------------------------------------------------------------

TCausa Clasificar(const THechos& h, TEspera* AEspera, bool* APropia) {
    // Facts from this program win over libcurl's code, in this order: cancellation, a wait run out
    // in TVigia, then the two size limits. propia ends up true only for these four.
    TEspera espera = TEspera::Ninguna;
    bool propia = true;
    TCausa causa = TCausa::Otra;
    if (h.Codigo == CURLE_OK) {
        causa = TCausa::Ninguna;
        propia = false;
    } else if (h.Cancelada) {
        causa = TCausa::Cancelada;
    } else if (h.Vencida != TEspera::Ninguna) {
        causa = TCausa::Espera;
        espera = h.Vencida;
    } else if (h.Grande) {
        causa = TCausa::RespuestaGrande;
    } else if (h.CuerpoGrande) {
        causa = TCausa::CuerpoGrande;
    } else {
        // From here the cause comes from libcurl's code alone, so it is not counted as the
        // program's own.
        propia = false;
        switch (h.Codigo) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            causa = TCausa::NombreNoEncontrado;
            break;
        case CURLE_COULDNT_CONNECT:
            // Refused means the host answered and turned the connection down; any other errno
            // counts as no connection.
            causa =
                h.ErrnoSistema == ECONNREFUSED ? TCausa::ConexionRechazada : TCausa::SinConexion;
            break;
        case CURLE_OPERATION_TIMEDOUT: {
            causa = TCausa::Espera;
            // libcurl ends on the first of its waits that runs out; a little slack for its
            // clock and ours.
            const qint64 holgura = 100;
            // Not having connected at all outranks the other checks. Example: TotalMs 30000 and
            // TranscurridoMs 29950 give 30050 >= 30000, so Total. With TranscurridoMs 20000,
            // EnConexion set and ConexionMs 10000 the result is Conexion; otherwise it is
            // OtraEspera.
            if (!h.Conectado)
                espera = TEspera::Conexion;
            else if (h.TotalMs > 0 && h.TranscurridoMs + holgura >= h.TotalMs)
                espera = TEspera::Total;
            else if (h.EnConexion && h.ConexionMs > 0 && h.TranscurridoMs + holgura >= h.ConexionMs)
                espera = TEspera::Conexion;
            else
                espera = h.OtraEspera;
            break;
        }
        case CURLE_SEND_ERROR:
            // SMTP reports a refused sender or recipient as a sending error.
            causa = h.Rechazo ? TCausa::Rechazo : TCausa::Cerrada;
            break;
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            causa = TCausa::Cerrada;
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            causa = TCausa::Certificado;
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
            causa = TCausa::TLS;
            break;
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
            causa = TCausa::CertificadosLocales;
            break;
        case CURLE_USE_SSL_FAILED:
            causa = TCausa::SinSTARTTLS;
            break;
        case CURLE_LOGIN_DENIED:
            causa = TCausa::Login;
            break;
        case CURLE_OUT_OF_MEMORY:
            // libcurl's own guard on one header or reply line that does not end.
            causa = TCausa::RespuestaGrande;
            break;
        case CURLE_FILESIZE_EXCEEDED:
            causa = TCausa::CuerpoGrande;
            break;
        case CURLE_WEIRD_SERVER_REPLY:
            causa = h.Rechazo ? TCausa::Rechazo : TCausa::RespuestaInvalida;
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
            causa = TCausa::Protocolo;
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            causa = TCausa::Redirecciones;
            break;
        default:
            // Unlisted codes still become Rechazo when h.Rechazo is set.
            causa = h.Rechazo ? TCausa::Rechazo : TCausa::Otra;
            break;
        }
    }
    // Both out-parameters are optional; a null pointer is skipped.
    if (AEspera)
        *AEspera = espera;
    if (APropia)
        *APropia = propia;
    return causa;
}

QString MotivoCurl(CURLcode ACodigo, const char* ABuffer) {
    // A null or blank buffer falls back to libcurl's text for the code.
    const QString b = ABuffer ? QString::fromUtf8(ABuffer).trimmed() : QString();
    return b.isEmpty() ? QString::fromUtf8(curl_easy_strerror(ACodigo)) : b;
}

QString TextoEspera(int AMs) {
    // Example: 1000 gives 1 segundo and 3000 gives 3 segundos. 1500 gives 1.5 segundos (one
    // decimal) and 1250 gives 1.25 segundos (two).
    if (AMs % 1000 == 0)
        return AMs == 1000 ? QStringLiteral("1 segundo")
                           : QStringLiteral("%1 segundos").arg(AMs / 1000);
    return QStringLiteral("%1 segundos").arg(QString::number(AMs / 1000.0, 'f', AMs % 100 ? 2 : 1));
}

QString TextoKB(qint64 ABytes) {
    // Rounds up: 0 bytes is 0 KB, 1 and 1024 bytes are 1 KB, and 1025 bytes are 2 KB.
    return QStringLiteral("%1 KB").arg((ABytes + 1023) / 1024);
}

} // namespace red
