/*
 * Runs the toolbar's link and picture dialogs and applies their result to the frame through
 * IMarcoHTML, refreshing the container after each dialog, accepted or not.
 */
#include "editor/fComandosImagen.h"

#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRegistroEditores.h"
#include "editor/fEnlace.h"
#include "editor/fInsertarImagen.h"
#include "editor/uEnlace.h"
#include "editor/uMarcoHTML.h"

#include <QTextCursor>

void ComandoEnlace(IMarcoHTML& AEditor) {
    QString url;
    bool confirmado = false;
    {
        TfrmEnlace dlg(AEditor.Ventana());
        confirmado = dlg.exec() == QDialog::Accepted;
        url = dlg.URL();
    }
    AEditor.RefrescarContenedor();
    if (!confirmado)
        return;
    QTextCursor c = AEditor.Cursor();
    CrearEnlace(c, url);
    AEditor.SetCursor(c);
}

void ComandoImagen(const TEntorno& AEntorno, IMarcoHTML& AEditor) {
    {
        // The guard lasts for the whole block, so routing resumes before RefrescarContenedor;
        // errors thrown by the dialog are caught inside it and shown in an error box.
        TRegistroEditores::TSuspenderEnrutamiento suspender(AEntorno.Editores);
        try {
            TfrmInsertarImagen dlg(AEntorno, &AEditor);
            if (dlg.exec() == QDialog::Accepted) {
                // A picture that cannot go in is said in a box, not only in the hidden log.
                QString motivo;
                if (!AEditor.InsertarImagen(dlg.Imagen(), &motivo))
                    TMyMessage(AEntorno).ShowMsgError(
                        QStringLiteral("No se pudo cargar la imagen \"%1\": %2. Elija otra "
                                       "imagen.")
                            .arg(dlg.Origen(), motivo));
            }
        } catch (const std::exception& e) {
            TMyMessage(AEntorno).ShowMsgError(QString::fromUtf8(e.what()));
        }
    }
    AEditor.RefrescarContenedor();
}
