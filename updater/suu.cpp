// suu: the updater of Tarvex Mailing. The program starts it from its own folder and ends; suu
// waits for it to be gone, installs the offered version when it is newer and starts the program
// again. Every failure is told to the user and leaves the installed program as it was.
//
//   suu [--sin-ventanas] [--espera=<segundos>]
//
//   --sin-ventanas   messages go to the standard output and error only (also without a display)
//   --espera=N       the longest wait, in seconds, for the program to end (60)
//
// The environment variable TARVEX_CA_BUNDLE names a file of further certificate authorities to
// trust for the downloads (tests serve the update from a local server with a certificate of their
// own); certificates are verified all the same.
//
// Exit codes: 0 installed or already up to date, 1 failure, 2 a wrong command line.
#include "uInstalador.h"

#include "common/uFormato.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const kTitulo = "Actualizar Tarvex Mailing";

bool hayPantalla() {
    const QByteArray qpa = qgetenv("QT_QPA_PLATFORM");
    if (qpa.startsWith("offscreen") || qpa.startsWith("minimal"))
        return false;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

class TAvisos {
public:
    explicit TAvisos(bool ventanas) : FVentanas(ventanas) {}

    void Error(const QString& texto) const {
        std::fprintf(stderr, "suu: %s\n", texto.toLocal8Bit().constData());
        if (FVentanas)
            QMessageBox::critical(nullptr, QString::fromUtf8(kTitulo), texto);
    }
    void Informar(const QString& texto) const {
        std::fprintf(stdout, "suu: %s\n", texto.toLocal8Bit().constData());
        std::fflush(stdout);
        if (FVentanas)
            QMessageBox::information(nullptr, QString::fromUtf8(kTitulo), texto);
    }

private:
    bool FVentanas;
};

} // namespace

int main(int argc, char** argv) {
    bool sinVentanas = !hayPantalla();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--sin-ventanas") == 0)
            sinVentanas = true;
    std::unique_ptr<QCoreApplication> app;
    if (sinVentanas)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("suu"));
    const TAvisos avisos(!sinVentanas);

    TOpcionesInstalador opciones;
    opciones.ArchivoCA = qEnvironmentVariable("TARVEX_CA_BUNDLE");
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString& arg : args) {
        if (arg == QLatin1String("--sin-ventanas"))
            continue;
        if (arg.startsWith(QLatin1String("--espera="))) {
            bool ok = false;
            const int segundos = arg.mid(9).toInt(&ok);
            if (ok && segundos >= 0) {
                opciones.SegundosEspera = segundos;
                continue;
            }
        }
        avisos.Error(Formato("Opción no válida: \"%s\". Uso: suu [--sin-ventanas] "
                             "[--espera=<segundos>]",
                             {arg}));
        return 2;
    }

    TInstalador instalador(opciones);
    try {
        instalador.EsperarPrograma();
        const TResultadoInstalacion resultado = instalador.Instalar();
        if (resultado == TResultadoInstalacion::Instalada)
            avisos.Informar(Formato("Tarvex Mailing se actualizó a la versión %s.",
                                    {instalador.VersionOfrecida()}));
        else
            avisos.Informar(Formato("Tarvex Mailing ya tiene la versión más reciente (%s).",
                                    {instalador.VersionInstalada()}));
    } catch (const EInstalacionIncompleta& e) {
        avisos.Error(
            Formato("La actualización de Tarvex Mailing no terminó bien.\n%s", {e.mensaje()}));
        return 1;
    } catch (const std::exception& e) {
        avisos.Error(Formato("No se pudo actualizar Tarvex Mailing.\n%s\nNo se cambió ningún "
                             "archivo del programa.",
                             {QString::fromUtf8(e.what())}));
        return 1;
    }
    try {
        instalador.Reiniciar();
    } catch (const std::exception& e) {
        avisos.Error(Formato("No se pudo iniciar Tarvex Mailing de nuevo.\n%s",
                             {QString::fromUtf8(e.what())}));
        return 1;
    }
    return 0;
}
