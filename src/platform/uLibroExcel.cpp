/*
 * Turns the numbers, dates and format codes of a workbook's cells into the texts the import works
 * with, and holds what every reader shares: opening by extension, the default row count and the
 * missing-sheet error. A number cell's text comes from TextoValorLibro, which picks by format
 * class. That class comes from ClaseFormatoIncorporado for a built-in format number, or from
 * ClaseCodigoFormato for a format's code. Date and time texts fall back to the plain number for
 * values out of range.
 */
#include "platform/uLibroExcel.h"

#include <QDate>
#include <QFileInfo>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

// Blank means empty after trimming, so a row of spaces, or a row with no cells at all, is empty.
bool TFilaLibro::Vacia() const {
    for (const QString& c : celdas)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// Only the upper-cased suffix decides: "libro.Xlsx" opens as XLSX, and a file with no extension
// gets nullptr, not an exception.
std::unique_ptr<TLibroExcel> TLibroExcel::Abrir(const QString& ruta, const TLimitesLibro& limites) {
    const QString ext = QFileInfo(ruta).suffix().toUpper();
    if (ext == QLatin1String("XLSX"))
        return AbrirLibroXlsx(ruta, limites);
    if (ext == QLatin1String("XLS"))
        return AbrirLibroXls(ruta, limites);
    return nullptr;
}

int64_t TLibroExcel::ContarFilas(const QString& hoja) {
    int64_t n = 0;
    // The callback never stops the read, so the count costs a full pass over the sheet.
    LeerHoja(hoja, [&n](TFilaLibro&) {
        ++n;
        return true;
    });
    return n;
}

void TLibroExcel::HojaInexistente(const QString& hoja) const {
    throw ELibroError(QString::fromUtf8("El libro \"%1\" no tiene una hoja llamada \"%2\". "
                                        "Elija una de las hojas de la lista.")
                          .arg(QFileInfo(FRuta).fileName(), hoja));
}

QString TextoNumeroLibro(double valor) {
    if (!std::isfinite(valor))
        return QString();
    // Whole values below 1e15 in magnitude go through int64_t: 3.0 reads "3", -42.0 reads "-42".
    if (std::floor(valor) == valor && std::fabs(valor) < 1e15)
        return QString::number(int64_t(valor));
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.15g", valor);
    QString r = QString::fromLatin1(texto);
    // %.15g turns 1e-05 into "1e-05"; %.15f then writes "0.000010000000000", and trimming leaves
    // "0.00001". The trimming stops at the point, so 1e20 keeps its whole part and ends as
    // "100000000000000000000".
    if (r.contains(QLatin1Char('e'))) {
        // Plain decimal, as a person types it: no exponent.
        std::snprintf(texto, sizeof texto, "%.15f", valor);
        r = QString::fromLatin1(texto);
        while (r.endsWith(QLatin1Char('0')))
            r.chop(1);
        if (r.endsWith(QLatin1Char('.')))
            r.chop(1);
    }
    return r;
}

QString TextoFechaLibro(double serial, bool desde1904) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return TextoNumeroLibro(serial);
    double dias = std::floor(serial);
    int64_t segundos = std::llround((serial - dias) * 86400.0);
    // Rounding can reach a full day: 0.9999999 becomes 86400 seconds, which is carried into the
    // next day with no time left.
    if (segundos >= 86400) {
        dias += 1;
        segundos -= 86400;
    }
    // Day 0 of the 1900 system is no date ("0 January 1900"): a time-only value shown through a
    // date-and-time format is a time of day, as under a time format.
    if (!desde1904 && dias == 0)
        return TextoHoraLibro(serial);
    QDate fecha;
    // Below 60 the base is one day later, so serials 59 and 60 give the same date, and from 60 on
    // the count is plain.
    if (desde1904)
        fecha = QDate(1904, 1, 1).addDays(int64_t(dias));
    else if (dias < 60) // the format counts a 29 February 1900 that never was
        fecha = QDate(1899, 12, 31).addDays(int64_t(dias));
    else
        fecha = QDate(1899, 12, 30).addDays(int64_t(dias));
    QString r = fecha.toString(QStringLiteral("dd/MM/yyyy"));
    // The time is added only when seconds remain, so 60.0 shows no time and 60.25 adds "
    // 06:00:00".
    if (segundos > 0)
        r += QString::asprintf(" %02d:%02d:%02d", int(segundos / 3600), int(segundos / 60 % 60),
                               int(segundos % 60));
    return r;
}

bool FormaEscritaLibro(std::string_view t, size_t i) {
    const auto hexadecimal = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    // The size test comes first, so the seven characters are read only when all of them are there.
    return i + 7 <= t.size() && t[i] == '_' && t[i + 1] == 'x' && hexadecimal(t[i + 2]) &&
           hexadecimal(t[i + 3]) && hexadecimal(t[i + 4]) && hexadecimal(t[i + 5]) &&
           t[i + 6] == '_';
}

QString TextoHoraLibro(double serial) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return TextoNumeroLibro(serial);
    // The modulo turns a fraction that rounds up to a whole day into 00:00:00; 60.75 gives
    // "18:00:00".
    const int64_t segundos = std::llround((serial - std::floor(serial)) * 86400.0) % 86400;
    return QString::asprintf("%02d:%02d:%02d", int(segundos / 3600), int(segundos / 60 % 60),
                             int(segundos % 60));
}

TClaseFormato ClaseFormatoIncorporado(int id) {
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return TClaseFormato::Hora;
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return TClaseFormato::Fecha;
    return TClaseFormato::Numero;
}

namespace {

bool EmpiezaSinMayusculas(std::string_view texto, size_t desde, std::string_view prefijo) {
    // Expects `desde` within the text and `prefijo` in lower case: bit 0x20 lowers ASCII letters
    // and leaves '/' as it is.
    if (texto.size() - desde < prefijo.size())
        return false;
    for (size_t i = 0; i < prefijo.size(); ++i)
        if (char(texto[desde + i] | 0x20) != prefijo[i])
            return false;
    return true;
}

} // namespace

TClaseFormato ClaseCodigoFormato(std::string_view codigo) {
    // The date and time letters of the code, outside quotes, escaped characters and brackets
    // (colours, conditions, locales), one per run of the same letter: d, m, y, h, s, and n for
    // the elapsed minutes of "[mm]". "[h]" and the like count as their letter; "AM/PM" and "A/P"
    // are not letters of a date. "General" and exponents ("0.00E+00") are numbers.
    std::string letras;
    bool comillas = false;
    for (size_t i = 0; i < codigo.size(); ++i) {
        const char c = codigo[i];
        if (comillas) {
            if (c == '"')
                comillas = false;
            continue;
        }
        if (c == '"') {
            comillas = true;
            continue;
        }
        // Each of these takes the next character with it as a literal, so that character is
        // skipped.
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '[') {
            const size_t fin = codigo.find(']', i);
            // An unclosed bracket ends the scan, and the letters found so far still decide the
            // class.
            if (fin == std::string_view::npos)
                break;
            // Elapsed time in either case ("[h]", "[HH]").
            std::string dentro(codigo.substr(i + 1, fin - i - 1));
            for (char& d : dentro)
                d = char(std::tolower(static_cast<unsigned char>(d)));
            if (dentro == "h" || dentro == "hh")
                letras += 'h';
            else if (dentro == "m" || dentro == "mm")
                letras += 'n';
            else if (dentro == "s" || dentro == "ss")
                letras += 's';
            i = fin;
            continue;
        }
        const char l = char(c | 0x20);
        if (l == 'a' && EmpiezaSinMayusculas(codigo, i, "am/pm")) {
            i += 4;
            continue;
        }
        if (l == 'a' && EmpiezaSinMayusculas(codigo, i, "a/p")) {
            i += 2;
            continue;
        }
        if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's') {
            // Runs collapse: "yyyy" adds one 'y', and "hh:mm" gives "hm".
            if (letras.empty() || letras.back() != l)
                letras += l;
            continue;
        }
        // Before any date letter, 'e' or 'g' means an exponent or "General", so "0.00E+00" is a
        // number at once; after a date letter, these letters are ignored.
        if ((l == 'e' || l == 'g') && letras.empty())
            return TClaseFormato::Numero;
    }
    if (letras.empty())
        return TClaseFormato::Numero;
    // An "m" is a minute right after an hour or right before a second, else a month.
    for (size_t k = 0; k < letras.size(); ++k) {
        const char l = letras[k];
        const bool minuto = l == 'm' && ((k > 0 && letras[k - 1] == 'h') ||
                                         (k + 1 < letras.size() && letras[k + 1] == 's'));
        if (l == 'd' || l == 'y' || (l == 'm' && !minuto))
            return TClaseFormato::Fecha;
    }
    return TClaseFormato::Hora;
}

QString TextoValorLibro(double valor, TClaseFormato clase, bool desde1904) {
    switch (clase) {
    case TClaseFormato::Fecha:
        return TextoFechaLibro(valor, desde1904);
    case TClaseFormato::Hora:
        return TextoHoraLibro(valor);
    case TClaseFormato::Numero:
        break;
    }
    return TextoNumeroLibro(valor);
}
