#pragma once
// Driving the HTML editor frame from a test as a user does: focus coming and going, and a
// selection or caret put in its document.
#include "PartesEditor.h"
#include "editor/fHTMLEditor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTextCursor>
#include <QTextEdit>

namespace ayuda {

inline void Enfocar(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(w, &e);
}

inline void Desenfocar(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(w, &e);
}

/// Selects the document's characters from `desde` to `hasta`.
inline void Seleccionar(TfraHTMLEditor& ed, int desde, int hasta) {
    QTextCursor c = testsupport::Red(ed)->textCursor();
    c.setPosition(desde);
    c.setPosition(hasta, QTextCursor::KeepAnchor);
    testsupport::Red(ed)->setTextCursor(c);
}

inline void Caret(TfraHTMLEditor& ed, int posicion) {
    Seleccionar(ed, posicion, posicion);
}

} // namespace ayuda
