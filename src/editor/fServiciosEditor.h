#pragma once
// The outside effects of the HTML editor frame and its dialogs (sounds, links, the file, colour
// and table dialogs), each a function that tests replace.
#include "common/uEntorno.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

/// The outside effects of the editor. An empty function means the real one (system beep, the
/// desktop's URL handler, the file, colour and table dialogs); tests replace them.
struct TServiciosEditor {
    std::function<void(TSonido)> sonido;
    std::function<bool(const QUrl&)> abrirUrl;
    /// The chosen file, or empty when cancelled.
    std::function<QString(QWidget*, const TDialogoArchivo&)> elegirArchivo;
    /// The chosen colour, or an invalid colour when cancelled.
    std::function<QColor(QWidget*, const QColor& inicial, const QString& titulo)> elegirColor;
    /// False when cancelled.
    std::function<bool(QWidget*, int& filas, int& columnas)> elegirTabla;
};
TServiciosEditor& ServiciosEditor();

/// Plays the sound through ServiciosEditor().sonido, or the system beep when none is set.
void SonarEditor(TSonido ASonido);
