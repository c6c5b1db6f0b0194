#pragma once
// What the program's pages and dialogs share in their look: a white background and the title
// line of a page.
#include <QString>

class QLabel;
class QWidget;

namespace estilo {

/// Paints the widget's background white (its text boxes too when `conBase`).
void FondoBlanco(QWidget* AWidget, bool AConBase = false);

/// The title line of a backstage page or window (large text in the program's text colour).
QLabel* TituloPagina(const QString& ATexto, QWidget* APadre);

} // namespace estilo
