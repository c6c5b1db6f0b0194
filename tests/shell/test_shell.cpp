// The main window: the enabled commands, closing with message editors open, the database pages
// of the backstage view, the new-database dialog, the user manual, the update command and the
// per-user files.
#include "ComoOtroUsuario.h"
#include "FixtureShell.h"
#include "HijosVentana.h"
#include "SinNombreAccesible.h"
#include "accounts/uCuentas.h"
#include "campaigns/fCampaigns.h"
#include "campaigns/uCampaigns.h"

#include "common/uNombres.h"
#include "data/uBasesRecientes.h"
#include "data/uGral.h"
#include "editor/fHTMLEditor.h"
#include "shell/fBuscar.h"
#include "shell/fInicio.h"
#include "shell/fNuevaBase.h"
#include "shell/uAplicacion.h"
#include "shell/uDisposicion.h"
#include "widgets/uBackstage.h"
#include "widgets/uGridBandas.h"
#include "widgets/uMyProgress.h"
#include "widgets/uRibbon.h"
#include "widgets/uRibbonEditores.h"
#include "widgets/uStatusBarPaneles.h"
#include "widgets/uTileView.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace shelltest;

namespace {

/// When a command is enabled.
enum class Cuando { Base, Seleccion, Siempre };

// One command's rule: when it is enabled once a database has been opened, and separately whether
// it is already enabled before any database was ever opened.
struct TComando {
    const char* caption;
    Cuando cuando;
    bool alInicio; ///< enabled before any database was opened
};

// Every command of the window with its rule.
const TComando kComandos[] = {
    {"Agregar", Cuando::Base, false},
    {"Buscar", Cuando::Base, false},
    {"Búsqueda rápida", Cuando::Base, false},
    {"Filtro", Cuando::Base, false},
    {"Agrupar", Cuando::Base, false},
    {"Enviar correo", Cuando::Base, false},
    {"Eliminar correos", Cuando::Base, false},
    {"Cuentas de correo electrónico", Cuando::Base, false},
    {"Seleccionar todas las empresas", Cuando::Base, true},
    {"Quitar selección", Cuando::Base, true},
    {"Opciones", Cuando::Base, false},
    {"Editar", Cuando::Seleccion, false},
    {"Eliminar", Cuando::Seleccion, false},
    {"Quitar calificación", Cuando::Seleccion, false},
    {"WhatsApp", Cuando::Seleccion, false},
    {"Salir", Cuando::Siempre, true},
    {"Manual de Usuario", Cuando::Siempre, true},
    {"&Actualizar Tarvex Mailing", Cuando::Siempre, true},
    {"Actualizar", Cuando::Siempre, true},
    {"Quitar filtros", Cuando::Siempre, true},
    {"Quitar grupos", Cuando::Siempre, true},
};

// The four window states the tests check: before any database was opened, after one was closed,
// with one open, and with companies selected.
enum class Estado { Inicio, SinBase, ConBase, ConSeleccion };

// Inicio follows alInicio alone; the other states follow cuando. For example "Seleccionar todas
// las empresas" is Base with alInicio true, so it is enabled at Inicio and ConBase but not
// SinBase, while "Editar" is enabled only in ConSeleccion.
bool Esperado(const TComando& c, Estado e) {
    if (e == Estado::Inicio)
        return c.alInicio;
    switch (c.cuando) {
    case Cuando::Siempre:
        return true;
    case Cuando::Base:
        return e != Estado::SinBase;
    case Cuando::Seleccion:
        return e == Estado::ConSeleccion;
    }
    // Only reached for a value outside the enum, so every path returns a value.
    return false;
}

// The state in words, for the failure messages.
const char* Nombre(Estado e) {
    switch (e) {
    case Estado::Inicio:
        return "al inicio";
    case Estado::SinBase:
        return "sin base";
    case Estado::ConBase:
        return "con base";
    case Estado::ConSeleccion:
        return "con selección";
    }
    return "";
}

// Checks every command of kComandos, the color and rating selectors (enabled only with a
// selection) and the backstage pages: Inicio always, and each page id from bvtCerrar to
// bvtExportar only with a database.
void RevisarComandos(TfrmMain& v, Estado e) {
    for (const TComando& c : kComandos) {
        QAction* a = v.Accion(QString::fromUtf8(c.caption));
        // An ASSERT in this void helper leaves the helper only, so the commands after a missing
        // one go unchecked.
        ASSERT_NE(a, nullptr) << c.caption;
        EXPECT_EQ(a->isEnabled(), Esperado(c, e)) << c.caption << " " << Nombre(e);
    }
    const bool sel = e == Estado::ConSeleccion;
    EXPECT_EQ(v.SelectorColor().isEnabled(), sel) << "color " << Nombre(e);
    EXPECT_EQ(v.SelectorCalificacion().isEnabled(), sel) << "calificación " << Nombre(e);
    const bool base = e == Estado::ConBase || e == Estado::ConSeleccion;
    EXPECT_TRUE(v.Backstage().PaginaHabilitada(TfrmMain::bvtInicio));
    for (int p = TfrmMain::bvtCerrar; p <= TfrmMain::bvtExportar; ++p)
        EXPECT_EQ(v.Backstage().PaginaHabilitada(p), base) << "página " << p << " " << Nombre(e);
}

/// A message editor window that counts how often it is destroyed and may refuse to close.
class TEditorPrueba : public QWidget {
public:
    // destruidos belongs to the test and must outlive the editor; cierra false makes the editor
    // ignore every close.
    explicit TEditorPrueba(int* destruidos, bool cierra = true)
        : QWidget(nullptr, Qt::Window), FDestruidos(destruidos), FCierra(cierra) {}
    // Counts destructions, so a test can tell an editor freed once from one freed never or twice.
    ~TEditorPrueba() override { ++*FDestruidos; }

protected:
    void closeEvent(QCloseEvent* e) override {
        if (FCierra)
            e->accept();
        else
            e->ignore();
    }

private:
    int* FDestruidos;
    bool FCierra;
};

// Runs the pending deleteLater deletions now, so a test can see that an editor was freed without
// going back to the event loop.
void Liberados() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Commands

TEST_F(ShellTest, ComandosSegunBaseYSeleccion) {
    // Three companies, so "Seleccionar todas" gives 3.
    const QString ruta = NuevaBase("Clientes", 3);
    TfrmMain& v = Ventana();
    // Before anything was opened only the alInicio commands are enabled.
    RevisarComandos(v, Estado::Inicio);

    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    RevisarComandos(v, Estado::ConBase);

    // Moving with true also selects the row, so the selection state starts with one company.
    v.Grid().IrAFila(1, true);
    RevisarComandos(v, Estado::ConSeleccion);
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnSeleccionadas),
              "Una empresa seleccionada");
    // Select-all grows the selection from one to all three.
    v.Accion("Seleccionar todas las empresas")->trigger();
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnSeleccionadas),
              "3 empresas seleccionadas");

    v.Accion("Quitar selección")->trigger();
    RevisarComandos(v, Estado::ConBase);
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnSeleccionadas),
              "No hay empresas seleccionadas");

    // After Cerrar the state is SinBase, which differs from Inicio in the two selection commands
    // that are enabled at start.
    v.Grid().IrAFila(0, true);
    v.ComandosBase().Cerrar();
    RevisarComandos(v, Estado::SinBase);
    // No step above shows a message box.
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(ShellTest, RibbonConSusGruposYAtajos) {
    TfrmMain& v = Ventana();
    // The ribbon has one tab only.
    ASSERT_EQ(v.Ribbon().Tabs().size(), 1);
    TRibbonTab* tab = v.Ribbon().Tabs().first();
    EXPECT_EQ(tab->Caption(), "Inicio");
    QStringList grupos;
    for (TRibbonGroup* g : tab->Grupos())
        grupos << g->Caption();
    EXPECT_EQ(grupos, QStringList({"Bases de datos", "Búsqueda y Filtros", "Correos", "Ayuda"}));
    // The last group exists but is not visible on the tab.
    EXPECT_FALSE(tab->Grupos().last()->isVisibleTo(tab));

    const std::pair<const char*, QKeySequence> atajos[] = {
        {"Agregar", QKeySequence(Qt::Key_Insert)},
        {"Editar", QKeySequence(Qt::Key_F2)},
        {"WhatsApp", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"Búsqueda rápida", QKeySequence(Qt::Key_F3)},
        {"Enviar correo", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"Seleccionar todas las empresas", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"Quitar selección", QKeySequence(Qt::Key_Escape)},
        {"Actualizar", QKeySequence(Qt::Key_F5)},
    };
    for (const auto& [caption, atajo] : atajos)
        EXPECT_EQ(v.Accion(QString::fromUtf8(caption))->shortcut(), atajo) << caption;
    // These four show or hide panels, so their actions are checkable.
    for (const char* toggle : {"Buscar", "Búsqueda rápida", "Filtro", "Agrupar"})
        EXPECT_TRUE(v.Accion(QString::fromUtf8(toggle))->isCheckable()) << toggle;

    QStringList paginas;
    // The backstage pages in order, which the bvt page ids follow.
    for (int i = 0; i < v.Backstage().Count(); ++i)
        paginas << v.Backstage().Pagina(i)->text();
    EXPECT_EQ(paginas, QStringList({"Inicio", "Cerrar", "Campañas", "Plantillas", "Firmas",
                                    "Importar", "Exportar"}));
}

TEST_F(ShellTest, SinBaseAlMostrarse) {
    TfrmMain& v = Ventana();
    // Mostrar lets the first activation run, and that activation opens the backstage view on
    // Inicio.
    Mostrar(v);
    // The title keeps its trailing space when no database name follows it.
    EXPECT_EQ(v.windowTitle(), "Tarvex Mailing ");
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnBase), "No hay base abierta");
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnVersion), dm->Version());
    EXPECT_TRUE(v.Backstage().EstaAbierto());
    EXPECT_EQ(v.Backstage().PaginaActiva(), TfrmMain::bvtInicio);
}

// ---------------------------------------------------------------------------------------------
// Closing and the message editors

TEST_F(ShellTest, CierreRechazadoMientrasHayEditores) {
    const QString ruta = NuevaBase("Clientes");
    TfrmMain& v = Ventana();
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    int destruidos = 0;
    // QPointer becomes null once the editor is deleted, which lets the test see the deferred
    // deletion.
    QPointer<QWidget> editor = new TEditorPrueba(&destruidos);
    v.AgregarEditor(editor);
    ASSERT_EQ(v.FormList().size(), 1);

    // close() returns false while FormList is not empty: one warning, and the database stays open.
    EXPECT_FALSE(v.close());
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto,
              "Tiene editores de correos abiertos.\r\nDebe cerrar estas ventanas primero.");
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Warning);
    EXPECT_EQ(guion.Cajas()[0].titulo, TituloAplicacion());
    EXPECT_TRUE(dm->BaseActiva());

    // The editor closes: it is freed and leaves the list; then the window closes with its
    // database.
    EXPECT_TRUE(editor->close());
    EXPECT_TRUE(v.FormList().isEmpty());
    Liberados();
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(destruidos, 1);
    // With no editor left the window closes and closes the database with it, and no second box
    // appears.
    EXPECT_TRUE(v.close());
    EXPECT_FALSE(dm->BaseActiva());
    EXPECT_EQ(guion.Cajas().size(), 1u);
}

TEST_F(ShellTest, EditorQueNoCierraSigueEnLaLista) {
    TfrmMain& v = Ventana();
    int destruidos = 0;
    // An editor that ignores every close.
    auto* editor = new TEditorPrueba(&destruidos, false);
    v.AgregarEditor(editor);
    // A refused close leaves the editor in FormList, and it is not deleted even after the deferred
    // deletes run.
    EXPECT_FALSE(editor->close());
    Liberados();
    EXPECT_EQ(v.FormList(), QList<QWidget*>{editor});
    EXPECT_EQ(destruidos, 0);
    // Destroying the window frees the editor still in its list.
    CerrarVentana();
    EXPECT_EQ(destruidos, 1);
}

TEST_F(ShellTest, SalirYActualizarRechazadosConEditores) {
    TfrmMain& v = Ventana();
    QStringList lanzados;
    // Records each launch instead of starting the updater.
    entorno.LanzadorActualizador = [&](const QString& p, const QStringList&, const QString&,
                                       QString&) {
        lanzados << p;
        return true;
    };
    int destruidos = 0;
    v.AgregarEditor(new TEditorPrueba(&destruidos));

    v.Accion("Salir")->trigger();
    v.Accion("&Actualizar Tarvex Mailing")->trigger();
    // A double-click on the version label is the third way to ask for an update.
    QTest::mouseDClick(&v.EtiquetaVersion(), Qt::LeftButton);
    EXPECT_EQ(terminado, 0);
    EXPECT_TRUE(lanzados.isEmpty());
    // Each of the three requests is refused with the same warning; the program does not end and
    // the updater is not launched.
    ASSERT_EQ(guion.Cajas().size(), 3u);
    for (const TCajaMensaje& c : guion.Cajas()) {
        EXPECT_EQ(c.texto, TfrmMain::TextoEditoresAbiertos());
        EXPECT_EQ(c.flags, mb::Warning);
    }
    EXPECT_EQ(destruidos, 0);
}

TEST_F(ShellTest, SalirTerminaSinPreguntar) {
    const QString ruta = NuevaBase("Clientes");
    TfrmMain& v = Ventana();
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    // Salir ends the program through terminar directly.
    v.Accion("Salir")->trigger();
    EXPECT_EQ(terminado, 1);
    EXPECT_TRUE(guion.Cajas().empty());
    // the close question and closing the database do not run
    EXPECT_TRUE(dm->BaseActiva());
}

TEST_F(ShellTest, AlDestruirseLiberaCadaEditorUnaVezYGuardaSusArchivos) {
    TfrmMain& v = Ventana();
    int destruidos = 0;
    v.AgregarEditor(new TEditorPrueba(&destruidos));
    // The second editor refuses to close, yet destroying the window frees it too: each editor
    // exactly once.
    v.AgregarEditor(new TEditorPrueba(&destruidos, false));
    CerrarVentana();
    EXPECT_EQ(destruidos, 2);
    // Destroying the window writes the placement file and the grid layout file.
    EXPECT_TRUE(QFileInfo::exists(Base() + "Tarvex.dat"));
    EXPECT_TRUE(QFileInfo::exists(Base() + "empresas.dat"));
    EXPECT_TRUE(guion.Cajas().empty());
}

// ---------------------------------------------------------------------------------------------
// Update command and version hint

TEST_F(ShellTest, ActualizarIniciaElActualizadorYTermina) {
    struct Caso {
        const char* como;
        bool arranca;
    };
    // Three ways to ask for an update: the command, a double-click on the version label ("panel
    // 5") and one on the extra panel ("panel 6"); the launcher's answer differs, so both the
    // success path and the failure path run.
    for (const Caso& c : {Caso{"botón", true}, Caso{"panel 5", false}, Caso{"panel 6", true}}) {
        SCOPED_TRACE(c.como);
        // The box list and the end count are reset per case, since the fixture keeps them across
        // cases.
        guion.Limpiar();
        terminado = 0;
        QStringList lanzados;
        // Set before the window is built; c is captured by reference, and the error text is what
        // the window must show when the launch fails.
        entorno.LanzadorActualizador = [&](const QString& p, const QStringList& args,
                                           const QString&, QString& error) {
            lanzados << p;
            EXPECT_TRUE(args.isEmpty());
            error = "sin permiso";
            return c.arranca;
        };
        TfrmMain& v = Ventana();
        if (QString(c.como) == "botón")
            v.Accion("&Actualizar Tarvex Mailing")->trigger();
        else if (QString(c.como) == "panel 5")
            QTest::mouseDClick(&v.EtiquetaVersion(), Qt::LeftButton);
        else
            QTest::mouseDClick(v.BarraEstado().Panel(TStatusBarPaneles::pnExtra), Qt::LeftButton);
        // Exactly one launch, of the path RutaActualizador gives, with no arguments.
        EXPECT_EQ(lanzados, QStringList{RutaActualizador(entorno)});
        // The window ends the program even when the launch fails.
        EXPECT_EQ(terminado, 1);
        if (c.arranca) {
            EXPECT_TRUE(guion.Cajas().empty());
        } else {
            // On failure there is one error box carrying the launcher's error text.
            ASSERT_EQ(guion.Cajas().size(), 1u);
            EXPECT_EQ(guion.Cajas()[0].flags, mb::Error);
            EXPECT_TRUE(guion.Cajas()[0].texto.contains("sin permiso"));
        }
        CerrarVentana();
    }
}

TEST_F(ShellTest, PistaDeVersion) {
    struct Caso {
        const char* contenido; // nullptr: no file
        bool error;
        const char* empieza;
    };
    // A two-line file puts the date in the hint; no file still gives the prefix; a file with no
    // second line turns the label red with an error hint.
    const Caso casos[] = {
        {"2.1.0.5\n05/03/2024\n", false, "Última actualización: 05 "},
        {nullptr, false, "Última actualización: "},
        {"2.1.0.5\n", true, "Ocurrió un problema al buscar una actualización: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.contenido ? c.contenido : "(sin archivo)");
        // Each case starts with no version file in the program folder.
        QFile::remove(app + "version.dat");
        if (c.contenido) {
            ASSERT_TRUE(testsupport::WriteFile(app + "version.dat", c.contenido));
        }
        // The hint is read when the window is built, so each case builds a new window.
        TfrmMain& v = Ventana();
        EXPECT_TRUE(v.EtiquetaVersion().toolTip().startsWith(QString::fromUtf8(c.empieza)))
            << v.EtiquetaVersion().toolTip().toStdString();
        EXPECT_EQ(v.EtiquetaVersion().palette().color(QPalette::WindowText) == QColor(Qt::red),
                  c.error);
        if (c.contenido && !c.error) {
            // A good file ends the hint with the version of its first line in parentheses.
            EXPECT_TRUE(v.EtiquetaVersion().toolTip().endsWith("(2.1.0.5)"));
        }
        CerrarVentana();
    }
}

// ---------------------------------------------------------------------------------------------
// Databases

TEST_F(ShellTest, AbrirCanceladoNoCambiaNada) {
    const QString ruta = NuevaBase("Clientes", 2);
    TfrmMain& v = Ventana();
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    // An empty answer from the open dialog is a cancel.
    respuestaAbrir.clear();
    EXPECT_FALSE(v.ComandosBase().Abrir());
    ASSERT_EQ(dialogos.size(), 1);
    // The recorded dialog fields, in the order Ventana records them: title, folder, filter,
    // extension, and open or save.
    EXPECT_EQ(dialogos[0][0], "Abrir base de datos");
    EXPECT_EQ(dialogos[0][1], Base());
    EXPECT_EQ(dialogos[0][2], "Base de datos de Tarvex (*.sdb);;Todos los archivos (*.*)");
    EXPECT_EQ(dialogos[0][3], "sdb");
    EXPECT_EQ(dialogos[0][4], "abrir");
    // The database that was open stays open with its two rows and the same commands.
    EXPECT_TRUE(dm->BaseActiva());
    EXPECT_EQ(dm->Base().Titulo(), "Clientes");
    RevisarComandos(v, Estado::ConBase);
    EXPECT_EQ(v.Grid().Modelo().FilasVista(), 2);
}

TEST_F(ShellTest, AbrirConElDialogo) {
    const QString ruta = NuevaBase("Proveedores", 1);
    TfrmMain& v = Ventana();
    respuestaAbrir = ruta;
    EXPECT_TRUE(v.ComandosBase().Abrir());
    // The title is the program caption followed by the database name without its extension.
    EXPECT_EQ(v.windowTitle(), "Tarvex Mailing Proveedores");
    EXPECT_EQ(v.Ribbon().NombreDocumento(), "Proveedores");
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnBase), "Proveedores");
    // The count uses the same plural text even for one company.
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas), "1 Empresas registradas");
    EXPECT_EQ(v.Grid().Modelo().FilasVista(), 1);
    // Opening through the dialog adds the file to the recent list.
    EXPECT_GE(dm->memBases().BuscarRuta(ruta), 0);
}

TEST_F(ShellTest, PaginaCerrar) {
    const QString ruta = NuevaBase("Clientes");
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    v.Backstage().Popup();
    // Set up before the click, so the recent-list refresh the click causes is counted.
    QSignalSpy recargas(dm.get(), &TdmMain::BasesRecientesCambiadas);
    // The Cerrar page closes the database, closes the backstage view and makes Inicio the active
    // page again.
    v.Backstage().ClicPagina(TfrmMain::bvtCerrar);
    EXPECT_FALSE(dm->BaseActiva());
    EXPECT_FALSE(v.Backstage().EstaAbierto());
    EXPECT_EQ(v.Backstage().PaginaActiva(), TfrmMain::bvtInicio);
    EXPECT_GE(recargas.count(), 1);
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnBase), "No hay base abierta");
    RevisarComandos(v, Estado::SinBase);
    EXPECT_EQ(v.Grid().Modelo().FilasVista(), 0);
}

TEST_F(ShellTest, TrasCerrarLaVentanaNoNombraNiCuentaLaBaseCerrada) {
    // 200 companies, all selected and filtered, so every panel has something to clear.
    const QString ruta = NuevaBase("Clientes", 200);
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    v.Accion("Seleccionar todas las empresas")->trigger();
    // A filter on the company name makes the filtered-count panel non-zero.
    v.Grid().SetFiltroColumna(v.Grid().Modelo().IndiceColumna("RAZON_SOCIAL"), "Empresa 1");
    ASSERT_EQ(v.windowTitle(), "Tarvex Mailing Clientes");
    ASSERT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas),
              "200 Empresas registradas");
    ASSERT_NE(v.BarraEstado().Texto(TStatusBarPaneles::pnFiltradas), "0");
    // the user opens the backstage view with the application button and clicks "Cerrar"
    QTest::mouseClick(v.Ribbon().BotonAplicacion(), Qt::LeftButton);
    ASSERT_TRUE(v.Backstage().EstaAbierto());
    // The page is clicked with the mouse, as the user does, not through ClicPagina.
    QTest::mouseClick(v.Backstage().ItemPagina(TfrmMain::bvtCerrar), Qt::LeftButton);
    ASSERT_FALSE(dm->BaseActiva());
    // as at start: no title, no document, no companies, nothing selected or filtered
    EXPECT_EQ(v.windowTitle(), "Tarvex Mailing ");
    EXPECT_EQ(v.Ribbon().NombreDocumento(), "");
    const struct {
        int panel;
        const char* texto;
    } paneles[] = {{TStatusBarPaneles::pnBase, "No hay base abierta"},
                   {TStatusBarPaneles::pnTotalEmpresas, "0 Empresas registradas"},
                   {TStatusBarPaneles::pnSeleccionadas, "No hay empresas seleccionadas"},
                   {TStatusBarPaneles::pnFiltradas, "0"}};
    // Each panel goes back to its text for no database.
    for (const auto& p : paneles)
        EXPECT_EQ(v.BarraEstado().Texto(p.panel), QString::fromUtf8(p.texto)) << p.panel;
    RevisarComandos(v, Estado::SinBase);
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(ShellTest, LaBarraDeEstadoMuestraSusTextosEnterosDesdeElTamanoDeDiseno) {
    const QString ruta = NuevaBase("Clientes", 200);
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    ASSERT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas),
              "200 Empresas registradas");
    // 1008 is the design width (see ColocacionDeLaVentanaSeConserva); the wider sizes must not cut
    // a text either.
    for (const int ancho : {1008, 1300, 1920}) {
        SCOPED_TRACE(ancho);
        v.resize(ancho, 601);
        QCoreApplication::processEvents();
        for (const int panel :
             {TStatusBarPaneles::pnBase, TStatusBarPaneles::pnTotalEmpresas,
              TStatusBarPaneles::pnSeleccionadas, TStatusBarPaneles::pnFiltradas}) {
            QWidget* p = v.BarraEstado().Panel(panel);
            // Each panel is wider than the advance of its text, so nothing is cut off, and no
            // panel falls back to a tooltip.
            EXPECT_GT(p->width(), p->fontMetrics().horizontalAdvance(v.BarraEstado().Texto(panel)))
                << panel;
            EXPECT_TRUE(p->toolTip().isEmpty()) << panel;
        }
    }
}

TEST_F(ShellTest, RecienteAbiertaPorSuRuta) {
    // wherever the file lies
    QDir().mkpath(dir.filePath("otra"));
    const QString original = NuevaBase("Clientes", 2);
    const QString ruta = dir.filePath("otra/Clientes.sdb");
    // Moved out of the documents folder, so only the recorded path can find it.
    ASSERT_TRUE(QFile::rename(original, ruta));
    dm->AgregarBaseReciente(ruta);
    TfrmMain& v = Ventana();
    Mostrar(v);
    auto* recientes = v.PaginaInicio().findChild<TTileView*>("grdBasesDBWEV");
    ASSERT_NE(recientes, nullptr);
    ASSERT_EQ(recientes->Count(), 1);
    // The tile shows the file name, with the full path as its description.
    EXPECT_EQ(recientes->model()->index(0, 0).data().toString(), "Clientes.sdb");
    EXPECT_EQ(recientes->model()->index(0, 0).data(TTileView::DescripcionRole).toString(), ruta);
    // The double-click opens the file by its stored path and closes the backstage view.
    v.PaginaInicio().grdBasesDBWEVDblClick(0);
    EXPECT_TRUE(dm->BaseActiva());
    EXPECT_EQ(dm->RutaBaseActiva(), ruta);
    EXPECT_FALSE(v.Backstage().EstaAbierto());
    RevisarComandos(v, Estado::ConBase);
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(ShellTest, RecienteCuyoArchivoYaNoExiste) {
    const QString abierta = NuevaBase("Abierta", 1);
    const QString ruta = NuevaBase("Borrada", 1);
    dm->AgregarBaseReciente(ruta);
    // The file is gone but its recent entry stays.
    ASSERT_TRUE(QFile::remove(ruta));
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(abierta));
    v.Backstage().Popup();
    // The row is looked up by path, since the entry's position in the list is not fixed by this
    // test.
    const int fila = dm->memBases().BuscarRuta(ruta);
    ASSERT_GE(fila, 0);
    // Opening the missing file leaves no database open and shows one error naming the path; the
    // window ends in SinBase.
    v.PaginaInicio().grdBasesDBWEVDblClick(fila);
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Error);
    EXPECT_TRUE(guion.Cajas()[0].texto.contains(ruta));
    EXPECT_FALSE(dm->BaseActiva());
    EXPECT_FALSE(QFileInfo::exists(ruta)); // opening never creates the file
    RevisarComandos(v, Estado::SinBase);
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnBase), "No hay base abierta");
}

// The page alone, over a recent list and callbacks of its own: it shows the list in its order
// with its current entry, and hands each choice (the two buttons, a tile by the mouse or by Enter)
// to its owner; a row that is no tile hands nothing.
TEST(PaginaInicio, MuestraLasRecientesYEntregaCadaEleccion) {
    TBasesRecientes recientes;
    // Starts from an empty list, so the page shows only the two entries added here.
    recientes.AbrirVacia();
    const QDateTime dia(QDate(2026, 3, 1), QTime(9, 0));
    recientes.Agregar({"Antigua.sdb", "/datos/Antigua.sdb", 0, dia});
    // The newer date, so this entry is listed first.
    recientes.Agregar({"Nueva.sdb", "/otra/Nueva.sdb", 0, dia.addDays(1)});
    // The page shows entry 1 as current, as FilaActual confirms below.
    recientes.SetActual(1);
    QStringList elegidas;
    TAccionesInicio acciones;
    acciones.nuevaBase = [&] { elegidas << "nueva"; };
    acciones.abrirBase = [&] { elegidas << "abrir"; };
    acciones.abrirReciente = [&](const QString& ruta) { elegidas << ruta; };
    TfraInicio pagina(recientes, acciones);
    pagina.MostrarRecientes();

    auto* tiles = pagina.findChild<TTileView*>("grdBasesDBWEV");
    ASSERT_NE(tiles, nullptr);
    ASSERT_EQ(tiles->Count(), 2);
    EXPECT_EQ(tiles->model()->index(0, 0).data().toString(), "Nueva.sdb");
    EXPECT_EQ(tiles->model()->index(1, 0).data(TTileView::DescripcionRole).toString(),
              "/datos/Antigua.sdb");
    EXPECT_EQ(tiles->FilaActual(), 1);

    for (const char* boton : {"btnNuevaBase", "btnAbrir"}) {
        auto* b = pagina.findChild<TRibbonButton*>(boton);
        ASSERT_NE(b, nullptr) << boton;
        b->click();
    }
    // Return hands the current tile, so Antigua's path is the third choice.
    QTest::keyClick(tiles, Qt::Key_Return); // the current tile
    // -1 and 2 are outside the two tiles, so they hand nothing.
    for (int fila : {-1, 2})
        pagina.grdBasesDBWEVDblClick(fila);
    pagina.grdBasesDBWEVDblClick(0);
    // The four choices in order: the two buttons, Return on Antigua, then the double-click on row
    // 0, Nueva.
    EXPECT_EQ(elegidas, QStringList({"nueva", "abrir", "/datos/Antigua.sdb", "/otra/Nueva.sdb"}));

    // the list changed: shown again when its owner says so
    recientes.Agregar({"Tercera.sdb", "/x/Tercera.sdb", 0, dia.addDays(2)});
    // Adding to the list does not update the page by itself.
    EXPECT_EQ(tiles->Count(), 2);
    pagina.MostrarRecientes();
    ASSERT_EQ(tiles->Count(), 3);
    EXPECT_EQ(tiles->model()->index(0, 0).data().toString(), "Tercera.sdb");

    // a page whose owner gave no actions does nothing with a choice
    TfraInicio sinAcciones(recientes, {});
    sinAcciones.MostrarRecientes();
    sinAcciones.btnNuevaBaseClick();
    sinAcciones.btnAbrirClick();
    sinAcciones.grdBasesDBWEVDblClick(0);
    // Still the four from before.
    EXPECT_EQ(elegidas.size(), 4);
}

TEST_F(ShellTest, ArchivoQueNoEsBaseDejaLaVentanaSinBase) {
    const QString ruta = Base() + "Rota.sdb";
    QDir().mkpath(Base());
    ASSERT_TRUE(testsupport::WriteFile(ruta, "esto no es una base de datos"));
    TfrmMain& v = Ventana();
    respuestaAbrir = ruta;
    // The open button goes through the recorded dialog, which answers with the text file's path.
    v.PaginaInicio().btnAbrirClick();
    // One error box, and no database is left open.
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Error);
    EXPECT_FALSE(dm->BaseActiva());
    RevisarComandos(v, Estado::SinBase);
}

// ---------------------------------------------------------------------------------------------
// New database

TEST_F(ShellTest, NombreDeLaNuevaBase) {
    NuevaBase("Existente");
    Ventana();
    // Built directly instead of being run modally, so the test can type and read its labels.
    TfrmNuevaBase d(*dm, entorno, frm.get());
    auto* bedNombre = d.findChild<QLineEdit*>("bedNombre");
    auto* lblNombreBase = d.findChild<QLabel*>("lblNombreBase");
    auto* btnCrear = d.findChild<QPushButton*>("btnCrear");
    ASSERT_TRUE(bedNombre && lblNombreBase && btnCrear);
    EXPECT_EQ(d.windowTitle(), "Nueva base de datos");
    EXPECT_EQ(lblNombreBase->text(), QString::fromUtf8(rsEscribaNombreBase));
    // Disabled until a name is typed.
    EXPECT_FALSE(btnCrear->isEnabled());

    struct Caso {
        const char* nombre;
        bool crear;
    };
    // Plain and accented names may be created; empty or blank names, path separators, a colon, a
    // tab, a trailing dot and the name of an existing database may not.
    const Caso casos[] = {
        {"Clientes 2026", true}, {"Ñandú", true}, {"", false},          {"   ", false},
        {"../fuera", false},     {"a/b", false},  {"a\\b", false},      {"con:dos", false},
        {"tab\tulador", false},  {"fin.", false}, {"Existente", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString nombre = QString::fromUtf8(c.nombre);
        bedNombre->setText(nombre);
        EXPECT_EQ(btnCrear->isEnabled(), c.crear);
        if (c.crear) {
            // For a valid name the label shows the full path the file will get: base folder, name
            // and .sdb.
            EXPECT_EQ(lblNombreBase->text(), Base() + nombre + ".sdb");
            EXPECT_EQ(d.BaseNueva().RutaCompleta(), Base() + nombre + ".sdb");
        } else if (nombre.isEmpty()) {
            EXPECT_EQ(lblNombreBase->text(), QString::fromUtf8(rsEscribaNombreBase));
        } else if (nombre == "Existente") {
            EXPECT_TRUE(lblNombreBase->text().startsWith("Ya existe una base de datos"));
        } else {
            // Any other invalid name shows the reason MotivoNombreInvalido gives.
            EXPECT_EQ(lblNombreBase->text(), MotivoNombreInvalido(nombre));
        }
    }
    // typed and deleted again
    bedNombre->setText("Temporal");
    bedNombre->clear();
    EXPECT_FALSE(btnCrear->isEnabled());
    EXPECT_EQ(lblNombreBase->text(), QString::fromUtf8(rsEscribaNombreBase));
}

TEST_F(ShellTest, NuevaBaseCreadaYAbierta) {
    TfrmMain& v = Ventana();
    Mostrar(v);
    // Runs inside the modal dialog: checks that its parent is the main window, types a name and
    // accepts.
    modal = [&v](QDialog& d) {
        auto& nb = static_cast<TfrmNuevaBase&>(d);
        EXPECT_EQ(nb.parentWidget(), &v);
        nb.findChild<QLineEdit*>("bedNombre")->setText("Prospectos");
        EXPECT_TRUE(nb.findChild<QPushButton*>("btnCrear")->isEnabled());
        return int(QDialog::Accepted);
    };
    // Accepting creates the file, opens it empty and adds it to the recent list.
    v.PaginaInicio().btnNuevaBaseClick();
    EXPECT_TRUE(dm->BaseActiva());
    EXPECT_TRUE(QFileInfo::exists(Base() + "Prospectos.sdb"));
    EXPECT_EQ(v.windowTitle(), "Tarvex Mailing Prospectos");
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas), "0 Empresas registradas");
    EXPECT_TRUE(dm->fdqEmpresas().Abierta());
    EXPECT_GE(dm->memBases().BuscarRuta(Base() + "Prospectos.sdb"), 0);
    EXPECT_FALSE(v.Backstage().EstaAbierto());
    // No dialog is left as a child of the window.
    EXPECT_TRUE(v.findChildren<TfrmNuevaBase*>().isEmpty());
    RevisarComandos(v, Estado::ConBase);
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(ShellTest, NuevaBaseCanceladaNoCierraNada) {
    const QString ruta = NuevaBase("Clientes");
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    v.Backstage().Popup();
    // Types a name, then cancels.
    modal = [](QDialog& d) {
        d.findChild<QLineEdit*>("bedNombre")->setText("Otra");
        return int(QDialog::Rejected);
    };
    // Nueva returns false; the open database stays open, no file is made, and the backstage view
    // closes anyway.
    EXPECT_FALSE(v.ComandosBase().Nueva());
    EXPECT_TRUE(dm->BaseActiva());
    EXPECT_FALSE(QFileInfo::exists(Base() + "Otra.sdb"));
    EXPECT_FALSE(v.Backstage().EstaAbierto());
    RevisarComandos(v, Estado::ConBase);
}

// ---------------------------------------------------------------------------------------------
// User manual

TEST_F(ShellTest, ManualDeUsuario) {
    TfrmMain& v = Ventana();
    // With no manual in the program folder nothing is opened, and a warning names the missing
    // file.
    v.Accion("Manual de Usuario")->trigger();
    EXPECT_TRUE(abiertos.isEmpty());
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Warning);
    EXPECT_TRUE(guion.Cajas()[0].texto.contains("Manual de Usuario.pdf"));

    guion.Limpiar();
    ASSERT_TRUE(testsupport::WriteFile(app + "Manual de Usuario.pdf", "%PDF-1.4\n"));
    // The ribbon's help action does what the command does, now opening the file from the program
    // folder.
    v.Ribbon().AccionAyuda()->trigger();
    EXPECT_EQ(abiertos, QStringList{app + "Manual de Usuario.pdf"});
    EXPECT_TRUE(guion.Cajas().empty());
}

// ---------------------------------------------------------------------------------------------
// Progress and per-user files

TEST_F(ShellTest, ProgresoEnLaBarra) {
    TfrmMain& v = Ventana();
    v.Progress()->SetTotal(10);
    v.Progress()->SetPosicion(5);
    QProgressBar* barra = v.Progress()->Progress();
    // Position 5 of 10 puts the bar halfway, whatever range the bar uses.
    EXPECT_EQ(barra->value() - barra->minimum(), (barra->maximum() - barra->minimum()) / 2);
    // A negative position is clamped to the bar's minimum.
    v.Progress()->SetPosicion(-3);
    EXPECT_EQ(barra->value(), barra->minimum());
}

TEST(Disposicion, ColocacionIdaYVuelta) {
    QTemporaryDir dir;
    // The subfolder does not exist yet, so saving must create it.
    const QString archivo = dir.filePath("sub/Tarvex.dat");
    // Negative coordinates and each window state come back as they were saved.
    for (const TColocacionVentana& c :
         {TColocacionVentana{10, 20, 800, 600, TEstadoVentana::Normal},
          TColocacionVentana{-5, 0, 1008, 601, TEstadoVentana::Maximizada},
          TColocacionVentana{0, 0, 300, 200, TEstadoVentana::Minimizada}}) {
        ASSERT_TRUE(GuardarColocacion(archivo, c));
        EXPECT_EQ(LeerColocacion(archivo), c);
    }
}

// With several screens the window opens on the one it was left on, while that screen is there.
TEST(Disposicion, ColocacionEnVariasPantallas) {
    const QRect principal(0, 0, 1920, 1040), derecha(1920, 0, 1280, 984),
        izquierda(-1280, -200, 1280, 1024);
    const QList<QRect> pantallas{principal, derecha, izquierda};
    // Worked cases on a 1920×1040 primary screen: off every screen, 9000,9000 goes to 1120,440
    // (1920−800, 1040−600); with the right screen gone, x 2000 becomes 1920−800 = 1120; between
    // two, 1700..2500 covers 220 px of the primary and 580 px of the right one, so it moves to x
    // 1920; a 3000×2000 window shrinks to the right screen, 1280×984.
    const struct {
        const char* caso;
        QList<QRect> zonas;
        QRect guardada, esperada;
    } casos[] = {
        {"en la de la derecha", pantallas, {2000, 100, 800, 600}, {2000, 100, 800, 600}},
        {"en la de la izquierda", pantallas, {-1000, -100, 800, 600}, {-1000, -100, 800, 600}},
        {"entre dos, en la que cubre más", pantallas, {1700, 100, 800, 600}, {1920, 100, 800, 600}},
        {"en la principal", pantallas, {40, 50, 700, 500}, {40, 50, 700, 500}},
        {"fuera de todas", pantallas, {9000, 9000, 800, 600}, {1120, 440, 800, 600}},
        {"la de la derecha ya no está", {principal}, {2000, 100, 800, 600}, {1120, 100, 800, 600}},
        {"más grande que su pantalla", pantallas, {2000, 0, 3000, 2000}, {1920, 0, 1280, 984}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const TColocacionVentana colocacion{c.guardada.x(), c.guardada.y(), c.guardada.width(),
                                            c.guardada.height(), TEstadoVentana::Normal};
        // ZonaDeColocacion picks the screen and RectanguloEnZona fits the rectangle into it.
        EXPECT_EQ(RectanguloEnZona(colocacion, ZonaDeColocacion(colocacion, c.zonas, principal)),
                  c.esperada);
    }
}

// A window that fills a screen's edge (snapped to its right half, its bottom, the whole area)
// opens exactly there, not a pixel away from the edge.
TEST(Disposicion, ColocacionJuntoAlBordeSeQuedaDondeEstaba) {
    const QRect zona(0, 0, 1920, 1040);
    for (const QRect guardada : {QRect(960, 0, 960, 1040), QRect(0, 520, 1920, 520),
                                 QRect(1220, 440, 700, 600), QRect(0, 0, 1920, 1040)}) {
        SCOPED_TRACE(guardada.x());
        const TColocacionVentana c{guardada.x(), guardada.y(), guardada.width(), guardada.height(),
                                   TEstadoVentana::Normal};
        // A rectangle already inside comes back unchanged, even one that touches the right and
        // bottom edges: 1220 + 700 = 1920 and 440 + 600 = 1040; the case after the loop is one
        // pixel past both edges.
        EXPECT_EQ(RectanguloEnZona(c, zona), guardada);
    }
    // one pixel further out is pulled back to the edge
    EXPECT_EQ(RectanguloEnZona(TColocacionVentana{1221, 441, 700, 600}, zona),
              QRect(1220, 440, 700, 600));
}

TEST(Disposicion, ColocacionQueNoSeLee) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("Tarvex.dat");
    EXPECT_FALSE(LeerColocacion(archivo)); // missing
    // No section, no height, a zero width, a width that is not a number, or only another section:
    // each gives no placement.
    for (const char* contenido :
         {"", "basura sin secciones", "[frmMain]\nWidth=800\n", "[frmMain]\nWidth=0\nHeight=5\n",
          "[frmMain]\nWidth=ancho\nHeight=600\n", "[otra]\nWidth=800\nHeight=600\n"}) {
        ASSERT_TRUE(testsupport::WriteFile(archivo, contenido));
        EXPECT_FALSE(LeerColocacion(archivo)) << contenido;
    }
    // Section and key names are matched without regard to case, an unknown window state reads as
    // the default, and a missing Left and Top read as 0.
    ASSERT_TRUE(testsupport::WriteFile(archivo, "[FRMMAIN]\nwidth=800\nheight=600\n"
                                                "WindowState=raro\n"));
    EXPECT_EQ(LeerColocacion(archivo), (TColocacionVentana{0, 0, 800, 600}));
}

TEST_F(ShellTest, ColocacionDeLaVentanaSeConserva) {
    {
        TfrmMain& v = Ventana();
        EXPECT_EQ(v.size(), QSize(1008, 601)); // no file: the design size
        // Set before closing; destroying the window writes it to Tarvex.dat.
        v.setGeometry(40, 50, 700, 500);
        CerrarVentana();
    }
    const std::optional<TColocacionVentana> c = LeerColocacion(Base() + "Tarvex.dat");
    ASSERT_TRUE(c);
    // 0x0077 covers the group and other bits of QFile::Permissions, and none of them may be set.
    EXPECT_EQ(QRect(c->Left, c->Top, c->Width, c->Height), QRect(40, 50, 700, 500));
    // The placement and the table layout are the user's files alone.
    for (const char* archivo : {"Tarvex.dat", "empresas.dat"})
        EXPECT_EQ(QFileInfo(Base() + archivo).permissions() & 0x0077, 0) << archivo;
    TfrmMain& v = Ventana();
    // The next window opens where the last one was.
    EXPECT_EQ(v.geometry(), QRect(40, 50, 700, 500));
}

TEST_F(ShellTest, DisposicionDeLaCuadriculaRestauradaPorActualizarGUI) {
    int rs = -1, ciudad = -1;
    {
        TfrmMain& v = Ventana();
        TGridModelo& m = v.Grid().Modelo();
        rs = m.IndiceColumna("RAZON_SOCIAL");
        ciudad = m.IndiceColumna("CIUDAD_MUNICIPIO");
        // Moves the city column to where Calificacion is; the check below shows it first among the
        // visible columns.
        v.Grid().MoverColumna(ciudad, m.IndiceColumna("Calificacion"));
        v.Grid().SetAnchoColumna(rs, 333);
        // A filter too, to show that the layout does not store it.
        v.Grid().SetFiltroColumna(rs, "Aceros");
        CerrarVentana();
    }
    ASSERT_TRUE(QFile::exists(Base() + "empresas.dat"));
    TfrmMain& v = Ventana();
    TGridModelo& m = v.Grid().Modelo();
    // a change made since the last exit is undone by the next refresh
    v.Grid().SetAnchoColumna(rs, 50);
    // ActualizarGUI applies empresas.dat again, so the width goes back from 50 to 333 and the city
    // column is first again.
    v.ActualizarGUI();
    EXPECT_EQ(m.ColumnasVisibles().value(0), ciudad);
    EXPECT_EQ(m.Columnas()[rs].ancho, 333);
    // the layout never brings back a filter
    EXPECT_FALSE(v.Grid().HayFiltro());
    EXPECT_TRUE(m.FiltroColumna(rs).isEmpty());
}

TEST_F(ShellTest, PaginaCampanasRecargaYNuevaEsElComandoDeCorreo) {
    const QString ruta = NuevaBase("Clientes");
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    int editores = 0;
    // Counts editor openings; the map is null or empty because no company is selected, and
    // returning nullptr opens no window.
    v.AbridorEditorCorreo() = [&](const TPersonaSeleccionados*, const TMapaCorreos* d) -> QWidget* {
        ++editores;
        EXPECT_TRUE(d == nullptr || d->Count() == 0);
        return nullptr;
    };
    {
        // Saved through the session's owner, so it lands in the campaigns folder the page reads.
        TCampaign c(v.Sesion().PropietarioCampaigns(), QString::fromUtf8(rsNuevaCampaign));
        c.Nueva(dm->Base().NombreBase());
        c.SetAsunto("Ofertas de enero");
        c.SetNombreCampaign("Ofertas de enero");
        TDatosCorreo d;
        d.SetCorreo("ana@uno.mx");
        c.Lista(TTipoDireccion::tdPara).Add(d);
        ASSERT_TRUE(c.Guardar()) << c.UltimoError().toStdString();
    }
    v.Backstage().Popup();
    v.Backstage().ClicPagina(TfrmMain::bvtCampaigs);
    // Opening the campaigns page reloads it, and it lists the one campaign saved.
    ASSERT_EQ(
        testsupport::Hijo<TTileView>(v.PaginaCampaigns(), "grdCampaignsDBWEV")->model()->rowCount(),
        1);
    // "Nueva" with no company selected opens an empty message editor and closes the view.
    v.PaginaCampaigns().AlNueva();
    EXPECT_EQ(editores, 1);
    EXPECT_FALSE(v.Backstage().EstaAbierto());
}

TEST_F(ShellTest, ErrorSinAtenderVaALasBarrasDeLosEditoresAbiertos) {
    Ventana();
    guion.Limpiar();
    // With no editor open, an unhandled error is shown as a box.
    MostrarExcepcion(entorno, std::runtime_error("Fallo sin editores"));
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "Fallo sin editores");
    {
        // While this editor exists, the error goes to its status panel 1 instead of a box.
        TfraHTMLEditor editor(entorno);
        MostrarExcepcion(entorno, std::runtime_error("Fallo con un editor"));
        EXPECT_EQ(guion.Cajas().size(), 1u);
        EXPECT_EQ(editor.TextoEstado(1), "Fallo con un editor");
    }
}

// The workbook pages of the backstage view and "Eliminar correos" of the ribbon reach their
// commands: no selection stops the export at its message; a chosen file is written, reported
// and opened; disabled addresses are announced after the refresh.
TEST_F(ShellTest, PaginasDeLibrosYEliminarCorreos) {
    const QString ruta = NuevaBase("Clientes", 3);
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    int elecciones = 0;
    // The export asks which people to include with a maximum of 2, and the count shows whether it
    // asked.
    entorno.Compania.seleccionarPersonas = [&](QWidget*, int maximo, uint8_t&) {
        ++elecciones;
        EXPECT_EQ(maximo, 2);
        return true;
    };
    const QString libro = dir.filePath("empresas.xlsx");
    // Checks that this is the export dialog and answers with the workbook path.
    entorno.Escritorio.elegirArchivo = [&](QWidget*, const TDialogoArchivo& d) {
        EXPECT_EQ(d.objeto, DialogoExportar().objeto);
        return libro;
    };
    QStringList abiertosLibro;
    entorno.Escritorio.abrirArchivo = [&](const QString& archivo) {
        abiertosLibro << archivo;
        return true;
    };
    QString baseDeshabilitada;
    // The library gets the active database's path.
    entorno.Compania.cambiarEmailStatus = [&](QWidget*, const QString& base, const QString&) {
        baseDeshabilitada = base;
        return true;
    };

    v.Backstage().Popup();
    v.Backstage().ClicPagina(TfrmMain::bvtExportar);
    // With no selection the export stops at its message: nothing is asked, nothing is written, and
    // the ribbon is not left disabled.
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "Seleccione las empresas a exportar");
    EXPECT_EQ(elecciones, 0);
    EXPECT_TRUE(v.Ribbon().isEnabled());
    EXPECT_FALSE(QFile::exists(libro));

    guion.Limpiar();
    // With all three companies selected the export runs through: the choice, the file written,
    // then the file opened.
    v.Grid().SeleccionarTodo();
    v.Backstage().Popup();
    v.Backstage().ClicPagina(TfrmMain::bvtExportar);
    EXPECT_EQ(elecciones, 1);
    EXPECT_TRUE(QFile::exists(libro));
    EXPECT_EQ(abiertosLibro, QStringList{libro});
    // The ribbon and the grid are enabled again after the export.
    EXPECT_TRUE(v.Ribbon().isEnabled());
    EXPECT_TRUE(v.Grid().isEnabled());

    guion.Limpiar();
    v.Accion(QStringLiteral("Eliminar correos"))->trigger();
    EXPECT_EQ(baseDeshabilitada, dm->RutaBaseActiva());
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "Los correos han sido deshabilitados");
}

// "Eliminar correos" with the view sorted by one e-mail status and filtered by another: the
// library changes statuses on its own connection, the window reads again only those companies,
// and the grid, the selection and the data set are what a full reading gives. Nothing changed:
// nothing read; a company deleted meanwhile: everything read again.
TEST_F(ShellTest, EliminarCorreosReleeSoloLasEmpresasCambiadas) {
    struct TCaso {
        const char* nombre;
        const char* cambio;
        std::vector<int64_t> releidas;
        int filas;     // companies afterwards
        int filtradas; // of them, those the filter shows
    };
    // The setup sets status 1 false on rowids 3, 6, 9, 12 and status 2 false on 11, and the filter
    // keeps status 2 true, so 11 of 12 show. Case 1 changes 2, 5 and 7 and drops 5 from the
    // filter: 10 shown. Case 2 sets a status that was already 0: nothing is read. Case 3 deletes
    // 9, so everything is read again: 11 companies, 10 shown.
    const TCaso casos[] = {
        {"statuses of two executives",
         "update Empresas set EJECUTIVO_EMAIL_STATUS_1 = 0 where rowid in (2, 7);"
         "update Empresas set EJECUTIVO_EMAIL_STATUS_2 = 0 where rowid = 5",
         {2, 5, 7},
         12,
         10},
        {"nothing changed",
         "update Empresas set EJECUTIVO_EMAIL_STATUS_1 = 0 where rowid = 3",
         {},
         12,
         11},
        {"a company deleted meanwhile",
         "update Empresas set EJECUTIVO_EMAIL_STATUS_1 = 0 where rowid = 4;"
         "delete from Empresas where rowid = 9",
         {},
         11,
         10},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = NuevaBase(QStringLiteral("Correos"), 12);
        {
            sqlite::Database db(ruta);
            // Status 1 false on every third company, status 2 false on rowid 11.
            db.exec("update Empresas set EJECUTIVO_EMAIL_STATUS_1 = (rowid % 3 <> 0), "
                    "EJECUTIVO_EMAIL_STATUS_2 = (rowid <> 11)");
        }
        TfrmMain& v = Ventana();
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        TGridBandas& g = v.Grid();
        TGridModelo& m = g.Modelo();
        const int estado1 = m.IndiceColumna(QStringLiteral("EJECUTIVO_EMAIL_STATUS_1"));
        const int estado2 = m.IndiceColumna(QStringLiteral("EJECUTIVO_EMAIL_STATUS_2"));
        const int razon = m.IndiceColumna(QStringLiteral("RAZON_SOCIAL"));
        ASSERT_GE(estado1, 0);
        ASSERT_GE(estado2, 0);
        // Sorted by one status and filtered by the other, so a partial reading must sort and
        // filter the changed rows again.
        g.OrdenarPor(estado1);
        g.OrdenarPor(razon, true);
        g.SetFilaFiltroVisible(true);
        g.SetFiltroCasilla(estado2, TGridFiltroCasilla::Marcado);
        g.LimpiarSeleccion();
        // Selection 2, 6, 10 and current company 7; no case deletes any of them, so all must
        // survive.
        ASSERT_EQ(g.SeleccionarRowids({2, 6, 10}), 3);
        g.IrARowid(7);

        TServiciosTransfer& s = v.ComandosTransferencia().Servicios();
        std::vector<int64_t> releidas;
        int veces = 0;
        // Wraps the real reading, to record which rowids it gets while still reading them.
        const auto releer = s.releerEmpresas;
        ASSERT_TRUE(releer);
        s.releerEmpresas = [&](std::span<const int64_t> rowids) {
            ++veces;
            releidas.assign(rowids.begin(), rowids.end());
            releer(rowids);
        };
        // Changes statuses on a connection of its own, outside the window.
        entorno.Compania.cambiarEmailStatus = [&](QWidget*, const QString& base, const QString&) {
            sqlite::Database propia(base);
            propia.exec(c.cambio);
            return true;
        };
        // What the window shows: the rowids in shown order, the selection, the current company
        // and every cell of the data set.
        const auto vista = [&] {
            QStringList r;
            for (int i = 0; i < m.FilasVista(); ++i) {
                const int fila = m.FilaFuente(i);
                const TTablaEmpresas& t = dm->fdqEmpresas();
                // Group rows have a negative source row, so they show as "grupo".
                r << (fila < 0 ? QStringLiteral("grupo")
                               : QString::number(m.Fuente()->Rowid(fila)) + ' ' +
                                     t.Texto(fila, ce::EjecutivoEmailStatus(1)) + ' ' +
                                     t.Texto(fila, ce::EjecutivoEmailStatus(2)));
            }
            std::vector<int64_t> sel = g.RowidsSeleccionados();
            std::sort(sel.begin(), sel.end());
            for (int64_t rowid : sel)
                r << QStringLiteral("sel %1").arg(rowid);
            int64_t actual = -1;
            g.RowidActual(actual);
            r << QStringLiteral("actual %1").arg(actual);
            r << QString::number(g.FilasFiltradas());
            const TTablaEmpresas& t = dm->fdqEmpresas();
            for (int fila = 0; fila < t.Count(); ++fila)
                for (int campo = 0; campo < TTablaEmpresas::kCampos; ++campo)
                    r << t.Texto(fila, campo);
            return r;
        };

        guion.Limpiar();
        v.Accion(QStringLiteral("Eliminar correos"))->trigger();
        // One reading with the changed rowids, or none at all: when nothing changed, and when the
        // deletion forces the full reading.
        EXPECT_EQ(veces, c.releidas.empty() ? 0 : 1);
        EXPECT_EQ(releidas, c.releidas);
        ASSERT_EQ(guion.Cajas().size(), 1u);
        EXPECT_EQ(guion.Cajas()[0].texto, "Los correos han sido deshabilitados");
        EXPECT_EQ(dm->fdqEmpresas().Count(), c.filas);
        EXPECT_EQ(g.FilasFiltradas(), c.filtradas);
        const std::string tras = vista().join('\n').toStdString();
        // RefrescarEmpresas reads every company; the view must equal what the command left.
        v.RefrescarEmpresas();
        EXPECT_EQ(tras, vista().join('\n').toStdString())
            << "the same as reading every company again";

        // Each case starts from a new database of the same name.
        CerrarVentana();
        dm->CerrarBase();
        QFile::remove(ruta);
        guion.Limpiar();
    }
}

// ---------------------------------------------------------------------------------------------
// The selection across changes of the company data set

TEST_F(ShellTest, SeleccionSigueASusEmpresasTrasCambiarLosDatos) {
    // Companies "Empresa 1" to "Empresa 8" have rowids 1 to 8, shown in that order.
    struct Caso {
        const char* nombre;
        std::vector<int64_t> elegidas;
        const char* cambio;          // SQL run outside the window, or nullptr for "Eliminar"
        std::vector<int64_t> quedan; // selected afterwards
    };
    // Case 2 deletes a row before both chosen ones, so their positions shift but they stay
    // selected, since selection follows rowids; in case 3 the deleted company leaves the
    // selection.
    const Caso casos[] = {
        {"Eliminar las elegidas", {2, 4}, nullptr, {}},
        {"otra borrada antes que ellas", {3, 5}, "delete from Empresas where rowid = 1", {3, 5}},
        {"una de ellas borrada", {3, 5}, "delete from Empresas where rowid = 3", {5}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = NuevaBase(QStringLiteral("Seleccion"), 8);
        TfrmMain& v = Ventana();
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        v.Grid().LimpiarSeleccion();
        ASSERT_EQ(v.Grid().SeleccionarRowids(c.elegidas), int(c.elegidas.size()));
        // Makes the first chosen company current.
        v.Grid().IrARowid(c.elegidas.front());
        if (c.cambio) {
            dm->fdcMain().exec(c.cambio);
            v.RefrescarEmpresas();
        } else {
            // Answers Yes to the confirmation Eliminar asks for.
            guion.Responder(mb::IdYes);
            v.Accion("Eliminar")->trigger();
            // Eight companies minus the two chosen.
            EXPECT_EQ(v.Grid().Modelo().Fuente()->Filas(), 6);
        }
        std::vector<int64_t> seleccionadas = v.Grid().RowidsSeleccionados();
        std::sort(seleccionadas.begin(), seleccionadas.end());
        EXPECT_EQ(seleccionadas, c.quedan);
        CerrarVentana();
        dm->CerrarBase();
        QFile::remove(ruta);
        guion.Limpiar();
    }
}

TEST_F(ShellTest, QuitarFiltrosDejaElTextoDeBusqueda) {
    const QString ruta = NuevaBase(QStringLiteral("Filtros"), 5);
    TfrmMain& v = Ventana();
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    TGridBandas& g = v.Grid();
    const int razon = g.Modelo().IndiceColumna(QStringLiteral("RAZON_SOCIAL"));
    ASSERT_GE(razon, 0);
    g.SetPanelBusquedaVisible(true);
    g.SetTextoBusqueda(QStringLiteral("Empresa"));
    g.SetFilaFiltroVisible(true);
    g.SetFiltroColumna(razon, QStringLiteral("Empresa 3"));
    // The search text matches all five, and the column filter narrows them to one.
    ASSERT_EQ(g.FilasFiltradas(), 1);

    // Clears the column filter only; the search text and its box keep "Empresa", so all five show
    // again.
    v.Accion("Quitar filtros")->trigger();
    EXPECT_EQ(g.Modelo().FiltroColumna(razon), QString());
    EXPECT_EQ(g.TextoBusqueda(), QStringLiteral("Empresa"));
    EXPECT_EQ(g.EditorBusqueda()->text(), QStringLiteral("Empresa"));
    EXPECT_EQ(g.FilasFiltradas(), 5);
}

// "Cuentas de correo electrónico" and "Opciones" open their dialogs over the open database.
TEST_F(ShellTest, CuentasYOpcionesAbrenSusDialogos) {
    const QString ruta = NuevaBase("Clientes");
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    for (const char* accion : {"Cuentas de correo electrónico", "Opciones"}) {
        SCOPED_TRACE(accion);
        QString titulo;
        // Queued before the trigger, so it runs inside the dialog's own event loop, reads the
        // active modal's title and closes it, which lets trigger return.
        QTimer::singleShot(0, [&titulo] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                titulo = w->windowTitle();
                w->close();
            }
        });
        v.Accion(QString::fromUtf8(accion))->trigger();
        EXPECT_EQ(titulo,
                  QString::fromUtf8(std::strcmp(accion, "Opciones") == 0 ? "Opciones"
                                                                         : "Cuentas de correo"));
    }
    EXPECT_TRUE(guion.Cajas().empty());
}

// A large directory read in the background, its reading held by the test until it lets go.
class SegundoPlanoTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // With FilasParalelo 100, the 1500 companies made below are read in the background after
        // the first screen.
        entorno.FilasParalelo = 100;
        // The background reading calls this before it reads, and it blocks until suelta is set or
        // 30 seconds pass, so a test can hold the reading.
        entorno.AntesDeLeerEnSegundoPlano = [this] {
            std::unique_lock<std::mutex> g(m);
            cv.wait_for(g, std::chrono::seconds(30), [&] { return suelta; });
        };
        // Made with the fixture's script, then filled with 1500 companies on a connection of its
        // own.
        ruta = NuevaBase(QStringLiteral("Grande"));
        sqlite::Database db(ruta);
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
                "insert into Empresas (RAZON_SOCIAL) select 'Empresa ' || i from n");
    }
    void TearDown() override {
        // Let go first, so no reading stays blocked while the window and the data module are
        // destroyed.
        Soltar();
        ShellTest::TearDown();
    }
    // Called before Abrir, so the reading finds suelta false and waits.
    void Retener() {
        std::lock_guard<std::mutex> l(m);
        suelta = false;
    }
    void Soltar() {
        {
            std::lock_guard<std::mutex> l(m);
            suelta = true;
        }
        // Notified after the lock is released; the wait's condition checks suelta again.
        cv.notify_all();
    }
    // Up to 3000 rounds of at most 10 ms of events and 2 ms of sleep while the reading is still
    // going, so its arrival is handled on this thread.
    void EsperarLlegada() {
        for (int i = 0; i < 3000 && dm->CargandoEmpresas(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static constexpr int kEmpresas = 1500;
    QString ruta;
    std::mutex m;
    std::condition_variable cv;
    // Guarded by m.
    bool suelta = false;
};

// A large directory shows its first screen at once and the rest arrives in the background; the
// total and a bar follow it in the status bar, and every step that needs all the companies waits
// for them (the background reading is held until the step begins, so the step must wait).
TEST_F(SegundoPlanoTest, DirectorioGrandeLlegaEnSegundoPlano) {
    TfrmMain& v = Ventana();
    TGridBandas& g = v.Grid();
    const int razon = g.Modelo().IndiceColumna(QStringLiteral("RAZON_SOCIAL"));
    auto total = [&] { return v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas); };

    struct Caso {
        const char* nombre;
        std::function<void()> paso;
        std::function<void()> comprobar;
    };
    // Each step runs right after the reading is released: the first waits for it, the others are
    // commands that need every company and must wait on their own.
    const Caso casos[] = {
        {"llega sola", [&] { EsperarLlegada(); },
         [&] {
             EXPECT_EQ(g.Modelo().FilasVista(), kEmpresas);
             EXPECT_FALSE(v.Progress()->Visible());
         }},
        {"seleccionar todas", [&] { v.Accion("Seleccionar todas las empresas")->trigger(); },
         [&] { EXPECT_EQ(g.Modelo().CuentaSeleccionadas(), kEmpresas); }},
        {"buscar", [&] { g.SetTextoBusqueda(QStringLiteral("Empresa 1499")); },
         [&] { EXPECT_EQ(g.FilasFiltradas(), 1); }},
        {"ordenar",
         [&] {
             // Two calls on the same column leave it in descending text order, where "Empresa 999"
             // comes first.
             g.OrdenarPor(razon, false);
             g.OrdenarPor(razon, false);
         },
         [&] {
             ASSERT_EQ(g.Modelo().FilasVista(), kEmpresas);
             EXPECT_EQ(g.Modelo().TextoCelda(g.Modelo().FilaFuente(0), razon),
                       QStringLiteral("Empresa 999"));
         }},
        {"agrupar", [&] { g.Agrupar(razon); },
         [&] { EXPECT_EQ(g.Modelo().FilasVista(), kEmpresas); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Retener();
        // Abrir returns with only the first screen, kFilasPrimeraPantalla rows, while the count
        // panel says it is still counting.
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        ASSERT_TRUE(dm->CargandoEmpresas());
        EXPECT_EQ(g.Modelo().FilasVista(), TdmBase::kFilasPrimeraPantalla);
        EXPECT_EQ(total(), QStringLiteral("Contando empresas…"));
        EXPECT_TRUE(v.Progress()->Visible());
        EXPECT_EQ(v.Progress()->Progress()->accessibleName(), QStringLiteral("Cargando empresas"));
        // Released just before the step, so the step still finds the reading unfinished.
        Soltar();
        c.paso();
        EXPECT_FALSE(dm->CargandoEmpresas());
        EXPECT_EQ(g.Modelo().Fuente()->Filas(), kEmpresas);
        // Every company is there and the count has its thousands separator.
        EXPECT_EQ(total(), QStringLiteral("1,500 Empresas registradas"));
        c.comprobar();
        // Undoes grouping, sort and search, so the next case starts plain.
        g.LimpiarGrupos();
        g.SetOrden({});
        g.SetTextoBusqueda(QString());
        v.ComandosBase().Cerrar();
    }
}

// The file gone while the rest is read: the reading fails, says so in Spanish, and the grid is
// left empty, with no bar; whether it arrives on its own or a step waits for it.
TEST_F(SegundoPlanoTest, LecturaQueFallaLoDiceYDejaLaCuadriculaVacia) {
    TfrmMain& v = Ventana();
    const std::pair<const char*, std::function<void()>> pasos[] = {
        {"llega sola", [&] { EsperarLlegada(); }},
        {"seleccionar todas", [&] { v.Accion("Seleccionar todas las empresas")->trigger(); }},
    };
    for (const auto& [nombre, paso] : pasos) {
        SCOPED_TRACE(nombre);
        Retener();
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        ASSERT_TRUE(dm->CargandoEmpresas());
        // Renamed while the reading is held, so the reading fails when it is let go.
        ASSERT_TRUE(QFile::rename(ruta, ruta + ".fuera"));
        guion.Limpiar();
        Soltar();
        paso();
        // A notice still on its way shows nothing more.
        QCoreApplication::processEvents();
        EXPECT_FALSE(dm->CargandoEmpresas());
        ASSERT_EQ(guion.Cajas().size(), 1u);
        EXPECT_EQ(guion.Cajas()[0].icono, TIconoMensaje::Error);
        EXPECT_TRUE(guion.Cajas()[0].texto.startsWith(
            QStringLiteral("No se pudo abrir el archivo de la base de datos")))
            << guion.Cajas()[0].texto.toStdString();
        // The grid is left with no rows at all, not even those of the first screen.
        EXPECT_EQ(v.Grid().Modelo().FilasVista(), 0);
        EXPECT_FALSE(v.Progress()->Visible());
        v.ComandosBase().Cerrar();
        // Put back for the next case.
        ASSERT_TRUE(QFile::rename(ruta + ".fuera", ruta));
    }
}

// Every command on the selected companies of the first screen, issued while the rest of the
// directory is still arriving: afterwards the grid holds every company as the database does, the
// chosen companies stay selected (those deleted leave), and the status bar counts what the grid
// holds, with no bar left showing.
TEST_F(SegundoPlanoTest, ComandosSobreLaSeleccionMientrasLlegaElResto) {
    TfrmMain& v = Ventana();
    TGridBandas& g = v.Grid();
    const std::vector<int64_t> elegidas{3, 150};
    // Reads a field straight from the file on a connection of its own, or "(no existe)" for a
    // rowid that is gone.
    auto valor = [&](int64_t rowid, const char* campo) {
        sqlite::Database db(ruta);
        sqlite::Statement st =
            db.prepare(std::string("select ") + campo + " from Empresas where rowid = ?1");
        st.bind(1, rowid);
        return st.step() ? st.getText(0) : QStringLiteral("(no existe)");
    };
    struct Caso {
        const char* nombre;
        std::function<void()> comando;
        int filas;                   // companies afterwards
        std::vector<int64_t> quedan; // selected afterwards
        const char* campo;           // stored field the command changed (nullptr: none)
        const char* esperado;        // its value in the chosen companies
    };
    const Caso casos[] = {
        {"calificar", [&] { v.SelectorCalificacion().Elegir(4); }, kEmpresas, elegidas,
         "Calificacion", "4"},
        {"quitar calificación", [&] { v.Accion("Quitar calificación")->trigger(); }, kEmpresas,
         elegidas, "Calificacion", "0"},
        {"colorear", [&] { v.SelectorColor().Elegir(QColor(255, 0, 0)); }, kEmpresas, elegidas,
         "Color", "255"},
        {"eliminar",
         [&] {
             guion.Responder(mb::IdYes);
             v.Accion("Eliminar")->trigger();
         },
         kEmpresas - 2,
         {},
         nullptr,
         nullptr},
        {"editar",
         [&] {
             // The editor writes on its own connection, so the window must read the change back.
             entorno.Compania.editarEmpresa = [&](QWidget*, const QString&, const QString&,
                                                  int32_t& id) {
                 sqlite::Database otra(ruta);
                 otra.exec(QStringLiteral("update Empresas set GIRO = 'Editada' where rowid = %1")
                               .arg(id)
                               .toStdString());
                 return true;
             };
             v.Accion("Editar")->trigger();
         },
         kEmpresas, elegidas, "GIRO", nullptr},
        {"agregar",
         [&] {
             // Adds a company and hands back its id, rowid 1501, which joins the selection.
             entorno.Compania.editarEmpresa = [&](QWidget*, const QString&, const QString&,
                                                  int32_t& id) {
                 sqlite::Database otra(ruta);
                 otra.exec("insert into Empresas (RAZON_SOCIAL) values ('Nueva')");
                 id = int32_t(otra.lastInsertRowid());
                 return true;
             };
             v.Accion("Agregar")->trigger();
         },
         kEmpresas + 1,
         {3, 150, kEmpresas + 1},
         nullptr,
         nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // a fresh directory each time
        {
            // Rowids set to 1 to 1500, so each case starts from the same directory.
            sqlite::Database db(ruta);
            db.exec("delete from Empresas");
            db.exec(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
                "insert into Empresas (rowid, RAZON_SOCIAL) select i, 'Empresa ' || i from n");
        }
        Retener();
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        ASSERT_TRUE(dm->CargandoEmpresas());
        g.LimpiarSeleccion();
        ASSERT_EQ(g.SeleccionarRowids(elegidas), 2);
        g.IrARowid(150);
        guion.Limpiar();
        Soltar();
        c.comando();
        EsperarLlegada();
        // the status bar follows the reading within a moment
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (const auto& caja : guion.Cajas())
            EXPECT_NE(caja.icono, TIconoMensaje::Error) << caja.texto.toStdString();
        EXPECT_FALSE(dm->CargandoEmpresas());
        EXPECT_EQ(dm->fdqEmpresas().Count(), c.filas);
        EXPECT_EQ(g.Modelo().FilasVista(), c.filas);
        std::vector<int64_t> sel = g.RowidsSeleccionados();
        std::sort(sel.begin(), sel.end());
        EXPECT_EQ(sel, c.quedan);
        EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas).toStdString(),
                  QStringLiteral("%1 Empresas registradas")
                      .arg(QLocale().toString(c.filas))
                      .toStdString());
        EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnSeleccionadas).toStdString(),
                  TfrmMain::SeleccionadosTexto(int(c.quedan.size())).toStdString());
        EXPECT_FALSE(v.Progress()->Visible());
        if (c.campo) {
            const int campo = IndiceCampoEmpresa(std::string_view(c.campo));
            ASSERT_GE(campo, 0);
            // The chosen rows 3 and 150 and the unchosen 151 and 1500 must each hold what the file
            // holds.
            for (int64_t r : {int64_t(3), int64_t(150), int64_t(151), int64_t(1500)}) {
                const int f = dm->fdqEmpresas().FilaDeRowid(r);
                ASSERT_GE(f, 0) << r;
                EXPECT_EQ(dm->fdqEmpresas().Texto(f, campo).toStdString(),
                          valor(r, c.campo).toStdString())
                    << r;
            }
            if (c.esperado) {
                EXPECT_EQ(valor(3, c.campo).toStdString(), c.esperado);
            }
        }
        // Cleared, so the later cases do not use this editor.
        entorno.Compania.editarEmpresa = {};
        v.ComandosBase().Cerrar();
    }
}

// The find window searches every company, also those still arriving when "&Buscar" is pressed:
// a company below the first screen is found, not answered with a beep.
TEST_F(SegundoPlanoTest, VentanaDeBusquedaEncuentraLoQueAunLlega) {
    TfrmMain& v = Ventana();
    int beeps = 0;
    // Counts beeps, the answer to a search that finds nothing.
    entorno.Escritorio.sonido = [&](TSonido) { ++beeps; };
    Mostrar(v);
    v.Backstage().ClosePopup();
    const std::pair<const char*, int64_t> casos[] = {
        {"Empresa 1499", 1499}, // below the first screen
        {"Empresa 15", 15},     // on it: the first match after the current company
    };
    for (const auto& [texto, rowid] : casos) {
        SCOPED_TRACE(texto);
        Retener();
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        v.Backstage().ClosePopup();
        ASSERT_TRUE(dm->CargandoEmpresas());
        // Buscar is a toggle, so it is only triggered when the window is not already shown.
        if (!v.Accion("Buscar")->isChecked())
            v.Accion("Buscar")->trigger();
        TfrmBuscar* b = v.findChild<TfrmBuscar*>();
        ASSERT_TRUE(b);
        b->findChild<QLineEdit*>("txtBuscar")->setText(QString::fromUtf8(texto));
        b->findChild<QComboBox*>("cmbCampo")->setCurrentIndex(1);
        beeps = 0;
        Soltar();
        // The search after the release must wait for every company, so 1499 is found and nothing
        // beeps.
        b->findChild<QPushButton*>("btnBuscar")->click();
        EXPECT_EQ(beeps, 0);
        int64_t actual = 0;
        ASSERT_TRUE(v.Grid().RowidActual(actual));
        EXPECT_EQ(actual, rowid);
        EXPECT_EQ(v.Grid().RowidsSeleccionados(), std::vector<int64_t>{rowid});
        // Every company has arrived by the time the search returns.
        EXPECT_EQ(v.Grid().Modelo().FilasVista(), kEmpresas);
        EsperarLlegada();
        v.ComandosBase().Cerrar();
    }
}

// Closing, opening another database, creating one or closing the window while the rest of a
// large directory is being read: the reading stops, nothing of the old directory shows, nothing
// is reported, and the bar and the count are those of what is open afterwards.
TEST_F(SegundoPlanoTest, CerrarOAbrirOtraMientrasLlegaElResto) {
    const QString pequena = NuevaBase(QStringLiteral("Pequena"), 3);
    struct Caso {
        const char* nombre;
        std::function<void(TfrmMain&)> paso;
        int filas;           // companies shown afterwards
        const char* total;   // the count panel afterwards
        bool ventanaCerrada; // the window closed itself
    };
    const Caso casos[] = {
        {"cerrar", [&](TfrmMain& v) { v.ComandosBase().Cerrar(); }, 0, "0 Empresas registradas",
         false},
        {"abrir otra", [&](TfrmMain& v) { ASSERT_TRUE(v.ComandosBase().Abrir(pequena)); }, 3,
         "3 Empresas registradas", false},
        {"abrir la misma",
         [&](TfrmMain& v) {
             ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
             EsperarLlegada();
         },
         kEmpresas, "1,500 Empresas registradas", false},
        {"nueva base",
         [&](TfrmMain& v) {
             // Accepts a new database named Otra.
             modal = [](QDialog& d) {
                 d.findChild<QLineEdit*>("bedNombre")->setText("Otra");
                 return int(QDialog::Accepted);
             };
             v.PaginaInicio().btnNuevaBaseClick();
             modal = {};
             // Removed, so a later case can create it again.
             QFile::remove(Base() + "Otra.sdb");
         },
         0, "0 Empresas registradas", false},
        {"cerrar la ventana", [&](TfrmMain& v) { EXPECT_TRUE(v.close()); }, 0,
         "0 Empresas registradas", true},
        {"salir",
         [&](TfrmMain& v) {
             v.Accion("Salir")->trigger();
             // terminado comes from the recorded effect, so the program does not really end.
             EXPECT_EQ(terminado, 1);
             // the program ends: the window goes first, then the data module closes
             CerrarVentana();
             dm->CerrarBase();
             terminado = 0;
         },
         0, "0 Empresas registradas", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TfrmMain& v = Ventana();
        Mostrar(v);
        Retener();
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        ASSERT_TRUE(dm->CargandoEmpresas());
        guion.Limpiar();
        Soltar();
        c.paso(v);
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(dm->CargandoEmpresas());
        // Any box at all fails the case: a stopped reading reports nothing.
        for (const auto& caja : guion.Cajas())
            ADD_FAILURE() << caja.texto.toStdString();
        EXPECT_EQ(dm->fdqEmpresas().Count(), c.filas);
        // With the window gone only the data module is checked.
        if (c.ventanaCerrada) {
            EXPECT_FALSE(dm->BaseActiva());
        } else {
            EXPECT_EQ(v.Grid().Modelo().FilasVista(), c.filas);
            EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas).toStdString(),
                      c.total);
            EXPECT_FALSE(v.Progress()->Visible());
        }
        CerrarVentana();
        dm->CerrarBase();
    }
}

// Another program changed the database since the grid read it (a company added, one deleted,
// one renamed): a command on the selection then shows the database as it is, with the chosen
// companies still selected and the count of what the database holds.
TEST_F(ShellTest, ComandoTrasUnCambioDeOtroProgramaMuestraLaBaseComoEsta) {
    QString ruta;
    struct Caso {
        const char* nombre;
        std::function<void(TfrmMain&)> comando;
        std::vector<int64_t> quedan; // selected afterwards
        bool soloRenombrada = false; // the other program only renamed a company
    };
    // The library changes rowid 2's status on its own connection, then the command runs.
    auto eliminarCorreos = [&](TfrmMain& v) {
        entorno.Compania.cambiarEmailStatus = [&](QWidget*, const QString&, const QString&) {
            sqlite::Database otra(ruta);
            otra.exec("update Empresas set EJECUTIVO_EMAIL_STATUS_1 = 0 where rowid = 2");
            return true;
        };
        v.Accion("Eliminar correos")->trigger();
    };
    // The outside changes add rowid 9, delete 6 and rename 7, so the company Agregar adds gets
    // rowid 10; the last case only renames.
    const Caso casos[] = {
        {"calificar", [](TfrmMain& v) { v.SelectorCalificacion().Elegir(3); }, {2, 4}},
        {"quitar calificación",
         [](TfrmMain& v) { v.Accion("Quitar calificación")->trigger(); },
         {2, 4}},
        {"colorear", [](TfrmMain& v) { v.SelectorColor().Elegir(QColor(0, 0, 255)); }, {2, 4}},
        {"eliminar",
         [&](TfrmMain& v) {
             guion.Responder(mb::IdYes);
             v.Accion("Eliminar")->trigger();
         },
         {}},
        // the companion library's editor and address command write on a connection of their own
        {"editar",
         [&](TfrmMain& v) {
             entorno.Compania.editarEmpresa = [&](QWidget*, const QString&, const QString&,
                                                  int32_t& id) {
                 sqlite::Database otra(ruta);
                 otra.exec(QStringLiteral("update Empresas set RAZON_SOCIAL = 'Editada' "
                                          "where rowid = %1")
                               .arg(id)
                               .toStdString());
                 return true;
             };
             v.Accion("Editar")->trigger();
         },
         {2, 4}},
        {"agregar",
         [&](TfrmMain& v) {
             entorno.Compania.editarEmpresa = [&](QWidget*, const QString&, const QString&,
                                                  int32_t& id) {
                 sqlite::Database otra(ruta);
                 otra.exec("insert into Empresas (RAZON_SOCIAL) values ('Agregada')");
                 id = int32_t(otra.lastInsertRowid());
                 return true;
             };
             v.Accion("Agregar")->trigger();
         },
         {2, 4, 10}},
        {"eliminar correos", eliminarCorreos, {2, 4}},
        {"eliminar correos tras un cambio de nombre", eliminarCorreos, {2, 4}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ruta = NuevaBase(QStringLiteral("Compartida"), 8);
        TfrmMain& v = Ventana();
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        v.Grid().LimpiarSeleccion();
        ASSERT_EQ(v.Grid().SeleccionarRowids({2, 4}), 2);
        v.Grid().IrARowid(4);
        {
            // The outside program's changes, made after the grid read the database and before the
            // command.
            sqlite::Database otra(ruta);
            if (!c.soloRenombrada) {
                otra.exec("insert into Empresas (RAZON_SOCIAL) values ('Llegada de fuera')");
                otra.exec("delete from Empresas where rowid = 6");
            }
            otra.exec("update Empresas set RAZON_SOCIAL = 'Renombrada' where rowid = 7");
        }
        guion.Limpiar();
        c.comando(v);
        // what the database holds, in rowid order
        std::vector<std::string> enBase, enCuadricula;
        {
            sqlite::Database db(ruta);
            sqlite::Statement st =
                db.prepare("select rowid, RAZON_SOCIAL from Empresas order by rowid");
            while (st.step())
                enBase.push_back(std::to_string(st.getInt64(0)) + " " + st.getString(1));
        }
        TGridModelo& m = v.Grid().Modelo();
        const int razon = m.IndiceColumna(QStringLiteral("RAZON_SOCIAL"));
        for (int f = 0; f < m.FilasVista(); ++f)
            enCuadricula.push_back(std::to_string(m.Fuente()->Rowid(m.FilaFuente(f))) + " " +
                                   m.TextoCelda(m.FilaFuente(f), razon).toStdString());
        // The grid's rows in shown order must equal the file's rows in rowid order.
        EXPECT_EQ(enCuadricula, enBase);
        std::vector<int64_t> sel = v.Grid().RowidsSeleccionados();
        std::sort(sel.begin(), sel.end());
        EXPECT_EQ(sel, c.quedan);
        EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas).toStdString(),
                  std::to_string(enBase.size()) + " Empresas registradas");
        EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnSeleccionadas).toStdString(),
                  TfrmMain::SeleccionadosTexto(int(c.quedan.size())).toStdString());
        for (const auto& caja : guion.Cajas())
            EXPECT_NE(caja.icono, TIconoMensaje::Error) << caja.texto.toStdString();
        // Clears every library callback for the next case.
        entorno.Compania = {};
        CerrarVentana();
        dm->CerrarBase();
        QFile::remove(ruta);
    }
}

// "Editar" on a company another program deleted since the grid read it: the editor is not
// opened empty (where whatever is typed could not be saved), the user is told, and the grid drops
// the company without selecting another in its place.
TEST_F(ShellTest, EditarUnaEmpresaQueOtroProgramaBorro) {
    const QString ruta = NuevaBase(QStringLiteral("Compartida"), 8);
    int editores = 0;
    // Counts editor openings; it must not be called.
    entorno.Compania.editarEmpresa = [&](QWidget*, const QString&, const QString&, int32_t&) {
        ++editores;
        return false;
    };
    TfrmMain& v = Ventana();
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    v.Grid().LimpiarSeleccion();
    ASSERT_TRUE(v.Grid().IrARowid(5));
    ASSERT_EQ(v.Grid().SeleccionarRowids({5}), 1);
    {
        sqlite::Database otra(ruta);
        otra.exec("delete from Empresas where rowid = 5");
    }
    guion.Limpiar();
    v.Accion("Editar")->trigger();
    EXPECT_EQ(editores, 0);
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].icono, TIconoMensaje::Advertencia);
    EXPECT_EQ(guion.Cajas()[0].texto.toStdString(),
              "La empresa ya no existe en la base de datos; tal vez otro programa la eliminó.");
    // Rowid 5 is gone from the model and nothing takes its place in the selection.
    EXPECT_EQ(v.Grid().Modelo().FilaDeRowid(5), -1);
    EXPECT_EQ(v.Grid().Modelo().FilasVista(), 7);
    EXPECT_TRUE(v.Grid().RowidsSeleccionados().empty());
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas).toStdString(),
              "7 Empresas registradas");
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnSeleccionadas).toStdString(),
              "No hay empresas seleccionadas");
    entorno.Compania = {};
}

// Typing in the grid searches from the current company, also while the rest of a sorted
// directory is still arriving: the current company matches and stays current.
TEST_F(SegundoPlanoTest, BusquedaAlEscribirDesdeLaEmpresaActualMientrasLlegaElResto) {
    TfrmMain& v = Ventana();
    TGridBandas& g = v.Grid();
    const int razon = g.Modelo().IndiceColumna(QStringLiteral("RAZON_SOCIAL"));
    // The first open runs unheld, so the sort is set on the full directory and is in place when
    // the database is opened again.
    Soltar();
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    EsperarLlegada();
    g.OrdenarPor(razon, false);
    g.OrdenarPor(razon, false);
    v.ComandosBase().Cerrar();
    Retener();
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    ASSERT_TRUE(dm->CargandoEmpresas());
    // the first screen, sorted
    ASSERT_EQ(g.Modelo().TextoCelda(g.Modelo().FilaFuente(0), razon), QStringLiteral("Empresa 99"));
    // Two starting companies; the typed E matches each of them.
    for (const int64_t actual : {int64_t(150), int64_t(20)}) {
        SCOPED_TRACE(actual);
        ASSERT_TRUE(g.IrARowid(actual));
        g.SetColumnaActual(razon);
        Soltar();
        // Typing E searches from the current company, which already matches, so it stays current.
        QTest::keyClick(&g, Qt::Key_E);
        EXPECT_FALSE(dm->CargandoEmpresas());
        int64_t rowid = 0;
        ASSERT_TRUE(g.RowidActual(rowid));
        EXPECT_EQ(rowid, actual);
        // Escape ends the typing search.
        QTest::keyClick(&g, Qt::Key_Escape);
        v.ComandosBase().Cerrar();
        // Held again before reopening, ready for the next round.
        Retener();
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    }
    Soltar();
    EsperarLlegada();
}

// "Exportar" while the rest of the directory arrives: the status bar has one progress bar, so
// the export begins once every company is there (the bar is then the export's alone), and
// afterwards no reading is left without its bar.
TEST_F(SegundoPlanoTest, ExportarEsperaAQueLleguenTodas) {
    TfrmMain& v = Ventana();
    Mostrar(v);
    Retener();
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    ASSERT_TRUE(dm->CargandoEmpresas());
    v.Grid().LimpiarSeleccion();
    ASSERT_EQ(v.Grid().SeleccionarRowids({3, 150}), 2);
    std::vector<bool> cargandoAlElegir;
    // Records whether the reading was still going when the export asked; it must not be.
    entorno.Compania.seleccionarPersonas = [&](QWidget*, int, uint8_t& p) {
        cargandoAlElegir.push_back(dm->CargandoEmpresas());
        p = 1;
        return true;
    };
    const QString libro = dir.filePath("empresas.xlsx");
    entorno.Escritorio.elegirArchivo = [&](QWidget*, const TDialogoArchivo&) { return libro; };
    entorno.Escritorio.abrirArchivo = [](const QString&) { return true; };
    // the reading goes on a moment after the click
    std::thread soltar([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Soltar();
    });
    v.Backstage().Popup();
    v.Backstage().ClicPagina(TfrmMain::bvtExportar);
    soltar.join();
    // Asked exactly once, after every company had arrived.
    EXPECT_EQ(cargandoAlElegir, std::vector<bool>{false});
    EXPECT_TRUE(QFile::exists(libro));
    EXPECT_FALSE(dm->CargandoEmpresas());
    EXPECT_FALSE(v.Progress()->Visible());
    EXPECT_EQ(v.Grid().Modelo().FilasVista(), kEmpresas);
    EXPECT_EQ(v.Grid().RowidsSeleccionados(), (std::vector<int64_t>{3, 150}));
    entorno.Compania = {};
}

// Typing on while a find text waits for the rest of the directory: the letters typed during the
// wait come after the first one, and the grid ends filtered by the whole text typed.
TEST_F(SegundoPlanoTest, LoQueSeEscribeMientrasSeEsperaNoSePierde) {
    TfrmMain& v = Ventana();
    TGridBandas& g = v.Grid();
    const int razon = g.Modelo().IndiceColumna(QStringLiteral("RAZON_SOCIAL"));
    const std::pair<const char*, std::function<void(const QString&)>> pasos[] = {
        {"texto de búsqueda", [&](const QString& t) { g.SetTextoBusqueda(t); }},
        {"fila de filtro", [&](const QString& t) { g.Modelo().SetFiltroColumna(razon, t); }},
    };
    for (const auto& [nombre, escribir] : pasos) {
        SCOPED_TRACE(nombre);
        Retener();
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        ASSERT_TRUE(dm->CargandoEmpresas());
        Soltar();
        // the next letter is already waiting when the first one is handled
        QMetaObject::invokeMethod(
            &g, [&] { escribir(QStringLiteral("Empresa 149")); }, Qt::QueuedConnection);
        escribir(QStringLiteral("Empresa 14"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(dm->CargandoEmpresas());
        // "Empresa 149" and "Empresa 1490" to "Empresa 1499"
        EXPECT_EQ(g.FilasFiltradas(), 11);
        // Clears both, for the next pass.
        g.SetTextoBusqueda(QString());
        g.Modelo().SetFiltroColumna(razon, QString());
        v.ComandosBase().Cerrar();
    }
}

// "Editar" that takes the company out of the find text: the company leaves the view, and no
// other company becomes selected in its place.
TEST_F(ShellTest, EditarQueSacaLaEmpresaDelFiltroNoSeleccionaOtra) {
    const QString ruta = NuevaBase(QStringLiteral("Filtrada"), 8);
    entorno.Compania.editarEmpresa = [&](QWidget*, const QString&, const QString&, int32_t& id) {
        sqlite::Database otra(ruta);
        otra.exec(QStringLiteral("update Empresas set RAZON_SOCIAL = 'Otra' where rowid = %1")
                      .arg(id)
                      .toStdString());
        return true;
    };
    TfrmMain& v = Ventana();
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    v.Grid().SetTextoBusqueda(QStringLiteral("Empresa"));
    v.Grid().LimpiarSeleccion();
    ASSERT_TRUE(v.Grid().IrARowid(4));
    ASSERT_EQ(v.Grid().SeleccionarRowids({4}), 1);
    v.Accion("Editar")->trigger();
    // Renamed to "Otra", the company no longer matches "Empresa": 7 of 8 remain.
    EXPECT_EQ(v.Grid().FilasFiltradas(), 7);
    EXPECT_TRUE(v.Grid().RowidsSeleccionados().empty());
    entorno.Compania = {};
}

namespace {

// One value per options field, in the order EscribirAjustes writes them to the dialog's controls.
struct TAjustesPrueba {
    QString razon, respuesta;
    int bloque, esperaBloque, esperaCorreos, dia, cambiar, alTerminar;
    bool lectura, cambio;
};

/// Runs "Opciones" and, inside the dialog, hands it to `AHacer` (which closes it).
void ConOpciones(TfrmMain& v, const std::function<void(QDialog&)>& AHacer) {
    // The single-shot runs inside the dialog's loop; visto shows that the dialog was found.
    bool visto = false;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            visto = true;
            AHacer(*d);
        }
    });
    v.Accion("Opciones")->trigger();
    EXPECT_TRUE(visto);
}

// Each control is found by its object name.
void EscribirAjustes(QDialog& d, const TAjustesPrueba& a) {
    d.findChild<QLineEdit*>("txtRazonSocial")->setText(a.razon);
    d.findChild<QLineEdit*>("txtCorreoRespuesta")->setText(a.respuesta);
    d.findChild<QSpinBox*>("sedCorreosBloque")->setValue(a.bloque);
    d.findChild<QSpinBox*>("sedTiempoBloques")->setValue(a.esperaBloque);
    d.findChild<QSpinBox*>("sedTiempoCorreos")->setValue(a.esperaCorreos);
    d.findChild<QSpinBox*>("sedCorreosDias")->setValue(a.dia);
    d.findChild<QSpinBox*>("sedCorreosCuenta")->setValue(a.cambiar);
    d.findChild<QComboBox*>("cmbAlTerminarCampaign")->setCurrentIndex(a.alTerminar);
    d.findChild<QCheckBox*>("chkRespuesta")->setChecked(a.lectura);
    d.findChild<QCheckBox*>("chkCambioAutomatico")->setChecked(a.cambio);
}

// Reads every control back, by the same names EscribirAjustes uses.
void RevisarAjustes(QDialog& d, const TAjustesPrueba& a) {
    EXPECT_EQ(d.findChild<QLineEdit*>("txtRazonSocial")->text(), a.razon);
    EXPECT_EQ(d.findChild<QLineEdit*>("txtCorreoRespuesta")->text(), a.respuesta);
    EXPECT_EQ(d.findChild<QSpinBox*>("sedCorreosBloque")->value(), a.bloque);
    EXPECT_EQ(d.findChild<QSpinBox*>("sedTiempoBloques")->value(), a.esperaBloque);
    EXPECT_EQ(d.findChild<QSpinBox*>("sedTiempoCorreos")->value(), a.esperaCorreos);
    EXPECT_EQ(d.findChild<QSpinBox*>("sedCorreosDias")->value(), a.dia);
    EXPECT_EQ(d.findChild<QSpinBox*>("sedCorreosCuenta")->value(), a.cambiar);
    EXPECT_EQ(d.findChild<QComboBox*>("cmbAlTerminarCampaign")->currentIndex(), a.alTerminar);
    EXPECT_EQ(d.findChild<QCheckBox*>("chkRespuesta")->isChecked(), a.lectura);
    EXPECT_EQ(d.findChild<QCheckBox*>("chkCambioAutomatico")->isChecked(), a.cambio);
}

} // namespace

// Each database keeps its own sending settings through a closed and reopened program, awkward
// values included.
TEST_F(ShellTest, OpcionesDeCadaBaseVuelvenTrasReiniciar) {
    const QString rutaA = NuevaBase("Clientes Año 2026");
    const QString rutaB = NuevaBase("Proveedores");
    // Awkward values: accents, quotes, an ampersand and 300 more characters, INT_MAX, zero, a
    // negative wait and a large day count.
    const TAjustesPrueba a{QString::fromUtf8("Ñandú & Cía. \"Acentos\" ") + QString(300, u'x'),
                           QString::fromUtf8("josé.pérez@ejemplo.mx"),
                           INT_MAX,
                           0,
                           -5,
                           1000000,
                           7,
                           1,
                           true,
                           true};
    const TAjustesPrueba b{"Otra", "", 3, 4, 5, 6, 0, 0, false, false};
    const TAjustesPrueba vacio{"", "", 0, 0, 0, 0, 0, 0, false, false};
    {
        TfrmMain& v = Ventana();
        Mostrar(v);
        ASSERT_TRUE(v.ComandosBase().Abrir(rutaA));
        ConOpciones(v, [&](QDialog& d) {
            EscribirAjustes(d, a);
            d.findChild<QPushButton*>("btnAceptar")->click();
        });
        ASSERT_TRUE(v.ComandosBase().Abrir(rutaB));
        ConOpciones(v, [&](QDialog& d) {
            // A database whose options were never set shows empty values.
            RevisarAjustes(d, vacio);
            EscribirAjustes(d, b);
            d.findChild<QPushButton*>("btnAceptar")->click();
        });
        ASSERT_TRUE(v.ComandosBase().Abrir(rutaA));
        ConOpciones(v, [&](QDialog& d) {
            RevisarAjustes(d, a);
            d.reject();
        });
        CerrarVentana();
    }
    // A new data module, as a restarted program builds it.
    dm = std::make_unique<TdmMain>(entorno);
    TfrmMain& v = Ventana();
    Mostrar(v);
    // Each database opens again with its own values.
    for (const auto& [ruta, esperados] : {std::pair{rutaA, a}, std::pair{rutaB, b}}) {
        SCOPED_TRACE(ruta.toStdString());
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        ConOpciones(v, [&](QDialog& d) {
            RevisarAjustes(d, esperados);
            d.reject();
        });
    }
    EXPECT_TRUE(guion.Cajas().empty());
}

// A database opened read-only: "Aceptar" in the options says which file could not be written and
// what to do, and the dialog shows the stored values the next time.
TEST_F(ShellTest, OpcionesDeUnaBaseDeSoloLectura) {
    // Readable by another user: a folder of its own outside the test's private one.
    QTemporaryDir carpeta(QDir::tempPath() + "/tarvex-lectura-XXXXXX");
    ASSERT_TRUE(carpeta.isValid());
    QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther);
    const QString ruta = carpeta.filePath("Consulta.sdb");
    ASSERT_TRUE(QFile::copy(NuevaBase("Consulta"), ruta));
    // Read-only for everyone.
    ASSERT_TRUE(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadOther));
    // The bytes are kept, to show that the failed save wrote nothing.
    const QByteArray antes = testsupport::ReadFile(ruta);
    TfrmMain& v = Ventana();
    Mostrar(v);
    testsupport::TComoOtroUsuario otro;
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    guion.Limpiar();
    ConOpciones(v, [&](QDialog& d) {
        d.findChild<QLineEdit*>("txtRazonSocial")->setText("Nueva");
        d.findChild<QPushButton*>("btnAceptar")->click();
    });
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Error);
    EXPECT_TRUE(guion.Cajas()[0].texto.contains(
        "No se pudo guardar el cambio: la base de datos \"" + ruta + "\" es de solo lectura"))
        << guion.Cajas()[0].texto.toStdString();
    ConOpciones(v, [&](QDialog& d) {
        // Nothing was stored, so the field is empty again.
        EXPECT_EQ(d.findChild<QLineEdit*>("txtRazonSocial")->text(), "");
        d.reject();
    });
    EXPECT_EQ(testsupport::ReadFile(ruta), antes);
}

// The placement across runs: a maximized window opens maximized again and goes back to the size
// it had before, and a saved position off every screen opens on the screen.
TEST_F(ShellTest, ColocacionMaximizadaYFueraDeLaPantalla) {
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TfrmMain& v = Ventana();
        // The normal geometry is set before maximizing, and it is the one stored.
        v.setGeometry(40, 50, 700, 500);
        Mostrar(v);
        v.showMaximized();
        QCoreApplication::processEvents();
        CerrarVentana();
    }
    std::optional<TColocacionVentana> c = LeerColocacion(Base() + "Tarvex.dat");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->WindowState, TEstadoVentana::Maximizada);
    EXPECT_EQ(QRect(c->Left, c->Top, c->Width, c->Height), QRect(40, 50, 700, 500));
    {
        TfrmMain& v = Ventana();
        Mostrar(v);
        // Opens maximized.
        EXPECT_TRUE(v.isMaximized());
        // closed again while maximized: the size before it stays the one stored
        CerrarVentana();
    }
    c = LeerColocacion(Base() + "Tarvex.dat");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->WindowState, TEstadoVentana::Maximizada);
    EXPECT_EQ(QRect(c->Left, c->Top, c->Width, c->Height), QRect(40, 50, 700, 500));

    // Three saved positions far off the screen, to the right, up and left, and below; each opens
    // inside the available area at its saved size.
    for (const QPoint lejos : {QPoint(pantalla.right() + 5000, 100), QPoint(-9000, -9000),
                               QPoint(100, pantalla.bottom() + 3000)}) {
        SCOPED_TRACE(lejos.x());
        ASSERT_TRUE(GuardarColocacion(
            Base() + "Tarvex.dat",
            TColocacionVentana{lejos.x(), lejos.y(), 700, 500, TEstadoVentana::Normal}));
        TfrmMain& v = Ventana();
        Mostrar(v);
        EXPECT_TRUE(pantalla.contains(v.geometry())) << v.geometry().x() << "," << v.geometry().y();
        EXPECT_EQ(v.size(), QSize(700, 500));
        CerrarVentana();
    }
}

// A second start brings the running window to the front in the state the user left it in: a
// minimized window comes back, maximized again when it was maximized before.
TEST_F(ShellTest, OtraInstanciaTraeLaVentanaComoEstaba) {
    TfrmMain& v = Ventana();
    v.setGeometry(40, 50, 700, 500);
    Mostrar(v);
    for (const bool maximizada : {false, true}) {
        SCOPED_TRACE(maximizada);
        if (maximizada)
            v.showMaximized();
        else
            v.showNormal();
        QCoreApplication::processEvents();
        // Adds the minimized flag to the current state, so a maximized window keeps its maximized
        // flag.
        v.setWindowState(v.windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
        ASSERT_TRUE(v.isMinimized());
        // TraerAlFrente brings the window back from minimized in the state it had before.
        v.TraerAlFrente();
        QCoreApplication::processEvents();
        EXPECT_FALSE(v.isMinimized());
        EXPECT_TRUE(v.isVisible());
        EXPECT_EQ(v.isMaximized(), maximizada);
    }
}

// The default account chosen in one database's options is that database's: the options of another
// database list its own accounts only.
TEST_F(ShellTest, CuentaPredeterminadaDeCadaBase) {
    const QString rutaA = NuevaBase("Uno");
    const QString rutaB = NuevaBase("Dos");
    TfrmMain& v = Ventana();
    Mostrar(v);
    // Adds an active account to the open database's list.
    auto agregar = [&](const QString& nombre) {
        TCuenta c;
        c.Activa = true;
        c.Nombre = nombre;
        c.CorreoElectronico = nombre.toLower() + "@example.test";
        c.Servidor = QStringLiteral("smtp.example.test");
        c.Puerto = 587;
        v.Sesion().Cuentas().Abrir();
        v.Sesion().Cuentas().Agregar(c);
    };
    ASSERT_TRUE(v.ComandosBase().Abrir(rutaA));
    agregar("Ventas");
    agregar(QString::fromUtf8("Dirección"));
    ConOpciones(v, [&](QDialog& d) {
        auto* lista = d.findChild<QComboBox*>("lcbCuentas");
        ASSERT_EQ(lista->count(), 2);
        lista->setCurrentIndex(1);
        d.findChild<QPushButton*>("btnAceptar")->click();
    });
    ASSERT_TRUE(v.ComandosBase().Abrir(rutaB));
    agregar("Compras");
    ConOpciones(v, [&](QDialog& d) {
        auto* lista = d.findChild<QComboBox*>("lcbCuentas");
        EXPECT_EQ(lista->count(), 1);
        // No default has been chosen in the second database.
        EXPECT_EQ(lista->currentIndex(), -1);
        EXPECT_EQ(lista->itemText(0), "Compras");
        d.reject();
    });
    ASSERT_TRUE(v.ComandosBase().Abrir(rutaA));
    ConOpciones(v, [&](QDialog& d) {
        auto* lista = d.findChild<QComboBox*>("lcbCuentas");
        EXPECT_EQ(lista->count(), 2);
        // The first database kept its choice.
        EXPECT_EQ(lista->currentText(), QString::fromUtf8("Dirección"));
        d.reject();
    });
    EXPECT_TRUE(guion.Cajas().empty());
}

// A damaged placement file whose numbers reach the ends of the integer range opens the window at
// its design placement instead of at a size or place no screen has.
TEST_F(ShellTest, ColocacionConNumerosExtremos) {
    QRect diseno;
    {
        TfrmMain& v = Ventana(); // no file: the design placement
        diseno = v.geometry();
        CerrarVentana();
    }
    // Four files: every field at INT_MAX, the corner at INT_MIN, a left edge near INT_MAX, and a
    // width at INT_MAX; each opens at the design geometry.
    for (const char* contenido :
         {"[frmMain]\nLeft=2147483647\nTop=2147483647\nWidth=2147483647\nHeight=2147483647\n",
          "[frmMain]\nLeft=-2147483648\nTop=-2147483648\nWidth=800\nHeight=600\n",
          "[frmMain]\nLeft=2147483000\nTop=10\nWidth=800\nHeight=600\n",
          "[frmMain]\nLeft=10\nTop=10\nWidth=2147483647\nHeight=600\n"}) {
        SCOPED_TRACE(contenido);
        ASSERT_TRUE(testsupport::WriteFile(Base() + "Tarvex.dat", contenido));
        TfrmMain& v = Ventana();
        EXPECT_EQ(v.geometry(), diseno);
        CerrarVentana();
    }
}

// The grid layout survives a run in which no database was opened, and one in which the database
// was closed before the end.
TEST_F(ShellTest, DisposicionSobreviveUnaSesionSinBase) {
    const QString ruta = NuevaBase("Clientes", 3);
    int rs = -1, ciudad = -1;
    {
        TfrmMain& v = Ventana();
        Mostrar(v);
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        TGridModelo& m = v.Grid().Modelo();
        rs = m.IndiceColumna("RAZON_SOCIAL");
        ciudad = m.IndiceColumna("CIUDAD_MUNICIPIO");
        v.Grid().MoverColumna(ciudad, m.IndiceColumna("Calificacion"));
        v.Grid().SetAnchoColumna(rs, 333);
        // The grouping by city is stored as well.
        v.Grid().Modelo().Agrupar(ciudad);
        CerrarVentana();
    }
    // The layout bytes after the first run.
    const QByteArray guardado = testsupport::ReadFile(Base() + "empresas.dat");
    {
        TfrmMain& v = Ventana(); // a run without a database
        Mostrar(v);
        CerrarVentana();
    }
    {
        TfrmMain& v = Ventana(); // a run whose database is closed before the end
        Mostrar(v);
        ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
        v.Backstage().Popup();
        v.Backstage().ClicPagina(TfrmMain::bvtCerrar);
        CerrarVentana();
    }
    // Neither a run without a database nor one that closed it changed the file.
    EXPECT_EQ(testsupport::ReadFile(Base() + "empresas.dat"), guardado);
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    TGridModelo& m = v.Grid().Modelo();
    EXPECT_EQ(m.Columnas()[rs].ancho, 333);
    EXPECT_EQ(m.Grupos(), (QVector<TGridNivel>{{ciudad, false}}));
}

// ---------------------------------------------------------------------------------------------
// Assistive technology

// Every control of the main window has a name for a screen reader, as the user meets it: the
// pages of the backstage view, the grid with its find panel, filter row and group box shown,
// every tab of the ribbon, and the new-database dialog.
TEST_F(ShellTest, CadaControlDeLaVentanaPrincipalTieneNombre) {
    const QString ruta = NuevaBase("Clientes", 3);
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    v.Backstage().Popup();
    // ControlesSinNombreAccesible lists the controls that have no name, and the joined list must
    // be empty.
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(v).join(", ").toStdString(), "") << "Inicio";
    for (int pagina : {TfrmMain::bvtCampaigs, TfrmMain::bvtPlantillas, TfrmMain::bvtFirmas}) {
        v.Backstage().ClicPagina(pagina);
        EXPECT_EQ(testsupport::ControlesSinNombreAccesible(v).join(", ").toStdString(), "")
            << pagina;
    }
    v.Backstage().ClicPagina(TfrmMain::bvtInicio);
    v.Backstage().ClosePopup();
    // Shows the find panel, the filter row and the group box, so their controls are checked too.
    for (const char* accion : {"Búsqueda rápida", "Filtro", "Agrupar"})
        if (!v.Accion(QString::fromUtf8(accion))->isChecked())
            v.Accion(QString::fromUtf8(accion))->trigger();
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(v).join(", ").toStdString(), "")
        << "cuadrícula";
    // the painted grid is a table of our own: it is read by what it holds
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&v.Grid())->text(QAccessible::Name),
              "Empresas");
    // Every ribbon tab in turn.
    for (int t = 0; t < v.Ribbon().Tabs().size(); ++t) {
        v.Ribbon().SetTabActual(t);
        EXPECT_EQ(testsupport::ControlesSinNombreAccesible(v).join(", ").toStdString(), "")
            << "pestaña " << t;
    }
    TfrmNuevaBase d(*dm, entorno, frm.get());
    d.show();
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(d).join(", ").toStdString(), "")
        << "Nueva base";
}

// The find window's two boxes are read by what their labels say.
TEST_F(ShellTest, LaVentanaBuscarNombraSusCajas) {
    const QString ruta = NuevaBase("Clientes", 3);
    TfrmMain& v = Ventana();
    Mostrar(v);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    v.Accion("Buscar")->trigger();
    TfrmBuscar* b = v.findChild<TfrmBuscar*>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(testsupport::ControlesSinNombreAccesible(*b).join(", ").toStdString(), "");
    auto nombre = [b](const char* caja) {
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(b->findChild<QWidget*>(caja));
        return a ? a->text(QAccessible::Name) : QString();
    };
    // The boxes take their names from their labels.
    EXPECT_EQ(nombre("txtBuscar"), "Buscar:");
    EXPECT_EQ(nombre("cmbCampo"), "en");
}

// The start page's two big buttons are reached with Tab from the recent databases and run
// with Space: "Nueva Base" opens the new-database dialog, "Abrir Base" the open dialog.
TEST_F(ShellTest, LosBotonesDeInicioSeAlcanzanConTab) {
    TfrmMain& v = Ventana();
    Mostrar(v);
    // Focus keys need an active window.
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    v.Backstage().Popup();
    ASSERT_EQ(v.Backstage().PaginaActiva(), TfrmMain::bvtInicio);
    auto* recientes = testsupport::Hijo<TTileView>(v.PaginaInicio(), "grdBasesDBWEV");
    recientes->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(recientes->hasFocus());
    QStringList alcanzados;
    // Up to 12 Backtabs from the tiles, recording each control that gets focus; both buttons must
    // be among them.
    for (int i = 0; i < 12 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        alcanzados << QApplication::focusWidget()->objectName();
    }
    for (const char* boton : {"btnNuevaBase", "btnAbrir"})
        EXPECT_TRUE(alcanzados.contains(boton)) << boton;

    QString abierto;
    modal = [&abierto](QDialog& d) {
        abierto = d.windowTitle();
        return int(QDialog::Rejected);
    };
    auto* nueva = testsupport::Hijo<QWidget>(v.PaginaInicio(), "btnNuevaBase");
    nueva->setFocus(Qt::TabFocusReason);
    QTest::keyClick(nueva, Qt::Key_Space);
    // Space runs the button, and the modal records the new-database dialog's title.
    QTRY_COMPARE_WITH_TIMEOUT(abierto, QString("Nueva base de datos"), 5000);

    auto* abrir = testsupport::Hijo<QWidget>(v.PaginaInicio(), "btnAbrir");
    // The backstage view is opened again, since the cancelled new-database step closed it.
    v.Backstage().Popup();
    abrir->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(abrir->hasFocus());
    QTest::keyClick(abrir, Qt::Key_Space);
    // The open dialog was recorded as an open, not a save.
    QTRY_COMPARE_WITH_TIMEOUT(dialogos.size(), qsizetype(1), 5000);
    EXPECT_EQ(dialogos[0].last(), "abrir");
}
