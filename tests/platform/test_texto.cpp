/*
 * Tests the UTF-8 check EsUtf8Valido against a table of valid and invalid byte sequences, and the
 * fallback of DecodificarTexto to Windows-1252 when its input is not valid UTF-8.
 */
#include "platform/uTexto.h"

#include <gtest/gtest.h>

TEST(Texto, Utf8ValidityTable) {
    struct Case {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"abc", true},
        {"\xC3\xB1", true},         // ñ
        {"\xE2\x82\xAC", true},     // €
        {"\xF0\x9F\x98\x80", true}, // emoji
        {"\xC3", false},
        {"\xF1", false},
        {"\xC0\xAF", false},     // overlong
        {"\xED\xA0\x80", false}, // surrogate
        {"\xE2\x82", false},
        {"\x80", false},
        {"\xF4\x90\x80\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EsUtf8Valido(c.bytes), c.valid) << c.bytes;
}

TEST(Texto, FallsBackToWindows1252) {
    EXPECT_EQ(DecodificarTexto(std::string_view("Espa\xf1"
                                                "a \x80 \x93x\x94")),
              QString::fromUtf8("España € “x”"));
    // Valid UTF-8 is decoded as UTF-8, with no fallback.
    EXPECT_EQ(DecodificarTexto(std::string_view("España")), QString::fromUtf8("España"));
}
