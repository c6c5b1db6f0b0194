#pragma once
// The end of the session (SIGTERM) and Ctrl+C in a terminal (SIGINT) close the program the way
// its close button does, from the event loop: the signal handler only writes a byte that the
// loop reads.
#include <QObject>

#include <functional>

class QSocketNotifier;

class TSenalesTerminacion : public QObject {
    Q_OBJECT
public:
    /// Installs the handlers; `alRecibir` runs on the event loop for each signal received.
    explicit TSenalesTerminacion(std::function<void()> alRecibir, QObject* parent = nullptr);
    ~TSenalesTerminacion() override;

private:
    void Leer();
    std::function<void()> FAlRecibir;
    QSocketNotifier* FNotificador = nullptr;
};
