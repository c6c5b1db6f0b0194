// The new-account wizard's detection with a scripted prober: the order of the 40 tries, the
// first try that passes ends it, the log's lines, Cancel, the guessed server's protection and the
// use of the look at the ports; and the manual try's labels.
#include "accounts/uDeteccionCuenta.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace {

// The scripted screen records the last value of each field. Msg also goes into the log with a " -
// " prefix, so the log interleaves step messages with the prober's error lines.
class TPantallaGuion : public IPantallaDeteccion {
public:
    void Msg(const QString& t) override {
        msg = t;
        log << " - " + t;
    }
    void Servidor(const QString& s) override { servidor = s; }
    void Puerto(int p) override { puerto = p; }
    void Autenticacion(const QString& t) override { autenticacion = t; }
    void Encriptacion(const QString& t) override { encriptacion = t; }
    void AgregarLineaLog(const QString& l) override { log << l; }
    bool Cancelado() override { return cancelado; }

    QString msg, servidor, autenticacion, encriptacion;
    int puerto = 0;
    QStringList log;
    bool cancelado = false;
};

// The scripted prober records every account and option set it is asked to try. It sets the error
// to "falla n" before deciding, so LastMsgError names the try number. With no decidir every try
// fails, and Sondear returns the scripted map, which is empty by default.
class TProbadorGuion : public IProbadorCuenta {
public:
    /// Decides each try (1-based number, the account as set up, the options).
    std::function<bool(int, const TCuenta&, const TOpcionesPrueba&)> decidir;
    std::map<uint16_t, smtp::TSondeo> sondeo;

    bool Probar(const TCuenta& c, const TOpcionesPrueba& o) override {
        cuentas.push_back(c);
        opciones.push_back(o);
        const int n = int(cuentas.size());
        error = QStringLiteral("falla %1").arg(n);
        return decidir ? decidir(n, c, o) : false;
    }
    QString LastMsgError() const override { return error; }
    std::map<uint16_t, smtp::TSondeo> Sondear(const QString& s,
                                              const std::vector<uint16_t>& p) override {
        sondeoServidor = s;
        sondeoPuertos = p;
        return sondeo;
    }

    std::vector<TCuenta> cuentas;
    std::vector<TOpcionesPrueba> opciones;
    QString error;
    QString sondeoServidor;
    std::vector<uint16_t> sondeoPuertos;
};

// The account has no server, user or port, so detection must fill them in.
TCuenta Datos(const QString& correo = QStringLiteral("ventas@tarvex.mx")) {
    TCuenta c;
    c.Activa = true;
    c.Nombre = QStringLiteral("Ventas");
    c.CorreoElectronico = correo;
    c.Clave = QStringLiteral("clave");
    return c;
}

// The shown rows are checked field by field. The loop then checks tries 5 to 40, which are 3 modes
// × 6 versions × 2 ports. Try 17 gives mode 1 + 12/12 = 2, version (12 % 12)/2 = 0 and port 587
// because 17 is odd. Try 40 gives mode 1 + 35/12 = 3, version (35 % 12)/2 = 5 and port 465.
TEST(Deteccion, TheFortyTriesInTheirOrder) {
    const std::vector<TIntentoDeteccion> t = IntentosDeteccion();
    ASSERT_EQ(t.size(), 40u);
    struct {
        int n;
        const char* msg;
        int puerto;
        bool auth;
        int modo, version;
        const char* textoAuth;
        const char* textoEnc;
    } filas[] = {
        {1, "Probando sin autenticación y sin encriptación (25)", 25, false, 0, 0, "Ninguna",
         "Ninguna"},
        {2, "Probando sin autenticación y sin encriptación (587)", 587, false, 0, 0, "Ninguna",
         "Ninguna"},
        {3, "Probando con autenticación y sin encriptación (25)", 25, true, 0, 0, "Si", "Ninguna"},
        {4, "Probando con autenticación y sin encriptación (587)", 587, true, 0, 0, "Si",
         "Ninguna"},
        {5, "Probando autenticación con TLS Implicito - SSL v2 (587)", 587, true, 1, 0, "Si",
         "TLS Implicito - SSL v2 (587)"},
        {6, "Probando autenticación con TLS Implicito - SSL v2 (465)", 465, true, 1, 0, "Si",
         "TLS Implicito - SSL v2 (465)"},
        {8, "Probando autenticación con TLS Implicito - SSL v2.3 (465)", 465, true, 1, 1, "Si",
         "TLS Implicito - SSL v2.3 (465)"},
        {17, "Probando autenticación con TLS Requerido - SSL v2 (587)", 587, true, 2, 0, "Si",
         "TLS Requerido - SSL v2 (587)"},
        {40, "Probando autenticación con TLS Explisito - TLS v1.2 (465)", 465, true, 3, 5, "Si",
         "TLS Explisito - TLS v1.2 (465)"},
    };
    for (const auto& f : filas) {
        SCOPED_TRACE(f.n);
        const TIntentoDeteccion& i = t[size_t(f.n - 1)];
        EXPECT_EQ(i.Msg, QString::fromUtf8(f.msg));
        EXPECT_EQ(i.Puerto, f.puerto);
        EXPECT_EQ(i.Autenticacion, f.auth);
        EXPECT_EQ(int(i.UseTLS), f.modo);
        EXPECT_EQ(int(i.Encriptacion), f.version);
        EXPECT_EQ(i.TextoAutenticacion, QString::fromUtf8(f.textoAuth));
        EXPECT_EQ(i.TextoEncriptacion, QString::fromUtf8(f.textoEnc));
    }
    // Tries 5 to 40: mode outer, version inner, 587 before 465.
    for (int k = 5; k <= 40; ++k) {
        const TIntentoDeteccion& i = t[size_t(k - 1)];
        EXPECT_EQ(int(i.UseTLS), 1 + (k - 5) / 12) << k;
        EXPECT_EQ(int(i.Encriptacion), ((k - 5) % 12) / 2) << k;
        EXPECT_EQ(i.Puerto, (k % 2) ? 587 : 465) << k;
    }
}

// The server is "mail." plus everything after the first '@', or plus the whole text when there is
// no '@'. An empty address gives just "mail.".
TEST(Deteccion, TheServerComesFromTheAddress) {
    struct {
        const char* correo;
        const char* servidor;
    } casos[] = {{"ventas@tarvex.mx", "mail.tarvex.mx"},
                 {"sin-arroba", "mail.sin-arroba"},
                 {"a@b@c.mx", "mail.b@c.mx"},
                 {"", "mail."}};
    for (const auto& k : casos)
        EXPECT_EQ(ServidorDeCorreo(QString::fromUtf8(k.correo)), QString::fromUtf8(k.servidor));
}

// When try 1 passes, the account takes the guessed server, uses the address as its user and keeps
// its password. The log holds only the server step and that one try. Ports 25, 587 and 465 are
// probed before any try.
TEST(Deteccion, TheFirstTryThatPassesEndsIt) {
    {
        TPantallaGuion p;
        TProbadorGuion pr;
        pr.decidir = [](int n, const TCuenta&, const TOpcionesPrueba&) { return n == 1; };
        TCuenta c = Datos();
        ASSERT_TRUE(DetectarCuenta(c, p, pr));
        EXPECT_EQ(c.Servidor, "mail.tarvex.mx");
        EXPECT_EQ(c.Usuario, "ventas@tarvex.mx");
        EXPECT_EQ(c.Puerto, 25);
        EXPECT_FALSE(c.Autenticacion);
        EXPECT_EQ(c.UseTLS, utNoTLSSupport);
        EXPECT_EQ(c.Encriptacion, sslvSSLv2);
        EXPECT_EQ(c.Clave, "clave");
        EXPECT_EQ(p.log, (QStringList{" - Determinando el servidor",
                                      " - Probando sin autenticación y sin encriptación (25)"}));
        EXPECT_EQ(pr.sondeoServidor, "mail.tarvex.mx");
        EXPECT_EQ(pr.sondeoPuertos, (std::vector<uint16_t>{25, 587, 465}));
    }
    {
        TPantallaGuion p;
        TProbadorGuion pr;
        // When try 8 passes, seven failures are logged. The first error line has no '+', later
        // ones have '+' before the error, and the screen ends up showing try 8's setup.
        pr.decidir = [](int n, const TCuenta&, const TOpcionesPrueba&) { return n == 8; };
        TCuenta c = Datos();
        ASSERT_TRUE(DetectarCuenta(c, p, pr));
        EXPECT_EQ(c.Puerto, 465);
        EXPECT_TRUE(c.Autenticacion);
        EXPECT_EQ(c.UseTLS, utUseImplicitTLS);
        EXPECT_EQ(c.Encriptacion, sslvSSLv23);
        EXPECT_EQ(pr.cuentas.size(), 8u);
        QStringList errores = p.log.filter(QRegularExpression("^\\*"));
        ASSERT_EQ(errores.size(), 7);
        EXPECT_EQ(errores[0], "* falla 1");
        EXPECT_EQ(errores[6], "* +falla 7");
        EXPECT_EQ(p.puerto, 465);
        EXPECT_EQ(p.autenticacion, "Si");
        EXPECT_EQ(p.encriptacion, "TLS Implicito - SSL v2.3 (465)");
        EXPECT_EQ(p.servidor, "mail.tarvex.mx");
    }
}

// The log has 82 lines: 1 server step, then a message and an error for each of the 40 tries, then
// the final message naming the guessed server.
TEST(Deteccion, AllFailLogsEveryTryInOrder) {
    TPantallaGuion p;
    TProbadorGuion pr;
    TCuenta c = Datos("sin-arroba");
    EXPECT_FALSE(DetectarCuenta(c, p, pr));
    EXPECT_EQ(pr.cuentas.size(), 40u);
    ASSERT_EQ(p.log.size(), 1 + 80 + 1);
    const std::vector<TIntentoDeteccion> t = IntentosDeteccion();
    for (int k = 0; k < 40; ++k) {
        EXPECT_EQ(p.log[1 + 2 * k], " - " + t[size_t(k)].Msg);
        EXPECT_EQ(p.log[2 + 2 * k], QString(k ? "* +falla %1" : "* falla %1").arg(k + 1));
    }
    // And then that none worked, in place of the last try's setup.
    EXPECT_EQ(p.log.last(), " - No se encontró una configuración que funcione en el servidor "
                            "mail.sin-arroba: ninguna de las 40 combinaciones de puerto, "
                            "autenticación y cifrado pasó la prueba");
    // Every try is against the guessed server: no login in the clear.
    for (const TOpcionesPrueba& o : pr.opciones)
        EXPECT_TRUE(o.ServidorSupuesto);
    EXPECT_EQ(pr.cuentas[0].Servidor, "mail.sin-arroba");
}

// Setting cancelado during try k means no try k + 1 is made and try k's error is not logged, which
// leaves k - 1 error lines. When cancel is already set while the ports are probed, no try is made
// at all.
TEST(Deteccion, CancelStopsBeforeTheNextTry) {
    for (int k : {1, 3, 20}) {
        SCOPED_TRACE(k);
        TPantallaGuion p;
        TProbadorGuion pr;
        pr.decidir = [&](int n, const TCuenta&, const TOpcionesPrueba&) {
            if (n == k)
                p.cancelado = true; // pressed during try k
            return false;
        };
        TCuenta c = Datos();
        EXPECT_FALSE(DetectarCuenta(c, p, pr));
        EXPECT_EQ(int(pr.cuentas.size()), k);
        // The cancelled try's error is not logged.
        EXPECT_EQ(p.log.filter(QRegularExpression("^\\*")).size(), k - 1);
    }
    // Cancelled while the ports were looked at: no try at all.
    TPantallaGuion p;
    p.cancelado = true;
    TProbadorGuion pr;
    TCuenta c = Datos();
    EXPECT_FALSE(DetectarCuenta(c, p, pr));
    EXPECT_TRUE(pr.cuentas.empty());
}

// Ports 25 and 587 are silent in both states of the probe result, while 465 has Responde as its
// second state. Every try gets a known failure except those on 465 with implicit TLS, and try 1's
// failure text names port 25.
TEST(Deteccion, ThePortsFindingsSpareTheWaits) {
    TPantallaGuion p;
    TProbadorGuion pr;
    pr.sondeo[25] = {smtp::TEstadoPuerto::Silencioso, smtp::TEstadoPuerto::Silencioso};
    pr.sondeo[587] = {smtp::TEstadoPuerto::Silencioso, smtp::TEstadoPuerto::Silencioso};
    pr.sondeo[465] = {smtp::TEstadoPuerto::Silencioso, smtp::TEstadoPuerto::Responde};
    TCuenta c = Datos();
    EXPECT_FALSE(DetectarCuenta(c, p, pr));
    ASSERT_EQ(pr.opciones.size(), 40u);
    for (size_t i = 0; i < 40; ++i) {
        const TCuenta& k = pr.cuentas[i];
        const bool tlsEn465 = k.Puerto == 465 && k.UseTLS == utUseImplicitTLS;
        EXPECT_EQ(pr.opciones[i].FallaConocida.isEmpty(), tlsEn465) << i + 1;
    }
    EXPECT_TRUE(pr.opciones[0].FallaConocida.contains("no respondió a tiempo en el puerto 25"));
}

// The manual try makes exactly one try and logs one step and one error. Its encryption label ends
// with ")" and leaves out the version when that version is sslvNinguna. The version passed to the
// prober is the one that was set.
TEST(Deteccion, TheManualTryShowsItsSetUp) {
    struct {
        TIdUseTLS modo;
        TIdSSLVersion version;
        bool auth;
        const char* enc;
        const char* textoAuth;
    } casos[] = {{utUseImplicitTLS, sslvNinguna, true, "TLS Implicito)", "Si"},
                 {utUseRequireTLS, sslvTLSv1_2, false, "TLS Requerido - TLS v1.2)", "Ninguna"},
                 {utNoTLSSupport, sslvNinguna, false, "Sin TLS/SSL)", "Ninguna"}};
    for (const auto& k : casos) {
        TPantallaGuion p;
        TProbadorGuion pr;
        TCuenta c = Datos();
        c.Servidor = "smtp.tarvex.mx";
        c.Puerto = 2525;
        c.UseTLS = k.modo;
        c.Encriptacion = k.version;
        c.Autenticacion = k.auth;
        EXPECT_FALSE(ProbarCuentaManual(c, p, pr));
        EXPECT_EQ(p.encriptacion, QString::fromUtf8(k.enc));
        EXPECT_EQ(p.autenticacion, QString::fromUtf8(k.textoAuth));
        EXPECT_EQ(p.servidor, "smtp.tarvex.mx");
        EXPECT_EQ(p.puerto, 2525);
        EXPECT_EQ(p.log, (QStringList{" - Probando configuración manual", "* falla 1"}));
        ASSERT_EQ(pr.opciones.size(), 1u);
        // A typed server is not the guessed one, unlike every try made by detection.
        EXPECT_FALSE(pr.opciones[0].ServidorSupuesto); // typed by the user
        EXPECT_EQ(pr.cuentas[0].Encriptacion, k.version);
    }
}

} // namespace
