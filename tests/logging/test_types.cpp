// Severities, the level rule, the formatter, UTF-8 handling and word wrapping.
#include "logging/uquilLogMgr.h"
#include "logging_test_support.h"

#include <gtest/gtest.h>

using namespace quil;
using testlog::TRecordingWriter;

TEST(SeverityText, FourCharactersPerSeverity) {
    const char* expected[] = {"Emer", "Aler", "Crit", "Err ", "Warn", "Noti", "Info", "Dbg "};
    for (int s = lsEmergency; s <= lsDebug; ++s)
        EXPECT_STREQ(SeverityText(static_cast<TLogSeverity>(s)), expected[s]);
}

// The level rule as one table: every severity against every level (a cross: passes), for the
// log's own table and for a writer's.
TEST(LevelRuleTest, SeverityPassesOnlyBelowTheLevel) {
    // One row per severity, one column per level from llOff to llAll: x passes, - does not.
    const char* table[8] = {
        "-xxxxxxxxx", // lsEmergency
        "--xxxxxxxx", // lsAlert
        "---xxxxxxx", // lsCritical
        "----xxxxxx", // lsError
        "-----xxxxx", // lsWarning
        "------xxxx", // lsNotice
        "-------xxx", // lsInfo
        "--------xx", // lsDebug
    };
    const TLogTopic topic{42};
    for (int s = lsEmergency; s <= lsDebug; ++s) {
        for (int l = llOff; l <= llAll; ++l) {
            const auto severity = static_cast<TLogSeverity>(s);
            const auto level = static_cast<TLogLevel>(l);
            const bool expected = table[s][l] == 'x';
            SCOPED_TRACE(std::string(SeverityText(severity)) + " at level " + std::to_string(l));
            EXPECT_EQ(PassesLevel(severity, level, 0, 0), expected);

            TquilLog byLog(llAll, TLogTopic{0});
            byLog.SetLogLevel(topic, level);
            auto* first = byLog.RegisterLogWriter(std::make_unique<TRecordingWriter>(llAll));
            byLog.Log(topic, severity, "x");
            EXPECT_EQ(first->Count(), expected ? 1u : 0u) << "level of the log";

            TquilLog byWriter(llAll, TLogTopic{0});
            auto* second = byWriter.RegisterLogWriter(std::make_unique<TRecordingWriter>(llAll));
            second->SetLogLevel(topic, level);
            byWriter.Log(topic, severity, "x");
            EXPECT_EQ(second->Count(), expected ? 1u : 0u) << "level of the writer";
        }
    }
}

TEST(LevelRuleTest, DebugVerbosityCountsForDebugOnly) {
    EXPECT_TRUE(PassesLevel(lsDebug, llAll, 0, 0));
    EXPECT_FALSE(PassesLevel(lsDebug, llAll, 1, 0));
    EXPECT_TRUE(PassesLevel(lsDebug, llDebug, 3, 3));
    EXPECT_TRUE(PassesLevel(lsInfo, llAll, 200, 0));
}

TEST(FormatTest, Directives) {
    struct Case {
        const char* format;
        TFormatArgs args;
        const char* expected;
    };
    const Case cases[] = {
        {"Abriendo: %s", {"/ruta/base.sdb"}, "Abriendo: /ruta/base.sdb"},
        {"%s", {std::string("texto")}, "texto"},
        {"%d filas", {42}, "42 filas"},
        {"%d", {-7}, "-7"},
        {"%d", {std::uint64_t(18446744073709551615ull)}, "18446744073709551615"},
        {"%x", {255}, "FF"},
        {"%.8x", {0xABCu}, "00000ABC"},
        {"%.8x", {0x1234ABCDu}, "1234ABCD"},
        {"%-5s|", {"Err "}, "Err  |"},
        {"%5s|", {"ab"}, "   ab|"},
        {"%-5s|", {"ñu"}, "ñu   |"},
        {"%.2s", {"ñandú"}, "ña"},
        {"100%% %s", {"listo"}, "100% listo"},
        {"%s %.8x %-5s",
         {"2025-01-14 09:05:03.007", 0xABCu, "Noti"},
         "2025-01-14 09:05:03.007 00000ABC Noti "},
        {"sin directivas", {}, "sin directivas"},
        {"", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST(FormatTest, MismatchRaises) {
    struct Case {
        const char* format;
        TFormatArgs args;
    };
    const Case cases[] = {
        {"%s", {5}},         // integer for a text
        {"%d", {"5"}},       // text for an integer
        {"%x", {"a"}},       // text for hexadecimal
        {"%s %s", {"a"}},    // too few
        {"%s", {"a", "b"}},  // too many
        {"texto", {"a"}},    // arguments without directives
        {"%q", {"a"}},       // unknown directive
        {"50%", {}},         // directive cut short
        {"%.s", {"a"}},      // precision without digits
        {"%99999999d", {1}}, // absurd width
        {"%u", {1u}},        // the message texts' letters are not the log's
        {"%f", {1.5}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(Format(c.format, c.args), EquilLogError) << c.format;
}

TEST(FormatTest, LooserRulesReadWhatTheLogRefuses) {
    TFormatRules rules;
    rules.Kinds = "sdxufge";
    std::string seen;
    rules.Real = [&](double AValue, char AKind, int APrecision) {
        seen += std::string(1, AKind) + std::to_string(APrecision) + " ";
        return std::to_string(static_cast<int>(AValue));
    };
    rules.UnusedArgs = true;
    rules.LooseNumbers = true;
    rules.Utf16Units = true;
    EXPECT_EQ(Format("%G|%.3f|%e", {2.5, 7, std::uint64_t(9)}, rules), "2|7|9");
    EXPECT_EQ(seen, "g-1 f3 e-1 ");
    EXPECT_EQ(Format("%U %s", {-1, "a", "sobra"}, rules), "18446744073709551615 a");
    EXPECT_EQ(Format("%.s|%12345d", {"abc", 1}, rules).size(), 12346u);
    // A character outside the Basic Multilingual Plane counts two units, and is never cut.
    EXPECT_EQ(Format("%4s|", {"\xF0\x9F\x98\x80"}, rules), "  \xF0\x9F\x98\x80|");
    EXPECT_EQ(Format("%.2s|%.1s|", {"a\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, rules), "a||");
    EXPECT_THROW(Format("%123456d", {1}, rules), EquilLogError);
    EXPECT_THROW(Format("%f", {"a"}, rules), EquilLogError);
    rules.Real = nullptr; // a real number needs its writer
    EXPECT_THROW(Format("%f", {1.0}, rules), EquilLogError);
}

TEST(FormatTest, ArgumentTextIsNeverAFormat) {
    EXPECT_EQ(Format("%s", {"%s%d%n%%"}), "%s%d%n%%");
}

TEST(Utf8Test, CountsCharactersAndKeepsInvalidBytes) {
    EXPECT_EQ(Utf8Length("ñandú"), 5u);
    EXPECT_EQ(Utf8Length("abc"), 3u);
    const std::string invalid = "a\xff\xc3(b\xe2\x82";
    EXPECT_EQ(Utf8Length(invalid), 7u);
    EXPECT_EQ(Utf8Encode(Utf8Decode(invalid)), invalid);
    EXPECT_EQ(Utf8Encode(Utf8Decode("ñ€𝄞")), "ñ€𝄞");
}

TEST(WordWrapTest, Table) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        std::uint16_t max;
        Lines expected;
    };
    const std::string a255(255, 'a');
    const Case cases[] = {
        {"", 5, {""}},
        {"abcde", 5, {"abcde"}},
        {"abcdef", 5, {"abcde", "f"}},
        {"abc de", 5, {"abc", "de"}},
        {"abc de", 6, {"abc de"}},
        {"x\r\n", 255, {"x"}},
        {"a\n\nb", 255, {"a", "", "b"}},
        {"ESQLiteError\rno such table", 255, {"ESQLiteError", "no such table"}},
        {"a\rb\nc\r\nd", 255, {"a", "b", "c", "d"}},
        // The pair falls across the limit: the line feed starts the next piece.
        {"abcd\r\nef", 5, {"abcd", "", "ef"}},
        // A cut consumes one blank only.
        {"ab  cd", 3, {"ab", " cd"}},
        // A leading blank before a long word gives an empty first line.
        {" abcdefgh", 5, {"", "abcde", "fgh"}},
        // The cut at a blank comes before the search for breaks.
        {"ab c\ndefgh", 6, {"ab", "c", "defgh"}},
        // Characters, not bytes, are counted.
        {"ñññññ", 5, {"ñññññ"}},
        {"ñññññ ñ", 5, {"ñññññ", " ñ"}},
        {"ñññ ñññ", 5, {"ñññ", "ñññ"}},
        // Without a limit the text is split at its breaks only.
        {"abc def", 0, {"abc def"}},
        {"abc\rdef", 0, {"abc", "def"}},
        {"", 0, {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TquilLogWriter::WordWrap(c.text, c.max), c.expected)
            << "[" << c.text << "] at " << c.max;
}

TEST(WordWrapTest, LongWordIsCutAtTheLimit) {
    const auto lines = TquilLogWriter::WordWrap(std::string(600, 'a'), 255);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 255u);
    EXPECT_EQ(lines[1].size(), 255u);
    EXPECT_EQ(lines[2].size(), 90u);
}
