#include "platform/uDescargaWeb.h"

#include "platform/uRedCurl.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace {

void IniciarCurl() {
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TEstado {
    QByteArray* cuerpo;
    qint64 maximo;
    const TProgresoWeb* progreso;
    red::TVigia* vigia;
    bool excedido = false;
    bool cancelada = false;
    qint64 bytesCabeceras = 0;
    bool cabecerasGrandes = false;
    bool peticionEnviada = false;   ///< a request went out
    bool respuestaCompleta = false; ///< the headers of the last answer have ended
};

size_t Escribir(char* datos, size_t tam, size_t n, void* usuario) {
    auto* e = static_cast<TEstado*>(usuario);
    const qint64 bytes = qint64(tam * n);
    if (e->cuerpo->size() + bytes > e->maximo) {
        e->excedido = true;
        return 0;
    }
    e->cuerpo->append(datos, bytes);
    return size_t(bytes);
}

/// Each header line of each answer (redirects included), whole: counted against the headers'
/// bound; the empty line ends the answer awaited.
size_t Cabecera(char* datos, size_t tam, size_t n, void* usuario) {
    auto* e = static_cast<TEstado*>(usuario);
    const size_t bytes = tam * n;
    e->bytesCabeceras += qint64(bytes);
    if (e->bytesCabeceras > CabecerasMaximasWeb) {
        e->cabecerasGrandes = true;
        return 0;
    }
    if (bytes >= 5 && memcmp(datos, "HTTP/", 5) == 0)
        e->respuestaCompleta = false;
    else if (bytes <= 2 && bytes > 0 && (datos[0] == '\r' || datos[0] == '\n')) {
        e->respuestaCompleta = true;
        e->vigia->TerminarEspera();
    }
    return bytes;
}

/// A request going out starts the wait for its answer.
int Trazar(CURL*, curl_infotype tipo, char*, size_t, void* usuario) {
    auto* e = static_cast<TEstado*>(usuario);
    if (tipo == CURLINFO_HEADER_OUT) {
        e->peticionEnviada = true;
        e->vigia->EmpezarEspera(0);
    }
    return 0;
}

int Progreso(void* usuario, curl_off_t total, curl_off_t recibidos, curl_off_t, curl_off_t) {
    auto* e = static_cast<TEstado*>(usuario);
    if (total > e->maximo) {
        e->excedido = true;
        return 1;
    }
    if (*e->progreso && !(*e->progreso)(qint64(recibidos), qint64(total))) {
        e->cancelada = true;
        return 1;
    }
    return 0;
}

TRespuestaWeb Falla(TFallaWeb falla, const QString& error, int estado = 0) {
    TRespuestaWeb r;
    r.falla = falla;
    r.error = error;
    r.estado = estado;
    return r;
}

/// The failure of a download that did not end well, as the user reads it.
TRespuestaWeb FallaDescarga(red::TCausa causa, red::TEspera espera, bool conectado,
                            const TEstado& e, const QString& url, const TLimitesWeb& limites,
                            int status) {
    using red::TCausa;
    using red::TEspera;
    switch (causa) {
    case TCausa::Cancelada:
        return Falla(TFallaWeb::Cancelada,
                     QStringLiteral("Se canceló la descarga de \"%1\"").arg(url), status);
    case TCausa::CuerpoGrande:
        return Falla(TFallaWeb::Excedido,
                     QStringLiteral("La imagen de \"%1\" pasa del tamaño máximo de %2 MB; "
                                    "elija una imagen más pequeña")
                         .arg(url, QString::number(double(limites.TamanoMaximo) / (1024.0 * 1024.0),
                                                   'g', 4)),
                     status);
    case TCausa::RespuestaGrande:
        return Falla(TFallaWeb::Excedido,
                     QStringLiteral("El servidor de \"%1\" envió cabeceras demasiado grandes "
                                    "(%2); la descarga se canceló, revise la dirección de la "
                                    "imagen")
                         .arg(url, e.cabecerasGrandes ? QStringLiteral("más de %1 en total")
                                                            .arg(red::TextoKB(CabecerasMaximasWeb))
                                                      : QStringLiteral("una línea que no termina")),
                     status);
    case TCausa::Protocolo:
        return Falla(TFallaWeb::Redireccion,
                     QStringLiteral("La dirección \"%1\" lleva a otra que no es http ni https; "
                                    "solo se descargan imágenes de la web")
                         .arg(url),
                     status);
    case TCausa::Espera: {
        QString que;
        switch (espera) {
        case TEspera::Conexion:
            que = conectado ? QStringLiteral("el servidor no completó la conexión en %1")
                            : QStringLiteral("el servidor no aceptó la conexión en %1");
            que = que.arg(red::TextoEspera(limites.SegundosConexion * 1000));
            break;
        case TEspera::Respuesta:
            que = QStringLiteral("el servidor no terminó de responder en %1, el límite para cada "
                                 "respuesta")
                      .arg(red::TextoEspera(limites.SegundosRespuesta * 1000));
            break;
        case TEspera::SinDatos:
            que = QStringLiteral("el servidor no envió datos durante %1")
                      .arg(red::TextoEspera(limites.SegundosSinDatos * 1000));
            break;
        default:
            que = QStringLiteral("la descarga no terminó en %1, el límite de toda la descarga")
                      .arg(red::TextoEspera(limites.SegundosTotal * 1000));
            break;
        }
        return Falla(TFallaWeb::Tiempo,
                     QStringLiteral("Se agotó el tiempo de espera al descargar \"%1\": %2; "
                                    "revise su conexión e intente de nuevo")
                         .arg(url, que),
                     status);
    }
    default:
        break;
    }
    QString texto;
    switch (causa) {
    case TCausa::NombreNoEncontrado:
        texto = QStringLiteral("No se encontró el servidor de la dirección \"%1\"; revise la "
                               "dirección de la imagen");
        break;
    case TCausa::ConexionRechazada:
        texto = QStringLiteral("El servidor de \"%1\" rechazó la conexión; revise la dirección "
                               "de la imagen");
        break;
    case TCausa::SinConexion:
        texto = QStringLiteral("No se pudo conectar con el servidor de \"%1\"; revise su "
                               "conexión a Internet");
        break;
    case TCausa::Cerrada:
        texto = e.respuestaCompleta
                    ? QStringLiteral("El servidor de \"%1\" cerró la conexión antes de terminar "
                                     "de enviar la imagen; intente de nuevo")
                    : QStringLiteral("El servidor de \"%1\" cerró la conexión sin responder; "
                                     "intente de nuevo más tarde");
        break;
    case TCausa::Certificado:
        texto = QStringLiteral("El certificado del servidor de \"%1\" no es válido o no es de "
                               "confianza; la descarga se canceló");
        break;
    case TCausa::TLS:
        texto = QStringLiteral("No se pudo establecer la conexión cifrada con el servidor de "
                               "\"%1\"; revise la dirección de la imagen");
        break;
    case TCausa::CertificadosLocales:
        texto = QStringLiteral("No se pudo leer el archivo de certificados de confianza para "
                               "descargar \"%1\"");
        break;
    case TCausa::RespuestaInvalida:
        texto = QStringLiteral("El servidor de \"%1\" no respondió como un servidor web; revise "
                               "la dirección de la imagen");
        break;
    case TCausa::Redirecciones:
        texto = QStringLiteral("La dirección \"%1\" lleva de una dirección a otra demasiadas "
                               "veces; revise la dirección de la imagen");
        break;
    default:
        texto = QStringLiteral("No se pudo descargar \"%1\"; revise la dirección y su conexión");
        break;
    }
    return Falla(TFallaWeb::Conexion, texto.arg(url), status);
}

} // namespace

bool EsDireccionWeb(const QString& url) {
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

TRespuestaWeb DescargarWeb(const QString& url, const TLimitesWeb& limites,
                           const TProgresoWeb& progreso) {
    if (!EsDireccionWeb(url))
        return Falla(TFallaWeb::Direccion,
                     QStringLiteral("La dirección \"%1\" no empieza con \"http://\" ni con "
                                    "\"https://\"; escriba la dirección completa de la imagen")
                         .arg(url));
    IniciarCurl();
    // The watch, the state and the error buffer outlive the handle, whose clean-up may still
    // close a socket or trace.
    QElapsedTimer reloj;
    reloj.start();
    red::TVigia vigia(limites.SegundosRespuesta * 1000, limites.SegundosTotal * 1000);
    QByteArray cuerpo;
    TEstado estado{&cuerpo, limites.TamanoMaximo, &progreso, &vigia};
    char errorCurl[CURL_ERROR_SIZE] = {};
    CURL* h = curl_easy_init();
    if (!h)
        return Falla(TFallaWeb::Conexion,
                     QStringLiteral("No se pudo preparar la descarga de \"%1\"").arg(url));
    struct TLiberar {
        CURL* h;
        curl_slist* cabeceras = nullptr;
        ~TLiberar() {
            curl_slist_free_all(cabeceras);
            curl_easy_cleanup(h);
        }
    } liberar{h};

    const QByteArray direccion = url.trimmed().toUtf8();
    liberar.cabeceras =
        curl_slist_append(nullptr, (QByteArray("Accept: ") + AcceptWeb).constData());

    curl_easy_setopt(h, CURLOPT_URL, direccion.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, liberar.cabeceras);
    curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgentWeb);
    curl_easy_setopt(h, CURLOPT_PROXY, ""); // no proxy, not even from the environment
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(limites.SegundosConexion));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(limites.SegundosTotal));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(limites.SegundosSinDatos));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limites.TamanoMaximo));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorCurl);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Escribir);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &estado);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, Cabecera);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &estado);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, Trazar);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &estado);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progreso);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &estado);
    vigia.Instalar(h);

    const CURLcode r = curl_easy_perform(h);
    long codigo = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &codigo);
    const int status = int(codigo);

    if (r != CURLE_OK || estado.excedido || estado.cancelada) {
        red::THechos hechos;
        hechos.Codigo = r == CURLE_OK ? CURLE_ABORTED_BY_CALLBACK : r;
        curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &hechos.ErrnoSistema);
        curl_off_t conexion = 0;
        curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &conexion);
        hechos.Conectado = conexion > 0 || estado.peticionEnviada;
        hechos.EnConexion = !estado.peticionEnviada;
        hechos.TranscurridoMs = reloj.elapsed();
        hechos.ConexionMs = limites.SegundosConexion * 1000;
        hechos.TotalMs = limites.SegundosTotal * 1000;
        hechos.OtraEspera = red::TEspera::SinDatos;
        hechos.Vencida = vigia.Vencida();
        hechos.Grande = estado.cabecerasGrandes;
        hechos.CuerpoGrande = estado.excedido;
        hechos.Cancelada = estado.cancelada;
        red::TEspera espera = red::TEspera::Ninguna;
        bool propia = false;
        const red::TCausa causa = red::Clasificar(hechos, &espera, &propia);
        TRespuestaWeb falla =
            FallaDescarga(causa, espera, hechos.Conectado, estado, url, limites, status);
        // libcurl's text follows as the reason, unless our own watch or bounds ended the
        // download (libcurl then only saw its socket fail).
        if (!propia && causa != red::TCausa::Protocolo)
            falla.error += QStringLiteral(" (Motivo: %1)").arg(red::MotivoCurl(r, errorCurl));
        return falla;
    }
    if (status >= 400 || status < 200)
        return Falla(TFallaWeb::Estado,
                     QStringLiteral("El servidor respondió con el código %1 a \"%2\"; revise la "
                                    "dirección de la imagen")
                         .arg(status)
                         .arg(url),
                     status);
    TRespuestaWeb ok;
    ok.estado = status;
    ok.cuerpo = std::move(cuerpo);
    return ok;
}

// ---- on a worker thread ------------------------------------------------------------------------

TDescargadorWeb::TDescargadorWeb(QObject* parent) : QObject(parent) {}

TDescargadorWeb::~TDescargadorWeb() {
    Detener();
}

void TDescargadorWeb::Detener() {
    if (FCancelar)
        FCancelar->store(true);
    if (FHilo.joinable())
        FHilo.join();
    FCancelar.reset();
}

void TDescargadorWeb::Iniciar(const QString& url, const TLimitesWeb& limites,
                              TProcesoWeb procesar) {
    Detener();
    const unsigned generacion = ++FGeneracion;
    FActiva = true;
    auto cancelar = std::make_shared<std::atomic<bool>>(false);
    FCancelar = cancelar;
    FHilo = std::thread([this, url, limites, cancelar, generacion, procesar] {
        QElapsedTimer ultimo;
        ultimo.start();
        const TProgresoWeb progreso = [this, cancelar, &ultimo](qint64 recibidos, qint64 total) {
            if (ultimo.elapsed() >= 50) {
                ultimo.restart();
                QMetaObject::invokeMethod(
                    this, [this, recibidos, total] { emit Progreso(recibidos, total); },
                    Qt::QueuedConnection);
            }
            return !cancelar->load();
        };
        TRespuestaWeb r = DescargarWeb(url, limites, progreso);
        if (r.Ok() && procesar)
            r.procesado = procesar(r.cuerpo);
        QMetaObject::invokeMethod(
            this,
            [this, r = std::move(r), generacion]() mutable {
                if (generacion != FGeneracion)
                    return; // a later download replaced this one
                if (FHilo.joinable())
                    FHilo.join();
                FCancelar.reset();
                FActiva = false;
                FRespuesta = std::move(r);
                emit Terminada(FRespuesta);
            },
            Qt::QueuedConnection);
    });
}

void TDescargadorWeb::Cancelar() {
    if (FCancelar)
        FCancelar->store(true);
}

TRespuestaWeb TDescargadorWeb::Esperar() {
    if (FActiva) {
        QEventLoop bucle;
        connect(this, &TDescargadorWeb::Terminada, &bucle, &QEventLoop::quit);
        // The download ends by itself within its time-outs; the loop ends with it.
        bucle.exec();
    }
    return FRespuesta;
}
