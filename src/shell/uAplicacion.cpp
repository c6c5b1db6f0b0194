/*
 * Catches exceptions where Qt delivers each event, and turns a failed start into an exit code.
 * notify wraps the base delivery and passes a std::exception to MostrarExcepcion and anything else
 * to MostrarExcepcionDesconocida. Both use the environment held by reference, log before they show
 * anything, and swallow their own failures, so nothing thrown gets back into the event loop.
 */
#include "shell/uAplicacion.h"

#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "editor/fHTMLEditor.h"
#include "logging/uquilLogAuto.h"

TAplicacion::TAplicacion(int& argc, char** argv, const TEntorno& AEntorno)
    : QApplication(argc, argv), FEntorno(AEntorno) {}

bool TAplicacion::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception& e) {
        MostrarExcepcion(FEntorno, e);
    } catch (...) {
        MostrarExcepcionDesconocida(FEntorno);
    }
    // Reached only after a caught exception: the event then counts as not handled.
    return false;
}

void MostrarExcepcion(const TEntorno& AEntorno, const std::exception& e) {
    try {
        quil::quilLog().LogError(e);
        // While message editors are open, their status bars show the error instead of a box.
        const QString texto = QString::fromUtf8(e.what());
        if (!TfraHTMLEditor::MostrarErrorNoAtrapado(AEntorno, texto))
            TMyMessage(AEntorno).ShowMsgError(texto);
    } catch (...) {
        // Showing the error failed as well; nothing more can be done for it here.
    }
}

void MostrarExcepcionDesconocida(const TEntorno& AEntorno) {
    try {
        quil::quilLog().LogError("Excepción desconocida");
        TMyMessage(AEntorno).ShowMsgError(QStringLiteral("Ocurrió un error inesperado."));
    } catch (...) {
    }
}

std::optional<int> SalidaSegunInstancia(const TEntorno& AEntorno,
                                        TInstanciaUnica::TInicio AInicio) {
    // Unica goes on with no value; Entregada ends quietly with 0; SinRespuesta leaves the switch
    // and falls through to the message below.
    switch (AInicio) {
    case TInstanciaUnica::TInicio::Unica:
        return std::nullopt;
    case TInstanciaUnica::TInicio::Entregada:
        return 0;
    case TInstanciaUnica::TInicio::SinRespuesta:
        break;
    }
    const QString texto = QStringLiteral(
        "Tarvex Mailing no pudo iniciar: hay otra copia del programa abierta, pero no respondió. "
        "Espere unos segundos e intente de nuevo; si el problema continúa, cierre la otra copia "
        "o reinicie la sesión.");
    quil::quilLog().LogError(texto.toStdString());
    TMyMessage(AEntorno).ShowMsgError(texto);
    return kSalidaErrorInicio;
}
