#pragma once
// The template and signature editors: a window with the HTML editor frame over one file of the
// templates or signatures folder, the entry's name, and "Guardar" and "Cerrar".
//
// An existing entry opens its file "<name>.html" (or "<name>.htm" when that is the only one); a
// new one asks for its name, which must be a valid file name not used by another entry of the
// folder. Saving writes "<name>.html" and its pictures into "<name>_files" beside it.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class TfraHTMLEditor;
struct TEntorno;

namespace companion {

/// What tells the template editor from the signature editor.
struct TClaseHTML {
    QString carpeta;      ///< the folder, with a trailing separator
    QString objeto;       ///< object name of the window
    QString nueva;        ///< title of a new entry
    QString titulo;       ///< title of an existing one, "%1" its name
    QString pregunta;     ///< the close question of a modified entry
    QString existe;       ///< a new name already used, "%1" the name
    QString noEncontrada; ///< an entry without a file, "%1" the name
    QString noAbierta;    ///< a file that cannot be read, "%1" the name and "%2" the reason
    QString documento;    ///< the document's name for a screen reader
};

/// The templates folder of the user, and the texts of its editor.
TClaseHTML ClasePlantilla();
/// The signatures folder of the user, and the texts of its editor.
TClaseHTML ClaseFirma();

/// The editor for the entry `nombre` (empty: a new one), modal to `ventana`. True when it saved;
/// `nombre` then holds the name saved.
bool EditarHTML(const TClaseHTML& clase, QWidget* ventana, QString& nombre);

class TfrmEditarHTML : public QDialog {
    Q_OBJECT
public:
    /// The editor of the entry `nombre`; empty for a new entry, whose name is asked. The editor
    /// frame works with `entorno`, which outlives the window.
    TfrmEditarHTML(const TEntorno& entorno, const TClaseHTML& clase, const QString& nombre,
                   QWidget* parent = nullptr);

    /// Loads the entry's file; false, with the reason in `error`, when it cannot be read.
    bool Cargar(const QString& archivo, QString& error);
    /// Saves the entry (asking a valid name first for a new one); false when nothing was saved.
    bool Guardar();
    /// True once the entry was saved.
    bool Guardado() const { return FGuardado; }
    QString Nombre() const { return FNombre; }
    /// The file a save writes for the name (the folder's own "<name>.html", in any letter case).
    QString ArchivoParaGuardar(const QString& nombre) const;

    TfraHTMLEditor* Editor() const { return FEditor; }

public slots:
    /// "Cerrar", Esc and the window's close button: asks first when the entry was modified.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Empty when `nombre` can be the name of a new entry; otherwise the reason.
    QString MotivoNombreNuevo(const QString& nombre) const;
    void MostrarNombre();

    TClaseHTML FClase;
    QString FNombre;
    bool FGuardado = false;
    bool FMostrado = false;
    QLineEdit* FtxtNombre;
    TfraHTMLEditor* FEditor;
    QPushButton* FbtnGuardar;
    QPushButton* FbtnCerrar;
};

} // namespace companion
