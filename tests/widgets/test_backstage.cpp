// The backstage view: pages and buttons, enabling, switching, the click and change signals,
// and closing with the back arrow and Esc.
#include "ventana_prueba.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every test starts with the test window shown and active and its backstage view already popped
// up, with b pointing at it. SetUp asserts that the window came up, so a failure there stops the
// test before b is used.
class BackstageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MostrarActiva(&v));
        b = v.Backstage;
        b->Popup();
    }
    // Returns the frame that the view's stacked widget named "backstageContenido" shows now, so
    // tests can check that the active page and the visible frame move together. The lookup depends
    // on that object name.
    QWidget* FrameVisible() const {
        return b->findChild<QStackedWidget*>("backstageContenido")->currentWidget();
    }

    TVentanaPrueba v;
    TBackstageView* b = nullptr;
};

TEST_F(BackstageTest, CoversTheWindowAndStartsOnTheFirstPage) {
    EXPECT_TRUE(b->isVisible());
    // The view covers exactly the window's rect and follows later resizes of the window too.
    EXPECT_EQ(b->geometry(), v.rect());
    EXPECT_EQ(b->Count(), 7);
    EXPECT_EQ(b->PaginaActiva(), 0);
    EXPECT_EQ(FrameVisible(), b->Frame(0));
    v.resize(900, 500);
    EXPECT_EQ(b->geometry(), v.rect());
}

TEST_F(BackstageTest, ClickingAPageSwitchesItsFrameAndReportsClickAndChange) {
    QSignalSpy cambio(b, &TBackstageView::PaginaCambiada);
    QSignalSpy clic(b, &TBackstageView::PaginaClic);
    // One mouse click on a new page emits each signal once, and PaginaCambiada carries the new
    // index, 2 here.
    QTest::mouseClick(b->ItemPagina(2), Qt::LeftButton);
    EXPECT_EQ(b->PaginaActiva(), 2);
    EXPECT_EQ(FrameVisible(), b->Frame(2));
    ASSERT_EQ(cambio.count(), 1);
    EXPECT_EQ(cambio.at(0).at(0).toInt(), 2);
    ASSERT_EQ(clic.count(), 1);
    // clicking the active page again is a click, not a change
    QTest::mouseClick(b->ItemPagina(2), Qt::LeftButton);
    EXPECT_EQ(cambio.count(), 1);
    EXPECT_EQ(clic.count(), 2);
    EXPECT_TRUE(b->ItemPagina(2)->isChecked());
    // switching by code is a change, not a click
    b->SetPaginaActiva(3);
    EXPECT_EQ(cambio.count(), 2);
    EXPECT_EQ(clic.count(), 2);
    EXPECT_FALSE(b->ItemPagina(2)->isChecked());
}

TEST_F(BackstageTest, PagesEnableAndDisableOneByOne) {
    QSignalSpy clic(b, &TBackstageView::PaginaClic);
    // Disables every page but the first. After this, neither a click nor SetPaginaActiva reaches
    // page 4, so the active page stays 0 and no click is reported.
    for (int i = 1; i < b->Count(); ++i)
        b->SetPaginaHabilitada(i, false);
    EXPECT_TRUE(b->PaginaHabilitada(0));
    EXPECT_FALSE(b->PaginaHabilitada(4));
    EXPECT_FALSE(b->ItemPagina(4)->isEnabled());
    QTest::mouseClick(b->ItemPagina(4), Qt::LeftButton);
    b->SetPaginaActiva(4);
    EXPECT_EQ(b->PaginaActiva(), 0);
    EXPECT_EQ(clic.count(), 0);
    // Enabling works page by page: page 4 comes back on its own and page 3 stays disabled.
    b->SetPaginaHabilitada(4, true);
    EXPECT_TRUE(b->ItemPagina(4)->isEnabled());
    EXPECT_FALSE(b->ItemPagina(3)->isEnabled());
    QTest::mouseClick(b->ItemPagina(4), Qt::LeftButton);
    EXPECT_EQ(b->PaginaActiva(), 4);
}

TEST_F(BackstageTest, DisablingTheActivePageMovesToTheFirstEnabledOne) {
    b->SetPaginaActiva(2);
    QSignalSpy cambio(b, &TBackstageView::PaginaCambiada);
    b->Pagina(2)->setEnabled(false); // through the action, as the command table does
    // The fallback is index 0, the first enabled page, with exactly one PaginaCambiada and its
    // frame shown.
    EXPECT_EQ(b->PaginaActiva(), 0);
    ASSERT_EQ(cambio.count(), 1);
    EXPECT_EQ(FrameVisible(), b->Frame(0));
}

TEST_F(BackstageTest, ButtonsRunTheirCommandAndFollowTheirAction) {
    QSignalSpy opciones(v.Opciones, &QAction::triggered);
    QAbstractButton* item = b->ItemBoton(v.Opciones);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item, Qt::LeftButton);
    EXPECT_EQ(opciones.count(), 1);
    EXPECT_EQ(b->PaginaActiva(), 0); // a button is not a page
    // The entry follows its action's enabled state, and a click on it while disabled does not
    // trigger the action, so the count stays at 1.
    v.Opciones->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    QTest::mouseClick(item, Qt::LeftButton);
    EXPECT_EQ(opciones.count(), 1);
    EXPECT_EQ(b->ItemBoton(v.ActualizarPrograma)->text(), "Actualizar Tarvex Mailing");
}

TEST_F(BackstageTest, BackArrowAndEscClose) {
    QSignalSpy cerrado(b, &TBackstageView::Cerrado);
    QTest::mouseClick(b->BotonAtras(), Qt::LeftButton);
    EXPECT_FALSE(b->EstaAbierto());
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(cerrado.count(), 1);

    QSignalSpy mostrado(b, &TBackstageView::Mostrado);
    QTest::mouseClick(v.Ribbon->BotonAplicacion(), Qt::LeftButton);
    EXPECT_TRUE(b->EstaAbierto());
    EXPECT_EQ(mostrado.count(), 1);
    // Esc closes even where the window uses Esc as a shortcut of its own
    auto* quitar = new QAction(&v);
    quitar->setShortcut(Qt::Key_Escape);
    v.addAction(quitar);
    QSignalSpy quitarSpy(quitar, &QAction::triggered);
    // Esc goes to whichever widget inside the view has focus, or to the view itself. The view must
    // take the key before the window's own Esc shortcut does, so quitar never fires while Cerrado
    // reaches 2.
    QTest::keyClick(b->focusWidget() ? b->focusWidget() : b, Qt::Key_Escape);
    EXPECT_FALSE(b->EstaAbierto());
    EXPECT_EQ(quitarSpy.count(), 0);
    EXPECT_EQ(cerrado.count(), 2);
}

TEST_F(BackstageTest, ArrowKeysMoveOverEnabledEntriesAndEnterRunsThem) {
    // With page 1 disabled, Down from page 0 skips it and focuses page 2. Return then activates
    // page 2 and counts as a click, just as the mouse does.
    b->SetPaginaHabilitada(1, false);
    b->ItemPagina(0)->setFocus();
    QTest::keyClick(b->ItemPagina(0), Qt::Key_Down);
    EXPECT_TRUE(b->ItemPagina(2)->hasFocus());
    QSignalSpy clic(b, &TBackstageView::PaginaClic);
    QTest::keyClick(b->ItemPagina(2), Qt::Key_Return);
    EXPECT_EQ(b->PaginaActiva(), 2);
    EXPECT_EQ(clic.count(), 1);
}

} // namespace
