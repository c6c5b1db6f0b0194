/*
 * Turns SIGTERM and SIGINT into calls on the event loop through a socket pair: the handler writes
 * one byte to one end, and a notifier on the other end reads it and runs the callback.
 */
#include "shell/uSenales.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSocket[2] = {-1, -1};

extern "C" void AlRecibirSenal(int) {
    const char c = 1;
    // only async-signal-safe calls here
    [[maybe_unused]] const ssize_t n = ::write(gSocket[0], &c, 1);
}

} // namespace

TSenalesTerminacion::TSenalesTerminacion(std::function<void()> alRecibir, QObject* parent)
    : QObject(parent), FAlRecibir(std::move(alRecibir)) {
    // Only one instance at a time installs anything: while the pair is open, or when socketpair
    // fails, the object gets no notifier and its destructor does nothing.
    if (gSocket[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSocket) != 0)
        return;
    FNotificador = new QSocketNotifier(gSocket[1], QSocketNotifier::Read, this);
    connect(FNotificador, &QSocketNotifier::activated, this, &TSenalesTerminacion::Leer);
    struct sigaction sa = {};
    sa.sa_handler = AlRecibirSenal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

TSenalesTerminacion::~TSenalesTerminacion() {
    if (!FNotificador)
        return;
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    delete FNotificador;
    ::close(gSocket[0]);
    ::close(gSocket[1]);
    gSocket[0] = gSocket[1] = -1;
}

void TSenalesTerminacion::Leer() {
    char c = 0;
    if (::read(gSocket[1], &c, 1) == 1 && FAlRecibir)
        FAlRecibir();
}
