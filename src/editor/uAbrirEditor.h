#pragma once
// Opening message editor windows: the only places where they are made.
//
// ShowEditor edits an existing campaign (the campaigns list, modal); ShowMailEditor writes a new
// campaign for recipients the main window gathered (not modal). A modal window is freed by
// ShowEditor when its modal loop ends. A window from ShowMailEditor belongs to its caller, which
// keeps it in its list of open editors and frees it when the window emits
// TfrmEditarMail::Cerrado:
//
//     TfrmEditarMail* w = ShowMailEditor(entorno, dm, &personas, &destinatarios, owner);
//     FormList.append(w);
//     connect(w, &TfrmEditarMail::Cerrado, this, [this](TfrmEditarMail* e) {
//         FormList.removeAll(e);
//         e->deleteLater();
//     });
#include "campaigns/uCampaigns.h"

class TdmBase;
struct TEntorno;
class TfrmEditarMail;
class TMapaCorreos;
class TPersonaSeleccionados;

/// Opens a message editor on the campaign. The window works on a campaign object of its own,
/// named like ACampaign and loaded from its file when that file exists (otherwise the window
/// starts a new campaign of the default name); ACampaign itself is not changed. Modal: returns
/// true when the window was closed by a successful save, and frees it. Not modal: shows it and
/// returns false; the window then frees itself when it closes. Raises what loading the campaign
/// file raises (the window is freed). The window works with `AEntorno`, which outlives it.
bool ShowEditor(const TEntorno& AEntorno, TdmBase* ADataModule, TCampaign& ACampaign, bool AModal);

/// Opens a message editor for a new campaign, not modal and in front, with the executives
/// APersonas (when given) and every recipient of ARecipients (when given) in its To list, in
/// the list's order. The caller owns the window (see above). `AOwner` is the campaign's owner
/// (the session's); it must be given.
TfrmEditarMail* ShowMailEditor(const TEntorno& AEntorno, TdmBase* ADataModule,
                               const TPersonaSeleccionados* APersonas = nullptr,
                               const TMapaCorreos* ARecipients = nullptr,
                               TCampaignsOwner* AOwner = nullptr);
