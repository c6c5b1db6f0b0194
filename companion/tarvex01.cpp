// The exports of the companion library. Each dialog lives for one call and is destroyed before
// the export returns, so nothing of the library outlives the call but its code.
#include "campaigns/uCampaigns.h"
#include "campaigns/uEditorCampaignExport.h"
#include "common/uDLLExports.h"
#include "dEmpresa.h"
#include "data/uSeleccionPersonasExport.h"
#include "fCambiarEmailStatus.h"
#include "fEditarCampaign.h"
#include "fEditarEmpresa.h"
#include "fEditarHTML.h"
#include "fSeleccionarPersonas.h"

#include <QWidget>

#include <type_traits>

// extern "C" keeps the names unmangled, and default visibility exports them from the shared
// library even when the build hides symbols by default.
#define TARVEX01_EXPORT extern "C" __attribute__((visibility("default")))

using namespace companion;

// `id` goes in as the rowid to read and comes back as the saved rowid, narrowed to 32 bits. When
// LeerEmpresa gives nothing, the dialog adds a company.
TARVEX01_EXPORT bool EditarEmpresa(QWidget* ventana, const QString& nombreBase,
                                   const QString& /*texto*/, int32_t& id) {
    sqlite::Database db = AbrirBaseEmpresas(nombreBase);
    const std::optional<TValoresEmpresa> anterior = LeerEmpresa(db, id);
    // `db` is declared before the dialog, so it outlives the dialog that holds a reference to it.
    TfrmEditarEmpresa dialogo(db, id, anterior, ventana);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    id = int32_t(dialogo.Rowid());
    return true;
}

TARVEX01_EXPORT bool EditarPlantilla(QWidget* ventana, QString& nombre) {
    return EditarHTML(ClasePlantilla(), ventana, nombre);
}

TARVEX01_EXPORT bool EditarFirma(QWidget* ventana, QString& nombre) {
    return EditarHTML(ClaseFirma(), ventana, nombre);
}

TARVEX01_EXPORT bool EditarCampaign(QWidget* ventana, TDatosCampaign& campaign) {
    TfrmEditarCampaign dialogo(campaign, ventana);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // The campaign is written only on acceptance; Cancel leaves the caller's data untouched.
    dialogo.Guardar(campaign);
    return true;
}

TARVEX01_EXPORT bool SeleccionarPersonas(QWidget* ventana, int maximo,
                                         TPersonaSeleccionados& personas) {
    TfrmSeleccionarPersonas dialogo(maximo, ventana);
    // The preselection goes through SetPersonas, so anything beyond the limit is left unchecked.
    dialogo.Ejecutivos()->SetPersonas(personas.Personas());
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    personas.Assign(dialogo.Ejecutivos()->Personas());
    return true;
}

TARVEX01_EXPORT bool CambiarEmailStatus(QWidget* ventana, const QString& nombreBase,
                                        const QString& /*texto*/) {
    sqlite::Database db = AbrirBaseEmpresas(nombreBase);
    TfrmCambiarEmailStatus dialogo(db, ventana);
    dialogo.exec();
    // True when at least one status changed, however the dialog was closed.
    return dialogo.Cambiados() > 0;
}

// The exports must keep the types the program calls them through.
static_assert(std::is_same_v<decltype(&EditarEmpresa), tarvex01::TEditarEmpresa>);
static_assert(std::is_same_v<decltype(&EditarPlantilla), tarvex01::TEditarPlantilla>);
static_assert(std::is_same_v<decltype(&EditarFirma), tarvex01::TEditarFirma>);
static_assert(std::is_same_v<decltype(&EditarCampaign), tarvex01::TEditarCampaign>);
static_assert(std::is_same_v<decltype(&SeleccionarPersonas), tarvex01::TSeleccionarPersonas>);
static_assert(std::is_same_v<decltype(&CambiarEmailStatus), tarvex01::TCambiarEmailStatus>);
