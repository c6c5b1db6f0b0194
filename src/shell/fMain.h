#pragma once
// The main window: the ribbon with its tab "Inicio", the backstage view with the database pages,
// the company table, the status bar with the progress bar and the version label, the list of
// open message editors, and the per-user files of its placement and table layout.
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QAction;
class QColor;
class QDialog;
class QLabel;
class QMenu;
class TBackstageView;
class TColorPickerAction;
class TfraCampaigns;
class TfraFirmas;
class TfraPlantillas;
class TfraInicio;
class TfrmBuscar;
class TFuenteEmpresas;
class TGridBandas;
class TMapaCorreos;
class TMyProgress;
class TPersonaSeleccionados;
class TOlxUpdater;
class TRatingAction;
class TRibbon;
class TStatusBarPaneles;
class TTaskbarProgress;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    /// The pages of the backstage view, by position.
    enum TPagina {
        bvtInicio = 0,
        bvtCerrar,
        bvtCampaigs,
        bvtPlantillas,
        bvtFirmas,
        rvtImportar,
        bvtExportar,
    };

    /// What the window does outside itself. Tests replace the members.
    struct TServicios {
        /// The open-database dialog: the chosen file, or an empty text when cancelled.
        std::function<QString(QWidget* parent, const QString& titulo, const QString& carpeta,
                              const QString& filtros)>
            elegirBase;
        /// Runs a modal dialog and returns its result (QDialog::Accepted or Rejected).
        std::function<int(QDialog& dialogo)> ejecutarModal;
        /// Opens a file with the desktop's program for it; false when that failed.
        std::function<bool(const QString& archivo)> abrirArchivo;
        /// Ends the program at once, without asking the window whether it may close.
        std::function<void()> terminar;
        /// Opens an address with the desktop's program for it ("open"); false when that failed.
        std::function<bool(const QUrl& direccion)> abrirUrl;
        /// The system's "asterisk" beep.
        std::function<void()> beep;
        /// The companion library's company editor (see EditarEmpresa of uDLL).
        std::function<bool(QWidget* ventana, const QString& nombreBase, const QString& texto,
                           int32_t& id)>
            editarEmpresa;
        /// The companion library's chooser of executives (see SeleccionarPersonas of uDLL).
        std::function<bool(QWidget* ventana, int maximo, TPersonaSeleccionados& personas)>
            seleccionarPersonas;
        /// Opens a message editor for a new campaign, not modal, with the executives and the
        /// recipients when given; returns its window, which the caller lists.
        std::function<QWidget*(const TPersonaSeleccionados* personas,
                               const TMapaCorreos* destinatarios)>
            abrirEditorCorreo;
    };

    explicit TfrmMain(QWidget* AOwner = nullptr);
    ~TfrmMain() override;

    TServicios& Servicios() { return FServicios; }

    // ---- frame ----
    /// When the window is first shown, and the command "Actualizar" (F5).
    void FormShow();
    /// Every activation; the first one opens the backstage view.
    void FormActivate();
    /// Refreshes the captions, the panels, the table layout and the command states.
    void ActualizarGUI();
    /// The commands that need an open database.
    void AbrirBaseActivarGUI(bool AEnabled);
    /// The commands that need a selected company.
    void Habilitar(bool AEnabled);
    /// Whether the window may close: not while message editors are open (the warning is shown).
    bool FormCloseQuery();
    /// The window closes: the open database is closed.
    void FormClose();

    /// Adds an open message editor to FormList and gives it its close handler (a message editor
    /// is freed when it emits Cerrado, another window when it closes).
    void AgregarEditor(QWidget* AEditor);
    /// The close handler of a listed editor: it is freed on close and leaves the list.
    void EditorCorreoClose(QWidget* Sender);
    /// The open message editors, in the order they were opened.
    QList<QWidget*> FormList() const;
    TMyProgress* Progress() const { return FProgress; }

    // ---- databases (backstage view) ----
    /// "Abrr Base": the open dialog; true when a database was opened.
    bool AbrirBase();
    /// Opens the database at a path; true when it was opened.
    bool AbrirBase(const QString& ABase);
    void CerrarBase();
    /// "Nueva Base": the new-database dialog; true when a database was created.
    bool NuevaBase();

    void rbvMainPopup();
    void rbvMainTabChanged();
    void rbvMainTabClick(int AIndice);
    /// "Salir": ends the program without the close question (refused while editors are open).
    void bbtSalirClick();
    /// The update command: starts the updater and ends the program (refused while editors are
    /// open).
    void ActualizarPrograma();
    /// Opens "Manual de Usuario.pdf" of the program folder.
    void ribMainHelpButtonClick();
    void lbtManualUsuarioClick() { ribMainHelpButtonClick(); }

    /// Brings the window to the front (another start of the program asked for it).
    void TraerAlFrente();

    /// Runs a command of the window: an exception is shown as an error box and goes no further.
    void Proteger(const std::function<void()>& AComando);

    // ---- company grid ----
    /// The selected companies of the grid (group rows are never companies).
    int Seleccionados() const;
    /// "No hay empresas seleccionadas", "Una empresa seleccionada" or "%s empresas
    /// seleccionadas" (the count with the user's thousands separator).
    QString SeleccionadosTexto() const;
    static QString SeleccionadosTexto(int ACuenta);
    /// The rowids of the selected companies in selection order, one per line followed by ", "
    /// (the last without it), then a line ")"; every line ends with CR LF.
    QString ListaSeleccionados() const;
    /// Reads the companies again (only the company `ARowid` when given, after an edit outside
    /// the data set) keeping the current company and the selected positions: the rows at the
    /// kept positions are selected again, whichever companies they now show.
    void RefrescarEmpresas(std::optional<int64_t> ARowid = std::nullopt);
    void GuardarSeleccion();
    void RestaurarSeleccion();
    /// Panel 2 := SeleccionadosTexto.
    void MostrarSeleccion();

    /// "Agregar" (Insert).
    void lbtEmpresaAgregarClick();
    /// "Editar" (F2) and a double-click on a company.
    void bbtEmpresaEditarClick();
    /// "Eliminar".
    void bbtEmpresaEliminarClick();
    /// "WhatsApp" (Ctrl+W), on the current company.
    void lbtWhatsAppClick();
    /// A rating picked in the rating editor.
    void bcrCalificacionPropertiesEditValueChanged(int ACalificacion);
    /// "Quitar calificación".
    void bbtCalificacionQuitarClick();
    /// A colour picked in the colour picker (invalid: no colour).
    void becColorPropertiesEditValueChanged(const QColor& AColor);
    /// The toggles "Buscar", "Búsqueda rápida" (F3), "Filtro" and "Agrupar" and the commands
    /// under them.
    void lbtBuscarClick(bool ABajo);
    void bbtBusquedaRapidaClick(bool ABajo);
    void bbtFiltrosClick(bool ABajo);
    void bbtFiltrosQuitarClick();
    void bbtAgruparClick(bool ABajo);
    void bbtGruposQuitarClick();
    /// "Seleccionar todas las empresas" (Ctrl+E) and "Quitar selección" (Esc).
    void bbtSeleccionarTodasClick();
    void bbtQuitarSeleccionClick();
    void grdCorreosDBBTVSelectionChanged();
    void grdCorreosDBBTVDataControllerFilterChanged(int AFilas);
    void grdCorreosDBBTVFindPanelVisibilityChanged(bool AVisible);

    /// "Enviar correo" (Ctrl+M): the chosen executives of the selected companies become the
    /// recipients of a new message editor.
    void lbtCorreoClick();

    /// The click-to-chat address of a WhatsApp number: "-" and " " are removed and the rest is
    /// one path segment of the address.
    static QUrl DireccionWhatsApp(QString ANumero);

    /// The action of a command by its caption ("Agregar", "Salir", "&Actualizar Tarvex
    /// Mailing", ...); nullptr for an unknown caption.
    QAction* Accion(const QString& ACaption) const;

    /// "Tarvex.dat" and "empresas.dat" in the documents base folder.
    static QString ArchivoColocacion();
    static QString ArchivoDisposicion();

    /// The warning shown while message editors are open.
    static QString TextoEditoresAbiertos();

    TRibbon* ribMain;
    TBackstageView* rbvMain;
    TfraInicio* fraInicio;
    TfraCampaigns* fraCampaigns;
    TfraPlantillas* fraPlantillas;
    TfraFirmas* fraFirmas;
    TGridBandas* grdCorreos;
    /// The context menu of the company grid.
    QMenu* ppmEmpresas;
    TStatusBarPaneles* rsbMain;
    QLabel* lblVersion;
    TTaskbarProgress* tbMain;

    // Ribbon and backstage commands.
    QAction* lbtAgregar;
    QAction* bbtEditar;
    QAction* bbtEliminar;
    QAction* lbtWhatsApp;
    TColorPickerAction* cmbColor;
    TRatingAction* ratCalificacion;
    QAction* lbtBuscar;
    QAction* bbtBusquedaRapida;
    QAction* bbtFiltro;
    QAction* bbtQuitarFiltros;
    QAction* bbtAgrupar;
    QAction* bbtQuitarGrupos;
    QAction* lbtCorreo;
    QAction* bbtEliminarCorreos;
    QAction* bbtCuentas;
    QAction* lbtManualUsuario;
    QAction* actSeleccionarTodas;
    QAction* actQuitarSeleccion;
    QAction* actQuitarCalificacion;
    QAction* actActualizar;
    QAction* bbtOpciones;
    QAction* bbtActualizarPrograma;
    QAction* bbtSalir;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* NuevaAccion(const QString& caption, const QString& icono,
                         const QKeySequence& atajo = {}, bool toggle = false);
    void CrearRibbon();
    void CrearBackstage();
    void CrearEstado();
    void RestaurarColocacion();
    void GuardarColocacion();
    void CrearGrid();
    void ConectarComandos();
    void CrearMenuEmpresas();
    void RestaurarDisposicion();
    void GuardarDisposicion();
    /// Runs a rating or colour change on the selected companies with the busy cursor and the
    /// moving progress bar; refreshes when a company changed.
    void CambiarSeleccion(const std::function<bool(std::span<const int64_t>)>& ACambio);
    /// Makes a company current without changing the selection.
    bool IrAFilaSinSeleccionar(int AFila);

    /// Refuses with the warning while editors are open; true when none is.
    bool SinEditoresAbiertos();

    TServicios FServicios;
    std::unique_ptr<TOlxUpdater> FUpdater;
    TMyProgress* FProgress = nullptr;
    QList<QPointer<QWidget>> FFormList;
    // The current company, kept across a refresh of the companies (the grid keeps the
    // selection by rowid).
    int64_t FID = 0;
    std::unique_ptr<TFuenteEmpresas> FFuente;
    // Restoring the layout tells the grid's filter again; panel 3 is not changed by that.
    bool FRestaurandoDiseno = false;
    bool FPrimeraVez = true;
    bool FMostrada = false;
    // Commands running (their dialogs and busy cursors let events in) and a close asked for
    // meanwhile, which waits until they end.
    int FOcupado = 0;
    bool FCerrarPendiente = false;
    std::map<QString, QAction*> FAcciones;
};

/// The main window, alive for the whole run.
extern TfrmMain* frmMain;
