/*
 * Turns stored cells into the values the company data set keeps. Integers and Booleans can be
 * parsed from text with Qt's number parsing. TFilaEmpresa matches a statement's result columns to
 * company fields once, and every row stepped afterwards decodes through that table.
 */
#include "data/uFilaEmpresa.h"

#include "platform/uSQLite.h"

#include <QString>

namespace detail {

std::optional<int64_t> EnteroDeTexto(std::string_view s) {
    // Blanks are trimmed first. The integer parse comes first so large integers keep full
    // precision: " 12.9 " fails as an integer, parses as 12.9 and is cut to 12.
    const QString t = QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed();
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (ok)
        return v;
    const double d = t.toDouble(&ok);
    if (ok)
        return int64_t(d);
    return std::nullopt;
}

std::optional<bool> BooleanoAlmacenado(sqlite3_stmt* s, int j) {
    switch (sqlite3_column_type(s, j)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(s, j) != 0;
    case SQLITE_FLOAT:
        return sqlite3_column_double(s, j) != 0.0;
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, j));
        const std::string_view v(t, size_t(sqlite3_column_bytes(s, j)));
        const QString q = QString::fromUtf8(v.data(), qsizetype(v.size())).trimmed();
        if (q.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (q.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double d = q.toDouble(&ok);
        if (ok)
            return d != 0.0;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

TFilaEmpresa::TFilaEmpresa(sqlite::Statement& st) : FSentencia(st.handle()) {
    // Column 0 of "select ROWID, *" is the row id; every other field stays -1 (read as NULL) until
    // a result column names it.
    FOrigen.fill(-1);
    FOrigen[0] = 0;
    const int n = st.columnCount();
    for (int j = 1; j < n; ++j) {
        const int campo = IndiceCampoEmpresa(st.columnName(j));
        // The first column with a field's name wins, so later duplicates are ignored. Names that
        // are no field (negative index) and index 0 are skipped.
        if (campo > 0 && FOrigen[size_t(campo)] < 0)
            FOrigen[size_t(campo)] = j;
    }
}

} // namespace detail
