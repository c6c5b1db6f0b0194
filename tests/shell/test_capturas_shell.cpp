// Pictures of the real window on a real X display, written to the folder TARVEX_SHOTS names
// (run under Xvfb with QT_QPA_PLATFORM=xcb); skipped otherwise.
#include "FixtureShell.h"

#include "shell/fInicio.h"
#include "shell/fPresentacion.h"
#include "widgets/uBackstage.h"
#include "widgets/uTileView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <cstdlib>

using namespace shelltest;

namespace {

// Runs events for about half a second so the window finishes painting, then grabs the whole
// primary screen and saves it as nombre.png in the TARVEX_SHOTS folder; false when the save fails.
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
    // Both the variable and an xcb display are needed; without either the test is skipped, not
    // failed.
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
    // Makes the first recent tile current before the picture is taken.
    v.fraInicio->grdBasesDBWEV->SetFilaActual(0);
    ASSERT_TRUE(Captura("backstage"));
    ASSERT_TRUE(v.AbrirBase(clientes));
    v.grdCorreos->selectRow(2);
    ASSERT_TRUE(Captura("ventana"));
}
