#pragma once
// The program's call into the companion library's campaign-data editor (its binary interface is
// in uEditorCampaignExport.h).
#include "campaigns/uEditorCampaignExport.h"

/// The campaign-data editor; raises EBibliotecaError when the library or its export is missing.
bool EditarCampaign(QWidget* ventana, TDatosCampaign& campaign);
