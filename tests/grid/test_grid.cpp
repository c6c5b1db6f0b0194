// The banded grid: its view model (find panel, filter row, check-box filter, groups, sort,
// selection, incremental search, layout) and the widget (keyboard, mouse, clipboard, painting).
#include "FuenteMemoria.h"
#include "TestSupport.h"
#include "widgets/uGridBandas.h"
#include "widgets/uGridModelo.h"
#include "widgets/uGridTexto.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

namespace {

enum { cNombre, cEstado, cEmpleados, cExportador, cCalificacion, cFecha, cColor };

QDateTime Fecha(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(10, 30), Qt::UTC);
}

void Llenar(TFuenteMemoria& f) {
    f.Agregar(11,
              {"Álvarez Hermanos", "Jalisco", qint64(10), true, qint64(3), Fecha(2023, 1, 5), {}});
    f.Agregar(
        12, {"ALVARADO y Cía", "Nuevo León", qint64(250), false, qint64(5), Fecha(2022, 6, 1), {}});
    f.Agregar(13, {"Comercial Gómez", "Jalisco", qint64(40), {}, qint64(0), {}, "zzz"});
    f.Agregar(14,
              {"Distribuidora Garza", "Sonora", qint64(7), true, qint64(1), Fecha(2021, 3, 9), {}});
    f.Agregar(
        15,
        {"Garibay Textiles", "Nuevo León", qint64(120), false, qint64(4), Fecha(2023, 1, 5), {}});
    f.Agregar(16, {"Ángeles del Norte", {}, qint64(15), true, qint64(2), Fecha(2020, 12, 31), {}});
}

QVector<TGridBanda> Bandas() {
    return {{"general", "Información General", false, {}},
            {"especifica", "Información Específica", false, {}}};
}

QVector<TGridColumna> Columnas() {
    QVector<TGridColumna> c;
    c.append({"NOMBRE", cNombre, "Razón social", 200, 0, false, false, TGridTipo::Texto, {}});
    c.append({"ESTADO", cEstado, "Estado", 100, 0, false, false, TGridTipo::Texto, {}});
    c.append({"EMPLEADOS", cEmpleados, "Empleados", 90, 1, false, false, TGridTipo::Entero, {}});
    c.append(
        {"EXPORTADOR", cExportador, "Exportador", 80, 1, false, false, TGridTipo::Booleano, {}});
    c.append({"CALIFICACION",
              cCalificacion,
              "Calificación",
              90,
              0,
              false,
              false,
              TGridTipo::Calificacion,
              {}});
    c.append(
        {"FECHA", cFecha, "Actualizado el", 100, 1, false, false, TGridTipo::Fecha, "dd-MMM-yyyy"});
    c.append({"COLOR", cColor, "Color", 100, 0, true, true, TGridTipo::Texto, {}});
    return c;
}

// The rowids of the shown data rows, in order.
std::vector<int64_t> Mostradas(TGridModelo& m) {
    std::vector<int64_t> r;
    for (int v = 0; v < m.FilasVista(); ++v)
        if (!m.EsGrupo(v))
            r.push_back(m.Fuente()->Rowid(m.FilaFuente(v)));
    return r;
}

std::vector<int64_t> Rowids(TGridModelo& m, const std::vector<int>& filas) {
    std::vector<int64_t> r;
    for (int f : filas)
        r.push_back(m.Fuente()->Rowid(f));
    return r;
}

class ModeloGrid : public ::testing::Test {
protected:
    void SetUp() override {
        Llenar(fuente);
        modelo.SetColumnas(Bandas(), Columnas());
        modelo.SetFuente(&fuente);
    }
    TFuenteMemoria fuente;
    TGridModelo modelo;
};

using V = std::vector<int64_t>;

} // namespace

TEST(GridTexto, PlegadoSinAcentosNiMayusculas) {
    EXPECT_EQ(GridPlegar("Ángel ÑANDÚ Über"), "angel nandu uber");
    EXPECT_EQ(GridPlegar("ALVARADO y Cía"), "alvarado y cia");
    EXPECT_EQ(GridPlegar(""), "");
    int ini = 0, largo = 0;
    GridBuscarPlegado("Distribuidora GÁRZA", "garza", false, ini, largo);
    EXPECT_EQ(ini, 14);
    EXPECT_EQ(largo, 5);
    GridBuscarPlegado("Distribuidora Garza", "garza", true, ini, largo);
    EXPECT_EQ(ini, -1);
}

TEST_F(ModeloGrid, PanelDeBusquedaEnColumnasVisibles) {
    struct Caso {
        const char* texto;
        V esperado;
    };
    const Caso casos[] = {
        {"alva", {11, 12}}, // accents and case ignored
        {"LEON", {12, 15}}, // "León" in another column
        {"  garza ", {14}}, // the text is trimmed
        {"250", {12}},      // integers are searched by their text
        {"zzz", {}},        // hidden columns are not searched
        {"", {11, 12, 13, 14, 15, 16}},
    };
    for (const auto& c : casos) {
        modelo.SetTextoBusqueda(QString::fromUtf8(c.texto));
        EXPECT_EQ(Mostradas(modelo), c.esperado) << c.texto;
    }
    modelo.SetTextoBusqueda("hermanos");
    EXPECT_TRUE(modelo.HayFiltro());
    modelo.SetColumnaOculta(0, true); // the name column leaves the search
    EXPECT_EQ(Mostradas(modelo), V{});
}

TEST_F(ModeloGrid, BusquedaQueCreceYSeAcortaDaLoMismoQueDeCero) {
    const char* pasos[] = {"g", "ga", "gar", "ga", "g", "go", "gom", "", "ri", "rib"};
    for (const char* p : pasos) {
        modelo.SetTextoBusqueda(p);
        const V incremental = Mostradas(modelo);
        TGridModelo nuevo;
        nuevo.SetColumnas(Bandas(), Columnas());
        nuevo.SetFuente(&fuente);
        nuevo.SetTextoBusqueda(p);
        EXPECT_EQ(incremental, Mostradas(nuevo)) << p;
    }
}

TEST_F(ModeloGrid, FilaDeFiltroPorInicioDelTexto) {
    struct Caso {
        int columna;
        const char* texto;
        V esperado;
    };
    const Caso casos[] = {
        {0, "al", {11, 12}}, // "Comercial" holds "al" but does not begin with it
        {0, "ÁNG", {16}},       {1, "jal", {11, 13}}, {1, "nuevo l", {12, 15}},
        {2, "1", {11, 15, 16}}, // 10, 120, 15
        {5, "05-", {11, 15}},   // the date as shown
        {4, "5", {12}},         // rating by its number
        {0, "x", {}},
    };
    for (const auto& c : casos) {
        modelo.LimpiarFiltros();
        modelo.SetFiltroColumna(c.columna, QString::fromUtf8(c.texto));
        EXPECT_EQ(Mostradas(modelo), c.esperado) << c.columna << " " << c.texto;
        EXPECT_EQ(modelo.FilasFiltradas(), int(c.esperado.size()));
    }
    // Two boxes: both must match; the find text narrows further.
    modelo.LimpiarFiltros();
    modelo.SetFiltroColumna(0, "c");
    modelo.SetFiltroColumna(1, "jal");
    EXPECT_EQ(Mostradas(modelo), V{13});
    modelo.SetTextoBusqueda("gomez");
    EXPECT_EQ(Mostradas(modelo), V{13});
    modelo.SetTextoBusqueda("sonora");
    EXPECT_EQ(Mostradas(modelo), V{});
    modelo.LimpiarFiltros();
    EXPECT_FALSE(modelo.HayFiltro());
    EXPECT_EQ(modelo.FilasFiltradas(), 6);
}

TEST_F(ModeloGrid, FiltroDeCasilla) {
    modelo.SetFiltroCasilla(3, TGridFiltroCasilla::Marcado);
    EXPECT_EQ(Mostradas(modelo), (V{11, 14, 16}));
    modelo.SetFiltroCasilla(3, TGridFiltroCasilla::SinMarcar); // Null counts as unchecked
    EXPECT_EQ(Mostradas(modelo), (V{12, 13, 15}));
    modelo.SetFiltroColumna(3, "x"); // a check-box column has no text filter
    EXPECT_EQ(Mostradas(modelo), (V{12, 13, 15}));
    modelo.SetFiltroCasilla(3, TGridFiltroCasilla::Todos);
    EXPECT_EQ(Mostradas(modelo).size(), 6u);
    EXPECT_FALSE(modelo.HayFiltro());
}

TEST_F(ModeloGrid, OrdenEstableYSinAcentos) {
    modelo.SetOrden({{1, false}});
    EXPECT_EQ(Mostradas(modelo), (V{16, 11, 13, 12, 15, 14})); // Null first, ties in source order
    modelo.SetOrden({{1, true}});
    EXPECT_EQ(Mostradas(modelo), (V{14, 12, 15, 11, 13, 16}));
    modelo.SetOrden({{1, false}, {2, true}});
    EXPECT_EQ(Mostradas(modelo), (V{16, 13, 11, 12, 15, 14}));
    modelo.SetOrden({{0, false}});
    EXPECT_EQ(Mostradas(modelo), (V{12, 11, 16, 13, 14, 15})); // alvarado < alvarez < angeles
    modelo.SetOrden({{5, false}});
    EXPECT_EQ(Mostradas(modelo), (V{13, 16, 14, 12, 11, 15})); // dates by day, Null first
    modelo.OrdenarPor(2, false);
    EXPECT_EQ(Mostradas(modelo), (V{14, 11, 16, 13, 15, 12}));
    modelo.OrdenarPor(2, false); // a second click turns it around
    EXPECT_EQ(Mostradas(modelo), (V{12, 15, 13, 16, 11, 14}));
    modelo.SetTextoBusqueda("a"); // the filter keeps the sorted order
    EXPECT_EQ(Mostradas(modelo), (V{12, 15, 13, 16, 11, 14}));
}

TEST_F(ModeloGrid, GruposConCuentasYExpansion) {
    modelo.Agrupar(1);
    ASSERT_EQ(modelo.FilasVista(), 4); // collapsed at first
    QStringList textos;
    for (int v = 0; v < 4; ++v) {
        EXPECT_TRUE(modelo.EsGrupo(v));
        textos << modelo.TextoGrupo(v);
    }
    EXPECT_EQ(textos, (QStringList{"Estado: (vacío) (1)", "Estado: Jalisco (2)",
                                   "Estado: Nuevo León (2)", "Estado: Sonora (1)"}));
    modelo.Expandir(1, true);
    EXPECT_EQ(modelo.FilasVista(), 6);
    EXPECT_EQ(Mostradas(modelo), (V{11, 13}));

    // A second level: each group of Estado splits by Exportador.
    modelo.Agrupar(3);
    modelo.ExpandirTodo(true);
    std::vector<std::pair<int, int>> niveles; // level, count of each group row
    for (int v = 0; v < modelo.FilasVista(); ++v)
        if (modelo.EsGrupo(v))
            niveles.push_back({modelo.Grupo(v).nivel, modelo.Grupo(v).cuenta});
    const std::vector<std::pair<int, int>> esperado = {{0, 1}, {1, 1}, {0, 2}, {1, 1}, {1, 1},
                                                       {0, 2}, {1, 2}, {0, 1}, {1, 1}};
    EXPECT_EQ(niveles, esperado);
    EXPECT_EQ(modelo.FilasVista(), 9 + 6);

    // The filter changes the counts; collapsed state is kept by value across the filter.
    modelo.Desagrupar(3);
    modelo.ExpandirTodo(false);
    modelo.Expandir(2, true); // Nuevo León
    modelo.SetTextoBusqueda("a");
    modelo.SetTextoBusqueda("al");
    ASSERT_EQ(modelo.FilasVista(), 3); // "al" also matches "Jalisco" and "Comercial"
    EXPECT_EQ(modelo.TextoGrupo(0), "Estado: Jalisco (2)");
    EXPECT_EQ(modelo.TextoGrupo(1), "Estado: Nuevo León (1)");
    EXPECT_TRUE(modelo.Grupo(1).expandido);
    EXPECT_EQ(Mostradas(modelo), V{12});
    modelo.LimpiarGrupos();
    EXPECT_EQ(Mostradas(modelo), (V{11, 12, 13}));
}

TEST_F(ModeloGrid, SeleccionSobreviveAlFiltroYNuncaIncluyeGrupos) {
    ASSERT_EQ(modelo.SeleccionarRowids({11, 14, 999}), 2);
    modelo.SetTextoBusqueda("gar");
    EXPECT_EQ(Rowids(modelo, modelo.FilasSeleccionadas()), V{14});
    EXPECT_EQ(modelo.CuentaSeleccionadas(), 1);
    modelo.SetTextoBusqueda("");
    EXPECT_EQ(Rowids(modelo, modelo.FilasSeleccionadas()), (V{11, 14}));
    modelo.SetOrden({{0, true}}); // shown order
    EXPECT_EQ(Rowids(modelo, modelo.FilasSeleccionadas()), (V{14, 11}));

    modelo.LimpiarSeleccion();
    modelo.SetOrden({});
    modelo.Agrupar(1);
    modelo.Expandir(1, true); // Jalisco
    modelo.SeleccionarTodo(); // the shown data rows only
    EXPECT_EQ(Rowids(modelo, modelo.FilasSeleccionadas()), (V{11, 13}));
    modelo.SeleccionarRango(0, modelo.FilasVista() - 1);
    EXPECT_EQ(modelo.CuentaSeleccionadas(), 2);
    modelo.ExpandirTodo(true);
    modelo.LimpiarSeleccion();
    modelo.SeleccionarTodo();
    EXPECT_EQ(modelo.CuentaSeleccionadas(), 6);
    EXPECT_EQ(modelo.FilasSeleccionadas().size(), 6u);
    for (int f : modelo.FilasSeleccionadas())
        EXPECT_GE(f, 0);
}

TEST_F(ModeloGrid, BusquedaIncremental) {
    EXPECT_EQ(modelo.BuscarIncremental(0, "c", 0), 2);
    EXPECT_EQ(modelo.BuscarIncremental(0, "an", 0), 5);    // "Ángeles"
    EXPECT_EQ(modelo.BuscarIncremental(0, "ALV", 1), 1);   // from the current row on
    EXPECT_EQ(modelo.BuscarIncremental(0, "alv", 2), 0);   // wraps around
    EXPECT_EQ(modelo.BuscarIncremental(0, "herm", 0), -1); // the start of the text only
    EXPECT_EQ(modelo.BuscarIncremental(1, "son", 0), 3);
}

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

TEST_F(ModeloGrid, RefrescoConservaSeleccionPorRowid) {
    modelo.SeleccionarRowids({12, 15});
    int actual = 4; // rowid 15
    fuente.filas.removeAt(0);
    fuente.rowids.removeAt(0);
    fuente.Agregar(17, {"Nueva Empresa", "Jalisco", qint64(1), false, qint64(0), {}, {}});
    modelo.Refrescar({&actual});
    EXPECT_EQ(actual, 3);
    EXPECT_EQ(Rowids(modelo, modelo.FilasSeleccionadas()), (V{12, 15}));
    modelo.SetTextoBusqueda("nueva");
    EXPECT_EQ(Mostradas(modelo), V{17});
}

// Many rows go through the threaded paths; compare with a plain computation.
TEST(ModeloGridGrande, CoincideConUnCalculoDirecto) {
    TFuenteMemoria f;
    const QStringList estados = {"Jalisco", "Sonora", "Nuevo León", "Yucatán", "Oaxaca"};
    std::mt19937 rng(7);
    for (int i = 0; i < 30000; ++i)
        f.Agregar(i + 1,
                  {QStringLiteral("Empresa %1 %2").arg(i).arg(rng() % 2 ? "Gárcia" : "Lopez"),
                   estados[int(rng() % 5)],
                   qint64(rng() % 500),
                   bool(rng() % 2),
                   qint64(rng() % 6),
                   {},
                   {}});
    TGridModelo m;
    m.SetColumnas(Bandas(), Columnas());
    m.SetFuente(&f);
    m.SetTextoBusqueda("garc");
    int esperado = 0;
    for (int i = 0; i < f.Filas(); ++i)
        esperado += f.Texto(i, 0).contains("Gárcia");
    EXPECT_EQ(m.FilasFiltradas(), esperado);
    m.Agrupar(1);
    int suma = 0;
    for (int v = 0; v < m.FilasVista(); ++v)
        suma += m.Grupo(v).cuenta;
    EXPECT_EQ(m.FilasVista(), 5);
    EXPECT_EQ(suma, esperado);
    m.LimpiarGrupos();
    m.SetOrden({{2, false}});
    int64_t antes = -1;
    for (int v = 0; v < m.FilasVista(); ++v) {
        const int64_t x = f.Numero(m.FilaFuente(v), cEmpleados);
        EXPECT_LE(antes, x);
        antes = x;
    }
}

// ------------------------------------------------------------------ refresh after changes

namespace {

// What the view shows: group rows (level, caption, expanded) and data rows (rowid), with the
// filtered and selected counts.
std::vector<std::string> Vista(TGridModelo& m) {
    std::vector<std::string> r;
    for (int v = 0; v < m.FilasVista(); ++v)
        r.push_back(m.EsGrupo(v) ? QStringLiteral("G%1 %2%3")
                                       .arg(m.Grupo(v).nivel)
                                       .arg(m.TextoGrupo(v), m.Grupo(v).expandido ? "+" : "-")
                                       .toStdString()
                                 : std::to_string(m.Fuente()->Rowid(m.FilaFuente(v))));
    r.push_back("filtradas " + std::to_string(m.FilasFiltradas()));
    r.push_back("seleccionadas " + std::to_string(m.CuentaSeleccionadas()));
    return r;
}

// A view with a filter, groups by Estado and a sort by name.
struct TConfiguracion {
    const char* nombre;
    const char* busqueda;
    int columnaFiltro;
    const char* filtro;
    TGridFiltroCasilla casilla;
};

void Configurar(TGridModelo& m, const TConfiguracion& c) {
    m.LimpiarFiltros();
    m.SetTextoBusqueda(QString::fromUtf8(c.busqueda));
    if (c.columnaFiltro >= 0)
        m.SetFiltroColumna(c.columnaFiltro, QString::fromUtf8(c.filtro));
    m.SetFiltroCasilla(cExportador, c.casilla);
    m.SetGrupos({{1, false}});
    m.SetOrden({{0, false}, {5, true}});
    m.ExpandirTodo(true);
}

// One change of the source, by rowid.
struct TCambio {
    const char* nombre;
    std::function<void(TFuenteMemoria&)> aplicar;
    int64_t rowid;
};

int Indice(const TFuenteMemoria& f, int64_t rowid) {
    return int(f.rowids.indexOf(rowid));
}

} // namespace

// The single-row refresh must leave the view exactly as a full refresh would: the same rows in
// the same order, the same groups and counts, the same filter and selection, and later searches
// and sorts that start from its state must agree too.
TEST(RefrescoDeUnaFila, DaLoMismoQueUnRefrescoCompleto) {
    auto poner = [](int64_t rowid, int campo, QVariant v) {
        return [=](TFuenteMemoria& f) { f.filas[Indice(f, rowid)][campo] = v; };
    };
    auto alta = [](int pos, int64_t rowid, QVector<QVariant> celdas) {
        return [=](TFuenteMemoria& f) {
            f.filas.insert(pos < 0 ? f.filas.size() : pos, celdas);
            f.rowids.insert(pos < 0 ? f.rowids.size() : pos, rowid);
        };
    };
    auto baja = [](int64_t rowid) {
        return [=](TFuenteMemoria& f) {
            const int i = Indice(f, rowid);
            f.filas.removeAt(i);
            f.rowids.removeAt(i);
        };
    };
    const TCambio cambios[] = {
        {"nombre nuevo", poner(13, cNombre, "Zapata Hermanos"), 13},
        {"nombre que pasa el filtro", poner(14, cNombre, "Garza y Alvarado"), 14},
        {"nombre igual plegado", poner(14, cNombre, "ÁLVAREZ HERMANOS"), 14},
        {"estado existente", poner(13, cEstado, "Sonora"), 13},
        {"estado nuevo", poner(11, cEstado, "Yucatán"), 11},
        {"estado a nulo", poner(12, cEstado, QVariant()), 12},
        {"único de su estado", poner(14, cEstado, "Jalisco"), 14},
        {"fecha y casilla", poner(15, cFecha, Fecha(2019, 2, 2)), 15},
        {"casilla", poner(12, cExportador, true), 12},
        {"sin cambio", [](TFuenteMemoria&) {}, 12},
        {"alta al final",
         alta(-1, 30,
              {"Abarrotes Núñez", "Sonora", qint64(3), true, qint64(2), Fecha(2024, 5, 1), {}}),
         30},
        {"alta en medio",
         alta(2, 31, {"Galería Alba", "Campeche", qint64(90), false, qint64(1), {}, {}}), 31},
        {"alta con valores repetidos",
         alta(0, 32, {"Comercial Gómez", "Jalisco", qint64(40), {}, qint64(0), {}, "zzz"}), 32},
        {"baja primera", baja(11), 11},
        {"baja en medio", baja(13), 13},
        {"baja última", baja(16), 16},
        {"baja único de su estado", baja(14), 14},
    };
    const TConfiguracion configuraciones[] = {
        {"búsqueda", "a", -1, "", TGridFiltroCasilla::Todos},
        {"fila de filtro y casilla", "", cNombre, "g", TGridFiltroCasilla::SinMarcar},
        {"sin filtro", "", -1, "", TGridFiltroCasilla::Todos},
    };
    for (const auto& conf : configuraciones)
        for (const auto& cambio : cambios) {
            SCOPED_TRACE(std::string(conf.nombre) + " / " + cambio.nombre);
            TFuenteMemoria fuente;
            Llenar(fuente);
            TGridModelo fila, completo;
            for (TGridModelo* m : {&fila, &completo}) {
                m->SetColumnas(Bandas(), Columnas());
                m->SetFuente(&fuente);
                Configurar(*m, conf);
                m->SeleccionarRowids({12, 14, 16});
                Vista(*m); // the state before the change is computed
            }
            fila.IniciarCalentamiento(); // background threads over the hidden column
            fila.AntesDeCambiarFuente();
            EXPECT_FALSE(fila.Calentando());
            cambio.aplicar(fuente);
            int actual = 3;
            EXPECT_TRUE(fila.RefrescarFila(cambio.rowid, {&actual}));
            completo.Refrescar();
            TGridModelo nuevo; // from scratch
            nuevo.SetColumnas(Bandas(), Columnas());
            nuevo.SetFuente(&fuente);
            Configurar(nuevo, conf);
            nuevo.SeleccionarRowids({12, 14, 16});
            const auto esperado = Vista(nuevo);
            EXPECT_EQ(Vista(fila), esperado);
            EXPECT_EQ(Vista(completo), esperado);
            EXPECT_EQ(actual < 0 ? -1 : fuente.rowids[actual],
                      cambio.rowid == 14 && QString(cambio.nombre).startsWith("baja") ? -1 : 14);
            // Searches that narrow or widen from the refreshed state, and another sort.
            for (const char* t : {"al", "alv", "", "g"}) {
                for (TGridModelo* m : {&fila, &nuevo})
                    m->SetTextoBusqueda(t);
                EXPECT_EQ(Vista(fila), Vista(nuevo)) << t;
            }
            for (TGridModelo* m : {&fila, &nuevo}) {
                m->SetOrden({{0, true}});
                m->LimpiarGrupos();
            }
            EXPECT_EQ(Vista(fila), Vista(nuevo));
        }
}

TEST(RefrescoDeUnaFila, OtroCambioReleeTodo) {
    TFuenteMemoria fuente;
    Llenar(fuente);
    TGridModelo m;
    m.SetColumnas(Bandas(), Columnas());
    m.SetFuente(&fuente);
    m.SetOrden({{0, false}});
    m.SeleccionarRowids({15});
    Vista(m);
    // Two rows gone at once: not a single-row change.
    fuente.filas.remove(0, 2);
    fuente.rowids.remove(0, 2);
    int actual = 4; // rowid 15
    EXPECT_FALSE(m.RefrescarFila(11, {&actual}));
    EXPECT_EQ(actual, 2);
    EXPECT_EQ(Mostradas(m), (V{16, 13, 14, 15}));
    EXPECT_EQ(Rowids(m, m.FilasSeleccionadas()), V{15});
    // A rowid the grid never had and the source does not hold: nothing to do.
    EXPECT_TRUE(m.RefrescarFila(999));
    EXPECT_EQ(Mostradas(m), (V{16, 13, 14, 15}));
}

TEST(RefrescoCompleto, SinCambiosConservaOrdenYConCambiosReordena) {
    TFuenteMemoria fuente;
    Llenar(fuente);
    TGridModelo m;
    m.SetColumnas(Bandas(), Columnas());
    m.SetFuente(&fuente);
    m.SetOrden({{0, false}});
    m.SetTextoBusqueda("a");
    const V antes = Mostradas(m);
    m.Refrescar();
    EXPECT_EQ(Mostradas(m), antes);
    // Same rowids, a sorted value changed: the order follows it.
    fuente.filas[Indice(fuente, 12)][cNombre] = "Zamora y Cía";
    m.Refrescar();
    EXPECT_EQ(Mostradas(m), (V{11, 16, 13, 14, 15, 12}));
    m.SetTextoBusqueda("zam");
    EXPECT_EQ(Mostradas(m), V{12});
}

namespace {

void LlenarGrande(TFuenteMemoria& f, int n, unsigned semilla) {
    const QStringList estados = {"Jalisco", "Sonora", "Nuevo León", "Yucatán", "Oaxaca"};
    std::mt19937 rng(semilla);
    for (int i = 0; i < n; ++i)
        f.Agregar(i + 1,
                  {QStringLiteral("Empresa %1 %2").arg(i).arg(rng() % 2 ? "Gárcia" : "Lopez"),
                   estados[int(rng() % 5)],
                   qint64(rng() % 500),
                   bool(rng() % 2),
                   qint64(rng() % 6),
                   {},
                   {}});
}

int Contar(const TFuenteMemoria& f, const QString& texto) {
    int n = 0;
    for (int i = 0; i < f.Filas(); ++i)
        n += f.Texto(i, cNombre).contains(texto);
    return n;
}

} // namespace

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

// Built in the background or on demand, with a step waiting for a column half built: the same
// results as a direct computation.
TEST(CachesEnSegundoPlano, MismoResultadoQueSinElSegundoPlano) {
    TFuenteMemoria f;
    LlenarGrande(f, 30000, 9);
    TGridModelo con, sin;
    for (TGridModelo* m : {&con, &sin}) {
        m->SetColumnas(Bandas(), Columnas());
        m->SetFuente(&f);
    }
    con.IniciarCalentamiento();
    con.SetOrden({{cEmpleados, true}, {cNombre, false}});
    sin.SetOrden({{cEmpleados, true}, {cNombre, false}});
    con.SetTextoBusqueda("lopez");
    sin.SetTextoBusqueda("lopez");
    EXPECT_EQ(Mostradas(con), Mostradas(sin));
    EXPECT_EQ(con.FilasFiltradas(), Contar(f, "Lopez"));
    con.Agrupar(cEstado);
    sin.Agrupar(cEstado);
    EXPECT_EQ(Vista(con), Vista(sin));
    con.DetenerCalentamiento();
    EXPECT_FALSE(con.Calentando());
}

// ------------------------------------------------------------------ the widget

namespace {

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
        if (!sel && fila == 3)
            texto = QColor(200, 0, 0);
        if (columna == 1) {
            fondo = fila % 2 ? QColor(246, 252, 247) : QColor(251, 241, 240);
            texto = Qt::black;
        }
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
