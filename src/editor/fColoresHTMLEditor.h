#pragma once
// The colours of the HTML editor frame: the colour picker of its colour buttons and the swatches
// those buttons show.
#include <QColor>
#include <QString>

class QToolButton;
class QWidget;
struct TEntorno;

/// The colour without its transparency (the document keeps opaque colours only).
QColor Opaco(const QColor& AColor);

/// The colour picker opened on `AInicial` (the environment's colour chooser when it has one, else
/// the colour dialog); an invalid colour when cancelled.
QColor ElegirColorHTML(const TEntorno& AEntorno, QWidget* APadre, const QColor& AInicial,
                       const QString& ATitulo);

/// The three colour buttons of the toolbars, whose icons show the colours.
struct TMuestrasColor {
    QToolButton* letra = nullptr;
    QToolButton* fondo = nullptr;
    QToolButton* pagina = nullptr;

    /// Paints each button there is with its colour; the page's only for a valid colour.
    void Pintar(const QColor& ALetra, const QColor& AFondo, const QColor& APagina) const;
};
