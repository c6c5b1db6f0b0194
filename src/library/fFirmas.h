#pragma once
// The backstage page "Firmas": the signatures as tiles, created and edited with the companion
// library's signature editor.
#include "library/fListaHTML.h"

class TFirmas;

class TfraFirmas : public TfraListaHTML {
    Q_OBJECT
public:
    explicit TfraFirmas(const TEntorno& AEntorno, QWidget* AOwner = nullptr);

    TFirmas* Firmas() const;
    /// The list the page shows (not owned; the data module's). Shown at the next Actualizar.
    void SetFirmas(TFirmas* AFirmas);
};
