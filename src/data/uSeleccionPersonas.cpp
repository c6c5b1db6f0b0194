#include "data/uSeleccionPersonas.h"

#include "common/uDLL.h"

bool SeleccionarPersonas(QWidget* ventana, int maximo, TPersonaSeleccionados& personas) {
    return LlamarBibliotecaCompania<tarvex01::TSeleccionarPersonas>(tarvex01::SeleccionarPersonas,
                                                                    ventana, maximo, personas);
}
