/*
 * Prints log entries on standard output through a set of replaceable callbacks.
 * StandardConsoleOutput binds those callbacks to the real terminal. Write uses them to read the
 * width, build a prefix and print each wrapped line, and it turns any exception raised along the
 * way into a printed message.
 */
#include "logging/uquilLogToConsole.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace quil {

TConsoleOutput StandardConsoleOutput() {
    TConsoleOutput output;
    output.ScreenWidth = [] {
        winsize size{};
        // A terminal that reports 0 columns is taken as 80. Of the failures, only the errno values
        // that mean the output is not a terminal fall back to 80; any other failure is raised and
        // reaches the handler in Write.
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0)
            return size.ws_col > 0 ? static_cast<int>(size.ws_col) : 80;
        // Not a terminal (a pipe or a file): the text is still printed, 80 columns wide.
        if (errno == ENOTTY || errno == EINVAL || errno == ENODEV)
            return 80;
        throw std::system_error(errno, std::generic_category(), "stdout");
    };
    output.PrintLine = [](const std::string& ALine) {
        const std::string line = ALine + "\n";
        // A short write or a failed flush raises, carrying errno as it stands after the failing
        // call.
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
            std::fflush(stdout) != 0)
            throw std::system_error(errno, std::generic_category(), "stdout");
    };
    output.IsMultiThread = [] { return quil::IsMultiThread(); };
    return output;
}

TquilLogToConsole::TquilLogToConsole(TLogLevel ADefaultTopicLevel, TConsoleOutput AOutput)
    : TquilLogWriter(ADefaultTopicLevel), FOutput(std::move(AOutput)) {
    SetFriendlyName("Console");
}

void TquilLogToConsole::Write(TLogTopic, TLogSeverity ASeverity, std::uint8_t, const std::string& S,
                              const std::string& AIndentSpaces, std::uint32_t,
                              const TLogTimeStamp&) {
    try {
        const int columns = FOutput.ScreenWidth();
        // The time and the thread of the printing, from the log's sources once registered.
        const TquilLog* log = Log();
        const std::string time = FormatLogTimeStamp(log ? log->Now() : LogNow());
        const std::uint32_t thread = log ? log->CurrentThreadID() : LogThreadID();
        const std::string prefix =
            FOutput.IsMultiThread()
                ? Format("%s %.8x %-5s", {time, thread, SeverityText(ASeverity)})
                : Format("%s %-5s", {time, SeverityText(ASeverity)});
        const std::string pad(prefix.size(), ' ');
        // This is the text width left after the indentation, the prefix and two columns. With 80
        // columns, a multi-thread prefix of 38 characters (23 of time, 8 of id, 5 of severity, 2
        // spaces) and 4 spaces of indent, it gives 80-4-38-2 = 36. A narrow terminal still gets
        // 10.
        const long width =
            std::clamp<long>(static_cast<long>(columns) - static_cast<long>(AIndentSpaces.size()) -
                                 static_cast<long>(prefix.size()) - 2,
                             10, 65535);
        const auto lines = WordWrap(S, static_cast<std::uint16_t>(width));
        for (std::size_t i = 0; i < lines.size(); ++i)
            FOutput.PrintLine((i == 0 ? prefix : pad) + " " + AIndentSpaces + lines[i]);
    } catch (const std::exception& e) {
        FOutput.PrintLine(e.what());
    }
}

} // namespace quil
