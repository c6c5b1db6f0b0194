#pragma once
// The reading of the companies into the columns of the data set: on one connection, or for a
// large directory on several read-only connections at once, each its own range of rowids, into
// parts joined in rowid order; in the background too, counting the ranges first. Only the data
// set's own units use it.
#include "platform/uEjecutor.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace sqlite {
class Database;
} // namespace sqlite

namespace detail {

class TColumnasEmpresas;

using TRangos = std::vector<std::pair<int64_t, int64_t>>;

/// The rowid ranges a directory is read in on several connections, as many as the threads of
/// `AEjecutor`'s budget, 2 to 8 (empty: one connection, for a directory of fewer than
/// `AFilasParalelo` rowids).
TRangos Rangos(sqlite::Database& db, int AFilasParalelo, const TEjecutor& AEjecutor);
/// The one range of a directory read in the background on a single connection: all its rowids,
/// when they are more than `primeras` (empty otherwise, and for a database in memory).
TRangos RangoCompleto(sqlite::Database& db, int primeras);
/// A read-only connection of a worker to the directory at `ruta`, which reads its range once
/// from start to end: a small page cache is enough, and the workers' caches do not add to the
/// memory of the reading.
sqlite::Database ConexionDeRango(const QString& ruta);
/// Reads every row on the one connection `db` (its columns compressed on `AEjecutor`'s threads).
void LeerTodo(sqlite::Database& db, TColumnasEmpresas& columnas, TEjecutor& AEjecutor);
/// Reads the first `primeras` rows (at least one) on `db`.
void LeerPrimeras(sqlite::Database& db, int primeras, TColumnasEmpresas& columnas);
/// Reads the rows with rowids in [desde, hasta] from `db` (a worker's own connection) into
/// `trozo`; stops early when `cancelar` is set, and adds the rows read to `leidas` now and then.
void LeerRango(sqlite::Database& db, int64_t desde, int64_t hasta, TColumnasEmpresas& trozo,
               const std::atomic<bool>* cancelar, std::atomic<int>* leidas);

/// The rows being read by a task per rowid range, each on a connection of its own, on the
/// threads `AEjecutor` gives (one per range while its budget has room).
class TCargaTabla {
public:
    /// Starts the tasks on the database at `ruta`; in the background each calls
    /// `AAntesDeLeer` (when set; the tests' hold) and counts its range first, and the last one
    /// calls `AAlTerminar` (never after `Cancelar`). Nothing when no thread can be started.
    static std::unique_ptr<TCargaTabla> Iniciar(TEjecutor& AEjecutor, const QString& ruta,
                                                const TRangos& rangos, bool AEnSegundoPlano,
                                                std::function<void()> AAntesDeLeer,
                                                std::function<void()> AAlTerminar);
    ~TCargaTabla();
    TCargaTabla(const TCargaTabla&) = delete;
    TCargaTabla& operator=(const TCargaTabla&) = delete;

    /// Stops the tasks and waits for them; `AAlTerminar` is no longer called.
    void Cancelar();
    /// Waits for every task.
    void Esperar();
    /// Waits for the reading and appends its parts to `destino` (empty); raises its error.
    void Tomar(TColumnasEmpresas& destino);
    /// Rows read so far (counted 1,024 at a time).
    int Leidas() const { return FLeidas.load(); }
    /// The rows of every range, -1 until each range is counted.
    int Total() const;

private:
    TCargaTabla() = default;

    std::vector<std::unique_ptr<TColumnasEmpresas>> FTrozos;
    std::vector<std::exception_ptr> FErrores;
    std::unique_ptr<TEjecutor::TTrabajo> FTrabajo;
    std::atomic<bool> FCancelar{false};
    std::atomic<int> FLeidas{0};
    std::atomic<int64_t> FTotal{0};
    std::atomic<int> FContados{0};
    std::atomic<int> FPendientes{0};
    // Guards the call of `FAlTerminar` against a cancel: after `Cancelar` it is never called.
    std::mutex FAviso;
    std::function<void()> FAlTerminar;
};

} // namespace detail
