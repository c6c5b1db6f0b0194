/*
 * Starts the local SMTP test servers once per test program and gives tests their ports, client
 * settings and recorded events. Instancia builds the single instance on first use. The constructor
 * launches the Python server through the shared helper and reads back one JSON line that maps each
 * server kind to its port. The servers write events to a JSON-lines file in the temporary folder,
 * and Eventos parses that file on every call. A gtest global environment calls Detener when all
 * tests end, which stops the process and drops the instance.
 */
#include "ServidorSMTP.h"

#include "ServidorPython.h"
#include "TestSupport.h"

#include <QJsonDocument>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TServidorSMTP> gServidor;

class TFinServidor : public ::testing::Environment {
public:
    void TearDown() override { TServidorSMTP::Detener(); }
};
[[maybe_unused]] ::testing::Environment* const gFin =
    ::testing::AddGlobalTestEnvironment(new TFinServidor);

} // namespace

TServidorSMTP::TServidorSMTP() {
    // The helper's reply is parsed as a JSON object of kind to port. If it is not valid JSON or
    // not an object, FPuertos stays empty and Activo reports false.
    const QByteArray linea = testsupport::IniciarServidorPython(
        FProceso, {QStringLiteral(TARVEX_SMTP_SERVER), "--ca", ArchivoCA(), "--eventos",
                   FRaiz.filePath("eventos.jsonl"), "--clave", Clave()});
    const QJsonObject o = QJsonDocument::fromJson(linea).object();
    for (auto it = o.begin(); it != o.end(); ++it)
        FPuertos[it.key()] = it.value().toInt();
}

TServidorSMTP& TServidorSMTP::Instancia() {
    if (!gServidor)
        gServidor.reset(new TServidorSMTP);
    // A failed start is reported on the calling test, but the instance is still returned, so
    // Puerto then yields 0 for every kind.
    EXPECT_TRUE(gServidor->Activo()) << "the local SMTP servers did not start";
    return *gServidor;
}

void TServidorSMTP::Detener() {
    if (!gServidor)
        return;
    testsupport::DetenerServidorPython(gServidor->FProceso);
    gServidor.reset();
}

// Port 0 lets the system pick a free port. Closing the listener right away leaves that port
// unused.
uint16_t TServidorSMTP::PuertoCerrado() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const uint16_t p = s.serverPort();
    s.close();
    return p;
}

smtp::TAjustes TServidorSMTP::Ajustes() const {
    smtp::TAjustes a;
    a.ArchivoCA = ArchivoCA();
    a.ConectarA = {QStringLiteral("mail.example.test::127.0.0.1:"),
                   QStringLiteral("otro.example.test::127.0.0.1:")};
    a.Tiempos.ConexionMs = 1500;
    a.Tiempos.RespuestaMs = 2000;
    a.Tiempos.TotalMs = 8000;
    return a;
}

QList<QJsonObject> TServidorSMTP::Eventos() const {
    QList<QJsonObject> r;
    const QByteArray todo = testsupport::ReadFile(FRaiz.filePath("eventos.jsonl"));
    for (const QByteArray& l : todo.split('\n'))
        if (!l.trimmed().isEmpty())
            r << QJsonDocument::fromJson(l).object();
    // Blank lines, such as the one after the final newline, are skipped so they do not add empty
    // events.
    return r;
}
