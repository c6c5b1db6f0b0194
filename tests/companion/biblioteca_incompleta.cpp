// A companion library that lacks most exports, for the tests of a missing export: it offers
// only the executive chooser, which answers without asking.
#include "data/uGral.h"

class QWidget;

extern "C" __attribute__((visibility("default"))) bool
SeleccionarPersonas(QWidget*, int, TPersonaSeleccionados& APersonas) {
    APersonas.Assign(TPersonas{ePersona2});
    return true;
}
