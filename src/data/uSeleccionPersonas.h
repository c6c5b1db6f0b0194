#pragma once
// The program's call into the companion library's chooser of executives (its binary interface is
// in uSeleccionPersonasExport.h).
#include "data/uSeleccionPersonasExport.h"

/// The chooser of executives; raises EBibliotecaError when the library or its export is missing.
bool SeleccionarPersonas(QWidget* ventana, int maximo, TPersonaSeleccionados& personas);
