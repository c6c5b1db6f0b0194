#include "editor/fComandosImagen.h"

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
        TfrmInsertarImagen dlg(&AEditor);
        if (dlg.exec() == QDialog::Accepted)
            AEditor.InsertarImagen(dlg.Imagen());
    }
    AEditor.RefrescarContenedor();
}
