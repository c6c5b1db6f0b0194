#include "platform/uSMTP.h"

#include "platform/uRedCurl.h"

#include <QElapsedTimer>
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

/// The steps of a session, by the command whose reply is awaited.
enum class TPaso : int {
    Saludo, ///< the server's greeting, awaited from the connection
    EHLO,   ///< EHLO or HELO
    STARTTLS,
    AUTH, ///< AUTH and the lines of the login that follow it
    MAIL,
    RCPT,
    DATA,
    Mensaje, ///< the message itself, whose end the server acknowledges
    QUIT,
    Otro,
};

/// The longest reply line, and the most reply bytes, a session takes: a server that sends more
/// is not one to talk to, and ends as "too big" at once.
constexpr qint64 kLineaMaxima = 4 * 1024;
constexpr qint64 kRespuestasMaximas = 64 * 1024;

enum class TExceso { Ninguno, Linea, Total };

/// What the session's trace keeps: the server's last reply line and which steps were reached.
/// Our own commands are looked at only for their verb and never kept.
struct TTraza {
    CURL* h = nullptr;
    red::TVigia* vigia = nullptr;
    QByteArray ultimaRespuesta;
    bool envioIniciado = false;
    bool despedida = false; ///< QUIT was sent: its answer says nothing of the failure
    bool tls = false;
    TPaso paso = TPaso::Saludo; ///< the step whose reply is awaited, or was the last one
    bool recibioLinea = false;  ///< a whole reply line came
    int ultimoCodigo = 0;       ///< the code of the last whole reply before the goodbye
    qint64 bytesLineas = 0;     ///< bytes of the whole reply lines received
    TExceso exceso = TExceso::Ninguno;
    // The login: libcurl logs in only when the server's EHLO answer offers AUTH, and goes on
    // without a word otherwise. A session that must log in checks the offer itself.
    bool requiereLogin = false;
    TModoTLS modo = TModoTLS::Ninguno;
    bool ofreceAuth = false;     ///< the EHLO answer being read offers AUTH
    bool ofreceSTARTTLS = false; ///< the EHLO answer being read offers STARTTLS
    bool loginEnviado = false;   ///< AUTH went out
    bool sinLogin = false;       ///< the login is required and the server offers none
};

bool esVerbo(const char* datos, size_t tam, const char* verbo) {
    const size_t n = strlen(verbo);
    return tam >= n && qstrnicmp(datos, verbo, uint(n)) == 0 &&
           (tam == n || datos[n] == ' ' || datos[n] == '\r' || datos[n] == '\n');
}

TPaso pasoDeComando(const TTraza& t, const char* datos, size_t tam) {
    // A line sent in answer to the server's "334" challenge belongs to the login, whatever its
    // letters look like.
    if (t.paso == TPaso::AUTH && t.ultimoCodigo == 334)
        return TPaso::AUTH;
    if (esVerbo(datos, tam, "EHLO") || esVerbo(datos, tam, "HELO"))
        return TPaso::EHLO;
    if (esVerbo(datos, tam, "STARTTLS"))
        return TPaso::STARTTLS;
    if (esVerbo(datos, tam, "AUTH"))
        return TPaso::AUTH;
    if (tam >= 9 && qstrnicmp(datos, "MAIL FROM", 9) == 0)
        return TPaso::MAIL;
    if (tam >= 7 && qstrnicmp(datos, "RCPT TO", 7) == 0)
        return TPaso::RCPT;
    if (esVerbo(datos, tam, "DATA"))
        return TPaso::DATA;
    if (esVerbo(datos, tam, "QUIT"))
        return TPaso::QUIT;
    return TPaso::Otro;
}

/// The EHLO answer has ended: when the session must log in, no STARTTLS follows (after which
/// the server says EHLO again) and the server offers no AUTH, the session ends here, before the
/// message goes out.
void revisarOfertaLogin(TTraza& t) {
    if (!t.requiereLogin || t.ofreceAuth || t.loginEnviado)
        return;
    const bool sigueTLS = !t.tls && (t.modo == TModoTLS::Requerido ||
                                     (t.modo == TModoTLS::Explicito && t.ofreceSTARTTLS));
    if (sigueTLS)
        return;
    t.sinLogin = true;
    t.vigia->Cortar();
}

/// One whole reply line came (libcurl hands them over one by one, CR LF included).
void lineaRecibida(TTraza& t, const QByteArray& linea) {
    const QByteArray limpia = linea.trimmed();
    if (limpia.isEmpty())
        return;
    t.recibioLinea = true;
    if (!t.despedida)
        t.ultimaRespuesta = limpia.left(300);
    // The last line of a reply is its code followed by a space (or nothing); "250-" goes on.
    const bool codigo = limpia.size() >= 3 && std::isdigit(uchar(limpia[0])) &&
                        std::isdigit(uchar(limpia[1])) && std::isdigit(uchar(limpia[2]));
    if (codigo && t.paso == TPaso::EHLO && limpia.size() > 4) {
        // "250-AUTH LOGIN PLAIN", and the old "250-AUTH=LOGIN" some servers still send.
        const QByteArray extension = limpia.mid(4).trimmed().toUpper();
        if (extension.startsWith("AUTH ") || extension.startsWith("AUTH=") || extension == "AUTH")
            t.ofreceAuth = true;
        if (extension == "STARTTLS" || extension.startsWith("STARTTLS "))
            t.ofreceSTARTTLS = true;
    }
    if (codigo && (limpia.size() == 3 || limpia[3] != '-')) {
        if (!t.despedida)
            t.ultimoCodigo = limpia.left(3).toInt();
        if (t.paso == TPaso::EHLO && t.ultimoCodigo == 250)
            revisarOfertaLogin(t);
        t.vigia->TerminarEspera();
    }
}

int trazar(CURL*, curl_infotype tipo, char* datos, size_t tam, void* usuario) {
    auto* t = static_cast<TTraza*>(usuario);
    switch (tipo) {
    case CURLINFO_HEADER_IN: {
        t->bytesLineas += qint64(tam);
        const QByteArray lineas(datos, qsizetype(tam));
        for (const QByteArray& l : lineas.split('\n'))
            lineaRecibida(*t, l);
        break;
    }
    case CURLINFO_HEADER_OUT: {
        const TPaso p = pasoDeComando(*t, datos, tam);
        if (p == TPaso::EHLO) {
            t->ofreceAuth = false;
            t->ofreceSTARTTLS = false;
        }
        if (p == TPaso::AUTH)
            t->loginEnviado = true;
        if (p == TPaso::MAIL)
            t->envioIniciado = true;
        if (p == TPaso::QUIT)
            t->despedida = true;
        t->paso = p;
        t->vigia->EmpezarEspera(int(p));
        break;
    }
    case CURLINFO_DATA_OUT:
        // The message goes out; the reply awaited is the one to its end.
        t->paso = TPaso::Mensaje;
        t->vigia->EmpezarEspera(int(TPaso::Mensaje));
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

/// Whether the replies passed their bounds: libcurl counts every reply byte read, the trace the
/// bytes of the whole lines, so the difference is the line still coming.
void revisarTamano(TTraza& t) {
    if (t.exceso != TExceso::Ninguno)
        return;
    long leidos = 0;
    curl_easy_getinfo(t.h, CURLINFO_HEADER_SIZE, &leidos);
    if (qint64(leidos) - t.bytesLineas > kLineaMaxima)
        t.exceso = TExceso::Linea;
    else if (qint64(leidos) > kRespuestasMaximas)
        t.exceso = TExceso::Total;
}

int progreso(void* usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<TTraza*>(usuario);
    revisarTamano(*t);
    if (t->exceso == TExceso::Ninguno)
        return 0;
    t->vigia->Cortar();
    return 1;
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

/// The shared set-up of the handle, and what every session and every look at a port add: no
/// connection kept or reused, and the connections the tests redirect.
void aplicarAjustes(red::TCurl& curl, const TAjustes& a) {
    CURL* h = curl.Handle();
    curl.Preparar("smtp,smtps", a.ArchivoCA);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    if (!a.ConectarA.isEmpty())
        curl_easy_setopt(h, CURLOPT_CONNECT_TO, curl.Lista(a.ConectarA));
}

/// The step as the sentences name it.
QString textoPaso(TPaso p, const TTraza& t, bool implicito) {
    switch (p) {
    case TPaso::Saludo:
        return implicito && !t.recibioLinea ? QStringLiteral("la conexión cifrada y su saludo")
                                            : QStringLiteral("su saludo");
    case TPaso::EHLO:
        return QStringLiteral("la respuesta a EHLO");
    case TPaso::STARTTLS:
        return QStringLiteral("la respuesta a STARTTLS");
    case TPaso::AUTH:
        return QStringLiteral("la respuesta al inicio de sesión (AUTH)");
    case TPaso::MAIL:
        return QStringLiteral("la respuesta al remitente (MAIL FROM)");
    case TPaso::RCPT:
        return QStringLiteral("la respuesta al destinatario (RCPT TO)");
    case TPaso::DATA:
        return QStringLiteral("la respuesta a DATA");
    case TPaso::Mensaje:
        return QStringLiteral("la respuesta al mensaje enviado");
    case TPaso::QUIT:
        return QStringLiteral("la respuesta a QUIT");
    case TPaso::Otro:
        break;
    }
    return QStringLiteral("su respuesta");
}

/// The sentence for the user of a failed session: what happened, and in which step.
QString frase(red::TCausa causa, red::TEspera espera, TPaso pasoVencido, bool conectado,
              const TTraza& t, const TServidor& s, const TTiempos& tiempos) {
    const QString srv = s.Servidor.trimmed();
    const QString puerto = QString::number(s.Puerto);
    const bool implicito = s.Modo == TModoTLS::Implicito;
    const QString paso = textoPaso(t.paso, t, implicito);
    using red::TCausa;
    using red::TEspera;
    switch (causa) {
    case TCausa::NombreNoEncontrado:
        return QStringLiteral("No se encontró el servidor %1; revise el nombre del servidor.")
            .arg(srv);
    case TCausa::ConexionRechazada:
        return QStringLiteral("No se pudo conectar con el servidor %1 en el puerto %2: el servidor "
                              "rechazó la conexión; revise el servidor y el puerto.")
            .arg(srv, puerto);
    case TCausa::SinConexion:
        return QStringLiteral("No se pudo conectar con el servidor %1 en el puerto %2; revise su "
                              "conexión a Internet.")
            .arg(srv, puerto);
    case TCausa::Espera: {
        const QString inicio =
            QStringLiteral("El servidor %1 no respondió a tiempo en el puerto %2: ")
                .arg(srv, puerto);
        switch (espera) {
        case TEspera::Conexion:
            if (!conectado)
                return inicio + QStringLiteral("no aceptó la conexión en %1, el límite para "
                                               "conectar.")
                                    .arg(red::TextoEspera(tiempos.ConexionMs));
            return inicio + QStringLiteral("no completó %1 en %2, el límite para conectar.")
                                .arg(paso, red::TextoEspera(tiempos.ConexionMs));
        case TEspera::Total:
            return inicio + QStringLiteral("la prueba no terminó en %1, el límite de toda la "
                                           "prueba.")
                                .arg(red::TextoEspera(tiempos.TotalMs));
        default:
            return inicio + QStringLiteral("no completó %1 en %2, el límite para cada respuesta.")
                                .arg(textoPaso(pasoVencido, t, implicito),
                                     red::TextoEspera(tiempos.RespuestaMs));
        }
    }
    case TCausa::Cerrada:
        return QStringLiteral("El servidor %1 cerró la conexión en el puerto %2 sin completar %3; "
                              "revise el puerto y la conexión cifrada de la cuenta.")
            .arg(srv, puerto, paso);
    case TCausa::Certificado:
        return QStringLiteral("El certificado del servidor %1 no es válido o no es de confianza; "
                              "la conexión se canceló.")
            .arg(srv);
    case TCausa::TLS:
        if (s.Version == int(TVersionTLS::TLSv1) || s.Version == int(TVersionTLS::TLSv1_1))
            return QStringLiteral("No se pudo establecer la conexión cifrada (%1) con el servidor "
                                  "%2; es posible que el sistema ya no permita esa versión: elija "
                                  "\"SSL v2.3\" o \"TLS v1.2\".")
                .arg(NombreVersion(s.Version), srv);
        return QStringLiteral("No se pudo establecer la conexión cifrada (%1) con el servidor %2.")
            .arg(NombreVersion(s.Version), srv);
    case TCausa::CertificadosLocales:
        return QStringLiteral("No se pudo leer el archivo de certificados de confianza.");
    case TCausa::SinSTARTTLS:
        return QStringLiteral("El servidor %1 no permitió cifrar la conexión con STARTTLS.")
            .arg(srv);
    case TCausa::Login:
        return QStringLiteral("El servidor %1 rechazó el usuario o la contraseña.").arg(srv);
    case TCausa::RespuestaGrande:
        return QStringLiteral("El servidor %1 envió en el puerto %2 %3; la prueba se canceló, "
                              "revise el servidor y el puerto de la cuenta.")
            .arg(srv, puerto,
                 t.exceso == TExceso::Total
                     ? QStringLiteral("respuestas demasiado grandes (más de %1 en total)")
                           .arg(red::TextoKB(kRespuestasMaximas))
                     : QStringLiteral("una línea de respuesta demasiado larga (más de %1)")
                           .arg(red::TextoKB(kLineaMaxima)));
    case TCausa::RespuestaInvalida:
        return QStringLiteral("El servidor %1 respondió en el puerto %2 algo que no es una "
                              "respuesta SMTP; revise el puerto y la conexión cifrada de la "
                              "cuenta.")
            .arg(srv, puerto);
    case TCausa::Rechazo:
        if (t.envioIniciado)
            return QStringLiteral("El servidor %1 no aceptó el mensaje de prueba.").arg(srv);
        return QStringLiteral("El servidor %1 rechazó la sesión en el puerto %2.").arg(srv, puerto);
    default:
        return t.envioIniciado
                   ? QStringLiteral("El servidor %1 no aceptó el mensaje de prueba.").arg(srv)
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

    // The greeting is awaited from the connection, every other reply from its command. The
    // watch and the trace outlive the handle, whose clean-up may still close a socket or trace.
    const TTiempos& tiempos = a.Tiempos;
    QElapsedTimer reloj;
    reloj.start();
    red::TVigia vigia(tiempos.RespuestaMs, tiempos.TotalMs, true, int(TPaso::Saludo), a.Ejecutor);
    TTraza traza;
    traza.vigia = &vigia;
    red::TCurl curl;
    CURL* h = curl.Handle();
    if (!h)
        return fallaConfiguracion(QStringLiteral("No se pudo preparar la conexión SMTP."));
    aplicarAjustes(curl, a);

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
    QStringList para;
    for (const QString& p : AMensaje.Para)
        para << QLatin1Char('<') + p + QLatin1Char('>');
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, curl.Lista(para));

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

    // libcurl's own waits: the connection (its set-up included) and the whole session; its
    // reply wait (whole seconds, and followed by a goodbye it waits for as long) only backs up
    // the watch, which ends a reply exactly and the session at once.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, tiempos.ConexionMs)));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long((std::max(1, tiempos.RespuestaMs) + 999) / 1000 + 1));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(std::max(1, tiempos.TotalMs)));
    vigia.Instalar(h);

    traza.h = h;
    traza.requiereLogin = s.Autenticacion;
    traza.modo = s.Modo;
    curl.Observar(trazar, progreso, &traza);

    const CURLcode r = curl_easy_perform(h);
    revisarTamano(traza);

    TResultado res;
    res.CodigoCurl = int(r);
    res.UsoTLS = traza.tls;
    res.SinSTARTTLS = r == CURLE_USE_SSL_FAILED;
    res.UltimaRespuesta = sinClave(QString::fromUtf8(traza.ultimaRespuesta), s.Clave);
    // A login that was asked for and never happened is a failure, whatever the server then did
    // with the message.
    if (s.Autenticacion && (traza.sinLogin || !traza.loginEnviado) &&
        (r == CURLE_OK || traza.sinLogin)) {
        res.Fase = TFase::Conexion;
        res.Error = QStringLiteral("El servidor %1 no ofrece inicio de sesión (AUTH) en el puerto "
                                   "%2, y la cuenta requiere autenticación: no se pudo comprobar "
                                   "el usuario ni la contraseña. Revise el puerto y la conexión "
                                   "cifrada de la cuenta, o desmarque \"Requiere autenticación\" "
                                   "si el servidor no pide iniciar sesión.")
                        .arg(s.Servidor.trimmed())
                        .arg(s.Puerto);
        if (!res.UltimaRespuesta.isEmpty())
            res.Error += QStringLiteral(" Respuesta del servidor: ") + res.UltimaRespuesta;
        res.Error = sinClave(res.Error, s.Clave);
        return res;
    }
    if (r == CURLE_OK) {
        res.Ok = true;
        return res;
    }
    res.Fase = traza.envioIniciado ? TFase::Envio : TFase::Conexion;

    red::THechos hechos;
    hechos.Codigo = r;
    curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &hechos.ErrnoSistema);
    curl_off_t conexion = 0;
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &conexion);
    hechos.Conectado = conexion > 0 || traza.recibioLinea || traza.tls;
    hechos.EnConexion = !traza.envioIniciado;
    hechos.TranscurridoMs = reloj.elapsed();
    hechos.ConexionMs = tiempos.ConexionMs;
    hechos.TotalMs = tiempos.TotalMs;
    hechos.OtraEspera = red::TEspera::Respuesta;
    // The goodbye comes after the failure: a wait running out during it says nothing of it.
    const TPaso pasoVencido = TPaso(vigia.PasoVencido());
    hechos.Vencida = vigia.Vencida();
    if (pasoVencido == TPaso::QUIT)
        hechos.Vencida = red::TEspera::Ninguna;
    hechos.Grande = traza.exceso != TExceso::Ninguno;
    hechos.Rechazo = traza.ultimoCodigo >= 400;
    red::TEspera espera = red::TEspera::Ninguna;
    bool propia = false;
    const red::TCausa causa = red::Clasificar(hechos, &espera, &propia);

    QString texto = frase(causa, espera, pasoVencido, hechos.Conectado, traza, s, tiempos);
    // libcurl's text follows as the reason, unless the transfer was ended by our own watch or
    // bounds (libcurl then only saw its sockets fail).
    if (!propia)
        texto += QStringLiteral(" Motivo: ") + curl.Motivo(r) + QLatin1Char('.');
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
    red::TCurl::Iniciar();
    CURLM* multi = curl_multi_init();
    if (!multi)
        return r;
    struct TLook {
        std::unique_ptr<red::TCurl> curl;
        uint16_t puerto;
        bool tls;
    };
    std::vector<TLook> looks;
    for (uint16_t p : APuertos) {
        r[p] = TSondeo{};
        for (bool tls : {false, true}) {
            TLook l{std::make_unique<red::TCurl>(), p, tls};
            CURL* h = l.curl->Handle();
            if (!h)
                continue;
            aplicarAjustes(*l.curl, AAjustes);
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
                if (l.curl->Handle() != m->easy_handle)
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
        curl_multi_remove_handle(multi, l.curl->Handle());
    curl_multi_cleanup(multi);
    return r;
}

} // namespace smtp
