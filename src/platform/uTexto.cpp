/*
 * Checks whether bytes are well-formed UTF-8 and decodes stored text with it, else byte by byte as
 * Windows-1252, so any byte string yields a QString.
 */
#include "platform/uTexto.h"

#include <cstdint>

bool EsUtf8Valido(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        uint32_t cp;
        // The lead byte sets n, the count of continuation bytes, and the first payload bits of cp;
        // a stray continuation byte or a lead from 0xF8 up fails.
        if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end fails: a 0xE2 lead with one byte after it needs three.
        if (end - p < n + 1)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        p += n + 1;
    }
    return true;
}

QString DecodificarWindows1252(std::string_view bytes) {
    static const char16_t alto[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    // Each byte gives exactly one UTF-16 unit, so the string is sized once and filled in place.
    out.resize(qsizetype(bytes.size()));
    QChar* d = out.data();
    for (unsigned char c : bytes)
        *d++ = (c >= 0x80 && c < 0xA0) ? QChar(alto[c - 0x80]) : QChar(char16_t(c));
    return out;
}

QString DecodificarTexto(std::string_view bytes) {
    if (EsUtf8Valido(bytes))
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return DecodificarWindows1252(bytes);
}
