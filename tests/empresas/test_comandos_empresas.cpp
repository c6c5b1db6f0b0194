// The company commands of the main window: the selection list and its texts, the refresh that
// keeps positions, rating and colour, add and edit, delete, WhatsApp, the find window and the
// toggles of the grid.
#include "FixtureEmpresas.h"

#include "GuionModal.h"
#include "common/uMyScreen.h"
#include "shell/fBuscar.h"
#include "widgets/uBackstage.h"
#include "widgets/uMyProgress.h"
#include "widgets/uRibbonEditores.h"
#include "widgets/uStatusBarPaneles.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

using namespace empresastest;
using testsupport::TGuionModal;

namespace {

// Three companies with fixed rowids 1, 2 and 3 and only a name. Calificacion and Color start
// unset, so a company that a command leaves alone reads back as an invalid QVariant.
const char* const kTres = "insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'Uno'), "
                          "(2, 'Dos'), (3, 'Tres')";

// A sqlite3 commit hook that adds one to the int passed as user data and returns 0, which lets
// each commit go ahead (a non-zero return would turn it into a rollback).
int Commits(void* contador) {
    ++*static_cast<int*>(contador);
    return 0;
}

/// A point inside star `k` (1 to 5) of a rating item.
QPoint Estrella(const TRating& rating, int k) {
    // Scans the middle row of the item from left to right and returns a point three pixels past
    // the first x that falls in star k, so the click lands inside that star. If no x maps to k,
    // the empty QPoint sends the click to the top-left corner.
    for (int x = 0; x < rating.width(); ++x)
        if (rating.EstrellaEn(QPoint(x, rating.height() / 2)) == k)
            return QPoint(x + 3, rating.height() / 2);
    return {};
}

} // namespace

/// The window shown with the backstage view closed, as the user works in it.
class EmpresasVisibles : public EmpresasTest {
protected:
    // Shows the window, closes the backstage view and waits until the window is active, so that
    // real mouse clicks and key presses reach the grid. A failed wait is recorded, but the window
    // is still returned.
    TfrmMain& AbrirVisible(const std::string& sql) {
        TfrmMain& v = Abrir(sql);
        Mostrar(v);
        v.Backstage().ClosePopup();
        v.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
        return v;
    }

    /// Clicks the name of a company in the grid: it becomes the current and only selected one.
    void ClicEmpresa(int64_t rowid) {
        // Maps the rowid to its row in the data set and then to its row in the view, so the click
        // finds the company whether the view is sorted, grouped or filtered.
        const int posicion = Grid().Modelo().VistaDeFila(dm->fdqEmpresas().FilaDeRowid(rowid));
        const QRect celda =
            Grid().RectCelda(posicion, Grid().Modelo().IndiceColumna("RAZON_SOCIAL"));
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, celda.center());
        // An ASSERT here returns only from this helper, and the calling test goes on after it.
        ASSERT_EQ(Grid().RowidsSeleccionados(), std::vector<int64_t>{rowid});
    }
};

TEST_F(EmpresasTest, ListaDeSeleccionados) {
    TfrmMain& v = Abrir("insert into Empresas (rowid, RAZON_SOCIAL, GIRO) values (5, 'Cinco', 'A'),"
                        " (7, 'Siete', 'A'), (42, 'Cuarenta y dos', 'B')");
    // With nothing selected, the list is only the closing ")\r\n". Each selected rowid takes one
    // line before it, and every line but the last ends in ", ".
    EXPECT_EQ(v.ListaSeleccionados(), ")\r\n");
    Seleccionar({42});
    EXPECT_EQ(v.ListaSeleccionados(), "42\r\n)\r\n");
    Seleccionar({7, 5});
    // The order is by rowid, not by the order given: {7, 5} gives 5 and then 7.
    EXPECT_EQ(v.ListaSeleccionados(), "5, \r\n7\r\n)\r\n");
    // grouped: a range from a group row over its two companies selects the companies only
    Grid().Agrupar(Grid().Modelo().IndiceColumna("GIRO"));
    // Grouping by GIRO and expanding puts a group header at view row 0, as the assertion checks.
    // Rows 1 and 2 are then companies 5 and 7, as the expected list shows.
    Grid().ExpandirTodo(true);
    TGridModelo& m = Grid().Modelo();
    ASSERT_TRUE(m.EsGrupo(0));
    Grid().LimpiarSeleccion();
    // View rows 0 to 2 cover the header and two companies. The header adds no rowid, so the count
    // is 2, not 3.
    m.SeleccionarRango(0, 2);
    EXPECT_EQ(v.ListaSeleccionados(), "5, \r\n7\r\n)\r\n");
    EXPECT_EQ(v.Seleccionados(), 2);
}

TEST_F(EmpresasTest, TextoDeLaSeleccionEnElPanel) {
    std::string sql = "insert into Empresas (RAZON_SOCIAL) values ('E0')";
    // One insert of 1234 rows, E0 to E1233, so that the panel texts need a group separator.
    for (int i = 1; i < 1234; ++i)
        sql += ", ('E" + std::to_string(i) + "')";
    TfrmMain& v = Abrir(sql);
    v.Accion("Seleccionar todas las empresas")->trigger();
    // The count shows a comma as group separator, "1,234", in both panels.
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnSeleccionadas),
              "1,234 empresas seleccionadas");
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas),
              "1,234 Empresas registradas");
    // Editar is enabled while a company is selected and disabled once the selection is empty.
    EXPECT_TRUE(v.Accion("Editar")->isEnabled());
    v.Grid().LimpiarSeleccion();
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnSeleccionadas),
              "No hay empresas seleccionadas");
    EXPECT_FALSE(v.Accion("Editar")->isEnabled());
}

TEST_F(EmpresasTest, RefrescoConservaLasEmpresasSeleccionadas) {
    TfrmMain& v = Abrir("insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'A'), (2, 'B'),"
                        " (3, 'C'), (4, 'D')");
    // Company 3 becomes current, and SeleccionarRowids adds 2, so 2 and 3 are selected before the
    // refresh, as the final check shows.
    ASSERT_TRUE(Grid().IrARowid(3, true));
    Grid().SeleccionarRowids({2});
    // a company before the selected ones goes away: the same companies stay selected, although
    // they are now shown one row higher
    dm->fdcMain().exec("delete from Empresas where rowid = 1");
    // The delete bypasses the grid: the data set keeps its four rows until RefrescarEmpresas reads
    // them again.
    v.RefrescarEmpresas();
    // Selection and current company are kept by rowid, not by row position. Kept by position, they
    // would have landed on 3 and 4.
    EXPECT_EQ(Grid().RowidsSeleccionados(), (std::vector<int64_t>{2, 3}));
    int64_t actual = 0;
    ASSERT_TRUE(Grid().RowidActual(actual));
    EXPECT_EQ(actual, 3);
}

TEST_F(EmpresasTest, CalificacionYColorDeLaSeleccion) {
    TfrmMain& v = Abrir(kTres);
    Seleccionar({1, 3});
    // Elegir(4) writes 4 to each selected company only. Rowid 2 is not selected, so its
    // Calificacion stays NULL.
    v.SelectorCalificacion().Elegir(4);
    EXPECT_EQ(Valor(1, "Calificacion"), QVariant("4"));
    EXPECT_FALSE(Valor(2, "Calificacion").isValid());
    EXPECT_EQ(Valor(3, "Calificacion"), QVariant("4"));
    // the grid shows the new values and the selection is kept
    EXPECT_EQ(dm->fdqEmpresas().Entero(dm->fdqEmpresas().FilaDeRowid(3), ce::Calificacion), 4);
    // The data-set row for company 3 already holds 4 without the test calling a refresh, so the
    // command reads the changed companies back itself.
    EXPECT_EQ(Grid().RowidsSeleccionados(), (std::vector<int64_t>{1, 3}));
    // Once the command returns, the busy cursor and the progress bar are both gone.
    EXPECT_EQ(entorno.Cursor->Visible(), TCursorPantalla::Normal);
    EXPECT_FALSE(v.Progress()->Visible());

    // Quitar calificación stores 0, not NULL, so the value reads back as "0".
    v.Accion("Quitar calificación")->trigger();
    EXPECT_EQ(Valor(1, "Calificacion"), QVariant("0"));
    EXPECT_EQ(Valor(3, "Calificacion"), QVariant("0"));

    // The colour QColor(255, 0, 0) is stored as the text "255" for each selected company.
    v.SelectorColor().Elegir(QColor(255, 0, 0));
    EXPECT_EQ(Valor(1, "Color"), QVariant("255"));
    EXPECT_EQ(Valor(3, "Color"), QVariant("255"));
    EXPECT_FALSE(Valor(2, "Color").isValid());
    // "Sin color" removes the row colour; a colour text with quotes is stored as it is
    Seleccionar({1});
    v.SelectorColor().Elegir(QColor());
    // The invalid QColor stores an empty string, not NULL.
    EXPECT_EQ(Valor(1, "Color"), QVariant(""));
    EXPECT_EQ(entorno.Cursor->Visible(), TCursorPantalla::Normal);
    EXPECT_FALSE(v.Progress()->Visible());
    // None of these commands showed a message box.
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(EmpresasVisibles, CadaClicEnLaCalificacionOElColorSeAplicaALaSeleccion) {
    TfrmMain& v = AbrirVisible(kTres);
    // The rating and colour widgets are found in the ribbon by their type.
    auto* estrellas = v.Ribbon().findChild<TRating*>();
    auto* selector = v.Ribbon().findChild<TColorPicker*>();
    ASSERT_NE(estrellas, nullptr);
    ASSERT_NE(selector, nullptr);
    // three stars for one company, then the same three stars for the next one
    for (const int64_t rowid : {1, 2}) {
        // A different company is clicked before each star click. This checks that choosing the
        // same value a second time still writes it to the newly selected company.
        ClicEmpresa(rowid);
        QTest::mouseClick(estrellas, Qt::LeftButton, {}, Estrella(*estrellas, 3));
    }
    EXPECT_EQ(Valor(1, "Calificacion"), QVariant("3"));
    EXPECT_EQ(Valor(2, "Calificacion"), QVariant("3"));
    EXPECT_FALSE(Valor(3, "Calificacion").isValid());
    // red from the palette for one company, then red again for another
    QMenu* paleta = v.SelectorColor().Paleta();
    QAction* rojo = nullptr;
    // The palette entry is found by its text "Rojo". If several entries match, the last one wins.
    for (QAction* a : paleta->actions())
        if (a->text() == "Rojo")
            rojo = a;
    ASSERT_NE(rojo, nullptr);
    for (const int64_t rowid : {2, 3}) {
        ClicEmpresa(rowid);
        // A click on the picker opens the palette popup. The click on Rojo then both applies the
        // colour and closes the popup.
        QTest::mouseClick(selector, Qt::LeftButton);
        ASSERT_TRUE(paleta->isVisible());
        QTest::mouseClick(paleta, Qt::LeftButton, {}, paleta->actionGeometry(rojo).center());
        EXPECT_FALSE(paleta->isVisible());
    }
    // Company 1 was never coloured, so its Color stays NULL.
    EXPECT_FALSE(Valor(1, "Color").isValid());
    EXPECT_EQ(Valor(2, "Color"), QVariant("255"));
    EXPECT_EQ(Valor(3, "Color"), QVariant("255"));
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(EmpresasVisibles, BusquedaRapidaRecibeLoQueSeEscribe) {
    TfrmMain& v = AbrirVisible("insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'Acme'),"
                               " (2, 'Beta'), (3, 'Acero'), (4, 'Delta')");
    // Two ways to toggle the quick find panel, each put through the same checks: F3 sent to the
    // focused widget, and the ribbon button.
    const struct {
        const char* como;
        std::function<void()> pulsar;
    } formas[] = {
        {"F3", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3); }},
        {"el botón", [&] { QTest::mouseClick(BotonRibbon(v, "Búsqueda rápida"), Qt::LeftButton); }},
    };
    for (const auto& forma : formas) {
        SCOPED_TRACE(forma.como);
        // Each round first clicks company 2 so that the grid has focus, which the panel must then
        // take from it.
        ClicEmpresa(2);
        ASSERT_TRUE(Grid().hasFocus());
        forma.pulsar();
        ASSERT_TRUE(Grid().PanelBusquedaVisible());
        EXPECT_TRUE(v.Accion("Búsqueda rápida")->isChecked());
        // what is typed is searched for, instead of moving through the companies
        auto* texto = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(texto, nullptr);
        EXPECT_TRUE(Grid().isAncestorOf(texto));
        QTest::keyClicks(texto, "ac");
        EXPECT_EQ(Grid().TextoBusqueda(), "ac");
        // "ac" matches Acme and Acero regardless of case. Beta and Delta are hidden, which leaves
        // 2 rows.
        EXPECT_EQ(Grid().Modelo().FilasVista(), 2);
        // pressed again: the panel goes, and the keys go to the companies again
        forma.pulsar();
        EXPECT_FALSE(Grid().PanelBusquedaVisible());
        EXPECT_FALSE(v.Accion("Búsqueda rápida")->isChecked());
        EXPECT_TRUE(Grid().hasFocus());
        // Clears the text so the next round starts with all four companies shown.
        Grid().SetTextoBusqueda(QString());
    }
}

TEST_F(EmpresasVisibles, AgregarAbreElEditorEscribiendoEnLaRazonSocial) {
    // Copies the companion library next to the application so that the window's own company editor
    // can load it. QFile::copy fails if the target file already exists.
    ASSERT_TRUE(QFile::copy(testsupport::BinDir() + "/libtarvex01.so", app + "libtarvex01.so"));
    TfrmMain& v = AbrirVisible(kTres);
    TGuionModal guionModal;
    // Runs when a dialog named frmEditarEmpresa opens modally: it checks that the name field has
    // focus at once, types into whatever widget has focus, and saves.
    guionModal.Dialogo("frmEditarEmpresa", [](QDialog* d) {
        auto* razon = d->findChild<QLineEdit*>("RAZON_SOCIAL");
        ASSERT_NE(razon, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), razon);
        // the user types the name straight away
        if (QWidget* foco = QApplication::focusWidget())
            QTest::keyClicks(foco, "Aceros del Norte");
        // The keys went to the focused widget, not to razon, so this check also shows that focus
        // was on the name field.
        EXPECT_EQ(razon->text(), "Aceros del Norte");
        TGuionModal::Pulsar(d, QDialogButtonBox::Save);
    });
    QTest::mouseClick(BotonRibbon(v, "Agregar"), Qt::LeftButton);
    // Terminado confirms that the scripted dialog opened and ran to its end.
    EXPECT_TRUE(guionModal.Terminado());
    int64_t actual = 0;
    // After the save, the new company is the current one.
    ASSERT_TRUE(Grid().RowidActual(actual));
    EXPECT_EQ(Valor(actual, "RAZON_SOCIAL"), QVariant("Aceros del Norte"));
}

TEST_F(EmpresasTest, EliminarPreguntaYBorraEnUnaTransaccion) {
    TfrmMain& v = Abrir("insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'A'), (2, 'B'),"
                        " (3, 'C'), (4, 'D'), (5, 'E')");
    Seleccionar({2, 4, 5});
    // A marker text in the filtered panel, so the test can see whether the window was refreshed.
    v.BarraEstado().SetTexto(TStatusBarPaneles::pnFiltradas, "sin refrescar");
    // Sets the scripted answer to the next message box.
    guion.Responder(mb::IdNo);
    v.Accion("Eliminar")->trigger();
    // answered No: nothing is deleted, the window is refreshed all the same
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnFiltradas), "0");
    // Exactly one box was shown, the confirmation; no error box follows.
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto,
              "¿Estas seguro de eliminar los registros?\r\nNo podra recuperar las empresas");
    EXPECT_EQ(guion.Cajas()[0].titulo, "Eliminar empresas");
    EXPECT_EQ(guion.Cajas()[0].flags, 308);
    // Cuenta counts rows in the database, which still holds all 5.
    EXPECT_EQ(Cuenta(), 5);

    int commits = 0;
    // The counter is hooked onto the raw connection for the second delete only and removed after
    // it, so only that command's commits are counted.
    sqlite3_commit_hook(dm->fdcMain().handle(), Commits, &commits);
    guion.Responder(mb::IdYes);
    v.Accion("Eliminar")->trigger();
    sqlite3_commit_hook(dm->fdcMain().handle(), nullptr, nullptr);
    // Three companies deleted with a single commit.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(Cuenta(), 2);
    EXPECT_EQ(Grid().Modelo().FilasVista(), 2);
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas), "2 Empresas registradas");
    // The second box is the confirmation of this run; there is no error box.
    EXPECT_EQ(guion.Cajas().size(), 2u);
}

TEST_F(EmpresasTest, EliminarQueFallaConservaLoBorrado) {
    TfrmMain& v = Abrir("insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'A'), (2, 'B'),"
                        " (3, 'C')");
    {
        // The failure comes from a trigger another program adds while the database is open (a
        // file with a trigger on its companies is refused at the open).
        sqlite::Database otra(dm->RutaBaseActiva());
        otra.exec("create trigger NoBorrar before delete on Empresas when old.rowid = 2 begin "
                  "select raise(abort, 'protegida'); end;");
    }
    Seleccionar({1, 2, 3});
    guion.Responder(mb::IdYes);
    // Deleting 1, 2 and 3: rowid 1 goes, then rowid 2 raises 'protegida' and stops the command, so
    // 3 is never deleted.
    v.Accion("Eliminar")->trigger();
    ASSERT_EQ(guion.Cajas().size(), 2u);
    // The error box comes after the confirmation, and its text carries the trigger's message.
    EXPECT_EQ(guion.Cajas()[1].icono, TIconoMensaje::Error);
    EXPECT_TRUE(guion.Cajas()[1].texto.startsWith("Ocurrió un problema al eliminar empresas"))
        << guion.Cajas()[1].texto.toStdString();
    EXPECT_TRUE(guion.Cajas()[1].texto.contains("protegida"));
    // the company deleted before the failure stays deleted
    EXPECT_FALSE(Valor(1, "RAZON_SOCIAL").isValid());
    // The delete already made is not rolled back, and no transaction is left open.
    EXPECT_EQ(Valor(2, "RAZON_SOCIAL"), QVariant("B"));
    EXPECT_EQ(Valor(3, "RAZON_SOCIAL"), QVariant("C"));
    EXPECT_FALSE(dm->fdcMain().inTransaction());
    // and it leaves the grid; the others stay, still selected
    EXPECT_EQ(dm->fdqEmpresas().FilaDeRowid(1), -1);
    // The data set drops rowid 1 (FilaDeRowid gives -1), while 2 and 3 keep their rows and stay
    // selected.
    EXPECT_EQ(Grid().Modelo().FilasVista(), 2);
    EXPECT_EQ(Grid().RowidsSeleccionados(), (std::vector<int64_t>{2, 3}));
}

namespace {

// Eight companies. The leading delete lets the same text reset the table before each case. States,
// ratings and colours repeat so that each view has several groups, and one state is NULL, one
// colour is empty and one name is accented.
const char* const kOcho =
    "delete from Empresas;"
    "insert into Empresas (rowid, RAZON_SOCIAL, ESTADO, Calificacion, Color) values "
    "(1, 'Acme', 'Jalisco', 3, null), (2, 'Beta', 'Sonora', 1, ''), "
    "(3, 'Gama', 'Jalisco', 5, '255'), (4, 'Delta', 'Oaxaca', 0, null), "
    "(5, 'Alfa', 'Sonora', 2, null), (6, 'Zeta', 'Jalisco', 4, null), "
    "(7, 'Eta', null, 1, null), (8, 'Álamo', 'Yucatán', 3, null)";

} // namespace

// Rating, colour and delete read again only the companies they change: the window then shows
// exactly what the same change followed by a full reading of the companies shows (rows, groups,
// order, filter, selection, current company, status bar), whatever the view is sorted, grouped
// or filtered by.
TEST_F(EmpresasTest, ComandosSobreLaSeleccionMuestranLoQueUnRefrescoCompleto) {
    TfrmMain& v = Abrir(kOcho);
    TGridModelo& m = Grid().Modelo();
    // Maps a CamposEmpresa entry, by its ce index, to its column in the grid model.
    auto columna = [&](int campo) { return m.IndiceColumna(CamposEmpresa[size_t(campo)].nombre); };
    struct TVista {
        const char* nombre;
        std::function<void()> configurar;
    };
    // Five view set-ups. Each runs after groups, order and filters have been cleared.
    const TVista vistas[] = {
        {"ordenada por calificación", [&] { Grid().OrdenarPor(columna(ce::Calificacion)); }},
        {"agrupada por calificación",
         [&] {
             Grid().Agrupar(columna(ce::Calificacion));
             Grid().ExpandirTodo(true);
         }},
        {"agrupada por estado y color, ordenada",
         [&] {
             Grid().Agrupar(columna(ce::Estado));
             Grid().Agrupar(columna(ce::Color));
             Grid().OrdenarPor(columna(ce::RazonSocial));
             Grid().ExpandirTodo(true);
         }},
        {"filtrada por estado", [&] { Grid().SetFiltroColumna(columna(ce::Estado), "jal"); }},
        {"con texto de búsqueda", [&] { Grid().SetTextoBusqueda("a"); }},
    };
    // Each command carries its selection, the company made current, the action that runs it, the
    // same change made straight through dm->Empresas(), and whether it ends with a full window
    // update.
    struct TComando {
        const char* nombre;
        std::vector<int64_t> seleccion;
        int64_t actual;
        std::function<void()> comando; // what a click runs
        // the same change made directly to the selected companies
        std::function<void(const std::vector<int64_t>&)> cambio;
        bool actualiza; // the command ends refreshing the whole window
    };
    // Returns an action that first scripts Yes for the confirmation and then triggers the named
    // command. accion is captured by value because the returned lambda outlives this call.
    auto preguntaSi = [&](const char* accion) {
        return [&, accion] {
            guion.Responder(mb::IdYes);
            v.Accion(accion)->trigger();
        };
    };
    // The first delete removes 4 and 8, and 4 is current. Delta is alone in Oaxaca and in rating
    // 0, and Álamo is alone in Yucatán, so those groups empty out.
    const TComando comandos[] = {
        {"calificar",
         {1, 4, 7},
         4,
         [&] { v.SelectorCalificacion().Elegir(5); },
         [&](const std::vector<int64_t>& r) { dm->Empresas().CalificarEmpresas(r, 5); },
         false},
        {"quitar calificación",
         {3, 6},
         1,
         [&] { v.Accion("Quitar calificación")->trigger(); },
         [&](const std::vector<int64_t>& r) { dm->Empresas().CalificarEmpresas(r, 0); },
         false},
        {"colorear",
         {2, 5, 7},
         5,
         [&] { v.SelectorColor().Elegir(QColor(255, 0, 0)); },
         [&](const std::vector<int64_t>& r) { dm->Empresas().CambiarColor("255", r); },
         false},
        {"eliminar grupos de uno y la actual",
         {4, 8},
         4,
         preguntaSi("Eliminar"),
         [&](const std::vector<int64_t>& r) { dm->Empresas().Eliminar(r); },
         true},
        {"eliminar seleccionadas",
         {1, 3, 6},
         3,
         preguntaSi("Eliminar"),
         [&](const std::vector<int64_t>& r) { dm->Empresas().Eliminar(r); },
         true},
    };
    // What the window shows.
    auto estado = [&] {
        // A snapshot of the window: one entry per view row (group text or rowid), then the current
        // rowid or -1, the selected rowids and three panel texts. Two snapshots are equal only if
        // all of these match.
        std::vector<std::string> r;
        for (int f = 0; f < m.FilasVista(); ++f)
            r.push_back(m.EsGrupo(f) ? "G " + m.TextoGrupo(f).toStdString()
                                     : std::to_string(m.Fuente()->Rowid(m.FilaFuente(f))));
        int64_t actual = 0;
        r.push_back("actual " + std::to_string(Grid().RowidActual(actual) ? actual : -1));
        for (int64_t s : Grid().RowidsSeleccionados())
            r.push_back("seleccionada " + std::to_string(s));
        for (auto panel : {TStatusBarPaneles::pnSeleccionadas, TStatusBarPaneles::pnFiltradas,
                           TStatusBarPaneles::pnTotalEmpresas})
            r.push_back(v.BarraEstado().Texto(panel).toStdString());
        return r;
    };
    // Every view crossed with every command: 25 cases, each started twice from the same reset
    // state.
    for (const auto& vista : vistas)
        for (const auto& c : comandos) {
            SCOPED_TRACE(std::string(vista.nombre) + " / " + c.nombre);
            // Resets the table and the grid to one starting point, used both before the command
            // and before the direct change.
            auto preparar = [&] {
                dm->fdcMain().exec(kOcho);
                v.RefrescarEmpresas();
                Grid().LimpiarGrupos();
                Grid().SetOrden({});
                Grid().LimpiarFiltros();
                vista.configurar();
                // a company the view hides can be neither current nor acted on
                Grid().IrARowid(c.actual);
                Seleccionar(c.seleccion);
            };
            // The first run goes through the window's own command.
            preparar();
            // A view can hide every selected company. For instance, the "jal" filter hides 2, 5
            // and 7, so that case is skipped.
            if (Grid().RowidsSeleccionados().empty())
                continue; // the view hides the whole selection: the command is not offered
            c.comando();
            // The state the user sees after the command.
            const auto porFilas = estado();
            // the rows the grid shows are the data set's, which holds what the database holds
            for (int f = 0; f < dm->fdqEmpresas().Count(); ++f) {
                // Each data-set row matches the database in rating and colour, and the row counts
                // agree, so the command left no stale row behind.
                const int64_t rowid = dm->fdqEmpresas().Rowid(f);
                EXPECT_EQ(dm->fdqEmpresas().Texto(f, ce::Calificacion),
                          Valor(rowid, "Calificacion").toString());
                EXPECT_EQ(dm->fdqEmpresas().Texto(f, ce::Color), Valor(rowid, "Color").toString());
            }
            EXPECT_EQ(dm->fdqEmpresas().Count(), Cuenta());
            preparar();
            // The same change is applied to the rowids selected after the second reset, followed
            // by a full reading. Commands that end in a full update also get ActualizarGUI, so
            // both runs pass the same steps.
            c.cambio(Grid().RowidsSeleccionados());
            v.RefrescarEmpresas();
            if (c.actualiza)
                v.ActualizarGUI();
            // The partial re-read must give exactly the visible state of the full one.
            EXPECT_EQ(porFilas, estado());
        }
    // After every case, no busy cursor or progress bar is left.
    EXPECT_EQ(dm->MyScreen.CursorVisible(), TCursorPantalla::Normal);
    EXPECT_FALSE(v.Progress()->Visible());
}

TEST_F(EmpresasTest, WhatsAppDeLaEmpresaActual) {
    // Numbers written with a dash, spaces and a plus sign; company 2 has none.
    TfrmMain& v = Abrir("insert into Empresas (rowid, RAZON_SOCIAL, WHATSAPP) values"
                        " (1, 'A', '55-12 34'), (2, 'B', null), (3, 'C', '+52 55')");
    ASSERT_TRUE(Grid().IrARowid(1, true));
    // Company 1 is current while only company 3 is selected.
    Grid().SeleccionarRowids({3}); // the current company counts, not the selection
    v.Accion("WhatsApp")->trigger();
    ASSERT_EQ(urls.size(), 1);
    // Characters that are not digits are dropped: "55-12 34" becomes 551234 in the wa.me link.
    EXPECT_EQ(urls[0].toEncoded(), "https://wa.me/551234");
    ASSERT_TRUE(Grid().IrARowid(2, true));
    // With no number, no link is opened, and the box carries the window title as its caption.
    v.Accion("WhatsApp")->trigger();
    EXPECT_EQ(urls.size(), 1);
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "El contacto no tiene un número de celular asignado");
    EXPECT_EQ(guion.Cajas()[0].titulo, v.windowTitle());
    EXPECT_EQ(guion.Cajas()[0].flags, 48);
}

TEST_F(EmpresasTest, AgregarYEditarConElEditorDeEmpresas) {
    TfrmMain& v = Abrir(kTres);
    QStringList llamadas;
    int32_t nuevo = 0;
    entorno.Compania.editarEmpresa = [&](QWidget* w, const QString& base, const QString& texto,
                                         int32_t& id) {
        EXPECT_EQ(w, &v);
        EXPECT_TRUE(texto.isEmpty());
        llamadas << QStringLiteral("%1 %2").arg(base).arg(id);
        // A positive id that the data set does not hold is handled like an add.
        if (id <= 0 || dm->fdqEmpresas().FilaDeRowid(id) < 0) {
            dm->fdcMain().exec("insert into Empresas (RAZON_SOCIAL) values ('Nueva')");
            id = nuevo = int32_t(dm->fdcMain().lastInsertRowid());
        } else {
            dm->fdcMain().exec("update Empresas set RAZON_SOCIAL = 'Cambiada' where rowid = " +
                               std::to_string(id));
        }
        return true;
    };
    const QString ruta = dm->RutaBaseActiva();
    v.Accion("Agregar")->trigger();
    // Agregar passes the active database path and id 0; the editor returns the new rowid through
    // id.
    ASSERT_EQ(llamadas, (QStringList{ruta + " 0"}));
    // kTres used rowids 1 to 3, so the new rowid is above 3.
    ASSERT_GT(nuevo, 3);
    int64_t actual = 0;
    ASSERT_TRUE(Grid().RowidActual(actual));
    EXPECT_EQ(actual, nuevo);
    // The added company becomes current and the only one selected, and the total panel rises to 4.
    EXPECT_EQ(Grid().RowidsSeleccionados(), (std::vector<int64_t>{nuevo}));
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnTotalEmpresas), "4 Empresas registradas");

    ASSERT_TRUE(Grid().IrARowid(2, true));
    v.Accion("Editar")->trigger();
    // Editar passes the rowid of the current company, 2.
    EXPECT_EQ(llamadas.value(1), ruta + " 2");
    const int fila = dm->fdqEmpresas().FilaDeRowid(2);
    // The grid shows the new name at once, read again from the database.
    EXPECT_EQ(Grid().Modelo().TextoCelda(fila, Grid().Modelo().IndiceColumna("RAZON_SOCIAL")),
              "Cambiada");
    ASSERT_TRUE(Grid().RowidActual(actual));
    EXPECT_EQ(actual, 2);
    EXPECT_EQ(Grid().RowidsSeleccionados(), (std::vector<int64_t>{2}));

    // a double-click edits the current company; on a group row nothing is edited
    emit Grid().dobleClicFila(fila);
    // The double-click signal made the third editor call, for the current company.
    EXPECT_EQ(llamadas.size(), 3);
    // Grouping by name and collapsing every group leaves a group header current, so Editar makes
    // no call.
    Grid().Agrupar(Grid().Modelo().IndiceColumna("RAZON_SOCIAL"));
    Grid().ExpandirTodo(false);
    ASSERT_TRUE(Grid().ActualEsGrupo());
    v.ComandosEmpresas().Editar();
    EXPECT_EQ(llamadas.size(), 3);

    // the editor saves nothing: nothing is read again
    entorno.Compania.editarEmpresa = [](QWidget*, const QString&, const QString&, int32_t&) {
        return false;
    };
    // An editor that returns false saves nothing, and the grid keeps its four companies.
    v.Accion("Agregar")->trigger();
    EXPECT_EQ(dm->fdqEmpresas().Count(), 4);
}

TEST_F(EmpresasTest, AgregarConLaBibliotecaDeCompania) {
    ASSERT_TRUE(QFile::copy(testsupport::BinDir() + "/libtarvex01.so", app + "libtarvex01.so"));
    TfrmMain& v = Abrir(kTres);
    // the window's own company editor: the companion library
    TGuionModal guionModal;
    guionModal.Dialogo("frmEditarEmpresa", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString("Agregar empresa"));
        d->findChild<QLineEdit*>("RAZON_SOCIAL")->setText("Aceros del Norte");
        TGuionModal::Pulsar(d, QDialogButtonBox::Save);
    });
    v.Accion("Agregar")->trigger();
    EXPECT_TRUE(guionModal.Terminado());
    // Four companies, and the new one is current and already carries the saved name in the data
    // set.
    EXPECT_EQ(dm->fdqEmpresas().Count(), 4);
    int64_t actual = 0;
    ASSERT_TRUE(Grid().RowidActual(actual));
    EXPECT_EQ(Valor(actual, "RAZON_SOCIAL"), QVariant("Aceros del Norte"));
    EXPECT_EQ(dm->fdqEmpresas().Texto(Grid().FilaActual(), ce::RazonSocial), "Aceros del Norte");
}

TEST_F(EmpresasTest, VentanaDeBusqueda) {
    TfrmMain& v = Abrir("insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'Acme'),"
                        " (2, 'Beta'), (3, 'ACERO'), (4, 'Delta'), (5, 'acme 2')");
    Mostrar(v);
    v.Backstage().ClosePopup();
    v.Accion("Buscar")->trigger();
    // Buscar creates exactly one find window, as a child of the main window.
    ASSERT_EQ(v.findChildren<TfrmBuscar*>().size(), 1);
    TfrmBuscar& b = *v.findChild<TfrmBuscar*>();
    auto* txtBuscar = b.findChild<QLineEdit*>("txtBuscar");
    auto* cmbCampo = b.findChild<QComboBox*>("cmbCampo");
    auto* btnBuscar = b.findChild<QPushButton*>("btnBuscar");
    ASSERT_TRUE(txtBuscar && cmbCampo && btnBuscar);
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.windowTitle(), "Buscar empresas");
    EXPECT_EQ(b.height(), 160);
    // One field entry per grid column, in column order, from ID to the last executive e-mail
    // status column.
    EXPECT_EQ(cmbCampo->count(), Grid().Modelo().Columnas().size());
    EXPECT_EQ(cmbCampo->itemText(0), "ID");
    EXPECT_EQ(cmbCampo->itemText(1), "Razón social");
    EXPECT_EQ(cmbCampo->itemText(cmbCampo->count() - 1), "EJECUTIVO_EMAIL_STATUS_6");
    // The button needs both a text and a chosen field; the text alone does not enable it.
    EXPECT_FALSE(btnBuscar->isEnabled());
    txtBuscar->setText("ac");
    EXPECT_FALSE(btnBuscar->isEnabled());
    cmbCampo->setCurrentIndex(1);
    EXPECT_TRUE(btnBuscar->isEnabled());

    // the current company matches and is skipped; each match is added to the selection
    ASSERT_TRUE(Grid().IrARowid(1, true));
    // The search starts after the current company, Acme (1), even though Acme matches "ac".
    btnBuscar->click();
    int64_t actual = 0;
    ASSERT_TRUE(Grid().RowidActual(actual));
    // The next match is ACERO (3), found regardless of case. It becomes current and joins the
    // selection, and 1 stays selected.
    EXPECT_EQ(actual, 3);
    EXPECT_EQ(Grid().RowidsSeleccionados(), (std::vector<int64_t>{1, 3}));
    btnBuscar->click();
    ASSERT_TRUE(Grid().RowidActual(actual));
    // Then "acme 2" (5); Beta and Delta are passed over.
    EXPECT_EQ(actual, 5);
    // nothing further below: a beep, even though the current company matches
    EXPECT_EQ(beeps, 0);
    // There is no match after 5. The search does not wrap: it beeps once and leaves the current
    // company and the selection unchanged.
    btnBuscar->click();
    EXPECT_EQ(beeps, 1);
    ASSERT_TRUE(Grid().RowidActual(actual));
    EXPECT_EQ(actual, 5);
    EXPECT_EQ(Grid().RowidsSeleccionados(), (std::vector<int64_t>{1, 3, 5}));

    // Esc closes (hides) the window and releases the toggle
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc hides the window without destroying it, so Buscar shows the same object again.
    QCoreApplication::sendEvent(&b, &esc);
    EXPECT_FALSE(b.isVisible());
    EXPECT_FALSE(v.Accion("Buscar")->isChecked());
    v.Accion("Buscar")->trigger();
    EXPECT_EQ(v.findChildren<TfrmBuscar*>(), QList<TfrmBuscar*>{&b});
    EXPECT_TRUE(b.isVisible());
    // The action toggles, so a second trigger hides the window.
    v.Accion("Buscar")->trigger();
    EXPECT_FALSE(b.isVisible());
}

TEST_F(EmpresasTest, InterruptoresDeLaCuadricula) {
    TfrmMain& v = Abrir("insert into Empresas (rowid, RAZON_SOCIAL, GIRO) values (1, 'Acme', 'A'),"
                        " (2, 'Beta', 'B'), (3, 'Acero', 'A')");
    // Búsqueda rápida opens the panel and checks its action.
    v.Accion("Búsqueda rápida")->trigger();
    EXPECT_TRUE(Grid().PanelBusquedaVisible());
    EXPECT_TRUE(v.Accion("Búsqueda rápida")->isChecked());
    // AbrirPanelBusqueda below checks the action again without going through it.
    Grid().SetPanelBusquedaVisible(false); // hidden by other means: the toggle follows
    EXPECT_FALSE(v.Accion("Búsqueda rápida")->isChecked());
    Grid().AbrirPanelBusqueda();
    EXPECT_TRUE(v.Accion("Búsqueda rápida")->isChecked());

    v.Accion("Filtro")->trigger();
    EXPECT_TRUE(Grid().FilaFiltroVisible());
    v.Accion("Agrupar")->trigger();
    EXPECT_TRUE(Grid().CajaGruposVisible());
    // ActualizarGUI leaves all three toggles checked.
    v.ActualizarGUI();
    EXPECT_TRUE(v.Accion("Búsqueda rápida")->isChecked());
    EXPECT_TRUE(v.Accion("Filtro")->isChecked());
    EXPECT_TRUE(v.Accion("Agrupar")->isChecked());

    // panel 3: the rows that pass the filter, after a refresh too, and "0" without one
    Grid().SetFiltroColumna(Grid().Modelo().IndiceColumna("RAZON_SOCIAL"), "ac");
    // "ac" lets Acme and Acero through, and the panel keeps showing 2 after ActualizarGUI.
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnFiltradas), "2");
    v.ActualizarGUI();
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnFiltradas), "2");
    // With no filter, the panel shows "0", not the full count.
    v.Accion("Quitar filtros")->trigger();
    EXPECT_FALSE(Grid().HayFiltro());
    EXPECT_EQ(v.BarraEstado().Texto(TStatusBarPaneles::pnFiltradas), "0");

    Grid().Agrupar(Grid().Modelo().IndiceColumna("GIRO"));
    EXPECT_FALSE(Grid().Modelo().Grupos().isEmpty());
    // Quitar grupos removes every grouping.
    v.Accion("Quitar grupos")->trigger();
    EXPECT_TRUE(Grid().Modelo().Grupos().isEmpty());

    // A second trigger of each toggle hides its part of the grid.
    v.Accion("Filtro")->trigger();
    EXPECT_FALSE(Grid().FilaFiltroVisible());
    v.Accion("Agrupar")->trigger();
    EXPECT_FALSE(Grid().CajaGruposVisible());
    v.Accion("Búsqueda rápida")->trigger();
    EXPECT_FALSE(Grid().PanelBusquedaVisible());
}

// Under the filter row or a find text, panel 3 shows after every command the companies the grid
// shows: the text the filter gave it, less the companies the command removed.
TEST_F(EmpresasTest, PanelDeFiltradasTrasCadaComando) {
    // "ac" matches Acme, Acero, Acme 2 and Acuario, which gives 4. "me" matches Acme and Acme 2,
    // which gives 2.
    const char* const kSeis = "delete from Empresas;"
                              "insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'Acme'), "
                              "(2, 'Beta'), (3, 'Acero'), (4, 'Delta'), (5, 'Acme 2'), "
                              "(6, 'Acuario')";
    TfrmMain& v = Abrir(kSeis);
    const int razon = Grid().Modelo().IndiceColumna("RAZON_SOCIAL");
    auto panel = [&] {
        return v.BarraEstado().Texto(TStatusBarPaneles::pnFiltradas).toStdString();
    };
    struct TFiltro {
        const char* nombre;
        std::function<void()> aplicar;
        int filas; // the companies that pass it
    };
    // Each filter's count is checked before every command runs.
    const TFiltro filtros[] = {
        {"fila de filtro", [&] { Grid().SetFiltroColumna(razon, "ac"); }, 4},
        {"texto de búsqueda", [&] { Grid().SetTextoBusqueda("me"); }, 2},
    };
    struct TComando {
        const char* nombre;
        std::function<void()> ejecutar;
        int quitadas; // the companies it deletes
    };
    // Only the confirmed delete removes a company. The rating, colour, No answer and Actualizar
    // keep the count.
    const TComando comandos[] = {
        {"calificar", [&] { v.SelectorCalificacion().Elegir(4); }, 0},
        {"quitar calificación", [&] { v.Accion("Quitar calificación")->trigger(); }, 0},
        {"colorear", [&] { v.SelectorColor().Elegir(QColor(255, 0, 0)); }, 0},
        {"eliminar",
         [&] {
             guion.Responder(mb::IdYes);
             v.Accion("Eliminar")->trigger();
         },
         1},
        {"eliminar respondido No",
         [&] {
             guion.Responder(mb::IdNo);
             v.Accion("Eliminar")->trigger();
         },
         0},
        {"actualizar", [&] { v.Accion("Actualizar")->trigger(); }, 0},
    };
    for (const TFiltro& f : filtros)
        for (const TComando& c : comandos) {
            SCOPED_TRACE(std::string(f.nombre) + " / " + c.nombre);
            // Each case starts again from the six companies with no filter. It then applies its
            // filter and selects company 1, which both filters let through.
            dm->fdcMain().exec(kSeis);
            v.RefrescarEmpresas();
            Grid().LimpiarFiltros();
            f.aplicar();
            // The expected text comes from QLocale, so it follows the same number formatting as
            // the panel.
            ASSERT_EQ(panel(), QLocale().toString(f.filas).toStdString());
            Seleccionar({1});
            ASSERT_EQ(Grid().RowidsSeleccionados(), (std::vector<int64_t>{1}));
            c.ejecutar();
            // The grid's count and the panel both drop by one after the confirmed delete: 4
            // becomes 3 under "ac", and 2 becomes 1 under "me".
            EXPECT_EQ(Grid().FilasFiltradas(), f.filas - c.quitadas);
            EXPECT_EQ(panel(), QLocale().toString(f.filas - c.quitadas).toStdString());
        }
    // without a filter the panel says 0 again
    Grid().LimpiarFiltros();
    // LimpiarFiltros also clears the find text left by the last case, so the panel goes back to
    // "0".
    EXPECT_EQ(panel(), "0");
    v.Accion("Actualizar")->trigger();
    EXPECT_EQ(panel(), "0");
}

TEST_F(EmpresasTest, MenuContextualEnSuOrden) {
    TfrmMain& v = Abrir(kTres);
    QStringList textos;
    // The rating selector is itself an action in the menu, so it is listed as "calificación"
    // whatever its text; separators are listed as "-".
    for (QAction* a : v.MenuEmpresas().actions())
        textos << (a->isSeparator()                 ? QString("-")
                   : a == &v.SelectorCalificacion() ? QString("calificación")
                                                    : a->text());
    EXPECT_EQ(textos, (QStringList{"Seleccionar todas las empresas", "Quitar selección", "-",
                                   "calificación", "Quitar calificación", "-", "Agregar", "Editar",
                                   "-", "Eliminar", "-", "WhatsApp", "Enviar correo", "-",
                                   "Búsqueda rápida", "Agrupar", "Filtro"}));
}
