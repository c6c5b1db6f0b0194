#include "shell/fMain.h"

#include "common/uMyMessage.h"
#include "common/uUpdater.h"
#include "common/uUtilerias.h"
#include "data/dMain.h"
#include "logging/uquilLogAuto.h"
#include "shell/fInicio.h"
#include "shell/fNuevaBase.h"
#include "shell/uAplicacion.h"
#include "shell/uDisposicion.h"
#include "shell/uModeloEmpresas.h"
#include "widgets/uBackstage.h"
#include "widgets/uEstilo.h"
#include "widgets/uIconos.h"
#include "widgets/uMyProgress.h"
#include "widgets/uRibbon.h"
#include "widgets/uRibbonEditores.h"
#include "widgets/uStatusBarPaneles.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include <algorithm>

TfrmMain* frmMain = nullptr;

namespace {

constexpr int kAnchoDiseno = 1008;
constexpr int kAltoDiseno = 601;
const char* const kNoHayBase = "No hay base abierta";

/// A page of the backstage view that shows only its title (its content comes with its frame).
QWidget* PaginaConTitulo(const QString& titulo) {
    auto* pagina = new QWidget;
    pagina->setAutoFillBackground(true);
    QPalette pal = pagina->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pagina->setPalette(pal);
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(28, 28, 28, 20);
    auto* etiqueta = new QLabel(titulo, pagina);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(14);
    etiqueta->setFont(f);
    layout->addWidget(etiqueta);
    layout->addStretch(1);
    return pagina;
}

QString ElegirBaseConDialogo(QWidget* parent, const QString& titulo, const QString& carpeta,
                             const QString& filtros) {
    QFileDialog dialogo(parent, titulo, carpeta, filtros);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setDefaultSuffix(QStringLiteral("sdb"));
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles().value(0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TfrmMain::TfrmMain(QWidget* AOwner) : QMainWindow(AOwner) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tarvex Mailing"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    FServicios.elegirBase = ElegirBaseConDialogo;
    FServicios.ejecutarModal = [](QDialog& d) { return d.exec(); };
    FServicios.abrirArchivo = [](const QString& archivo) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
    };
    FServicios.terminar = [] { QCoreApplication::exit(0); };

    CrearRibbon();

    // The company table.
    grdCorreos = new QTableView(this);
    grdCorreos->setObjectName(QStringLiteral("grdCorreos"));
    grdCorreosModelo = new TModeloEmpresas(*dmMain, grdCorreos);
    grdCorreos->setModel(grdCorreosModelo);
    grdCorreos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCorreos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdCorreos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCorreos->setAlternatingRowColors(true);
    grdCorreos->setWordWrap(false);
    grdCorreos->setFrameShape(QFrame::NoFrame);
    grdCorreos->verticalHeader()->setVisible(false);
    grdCorreos->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdCorreos->verticalHeader()->setDefaultSectionSize(grdCorreos->fontMetrics().height() + 8);
    grdCorreos->horizontalHeader()->setSectionsMovable(true);
    grdCorreos->horizontalHeader()->setHighlightSections(false);
    grdCorreos->horizontalHeader()->setDefaultSectionSize(130);
    grdCorreos->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdCorreos->setColumnWidth(grdCorreosModelo->ColumnaDeCampo(ce::RazonSocial), 240);
    grdCorreos->setColumnWidth(grdCorreosModelo->ColumnaDeCampo(ce::RazonComercial), 200);
    grdCorreos->setStyleSheet(QStringLiteral(
        "QTableView{gridline-color:#E6E6E6;selection-background-color:#CBE0F7;"
        "selection-color:#262626;alternate-background-color:#F8FAFD;}"
        "QHeaderView::section{background:#F3F3F3;border:none;border-right:1px solid #DADADA;"
        "border-bottom:1px solid #DADADA;padding:4px 6px;}"));
    setCentralWidget(grdCorreos);
    connect(grdCorreos->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SeleccionCambiada(); });
    connect(grdCorreosModelo, &QAbstractItemModel::modelReset, this,
            [this] { SeleccionCambiada(); });

    CrearEstado();
    CrearBackstage();

    // Commands on no bar.
    actActualizar = NuevaAccion(QStringLiteral("Actualizar"), QStringLiteral("actualizar"),
                                QKeySequence(Qt::Key_F5));
    actSeleccionarTodas = NuevaAccion(QStringLiteral("Seleccionar todas las empresas"), {},
                                      QKeySequence(Qt::CTRL | Qt::Key_E));
    actQuitarSeleccion =
        NuevaAccion(QStringLiteral("Quitar selección"), {}, QKeySequence(Qt::Key_Escape));
    actQuitarCalificacion = NuevaAccion(QStringLiteral("Quitar calificación"), {});
    for (QAction* a : {actActualizar, actSeleccionarTodas, actQuitarSeleccion})
        addAction(a);
    connect(actActualizar, &QAction::triggered, this, [this] { Proteger([this] { FormShow(); }); });

    // The progress indicator other windows drive.
    tbMain = new TTaskbarProgress(this);
    FProgress = new TMyProgress(rsbMain->BarraProgreso(), tbMain, this);
    FProgress->SetPosicion(0);

    RestaurarColocacion();

    // Until a database is open only the always-enabled commands work; selecting all companies
    // and removing the selection start enabled.
    AbrirBaseActivarGUI(false);
    Habilitar(false);
    actSeleccionarTodas->setEnabled(true);
    actQuitarSeleccion->setEnabled(true);
    FPrimeraVez = true;

    // The version hint never stops the window from being created.
    TPistaVersion pista;
    try {
        FUpdater = std::make_unique<TOlxUpdater>();
        pista = PistaVersion(*FUpdater);
    } catch (const std::exception& e) {
        pista.Texto = QStringLiteral("Ocurrió un problema al buscar una actualización: %1")
                          .arg(QString::fromUtf8(e.what()));
        pista.Error = true;
    }
    lblVersion->setToolTip(pista.Texto);
    QPalette palVersion = lblVersion->palette();
    palVersion.setColor(QPalette::WindowText, pista.Error ? QColor(Qt::red) : estilo::Texto());
    lblVersion->setPalette(palVersion);
}

QAction* TfrmMain::NuevaAccion(const QString& caption, const QString& icono,
                               const QKeySequence& atajo, bool toggle) {
    auto* a = new QAction(icono.isEmpty() ? QIcon() : iconos::Icono(icono), caption, this);
    a->setShortcut(atajo);
    a->setCheckable(toggle);
    FAcciones[caption] = a;
    return a;
}

void TfrmMain::CrearRibbon() {
    ribMain = new TRibbon(this);
    ribMain->setObjectName(QStringLiteral("ribMain"));
    ribMain->SetBotonAplicacion(QStringLiteral("Tarvex"), QStringLiteral("A"));
    setMenuWidget(ribMain);
    TRibbonTab* inicio = ribMain->AgregarTab(QStringLiteral("Inicio"), QStringLiteral("I"));

    TRibbonGroup* bases = inicio->AgregarGrupo(QStringLiteral("Bases de datos"));
    lbtAgregar = NuevaAccion(QStringLiteral("Agregar"), QStringLiteral("agregar"),
                             QKeySequence(Qt::Key_Insert));
    bases->AgregarBotonGrande(lbtAgregar, QStringLiteral("A"));
    bbtEditar =
        NuevaAccion(QStringLiteral("Editar"), QStringLiteral("editar"), QKeySequence(Qt::Key_F2));
    bases->AgregarBoton(bbtEditar, QStringLiteral("E"));
    bbtEliminar = NuevaAccion(QStringLiteral("Eliminar"), QStringLiteral("eliminar"));
    bases->AgregarBoton(bbtEliminar, QStringLiteral("X"));
    lbtWhatsApp = NuevaAccion(QStringLiteral("WhatsApp"), QStringLiteral("whatsapp"),
                              QKeySequence(Qt::CTRL | Qt::Key_W));
    bases->AgregarBotonGrande(lbtWhatsApp);
    bases->AgregarSeparador();
    cmbColor = new TColorPickerAction(this);
    cmbColor->setToolTip(QStringLiteral("Color"));
    bases->AgregarWidget(cmbColor, QStringLiteral("C"));
    ratCalificacion = new TRatingAction(this);
    ratCalificacion->setToolTip(QStringLiteral("Calificación"));
    bases->AgregarWidget(ratCalificacion, QStringLiteral("L"));

    TRibbonGroup* busqueda = inicio->AgregarGrupo(QStringLiteral("Búsqueda y Filtros"));
    lbtBuscar = NuevaAccion(QStringLiteral("Buscar"), QStringLiteral("buscar"), {}, true);
    busqueda->AgregarBotonGrande(lbtBuscar);
    busqueda->NuevaColumna();
    bbtBusquedaRapida =
        NuevaAccion(QStringLiteral("Búsqueda rápida"), QStringLiteral("busqueda-rapida"),
                    QKeySequence(Qt::Key_F3), true);
    busqueda->AgregarBoton(bbtBusquedaRapida, QStringLiteral("B"));
    auto* menuFiltro = new QMenu(this);
    bbtQuitarFiltros = NuevaAccion(QStringLiteral("Quitar filtros"), QStringLiteral("filtro"));
    menuFiltro->addAction(bbtQuitarFiltros);
    bbtFiltro = NuevaAccion(QStringLiteral("Filtro"), QStringLiteral("filtro"), {}, true);
    busqueda->AgregarBoton(bbtFiltro, QStringLiteral("F"), menuFiltro, TModoMenu::Dividido);
    auto* menuGrupos = new QMenu(this);
    bbtQuitarGrupos = NuevaAccion(QStringLiteral("Quitar grupos"), QStringLiteral("agrupar"));
    menuGrupos->addAction(bbtQuitarGrupos);
    bbtAgrupar = NuevaAccion(QStringLiteral("Agrupar"), QStringLiteral("agrupar"), {}, true);
    busqueda->AgregarBoton(bbtAgrupar, QStringLiteral("G"), menuGrupos, TModoMenu::Dividido);

    TRibbonGroup* correos = inicio->AgregarGrupo(QStringLiteral("Correos"));
    lbtCorreo = NuevaAccion(QStringLiteral("Enviar correo"), QStringLiteral("enviar-correo"),
                            QKeySequence(Qt::CTRL | Qt::Key_M));
    correos->AgregarBotonGrande(lbtCorreo);
    bbtEliminarCorreos =
        NuevaAccion(QStringLiteral("Eliminar correos"), QStringLiteral("eliminar-correos"));
    correos->AgregarBoton(bbtEliminarCorreos);
    bbtCuentas =
        NuevaAccion(QStringLiteral("Cuentas de correo electrónico"), QStringLiteral("cuentas"));
    correos->AgregarBoton(bbtCuentas);

    TRibbonGroup* ayuda = inicio->AgregarGrupo(QStringLiteral("Ayuda"));
    lbtManualUsuario = NuevaAccion(QStringLiteral("Manual de Usuario"), QStringLiteral("manual"));
    ayuda->AgregarBotonGrande(lbtManualUsuario);
    ayuda->setVisible(false);

    connect(lbtManualUsuario, &QAction::triggered, this,
            [this] { Proteger([this] { lbtManualUsuarioClick(); }); });
    connect(ribMain->AccionAyuda(), &QAction::triggered, this,
            [this] { Proteger([this] { ribMainHelpButtonClick(); }); });
}

void TfrmMain::CrearBackstage() {
    rbvMain = new TBackstageView(this);
    rbvMain->setObjectName(QStringLiteral("rbvMain"));
    ribMain->SetBackstage(rbvMain);

    fraInicio = new TfraInicio(*this);
    fraCampaigns = PaginaConTitulo(QStringLiteral("Campañas de correo"));
    fraPlantillas = PaginaConTitulo(QStringLiteral("Plantillas para correo electrónico"));
    fraFirmas = PaginaConTitulo(QStringLiteral("Firmas"));
    rbvMain->AgregarPagina(QStringLiteral("Inicio"), fraInicio);
    rbvMain->AgregarPagina(QStringLiteral("Cerrar"), nullptr);
    rbvMain->AgregarPagina(QStringLiteral("Campañas"), fraCampaigns, {}, true);
    rbvMain->AgregarPagina(QStringLiteral("Plantillas"), fraPlantillas);
    rbvMain->AgregarPagina(QStringLiteral("Firmas"), fraFirmas);
    rbvMain->AgregarPagina(QStringLiteral("Importar"), nullptr, QStringLiteral("I"), true);
    rbvMain->AgregarPagina(QStringLiteral("Exportar"), nullptr, QStringLiteral("E"));

    bbtOpciones = NuevaAccion(QStringLiteral("Opciones"), QStringLiteral("opciones"));
    bbtActualizarPrograma =
        NuevaAccion(QStringLiteral("&Actualizar Tarvex Mailing"), QStringLiteral("actualizar"));
    bbtActualizarPrograma->setToolTip(QStringLiteral("Actualizar Tarvex Mailing"));
    bbtSalir = NuevaAccion(QStringLiteral("Salir"), QStringLiteral("salir"));
    rbvMain->AgregarBoton(bbtOpciones, QStringLiteral("O"), true);
    rbvMain->AgregarBoton(bbtActualizarPrograma);
    rbvMain->AgregarBoton(bbtSalir, QStringLiteral("S"), true);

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

void TfrmMain::CrearEstado() {
    rsbMain = new TStatusBarPaneles(this);
    rsbMain->setObjectName(QStringLiteral("rsbMain"));
    rsbMain->CrearPanelesPrincipales();
    // The panels keep their widths; a narrow window shows the first ones only.
    rsbMain->setMinimumWidth(1);
    setStatusBar(rsbMain);
    // The version label fills its panel: its hint tells the last update, in red when that
    // could not be read.
    lblVersion = new QLabel(rsbMain->Texto(TStatusBarPaneles::pnVersion));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rsbMain->SetWidget(TStatusBarPaneles::pnVersion, lblVersion);
    connect(rsbMain, &TStatusBarPaneles::PanelDobleClic, this, [this](int panel) {
        if (panel == TStatusBarPaneles::pnVersion || panel == TStatusBarPaneles::pnExtra)
            Proteger([this] { ActualizarPrograma(); });
    });
}

TfrmMain::~TfrmMain() {
    try {
        GuardarDisposicion();
    } catch (const std::exception& e) {
        quil::quilLog().LogError(e);
    }
    delete FProgress;
    FProgress = nullptr;
    try {
        GuardarColocacion();
    } catch (const std::exception& e) {
        quil::quilLog().LogError(e);
    }
    // The editors still open are freed without their own close handling, each once.
    const QList<QPointer<QWidget>> editores = FFormList;
    FFormList.clear();
    for (const QPointer<QWidget>& editor : editores) {
        if (!editor)
            continue;
        editor->removeEventFilter(this);
        try {
            delete editor.data();
        } catch (...) {
            // One editor that fails does not stop the others from being freed.
        }
        QCoreApplication::processEvents();
    }
    FUpdater.reset();
    if (frmMain == this)
        frmMain = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Files of the user

QString TfrmMain::ArchivoColocacion() {
    return dmMain->RutaDocumentos() + QStringLiteral("Tarvex.dat");
}

QString TfrmMain::ArchivoDisposicion() {
    return dmMain->RutaDocumentos() + QStringLiteral("empresas.dat");
}

void TfrmMain::RestaurarColocacion() {
    const QRect zona = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, kAnchoDiseno, kAltoDiseno);
    const std::optional<TColocacionVentana> c = LeerColocacion(ArchivoColocacion());
    if (!c) {
        // The design: centred on the screen.
        resize(kAnchoDiseno, kAltoDiseno);
        move(zona.center() - QPoint(kAnchoDiseno / 2, kAltoDiseno / 2));
        return;
    }
    // Kept on the screen: a placement of a screen that is no longer there is pulled back.
    QRect r(c->Left, c->Top, std::min(c->Width, zona.width()), std::min(c->Height, zona.height()));
    r.moveLeft(std::clamp(r.left(), zona.left(), std::max(zona.left(), zona.right() - r.width())));
    r.moveTop(std::clamp(r.top(), zona.top(), std::max(zona.top(), zona.bottom() - r.height())));
    setGeometry(r);
    // A window closed while minimized opens normally.
    if (c->WindowState == TEstadoVentana::Maximizada)
        setWindowState(Qt::WindowMaximized);
}

void TfrmMain::GuardarColocacion() {
    const QRect r = (isMaximized() || isMinimized()) && normalGeometry().isValid()
                        ? normalGeometry()
                        : geometry();
    TColocacionVentana c;
    c.Left = r.left();
    c.Top = r.top();
    c.Width = r.width();
    c.Height = r.height();
    c.WindowState = isMaximized()   ? TEstadoVentana::Maximizada
                    : isMinimized() ? TEstadoVentana::Minimizada
                                    : TEstadoVentana::Normal;
    QString error;
    if (!::GuardarColocacion(ArchivoColocacion(), c, &error))
        quil::quilLog().LogError("No se pudo guardar %s: %s",
                                 {ArchivoColocacion().toStdString(), error.toStdString()});
}

void TfrmMain::RestaurarDisposicion() {
    std::vector<TColumnaDisposicion> columnas = LeerDisposicionColumnas(ArchivoDisposicion());
    if (columnas.empty())
        return;
    QHeaderView* h = grdCorreos->horizontalHeader();
    std::stable_sort(columnas.begin(), columnas.end(),
                     [](const auto& a, const auto& b) { return a.Posicion < b.Posicion; });
    int destino = 0;
    for (const TColumnaDisposicion& c : columnas) {
        const int columna = grdCorreosModelo->ColumnaDeCampo(IndiceCampoEmpresa(c.Campo));
        if (columna < 0)
            continue;
        if (c.Ancho > 0)
            h->resizeSection(columna, c.Ancho);
        h->setSectionHidden(columna, !c.Visible);
        const int desde = h->visualIndex(columna);
        if (desde != destino)
            h->moveSection(desde, destino);
        ++destino;
    }
}

void TfrmMain::GuardarDisposicion() {
    const QHeaderView* h = grdCorreos->horizontalHeader();
    std::vector<TColumnaDisposicion> columnas;
    for (int i = 0; i < grdCorreosModelo->columnCount(); ++i) {
        TColumnaDisposicion c;
        c.Campo = TTablaEmpresas::Campo(grdCorreosModelo->Campo(i)).Nombre();
        c.Posicion = h->visualIndex(i);
        c.Visible = !h->isSectionHidden(i);
        c.Ancho = c.Visible ? h->sectionSize(i) : h->defaultSectionSize();
        columnas.push_back(c);
    }
    QString error;
    if (!GuardarDisposicionColumnas(ArchivoDisposicion(), columnas, &error))
        quil::quilLog().LogError("No se pudo guardar %s: %s",
                                 {ArchivoDisposicion().toStdString(), error.toStdString()});
}

// ---------------------------------------------------------------------------------------------
// Frame

void TfrmMain::Proteger(const std::function<void()>& AComando) {
    ++FOcupado;
    try {
        AComando();
    } catch (const std::exception& e) {
        MostrarExcepcion(e);
    } catch (...) {
        MostrarExcepcionDesconocida();
    }
    --FOcupado;
    if (FOcupado == 0 && FCerrarPendiente) {
        FCerrarPendiente = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

QAction* TfrmMain::Accion(const QString& ACaption) const {
    const auto it = FAcciones.find(ACaption);
    return it == FAcciones.end() ? nullptr : it->second;
}

QString TfrmMain::TextoEditoresAbiertos() {
    return QStringLiteral("Tiene editores de correos abiertos.\r\nDebe cerrar estas ventanas "
                          "primero.");
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!FMostrada) {
        FMostrada = true;
        Proteger([this] { FormShow(); });
    }
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FPrimeraVez) {
        FPrimeraVez = false;
        // after the events already waiting
        QTimer::singleShot(0, this, [this] { Proteger([this] { FormActivate(); }); });
    }
}

void TfrmMain::FormShow() {
    // The campaign, template and signature frames get their lists with their own pages.
    ActualizarGUI();
    rbvMain->Popup();
}

void TfrmMain::FormActivate() {
    rbvMain->Popup();
}

void TfrmMain::ActualizarGUI() {
    TCursorOcupado cursor(dmMain->MyScreen);
    const QString titulo = dmMain->Base().Titulo();
    setWindowTitle(QStringLiteral("Tarvex Mailing %1").arg(titulo));
    ribMain->SetNombreDocumento(QFileInfo(titulo).fileName());
    rsbMain->SetTexto(TStatusBarPaneles::pnBase,
                      dmMain->BaseActiva() ? titulo : QString::fromUtf8(kNoHayBase));
    rsbMain->SetTexto(TStatusBarPaneles::pnTotalEmpresas, dmMain->Empresas().TotalTexto());
    rsbMain->SetTexto(TStatusBarPaneles::pnSeleccionadas, SeleccionadosTexto());
    rsbMain->SetTexto(TStatusBarPaneles::pnFiltradas, QStringLiteral("0"));
    const QString version = dmMain->Version();
    rsbMain->SetTexto(TStatusBarPaneles::pnVersion, version);
    lblVersion->setText(version);
    RestaurarDisposicion();
    Habilitar(Seleccionados() > 0);
    // The table has no find panel, group box or filter row of its own.
    for (QAction* a : {bbtBusquedaRapida, bbtAgrupar, bbtFiltro})
        a->setChecked(false);
}

void TfrmMain::AbrirBaseActivarGUI(bool AEnabled) {
    for (int pagina : {bvtCerrar, bvtCampaigs, bvtPlantillas, bvtFirmas, rvtImportar, bvtExportar})
        rbvMain->SetPaginaHabilitada(pagina, AEnabled);
    for (QAction* a :
         {lbtAgregar, lbtBuscar, bbtBusquedaRapida, bbtFiltro, bbtAgrupar, lbtCorreo,
          bbtEliminarCorreos, bbtCuentas, actSeleccionarTodas, actQuitarSeleccion, bbtOpciones})
        a->setEnabled(AEnabled);
}

void TfrmMain::Habilitar(bool AEnabled) {
    for (QAction* a : {bbtEditar, bbtEliminar, static_cast<QAction*>(cmbColor),
                       static_cast<QAction*>(ratCalificacion), actQuitarCalificacion, lbtWhatsApp})
        a->setEnabled(AEnabled);
}

int TfrmMain::Seleccionados() const {
    const QItemSelectionModel* s = grdCorreos->selectionModel();
    return s ? int(s->selectedRows().size()) : 0;
}

QString TfrmMain::SeleccionadosTexto() const {
    const int n = Seleccionados();
    if (n == 0)
        return QStringLiteral("No hay empresas seleccionadas");
    if (n == 1)
        return QStringLiteral("Una empresa seleccionada");
    return QStringLiteral("%1 empresas seleccionadas").arg(QLocale().toString(n));
}

void TfrmMain::SeleccionCambiada() {
    rsbMain->SetTexto(TStatusBarPaneles::pnSeleccionadas, SeleccionadosTexto());
    Habilitar(dmMain->BaseActiva() && Seleccionados() > 0);
}

void TfrmMain::TraerAlFrente() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Closing and the editors

bool TfrmMain::SinEditoresAbiertos() {
    FFormList.removeAll(QPointer<QWidget>());
    if (FFormList.isEmpty())
        return true;
    dmMain->msg.ShowMsg(TextoEditoresAbiertos(), TituloAplicacion(), mb::Warning);
    return false;
}

bool TfrmMain::FormCloseQuery() {
    return SinEditoresAbiertos();
}

void TfrmMain::FormClose() {
    if (dmMain->BaseActiva())
        dmMain->CerrarBase();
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
    if (!AEditor || FFormList.contains(AEditor))
        return;
    FFormList << AEditor;
    AEditor->installEventFilter(this);
    connect(AEditor, &QObject::destroyed, this,
            [this] { FFormList.removeAll(QPointer<QWidget>()); });
}

void TfrmMain::EditorCorreoClose(QWidget* Sender) {
    FFormList.removeAll(QPointer<QWidget>(Sender));
    FFormList.removeAll(QPointer<QWidget>());
    if (Sender) {
        Sender->removeEventFilter(this);
        Sender->setAttribute(Qt::WA_DeleteOnClose);
    }
}

QList<QWidget*> TfrmMain::FormList() const {
    QList<QWidget*> r;
    for (const QPointer<QWidget>& e : FFormList)
        if (e)
            r << e.data();
    return r;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor && FFormList.contains(editor)) {
            // The editor decides first whether it closes; when it does, it is freed and leaves
            // the list.
            event->accept();
            static_cast<QObject*>(editor)->event(event);
            if (event->isAccepted())
                EditorCorreoClose(editor);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::bbtSalirClick() {
    if (!SinEditoresAbiertos())
        return;
    FServicios.terminar();
}

void TfrmMain::ActualizarPrograma() {
    if (!SinEditoresAbiertos())
        return;
    if (!FUpdater)
        FUpdater = std::make_unique<TOlxUpdater>();
    if (!FUpdater->AbrirSUpdate())
        dmMain->msg.ShowMsgError(FUpdater->LastMsgError());
    FServicios.terminar();
}

// ---------------------------------------------------------------------------------------------
// Backstage view

void TfrmMain::rbvMainPopup() {
    rbvMain->SetPaginaActiva(bvtInicio);
    rbvMainTabChanged();
}

void TfrmMain::rbvMainTabChanged() {
    if (!isVisible())
        return;
    if (rbvMain->PaginaActiva() == bvtInicio)
        dmMain->AbrirBasesRecientes();
    // The campaigns page fills its list itself once its frame is there.
}

void TfrmMain::rbvMainTabClick(int AIndice) {
    switch (AIndice) {
    case bvtCerrar:
        rbvMain->SetPaginaActiva(bvtInicio);
        CerrarBase();
        rbvMain->ClosePopup();
        break;
    default:
        // "Inicio" does nothing; the pages of campaigns, templates, signatures, import and
        // export act through their own frames.
        break;
    }
}

bool TfrmMain::AbrirBase() {
    const QString archivo = FServicios.elegirBase(
        this, QStringLiteral("Abrir base de datos"), dmMain->RutaDocumentosBase(),
        QStringLiteral("Base de datos de Tarvex (*.sdb);;Todos los "
                       "archivos (*.*)"));
    if (archivo.isEmpty())
        return false;
    return AbrirBase(archivo);
}

bool TfrmMain::AbrirBase(const QString& ABase) {
    rbvMain->ClosePopup();
    CerrarBase();
    bool ok = false;
    try {
        TCursorOcupado cursor(dmMain->MyScreen);
        ok = dmMain->AbrirBase(ABase);
        Habilitar(ok);
        AbrirBaseActivarGUI(ok);
        if (ok) {
            dmMain->AbrirTablas();
            dmMain->AgregarBaseReciente(ABase);
            ActualizarGUI();
        } else {
            CerrarBase();
        }
    } catch (...) {
        // A database that cannot be read leaves the window without a database, not with its
        // commands enabled over a half-open one.
        CerrarBase();
        throw;
    }
    return ok;
}

void TfrmMain::CerrarBase() {
    Habilitar(false);
    AbrirBaseActivarGUI(false);
    dmMain->CerrarBase();
    rsbMain->SetTexto(TStatusBarPaneles::pnBase, QString::fromUtf8(kNoHayBase));
}

bool TfrmMain::NuevaBase() {
    auto dialogo = std::make_unique<TfrmNuevaBase>(this);
    frmNuevaBase = dialogo.get();
    struct TAlSalir {
        TfrmMain* main;
        ~TAlSalir() {
            main->rbvMain->ClosePopup();
            frmNuevaBase = nullptr;
        }
    } alSalir{this};

    if (FServicios.ejecutarModal(*dialogo) != QDialog::Accepted)
        return false;
    CerrarBase();
    bool ok = false;
    try {
        TCursorOcupado cursor(dmMain->MyScreen);
        ok = dmMain->CrearBase(dialogo->BaseNueva());
        Habilitar(ok);
        AbrirBaseActivarGUI(ok);
        if (ok) {
            // The new (empty) company table is read as well, so the window works on it.
            dmMain->AbrirTablas();
            ActualizarGUI();
            dmMain->AgregarBaseReciente(dialogo->BaseNueva().RutaCompleta());
        } else {
            CerrarBase();
        }
    } catch (...) {
        CerrarBase();
        throw;
    }
    return ok;
}

void TfrmMain::ribMainHelpButtonClick() {
    const QString archivo =
        QStringLiteral("%1%2").arg(dmMain->RutaApp(), QStringLiteral("Manual de Usuario.pdf"));
    if (!QFileInfo(archivo).isFile()) {
        dmMain->msg.ShowMsg(
            QStringLiteral("No se encontró el manual de usuario:\r\n%1").arg(archivo),
            TituloAplicacion(), mb::Warning);
        return;
    }
    if (!FServicios.abrirArchivo(archivo))
        dmMain->msg.ShowMsgError(
            QStringLiteral("No se pudo abrir el manual de usuario:\r\n%1").arg(archivo));
}
