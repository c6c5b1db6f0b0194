/*
 * Reading of record data that runs on into CONTINUE records, plus two lookups by record type. When
 * the data in view ends, the inline readers of TLectorContinuo and Caracteres call Siguiente to
 * move into the next CONTINUE record.
 */
#include "platform/uRegistrosXls.h"

namespace xls {

void TLectorContinuo::Caracteres(uint32_t cch, bool anchos, std::vector<char16_t>& destino) {
    while (cch > 0) {
        // The text goes on in the next CONTINUE record, whose first byte is a fresh option byte;
        // its low bit picks one or two bytes per character.
        if (FPos == FFin) {
            Siguiente();
            anchos = (U8() & 1) != 0;
            continue;
        }
        const size_t ancho = anchos ? 2 : 1;
        const size_t n = std::min<size_t>(cch, (FFin - FPos) / ancho);
        // n is zero only when a single byte is left and characters are wide, so one character
        // would straddle two records.
        if (n == 0)
            throw TFaltanDatos{QString::fromUtf8("un carácter queda partido entre dos "
                                                 "registros")};
        const char* p = FFlujo.data() + FPos;
        if (anchos)
            for (size_t i = 0; i < n; ++i)
                destino.push_back(
                    char16_t(uint8_t(p[2 * i]) | uint16_t(uint8_t(p[2 * i + 1])) << 8));
        else
            for (size_t i = 0; i < n; ++i)
                destino.push_back(char16_t(uint8_t(p[i])));
        FPos += n * ancho;
        cch -= uint32_t(n);
    }
}

void TLectorContinuo::Siguiente() {
    // A CONTINUE header is 4 bytes: the type at FFin and the data length at FFin + 2.
    if (FFin + 4 > FFlujo.size())
        throw TFaltanDatos{QString::fromUtf8("los datos terminan con el flujo del libro")};
    if (xls::U16(FFlujo, FFin) != kCONTINUE)
        throw TFaltanDatos{
            QString::fromUtf8("falta el registro CONTINUE con el resto de los datos")};
    const size_t largo = xls::U16(FFlujo, FFin + 2);
    if (FFin + 4 + largo > FFlujo.size())
        throw TFaltanDatos{QString::fromUtf8("un registro CONTINUE pasa del fin del flujo")};
    FPos = FFin + 4;
    FFin = FPos + largo;
}

bool EsCelda(uint16_t tipo) {
    switch (tipo) {
    case kLABELSST:
    case kLABEL:
    case kRSTRING:
    case kNUMBER:
    case kRK:
    case kMULRK:
    case kBOOLERR:
    case kFORMULA:
    case kBLANK:
    case kMULBLANK:
        return true;
    default:
        return false;
    }
}

uint32_t LargoMinimo(uint16_t tipo) {
    switch (tipo) {
    case kLABELSST:
        return 10;
    case kLABEL:
    case kRSTRING:
    case kBOOLERR:
        return 8;
    case kNUMBER:
        return 14;
    case kRK:
        return 10;
    case kMULRK:
        return 12;
    case kFORMULA:
        return 20;
    case kBLANK:
        return 6;
    case kMULBLANK:
        return 8;
    // Any other type, ROW included, needs only 2 bytes.
    default:
        return 2;
    }
}

} // namespace xls
