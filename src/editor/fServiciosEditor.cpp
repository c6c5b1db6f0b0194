/*
 * One process-wide TServiciosEditor, created on first call, and a sound call that falls back to
 * the beep.
 */
#include "editor/fServiciosEditor.h"

#include <QApplication>

TServiciosEditor& ServiciosEditor() {
    static TServiciosEditor servicios;
    return servicios;
}

void SonarEditor(TSonido ASonido) {
    if (ServiciosEditor().sonido)
        ServiciosEditor().sonido(ASonido);
    else
        QApplication::beep();
}
