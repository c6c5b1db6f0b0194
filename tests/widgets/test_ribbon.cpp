// The ribbon: key tips, shortcuts of items on hidden groups, split and toggle buttons, and the
// colour picker and rating items.
#include "ventana_prueba.h"

#include "widgets/uKeyTips.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Every test starts with the test window shown and active. Alt and Letra send keys to the window
// as a user would type them, and Tips returns the ribbon's key tip controller.
class RibbonTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(MostrarActiva(&v)); }

    void Alt() { QTest::keyClick(&v, Qt::Key_Alt); }
    void Letra(char c) { QTest::keyClick(&v, c); }
    TKeyTips* Tips() { return v.Ribbon->KeyTips(); }

    TVentanaPrueba v;
};

TEST_F(RibbonTest, AltShowsTheFirstLevelAndAgainHidesIt) {
    EXPECT_FALSE(Tips()->Visibles());
    Alt();
    ASSERT_TRUE(Tips()->Visibles());
    EXPECT_EQ(Tips()->LetrasVisibles(), QStringList({"A", "I"}));
    for (QLabel* e : Tips()->Etiquetas())
        EXPECT_TRUE(e->isVisible());
    Alt();
    EXPECT_FALSE(Tips()->Visibles());
    // Hiding also drops the labels, so nothing is left to show at the next Alt.
    EXPECT_TRUE(Tips()->Etiquetas().isEmpty());
}

// Alt held as a modifier for another key does not count: only Alt pressed and released on its own
// shows the letters.
TEST_F(RibbonTest, AltUsedWithAnotherKeyShowsNothing) {
    QTest::keyPress(&v, Qt::Key_Alt);
    QTest::keyClick(&v, Qt::Key_F, Qt::AltModifier);
    QTest::keyRelease(&v, Qt::Key_Alt);
    EXPECT_FALSE(Tips()->Visibles());
}

TEST_F(RibbonTest, TabLetterShowsTheTabItemsAndAnItemLetterRunsIt) {
    QSignalSpy agregar(v.Accion("Agregar"), &QAction::triggered);
    Alt();
    Letra('i');
    // hidden group items and items without letters show nothing
    EXPECT_EQ(Tips()->LetrasVisibles(), QStringList({"A", "E", "X", "C", "L", "B", "F", "G"}));
    Letra('a');
    EXPECT_EQ(agregar.count(), 1);
    // Running an item hides the letters, which is why the next test presses Alt and i again before
    // each item letter.
    EXPECT_FALSE(Tips()->Visibles());
}

TEST_F(RibbonTest, ToggleItemLetterChecksIt) {
    Alt();
    Letra('i');
    Letra('f'); // "Filtro": the main part of the split button
    EXPECT_TRUE(v.Accion("Filtro")->isChecked());
    Alt();
    Letra('i');
    Letra('b');
    EXPECT_TRUE(v.Accion("Búsqueda rápida")->isChecked());
}

TEST_F(RibbonTest, DisabledItemLetterDoesNothing) {
    QSignalSpy editar(v.Accion("Editar"), &QAction::triggered);
    v.Accion("Editar")->setEnabled(false);
    Alt();
    Letra('i');
    Letra('e');
    EXPECT_EQ(editar.count(), 0);
    // A disabled item keeps its letter shown, and pressing it neither runs it nor hides the
    // letters.
    EXPECT_TRUE(Tips()->Visibles()); // the letters stay for another try
    EXPECT_TRUE(Tips()->LetrasVisibles().contains("E"));
}

// Each Esc goes up one level: from the tab's items back to the first level, then off.
TEST_F(RibbonTest, EscGoesBackOneLevelThenHides) {
    Alt();
    Letra('i');
    QTest::keyClick(&v, Qt::Key_Escape);
    EXPECT_EQ(Tips()->LetrasVisibles(), QStringList({"A", "I"}));
    QTest::keyClick(&v, Qt::Key_Escape);
    EXPECT_FALSE(Tips()->Visibles());
}

TEST_F(RibbonTest, EscWhileTipsShownDoesNotRunAnEscShortcut) {
    auto* quitar = new QAction(&v);
    quitar->setShortcut(Qt::Key_Escape);
    v.addAction(quitar);
    QSignalSpy spy(quitar, &QAction::triggered);
    Alt();
    QTest::keyClick(&v, Qt::Key_Escape);
    // While the letters are shown, Esc only hides them. Once they are hidden, the next Esc reaches
    // the window's shortcut, so the count becomes 1.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(Tips()->Visibles());
    QTest::keyClick(&v, Qt::Key_Escape);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(RibbonTest, UnknownLetterIsSwallowedAndAMouseClickHides) {
    QSignalSpy agregar(v.Accion("Agregar"), &QAction::triggered);
    Alt();
    // An unknown letter is eaten and the letters stay. A mouse click elsewhere hides them without
    // running anything.
    Letra('z');
    EXPECT_TRUE(Tips()->Visibles());
    QTest::mouseClick(v.centralWidget(), Qt::LeftButton);
    EXPECT_FALSE(Tips()->Visibles());
    EXPECT_EQ(agregar.count(), 0);
}

TEST_F(RibbonTest, ApplicationButtonLetterOpensTheBackstageWithItsOwnLetters) {
    Alt();
    Letra('a');
    ASSERT_TRUE(v.Backstage->EstaAbierto());
    EXPECT_FALSE(Tips()->Visibles());
    Alt();
    // The backstage has its own set of letters, shown by the next Alt; o on this level triggers
    // Opciones.
    EXPECT_EQ(Tips()->LetrasVisibles(), QStringList({"I", "E", "O", "S"}));
    QSignalSpy opciones(v.Opciones, &QAction::triggered);
    Letra('o');
    EXPECT_EQ(opciones.count(), 1);
}

TEST_F(RibbonTest, ShortcutsWorkForItemsOfHiddenGroupsAndFollowTheAction) {
    QSignalSpy manual(v.Accion("Manual de Usuario"), &QAction::triggered);
    QSignalSpy agregar(v.Accion("Agregar"), &QAction::triggered);
    // F1 and Insert reach their actions even when the item's group is not shown. Disabling the
    // action turns its shortcut off too, so the second Insert leaves the count at 1.
    QTest::keyClick(&v, Qt::Key_F1);
    EXPECT_EQ(manual.count(), 1);
    QTest::keyClick(&v, Qt::Key_Insert);
    EXPECT_EQ(agregar.count(), 1);
    v.Accion("Agregar")->setEnabled(false);
    QTest::keyClick(&v, Qt::Key_Insert);
    EXPECT_EQ(agregar.count(), 1);
}

TEST_F(RibbonTest, ShortcutsAreOffWhileTheBackstageIsOpen) {
    QSignalSpy agregar(v.Accion("Agregar"), &QAction::triggered);
    v.Backstage->Popup();
    // While the backstage is open, Insert sent to it does not trigger Agregar. After ClosePopup
    // the same key works from the window.
    QTest::keyClick(v.Backstage, Qt::Key_Insert);
    EXPECT_EQ(agregar.count(), 0);
    v.Backstage->ClosePopup();
    QTest::keyClick(&v, Qt::Key_Insert);
    EXPECT_EQ(agregar.count(), 1);
}

TEST_F(RibbonTest, ButtonsFollowTheirActions) {
    auto* boton =
        qobject_cast<TRibbonButton*>(v.Ribbon->Tabs().at(0)->Grupos().at(0)->Items().at(1));
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(boton->text(), "Editar");
    v.Accion("Editar")->setEnabled(false);
    EXPECT_FALSE(boton->isEnabled());
    v.Accion("Editar")->setText("Modificar");
    EXPECT_EQ(boton->text(), "Modificar");
}

TEST_F(RibbonTest, SplitButtonMainPartTogglesAndArrowOpensTheMenu) {
    TRibbonButton* filtro = nullptr;
    for (QWidget* w : v.Ribbon->Tabs().at(0)->Grupos().at(1)->Items())
        if (auto* b = qobject_cast<TRibbonButton*>(w);
            b && b->defaultAction() == v.Accion("Filtro"))
            filtro = b;
    ASSERT_NE(filtro, nullptr);
    // A click 8 pixels from the left edge, at mid height, lands on the main part, which toggles
    // Filtro on and then off again.
    QTest::mouseClick(filtro, Qt::LeftButton, {}, QPoint(8, filtro->height() / 2));
    EXPECT_TRUE(v.Accion("Filtro")->isChecked());
    QTest::mouseClick(filtro, Qt::LeftButton, {}, QPoint(8, filtro->height() / 2));
    EXPECT_FALSE(v.Accion("Filtro")->isChecked());

    // Queued before the press, so that it closes the menu once control returns to the event loop
    // and the test does not wait on an open menu.
    QTimer::singleShot(0, v.MenuFiltro, [&] { v.MenuFiltro->close(); });
    QSignalSpy mostrado(v.MenuFiltro, &QMenu::aboutToShow);
    QTest::mousePress(filtro, Qt::LeftButton, {}, filtro->RectFlecha().center());
    QTest::mouseRelease(filtro, Qt::LeftButton, {}, filtro->RectFlecha().center());
    EXPECT_EQ(mostrado.count(), 1);
    // Opening the menu through the arrow shows it once and leaves Filtro unchecked.
    EXPECT_FALSE(v.Accion("Filtro")->isChecked());
}

TEST_F(RibbonTest, TabRowShowsTheDocumentName) {
    v.Ribbon->SetNombreDocumento("Clientes 2024");
    EXPECT_EQ(v.Ribbon->NombreDocumento(), "Clientes 2024");
}

// A TKeyTips on a plain widget, with a callback that supplies two tips whose sequences share the
// first letter. After F both stay visible, and B then clicks only dos and hides the letters.
TEST(KeyTips, LongerLettersNarrowDownAsTheyAreTyped) {
    QWidget ventana;
    auto* uno = new QPushButton("Uno", &ventana);
    auto* dos = new QPushButton("Dos", &ventana);
    dos->move(0, 40);
    QSignalSpy clicUno(uno, &QPushButton::clicked);
    QSignalSpy clicDos(dos, &QPushButton::clicked);
    TKeyTips tips(&ventana, [&] {
        QList<TKeyTip> l;
        for (auto [b, letras] : {std::pair{uno, "FA"}, std::pair{dos, "FB"}}) {
            TKeyTip t;
            t.Widget = b;
            t.Letras = letras;
            // A structured binding cannot be captured directly in C++17, so the init capture
            // copies the pointer into the lambda.
            t.Ejecutar = [b = b] { b->click(); };
            l << t;
        }
        return l;
    });
    ASSERT_TRUE(MostrarActiva(&ventana));
    QTest::keyClick(&ventana, Qt::Key_Alt);
    QTest::keyClick(&ventana, 'f');
    EXPECT_EQ(tips.LetrasVisibles(), QStringList({"FA", "FB"}));
    QTest::keyClick(&ventana, 'b');
    EXPECT_EQ(clicUno.count(), 0);
    EXPECT_EQ(clicDos.count(), 1);
    EXPECT_FALSE(tips.Visibles());
}

// ---- colour picker and rating ----------------------------------------------------------------

TEST(ColorATexto, LowByteIsRed) {
    // Each row holds a colour and the decimal text expected from ColorATexto, with red in the
    // lowest byte. Green 255 gives 255*256 = 65280, blue 255 gives 255*65536 = 16711680, white
    // gives 16777215, and an invalid colour gives an empty string.
    const struct {
        QColor color;
        const char* texto;
    } casos[] = {
        {QColor(255, 0, 0), "255"},          {QColor(0, 255, 0), "65280"},
        {QColor(0, 0, 255), "16711680"},     {QColor(0, 0, 0), "0"},
        {QColor(255, 255, 255), "16777215"}, {QColor(), ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ColorATexto(c.color), QString::fromLatin1(c.texto)) << c.texto;
}

TEST(ColorPicker, OffersNoColourAndTheSixteenHtmlColoursByName) {
    // A new picker starts on black.
    TColorPickerAction accion;
    EXPECT_EQ(accion.Color(), QColor(Qt::black));
    QStringList nombres;
    for (QAction* a : accion.Paleta()->actions())
        if (!a->isSeparator())
            nombres << a->text();
    // 17 entries: "Sin color" and then the 16 colours that ColoresHtml4 returns. Separators are
    // skipped when counting.
    ASSERT_EQ(nombres.size(), 17);
    EXPECT_EQ(nombres.first(), "Sin color");
    EXPECT_EQ(nombres.at(1), "Negro");
    EXPECT_TRUE(nombres.contains("Verde azulado"));
    EXPECT_EQ(ColoresHtml4().size(), 16);
}

TEST(ColorPicker, EmitsEveryPickAlsoTheShownColour) {
    TColorPickerAction accion;
    QSignalSpy elegido(&accion, &TColorPickerAction::ColorElegido);
    QAction* rojo = nullptr;
    QAction* negro = nullptr;
    QAction* sinColor = accion.Paleta()->actions().first();
    for (QAction* a : accion.Paleta()->actions()) {
        if (a->text() == "Rojo")
            rojo = a;
        if (a->text() == "Negro")
            negro = a;
    }
    // the colour already shown is applied as well (to whatever is selected now), and its
    // entry stays checked
    negro->trigger();
    ASSERT_EQ(elegido.count(), 1);
    EXPECT_EQ(elegido.at(0).at(0).value<QColor>(), QColor(0, 0, 0));
    EXPECT_TRUE(negro->isChecked());
    rojo->trigger();
    ASSERT_EQ(elegido.count(), 2);
    EXPECT_EQ(elegido.at(1).at(0).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(accion.Texto(), "255");
    EXPECT_TRUE(rojo->isChecked());
    EXPECT_FALSE(negro->isChecked());
    rojo->trigger();
    ASSERT_EQ(elegido.count(), 3);
    EXPECT_TRUE(rojo->isChecked());
    sinColor->trigger();
    sinColor->trigger();
    ASSERT_EQ(elegido.count(), 5);
    EXPECT_FALSE(elegido.at(4).at(0).value<QColor>().isValid());
    EXPECT_EQ(accion.Texto(), "");
    EXPECT_TRUE(sinColor->isChecked());
    // showing a value programmatically tells no one
    accion.SetColor(Qt::blue);
    // SetColor changes the shown value without emitting ColorElegido.
    EXPECT_EQ(elegido.count(), 5);
}

TEST(ColorPicker, DeleteKeyPicksNoColourAndWidgetsShareTheValue) {
    TColorPickerAction accion;
    QWidget ventana;
    QWidget* a = accion.requestWidget(&ventana);
    QWidget* b = accion.requestWidget(&ventana);
    // Each requestWidget call gives a separate widget for the same action.
    ASSERT_NE(a, b);
    QSignalSpy elegido(&accion, &TColorPickerAction::ColorElegido);
    // Delete in one widget picks the invalid colour, and disabling the action disables both
    // widgets.
    QTest::keyClick(a, Qt::Key_Delete);
    ASSERT_EQ(elegido.count(), 1);
    EXPECT_FALSE(accion.Color().isValid());
    accion.setEnabled(false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
}

TEST(Rating, EveryClickOnAStarPicksItAlsoTheShownOne) {
    TRatingAction accion;
    QWidget ventana;
    auto* rating = qobject_cast<TRating*>(accion.requestWidget(&ventana));
    ASSERT_NE(rating, nullptr);
    rating->resize(rating->sizeHint());
    QSignalSpy elegida(&accion, &TRatingAction::CalificacionElegida);
    QPoint tercera;
    // Scans the row at mid height for the first x that EstrellaEn maps to star 3, then moves 3
    // pixels further into that star to click it.
    for (int x = 0; x < rating->width(); ++x)
        if (rating->EstrellaEn(QPoint(x, rating->height() / 2)) == 3) {
            tercera = QPoint(x + 3, rating->height() / 2);
            break;
        }
    QTest::mouseClick(rating, Qt::LeftButton, {}, tercera);
    ASSERT_EQ(elegida.count(), 1);
    EXPECT_EQ(elegida.at(0).at(0).toInt(), 3);
    // the same star again is applied again (to whatever is selected now)
    QTest::mouseClick(rating, Qt::LeftButton, {}, tercera);
    ASSERT_EQ(elegida.count(), 2);
    EXPECT_EQ(elegida.at(1).at(0).toInt(), 3);
    EXPECT_EQ(accion.Calificacion(), 3);
}

TEST(Rating, KeysPickWithinZeroToFive) {
    TRatingAction accion;
    QWidget ventana;
    QWidget* rating = accion.requestWidget(&ventana);
    QSignalSpy elegida(&accion, &TRatingAction::CalificacionElegida);
    const struct {
        Qt::Key tecla;
        int valor;
        // Cumulative picks after each key. 5 picks (1). Right at the top picks nothing. 5 again
        // picks (2). Left gives 4 (3). Delete gives 0 (4). Left at 0 picks nothing. 0 picks (5).
        // End gives 5 (6), and End again picks (7).
        int elegidas; ///< picks reported so far
    } pasos[] = {{Qt::Key_5, 5, 1},    {Qt::Key_Right, 5, 1},  {Qt::Key_5, 5, 2},
                 {Qt::Key_Left, 4, 3}, {Qt::Key_Delete, 0, 4}, {Qt::Key_Left, 0, 4},
                 {Qt::Key_0, 0, 5},    {Qt::Key_End, 5, 6},    {Qt::Key_End, 5, 7}};
    // a digit, End and Delete pick, also the rating shown; an arrow at either end picks nothing
    for (const auto& p : pasos) {
        QTest::keyClick(rating, p.tecla);
        EXPECT_EQ(accion.Calificacion(), p.valor) << int(p.tecla);
        EXPECT_EQ(elegida.count(), p.elegidas) << int(p.tecla);
    }
    ASSERT_EQ(elegida.count(), 7);
    // The third pick, index 2, is the one Left made from 5 to 4.
    EXPECT_EQ(elegida.at(2).at(0).toInt(), 4);
    // Values above the range are held at 5.
    accion.SetCalificacion(9);
    EXPECT_EQ(accion.Calificacion(), 5);
}

TEST_F(RibbonTest, RatingKeyTipGivesItTheFocus) {
    Alt();
    Letra('i');
    // On the tab level, l gives the rating (item 5 of the first group) the focus instead of
    // running it, so the next key, 4, picks a rating of 4.
    Letra('l');
    QWidget* rating = v.Ribbon->Tabs().at(0)->Grupos().at(0)->Items().at(5);
    EXPECT_EQ(v.focusWidget(), rating);
    QSignalSpy elegida(v.Rating, &TRatingAction::CalificacionElegida);
    QTest::keyClick(rating, Qt::Key_4);
    ASSERT_EQ(elegida.count(), 1);
    EXPECT_EQ(elegida.at(0).at(0).toInt(), 4);
}

} // namespace
