#pragma once
// The record stream of a binary Excel workbook (BIFF5 and BIFF8, Excel 5.0 to 2003): the record
// types the ".xls" reader looks at, little-endian numbers, one record's header, and the reading
// of a record's data that goes on in the CONTINUE records after it.
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xls {

// Record types.
inline constexpr uint16_t kBOF = 0x0809;
inline constexpr uint16_t kEOF = 0x000A;
inline constexpr uint16_t kFILEPASS = 0x002F;
inline constexpr uint16_t kDATEMODE = 0x0022;
inline constexpr uint16_t kCODEPAGE = 0x0042;
inline constexpr uint16_t kFORMAT = 0x041E;
inline constexpr uint16_t kXF = 0x00E0;
inline constexpr uint16_t kSST = 0x00FC;
inline constexpr uint16_t kCONTINUE = 0x003C;
inline constexpr uint16_t kBOUNDSHEET = 0x0085;
inline constexpr uint16_t kWSBOOL = 0x0081;
inline constexpr uint16_t kDIMENSIONS = 0x0200;
inline constexpr uint16_t kROW = 0x0208;
inline constexpr uint16_t kLABELSST = 0x00FD;
inline constexpr uint16_t kLABEL = 0x0204;
inline constexpr uint16_t kRSTRING = 0x00D6;
inline constexpr uint16_t kNUMBER = 0x0203;
inline constexpr uint16_t kRK = 0x027E;
inline constexpr uint16_t kMULRK = 0x00BD;
inline constexpr uint16_t kBOOLERR = 0x0205;
inline constexpr uint16_t kFORMULA = 0x0006;
inline constexpr uint16_t kSTRING = 0x0207;
inline constexpr uint16_t kBLANK = 0x0201;
inline constexpr uint16_t kMULBLANK = 0x00BE;
inline constexpr uint16_t kSHRFMLA = 0x04BC;
inline constexpr uint16_t kARRAY = 0x0221;
inline constexpr uint16_t kTABLE = 0x0236;

// Substream kinds of a BOF record.
inline constexpr uint16_t kGlobales = 0x0005;
inline constexpr uint16_t kHojaDeCalculo = 0x0010;

inline uint16_t U16(const std::string& s, size_t p) {
    return uint16_t(uint8_t(s[p]) | uint16_t(uint8_t(s[p + 1])) << 8);
}

inline uint32_t U32(const std::string& s, size_t p) {
    return uint32_t(U16(s, p)) | uint32_t(U16(s, p + 2)) << 16;
}

inline double F64(const std::string& s, size_t p) {
    const uint64_t bits = uint64_t(U32(s, p)) | uint64_t(U32(s, p + 4)) << 32;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

struct TRegistro {
    uint16_t tipo = 0;
    uint32_t largo = 0;
    size_t datos = 0; ///< where its data starts in the stream
    size_t Siguiente() const { return datos + largo; }
};

/// The data of a record ran out (or the CONTINUE record it goes on in is missing).
struct TFaltanDatos {
    QString razon;
};

/// The data of a record and of the CONTINUE records after it, read as one: a text whose
/// characters go on in the next record starts that record with a fresh option byte (one or two
/// bytes per character); everything else simply goes on.
class TLectorContinuo {
public:
    TLectorContinuo(const std::string& flujo, size_t desde, size_t fin)
        : FFlujo(flujo), FPos(desde), FFin(fin) {}

    uint8_t U8() {
        while (FPos == FFin)
            Siguiente();
        return uint8_t(FFlujo[FPos++]);
    }
    uint16_t U16() {
        const uint16_t a = U8();
        return uint16_t(a | uint16_t(U8()) << 8);
    }
    uint32_t U32() {
        const uint32_t a = U16();
        return a | uint32_t(U16()) << 16;
    }
    void Saltar(uint64_t n) {
        while (n > 0) {
            while (FPos == FFin)
                Siguiente();
            const size_t k = size_t(std::min<uint64_t>(n, FFin - FPos));
            FPos += k;
            n -= k;
        }
    }
    /// `cch` characters, one byte each (the low byte of UTF-16) or two when `anchos`.
    void Caracteres(uint32_t cch, bool anchos, std::vector<char16_t>& destino);
    /// Where the reading is; what is left of the record being read.
    size_t Posicion() const { return FPos; }
    size_t Restan() const { return FFin - FPos; }

private:
    /// Goes on in the CONTINUE record after the one read to its end.
    void Siguiente();

    const std::string& FFlujo;
    size_t FPos;
    size_t FFin;
};

/// Whether a record of this type is a cell.
bool EsCelda(uint16_t tipo);
/// The shortest record of a kind that carries a row (the cells and ROW).
uint32_t LargoMinimo(uint16_t tipo);

} // namespace xls
