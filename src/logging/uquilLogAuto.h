#pragma once
// The program's log set-up: the global log with level Info on every topic and default topic 0,
// a disk writer at level All, and a console writer in a console program only.
#include "logging/uquilLogMgr.h"
#include "logging/uquilLogToConsole.h"
#include "logging/uquilLogToDisk.h"

#include <utility>

namespace quil {

/// Creates the program's log and registers its writers (the console writer only when AConsole
/// is true), stamping its entries from ASources (empty: the system's clock and thread ids). Does
/// nothing when the log already exists. Call it first thing in main().
void initGlobalLog(bool AConsole, TLogSources ASources = {});
/// Frees the program's log and all its writers; later logging calls do nothing. Call it after
/// everything that logs has ended.
void doneGlobalLog();
/// The disk writer registered by initGlobalLog; null before it and after doneGlobalLog.
TquilLogToDisk* quilLogDiskWriter();

/// initGlobalLog on construction, doneGlobalLog on destruction: one at the top of main().
class TquilLogGuard {
public:
    explicit TquilLogGuard(bool AConsole, TLogSources ASources = {}) {
        initGlobalLog(AConsole, std::move(ASources));
    }
    ~TquilLogGuard() { doneGlobalLog(); }
    TquilLogGuard(const TquilLogGuard&) = delete;
    TquilLogGuard& operator=(const TquilLogGuard&) = delete;
};

} // namespace quil
