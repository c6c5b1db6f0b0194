#include "logging/uquilLogThreads.h"

namespace quil {

// ---- TquilLogEntryQueue ------------------------------------------------------------------------

bool TquilLogEntryQueue::TryPush(TquilLogEntryPtr AEntry) {
    {
        std::lock_guard lock(FLock);
        if (FShutDown || FEntries.size() >= FCapacity)
            return false;
        FEntries.push_back(std::move(AEntry));
    }
    FArrived.notify_one();
    return true;
}

TquilLogEntryPtr TquilLogEntryQueue::Pop() {
    std::unique_lock lock(FLock);
    FArrived.wait(lock, [this] { return FShutDown || !FEntries.empty(); });
    if (FShutDown)
        return nullptr;
    auto entry = std::move(FEntries.front());
    FEntries.pop_front();
    return entry;
}

TquilLogEntryPtr TquilLogEntryQueue::TryPop() {
    std::lock_guard lock(FLock);
    if (FShutDown || FEntries.empty())
        return nullptr;
    auto entry = std::move(FEntries.front());
    FEntries.pop_front();
    return entry;
}

void TquilLogEntryQueue::ShutDown() {
    {
        std::lock_guard lock(FLock);
        FShutDown = true;
    }
    FArrived.notify_all();
}

bool TquilLogEntryQueue::IsShutDown() const {
    std::lock_guard lock(FLock);
    return FShutDown;
}

std::size_t TquilLogEntryQueue::Size() const {
    std::lock_guard lock(FLock);
    return FEntries.size();
}

// ---- TquilLogEvent -----------------------------------------------------------------------------

void TquilLogEvent::Set() {
    {
        std::lock_guard lock(FLock);
        FSet = true;
    }
    FChanged.notify_all();
}

bool TquilLogEvent::WaitFor(std::chrono::milliseconds ATimeout) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, ATimeout, [this] { return FSet; });
}

// ---- TquilLogWriterThread ----------------------------------------------------------------------

TquilLogWriterThread::TquilLogWriterThread(TquilLog& ALog, TquilLogWriter& AWriter)
    : FLog(ALog), FWriter(AWriter) {
    NoteThreadStarted();
    FThread = std::thread([this] { Execute(); });
}

TquilLogWriterThread::~TquilLogWriterThread() {
    Terminate();
    WaitFor();
}

void TquilLogWriterThread::Terminate() {
    FTerminated.store(true);
    FEntryQueue.ShutDown();
    FTerminatedEvent.Set();
}

void TquilLogWriterThread::WaitFor() {
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

void TquilLogWriterThread::ReportFailure(const std::exception& E) {
    try {
        FLog.Log(FLog.TopicErrorLog(), lsError, "Error writing log to " + FWriter.FriendlyName(),
                 E);
    } catch (...) {
        // A report that cannot be made is given up; the thread goes on.
    }
}

void TquilLogWriterThread::Execute() {
    try {
        FWriter.BeginWriterThread();
        while (!FTerminated.load()) {
            try {
                if (!FEntryQueue.IsShutDown() && FEntryQueue.Size() > 0)
                    FWriter.WriteQueuedEntries(FEntryQueue);
                else
                    FTerminatedEvent.WaitFor(std::chrono::milliseconds(50));
            } catch (const std::exception& e) {
                ReportFailure(e);
                FTerminatedEvent.WaitFor(std::chrono::milliseconds(100));
            } catch (...) {
                ReportFailure(EquilLogError("error desconocido"));
                FTerminatedEvent.WaitFor(std::chrono::milliseconds(100));
            }
        }
    } catch (...) {
        // A failure of BeginWriterThread ends the thread; EndWriterThread still runs.
    }
    try {
        FWriter.EndWriterThread();
    } catch (...) {
    }
}

// ---- TquilLogWriteCoordinatorThread ------------------------------------------------------------

TquilLogWriteCoordinatorThread::TquilLogWriteCoordinatorThread(TquilLog& ALog) : FLog(ALog) {
    {
        std::lock_guard lock(FLog.FListLock);
        for (const auto& writer : FLog.FRegisteredLogWriters)
            writer->SetWriterThread(std::make_unique<TquilLogWriterThread>(FLog, *writer));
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
    for (auto& thread : threads)
        thread->Terminate();
    threads.clear();
}

void TquilLogWriteCoordinatorThread::Terminate() {
    FTerminated.store(true);
    FEntryQueue.ShutDown();
}

void TquilLogWriteCoordinatorThread::WaitFor() {
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

void TquilLogWriteCoordinatorThread::Execute() {
    while (!FTerminated.load()) {
        const auto entry = FEntryQueue.Pop();
        if (!entry)
            continue;
        if (FTerminated.load())
            break;
        std::lock_guard lock(FLog.FListLock);
        for (const auto& writer : FLog.FRegisteredLogWriters) {
            if (FTerminated.load())
                break;
            if (!writer->Takes(entry->GetTopic(), entry->GetSeverity(), entry->GetDebugVerbosity()))
                continue;
            if (auto* thread = writer->Thread())
                thread->EntryQueue().TryPush(entry);
        }
    }
}

} // namespace quil
