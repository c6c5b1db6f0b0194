#pragma once
// The binary interface of the companion library's chooser of executives, shared by the program
// (uSeleccionPersonas) and the library itself. The conventions are those of common/uDLLExports.h.
class QWidget;
class TPersonaSeleccionados;

namespace tarvex01 {

/// Lets the user choose which of the six executives to address, at most `maximo` of them (6 for
/// the mail command, 2 for the export; a value outside 1 to 6 allows all six). The set is filled
/// on true; an empty choice is a valid answer.
using TSeleccionarPersonas = bool (*)(QWidget* ventana, int maximo,
                                      TPersonaSeleccionados& personas);
inline constexpr char SeleccionarPersonas[] = "SeleccionarPersonas";

} // namespace tarvex01
