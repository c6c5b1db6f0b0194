/*
 * A TListaHTML over the signatures folder that the callback gives.
 */
#include "library/uFirmas.h"

TFirmas::TFirmas(TdmBase* AOwner, TCarpetaLista ACarpeta)
    : TListaHTML(AOwner, std::move(ACarpeta)) {}
