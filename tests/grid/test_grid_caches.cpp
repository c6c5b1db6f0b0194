// The grid model's column caches: which columns are read and when, what a full refresh keeps,
// and that entries read from the source's own bytes search, filter, sort and group as copies do.
#include "FuenteContada.h"
#include "grid/uGridModelo.h"
#include "grid/uGridTexto.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

enum { cNombre, cEstado, cEmpleados, cFecha, cColor, cCorreo };

QVector<TGridBanda> Bandas() {
    return {{"general", "General", false, {}}};
}

QVector<TGridColumna> Columnas() {
    QVector<TGridColumna> c;
    c.append({"NOMBRE", cNombre, "Nombre", 200, 0, false, false, TGridTipo::Texto, {}});
    c.append({"ESTADO", cEstado, "Estado", 100, 0, false, false, TGridTipo::Texto, {}});
    c.append({"EMPLEADOS", cEmpleados, "Empleados", 90, 0, false, false, TGridTipo::Entero, {}});
    c.append({"FECHA", cFecha, "Fecha", 100, 0, false, false, TGridTipo::Fecha, "dd-MMM-yyyy"});
    c.append({"COLOR", cColor, "Color", 100, 0, true, true, TGridTipo::Texto, {}});
    c.append({"CORREO", cCorreo, "Correo", 100, 0, false, false, TGridTipo::Texto, {}});
    return c;
}

// Few distinct values over many rows: a rebuilt column reads every row, a kept one at most one
// row per value.
void Llenar(TFuenteContada& f, int n, unsigned semilla) {
    const char* nombres[] = {"Álvarez", "ALVARADO", "Gómez", "garza", "Núñez", "lopez"};
    const char* estados[] = {"Jalisco", "Sonora", "Nuevo León", "yucatan"};
    std::mt19937 rng(semilla);
    for (int i = 0; i < n; ++i)
        f.Agregar(i + 1, {QString::fromUtf8(nombres[rng() % 6]),
                          rng() % 7 ? QVariant(QString::fromUtf8(estados[rng() % 4])) : QVariant(),
                          qint64(rng() % 9),
                          QDateTime(QDate(2020, 1 + int(rng() % 12), 1), QTime(8, 0), Qt::UTC),
                          rng() % 3 ? QVariant() : QVariant(QStringLiteral("zafiro")),
                          QStringLiteral("ventas%1@correo.mx").arg(rng() % 5)});
    f.Preparar();
}

// What the view shows: group captions and rowids, with the filtered count.
std::vector<std::string> Vista(TGridModelo& m) {
    std::vector<std::string> r;
    for (int v = 0; v < m.FilasVista(); ++v)
        r.push_back(m.EsGrupo(v) ? m.TextoGrupo(v).toStdString()
                                 : std::to_string(m.Fuente()->Rowid(m.FilaFuente(v))));
    r.push_back("filtradas " + std::to_string(m.FilasFiltradas()));
    return r;
}

void Configurar(TGridModelo& m) {
    m.SetGrupos({{cEstado, false}});
    m.SetOrden({{cNombre, true}});
    m.ExpandirTodo(true);
    m.SetTextoBusqueda("al");
}

bool Esperar(TGridModelo& m) {
    for (int i = 0; i < 3000 && m.Calentando(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !m.Calentando();
}

/// Two models with the grid's columns over two sources, sorted alike.
void Montar(TGridModelo& a, const TGridFuente& fa, TGridModelo& b, const TGridFuente& fb,
            const QVector<TGridNivel>& orden = {}) {
    for (auto [m, f] : {std::pair<TGridModelo*, const TGridFuente*>{&a, &fa}, {&b, &fb}}) {
        m->SetColumnas(Bandas(), Columnas());
        m->SetFuente(f);
        m->SetOrden(orden);
    }
}

} // namespace

// A full refresh keeps the caches of fields whose version did not change, without reading them;
// a field whose version moved, any field of a source without versions, and every field after
// rows moved are read again; the view always matches one built from scratch.
TEST(RefrescoCompleto, ConservaLasCachesPorVersionDelCampo) {
    constexpr int n = 400;
    struct TCaso {
        const char* nombre;
        bool versiones;
        std::function<void(TFuenteContada&)> cambiar;
        bool releeNombre, releeEstado;
    };
    const TCaso casos[] = {
        {"sin cambios", true, [](TFuenteContada&) {}, false, false},
        {"cambia un estado", true, [](TFuenteContada& f) { f.Cambiar(7, cEstado, "Sonora"); },
         false, true},
        {"cambia un nombre", true, [](TFuenteContada& f) { f.Cambiar(3, cNombre, "Zamora"); }, true,
         false},
        {"sin versiones ni cambios", false, [](TFuenteContada&) {}, true, true},
        {"sin versiones, cambia un nombre", false,
         [](TFuenteContada& f) { f.Cambiar(3, cNombre, "Álvaro Zamora"); }, true, true},
        {"se va una fila", true,
         [](TFuenteContada& f) {
             f.filas.removeAt(10);
             f.rowids.removeAt(10);
             f.Preparar();
         },
         true, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        TFuenteContada f;
        Llenar(f, n, 5);
        f.conVersiones = caso.versiones;
        TGridModelo m;
        m.SetColumnas(Bandas(), Columnas());
        m.SetFuente(&f);
        Configurar(m);
        Vista(m);
        m.AntesDeCambiarFuente();
        caso.cambiar(f);
        f.Reiniciar();
        m.Refrescar();
        const auto vista = Vista(m);
        EXPECT_EQ(f.Lecturas(cNombre) >= f.Filas(), caso.releeNombre) << f.Lecturas(cNombre);
        EXPECT_EQ(f.Lecturas(cEstado) >= f.Filas(), caso.releeEstado) << f.Lecturas(cEstado);

        TGridModelo nuevo;
        nuevo.SetColumnas(Bandas(), Columnas());
        nuevo.SetFuente(&f);
        Configurar(nuevo);
        EXPECT_EQ(vista, Vista(nuevo));
        // The kept matches and ranks serve the next steps as well.
        for (TGridModelo* x : {&m, &nuevo}) {
            x->SetTextoBusqueda("alv");
            x->SetOrden({{cNombre, false}});
        }
        EXPECT_EQ(Vista(m), Vista(nuevo));
    }
}

// Right after a source is set the background building reads only the sorted, grouped and
// filtered columns; a find text is first answered by reading its columns row by row, and their
// caches are then built in the background for the next keystrokes.
TEST(CachesEnSegundoPlano, SoloLasColumnasOrdenadasAgrupadasOFiltradas) {
    TFuenteContada f;
    Llenar(f, TGridModelo::kFilasCalentamiento + 1000, 8);
    TGridModelo m;
    m.SetColumnas(Bandas(), Columnas());
    m.SetOrden({{cEmpleados, false}});
    m.SetGrupos({{cEstado, false}});
    m.SetFiltroColumna(cColor, "za");
    m.SetFuente(&f);
    f.Reiniciar();
    m.IniciarCalentamiento();
    ASSERT_TRUE(Esperar(m));
    for (int c : {cEmpleados, cEstado, cColor})
        EXPECT_GE(f.Lecturas(c), f.Filas()) << c;
    for (int c : {cNombre, cFecha, cCorreo})
        EXPECT_EQ(f.Lecturas(c), 0) << c;

    int esperado = 0;
    for (int r = 0; r < f.Filas(); ++r)
        esperado += f.TFuenteMemoria::Texto(r, cColor) == "zafiro" &&
                    GridPlegar(f.TFuenteMemoria::Texto(r, cNombre)).find("ez") != std::string::npos;
    m.SetTextoBusqueda("ez");
    EXPECT_EQ(m.FilasFiltradas(), esperado);
    ASSERT_TRUE(Esperar(m));
    f.Reiniciar();
    m.SetTextoBusqueda("");
    m.SetTextoBusqueda("ez");
    EXPECT_EQ(m.FilasFiltradas(), esperado);
    // Now from the caches: a few rows per distinct value at most.
    for (int c : {cNombre, cCorreo})
        EXPECT_LT(f.Lecturas(c), 100) << c;
}

// The model on a runner with a budget of one thread, and on one whose budget another job holds
// all but one of, builds in the background and shows the same as on the program's runner: the
// background job and the loops nested in it run on the threads they have.
TEST(CachesEnSegundoPlano, MismaVistaConCualquierPresupuesto) {
    TFuenteContada f;
    Llenar(f, TGridModelo::kFilasCalentamiento + 1000, 21);
    TEjecutor deUno(1), deTres(3);
    std::mutex mSoltar;
    std::condition_variable cvSoltar;
    bool soltar = false;
    auto retenido = deTres.Lanzar(
        2,
        [&](int) {
            std::unique_lock<std::mutex> g(mSoltar);
            cvSoltar.wait(g, [&] { return soltar; });
        },
        2);
    ASSERT_EQ(deTres.EnUso(), 2);
    std::vector<std::vector<std::string>> vistas;
    for (TEjecutor* e : {static_cast<TEjecutor*>(nullptr), &deUno, &deTres}) {
        TGridModelo m;
        m.SetEjecutor(e);
        m.SetColumnas(Bandas(), Columnas());
        m.SetOrden({{cEmpleados, false}, {cNombre, true}});
        m.SetGrupos({{cEstado, false}});
        m.SetFiltroColumna(cColor, "za");
        m.SetFuente(&f);
        m.IniciarCalentamiento();
        ASSERT_TRUE(Esperar(m));
        m.ExpandirTodo(true);
        m.SetTextoBusqueda("ez");
        vistas.push_back(Vista(m));
    }
    EXPECT_EQ(vistas[1], vistas[0]);
    EXPECT_EQ(vistas[2], vistas[0]);
    EXPECT_EQ(deUno.EnUso(), 0);
    EXPECT_EQ(deTres.EnUso(), 2);
    {
        std::lock_guard<std::mutex> g(mSoltar);
        soltar = true;
    }
    cvSoltar.notify_all();
    retenido->Esperar();
}

// Entries whose folded text is their own bytes are read from the source; searching, filtering,
// sorting, grouping and the incremental search give the same as copies do (a source that does
// not lend UTF-8), with or without a cache of the column, and after a single-row change.
TEST(CachesCompactas, MismosResultadosQueConCopias) {
    const char* valores[] = {"García", "garcia", "GARCIA", "Ñandú", "nandu", "abc",  "ABC",
                             "",       "x-1",    "Über",   "uber",  "uber",  "Çava", "cava s.a."};
    TFuenteContada prestada;
    TFuenteMemoria copiada;
    int64_t id = 1;
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (const char* v : valores) {
            const QVector<QVariant> fila = {
                QString::fromUtf8(v), QString::fromUtf8(valores[id % 14]),
                qint64(id % 4),       QVariant(),
                QVariant(),           QStringLiteral("c%1").arg(id)};
            prestada.Agregar(id, fila);
            copiada.Agregar(id, fila);
            ++id;
        }
    prestada.Preparar();
    TGridModelo a, b;
    Montar(a, prestada, b, copiada);
    auto iguales = [&](const char* paso) {
        SCOPED_TRACE(paso);
        EXPECT_EQ(Vista(a), Vista(b));
        for (int r = 0; r < prestada.Filas(); ++r)
            EXPECT_EQ(a.TextoPlegado(r, cNombre), GridPlegar(prestada.Texto(r, cNombre)));
    };
    const char* agujas[] = {"garc", "GARC", "nand", "ñand", "abc", "b", "u", "ub", "x-", "ç", "zz"};
    for (bool conOrden : {false, true}) {
        // Without a sort the find text reads the names row by row; sorted, from their cache.
        if (conOrden)
            for (TGridModelo* m : {&a, &b})
                m->SetOrden({{cNombre, false}});
        for (const char* aguja : agujas) {
            for (TGridModelo* m : {&a, &b})
                m->SetTextoBusqueda(QString::fromUtf8(aguja));
            int esperado = 0;
            for (int r = 0; r < copiada.Filas(); ++r) {
                bool si = false;
                for (int c : {cNombre, cEstado, cCorreo})
                    si = si || GridPlegar(copiada.Texto(r, c)).find(GridPlegar(aguja)) !=
                                   std::string::npos;
                si = si || std::to_string(copiada.Numero(r, cEmpleados)).find(GridPlegar(aguja)) !=
                               std::string::npos;
                esperado += si;
            }
            EXPECT_EQ(a.FilasFiltradas(), esperado) << aguja;
            iguales(aguja);
        }
    }
    for (TGridModelo* m : {&a, &b}) {
        m->SetTextoBusqueda("");
        m->SetFiltroColumna(cEstado, "gar");
        m->SetGrupos({{cNombre, true}});
        m->ExpandirTodo(true);
    }
    iguales("fila de filtro y grupos");
    for (const char* t : {"u", "ÑA", "c"})
        EXPECT_EQ(a.BuscarIncremental(cNombre, QString::fromUtf8(t), 0),
                  b.BuscarIncremental(cNombre, QString::fromUtf8(t), 0))
            << t;
    // A value new to the column, folding to itself, then found.
    a.AntesDeCambiarFuente();
    prestada.Cambiar(4, cNombre, "zeta nueva");
    copiada.filas[4][cNombre] = "zeta nueva";
    EXPECT_TRUE(a.RefrescarFila(prestada.Rowid(4)));
    EXPECT_TRUE(b.RefrescarFila(copiada.Rowid(4)));
    for (TGridModelo* m : {&a, &b}) {
        m->LimpiarFiltros();
        m->SetTextoBusqueda("zeta");
    }
    iguales("tras cambiar una fila");
    EXPECT_EQ(a.FilasFiltradas(), 1);
}

// A column built by several threads (a large source, one column needed) holds the same entries
// as one built by one thread: the same rows, order, groups and folded texts.
TEST(CachesCompactas, VariosHilosComoUno) {
    const char* partes[] = {"Ñandú", "nandu", "GARCÍA", "garcia", "Über", "abc", "x-1", ""};
    TFuenteContada prestada;
    TFuenteMemoria copiada;
    std::mt19937 rng(11);
    for (int i = 0; i < 30000; ++i) {
        const QString nombre = QString::fromUtf8(partes[rng() % 8]) +
                               (rng() % 4 ? QStringLiteral(" %1").arg(rng() % 5000) : QString());
        const QVector<QVariant> fila = {nombre,
                                        QString::fromUtf8(partes[rng() % 8]),
                                        qint64(rng() % 4),
                                        QVariant(),
                                        QVariant(),
                                        QVariant()};
        prestada.Agregar(i + 1, fila);
        copiada.Agregar(i + 1, fila);
    }
    prestada.Preparar();
    TGridModelo a, b;
    Montar(a, prestada, b, copiada, {{cNombre, false}});
    EXPECT_EQ(Vista(a), Vista(b));
    for (int r = 0; r < prestada.Filas(); r += 7)
        EXPECT_EQ(a.TextoPlegado(r, cNombre), GridPlegar(prestada.Texto(r, cNombre)));
    for (TGridModelo* m : {&a, &b}) {
        m->SetGrupos({{cNombre, true}});
        m->SetTextoBusqueda("an");
    }
    EXPECT_EQ(Vista(a), Vista(b));
}
