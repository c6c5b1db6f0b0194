#pragma once
// The data behind a banded grid: the abstract source of cells, and the description of the grid's
// bands and columns.
#include <QColor>
#include <QString>

#include <cstdint>
#include <string_view>

/// Rows and typed cells of a data set shown by a banded grid.
///
/// The grid never stores a value per cell: it asks the source for the cells it paints and, once
/// per column, for every cell of a column it sorts, groups, filters or searches (the sorted,
/// grouped and filtered ones in background threads right after the source is set or refreshed;
/// a searched column is first read row after row, and cached in the background after). The
/// const members may be called from several threads at once while the source is not being
/// changed. Before changing the data the owner calls the grid's `AntesDeCambiarFuente`, which
/// stops the background reading; between the change and the grid's `Refrescar` (or
/// `RefrescarFila`) the grid does not call the source. The source must outlive the grid, or be
/// replaced with `SetFuente(nullptr)` before it goes.
class TGridFuente {
public:
    virtual ~TGridFuente() = default;

    /// Number of rows.
    virtual int Filas() const = 0;
    /// Number of fields a row has (a column's `campo` is below this).
    virtual int Campos() const = 0;
    /// The stable key of a row (the database rowid).
    virtual int64_t Rowid(int fila) const = 0;
    /// True when the cell holds no value.
    virtual bool EsNulo(int fila, int campo) const = 0;
    /// The text of a text cell (empty for Null).
    virtual QString Texto(int fila, int campo) const = 0;
    /// Fast path for text cells: the text as UTF-8 bytes that stay valid until the source
    /// changes. Returns false when the source does not keep the text in that form, and the grid
    /// then asks `Texto`.
    virtual bool TextoUtf8(int fila, int campo, std::string_view& texto) const {
        (void)fila;
        (void)campo;
        (void)texto;
        return false;
    }
    /// Fast path for reading a text field row after row: the UTF-8 texts of the rows
    /// [desde, desde + cuenta) into `textos` (empty for Null), valid until the source changes.
    /// Returns false when the source does not keep the text in that form.
    virtual bool TextosUtf8(int campo, int desde, int cuenta, std::string_view* textos) const {
        for (int i = 0; i < cuenta; ++i)
            if (!TextoUtf8(desde + i, campo, textos[i]))
                return false;
        return true;
    }
    /// A number that changes whenever some cell of the field changes, rows inserted or removed
    /// included. A source that does not keep track returns 0, and the grid then compares the
    /// column's values itself after a refresh.
    virtual uint64_t VersionCampo(int campo) const {
        (void)campo;
        return 0;
    }
    /// The value of a non-text cell: the integer; 0 or 1 for a boolean; the rating 0 to 5; for a
    /// date, the milliseconds since 1970-01-01 00:00 of its wall-clock value read as UTC
    /// (`QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch()`). Undefined for a Null cell.
    virtual int64_t Numero(int fila, int campo) const = 0;
};

/// How a column shows and compares its values.
enum class TGridTipo : uint8_t {
    Texto,        ///< text, left-aligned
    Entero,       ///< integer, right-aligned
    Fecha,        ///< date-time shown with the column's `formato`
    Booleano,     ///< check box; Null shown unchecked
    Calificacion, ///< a row of five stars for a value from 0 to 5
};

/// One band: a header above a group of columns.
struct TGridBanda {
    QString nombre; ///< stable name, used by the layout file
    QString titulo; ///< caption
    bool oculta = false;
    QColor fondo; ///< header background; invalid: the grid's alternating default
};

/// One column of a banded grid.
struct TGridColumna {
    QString nombre;  ///< stable name, used by the layout file (the field name)
    int campo = 0;   ///< field index in the source
    QString titulo;  ///< caption
    int ancho = 100; ///< width in pixels
    int banda = 0;   ///< index of its band
    bool oculta = false;
    bool nuncaOfrecida = false; ///< never listed in the customization menus
    TGridTipo tipo = TGridTipo::Texto;
    QString formato; ///< date format (QDateTime pattern, such as "dd-MMM-yyyy")
};

/// State of a check-box column's filter.
enum class TGridFiltroCasilla : uint8_t { Todos, Marcado, SinMarcar };

/// One sort or grouping level.
struct TGridNivel {
    int columna = -1;
    bool descendente = false;
    bool operator==(const TGridNivel&) const = default;
};
