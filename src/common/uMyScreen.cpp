#include "common/uMyScreen.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

namespace {

/// Screens whose cursor is not the default one, the most recent request last.
std::vector<TMyScreen*>& ocupadas() {
    static std::vector<TMyScreen*> lista;
    return lista;
}

bool gOverride = false;

Qt::CursorShape forma(TCursorPantalla c) {
    switch (c) {
    case TCursorPantalla::AppStart:
        return Qt::BusyCursor;
    case TCursorPantalla::Reloj:
        return Qt::WaitCursor;
    case TCursorPantalla::Normal:
        break;
    }
    return Qt::ArrowCursor;
}

/// Makes the application's override cursor show the visible shape.
void aplicar() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const TCursorPantalla c = TMyScreen::CursorVisible();
    if (c == TCursorPantalla::Normal) {
        if (gOverride) {
            QGuiApplication::restoreOverrideCursor();
            gOverride = false;
        }
    } else if (gOverride) {
        QGuiApplication::changeOverrideCursor(QCursor(forma(c)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(forma(c)));
        gOverride = true;
    }
}

void procesar() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace

TMyScreen::TMyScreen() = default;

TMyScreen::~TMyScreen() {
    auto& l = ocupadas();
    const auto it = std::find(l.begin(), l.end(), this);
    if (it != l.end()) {
        l.erase(it);
        aplicar();
    }
}

void TMyScreen::SetProcesarMensajes(bool valor) {
    FProcesarMensajes = valor;
    if (valor)
        procesar();
}

void TMyScreen::Poner(TCursorPantalla cursor) {
    FCursor = cursor;
    auto& l = ocupadas();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    if (cursor != TCursorPantalla::Normal)
        l.push_back(this);
    aplicar();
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

TCursorPantalla TMyScreen::CursorVisible() {
    const auto& l = ocupadas();
    return l.empty() ? TCursorPantalla::Normal : l.back()->Cursor();
}

TMyScreen& PantallaAplicacion() {
    static TMyScreen pantalla;
    return pantalla;
}

TMyScreen& MyScreenGlobal() {
    static TMyScreen pantalla;
    return pantalla;
}
