/*
 * Builds and tears down the per-session objects over the data module. A local adapter gives the
 * campaign model the campaigns folder, the database name, the campaign editor and the environment,
 * and it reads each of them through the session when asked. The session owns that adapter and
 * every list and service it creates. The destructor frees the campaigns before the adapter they
 * were given.
 */
#include "session/uSesion.h"

#include "accounts/uCuentas.h"
#include "accounts/uOpciones.h"
#include "campaigns/uCampaigns.h"
#include "campaigns/uEditorCampaign.h"
#include "data/dBase.h"
#include "library/uFirmas.h"
#include "library/uPlantillas.h"
#include "transfer/uImportador.h"

namespace {

/// The session as the campaign model sees it.
class TPropietarioCampaignsSesion : public TCampaignsOwner {
public:
    explicit TPropietarioCampaignsSesion(TSesion& ASesion) : FSesion(ASesion) {}
    QString RutaCampaigns() const override { return FSesion.Datos().RutaCampaigns(); }
    QString NombreBase() const override { return FSesion.Datos().Base().NombreBase(); }
    bool EditarCampaign(TDatosCampaign& ADatos) override {
        return ::EditarCampaign(Entorno(), FSesion.VentanaPrincipal(), ADatos);
    }
    const TEntorno& Entorno() const override { return FSesion.Datos().Entorno(); }

private:
    TSesion& FSesion;
};

} // namespace

TSesion::TSesion(TdmBase& ADatos, QObject* AOwner) : QObject(AOwner), FDatos(ADatos) {
    // Made before the campaigns, because TCampaigns receives its raw pointer; the destructor frees
    // them in the reverse order.
    FPropietarioCampaigns = std::make_unique<TPropietarioCampaignsSesion>(*this);
    FCampaigns = std::make_unique<TCampaigns>(FPropietarioCampaigns.get());
    FPlantillas =
        std::make_unique<TPlantillas>(&FDatos, [this] { return FDatos.RutaPlantillas(); });
    // The lambdas read the folder path from the data module each time they run, so they follow
    // whatever FDatos reports at that moment.
    FFirmas = std::make_unique<TFirmas>(&FDatos, [this] { return FDatos.RutaFirmas(); });
    FImportador = std::make_unique<TImportador>(FDatos);
    FCuentas = std::make_unique<TCuentas>(FDatos);
    FOpciones = std::make_unique<TOpciones>(FDatos);
}

TSesion::~TSesion() {
    // The campaigns go before their owner.
    FCampaigns.reset();
    FPropietarioCampaigns.reset();
    FPlantillas.reset();
    FFirmas.reset();
    FImportador.reset();
    FOpciones.reset();
    FCuentas.reset();
}
