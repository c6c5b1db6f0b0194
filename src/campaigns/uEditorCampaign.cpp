#include "campaigns/uEditorCampaign.h"

#include "common/uDLL.h"

bool EditarCampaign(QWidget* ventana, TDatosCampaign& campaign) {
    return LlamarBibliotecaCompania<tarvex01::TEditarCampaign>(tarvex01::EditarCampaign, ventana,
                                                               campaign);
}
