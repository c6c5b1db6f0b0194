/*
 * Implements the test doubles declared in the header. TRecordingWriter guards its entries, gate
 * flag and open/close counters with one mutex and signals one condition variable both after each
 * recorded entry and when the gate reopens, so a blocked Write and a waiting WaitUntil wake on the
 * same notifications. TFailingWriter counts each call before it throws. TFixedClock hands out
 * closures that share its state through a shared_ptr, so Set, SetThreadID and ThrowOnce change
 * what a log already built from Sources() reads. The free helpers build timestamps, a
 * self-removing temporary folder and whole-file reads and writes.
 */
#include "logging_test_support.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testlog {

using namespace quil;

void TRecordingWriter::OpenLogChannel() {
    std::lock_guard lock(FMutex);
    ++FOpens;
}

void TRecordingWriter::CloseLogChannel() {
    std::lock_guard lock(FMutex);
    ++FCloses;
}

void TRecordingWriter::Write(TLogTopic ATopic, TLogSeverity ASeverity, std::uint8_t,
                             const std::string& S, const std::string& AIndentSpaces,
                             std::uint32_t AThreadID, const TLogTimeStamp& ATimeStamp) {
    std::unique_lock lock(FMutex);
    // The predicate form rechecks FGateOpen after every wakeup, so the entry is stored only once
    // OpenGate has set it; until then the calling thread is held inside Write.
    FChanged.wait(lock, [this] { return FGateOpen; });
    FEntries.push_back({ATopic, ASeverity, S, AIndentSpaces, AThreadID, ATimeStamp});
    // Wakes WaitUntil callers to re-run their predicate on the grown list; other Writes blocked on
    // a closed gate wake too, recheck and keep waiting.
    FChanged.notify_all();
}

std::vector<TRecorded> TRecordingWriter::Entries() const {
    std::lock_guard lock(FMutex);
    // Returns a copy taken under the lock, so the caller can read it while other threads keep
    // appending.
    return FEntries;
}

std::vector<std::string> TRecordingWriter::Texts() const {
    // Built from one Entries() snapshot, so entries written during the loop are not included.
    std::vector<std::string> texts;
    for (const auto& e : Entries())
        texts.push_back(e.Text);
    return texts;
}

std::size_t TRecordingWriter::Count() const {
    std::lock_guard lock(FMutex);
    return FEntries.size();
}

bool TRecordingWriter::WaitUntil(
    const std::function<bool(const std::vector<TRecorded>&)>& APredicate,
    std::chrono::milliseconds ATimeout) const {
    std::unique_lock lock(FMutex);
    // The predicate runs under FMutex, once before any wait and again on each wakeup; the result
    // is false only if ATimeout passes with it still false. APredicate must not call this writer's
    // locking methods, since the mutex is not recursive.
    return FChanged.wait_for(lock, ATimeout, [&] { return APredicate(FEntries); });
}

bool TRecordingWriter::WaitForText(const std::string& AText,
                                   std::chrono::milliseconds ATimeout) const {
    // Matches whole texts only; an entry "Abriendo: x" does not satisfy WaitForText("Abriendo").
    return WaitUntil(
        [&](const std::vector<TRecorded>& entries) {
            for (const auto& e : entries)
                if (e.Text == AText)
                    return true;
            return false;
        },
        ATimeout);
}

void TRecordingWriter::CloseGate() {
    std::lock_guard lock(FMutex);
    // No notify is needed: closing only makes later Writes block, and a Write already past its
    // wait still records.
    FGateOpen = false;
}

void TRecordingWriter::OpenGate() {
    {
        std::lock_guard lock(FMutex);
        FGateOpen = true;
    }
    FChanged.notify_all();
}

int TRecordingWriter::Opens() const {
    std::lock_guard lock(FMutex);
    return FOpens;
}

int TRecordingWriter::Closes() const {
    std::lock_guard lock(FMutex);
    return FCloses;
}

void TFailingWriter::Write(TLogTopic, TLogSeverity, std::uint8_t, const std::string&,
                           const std::string&, std::uint32_t, const TLogTimeStamp&) {
    {
        std::lock_guard lock(FMutex);
        // Counted in its own scope so the mutex is released before the throw; Attempts therefore
        // includes every failed call.
        ++FAttempts;
    }
    throw std::runtime_error("fallo de prueba");
}

int TFailingWriter::Attempts() const {
    std::lock_guard lock(FMutex);
    return FAttempts;
}

// Shared by the clock object and every closure from Sources(); an empty optional means the
// system's time or thread id is read instead.
struct TFixedClock::TState {
    std::mutex Mutex;
    std::optional<TLogTimeStamp> Time;
    std::optional<std::uint32_t> ThreadID;
    bool ThrowOnce = false;
};

TFixedClock::TFixedClock() : FState(std::make_shared<TState>()) {}

// Delegating first creates FState, which Set and SetThreadID lock.
TFixedClock::TFixedClock(const TLogTimeStamp& ATime, std::uint32_t AThreadID) : TFixedClock() {
    Set(ATime);
    SetThreadID(AThreadID);
}

TLogSources TFixedClock::Sources() const {
    TLogSources sources;
    // Each closure captures the shared_ptr by value, which keeps the state alive after the
    // TFixedClock is destroyed.
    sources.Clock = [state = FState] {
        std::lock_guard lock(state->Mutex);
        // The flag is cleared before throwing, so one reading fails and the next returns a time
        // normally.
        if (state->ThrowOnce) {
            state->ThrowOnce = false;
            throw std::runtime_error("reloj descompuesto");
        }
        return state->Time ? *state->Time : LogNow();
    };
    sources.ThreadID = [state = FState] {
        std::lock_guard lock(state->Mutex);
        return state->ThreadID ? *state->ThreadID : LogThreadID();
    };
    return sources;
}

void TFixedClock::Set(const TLogTimeStamp& ATime) {
    std::lock_guard lock(FState->Mutex);
    FState->Time = ATime;
}

void TFixedClock::SetThreadID(std::uint32_t AThreadID) {
    std::lock_guard lock(FState->Mutex);
    FState->ThreadID = AThreadID;
}

void TFixedClock::ThrowOnce() {
    std::lock_guard lock(FState->Mutex);
    FState->ThrowOnce = true;
}

// The year, month and day are fixed so only the time of day varies; the tests render At(9, 5, 3,
// 7) as 09:05:03.007.
TLogTimeStamp At(int AHour, int AMinute, int ASecond, int AMillisecond) {
    TLogTimeStamp t;
    t.Year = 2025;
    t.Month = 1;
    t.Day = 14;
    t.Hour = AHour;
    t.Minute = AMinute;
    t.Second = ASecond;
    t.Millisecond = AMillisecond;
    return t;
}

TTempDir::TTempDir() {
    // mkdtemp rewrites the trailing X characters in place and creates the folder, which is why the
    // string's own buffer is passed and then kept as the path.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/tarvex-log-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    FPath = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(FPath, ec);
}

std::string ReadFile(const std::string& APath) {
    // Binary mode keeps CR LF bytes unchanged; a file that cannot be opened yields an empty
    // string.
    std::ifstream in(APath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& APath, const std::string& AContent) {
    // trunc replaces earlier contents, and binary mode stops any newline translation.
    std::ofstream out(APath, std::ios::binary | std::ios::trunc);
    out << AContent;
}

std::vector<std::string> FileLines(const std::string& APath) {
    const std::string text = ReadFile(APath);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Only the CR LF pair ends a line; a lone LF or CR stays inside the line's text.
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // Text after the last CR LF is kept with a marker appended, so a cut-off last line
            // differs from a complete one; "a\r\nb" gives "a" and then "b" plus the marker.
            lines.push_back(text.substr(start) + "<sin fin de línea>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // Skips both bytes of the pair; text ending in CR LF leaves the loop at the end, so it
        // adds no empty last line.
        start = end + 2;
    }
    return lines;
}

} // namespace testlog
