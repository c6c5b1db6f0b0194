#pragma once
// The writer threads: a coordinator that takes every entry from the log's queue and hands it to
// the queue of each writer that takes it, and one thread per writer that writes its queue.
#include "logging/uquilLogMgr.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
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

/// The thread of one writer: writes what the coordinator queues for it.
class TquilLogWriterThread {
public:
    /// Starts running at once.
    TquilLogWriterThread(TquilLog& ALog, TquilLogWriter& AWriter);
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

    TquilLog& FLog;
    TquilLogWriter& FWriter;
    TquilLogEntryQueue FEntryQueue;
    TquilLogEvent FTerminatedEvent;
    std::atomic<bool> FTerminated{false};
    std::thread FThread;
};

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

} // namespace quil
