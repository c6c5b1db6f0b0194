#pragma once
// The insert-picture dialog of the HTML editor: a JPEG or PNG picture from a file or from the
// web becomes a working copy in the pictures folder under a new GUID name; the user turns,
// mirrors and resizes it with a one-step undo; "Aceptar" writes the edited picture back into
// the working copy (named by Imagen), "Cancelar" deletes it.
#include "editor/fImagenRedimensionar.h"
#include "editor/fImagenRotar.h"
#include "editor/uImagenEdicion.h"
#include "editor/uVisorImagen.h"
#include "platform/uDescargaWeb.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class IMarcoHTML;
class TfrmImagenWeb;
struct TEntorno;

class TfrmInsertarImagen : public QDialog, public IVisorImagen {
    Q_OBJECT
public:
    /// The pictures folder is the editor's RutaImagenes (the campaigns' pictures folder when the
    /// editor names none). The file dialog, the sounds and the message boxes are those of
    /// `AEntorno`, which outlives the dialog.
    TfrmInsertarImagen(const TEntorno& AEntorno, IMarcoHTML* AOwner);
    ~TfrmInsertarImagen() override;

    /// The working copy's full path (empty until a picture was chosen).
    QString Imagen() const { return FImagen; }
    /// The file (native separators) or web address the shown picture came from, as the user
    /// chose it; messages name it.
    QString Origen() const { return FOrigen.isEmpty() ? FImagen : FOrigen; }
    void SetImagen(const QString& AImagen);
    QString Carpeta() const { return FCarpeta; }

    /// The snapshot the steps start from, and the shown picture.
    const QImage& UndoGraphic() const { return FEdicion.Instantanea(); }
    const QImage& Mostrada() const { return FEdicion.Imagen(); }
    TEdicionImagen& Edicion() override { return FEdicion; }

    // ---- commands (the buttons and menus) -----------------------------------------------------
    void btnImagenClick();
    void btnImagenWebClick();
    /// Downloads the address into a new working copy: its full path, or empty when the address
    /// was refused or the download failed (the reason was shown).
    QString DescargarImagen(const QString& AURL);
    /// Loads the working copy into the viewer (the undo step of the picture before goes, and
    /// so do the tool windows); raises EImagenError when it is not a picture.
    void CargarImagen();
    /// 0: fit to the window; 1: original size.
    void Zoom(int AIndice);
    void Rotar(int AGrados) override;
    /// The menu items: snapshot, then the turn by 90, 180 or 270 degrees.
    void mnRotarClick(int AGrados);
    void mnRotarManualClick();
    void mnVoltearClick(bool AHorizontal);
    void btnDeshacerClick();
    void btnRedimensionarClick();
    void btnAceptarClick();
    void btnCancelarClick();
    void ActualizarInfo() override;
    void OnProgress(int APorcentaje);
    /// Shows the shown picture again at the chosen zoom.
    void Redibujar() override;

    // ---- parts of the dialog ----------------------------------------------------------------
    QComboBox* cmbVer() const { return FcmbVer; }
    TfrmImagenRedimensionar* VentanaRedimensionar() const { return FRedimensionar; }
    TfrmImagenRotar* VentanaRotar() const { return FRotar; }

    /// What a web download may take (tests make it smaller).
    TLimitesWeb Limites;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BorrarCopia();
    /// Shows the picture just loaded: zoom, information, the editing controls.
    void MostrarCargada();
    void HabilitarEdicion(bool AHabilitar);
    /// Runs a command; its error is shown in an error box and the dialog stays open.
    void Proteger(const std::function<void()>& AComando);

    const TEntorno& FEntorno;
    QString FImagen;
    QString FOrigen;
    QString FCarpeta;
    TEdicionImagen FEdicion;
    TDescargadorWeb* FDescarga = nullptr;
    bool FCancelado = false;
    QPointer<TfrmImagenRedimensionar> FRedimensionar;
    QPointer<TfrmImagenRotar> FRotar;

    QLabel* FlblImagen = nullptr;
    QToolButton* FbtnImagen = nullptr;
    QToolButton* FbtnImagenWeb = nullptr;
    QToolButton* FbtnDeshacer = nullptr;
    QComboBox* FcmbVer = nullptr;
    QPushButton* FbtnRotar = nullptr;
    QPushButton* FbtnVoltear = nullptr;
    QPushButton* FbtnRedimensionar = nullptr;
    QScrollArea* Fims = nullptr;
    QLabel* FVisor = nullptr;
    QProgressBar* Fpb = nullptr;
    QLabel* FlblInfo = nullptr;
    QPushButton* FbtnAceptar = nullptr;
    QPushButton* FbtnCancelar = nullptr;
};
