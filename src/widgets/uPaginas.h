#pragma once
// What the program's pages, dialogs and lists share in their look: a white background, the title
// line of a page, the look of an empty list.
#include <QString>

class QLabel;
class QPaintDevice;
class QRect;
class QWidget;

namespace estilo {

/// Paints the widget's background white (its text boxes too when `conBase`).
void FondoBlanco(QWidget* AWidget, bool AConBase = false);

/// The title line of a backstage page or window (large text in the program's text colour).
QLabel* TituloPagina(const QString& ATexto, QWidget* APadre);

/// An empty list's look: the base colour over `ARect` and, when given, its text in faint letters
/// at the top.
void PintarVacio(QPaintDevice* ADonde, const QRect& ARect, const QWidget* ADe,
                 const QString& ATexto);

} // namespace estilo
