#pragma once
// The company grid of the main window: its bands and columns, the colours of its cells (the row
// colour kept in `Color` and the background of the e-mail cells by their address status), and
// the source that hands the company data set to the banded grid without copying it.
#include "data/uTablaEmpresas.h"
#include "grid/uGridFuente.h"

#include <QColor>
#include <QVector>

#include <cstdint>
#include <optional>
#include <string_view>

class TGridBandas;

/// The banded grid's view of the company data set: text cells are handed over as the data set
/// holds them (UTF-8), dates as their wall-clock value, Booleans as 0 or 1, the rating as its
/// number. Only const reads of the data set, so several threads may read at once.
class TFuenteEmpresas : public TGridFuente {
public:
    explicit TFuenteEmpresas(const TTablaEmpresas& ATabla) : FTabla(ATabla) {}

    int Filas() const override { return FTabla.Count(); }
    int Campos() const override { return TTablaEmpresas::kCampos; }
    int64_t Rowid(int fila) const override { return FTabla.Rowid(fila); }
    bool EsNulo(int fila, int campo) const override;
    QString Texto(int fila, int campo) const override;
    bool TextoUtf8(int fila, int campo, std::string_view& texto) const override;
    int64_t Numero(int fila, int campo) const override;
    bool TextosUtf8(int campo, int desde, int cuenta, std::string_view* textos) const override {
        return FTabla.TextosUtf8(campo, desde, cuenta, textos);
    }
    uint64_t VersionCampo(int campo) const override { return FTabla.VersionCampo(campo); }

    const TTablaEmpresas& Tabla() const { return FTabla; }

private:
    const TTablaEmpresas& FTabla;
};

/// The bands of the company grid: "Información General", "Información Específica" and
/// "Ejecutivo 1" to "Ejecutivo 6".
QVector<TGridBanda> BandasEmpresas();
/// The columns of the company grid in the order they were made (the find window lists them in
/// this order, hidden ones included); `campo` is the position in CamposEmpresa.
QVector<TGridColumna> ColumnasEmpresas();
/// Gives the grid its bands, columns, header styles and the order in which the columns are
/// shown (the rating first, the colour before the remarks).
void ConfigurarGridEmpresas(TGridBandas& AGrid);

/// The number of a colour as it is stored in `Color`: a colour identifier such as "clBlack"
/// (letter case ignored), a decimal number, or a hexadecimal number after "$" (or "0x"), as a
/// 32-bit value; nothing when the text is none of these.
std::optional<int32_t> ValorColor(std::string_view ATexto);
/// The colour a stored colour text names (red in the lowest byte of the number); nothing for a
/// text that names no colour (empty, unreadable, "clNone").
std::optional<QColor> LeerColor(std::string_view ATexto);

/// Background of an e-mail cell whose address is usable or unchecked.
inline const QColor kFondoCorreoBueno(246, 252, 247);
/// Background of an e-mail cell whose address is disabled.
inline const QColor kFondoCorreoMalo(251, 241, 240);

/// The colours of one cell of the company grid (`campo` is the field the column shows). E-mail
/// cells first: green when the address status is Null or true, red when it is false, with black
/// text. Then every cell of a row that is not selected takes the text colour its `Color` names.
void PintarCeldaEmpresa(const TTablaEmpresas& ATabla, int AFila, int ACampo, bool ASeleccionada,
                        QColor& ATexto, QColor& AFondo);
