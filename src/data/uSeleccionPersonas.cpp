/*
 * Calls either the environment's own chooser of executives or the companion library's, converting
 * the set to bits and back.
 */
#include "data/uSeleccionPersonas.h"

#include "common/uDLL.h"
#include "common/uEntorno.h"
#include "data/uGral.h"

bool SeleccionarPersonas(const TEntorno& AEntorno, QWidget* ventana, int maximo,
                         TPersonaSeleccionados& personas) {
    if (!AEntorno.Compania.seleccionarPersonas)
        return LlamarBibliotecaCompania<tarvex01::TSeleccionarPersonas>(
            AEntorno, tarvex01::SeleccionarPersonas, ventana, maximo, personas);
    uint8_t bits = personas.Personas().bits();
    // On a false answer the caller's set is left unchanged.
    if (!AEntorno.Compania.seleccionarPersonas(ventana, maximo, bits))
        return false;
    personas.Assign(TPersonas::FromStored(bits));
    return true;
}
