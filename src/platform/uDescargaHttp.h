#pragma once
// One HTTP GET over libcurl into a device, for the pictures from the web (uDescargaWeb) and the
// update files (common/uUpdater): the shared set-up of the handle (uRedCurl's TCurl), TLS 1.2 or
// later, up to 5 redirects, a size cap on the body, and the waits held exactly by uRedCurl's
// watch (the connection, each answer's headers from its request when asked, a body that stops
// coming, the whole download). What ended a failed download comes back classified by uRedCurl's
// one reading of libcurl's results; each caller turns it into its own Spanish sentence.
//
// Used only by the platform layer and the updater.
#include "platform/uRedCurl.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

namespace red {

/// What one download may do and take.
struct TPeticionHttp {
    QString Url;
    const char* Protocolos = "http,https"; ///< for the address and every redirect
    qint64 TamanoMaximo = 0;               ///< bytes of the body (after decompression)
    int SegundosConexion = 15;
    /// Each answer's status line and headers, from the request that asked for it, however slowly
    /// they come; negative: no wait of its own (the whole download's still holds).
    int SegundosRespuesta = -1;
    int SegundosTotal = 60;
    int SegundosSinDatos = 30; ///< a transfer that receives nothing for so long is ended
    /// The most header bytes over all the answers (redirects included); 0: only libcurl's own
    /// bound on one line.
    qint64 CabecerasMaximas = 0;
    QStringList Cabeceras; ///< request headers ("Accept: ...")
    QByteArray AgenteUsuario;
    bool SinProxy = false;        ///< no proxy, not even from the environment
    bool Comprimida = false;      ///< every content encoding libcurl can decode is accepted
    bool Cookies = false;         ///< cookies the server sets are kept for its redirects
    bool FallarConEstado = false; ///< an answer of 400 or more ends the download before its body
    QString ArchivoCA;            ///< further trusted authorities (see TCurl::Preparar)
    /// Whose thread watches the waits (not owned); null: TEjecutor::Predeterminado().
    TEjecutor* Ejecutor = nullptr;
};

/// How a download ended.
struct TResultadoHttp {
    bool Preparada = true; ///< false: libcurl gave no handle, nothing was tried
    CURLcode Codigo = CURLE_OK;
    int Estado = 0; ///< HTTP status of the last answer (0 when none came)
    TCausa Causa = TCausa::Ninguna;
    TEspera Espera = TEspera::Ninguna; ///< for TCausa::Espera, which wait
    /// Our own watch or bounds ended the download (libcurl's text then says nothing useful).
    bool Propia = false;
    bool Conectado = false;         ///< a connection to the server was made
    bool CabecerasGrandes = false;  ///< the headers passed TPeticionHttp::CabecerasMaximas
    bool RespuestaCompleta = false; ///< the headers of the last answer had ended
    bool ErrorEscritura = false;    ///< the device refused the body
    QString Motivo;                 ///< libcurl's own text for a failure
    bool Ok() const { return Causa == TCausa::Ninguna; }
};

/// Called while the body arrives: bytes received and the announced total (0 when unknown).
/// Returning false cancels the download (TCausa::Cancelada).
using TProgresoHttp = std::function<bool(qint64 recibidos, qint64 total)>;

/// Downloads into `ADestino`, which may hold part of the body after a failure. Never throws.
TResultadoHttp DescargarHttp(const TPeticionHttp& APeticion, QIODevice& ADestino,
                             const TProgresoHttp& AProgreso = {});

} // namespace red
