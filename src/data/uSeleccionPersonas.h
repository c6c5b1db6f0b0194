#pragma once
// The program's call into the companion library's chooser of executives (its binary interface is
// in uSeleccionPersonasExport.h).
#include "data/uSeleccionPersonasExport.h"

struct TEntorno;

/// The chooser of executives, from the library of the environment's program folder; raises
/// EBibliotecaError when the library or its export is missing.
bool SeleccionarPersonas(const TEntorno& entorno, QWidget* ventana, int maximo,
                         TPersonaSeleccionados& personas);
