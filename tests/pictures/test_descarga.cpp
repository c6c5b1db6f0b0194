// Web downloads: http and https only (redirects included), the request headers, the size cap,
// error statuses, and the worker thread that leaves the event loop running.
#include "ServidorImagenes.h"
#include "ayuda_imagenes.h"
#include "platform/uDescargaWeb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

using namespace imagenes;

namespace {

TLimitesWeb Cortos() {
    TLimitesWeb l;
    l.SegundosConexion = 5;
    l.SegundosTotal = 30;
    l.SegundosSinDatos = 10;
    return l;
}

} // namespace

TEST(Descarga, RespuestasDelServidor) {
    auto& srv = TServidorImagenes::Instancia();
    const QByteArray png = Codificada(Foto(30, 20), "PNG");
    const QByteArray jpg = Codificada(Foto(30, 20), "JPG");
    srv.Servir("foto.png", png);
    srv.Servir("foto.jpg", jpg);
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
        if (c.estado) {
            EXPECT_EQ(r.estado, c.estado) << c.url.toStdString();
        }
        EXPECT_EQ(r.cuerpo, c.cuerpo) << c.url.toStdString();
        EXPECT_EQ(r.Ok(), r.error.isEmpty()) << c.url.toStdString();
        if (!r.Ok()) {
            EXPECT_TRUE(r.error.contains(c.url))
                << "the message names the address: " << r.error.toStdString();
        }
    }
}

TEST(Descarga, CabecerasExactas) {
    auto& srv = TServidorImagenes::Instancia();
    qputenv("http_proxy", "http://127.0.0.1:9"); // ignored: no proxy is used
    const TRespuestaWeb r = DescargarWeb(srv.Url("eco"), Cortos());
    qunsetenv("http_proxy");
    ASSERT_TRUE(r.Ok()) << r.error.toStdString();
    EXPECT_EQ(r.cuerpo, QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;"
                                   "q=0.8\nMozilla/3.0 (compatible; Indy Library)\n"));
}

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

TEST(Descarga, EnUnHiloAparteConElBucleVivo) {
    auto& srv = TServidorImagenes::Instancia();
    const QByteArray png = Codificada(Foto(200, 100), "PNG");
    srv.Servir("lenta.png", png);
    TDescargadorWeb d;
    int terminadas = 0;
    QObject::connect(&d, &TDescargadorWeb::Terminada, [&] { ++terminadas; });
    int vueltas = 0;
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
    QTimer::singleShot(50, &d, [&] { d.Cancelar(); });
    EXPECT_EQ(d.Esperar().falla, TFallaWeb::Cancelada);
    d.Iniciar(srv.Url("lenta/lenta.png"), Cortos());
    d.Iniciar(srv.Url("estado/404"), Cortos());
    EXPECT_EQ(d.Esperar().estado, 404);
    QCoreApplication::processEvents();
    EXPECT_EQ(terminadas, 3) << "the replaced download reports nothing";
    // Destroyed while running: it stops and waits for its thread.
    auto* suelto = new TDescargadorWeb;
    suelto->Iniciar(srv.Url("lenta/lenta.png"), Cortos());
    delete suelto;
}
