#pragma once
// The anchors of reading the company directory: a sqlite3_step loop over the data set's query
// reading every column as text, on one connection, or on the connections the program opens for
// the directory (one read-only connection per rowid range, each on a thread of its own).
#include "data/uCargaTabla.h"
#include "platform/uEjecutor.h"
#include "platform/uSQLite.h"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace medicion {

/// Reads every row of a stepped-through statement as text; returns the bytes read.
inline size_t LeerFilasComoTexto(sqlite3_stmt* s) {
    const int n = sqlite3_column_count(s);
    size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int j = 0; j < n; ++j) {
            const unsigned char* t = sqlite3_column_text(s, j);
            bytes += size_t(sqlite3_column_bytes(s, j)) + (t ? 1 : 0);
        }
    return bytes;
}

/// Reads every company of `db` as text on that one connection; returns the bytes read.
inline size_t LeerComoTexto(sqlite::Database& db) {
    sqlite::Statement st = db.prepare("select ROWID, *\nfrom Empresas\norder by rowid");
    return LeerFilasComoTexto(st.handle());
}

/// Reads every company as text the way the program opens the directory: the rowid ranges of
/// `AFilasParalelo` (or, below it, for a background reading after `primeras` rows, one range
/// for every rowid when there are more), each on a read-only connection of its own on a thread;
/// `db` itself when the program reads there (`primeras` 0: the plain load). Returns the bytes
/// read.
inline size_t LeerComoElPrograma(sqlite::Database& db, int AFilasParalelo, int primeras) {
    detail::TRangos rangos = detail::Rangos(db, AFilasParalelo, TEjecutor::Predeterminado());
    if (rangos.empty() && primeras > 0)
        rangos = detail::RangoCompleto(db, primeras);
    if (rangos.empty())
        return LeerComoTexto(db);
    std::atomic<size_t> bytes{0};
    std::vector<std::thread> hilos;
    const QString ruta = db.path();
    for (const auto& r : rangos)
        hilos.emplace_back([&, r] {
            sqlite::OpenOptions o;
            o.mode = sqlite::OpenMode::ReadOnly;
            sqlite::Database propia(ruta, o);
            sqlite::Statement st = propia.prepare(
                "select ROWID, *\nfrom Empresas\nwhere rowid between ?1 and ?2\norder by rowid");
            st.bind(1, r.first);
            st.bind(2, r.second);
            bytes += LeerFilasComoTexto(st.handle());
        });
    for (auto& h : hilos)
        h.join();
    return bytes.load();
}

} // namespace medicion
