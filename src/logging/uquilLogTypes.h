#pragma once
// The basic vocabulary of the logging library: severities, levels, topics, the level rule, time
// stamps with their clock, thread ids, the library's exceptions and its type-checked formatter.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace quil {

/// How severe an entry is, from the most to the least severe.
enum TLogSeverity : std::uint8_t {
    lsEmergency,
    lsAlert,
    lsCritical,
    lsError,
    lsWarning,
    lsNotice,
    lsInfo,
    lsDebug
};

/// What a log or writer lets through on one topic: every severity whose ordinal is below it.
enum TLogLevel : std::uint8_t {
    llOff,
    llEmergency,
    llAlert,
    llCritical,
    llError,
    llWarning,
    llNotice,
    llInfo,
    llDebug,
    llAll
};

/// A topic, 0 to 255. A type of its own so that a number never binds to a text argument.
enum class TLogTopic : std::uint8_t {};

constexpr int TopicCount = 256;

/// The four characters writers print for a severity ("Emer", ..., "Err ", ..., "Dbg ").
const char* SeverityText(TLogSeverity ASeverity);

/// The level rule shared by the log and every writer.
constexpr bool PassesLevel(TLogSeverity ASeverity, TLogLevel ALevel, std::uint8_t ADebugVerbosity,
                           std::uint8_t AThreshold) {
    if (static_cast<int>(ASeverity) >= static_cast<int>(ALevel))
        return false;
    return ASeverity != lsDebug || ADebugVerbosity <= AThreshold;
}

/// A local date and time with milliseconds.
struct TLogTimeStamp {
    int Year = 1970;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    friend bool operator==(const TLogTimeStamp&, const TLogTimeStamp&) = default;
};

/// "yyyy-mm-dd hh:nn:ss.zzz".
std::string FormatLogTimeStamp(const TLogTimeStamp& ATimeStamp);

/// The current local time from the system clock.
TLogTimeStamp LogNow();
/// The operating-system id of the calling thread.
std::uint32_t LogThreadID();

/// Where a log takes the time and the thread id of its entries (tests give fixed ones). An empty
/// function is the system's (LogNow, LogThreadID). Both are called on the thread that makes or
/// writes the entry, and must be safe to call from any thread.
struct TLogSources {
    std::function<TLogTimeStamp()> Clock;
    std::function<std::uint32_t()> ThreadID;

    TLogTimeStamp Now() const { return Clock ? Clock() : LogNow(); }
    std::uint32_t CurrentThreadID() const { return ThreadID ? ThreadID() : LogThreadID(); }
};

/// Whether the process has ever run more than one thread (checked now, remembered once true).
bool IsMultiThread();
/// Called by the library when it starts a thread of its own.
void NoteThreadStarted();

/// The library's exception.
class EquilLogError : public std::runtime_error {
public:
    explicit EquilLogError(const std::string& AMessage) : std::runtime_error(AMessage) {}
};

class EquilLogNoWriterRegistered : public EquilLogError {
public:
    using EquilLogError::EquilLogError;
};

/// One argument of a format: a text, an integer or a real number.
class TFormatArg {
public:
    using Value = std::variant<std::string, std::int64_t, std::uint64_t, double>;

    TFormatArg(const std::string& AText) : FValue(AText) {}
    TFormatArg(std::string_view AText) : FValue(std::string(AText)) {}
    TFormatArg(const char* AText) : FValue(std::string(AText ? AText : "")) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>)
        TFormatArg(T AValue)
        : FValue(static_cast<std::int64_t>(AValue)) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
        TFormatArg(T AValue)
        : FValue(static_cast<std::uint64_t>(AValue)) {}
    TFormatArg(double AValue) : FValue(AValue) {}
    TFormatArg(bool) = delete;

    const Value& value() const { return FValue; }

private:
    Value FValue;
};

using TFormatArgs = std::vector<TFormatArg>;

/// How Format reads a format. The defaults are the log's strict reading; the program's message
/// texts (common/uFormato) read more loosely, as they always have.
struct TFormatRules {
    /// The directive letters read, in lower case (either case is read): "s" a text, "d" an
    /// integer, "x" an integer in upper-case hexadecimal, "u" an integer read as unsigned, and
    /// "f", "g", "e" a real number (or an integer), written by Real.
    std::string_view Kinds = "sdx";
    /// Writes a real number for the letter (lower case) and the precision (-1: none given).
    std::function<std::string(double AValue, char AKind, int APrecision)> Real;
    /// Arguments left over after the last directive are ignored instead of refused.
    bool UnusedArgs = false;
    /// A width or a precision takes digits while it is below 10,000 (a further digit is then
    /// read as the directive's letter), and "." without digits is precision 0. Otherwise a
    /// number past 10,000, or "." without digits, is refused.
    bool LooseNumbers = false;
    /// Widths and precisions count UTF-16 code units (a character outside the Basic
    /// Multilingual Plane counts two) instead of characters.
    bool Utf16Units = false;
};

/// Formats AFormat with AArgs. Directives: "%%", and "%[-][width][.precision]" followed by one
/// of ARules.Kinds (the log's: "s" a text, "d" an integer, "x" an integer in upper-case
/// hexadecimal); the precision is the least number of digits of an integer and the most
/// characters of a text. Raises EquilLogError when the directives and the arguments do not
/// match (kind or number).
std::string Format(std::string_view AFormat, const TFormatArgs& AArgs,
                   const TFormatRules& ARules = {});

/// A UTF-8 text as characters (code points). A byte that is not part of a valid sequence
/// becomes one character of its own (U+DC00 plus the byte) so that Utf8Encode gives it back
/// unchanged.
std::u32string Utf8Decode(std::string_view AText);
/// The inverse of Utf8Decode.
std::string Utf8Encode(std::u32string_view AText);
/// Number of characters of a UTF-8 text, counted as Utf8Decode does.
std::size_t Utf8Length(std::string_view AText);

} // namespace quil
