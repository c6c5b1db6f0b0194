#pragma once
// The main window, a thin host: it builds the ribbon with its tab "Inicio", the backstage view
// with the database pages, the company table and the status bar, keeps the list of open message
// editors and the per-user files of its placement and table layout, and hands each command to
// its unit (databases, companies, mail). It owns the session of the open database.
#include "shell/uVentanaComandos.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QColor;
class QLabel;
class QMenu;
class TBackstageView;
class TColorPickerAction;
class TComandoCorreo;
class TComandosBase;
class TComandosCuentas;
class TComandosEmpresas;
class TComandosTransferencia;
class TVigiaCargaEmpresas;
class TdmMain;
class TfraCampaigns;
class TfraFirmas;
class TfraInicio;
class TfraPlantillas;
class TFuenteEmpresas;
class TGridBandas;
class TMyProgress;
class TOlxUpdater;
class TRatingAction;
class TRibbon;
class TSesion;
class TStatusBarPaneles;
class TTaskbarProgress;

class TfrmMain : public QMainWindow, private IVentanaComandos {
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

    using TServicios = TServiciosVentana;

    /// The window over the program's data module (dmMain, which outlives it).
    explicit TfrmMain(QWidget* AOwner = nullptr);
    ~TfrmMain() override;

    TServicios& Servicios() override { return FServicios; }
    /// The session of the open database (campaigns, templates, signatures).
    TSesion& Sesion() { return *FSesion; }

    // ---- commands by subject
    TComandosBase& ComandosBase() { return *FComandosBase; }
    TComandosEmpresas& ComandosEmpresas() { return *FComandosEmpresas; }
    TComandoCorreo& ComandoCorreo() { return *FComandoCorreo; }
    TComandosTransferencia& ComandosTransferencia() { return *FComandosTransferencia; }
    TComandosCuentas& ComandosCuentas() { return *FComandosCuentas; }

    /// When the window is first shown, and the command "Actualizar" (F5).
    void FormShow();
    /// Refreshes the captions, the panels, the table layout and the command states.
    void ActualizarGUI() override;
    /// The caption, the ribbon's document name and the status-bar panels for the open database
    /// (or for none).
    void MostrarBase() override;
    /// Adds an open message editor to FormList and gives it its close handler (a message editor
    /// is freed when it emits Cerrado, another window when it closes).
    void AgregarEditor(QWidget* AEditor) override;
    /// The open message editors, in the order they were opened.
    QList<QWidget*> FormList() const;
    TMyProgress* Progress() const { return FProgress; }

    /// Brings the window to the front (another start of the program asked for it).
    void TraerAlFrente();
    /// Runs a command of the window: an exception is shown as an error box and goes no further.
    void Proteger(const std::function<void()>& AComando);

    // ---- company grid
    /// The selected companies of the grid (group rows are never companies).
    int Seleccionados() const override;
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
    void RefrescarEmpresas(std::optional<int64_t> ARowid = std::nullopt) override;

    /// The action of a command by its caption ("Agregar", "Salir", "&Actualizar Tarvex
    /// Mailing", ...); nullptr for an unknown caption.
    QAction* Accion(const QString& ACaption) const;

    // ---- the parts of the window (tests and the pages reach them here)
    TRibbon& Ribbon() const { return *ribMain; }
    TBackstageView& Backstage() const { return *rbvMain; }
    TGridBandas& Grid() const { return *grdCorreos; }
    TStatusBarPaneles& BarraEstado() const { return *rsbMain; }
    TfraInicio& PaginaInicio() const { return *fraInicio; }
    TfraCampaigns& PaginaCampaigns() const { return *fraCampaigns; }
    QLabel& EtiquetaVersion() const { return *lblVersion; }
    /// The context menu of the company grid.
    QMenu& MenuEmpresas() const { return *ppmEmpresas; }
    TColorPickerAction& SelectorColor() const { return *cmbColor; }
    TRatingAction& SelectorCalificacion() const { return *ratCalificacion; }

    /// "Tarvex.dat" and "empresas.dat" in the documents base folder.
    static QString ArchivoColocacion();
    static QString ArchivoDisposicion();
    /// The warning shown while message editors are open.
    static QString TextoEditoresAbiertos();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- building the window
    QAction* NuevaAccion(const QString& caption, const QString& icono,
                         const QKeySequence& atajo = {}, bool toggle = false);
    void CrearRibbon();
    void CrearBackstage();
    void CrearEstado();
    void CrearGrid();
    void ConectarComandos();
    void CrearMenuEmpresas();
    void MostrarPistaVersion();

    // ---- placement and layout
    void RestaurarColocacion();
    void GuardarColocacion();
    void RestaurarDisposicion();
    void GuardarDisposicion();

    // ---- frame
    void FormActivate();
    /// The commands that need an open database.
    void AbrirBaseActivarGUI(bool AEnabled);
    /// The commands that need a selected company.
    void Habilitar(bool AEnabled);
    bool FormCloseQuery();
    void FormClose();
    /// Refuses with the warning while editors are open; true when none is.
    bool SinEditoresAbiertos();
    /// The close handler of a listed editor: it is freed on close and leaves the list.
    void EditorCorreoClose(QWidget* Sender);
    /// "Salir": ends the program without the close question (refused while editors are open).
    void bbtSalirClick();
    /// The update command: starts the updater and ends the program (refused while editors are
    /// open).
    void ActualizarPrograma();
    /// Opens "Manual de Usuario.pdf" of the program folder.
    void ribMainHelpButtonClick();

    // ---- backstage view
    void rbvMainPopup();
    void rbvMainTabChanged();
    void rbvMainTabClick(int AIndice);

    // ---- grid view commands and events
    void lbtBuscarClick(bool ABajo);
    void bbtBusquedaRapidaClick(bool ABajo);
    void grdCorreosDBBTVSelectionChanged();
    void grdCorreosDBBTVDataControllerFilterChanged(int AFilas);
    void GuardarSeleccion();
    void RestaurarSeleccion();
    /// Panel 2 := SeleccionadosTexto.
    void MostrarSeleccion();
    /// Makes a company current without changing the selection.
    bool IrAFilaSinSeleccionar(int AFila);

    // ---- what the command units ask of the window
    QWidget* Ventana() override { return this; }
    QString Titulo() const override { return windowTitle(); }
    void CerrarBackstage() override;
    void EstadoBase(bool AAbierta) override;
    bool PedirBaseNueva(TDatosBase& ABase) override;
    std::vector<int64_t> RowidsSeleccionados() const override;
    std::vector<int> FilasSeleccionadas() const override;
    bool RowidActual(int64_t& ARowid) const override;
    int FilaActual() const override;
    void SeleccionarEmpresa(int64_t ARowid) override;
    void SeleccionarActual() override;
    void ProgresoContinuo(bool AVisible) override;

    TdmMain& FDatos;
    std::unique_ptr<TSesion> FSesion;
    TServicios FServicios;
    std::unique_ptr<TComandosBase> FComandosBase;
    std::unique_ptr<TComandosEmpresas> FComandosEmpresas;
    std::unique_ptr<TComandoCorreo> FComandoCorreo;
    std::unique_ptr<TComandosTransferencia> FComandosTransferencia;
    std::unique_ptr<TComandosCuentas> FComandosCuentas;

    TRibbon* ribMain = nullptr;
    TBackstageView* rbvMain = nullptr;
    TfraInicio* fraInicio = nullptr;
    TfraCampaigns* fraCampaigns = nullptr;
    TfraPlantillas* fraPlantillas = nullptr;
    TfraFirmas* fraFirmas = nullptr;
    TGridBandas* grdCorreos = nullptr;
    QMenu* ppmEmpresas = nullptr;
    TStatusBarPaneles* rsbMain = nullptr;
    QLabel* lblVersion = nullptr;
    TTaskbarProgress* tbMain = nullptr;
    TColorPickerAction* cmbColor = nullptr;
    TRatingAction* ratCalificacion = nullptr;
    // The commands, by caption in FAcciones; these are the ones the window enables.
    QAction* lbtAgregar = nullptr;
    QAction* bbtEditar = nullptr;
    QAction* bbtEliminar = nullptr;
    QAction* lbtWhatsApp = nullptr;
    QAction* lbtBuscar = nullptr;
    QAction* bbtBusquedaRapida = nullptr;
    QAction* bbtFiltro = nullptr;
    QAction* bbtQuitarFiltros = nullptr;
    QAction* bbtAgrupar = nullptr;
    QAction* bbtQuitarGrupos = nullptr;
    QAction* lbtCorreo = nullptr;
    QAction* bbtEliminarCorreos = nullptr;
    QAction* bbtCuentas = nullptr;
    QAction* lbtManualUsuario = nullptr;
    QAction* actSeleccionarTodas = nullptr;
    QAction* actQuitarSeleccion = nullptr;
    QAction* actQuitarCalificacion = nullptr;
    QAction* actActualizar = nullptr;
    QAction* bbtOpciones = nullptr;
    QAction* bbtActualizarPrograma = nullptr;
    QAction* bbtSalir = nullptr;

    std::unique_ptr<TOlxUpdater> FUpdater;
    TMyProgress* FProgress = nullptr;
    TVigiaCargaEmpresas* FVigiaCarga = nullptr;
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
