/*
 * Adapts the company data set to the banded grid and describes that grid. TFuenteEmpresas answers
 * the grid's cell reads straight from the data set, turning date-time text into milliseconds with
 * a strict parser and falling back to the zero date-time. BandasEmpresas and ColumnasEmpresas
 * build the band and column lists, each column naming its band by its index in the band list, and
 * ConfigurarGridEmpresas hands both to the grid before reordering columns. ValorColor and
 * LeerColor turn the text stored in `Color` into a colour, which PintarCeldaEmpresa applies along
 * with the e-mail status background.
 */
#include "shell/uGridEmpresas.h"

#include "widgets/uGridBandas.h"

#include <QFont>

#include <array>
#include <charconv>

// ---------------------------------------------------------------------------------------------
// Source

namespace {

/// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DiasDesdeEpoca(int y, unsigned m, unsigned d) {
    // Counts years from March so the leap day falls at a year's end; for 1970-01-01 the year
    // becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 − 719468 gives 0.
    y -= m <= 2;
    // Floors the division for negative years; with four-digit years y is negative only for January
    // or February of year 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// Reads exactly n decimal digits starting at `desde`; false when the text is too short or a
// character is not a digit, with `valor` then partly written.
bool Digitos(std::string_view t, size_t desde, size_t n, int& valor) {
    if (desde + n > t.size())
        return false;
    valor = 0;
    for (size_t i = desde; i < desde + n; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        valor = valor * 10 + (t[i] - '0');
    }
    return true;
}

/// "YYYY-MM-DD", optionally followed by " HH:MM", ":SS" and ".mmm" (a "T" for the blank when the
/// seconds follow), as milliseconds of its wall-clock value; false for any other text.
bool LeerFechaRapida(std::string_view t, int64_t& ms) {
    int y, mo, d, h = 0, mi = 0, s = 0, z = 0;
    // The length test comes before t[4] is read, and Digitos guards the other positions, so no
    // index runs past the text.
    if (!Digitos(t, 0, 4, y) || t.size() < 10 || t[4] != '-' || !Digitos(t, 5, 2, mo) ||
        t[7] != '-' || !Digitos(t, 8, 2, d))
        return false;
    static constexpr int kDiasMes[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bisiesto = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February allows 29 in the table and the leap-year test then rejects the 29th in other years;
    // any four-digit year, 0000 included, is accepted.
    if (mo < 1 || mo > 12 || d < 1 || d > kDiasMes[mo - 1] || (mo == 2 && d == 29 && !bisiesto))
        return false;
    size_t i = 10;
    // A date alone reads as midnight.
    if (i < t.size()) {
        // The time needs at least "HH:MM" after the separator, 16 characters in all; i + 3 >= size
        // rejects a text that ends after the hour.
        if ((t[i] != ' ' && t[i] != 'T') || !Digitos(t, i + 1, 2, h) || i + 3 >= t.size() ||
            t[i + 3] != ':' || !Digitos(t, i + 4, 2, mi))
            return false;
        const bool conT = t[i] == 'T';
        i += 6;
        // "T" comes with the seconds only
        if (conT && i >= t.size())
            return false;
        // Seconds, then milliseconds, are optional in that order, and the milliseconds must end
        // the text, so trailing characters are refused.
        if (i < t.size()) {
            if (t[i] != ':' || !Digitos(t, i + 1, 2, s))
                return false;
            i += 3;
            if (i < t.size()) {
                if (t[i] != '.' || !Digitos(t, i + 1, 3, z) || i + 4 != t.size())
                    return false;
            }
        }
        // Each part was read as two digits, so only the upper bounds need checking.
        if (h > 23 || mi > 59 || s > 59)
            return false;
    }
    // Example: "1970-01-02 01:00" is day 1, so ((1 × 24 + 1) × 60 + 0) × 60000 = 90000000 ms; no
    // time zone is applied.
    ms = ((DiasDesdeEpoca(y, unsigned(mo), unsigned(d)) * 24 + h) * 60 + mi) * 60000 +
         int64_t(s) * 1000 + z;
    return true;
}

/// 1899-12-30 00:00, the zero date-time.
constexpr int64_t kFechaCero = -2209161600000;

} // namespace

bool TFuenteEmpresas::EsNulo(int fila, int campo) const {
    return FTabla.EsNulo(fila, campo);
}

QString TFuenteEmpresas::Texto(int fila, int campo) const {
    return FTabla.Texto(fila, campo);
}

// Only text fields are handed over as UTF-8; for the others `texto` is left untouched.
bool TFuenteEmpresas::TextoUtf8(int fila, int campo, std::string_view& texto) const {
    if (TTablaEmpresas::Campo(campo).tipo != TTipoCampo::Texto)
        return false;
    texto = FTabla.TextoUtf8(fila, campo);
    return true;
}

// Null integers and Booleans read as 0, and text fields give 0.
int64_t TFuenteEmpresas::Numero(int fila, int campo) const {
    switch (TTablaEmpresas::Campo(campo).tipo) {
    case TTipoCampo::Rowid:
        return FTabla.Rowid(fila);
    case TTipoCampo::Entero:
        return FTabla.Entero(fila, campo).value_or(0);
    case TTipoCampo::Booleano:
        return FTabla.Booleano(fila, campo).value_or(false) ? 1 : 0;
    case TTipoCampo::FechaHora: {
        // The spellings the data set reads (with blanks around them too); any other text is
        // the zero date-time, as the data set reads it.
        int64_t ms = 0;
        std::string_view t = FTabla.TextoUtf8(fila, campo);
        // The exact text is tried first so the common case costs no trimming; only when it fails
        // is it trimmed and tried once more.
        if (LeerFechaRapida(t, ms))
            return ms;
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
            t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
            t.remove_suffix(1);
        if (LeerFechaRapida(t, ms))
            return ms;
        return kFechaCero;
    }
    case TTipoCampo::Texto:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Bands and columns

QVector<TGridBanda> BandasEmpresas() {
    QVector<TGridBanda> b;
    auto agregar = [&b](const QString& nombre, const QString& titulo) {
        TGridBanda banda;
        banda.nombre = nombre;
        banda.titulo = titulo;
        b.append(banda);
    };
    agregar(QStringLiteral("General"), QStringLiteral("Información General"));
    agregar(QStringLiteral("Especifica"), QStringLiteral("Información Específica"));
    // Band indices follow this order: 0 general, 1 specific, 2 to 7 the executives;
    // ColumnasEmpresas relies on it.
    for (int k = 1; k <= 6; ++k)
        agregar(QStringLiteral("Ejecutivo%1").arg(k), QStringLiteral("Ejecutivo %1").arg(k));
    return b;
}

QVector<TGridColumna> ColumnasEmpresas() {
    QVector<TGridColumna> c;
    // The title defaults to the field's label and the width to 100; text fields keep the default
    // column type; the new column's index is returned so the caller can adjust it.
    auto agregar = [&c](int campo, int banda, int ancho = 100, const char* titulo = nullptr) {
        const TCampoEmpresa& f = TTablaEmpresas::Campo(campo);
        TGridColumna col;
        col.nombre = f.Nombre();
        col.campo = campo;
        col.titulo = titulo ? QString::fromUtf8(titulo) : f.Etiqueta();
        col.ancho = ancho;
        col.banda = banda;
        switch (f.tipo) {
        case TTipoCampo::Rowid:
        case TTipoCampo::Entero:
            col.tipo = TGridTipo::Entero;
            break;
        case TTipoCampo::Booleano:
            col.tipo = TGridTipo::Booleano;
            break;
        case TTipoCampo::FechaHora:
            col.tipo = TGridTipo::Fecha;
            col.formato = QStringLiteral("dd-MMM-yyyy");
            break;
        case TTipoCampo::Texto:
            break;
        }
        c.append(col);
        return int(c.size()) - 1;
    };
    auto oculta = [&c](int i) {
        c[i].oculta = true;
        c[i].nuncaOfrecida = true;
    };
    agregar(ce::Rowid, 0, 100, "ID");
    agregar(ce::RazonSocial, 0, 200);
    agregar(ce::RazonComercial, 0, 200);
    for (int campo : {ce::Direccion, ce::Colonia, ce::CiudadMunicipio, ce::Estado, ce::Cp, ce::Rfc,
                      ce::Telefonos, ce::Whatsapp, ce::Url, ce::RedesSociales})
        agregar(campo, 0);
    for (int campo : {ce::Ramo, ce::Giro, ce::TipoEmpresa, ce::SectorEmpresarial, ce::TamanoEmpresa,
                      ce::NumeroTrabajadores, ce::Exportador, ce::Importador})
        agregar(campo, 1);
    agregar(ce::Observaciones, 0, 300, "Observaciones");
    // Executive k goes to band k + 1, matching the band order.
    for (int k = 1; k <= 6; ++k)
        for (int campo : {ce::EjecutivoTitulo(k), ce::EjecutivoNombre(k), ce::EjecutivoApellido(k),
                          ce::EjecutivoPuesto(k), ce::EjecutivoEmail(k)})
            agregar(campo, k + 1);
    agregar(ce::ContactoInformacion, 0);
    agregar(ce::FechaActualizacion, 0);
    agregar(ce::Origen, 1);
    // The display position of Color and Calificacion is set by ConfigurarGridEmpresas, not by this
    // order.
    oculta(agregar(ce::Color, 0, 100, "Color"));
    c[agregar(ce::Calificacion, 0, 100, "Calificación")].tipo = TGridTipo::Calificacion;
    for (int k = 1; k <= 6; ++k)
        oculta(agregar(ce::EjecutivoEmailStatus(k), 2));
    return c;
}

void ConfigurarGridEmpresas(TGridBandas& AGrid) {
    const QVector<TGridColumna> columnas = ColumnasEmpresas();
    AGrid.SetColumnas(BandasEmpresas(), columnas);
    AGrid.SetColoresBandas(QColor(237, 237, 237), QColor(218, 218, 218));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    f.setBold(true);
    AGrid.SetFuenteBandas(f);
    // Shown order within the first band: the rating leads, the colour sits before the remarks.
    auto columna = [&columnas](int campo) {
        // Indices are positions in the made order that SetColumnas was given; -1 when no column
        // shows the field.
        for (int i = 0; i < columnas.size(); ++i)
            if (columnas[i].campo == campo)
                return i;
        return -1;
    };
    AGrid.MoverColumna(columna(ce::Calificacion), columna(ce::Rowid));
    AGrid.MoverColumna(columna(ce::Color), columna(ce::Observaciones));
}

// ---------------------------------------------------------------------------------------------
// Colours

namespace {

struct TNombreColor {
    const char* nombre;
    int32_t valor;
};

// Puts 0xFF in the top byte and the index in the low byte, the form LeerColor reads as a desktop
// colour.
constexpr int32_t Sistema(int indice) {
    return int32_t(0xFF000000u | unsigned(indice));
}

// The colour identifiers: the named colours, then the desktop's colours by their index.
constexpr std::array<TNombreColor, 49> kNombresColor = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", Sistema(0)},
    {"clBackground", Sistema(1)},
    {"clActiveCaption", Sistema(2)},
    {"clInactiveCaption", Sistema(3)},
    {"clMenu", Sistema(4)},
    {"clWindow", Sistema(5)},
    {"clWindowFrame", Sistema(6)},
    {"clMenuText", Sistema(7)},
    {"clWindowText", Sistema(8)},
    {"clCaptionText", Sistema(9)},
    {"clActiveBorder", Sistema(10)},
    {"clInactiveBorder", Sistema(11)},
    {"clAppWorkSpace", Sistema(12)},
    {"clHighlight", Sistema(13)},
    {"clHighlightText", Sistema(14)},
    {"clBtnFace", Sistema(15)},
    {"clBtnShadow", Sistema(16)},
    {"clGrayText", Sistema(17)},
    {"clBtnText", Sistema(18)},
    {"clInactiveCaptionText", Sistema(19)},
    {"clBtnHighlight", Sistema(20)},
    {"cl3DDkShadow", Sistema(21)},
    {"cl3DLight", Sistema(22)},
    {"clInfoText", Sistema(23)},
    {"clInfoBk", Sistema(24)},
}};

// The desktop's colours, by index, in their usual light theme (red in the lowest byte).
constexpr std::array<uint32_t, 25> kColoresSistema = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF};

// ASCII-only case folding on both sides; equal only when `a` has exactly as many characters as
// `b`, so a prefix never matches.
bool IgualSinMayusculas(std::string_view a, const char* b) {
    size_t i = 0;
    for (; b[i]; ++i) {
        if (i >= a.size())
            return false;
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return i == a.size();
}

// Only spaces and tabs are trimmed; other white space stays and makes the text unreadable.
std::string_view SinBlancos(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

} // namespace

std::optional<int32_t> ValorColor(std::string_view ATexto) {
    const std::string_view t = SinBlancos(ATexto);
    if (t.empty())
        return std::nullopt;
    // A text beginning with "cl" is read only as a name; an unknown name gives nothing instead of
    // being tried as a number.
    if (t.size() > 2 && (t[0] == 'c' || t[0] == 'C') && (t[1] == 'l' || t[1] == 'L')) {
        for (const TNombreColor& n : kNombresColor)
            if (IgualSinMayusculas(t, n.nombre))
                return n.valor;
        return std::nullopt;
    }
    // A hexadecimal number has at most eight digits (all 32 bits); a decimal one is a signed
    // 32-bit number.
    std::string_view hex;
    if (t[0] == '$')
        hex = t.substr(1);
    else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        hex = t.substr(2);
    // A lone "$" leaves `hex` empty and is refused; "0x" alone is too short for the prefix test
    // and fails as a decimal because reading stops at the x.
    if (!hex.empty() || t[0] == '$') {
        if (hex.empty() || hex.size() > 8)
            return std::nullopt;
        uint32_t v = 0;
        const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        if (r.ec != std::errc() || r.ptr != hex.data() + hex.size())
            return std::nullopt;
        // Eight hex digits fill all 32 bits and wrap into a signed value: "$FFFFFFFF" gives -1.
        return int32_t(v);
    }
    std::string_view dec = t;
    if (dec[0] == '+')
        dec.remove_prefix(1);
    int32_t v = 0;
    // from_chars accepts a leading minus; values outside the signed 32-bit range or trailing
    // characters give nothing.
    const auto r = std::from_chars(dec.data(), dec.data() + dec.size(), v, 10);
    if (dec.empty() || r.ec != std::errc() || r.ptr != dec.data() + dec.size())
        return std::nullopt;
    return v;
}

std::optional<QColor> LeerColor(std::string_view ATexto) {
    const std::optional<int32_t> valor = ValorColor(ATexto);
    if (!valor)
        return std::nullopt;
    uint32_t v = uint32_t(*valor);
    // The top byte picks the case: 0xFF or 0x80 a desktop colour index, 0 to 2 a plain colour,
    // anything higher no colour.
    const uint32_t alto = v >> 24;
    if (alto == 0xFF || alto == 0x80) {
        // A colour of the desktop, by its index.
        const uint32_t indice = v & 0xFF;
        // Only the index may be set below the top byte, and it must be under 25; "$FF00000D" takes
        // kColoresSistema[13].
        if ((v & 0x00FFFF00) != 0 || indice >= kColoresSistema.size())
            return std::nullopt;
        v = kColoresSistema[indice];
    } else if (alto > 0x02) {
        // "clNone", "clDefault" and other values that are no colour.
        return std::nullopt;
    }
    // Red, green and blue sit from the lowest byte upward; the top byte is dropped. "$00FF0000"
    // gives QColor(0, 0, 255).
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

void PintarCeldaEmpresa(const TTablaEmpresas& ATabla, int AFila, int ACampo, bool ASeleccionada,
                        QColor& ATexto, QColor& AFondo) {
    // E-mail cells: the address status decides the background, the text is black.
    if (ACampo >= ce::EjecutivoEmail(1) && ACampo <= ce::EjecutivoEmail(6) &&
        (ACampo - ce::EjecutivoEmail(1)) % 5 == 0) {
        // The arithmetic takes the executives' e-mail fields to lie five positions apart: an
        // offset of 10 from the first is executive 3.
        const int k = (ACampo - ce::EjecutivoEmail(1)) / 5 + 1;
        const std::optional<bool> status = ATabla.Booleano(AFila, ce::EjecutivoEmailStatus(k));
        // A Null status counts as a good address.
        AFondo = status.value_or(true) ? kFondoCorreoBueno : kFondoCorreoMalo;
        ATexto = QColor(Qt::black);
    }
    // The row colour, except in selected rows.
    if (ASeleccionada)
        return;
    const std::string_view color = ATabla.TextoUtf8(AFila, ce::Color);
    if (color.empty())
        return;
    // A text that names no colour leaves the text colour as it was; the background is never
    // touched here.
    if (const std::optional<QColor> c = LeerColor(color))
        ATexto = *c;
}
