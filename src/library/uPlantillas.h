#pragma once
// The message templates: the HTML files of the templates folder.
#include "library/uListaHTML.h"

class TPlantillas : public TListaHTML {
public:
    /// A list owned by `AOwner` over the folder `ACarpeta` gives (the data module's templates
    /// folder).
    TPlantillas(TdmBase* AOwner, TCarpetaLista ACarpeta);
};
