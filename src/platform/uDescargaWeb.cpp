/*
 * Turns picture addresses into downloaded bodies or Spanish failure sentences. DescargarWeb checks
 * the scheme, fills a red::TPeticionHttp from TLimitesWeb, downloads into an in-memory buffer and
 * maps red::TResultadoHttp to TRespuestaWeb through FallaDescarga. TDescargadorWeb runs
 * DescargarWeb as a one-task job on its runner, posts progress and the final answer back to its
 * own thread with queued calls, and uses a generation counter so that only the latest download's
 * answer is kept. Detener must run before a new job starts and before destruction, because it
 * cancels and joins the worker.
 */
#include "platform/uDescargaWeb.h"

#include "platform/uDescargaHttp.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>

namespace {

// Builds a failed answer with an empty body; estado keeps the last HTTP status so callers can
// still show it.
TRespuestaWeb Falla(TFallaWeb falla, const QString& error, int estado = 0) {
    TRespuestaWeb r;
    r.falla = falla;
    r.error = error;
    r.estado = estado;
    return r;
}

/// The failure of a download that did not end well, as the user reads it.
TRespuestaWeb FallaDescarga(const red::TResultadoHttp& e, const QString& url,
                            const TLimitesWeb& limites) {
    // The first switch handles causes that have their own TFallaWeb and return at once; every
    // other cause falls through to the second switch, which always yields TFallaWeb::Conexion.
    const red::TCausa causa = e.Causa;
    const int status = e.Estado;
    using red::TCausa;
    using red::TEspera;
    switch (causa) {
    case TCausa::Cancelada:
        return Falla(TFallaWeb::Cancelada,
                     QStringLiteral("Se canceló la descarga de \"%1\"").arg(url), status);
    case TCausa::CuerpoGrande:
        // The cap is shown in MB with up to 4 significant digits, so 20 * 1024 * 1024 bytes prints
        // "20" and 1572864 bytes prints "1.5".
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
                         .arg(url, e.CabecerasGrandes ? QStringLiteral("más de %1 en total")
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
        switch (e.Espera) {
        case TEspera::Conexion:
            // Conectado separates a server that never accepted the socket from one that accepted
            // it but did not finish the set-up (TLS included) within the connection wait.
            que = e.Conectado ? QStringLiteral("el servidor no completó la conexión en %1")
                              : QStringLiteral("el servidor no aceptó la conexión en %1");
            // TextoEspera takes milliseconds, so each limit in seconds is multiplied by 1000.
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
        // This covers TEspera::Total and any other wait, reported as the limit on the whole
        // download.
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
        // RespuestaCompleta tells a close in the middle of the body apart from one before any full
        // answer arrived.
        texto = e.RespuestaCompleta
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
                           const TProgresoWeb& progreso, TEjecutor* AEjecutor) {
    if (!EsDireccionWeb(url))
        return Falla(TFallaWeb::Direccion,
                     QStringLiteral("La dirección \"%1\" no empieza con \"http://\" ni con "
                                    "\"https://\"; escriba la dirección completa de la imagen")
                         .arg(url));
    red::TPeticionHttp peticion;
    // Only the address handed to libcurl is trimmed; the sentences keep the text exactly as it was
    // given.
    peticion.Url = url.trimmed();
    peticion.TamanoMaximo = limites.TamanoMaximo;
    peticion.SegundosConexion = limites.SegundosConexion;
    peticion.SegundosRespuesta = limites.SegundosRespuesta;
    peticion.SegundosTotal = limites.SegundosTotal;
    peticion.SegundosSinDatos = limites.SegundosSinDatos;
    peticion.CabecerasMaximas = CabecerasMaximasWeb;
    // Every download carries the fixed Accept header and user agent; CabecerasMaximasWeb caps the
    // answer headers.
    peticion.Cabeceras = {QStringLiteral("Accept: ") + QLatin1String(AcceptWeb)};
    peticion.AgenteUsuario = UserAgentWeb;
    // An environment proxy is ignored, so the waits measure the picture's own server.
    peticion.SinProxy = true;
    peticion.Ejecutor = AEjecutor;
    QByteArray cuerpo;
    QBuffer destino(&cuerpo);
    // The body collects in cuerpo through this buffer, and only an Ok result hands it out.
    destino.open(QIODevice::WriteOnly);
    const red::TResultadoHttp r = red::DescargarHttp(peticion, destino, progreso);
    destino.close();
    // This is checked before Ok() so that a download libcurl never started gets its own sentence.
    if (!r.Preparada)
        return Falla(TFallaWeb::Conexion,
                     QStringLiteral("No se pudo preparar la descarga de \"%1\"").arg(url));
    const int status = r.Estado;
    if (!r.Ok()) {
        TRespuestaWeb falla = FallaDescarga(r, url, limites);
        // libcurl's text follows as the reason, unless our own watch or bounds ended the
        // download (libcurl then only saw its socket fail).
        if (!r.Propia && r.Causa != red::TCausa::Protocolo)
            falla.error += QStringLiteral(" (Motivo: %1)").arg(r.Motivo);
        return falla;
    }
    // Only statuses 200..399 count as success. A 404 becomes TFallaWeb::Estado, and so does 0 on a
    // result that was otherwise Ok.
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

TDescargadorWeb::TDescargadorWeb(QObject* parent, TEjecutor* AEjecutor)
    : QObject(parent), FEjecutor(AEjecutor ? *AEjecutor : TEjecutor::Predeterminado()) {}

TDescargadorWeb::~TDescargadorWeb() {
    Detener();
}

// Setting the flag makes the progress callback return false, which ends DescargarWeb as Cancelada.
// The join then waits for the worker, so no job outlives this object or a restart.
void TDescargadorWeb::Detener() {
    if (FCancelar)
        FCancelar->store(true);
    if (FTrabajo)
        FTrabajo->Esperar();
    FTrabajo.reset();
    FCancelar.reset();
}

void TDescargadorWeb::Iniciar(const QString& url, const TLimitesWeb& limites,
                              TProcesoWeb procesar) {
    Detener();
    // The generation is stamped into the job so that a result queued by a replaced download is
    // discarded on arrival.
    const unsigned generacion = ++FGeneracion;
    FActiva = true;
    auto cancelar = std::make_shared<std::atomic<bool>>(false);
    FCancelar = cancelar;
    // A single task gives the job its own thread only. The task copies url, limites and procesar,
    // so they outlive the caller's arguments.
    FTrabajo = FEjecutor.Lanzar(1, [this, url, limites, cancelar, generacion, procesar](int) {
        QElapsedTimer ultimo;
        ultimo.start();
        // Progreso is posted at most once per 50 ms. Calls at 10, 30 and 60 ms after the start
        // post only the one at 60, then the timer restarts. The cancel flag is read on every call.
        const TProgresoWeb progreso = [this, cancelar, &ultimo](qint64 recibidos, qint64 total) {
            if (ultimo.elapsed() >= 50) {
                ultimo.restart();
                QMetaObject::invokeMethod(
                    this, [this, recibidos, total] { emit Progreso(recibidos, total); },
                    Qt::QueuedConnection);
            }
            return !cancelar->load();
        };
        TRespuestaWeb r = DescargarWeb(url, limites, progreso, &FEjecutor);
        // procesar runs on the worker, and only for a successful body, so decoding never blocks
        // the owner's thread.
        if (r.Ok() && procesar)
            r.procesado = procesar(r.cuerpo);
        // The answer is moved into a call queued on this object's thread. The fields below are
        // touched only there, never from the worker.
        QMetaObject::invokeMethod(
            this,
            [this, r = std::move(r), generacion]() mutable {
                if (generacion != FGeneracion)
                    return; // a later download replaced this one
                // The task posted this call just before returning, so the join waits only for its
                // thread to finish.
                if (FTrabajo)
                    FTrabajo->Esperar();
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

// With no download running, the answer of the last finished one comes back at once.
TRespuestaWeb TDescargadorWeb::Esperar() {
    if (FActiva) {
        QEventLoop bucle;
        connect(this, &TDescargadorWeb::Terminada, &bucle, &QEventLoop::quit);
        // The download ends by itself within its time-outs; the loop ends with it.
        bucle.exec();
    }
    return FRespuesta;
}
