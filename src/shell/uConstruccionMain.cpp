/*
 * Builds the main window's widgets into a TPartesMain. ConstruirPartes stores the window, then
 * makes the ribbon, the company grid, the status bar, the backstage view, the commands on no bar
 * and the grid's context menu, in that order. Every command goes through NuevaAccion, which
 * parents it to the window and records it in Acciones by caption. The order matters: the backstage
 * is attached to ribMain, the commands on no bar add one action to grdCorreos, and the context
 * menu gathers actions made by all the earlier steps.
 */
#include "shell/uConstruccionMain.h"

#include "campaigns/fCampaigns.h"
#include "data/dMain.h"
#include "library/fFirmas.h"
#include "library/fPlantillas.h"
#include "session/uSesion.h"
#include "shell/fInicio.h"
#include "shell/uGridEmpresas.h"
#include "widgets/uBackstage.h"
#include "widgets/uGridBandas.h"
#include "widgets/uIconos.h"
#include "widgets/uRibbon.h"
#include "widgets/uRibbonEditores.h"
#include "widgets/uStatusBarPaneles.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

void TPartesMain::ConstruirPartes(QMainWindow& AVentana, TdmMain& ADatos, TSesion& ASesion,
                                  TFuenteEmpresas& AFuente, const TAccionesInicio& AInicio) {
    // Set first: NuevaAccion and every Crear step make the window the parent of what they create,
    // so Qt frees it all with the window.
    FVentana = &AVentana;
    CrearRibbon();
    CrearGrid(ADatos, AFuente);
    CrearEstado();
    CrearBackstage(ADatos, ASesion, AInicio);
    CrearComandosSinBarra();
    CrearMenuEmpresas();
}

QAction* TPartesMain::NuevaAccion(const QString& caption, const QString& icono,
                                  const QKeySequence& atajo, bool toggle) {
    // An empty icon name gives an empty QIcon instead of asking iconos::Icono for one.
    auto* a = new QAction(icono.isEmpty() ? QIcon() : iconos::Icono(icono), caption, FVentana);
    a->setShortcut(atajo);
    a->setCheckable(toggle);
    // Keyed by caption, so a second action with the same caption would replace the first in the
    // map, while both would stay alive as children of the window.
    Acciones[caption] = a;
    return a;
}

void TPartesMain::CrearRibbon() {
    ribMain = new TRibbon(FVentana);
    ribMain->setObjectName(QStringLiteral("ribMain"));
    ribMain->SetBotonAplicacion(QStringLiteral("Tarvex"), QStringLiteral("A"));
    // The ribbon sits where the menu bar would be, as the window's menu widget.
    FVentana->setMenuWidget(ribMain);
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
    cmbColor = new TColorPickerAction(FVentana);
    cmbColor->setToolTip(QStringLiteral("Color"));
    bases->AgregarWidget(cmbColor, QStringLiteral("C"));
    ratCalificacion = new TRatingAction(FVentana);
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
    auto* menuFiltro = new QMenu(FVentana);
    bbtQuitarFiltros = NuevaAccion(QStringLiteral("Quitar filtros"), QStringLiteral("filtro"));
    menuFiltro->addAction(bbtQuitarFiltros);
    bbtFiltro = NuevaAccion(QStringLiteral("Filtro"), QStringLiteral("filtro"), {}, true);
    // Filtro is checkable and carries a TModoMenu::Dividido menu holding Quitar filtros; Agrupar
    // below is built the same way with Quitar grupos.
    busqueda->AgregarBoton(bbtFiltro, QStringLiteral("F"), menuFiltro, TModoMenu::Dividido);
    auto* menuGrupos = new QMenu(FVentana);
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
    // The Ayuda group and its action are built and listed in Acciones, but the group is hidden.
    ayuda->setVisible(false);
}

void TPartesMain::CrearGrid(TdmMain& ADatos, TFuenteEmpresas& AFuente) {
    grdCorreos = new TGridBandas(FVentana);
    // The executor pointer is taken once, from the executor the environment has in use at this
    // moment.
    grdCorreos->Modelo().SetEjecutor(&ADatos.Entorno().EjecutorEnUso());
    grdCorreos->setObjectName(QStringLiteral("grdCorreos"));
    grdCorreos->setAccessibleName(QStringLiteral("Empresas"));
    ConfigurarGridEmpresas(*grdCorreos);
    grdCorreos->SetBotonesPanelBusqueda(false, false);
    // The painter keeps ADatos by reference, so the data module must outlive the grid. It turns
    // the view column into its field through the model's columns and passes the grid row straight
    // to PintarCeldaEmpresa as a row of fdqEmpresas.
    grdCorreos->SetPintarCelda([&ADatos, grid = grdCorreos](int fila, int columna, bool sel,
                                                            QColor& texto, QColor& fondo) {
        PintarCeldaEmpresa(ADatos.fdqEmpresas(), fila, grid->Modelo().Columnas()[columna].campo,
                           sel, texto, fondo);
    });
    // The grid keeps a pointer to AFuente, which must outlive it.
    grdCorreos->SetFuente(&AFuente);
    // As the central widget, the grid is owned by the window.
    FVentana->setCentralWidget(grdCorreos);
}

void TPartesMain::CrearEstado() {
    rsbMain = new TStatusBarPaneles(FVentana);
    rsbMain->setObjectName(QStringLiteral("rsbMain"));
    rsbMain->CrearPanelesPrincipales();
    // The panels keep their widths; a narrow window shows the first ones only.
    rsbMain->setMinimumWidth(1);
    FVentana->setStatusBar(rsbMain);
    // The version label fills its panel: its hint tells the last update, in red when that
    // could not be read.
    lblVersion = new QLabel(rsbMain->Texto(TStatusBarPaneles::pnVersion));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // SetWidget places the label in the version panel, the same panel its first text was taken
    // from.
    rsbMain->SetWidget(TStatusBarPaneles::pnVersion, lblVersion);
}

void TPartesMain::CrearBackstage(TdmMain& ADatos, TSesion& ASesion,
                                 const TAccionesInicio& AInicio) {
    rbvMain = new TBackstageView(FVentana);
    rbvMain->setObjectName(QStringLiteral("rbvMain"));
    // Needs ribMain, so CrearRibbon must already have run.
    ribMain->SetBackstage(rbvMain);

    fraInicio = new TfraInicio(ADatos.memBases(), AInicio);
    // The frame is the connection's context object, so the connection ends when the frame is
    // destroyed.
    QObject::connect(&ADatos, &TdmMain::BasesRecientesCambiadas, fraInicio,
                     &TfraInicio::MostrarRecientes);
    fraCampaigns = new TfraCampaigns(ADatos.Entorno());
    fraCampaigns->SetTitulo(QStringLiteral("Campañas de correo"));
    fraCampaigns->SetCampaigns(&ASesion.Campaigns());
    fraPlantillas = new TfraPlantillas(ADatos.Entorno());
    fraPlantillas->SetTitulo(QStringLiteral("Plantillas para correo electrónico"));
    fraPlantillas->SetVentanaPrincipal(FVentana);
    fraPlantillas->SetPlantillas(&ASesion.Plantillas());
    fraFirmas = new TfraFirmas(ADatos.Entorno());
    fraFirmas->SetVentanaPrincipal(FVentana);
    fraFirmas->SetFirmas(&ASesion.Firmas());
    rbvMain->AgregarPagina(QStringLiteral("Inicio"), fraInicio);
    // Pages given nullptr carry no frame of their own.
    rbvMain->AgregarPagina(QStringLiteral("Cerrar"), nullptr);
    rbvMain->AgregarPagina(QStringLiteral("Campañas"), fraCampaigns, {}, true);
    rbvMain->AgregarPagina(QStringLiteral("Plantillas"), fraPlantillas);
    rbvMain->AgregarPagina(QStringLiteral("Firmas"), fraFirmas);
    rbvMain->AgregarPagina(QStringLiteral("Importar"), nullptr, QStringLiteral("I"), true);
    rbvMain->AgregarPagina(QStringLiteral("Exportar"), nullptr, QStringLiteral("E"));

    bbtOpciones = NuevaAccion(QStringLiteral("Opciones"), QStringLiteral("opciones"));
    // The ampersand is part of the caption, so this action's key in Acciones includes it; the
    // tooltip is set separately to the plain text.
    bbtActualizarPrograma =
        NuevaAccion(QStringLiteral("&Actualizar Tarvex Mailing"), QStringLiteral("actualizar"));
    bbtActualizarPrograma->setToolTip(QStringLiteral("Actualizar Tarvex Mailing"));
    bbtSalir = NuevaAccion(QStringLiteral("Salir"), QStringLiteral("salir"));
    rbvMain->AgregarBoton(bbtOpciones, QStringLiteral("O"), true);
    rbvMain->AgregarBoton(bbtActualizarPrograma);
    rbvMain->AgregarBoton(bbtSalir, QStringLiteral("S"), true);
}

void TPartesMain::CrearComandosSinBarra() {
    actActualizar = NuevaAccion(QStringLiteral("Actualizar"), QStringLiteral("actualizar"),
                                QKeySequence(Qt::Key_F5));
    actSeleccionarTodas = NuevaAccion(QStringLiteral("Seleccionar todas las empresas"), {},
                                      QKeySequence(Qt::CTRL | Qt::Key_E));
    actQuitarSeleccion =
        NuevaAccion(QStringLiteral("Quitar selección"), {}, QKeySequence(Qt::Key_Escape));
    actQuitarCalificacion = NuevaAccion(QStringLiteral("Quitar calificación"), {});
    // A QAction's shortcut fires only once the action is added to a widget, so F5 and Ctrl+E are
    // attached to the window even though no bar shows them.
    for (QAction* a : {actActualizar, actSeleccionarTodas})
        FVentana->addAction(a);
    // Esc clears the selection while the grid has the focus (not while typing elsewhere).
    actQuitarSeleccion->setShortcutContext(Qt::WidgetShortcut);
    // Attached to the grid rather than the window, so Qt::WidgetShortcut ties Esc to the grid
    // alone.
    grdCorreos->addAction(actQuitarSeleccion);
}

void TPartesMain::CrearMenuEmpresas() {
    ppmEmpresas = new QMenu(FVentana);
    ppmEmpresas->setObjectName(QStringLiteral("ppmEmpresas"));
    // The menu reuses the same action objects as the ribbon, including the rating action, so
    // enabled and checked state and shortcuts are shared with it.
    const QList<QList<QAction*>> grupos = {
        {actSeleccionarTodas, actQuitarSeleccion},
        {ratCalificacion, actQuitarCalificacion},
        {lbtAgregar, bbtEditar},
        {bbtEliminar},
        {lbtWhatsApp, lbtCorreo},
        {bbtBusquedaRapida, bbtAgrupar, bbtFiltro},
    };
    for (const QList<QAction*>& grupo : grupos) {
        // A separator goes between groups: the first group finds the menu empty and gets none.
        if (!ppmEmpresas->isEmpty())
            ppmEmpresas->addSeparator();
        ppmEmpresas->addActions(grupo);
    }
}
