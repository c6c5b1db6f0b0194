#include "editor/fComandosImagen.h"

#include "common/uMyMessage.h"
#include "editor/fEnlace.h"
#include "editor/fHTMLEditor.h"
#include "editor/fInsertarImagen.h"
#include "editor/uEnlace.h"

#include <QTextCursor>
#include <QTextEdit>

void ComandoEnlace(TfraHTMLEditor& AEditor) {
    QString url;
    bool confirmado = false;
    {
        TfrmEnlace dlg(&AEditor);
        confirmado = dlg.exec() == QDialog::Accepted;
        url = dlg.URL();
    }
    AEditor.RefrescarContenedor();
    if (!confirmado)
        return;
    QTextCursor c = AEditor.red()->textCursor();
    CrearEnlace(c, url);
    AEditor.red()->setTextCursor(c);
}

void ComandoImagen(TfraHTMLEditor& AEditor) {
    {
        TfraHTMLEditor::TSuspenderEnrutamiento suspender;
        try {
            TfrmInsertarImagen dlg(&AEditor);
            if (dlg.exec() == QDialog::Accepted) {
                // A picture that cannot go in is said in a box, not only in the hidden log.
                QString motivo;
                if (!AEditor.InsertarImagen(dlg.Imagen(), &motivo))
                    TMyMessage().ShowMsgError(
                        QStringLiteral("No se pudo cargar la imagen \"%1\": %2. Elija otra "
                                       "imagen.")
                            .arg(dlg.Origen(), motivo));
            }
        } catch (const std::exception& e) {
            TMyMessage().ShowMsgError(QString::fromUtf8(e.what()));
        }
    }
    AEditor.RefrescarContenedor();
}
