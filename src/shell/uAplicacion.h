#pragma once
// The application object of the program: the last net for exceptions. An exception that leaves
// an event handler or a slot never crosses the event loop: it is logged and shown in an error
// box, and the program goes on.
#include <QApplication>

#include <exception>

class TAplicacion : public QApplication {
    Q_OBJECT
public:
    TAplicacion(int& argc, char** argv);

    bool notify(QObject* receptor, QEvent* evento) override;
};

/// The default error display: logs the exception and shows its message in an error box
/// captioned with the application title.
void MostrarExcepcion(const std::exception& e);
/// The same for an exception that is not a std::exception.
void MostrarExcepcionDesconocida();
