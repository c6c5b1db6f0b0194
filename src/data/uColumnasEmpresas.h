#pragma once
// The columns of the company data set: the row ids in rowid order, the text and date-time fields
// as text columns sharing one arena, the integers and Booleans in typed vectors. Rows are
// appended as read, appended from parts read elsewhere, replaced in place, or the whole set is
// rebuilt in another order. Only the data set's own units use it.
#include "data/uCamposEmpresa.h"
#include "data/uColumnaTexto.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

class TEjecutor;

namespace detail {

class TFilaEmpresa;

class TColumnasEmpresas {
public:
    using TCampos = std::bitset<CamposEmpresa.size()>;
    /// Data sets of this many rows use several threads to compress or remove rows.
    static constexpr size_t kFilasHilos = 20000;

    TColumnasEmpresas();
    TColumnasEmpresas(const TColumnasEmpresas&) = delete;
    TColumnasEmpresas& operator=(const TColumnasEmpresas&) = delete;

    size_t Filas() const { return FRowids.size(); }
    const std::vector<int64_t>& Rowids() const { return FRowids; }

    /// Gives back every row and the memory they took.
    void Vaciar();
    /// Room for `filas` rows.
    void Reservar(size_t filas);
    /// Gives back the room reserved for rows that never came, when it is much.
    void Compactar();
    /// Keeps repeated values once (see TColumnaTexto) and gives back the pages that frees; a
    /// large data set does its columns on the threads of `AEjecutor` (null: on this thread).
    void Comprimir(TEjecutor* AEjecutor);
    /// Gives back the unused end of the arena (after the last row was appended).
    void Recortar() { FArena->Recortar(); }
    /// Appends the rows of another set (left empty); its texts are not copied.
    void Anexar(TColumnasEmpresas&& trozo);

    /// Appends the current row of a statement.
    void AgregarFila(const TFilaEmpresa& fila);
    /// Writes the current row of a statement over row `fila`; returns the fields whose cells
    /// changed.
    TCampos CambiarFila(size_t fila, const TFilaEmpresa& origen);
    /// Removes a row.
    void QuitarFila(size_t fila, TEjecutor& AEjecutor);
    /// Removes the rows `filas` (ascending, each once) in one pass.
    void QuitarFilas(const std::vector<size_t>& filas, TEjecutor& AEjecutor);
    /// Rebuilds every column with the rows `filas` (row numbers of this set) in that order.
    void Reconstruir(const std::vector<int>& filas, TEjecutor& AEjecutor);

    int64_t Rowid(size_t fila) const { return FRowids[fila]; }
    /// The column of a text or date-time field.
    const TColumnaTexto& Textos(int campo) const { return FTextos[Slot(size_t(campo))]; }
    bool EnteroNulo(size_t fila, int campo) const {
        return FEnterosNulos[Slot(size_t(campo))][fila];
    }
    int64_t Entero(size_t fila, int campo) const { return FEnteros[Slot(size_t(campo))][fila]; }
    /// A Boolean cell: 0 false, 1 true, 2 NULL.
    uint8_t Booleano(size_t fila, int campo) const { return FBooleanos[Slot(size_t(campo))][fila]; }

    size_t BytesTexto() const { return FBytesTexto; }
    size_t BytesReservados() const;

private:
    size_t Slot(size_t campo) const { return size_t(FSlot[campo]); }

    size_t FBytesTexto = 0;
    std::vector<int64_t> FRowids;
    /// Per field: the index into the vector of its kind.
    std::array<int, CamposEmpresa.size()> FSlot{};
    std::unique_ptr<TArena> FArena;
    std::vector<TColumnaTexto> FTextos;
    std::vector<std::vector<int64_t>> FEnteros;
    std::vector<std::vector<bool>> FEnterosNulos;
    /// Booleans: 0 false, 1 true, 2 NULL.
    std::vector<std::vector<uint8_t>> FBooleanos;
};

} // namespace detail
