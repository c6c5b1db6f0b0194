/*
 * Each editor window starts in a unique_ptr, so an exception during loading frees it. It then
 * either runs modally and is freed on return, or its ownership is released to the caller or to its
 * own Cerrado signal.
 */
#include "editor/uAbrirEditor.h"

#include "editor/fEditarMail.h"

#include <memory>

bool ShowEditor(const TEntorno& AEntorno, TdmBase* ADataModule, TCampaign& ACampaign, bool AModal) {
    auto editor = std::make_unique<TfrmEditarMail>(AEntorno, ADataModule, ACampaign.Owner());
    if (!ACampaign.EsNueva()) {
        editor->Campaign().SetNombreCampaign(ACampaign.NombreCampaign());
        // The campaign is loaded before the window; an exception from either frees the window.
        editor->Campaign().Cargar();
        editor->Cargar();
    }
    if (AModal)
        return editor->exec() == QDialog::Accepted;
    TfrmEditarMail* w = editor.release();
    // deleteLater rather than delete: Cerrado comes from the window itself, so it is freed only
    // after control returns to the event loop.
    QObject::connect(w, &TfrmEditarMail::Cerrado, w, &QObject::deleteLater);
    w->show();
    return false;
}

TfrmEditarMail* ShowMailEditor(const TEntorno& AEntorno, TdmBase* ADataModule,
                               const TPersonaSeleccionados* APersonas,
                               const TMapaCorreos* ARecipients, TCampaignsOwner* AOwner) {
    auto editor = std::make_unique<TfrmEditarMail>(AEntorno, ADataModule, AOwner);
    if (APersonas)
        editor->SetPersonas(APersonas->Personas());
    if (ARecipients)
        editor->AgregarPara(*ARecipients);
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor.release();
}
