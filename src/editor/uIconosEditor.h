#pragma once
// The pictures of the HTML editor's toolbar buttons, drawn with QPainter.
#include <QColor>
#include <QIcon>
#include <QString>

namespace iconoseditor {

/// The 16-pixel picture of a toolbar command ("abrir", "guardar", "cortar", "copiar", "pegar",
/// "deshacer", "rehacer", "bitacora", "negrita", "cursiva", "subrayado", "izquierda", "centrado",
/// "derecha", "vinetas", "numeracion", "tabla", "letra", "resaltado", "pagina"). The colour
/// pictures ("letra", "resaltado", "pagina") show `muestra` as their swatch.
QIcon Icono(const QString& nombre, const QColor& muestra = QColor());

} // namespace iconoseditor
