// The progress indicator, the taskbar progress that the bar follows, and the status bar.
#include "widgets/uMyProgress.h"
#include "widgets/uStatusBarPaneles.h"

#include <QAccessible>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One call recorded from the taskbar emitter: the fraction sent (5 of 10 gives 0.5) and whether
// the launcher progress should show.
struct Envio {
    double fraccion;
    bool visible;
};

// Swaps the environment's taskbar emitter for a lambda that appends each call to envios, so tests
// read every send without a real session bus. The status bar's main panels are created first, and
// TMyProgress is then built on the status bar's progress bar and the taskbar object.
class ProgresoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The emitter is set before TTaskbarProgress is built from entorno, so every send from
        // construction onward lands in envios.
        entorno.EmisorBarraTareas = [this](double f, bool vis) { envios.push_back({f, vis}); };
        estado.CrearPanelesPrincipales();
        estado.show();
        taskbar = new TTaskbarProgress(entorno, &estado);
        progreso = new TMyProgress(estado.BarraProgreso(), taskbar, &estado);
    }
    TEntorno entorno;
    // Declared before estado, so it is destroyed after estado and after estado's children, the
    // taskbar and progress objects whose emitter writes here.
    std::vector<Envio> envios;
    TStatusBarPaneles estado;
    // Both pointers are children of estado and are deleted with it, not by the fixture.
    TTaskbarProgress* taskbar = nullptr;
    TMyProgress* progreso = nullptr;
};

// With no SetTotal the maximum stays 100, so position 25 shows as a quarter of the bar.
TEST_F(ProgresoTest, TotalIsHundredUntilSet) {
    progreso->SetPosicion(25);
    EXPECT_EQ(progreso->Progress()->maximum(), 100);
    EXPECT_EQ(progreso->Progress()->value(), 25);
}

// Total 10 and position 5 give the bar maximum 10 and value 5, and the last send carries 5/10 =
// 0.5 with visible true.
TEST_F(ProgresoTest, HalfOfTenShowsHalfOnTheBarAndTheLauncher) {
    progreso->SetTotal(10);
    progreso->SetPosicion(5);
    EXPECT_EQ(progreso->Progress()->maximum(), 10);
    EXPECT_EQ(progreso->Progress()->value(), 5);
    ASSERT_FALSE(envios.empty());
    EXPECT_DOUBLE_EQ(envios.back().fraccion, 0.5);
    EXPECT_TRUE(envios.back().visible);
}

TEST_F(ProgresoTest, PositionsAreHeldWithinZeroAndTheTotal) {
    const struct {
        int total, posicion, valor, maximo;
    } casos[] = {{10, -3, 0, 10}, {10, 12, 10, 10}, {-5, 3, 0, 0}, {0, 0, 0, 0}, {7, 7, 7, 7}};
    for (const auto& c : casos) {
        progreso->SetTotal(c.total);
        progreso->SetPosicion(c.posicion);
        EXPECT_EQ(progreso->Progress()->value(), c.valor) << c.total << "/" << c.posicion;
        EXPECT_EQ(progreso->Progress()->maximum(), c.maximo) << c.total << "/" << c.posicion;
    }
}

// The taskbar progress maps onto a bar offset by its minimum: with minimum 20, total 10 and
// position 4, the maximum is 20+10 = 30 and the value is 20+4 = 24.
TEST_F(ProgresoTest, BarCountsFromItsMinimum) {
    auto* barra = new TBarraProgreso(&estado);
    barra->setMinimum(20);
    // Built without a parent and given its bar through SetBarra instead of through TMyProgress.
    TTaskbarProgress tb(entorno);
    tb.SetBarra(barra);
    tb.SetTotal(10);
    tb.SetPosicion(4);
    EXPECT_EQ(barra->maximum(), 30);
    EXPECT_EQ(barra->value(), 24);
}

// Hide sends visible false and Show sends true again. Setting position 0 also sends visible false,
// even while the bar is shown.
TEST_F(ProgresoTest, HidingTheBarHidesTheLauncherProgress) {
    progreso->SetPosicion(30);
    ASSERT_TRUE(envios.back().visible);
    progreso->Hide();
    EXPECT_FALSE(progreso->Visible());
    EXPECT_FALSE(envios.back().visible);
    progreso->Show();
    EXPECT_TRUE(progreso->Visible());
    EXPECT_TRUE(envios.back().visible);
    progreso->SetPosicion(0);
    EXPECT_FALSE(envios.back().visible);
}

// A thousand steps of 1 on a total of 100000 only move the fraction from 0.00001 to 0.01, so at
// most 11 sends may reach the launcher, while the bar itself still takes every value and ends at
// 1000.
TEST_F(ProgresoTest, TinyStepsDoNotFloodTheLauncher) {
    progreso->SetTotal(100000);
    envios.clear();
    for (int i = 1; i <= 1000; ++i)
        progreso->SetPosicion(i);
    EXPECT_LE(envios.size(), 11u);
    EXPECT_EQ(progreso->Progress()->value(), 1000);
}

TEST_F(ProgresoTest, MarqueeSwitchesOnAndOff) {
    progreso->Marquee(true);
    // The cast holds because the progress was built on estado.BarraProgreso() in SetUp.
    EXPECT_TRUE(static_cast<TBarraProgreso*>(progreso->Progress())->Marquee());
    progreso->Marquee(false);
    EXPECT_FALSE(static_cast<TBarraProgreso*>(progreso->Progress())->Marquee());
}

// With the session bus address removed from the process environment and a default TEntorno,
// nothing fails and the fraction is still computed: 2 of 4 gives 0.5. The variable stays unset for
// any later test in the same process.
TEST(TaskbarProgress, WithoutASessionBusNothingFails) {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const TEntorno real{};
    TTaskbarProgress tb(real);
    tb.SetTotal(4);
    tb.SetPosicion(2);
    EXPECT_DOUBLE_EQ(tb.Fraccion(), 0.5);
    EXPECT_EQ(TTaskbarProgress::UriAplicacion(), "application://tarvex.desktop");
}

// ---- status bar ------------------------------------------------------------------------------

TEST(StatusBar, MainPanelsHaveTheirTextsWidthsAndTheProgressBar) {
    TStatusBarPaneles estado;
    estado.CrearPanelesPrincipales();
    // Creating the main panels gives seven entries. The table below lists each one's text and the
    // width of its size hint, and the two empty texts sit at the progress panel and the last
    // panel.
    ASSERT_EQ(estado.Count(), 7);
    const struct {
        const char* texto;
        int ancho;
    } paneles[] = {{"Base", 200},
                   {"Total empresas", 150},
                   {"Seleccionadas", 200},
                   {"0", 100},
                   {"", 200},
                   {"Version", 120},
                   {"", 120}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(estado.Texto(i), QString::fromUtf8(paneles[i].texto)) << i;
        EXPECT_EQ(estado.Panel(i)->sizeHint().width(), paneles[i].ancho) << i;
    }
    // The progress panel slot holds the progress bar widget itself, not a text label.
    EXPECT_EQ(estado.Widget(TStatusBarPaneles::pnProgreso), estado.BarraProgreso());
    estado.SetTexto(TStatusBarPaneles::pnBase, "No hay base abierta");
    EXPECT_EQ(estado.Texto(0), "No hay base abierta");
}

TEST(StatusBar, PanelsNeverOverlapAndShowTheirTextsWholeFromTheDesignSize) {
    // At the main window's design width (1008) and wider every text is shown whole (the room
    // panels have beyond their texts goes first); at 1300 every panel has the width it asks
    // for; narrower, the panels give way but never reach over one another. Each panel's text is
    // its accessible name.
    const char* textos[] = {"Clientes del norte",
                            "100,000 Empresas registradas",
                            "99,999 empresas seleccionadas",
                            "100,000",
                            "",
                            "2.1.0.5",
                            ""};
    // Three widths: the design width 1008, 1300 where each panel gets its own size hint, and 640
    // where the panels must shrink.
    for (const int ancho : {1008, 1300, 640}) {
        SCOPED_TRACE(ancho);
        QMainWindow ventana;
        auto* estado = new TStatusBarPaneles;
        // The window takes ownership of the status bar, so the raw new needs no delete.
        ventana.setStatusBar(estado);
        estado->CrearPanelesPrincipales();
        for (int i = 0; i < estado->Count(); ++i)
            if (i != TStatusBarPaneles::pnProgreso)
                estado->SetTexto(i, QString::fromUtf8(textos[i]));
        ventana.resize(ancho, 601);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        // the panels fit the window at its size: they do not force it wider
        EXPECT_LE(estado->minimumSizeHint().width(), ancho);
        EXPECT_EQ(ventana.width(), ancho);
        for (int i = 0; i < estado->Count(); ++i) {
            const QRect r = estado->Panel(i)->geometry();
            // Each panel ends inside the bar, and its right edge is strictly left of the next
            // panel's left edge, so no two panels share even one pixel.
            EXPECT_LE(r.right(), estado->width() - 1) << i;
            if (i + 1 < estado->Count()) {
                EXPECT_LT(r.right(), estado->Panel(i + 1)->geometry().left()) << i;
            }
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(estado->Panel(i));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(QAccessible::Name), estado->Texto(i)) << i;
        }
        if (ancho >= 1008) {
            // Checks panels 0 through pnVersion and leaves out the last panel. At these widths
            // none has a tooltip, because no text is cut.
            for (int i = 0; i <= TStatusBarPaneles::pnVersion; ++i) {
                EXPECT_TRUE(estado->Panel(i)->toolTip().isEmpty()) << i;
                if (ancho >= 1300) {
                    EXPECT_EQ(estado->Panel(i)->width(), estado->Panel(i)->sizeHint().width()) << i;
                }
            }
        } else {
            // a text the narrower panel cuts is still there whole, in the tooltip
            int cortados = 0;
            for (int i = 0; i <= TStatusBarPaneles::pnVersion; ++i)
                if (!estado->Panel(i)->toolTip().isEmpty()) {
                    EXPECT_EQ(estado->Panel(i)->toolTip(), estado->Texto(i)) << i;
                    ++cortados;
                }
            // At 640 at least one text must have been cut, or the test would not exercise the
            // tooltip path.
            EXPECT_GT(cortados, 0);
        }
    }
}

TEST(StatusBar, APanelWidensToShowItsWholeTextWhenThereIsRoom) {
    // Texts wider than their panels' own widths, in a window with room to spare: each panel is
    // as wide as its text (up to twice its own width), and only a panel's own width is kept for
    // a short text. A very long text is cut at twice the width and is whole in the tooltip.
    const struct {
        int panel;
        const char* texto;
        bool entero;
    } casos[] = {{TStatusBarPaneles::pnTotalEmpresas, "200 Empresas registradas", true},
                 {TStatusBarPaneles::pnSeleccionadas, "1,234,567 empresas seleccionadas", true},
                 {TStatusBarPaneles::pnFiltradas, "1,234,567", true},
                 {TStatusBarPaneles::pnBase,
                  "Clientes del norte y del noreste de la república, base de datos de las "
                  "cámaras de comercio",
                  false}};
    for (const int ancho : {1600, 1920}) {
        SCOPED_TRACE(ancho);
        QMainWindow ventana;
        auto* estado = new TStatusBarPaneles;
        ventana.setStatusBar(estado);
        estado->CrearPanelesPrincipales();
        for (const auto& c : casos)
            estado->SetTexto(c.panel, QString::fromUtf8(c.texto));
        ventana.resize(ancho, 601);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        for (const auto& c : casos) {
            QWidget* p = estado->Panel(c.panel);
            // The text width is measured with the panel's own font. A whole text needs the panel
            // wider than the text and no tooltip, and a cut text needs it narrower, with the whole
            // text in the tooltip.
            const int texto = p->fontMetrics().horizontalAdvance(QString::fromUtf8(c.texto));
            if (c.entero) {
                EXPECT_GT(p->width(), texto) << c.texto;
                EXPECT_TRUE(p->toolTip().isEmpty()) << c.texto;
            } else {
                EXPECT_LT(p->width(), texto) << c.texto;
                EXPECT_EQ(p->toolTip(), QString::fromUtf8(c.texto));
            }
        }
        // the panel without a long text keeps its own width
        EXPECT_EQ(estado->Panel(TStatusBarPaneles::pnVersion)->width(), 120);
        // The very long base text is capped at 400, twice the panel's own width of 200.
        EXPECT_EQ(estado->Panel(TStatusBarPaneles::pnBase)->width(), 400);
    }
}

// Double clicks on the version panel, the progress bar and the extra panel report indices 5, 4 and
// 6 in that order, so a double click on the bar itself counts as one on its panel.
TEST(StatusBar, DoubleClickReportsThePanel) {
    TStatusBarPaneles estado;
    estado.CrearPanelesPrincipales();
    estado.resize(1100, 24);
    estado.show();
    QSignalSpy spy(&estado, &TStatusBarPaneles::PanelDobleClic);
    QTest::mouseDClick(estado.Panel(TStatusBarPaneles::pnVersion), Qt::LeftButton);
    QTest::mouseDClick(estado.BarraProgreso(), Qt::LeftButton);
    QTest::mouseDClick(estado.Panel(TStatusBarPaneles::pnExtra), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 5);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 4);
    EXPECT_EQ(spy.at(2).at(0).toInt(), 6);
}

} // namespace
