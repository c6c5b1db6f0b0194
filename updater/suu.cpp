// suu: the updater of Tarvex Mailing. The program starts it from its own folder and ends; suu
// waits for it to be gone, installs the offered version when it is newer and starts the program
// again. Every failure is told to the user in Spanish and leaves the installed program as it was;
// when the update fails before changing any file (no connection, a bad download, a wrong sum),
// the installed program is started again all the same, so the user is never left without it.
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
// Exit codes: 0 installed or already up to date, 1 failure (the update was not installed, or the
// program could not be started again; after a failed update the old program was started when it
// could be), 2 a wrong command line.
#include "uInstalador.h"

#include "common/uFormato.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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
        std::fflush(stderr);
        Caja(QMessageBox::Critical, texto);
    }
    void Informar(const QString& texto) const {
        std::fprintf(stdout, "suu: %s\n", texto.toLocal8Bit().constData());
        std::fflush(stdout);
        Caja(QMessageBox::Information, texto);
    }

private:
    /// A box with the program's own Spanish button (Qt's stock one would read "OK").
    void Caja(QMessageBox::Icon icono, const QString& texto) const {
        if (!FVentanas)
            return;
        QMessageBox caja(icono, QString::fromUtf8(kTitulo), texto, QMessageBox::NoButton);
        caja.setDefaultButton(caja.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole));
        caja.exec();
    }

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
    bool esperado = false; // the program has ended (a program still running is not started)
    try {
        instalador.EsperarPrograma();
        esperado = true;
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
        // Nothing was changed: the program the user had comes back.
        QString reinicio;
        if (esperado) {
            try {
                instalador.ReiniciarAnterior();
                reinicio = QStringLiteral("\nTarvex Mailing se abrió de nuevo con la versión que "
                                          "ya tenía; intente actualizar más tarde.");
            } catch (const std::exception& e2) {
                reinicio = Formato("\nTampoco se pudo iniciar Tarvex Mailing de nuevo: %s",
                                   {QString::fromUtf8(e2.what())});
            }
        }
        avisos.Error(Formato("No se pudo actualizar Tarvex Mailing.\n%s\nNo se cambió ningún "
                             "archivo del programa.%s",
                             {QString::fromUtf8(e.what()), reinicio}));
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
