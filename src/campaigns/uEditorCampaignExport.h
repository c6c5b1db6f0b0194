#pragma once
// The binary interface of the companion library's campaign-data editor, shared by the program
// (uEditorCampaign) and the library itself. The conventions are those of common/uDLLExports.h.
class QWidget;
class TDatosCampaign;

namespace tarvex01 {

/// Edits the campaign data it is handed (the name only while the campaign is new, and the
/// executives to address).
using TEditarCampaign = bool (*)(QWidget* ventana, TDatosCampaign& campaign);
inline constexpr char EditarCampaign[] = "EditarCampaign";

} // namespace tarvex01
