// Web downloads: http and https only (redirects included), the request headers, the size cap,
// error statuses, the waits held exactly, the sentences of failures, and the worker thread that
// leaves the event loop running.
#include "ServidorImagenes.h"
#include "ayuda_imagenes.h"
#include "platform/uDescargaWeb.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

using namespace imagenes;

namespace {

// Shorter waits than the program's (15, 20 and 60 seconds) so failing cases end sooner; the fields
// not set keep their defaults.
TLimitesWeb Cortos() {
    TLimitesWeb l;
    l.SegundosConexion = 5;
    l.SegundosTotal = 30;
    l.SegundosSinDatos = 10;
    return l;
}

} // namespace

// Each address is downloaded with the short limits and the kind of failure, the status, the body
// and the message are compared with the table.
TEST(Descarga, RespuestasDelServidor) {
    // One local server is shared by every test; Servir makes a path answer with the given bytes.
    auto& srv = TServidorImagenes::Instancia();
    const QByteArray png = Codificada(Foto(30, 20), "PNG");
    const QByteArray jpg = Codificada(Foto(30, 20), "JPG");
    srv.Servir("foto.png", png);
    srv.Servir("foto.jpg", jpg);
    // The table covers a scheme in capitals that is still accepted, error statuses, an HTML page
    // that downloads fine because its content is not judged, a refused redirect, two oversized
    // bodies, addresses that are not http or https, and a refused connection on port 1.
    struct Caso {
        QString url;
        TFallaWeb falla;
        int estado;
        QByteArray cuerpo;
    } casos[] = {
        {srv.Url("foto.png"), TFallaWeb::Ninguna, 200, png},
        {srv.Url("foto.jpg"), TFallaWeb::Ninguna, 200, jpg},
        {srv.Url("a/foto.png"), TFallaWeb::Ninguna, 200, png},
        {srv.Url("foto.png").replace("http://", "HTTP://"), TFallaWeb::Ninguna, 200, png},
        {srv.Url("estado/404"), TFallaWeb::Estado, 404, {}},
        {srv.Url("estado/500"), TFallaWeb::Estado, 500, {}},
        {srv.Url("pagina"), TFallaWeb::Ninguna, 200, "<html><body>Una pagina</body></html>"},
        {srv.Url("a-archivo"), TFallaWeb::Redireccion, 302, {}},
        {srv.Url("grande"), TFallaWeb::Excedido, 200, {}},
        {srv.Url("grande-anunciada"), TFallaWeb::Excedido, 200, {}},
        {"file:///etc/passwd", TFallaWeb::Direccion, 0, {}},
        {"ftp://127.0.0.1/foto.png", TFallaWeb::Direccion, 0, {}},
        {"www.ejemplo.mx/foto.png", TFallaWeb::Direccion, 0, {}},
        {"http://127.0.0.1:1/foto.png", TFallaWeb::Conexion, 0, {}},
    };
    for (const Caso& c : casos) {
        const TRespuestaWeb r = DescargarWeb(c.url, Cortos());
        EXPECT_EQ(int(r.falla), int(c.falla))
            << c.url.toStdString() << ": " << r.error.toStdString();
        // A status is compared only where the table gives one; 0 marks cases that never get an
        // answer.
        if (c.estado) {
            EXPECT_EQ(r.estado, c.estado) << c.url.toStdString();
        }
        EXPECT_EQ(r.cuerpo, c.cuerpo) << c.url.toStdString();
        // Ok() holds exactly when the error text is empty, and every failure message contains the
        // address.
        EXPECT_EQ(r.Ok(), r.error.isEmpty()) << c.url.toStdString();
        if (!r.Ok()) {
            EXPECT_TRUE(r.error.contains(c.url))
                << "the message names the address: " << r.error.toStdString();
        }
    }
}

// The server's "eco" path sends back the request headers it received, here the Accept value and
// the User-Agent, one per line.
TEST(Descarga, CabecerasExactas) {
    auto& srv = TServidorImagenes::Instancia();
    // The proxy variable points at a port where nothing answers, so the download succeeds only if
    // no proxy is used; the variable is removed right after.
    qputenv("http_proxy", "http://127.0.0.1:9"); // ignored: no proxy is used
    const TRespuestaWeb r = DescargarWeb(srv.Url("eco"), Cortos());
    qunsetenv("http_proxy");
    ASSERT_TRUE(r.Ok()) << r.error.toStdString();
    EXPECT_EQ(r.cuerpo, QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;"
                                   "q=0.8\nMozilla/3.0 (compatible; Indy Library)\n"));
}

// The cap is inclusive: a body exactly as long as TamanoMaximo is taken, and one byte less of cap
// gives Excedido.
TEST(Descarga, ElTopeSeAjusta) {
    auto& srv = TServidorImagenes::Instancia();
    const QByteArray png = Codificada(Foto(300, 200), "PNG");
    srv.Servir("mediana.png", png);
    TLimitesWeb l = Cortos();
    l.TamanoMaximo = png.size();
    EXPECT_TRUE(DescargarWeb(srv.Url("mediana.png"), l).Ok()) << "the cap itself is allowed";
    l.TamanoMaximo = png.size() - 1;
    EXPECT_EQ(DescargarWeb(srv.Url("mediana.png"), l).falla, TFallaWeb::Excedido);
}

TEST(Descarga, CadaEsperaSeCumpleExacta) {
    // What the program uses: 15 s to connect, 20 s for each answer, 60 s in all.
    const TLimitesWeb programa;
    EXPECT_EQ(programa.SegundosConexion, 15);
    EXPECT_EQ(programa.SegundosRespuesta, 20);
    EXPECT_EQ(programa.SegundosTotal, 60);

    auto& srv = TServidorImagenes::Instancia();
    srv.Servir("goteo.png", Codificada(Foto(40, 40), "PNG"));
    // The per-answer wait is 2 s and the total 4 s, while the 30 s wait for data is long enough
    // never to come first.
    TLimitesWeb l;
    l.SegundosConexion = 5;
    l.SegundosRespuesta = 2;
    l.SegundosTotal = 4;
    l.SegundosSinDatos = 30;
    const QString total = QStringLiteral("la descarga no terminó en 4 segundos, el límite de toda "
                                         "la descarga");
    // desdeMs and hastaMs bound the elapsed time: the wait must not end early and must not overrun
    // by much.
    struct Caso {
        QString url;
        QString que;
        qint64 desdeMs, hastaMs;
    } casos[] = {
        // The body comes a byte every fifth of a second: nothing but the whole wait ends it...
        {srv.Url("goteo/goteo.png"), total, 3800, 4800},
        // ... which counts the second the redirect took as well.
        {srv.Url("tarde/goteo/goteo.png"), total, 3800, 4800},
        // The headers trickle: the answer's wait, from the request, ends it.
        {srv.Url("goteo-cabeceras"),
         QStringLiteral("el servidor no terminó de responder en 2 segundos, el límite para cada "
                        "respuesta"),
         1800, 3500},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url.toStdString());
        QElapsedTimer reloj;
        reloj.start();
        const TRespuestaWeb r = DescargarWeb(c.url, l);
        const qint64 ms = reloj.elapsed();
        EXPECT_EQ(int(r.falla), int(TFallaWeb::Tiempo)) << r.error.toStdString();
        // The message names the address and the wait that ran out, in the fixed sentence shown.
        EXPECT_TRUE(r.error.startsWith(
            QStringLiteral("Se agotó el tiempo de espera al descargar \"%1\": %2; revise su "
                           "conexión e intente de nuevo")
                .arg(c.url, c.que)))
            << r.error.toStdString();
        EXPECT_GE(ms, c.desdeMs);
        EXPECT_LT(ms, c.hastaMs);
    }
}

TEST(Descarga, LasFallasDicenQuePaso) {
    auto& srv = TServidorImagenes::Instancia();
    // Listening on port 0 picks a free port; closing it at once leaves a port where the connection
    // is refused.
    QTcpServer libre;
    libre.listen(QHostAddress::LocalHost, 0);
    const QString cerrado = QStringLiteral("http://127.0.0.1:%1/foto.png").arg(libre.serverPort());
    libre.close();
    struct Caso {
        QString url;
        TFallaWeb falla;
        QString inicio; ///< how the message starts (%1: the address)
    } casos[] = {
        {srv.Url("cabecera-infinita"), TFallaWeb::Excedido,
         "El servidor de \"%1\" envió cabeceras demasiado grandes (una línea que no termina); "
         "la descarga se canceló"},
        {srv.Url("cabeceras-sin-fin"), TFallaWeb::Excedido,
         "El servidor de \"%1\" envió cabeceras demasiado grandes (más de 64 KB en total); la "
         "descarga se canceló"},
        {srv.Url("cerrar"), TFallaWeb::Conexion,
         "El servidor de \"%1\" cerró la conexión sin responder"},
        {cerrado, TFallaWeb::Conexion,
         "El servidor de \"%1\" rechazó la conexión; revise la dirección de la imagen"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url.toStdString());
        QElapsedTimer reloj;
        reloj.start();
        const TRespuestaWeb r = DescargarWeb(c.url, Cortos());
        EXPECT_EQ(int(r.falla), int(c.falla)) << r.error.toStdString();
        EXPECT_TRUE(r.error.startsWith(c.inicio.arg(c.url))) << r.error.toStdString();
        // libcurl's own text, if any, only follows as the reason.
        for (const char* ingles : {"Out of memory", "Too large", "Empty reply", "Failure when"}) {
            const qsizetype i = r.error.indexOf(QString::fromLatin1(ingles));
            const qsizetype motivo = r.error.indexOf(QStringLiteral("(Motivo: "));
            EXPECT_TRUE(i < 0 || (motivo >= 0 && i > motivo)) << r.error.toStdString();
        }
        // Each failure ends under 2.5 s, so it is detected at once and not by a timeout.
        EXPECT_LT(reloj.elapsed(), 2500) << "ends at once, not by a wait";
    }
}

// The download's thread and the watch of its waits are the given runner's, and each has a thread
// of its own even on a budget of one.
TEST(Descarga, SusHilosSonDelEjecutorDado) {
    auto& srv = TServidorImagenes::Instancia();
    const QByteArray png = Codificada(Foto(200, 100), "PNG");
    srv.Servir("lenta.png", png);
    // A runner with a budget of one thread.
    TEjecutor e(1);
    int durante = -1;
    const TRespuestaWeb directa = DescargarWeb(
        srv.Url("lenta/lenta.png"), Cortos(),
        [&](qint64, qint64) {
            durante = std::max(durante, e.EnUso());
            return true;
        },
        &e);
    ASSERT_TRUE(directa.Ok()) << directa.error.toStdString();
    // One thread in use while the caller downloads: the watch of the waits.
    EXPECT_EQ(durante, 1) << "the watch runs on the runner while the caller downloads";
    // Once the download returns, no runner thread is left in use.
    EXPECT_EQ(e.EnUso(), 0);

    TDescargadorWeb d(nullptr, &e);
    int alProcesar = -1;
    // The processing callback runs on the download's own runner thread after its watch has ended,
    // so one thread is in use there.
    d.Iniciar(srv.Url("lenta/lenta.png"), Cortos(), [&](const QByteArray&) {
        alProcesar = e.EnUso();
        return QVariant();
    });
    const TRespuestaWeb r = d.Esperar();
    ASSERT_TRUE(r.Ok()) << r.error.toStdString();
    EXPECT_EQ(r.cuerpo, png);
    EXPECT_EQ(alProcesar, 1) << "the download's own thread, its watch ended";
    EXPECT_EQ(e.EnUso(), 0) << "its thread is waited for before the answer";
}

TEST(Descarga, EnUnHiloAparteConElBucleVivo) {
    auto& srv = TServidorImagenes::Instancia();
    const QByteArray png = Codificada(Foto(200, 100), "PNG");
    srv.Servir("lenta.png", png);
    TDescargadorWeb d;
    int terminadas = 0;
    QObject::connect(&d, &TDescargadorWeb::Terminada, [&] { ++terminadas; });
    int vueltas = 0;
    // A 10 ms timer counts event loop turns while Esperar runs; more than five turns show the loop
    // kept going.
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] { ++vueltas; });
    reloj.start(10);
    d.Iniciar(srv.Url("lenta/lenta.png"), Cortos());
    EXPECT_TRUE(d.Activa());
    const TRespuestaWeb r = d.Esperar();
    EXPECT_FALSE(d.Activa());
    ASSERT_TRUE(r.Ok()) << r.error.toStdString();
    EXPECT_EQ(r.cuerpo, png);
    EXPECT_EQ(terminadas, 1);
    EXPECT_GT(vueltas, 5) << "the event loop ran while the picture came";

    // Cancelled, and a second download replaces the first.
    d.Iniciar(srv.Url("lenta/lenta.png"), Cortos());
    // Cancelled 50 ms in, the result is Cancelada.
    QTimer::singleShot(50, &d, [&] { d.Cancelar(); });
    EXPECT_EQ(d.Esperar().falla, TFallaWeb::Cancelada);
    // A second Iniciar replaces the running download, so Esperar returns the 404 of the second
    // address.
    d.Iniciar(srv.Url("lenta/lenta.png"), Cortos());
    d.Iniciar(srv.Url("estado/404"), Cortos());
    EXPECT_EQ(d.Esperar().estado, 404);
    // Processing events delivers the queued Terminada signals: the first download, the cancelled
    // one and the 404 make three, and the replaced one adds none.
    QCoreApplication::processEvents();
    EXPECT_EQ(terminadas, 3) << "the replaced download reports nothing";
    // Destroyed while running: it stops and waits for its thread.
    auto* suelto = new TDescargadorWeb;
    suelto->Iniciar(srv.Url("lenta/lenta.png"), Cortos());
    delete suelto;
}
