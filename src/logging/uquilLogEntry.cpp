/*
 * Builds an entry by moving its two strings in; every field is set once, here, and never again.
 */
#include "logging/uquilLogEntry.h"

namespace quil {

TLogEntry::TLogEntry(TLogTopic ATopic, TLogSeverity ASeverity, std::uint8_t ADebugVerbosity,
                     std::string AIndent, std::string ALogString, std::uint32_t AThreadID,
                     const TLogTimeStamp& ATimeStamp)
    : FLogString(std::move(ALogString)), FIndent(std::move(AIndent)), FThreadID(AThreadID),
      FTimeStamp(ATimeStamp), FSeverity(ASeverity), FTopic(ATopic),
      FDebugVerbosity(ADebugVerbosity) {}

} // namespace quil
