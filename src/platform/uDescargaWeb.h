#pragma once
// Pictures from the web: one HTTP GET over libcurl, http and https only (redirects included),
// with a size cap and time-outs held exactly (the connection, each answer's headers from its
// request, the whole download); a failure is a Spanish sentence saying what happened. DescargarWeb
// blocks its thread; TDescargadorWeb runs it on a worker thread and answers on the thread that owns
// it, so a window keeps painting meanwhile.
#include "platform/uEjecutor.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

/// What a download may take.
struct TLimitesWeb {
    qint64 TamanoMaximo = 20 * 1024 * 1024; ///< bytes of the body
    int SegundosConexion = 15;
    /// Each answer's status line and headers, from the request that asked for it, however
    /// slowly they come.
    int SegundosRespuesta = 20;
    int SegundosTotal = 60;    ///< the whole download, every redirect included
    int SegundosSinDatos = 30; ///< a transfer that receives nothing for so long is ended
};

/// The most header bytes a download takes, over all its answers (redirects included); one header
/// line longer than libcurl's own bound (100 KB) ends it too. Either is refused as too big.
inline constexpr qint64 CabecerasMaximasWeb = 64 * 1024;

/// Why a download gave no body.
enum class TFallaWeb {
    Ninguna,
    Direccion,   ///< the address is not http:// or https://
    Estado,      ///< the server answered with a status of 400 or more
    Excedido,    ///< the body is larger than the cap, or the headers larger than theirs
    Redireccion, ///< a redirect led to a scheme other than http or https
    Tiempo,      ///< a time-out ran out
    Conexion,    ///< name look-up, connection, TLS, certificate, a closed connection, ...
    Cancelada,
};

struct TRespuestaWeb {
    TFallaWeb falla = TFallaWeb::Ninguna;
    int estado = 0; ///< HTTP status of the last answer (0 when none came)
    QByteArray cuerpo;
    QString error;      ///< a Spanish sentence naming the address and what to do; empty when Ok
    QVariant procesado; ///< what the worker's processing made of the body (see TProcesoWeb)
    bool Ok() const { return falla == TFallaWeb::Ninguna; }
};

/// Called while the body arrives: bytes received and the announced total (0 when unknown).
/// Returning false cancels the download.
using TProgresoWeb = std::function<bool(qint64 recibidos, qint64 total)>;

/// Work done on the worker thread with a body that arrived well (decoding a picture, ...), so
/// that the window's thread gets the result ready; it goes into TRespuestaWeb::procesado.
using TProcesoWeb = std::function<QVariant(const QByteArray& cuerpo)>;

/// The request headers every download carries.
inline constexpr const char* AcceptWeb =
    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr const char* UserAgentWeb = "Mozilla/3.0 (compatible; Indy Library)";

/// True when the address begins with "http://" or "https://" (any letter case).
bool EsDireccionWeb(const QString& url);

/// Downloads the address into memory (the watch of its waits on a thread of `AEjecutor`; null:
/// TEjecutor::Predeterminado()). Never throws: the answer says what went wrong.
TRespuestaWeb DescargarWeb(const QString& url, const TLimitesWeb& limites = {},
                           const TProgresoWeb& progreso = {}, TEjecutor* AEjecutor = nullptr);

/// One download at a time on a worker thread of `AEjecutor` (null: TEjecutor::Predeterminado();
/// it outlives this object). Destroying it cancels a running download and waits for its thread.
class TDescargadorWeb : public QObject {
    Q_OBJECT
public:
    explicit TDescargadorWeb(QObject* parent = nullptr, TEjecutor* AEjecutor = nullptr);
    ~TDescargadorWeb() override;

    /// Starts a download (a running one is cancelled first). Terminada follows, also for an
    /// address that is refused at once.
    void Iniciar(const QString& url, const TLimitesWeb& limites = {}, TProcesoWeb procesar = {});
    /// Asks the running download to stop; Terminada follows with TFallaWeb::Cancelada.
    void Cancelar();
    bool Activa() const { return FActiva; }
    /// The answer of the last finished download.
    const TRespuestaWeb& Respuesta() const { return FRespuesta; }
    /// Waits in a local event loop (the windows keep painting and taking input, so a caller
    /// disables what must not run meanwhile) until the running download ends, and returns its
    /// answer.
    TRespuestaWeb Esperar();

signals:
    void Progreso(qint64 recibidos, qint64 total);
    void Terminada(const TRespuestaWeb& respuesta);

private:
    void Detener();
    TEjecutor& FEjecutor;
    std::unique_ptr<TEjecutor::TTrabajo> FTrabajo;
    std::shared_ptr<std::atomic<bool>> FCancelar;
    bool FActiva = false;
    unsigned FGeneracion = 0;
    TRespuestaWeb FRespuesta;
};
