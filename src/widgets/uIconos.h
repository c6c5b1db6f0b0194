#pragma once
// The program's pictures: simple flat drawings made with QPainter at any size, so the same
// picture serves the 16-pixel and 32-pixel ribbon buttons, the tiles and the status bar.
#include <QIcon>
#include <QPixmap>
#include <QStringList>

namespace iconos {

/// The picture of the given name (see Nombres()); an unknown name gives an empty icon.
QIcon Icono(const QString& nombre);
/// The picture drawn at size × size pixels (device-independent).
QPixmap Pixmap(const QString& nombre, int size);
/// The names of every picture there is.
QStringList Nombres();

} // namespace iconos
