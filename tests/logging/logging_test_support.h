#pragma once
// Fakes shared by the logging tests: recording and failing writers, a fixed clock and thread id,
// a temporary folder and file helpers.
#include "logging/uquilLogMgr.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace testlog {

struct TRecorded {
    quil::TLogTopic Topic;
    quil::TLogSeverity Severity;
    std::string Text;
    std::string Indent;
    std::uint32_t ThreadID;
    quil::TLogTimeStamp TimeStamp;
};

/// Keeps every entry it is given. With a closed gate, Write waits until the gate opens (the
/// entry is recorded after that).
class TRecordingWriter : public quil::TquilLogWriter {
public:
    explicit TRecordingWriter(quil::TLogLevel ALevel = quil::llAll) : TquilLogWriter(ALevel) {}

    void OpenLogChannel() override;
    void CloseLogChannel() override;
    void Write(quil::TLogTopic ATopic, quil::TLogSeverity ASeverity, std::uint8_t,
               const std::string& S, const std::string& AIndentSpaces, std::uint32_t AThreadID,
               const quil::TLogTimeStamp& ATimeStamp) override;

    std::vector<TRecorded> Entries() const;
    std::vector<std::string> Texts() const;
    std::size_t Count() const;
    /// Waits (up to ATimeout) until APredicate holds over the recorded entries.
    bool WaitUntil(const std::function<bool(const std::vector<TRecorded>&)>& APredicate,
                   std::chrono::milliseconds ATimeout = std::chrono::seconds(20)) const;
    /// Waits until an entry with the text has arrived.
    bool WaitForText(const std::string& AText,
                     std::chrono::milliseconds ATimeout = std::chrono::seconds(20)) const;
    void CloseGate();
    void OpenGate();
    int Opens() const;
    int Closes() const;

private:
    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;
    std::vector<TRecorded> FEntries;
    bool FGateOpen = true;
    int FOpens = 0;
    int FCloses = 0;
};

/// A writer whose Write always fails.
class TFailingWriter : public quil::TquilLogWriter {
public:
    TFailingWriter() : TquilLogWriter(quil::llAll) {}
    void Write(quil::TLogTopic, quil::TLogSeverity, std::uint8_t, const std::string&,
               const std::string&, std::uint32_t, const quil::TLogTimeStamp&) override;
    int Attempts() const;

private:
    mutable std::mutex FMutex;
    int FAttempts = 0;
};

/// A clock and a thread id for a log (give Sources() to the log). Until Set and SetThreadID
/// they are the system's. The sources keep working after the clock object is gone.
class TFixedClock {
public:
    TFixedClock();
    explicit TFixedClock(const quil::TLogTimeStamp& ATime, std::uint32_t AThreadID = 0xABC);
    quil::TLogSources Sources() const;
    void Set(const quil::TLogTimeStamp& ATime);
    void SetThreadID(std::uint32_t AThreadID);
    /// The next reading of the clock raises.
    void ThrowOnce();

private:
    struct TState;
    std::shared_ptr<TState> FState;
};

quil::TLogTimeStamp At(int AHour, int AMinute = 0, int ASecond = 0, int AMillisecond = 0);

/// A fresh folder under the temporary folder, removed with everything in it at the end.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& AName) const { return FPath + "/" + AName; }

private:
    std::string FPath;
};

std::string ReadFile(const std::string& APath);
void WriteFile(const std::string& APath, const std::string& AContent);
/// The file's text lines, split at CR LF (the line ends are left out).
std::vector<std::string> FileLines(const std::string& APath);

} // namespace testlog
