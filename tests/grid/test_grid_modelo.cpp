// The banded grid's view model: find panel, filter row, check-box filter, groups, sort,
// selection, incremental search, refreshes and the caches built in the background.
#include "DatosGrid.h"
#include "FuenteMemoria.h"
#include "grid/uGridModelo.h"
#include "grid/uGridTexto.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace datosgrid;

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

namespace {

// The memory source with a version per field, moved as the company data set moves it: a field
// whose cells changed gets a new version, and every field does when rows came or left. Without
// versions it answers 0, as a source that keeps none.
class TFuenteVersionada : public TFuenteMemoria {
public:
    bool conVersiones = true;
    std::vector<uint64_t> versiones = std::vector<uint64_t>(8, 1);
    uint64_t siguiente = 2;

    uint64_t VersionCampo(int campo) const override {
        return conVersiones ? versiones[size_t(campo)] : 0;
    }
    void Cambiar(const std::function<void(TFuenteMemoria&)>& cambio) {
        const auto filasAntes = filas;
        const auto rowidsAntes = rowids;
        cambio(*this);
        for (int c = 0; c < int(versiones.size()); ++c) {
            bool distinto = rowids != rowidsAntes;
            for (int r = 0; !distinto && r < filas.size(); ++r)
                distinto = filas[r].value(c) != filasAntes[r].value(c);
            if (distinto)
                versiones[size_t(c)] = siguiente++;
        }
    }
};

// A view whose sort, groups, filter or find text may be on the column that changes.
struct TVistaDe {
    const char* nombre;
    std::function<void(TGridModelo&)> configurar;
};

// A change of some companies and the rowids handed to the refresh.
struct TCambioVarias {
    const char* nombre;
    std::function<void(TFuenteMemoria&)> aplicar;
    V rowids;
};

std::function<void(TFuenteMemoria&)> Poner(V rowids, int campo, QVariant v) {
    return [=](TFuenteMemoria& f) {
        for (int64_t r : rowids)
            f.filas[Indice(f, r)][campo] = v;
    };
}

std::function<void(TFuenteMemoria&)> Quitar(V rowids) {
    return [=](TFuenteMemoria& f) {
        for (int64_t r : rowids) {
            const int i = Indice(f, r);
            f.filas.removeAt(i);
            f.rowids.removeAt(i);
        }
    };
}

std::function<void(TFuenteMemoria&)> Ambos(std::function<void(TFuenteMemoria&)> a,
                                           std::function<void(TFuenteMemoria&)> b) {
    return [=](TFuenteMemoria& f) {
        a(f);
        b(f);
    };
}

const TVistaDe kVistas[] = {
    {"ordenada por calificación",
     [](TGridModelo& m) {
         m.SetOrden({{cCalificacion, true}});
     }},
    {"ordenada por estado y nombre",
     [](TGridModelo& m) {
         m.SetOrden({{cEstado, false}, {cNombre, true}});
     }},
    {"agrupada por estado",
     [](TGridModelo& m) {
         m.SetGrupos({{cEstado, false}});
         m.SetOrden({{cNombre, false}});
         m.ExpandirTodo(true);
     }},
    {"agrupada por calificación, contraída",
     [](TGridModelo& m) {
         m.SetGrupos({{cCalificacion, true}});
         m.ExpandirTodo(false);
     }},
    {"filtrada por estado", [](TGridModelo& m) { m.SetFiltroColumna(cEstado, "j"); }},
    {"filtrada por casilla",
     [](TGridModelo& m) { m.SetFiltroCasilla(cExportador, TGridFiltroCasilla::Marcado); }},
    {"búsqueda", [](TGridModelo& m) { m.SetTextoBusqueda("al"); }},
    {"búsqueda, agrupada y ordenada",
     [](TGridModelo& m) {
         m.SetTextoBusqueda("a");
         m.SetGrupos({{cEstado, false}});
         m.SetOrden({{cCalificacion, false}});
         m.ExpandirTodo(true);
     }},
    {"sin nada", [](TGridModelo&) {}},
};

const TCambioVarias kCambiosVarias[] = {
    {"calificación de varias", Poner({11, 13, 14}, cCalificacion, qint64(5)), {11, 13, 14}},
    {"calificación quitada", Poner({12, 15}, cCalificacion, qint64(0)), {12, 15}},
    {"color de varias", Poner({11, 12, 16}, cColor, "#FF0000"), {11, 12, 16}},
    {"estado de varias", Poner({11, 13, 16}, cEstado, "Sonora"), {11, 13, 16}},
    {"estado nuevo y a nulo",
     Ambos(Poner({12}, cEstado, "Yucatán"), Poner({15}, cEstado, QVariant())),
     {12, 15}},
    {"nombres que salen y entran en la búsqueda",
     Ambos(Poner({11}, cNombre, "Zapata"), Poner({14}, cNombre, "Alcázar Hermanos")),
     {11, 14}},
    {"casilla de varias", Poner({11, 14, 13}, cExportador, false), {11, 13, 14}},
    {"bajas seleccionadas", Quitar({12, 14}), {12, 14}},
    {"baja de la actual y otra", Quitar({14, 15}), {14, 15}},
    {"bajas de grupos de uno", Quitar({14, 16}), {14, 16}},
    {"bajas y cambios", Ambos(Quitar({11}), Poner({13}, cEstado, "Sonora")), {11, 13}},
    {"todas", Quitar({11, 12, 13, 14, 15, 16}), {11, 12, 13, 14, 15, 16}},
    {"rowids ajenos y repetidos", Poner({13}, cCalificacion, qint64(4)), {13, 999, 13}},
    {"sin cambio", [](TFuenteMemoria&) {}, {12, 15}},
};

} // namespace

// Refreshing a set of rows in one pass must leave the view exactly as a full refresh would: the
// same rows in the same order, the same groups and counts, the same filter and selection, the
// current row mapped the same way, and later changes, searches and sorts that start from its
// state must agree too. With and without field versions (a cache of an unchanged field is kept).
TEST(RefrescoDeVariasFilas, DaLoMismoQueUnRefrescoCompleto) {
    for (const bool versiones : {true, false})
        for (const auto& vista : kVistas)
            for (const auto& cambio : kCambiosVarias) {
                SCOPED_TRACE(std::string(versiones ? "con versiones / " : "sin versiones / ") +
                             vista.nombre + " / " + cambio.nombre);
                TFuenteVersionada fuente;
                fuente.conVersiones = versiones;
                Llenar(fuente);
                auto preparar = [&](TGridModelo& m) {
                    m.SetColumnas(Bandas(), Columnas());
                    m.SetFuente(&fuente);
                    vista.configurar(m);
                    m.SeleccionarRowids({12, 14, 16});
                };
                TGridModelo varias, completo;
                for (TGridModelo* m : {&varias, &completo}) {
                    preparar(*m);
                    Vista(*m); // the state before the change is computed
                }
                varias.IniciarCalentamiento();
                varias.AntesDeCambiarFuente();
                fuente.Cambiar(cambio.aplicar);
                int actual = 3, actualCompleto = 3; // rowid 14
                EXPECT_TRUE(varias.RefrescarFilas(cambio.rowids, {&actual}));
                completo.Refrescar({&actualCompleto});
                TGridModelo nuevo;
                preparar(nuevo);
                const auto esperado = Vista(nuevo);
                EXPECT_EQ(Vista(varias), esperado);
                EXPECT_EQ(Vista(completo), esperado);
                EXPECT_EQ(actual, actualCompleto);
                EXPECT_EQ(varias.RowidsSeleccionados(), nuevo.RowidsSeleccionados());
                EXPECT_EQ(varias.FilaDeRowid(15), nuevo.FilaDeRowid(15));

                // A second change from the state the first one left.
                V quedan;
                for (int64_t r : {11, 12, 13, 15})
                    if (Indice(fuente, r) >= 0)
                        quedan.push_back(r);
                varias.AntesDeCambiarFuente();
                fuente.Cambiar(Ambos(Poner(quedan, cCalificacion, qint64(2)),
                                     Poner(quedan, cEstado, "Jalisco")));
                EXPECT_TRUE(varias.RefrescarFilas(quedan));
                nuevo.Refrescar();
                EXPECT_EQ(Vista(varias), Vista(nuevo));

                // Searches that narrow or widen from the refreshed state, and another sort.
                for (const char* t : {"al", "alv", "", "g"}) {
                    for (TGridModelo* m : {&varias, &nuevo})
                        m->SetTextoBusqueda(t);
                    EXPECT_EQ(Vista(varias), Vista(nuevo)) << t;
                }
                for (TGridModelo* m : {&varias, &nuevo}) {
                    m->SetOrden({{cNombre, true}});
                    m->LimpiarGrupos();
                }
                EXPECT_EQ(Vista(varias), Vista(nuevo));
            }
}

// Many rows of a large source: a changed column with many distinct values is built again rather
// than updated row by row, and many changed rows of a sorted column sort again; a few hundred
// are merged into the order. Either way the view is the one a fresh model shows.
TEST(RefrescoDeVariasFilas, MuchasFilasDeUnaFuenteGrande) {
    struct Caso {
        const char* nombre;
        int campo;
        int cada; // every how many rows one changes
    };
    const Caso casos[] = {
        {"todos los nombres", cNombre, 1},
        {"un nombre de cada siete", cNombre, 7},
        {"una calificación de cada diez", cCalificacion, 10},
        {"todas las calificaciones", cCalificacion, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TFuenteVersionada fuente;
        LlenarGrande(fuente, 3000, 5);
        auto preparar = [&](TGridModelo& m) {
            m.SetColumnas(Bandas(), Columnas());
            m.SetFuente(&fuente);
            m.SetTextoBusqueda("gárcia");
            m.SetGrupos({{cEstado, false}});
            m.SetOrden({{c.campo, true}});
            m.ExpandirTodo(true);
            m.SeleccionarRowids({1, 2, 3, 500, 2999});
        };
        TGridModelo varias;
        preparar(varias);
        Vista(varias);
        V rowids;
        for (int i = 0; i < fuente.Filas(); i += c.cada)
            rowids.push_back(fuente.rowids[i]);
        varias.AntesDeCambiarFuente();
        fuente.Cambiar([&](TFuenteMemoria& f) {
            for (int64_t r : rowids) {
                QVariant& v = f.filas[Indice(f, r)][c.campo];
                v = c.campo == cNombre ? QVariant(QStringLiteral("Otra %1 Gárcia").arg(r % 97))
                                       : QVariant(qint64((v.toLongLong() + r) % 6));
            }
        });
        EXPECT_TRUE(varias.RefrescarFilas(rowids));
        TGridModelo nuevo;
        preparar(nuevo);
        EXPECT_EQ(Vista(varias), Vista(nuevo));
    }
}

// A row inserted among the changes, or a row gone that was not given, is no change of the given
// rows alone: everything is read again, with the result of a full refresh.
TEST(RefrescoDeVariasFilas, OtroCambioReleeTodo) {
    const TCambioVarias cambios[] = {
        {"alta entre los cambios",
         Ambos(Poner({13}, cEstado, "Sonora"),
               [](TFuenteMemoria& f) {
                   f.filas.insert(1, {"Galería Alba", "Campeche", qint64(90), false, qint64(1),
                                      QVariant(), QVariant()});
                   f.rowids.insert(1, 31);
               }),
         {13, 31}},
        {"baja de una fila no dada", Quitar({12, 15}), {12}},
    };
    for (const auto& cambio : cambios) {
        SCOPED_TRACE(cambio.nombre);
        TFuenteVersionada fuente;
        Llenar(fuente);
        TGridModelo m;
        m.SetColumnas(Bandas(), Columnas());
        m.SetFuente(&fuente);
        m.SetOrden({{cEstado, false}});
        m.SeleccionarRowids({15, 16});
        Vista(m);
        fuente.Cambiar(cambio.aplicar);
        int actual = 5; // rowid 16
        EXPECT_FALSE(m.RefrescarFilas(cambio.rowids, {&actual}));
        EXPECT_EQ(fuente.rowids[actual], 16);
        TGridModelo nuevo;
        nuevo.SetColumnas(Bandas(), Columnas());
        nuevo.SetFuente(&fuente);
        nuevo.SetOrden({{cEstado, false}});
        nuevo.SeleccionarRowids({15, 16});
        EXPECT_EQ(Vista(m), Vista(nuevo));
    }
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

// A layout file edited by hand or damaged may name a column more than once: each column still
// shows once, where it is first named, and the layout written afterwards names it once.
TEST_F(ModeloGrid, DisenoQueRepiteUnaColumnaLaMuestraUnaVez) {
    const int total = modelo.OrdenColumnas().size();
    const struct {
        const char* nombre;
        const char* columnas;
        QVector<int> inicio;
    } casos[] = {
        {"la misma columna dos veces",
         R"([{"nombre": "ESTADO", "posicion": 0}, {"nombre": "ESTADO", "posicion": 1}])",
         {cEstado}},
        {"repetida entre otras",
         R"([{"nombre": "CALIFICACION", "posicion": 0}, {"nombre": "NOMBRE", "posicion": 1},
             {"nombre": "CALIFICACION", "posicion": 2}, {"nombre": "ESTADO", "posicion": 3}])",
         {cCalificacion, cNombre, cEstado}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        TGridModelo m;
        m.SetColumnas(Bandas(), Columnas());
        const QByteArray json = QByteArray(R"({"formato": "tarvex-grid-diseno", "version": 1,
                                               "columnas": )") +
                                caso.columnas + "}";
        QString error;
        ASSERT_TRUE(m.AplicarDiseno(json, error)) << error.toStdString();
        QVector<int> orden = m.OrdenColumnas();
        EXPECT_EQ(orden.size(), total);
        EXPECT_EQ(orden.mid(0, caso.inicio.size()), caso.inicio);
        std::sort(orden.begin(), orden.end());
        EXPECT_EQ(std::unique(orden.begin(), orden.end()), orden.end());
        EXPECT_EQ(m.Diseno().count("\"nombre\": \"ESTADO\""), 1);
    }
}
