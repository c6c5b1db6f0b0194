#pragma once
// The HTML editor frame as its link and picture commands and the insert-picture dialog see it:
// the window that owns their dialogs, its pictures folder, the caret of its document and the
// insertion of a picture. The frame implements it; the commands need nothing else of it.
#include <QString>
#include <QTextCursor>

class QWidget;

class IMarcoHTML {
public:
    /// The frame, as the owner of the dialogs.
    virtual QWidget* Ventana() = 0;
    /// The folder the insert-picture dialog keeps its working copies in (empty: the campaigns'
    /// pictures folder).
    virtual QString RutaImagenes() const = 0;
    /// The caret (and selection) of the document.
    virtual QTextCursor Cursor() const = 0;
    virtual void SetCursor(const QTextCursor& ACursor) = 0;
    /// Inserts a JPEG or PNG picture file at the caret; false (the reason into `AMotivo`) when
    /// it cannot be loaded.
    virtual bool InsertarImagen(const QString& AArchivo, QString* AMotivo = nullptr) = 0;
    /// Brings the frame's window to the front again after a dialog.
    virtual void RefrescarContenedor() = 0;

protected:
    ~IMarcoHTML() = default;
};
