#pragma once
// Writing in threads: the bounded queues of entries and the thread of one writer, which writes
// what is queued for it. The log's coordinator (uquilLogMgr) fills those queues; this unit sees a
// writer only as what its thread runs.
#include "logging/uquilLogEntry.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace quil {

/// A bounded first-in-first-out queue of entries for several producers and consumers. Pushing
/// never waits: onto a full or shut-down queue the entry is dropped.
class TquilLogEntryQueue {
public:
    static constexpr std::size_t DefaultCapacity = 16384;

    explicit TquilLogEntryQueue(std::size_t ACapacity = DefaultCapacity) : FCapacity(ACapacity) {}

    /// False when the entry was dropped (queue full or shut down).
    bool TryPush(TquilLogEntryPtr AEntry);
    /// Waits until an entry arrives; null once the queue is shut down.
    TquilLogEntryPtr Pop();
    /// The oldest entry, or null when the queue is empty or shut down.
    TquilLogEntryPtr TryPop();
    /// Wakes every waiter; later pushes are dropped.
    void ShutDown();
    bool IsShutDown() const;
    std::size_t Size() const;

private:
    const std::size_t FCapacity;
    mutable std::mutex FLock;
    std::condition_variable FArrived;
    std::deque<TquilLogEntryPtr> FEntries;
    bool FShutDown = false;
};

/// An event that stays set once set.
class TquilLogEvent {
public:
    void Set();
    /// True when the event is set, at once or within ATimeout.
    bool WaitFor(std::chrono::milliseconds ATimeout);

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FSet = false;
};

/// What a writer's thread runs of the writer (every log writer is one).
class IquilLogQueueWriter {
public:
    virtual ~IquilLogQueueWriter() = default;
    /// Called by the writer's thread first and last.
    virtual void BeginWriterThread() = 0;
    virtual void EndWriterThread() = 0;
    /// Writes everything queued; a failure is raised.
    virtual void WriteQueuedEntries(TquilLogEntryQueue& AQueue) = 0;
};

/// The thread of one writer: writes what the coordinator queues for it.
class TquilLogWriterThread {
public:
    /// Starts running at once. A failure of a write is handed to AReport (what AReport raises
    /// is dropped) and the thread goes on.
    TquilLogWriterThread(IquilLogQueueWriter& AWriter,
                         std::function<void(const std::exception&)> AReport);
    /// Stops the thread if it still runs and waits for it.
    ~TquilLogWriterThread();
    TquilLogWriterThread(const TquilLogWriterThread&) = delete;
    TquilLogWriterThread& operator=(const TquilLogWriterThread&) = delete;

    /// Asks the thread to stop: it drops what is still queued and wakes at once.
    void Terminate();
    /// Waits until the thread has ended.
    void WaitFor();
    bool Terminated() const { return FTerminated.load(); }
    TquilLogEntryQueue& EntryQueue() { return FEntryQueue; }

private:
    void Execute();
    void ReportFailure(const std::exception& E);

    IquilLogQueueWriter& FWriter;
    std::function<void(const std::exception&)> FReportFailure;
    TquilLogEntryQueue FEntryQueue;
    TquilLogEvent FTerminatedEvent;
    std::atomic<bool> FTerminated{false};
    std::thread FThread;
};

} // namespace quil
