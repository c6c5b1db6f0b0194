#pragma once
// The program's call into the companion library's campaign-data editor (its binary interface is
// in uEditorCampaignExport.h).
#include "campaigns/uEditorCampaignExport.h"

struct TEntorno;

/// The campaign-data editor, from the library of the environment's program folder; raises
/// EBibliotecaError when the library or its export is missing.
bool EditarCampaign(const TEntorno& entorno, QWidget* ventana, TDatosCampaign& campaign);
