#pragma once
// The main window, a thin host: its parts (ribbon, backstage view, company grid, status bar) are
// built by TPartesMain, the selection of the grid is kept by TSeleccionEmpresas and the open
// message editors by TEditoresAbiertos; the window keeps the per-user files of its placement
// and table layout, connects its parts and hands each command to its unit (databases,
// companies, mail). It owns the session of the open database.
#include "shell/uConstruccionMain.h"
#include "shell/uVentanaComandos.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class TComandoCorreo;
struct TEntorno;
class TComandosBase;
class TComandosCuentas;
class TComandosEmpresas;
class TComandosTransferencia;
class TdmMain;
class TEditoresAbiertos;
class TfrmBuscar;
class TVigiaCargaEmpresas;
class TFuenteEmpresas;
class TMyProgress;
class TOlxUpdater;
class TSeleccionEmpresas;
class TSesion;
class TTaskbarProgress;

class TfrmMain : public QMainWindow, private IVentanaComandos, private TPartesMain {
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

    /// Opens a message editor for a new campaign (see IVentanaComandos::AbrirEditorCorreo).
    using TAbrirEditorCorreo =
        std::function<QWidget*(const TPersonaSeleccionados*, const TMapaCorreos*)>;

    /// The window over the program's data module `ADatos`, reaching the outside through
    /// `AEntorno` (both outlive it).
    TfrmMain(TdmMain& ADatos, const TEntorno& AEntorno, QWidget* AOwner = nullptr);
    ~TfrmMain() override;

    /// How the mail command opens its message editor; the window's own opener until replaced
    /// (a test puts a recorder here).
    TAbrirEditorCorreo& AbridorEditorCorreo() { return FAbrirEditorCorreo; }
    /// The session of the open database (campaigns, templates, signatures).
    TSesion& Sesion() { return *FSesion; }

    // ---- commands by subject
    TComandosBase& ComandosBase() { return *FComandosBase; }
    TComandosEmpresas& ComandosEmpresas() { return *FComandosEmpresas; }
    TComandoCorreo& ComandoCorreo() { return *FComandoCorreo; }
    TComandosTransferencia& ComandosTransferencia() { return *FComandosTransferencia; }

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
    void ReleerEmpresas(std::span<const int64_t> ARowids) override;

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
    QString ArchivoColocacion() const;
    QString ArchivoDisposicion() const;
    /// The warning shown while message editors are open.
    static QString TextoEditoresAbiertos();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ConectarComandos();
    void ConectarGrid();
    void ConectarBackstage();
    void MostrarPistaVersion();

    // ---- placement and layout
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
    /// Panel 2 := SeleccionadosTexto.
    void MostrarSeleccion();
    /// Panel 3: the `AFilas` companies that pass the filter row and the find text, "0" without
    /// a filter.
    void MostrarFiltradas(int AFilas);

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
    QWidget* AbrirEditorCorreo(const TPersonaSeleccionados* APersonas,
                               const TMapaCorreos* ADestinatarios) override;

    const TEntorno& FEntorno;
    TdmMain& FDatos;
    std::unique_ptr<TSesion> FSesion;
    TAbrirEditorCorreo FAbrirEditorCorreo;
    std::unique_ptr<TComandosBase> FComandosBase;
    std::unique_ptr<TComandosEmpresas> FComandosEmpresas;
    std::unique_ptr<TComandoCorreo> FComandoCorreo;
    std::unique_ptr<TComandosTransferencia> FComandosTransferencia;
    std::unique_ptr<TComandosCuentas> FComandosCuentas;

    std::unique_ptr<TFuenteEmpresas> FFuente;
    std::unique_ptr<TSeleccionEmpresas> FSeleccion;
    std::unique_ptr<TEditoresAbiertos> FEditores;
    TTaskbarProgress* tbMain = nullptr;
    std::unique_ptr<TOlxUpdater> FUpdater;
    TMyProgress* FProgress = nullptr;
    TVigiaCargaEmpresas* FVigiaCarga = nullptr;
    /// The find window, a child of this one, created on first use.
    QPointer<TfrmBuscar> FBuscar;
    bool FPrimeraVez = true;
    bool FMostrada = false;
    // Commands running (their dialogs and busy cursors let events in) and a close asked for
    // meanwhile, which waits until they end.
    int FOcupado = 0;
    bool FCerrarPendiente = false;
};
