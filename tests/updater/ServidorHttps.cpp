#include "ServidorHttps.h"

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
    FProceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProceso.start("/usr/bin/python3",
                   {script, "--carpeta", FRaiz.filePath("www"), "--ca", ArchivoCA()});
    if (!FProceso.waitForStarted(10000))
        return;
    QByteArray linea;
    while (!linea.contains('\n') && FProceso.state() == QProcess::Running &&
           FProceso.waitForReadyRead(20000))
        linea += FProceso.readAllStandardOutput();
    FPuerto = linea.trimmed().toInt();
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
    gServidor->FProceso.closeWriteChannel();
    if (!gServidor->FProceso.waitForFinished(5000)) {
        gServidor->FProceso.kill();
        gServidor->FProceso.waitForFinished(5000);
    }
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
