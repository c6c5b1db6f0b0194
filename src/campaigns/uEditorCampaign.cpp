/*
 * Opens the campaign-data editor by passing its function signature, export name, window and
 * campaign to LlamarBibliotecaCompania.
 */
#include "campaigns/uEditorCampaign.h"

#include "common/uDLL.h"

bool EditarCampaign(const TEntorno& entorno, QWidget* ventana, TDatosCampaign& campaign) {
    return LlamarBibliotecaCompania<tarvex01::TEditarCampaign>(entorno, tarvex01::EditarCampaign,
                                                               ventana, campaign);
}
