#pragma once
// The backstage page "Plantillas": the message templates as tiles, created and edited with the
// companion library's template editor.
#include "library/fListaHTML.h"

class TPlantillas;

class TfraPlantillas : public TfraListaHTML {
    Q_OBJECT
public:
    explicit TfraPlantillas(const TEntorno& AEntorno, QWidget* AOwner = nullptr);

    TPlantillas* Plantillas() const;
    /// The list the page shows (not owned; the data module's). Shown at the next Actualizar.
    void SetPlantillas(TPlantillas* APlantillas);
};
