#pragma once
// The console writer: prints entries on standard output, wrapped to the width of the terminal.
#include "logging/uquilLogMgr.h"

#include <functional>
#include <string>

namespace quil {

/// Where the console writer prints and how it learns the width of its output.
struct TConsoleOutput {
    /// Columns of the output; raises std::system_error when the width cannot be read.
    std::function<int()> ScreenWidth;
    /// Prints one line (the line end is added).
    std::function<void(const std::string&)> PrintLine;
    /// Whether the process runs more than one thread (the prefix then shows the thread id).
    std::function<bool()> IsMultiThread;
};

/// Standard output: the terminal's width, or 80 columns when the output is not a terminal.
TConsoleOutput StandardConsoleOutput();

class TquilLogToConsole : public TquilLogWriter {
public:
    explicit TquilLogToConsole(TLogLevel ADefaultTopicLevel,
                               TConsoleOutput AOutput = StandardConsoleOutput());

    /// Prints the time of printing, the current thread's id (only in a process with more than
    /// one thread) and the severity, then the text wrapped to the width left. Any failure is
    /// printed in place of the entry.
    void Write(TLogTopic ATopic, TLogSeverity ASeverity, std::uint8_t ADebugVerbosity,
               const std::string& S, const std::string& AIndentSpaces, std::uint32_t AThreadID,
               const TLogTimeStamp& ATimeStamp) override;

private:
    TConsoleOutput FOutput;
};

} // namespace quil
