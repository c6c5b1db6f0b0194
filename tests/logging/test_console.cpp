// The console writer: prefix, wrap width and failures, with the output and its width injected.
#include "logging/uquilLogToConsole.h"
#include "logging_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

using namespace quil;
using testlog::At;
using testlog::TFixedClock;

namespace {

// Members initialize in declaration order: the clock before the log that takes its sources, and
// the log before the console registered into it. The three output callbacks read width and multi
// at every call, so a test sets them before logging.
struct ConsoleFixture : ::testing::Test {
    int width = 80;
    bool multi = true;
    std::vector<std::string> printed;
    TFixedClock clock{At(9, 5, 3, 7), 0xABC};
    TquilLog log{llAll, TLogTopic{0}, clock.Sources()};
    TquilLogToConsole* console = log.RegisterLogWriter(std::make_unique<TquilLogToConsole>(
        llAll, TConsoleOutput{[this] {
                                  // A negative width makes the width query throw, as a query on a
                                  // closed stdout would.
                                  if (width < 0)
                                      throw std::system_error(EBADF, std::generic_category(),
                                                              "stdout");
                                  return width;
                              },
                              [this](const std::string& line) { printed.push_back(line); },
                              [this] { return multi; }}));
};

// 38 characters: date, time with milliseconds, the thread id in eight hex digits and the severity,
// each followed by a space; Prefix29 lacks the 9-character thread id field.
const std::string Prefix38 = "2025-01-14 09:05:03.007 00000ABC Noti ";
const std::string Prefix29 = "2025-01-14 09:05:03.007 Noti ";

} // namespace

// 100 characters split into 40, 40 and 20; continuation lines are padded with 39 spaces, the
// prefix plus its separator space, so the text stays aligned.
TEST_F(ConsoleFixture, EightyColumnsWrapAtForty) {
    log.LogNotice(std::string(100, 'a'));
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(Prefix38.size(), 38u);
    EXPECT_EQ(printed[0], Prefix38 + " " + std::string(40, 'a'));
    EXPECT_EQ(printed[1], std::string(39, ' ') + std::string(40, 'a'));
    EXPECT_EQ(printed[2], std::string(39, ' ') + std::string(20, 'a'));
}

// Two indent levels add four spaces after the separator and narrow the text by the same 4, from 40
// to 36; 50 characters give 36 then 14, with 43 spaces before the second part.
TEST_F(ConsoleFixture, IndentationNarrowsTheText) {
    log.IncIndent();
    log.IncIndent();
    log.LogNotice(std::string(50, 'b'));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], Prefix38 + "     " + std::string(36, 'b'));
    EXPECT_EQ(printed[1], std::string(43, ' ') + std::string(14, 'b'));
}

// At 45 columns each piece is 10 wide, so 25 characters give 10, 10 and 5.
TEST_F(ConsoleFixture, NarrowConsoleWrapsAtTen) {
    width = 45;
    log.LogNotice(std::string(25, 'c'));
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], Prefix38 + " " + std::string(10, 'c'));
    EXPECT_EQ(printed[2], std::string(39, ' ') + std::string(5, 'c'));
}

// A lone CR splits the entry; the continuation pad is 30, the 29-character prefix plus one.
TEST_F(ConsoleFixture, SingleThreadedPrefixHasNoThreadID) {
    multi = false;
    log.LogNotice("hola\rmundo");
    EXPECT_EQ(Prefix29.size(), 29u);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], Prefix29 + " hola");
    EXPECT_EQ(printed[1], std::string(30, ' ') + "mundo");
}

// Write is given 23:59 and thread 0x999, yet the printed line shows the log's clock and thread id,
// so the console stamps at printing time.
TEST_F(ConsoleFixture, PrintsTheTimeOfPrinting) {
    console->Write(TLogTopic{0}, lsNotice, 0, "x", "", 0x999, At(23, 59));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], Prefix38 + " x");
}

// When the width query throws, the error's message is printed in place of the entry, whose text is
// lost.
TEST_F(ConsoleFixture, FailurePrintsItsMessageInstead) {
    width = -1;
    log.LogNotice("perdido");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NE(printed[0].find("stdout"), std::string::npos);
    EXPECT_EQ(printed[0].find("perdido"), std::string::npos);
}

TEST(ConsoleOutputTest, OutputThatIsNotATerminalIsEightyColumns) {
    // mkstemp rewrites the X characters and opens the file, returning its descriptor.
    char name[] = "/tmp/tarvex-console-XXXXXX";
    const int file = mkstemp(name);
    ASSERT_GE(file, 0);
    // Flushing first keeps earlier buffered output out of the file; the saved descriptor restores
    // stdout afterwards.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(file, STDOUT_FILENO);
    const auto output = StandardConsoleOutput();
    int columns = 0;
    EXPECT_NO_THROW(columns = output.ScreenWidth());
    output.PrintLine("línea");
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(file);
    // Output that is not a terminal reports 80 columns, and PrintLine ends the line with a single
    // LF.
    EXPECT_EQ(columns, 80);
    EXPECT_EQ(testlog::ReadFile(name), "línea\n");
    unlink(name);
}
