#include "common/uProteger.h"

#include "logging/uquilLogMgr.h"

#include <exception>

namespace {

/// Logs and shows one failure; a failure of either is dropped, so the guard never raises.
void Informar(const TFallaComando& AFalla, const std::function<void()>& ARegistrar,
              const TMostrarFallaComando& AMostrar) {
    try {
        ARegistrar();
    } catch (...) {
        // The log could not take it; the user is still told below.
    }
    try {
        AMostrar(AFalla);
    } catch (...) {
        // Showing the error failed as well; it is in the log, nothing more can be done here.
    }
}

} // namespace

QString TextoExcepcionDesconocida() {
    return QStringLiteral("Ocurrió un error desconocido.");
}

bool EjecutarProtegido(const QString& AContexto, const std::function<void()>& AComando,
                       const TMostrarFallaComando& AMostrar) {
    try {
        AComando();
        return true;
    } catch (const std::exception& e) {
        const TFallaComando falla{TMyMessage::TextoExcepcion(e, AContexto),
                                  QString::fromUtf8(e.what())};
        Informar(
            falla, [&] { quil::quilLog().LogError(AContexto.toStdString(), e); }, AMostrar);
    } catch (...) {
        const TFallaComando falla{AContexto + QStringLiteral("\r\n\r\n") +
                                      TextoExcepcionDesconocida(),
                                  TextoExcepcionDesconocida()};
        Informar(
            falla,
            [&] { quil::quilLog().LogError(AContexto.toStdString() + "\rExcepción desconocida"); },
            AMostrar);
    }
    return false;
}

bool EjecutarProtegido(const QString& AContexto, const std::function<void()>& AComando,
                       const TMyMessage& AMsg) {
    return EjecutarProtegido(AContexto, AComando, [&AMsg](const TFallaComando& AFalla) {
        AMsg.ShowMsgError(AFalla.texto);
    });
}
