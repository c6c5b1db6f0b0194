// The company data set: values as stored (NULLs, Booleans, old 8-bit text), every cell after
// loading and after edits re-read row by row, and tables of older databases.
#include "common/uEntorno.h"
#include "data/uTablaEmpresas.h"

#include "platform/uSQLite.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

// How a case reads the companies.
enum class TModo {
    UnaConexion,      // on one connection
    VariasConexiones, // on several at once, each its own range of rowids
    UnHilo,           // several ranges, all on the one thread of a runner with a budget of 1
    SinPresupuesto,   // several ranges, the runner's budget spent by another job meanwhile
};

// Every case runs in each mode (the threshold lowered so that even a handful of rows is split).
class TablaTest : public ::testing::TestWithParam<TModo> {
protected:
    void SetUp() override {
        if (GetParam() != TModo::UnaConexion)
            entorno.FilasParalelo = 1;
        if (GetParam() == TModo::UnHilo)
            entorno.Ejecutor = &deUno;
        if (GetParam() == TModo::SinPresupuesto) {
            // Three of the four threads held until the case ends: a job started meanwhile has
            // only its own.
            entorno.Ejecutor = &deCuatro;
            retenido = deCuatro.Lanzar(
                3,
                [this](int) {
                    std::unique_lock<std::mutex> g(mRetenido);
                    cvRetenido.wait(g, [this] { return soltar; });
                },
                3);
            ASSERT_EQ(deCuatro.EnUso(), deCuatro.Presupuesto() - 1);
        }
        ASSERT_TRUE(dir.isValid());
        sqlite::OpenOptions o;
        o.mode = sqlite::OpenMode::ReadWriteCreate;
        db.open(dir.filePath("e.sdb"), o);
        db.runScriptFile(testsupport::SourceDir() + "/dist/tarvex.sql");
    }
    void TearDown() override {
        {
            std::lock_guard<std::mutex> g(mRetenido);
            soltar = true;
        }
        cvRetenido.notify_all();
        retenido.reset();
    }
    TEjecutor deUno{1};
    TEjecutor deCuatro{4};
    std::mutex mRetenido;
    std::condition_variable cvRetenido;
    bool soltar = false;
    std::unique_ptr<TEjecutor::TTrabajo> retenido;
    TEntorno entorno;
    QTemporaryDir dir;
    sqlite::Database db;
    TTablaEmpresas t{entorno};
};

/// The reference of one row: each field's text, or nullopt for NULL.
using Fila = std::map<int, std::optional<std::string>>;

} // namespace

TEST_P(TablaTest, ValoresComoSeGuardaron) {
    db.exec("insert into Empresas (RAZON_SOCIAL, RAZON_COMERCIAL, NUMERO_TRABAJADORES, "
            "EXPORTADOR, IMPORTADOR, EJECUTIVO_EMAIL_STATUS_1, EJECUTIVO_EMAIL_STATUS_2, "
            "EJECUTIVO_EMAIL_STATUS_3, EJECUTIVO_EMAIL_STATUS_4, EJECUTIVO_EMAIL_STATUS_5, "
            "FECHA_ACTUALIZACION, Calificacion) values "
            "('Acme', '', 12, 1, 0, 'true', 'True', 'false', 2, 'X', "
            "'2024-03-05 10:20:30.400', '3')");
    db.exec("insert into Empresas (RAZON_SOCIAL, NUMERO_TRABAJADORES) values "
            "(cast(x'43616665204d6172ed61' as text), 'muchos')");
    t.Abrir(db);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Actual(), 0);
    EXPECT_EQ(t.Texto(0, ce::RazonSocial), "Acme");
    EXPECT_FALSE(t.EsNulo(0, ce::RazonComercial));
    EXPECT_TRUE(t.Texto(0, ce::RazonComercial).isEmpty());
    EXPECT_FALSE(t.Texto(0, ce::RazonComercial).isNull());
    EXPECT_TRUE(t.EsNulo(0, ce::Direccion));
    EXPECT_TRUE(t.Texto(0, ce::Direccion).isNull());
    EXPECT_EQ(t.Entero(0, ce::NumeroTrabajadores), 12);
    EXPECT_EQ(t.Entero(0, ce::Calificacion), 3);
    EXPECT_EQ(t.Booleano(0, ce::Exportador), true);
    EXPECT_EQ(t.Booleano(0, ce::Importador), false);
    EXPECT_EQ(t.Booleano(0, ce::EjecutivoEmailStatus(1)), true);
    EXPECT_EQ(t.Booleano(0, ce::EjecutivoEmailStatus(2)), true);
    EXPECT_EQ(t.Booleano(0, ce::EjecutivoEmailStatus(3)), false);
    EXPECT_EQ(t.Booleano(0, ce::EjecutivoEmailStatus(4)), true);
    EXPECT_EQ(t.Booleano(0, ce::EjecutivoEmailStatus(5)), std::nullopt);
    EXPECT_EQ(t.Booleano(0, ce::EjecutivoEmailStatus(6)), std::nullopt);
    EXPECT_TRUE(t.EsNulo(0, ce::EjecutivoEmailStatus(6)));
    EXPECT_EQ(t.FechaHora(0, ce::FechaActualizacion),
              QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 400)));
    EXPECT_EQ(t.FechaHora(1, ce::FechaActualizacion), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // Old 8-bit text is read as Windows-1252.
    EXPECT_EQ(t.Texto(1, ce::RazonSocial), QString::fromUtf8("Cafe María"));
    EXPECT_EQ(t.Entero(1, ce::NumeroTrabajadores), std::nullopt);
    EXPECT_EQ(t.Valor(0, ce::Rowid).toLongLong(), t.Rowid(0));
    EXPECT_FALSE(t.Valor(0, ce::Direccion).isValid());
    EXPECT_EQ(t.Valor(0, ce::Exportador), QVariant(true));
}

TEST_P(TablaTest, TablaDeUnaBaseAntigua) {
    sqlite::Database vieja;
    sqlite::OpenOptions o;
    o.mode = sqlite::OpenMode::ReadWriteCreate;
    vieja.open(dir.filePath("vieja.sdb"), o);
    vieja.exec("create table Empresas (razon_social text, EXTRA text, Calificacion integer);"
               "insert into Empresas values ('Vieja', 'x', 5);");
    t.Abrir(vieja);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Texto(0, ce::RazonSocial), "Vieja");
    EXPECT_EQ(t.Entero(0, ce::Calificacion), 5);
    EXPECT_TRUE(t.EsNulo(0, ce::Observaciones));
    EXPECT_TRUE(t.EsNulo(0, ce::Exportador));
}

TEST_P(TablaTest, SinEmpresasYCerrada) {
    t.Abrir(db);
    EXPECT_TRUE(t.Abierta());
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.Actual(), -1);
    t.Cerrar();
    EXPECT_FALSE(t.Abierta());
    EXPECT_EQ(t.ReleerFila(db, 1), TCambioFila::SinCambio);
}

// Rowids at both ends of their range, and a damaged table whose first rowid is larger than its
// last: the rows are split into ranges without overflowing, or read on one connection.
TEST_P(TablaTest, RowidsExtremosODesordenadosSeLeenSinDesbordar) {
    db.exec("insert into Empresas (rowid, RAZON_SOCIAL) values (-9223372036854775808, 'Primera'), "
            "(-1, 'Menos uno'), (0, 'Cero'), (9223372036854775807, 'Ultima')");
    t.Abrir(db);
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(t.Rowid(0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(t.Rowid(3), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(t.Texto(3, ce::RazonSocial), "Ultima");
    t.Cerrar();

    // Two rows whose places in their page are swapped: the table's smallest rowid is now found
    // after its largest.
    const QString danada = dir.filePath("desordenada.sdb");
    {
        sqlite::OpenOptions o;
        o.mode = sqlite::OpenMode::ReadWriteCreate;
        sqlite::Database d(danada, o);
        d.exec("pragma page_size = 512; create table Empresas (RAZON_SOCIAL text); "
               "insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'Uno'), (2, 'Dos')");
    }
    QByteArray bytes = testsupport::ReadFile(danada);
    ASSERT_EQ(bytes.size(), 1024);
    ASSERT_EQ(bytes[512], '\x0d'); // the table's one page, a leaf
    const QByteArray primera = bytes.mid(512 + 8, 2);
    bytes.replace(512 + 8, 2, bytes.mid(512 + 10, 2));
    bytes.replace(512 + 10, 2, primera);
    ASSERT_TRUE(testsupport::WriteFile(danada, bytes));
    sqlite::Database d(danada);
    auto uno = [&d](const char* sql) {
        sqlite::Statement st = d.prepare(sql);
        return st.step() ? st.getInt64(0) : 0;
    };
    ASSERT_GT(uno("select min(rowid) from Empresas"), uno("select max(rowid) from Empresas"));
    try {
        t.Abrir(d);
        EXPECT_EQ(t.Count(), 2);
    } catch (const sqlite::ESQLiteError&) {
        // refused as damaged: as good an ending
    }
}

namespace {

/// Random company texts: mostly short, some NULL or empty, some long enough to fill pages. The
/// neighbourhood repeats a handful of values (now and then a new one), as such columns do.
std::optional<std::string> textoAzar(std::mt19937& rng, int campo) {
    const int r = int(rng() % 100);
    if (r < 15)
        return std::nullopt;
    if (r < 20)
        return std::string();
    if (campo == ce::Colonia && r < 97) {
        static const char* const colonias[] = {"Centro", "Del Valle", "Roma Norte", "Condesa",
                                               "Peñón de los Baños"};
        return std::string(colonias[r % 5]);
    }
    size_t n = 1 + rng() % 40;
    if (campo == ce::Observaciones && r > 90)
        n = 1000 + rng() % 6000;
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += char('a' + rng() % 26);
    if (r % 7 == 0)
        s += "ñ";
    return s;
}

void escribir(sqlite::Database& db, int64_t rowid, const Fila& f, bool insertar) {
    std::string sql;
    if (insertar) {
        sql = "insert into Empresas (rowid";
        for (const auto& [c, v] : f)
            sql += std::string(", ") + CamposEmpresa[size_t(c)].nombre;
        sql += ") values (?1";
        for (size_t i = 0; i < f.size(); ++i)
            sql += ", ?" + std::to_string(i + 2);
        sql += ")";
    } else {
        sql = "update Empresas set ";
        int k = 2;
        for (const auto& [c, v] : f) {
            if (k > 2)
                sql += ", ";
            sql += std::string(CamposEmpresa[size_t(c)].nombre) + " = ?" + std::to_string(k++);
        }
        sql += " where rowid = ?1";
    }
    sqlite::Statement st = db.prepare(sql);
    st.bind(1, rowid);
    int k = 2;
    for (const auto& [c, v] : f) {
        if (v)
            st.bind(k, std::string_view(*v));
        else
            st.bind(k, nullptr);
        ++k;
    }
    st.execute();
}

void comparar(const TTablaEmpresas& t, const std::map<int64_t, Fila>& ref) {
    ASSERT_EQ(size_t(t.Count()), ref.size());
    int fila = 0;
    for (const auto& [rowid, f] : ref) {
        ASSERT_EQ(t.Rowid(fila), rowid);
        ASSERT_EQ(t.FilaDeRowid(rowid), fila);
        for (const auto& [c, v] : f) {
            ASSERT_EQ(t.EsNulo(fila, c), !v) << rowid << " " << c;
            if (v) {
                ASSERT_EQ(t.TextoUtf8(fila, c), *v) << rowid << " " << c;
            }
        }
        ++fila;
    }
}

const int textos[] = {ce::RazonSocial, ce::Colonia, ce::EjecutivoEmail(3), ce::Observaciones,
                      ce::Color};

/// `n` random companies with rowids 2, 4, 6... (the gaps leave room for rows put in between).
std::map<int64_t, Fila> llenar(sqlite::Database& db, std::mt19937& rng, int n) {
    std::map<int64_t, Fila> ref;
    sqlite::Transaction tr(db);
    for (int64_t r = 1; r <= n; ++r) {
        Fila f;
        for (int c : textos)
            f[c] = textoAzar(rng, c);
        escribir(db, r * 2, f, true);
        ref[r * 2] = f;
    }
    tr.commit();
    return ref;
}

} // namespace

// A column whose values are found to repeat only once every row is read: the pages still used
// move out of several arena blocks, each freed in turn, and every cell stays readable.
TEST_P(TablaTest, LasPaginasSobrevivenALaCompresionDeOtraColumna) {
    std::map<int64_t, Fila> ref;
    {
        sqlite::Transaction tr(db);
        for (int64_t r = 1; r <= 4000; ++r) {
            Fila f;
            // 100 values in each 500 rows, 800 in all: too many among the first 2,048 rows to
            // be kept once early, few in the whole column and in each part read on its own.
            f[ce::Colonia] =
                "Colonia " + std::to_string((r - 1) / 500 * 100 + r % 100) + " de la ciudad";
            f[ce::Observaciones] =
                std::string(size_t(300 + r % 200), char('a' + r % 26)) + std::to_string(r);
            escribir(db, r, f, true);
            ref[r] = f;
        }
        tr.commit();
    }
    t.Abrir(db);
    EXPECT_TRUE(t.ValoresDistintos(ce::Colonia));
    EXPECT_FALSE(t.ValoresDistintos(ce::Observaciones));
    comparar(t, ref);
    t.AbrirEnSegundoPlano(db, 100, [] {});
    t.TerminarCarga();
    EXPECT_TRUE(t.ValoresDistintos(ce::Colonia));
    comparar(t, ref);
}

TEST_P(TablaTest, CadaCeldaDespuesDeLeerYDeReleerFilas) {
    std::mt19937 rng(7);
    std::map<int64_t, Fila> ref = llenar(db, rng, 1200);
    t.Abrir(db);
    comparar(t, ref);
    // The repeated values are kept once; the others as they are.
    EXPECT_TRUE(t.ValoresDistintos(ce::Colonia));
    EXPECT_FALSE(t.ValoresDistintos(ce::RazonSocial));

    // Edits done outside the data set, each re-read by its rowid.
    for (int i = 0; i < 300; ++i) {
        const int accion = int(rng() % 10);
        if (accion < 6) {
            auto it = std::next(ref.begin(), long(rng() % ref.size()));
            Fila cambio;
            for (int c : textos)
                if (rng() % 2)
                    cambio[c] = textoAzar(rng, c);
            if (cambio.empty())
                continue;
            escribir(db, it->first, cambio, false);
            for (auto& [c, v] : cambio)
                it->second[c] = v;
            int fila = -1;
            ASSERT_EQ(t.ReleerFila(db, it->first, &fila), TCambioFila::Actualizada);
            ASSERT_EQ(t.Rowid(fila), it->first);
        } else if (accion < 8) {
            // A new company: at the end, or in a gap between two rowids.
            const int64_t rowid =
                accion == 6 ? ref.rbegin()->first + 1 : int64_t(1 + 2 * (rng() % 1200));
            if (ref.count(rowid))
                continue;
            Fila f;
            for (int c : textos)
                f[c] = textoAzar(rng, c);
            escribir(db, rowid, f, true);
            ref[rowid] = f;
            ASSERT_EQ(t.ReleerFila(db, rowid), TCambioFila::Insertada);
        } else {
            auto it = std::next(ref.begin(), long(rng() % ref.size()));
            const int64_t rowid = it->first;
            sqlite::Statement st = db.prepare("delete from Empresas where rowid = ?1");
            st.bind(1, rowid);
            st.execute();
            ref.erase(it);
            ASSERT_EQ(t.ReleerFila(db, rowid), TCambioFila::Eliminada);
        }
        if (i % 50 == 0)
            comparar(t, ref);
    }
    comparar(t, ref);
    EXPECT_EQ(t.ReleerFila(db, 999999), TCambioFila::SinCambio);

    // The bytes held follow the edits.
    size_t bytes = 0;
    for (const auto& [r, f] : ref)
        for (const auto& [c, v] : f)
            if (v)
                bytes += v->size();
    EXPECT_EQ(t.BytesTexto(), bytes);
}

// A set of companies read again at once (as after a rating, a colour or a deletion of the
// selection) leaves every cell as a fresh reading would; the fields whose cells did not change
// keep their versions, and the current row stays with its company, or goes to the row after it.
TEST_P(TablaTest, VariasEmpresasReleidasDeUnaVez) {
    std::mt19937 rng(11);
    std::map<int64_t, Fila> ref = llenar(db, rng, 1200);
    t.Abrir(db);
    struct Caso {
        const char* nombre;
        int cambios, bajas, altas;
        bool bajaActual;
    };
    const Caso casos[] = {
        {"solo color", 40, 0, 0, false},         {"solo bajas", 0, 60, 0, false},
        {"baja de la actual", 0, 5, 0, true},    {"cambios, bajas y una nueva", 30, 20, 1, false},
        {"sin nada que cambie", 0, 0, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<int64_t> pedidos;
        auto alAzar = [&] {
            for (;;) {
                const int64_t r = std::next(ref.begin(), long(rng() % ref.size()))->first;
                if (std::find(pedidos.begin(), pedidos.end(), r) == pedidos.end())
                    return r;
            }
        };
        for (int i = 0; i < c.cambios; ++i) {
            const int64_t r = alAzar();
            const Fila cambio{{ce::Color, textoAzar(rng, ce::Color)}};
            escribir(db, r, cambio, false);
            ref[r][ce::Color] = cambio.at(ce::Color);
            pedidos.push_back(r);
        }
        t.SetActual(int(rng() % size_t(t.Count())));
        const int64_t actual = t.Rowid(t.Actual());
        int64_t siguiente = 0; // the company after the current one that stays
        for (int i = 0; i < c.bajas; ++i) {
            const int64_t r = i == 0 && c.bajaActual ? actual : alAzar();
            db.exec("delete from Empresas where rowid = " + std::to_string(r));
            ref.erase(r);
            pedidos.push_back(r);
        }
        if (c.bajaActual) {
            const auto it = ref.upper_bound(actual);
            siguiente = it == ref.end() ? ref.rbegin()->first : it->first;
        }
        for (int i = 0; i < c.altas; ++i) {
            Fila f{{ce::RazonSocial, std::string("Nueva")}};
            const int64_t r = 2 * int64_t(rng() % 1200) + 1; // between two companies
            escribir(db, r, f, true);
            ref[r] = f;
            pedidos.push_back(r);
        }
        pedidos.push_back(99999);           // no such company
        pedidos.push_back(pedidos.front()); // twice
        const uint64_t razon = t.VersionCampo(ce::RazonSocial);
        const uint64_t color = t.VersionCampo(ce::Color);
        int avisos = 0;
        t.SetAntesDeCambiar([&] { ++avisos; });
        const bool cambio = t.ReleerFilas(db, pedidos);
        t.SetAntesDeCambiar({});
        EXPECT_EQ(cambio, c.cambios + c.bajas + c.altas > 0);
        EXPECT_GE(avisos, 1);
        comparar(t, ref);
        if (c.bajas == 0 && c.altas == 0) {
            EXPECT_EQ(t.VersionCampo(ce::RazonSocial), razon);
            if (c.cambios > 0) {
                EXPECT_NE(t.VersionCampo(ce::Color), color);
            }
        } else {
            EXPECT_NE(t.VersionCampo(ce::RazonSocial), razon);
        }
        ASSERT_GE(t.Actual(), 0);
        EXPECT_EQ(t.Rowid(t.Actual()), c.bajaActual ? siguiente : actual);
    }
    // Every company gone at once: the data set is empty and has no current row.
    std::vector<int64_t> todas;
    for (const auto& [r, f] : ref)
        todas.push_back(r);
    db.exec("delete from Empresas");
    EXPECT_TRUE(t.ReleerFilas(db, todas));
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.Actual(), -1);
    EXPECT_EQ(t.BytesTexto(), 0u);
}

// A large data set removes rows on several threads, each column paged again into an arena of
// its own: afterwards it holds exactly what a fresh reading holds, and takes further changes.
TEST_P(TablaTest, BajasDeUnConjuntoGrande) {
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20500) "
            "insert into Empresas (rowid, RAZON_SOCIAL, COLONIA, ESTADO, OBSERVACIONES, "
            "Calificacion) select i, 'Empresa ' || i, case i % 3 when 0 then 'Centro' "
            "else 'Roma' end, null, case when i % 97 = 0 then substr(printf('%.500c', 'x'), 1, "
            "i % 500) end, i % 6 from n");
    t.Abrir(db);
    std::vector<int64_t> bajas;
    for (int64_t r = 1; r <= 20500; r += 37)
        bajas.push_back(r);
    bajas.push_back(20500);
    db.exec("delete from Empresas where rowid % 37 = 1 or rowid = 20500");
    EXPECT_TRUE(t.ReleerFilas(db, bajas));
    db.exec("update Empresas set COLONIA = 'Obrera' where rowid = 2");
    EXPECT_TRUE(t.ReleerFilas(db, std::vector<int64_t>{2, 3}));
    TTablaEmpresas fresca(entorno);
    fresca.Abrir(db);
    ASSERT_EQ(t.Count(), fresca.Count());
    EXPECT_EQ(t.BytesTexto(), fresca.BytesTexto());
    for (int f = 0; f < t.Count(); ++f) {
        ASSERT_EQ(t.Rowid(f), fresca.Rowid(f));
        for (int c = 1; c < TTablaEmpresas::kCampos; ++c)
            ASSERT_EQ(t.Texto(f, c), fresca.Texto(f, c)) << f << " " << c;
    }
}

TEST_P(TablaTest, LaFilaActualSigueASuEmpresa) {
    for (int i = 1; i <= 5; ++i)
        db.exec("insert into Empresas (RAZON_SOCIAL) values ('E" + std::to_string(i) + "')");
    t.Abrir(db);
    t.SetActual(3);
    const int64_t rowid = t.Rowid(3);
    db.exec("delete from Empresas where rowid = 1");
    t.ReleerFila(db, 1);
    EXPECT_EQ(t.Rowid(t.Actual()), rowid);
    db.exec("delete from Empresas where rowid = " + std::to_string(rowid));
    t.ReleerFila(db, rowid);
    EXPECT_GE(t.Actual(), 0);
    EXPECT_LT(t.Actual(), t.Count());
    t.SetActual(99);
    EXPECT_EQ(t.Actual(), t.Count() - 1);
}

TEST_P(TablaTest, CadaCambioAvisaAntesDeTocarLosDatos) {
    db.exec("insert into Empresas (RAZON_SOCIAL) values ('Uno'), ('Dos')");
    // What the data set holds when it gives notice: the notice must come before any change.
    std::vector<int> filasAlAvisar;
    t.SetAntesDeCambiar([&] { filasAlAvisar.push_back(t.Count()); });
    t.Abrir(db);
    ASSERT_EQ(filasAlAvisar, std::vector<int>({0}));
    db.exec("insert into Empresas (RAZON_SOCIAL) values ('Tres')");
    t.ReleerFila(db, 3);
    db.exec("delete from Empresas where rowid = 1");
    t.ReleerFila(db, 1);
    t.Cerrar();
    EXPECT_EQ(filasAlAvisar, std::vector<int>({0, 2, 3, 2}));
}

TEST_P(TablaTest, UnaSerieDeTextosEsLaDeCadaCelda) {
    std::mt19937 rng(11);
    const auto ref = llenar(db, rng, 1000);
    t.Abrir(db);
    // Runs that start and end anywhere: inside a page, across pages and across the parts read
    // on different connections.
    for (const auto& [desde, cuenta] : std::vector<std::pair<int, int>>{{0, 1000},
                                                                        {0, 1},
                                                                        {5, 27},
                                                                        {31, 2},
                                                                        {100, 300},
                                                                        {124, 126},
                                                                        {250, 500},
                                                                        {999, 1},
                                                                        {400, 0}}) {
        for (int c : textos) {
            std::vector<std::string_view> v(size_t(cuenta) + 1, std::string_view("centinela"));
            ASSERT_TRUE(t.TextosUtf8(c, desde, cuenta, v.data()));
            for (int i = 0; i < cuenta; ++i)
                ASSERT_EQ(v[size_t(i)], t.TextoUtf8(desde + i, c)) << desde << "+" << i;
            EXPECT_EQ(v[size_t(cuenta)], "centinela") << "nothing written past the run";
        }
    }
    std::string_view x;
    EXPECT_FALSE(t.TextosUtf8(ce::NumeroTrabajadores, 0, 1, &x));
}

TEST_P(TablaTest, LaVersionDeUnCampoCambiaSoloConSusCeldas) {
    db.exec("insert into Empresas (RAZON_SOCIAL, COLONIA, NUMERO_TRABAJADORES, EXPORTADOR) "
            "values ('Uno', 'Centro', 5, 1), ('Dos', 'Norte', 7, 0)");
    t.Abrir(db);
    auto versiones = [&] {
        std::vector<uint64_t> v;
        for (int c = 0; c < TTablaEmpresas::kCampos; ++c)
            v.push_back(t.VersionCampo(c));
        return v;
    };
    const auto antes = versiones();
    for (uint64_t v : antes)
        EXPECT_NE(v, 0u);
    // The same values read again: nothing changed.
    t.ReleerFila(db, 1);
    EXPECT_EQ(versiones(), antes);
    // One text, one number and one Boolean changed: those three fields alone.
    db.exec("update Empresas set COLONIA = 'Sur', NUMERO_TRABAJADORES = NULL, EXPORTADOR = 0 "
            "where rowid = 1");
    t.ReleerFila(db, 1);
    const auto despues = versiones();
    for (int c = 0; c < TTablaEmpresas::kCampos; ++c) {
        const bool cambio = c == ce::Colonia || c == ce::NumeroTrabajadores || c == ce::Exportador;
        EXPECT_EQ(despues[size_t(c)] != antes[size_t(c)], cambio)
            << CamposEmpresa[size_t(c)].nombre;
    }
    // A row inserted, removed, or everything read again: every field.
    for (const char* sql : {"insert into Empresas (RAZON_SOCIAL) values ('Tres')",
                            "delete from Empresas where rowid = 2"}) {
        const auto v0 = versiones();
        db.exec(sql);
        t.ReleerFila(db, std::string_view(sql).substr(0, 6) == "insert" ? 3 : 2);
        const auto v1 = versiones();
        for (int c = 0; c < TTablaEmpresas::kCampos; ++c)
            EXPECT_NE(v1[size_t(c)], v0[size_t(c)]) << sql;
    }
    const auto v0 = versiones();
    t.Abrir(db);
    const auto v1 = versiones();
    for (int c = 0; c < TTablaEmpresas::kCampos; ++c)
        EXPECT_NE(v1[size_t(c)], v0[size_t(c)]);
}

TEST_P(TablaTest, EnSegundoPlanoLlegaLoMismoQueAlLeerTodo) {
    std::mt19937 rng(5);
    const auto ref = llenar(db, rng, 1500);
    std::atomic<int> avisos{0};
    std::vector<int> filasAlAvisar;
    t.SetAntesDeCambiar([&] { filasAlAvisar.push_back(t.Count()); });
    const bool fondo = t.AbrirEnSegundoPlano(db, 40, [&] { ++avisos; });
    // The first rows are there at once and the rest comes later, on several connections or (a
    // directory below the threshold) on one.
    EXPECT_TRUE(fondo);
    ASSERT_TRUE(t.Abierta());
    {
        EXPECT_EQ(t.Count(), 40);
        EXPECT_TRUE(t.Cargando());
        EXPECT_EQ(t.Rowid(39), 80);
        t.SetActual(10);
        // The total and the progress while the rest is read.
        for (int i = 0; i < 5000 && avisos.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(avisos.load(), 1);
        EXPECT_EQ(t.Total(), 1500);
        EXPECT_EQ(t.Count(), 40) << "the rows read are taken on the owner's thread only";
        filasAlAvisar.clear();
        t.TerminarCarga();
        EXPECT_EQ(filasAlAvisar, std::vector<int>({40})) << "notice before the rows change";
        EXPECT_EQ(t.Actual(), 10) << "the current row keeps its company";
    }
    EXPECT_FALSE(t.Cargando());
    EXPECT_EQ(t.Total(), 1500);
    EXPECT_EQ(t.FilasLeidas(), 1500);
    comparar(t, ref);
    // Taking the rows once more does nothing.
    t.TerminarCarga();
    comparar(t, ref);
}

// Below the threshold, a directory whose rowids fit in the first screen, or one in memory, is
// read at once: nothing is left for the background, and no notice comes. Above it (the
// threshold lowered to 1) every directory in a file goes to the background; the rows are the
// same either way.
TEST_P(TablaTest, LoQueCabeEnLaPrimeraPantallaSeLeeDeUnaVez) {
    std::mt19937 rng(7);
    // Rowids 2..80: 40 rows spanning 79 rowids.
    const auto ref = llenar(db, rng, 40);
    std::atomic<int> avisos{0};
    int esperados = 0;
    for (const int primeras : {79, 200}) {
        const bool varias = GetParam() != TModo::UnaConexion;
        EXPECT_EQ(t.AbrirEnSegundoPlano(db, primeras, [&] { ++avisos; }), varias) << primeras;
        esperados += varias ? 1 : 0;
        t.TerminarCarga();
        comparar(t, ref);
    }
    // One rowid more than the first screen goes to the background.
    EXPECT_TRUE(t.AbrirEnSegundoPlano(db, 78, [&] { ++avisos; }));
    ++esperados;
    EXPECT_EQ(t.Count(), 40) << "the first screen holds every row already";
    t.TerminarCarga();
    comparar(t, ref);
    sqlite::OpenOptions o;
    o.mode = sqlite::OpenMode::ReadWriteCreate;
    sqlite::Database memoria(QStringLiteral(":memory:"), o);
    memoria.runScriptFile(testsupport::SourceDir() + "/dist/tarvex.sql");
    const auto refMemoria = llenar(memoria, rng, 300);
    EXPECT_FALSE(t.AbrirEnSegundoPlano(memoria, 20, [&] { ++avisos; }));
    EXPECT_FALSE(t.Cargando());
    comparar(t, refMemoria);
    EXPECT_EQ(avisos.load(), esperados) << "only a reading that went to the background calls back";
}

TEST_P(TablaTest, CerrarOReleerMientrasSeLeeEnSegundoPlano) {
    std::mt19937 rng(9);
    auto ref = llenar(db, rng, 1500);
    std::atomic<int> avisos{0};
    // After a reading is stopped its notice never comes.
    auto sinAvisoTardio = [&](const char* caso) {
        const int n = avisos.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(avisos.load(), n) << caso;
    };
    t.AbrirEnSegundoPlano(db, 20, [&] { ++avisos; });
    t.Cerrar();
    sinAvisoTardio("Cerrar");
    EXPECT_FALSE(t.Cargando());
    EXPECT_FALSE(t.Abierta());
    EXPECT_EQ(t.Count(), 0);
    // A company edited while the rest is read: the whole data set is read first, then the row.
    t.AbrirEnSegundoPlano(db, 20, [&] { ++avisos; });
    db.exec("update Empresas set COLONIA = 'Cambiada' where rowid = 1000");
    ref[1000][ce::Colonia] = "Cambiada";
    int fila = -1;
    EXPECT_EQ(t.ReleerFila(db, 1000, &fila), TCambioFila::Actualizada);
    EXPECT_EQ(fila, 499);
    EXPECT_FALSE(t.Cargando());
    comparar(t, ref);
    // Opened again while reading, and the data set destroyed while reading: nothing is left
    // running (the sanitizers would see it).
    t.AbrirEnSegundoPlano(db, 20, [&] { ++avisos; });
    t.Abrir(db);
    sinAvisoTardio("Abrir");
    comparar(t, ref);
    {
        TTablaEmpresas otra(entorno);
        otra.AbrirEnSegundoPlano(db, 20, [&] { ++avisos; });
    }
    sinAvisoTardio("destruida");
}

// Whether another connection changed the database since the data set read it: its own
// connection's changes do not count, and a row read again takes what changed as its own.
TEST_P(TablaTest, CambiadaFueraSoloPorOtraConexion) {
    std::mt19937 rng(5);
    llenar(db, rng, 300);
    sqlite::Database otra(db.path());
    struct Paso {
        const char* nombre;
        std::function<void()> paso;
        bool fuera;
    };
    const Paso pasos[] = {
        {"recién leída", [&] { t.Abrir(db); }, false},
        {"cambio por su conexión", [&] { db.exec("update Empresas set CP = '1' where rowid = 3"); },
         false},
        {"cambio por otra conexión",
         [&] { otra.exec("update Empresas set CP = '2' where rowid = 200"); }, true},
        {"sigue cambiada", [] {}, true},
        {"fila releída", [&] { t.ReleerFila(db, 200); }, false},
        {"fila añadida por otra", [&] { otra.exec("insert into Empresas (CP) values ('3')"); },
         true},
        {"filas releídas", [&] { t.ReleerFilas(db, std::vector<int64_t>{3}); }, false},
        {"borrada por otra, leída en segundo plano",
         [&] {
             otra.exec("delete from Empresas where rowid = 7");
             t.AbrirEnSegundoPlano(db, 20, [] {});
             t.TerminarCarga();
         },
         false},
        {"cerrada", [&] { t.Cerrar(); }, false},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        p.paso();
        EXPECT_EQ(t.CambiadaFuera(db), p.fuera);
    }
}

INSTANTIATE_TEST_SUITE_P(Lectura, TablaTest,
                         ::testing::Values(TModo::UnaConexion, TModo::VariasConexiones,
                                           TModo::UnHilo, TModo::SinPresupuesto),
                         [](const ::testing::TestParamInfo<TModo>& i) {
                             switch (i.param) {
                             case TModo::UnaConexion:
                                 return std::string("UnaConexion");
                             case TModo::VariasConexiones:
                                 return std::string("VariasConexiones");
                             case TModo::UnHilo:
                                 return std::string("UnHilo");
                             case TModo::SinPresupuesto:
                                 break;
                             }
                             return std::string("SinPresupuesto");
                         });
