#pragma once
// What every picture of the screenshot program shares: the folder they go to and how a window's
// picture is taken.
#include <QString>

class QWidget;

namespace capturas {

/// The folder of the pictures: TARVEX_SHOTS, else /tmp/tarvex-shots; made when missing.
QString Carpeta();

/// Saves the widget's picture as "<name>.png" in the folder, once pending layouts are done.
bool Guardar(QWidget* AVentana, const QString& ANombre);

} // namespace capturas
