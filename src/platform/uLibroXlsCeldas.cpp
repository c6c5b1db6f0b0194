// The cells of an ".xls" sheet: each cell record (a number, an RK number or a run of them, a
// text of its own or a shared one, a Boolean or an error, a formula's cached result) decoded
// into the text the import works with, and put into its row.
#include "platform/uLibroXlsPrivado.h"

#include <algorithm>

namespace xls {

namespace {

/// The columns of the format (A to IV).
constexpr int kColumnasFormato = 256;

/// The number an RK value stands for: a 30-bit integer or the high 30 bits of a double,
/// divided by 100 when its lowest bit says so.
double NumeroRK(uint32_t rk) {
    double v;
    if (rk & 2) {
        v = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

QString TextoError(uint8_t codigo) {
    switch (codigo) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    case 0x2B:
        return QStringLiteral("#GETTING_DATA");
    default:
        return QString();
    }
}

/// "C7" for the 0-based row 6 and column 2.
QString NombreCelda(int64_t fila, int columna) {
    QString letras;
    for (int c = columna + 1; c > 0; c = (c - 1) / 26)
        letras.prepend(QChar('A' + (c - 1) % 26));
    return letras + QString::number(fila + 1);
}

} // namespace

void TLibroXls::Poner(const THoja& hoja, TFilaLibro& fila, int64_t& celdas, int columna,
                      QString texto) const {
    if (texto.isEmpty())
        return;
    if (++celdas > FLimites.maxCeldas)
        Excede(QString::fromUtf8("más de %1 celdas en la hoja \"%2\"")
                   .arg(FLimites.maxCeldas)
                   .arg(hoja.nombre));
    if (fila.celdas.size() <= size_t(columna))
        fila.celdas.resize(size_t(columna) + 1);
    fila.celdas[size_t(columna)] = std::move(texto);
}

void TLibroXls::Columna(const THoja& hoja, int64_t fila, int columna) const {
    if (columna >= kColumnasFormato || columna >= FLimites.maxColumnas)
        Danado(QString::fromUtf8("hoja \"%1\": una celda de la fila %2 está en la columna "
                                 "%3, fuera de las %4 del formato")
                   .arg(hoja.nombre)
                   .arg(fila + 1)
                   .arg(columna + 1)
                   .arg(std::min(kColumnasFormato, FLimites.maxColumnas)));
}

QString TLibroXls::Numero(double valor, uint16_t xf) const {
    return TextoValorLibro(valor, xf < FClaseXf.size() ? FClaseXf[xf] : TClaseFormato::Numero,
                           F1904);
}

QString TLibroXls::TextoCelda(const THoja& hoja, int64_t fila, int columna, size_t pos,
                              size_t fin) const {
    const QString donde =
        QString::fromUtf8("hoja %1, celda %2").arg(hoja.nombre, NombreCelda(fila, columna));
    try {
        TLectorContinuo l(FFlujo, pos, fin);
        const uint32_t cch = l.U16();
        if (cch > kMaxCaracteres)
            TextoLargo(donde);
        if (!FBiff8) {
            if (l.Restan() < cch)
                throw TFaltanDatos{QString::fromUtf8("el texto pasa de su registro")};
            return Ansi(FFlujo.data() + l.Posicion(), cch);
        }
        std::vector<char16_t> caracteres;
        caracteres.reserve(std::min<size_t>(cch, FFlujo.size() - pos));
        const uint8_t opciones = cch > 0 ? l.U8() : 0;
        l.Caracteres(cch, (opciones & 0x01) != 0, caracteres);
        return QString(reinterpret_cast<const QChar*>(caracteres.data()),
                       qsizetype(caracteres.size()));
    } catch (const TFaltanDatos& f) {
        Danado(QString::fromUtf8("%1: %2").arg(donde, f.razon));
    }
}

QString TLibroXls::TextoFormula(const THoja& hoja, int64_t fila, int columna,
                                const TRegistro& f) const {
    for (size_t p = f.Siguiente(); p < FFlujo.size();) {
        const TRegistro r = Registro(p);
        if (r.tipo == kSTRING)
            return TextoCelda(hoja, fila, columna, r.datos, r.Siguiente());
        if (r.tipo != kSHRFMLA && r.tipo != kARRAY && r.tipo != kTABLE && r.tipo != kCONTINUE)
            break;
        p = r.Siguiente();
    }
    return QString();
}

void TLibroXls::Celda(const THoja& hoja, const TRegistro& r, TFilaLibro& fila,
                      int64_t& celdas) const {
    const size_t d = r.datos;
    const int64_t f = FilaDe(hoja, r);
    const int columna = U16(FFlujo, d + 2);
    if (r.tipo == kMULRK || r.tipo == kMULBLANK) {
        // A run of cells of one row: the first column, one entry per cell, the last column.
        const uint32_t ancho = r.tipo == kMULRK ? 6 : 2;
        const int ultima = U16(FFlujo, r.Siguiente() - 2);
        if ((r.largo - 6) % ancho != 0 || ultima < columna ||
            uint32_t(ultima - columna + 1) != (r.largo - 6) / ancho)
            Danado(QString::fromUtf8("hoja \"%1\": las columnas de un registro de varias "
                                     "celdas no cuadran con su largo (fila %2)")
                       .arg(hoja.nombre)
                       .arg(f + 1));
        Columna(hoja, f, ultima);
        if (r.tipo == kMULRK)
            for (int c = columna; c <= ultima; ++c) {
                const size_t e = d + 4 + size_t(c - columna) * 6;
                Poner(hoja, fila, celdas, c, Numero(NumeroRK(U32(FFlujo, e + 2)), U16(FFlujo, e)));
            }
        return;
    }
    Columna(hoja, f, columna);
    const uint16_t xf = U16(FFlujo, d + 4);
    switch (r.tipo) {
    case kLABELSST: {
        if (!FBiff8)
            return;
        const uint32_t i = U32(FFlujo, d + 6);
        if (size_t(i) + 1 >= FTextosInicio.size())
            Danado(QString::fromUtf8("hoja \"%1\": la celda %2 nombra el texto compartido "
                                     "%3, que no existe")
                       .arg(hoja.nombre, NombreCelda(f, columna))
                       .arg(i));
        Poner(hoja, fila, celdas, columna, TextoCompartido(i));
        return;
    }
    case kLABEL:
    case kRSTRING:
        Poner(hoja, fila, celdas, columna, TextoCelda(hoja, f, columna, d + 6, r.Siguiente()));
        return;
    case kNUMBER:
        Poner(hoja, fila, celdas, columna, Numero(F64(FFlujo, d + 6), xf));
        return;
    case kRK:
        Poner(hoja, fila, celdas, columna, Numero(NumeroRK(U32(FFlujo, d + 6)), xf));
        return;
    case kBOOLERR: {
        const uint8_t valor = uint8_t(FFlujo[d + 6]);
        const bool error = FFlujo[d + 7] != 0;
        Poner(hoja, fila, celdas, columna,
              error ? TextoError(valor)
                    : (valor ? QStringLiteral("True") : QStringLiteral("False")));
        return;
    }
    case kFORMULA: {
        // The cached result: a double, or a kind in its first byte when the last two are
        // 0xFFFF (0 a string in the next STRING record, 1 a Boolean, 2 an error, 3 empty).
        if (U16(FFlujo, d + 12) != 0xFFFF) {
            Poner(hoja, fila, celdas, columna, Numero(F64(FFlujo, d + 6), xf));
            return;
        }
        const uint8_t valor = uint8_t(FFlujo[d + 8]);
        switch (uint8_t(FFlujo[d + 6])) {
        case 0:
            Poner(hoja, fila, celdas, columna, TextoFormula(hoja, f, columna, r));
            return;
        case 1:
            Poner(hoja, fila, celdas, columna,
                  valor ? QStringLiteral("True") : QStringLiteral("False"));
            return;
        case 2:
            Poner(hoja, fila, celdas, columna, TextoError(valor));
            return;
        default:
            return;
        }
    }
    default: // BLANK: a cell with a style and no value
        return;
    }
}

} // namespace xls
