#pragma once
// The guard of window commands: every slot of a window runs its command through EjecutarProtegido,
// so an exception never leaves the slot and every failure is handled the same way. It is written
// to the program's log and shown as an error box: the caller's text saying what was being done,
// then the exception's message and class (the text of TMyMessage::ShowExcepcion); an exception
// that is not a std::exception is shown with a fixed text in place of message and class.
#include "common/uMyMessage.h"

#include <QString>

#include <functional>

/// A command that failed, as the guard hands it to where failures are shown.
struct TFallaComando {
    /// The whole text of the error box (the caller's text, the message and the class).
    QString texto;
    /// The exception's message alone, or the fixed text of an unknown exception.
    QString mensaje;
};

/// Where a window shows the failures of its commands.
using TMostrarFallaComando = std::function<void(const TFallaComando&)>;

/// The text shown in place of message and class for an exception that is not a std::exception.
QString TextoExcepcionDesconocida();

/// Runs `AComando`. On an exception it logs the failure, hands it to `AMostrar` and returns
/// false; true when the command ended normally. Never lets an exception out, not even one raised
/// while logging or showing the failure.
bool EjecutarProtegido(const QString& AContexto, const std::function<void()>& AComando,
                       const TMostrarFallaComando& AMostrar);
/// The same, showing the failure in an error box through `AMsg`.
bool EjecutarProtegido(const QString& AContexto, const std::function<void()>& AComando,
                       const TMyMessage& AMsg);
