// The tile view: incremental search (case and accents ignored), selection, activation, the
// context menu hook and the text shown while empty.
#include "widgets/uIconos.h"
#include "widgets/uTileView.h"

#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture with a 600x400 tile view holding five tiles whose titles mix case and accents. Rows 0 to
// 4 are "Ángel Ruiz", "Angélica Soto", "Beatriz", "ñandú feliz" and "Nora", so each search test
// can see folding pick the row.
class TileViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        vista.resize(600, 400);
        QList<TTile> tiles;
        for (const char* t : {"Ángel Ruiz", "Angélica Soto", "Beatriz", "ñandú feliz", "Nora"})
            tiles << TTile{QString::fromUtf8(t),
                           QStringLiteral("descripción"),
                           iconos::Icono("base-datos"),
                           {}};
        vista.Tiles()->Establecer(tiles);
        vista.SetPausaBusqueda(60000); // every key of a test belongs to one search
        vista.show();
        // The assertion ends the test when the window is never exposed, because clicks at tile
        // centres and grabs need a shown, laid-out view.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    }

    // Sends each character as a key click. A character with no Latin-1 form makes toLatin1 return
    // 0, and it is then sent as 'x'.
    void Teclear(const QString& texto) {
        for (QChar c : texto)
            QTest::keyClick(&vista, c.toLatin1() ? c.toLatin1() : 'x');
    }

    // Gives the centre of a tile's visual rectangle in viewport coordinates, the point the mouse
    // tests click on. It is only meaningful once the view is shown and laid out.
    QPoint Centro(int fila) { return vista.visualRect(vista.model()->index(fila, 0)).center(); }

    TTileView vista;
};

// Lowercasing and dropping diacritics turns "ÑANDÚ" into "nandu" and "Çà" into "ca". Plain and
// empty strings pass through unchanged.
TEST(TextoSinAcentos, FoldsCaseAndAccents) {
    const struct {
        const char* a;
        const char* b;
    } casos[] = {{"Ángel", "angel"}, {"ÑANDÚ", "nandu"}, {"Pingüino", "pinguino"},
                 {"Çà", "ca"},       {"abc", "abc"},     {"", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(TextoSinAcentos(QString::fromUtf8(c.a)), QString::fromUtf8(c.b)) << c.a;
}

TEST_F(TileViewTest, SearchIgnoresCaseAndAccents) {
    const struct {
        const char* tecleado;
        int fila;
    } casos[] = {{"ange", 0}, {"ANGELI", 1}, {"bea", 2}, {"nan", 3}, {"nand", 3}, {"no", 4}};
    for (const auto& c : casos) {
        // Clearing the current row and the search before each case makes it start from nothing,
        // not from the tile the previous case chose. For example, "ANGELI" folds to "angeli",
        // which "angel ruiz" fails at its sixth letter, so row 1 is found.
        vista.SetFilaActual(-1);
        vista.ReiniciarBusqueda();
        EXPECT_EQ(vista.BuscarIncremental(QString::fromUtf8(c.tecleado)), c.fila) << c.tecleado;
        EXPECT_EQ(vista.FilaActual(), c.fila) << c.tecleado;
    }
}

TEST_F(TileViewTest, TypingExtendsTheSearchFromTheCurrentTile) {
    vista.setFocus();
    Teclear("ang");
    EXPECT_EQ(vista.FilaActual(), 0);
    // The 60-second pause keeps these keys in the same search, so "eli" extends "ang" to "angeli".
    // That no longer fits row 0 and moves to row 1.
    Teclear("eli");
    EXPECT_EQ(vista.FilaActual(), 1);
    EXPECT_EQ(vista.TextoBuscado(), "angeli");
}

TEST_F(TileViewTest, RepeatingALetterStepsThroughTheTilesThatStartWithIt) {
    // Folded, "n" starts both "ñandú feliz" (row 3) and "Nora" (row 4). With no tile chosen yet,
    // the first match, row 3, is taken.
    Teclear("n");
    EXPECT_EQ(vista.FilaActual(), 3);
    vista.ReiniciarBusqueda();
    Teclear("n"); // a new search keeps a current tile that matches
    EXPECT_EQ(vista.FilaActual(), 3);
    // Repeating the same letter steps to the next tile that starts with it, so row 3 goes to row 4
    // and row 4 goes back to row 3.
    Teclear("n");
    EXPECT_EQ(vista.FilaActual(), 4);
    Teclear("n");
    EXPECT_EQ(vista.FilaActual(), 3); // wraps around
}

TEST_F(TileViewTest, NoMatchKeepsTheCurrentTile) {
    vista.SetFilaActual(2);
    // A search with no match returns -1 and leaves the current row untouched.
    EXPECT_EQ(vista.BuscarIncremental("xyz"), -1);
    EXPECT_EQ(vista.FilaActual(), 2);
}

TEST_F(TileViewTest, APauseStartsANewSearch) {
    // With a zero pause every key starts afresh. "b" finds Beatriz at row 2, then "n" is searched
    // alone and finds row 3, whereas "bn" would match nothing.
    vista.SetPausaBusqueda(0); // every key comes "after a pause"
    Teclear("b");
    EXPECT_EQ(vista.FilaActual(), 2);
    Teclear("n"); // a new search for "n", not "bn"
    EXPECT_EQ(vista.FilaActual(), 3);
    EXPECT_EQ(vista.TextoBuscado(), "n");
}

TEST_F(TileViewTest, BlankInsideASearchBelongsToIt) {
    Teclear("angel");
    // Space is sent as its own key rather than through Teclear. Inside a search it joins the text,
    // giving "angel r", which still matches row 0.
    QTest::keyClick(&vista, Qt::Key_Space);
    Teclear("r");
    EXPECT_EQ(vista.TextoBuscado(), "angel r");
    EXPECT_EQ(vista.FilaActual(), 0);
}

TEST_F(TileViewTest, SearchFindsTheLastOfThousandsOfTiles) {
    QList<TTile> tiles;
    // Makes 5000 zero-padded titles, "Empresa 0000" to "Empresa 4999", then "Último" at row 5000.
    // Only that last tile matches "ult" once "Ú" is folded.
    for (int i = 0; i < 5000; ++i)
        tiles << TTile{QStringLiteral("Empresa %1").arg(i, 4, 10, QLatin1Char('0')), {}, {}, {}};
    tiles << TTile{QStringLiteral("Último"), {}, {}, {}};
    vista.Tiles()->Establecer(tiles);
    EXPECT_EQ(vista.BuscarIncremental("ult"), 5000);
    EXPECT_EQ(vista.Count(), 5001);
}

TEST_F(TileViewTest, SingleSelectionKeepsOneTile) {
    // The default single selection lets a Control-click on row 3 replace row 1 instead of adding
    // to it.
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, Centro(1));
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, Qt::ControlModifier, Centro(3));
    EXPECT_EQ(vista.FilasSeleccionadas(), QList<int>({3}));
}

TEST_F(TileViewTest, MultipleSelectionWithControlAndShift) {
    vista.SetSeleccion(TTileView::TSeleccion::Multiple);
    QSignalSpy cambios(&vista, &TTileView::SeleccionCambiada);
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, Centro(0));
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, Qt::ControlModifier, Centro(2));
    EXPECT_EQ(vista.FilasSeleccionadas(), QList<int>({0, 2}));
    // Shift extends from the last tile clicked
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, Qt::ShiftModifier, Centro(4));
    // Shift from row 2 to row 4 adds rows 3 and 4 to the earlier {0, 2}.
    EXPECT_EQ(vista.FilasSeleccionadas(), QList<int>({0, 2, 3, 4}));
    // There is at least one change signal per click, and more are allowed.
    EXPECT_GE(cambios.count(), 3);
    // Setting the current row from code reduces the multiple selection to that row alone.
    vista.SetFilaActual(1);
    EXPECT_EQ(vista.FilasSeleccionadas(), QList<int>({1}));
}

TEST_F(TileViewTest, DoubleClickAndEnterActivate) {
    QSignalSpy activado(&vista, &TTileView::Activado);
    QSignalSpy dobleClic(&vista, &TTileView::DobleClic);
    // A double-click on a tile emits both DobleClic and Activado, and the row, 2, is Activado's
    // first argument.
    QTest::mouseDClick(vista.viewport(), Qt::LeftButton, {}, Centro(2));
    ASSERT_EQ(activado.count(), 1);
    EXPECT_EQ(activado.at(0).at(0).toInt(), 2);
    EXPECT_EQ(dobleClic.count(), 1);
    // on the empty space: a double click, but no tile
    QTest::mouseDClick(vista.viewport(), Qt::LeftButton, {}, QPoint(590, 390));
    EXPECT_EQ(activado.count(), 1);
    EXPECT_EQ(dobleClic.count(), 2);
    // Return activates the current tile and passes its row, here 4.
    vista.SetFilaActual(4);
    QTest::keyClick(&vista, Qt::Key_Return);
    ASSERT_EQ(activado.count(), 2);
    EXPECT_EQ(activado.at(1).at(0).toInt(), 4);
}

TEST_F(TileViewTest, EnterWithoutATileActivatesNothing) {
    // With every tile removed the current row is -1, so Return has nothing to activate.
    vista.Tiles()->Limpiar();
    QSignalSpy activado(&vista, &TTileView::Activado);
    QTest::keyClick(&vista, Qt::Key_Return);
    EXPECT_EQ(activado.count(), 0);
    EXPECT_EQ(vista.FilaActual(), -1);
}

TEST_F(TileViewTest, RightClickMakesTheTileCurrentAndAsksForTheMenu) {
    QMenu menu;
    QSignalSpy mostrado(&menu, &QMenu::aboutToShow);
    vista.SetMenuContextual(&menu);
    QSignalSpy pedido(&vista, &TTileView::MenuSolicitado);
    // The event carries the viewport-local point and its global counterpart. Sending it straight
    // to the viewport stands in for a real right-click.
    QContextMenuEvent e(QContextMenuEvent::Mouse, Centro(3),
                        vista.viewport()->mapToGlobal(Centro(3)));
    QApplication::sendEvent(vista.viewport(), &e);
    EXPECT_EQ(vista.FilaActual(), 3);
    ASSERT_EQ(pedido.count(), 1);
    // The row, 3, is MenuSolicitado's second argument. aboutToShow shows the attached menu was
    // popped up.
    EXPECT_EQ(pedido.at(0).at(1).toInt(), 3);
    EXPECT_EQ(mostrado.count(), 1);
    // Closes the popup that the event opened while the menu object still exists.
    menu.close();
}

TEST_F(TileViewTest, EmptyViewPaintsItsText) {
    vista.Tiles()->Limpiar();
    vista.SetTextoVacio("<Sin destinatarios>");
    // The two grabs differ only by the empty-view text, so unequal images show the text is painted
    // when it is set.
    const QImage vacia = vista.grab().toImage();
    vista.SetTextoVacio(QString());
    const QImage sinTexto = vista.grab().toImage();
    EXPECT_NE(vacia, sinTexto);
}

TEST_F(TileViewTest, ModelChangesReachTheView) {
    // TTile's fourth field comes back through DatoRole. Appending it as row 5 gives six tiles.
    vista.Tiles()->Agregar(TTile{"Zeta", {}, {}, 42});
    EXPECT_EQ(vista.Count(), 6);
    EXPECT_EQ(vista.model()->index(5, 0).data(TTileView::DatoRole).toInt(), 42);
    // Removing row 0 shifts "Angélica Soto" up to row 0, which Reemplazar then overwrites in
    // place.
    vista.Tiles()->Eliminar(0);
    EXPECT_EQ(vista.model()->index(0, 0).data().toString(), QString::fromUtf8("Angélica Soto"));
    vista.Tiles()->Reemplazar(0, TTile{"Alfa", "d", {}, {}});
    EXPECT_EQ(vista.model()->index(0, 0).data(TTileView::DescripcionRole).toString(), "d");
}

} // namespace
