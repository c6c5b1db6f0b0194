#include "platform/uSMTP.h"

#include <QFile>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

namespace smtp {

namespace {

void iniciarCurl() {
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurl {
    CURL* h = curl_easy_init();
    curl_slist* listas[2] = {nullptr, nullptr};
    TCurl() = default;
    TCurl(const TCurl&) = delete;
    TCurl& operator=(const TCurl&) = delete;
    ~TCurl() {
        if (h)
            curl_easy_cleanup(h);
        for (curl_slist* l : listas)
            if (l)
                curl_slist_free_all(l);
    }
};

/// What the session's trace keeps: the server's last reply line and which steps were reached.
/// Our own commands are looked at only for their verb and never kept.
struct TTraza {
    QByteArray ultimaRespuesta;
    bool envioIniciado = false;
    bool despedida = false; ///< QUIT was sent: its answer says nothing of the failure
    bool tls = false;
};

int trazar(CURL*, curl_infotype tipo, char* datos, size_t tam, void* usuario) {
    auto* t = static_cast<TTraza*>(usuario);
    switch (tipo) {
    case CURLINFO_HEADER_IN: {
        if (t->despedida)
            break;
        const QByteArray lineas(datos, qsizetype(tam));
        for (const QByteArray& l : lineas.split('\n')) {
            const QByteArray limpia = l.trimmed();
            if (!limpia.isEmpty())
                t->ultimaRespuesta = limpia.left(300);
        }
        break;
    }
    case CURLINFO_HEADER_OUT:
        if (tam >= 9 && qstrnicmp(datos, "MAIL FROM", 9) == 0)
            t->envioIniciado = true;
        if (tam >= 4 && qstrnicmp(datos, "QUIT", 4) == 0)
            t->despedida = true;
        break;
    case CURLINFO_SSL_DATA_IN:
    case CURLINFO_SSL_DATA_OUT:
        t->tls = true;
        break;
    default:
        break;
    }
    return 0;
}

struct TLectura {
    QByteArray datos;
    qsizetype pos = 0;
};

size_t leer(char* destino, size_t tam, size_t n, void* usuario) {
    auto* l = static_cast<TLectura*>(usuario);
    const qsizetype quedan = l->datos.size() - l->pos;
    const qsizetype cabe = qsizetype(tam * n);
    const qsizetype k = std::min(quedan, cabe);
    if (k > 0) {
        memcpy(destino, l->datos.constData() + l->pos, size_t(k));
        l->pos += k;
    }
    return size_t(k);
}

/// The host as it goes into the URL (IDN names in their ASCII form); empty when it is not a
/// host name or address.
QByteArray hostUrl(const QString& servidor) {
    const QString s = servidor.trimmed();
    if (s.isEmpty() || TieneCaracteresControl(s))
        return {};
    if (s.contains(QLatin1Char(':'))) { // an IPv6 address
        for (QChar c : s)
            if (!(c.isDigit() ||
                  (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')) ||
                  c == QLatin1Char(':') || c == QLatin1Char('.')))
                return {};
        return "[" + s.toLatin1() + "]";
    }
    const QByteArray ace = QUrl::toAce(s);
    if (ace.isEmpty())
        return {};
    for (char c : ace)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            return {};
    return ace;
}

/// The value of CURLOPT_SSLVERSION for a stored version; -1 when it is not offered.
long versionCurl(int version) {
    switch (version) {
    case int(TVersionTLS::Ninguna):
    case int(TVersionTLS::SSLv23):
        return CURL_SSLVERSION_DEFAULT;
    case int(TVersionTLS::TLSv1):
        return long(CURL_SSLVERSION_TLSv1_0) | long(CURL_SSLVERSION_MAX_TLSv1_0);
    case int(TVersionTLS::TLSv1_1):
        return long(CURL_SSLVERSION_TLSv1_1) | long(CURL_SSLVERSION_MAX_TLSv1_1);
    case int(TVersionTLS::TLSv1_2):
        return long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2);
    default:
        return -1;
    }
}

/// Takes the password, and the base64 form it has in AUTH LOGIN, out of a text.
QString sinClave(QString texto, const QString& clave) {
    if (clave.isEmpty())
        return texto;
    const QString b64 = QString::fromLatin1(clave.toUtf8().toBase64());
    texto.replace(b64, QStringLiteral("****"));
    if (clave.size() >= 3)
        texto.replace(clave, QStringLiteral("****"));
    return texto;
}

void aplicarAjustes(CURL* h, const TAjustes& a, TCurl& curl, const QByteArray& ca) {
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    if (!a.ArchivoCA.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
        if (const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
            info && info->capath)
            curl_easy_setopt(h, CURLOPT_CAPATH, info->capath);
    }
    if (!a.ConectarA.isEmpty()) {
        for (const QString& e : a.ConectarA)
            curl.listas[1] = curl_slist_append(curl.listas[1], e.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_CONNECT_TO, curl.listas[1]);
    }
}

QString textoCurl(CURLcode r, const char* buffer) {
    const QString b = QString::fromUtf8(buffer).trimmed();
    return b.isEmpty() ? QString::fromUtf8(curl_easy_strerror(r)) : b;
}

/// The sentence for the user of a failed session.
QString frase(CURLcode r, bool enEnvio, const TServidor& s) {
    const QString srv = s.Servidor.trimmed();
    const QString puerto = QString::number(s.Puerto);
    switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("No se encontró el servidor %1.").arg(srv);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("No se pudo conectar con el servidor %1 en el puerto %2.")
            .arg(srv, puerto);
    case CURLE_OPERATION_TIMEDOUT:
        return enEnvio
                   ? QStringLiteral("El servidor %1 dejó de responder durante el envío.").arg(srv)
                   : QStringLiteral("El servidor %1 no respondió a tiempo en el puerto %2.")
                         .arg(srv, puerto);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("El certificado del servidor %1 no es válido o no es de confianza; "
                              "la conexión se canceló.")
            .arg(srv);
    case CURLE_SSL_CONNECT_ERROR:
        if (s.Version == int(TVersionTLS::TLSv1) || s.Version == int(TVersionTLS::TLSv1_1))
            return QStringLiteral("No se pudo establecer la conexión cifrada (%1) con el servidor "
                                  "%2; es posible que el sistema ya no permita esa versión: elija "
                                  "\"SSL v2.3\" o \"TLS v1.2\".")
                .arg(NombreVersion(s.Version), srv);
        return QStringLiteral("No se pudo establecer la conexión cifrada (%1) con el servidor %2.")
            .arg(NombreVersion(s.Version), srv);
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("No se pudo leer el archivo de certificados de confianza.");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("El servidor %1 no permitió cifrar la conexión con STARTTLS.")
            .arg(srv);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("El servidor %1 rechazó el usuario o la contraseña.").arg(srv);
    default:
        return enEnvio ? QStringLiteral("El servidor %1 no aceptó el mensaje de prueba.").arg(srv)
                       : QStringLiteral("Falló la comunicación con el servidor %1.").arg(srv);
    }
}

TResultado fallaConfiguracion(const QString& texto) {
    TResultado r;
    r.Fase = TFase::Configuracion;
    r.Error = texto;
    return r;
}

/// "=?UTF-8?B?...?=" words of at most 75 characters, split between whole characters.
QByteArray palabrasCodificadas(const QString& texto) {
    QList<QByteArray> palabras;
    QByteArray actual;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QString c(texto[i]);
        if (texto[i].isHighSurrogate() && i + 1 < texto.size())
            c += texto[++i];
        const QByteArray bytes = c.toUtf8();
        // 12 characters of "=?UTF-8?B?" and "?="; base64 of n bytes takes 4 * ceil(n / 3).
        if (!actual.isEmpty() && 12 + 4 * ((actual.size() + bytes.size() + 2) / 3) > 75) {
            palabras << actual;
            actual.clear();
        }
        actual += bytes;
    }
    if (!actual.isEmpty())
        palabras << actual;
    QByteArray r;
    for (const QByteArray& p : palabras) {
        if (!r.isEmpty())
            r += "\r\n ";
        r += "=?UTF-8?B?" + p.toBase64() + "?=";
    }
    return r;
}

bool esAsciiImprimible(const QString& t) {
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

/// A display name: a quoted string when it is plain ASCII, encoded words otherwise.
QByteArray nombreVisible(const QString& nombre) {
    if (esAsciiImprimible(nombre)) {
        QByteArray q = nombre.toLatin1();
        q.replace('\\', "\\\\");
        q.replace('"', "\\\"");
        return "\"" + q + "\"";
    }
    return palabrasCodificadas(nombre);
}

QByteArray textoCabecera(const QString& t) {
    return esAsciiImprimible(t) ? t.toLatin1() : palabrasCodificadas(t);
}

} // namespace

bool TieneCaracteresControl(const QString& texto) {
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar(0x2028) || c == QChar(0x2029) ||
            c == QChar(0x85))
            return true;
    return false;
}

QString NombreVersion(int AVersion) {
    switch (AVersion) {
    case 0:
        return QStringLiteral("SSL v2");
    case 1:
        return QStringLiteral("SSL v2.3");
    case 2:
        return QStringLiteral("SSL v3");
    case 3:
        return QStringLiteral("TLS v1");
    case 4:
        return QStringLiteral("TLS v1.1");
    case 5:
        return QStringLiteral("TLS v1.2");
    default:
        return QStringLiteral("versión negociada");
    }
}

QByteArray ConstruirMensaje(const TMensaje& AMensaje, const QDateTime& AFecha,
                            const QString& AMessageId) {
    QByteArray m;
    m += "Date: " + AFecha.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "From: ";
    if (!AMensaje.NombreRemitente.isEmpty())
        m += nombreVisible(AMensaje.NombreRemitente) + " ";
    m += "<" + AMensaje.Remitente.toUtf8() + ">\r\n";
    QByteArrayList para;
    for (const QString& p : AMensaje.Para)
        para << "<" + p.toUtf8() + ">";
    m += "To: " + para.join(", ") + "\r\n";
    m += "Subject: " + textoCabecera(AMensaje.Asunto) + "\r\n";
    m += "Message-ID: <" + AMessageId.toUtf8() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: 8bit\r\n";
    m += "\r\n";
    QString cuerpo = AMensaje.Cuerpo;
    cuerpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& linea : cuerpo.split(QLatin1Char('\n'))) {
        // libcurl doubles a leading dot itself; lines only need the CR LF ends.
        m += linea.toUtf8() + "\r\n";
    }
    return m;
}

TResultado Enviar(const TServidor& s, const TMensaje& AMensaje, const TAjustes& a) {
    const QByteArray host = hostUrl(s.Servidor);
    if (host.isEmpty())
        return fallaConfiguracion(
            QStringLiteral("El nombre del servidor \"%1\" no es válido.")
                .arg(TieneCaracteresControl(s.Servidor) ? QStringLiteral("?") : s.Servidor));
    if (s.Puerto == 0)
        return fallaConfiguracion(QStringLiteral("Indique un puerto entre 1 y 65535."));
    if (int(s.Modo) < 0 || int(s.Modo) > 3)
        return fallaConfiguracion(QStringLiteral("El modo de conexión cifrada no es válido."));
    long version = CURL_SSLVERSION_DEFAULT;
    if (s.Modo != TModoTLS::Ninguno) {
        version = versionCurl(s.Version);
        if (version < 0)
            return fallaConfiguracion(
                (s.Version == 0 || s.Version == 2)
                    ? QStringLiteral("La versión %1 ya no se ofrece porque no es segura; elija "
                                     "\"SSL v2.3\" o \"TLS v1.2\".")
                          .arg(NombreVersion(s.Version))
                    : QStringLiteral("La versión de la conexión cifrada no es válida."));
    }
    for (const QString& t :
         QStringList{AMensaje.NombreRemitente, AMensaje.Remitente, s.Usuario} + AMensaje.Para)
        if (TieneCaracteresControl(t))
            return fallaConfiguracion(QStringLiteral(
                "El nombre, el correo o el usuario de la cuenta tienen caracteres de control; "
                "corríjalos antes de probar."));
    if (AMensaje.Remitente.trimmed().isEmpty() || AMensaje.Para.isEmpty())
        return fallaConfiguracion(QStringLiteral("Capture el correo electrónico de la cuenta."));

    iniciarCurl();
    TCurl curl;
    if (!curl.h)
        return fallaConfiguracion(QStringLiteral("No se pudo preparar la conexión SMTP."));
    CURL* h = curl.h;
    const QByteArray ca = QFile::encodeName(a.ArchivoCA);
    aplicarAjustes(h, a, curl, ca);

    const bool implicito = s.Modo == TModoTLS::Implicito;
    const QByteArray url = QByteArray(implicito ? "smtps://" : "smtp://") + host + ":" +
                           QByteArray::number(s.Puerto) + "/";
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    switch (s.Modo) {
    case TModoTLS::Ninguno:
    case TModoTLS::Implicito:
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        break;
    case TModoTLS::Requerido:
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    case TModoTLS::Explicito:
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        break;
    }
    curl_easy_setopt(h, CURLOPT_SSLVERSION, version);

    const QByteArray usuario = s.Usuario.toUtf8();
    const QByteArray clave = s.Clave.toUtf8();
    if (s.Autenticacion) {
        curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, clave.constData());
        curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }

    const QByteArray de = "<" + AMensaje.Remitente.toUtf8() + ">";
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, de.constData());
    for (const QString& p : AMensaje.Para)
        curl.listas[0] = curl_slist_append(curl.listas[0], ("<" + p.toUtf8() + ">").constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, curl.listas[0]);

    QString dominio = AMensaje.Remitente.section(QLatin1Char('@'), -1).trimmed();
    if (dominio.isEmpty() || !AMensaje.Remitente.contains(QLatin1Char('@')) ||
        hostUrl(dominio).isEmpty())
        dominio = QStringLiteral("tarvex.invalid");
    const QString id =
        QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@') + dominio;
    TLectura lectura{ConstruirMensaje(AMensaje, QDateTime::currentDateTime(), id)};
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, leer);
    curl_easy_setopt(h, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(lectura.datos.size()));

    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, a.Tiempos.ConexionMs)));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, a.Tiempos.RespuestaS)));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(std::max(1, a.Tiempos.TotalMs)));

    TTraza traza;
    char errorCurl[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorCurl);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, trazar);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &traza);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

    const CURLcode r = curl_easy_perform(h);

    TResultado res;
    res.CodigoCurl = int(r);
    res.UsoTLS = traza.tls;
    res.SinSTARTTLS = r == CURLE_USE_SSL_FAILED;
    res.UltimaRespuesta = sinClave(QString::fromUtf8(traza.ultimaRespuesta), s.Clave);
    if (r == CURLE_OK) {
        res.Ok = true;
        return res;
    }
    res.Fase = traza.envioIniciado ? TFase::Envio : TFase::Conexion;
    QString texto = frase(r, traza.envioIniciado, s) + QStringLiteral(" Motivo: ") +
                    textoCurl(r, errorCurl) + QLatin1Char('.');
    if (!res.UltimaRespuesta.isEmpty())
        texto += QStringLiteral(" Respuesta del servidor: ") + res.UltimaRespuesta;
    res.Error = sinClave(texto, s.Clave);
    return res;
}

std::map<uint16_t, TSondeo> SondearPuertos(const QString& AServidor,
                                           const std::vector<uint16_t>& APuertos,
                                           const TAjustes& AAjustes, int ATiempoMs) {
    std::map<uint16_t, TSondeo> r;
    const QByteArray host = hostUrl(AServidor);
    if (host.isEmpty() || APuertos.empty())
        return r;
    iniciarCurl();
    CURLM* multi = curl_multi_init();
    if (!multi)
        return r;
    struct TLook {
        std::unique_ptr<TCurl> curl;
        uint16_t puerto;
        bool tls;
    };
    std::vector<TLook> looks;
    const QByteArray ca = QFile::encodeName(AAjustes.ArchivoCA);
    for (uint16_t p : APuertos) {
        r[p] = TSondeo{};
        for (bool tls : {false, true}) {
            TLook l{std::make_unique<TCurl>(), p, tls};
            CURL* h = l.curl->h;
            if (!h)
                continue;
            aplicarAjustes(h, AAjustes, *l.curl, ca);
            const QByteArray url =
                QByteArray(tls ? "smtps://" : "smtp://") + host + ":" + QByteArray::number(p) + "/";
            curl_easy_setopt(h, CURLOPT_URL, url.constData());
            curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
            curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, ATiempoMs)));
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(std::max(1, ATiempoMs)));
            curl_easy_setopt(h, CURLOPT_PRIVATE, &looks);
            curl_multi_add_handle(multi, h);
            looks.push_back(std::move(l));
        }
    }
    int activos = 0;
    do {
        if (curl_multi_perform(multi, &activos) != CURLM_OK)
            break;
        if (activos > 0)
            curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        int quedan = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &quedan)) {
            if (m->msg != CURLMSG_DONE)
                continue;
            for (const TLook& l : looks) {
                if (l.curl->h != m->easy_handle)
                    continue;
                TEstadoPuerto e = TEstadoPuerto::Responde;
                switch (m->data.result) {
                case CURLE_OPERATION_TIMEDOUT:
                    e = TEstadoPuerto::Silencioso;
                    break;
                case CURLE_COULDNT_CONNECT:
                case CURLE_COULDNT_RESOLVE_HOST:
                    e = TEstadoPuerto::Rechazado;
                    break;
                default:
                    break;
                }
                (l.tls ? r[l.puerto].TLS : r[l.puerto].Plano) = e;
            }
        }
    } while (activos > 0);
    for (const TLook& l : looks)
        curl_multi_remove_handle(multi, l.curl->h);
    curl_multi_cleanup(multi);
    return r;
}

} // namespace smtp
