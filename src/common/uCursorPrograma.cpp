/*
 * Keeps one request per screen object, in the order they arrived, and shows the last one through
 * Qt's application override cursor. Pedir removes the caller's old request, appends the new one
 * unless it is Normal, and then calls Aplicar. Aplicar pushes one override, changes it in place or
 * pops it; FOverride records whether this object pushed one, so the override stack never holds
 * more than one level of its own.
 */
#include "common/uCursorPrograma.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

namespace {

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

} // namespace

TCursorPrograma::~TCursorPrograma() {
    // Every screen object keeps its state alive, so no request is left here; an override still
    // set goes with the state.
    FPeticiones.clear();
    Aplicar();
}

void TCursorPrograma::Pedir(const void* AQuien, TCursorPantalla ACursor) {
    FPeticiones.erase(std::remove_if(FPeticiones.begin(), FPeticiones.end(),
                                     [AQuien](const auto& p) { return p.first == AQuien; }),
                      FPeticiones.end());
    if (ACursor != TCursorPantalla::Normal)
        FPeticiones.emplace_back(AQuien, ACursor);
    Aplicar();
}

TCursorPantalla TCursorPrograma::Visible() const {
    return FPeticiones.empty() ? TCursorPantalla::Normal : FPeticiones.back().second;
}

void TCursorPrograma::Aplicar() {
    // Without a GUI application there is no cursor to set, and FOverride stays false.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const TCursorPantalla c = Visible();
    if (c == TCursorPantalla::Normal) {
        if (FOverride) {
            QGuiApplication::restoreOverrideCursor();
            FOverride = false;
        }
    } else if (FOverride) {
        QGuiApplication::changeOverrideCursor(QCursor(forma(c)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(forma(c)));
        FOverride = true;
    }
}
