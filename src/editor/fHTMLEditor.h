#pragma once
// The HTML editor frame: the body editor of the message window and of templates. A rich-text
// document loaded from and saved to HTML, two toolbars of editing commands, an optional pane with
// the document's HTML source, a hidden log and a two-panel status bar.
//
// While frames are open, errors that no handler caught are shown in their status bars: the
// application's error handler calls TfraHTMLEditor::MostrarErrorNoAtrapado and shows its own
// error box only when that returns false. The frames are those listed in the environment's
// registry (TEntorno::Editores), where each frame adds itself.
#include "common/uMyScreen.h"
#include "common/uRegistroEditores.h"
#include "editor/fCodigoHTMLEditor.h"
#include "editor/fColoresHTMLEditor.h"
#include "editor/fFirmasHTMLEditor.h"
#include "editor/uComandosHTML.h"
#include "editor/uDocumentoHTML.h"
#include "editor/uMarcoHTML.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QTextEdit;
class QToolButton;
struct TEntorno;

/// Where the user is editing: in the document or in the HTML source pane.
enum class TModoEdicion { meHTML = 0, meTXT = 1 };

class TfraHTMLEditor : public QWidget, public IMarcoHTML, public IEditorRegistrado {
    Q_OBJECT
public:
    /// The dialogs, sounds, links and message boxes of the frame are those of `AEntorno`, which
    /// outlives it; the frame is listed in the environment's registry while it exists.
    explicit TfraHTMLEditor(const TEntorno& AEntorno, QWidget* AOwner = nullptr);
    ~TfraHTMLEditor() override;

    // ---- properties -----------------------------------------------------------------------
    /// True when the document holds only white space and no picture or table.
    bool Vacio() const;
    /// The whole document as HTML. After a save, pictures are named by their path relative to
    /// the saved file's folder, as in the file (so the same text serves a copy of the file).
    QString HTML() const;
    /// Replaces the document by the HTML text (its pictures are taken from the editor's store).
    /// Raises EHTMLExcesivo, leaving the document as it was, when the text passes the editor's
    /// limits for HTML.
    void SetHTML(const QString& AHTML);
    bool Modificado() const { return FModificado; }
    /// Stores the flag; the first status panel reads "Modificado" when true, nothing when false.
    void SetModificado(bool AValor);
    QString RutaDefault() const { return FRutaDefault; }
    /// The folder in which the template dialogs open.
    void SetRutaDefault(const QString& ARuta) { FRutaDefault = ARuta; }
    QString RutaImagenes() const override { return FRutaImagenes; }
    void SetRutaImagenes(const QString& ARuta) { FRutaImagenes = ARuta; }
    /// Stores the signature list and rebuilds the signature chooser from it.
    void SetFirmas(TListaFirmas AFirmas);
    /// Reads the signature list again and rebuilds the chooser when it changed (the chooser does
    /// so each time it opens or takes the focus).
    void ActualizarFirmas();
    TModoEdicion ModoEdicion() const { return FModoEdicion; }
    void SetModoEdicion(TModoEdicion AModo) { FModoEdicion = AModo; }

    /// The files "*.htm*" (any letter case) of a folder, as the signature chooser lists them.
    static TListaFirmas FirmasDeCarpeta(const QString& ACarpeta);

    // ---- files ------------------------------------------------------------------------------
    /// Loads the file into the document, replacing it, with its pictures read at once; then
    /// emits OnAbrir. False when the file cannot be read (the error is shown in the status bar).
    bool CargarHTML(const QString& AArchivo);
    /// Saves the document to the file as UTF-8 HTML, its pictures in "<name>_files" beside it;
    /// plays the information sound and emits OnGuardar. False when it cannot be written: the
    /// error is shown in the status bar and in an error box, and the old file stays as it was.
    bool GuardarHTML(const QString& AArchivo);
    /// Text colour black, highlight white, and a new empty document.
    void Iniciar();
    /// Adds one line at the top of the log: date and time, ": " and the message.
    void AddLog(const QString& AMsg);
    QStringList LineasLog() const { return FLog; }
    void CopiarLog();
    void BorrarLog();

    // ---- source pane -------------------------------------------------------------------------
    /// Shows (filled with the current HTML) or hides (applying its text) the source pane.
    void MostrarHTML(bool AMostrar);
    bool HTMLVisible() const { return FCodigo.Visible(); }
    /// The pane's text becomes the document's HTML.
    void ActualizarCodigo();
    /// The document is rebuilt from the pane's text. False (the reason in the status bar, the
    /// document as it was) when the text passes the editor's limits for HTML.
    bool AplicarCodigo();
    /// The keyboard focus goes to the document.
    void EnfocarDocumento();
    /// The name a screen reader gives the document control.
    void SetNombreDocumento(const QString& ANombre);
    /// Brings the parent to the front of its siblings and repaints it.
    void RefrescarContenedor() override;

    // ---- editing commands (the toolbar buttons and lists) ------------------------------------
    void Cortar();
    void Copiar();
    void Pegar();
    void Deshacer();
    void Rehacer();
    /// Appends the next filler paragraph at the end of the document.
    void TextoDeEjemplo();
    void AlternarEstilo(TEstiloLetra AEstilo);
    void Alinear(TAlineacion AAlineacion);
    void AlternarVinetas();
    void AlternarNumeracion();
    /// The table dialog, then a table at the caret.
    void Tabla();
    void InsertarTabla(int AFilas, int AColumnas);
    /// Entry `AIndice` of the font, size, merge-field and signature lists chosen.
    void ElegirFuente(int AIndice);
    void ElegirTamano(int AIndice);
    void ElegirCampo(int AIndice);
    void ElegirFirma(int AIndice);
    /// Appends the signature file's HTML and pictures at the end; a missing file is ignored.
    void AgregarFirma(const QString& AArchivo);
    void SetColorLetra(const QColor& AColor);
    void SetColorFondo(const QColor& AColor);
    QColor ColorLetra() const { return FColorLetra; }
    QColor ColorFondo() const { return FColorFondo; }
    /// The page background of the document (white when none is set).
    QColor ColorFondoDocumento() const;
    void SetColorFondoDocumento(const QColor& AColor);
    /// Inserts a JPEG or PNG picture file at the caret at its own size; false (and the log line
    /// "No se pudo cargar la imagen", the reason into `AMotivo`) when it cannot be loaded.
    bool InsertarImagen(const QString& AArchivo, QString* AMotivo = nullptr) override;
    /// Opens a link of the document: http, https and mailto only.
    bool AbrirEnlace(const QString& AHref);

    /// The text of status panel 0 ("Modificado") or 1 (the last error).
    QString TextoEstado(int APanel) const;
    QString FontName() const { return FFontName; }
    int FontSize() const { return FFontSize; }
    /// The editor's picture store.
    const TAlmacenImagenes& Imagenes() const { return FImagenes; }

    // ---- the frame as its link and picture commands see it --------------------------------------
    QWidget* Ventana() override { return this; }
    QTextCursor Cursor() const override;
    void SetCursor(const QTextCursor& ACursor) override;

    // ---- errors no handler caught ---------------------------------------------------------------
    /// Shows the message in the status bar of every frame open in the environment's registry;
    /// false when it has none, none is open or the routing is suspended, so the caller shows it
    /// in its own error box.
    static bool MostrarErrorNoAtrapado(const TEntorno& AEntorno, const QString& AMensaje);
    /// Puts the message into the second status panel.
    void apeEditorException(const QString& AMensaje) override;

signals:
    /// The document changed (sender: the control, or the frame after the source was applied).
    void OnChange(QObject* Sender);
    void OnAbrir(QObject* Sender);
    void OnGuardar(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Builds the two toolbars into the layout and keeps the parts of them it changes later.
    void ConstruirHerramientas(QBoxLayout* ALayout);
    void redEnter();
    void redContentChanged();
    void memHTMLEnter();
    void memHTMLExit();
    void pnlHTMLResize();
    void AbrirPlantilla();
    void GuardarPlantilla();
    void ElegirColorLetra();
    void ElegirColorFondo();
    void ElegirColorFondoDocumento();
    void ActualizarMuestrasColor();
    void MostrarFalla(const std::exception& e, bool AConCaja);
    /// Runs a command; its failure is logged and its message goes to the open editors' log
    /// panels (an error box when none is open).
    void Proteger(const std::function<void()>& AComando);
    /// Applies a character format to the selection, or to what is typed next at the caret.
    void AplicarCaracter(const QTextCharFormat& AFormato);
    /// One log line for each picture that was refused.
    void RegistrarRechazadas(int ACantidad);
    void VolverAlDocumento();

    const TEntorno& FEntorno;
    // State, in the order of the frame's own fields.
    bool FPrimeraVez = true;
    bool FModificado = false;
    QString FRutaDefault;
    QString FRutaImagenes;
    TSelectorFirmas FFirmas{nullptr};
    TModoEdicion FModoEdicion = TModoEdicion::meHTML;

    QString FFontName = QStringLiteral("Arial");
    int FFontSize = 12;
    int FContadorLorem = 0;
    QColor FColorLetra = Qt::black;
    QColor FColorFondo = Qt::white;
    bool FSeguimiento = false; ///< the content-change handler is attached
    TPanelCodigo FCodigo;      ///< the source pane: open or not, its width, its last text
    QStringList FLog;
    TAlmacenImagenes FImagenes;
    QHash<QString, QString> FNombresGuardados; ///< picture key -> name in the last saved file
    mutable TMyScreen FPantalla;               ///< busy cursor without processing events

    TDocumentoHTML* FDocumento = nullptr;
    QTextEdit* Fred = nullptr;
    QSplitter* FsplHTML = nullptr;
    QWidget* FpnlHTML = nullptr;
    QPlainTextEdit* FmemHTML = nullptr;
    QPlainTextEdit* FmemLog = nullptr;
    QLabel* FsbPanel0 = nullptr;
    QLabel* FsbPanel1 = nullptr;
    QComboBox* FcmbCampos = nullptr;
    QComboBox* FcmbFirmas = nullptr;
    QComboBox* FcmbFuente = nullptr;
    QComboBox* FcmbTamano = nullptr;
    QToolButton* FbtnLOG = nullptr;
    QToolButton* FbtnHTML = nullptr;
    TMuestrasColor FMuestras; ///< the colour buttons of the toolbars
};
