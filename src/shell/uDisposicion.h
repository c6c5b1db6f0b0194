#pragma once
// The window placement of the main window ("Tarvex.dat"): an INI text of our own, read
// defensively (a missing file or a value that does not read leaves the design in force) and
// written atomically, so a failed write keeps the old file. The grid layout ("empresas.dat") is
// the grid's own file.
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

/// How the window was shown.
enum class TEstadoVentana { Normal, Minimizada, Maximizada };

/// The five window properties kept in "Tarvex.dat".
struct TColocacionVentana {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TEstadoVentana WindowState = TEstadoVentana::Normal;
    friend bool operator==(const TColocacionVentana&, const TColocacionVentana&) = default;
};

/// Reads the placement; nothing when the file is missing, when a size is missing or not a
/// positive number, or when a size or position lies beyond a million pixels. A missing position
/// reads as 0; an unknown state as normal.
std::optional<TColocacionVentana> LeerColocacion(const QString& archivo);
/// Writes the placement (the folder is created when missing). False with the reason in `error`
/// when it cannot be written; the old file then stays.
bool GuardarColocacion(const QString& archivo, const TColocacionVentana& colocacion,
                       QString* error = nullptr);

/// The screen area a window of that placement opens in: of the areas `zonas` (the screens there
/// are now), the one it overlaps most; `principal` when it overlaps none.
QRect ZonaDeColocacion(const TColocacionVentana& colocacion, const QList<QRect>& zonas,
                       const QRect& principal);
/// Where a window of that placement goes in the screen area `zona`: no larger than the area, and
/// pulled back into it when it was placed on a screen that is no longer there.
QRect RectanguloEnZona(const TColocacionVentana& colocacion, const QRect& zona);
