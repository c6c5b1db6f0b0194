// The test send of an account against real SMTP servers on 127.0.0.1: plain, AUTH LOGIN,
// STARTTLS (offered, refused), implicit TLS, a TLS 1.3-only server, bad certificates, refusals
// at RCPT and DATA, a server that never greets, and servers that trickle a reply, hang up or
// send a line that never ends.
#include "accounts/uCuentas.h"
#include "accounts/uPruebaSMTP.h"
#include "platform/uEjecutor.h"
#include "platform/uSQLite.h"

#include "ServidorSMTP.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

TCuenta Cuenta(uint16_t puerto, bool auth, TIdUseTLS modo, TIdSSLVersion version,
               const QString& correo = QStringLiteral("ventas@example.test")) {
    TCuenta c;
    c.Nombre = QStringLiteral("Ventas Tarvex");
    c.CorreoElectronico = correo;
    c.Servidor = TServidorSMTP::Host();
    c.Puerto = puerto;
    c.Autenticacion = auth;
    c.Usuario = QStringLiteral("ventas@example.test");
    c.Clave = TServidorSMTP::Clave();
    c.UseTLS = modo;
    c.Encriptacion = version;
    return c;
}

class PruebaSMTP : public ::testing::Test {
protected:
    void SetUp() override {
        srv = &TServidorSMTP::Instancia();
        ASSERT_TRUE(srv->Activo());
        cuentas.SetAjustesSMTP(srv->Ajustes());
    }

    /// Runs the test and checks that the password shows in no text it left.
    bool Probar(const TCuenta& c, const TOpcionesPrueba& o = {}) {
        marca = srv->Marca();
        const bool ok = cuentas.Probar(c, o);
        EXPECT_FALSE(cuentas.LastMsgError().contains(TServidorSMTP::Clave()));
        EXPECT_FALSE(cuentas.LastMsgError().contains(
            QString::fromLatin1(TServidorSMTP::Clave().toUtf8().toBase64())));
        return ok;
    }
    QList<QJsonObject> Eventos(const QString& evento) const {
        QList<QJsonObject> r;
        for (const QJsonObject& e : srv->EventosDesde(marca))
            if (e["evento"].toString() == evento)
                r << e;
        return r;
    }

    TServidorSMTP* srv = nullptr;
    sqlite::Database db;
    TCuentas cuentas{db};
    int marca = 0;
};

TEST_F(PruebaSMTP, TheTestMessageGoesFromTheAccountToItsOwnAddress) {
    TCuenta c = Cuenta(srv->Puerto("plano"), false, utNoTLSSupport, sslvTLSv1_2,
                       QStringLiteral("josé@example.test"));
    c.Nombre = QStringLiteral("Ñandú \"Ventas\"");
    ASSERT_TRUE(Probar(c)) << cuentas.LastMsgError().toStdString();
    EXPECT_EQ(cuentas.LastMsgError(), QString());
    const QList<QJsonObject> datos = Eventos("data");
    ASSERT_EQ(datos.size(), 1);
    const QJsonObject d = datos[0];
    EXPECT_EQ(d["de"].toString(), QStringLiteral("josé@example.test"));
    EXPECT_EQ(d["para"].toArray().size(), 1);
    EXPECT_EQ(d["para"].toArray()[0].toString(), QStringLiteral("josé@example.test"));
    EXPECT_FALSE(d["tls"].toBool());
    const QString m = d["mensaje"].toString();
    EXPECT_TRUE(m.contains("Subject: Mensaje de prueba de Tarvex Mailing\r\n"));
    EXPECT_TRUE(m.contains("To: <josé@example.test>\r\n"));
    // The display name is not plain ASCII: encoded words in UTF-8.
    const QString nombre64 =
        QString::fromLatin1(QStringLiteral("Ñandú \"Ventas\"").toUtf8().toBase64());
    EXPECT_TRUE(m.contains("From: =?UTF-8?B?" + nombre64 + "?= <josé@example.test>\r\n"));
    EXPECT_TRUE(m.contains("Content-Type: text/plain; charset=UTF-8\r\n"));
    EXPECT_TRUE(m.contains(QRegularExpression("\r\nDate: [^\r\n]+\r\n")) || m.startsWith("Date: "));
    EXPECT_TRUE(m.contains(QRegularExpression("Message-ID: <[0-9a-f-]+@example\\.test>\r\n")));
    EXPECT_TRUE(m.endsWith("\r\n\r\nMensaje de prueba\r\n"));
}

TEST_F(PruebaSMTP, LoginOnlyWhenTheAccountAsksForIt) {
    // The server offers AUTH; without Autenticacion nothing of the login is sent.
    ASSERT_TRUE(Probar(Cuenta(srv->Puerto("auth"), false, utNoTLSSupport, sslvSSLv2)));
    EXPECT_TRUE(Eventos("auth").isEmpty());
    ASSERT_EQ(Eventos("mail").size(), 1);
    EXPECT_FALSE(Eventos("mail")[0]["autenticado"].toBool());

    ASSERT_TRUE(Probar(Cuenta(srv->Puerto("auth"), true, utNoTLSSupport, sslvSSLv2)))
        << cuentas.LastMsgError().toStdString();
    const QList<QJsonObject> auth = Eventos("auth");
    ASSERT_EQ(auth.size(), 1);
    EXPECT_EQ(auth[0]["mecanismo"].toString(), QStringLiteral("LOGIN"));
    EXPECT_EQ(auth[0]["usuario"].toString(), QStringLiteral("ventas@example.test"));
    EXPECT_TRUE(auth[0]["clave_ok"].toBool());
    EXPECT_TRUE(Eventos("data")[0]["autenticado"].toBool());

    // A wrong password: refused at the login, with the reason and never the password.
    TCuenta mala = Cuenta(srv->Puerto("auth"), true, utNoTLSSupport, sslvSSLv2);
    mala.Clave = QStringLiteral("Otra-clave-987");
    EXPECT_FALSE(Probar(mala));
    EXPECT_TRUE(
        cuentas.LastMsgError().contains(QStringLiteral("rechazó el usuario o la contraseña")))
        << cuentas.LastMsgError().toStdString();
    EXPECT_FALSE(cuentas.LastMsgError().contains(QStringLiteral("Otra-clave-987")));
    EXPECT_TRUE(Eventos("mail").isEmpty());
}

TEST_F(PruebaSMTP, ALoginAskedForFailsWhereTheServerOffersNone) {
    // libcurl logs in only where the EHLO answer offers AUTH: without the check, a server that
    // offers none would take the message and any password would pass.
    struct {
        const char* nombre;
        const char* servidor;
        TIdUseTLS modo;
        bool pasa;
    } casos[] = {
        {"plain server, no TLS", "plano", utNoTLSSupport, false},
        {"plain server, STARTTLS when offered", "plano", utUseExplicitTLS, false},
        {"STARTTLS refused, then plain", "starttls454", utUseExplicitTLS, true},
        {"AUTH offered only after STARTTLS", "starttls", utUseRequireTLS, true},
        {"AUTH offered only after STARTTLS, explicit", "starttls", utUseExplicitTLS, true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        for (const QString& clave : {TServidorSMTP::Clave(), QStringLiteral("Mala-clave-555")}) {
            TCuenta c = Cuenta(srv->Puerto(k.servidor), true, k.modo, sslvSSLv23);
            c.Clave = clave;
            const bool buena = clave == TServidorSMTP::Clave();
            const bool ok = Probar(c);
            EXPECT_EQ(ok, k.pasa && buena) << cuentas.LastMsgError().toStdString();
            if (!k.pasa) {
                EXPECT_TRUE(cuentas.LastMsgError().startsWith(
                    QStringLiteral("El servidor mail.example.test no ofrece inicio de sesión "
                                   "(AUTH) en el puerto %1, y la cuenta requiere autenticación")
                        .arg(srv->Puerto(k.servidor))))
                    << cuentas.LastMsgError().toStdString();
                EXPECT_FALSE(cuentas.LastMsgError().contains(clave));
                // Nothing of the message went out.
                EXPECT_TRUE(Eventos("mail").isEmpty());
                EXPECT_TRUE(Eventos("data").isEmpty());
            } else if (ok) {
                ASSERT_EQ(Eventos("auth").size(), 1);
                EXPECT_TRUE(Eventos("data")[0]["autenticado"].toBool());
            }
        }
    }
}

struct TCasoTLS {
    const char* nombre;
    const char* servidor;
    bool auth;
    TIdUseTLS modo;
    TIdSSLVersion version;
    bool pasa;
    bool tls;          ///< the message went over TLS (when it passes)
    const char* error; ///< part of LastMsgError (when it fails)
    bool sinConexion;  ///< refused before connecting: the server saw nothing
};

void PrintTo(const TCasoTLS& k, std::ostream* os) {
    *os << k.nombre;
}

class PruebaSMTPTLS : public PruebaSMTP, public ::testing::WithParamInterface<TCasoTLS> {};

TEST_P(PruebaSMTPTLS, ModeAndVersionAsStored) {
    const TCasoTLS& k = GetParam();
    const bool ok = Probar(Cuenta(srv->Puerto(k.servidor), k.auth, k.modo, k.version));
    EXPECT_EQ(ok, k.pasa) << cuentas.LastMsgError().toStdString();
    if (k.pasa) {
        EXPECT_EQ(cuentas.LastMsgError(), QString());
        ASSERT_EQ(Eventos("data").size(), 1);
        EXPECT_EQ(Eventos("data")[0]["tls"].toBool(), k.tls);
        for (const QJsonObject& a : Eventos("auth")) {
            EXPECT_TRUE(a["tls"].toBool() || !k.tls);
        }
        EXPECT_EQ(Eventos("auth").size(), k.auth ? 1 : 0);
    } else {
        EXPECT_TRUE(cuentas.LastMsgError().contains(QString::fromUtf8(k.error)))
            << cuentas.LastMsgError().toStdString();
        EXPECT_TRUE(Eventos("data").isEmpty());
        EXPECT_TRUE(Eventos("auth").isEmpty());
        if (k.sinConexion) {
            EXPECT_TRUE(srv->EventosDesde(marca).isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PruebaSMTPTLS,
    ::testing::Values(
        // Mode 0 never uses TLS, whatever the version says, even where STARTTLS is offered.
        TCasoTLS{"SinTLSConVersion", "starttls", false, utNoTLSSupport, sslvTLSv1_2, true, false,
                 "", false},
        TCasoTLS{"RequeridoSTARTTLS", "starttls", true, utUseRequireTLS, sslvSSLv23, true, true, "",
                 false},
        TCasoTLS{"ExplicitoSTARTTLS", "starttls", false, utUseExplicitTLS, sslvTLSv1_2, true, true,
                 "", false},
        TCasoTLS{"RequeridoSinSTARTTLS", "plano", false, utUseRequireTLS, sslvSSLv23, false, false,
                 "STARTTLS", false},
        TCasoTLS{"ExplicitoSinSTARTTLS", "plano", false, utUseExplicitTLS, sslvSSLv23, true, false,
                 "", false},
        TCasoTLS{"RequeridoRespuesta454", "starttls454", false, utUseRequireTLS, sslvSSLv23, false,
                 false, "STARTTLS", false},
        TCasoTLS{"ExplicitoRespuesta454", "starttls454", false, utUseExplicitTLS, sslvSSLv23, true,
                 false, "", false},
        TCasoTLS{"Implicito", "implicito", true, utUseImplicitTLS, sslvSSLv23, true, true, "",
                 false},
        TCasoTLS{"ImplicitoTLS12", "implicito", false, utUseImplicitTLS, sslvTLSv1_2, true, true,
                 "", false},
        TCasoTLS{"ImplicitoSinVersion", "implicito", false, utUseImplicitTLS, sslvNinguna, true,
                 true, "", false},
        TCasoTLS{"SoloTLS13Negociado", "tls13", false, utUseImplicitTLS, sslvSSLv23, true, true, "",
                 false},
        TCasoTLS{"SoloTLS13ContraTLS12", "tls13", true, utUseImplicitTLS, sslvTLSv1_2, false, false,
                 "conexión cifrada (TLS v1.2)", false},
        TCasoTLS{"VersionSSLv2", "implicito", true, utUseImplicitTLS, sslvSSLv2, false, false,
                 "SSL v2 ya no se ofrece", true},
        TCasoTLS{"VersionSSLv3", "implicito", true, utUseImplicitTLS, sslvSSLv3, false, false,
                 "SSL v3 ya no se ofrece", true},
        TCasoTLS{"VersionTLS1", "implicito", true, utUseImplicitTLS, sslvTLSv1, false, false,
                 "TLS v1", false},
        TCasoTLS{"CertificadoDeOtroHost", "otrohost", false, utUseImplicitTLS, sslvSSLv23, false,
                 false, "certificado", false},
        TCasoTLS{"CertificadoAutofirmado", "autofirmado", false, utUseImplicitTLS, sslvSSLv23,
                 false, false, "certificado", false},
        TCasoTLS{"PlanoContraTLS", "implicito", false, utNoTLSSupport, sslvSSLv23, false, false,
                 "no respondió a tiempo", false}),
    [](const ::testing::TestParamInfo<TCasoTLS>& i) { return std::string(i.param.nombre); });

TEST_F(PruebaSMTP, RefusalsAndSilenceLeaveTheStepThatFailed) {
    struct {
        const char* servidor;
        uint16_t puerto;
        const char* error;
        int mensajes; ///< messages the server received
    } casos[] = {
        {"rcpt550", 0, "550", 0},
        {"data554", 0, "554", 1},
        {"mudo", 0, "no respondió a tiempo", 0},
        {"cerrado", TServidorSMTP::PuertoCerrado(), "No se pudo conectar", 0},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.servidor);
        const uint16_t puerto = k.puerto ? k.puerto : srv->Puerto(k.servidor);
        EXPECT_FALSE(Probar(Cuenta(puerto, false, utNoTLSSupport, sslvSSLv23)));
        EXPECT_TRUE(cuentas.LastMsgError().contains(QString::fromUtf8(k.error)))
            << cuentas.LastMsgError().toStdString();
        EXPECT_EQ(Eventos("data").size(), k.mensajes);
    }
    // The refusals name the sending; a server that never greets names the connection.
    EXPECT_FALSE(Probar(Cuenta(srv->Puerto("rcpt550"), false, utNoTLSSupport, sslvSSLv23)));
    EXPECT_TRUE(cuentas.LastMsgError().startsWith(
        QStringLiteral("El servidor mail.example.test no aceptó")));
    EXPECT_TRUE(cuentas.LastMsgError().contains(QStringLiteral("Respuesta del servidor: 550")));
    // A successful test after a failed one leaves no error.
    EXPECT_TRUE(Probar(Cuenta(srv->Puerto("plano"), false, utNoTLSSupport, sslvSSLv23)));
    EXPECT_EQ(cuentas.LastMsgError(), QString());
}

TEST_F(PruebaSMTP, EachReplyIsAwaitedFromItsCommandAndNoLonger) {
    // Every server here trickles one reply a byte every quarter of a second, for far longer than
    // any wait: a clock that each byte restarted would wait for the whole reply, and one that
    // also waited for the goodbye after the failure would take twice the reply's wait. The
    // connection's wait is longer here, so the reply's is what ends them.
    smtp::TAjustes a = srv->Ajustes();
    a.Tiempos.ConexionMs = 5000;
    a.Tiempos.RespuestaMs = 1500;
    a.Tiempos.TotalMs = 10000;
    cuentas.SetAjustesSMTP(a);
    struct {
        const char* servidor;
        const char* paso;
    } casos[] = {
        {"goteo-saludo", "su saludo"},
        {"goteo-ehlo", "la respuesta a EHLO"},
        {"goteo-mail", "la respuesta al remitente (MAIL FROM)"},
        {"goteo-fin", "la respuesta al mensaje enviado"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.servidor);
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_FALSE(Probar(Cuenta(srv->Puerto(k.servidor), false, utNoTLSSupport, sslvSSLv23)));
        const qint64 ms = reloj.elapsed();
        const QString e = cuentas.LastMsgError();
        EXPECT_TRUE(e.startsWith(
            QStringLiteral("El servidor mail.example.test no respondió a tiempo en el puerto %1: "
                           "no completó %2 en 1.5 segundos, el límite para cada respuesta.")
                .arg(srv->Puerto(k.servidor))
                .arg(QString::fromUtf8(k.paso))))
            << e.toStdString();
        // The watch ended it, not libcurl: its text would only say a socket failed.
        EXPECT_FALSE(e.contains(QStringLiteral("Motivo"))) << e.toStdString();
        EXPECT_GE(ms, 1400);
        EXPECT_LT(ms, 2700) << "the reply's wait is 1.5 s";
    }
    EXPECT_EQ(Eventos("data").size(), 0);
}

TEST_F(PruebaSMTP, AStalledServerEndsTheTestSendWithinOneReplyWait) {
    // Straight through the test send, as the account test and the wizard's tries run it: after
    // a reply's wait runs out the goodbye is not awaited for a second whole wait.
    smtp::TAjustes a = srv->Ajustes();
    a.Tiempos.ConexionMs = 5000;
    a.Tiempos.RespuestaMs = 1500;
    a.Tiempos.TotalMs = 10000;
    for (const char* servidor : {"goteo-ehlo", "goteo-mail", "goteo-fin"})
        for (bool supuesto : {false, true}) {
            SCOPED_TRACE(std::string(servidor) + (supuesto ? " guessed" : " typed"));
            TSMTPPrueba prueba(a);
            prueba.SetServidorSupuesto(supuesto);
            const TCuenta c = Cuenta(srv->Puerto(servidor), false, utNoTLSSupport, sslvSSLv23);
            prueba.Configurar(c);
            ASSERT_TRUE(prueba.Conectar());
            QElapsedTimer reloj;
            reloj.start();
            EXPECT_FALSE(prueba.EnviarPrueba(c));
            const qint64 ms = reloj.elapsed();
            prueba.Desconectar();
            EXPECT_TRUE(prueba.LastMsgError().contains("1.5 segundos, el límite para cada "
                                                       "respuesta"))
                << prueba.LastMsgError().toStdString();
            EXPECT_LT(ms, 2700) << "one reply's wait is 1.5 s";
        }
}

TEST_F(PruebaSMTP, AServerThatRefusesHangsUpOrNeverEndsALineIsToldWhatHappened) {
    // Long waits: each of these ends at once, well within any of them.
    smtp::TAjustes a = srv->Ajustes();
    a.Tiempos.ConexionMs = 5000;
    a.Tiempos.RespuestaMs = 5000;
    a.Tiempos.TotalMs = 10000;
    cuentas.SetAjustesSMTP(a);
    const uint16_t cerrado = TServidorSMTP::PuertoCerrado();
    struct {
        const char* servidor;
        const char* frase; ///< how LastMsgError starts (%1: the port)
    } casos[] = {
        {"cerrado", "No se pudo conectar con el servidor mail.example.test en el puerto %1: el "
                    "servidor rechazó la conexión; revise el servidor y el puerto."},
        {"cierra-ehlo", "El servidor mail.example.test cerró la conexión en el puerto %1 sin "
                        "completar la respuesta a EHLO; revise el puerto y la conexión cifrada "
                        "de la cuenta."},
        {"infinita-ehlo", "El servidor mail.example.test envió en el puerto %1 una línea de "
                          "respuesta demasiado larga (más de 4 KB); la prueba se canceló"},
        {"infinita-mail", "El servidor mail.example.test envió en el puerto %1 una línea de "
                          "respuesta demasiado larga (más de 4 KB); la prueba se canceló"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.servidor);
        const uint16_t puerto =
            QByteArray(k.servidor) == "cerrado" ? cerrado : srv->Puerto(k.servidor);
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_FALSE(Probar(Cuenta(puerto, false, utNoTLSSupport, sslvSSLv23)));
        const QString e = cuentas.LastMsgError();
        EXPECT_TRUE(e.startsWith(QString::fromUtf8(k.frase).arg(puerto))) << e.toStdString();
        // libcurl's own text, if any, only follows as the reason.
        for (const char* ingles : {"errno", "Out of memory", "Too large", "Failure when"}) {
            const qsizetype i = e.indexOf(QString::fromLatin1(ingles));
            EXPECT_TRUE(i < 0 || (e.indexOf(QStringLiteral(" Motivo: ")) >= 0 &&
                                  i > e.indexOf(QStringLiteral(" Motivo: "))))
                << e.toStdString();
        }
        EXPECT_LT(reloj.elapsed(), 2500) << "ends at once, not by a wait";
    }
}

TEST_F(PruebaSMTP, ControlCharactersAreRefusedBeforeAnythingIsSent) {
    TCuenta c = Cuenta(srv->Puerto("plano"), false, utNoTLSSupport, sslvSSLv23);
    for (const QString& nombre :
         {QStringLiteral("Ventas\r\nBcc: x@y.test"), QStringLiteral("a\tb")}) {
        TCuenta k = c;
        k.Nombre = nombre;
        EXPECT_FALSE(Probar(k));
        EXPECT_TRUE(cuentas.LastMsgError().contains(QStringLiteral("caracteres de control")));
    }
    TCuenta k = c;
    k.CorreoElectronico = QStringLiteral("a@example.test>\r\nRCPT TO:<b@example.test");
    EXPECT_FALSE(Probar(k));
    k = c;
    k.Servidor = QStringLiteral("mail.example.test/x");
    EXPECT_FALSE(Probar(k));
    EXPECT_TRUE(cuentas.LastMsgError().contains(QStringLiteral("no es válido")));
    EXPECT_TRUE(srv->EventosDesde(marca).isEmpty());
}

TEST_F(PruebaSMTP, AGuessedServerNeverGetsThePasswordInTheClear) {
    TOpcionesPrueba supuesto;
    supuesto.ServidorSupuesto = true;
    // A login without TLS fails at once, without connecting.
    EXPECT_FALSE(Probar(Cuenta(srv->Puerto("auth"), true, utNoTLSSupport, sslvSSLv2), supuesto));
    EXPECT_TRUE(cuentas.LastMsgError().contains(QStringLiteral("sin cifrar")));
    EXPECT_TRUE(srv->EventosDesde(marca).isEmpty());
    // "TLS Explícito" insists on STARTTLS: a server that refuses it never sees the login.
    EXPECT_FALSE(
        Probar(Cuenta(srv->Puerto("starttls454"), true, utUseExplicitTLS, sslvSSLv23), supuesto));
    EXPECT_TRUE(cuentas.LastMsgError().contains(QStringLiteral("STARTTLS")));
    EXPECT_TRUE(Eventos("auth").isEmpty());
    // Where STARTTLS works, the login goes over TLS.
    EXPECT_TRUE(
        Probar(Cuenta(srv->Puerto("starttls"), true, utUseExplicitTLS, sslvSSLv23), supuesto));
    ASSERT_EQ(Eventos("auth").size(), 1);
    EXPECT_TRUE(Eventos("auth")[0]["tls"].toBool());
    // A user who typed the set-up may still test it.
    EXPECT_TRUE(Probar(Cuenta(srv->Puerto("starttls454"), true, utUseExplicitTLS, sslvSSLv23)));
}

} // namespace

namespace {

TEST_F(PruebaSMTP, TheLookAtThePortsTellsSilenceFromAnswers) {
    smtp::TAjustes a = srv->Ajustes();
    const uint16_t cerrado = TServidorSMTP::PuertoCerrado();
    a.ConectarA = {QString("mail.example.test:1:127.0.0.1:%1").arg(srv->Puerto("mudo")),
                   QString("mail.example.test:2:127.0.0.1:%1").arg(srv->Puerto("plano")),
                   QString("mail.example.test:3:127.0.0.1:%1").arg(srv->Puerto("implicito")),
                   QString("mail.example.test:4:127.0.0.1:%1").arg(cerrado)};
    marca = srv->Marca();
    const auto r = smtp::SondearPuertos(TServidorSMTP::Host(), {1, 2, 3, 4}, a, 1500);
    ASSERT_EQ(r.size(), 4u);
    using E = smtp::TEstadoPuerto;
    EXPECT_EQ(r.at(1).Plano, E::Silencioso);
    EXPECT_EQ(r.at(1).TLS, E::Silencioso);
    EXPECT_EQ(r.at(2).Plano, E::Responde);
    EXPECT_EQ(r.at(2).TLS, E::Responde); // a greeting where a handshake was expected
    EXPECT_EQ(r.at(3).Plano, E::Silencioso);
    EXPECT_EQ(r.at(3).TLS, E::Responde);
    EXPECT_EQ(r.at(4).Plano, E::Rechazado);
    EXPECT_EQ(r.at(4).TLS, E::Rechazado);
    // Nothing but greetings: no login, no mail.
    EXPECT_TRUE(srv->EventosDesde(marca).isEmpty());
}

// A test send or a look at the ports runs on a thread of the runner it is given while the
// caller's loop goes on, also when the runner's budget is spent; what it raises reaches the caller.
TEST(SegundoPlano, OnARunnerThreadAndItsErrorReachesTheCaller) {
    TEjecutor e(2);
    std::mutex m;
    std::condition_variable cv;
    bool soltar = false;
    for (int retenidos : {0, 1, 2}) {
        auto retenido = retenidos ? e.Lanzar(
                                        retenidos,
                                        [&](int) {
                                            std::unique_lock<std::mutex> g(m);
                                            cv.wait(g, [&] { return soltar; });
                                        },
                                        retenidos)
                                  : nullptr;
        std::thread::id donde;
        int enUso = 0;
        EjecutarEnSegundoPlano(
            [&] {
                donde = std::this_thread::get_id();
                enUso = e.EnUso();
            },
            false, &e);
        EXPECT_NE(donde, std::this_thread::get_id()) << retenidos;
        EXPECT_EQ(enUso, retenidos + 1) << "its thread is one of the runner's";
        EXPECT_THROW(EjecutarEnSegundoPlano([] { throw std::runtime_error("falla"); }, true, &e),
                     std::runtime_error);
        {
            std::lock_guard<std::mutex> g(m);
            soltar = true;
        }
        cv.notify_all();
        retenido.reset();
        soltar = false;
        EXPECT_EQ(e.EnUso(), 0);
    }
}

} // namespace
