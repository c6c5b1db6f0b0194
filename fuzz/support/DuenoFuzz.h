#pragma once
// The owner of the campaigns a harness loads: its own environment (EntornoFuzz.h), whose
// campaigns folder exists and whose statements never wait for a lock.
#include "EntornoFuzz.h"
#include "campaigns/uCampaignsOwner.h"

#include <QDir>

namespace apoyofuzz {

class TDuenoFuzz : public TCampaignsOwner {
public:
    TDuenoFuzz() {
        PrepararEntorno(entorno);
        entorno.TiempoEsperaCampaigns = 0;
        QDir().mkpath(RutaCampaigns());
    }
    QString RutaCampaigns() const override { return entorno.Carpetas.Campaigns(); }
    QString NombreBase() const override { return QStringLiteral("Clientes.sdb"); }
    bool EditarCampaign(TDatosCampaign&) override { return false; }
    const TEntorno& Entorno() const override { return entorno; }
    TEntorno entorno;
};

} // namespace apoyofuzz
