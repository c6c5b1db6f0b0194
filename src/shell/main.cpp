// The program entry: one instance per user, the data module, the main window, the splash for two
// seconds, the message loop, and the teardown in the reverse order of creation.
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRegistroEditores.h"
#include "data/dMain.h"
#include "logging/uquilLogAuto.h"
#include "platform/uInstanciaUnica.h"
#include "shell/fMain.h"
#include "shell/fPresentacion.h"
#include "shell/uAplicacion.h"
#include "shell/uSenales.h"
#include "widgets/uPresentadorMensajes.h"

#include "tarvex_version.h"

#include <QThread>

#include <memory>
#include <optional>

int main(int argc, char** argv) {
    // The log exists before anything else and goes after everything else.
    quil::TquilLogGuard logGuard(false);
    // The outside every unit reaches: the real one, built once for the whole run, before the
    // application (whose last net for exceptions shows them through it) and freed after it.
    TPresentadorMensajesQt presentador;
    TEntorno entorno;
    entorno.Presentador = &presentador;
    // The message editors open during the run, which show the errors that reach the event loop.
    TRegistroEditores editores;
    entorno.Editores = &editores;
    // One thread budget for the whole run: the runner the units without an environment use too.
    entorno.Ejecutor = &TEjecutor::Predeterminado();

    TAplicacion app(argc, argv, entorno);
    QApplication::setApplicationName(QStringLiteral("Tarvex Mailing"));
    QApplication::setApplicationVersion(QStringLiteral(TARVEX_VERSION_STRING));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvex"));

    TProgresoDialogo progreso;

    int salida = 0;
    // Declared in the order of creation, freed in the reverse one: the main window before the
    // data module, the instance lock last (the updater waits for it).
    std::unique_ptr<TInstanciaUnica> instancia;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
    try {
        // Another instance running gets this command line and comes to the front; this one
        // ends before showing anything. When the copy holding the lock never answers, the user
        // is told so and this one ends with the start-up failure code.
        instancia = std::make_unique<TInstanciaUnica>(QStringLiteral("tarvex"));
        const std::optional<int> fin =
            SalidaSegunInstancia(entorno, instancia->Iniciar(QCoreApplication::arguments()));
        if (fin)
            return *fin;

        dm = std::make_unique<TdmMain>(entorno);
        dm->SetProgresoScript(&progreso);

        frm = std::make_unique<TfrmMain>(*dm, entorno);
        QObject::connect(instancia.get(), &TInstanciaUnica::OtraInstancia, frm.get(),
                         [f = frm.get()](const QStringList&) { f->TraerAlFrente(); });
        TSenalesTerminacion senales([f = frm.get()] { f->close(); });

        // The splash stays as painted for two seconds: nothing else runs meanwhile.
        {
            TfrmPresentacion splash(*dm);
            splash.Mostrar();
            QThread::msleep(2000);
        }

        frm->show();
        salida = QApplication::exec();
    } catch (const std::exception& e) {
        MostrarExcepcion(entorno, e);
        salida = kSalidaErrorInicio;
    } catch (...) {
        MostrarExcepcionDesconocida(entorno);
        salida = kSalidaErrorInicio;
    }
    frm.reset();
    if (dm)
        dm->SetProgresoScript(nullptr);
    dm.reset();
    instancia.reset();
    return salida;
}
