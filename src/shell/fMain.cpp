/*
 * Builds the main window over the data module. It creates the session and the command units, lays
 * out its parts, connects the grid, the backstage view and the ribbon actions, and restores the
 * saved placement. Each user command runs through Proteger, which counts nested commands so that a
 * close asked for meanwhile waits until the outermost one ends. Opening or closing a database
 * switches groups of pages and actions on and off. The grid lets go of its source before the
 * connection closes and takes it again when the companies are read.
 */
#include "shell/fMain.h"

#include "campaigns/fCampaigns.h"
#include "common/uArchivosPrivados.h"
#include "common/uMyMessage.h"
#include "common/uProteger.h"
#include "common/uUpdater.h"
#include "common/uUtilerias.h"
#include "data/dMain.h"
#include "editor/fEditarMail.h"
#include "editor/uAbrirEditor.h"
#include "library/fFirmas.h"
#include "library/fPlantillas.h"
#include "logging/uquilLogAuto.h"
#include "session/uSesion.h"
#include "shell/fBuscar.h"
#include "shell/fInicio.h"
#include "shell/fNuevaBase.h"
#include "shell/uAplicacion.h"
#include "shell/uCargaEmpresas.h"
#include "shell/uColocacionVentana.h"
#include "shell/uComandoCorreo.h"
#include "shell/uComandosBase.h"
#include "shell/uComandosCuentas.h"
#include "shell/uComandosEmpresas.h"
#include "shell/uComandosTransferencia.h"
#include "shell/uEditoresAbiertos.h"
#include "shell/uGridEmpresas.h"
#include "shell/uSeleccionEmpresas.h"
#include "widgets/uBackstage.h"
#include "widgets/uEscritorio.h"
#include "widgets/uEstilo.h"
#include "widgets/uGridBandas.h"
#include "widgets/uMyProgress.h"
#include "widgets/uRibbon.h"
#include "widgets/uRibbonEditores.h"
#include "widgets/uStatusBarPaneles.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace {

// The design width and height, handed to RestaurarColocacionVentana together with the placement
// file.
constexpr int kAnchoDiseno = 1008;
constexpr int kAltoDiseno = 601;
// Shown in the status bar's database panel while no database is open.
const char* const kNoHayBase = "No hay base abierta";

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TfrmMain::TfrmMain(TdmMain& ADatos, const TEntorno& AEntorno, QWidget* AOwner)
    : QMainWindow(AOwner), FEntorno(AEntorno), FDatos(ADatos) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tarvex Mailing"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The session is made before the command units and the parts, which take references to it. Its
    // main window is set at once, so the companion library's dialogs have an owner from the start.
    FSesion = std::make_unique<TSesion>(FDatos);
    FSesion->SetVentanaPrincipal(this);
    // The command units see the window only through IVentanaComandos.
    IVentanaComandos& ventana = *this;
    FComandosBase = std::make_unique<TComandosBase>(FDatos, ventana);
    FComandosEmpresas = std::make_unique<TComandosEmpresas>(FDatos, ventana);
    FComandoCorreo = std::make_unique<TComandoCorreo>(FDatos, ventana);
    FComandosCuentas = std::make_unique<TComandosCuentas>(*FSesion, ventana);

    // Kept so that AbrirEditorCorreo can open the editor; the campaigns made in it get the
    // session's campaign owner.
    FAbrirEditorCorreo = [this](const TPersonaSeleccionados* personas,
                                const TMapaCorreos* destinatarios) -> QWidget* {
        return ShowMailEditor(FEntorno, &FDatos, personas, destinatarios,
                              FSesion->PropietarioCampaigns());
    };

    // The page "Inicio" runs its choices as commands of the window.
    TAccionesInicio inicio;
    // Each choice runs inside Proteger, so it counts as a command in progress and a close asked
    // for meanwhile waits for it.
    inicio.nuevaBase = [this] { Proteger([this] { FComandosBase->Nueva(); }); };
    inicio.abrirBase = [this] { Proteger([this] { FComandosBase->Abrir(); }); };
    inicio.abrirReciente = [this](const QString& ruta) {
        Proteger([this, ruta] { FComandosBase->Abrir(ruta); });
    };
    // The company source wraps the data module's company data set. It must exist before
    // ConstruirPartes, which receives it, and FSeleccion needs the grdCorreos made there.
    FFuente = std::make_unique<TFuenteEmpresas>(FDatos.fdqEmpresas());
    ConstruirPartes(*this, FDatos, *FSesion, *FFuente, inicio);
    FSeleccion = std::make_unique<TSeleccionEmpresas>(FDatos, *grdCorreos);
    FEditores = std::make_unique<TEditoresAbiertos>();

    // Connected only after ConstruirPartes has made the widgets these connections use.
    ConectarGrid();
    ConectarBackstage();
    ConectarComandos();

    // The progress indicator other windows drive.
    tbMain = new TTaskbarProgress(FEntorno, this);
    // One progress object drives both the status bar's bar and the task-bar indicator.
    FProgress = new TMyProgress(rsbMain->BarraProgreso(), tbMain, this);
    FProgress->SetPosicion(0);
    // A directory larger than its first screen goes on arriving after it: the total and the bar
    // follow.
    FVigiaCarga = new TVigiaCargaEmpresas(
        FDatos, FProgress,
        [this] {
            rsbMain->SetTexto(TStatusBarPaneles::pnTotalEmpresas, FDatos.Empresas().TotalTexto());
        },
        [this](const QString& AMensaje) { FDatos.msg.ShowMsgError(AMensaje); }, this);
    // The workbook commands switch the grid and the ribbon off while they run.
    FComandosTransferencia = std::make_unique<TComandosTransferencia>(
        FDatos, *FSesion, ventana, FProgress, [this](bool AHabilitado) {
            ribMain->setEnabled(AHabilitado);
            grdCorreos->setEnabled(AHabilitado);
        });

    RestaurarColocacionVentana(*this, ArchivoColocacion(), QSize(kAnchoDiseno, kAltoDiseno));

    // Until a database is open only the always-enabled commands work; selecting all companies
    // and removing the selection start enabled.
    AbrirBaseActivarGUI(false);
    Habilitar(false);
    // The order matters: AbrirBaseActivarGUI(false) switches these two off along with the rest, so
    // they are switched on again only after it.
    actSeleccionarTodas->setEnabled(true);
    actQuitarSeleccion->setEnabled(true);
    // Makes changeEvent open the backstage once, the first time the window becomes active.
    FPrimeraVez = true;

    MostrarPistaVersion();
}

void TfrmMain::MostrarPistaVersion() {
    // The version hint never stops the window from being created.
    TPistaVersion pista;
    // The updater is made inside the try. If its constructor throws, FUpdater stays empty, and
    // ActualizarPrograma makes it again when it is needed.
    try {
        FUpdater = std::make_unique<TOlxUpdater>(FEntorno);
        pista = PistaVersion(*FUpdater);
    } catch (const std::exception& e) {
        pista.Texto = QStringLiteral("Ocurrió un problema al buscar una actualización: %1")
                          .arg(QString::fromUtf8(e.what()));
        pista.Error = true;
    }
    lblVersion->setToolTip(pista.Texto);
    QPalette palVersion = lblVersion->palette();
    // A failed check turns the version label red and puts the error text in its tooltip.
    palVersion.setColor(QPalette::WindowText, pista.Error ? QColor(Qt::red) : estilo::Texto());
    lblVersion->setPalette(palVersion);
}

TfrmMain::~TfrmMain() {
    try {
        // Each save has its own try, so a failure in one still lets the other and the cleanup
        // below run; failures are only logged.
        GuardarDisposicion();
    } catch (const std::exception& e) {
        quil::quilLog().LogError(e);
    }
    delete FProgress;
    FProgress = nullptr;
    try {
        GuardarColocacionVentana(*this, ArchivoColocacion());
    } catch (const std::exception& e) {
        quil::quilLog().LogError(e);
    }
    // The editors still open are freed without their own close handling, each once.
    FEditores->LiberarTodos();
    FUpdater.reset();
    // The grid outlives this body (it is a child window): it lets go of the companies first.
    FDatos.fdqEmpresas().SetAntesDeCambiar({});
    grdCorreos->Modelo().SetAntesDeUsarTodas({});
    grdCorreos->AntesDeCambiarFuente();
    grdCorreos->SetFuente(nullptr);
    // The pages let go of the session's lists before they go.
    fraCampaigns->SetCampaigns(nullptr);
    fraPlantillas->SetPlantillas(nullptr);
    fraFirmas->SetFirmas(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Placement and layout (files of the user)

QString TfrmMain::ArchivoColocacion() const {
    // RutaDocumentos is joined without a separator, so it must already end with one; both user
    // files sit in that folder.
    return FDatos.RutaDocumentos() + QStringLiteral("Tarvex.dat");
}

QString TfrmMain::ArchivoDisposicion() const {
    return FDatos.RutaDocumentos() + QStringLiteral("empresas.dat");
}

void TfrmMain::RestaurarDisposicion() {
    const bool leido = grdCorreos->RestaurarDiseno(ArchivoDisposicion());
    // A missing file leaves the layout as it is; a damaged one as well, and is logged.
    if (!leido && !grdCorreos->UltimoError().isEmpty())
        quil::quilLog().LogError(grdCorreos->UltimoError().toStdString());
}

void TfrmMain::GuardarDisposicion() {
    // The folder is made first, so the first save in a new profile does not fail for lack of it. A
    // failed save is logged and not shown.
    CrearCarpetaPrivada(QFileInfo(ArchivoDisposicion()).absolutePath());
    if (!grdCorreos->GuardarDiseno(ArchivoDisposicion()))
        quil::quilLog().LogError(
            "No se pudo guardar %s: %s",
            {ArchivoDisposicion().toStdString(), grdCorreos->UltimoError().toStdString()});
}

// ---------------------------------------------------------------------------------------------
// Frame

void TfrmMain::Proteger(const std::function<void()>& AComando) {
    // A close asked for meanwhile waits until the outermost command has ended.
    ++FOcupado;
    EjecutarProtegido(QStringLiteral("No se pudo completar la operación en la ventana principal."),
                      AComando, FDatos.msg);
    --FOcupado;
    // FOcupado counts nesting: a command started inside another one (through a dialog's event
    // loop) raises it to 2. A pending close is acted on only when the count falls back to 0.
    if (FOcupado == 0 && FCerrarPendiente) {
        FCerrarPendiente = false;
        // The close is posted with a zero timer instead of being called here, so it runs after the
        // current caller has unwound; closeEvent then finds FOcupado at 0.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

QAction* TfrmMain::Accion(const QString& ACaption) const {
    // Finds the action by its caption; an unknown caption gives nullptr.
    const auto it = Acciones.find(ACaption);
    return it == Acciones.end() ? nullptr : it->second;
}

QString TfrmMain::TextoEditoresAbiertos() {
    return QStringLiteral("Tiene editores de correos abiertos.\r\nDebe cerrar estas ventanas "
                          "primero.");
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // FormShow runs on the first show only; later shows do not run it again.
    if (!FMostrada) {
        FMostrada = true;
        Proteger([this] { FormShow(); });
    }
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FPrimeraVez) {
        // Cleared before the timer fires, so a second activation that comes before it runs does
        // not post another popup.
        FPrimeraVez = false;
        // after the events already waiting
        QTimer::singleShot(0, this, [this] { Proteger([this] { FormActivate(); }); });
    }
}

void TfrmMain::FormShow() {
    // The pages get the session's lists only here, once the window is shown; the destructor hands
    // them nullptr before the session goes.
    fraCampaigns->SetCampaigns(&FSesion->Campaigns());
    fraPlantillas->SetPlantillas(&FSesion->Plantillas());
    fraFirmas->SetFirmas(&FSesion->Firmas());
    ActualizarGUI();
    // Opens the backstage, so the start page with the recent databases is the first thing seen.
    rbvMain->Popup();
}

void TfrmMain::FormActivate() {
    rbvMain->Popup();
}

void TfrmMain::MostrarBase() {
    // With no database the title is empty. The caption then reads "Tarvex Mailing " and the
    // database panel shows kNoHayBase.
    const QString titulo = FDatos.BaseActiva() ? FDatos.Base().Titulo() : QString();
    setWindowTitle(QStringLiteral("Tarvex Mailing %1").arg(titulo));
    // The ribbon shows only the file-name part of the title.
    ribMain->SetNombreDocumento(QFileInfo(titulo).fileName());
    rsbMain->SetTexto(TStatusBarPaneles::pnBase,
                      FDatos.BaseActiva() ? titulo : QString::fromUtf8(kNoHayBase));
    rsbMain->SetTexto(TStatusBarPaneles::pnTotalEmpresas, FDatos.Empresas().TotalTexto());
    rsbMain->SetTexto(TStatusBarPaneles::pnSeleccionadas, SeleccionadosTexto());
    // Without a filter the panel says 0: the grid need not count its rows for it.
    MostrarFiltradas(grdCorreos->HayFiltro() ? grdCorreos->FilasFiltradas() : 0);
}

void TfrmMain::ActualizarGUI() {
    TCursorOcupado cursor(FDatos.MyScreen);
    MostrarBase();
    const QString version = FDatos.Version();
    rsbMain->SetTexto(TStatusBarPaneles::pnVersion, version);
    lblVersion->setText(version);
    // The source is set only when the grid has none. Repeated calls, for example the refresh
    // action running FormShow again, therefore keep the grid's rows and selection.
    if (!grdCorreos->Modelo().Fuente()) {
        grdCorreos->SetFuente(FFuente.get());
        grdCorreos->LimpiarSeleccion();
    }
    // Runs on every call, so a refresh also reloads the saved column layout.
    RestaurarDisposicion();
    Habilitar(Seleccionados() > 0);
    bbtBusquedaRapida->setChecked(grdCorreos->PanelBusquedaVisible());
    bbtAgrupar->setChecked(grdCorreos->CajaGruposVisible());
    bbtFiltro->setChecked(grdCorreos->FilaFiltroVisible());
}

void TfrmMain::AbrirBaseActivarGUI(bool AEnabled) {
    // The pages and actions that need an open database; bvtInicio is not in the list, so it stays
    // enabled either way.
    for (int pagina : {bvtCerrar, bvtCampaigs, bvtPlantillas, bvtFirmas, rvtImportar, bvtExportar})
        rbvMain->SetPaginaHabilitada(pagina, AEnabled);
    for (QAction* a :
         {lbtAgregar, lbtBuscar, bbtBusquedaRapida, bbtFiltro, bbtAgrupar, lbtCorreo,
          bbtEliminarCorreos, bbtCuentas, actSeleccionarTodas, actQuitarSeleccion, bbtOpciones})
        a->setEnabled(AEnabled);
}

void TfrmMain::Habilitar(bool AEnabled) {
    // The commands on selected companies. The casts let the colour picker and the rating actions
    // share one list with plain QActions.
    for (QAction* a : {bbtEditar, bbtEliminar, static_cast<QAction*>(cmbColor),
                       static_cast<QAction*>(ratCalificacion), actQuitarCalificacion, lbtWhatsApp})
        a->setEnabled(AEnabled);
}

void TfrmMain::TraerAlFrente() {
    // Out of the task bar as it went in: a window maximized before it was minimized comes
    // back maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Closing and the editors

bool TfrmMain::SinEditoresAbiertos() {
    // Checked before quitting, updating or closing: an open message editor blocks each of them
    // with a warning.
    if (FEditores->Ninguno())
        return true;
    FDatos.msg.ShowMsg(TextoEditoresAbiertos(), TituloAplicacion(), mb::Warning);
    return false;
}

bool TfrmMain::FormCloseQuery() {
    return SinEditoresAbiertos();
}

void TfrmMain::FormClose() {
    // Only an open database is closed; with none open, nothing happens.
    if (FDatos.BaseActiva())
        FDatos.CerrarBase();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A command that lets events in (a dialog, the busy cursor) is not cut short: the window
    // closes once it has ended.
    if (FOcupado > 0) {
        FCerrarPendiente = true;
        event->ignore();
        return;
    }
    bool cerrar = false;
    // The query and FormClose run together as one protected command, with FOcupado at 1. The event
    // is accepted only when the query allowed it.
    Proteger([&] {
        cerrar = FormCloseQuery();
        if (cerrar)
            FormClose();
    });
    if (cerrar)
        event->accept();
    else
        event->ignore();
}

void TfrmMain::AgregarEditor(QWidget* AEditor) {
    FEditores->Agregar(AEditor);
}

QList<QWidget*> TfrmMain::FormList() const {
    return FEditores->Lista();
}

void TfrmMain::bbtSalirClick() {
    if (!SinEditoresAbiertos())
        return;
    escritorio::Terminar(FEntorno);
}

void TfrmMain::ActualizarPrograma() {
    if (!SinEditoresAbiertos())
        return;
    // The updater may be missing if making it failed in MostrarPistaVersion; it is made here on
    // demand.
    if (!FUpdater)
        FUpdater = std::make_unique<TOlxUpdater>(FEntorno);
    // The program ends afterwards whether or not the updater opened; a failure is shown first.
    if (!FUpdater->AbrirSUpdate())
        FDatos.msg.ShowMsgError(FUpdater->LastMsgError());
    escritorio::Terminar(FEntorno);
}

// ---------------------------------------------------------------------------------------------
// Backstage view

void TfrmMain::ConectarBackstage() {
    connect(rsbMain, &TStatusBarPaneles::PanelDobleClic, this, [this](int panel) {
        // Only a double click on the version panel or the extra panel offers the update.
        if (panel == TStatusBarPaneles::pnVersion || panel == TStatusBarPaneles::pnExtra)
            Proteger([this] { ActualizarPrograma(); });
    });
    // "Nueva" is the mail command; "Editar" opens the campaign in a modal message editor.
    fraCampaigns->AlNueva = [this] {
        rbvMain->ClosePopup();
        FComandoCorreo->Ejecutar();
    };
    fraCampaigns->AlEditar = [this](TCampaign& ACampaign) {
        rbvMain->ClosePopup();
        ShowEditor(FEntorno, &FDatos, ACampaign, true);
    };
    connect(rbvMain, &TBackstageView::Mostrado, this,
            [this] { Proteger([this] { rbvMainPopup(); }); });
    connect(rbvMain, &TBackstageView::PaginaCambiada, this,
            [this] { Proteger([this] { rbvMainTabChanged(); }); });
    connect(rbvMain, &TBackstageView::PaginaClic, this,
            [this](int i) { Proteger([this, i] { rbvMainTabClick(i); }); });
    connect(bbtSalir, &QAction::triggered, this, [this] { Proteger([this] { bbtSalirClick(); }); });
    connect(bbtActualizarPrograma, &QAction::triggered, this,
            [this] { Proteger([this] { ActualizarPrograma(); }); });
}

void TfrmMain::rbvMainPopup() {
    // Each time the backstage opens it starts on "Inicio". The change handler is called directly,
    // so the recent list is read again.
    rbvMain->SetPaginaActiva(bvtInicio);
    rbvMainTabChanged();
}

void TfrmMain::rbvMainTabChanged() {
    // Does nothing while the window is hidden, as it is before its first show.
    if (!isVisible())
        return;
    if (rbvMain->PaginaActiva() == bvtInicio)
        FDatos.AbrirBasesRecientes();
    else if (rbvMain->PaginaActiva() == bvtCampaigs && FSesion->Campaigns().Items().empty())
        fraCampaigns->Actualizar();
}

void TfrmMain::rbvMainTabClick(int AIndice) {
    switch (AIndice) {
    case bvtCerrar:
        rbvMain->SetPaginaActiva(bvtInicio);
        FComandosBase->Cerrar();
        rbvMain->ClosePopup();
        break;
    case bvtCampaigs:
        fraCampaigns->Actualizar();
        break;
    case bvtPlantillas:
        fraPlantillas->Actualizar();
        break;
    case bvtFirmas:
        fraFirmas->Actualizar();
        break;
    case rvtImportar:
        rbvMain->ClosePopup();
        // The workbook commands show their progress on the status bar's one bar: the companies
        // still arriving (whose reading shows there too) are taken first.
        FVigiaCarga->Esperar();
        FComandosTransferencia->Importar();
        break;
    case bvtExportar:
        rbvMain->ClosePopup();
        FVigiaCarga->Esperar();
        FComandosTransferencia->Exportar();
        break;
    default:
        // "Inicio" does nothing.
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// What the command units ask of the window

void TfrmMain::CerrarBackstage() {
    rbvMain->ClosePopup();
}

void TfrmMain::EstadoBase(bool AAbierta) {
    Habilitar(AAbierta);
    AbrirBaseActivarGUI(AAbierta);
    if (!AAbierta)
        rsbMain->SetTexto(TStatusBarPaneles::pnBase, QString::fromUtf8(kNoHayBase));
}

bool TfrmMain::PedirBaseNueva(TDatosBase& ABase) {
    auto dialogo = std::make_unique<TfrmNuevaBase>(FDatos, FEntorno, this);
    // A guard object: ClosePopup runs however the function returns, whether on cancel, on accept
    // or through an exception.
    struct TAlSalir {
        TfrmMain* main;
        ~TAlSalir() { main->rbvMain->ClosePopup(); }
    } alSalir{this};
    if (escritorio::EjecutarModal(FEntorno, *dialogo) != QDialog::Accepted)
        return false;
    // Only an accepted dialog fills ABase; on cancel, ABase is left as it was.
    ABase.Asignar(dialogo->BaseNueva());
    return true;
}

std::vector<int64_t> TfrmMain::RowidsSeleccionados() const {
    return FSeleccion->RowidsSeleccionados();
}

std::vector<int> TfrmMain::FilasSeleccionadas() const {
    return FSeleccion->FilasSeleccionadas();
}

bool TfrmMain::RowidActual(int64_t& ARowid) const {
    return FSeleccion->RowidActual(ARowid);
}

int TfrmMain::FilaActual() const {
    return FSeleccion->FilaActual();
}

void TfrmMain::SeleccionarEmpresa(int64_t ARowid) {
    FSeleccion->SeleccionarEmpresa(ARowid);
}

void TfrmMain::SeleccionarActual() {
    FSeleccion->SeleccionarActual();
}

QWidget* TfrmMain::AbrirEditorCorreo(const TPersonaSeleccionados* APersonas,
                                     const TMapaCorreos* ADestinatarios) {
    return FAbrirEditorCorreo ? FAbrirEditorCorreo(APersonas, ADestinatarios) : nullptr;
}

void TfrmMain::ProgresoContinuo(bool AVisible) {
    // Marquee mode is set before the bar is shown and cleared after it is hidden, so the bar never
    // appears in the wrong mode.
    if (AVisible) {
        FProgress->Marquee(true);
        FProgress->Show();
    } else {
        FProgress->Hide();
        FProgress->Marquee(false);
    }
}

void TfrmMain::ribMainHelpButtonClick() {
    const QString archivo =
        QStringLiteral("%1%2").arg(FDatos.RutaApp(), QStringLiteral("Manual de Usuario.pdf"));
    // A missing manual gives a warning with its path; a manual that exists but cannot be opened
    // gives an error.
    if (!QFileInfo(archivo).isFile()) {
        FDatos.msg.ShowMsg(
            QStringLiteral("No se encontró el manual de usuario:\r\n%1").arg(archivo),
            TituloAplicacion(), mb::Warning);
        return;
    }
    if (!escritorio::AbrirArchivo(FEntorno, archivo))
        FDatos.msg.ShowMsgError(
            QStringLiteral("No se pudo abrir el manual de usuario:\r\n%1").arg(archivo));
}

// ---------------------------------------------------------------------------------------------
// Company grid

void TfrmMain::ConectarGrid() {
    // The grid reads the companies in the background: every change of the data set, whoever
    // makes it, first stops those readers.
    FDatos.fdqEmpresas().SetAntesDeCambiar([this] { grdCorreos->AntesDeCambiarFuente(); });
    // A find, filter, sort, grouping or select all works on every company: while a large
    // directory is still arriving, it waits for the rest (the grid is refreshed first).
    grdCorreos->Modelo().SetAntesDeUsarTodas([this] {
        // The constructor connects the grid before FVigiaCarga is made, so until then this hook
        // does nothing.
        if (FVigiaCarga)
            FVigiaCarga->Esperar();
    });
    // The grid lets go of the companies before the connection closes, and takes them again
    // each time they are read.
    connect(&FDatos, &TdmBase::AntesCerrarBase, this, [this] {
        grdCorreos->AntesDeCambiarFuente();
        grdCorreos->SetFuente(nullptr);
    });
    connect(&FDatos, &TdmBase::EmpresasAbiertas, this, [this] {
        // Companies read into an empty grid (a database just opened) start with the first one
        // current and none selected; otherwise the selection stays with its companies.
        const bool vacia = !grdCorreos->Modelo().Fuente() || grdCorreos->Modelo().FilasVista() == 0;
        if (grdCorreos->Modelo().Fuente())
            grdCorreos->Refrescar();
        else
            grdCorreos->SetFuente(FFuente.get());
        if (vacia)
            grdCorreos->LimpiarSeleccion();
    });
    connect(grdCorreos, &TGridBandas::seleccionCambiada, this,
            [this] { grdCorreosDBBTVSelectionChanged(); });
    connect(grdCorreos, &TGridBandas::filtroCambiado, this,
            [this](int filas) { grdCorreosDBBTVDataControllerFilterChanged(filas); });
    connect(grdCorreos, &TGridBandas::panelBusquedaVisibleCambiado, this,
            [this](bool visible) { bbtBusquedaRapida->setChecked(visible); });
    connect(grdCorreos, &TGridBandas::filaFiltroVisibleCambiada, this,
            [this](bool visible) { bbtFiltro->setChecked(visible); });
    connect(grdCorreos, &TGridBandas::cajaGruposVisibleCambiada, this,
            [this](bool visible) { bbtAgrupar->setChecked(visible); });
    connect(grdCorreos, &TGridBandas::dobleClicFila, this,
            [this] { Proteger([this] { FComandosEmpresas->Editar(); }); });
    connect(grdCorreos, &TGridBandas::menuContextualSolicitado, this,
            [this](const QPoint& global) { ppmEmpresas->popup(global); });
}

void TfrmMain::ConectarComandos() {
    // al wraps a command in Proteger. The command is moved into the connection, so each action
    // owns its own copy.
    auto al = [this](QAction* a, std::function<void()> comando) {
        connect(a, &QAction::triggered, this,
                [this, comando = std::move(comando)] { Proteger(comando); });
    };
    auto alToggle = [this](QAction* a, std::function<void(bool)> comando) {
        connect(a, &QAction::triggered, this, [this, comando = std::move(comando)](bool bajo) {
            // bajo is the action's checked state after the click.
            Proteger([&] { comando(bajo); });
        });
    };
    // The lambdas capture this unit by reference; it lives in FComandosEmpresas for as long as the
    // window.
    TComandosEmpresas& empresas = *FComandosEmpresas;
    al(lbtAgregar, [&empresas] { empresas.Agregar(); });
    al(bbtEditar, [&empresas] { empresas.Editar(); });
    al(bbtEliminar, [&empresas] { empresas.Eliminar(); });
    al(lbtWhatsApp, [&empresas] { empresas.WhatsApp(); });
    al(actQuitarCalificacion, [&empresas] { empresas.QuitarCalificacion(); });
    al(lbtCorreo, [this] { FComandoCorreo->Ejecutar(); });
    al(bbtEliminarCorreos, [this] { FComandosTransferencia->EliminarCorreos(); });
    al(bbtCuentas, [this] { FComandosCuentas->Cuentas(); });
    al(bbtOpciones, [this] { FComandosCuentas->Opciones(); });
    // Refresh runs FormShow again: the pages get their lists, the grid's layout is restored and
    // the backstage opens.
    al(actActualizar, [this] { FormShow(); });
    al(lbtManualUsuario, [this] { ribMainHelpButtonClick(); });
    al(ribMain->AccionAyuda(), [this] { ribMainHelpButtonClick(); });
    // The grid's views.
    // Only the filter row: the find panel keeps its text.
    al(bbtQuitarFiltros, [this] { grdCorreos->LimpiarFiltroFila(); });
    al(bbtQuitarGrupos, [this] { grdCorreos->LimpiarGrupos(); });
    al(actSeleccionarTodas, [this] { grdCorreos->SeleccionarTodo(); });
    al(actQuitarSeleccion, [this] { grdCorreos->LimpiarSeleccion(); });
    alToggle(lbtBuscar, [this](bool bajo) { lbtBuscarClick(bajo); });
    alToggle(bbtBusquedaRapida, [this](bool bajo) { bbtBusquedaRapidaClick(bajo); });
    alToggle(bbtFiltro, [this](bool bajo) { grdCorreos->SetFilaFiltroVisible(bajo); });
    alToggle(bbtAgrupar, [this](bool bajo) { grdCorreos->SetCajaGruposVisible(bajo); });
    connect(ratCalificacion, &TRatingAction::CalificacionElegida, this,
            [this](int valor) { Proteger([=, this] { FComandosEmpresas->Calificar(valor); }); });
    connect(cmbColor, &TColorPickerAction::ColorElegido, this, [this](const QColor& color) {
        // The chosen colour is stored as the text that ColorATexto makes of it.
        Proteger([=, this] { FComandosEmpresas->Colorear(ColorATexto(color)); });
    });
}

int TfrmMain::Seleccionados() const {
    return FSeleccion->Seleccionados();
}

QString TfrmMain::SeleccionadosTexto(int ACuenta) {
    return TSeleccionEmpresas::SeleccionadosTexto(ACuenta);
}

QString TfrmMain::SeleccionadosTexto() const {
    return SeleccionadosTexto(Seleccionados());
}

QString TfrmMain::ListaSeleccionados() const {
    return FSeleccion->ListaSeleccionados();
}

void TfrmMain::MostrarSeleccion() {
    rsbMain->SetTexto(TStatusBarPaneles::pnSeleccionadas, SeleccionadosTexto());
}

void TfrmMain::RefrescarEmpresas(std::optional<int64_t> ARowid) {
    FSeleccion->RefrescarEmpresas(ARowid);
}

void TfrmMain::ReleerEmpresas(std::span<const int64_t> ARowids) {
    FSeleccion->ReleerEmpresas(ARowids);
}

void TfrmMain::grdCorreosDBBTVSelectionChanged() {
    MostrarSeleccion();
    // The selection commands need both an open database and at least one selected company.
    Habilitar(FDatos.BaseActiva() && Seleccionados() > 0);
}

void TfrmMain::grdCorreosDBBTVDataControllerFilterChanged(int AFilas) {
    // The commands act on the selected companies that pass the filter: the selection text and
    // the enabled commands follow it.
    grdCorreosDBBTVSelectionChanged();
    MostrarFiltradas(AFilas);
}

void TfrmMain::MostrarFiltradas(int AFilas) {
    // Without a filter the panel shows 0, whatever AFilas is. With a filter it shows the count in
    // the user's locale, for example "1,234" in an English one.
    rsbMain->SetTexto(TStatusBarPaneles::pnFiltradas,
                      grdCorreos->HayFiltro() ? QLocale().toString(AFilas) : QStringLiteral("0"));
}

// ---- find

void TfrmMain::lbtBuscarClick(bool ABajo) {
    if (!ABajo) {
        // Releasing the toggle only hides the window; the window is kept for the next time.
        if (FBuscar)
            FBuscar->hide();
        return;
    }
    if (!FBuscar) {
        // Made on first use and kept. Its Cerrado signal unchecks the toggle, so closing the
        // window keeps the two in step.
        FBuscar = new TfrmBuscar(FEntorno, this, *grdCorreos,
                                 [this] { escritorio::Sonar(FEntorno, TSonido::Asterisco); });
        connect(FBuscar, &TfrmBuscar::Cerrado, this, [this] { lbtBuscar->setChecked(false); });
    }
    FBuscar->Mostrar();
}

void TfrmMain::bbtBusquedaRapidaClick(bool ABajo) {
    // Shown, the find panel takes the focus, so what the user types next is searched for
    // instead of moving through the rows.
    if (ABajo)
        grdCorreos->AbrirPanelBusqueda();
    else
        grdCorreos->SetPanelBusquedaVisible(false);
    // The toggle follows the panel's real state, so it stays down only if the panel did open.
    bbtBusquedaRapida->setChecked(grdCorreos->PanelBusquedaVisible());
}
