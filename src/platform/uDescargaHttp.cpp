/*
 * Downloads one address with libcurl into a device while bounding the body, the headers and the
 * time. DescargarHttp fills a TEstado that four libcurl callbacks share. Escribir copies the body
 * within its size bound, Cabecera counts header bytes and notes where each answer's headers end,
 * Trazar notes a request going out, and Progreso checks the announced size and calls the caller's
 * progress function. After the transfer, a clean run returns at once. Otherwise the flags, the
 * libcurl code and the times go into THechos, and Clasificar names the cause.
 */
#include "platform/uDescargaHttp.h"

#include <QElapsedTimer>

#include <cstring>

namespace red {

namespace {

// The state lives on DescargarHttp's stack and reaches each callback through its user pointer. The
// flags let the result say which bound or cancel stopped the transfer.
struct TEstado {
    QIODevice* destino;
    qint64 maximo;
    qint64 cabecerasMaximas;
    bool esperarRespuestas;
    const TProgresoHttp* progreso;
    TVigia* vigia;
    qint64 recibidos = 0;
    bool excedido = false;
    bool errorEscritura = false;
    bool cancelada = false;
    qint64 bytesCabeceras = 0;
    bool cabecerasGrandes = false;
    bool peticionEnviada = false;   ///< a request went out
    bool respuestaCompleta = false; ///< the headers of the last answer have ended
};

// Returning fewer bytes than given makes libcurl stop with a write error. The two flags tell
// whether the size bound or the device was the reason.
size_t Escribir(char* datos, size_t tam, size_t n, void* usuario) {
    auto* e = static_cast<TEstado*>(usuario);
    const qint64 bytes = qint64(tam * n);
    // The check comes before the write, so the device never receives more than maximo bytes.
    if (e->recibidos + bytes > e->maximo) {
        e->excedido = true;
        return 0;
    }
    if (e->destino->write(datos, bytes) != bytes) {
        e->errorEscritura = true;
        return 0;
    }
    e->recibidos += bytes;
    return size_t(bytes);
}

/// Each header line of each answer (redirects included), whole: counted against the headers'
/// bound; the empty line ends the answer awaited.
size_t Cabecera(char* datos, size_t tam, size_t n, void* usuario) {
    auto* e = static_cast<TEstado*>(usuario);
    const size_t bytes = tam * n;
    e->bytesCabeceras += qint64(bytes);
    // A bound of 0 or less means the headers are not bounded.
    if (e->cabecerasMaximas > 0 && e->bytesCabeceras > e->cabecerasMaximas) {
        e->cabecerasGrandes = true;
        return 0;
    }
    // A status line starts a new answer, either a redirect or the final one, so the answer counts
    // as incomplete until its blank line arrives.
    if (bytes >= 5 && memcmp(datos, "HTTP/", 5) == 0)
        e->respuestaCompleta = false;
    else if (bytes <= 2 && bytes > 0 && (datos[0] == '\r' || datos[0] == '\n')) {
        // The blank line ends an answer's headers and ends the watch's wait for that answer.
        e->respuestaCompleta = true;
        e->vigia->TerminarEspera();
    }
    return bytes;
}

/// A request going out starts the wait for its answer.
int Trazar(CURL*, curl_infotype tipo, char*, size_t, void* usuario) {
    auto* e = static_cast<TEstado*>(usuario);
    // Request headers are sent again for each redirect, so each request starts a fresh wait when
    // answers are timed one by one.
    if (tipo == CURLINFO_HEADER_OUT) {
        e->peticionEnviada = true;
        if (e->esperarRespuestas)
            e->vigia->EmpezarEspera(0);
    }
    return 0;
}

int Progreso(void* usuario, curl_off_t total, curl_off_t recibidos, curl_off_t, curl_off_t) {
    auto* e = static_cast<TEstado*>(usuario);
    // total is 0 while the size is unknown, so only a known size above the bound stops the
    // transfer. Returning non-zero makes libcurl abort with CURLE_ABORTED_BY_CALLBACK.
    if (total > e->maximo) {
        e->excedido = true;
        return 1;
    }
    // An empty progress function is skipped. A function that returns false cancels the download.
    if (*e->progreso && !(*e->progreso)(qint64(recibidos), qint64(total))) {
        e->cancelada = true;
        return 1;
    }
    return 0;
}

} // namespace

TResultadoHttp DescargarHttp(const TPeticionHttp& p, QIODevice& ADestino,
                             const TProgresoHttp& AProgreso) {
    // The watch and the state outlive the handle, whose clean-up may still close a socket or
    // trace. Without a wait of its own for each answer, the watch holds the whole download only.
    QElapsedTimer reloj;
    reloj.start();
    // A negative SegundosRespuesta means there is no per-answer wait, so the watch's first time
    // becomes the total time.
    const bool esperarRespuestas = p.SegundosRespuesta >= 0;
    TVigia vigia((esperarRespuestas ? p.SegundosRespuesta : p.SegundosTotal) * 1000,
                 p.SegundosTotal * 1000, false, 0, p.Ejecutor);
    TEstado estado{&ADestino,         p.TamanoMaximo, p.CabecerasMaximas,
                   esperarRespuestas, &AProgreso,     &vigia};
    TResultadoHttp res;
    TCurl curl;
    CURL* h = curl.Handle();
    // Without a handle, the function returns at once with Preparada false.
    if (!h) {
        res.Preparada = false;
        return res;
    }
    curl.Preparar(p.Protocolos, p.ArchivoCA);

    const QByteArray direccion = p.Url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, direccion.constData());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    if (!p.Cabeceras.isEmpty())
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, curl.Lista(p.Cabeceras));
    if (!p.AgenteUsuario.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, p.AgenteUsuario.constData());
    // An empty proxy string turns off any proxy, including one taken from the environment.
    if (p.SinProxy)
        curl_easy_setopt(h, CURLOPT_PROXY, "");
    // An empty string offers every encoding libcurl supports, and libcurl decodes the body before
    // Escribir sees it.
    if (p.Comprimida)
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    // An empty file name turns on the cookie engine without loading anything, so cookies set by a
    // redirect are sent on the next request.
    if (p.Cookies)
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    if (p.FallarConEstado)
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(p.SegundosConexion));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(p.SegundosTotal));
    // A speed below 1 byte per second for SegundosSinDatos seconds aborts the transfer.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(p.SegundosSinDatos));
    // libcurl also refuses a body whose announced size is above the bound.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(p.TamanoMaximo));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Escribir);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &estado);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, Cabecera);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &estado);
    curl.Observar(Trazar, Progreso, &estado);
    vigia.Instalar(h);

    const CURLcode r = curl_easy_perform(h);
    long codigo = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &codigo);
    res.Codigo = r;
    res.Estado = int(codigo);
    res.CabecerasGrandes = estado.cabecerasGrandes;
    res.RespuestaCompleta = estado.respuestaCompleta;
    res.ErrorEscritura = estado.errorEscritura;
    // A clean return needs a libcurl success with no bound exceeded and no cancel.
    if (r == CURLE_OK && !estado.excedido && !estado.cancelada)
        return res;

    THechos hechos;
    // An OK code with a flag set is reported as an abort by a callback, so Clasificar never sees a
    // success here.
    hechos.Codigo = r == CURLE_OK ? CURLE_ABORTED_BY_CALLBACK : r;
    curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &hechos.ErrnoSistema);
    curl_off_t conexion = 0;
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &conexion);
    // A positive connect time or a request that was sent means a connection was made. With no
    // request sent, the failure happened while connecting.
    hechos.Conectado = conexion > 0 || estado.peticionEnviada;
    hechos.EnConexion = !estado.peticionEnviada;
    hechos.TranscurridoMs = reloj.elapsed();
    hechos.ConexionMs = p.SegundosConexion * 1000;
    hechos.TotalMs = p.SegundosTotal * 1000;
    hechos.OtraEspera = TEspera::SinDatos;
    hechos.Vencida = vigia.Vencida();
    hechos.Grande = estado.cabecerasGrandes;
    hechos.CuerpoGrande = estado.excedido;
    hechos.Cancelada = estado.cancelada;
    res.Causa = Clasificar(hechos, &res.Espera, &res.Propia);
    res.Conectado = hechos.Conectado;
    res.Motivo = curl.Motivo(r);
    return res;
}

} // namespace red
