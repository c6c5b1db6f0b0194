#pragma once
// The decoding of one row of "select ROWID, *" / "from Empresas" into the values the company data
// set keeps: which result column holds each field, texts as UTF-8 (old 8-bit text converted),
// integers and Booleans by the rules of stored values. Reading rows in and reading one row again
// both decode through it. Only the data set's own units use it.
#include "data/uCamposEmpresa.h"

#include "platform/uTexto.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace sqlite {
class Statement;
} // namespace sqlite

namespace detail {

/// True when the bytes are valid UTF-8; plain ASCII is checked eight bytes at a time.
inline bool Utf8Valido(const char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull)
            return EsUtf8Valido(std::string_view(p + i, n - i));
    }
    for (; i < n; ++i)
        if (uint8_t(p[i]) & 0x80)
            return EsUtf8Valido(std::string_view(p + i, n - i));
    return true;
}

/// The integer a text spells (blanks around it allowed; a decimal number is cut to its integer
/// part), or nullopt.
std::optional<int64_t> EnteroDeTexto(std::string_view s);

/// The Boolean rule of stored values: 1 or any non-zero number, "true" true; 0, "false" false;
/// NULL and anything else nullopt.
std::optional<bool> BooleanoAlmacenado(sqlite3_stmt* s, int columna);

/// The current row of a company statement, field by field.
class TFilaEmpresa {
public:
    /// Finds the result column of each field in `st` (prepared, not yet stepped); a field the
    /// table lacks reads as NULL.
    explicit TFilaEmpresa(sqlite::Statement& st);

    int64_t Rowid() const { return sqlite3_column_int64(FSentencia, 0); }

    /// Hands every field of the current row but the row id, in field order, to the function of
    /// its kind: `texto(campo, std::optional<std::string_view>)` (texts and date-times, valid
    /// until the function returns), `entero(campo, std::optional<int64_t>)` and
    /// `booleano(campo, std::optional<bool>)`; nullopt is NULL.
    template <class ATexto, class AEntero, class ABooleano>
    void Recorrer(ATexto&& texto, AEntero&& entero, ABooleano&& booleano) const {
        std::string convertido;
        for (size_t i = 1; i < CamposEmpresa.size(); ++i) {
            const int j = FOrigen[i];
            switch (CamposEmpresa[i].tipo) {
            case TTipoCampo::Texto:
            case TTipoCampo::FechaHora:
                texto(i, Texto(j, convertido));
                break;
            case TTipoCampo::Entero:
                entero(i, Entero(j));
                break;
            case TTipoCampo::Booleano:
                booleano(i, j >= 0 ? BooleanoAlmacenado(FSentencia, j) : std::optional<bool>());
                break;
            case TTipoCampo::Rowid:
                break;
            }
        }
    }

private:
    /// A text cell: its UTF-8 bytes (Windows-1252 text converted into `convertido`), or nullopt
    /// for NULL.
    std::optional<std::string_view> Texto(int j, std::string& convertido) const {
        if (j < 0)
            return std::nullopt;
        // sqlite3_column_text gives a null pointer for NULL (and "" for an empty text).
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(FSentencia, j));
        if (!t)
            return std::nullopt;
        const size_t n = size_t(sqlite3_column_bytes(FSentencia, j));
        if (Utf8Valido(t, n))
            return std::string_view(t, n);
        convertido = DecodificarTexto(std::string_view(t, n)).toUtf8().toStdString();
        return std::string_view(convertido);
    }

    std::optional<int64_t> Entero(int j) const {
        if (j < 0)
            return std::nullopt;
        switch (sqlite3_column_type(FSentencia, j)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(FSentencia, j);
        case SQLITE_FLOAT:
            return int64_t(sqlite3_column_double(FSentencia, j));
        case SQLITE_TEXT:
            return EnteroDeTexto(
                std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(FSentencia, j)),
                                 size_t(sqlite3_column_bytes(FSentencia, j))));
        default:
            return std::nullopt;
        }
    }

    sqlite3_stmt* FSentencia;
    /// FOrigen[campo] = the result column holding the field, or -1 when the table lacks it.
    std::array<int, CamposEmpresa.size()> FOrigen;
};

} // namespace detail
