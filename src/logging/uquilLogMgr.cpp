/*
 * TquilLog keeps per-topic levels and names, the writers it owns, an indent counter and a cache of
 * entries. DoLog filters an entry and may prefix the topic name. It then caches the entry, queues
 * it for the coordinator thread, or writes it at once to each writer that takes it, inside a
 * channel sequence. In threaded mode the coordinator pops entries and forwards each one to the own
 * thread of every writer that takes it. Where two locks are held together, FCS comes before
 * FListLock and FCacheCS comes before FListLock. Exactly one global log can be assigned at a time,
 * and an inactive inert log answers while none is.
 */
#include "logging/uquilLogMgr.h"

#include "logging/uquilLogThreads.h"

#include <algorithm>

namespace quil {

namespace {

// These banners frame each cached replay; the synchronous replay ends with BannerEndSynchronous
// and the threaded one with BannerEndThreaded.
const char* const BannerBegin = "Cached LOG Write BEGIN ********************";
const char* const BannerEndSynchronous = "Cached LOG Write END **********************";
const char* const BannerEndThreaded = "Cached LOG Write END ********************";

/// One channel sequence on a writer: its lock, OpenLogChannel, ABody, CloseLogChannel. The
/// channel is closed and the lock released also when opening or writing fails; the failure is
/// raised after that.
template <class Body> void ChannelSequence(TquilLogWriter& AWriter, Body&& ABody) {
    // The writer's lock is held across open, body and close, so two threads' sequences on one
    // writer never interleave.
    std::lock_guard lock(AWriter.GetLock());
    try {
        AWriter.OpenLogChannel();
        ABody();
    } catch (...) {
        // An error while closing during the unwind is dropped, so the original failure is the one
        // rethrown.
        try {
            AWriter.CloseLogChannel();
        } catch (...) {
        }
        throw;
    }
    AWriter.CloseLogChannel();
}

std::size_t Index(TLogTopic ATopic) {
    // The topic value indexes the per-topic arrays directly.
    return static_cast<std::size_t>(ATopic);
}

} // namespace

// ---- TquilLogWriter ----------------------------------------------------------------------------

TquilLogWriter::TquilLogWriter(TLogLevel ADefaultTopicLevel) {
    for (auto& level : FLogLevel)
        level.store(ADefaultTopicLevel);
}

TquilLogWriter::~TquilLogWriter() {
    // The thread is stopped and joined before the writer's members are destroyed, because that
    // thread refers to this writer.
    if (FThread) {
        FThread->Terminate();
        FThread->WaitFor();
        FThread.reset();
    }
}

std::string TquilLogWriter::FriendlyName() const {
    std::lock_guard lock(FNameLock);
    // Until a name is set, the name is the dynamic class name without namespaces, such as
    // "TquilLogToDisk".
    return FFriendlyNameSet ? FFriendlyName : ClassNameOf(typeid(*this));
}

void TquilLogWriter::SetFriendlyName(const std::string& AValue) {
    std::lock_guard lock(FNameLock);
    FFriendlyName = AValue;
    FFriendlyNameSet = true;
}

TLogLevel TquilLogWriter::LogLevel(TLogTopic ATopic) const {
    return static_cast<TLogLevel>(FLogLevel[Index(ATopic)].load());
}

void TquilLogWriter::SetLogLevel(TLogTopic ATopic, TLogLevel AValue) {
    FLogLevel[Index(ATopic)].store(AValue);
}

void TquilLogWriter::SetWriterThread(std::unique_ptr<TquilLogWriterThread> AThread) {
    FThread = std::move(AThread);
}

std::unique_ptr<TquilLogWriterThread> TquilLogWriter::TakeWriterThread() {
    // Leaves FThread null; the caller now owns the thread and must stop it.
    return std::move(FThread);
}

bool TquilLogWriter::Takes(TLogTopic ATopic, TLogSeverity ASeverity,
                           std::uint8_t ADebugVerbosity) const {
    // An inactive writer takes nothing; otherwise the severity is checked against this writer's
    // own level for the topic and its own verbosity threshold.
    return IsActive() &&
           PassesLevel(ASeverity, LogLevel(ATopic), ADebugVerbosity, DebugVerbosityThreshold());
}

void TquilLogWriter::WriteQueuedEntries(TquilLogEntryQueue& AQueue) {
    ChannelSequence(*this, [&] {
        // Everything queued is written within one open and close, until the queue is empty or shut
        // down.
        while (!AQueue.IsShutDown()) {
            const auto entry = AQueue.TryPop();
            if (!entry)
                break;
            WriteEntry(entry);
        }
    });
}

void TquilLogWriter::WriteEntry(const TquilLogEntryPtr& AEntry) {
    if (!AEntry)
        return;
    Write(AEntry->GetTopic(), AEntry->GetSeverity(), AEntry->GetDebugVerbosity(),
          AEntry->GetLogString(), AEntry->GetIndent(), AEntry->GetThreadID(),
          AEntry->GetTimeStamp());
}

// Works on code points, so the limit counts characters and not UTF-8 bytes. For example, "ab cd
// ef" with MaxLen 5 gives "ab" (cut at the blank, which is skipped) and then "cd ef", which is the
// end of the text and is kept whole. A chunk with no blank is cut hard: "abcdefg" with limit 3
// gives "abc", "def", "g".
std::vector<std::string> TquilLogWriter::WordWrap(const std::string& S, std::uint16_t MaxLen) {
    const std::u32string text = Utf8Decode(S);
    const std::size_t length = text.size();
    const bool hasBreak = text.find_first_of(U"\r\n") != std::u32string::npos;
    // Without a limit the text is only split at its line breaks.
    const std::size_t limit = MaxLen == 0 ? std::max<std::size_t>(length, 1) : MaxLen;
    if (length <= limit && !hasBreak)
        return {S};
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < length) {
        std::u32string piece = text.substr(p, limit);
        std::size_t skip = 0;
        if (p + piece.size() < length) {
            // A chunk is shortened to its last blank only when more text follows it.
            const auto blank = piece.rfind(U' ');
            if (blank != std::u32string::npos) {
                piece.resize(blank);
                skip = 1;
            }
        }
        // The pair is checked before the lone characters so that "\r\n" counts as one break (skip
        // 2). Each later check cuts the already shortened piece, so the earliest break wins:
        // "a\rb\r\nc" yields "a" first.
        if (const auto pair = piece.find(U"\r\n"); pair != std::u32string::npos) {
            piece.resize(pair);
            skip = 2;
        }
        if (const auto cr = piece.find(U'\r'); cr != std::u32string::npos) {
            piece.resize(cr);
            skip = 1;
        }
        if (const auto lf = piece.find(U'\n'); lf != std::u32string::npos) {
            piece.resize(lf);
            skip = 1;
        }
        lines.push_back(Utf8Encode(piece));
        // Moves past the piece and the blank or break it consumed.
        p += piece.size() + skip;
    }
    return lines;
}

// ---- Writing in threads ------------------------------------------------------------------------

namespace {

/// A thread for AWriter; a write that fails there is reported on ALog's error topic.
std::unique_ptr<TquilLogWriterThread> NewWriterThread(TquilLog& ALog, TquilLogWriter& AWriter) {
    // The lambda holds references, so the log and the writer must outlive the thread. A failed
    // write is logged on the log's error topic at lsError.
    return std::make_unique<TquilLogWriterThread>(
        AWriter, [&ALog, &AWriter](const std::exception& E) {
            ALog.Log(ALog.TopicErrorLog(), lsError,
                     "Error writing log to " + AWriter.FriendlyName(), E);
        });
}

} // namespace

/// Takes the entries from the log's queue and queues each one for every writer that takes it.
class TquilLogWriteCoordinatorThread {
public:
    /// Gives every writer registered now its own thread, then starts running.
    explicit TquilLogWriteCoordinatorThread(TquilLog& ALog);
    /// Stops the coordinator, then stops every writer's thread, waits for it and frees it.
    ~TquilLogWriteCoordinatorThread();
    TquilLogWriteCoordinatorThread(const TquilLogWriteCoordinatorThread&) = delete;
    TquilLogWriteCoordinatorThread& operator=(const TquilLogWriteCoordinatorThread&) = delete;

    void Terminate();
    void WaitFor();
    TquilLogEntryQueue& EntryQueue() { return FEntryQueue; }

private:
    void Execute();

    TquilLog& FLog;
    TquilLogEntryQueue FEntryQueue;
    std::atomic<bool> FTerminated{false};
    std::thread FThread;
};

TquilLogWriteCoordinatorThread::TquilLogWriteCoordinatorThread(TquilLog& ALog) : FLog(ALog) {
    {
        // Threads are handed out before Execute starts, so the first entries already find them.
        std::lock_guard lock(FLog.FListLock);
        for (const auto& writer : FLog.FRegisteredLogWriters)
            writer->SetWriterThread(NewWriterThread(FLog, *writer));
    }
    NoteThreadStarted();
    FThread = std::thread([this] { Execute(); });
}

TquilLogWriteCoordinatorThread::~TquilLogWriteCoordinatorThread() {
    Terminate();
    WaitFor();
    // The writer threads are taken from their writers under the list's lock but stopped and
    // waited for outside it: a writer thread that fails meanwhile reports through the log, and
    // with the threaded mode already off that report needs the list's lock.
    std::vector<std::unique_ptr<TquilLogWriterThread>> threads;
    {
        std::lock_guard lock(FLog.FListLock);
        for (const auto& writer : FLog.FRegisteredLogWriters)
            if (auto thread = writer->TakeWriterThread())
                threads.push_back(std::move(thread));
    }
    // Every thread is told to stop before any of them is freed.
    for (auto& thread : threads)
        thread->Terminate();
    threads.clear();
}

void TquilLogWriteCoordinatorThread::Terminate() {
    // The flag is set before the shutdown, so Execute sees it once the shutdown wakes it.
    FTerminated.store(true);
    FEntryQueue.ShutDown();
}

void TquilLogWriteCoordinatorThread::WaitFor() {
    // Joining from the coordinator's own thread would throw, so that case only skips the join.
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

void TquilLogWriteCoordinatorThread::Execute() {
    while (!FTerminated.load()) {
        const auto entry = FEntryQueue.Pop();
        // An empty pop, as after a shutdown, goes back to checking the flag.
        if (!entry)
            continue;
        if (FTerminated.load())
            break;
        // The list lock keeps writers from being unregistered while an entry is being forwarded.
        std::lock_guard lock(FLog.FListLock);
        for (const auto& writer : FLog.FRegisteredLogWriters) {
            if (FTerminated.load())
                break;
            if (!writer->Takes(entry->GetTopic(), entry->GetSeverity(), entry->GetDebugVerbosity()))
                continue;
            // A writer without a thread gets nothing from the coordinator, and TryPush may drop
            // the entry when that writer's queue is full.
            if (auto* thread = writer->Thread())
                thread->EntryQueue().TryPush(entry);
        }
    }
}

// ---- TquilLog ----------------------------------------------------------------------------------

TquilLog::TquilLog(TLogLevel ADefaultTopicLevel, TLogTopic ADefaultTopic, TLogSources ASources)
    : FSources(std::move(ASources)), FDefaultTopic(static_cast<std::uint8_t>(ADefaultTopic)) {
    for (auto& level : FLogLevel)
        level.store(ADefaultTopicLevel);
}

TquilLogEntryPtr TquilLog::NewEntry(TLogTopic ATopic, TLogSeverity ASeverity,
                                    std::uint8_t ADebugVerbosity, std::string AIndent,
                                    std::string ALogString) const {
    // Each entry is stamped at creation with the calling thread's id and Now().
    const std::uint32_t thread = CurrentThreadID();
    return std::make_shared<TLogEntry>(ATopic, ASeverity, ADebugVerbosity, std::move(AIndent),
                                       std::move(ALogString), thread, Now());
}

TquilLog::~TquilLog() {
    // Turned off first, so a DoLog call during teardown returns at once.
    FIsActive.store(false);
    {
        std::lock_guard lock(FCS);
        // exchange turns the threaded mode off and tells whether it was on; a coordinator left
        // over also gets stopped.
        if (FUseSeparateThreadToWrite.exchange(false) || FWriteThread)
            StopThreads();
    }
    std::lock_guard lock(FListLock);
    // The writers are freed last, after their threads are gone.
    FRegisteredLogWriters.clear();
}

void TquilLog::SetIsCached(bool AValue) {
    std::lock_guard lock(FCS);
    FIsCached.store(AValue);
}

void TquilLog::SetUseSeparateThreadToWrite(bool AValue) {
    std::lock_guard lock(FCS);
    // Threads start before the flag is set, and the flag is cleared before they stop. In between,
    // PushToCoordinator finds no queue and DoLog falls back to writing at once.
    if (AValue && !FUseSeparateThreadToWrite.load()) {
        StartThreads();
        FUseSeparateThreadToWrite.store(true);
    } else if (!AValue && FUseSeparateThreadToWrite.load()) {
        FUseSeparateThreadToWrite.store(false);
        StopThreads();
    }
}

void TquilLog::StartThreads() {
    FWriteThread = std::make_unique<TquilLogWriteCoordinatorThread>(*this);
    std::lock_guard lock(FQueueLock);
    // The queue pointer is published only after the coordinator and the writer threads exist.
    FWriteQueue = &FWriteThread->EntryQueue();
}

void TquilLog::StopThreads() {
    {
        std::lock_guard lock(FQueueLock);
        // The pointer is cleared under the same lock that PushToCoordinator holds, so no push can
        // reach a queue that is being destroyed.
        FWriteQueue = nullptr;
    }
    FWriteThread.reset();
}

bool TquilLog::PushToCoordinator(TquilLogEntryPtr AEntry) {
    std::lock_guard lock(FQueueLock);
    if (!FWriteQueue)
        return false;
    // An entry TryPush drops still counts as handled: the caller does not write it synchronously.
    FWriteQueue->TryPush(std::move(AEntry));
    return true;
}

TLogLevel TquilLog::LogLevel(TLogTopic ATopic) const {
    return static_cast<TLogLevel>(FLogLevel[Index(ATopic)].load());
}

void TquilLog::SetLogLevel(TLogTopic ATopic, TLogLevel AValue) {
    FLogLevel[Index(ATopic)].store(AValue);
}

std::string TquilLog::TopicName(TLogTopic ATopic) const {
    std::lock_guard lock(FTopicNameLock);
    return FTopicName[Index(ATopic)];
}

void TquilLog::SetTopicName(TLogTopic ATopic, const std::string& AValue) {
    std::lock_guard lock(FTopicNameLock);
    FTopicName[Index(ATopic)] = AValue;
}

void TquilLog::RegisterLogWriter(TquilLogWriter* ALogWriter) {
    // The log takes ownership; registering the same writer again adds no second copy.
    if (!ALogWriter)
        return;
    // Declared before the locks so that a replaced (already stopped) thread is freed after them.
    std::unique_ptr<TquilLogWriterThread> stopped;
    std::lock_guard cs(FCS);
    std::lock_guard list(FListLock);
    ALogWriter->FLog.store(this);
    const bool known = std::any_of(FRegisteredLogWriters.begin(), FRegisteredLogWriters.end(),
                                   [&](const auto& w) { return w.get() == ALogWriter; });
    if (!known)
        FRegisteredLogWriters.emplace_back(ALogWriter);
    if (FUseSeparateThreadToWrite.load() && FWriteThread) {
        const auto* thread = ALogWriter->Thread();
        // In threaded mode a writer with no thread, or with a stopped one, gets a fresh thread.
        if (!thread || thread->Terminated()) {
            stopped = ALogWriter->TakeWriterThread();
            ALogWriter->SetWriterThread(NewWriterThread(*this, *ALogWriter));
        }
    }
}

std::unique_ptr<TquilLogWriter> TquilLog::UnRegisterLogWriter(TquilLogWriter* ALogWriter) {
    // Gives ownership back to the caller, or null when the writer is not registered.
    std::unique_ptr<TquilLogWriter> writer;
    std::lock_guard cs(FCS);
    {
        std::lock_guard list(FListLock);
        const auto it = std::find_if(FRegisteredLogWriters.begin(), FRegisteredLogWriters.end(),
                                     [&](const auto& w) { return w.get() == ALogWriter; });
        if (it == FRegisteredLogWriters.end())
            return nullptr;
        writer = std::move(*it);
        FRegisteredLogWriters.erase(it);
    }
    // The thread stays with the writer, stopped; the writer frees it.
    if (auto* thread = writer->Thread()) {
        thread->Terminate();
        thread->WaitFor();
    }
    // Cleared last, after the writer's thread has stopped.
    writer->FLog.store(nullptr);
    return writer;
}

TquilLogWriter* TquilLog::FindWriter(const std::function<bool(TquilLogWriter*)>& AMatch) const {
    // Returns the first match in registration order; the log still owns the writer.
    std::lock_guard cs(FCS);
    std::lock_guard list(FListLock);
    for (const auto& writer : FRegisteredLogWriters)
        if (AMatch(writer.get()))
            return writer.get();
    return nullptr;
}

void TquilLog::GetRegisteredWriters(std::vector<TquilLogWriter*>& AList) const {
    // Appends to AList without clearing it first.
    std::lock_guard list(FListLock);
    for (const auto& writer : FRegisteredLogWriters)
        AList.push_back(writer.get());
}

void TquilLog::IncIndent() {
    FIndentLevel.fetch_add(1);
}

void TquilLog::DecIndent() {
    int level = FIndentLevel.load();
    // Never goes below 0; a failed exchange reloads the level and tries again, and a level of 0
    // stays 0.
    while (level > 0 && !FIndentLevel.compare_exchange_weak(level, level - 1)) {
    }
}

std::string TquilLog::GetIndentSpaces() const {
    // Two spaces per level, so level 3 gives six spaces.
    return std::string(2 * static_cast<std::size_t>(FIndentLevel.load()), ' ');
}

void TquilLog::CacheClear() {
    std::lock_guard lock(FCacheCS);
    FCache.EntryList().clear();
}

void TquilLog::WriteCachedLog() {
    // An inactive log drops its cache without writing it.
    if (!IsActive()) {
        CacheClear();
        return;
    }
    const int indent = FIndentLevel.load();
    try {
        if (UseSeparateThreadToWrite()) {
            // In threaded mode the begin banner, the cached entries and the end banner are queued
            // in that order, and the cache is emptied.
            std::lock_guard lock(FCacheCS);
            const auto begin = NewEntry(TLogTopic{0}, lsInfo, 0, "", BannerBegin);
            const auto end = NewEntry(TLogTopic{0}, lsInfo, 0, "", BannerEndThreaded);
            PushToCoordinator(begin);
            for (const auto& entry : FCache.EntryList())
                PushToCoordinator(entry);
            PushToCoordinator(end);
            FCache.EntryList().clear();
        } else {
            // The live indent is 0 during the synchronous replay and is restored afterwards;
            // cached entries keep the indent they were stored with.
            FIndentLevel.store(0);
            WriteCachedLogSynchronously();
            FIndentLevel.store(indent);
        }
    } catch (const std::exception& e) {
        // The cache keeps its entries; the failure is reported without indentation, and the
        // indentation in force before the replay comes back afterwards.
        FIndentLevel.store(0);
        try {
            // The error goes through DoLog at lsNotice on the default topic, so while the log is
            // still cached the error is cached too.
            DoLog(DefaultTopic(), lsNotice, 0,
                  std::string("Cached LOG Write Error\r") + ExceptionText(e));
        } catch (...) {
            FIndentLevel.store(indent);
            throw;
        }
        FIndentLevel.store(indent);
    }
}

void TquilLog::WriteCachedLogSynchronously() {
    std::lock_guard cache(FCacheCS);
    std::lock_guard list(FListLock);
    // A copy, so that an entry a writer logs while it replays cannot disturb the loop.
    const TquilLogEntryList entries = FCache.EntryList();
    for (const auto& writer : FRegisteredLogWriters) {
        if (!writer->IsActive())
            continue;
        try {
            ChannelSequence(*writer, [&] {
                writer->Write(TLogTopic{0}, lsInfo, 0, BannerBegin, "", CurrentThreadID(), Now());
                for (const auto& entry : entries)
                    if (PassesLevel(entry->GetSeverity(), writer->LogLevel(entry->GetTopic()),
                                    entry->GetDebugVerbosity(), writer->DebugVerbosityThreshold()))
                        writer->WriteEntry(entry);
                writer->Write(TLogTopic{0}, lsInfo, 0, BannerEndSynchronous, "", CurrentThreadID(),
                              Now());
            });
        } catch (...) {
            // A writer that fails is skipped; the others still get the replay.
        }
    }
    // The cache is cleared even when some writers failed.
    FCache.EntryList().clear();
}

std::string TquilLog::ExceptionText(const std::exception& E) {
    // For example, std::runtime_error("disk full") gives "runtime_error\rdisk full".
    return ClassNameOf(E) + "\r" + E.what();
}

void TquilLog::Log(TLogTopic ATopic, TLogSeverity ALogSeverity, const std::string& S) {
    // Every Log overload logs at debug verbosity 0 and joins its parts with "\r".
    DoLog(ATopic, ALogSeverity, 0, S);
}

void TquilLog::Log(TLogTopic ATopic, TLogSeverity ALogSeverity, const std::string& S,
                   const TFormatArgs& Args) {
    DoLog(ATopic, ALogSeverity, 0, Format(S, Args));
}

void TquilLog::Log(TLogTopic ATopic, TLogSeverity ALogSeverity, const std::exception& E) {
    DoLog(ATopic, ALogSeverity, 0, ExceptionText(E));
}

void TquilLog::Log(TLogTopic ATopic, TLogSeverity ALogSeverity, const std::string& ExtraMsg,
                   const std::exception& E) {
    DoLog(ATopic, ALogSeverity, 0, ExtraMsg + "\r" + ExceptionText(E));
}

void TquilLog::Log(TLogTopic ATopic, TLogSeverity ALogSeverity, const std::string& S,
                   const TFormatArgs& Args, const std::exception& E) {
    DoLog(ATopic, ALogSeverity, 0, Format(S, Args) + "\r" + ExceptionText(E));
}

void TquilLog::DoLog(TLogTopic ATopic, TLogSeverity ASeverity, std::uint8_t ADebugVerbosity,
                     const std::string& S) {
    if (!IsActive())
        return;
    // The log's own level filters first; each writer then filters again by its own levels.
    if (!PassesLevel(ASeverity, LogLevel(ATopic), ADebugVerbosity, DebugVerbosityThreshold()))
        return;
    std::string text;
    if (IncludeTopicName()) {
        const std::string topic = TopicName(ATopic);
        text.reserve(topic.size() + S.size() + 2);
        // A topic named "DB" with S "open" gives "[DB]open"; the extra 2 in the reserve is for the
        // brackets.
        text.append(1, '[').append(topic).append(1, ']').append(S);
    } else {
        text = S;
    }
    if (IsCached()) {
        std::lock_guard lock(FCacheCS);
        // A cached entry keeps the indent that was in force when it was logged.
        FCache.EntryList().push_back(
            NewEntry(ATopic, ASeverity, ADebugVerbosity, GetIndentSpaces(), text));
        return;
    }
    // While the threads run the entry is queued (and dropped when the queue is full); when they
    // were stopped meanwhile it is written at once.
    if (UseSeparateThreadToWrite() &&
        PushToCoordinator(NewEntry(ATopic, ASeverity, ADebugVerbosity, GetIndentSpaces(), text)))
        return;
    // The indent is read once, so every writer gets the same one.
    const std::string indent = GetIndentSpaces();
    std::lock_guard list(FListLock);
    for (const auto& writer : FRegisteredLogWriters) {
        if (!writer->Takes(ATopic, ASeverity, ADebugVerbosity))
            continue;
        try {
            ChannelSequence(*writer, [&] {
                writer->Write(ATopic, ASeverity, ADebugVerbosity, text, indent, CurrentThreadID(),
                              Now());
            });
        } catch (...) {
            // A failing writer loses this entry silently; the next writer still gets it.
        }
    }
}

// ---- The program's log -------------------------------------------------------------------------

namespace {

std::atomic<TquilLog*> gLog{nullptr};

TquilLog& InertLog() {
    // Never freed: it must outlive every caller, including those of static destructors.
    static TquilLog* const inert = [] {
        // A log at llOff that is inactive: DoLog returns at its first check.
        auto* log = new TquilLog(llOff, TLogTopic{0});
        log->SetIsActive(false);
        return log;
    }();
    return *inert;
}

} // namespace

TquilLog& quilLog() {
    TquilLog* log = gLog.load();
    // Always gives a usable log, so callers never need to check for null.
    return log ? *log : InertLog();
}

bool quilLogAssigned() {
    return gLog.load() != nullptr;
}

bool AssignGlobalLog(std::unique_ptr<TquilLog> ALog) {
    TquilLog* expected = nullptr;
    // Only the first assignment succeeds; on failure the log passed in is destroyed together with
    // its parameter.
    if (!ALog || !gLog.compare_exchange_strong(expected, ALog.get()))
        return false;
    ALog.release();
    return true;
}

void FreeGlobalLog() {
    // exchange lets only one caller delete the log; later quilLog calls get the inert log.
    delete gLog.exchange(nullptr);
}

} // namespace quil
