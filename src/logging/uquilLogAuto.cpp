/*
 * Creates the global log once, with a disk writer and, when asked, a console writer. The writer
 * pointers are kept in atomics for quilLogDiskWriter. They are published only when this call's log
 * became the global one, and they are cleared before the log is freed.
 */
#include "logging/uquilLogAuto.h"

#include <atomic>

namespace quil {

namespace {

// Both belong to the global log once registered; they are only remembered here.
std::atomic<TquilLogToDisk*> gDiskWriter{nullptr};
std::atomic<TquilLogToConsole*> gConsoleWriter{nullptr};

} // namespace

void initGlobalLog(bool AConsole, TLogSources ASources) {
    if (quilLogAssigned())
        return;
    auto log = std::make_unique<TquilLog>(llInfo, TLogTopic{0}, std::move(ASources));
    auto* disk = log->RegisterLogWriter(std::make_unique<TquilLogToDisk>(llAll));
    TquilLogToConsole* console = nullptr;
    if (AConsole)
        console = log->RegisterLogWriter(std::make_unique<TquilLogToConsole>(llAll));
    // When another log was assigned first, this one is destroyed inside AssignGlobalLog along with
    // its writers, so their pointers are not stored.
    if (AssignGlobalLog(std::move(log))) {
        gDiskWriter.store(disk);
        gConsoleWriter.store(console);
    }
}

void doneGlobalLog() {
    // Cleared first, so quilLogDiskWriter returns null rather than a writer that is about to be
    // freed.
    gDiskWriter.store(nullptr);
    gConsoleWriter.store(nullptr);
    FreeGlobalLog();
}

TquilLogToDisk* quilLogDiskWriter() {
    return gDiskWriter.load();
}

} // namespace quil
