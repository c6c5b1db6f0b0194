#pragma once
// Reading workbooks: the sheets of an ".xlsx" (Office Open XML) or ".xls" (BIFF) file and their
// rows, one row at a time, without holding a whole sheet. Every cell comes as the text the
// import works with: texts as written, numbers in plain decimal (whole numbers without ".0"),
// Booleans "True"/"False", dates "dd/mm/yyyy" (with " hh:nn:ss" when they carry a time), the
// numbers of a time-only format as the time of day "hh:nn:ss", a formula's cached value, an
// error cell its code ("#N/A").
#include "platform/uExcepcion.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

/// The workbook cannot be read: not a workbook, damaged, encrypted, or past a limit. The message
/// is the Spanish text for the user and names the file.
class ELibroError : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// What a reader accepts before it refuses a file as too big (sizes are uncompressed bytes).
struct TLimitesLibro {
    /// One worksheet's XML.
    uint64_t maxHoja = uint64_t(4) << 30;
    /// Every other part (workbook, relationships, styles, shared strings); for the parts read
    /// whole as a tree (workbook, relationships, styles), also what the tree may take.
    uint64_t maxParte = uint64_t(512) << 20;
    /// An entry larger than this whose compression ratio passes maxRazon is refused.
    uint64_t minRazon = uint64_t(16) << 20;
    uint64_t maxRazon = 400;
    /// Rows of a sheet and columns of a row (the limits of the format itself).
    int64_t maxFilas = 1048576;
    int maxColumnas = 16384;
    /// Characters (UTF-16 code units) of one cell or shared string.
    int maxCaracteres = 32767;
    /// All cells of a sheet that hold a value.
    int64_t maxCeldas = 200'000'000;
    /// Shared strings of a workbook.
    int64_t maxTextos = 20'000'000;
};

/// One row of a sheet: its cells by column (0 = A); a missing cell is an empty text.
struct TFilaLibro {
    int64_t numero = 0; ///< 1-based row number in the sheet
    std::vector<QString> celdas;
    bool Vacia() const;
};

class TLibroExcel {
public:
    virtual ~TLibroExcel() = default;

    /// Opens ".xlsx" or ".xls" by the path's extension (case ignored); nullptr for any other
    /// extension. A file that cannot be read raises ELibroError.
    static std::unique_ptr<TLibroExcel> Abrir(const QString& ruta,
                                              const TLimitesLibro& limites = {});

    /// The worksheets in workbook order.
    virtual QStringList Hojas() const = 0;
    /// Reads the rows of the sheet named `hoja` (exact name) in order; `fila` returns false to
    /// stop. A missing sheet or a damaged one raises ELibroError.
    virtual void LeerHoja(const QString& hoja, const std::function<bool(TFilaLibro&)>& fila) = 0;
    /// The number of rows the sheet holds (empty ones included), without reading their cells.
    virtual int64_t ContarFilas(const QString& hoja);

    QString Ruta() const { return FRuta; }

protected:
    explicit TLibroExcel(QString ruta) : FRuta(std::move(ruta)) {}
    /// The sheet's name is not in the workbook.
    [[noreturn]] void HojaInexistente(const QString& hoja) const;
    QString FRuta;
};

/// Text of a number cell: whole numbers in plain decimal, others with up to 15 significant digits.
QString TextoNumeroLibro(double valor);
/// Text of a date serial number (days since 1899-12-30, or 1904-01-01 with `desde1904`). A value
/// below 1 in the 1900 system has no date and reads as its time of day, "hh:nn:ss".
QString TextoFechaLibro(double serial, bool desde1904 = false);
/// Text of the time of day of a serial number: "hh:nn:ss".
QString TextoHoraLibro(double serial);
/// Whether the UTF-8 text `t` holds at `i` the written form "_xHHHH_" of one UTF-16 code unit:
/// the form in which a workbook's texts carry the characters XML cannot (a carriage return is
/// "_x000D_"), and an underscore that would start such a form ("_x005F_"). The reader reads
/// such forms, the export protects the ones a text holds itself.
bool FormaEscritaLibro(std::string_view t, size_t i);

/// What a cell's number format shows of its number: the number, a date (with its time when it
/// has one) or only a time of day.
enum class TClaseFormato { Numero, Fecha, Hora };
/// The class of a built-in number format, by its number (both formats share the numbering).
TClaseFormato ClaseFormatoIncorporado(int id);
/// The class of a format code (UTF-8), e.g. "dd/mm/yyyy" a date, "h:mm AM/PM" a time, "0.00" a
/// number.
TClaseFormato ClaseCodigoFormato(std::string_view codigo);
/// Text of a number cell shown through a format of class `clase`.
QString TextoValorLibro(double valor, TClaseFormato clase, bool desde1904);

std::unique_ptr<TLibroExcel> AbrirLibroXlsx(const QString& ruta, const TLimitesLibro& limites);
std::unique_ptr<TLibroExcel> AbrirLibroXls(const QString& ruta, const TLimitesLibro& limites);
