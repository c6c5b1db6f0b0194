#pragma once
// The company data set: every row of "select ROWID, *" / "from Empresas", in rowid order, held
// in memory column by column (texts as length-prefixed UTF-8 in pages of 32 rows, integers and
// Booleans in typed vectors), with a current row. Built for hundreds of thousands of companies:
// a cell costs its text bytes plus about a byte and a quarter.
#include "data/uCamposEmpresa.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sqlite {
class Database;
class Statement;
} // namespace sqlite

namespace detail {

/// Large blocks of bytes shared by the text columns of a data set; what is written stays where
/// it was written until the arena is emptied.
class TArena {
public:
    struct TPosicion {
        uint32_t bloque;
        uint32_t offset;
    };
    TArena() = default;
    ~TArena();
    TArena(const TArena&) = delete;
    TArena& operator=(const TArena&) = delete;
    /// Copies bytes into the arena and returns where they are.
    TPosicion Agregar(const char* datos, size_t largo);
    const char* Datos(TPosicion p) const { return FBloques[p.bloque].datos + p.offset; }
    void Limpiar();
    size_t BytesReservados() const;

private:
    struct TBloque {
        char* datos = nullptr;
        size_t capacidad = 0;
        size_t usado = 0;
    };
    std::vector<TBloque> FBloques;
};

/// The cells of one text column: pages of 32 cells, each cell a varint (0 for NULL, otherwise
/// the length + 1) followed by its UTF-8 bytes. Full pages live in the arena; the page being
/// filled stays in the column until it is full.
class TColumnaTexto {
public:
    static constexpr int kFilasPagina = 32;

    void SetArena(TArena* arena) { FArena = arena; }
    void Limpiar();
    void Reservar(size_t filas);
    /// Appends a cell to the column.
    void Agregar(const char* datos, size_t largo, bool nulo);
    /// The cell of a row: its bytes, and whether it is NULL.
    std::string_view Celda(size_t fila, bool* nulo = nullptr) const;
    /// Replaces the cell of a row (a full page is written anew into the arena).
    void Cambiar(size_t fila, std::string_view valor, bool nulo);
    size_t Filas() const { return FFilas; }
    size_t BytesReservados() const;

private:
    const char* Inicio(size_t pagina) const {
        return pagina < FPaginas.size() ? FArena->Datos(FPaginas[pagina]) : FAbierta.data();
    }

    TArena* FArena = nullptr;
    std::vector<TArena::TPosicion> FPaginas; ///< the full pages
    std::string FAbierta;                    ///< the page being filled
    size_t FFilas = 0;
};

} // namespace detail

/// What ReleerFila did to the data set.
enum class TCambioFila { SinCambio, Actualizada, Insertada, Eliminada };

class TTablaEmpresas {
public:
    static constexpr int kCampos = int(CamposEmpresa.size());

    TTablaEmpresas();
    ~TTablaEmpresas();
    TTablaEmpresas(const TTablaEmpresas&) = delete;
    TTablaEmpresas& operator=(const TTablaEmpresas&) = delete;

    /// Reads every company of the open database again (raises the data layer's errors; the data
    /// set is then closed and empty). The first row becomes current.
    void Abrir(sqlite::Database& db);
    void Cerrar();
    bool Abierta() const { return FAbierta; }

    int Count() const { return int(FRowids.size()); }
    int64_t Rowid(int fila) const { return FRowids[size_t(fila)]; }
    /// The row holding `rowid`, or -1.
    int FilaDeRowid(int64_t rowid) const;

    /// The current row, -1 when the data set is empty or closed.
    int Actual() const { return FActual; }
    /// Makes a row current (clamped to the rows there are).
    void SetActual(int fila);

    static const TCampoEmpresa& Campo(int campo) { return CamposEmpresa[size_t(campo)]; }

    bool EsNulo(int fila, int campo) const;
    /// The UTF-8 bytes of a text or date-time cell (empty for NULL); valid until the data set
    /// changes.
    std::string_view TextoUtf8(int fila, int campo) const;
    /// Any cell as text: texts as stored, integers in decimal, Booleans "True" or "False", the
    /// row id in decimal; NULL gives a null QString.
    QString Texto(int fila, int campo) const;
    /// An integer cell (the row id too); nullopt for NULL.
    std::optional<int64_t> Entero(int fila, int campo) const;
    /// A Boolean cell; nullopt for NULL.
    std::optional<bool> Booleano(int fila, int campo) const;
    /// A date-time cell; NULL and text that is no date give the zero date-time 1899-12-30.
    QDateTime FechaHora(int fila, int campo) const;
    /// The cell as a QVariant of its kind (null QVariant for NULL), for item models.
    QVariant Valor(int fila, int campo) const;

    /// Reads the company `rowid` again after an edit outside the data set: updates its row,
    /// inserts it at its rowid's place when it is new, or removes it when it no longer exists.
    /// Returns what happened; `fila` gets the row it now has (or had, when removed).
    TCambioFila ReleerFila(sqlite::Database& db, int64_t rowid, int* fila = nullptr);

    /// Called at the start of every change of the data set (Abrir, Cerrar, ReleerFila), before
    /// anything is touched: readers on other threads (the grid's caches) must stop there.
    void SetAntesDeCambiar(std::function<void()> AAviso) { FAntesDeCambiar = std::move(AAviso); }

    /// The text bytes held (for measurements).
    size_t BytesTexto() const { return FBytesTexto; }

    /// The Boolean rule of stored values: 1 or any non-zero number, "true" true; 0, "false"
    /// false; NULL and anything else nullopt.
    static std::optional<bool> BooleanoAlmacenado(sqlite::Statement& st, int columna);

private:
    void LeerFila(sqlite::Statement& st, const std::vector<int>& origen);
    void CambiarFila(int fila, sqlite::Statement& st, const std::vector<int>& origen);
    void Reconstruir(const std::vector<int>& filas);
    std::vector<int> MapaColumnas(sqlite::Statement& st) const;

    bool FAbierta = false;
    int FActual = -1;
    size_t FBytesTexto = 0;
    std::function<void()> FAntesDeCambiar;
    std::vector<int64_t> FRowids;
    /// Per field: the index into the vector of its kind.
    std::array<int, CamposEmpresa.size()> FSlot{};
    std::unique_ptr<detail::TArena> FArena;
    std::vector<detail::TColumnaTexto> FTextos;
    std::vector<std::vector<int64_t>> FEnteros;
    std::vector<std::vector<bool>> FEnterosNulos;
    /// Booleans: 0 false, 1 true, 2 NULL.
    std::vector<std::vector<uint8_t>> FBooleanos;
};
