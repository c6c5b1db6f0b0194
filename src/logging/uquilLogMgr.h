#pragma once
// The log manager: the writer base with its word wrapping, the log itself and the global log of
// the program.
#include "logging/uquilClassName.h"
#include "logging/uquilLogEntry.h"
#include "logging/uquilLogThreads.h"
#include "logging/uquilLogTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quil {

/// The entries kept while the log is cached, in the order of logging; no size limit.
class TLogCache {
public:
    const TquilLogEntryList& EntryList() const { return FEntryList; }
    TquilLogEntryList& EntryList() { return FEntryList; }

private:
    TquilLogEntryList FEntryList;
};

class TquilLog;

/// The base of every log writer. Whoever writes to a writer holds its lock around the sequence
/// OpenLogChannel, Write or WriteEntry (one or more), CloseLogChannel; the channel is closed and
/// the lock released also when a write fails.
class TquilLogWriter : public IquilLogQueueWriter {
public:
    explicit TquilLogWriter(TLogLevel ADefaultTopicLevel);
    virtual ~TquilLogWriter();
    TquilLogWriter(const TquilLogWriter&) = delete;
    TquilLogWriter& operator=(const TquilLogWriter&) = delete;

    bool IsActive() const { return FIsActive.load(); }
    void SetIsActive(bool AValue) { FIsActive.store(AValue); }
    std::uint8_t DebugVerbosityThreshold() const { return FDebugVerbosityThreshold.load(); }
    void SetDebugVerbosityThreshold(std::uint8_t AValue) { FDebugVerbosityThreshold.store(AValue); }
    /// The writer's name in messages; the class name until one is set.
    std::string FriendlyName() const;
    void SetFriendlyName(const std::string& AValue);
    TLogLevel LogLevel(TLogTopic ATopic) const;
    void SetLogLevel(TLogTopic ATopic, TLogLevel AValue);

    std::recursive_mutex& GetLock() const { return FLock; }
    /// The writer's own thread while the log writes in threads, else null.
    TquilLogWriterThread* Thread() const { return FThread.get(); }
    void SetWriterThread(std::unique_ptr<TquilLogWriterThread> AThread);
    /// Gives the writer's thread to the caller (null when it has none).
    std::unique_ptr<TquilLogWriterThread> TakeWriterThread();
    /// The log the writer is registered with; null before registration.
    TquilLog* Log() const { return FLog.load(); }

    /// Whether an entry passes this writer: active, and the level rule with its own levels.
    bool Takes(TLogTopic ATopic, TLogSeverity ASeverity, std::uint8_t ADebugVerbosity) const;

    /// Called by the writer's thread first and last; nothing by default.
    void BeginWriterThread() override {}
    void EndWriterThread() override {}
    /// Writes everything queued, under the writer's lock, in one channel sequence. A failure
    /// ends the loop (the entry being written is lost, the others stay queued) and is raised.
    void WriteQueuedEntries(TquilLogEntryQueue& AQueue) override;
    virtual void OpenLogChannel() {}
    virtual void CloseLogChannel() {}
    /// Writes one entry; S may contain line breaks, the indentation comes apart from it.
    virtual void Write(TLogTopic ATopic, TLogSeverity ASeverity, std::uint8_t ADebugVerbosity,
                       const std::string& S, const std::string& AIndentSpaces,
                       std::uint32_t AThreadID, const TLogTimeStamp& ATimeStamp) = 0;
    /// Write with the entry's fields; nothing for a null entry.
    void WriteEntry(const TquilLogEntryPtr& AEntry);

    /// Splits S (UTF-8) into lines of at most MaxLen characters, at its line breaks (CR LF, CR,
    /// LF) and, where a piece has to be cut, at its last blank. Always at least one line.
    /// MaxLen 0 means no length limit (the text is split at its line breaks only).
    static std::vector<std::string> WordWrap(const std::string& S, std::uint16_t MaxLen);

private:
    friend class TquilLog;

    mutable std::recursive_mutex FLock;
    std::unique_ptr<TquilLogWriterThread> FThread;
    std::atomic<bool> FIsActive{true};
    std::array<std::atomic<std::uint8_t>, TopicCount> FLogLevel;
    std::atomic<std::uint8_t> FDebugVerbosityThreshold{0};
    mutable std::mutex FNameLock;
    std::string FFriendlyName;
    bool FFriendlyNameSet = false;
    std::atomic<TquilLog*> FLog{nullptr};
};

class TquilLogWriteCoordinatorThread;

// The ten shapes of a logging operation of one fixed severity, with and without a topic.
#define QUIL_LOG_OPERATIONS(Name, Severity)                                                        \
    void Name(TLogTopic ATopic, const std::string& S) {                                            \
        Log(ATopic, Severity, S);                                                                  \
    }                                                                                              \
    void Name(TLogTopic ATopic, const std::string& S, const TFormatArgs& Args) {                   \
        Log(ATopic, Severity, S, Args);                                                            \
    }                                                                                              \
    void Name(TLogTopic ATopic, const std::exception& E) {                                         \
        Log(ATopic, Severity, E);                                                                  \
    }                                                                                              \
    void Name(TLogTopic ATopic, const std::string& ExtraMsg, const std::exception& E) {            \
        Log(ATopic, Severity, ExtraMsg, E);                                                        \
    }                                                                                              \
    void Name(TLogTopic ATopic, const std::string& S, const TFormatArgs& Args,                     \
              const std::exception& E) {                                                           \
        Log(ATopic, Severity, S, Args, E);                                                         \
    }                                                                                              \
    void Name(const std::string& S) {                                                              \
        Log(Severity, S);                                                                          \
    }                                                                                              \
    void Name(const std::string& S, const TFormatArgs& Args) {                                     \
        Log(Severity, S, Args);                                                                    \
    }                                                                                              \
    void Name(const std::exception& E) {                                                           \
        Log(Severity, E);                                                                          \
    }                                                                                              \
    void Name(const std::string& ExtraMsg, const std::exception& E) {                              \
        Log(Severity, ExtraMsg, E);                                                                \
    }                                                                                              \
    void Name(const std::string& S, const TFormatArgs& Args, const std::exception& E) {            \
        Log(Severity, S, Args, E);                                                                 \
    }

/// The log manager: tests each entry against the level of its topic and hands what passes to
/// every registered writer, at once, into the cache, or to the writer threads.
class TquilLog {
public:
    /// Entries are stamped with the time and the thread id of ASources (empty: the system's).
    TquilLog(TLogLevel ADefaultTopicLevel, TLogTopic ADefaultTopic, TLogSources ASources = {});
    ~TquilLog();
    TquilLog(const TquilLog&) = delete;
    TquilLog& operator=(const TquilLog&) = delete;

    bool IsActive() const { return FIsActive.load(); }
    void SetIsActive(bool AValue) { FIsActive.store(AValue); }
    /// The log's time now and the calling thread's id, from its sources.
    TLogTimeStamp Now() const { return FSources.Now(); }
    std::uint32_t CurrentThreadID() const { return FSources.CurrentThreadID(); }
    TLogTopic DefaultTopic() const { return TLogTopic{FDefaultTopic.load()}; }
    void SetDefaultTopic(TLogTopic AValue) {
        FDefaultTopic.store(static_cast<std::uint8_t>(AValue));
    }
    bool IsCached() const { return FIsCached.load(); }
    /// Switching the cache off neither writes nor empties it.
    void SetIsCached(bool AValue);
    bool IncludeTopicName() const { return FIncludeTopicName.load(); }
    void SetIncludeTopicName(bool AValue) { FIncludeTopicName.store(AValue); }
    bool UseSeparateThreadToWrite() const { return FUseSeparateThreadToWrite.load(); }
    /// Starts or stops the coordinator thread and one thread per writer.
    void SetUseSeparateThreadToWrite(bool AValue);
    std::uint8_t DebugVerbosityThreshold() const { return FDebugVerbosityThreshold.load(); }
    void SetDebugVerbosityThreshold(std::uint8_t AValue) { FDebugVerbosityThreshold.store(AValue); }
    /// The topic on which writer threads report their failures.
    TLogTopic TopicErrorLog() const { return TLogTopic{FTopicErrorLog.load()}; }
    void SetTopicErrorLog(TLogTopic AValue) {
        FTopicErrorLog.store(static_cast<std::uint8_t>(AValue));
    }
    TLogLevel LogLevel(TLogTopic ATopic) const;
    void SetLogLevel(TLogTopic ATopic, TLogLevel AValue);
    std::string TopicName(TLogTopic ATopic) const;
    void SetTopicName(TLogTopic ATopic, const std::string& AValue);

    /// The log owns the writer from now on; registering a writer twice is ignored.
    void RegisterLogWriter(TquilLogWriter* ALogWriter);
    template <class W> W* RegisterLogWriter(std::unique_ptr<W> ALogWriter) {
        W* writer = ALogWriter.release();
        RegisterLogWriter(static_cast<TquilLogWriter*>(writer));
        return writer;
    }
    /// Removes the writer and gives it back to the caller (null when it was not registered).
    std::unique_ptr<TquilLogWriter> UnRegisterLogWriter(TquilLogWriter* ALogWriter);
    /// The first registered writer of class W or of a class derived from it, or null.
    template <class W> W* FindLogWriterByClass() const {
        return static_cast<W*>(
            FindWriter([](TquilLogWriter* w) { return dynamic_cast<W*>(w) != nullptr; }));
    }
    /// As FindLogWriterByClass, but raises EquilLogNoWriterRegistered when there is none.
    template <class W> W* GetLogWriterByClass() const {
        if (W* writer = FindLogWriterByClass<W>())
            return writer;
        throw EquilLogNoWriterRegistered(
            Format("There's no writer of %s class registered.", {ClassNameOf(typeid(W))}));
    }
    /// Appends the registered writers, in registration order, to AList.
    void GetRegisteredWriters(std::vector<TquilLogWriter*>& AList) const;

    /// The indentation is two blanks per level, one for the whole log.
    void IncIndent();
    void DecIndent();
    std::string GetIndentSpaces() const;

    /// Empties the cache without writing it.
    void CacheClear();
    /// Writes the cache out to the writers, between two banner lines, and empties it.
    void WriteCachedLog();

    // Logging operations of a severity given as an argument.
    void Log(TLogTopic ATopic, TLogSeverity ALogSeverity, const std::string& S);
    void Log(TLogTopic ATopic, TLogSeverity ALogSeverity, const std::string& S,
             const TFormatArgs& Args);
    void Log(TLogTopic ATopic, TLogSeverity ALogSeverity, const std::exception& E);
    void Log(TLogTopic ATopic, TLogSeverity ALogSeverity, const std::string& ExtraMsg,
             const std::exception& E);
    void Log(TLogTopic ATopic, TLogSeverity ALogSeverity, const std::string& S,
             const TFormatArgs& Args, const std::exception& E);
    void Log(TLogSeverity ALogSeverity, const std::string& S) {
        Log(DefaultTopic(), ALogSeverity, S);
    }
    void Log(TLogSeverity ALogSeverity, const std::string& S, const TFormatArgs& Args) {
        Log(DefaultTopic(), ALogSeverity, S, Args);
    }
    void Log(TLogSeverity ALogSeverity, const std::exception& E) {
        Log(DefaultTopic(), ALogSeverity, E);
    }
    void Log(TLogSeverity ALogSeverity, const std::string& ExtraMsg, const std::exception& E) {
        Log(DefaultTopic(), ALogSeverity, ExtraMsg, E);
    }
    void Log(TLogSeverity ALogSeverity, const std::string& S, const TFormatArgs& Args,
             const std::exception& E) {
        Log(DefaultTopic(), ALogSeverity, S, Args, E);
    }

    QUIL_LOG_OPERATIONS(LogEmergency, lsEmergency)
    QUIL_LOG_OPERATIONS(LogAlert, lsAlert)
    QUIL_LOG_OPERATIONS(LogCritical, lsCritical)
    QUIL_LOG_OPERATIONS(LogError, lsError)
    QUIL_LOG_OPERATIONS(LogWarning, lsWarning)
    QUIL_LOG_OPERATIONS(LogNotice, lsNotice)
    QUIL_LOG_OPERATIONS(LogInfo, lsInfo)
    QUIL_LOG_OPERATIONS(LogDebug, lsDebug)

private:
    friend class TquilLogWriteCoordinatorThread;

    /// The class name of an exception, a carriage return and its message.
    static std::string ExceptionText(const std::exception& E);

    void DoLog(TLogTopic ATopic, TLogSeverity ASeverity, std::uint8_t ADebugVerbosity,
               const std::string& S);
    /// An entry stamped now, on the calling thread.
    TquilLogEntryPtr NewEntry(TLogTopic ATopic, TLogSeverity ASeverity,
                              std::uint8_t ADebugVerbosity, std::string AIndent,
                              std::string ALogString) const;
    void WriteCachedLogSynchronously();
    void StartThreads();
    void StopThreads();
    /// Queues an entry for the coordinator; false when the threads are not running.
    bool PushToCoordinator(TquilLogEntryPtr AEntry);
    TquilLogWriter* FindWriter(const std::function<bool(TquilLogWriter*)>& AMatch) const;

    const TLogSources FSources;
    mutable std::recursive_mutex FCS;
    mutable std::recursive_mutex FListLock;
    std::vector<std::unique_ptr<TquilLogWriter>> FRegisteredLogWriters;
    std::atomic<int> FIndentLevel{0};
    std::recursive_mutex FCacheCS;
    std::atomic<bool> FIsActive{true};
    std::atomic<std::uint8_t> FDefaultTopic;
    std::atomic<bool> FIsCached{false};
    std::array<std::atomic<std::uint8_t>, TopicCount> FLogLevel;
    mutable std::mutex FTopicNameLock;
    std::array<std::string, TopicCount> FTopicName;
    TLogCache FCache;
    std::atomic<bool> FIncludeTopicName{false};
    std::atomic<bool> FUseSeparateThreadToWrite{false};
    std::unique_ptr<TquilLogWriteCoordinatorThread> FWriteThread;
    std::mutex FQueueLock;
    TquilLogEntryQueue* FWriteQueue = nullptr;
    std::atomic<std::uint8_t> FDebugVerbosityThreshold{0};
    std::atomic<std::uint8_t> FTopicErrorLog{0};
};

#undef QUIL_LOG_OPERATIONS

/// The program's log. When there is none (before the start-up set-up and after its teardown)
/// this is an inert log that takes nothing, so a logging call then does nothing.
TquilLog& quilLog();
/// Whether the program's log exists.
bool quilLogAssigned();
/// Makes ALog the program's log (used by the start-up set-up); refused (false, ALog freed)
/// when there already is one.
bool AssignGlobalLog(std::unique_ptr<TquilLog> ALog);
/// Frees the program's log with all its writers. Nothing may log on another thread meanwhile.
void FreeGlobalLog();

} // namespace quil
