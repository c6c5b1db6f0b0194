// The program entry.
#include "logging/uquilLogAuto.h"

#include "tarvex_version.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The log exists before anything else and goes after everything else.
    quil::TquilLogGuard logGuard(false);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarvex Mailing");
    QApplication::setApplicationVersion(TARVEX_VERSION_STRING);
    quil::quilLog().LogNotice("Tarvex Mailing %s", {std::string(TARVEX_VERSION_STRING)});
    return 0;
}
