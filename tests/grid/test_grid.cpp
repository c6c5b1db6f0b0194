// The banded grid widget: keyboard, mouse, clipboard, painting, what assistive technology sees
// of it, its layout file and the caches it builds in the background.
#include "DatosGrid.h"
#include "FuenteMemoria.h"
#include "TestSupport.h"
#include "widgets/uGridBandas.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace datosgrid;

class WidgetGrid : public ::testing::Test {
protected:
    void SetUp() override {
        Llenar(fuente);
        grid.resize(900, 320);
        grid.SetColumnas(Bandas(), Columnas());
        grid.SetFuente(&fuente);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
    }
    void Clic(int posicion, Qt::KeyboardModifiers mods = Qt::NoModifier, int columna = 0) {
        const QRect r = grid.RectCelda(posicion, columna);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, r.center());
    }
    TFuenteMemoria fuente;
    TGridBandas grid;
};

} // namespace

TEST_F(WidgetGrid, ClicShiftYCtrlSeleccionan) {
    Clic(1);
    EXPECT_EQ(grid.FilaActual(), 1);
    EXPECT_EQ(grid.RowidsSeleccionados(), V{12});
    Clic(3, Qt::ShiftModifier);
    EXPECT_EQ(grid.RowidsSeleccionados(), (V{12, 13, 14}));
    Clic(2, Qt::ControlModifier);
    EXPECT_EQ(grid.RowidsSeleccionados(), (V{12, 14}));
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.FilaActual(), 3);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.RowidsSeleccionados(), V{15});
    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid.CuentaSeleccionadas(), 6);
    grid.LimpiarSeleccion();
    EXPECT_EQ(grid.CuentaSeleccionadas(), 0);
}

TEST_F(WidgetGrid, GruposConRatonYTeclado) {
    grid.Agrupar(1);
    grid.ExpandirTodo(false);
    ASSERT_EQ(grid.Modelo().FilasVista(), 4);
    Clic(1, Qt::NoModifier, 0); // a group row: current, never selected
    EXPECT_TRUE(grid.ActualEsGrupo());
    EXPECT_EQ(grid.CuentaSeleccionadas(), 0);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Modelo().FilasVista(), 6);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.Modelo().FilasVista(), 4);
    QTest::keyClick(&grid, Qt::Key_Plus);
    EXPECT_EQ(grid.Modelo().FilasVista(), 6);
    QTest::keyClick(&grid, Qt::Key_Minus);
    EXPECT_EQ(grid.Modelo().FilasVista(), 4);
    // The box at the left of a group row toggles it with one click.
    const QRect r = grid.RectCelda(2, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(r.left() - grid.AltoFila() / 2, r.center().y()));
    EXPECT_TRUE(grid.Modelo().Grupo(2).expandido);
    // A Shift range over group rows selects only the data rows.
    Clic(0);
    Clic(grid.Modelo().FilasVista() - 1, Qt::ShiftModifier);
    EXPECT_EQ(grid.RowidsSeleccionados(), (V{12, 15}));
    grid.LimpiarGrupos();
    EXPECT_EQ(grid.Modelo().FilasVista(), 6);
}

TEST_F(WidgetGrid, BusquedaIncrementalAlTeclear) {
    Clic(0);
    QTest::keyClicks(&grid, "co");
    EXPECT_EQ(grid.FilaActual(), 2);
    EXPECT_EQ(grid.TextoIncremental(), "co");
    QTest::keyClicks(&grid, "x"); // no row begins with "cox": stays
    EXPECT_EQ(grid.FilaActual(), 2);
    EXPECT_EQ(grid.TextoIncremental(), "co");
    QTest::keyClick(&grid, Qt::Key_Escape);
    QTest::keyClicks(&grid, "an");
    EXPECT_EQ(grid.FilaActual(), 5);
    EXPECT_EQ(grid.RowidsSeleccionados(), V{16});
    QTest::keyClick(&grid, Qt::Key_Right); // the focused column moves, the search starts over
    EXPECT_EQ(grid.ColumnaActual(), 1);
    QTest::keyClicks(&grid, "son");
    EXPECT_EQ(grid.FilaActual(), 3);
}

TEST_F(WidgetGrid, PanelFiltroYSenales) {
    std::vector<int> cuentas;
    QObject::connect(&grid, &TGridBandas::filtroCambiado, [&](int n) { cuentas.push_back(n); });
    bool visible = false;
    QObject::connect(&grid, &TGridBandas::panelBusquedaVisibleCambiado,
                     [&](bool v) { visible = v; });
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(grid.PanelBusquedaVisible());
    EXPECT_TRUE(visible);
    QTest::keyClicks(grid.EditorBusqueda(), "gar");
    EXPECT_EQ(grid.FilasFiltradas(), 2);
    EXPECT_EQ(cuentas.back(), 2);
    QTest::keyClick(grid.EditorBusqueda(), Qt::Key_Escape); // clears the text
    EXPECT_EQ(grid.TextoBusqueda(), "");
    EXPECT_EQ(cuentas.back(), 6);

    grid.SetFilaFiltroVisible(true);
    auto* ed = qobject_cast<QLineEdit*>(grid.EditorFiltro(1));
    ASSERT_NE(ed, nullptr);
    ed->setText("JAL");
    EXPECT_EQ(grid.FilasFiltradas(), 2);
    auto* cb = qobject_cast<QComboBox*>(grid.EditorFiltro(3));
    ASSERT_NE(cb, nullptr);
    cb->setCurrentIndex(1); // checked
    EXPECT_EQ(grid.FilasFiltradas(), 1);
    EXPECT_EQ(grid.RowidsSeleccionados(), V{11}); // the first row, selected from the start
    EXPECT_EQ(grid.EditorFiltro(6), nullptr);     // hidden columns have no box
    grid.LimpiarFiltros();
    EXPECT_EQ(ed->text(), "");
    EXPECT_EQ(cb->currentIndex(), 0);
    EXPECT_EQ(grid.FilasFiltradas(), 6);
    EXPECT_EQ(cuentas.back(), 6);
}

TEST_F(WidgetGrid, LimpiarFiltroFilaDejaLaBusqueda) {
    std::vector<int> cuentas;
    QObject::connect(&grid, &TGridBandas::filtroCambiado, [&](int n) { cuentas.push_back(n); });
    grid.SetPanelBusquedaVisible(true);
    QTest::keyClicks(grid.EditorBusqueda(), "gar"); // Distribuidora Garza, Garibay Textiles
    const int conBusqueda = grid.FilasFiltradas();
    ASSERT_EQ(conBusqueda, 2);
    grid.SetFilaFiltroVisible(true);
    auto* ed = qobject_cast<QLineEdit*>(grid.EditorFiltro(cEstado));
    auto* cb = qobject_cast<QComboBox*>(grid.EditorFiltro(cExportador));
    ASSERT_TRUE(ed && cb);
    ed->setText("Son");
    cb->setCurrentIndex(1);
    ASSERT_EQ(grid.FilasFiltradas(), 1);

    grid.LimpiarFiltroFila();
    EXPECT_EQ(ed->text(), "");
    EXPECT_EQ(cb->currentIndex(), 0);
    EXPECT_EQ(grid.Modelo().FiltroColumna(cEstado), "");
    EXPECT_EQ(grid.Modelo().FiltroCasilla(cExportador), TGridFiltroCasilla::Todos);
    EXPECT_EQ(grid.TextoBusqueda(), "gar");
    EXPECT_EQ(grid.EditorBusqueda()->text(), "gar");
    EXPECT_EQ(grid.FilasFiltradas(), conBusqueda);
    EXPECT_EQ(cuentas.back(), conBusqueda);
}

TEST_F(WidgetGrid, CopiaSinTitulos) {
    grid.SetOrden({{0, false}});
    grid.SeleccionarRowids({11, 12, 13});
    grid.SetColumnaOculta(5, true);
    grid.MoverColumna(4, 1); // rating after the name
    // Shown order: ALVARADO, Álvarez; hidden columns are left out; booleans as Sí/No.
    EXPECT_EQ(grid.TextoCopia(), "ALVARADO y Cía\t5\tNuevo León\t250\tNo\n"
                                 "Álvarez Hermanos\t3\tJalisco\t10\tSí\n"
                                 "Comercial Gómez\t0\tJalisco\t40\tNo");
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), grid.TextoCopia());
}

TEST_F(WidgetGrid, RefrescoConservaActualYSeleccion) {
    Clic(4); // rowid 15
    grid.SeleccionarRowids({12});
    grid.AntesDeCambiarFuente();
    fuente.filas.removeAt(0);
    fuente.rowids.removeAt(0);
    grid.Refrescar();
    EXPECT_EQ(grid.FilaActual(), 3);
    int64_t id = 0;
    ASSERT_TRUE(grid.RowidActual(id));
    EXPECT_EQ(id, 15);
    EXPECT_EQ(grid.RowidsSeleccionados(), (V{12, 15}));
    EXPECT_TRUE(grid.IrARowid(14, true));
    EXPECT_EQ(grid.RowidsSeleccionados(), V{14});
    // Moving the current row without selecting leaves the selection alone, selected row or not.
    for (int64_t rowid : {15, 14, 15}) {
        EXPECT_TRUE(grid.IrARowid(rowid));
        EXPECT_EQ(grid.RowidsSeleccionados(), V{14}) << rowid;
    }
}

TEST_F(WidgetGrid, EstrellasDeUnaFilaSeleccionadaSoloLlenasLasDeSuCalificacion) {
    // A row selected by a click, with and without the keyboard focus on the grid: along the
    // middle of its rating cell, each full star is a run of gold, and an empty star shows no
    // fill at all (no light star that reads as a rated one on the selection colour).
    const struct {
        int posicion;
        int llenas;
    } casos[] = {{2, 0}, {0, 3}, {1, 5}, {3, 1}};
    const QColor oro(255, 183, 0);
    for (const bool foco : {true, false}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(testing::Message() << "fila " << c.posicion << " foco " << foco);
            grid.setFocus();
            Clic(c.posicion);
            ASSERT_EQ(grid.RowidsSeleccionados(), V{fuente.rowids[c.posicion]});
            if (!foco)
                grid.clearFocus();
            const QImage img = grid.grab().toImage();
            const QRect r = grid.RectCelda(c.posicion, cCalificacion)
                                .translated(grid.viewport()->mapTo(&grid, QPoint(0, 0)))
                                .adjusted(1, 1, -2, -2);
            int claros = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor p = img.pixelColor(x, y);
                    claros += p.red() >= 245 && p.green() >= 245 && p.blue() >= 245;
                }
            EXPECT_EQ(claros, 0);
            int rachas = 0;
            bool enOro = false;
            for (int x = r.left(); x <= r.right(); ++x) {
                const bool esOro = img.pixelColor(x, r.center().y()) == oro;
                rachas += esOro && !enOro;
                enOro = esOro;
            }
            EXPECT_EQ(rachas, c.llenas);
        }
    }
}

TEST_F(WidgetGrid, PintaConGancho) {
    int llamadas = 0, seleccionadas = 0;
    grid.SetPintarCelda([&](int fila, int columna, bool sel, QColor& texto, QColor& fondo) {
        ++llamadas;
        seleccionadas += sel;
        PintarDeEjemplo(fila, columna, sel, texto, fondo);
    });
    grid.SeleccionarRowids({12});
    const QImage img = grid.grab().toImage();
    EXPECT_GT(llamadas, 0);
    EXPECT_GT(seleccionadas, 0);
    const QRect r = grid.RectCelda(0, 1).translated(grid.viewport()->mapTo(&grid, QPoint(0, 0)));
    EXPECT_EQ(img.pixelColor(r.right() - 3, r.center().y()), QColor(251, 241, 240));

    grid.SetFilaFiltroVisible(true);
    grid.AbrirPanelBusqueda();
    grid.SetTextoBusqueda("ga");
    grid.LimpiarFiltros();
    grid.SetPanelBusquedaVisible(false);
    grid.SetFilaFiltroVisible(false);
    grid.SetCajaGruposVisible(true);
    grid.Agrupar(1);
    grid.Agrupar(3);
    grid.ExpandirGrupo(1, true);
    grid.ExpandirGrupo(2, true);
    EXPECT_TRUE(grid.CajaGruposVisible());
}

// ---- assistive technology

namespace {

QAccessibleTableInterface* Tabla(TGridBandas& g) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&g);
    return a ? a->tableInterface() : nullptr;
}

QString Texto(QAccessibleInterface* a) {
    return a ? a->text(QAccessible::Name) : QStringLiteral("<ninguna>");
}

} // namespace

TEST_F(WidgetGrid, AccesibleComoTablaConEncabezadosYCeldas) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Table);
    QAccessibleTableInterface* t = Tabla(grid);
    ASSERT_NE(t, nullptr);
    // The shown rows; the visible columns in their order (Color is hidden).
    EXPECT_EQ(t->rowCount(), 6);
    ASSERT_EQ(t->columnCount(), 6);
    const QStringList titulos = {"Razón social", "Estado",     "Calificación",
                                 "Empleados",    "Exportador", "Actualizado el"};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        QAccessibleInterface* celda = t->cellAt(0, c);
        ASSERT_NE(celda, nullptr);
        EXPECT_EQ(celda->role(), QAccessible::Cell);
        EXPECT_EQ(celda->parent(), a);
        EXPECT_EQ(t->columnDescription(c), titulos[c]);
        const QList<QAccessibleInterface*> enc = celda->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(enc.size(), 1);
        EXPECT_EQ(enc[0]->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(Texto(enc[0]), titulos[c]);
        EXPECT_EQ(celda->tableCellInterface()->columnIndex(), c);
        EXPECT_EQ(celda->tableCellInterface()->rowIndex(), 0);
        EXPECT_EQ(celda->tableCellInterface()->table(), a);
    }
    // Cells read as the grid shows them; a check box reads as Sí or No.
    EXPECT_EQ(Texto(t->cellAt(0, 0)), "Álvarez Hermanos");
    EXPECT_EQ(Texto(t->cellAt(1, 1)), "Nuevo León");
    EXPECT_EQ(Texto(t->cellAt(0, 4)), "Sí");
    EXPECT_EQ(Texto(t->cellAt(1, 4)), "No");
    EXPECT_EQ(t->cellAt(6, 0), nullptr);
    EXPECT_EQ(t->cellAt(0, 6), nullptr);
    // Every child is found again at its own index; a visible cell lies where the grid paints it.
    for (int i : {0, 5, 6, 13, a->childCount() - 1}) {
        QAccessibleInterface* h = a->child(i);
        ASSERT_NE(h, nullptr) << i;
        EXPECT_EQ(a->indexOfChild(h), i) << i;
    }
    const QRect r = t->cellAt(2, 1)->rect();
    EXPECT_EQ(r, QRect(grid.viewport()->mapToGlobal(grid.RectCelda(2, 1).topLeft()),
                       grid.RectCelda(2, 1).size()));
    EXPECT_EQ(Texto(a->childAt(r.center().x(), r.center().y())), "Jalisco");
}

TEST_F(WidgetGrid, AccesibleSigueAlFiltroALosGruposYALaSeleccion) {
    QAccessibleTableInterface* t = Tabla(grid);
    ASSERT_NE(t, nullptr);
    QAccessibleInterface* antes = t->cellAt(0, 0);
    ASSERT_NE(antes, nullptr);
    EXPECT_EQ(Texto(antes), "Álvarez Hermanos");

    // Filtered: the rows are the ones that pass, read afresh.
    grid.SetTextoBusqueda("gar");
    EXPECT_EQ(t->rowCount(), 2);
    EXPECT_EQ(Texto(t->cellAt(0, 0)), "Distribuidora Garza");
    EXPECT_EQ(Texto(t->cellAt(1, 0)), "Garibay Textiles");
    grid.SetTextoBusqueda("");

    // Selection: the grid's rows, both ways.
    grid.LimpiarSeleccion();
    grid.SeleccionarRowids({12, 14});
    EXPECT_EQ(t->selectedRows(), QList<int>({1, 3}));
    EXPECT_EQ(t->selectedRowCount(), 2);
    EXPECT_EQ(t->selectedCellCount(), 12);
    EXPECT_TRUE(t->isRowSelected(3));
    EXPECT_FALSE(t->isRowSelected(2));
    EXPECT_TRUE(t->cellAt(1, 2)->state().selected);
    EXPECT_FALSE(t->cellAt(2, 2)->state().selected);
    EXPECT_TRUE(t->selectRow(5));
    EXPECT_TRUE(t->unselectRow(1));
    EXPECT_EQ(grid.RowidsSeleccionados(), (V{14, 16}));

    // Grouped: a group row reads as its caption, and is no selectable data row.
    grid.Agrupar(1);
    ASSERT_TRUE(grid.Modelo().EsGrupo(0));
    EXPECT_EQ(Texto(t->cellAt(0, 0)), grid.Modelo().TextoGrupo(0));
    EXPECT_EQ(t->rowDescription(0), grid.Modelo().TextoGrupo(0));
    EXPECT_FALSE(t->cellAt(0, 0)->state().selectable);
    EXPECT_FALSE(t->selectRow(0));
}

TEST_F(WidgetGrid, AccesibleConElFocoYElPanelDeBusqueda) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(a, nullptr);
    Clic(2, Qt::NoModifier, 1); // Comercial Gómez, Estado
    ASSERT_TRUE(grid.hasFocus());
    QAccessibleInterface* foco = a->focusChild();
    EXPECT_EQ(Texto(foco), "Jalisco");
    ASSERT_NE(foco, nullptr);
    EXPECT_TRUE(foco->state().focused);

    // The find panel's text box has a name and a place among the grid's children.
    grid.SetPanelBusquedaVisible(true);
    QAccessibleInterface* caja = QAccessible::queryAccessibleInterface(grid.EditorBusqueda());
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(caja->role(), QAccessible::EditableText);
    EXPECT_EQ(caja->text(QAccessible::Name), "Buscar");
    QAccessibleInterface* panel = caja->parent();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), a);
    const int i = a->indexOfChild(panel);
    ASSERT_GE(i, 0);
    EXPECT_EQ(a->child(i), panel);
    // the filter-row boxes are named after their columns
    grid.SetFilaFiltroVisible(true);
    QAccessibleInterface* filtro = QAccessible::queryAccessibleInterface(grid.EditorFiltro(1));
    ASSERT_NE(filtro, nullptr);
    EXPECT_EQ(filtro->text(QAccessible::Name), "Filtrar Estado");
}

// ------------------------------------------------------------------ the widget over its model

// The layout file: written and read by the widget, applied to the model.
TEST_F(ModeloGrid, DisenoIdaYVuelta) {
    modelo.SetAnchoColumna(0, 250);
    modelo.MoverColumna(4, 0); // rating before the name
    modelo.SetColumnaOculta(1, true);
    modelo.SetBandaOculta(1, true);
    modelo.SetOrden({{2, true}});
    modelo.Agrupar(1);
    modelo.Agrupar(3);
    modelo.SetTextoBusqueda("gar");
    modelo.SetFiltroColumna(0, "d");
    const QString ruta = QDir::temp().filePath("tarvex-grid-diseno.json");
    TGridBandas escribe;
    escribe.SetColumnas(Bandas(), Columnas());
    QString error;
    ASSERT_TRUE(escribe.Modelo().AplicarDiseno(modelo.Diseno(), error)) << error.toStdString();
    escribe.SetFiltroColumna(0, "zz");
    ASSERT_TRUE(escribe.GuardarDiseno(ruta)) << escribe.UltimoError().toStdString();

    TGridBandas lee;
    lee.SetColumnas(Bandas(), Columnas());
    lee.SetFuente(&fuente);
    ASSERT_TRUE(lee.RestaurarDiseno(ruta)) << lee.UltimoError().toStdString();
    TGridModelo& m = lee.Modelo();
    EXPECT_EQ(m.Columnas()[0].ancho, 250);
    EXPECT_EQ(m.OrdenColumnas().mid(0, 3), (QVector<int>{4, 0, 1}));
    EXPECT_TRUE(m.Columnas()[1].oculta);
    EXPECT_TRUE(m.Bandas()[1].oculta);
    EXPECT_EQ(m.Orden(), (QVector<TGridNivel>{{2, true}}));
    EXPECT_EQ(m.Grupos(), (QVector<TGridNivel>{{1, false}, {3, false}}));
    EXPECT_FALSE(m.HayFiltro()); // never a filter
    EXPECT_EQ(m.FilasFiltradas(), 6);
    EXPECT_FALSE(testsupport::ReadFile(ruta).contains("zz"));

    // A never-offered column stays hidden whatever the file says; unknown names are skipped.
    QJsonObject raiz = QJsonDocument::fromJson(m.Diseno()).object();
    QJsonArray cols = raiz.value("columnas").toArray();
    for (int i = 0; i < cols.size(); ++i) {
        QJsonObject o = cols[i].toObject();
        if (o.value("nombre").toString() == "COLOR")
            o.insert("oculta", false);
        if (o.value("nombre").toString() == "EMPLEADOS")
            o.insert("nombre", "NO_EXISTE");
        cols[i] = o;
    }
    raiz.insert("columnas", cols);
    const QByteArray conColor = QJsonDocument(raiz).toJson();
    EXPECT_TRUE(m.AplicarDiseno(conColor, error)) << error.toStdString();
    EXPECT_TRUE(m.Columnas()[6].oculta);

    // A damaged or foreign file changes nothing.
    const int ancho = m.Columnas()[0].ancho;
    EXPECT_FALSE(m.AplicarDiseno("{ \"formato\": ", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(m.AplicarDiseno("{\"otra\": 1}", error));
    EXPECT_EQ(m.Columnas()[0].ancho, ancho);
    EXPECT_EQ(m.Grupos().size(), 2);
    // A missing file: false and no message.
    EXPECT_FALSE(lee.RestaurarDiseno(QDir::temp().filePath("no-existe-tarvex.json")));
    EXPECT_TRUE(lee.UltimoError().isEmpty());
    QFile::remove(ruta);
}

// The background building stops before the owner changes the data, none starts again until the
// refresh, and the results after the refresh match the new data.
TEST(CachesEnSegundoPlano, ElAvisoAntesDeCambiarDetieneLaLectura) {
    TFuenteMemoria f;
    LlenarGrande(f, TGridModelo::kFilasCalentamiento + 5000, 3);
    TGridBandas grid;
    grid.SetColumnas(Bandas(), Columnas());
    grid.SetFuente(&f); // large: the caches are built in the background
    grid.SetTextoBusqueda("garc");
    EXPECT_EQ(grid.FilasFiltradas(), Contar(f, "Gárcia"));
    grid.SetTextoBusqueda("");

    grid.AntesDeCambiarFuente();
    EXPECT_FALSE(grid.Modelo().Calentando());
    grid.Modelo().IniciarCalentamiento(); // not while the data is changing
    EXPECT_FALSE(grid.Modelo().Calentando());
    for (int i = 0; i < f.Filas(); i += 3)
        f.filas[i][cNombre] = QStringLiteral("Cambiada %1 Gárcia").arg(i);
    f.filas.remove(0, 100);
    f.rowids.remove(0, 100);
    grid.Refrescar();
    grid.SetTextoBusqueda("garc");
    EXPECT_EQ(grid.FilasFiltradas(), Contar(f, "Gárcia"));
    grid.SetTextoBusqueda("cambiada");
    EXPECT_EQ(grid.FilasFiltradas(), Contar(f, "Cambiada"));

    // One row, during the background building of the other columns.
    grid.SetTextoBusqueda("");
    grid.Refrescar();
    grid.AntesDeCambiarFuente();
    f.filas[5][cNombre] = "Única Gárcia";
    grid.RefrescarFila(f.rowids[5]);
    grid.SetTextoBusqueda("unica");
    EXPECT_EQ(grid.FilasFiltradas(), 1);
    EXPECT_EQ(grid.Modelo().FilaFuente(0), 5);

    // A grid destroyed while it builds stops its threads first.
    grid.SetTextoBusqueda("");
    grid.Refrescar();
    auto otro = std::make_unique<TGridBandas>();
    otro->SetColumnas(Bandas(), Columnas());
    otro->SetFuente(&f);
    otro.reset();
}
