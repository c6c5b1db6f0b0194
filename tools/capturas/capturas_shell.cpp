// Pictures of the real program: the splash, the backstage view with the recent databases, the
// main window with a database open, and the company grid. On an X display (QT_QPA_PLATFORM=xcb,
// under Xvfb for instance) the first three are pictures of the screen, with the windows'
// frames; elsewhere (offscreen) of the windows themselves.
#include "FixtureShell.h"
#include "HijosVentana.h"
#include "capturas.h"

#include "shell/fInicio.h"
#include "shell/fPresentacion.h"
#include "widgets/uBackstage.h"
#include "widgets/uGridBandas.h"
#include "widgets/uTileView.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cstdlib>

using namespace shelltest;

namespace {

bool Captura(QWidget* ventana, const QString& nombre) {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(25);
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return capturas::Guardar(ventana, nombre);
    QScreen* pantalla = QGuiApplication::primaryScreen();
    return pantalla->grabWindow(0).save(capturas::Carpeta() + "/" + nombre + ".png");
}

} // namespace

TEST_F(ShellTest, Programa) {
    const QString clientes = NuevaBase("Clientes 2026", 0);
    NuevaBase("Proveedores Monterrey");
    NuevaBase("Prospectos CDMX");
    // a directory of companies made by the generator, when given
    if (const char* origen = getenv("TARVEX_SHOTS_BASE")) {
        QFile::remove(clientes);
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(origen), clientes));
    }
    for (const char* n : {"Prospectos CDMX", "Proveedores Monterrey", "Clientes 2026"})
        dm->AgregarBaseReciente(Base() + QString::fromUtf8(n) + ".sdb");

    {
        TfrmPresentacion splash(*dm);
        splash.Mostrar();
        ASSERT_TRUE(Captura(&splash, "presentacion"));
    }
    TfrmMain& v = Ventana();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Activating the window opens the backstage view (a moment later): let it open before the
    // database does, as a user would see it.
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    QTest::qWait(100);
    testsupport::Hijo<TTileView>(v.PaginaInicio(), "grdBasesDBWEV")->SetFilaActual(0);
    ASSERT_TRUE(Captura(&v, "backstage-bases-recientes"));
    ASSERT_TRUE(v.ComandosBase().Abrir(clientes));
    v.Grid().IrAFila(2, true);
    ASSERT_TRUE(Captura(&v, "ventana-principal"));
}

// The company grid with its bands, colours and stars; with the filter row and the find panel;
// and grouped. Pictures of the window itself (grab), on any platform.
TEST_F(ShellTest, Cuadricula) {
    const char* origen = getenv("TARVEX_SHOTS_BASE");
    if (!origen)
        GTEST_SKIP() << "TARVEX_SHOTS_BASE (una base hecha con gen-directory) no está definida";
    const QString ruta = Base() + "Directorio.sdb";
    QDir().mkpath(Base());
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(origen), ruta));
    TfrmMain& v = Ventana();
    v.resize(1280, 720);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Activating the window opens the backstage view (a moment later): let it open before the
    // database does, as a user would see it.
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    QTest::qWait(100);
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    auto guardar = [&](const char* nombre) {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        return v.grab().save(capturas::Carpeta() + "/" + nombre + ".png");
    };
    TGridBandas& g = v.Grid();
    g.setFocus();
    g.IrAFila(2, true);
    g.SeleccionarFila(3);
    g.SeleccionarFila(5);
    ASSERT_TRUE(guardar("ventana-base-abierta"));
    g.SetColumnaActual(g.Modelo().IndiceColumna("EJECUTIVO_EMAIL_1"));
    ASSERT_TRUE(guardar("cuadricula-correos"));
    g.SetColumnaActual(g.Modelo().IndiceColumna("Calificacion"));
    v.Accion("Filtro")->trigger();
    v.Accion("Búsqueda rápida")->trigger();
    g.SetTextoBusqueda("Maya");
    g.SetFiltroColumna(g.Modelo().IndiceColumna("ESTADO"), "Jal");
    g.SeleccionarTodo();
    ASSERT_TRUE(guardar("cuadricula-filtro-busqueda"));
    v.Accion("Quitar filtros")->trigger();
    g.LimpiarSeleccion();
    g.IrAFila(2, true);
    v.Accion("Filtro")->trigger();
    v.Accion("Búsqueda rápida")->trigger();
    v.Accion("Agrupar")->trigger();
    g.Agrupar(g.Modelo().IndiceColumna("ESTADO"));
    g.ExpandirGrupo(0, true);
    ASSERT_TRUE(guardar("cuadricula-agrupada"));
}
