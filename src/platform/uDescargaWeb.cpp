#include "platform/uDescargaWeb.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>

#include <curl/curl.h>

#include <mutex>

namespace {

void IniciarCurl() {
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TEstado {
    QByteArray* cuerpo;
    qint64 maximo;
    bool excedido = false;
    const TProgresoWeb* progreso;
    bool cancelada = false;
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

    QByteArray cuerpo;
    TEstado estado{&cuerpo, limites.TamanoMaximo, false, &progreso};
    char errorCurl[CURL_ERROR_SIZE] = {};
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
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progreso);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &estado);

    const CURLcode r = curl_easy_perform(h);
    long codigo = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &codigo);
    const int status = int(codigo);
    const QString mb = QString::number(double(limites.TamanoMaximo) / (1024.0 * 1024.0), 'g', 4);

    if (estado.excedido || r == CURLE_FILESIZE_EXCEEDED)
        return Falla(TFallaWeb::Excedido,
                     QStringLiteral("La imagen de \"%1\" pasa del tamaño máximo de %2 MB; "
                                    "elija una imagen más pequeña")
                         .arg(url, mb),
                     status);
    if (estado.cancelada)
        return Falla(TFallaWeb::Cancelada,
                     QStringLiteral("Se canceló la descarga de \"%1\"").arg(url), status);
    if (r == CURLE_UNSUPPORTED_PROTOCOL)
        return Falla(TFallaWeb::Redireccion,
                     QStringLiteral("La dirección \"%1\" lleva a otra que no es http ni https; "
                                    "solo se descargan imágenes de la web")
                         .arg(url),
                     status);
    if (r == CURLE_OPERATION_TIMEDOUT)
        return Falla(TFallaWeb::Tiempo,
                     QStringLiteral("Se agotó el tiempo de espera al descargar \"%1\"; revise su "
                                    "conexión e intente de nuevo")
                         .arg(url),
                     status);
    if (r != CURLE_OK) {
        const QString detalle =
            errorCurl[0] ? QString::fromUtf8(errorCurl) : QString::fromUtf8(curl_easy_strerror(r));
        return Falla(TFallaWeb::Conexion,
                     QStringLiteral("No se pudo descargar \"%1\"; revise la dirección y su "
                                    "conexión (%2)")
                         .arg(url, detalle.trimmed()),
                     status);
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
