#pragma once
// The campaign model: campaigns, their recipients and the data handed to the campaign editor.
#include "data/uGral.h"

#include <QString>

/// The campaign data handed to the companion library's campaign editor.
class TDatosCampaign {
public:
    QString Nombre() const { return FNombre; }
    void SetNombre(const QString& nombre) { FNombre = nombre; }
    TPersonaSeleccionados& Personas() { return FPersonas; }
    const TPersonaSeleccionados& Personas() const { return FPersonas; }
    bool EsNueva() const { return FEsNueva; }
    void SetEsNueva(bool esNueva) { FEsNueva = esNueva; }

private:
    QString FNombre;
    TPersonaSeleccionados FPersonas;
    bool FEsNueva = false;
};
