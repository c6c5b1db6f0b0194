/*
 * Keeps one local https server per test program: Instancia builds it on first call, and a gtest
 * global environment calls Detener when all tests end, stopping the Python process and freeing the
 * instance; with no server started, Detener does nothing.
 */
#include "ServidorHttps.h"

#include "ServidorPython.h"

#include <QDir>

namespace {

std::unique_ptr<TServidorHttps> gServidor;

class TFinServidor : public ::testing::Environment {
public:
    void TearDown() override { TServidorHttps::Detener(); }
};
[[maybe_unused]] ::testing::Environment* const gFin =
    ::testing::AddGlobalTestEnvironment(new TFinServidor);

} // namespace

TServidorHttps::TServidorHttps() {
    const QString script = QStringLiteral(TARVEX_HTTPS_SERVER);
    QDir(FRaiz.path()).mkpath("www");
    // The script's reply, read as a number, is the port; a reply that is not a number gives 0, and
    // Activo then reports false.
    FPuerto =
        testsupport::IniciarServidorPython(
            FProceso, {script, "--carpeta", FRaiz.filePath("www"), "--ca", ArchivoCA()}, 60000)
            .toInt();
}

TServidorHttps& TServidorHttps::Instancia() {
    if (!gServidor)
        gServidor.reset(new TServidorHttps);
    EXPECT_TRUE(gServidor->Activo()) << "the local https server did not start";
    return *gServidor;
}

void TServidorHttps::Detener() {
    if (!gServidor)
        return;
    testsupport::DetenerServidorPython(gServidor->FProceso);
    gServidor.reset();
}

QString TServidorHttps::Carpeta(const QString& caso) const {
    const QString ruta = FRaiz.filePath("www/" + caso);
    QDir().mkpath(ruta);
    return ruta;
}

QString TServidorHttps::Direccion(const QString& caso) const {
    return QStringLiteral("https://127.0.0.1:%1/%2/").arg(FPuerto).arg(caso);
}
