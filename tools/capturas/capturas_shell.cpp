// Pictures of the real window on a real X display, written to the folder TARVEX_SHOTS names
// (run under Xvfb with QT_QPA_PLATFORM=xcb); skipped otherwise.
#include "FixtureShell.h"

#include "shell/fInicio.h"
#include "shell/fPresentacion.h"
#include "widgets/uBackstage.h"
#include "widgets/uTileView.h"

#include "widgets/uGridBandas.h"
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cstdlib>

using namespace shelltest;

namespace {

bool Captura(const QString& nombre) {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(25);
    }
    QScreen* pantalla = QGuiApplication::primaryScreen();
    return pantalla->grabWindow(0).save(QString::fromLocal8Bit(getenv("TARVEX_SHOTS")) + "/" +
                                        nombre + ".png");
}

} // namespace

TEST_F(ShellTest, Capturas) {
    if (!getenv("TARVEX_SHOTS") || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "TARVEX_SHOTS no está definida o no hay pantalla X";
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
        TfrmPresentacion splash;
        splash.Mostrar();
        ASSERT_TRUE(Captura("presentacion"));
    }
    TfrmMain& v = Ventana();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.PaginaInicio().grdBasesDBWEV->SetFilaActual(0);
    ASSERT_TRUE(Captura("backstage"));
    ASSERT_TRUE(v.ComandosBase().Abrir(clientes));
    v.Grid().IrAFila(2, true);
    ASSERT_TRUE(Captura("ventana"));
}

// The company grid with its bands, colours and stars; with the filter row and the find panel;
// and grouped. Pictures of the window itself (grab), on any platform.
TEST_F(ShellTest, CapturasCuadricula) {
    const char* carpeta = getenv("TARVEX_SHOTS");
    const char* origen = getenv("TARVEX_SHOTS_BASE");
    if (!carpeta || !origen)
        GTEST_SKIP() << "TARVEX_SHOTS o TARVEX_SHOTS_BASE no están definidas";
    const QString ruta = Base() + "Directorio.sdb";
    QDir().mkpath(Base());
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(origen), ruta));
    TfrmMain& v = Ventana();
    v.resize(1280, 720);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(v.ComandosBase().Abrir(ruta));
    auto guardar = [&](const char* nombre) {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        return v.grab().save(QString::fromLocal8Bit(carpeta) + "/" + nombre + ".png");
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
