#pragma once
// The parts of a message editor and of its HTML frame that tests use, found by the object names
// the windows give them.
#include "HijosVentana.h"
#include "editor/fDestinatarios.h"
#include "editor/fHTMLEditor.h"

#include <QComboBox>
#include <QTextEdit>
#include <QToolButton>

namespace testsupport {

/// The frame's text (a frame, or a window holding one).
inline QTextEdit* Red(const QObject& AEditor) {
    return Hijo<QTextEdit>(AEditor, "red");
}
/// The frame's list of merge fields.
inline QComboBox* CmbCampos(const QObject& AEditor) {
    return Hijo<QComboBox>(AEditor, "cmbCampos");
}
/// The message window's HTML frame.
inline TfraHTMLEditor* FraHTMLEditor(const QObject& AVentana) {
    return Hijo<TfraHTMLEditor>(AVentana, "fraHTMLEditor");
}
/// The message window's "Para" and "CC" lists.
inline TfraDestinatarios* FraPara(const QObject& AVentana) {
    return Hijo<TfraDestinatarios>(AVentana, "fraPara");
}
inline TfraDestinatarios* FraCC(const QObject& AVentana) {
    return Hijo<TfraDestinatarios>(AVentana, "fraCC");
}
/// The message window's button that shows or hides the CC list.
inline QToolButton* BtnVerCC(const QObject& AVentana) {
    return Hijo<QToolButton>(AVentana, "btnVerCC");
}

} // namespace testsupport
