#pragma once
// The application object of the program: the last net for exceptions. An exception that leaves
// an event handler or a slot never crosses the event loop: it is logged and shown in an error
// box, and the program goes on. Also what a start does when it cannot run as the only instance.
#include "platform/uInstanciaUnica.h"

#include <QApplication>

#include <exception>
#include <optional>

struct TEntorno;

class TAplicacion : public QApplication {
    Q_OBJECT
public:
    /// The application; the exceptions it stops are shown through `AEntorno` (which outlives
    /// it).
    TAplicacion(int& argc, char** argv, const TEntorno& AEntorno);

    bool notify(QObject* receptor, QEvent* evento) override;

private:
    const TEntorno& FEntorno;
};

/// The default error display: logs the exception and shows its message in an error box of the
/// environment, captioned with the application title; while HTML editor frames are open in the
/// environment's registry, their status bars show it instead.
void MostrarExcepcion(const TEntorno& AEntorno, const std::exception& e);
/// The same for an exception that is not a std::exception.
void MostrarExcepcionDesconocida(const TEntorno& AEntorno);

/// The exit code of a start that failed.
inline constexpr int kSalidaErrorInicio = 217;

/// What a start does with the answer of the single instance: nothing (no value) when it goes on
/// as the only instance; otherwise the exit code it ends with at once. A start that handed its
/// command line to the running copy ends with 0 and says nothing; one that gave up logs it,
/// tells the user in an error box of the environment what to do and ends with kSalidaErrorInicio.
std::optional<int> SalidaSegunInstancia(const TEntorno& AEntorno, TInstanciaUnica::TInicio AInicio);
