/*
 * Entries are shared as pointers to const, so one entry can sit in the cache, the coordinator's
 * queue and several writers' queues at once without being copied or altered. IquilLogEntry is the
 * only view writers get. TLogEntry stores every field as given when it was made. WriteEntry reads
 * these getters to call a writer's Write, and the coordinator reads topic, severity and verbosity
 * to choose its writers.
 */
#pragma once
// One log entry: what the writers read of it, and the entry the log makes.
#include "logging/uquilLogTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quil {

/// One log entry, read by the writers. Never changed after it is made.
class IquilLogEntry {
public:
    virtual ~IquilLogEntry() = default;
    virtual const std::string& GetLogString() const = 0;
    virtual const std::string& GetIndent() const = 0;
    virtual std::uint32_t GetThreadID() const = 0;
    // Returned by value, while the two strings are returned by reference to the stored members.
    virtual TLogTimeStamp GetTimeStamp() const = 0;
    virtual TLogSeverity GetSeverity() const = 0;
    virtual TLogTopic GetTopic() const = 0;
    virtual std::uint8_t GetDebugVerbosity() const = 0;
};

using TquilLogEntryPtr = std::shared_ptr<const IquilLogEntry>;
using TquilLogEntryList = std::vector<TquilLogEntryPtr>;

class TLogEntry final : public IquilLogEntry {
public:
    TLogEntry(TLogTopic ATopic, TLogSeverity ASeverity, std::uint8_t ADebugVerbosity,
              std::string AIndent, std::string ALogString, std::uint32_t AThreadID,
              const TLogTimeStamp& ATimeStamp);

    const std::string& GetLogString() const override { return FLogString; }
    const std::string& GetIndent() const override { return FIndent; }
    std::uint32_t GetThreadID() const override { return FThreadID; }
    TLogTimeStamp GetTimeStamp() const override { return FTimeStamp; }
    TLogSeverity GetSeverity() const override { return FSeverity; }
    TLogTopic GetTopic() const override { return FTopic; }
    std::uint8_t GetDebugVerbosity() const override { return FDebugVerbosity; }

private:
    std::string FLogString;
    std::string FIndent;
    // The id of the thread that made the entry, which is not the thread that later writes it.
    std::uint32_t FThreadID;
    TLogTimeStamp FTimeStamp;
    TLogSeverity FSeverity;
    TLogTopic FTopic;
    // Checked by PassesLevel against each writer's verbosity threshold.
    std::uint8_t FDebugVerbosity;
};

} // namespace quil
