#pragma once
// A window's placement on the screen kept in its placement file (see uDisposicion): put back
// inside the primary screen's available area when the window is created, and written when it
// goes.
#include <QSize>
#include <QString>

class QWidget;

/// Places `AVentana` as the file `AArchivo` says, pulled into the primary screen's available
/// area; without a file that reads, the window gets the size `ADiseno` centred on the screen.
/// A window closed while minimized opens normally; one closed maximized opens maximized.
void RestaurarColocacionVentana(QWidget& AVentana, const QString& AArchivo, QSize ADiseno);
/// Writes the placement of `AVentana` (its normal geometry while maximized or minimized, and
/// that state); a file that cannot be written is logged and the old one stays.
void GuardarColocacionVentana(const QWidget& AVentana, const QString& AArchivo);
