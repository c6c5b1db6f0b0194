#pragma once
// The pictures of the link and picture buttons and of the insert-picture dialog, drawn with
// QPainter.
#include <QIcon>
#include <QString>

namespace iconosimagen {

/// The 16-pixel picture "enlace" (a chain link), "imagen" (a landscape) or "imagenweb" (a
/// landscape before a globe).
QIcon Icono(const QString& nombre);

} // namespace iconosimagen
