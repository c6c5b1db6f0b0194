#pragma once
// The bare limit of reading the company directory: one connection, a sqlite3_step loop over the
// data set's query reading every column as text.
#include "platform/uSQLite.h"

#include <sqlite3.h>

#include <cstddef>

namespace medicion {

/// Reads every company of `db` as text; returns the bytes read.
inline size_t LeerComoTexto(sqlite::Database& db) {
    sqlite::Statement st = db.prepare("select ROWID, *\nfrom Empresas\norder by rowid");
    sqlite3_stmt* s = st.handle();
    const int n = sqlite3_column_count(s);
    size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int j = 0; j < n; ++j) {
            const unsigned char* t = sqlite3_column_text(s, j);
            bytes += size_t(sqlite3_column_bytes(s, j)) + (t ? 1 : 0);
        }
    return bytes;
}

} // namespace medicion
