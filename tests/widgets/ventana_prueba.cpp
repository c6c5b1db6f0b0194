/*
 * Builds a main window with a ribbon: one "Inicio" tab with four groups of buttons and the colour
 * and rating editors, a backstage view whose first page holds a list-mode tile view, and a status
 * bar. Each action made through Nueva is owned by the window and stored under its caption in
 * FAcciones, and tests fetch it back with Accion. The status bar's panes are created before its
 * progress bar is handed to the progress object. MostrarActiva shows any widget and waits until it
 * is the active window.
 */
#include "ventana_prueba.h"

#include "widgets/uIconos.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QTest>

// Creates an action owned by the window with the given icon, shortcut and checkable state, and
// records it under its caption. A second action with the same caption would replace the map entry
// but stay alive as a child.
QAction* TVentanaPrueba::Nueva(const QString& caption, const QString& icono,
                               const QKeySequence& atajo, bool toggle) {
    auto* a = new QAction(iconos::Icono(icono), caption, this);
    a->setShortcut(atajo);
    a->setCheckable(toggle);
    FAcciones[caption] = a;
    return a;
}

TVentanaPrueba::TVentanaPrueba() {
    setWindowTitle(QStringLiteral("Tarvex Mailing "));
    resize(1008, 601);
    // Sets a white window background in the palette the window uses.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Ribbon = new TRibbon(this);
    Ribbon->SetBotonAplicacion(QStringLiteral("Tarvex"), QStringLiteral("A"));
    setMenuWidget(Ribbon);
    TRibbonTab* inicio = Ribbon->AgregarTab(QStringLiteral("Inicio"), QStringLiteral("I"));

    TRibbonGroup* bases = inicio->AgregarGrupo(QStringLiteral("Bases de datos"));
    bases->AgregarBotonGrande(Nueva("Agregar", "agregar", Qt::Key_Insert), "A");
    bases->AgregarBoton(Nueva("Editar", "editar", Qt::Key_F2), "E");
    bases->AgregarBoton(Nueva("Eliminar", "eliminar"), "X");
    bases->AgregarBotonGrande(Nueva("WhatsApp", "whatsapp", QKeySequence(Qt::CTRL | Qt::Key_W)));
    bases->AgregarSeparador();
    Color = new TColorPickerAction(this);
    Color->setToolTip(QStringLiteral("Color"));
    bases->AgregarWidget(Color, "C");
    Rating = new TRatingAction(this);
    Rating->setToolTip(QStringLiteral("Calificación"));
    bases->AgregarWidget(Rating, "L");

    TRibbonGroup* busqueda = inicio->AgregarGrupo(QStringLiteral("Búsqueda y Filtros"));
    busqueda->AgregarBotonGrande(Nueva("Buscar", "buscar", {}, true));
    busqueda->NuevaColumna();
    busqueda->AgregarBoton(Nueva("Búsqueda rápida", "busqueda-rapida", Qt::Key_F3, true), "B");
    MenuFiltro = new QMenu(this);
    MenuFiltro->addAction(Nueva("Quitar filtros", "filtro"));
    // "Filtro" and "Agrupar" are checkable and each carries its own window-owned menu in
    // TModoMenu::Dividido mode.
    busqueda->AgregarBoton(Nueva("Filtro", "filtro", {}, true), "F", MenuFiltro,
                           TModoMenu::Dividido);
    MenuGrupos = new QMenu(this);
    MenuGrupos->addAction(Nueva("Quitar grupos", "agrupar"));
    busqueda->AgregarBoton(Nueva("Agrupar", "agrupar", {}, true), "G", MenuGrupos,
                           TModoMenu::Dividido);

    TRibbonGroup* correos = inicio->AgregarGrupo(QStringLiteral("Correos"));
    correos->AgregarBotonGrande(
        Nueva("Enviar correo", "enviar-correo", QKeySequence(Qt::CTRL | Qt::Key_M)));
    correos->AgregarBoton(Nueva("Eliminar correos", "eliminar-correos"));
    correos->AgregarBoton(Nueva("Cuentas de correo electrónico", "cuentas"));

    GrupoAyuda = inicio->AgregarGrupo(QStringLiteral("Ayuda"));
    GrupoAyuda->AgregarBotonGrande(Nueva("Manual de Usuario", "manual", Qt::Key_F1));
    // The help group is built but hidden, and tests can reach it through GrupoAyuda.
    GrupoAyuda->setVisible(false);

    // the central part and the status bar
    auto* centro = new QLabel(this);
    centro->setAutoFillBackground(true);
    setCentralWidget(centro);
    Estado = new TStatusBarPaneles(this);
    Estado->CrearPanelesPrincipales();
    setStatusBar(Estado);
    // The real outside: the window's children live until after its members are gone.
    static const TEntorno real{};
    Taskbar = new TTaskbarProgress(real, this);
    // Reads Estado's progress bar, so it must come after CrearPanelesPrincipales.
    Progreso = new TMyProgress(Estado->BarraProgreso(), Taskbar, this);

    // the backstage view with its pages and buttons
    Backstage = new TBackstageView(this);
    Ribbon->SetBackstage(Backstage);
    // The page starts without a parent and gets an owner only when AgregarPagina takes it.
    auto* paginaInicio = new QWidget;
    auto* layout = new QHBoxLayout(paginaInicio);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(18);
    auto* botones = new QVBoxLayout;
    for (const auto& [texto, icono] :
         {std::pair{"Nueva Base", "nueva-base"}, std::pair{"Abrr Base", "abrir-base"}}) {
        // The actions are owned by the page, and each button, created without a parent, is
        // reparented into the page when the layout holds it.
        auto* a = new QAction(iconos::Icono(icono), QString::fromUtf8(texto), paginaInicio);
        auto* b = new TRibbonButton(a, TTamanoBoton::Grande, nullptr, TModoMenu::Ninguno);
        b->setFixedSize(75, 75);
        botones->addWidget(b);
    }
    botones->addStretch(1);
    layout->addLayout(botones);
    auto* derecha = new QVBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Bases recientes"));
    QFont f = titulo->font();
    f.setPointSize(14);
    titulo->setFont(f);
    derecha->addWidget(titulo);
    // The recent list shows 48-pixel images in list mode, and stretch 1 lets it fill the
    // right-hand column.
    Recientes = new TTileView;
    Recientes->SetModo(TTileView::TModo::Lista);
    Recientes->SetTamanoImagen(48);
    derecha->addWidget(Recientes, 1);
    layout->addLayout(derecha, 1);

    Backstage->AgregarPagina(QStringLiteral("Inicio"), paginaInicio);
    Backstage->AgregarPagina(QStringLiteral("Cerrar"), nullptr);
    Backstage->AgregarPagina(QStringLiteral("Campañas"),
                             new QLabel(QStringLiteral("Campañas de correo")), {}, true);
    Backstage->AgregarPagina(QStringLiteral("Plantillas"),
                             new QLabel(QStringLiteral("Plantillas")));
    Backstage->AgregarPagina(QStringLiteral("Firmas"), new QLabel(QStringLiteral("Firmas")));
    Backstage->AgregarPagina(QStringLiteral("Importar"), nullptr, QStringLiteral("I"), true);
    Backstage->AgregarPagina(QStringLiteral("Exportar"), nullptr, QStringLiteral("E"));
    Opciones = new QAction(QStringLiteral("Opciones"), this);
    ActualizarPrograma = new QAction(QStringLiteral("&Actualizar Tarvex Mailing"), this);
    Salir = new QAction(QStringLiteral("Salir"), this);
    Backstage->AgregarBoton(Opciones, QStringLiteral("O"), true);
    Backstage->AgregarBoton(ActualizarPrograma);
    Backstage->AgregarBoton(Salir, QStringLiteral("S"), true);
}

// Calls both activateWindow and QApplication::setActiveWindow, then returns what
// qWaitForWindowActive reports, false on timeout, so callers can assert on it.
bool MostrarActiva(QWidget* ventana) {
    ventana->show();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    return QTest::qWaitForWindowActive(ventana);
}
