/*
 * Runs a log writer on its own thread: a bounded entry queue guarded by one mutex and condition
 * variable, an event used as an interruptible sleep, and a thread that drains the queue through
 * the writer's WriteQueuedEntries. The thread starts at construction. Terminate shuts the queue
 * and sets the event so the loop and any wait end, and the destructor then joins. Failures in the
 * loop go to the report callback, and the thread pauses before retrying.
 */
#include "logging/uquilLogThreads.h"

namespace quil {

// ---- TquilLogEntryQueue ------------------------------------------------------------------------

bool TquilLogEntryQueue::TryPush(TquilLogEntryPtr AEntry) {
    {
        std::lock_guard lock(FLock);
        // A shut-down or full queue refuses the entry, and the caller sees false.
        if (FShutDown || FEntries.size() >= FCapacity)
            return false;
        FEntries.push_back(std::move(AEntry));
    }
    // Notifying after the lock is released lets the woken popper take the lock at once.
    FArrived.notify_one();
    return true;
}

TquilLogEntryPtr TquilLogEntryQueue::Pop() {
    std::unique_lock lock(FLock);
    FArrived.wait(lock, [this] { return FShutDown || !FEntries.empty(); });
    // After shutdown nothing more is handed out, even when entries remain queued.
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
    // True as soon as the event is set, false when the timeout passes first.
    return FChanged.wait_for(lock, ATimeout, [this] { return FSet; });
}

// ---- TquilLogWriterThread ----------------------------------------------------------------------

TquilLogWriterThread::TquilLogWriterThread(IquilLogQueueWriter& AWriter,
                                           std::function<void(const std::exception&)> AReport)
    : FWriter(AWriter), FReportFailure(std::move(AReport)) {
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
    // A thread joining itself would deadlock, so a call from the writer thread itself only
    // returns.
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

void TquilLogWriterThread::ReportFailure(const std::exception& E) {
    try {
        FReportFailure(E);
    } catch (...) {
        // A report that cannot be made is given up; the thread goes on.
    }
}

void TquilLogWriterThread::Execute() {
    try {
        FWriter.BeginWriterThread();
        while (!FTerminated.load()) {
            try {
                // With nothing queued the thread sleeps up to 50 ms, and a set event ends that
                // sleep early, so termination is seen at once.
                if (!FEntryQueue.IsShutDown() && FEntryQueue.Size() > 0)
                    FWriter.WriteQueuedEntries(FEntryQueue);
                else
                    FTerminatedEvent.WaitFor(std::chrono::milliseconds(50));
            } catch (const std::exception& e) {
                ReportFailure(e);
                // The entries left queued are retried after a 100 ms pause.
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
        // Failures here are swallowed so the thread still ends normally.
        FWriter.EndWriterThread();
    } catch (...) {
    }
}

} // namespace quil
