#pragma once
// The splash window shown while the program starts: a 640 × 420 picture without a frame,
// centred on the screen, with the program version over it.
#include <QImage>
#include <QWidget>

class TdmBase;

class TfrmPresentacion : public QWidget {
    Q_OBJECT
public:
    /// Reads the program version from `ADatos` (raises when the program file carries none).
    explicit TfrmPresentacion(const TdmBase& ADatos, QWidget* AOwner = nullptr);

    /// Shows the window, waits until the desktop has put it on the screen and paints it at once.
    void Mostrar();

    /// The splash picture, 640 × 420.
    static QImage ImagenPresentacion();
};
