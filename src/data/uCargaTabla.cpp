/*
 * Reads the Empresas table into TColumnasEmpresas in one of three ways: whole on one connection,
 * only its first rows, or split into rowid ranges read in parallel. Rangos and RangoCompleto
 * decide the ranges from the smallest and largest rowid. TCargaTabla::Iniciar launches one task
 * per range; each opens its own read-only connection and fills its own part. Tomar waits, rethrows
 * the first error and appends the parts in range order. Cancelar, also run by the destructor,
 * stops the reads and waits for them.
 */
#include "data/uCargaTabla.h"

#include "data/uColumnasEmpresas.h"
#include "data/uFilaEmpresa.h"
#include "platform/uMemoria.h"
#include "platform/uSQLite.h"

#include <algorithm>
#include <climits>
#include <system_error>

namespace detail {

namespace {

// The smallest and largest rowid of a directory in a file (false for one in memory, an empty
// table, or a damaged one whose smallest rowid comes after its largest).
bool Extremos(sqlite::Database& db, int64_t& minimo, int64_t& maximo) {
    const QString ruta = db.path();
    // Ranges are read by reopening the database by path, which an empty path or an in-memory
    // database does not allow.
    if (ruta.isEmpty() || ruta == QLatin1String(":memory:"))
        return false;
    {
        sqlite::Statement st = db.prepare("select min(rowid) from Empresas");
        if (!st.step() || st.isNull(0))
            return false;
        minimo = st.getInt64(0);
    }
    {
        sqlite::Statement st = db.prepare("select max(rowid) from Empresas");
        if (!st.step() || st.isNull(0))
            return false;
        maximo = st.getInt64(0);
    }
    return maximo >= minimo;
}

} // namespace

TRangos Rangos(sqlite::Database& db, int AFilasParalelo, const TEjecutor& AEjecutor) {
    int64_t minimo = 0, maximo = 0;
    if (!Extremos(db, minimo, maximo))
        return {};
    // Computed in 128 bits so that a span from INT64_MIN to INT64_MAX cannot overflow; rowids 1 to
    // 100 give 100.
    const unsigned __int128 filas = (unsigned __int128)(uint64_t(maximo) - uint64_t(minimo)) + 1;
    // A table with fewer rowids than AFilasParalelo gets no ranges.
    if (filas < unsigned(std::max(1, AFilasParalelo)))
        return {};
    // There are at least two parts, whatever the executor reports.
    const int partes = std::max(2, AEjecutor.Hilos(8));
    TRangos rangos;
    __int128 desde = minimo;
    // Part i ends at the i-th share of the span: rowids 1..100 in 4 parts give 1-25, 26-50, 51-75
    // and 76-100. The last part always ends at the maximum.
    for (int i = 1; i <= partes; ++i) {
        const __int128 hasta =
            i == partes ? __int128(maximo)
                        : __int128(minimo) + __int128(filas * unsigned(i) / unsigned(partes)) - 1;
        // A share smaller than one rowid is skipped: rowids 1..3 in 4 parts give 1-1, 2-2 and 3-3.
        if (hasta >= desde)
            rangos.emplace_back(int64_t(desde), int64_t(hasta));
        desde = hasta + 1;
    }
    return rangos;
}

TRangos RangoCompleto(sqlite::Database& db, int primeras) {
    int64_t minimo = 0, maximo = 0;
    // No range when the span is less than primeras (at least 1). Rowids 1 to 10 give none with
    // primeras 20, and one range 1-10 with primeras 5.
    if (!Extremos(db, minimo, maximo) ||
        uint64_t(maximo) - uint64_t(minimo) < uint64_t(std::max(primeras, 1)))
        return {};
    return {{minimo, maximo}};
}

sqlite::Database ConexionDeRango(const QString& ruta) {
    sqlite::OpenOptions opciones;
    // Each range gets its own read-only connection, with a 256 KiB cache (a negative cache_size is
    // in KiB) so that many parallel connections stay small.
    opciones.mode = sqlite::OpenMode::ReadOnly;
    sqlite::Database db(ruta, opciones);
    db.exec("pragma cache_size = -256");
    return db;
}

void LeerTodo(sqlite::Database& db, TColumnasEmpresas& columnas, TEjecutor& AEjecutor) {
    sqlite::Statement st = db.prepare("select ROWID, *\nfrom Empresas\norder by rowid");
    const TFilaEmpresa fila(st);
    {
        sqlite::Statement maximo = db.prepare("select max(rowid) from Empresas");
        if (maximo.step() && !maximo.isNull(0))
            columnas.Reservar(size_t(
                std::clamp<int64_t>(std::min(maximo.getInt64(0), db.rowsAtMost()), 0, 10000000)));
    }
    while (st.step())
        columnas.AgregarFila(fila);
    columnas.Compactar();
    columnas.Comprimir(&AEjecutor);
}

void LeerPrimeras(sqlite::Database& db, int primeras, TColumnasEmpresas& columnas) {
    sqlite::Statement st = db.prepare("select ROWID, *\nfrom Empresas\norder by rowid\nlimit ?1");
    // At least one row is always asked for.
    st.bind(1, int64_t(std::max(primeras, 1)));
    const TFilaEmpresa fila(st);
    while (st.step())
        columnas.AgregarFila(fila);
}

void LeerRango(sqlite::Database& db, int64_t desde, int64_t hasta, TColumnasEmpresas& trozo,
               const std::atomic<bool>* cancelar, std::atomic<int>* leidas) {
    sqlite::Statement st =
        db.prepare("select ROWID, *\nfrom Empresas\nwhere rowid between ?1 and ?2\norder by rowid");
    st.bind(1, desde);
    st.bind(2, hasta);
    const TFilaEmpresa fila(st);
    // Room for the rows the range and the file can hold (never more than 10,000,000).
    const uint64_t ancho = hasta < desde ? 0 : uint64_t(hasta) - uint64_t(desde);
    trozo.Reservar(
        size_t(std::min<uint64_t>({ancho, uint64_t(db.rowsAtMost()), uint64_t(10000000 - 1)}) +
               (hasta < desde ? 0 : 1)));
    int cuenta = 0;
    while (st.step()) {
        trozo.AgregarFila(fila);
        // Every 1024 rows the cancel flag is checked and the shared count advanced. A cancelled
        // read returns at once without compacting, and rows after the last full block are not
        // counted.
        if ((++cuenta & 1023) == 0) {
            if (cancelar && cancelar->load(std::memory_order_relaxed))
                return;
            if (leidas)
                leidas->fetch_add(1024, std::memory_order_relaxed);
        }
    }
    trozo.Compactar();
    // This part is one thread of the reading already.
    trozo.Comprimir(nullptr);
    trozo.Recortar();
}

std::unique_ptr<TCargaTabla> TCargaTabla::Iniciar(TEjecutor& AEjecutor, const QString& ruta,
                                                  const TRangos& rangos, bool AEnSegundoPlano,
                                                  std::function<void()> AAntesDeLeer,
                                                  std::function<void()> AAlTerminar) {
    std::unique_ptr<TCargaTabla> carga(new TCargaTabla);
    TCargaTabla* c = carga.get();
    c->FAlTerminar = std::move(AAlTerminar);
    // One error slot and one part per range are sized before any task starts, so each task writes
    // only at its own index.
    c->FErrores.resize(rangos.size());
    for (size_t i = 0; i < rangos.size(); ++i)
        c->FTrozos.push_back(std::make_unique<TColumnasEmpresas>());
    // The pending count lets whichever task finishes last run the completion callback.
    c->FPendientes.store(int(rangos.size()));
    // The before-read hook runs only for background loads.
    const std::function<void()> espera =
        AEnSegundoPlano ? std::move(AAntesDeLeer) : std::function<void()>();
    try {
        c->FTrabajo = AEjecutor.Lanzar(
            int(rangos.size()),
            [c, ruta, rangos, AEnSegundoPlano, espera](int k) {
                const size_t i = size_t(k);
                const auto r = rangos[i];
                if (espera)
                    espera();
                // Counts are taken only in background loads; otherwise FContados stays 0, so Total
                // keeps returning -1 unless there are no ranges.
                bool contado = !AEnSegundoPlano;
                try {
                    sqlite::Database db = ConexionDeRango(ruta);
                    if (!contado) {
                        // The count first, so that the total is known early.
                        sqlite::Statement st = db.prepare(
                            "select count(*) from Empresas where rowid between ?1 and ?2");
                        st.bind(1, r.first);
                        st.bind(2, r.second);
                        if (st.step())
                            c->FTotal.fetch_add(st.getInt64(0));
                        c->FContados.fetch_add(1);
                        contado = true;
                    }
                    if (!c->FCancelar.load())
                        LeerRango(db, r.first, r.second, *c->FTrozos[i], &c->FCancelar,
                                  &c->FLeidas);
                } catch (...) {
                    c->FErrores[i] = std::current_exception();
                    // A task that fails before counting still counts as counted, so that Total can
                    // become known.
                    if (!contado)
                        c->FContados.fetch_add(1);
                }
                // What the task freed (its connection's cache, the own arenas of the runs
                // once decided, the scratch of the compression) goes back to the system now
                // rather than staying resident in this thread's heap beside the others' parts.
                DevolverMemoria();
                if (c->FPendientes.fetch_sub(1) == 1) {
                    // This takes FAviso, the same lock Cancelar uses to clear the callback, so
                    // once Cancelar has set the flag the callback cannot start.
                    std::lock_guard<std::mutex> g(c->FAviso);
                    if (!c->FCancelar.load() && c->FAlTerminar)
                        c->FAlTerminar();
                }
            },
            int(rangos.size()));
    } catch (const std::system_error&) {
        // Without threads the caller reads on one connection.
        return nullptr;
    }
    return carga;
}

TCargaTabla::~TCargaTabla() {
    // Cancels and waits, so no task reaches this object through its raw pointer after it is gone.
    Cancelar();
}

void TCargaTabla::Cancelar() {
    {
        std::lock_guard<std::mutex> g(FAviso);
        FCancelar.store(true);
        FAlTerminar = {};
    }
    Esperar();
}

void TCargaTabla::Esperar() {
    if (FTrabajo)
        FTrabajo->Esperar();
}

int TCargaTabla::Total() const {
    // Returns -1 until every range has been counted; the sum is capped at INT32_MAX.
    if (FContados.load() < int(FTrozos.size()))
        return -1;
    return int(std::min<int64_t>(FTotal.load(), INT32_MAX));
}

void TCargaTabla::Tomar(TColumnasEmpresas& destino) {
    Esperar();
    // The first failed range, in range order, is rethrown before anything is moved.
    for (const auto& e : FErrores)
        if (e)
            std::rethrow_exception(e);
    size_t filas = 0;
    for (const auto& t : FTrozos)
        filas += t->Filas();
    destino.Reservar(filas);
    // Parts are appended in range order, which is rowid order, and each is freed as soon as it has
    // been moved.
    for (auto& t : FTrozos) {
        destino.Anexar(std::move(*t));
        t.reset();
    }
    destino.Compactar();
    // The reading threads' scratch goes back to the system.
    DevolverMemoria();
}

} // namespace detail
