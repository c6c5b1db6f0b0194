#pragma once
// What a campaign needs from the data module that owns it, and the campaign data handed to the
// companion library's campaign editor. One campaign and the campaign list both use it, so it
// stands apart from either.
#include "common/uEntorno.h"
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

/// What a campaign needs from the application data module that owns it.
class TCampaignsOwner {
public:
    virtual ~TCampaignsOwner() = default;
    /// The campaigns folder, with a trailing separator.
    virtual QString RutaCampaigns() const = 0;
    /// The open company database's file name with ".sdb" and without folder.
    virtual QString NombreBase() const = 0;
    /// Hands the data to the companion library's campaign editor; True when it saved.
    virtual bool EditarCampaign(TDatosCampaign& ADatos) = 0;
    /// The outside the campaigns reach (time-outs, the save step, the list's log lines).
    virtual const TEntorno& Entorno() const = 0;
};

/// The outside reached through `AOwner`; without an owner, the real one.
inline const TEntorno& EntornoDe(const TCampaignsOwner* AOwner) {
    static const TEntorno real{};
    return AOwner ? AOwner->Entorno() : real;
}
