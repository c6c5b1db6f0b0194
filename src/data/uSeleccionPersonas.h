#pragma once
// The program's call into the companion library's chooser of executives (its binary interface is
// in uSeleccionPersonasExport.h).
#include "data/uSeleccionPersonasExport.h"

struct TEntorno;

/// The chooser of executives: the environment's when it has one (the set goes to it and comes
/// back as bits), otherwise the library of the environment's program folder; raises
/// EBibliotecaError when the library or its export is missing.
bool SeleccionarPersonas(const TEntorno& AEntorno, QWidget* ventana, int maximo,
                         TPersonaSeleccionados& personas);
