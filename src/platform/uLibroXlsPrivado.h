#pragma once
// The ".xls" reader's workbook, shared by its two files: uLibroXls.cpp (the file, the globals, the
// shared strings and the walk over a sheet's records) and uLibroXlsCeldas.cpp (a cell record
// decoded into the text of its cell).
#include "platform/uLibroExcel.h"
#include "platform/uRegistrosXls.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace xls {

/// The most characters one cell holds.
inline constexpr uint32_t kMaxCaracteres = 32767;

/// A worksheet: its name and where its substream starts.
struct THoja {
    QString nombre;
    size_t inicio = 0; ///< its BOF record in the stream
};

/// What a first look at a sheet's records finds.
struct TExploracion {
    int64_t filas = 0;    ///< rows up to the last one with a cell or a ROW record
    bool ordenada = true; ///< the cells come row after row
    uint64_t celdas = 0;  ///< cell records
};

/// A workbook of Excel 5.0 to 2003: its stream read into memory on opening, its globals read then.
class TLibroXls : public TLibroExcel {
public:
    /// Raises ELibroError naming the file when it is missing, too big, not a workbook this
    /// reader takes, damaged or protected by a password.
    TLibroXls(const QString& ruta, const TLimitesLibro& limites);

    QStringList Hojas() const override;
    void LeerHoja(const QString& hoja, const std::function<bool(TFilaLibro&)>& alFila) override;
    int64_t ContarFilas(const QString& hoja) override { return Explorar(Indice(hoja)).filas; }

private:
    // ---- the refusals, each naming the file (uLibroXls.cpp) ----
    /// Not a workbook of this format, or damaged; `razon` says where.
    [[noreturn]] void Danado(const QString& razon) const;
    /// Past one of the limits.
    [[noreturn]] void Excede(const QString& razon) const;
    /// A text longer than a cell holds, found at `donde`.
    [[noreturn]] void TextoLargo(const QString& donde) const;

    // ---- the stream, the globals and the shared strings (uLibroXls.cpp) ----
    /// The position of the sheet named `hoja` in FHojas (HojaInexistente when there is none).
    size_t Indice(const QString& hoja) const;
    /// The record whose header is at `pos`, checked to end inside the stream.
    TRegistro Registro(size_t pos) const;
    /// Text of 8-bit characters of Excel 5.0 and 95, in the workbook's code page.
    QString Ansi(const char* p, size_t n) const;
    /// A text whose length is a byte (`largo1`) or two and whose characters start at `pos`, all
    /// inside [pos, fin): the sheet names and number formats. BIFF8 has an option byte before
    /// the characters.
    std::optional<QString> TextoCorto(size_t pos, size_t fin, bool largo1) const;
    /// The version, the date system, the code page, the number formats and cell styles, and the
    /// worksheets, from the globals substream.
    void LeerGlobales();
    /// A worksheet's substream starts at `inicio`; dialog sheets, which share its kind, carry a
    /// mark in their WSBOOL record near the start.
    bool EsHojaDeCalculo(const QString& nombre, size_t inicio) const;
    /// The shared strings, read once, into one array of UTF-16 characters.
    void LeerTextos();
    /// Shared string `i`, which must exist.
    QString TextoCompartido(uint32_t i) const;

    // ---- the records of a sheet (uLibroXls.cpp) ----
    /// Every record at the sheet's own level, after its BOF up to its EOF (the substreams of
    /// embedded charts left out); `alRegistro` returns false to stop.
    template <class F> void RecorrerRegistros(const THoja& hoja, F&& alRegistro) const;
    /// The row of a cell or ROW record, its length checked first.
    int64_t FilaDe(const THoja& hoja, const TRegistro& r) const;
    /// A first look at the sheet's records, decoding no cell.
    TExploracion Explorar(size_t i) const;
    /// Hands out the rows of sheet `i` in order, empty ones included; cells out of row order are
    /// put in order first.
    void Recorrer(size_t i, const std::function<bool(TFilaLibro&)>& alFila);

    // ---- the cells (uLibroXlsCeldas.cpp) ----
    /// Puts the text of one cell into the row; empty texts leave the row as it is.
    void Poner(const THoja& hoja, TFilaLibro& fila, int64_t& celdas, int columna,
               QString texto) const;
    /// Refuses a column past the format's and the limits' last one.
    void Columna(const THoja& hoja, int64_t fila, int columna) const;
    /// Text of a number through the format of cell style `xf`.
    QString Numero(double valor, uint16_t xf) const;
    /// A text of a cell that starts at `pos` with its two-byte length; in BIFF8 it may go on in
    /// CONTINUE records.
    QString TextoCelda(const THoja& hoja, int64_t fila, int columna, size_t pos, size_t fin) const;
    /// The text a formula with a string result left in the STRING record after it (shared
    /// and array formulas may come between); empty when it is not there.
    QString TextoFormula(const THoja& hoja, int64_t fila, int columna, const TRegistro& f) const;
    /// Decodes the cell record `r` (or the run of cells it holds) into the row.
    void Celda(const THoja& hoja, const TRegistro& r, TFilaLibro& fila, int64_t& celdas) const;

    TLimitesLibro FLimites;
    std::string FFlujo;
    bool FBiff8 = false;
    bool F1904 = false;
    uint16_t FCodigo = 1252;
    std::vector<TClaseFormato> FClaseXf;
    std::vector<THoja> FHojas;
    size_t FPosTextos = 0; ///< the SST record, 0 when there is none
    bool FTextosLeidos = false;
    std::vector<char16_t> FTextos;
    std::vector<size_t> FTextosInicio;
};

} // namespace xls
