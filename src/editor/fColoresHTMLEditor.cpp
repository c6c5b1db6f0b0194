/*
 * Strips transparency from colours, hands the picker to the desktop helper, and repaints the
 * colour buttons' icons from the current colours.
 */
#include "editor/fColoresHTMLEditor.h"

#include "editor/uIconosEditor.h"
#include "widgets/uEscritorio.h"

#include <QToolButton>

QColor Opaco(const QColor& AColor) {
    // Rebuilding from red, green and blue alone leaves alpha at its default, fully opaque.
    return QColor(AColor.red(), AColor.green(), AColor.blue());
}

QColor ElegirColorHTML(const TEntorno& AEntorno, QWidget* APadre, const QColor& AInicial,
                       const QString& ATitulo) {
    return escritorio::ElegirColor(AEntorno, APadre, AInicial, ATitulo);
}

void TMuestrasColor::Pintar(const QColor& ALetra, const QColor& AFondo,
                            const QColor& APagina) const {
    if (letra)
        letra->setIcon(iconoseditor::Icono("letra", ALetra));
    if (fondo)
        fondo->setIcon(iconoseditor::Icono("resaltado", AFondo));
    // An invalid page colour leaves the page button's icon as it was.
    if (pagina && APagina.isValid())
        pagina->setIcon(iconoseditor::Icono("pagina", APagina));
}
