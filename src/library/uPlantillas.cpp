/*
 * A TListaHTML over the templates folder that the callback gives.
 */
#include "library/uPlantillas.h"

TPlantillas::TPlantillas(TdmBase* AOwner, TCarpetaLista ACarpeta)
    : TListaHTML(AOwner, std::move(ACarpeta)) {}
