#include "data/uSeleccionPersonas.h"

#include "common/uDLL.h"

bool SeleccionarPersonas(const TEntorno& entorno, QWidget* ventana, int maximo,
                         TPersonaSeleccionados& personas) {
    return LlamarBibliotecaCompania<tarvex01::TSeleccionarPersonas>(
        entorno, tarvex01::SeleccionarPersonas, ventana, maximo, personas);
}
