/*
 * Shared helpers of the log: severity labels, local time stamps, thread facts read from the
 * system, a UTF-8 decoder and encoder that carry invalid bytes through a round trip, and a
 * printf-like Format that checks each directive against its argument's type. Format works on code
 * points, decoding each piece to measure precision and width in characters, or in UTF-16 units
 * when the rules ask for them, and encoding it back.
 */
#include "logging/uquilLogTypes.h"

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>

namespace quil {

const char* SeverityText(TLogSeverity ASeverity) {
    static const char* const texts[] = {"Emer", "Aler", "Crit", "Err ",
                                        "Warn", "Noti", "Info", "Dbg "};
    const auto index = static_cast<unsigned>(ASeverity);
    return index < 8 ? texts[index] : "????";
}

std::string FormatLogTimeStamp(const TLogTimeStamp& t) {
    char buffer[64];
    // Fixed-width fields give 23 characters for four-digit years; the 64-byte buffer holds larger
    // values without overrunning.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.Year, t.Month,
                  t.Day, t.Hour, t.Minute, t.Second, t.Millisecond);
    return buffer;
}

namespace {

std::atomic<bool> gMultiThread{false};

TLogTimeStamp SystemNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    // Local time, not UTC. tm_year counts from 1900 and tm_mon from 0, which the offsets below
    // correct.
    localtime_r(&now.tv_sec, &local);
    TLogTimeStamp result;
    result.Year = local.tm_year + 1900;
    result.Month = local.tm_mon + 1;
    result.Day = local.tm_mday;
    result.Hour = local.tm_hour;
    result.Minute = local.tm_min;
    result.Second = local.tm_sec;
    // Truncated, not rounded: 999,999,999 nanoseconds give 999.
    result.Millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return result;
}

int ProcessThreadCount() {
    // Counts the task entries except "." and "..". When the folder cannot be opened, the process
    // counts as having one thread.
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return 1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(dir);
    return count;
}

} // namespace

TLogTimeStamp LogNow() {
    return SystemNow();
}

std::uint32_t LogThreadID() {
    return static_cast<std::uint32_t>(::gettid());
}

bool IsMultiThread() {
    // Once true, the flag stays true, so the folder is scanned only while the process still looks
    // single-threaded.
    if (!gMultiThread.load() && ProcessThreadCount() > 1)
        gMultiThread.store(true);
    return gMultiThread.load();
}

void NoteThreadStarted() {
    gMultiThread.store(true);
}

// ---- UTF-8 -------------------------------------------------------------------------------------

std::u32string Utf8Decode(std::string_view s) {
    // Each invalid byte b becomes 0xDC00 + b. As bytes below 0x80 are always valid, these land in
    // 0xDC80 to 0xDCFF. Real surrogates are rejected as characters, so such a value can only come
    // from an invalid byte, and Utf8Encode turns it back into that byte.
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = -1;
        char32_t cp = 0;
        if (b < 0x80) {
            extra = 0;
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        }
        // The check ensures the lead's continuation bytes exist: a three-byte lead with one byte
        // left is invalid.
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        if (valid) {
            for (int k = 1; k <= extra; ++k) {
                const auto c = static_cast<unsigned char>(s[i + k]);
                if ((c & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        // Over-long forms, surrogates and values past U+10FFFF are not valid characters.
        if (valid && ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
                      (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            valid = false;
        if (valid) {
            out.push_back(cp);
            i += extra + 1;
        } else {
            // Only the first byte is consumed; the following bytes are examined again as possible
            // leads.
            out.push_back(0xDC00 + b);
            ++i;
        }
    }
    return out;
}

std::string Utf8Encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char32_t cp : s) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp >= 0xDC80 && cp <= 0xDCFF) {
            out.push_back(static_cast<char>(cp - 0xDC00));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::size_t Utf8Length(std::string_view AText) {
    // Counts code points, with each invalid byte counting as one.
    return Utf8Decode(AText).size();
}

// ---- Format ------------------------------------------------------------------------------------

namespace {

[[noreturn]] void FormatMismatch(std::string_view AFormat) {
    throw EquilLogError("El formato \"" + std::string(AFormat) +
                        "\" no es válido o no concuerda con sus argumentos");
}

// Uses capital hexadecimal digits, so 255 in base 16 gives "FF". A zero still gives "0", thanks to
// the do loop.
std::string Digits(std::uint64_t AValue, unsigned ABase) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), digits[AValue % ABase]);
        AValue /= ABase;
    } while (AValue != 0);
    return out;
}

/// The length of a text as the rules count it.
std::size_t Units(const std::u32string& AChars, bool AUtf16) {
    // In UTF-16 units, a character above U+FFFF counts twice, since it needs a surrogate pair
    // there.
    std::size_t units = AChars.size();
    if (AUtf16)
        for (const char32_t c : AChars)
            units += c >= 0x10000 && c <= 0x10FFFF;
    return units;
}

} // namespace

// Walks the format once: literal text is copied, "%%" gives '%', and each directive takes the next
// argument in order. A directive is an optional '-', a width, an optional '.precision' and a kind
// letter. Any malformed directive, unknown kind, wrong argument type or missing argument raises
// EquilLogError.
std::string Format(std::string_view AFormat, const TFormatArgs& AArgs, const TFormatRules& ARules) {
    constexpr int maxNumber = 10000;
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    const std::size_t n = AFormat.size();
    auto number = [&](int& AValue) {
        AValue = 0;
        const std::size_t start = i;
        while (i < n && AFormat[i] >= '0' && AFormat[i] <= '9') {
            // In loose mode, reading stops once the value reaches 10000 and the remaining digits
            // are left unread. In strict mode, a value above 10000 raises, so 10000 itself passes.
            if (ARules.LooseNumbers && AValue >= maxNumber)
                break;
            AValue = AValue * 10 + (AFormat[i] - '0');
            if (AValue > maxNumber && !ARules.LooseNumbers)
                FormatMismatch(AFormat);
            ++i;
        }
        return i > start;
    };
    while (i < n) {
        if (AFormat[i] != '%') {
            out.push_back(AFormat[i++]);
            continue;
        }
        ++i;
        if (i < n && AFormat[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        const bool left = i < n && AFormat[i] == '-';
        if (left)
            ++i;
        int width = 0;
        number(width);
        int precision = -1;
        if (i < n && AFormat[i] == '.') {
            ++i;
            if (!number(precision) && !ARules.LooseNumbers)
                FormatMismatch(AFormat);
        }
        // A '%' at the end of the format, or a directive without an argument left, raises.
        if (i >= n || next >= AArgs.size())
            FormatMismatch(AFormat);
        char kind = AFormat[i++];
        // Capitals map to lowercase, so 'X' behaves like 'x', still with capital digits.
        if (kind >= 'A' && kind <= 'Z')
            kind = static_cast<char>(kind - 'A' + 'a');
        if (ARules.Kinds.find(kind) == std::string_view::npos)
            FormatMismatch(AFormat);
        const auto& value = AArgs[next++].value();
        std::string piece;
        switch (kind) {
        case 's': {
            const auto* text = std::get_if<std::string>(&value);
            if (!text)
                FormatMismatch(AFormat);
            piece = *text;
            if (precision >= 0) {
                auto chars = Utf8Decode(piece);
                // Keeps whole characters while their units fit. With precision 3 in UTF-16 units,
                // "ab" plus a character above U+FFFF counts 4, so only "ab" is kept and the
                // character is not split.
                if (Units(chars, ARules.Utf16Units) > static_cast<std::size_t>(precision)) {
                    std::size_t keep = 0, units = 0;
                    while (keep < chars.size()) {
                        units += Units(chars.substr(keep, 1), ARules.Utf16Units);
                        if (units > static_cast<std::size_t>(precision))
                            break;
                        ++keep;
                    }
                    chars.resize(keep);
                    piece = Utf8Encode(chars);
                }
            }
            break;
        }
        case 'd':
        case 'u':
        case 'x': {
            bool negative = false;
            std::uint64_t magnitude = 0;
            if (const auto* s = std::get_if<std::int64_t>(&value)) {
                if (kind != 'd') {
                    magnitude = static_cast<std::uint64_t>(*s);
                } else {
                    negative = *s < 0;
                    // Negating in unsigned arithmetic gives the magnitude of the smallest int64
                    // without overflow. For 'u' and 'x', a signed value keeps its bits, so -1
                    // prints as "FFFFFFFFFFFFFFFF" in hex.
                    magnitude = negative ? 0 - static_cast<std::uint64_t>(*s)
                                         : static_cast<std::uint64_t>(*s);
                }
            } else if (const auto* u = std::get_if<std::uint64_t>(&value)) {
                magnitude = *u;
            } else {
                FormatMismatch(AFormat);
            }
            piece = Digits(magnitude, kind == 'x' ? 16 : 10);
            // For integers, precision is a minimum digit count and the zeros go before the sign is
            // added: -5 with "%.3d" gives "-005".
            if (precision > static_cast<int>(piece.size()))
                piece.insert(0, precision - piece.size(), '0');
            if (negative)
                piece.insert(piece.begin(), '-');
            break;
        }
        case 'f':
        case 'g':
        case 'e': {
            double real = 0;
            if (const auto* d = std::get_if<double>(&value))
                real = *d;
            else if (const auto* s = std::get_if<std::int64_t>(&value))
                real = static_cast<double>(*s);
            else if (const auto* u = std::get_if<std::uint64_t>(&value))
                real = static_cast<double>(*u);
            else
                FormatMismatch(AFormat);
            if (!ARules.Real)
                FormatMismatch(AFormat);
            // Real numbers are left entirely to the rules' callback, which gets the kind and the
            // precision (-1 when none was given); without a callback the directive raises.
            piece = ARules.Real(real, kind, precision);
            break;
        }
        default:
            FormatMismatch(AFormat);
        }
        // Width is measured in the same units as precision and pads with spaces, on the right when
        // '-' was given: "Warn" under "%-5s" becomes "Warn ".
        const std::size_t length = Units(Utf8Decode(piece), ARules.Utf16Units);
        if (static_cast<std::size_t>(width) > length) {
            const std::string pad(width - length, ' ');
            piece = left ? piece + pad : pad + piece;
        }
        out += piece;
    }
    // Unless the rules allow it, arguments left unused raise, just like missing ones.
    if (next != AArgs.size() && !ARules.UnusedArgs)
        FormatMismatch(AFormat);
    return out;
}

} // namespace quil
