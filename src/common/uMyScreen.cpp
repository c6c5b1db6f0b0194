/*
 * Each TMyScreen keeps its own cursor in FCursor and passes every change, tagged with itself, to
 * the shared TCursorPrograma, which decides the visible shape; CursorVisible only asks that shared
 * state.
 */
#include "common/uMyScreen.h"

#include "common/uEntorno.h"

#include <QCoreApplication>

namespace {

void procesar() {
    // Without an application object there is no event loop, so nothing is processed.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace

TMyScreen::TMyScreen(const TEntorno& AEntorno)
    : FPrograma(AEntorno.Cursor ? AEntorno.Cursor : std::make_shared<TCursorPrograma>()) {}

TMyScreen::~TMyScreen() {
    // A screen left busy asks for Normal in its own name when destroyed; one already at Normal
    // sends nothing.
    if (FCursor != TCursorPantalla::Normal)
        FPrograma->Pedir(this, TCursorPantalla::Normal);
}

void TMyScreen::SetProcesarMensajes(bool valor) {
    FProcesarMensajes = valor;
    if (valor)
        procesar();
}

TCursorPantalla TMyScreen::CursorVisible() const {
    return FPrograma->Visible();
}

void TMyScreen::Poner(TCursorPantalla cursor) {
    FCursor = cursor;
    FPrograma->Pedir(this, cursor);
    if (FProcesarMensajes)
        procesar();
}

void TMyScreen::Normal() {
    Poner(TCursorPantalla::Normal);
}
void TMyScreen::AppStart() {
    Poner(TCursorPantalla::AppStart);
}
void TMyScreen::Reloj() {
    Poner(TCursorPantalla::Reloj);
}
