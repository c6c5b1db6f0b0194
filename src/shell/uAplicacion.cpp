#include "shell/uAplicacion.h"

#include "common/uMyMessage.h"
#include "data/dMain.h"
#include "editor/fHTMLEditor.h"
#include "logging/uquilLogAuto.h"
#include "shell/uPrograma.h"

namespace {

const TMyMessage& Mensajes() {
    static const TMyMessage sinModulo;
    return dmMain ? dmMain->msg : sinModulo;
}

} // namespace

TAplicacion::TAplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool TAplicacion::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception& e) {
        MostrarExcepcion(e, FEntorno);
    } catch (...) {
        MostrarExcepcionDesconocida();
    }
    return false;
}

void MostrarExcepcion(const std::exception& e, const TEntorno* AEntorno) {
    try {
        quil::quilLog().LogError(e);
        // While message editors are open, their status bars show the error instead of a box.
        const QString texto = QString::fromUtf8(e.what());
        if (!AEntorno || !TfraHTMLEditor::MostrarErrorNoAtrapado(*AEntorno, texto))
            Mensajes().ShowMsgError(texto);
    } catch (...) {
        // Showing the error failed as well; nothing more can be done for it here.
    }
}

void MostrarExcepcionDesconocida() {
    try {
        quil::quilLog().LogError("Excepción desconocida");
        Mensajes().ShowMsgError(QStringLiteral("Ocurrió un error inesperado."));
    } catch (...) {
    }
}

std::optional<int> SalidaSegunInstancia(TInstanciaUnica::TInicio AInicio) {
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
    Mensajes().ShowMsgError(texto);
    return kSalidaErrorInicio;
}
