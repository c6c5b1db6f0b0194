#pragma once
// The signatures: the HTML files of the signatures folder.
#include "library/uListaHTML.h"

class TFirmas : public TListaHTML {
public:
    /// A list owned by `AOwner` over the folder `ACarpeta` gives (the data module's signatures
    /// folder).
    TFirmas(TdmBase* AOwner, TCarpetaLista ACarpeta);
};
