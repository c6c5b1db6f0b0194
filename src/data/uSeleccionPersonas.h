#pragma once
// The program's call into the companion library's chooser of executives (its binary interface is
// in uSeleccionPersonasExport.h).
#include "data/uSeleccionPersonasExport.h"

struct TEntorno;

/// The chooser of executives; raises EBibliotecaError when the library or its export is missing.
bool SeleccionarPersonas(QWidget* ventana, int maximo, TPersonaSeleccionados& personas);
/// The same through the environment: its chooser when it has one (the set goes to it and comes
/// back as bits), the library's otherwise.
bool SeleccionarPersonas(const TEntorno& AEntorno, QWidget* ventana, int maximo,
                         TPersonaSeleccionados& personas);
