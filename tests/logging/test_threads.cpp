// Writing in threads: a coordinator and one thread per writer.
#include "logging/uquilLogThreads.h"
#include "logging/uquilLogToDisk.h"
#include "logging_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace quil;
using testlog::TRecorded;
using testlog::TRecordingWriter;

namespace {

// Built at llAll so that no severity is filtered by the log.
struct ThreadFixture : ::testing::Test {
    /// The system's time and thread id until a test sets them.
    testlog::TFixedClock clock;
    TquilLog log{llAll, TLogTopic{0}, clock.Sources()};
    TRecordingWriter* writer = log.RegisterLogWriter(std::make_unique<TRecordingWriter>());

    // True only when no registered writer still has a thread, as checked after threaded writing is
    // switched off.
    bool AllWithoutThread() {
        std::vector<TquilLogWriter*> writers;
        log.GetRegisteredWriters(writers);
        for (auto* w : writers)
            if (w->Thread())
                return false;
        return true;
    }
};

std::size_t CountText(const std::vector<TRecorded>& AEntries, const std::string& AText) {
    std::size_t n = 0;
    for (const auto& e : AEntries)
        n += e.Text == AText;
    return n;
}

} // namespace

// With capacity 2, a third TryPush fails at once instead of blocking. TryPop returns nullptr when
// the queue is empty. ShutDown wakes a blocked Pop with nullptr and makes every later push fail.
TEST(EntryQueueTest, BoundedFirstInFirstOut) {
    TquilLogEntryQueue queue(2);
    auto entry = [](const char* text) {
        return std::make_shared<TLogEntry>(TLogTopic{0}, lsInfo, 0, "", text, 1, TLogTimeStamp{});
    };
    EXPECT_TRUE(queue.TryPush(entry("a")));
    EXPECT_TRUE(queue.TryPush(entry("b")));
    EXPECT_FALSE(queue.TryPush(entry("c"))) << "full: dropped at once";
    EXPECT_EQ(queue.Pop()->GetLogString(), "a");
    EXPECT_EQ(queue.TryPop()->GetLogString(), "b");
    EXPECT_EQ(queue.TryPop(), nullptr);
    std::thread waiter([&] { EXPECT_EQ(queue.Pop(), nullptr); });
    queue.ShutDown();
    waiter.join();
    EXPECT_FALSE(queue.TryPush(entry("d")));
}

// The closed gate holds the writer, so the log call can be seen returning before anything is
// written. The entry's ThreadID is the calling thread's, taken when the entry was logged.
TEST_F(ThreadFixture, EntriesArriveLaterFromTheWritersThread) {
    writer->CloseGate();
    log.SetUseSeparateThreadToWrite(true);
    ASSERT_NE(writer->Thread(), nullptr);
    log.LogNotice("en cola");
    EXPECT_EQ(writer->Count(), 0u) << "the call did not wait for the writer";
    writer->OpenGate();
    ASSERT_TRUE(writer->WaitForText("en cola"));
    EXPECT_EQ(writer->Entries()[0].ThreadID, LogThreadID()) << "the logging thread's id";
    // Switching off at the end leaves the fixture writing synchronously again.
    log.SetUseSeparateThreadToWrite(false);
}

// Topic 5 is off for this writer only, and the entry is filtered before it is queued. The later
// "fin" shows that the error was dropped and not just late.
TEST_F(ThreadFixture, WriterLevelIsAppliedByTheCoordinator) {
    writer->SetLogLevel(TLogTopic{5}, llOff);
    log.SetUseSeparateThreadToWrite(true);
    log.LogError(TLogTopic{5}, "filtrado");
    log.LogNotice("fin");
    ASSERT_TRUE(writer->WaitForText("fin"));
    EXPECT_EQ(writer->Texts(), std::vector<std::string>{"fin"});
    log.SetUseSeparateThreadToWrite(false);
}

TEST_F(ThreadFixture, FullQueuesDropWithoutError) {
    // With the writer held up, its queue and then the coordinator's fill; past both every entry
    // is dropped at once (one entry may be in the hands of each thread).
    constexpr std::size_t room = 2 * TquilLogEntryQueue::DefaultCapacity + 2;
    writer->CloseGate();
    log.SetUseSeparateThreadToWrite(true);
    for (std::size_t i = 0; i < room + 5000; ++i)
        ASSERT_NO_THROW(log.LogInfo("n"));
    writer->OpenGate();
    // Once a queue has room again a marker gets through; everything before it is written then.
    bool through = false;
    // The marker may itself be dropped while the queues are full, so it is sent again every 50 ms,
    // up to 200 times.
    for (int i = 0; i < 200 && !through; ++i) {
        log.LogInfo("fin");
        through = writer->WaitForText("fin", std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(through);
    // At least one "n" got through, and never more than both queues plus the two held entries.
    const auto written = CountText(writer->Entries(), "n");
    EXPECT_GE(written, 1u);
    EXPECT_LE(written, room);
    log.SetUseSeparateThreadToWrite(false);
}

// A writer registered while threading is on gets a thread at once. Switching off stops every
// writer's thread and makes writing synchronous again, while IsMultiThread stays true.
TEST_F(ThreadFixture, RegisteringWhileOnGivesAThreadAndSwitchingOffStopsAll) {
    log.SetUseSeparateThreadToWrite(true);
    auto* late = log.RegisterLogWriter(std::make_unique<TRecordingWriter>());
    EXPECT_NE(late->Thread(), nullptr);
    log.LogNotice("ambos");
    ASSERT_TRUE(late->WaitForText("ambos"));
    log.SetUseSeparateThreadToWrite(false);
    EXPECT_TRUE(AllWithoutThread());
    EXPECT_TRUE(IsMultiThread());
    // Synchronous again: written before the call returns.
    log.LogNotice("directo");
    EXPECT_EQ(late->Texts().back(), "directo");
}

// Unregistering a threaded writer terminates its thread but leaves it attached. Registering it
// again gives it a new running thread, and the entries logged while it was out never reach it.
TEST_F(ThreadFixture, UnregisteringWhileOnStopsTheWritersThread) {
    auto* witness = log.RegisterLogWriter(std::make_unique<TRecordingWriter>());
    log.SetUseSeparateThreadToWrite(true);
    auto mine = log.UnRegisterLogWriter(writer);
    ASSERT_NE(mine->Thread(), nullptr);
    EXPECT_TRUE(mine->Thread()->Terminated());
    log.LogNotice("sin él");
    ASSERT_TRUE(witness->WaitForText("sin él"));
    log.RegisterLogWriter(mine.release());
    ASSERT_NE(writer->Thread(), nullptr);
    EXPECT_FALSE(writer->Thread()->Terminated()) << "a new thread replaces the stopped one";
    log.LogNotice("de vuelta");
    ASSERT_TRUE(writer->WaitForText("de vuelta"));
    EXPECT_EQ(CountText(writer->Entries(), "sin él"), 0u);
}

namespace {

/// The threads of this process.
std::size_t ThreadCount() {
    // Each entry under /proc/self/task is one thread of the process.
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

/// What a writer leaves behind when it goes.
struct TWriterEnd {
    bool Destroyed = false;
    std::size_t Written = 0;
};

// When it is destroyed it copies its count into the caller's TWriterEnd, so the result can be read
// after the log that owns the writer is gone.
class TEndRecordingWriter : public TRecordingWriter {
public:
    explicit TEndRecordingWriter(TWriterEnd& AEnd) : FEnd(AEnd) {}
    ~TEndRecordingWriter() override {
        FEnd.Destroyed = true;
        FEnd.Written = Count();
    }

private:
    // The referenced TWriterEnd has to outlive the writer.
    TWriterEnd& FEnd;
};

} // namespace

// Destroying the log with up to 1000 entries queued has to stop every thread it started and delete
// the writer. Queued entries may be dropped, so Written is at most 1000.
TEST(ThreadTest, DestroyingTheLogWhileOnStopsEverything) {
    const std::size_t before = ThreadCount();
    TWriterEnd end;
    auto log = std::make_unique<TquilLog>(llAll, TLogTopic{0});
    log->RegisterLogWriter(std::make_unique<TEndRecordingWriter>(end));
    log->SetUseSeparateThreadToWrite(true);
    ASSERT_GT(ThreadCount(), before) << "the writer runs in a thread of its own";
    for (int i = 0; i < 1000; ++i)
        log->LogNotice("pendiente");
    log.reset();
    // The writer went with the log, after the last entry it took; what was still queued is
    // dropped, and no thread of the log is left running.
    EXPECT_TRUE(end.Destroyed);
    EXPECT_LE(end.Written, 1000u);
    EXPECT_EQ(ThreadCount(), before);
}

// A replay issued after threading is switched on is queued like any other entries, with the
// banners in order around the cached entry.
TEST_F(ThreadFixture, CachedReplayGoesThroughTheThreads) {
    log.SetIsCached(true);
    log.LogNotice("guardado");
    log.SetIsCached(false);
    log.SetUseSeparateThreadToWrite(true);
    log.WriteCachedLog();
    const std::string end = "Cached LOG Write END ********************";
    ASSERT_TRUE(writer->WaitForText(end));
    EXPECT_EQ(
        writer->Texts(),
        (std::vector<std::string>{"Cached LOG Write BEGIN ********************", "guardado", end}));
    log.SetUseSeparateThreadToWrite(false);
}

// ThrowOnce makes the clock throw during the replay's stamping. The replay reports the error at
// lsNotice with no indent, keeps the log's two-space indent and keeps the cache, so a second
// replay still delivers "guardado".
TEST_F(ThreadFixture, FailedReplayIsReportedAndKeepsCacheAndIndentation) {
    clock.Set(testlog::At(12));
    clock.SetThreadID(0x77);
    log.SetIsCached(true);
    log.LogNotice("guardado");
    log.SetIsCached(false);
    log.SetUseSeparateThreadToWrite(true);
    log.IncIndent();
    clock.ThrowOnce();
    log.WriteCachedLog();
    const std::string report = "Cached LOG Write Error\rruntime_error\rreloj descompuesto";
    ASSERT_TRUE(writer->WaitForText(report));
    EXPECT_EQ(writer->Entries().back().Indent, "");
    EXPECT_EQ(writer->Entries().back().Severity, lsNotice);
    EXPECT_EQ(log.GetIndentSpaces(), "  ");
    log.WriteCachedLog();
    ASSERT_TRUE(writer->WaitForText("guardado")) << "the cache kept its entries";
    log.SetUseSeparateThreadToWrite(false);
}

// The base path lies under a regular file, so the disk writer fails with a system_error. The
// failure is reported on the error topic at lsError through the other writer, and repeatedly,
// since a single entry leads to three reports.
TEST(ThreadTest, FailingDiskWriterReportsAboutTenTimesASecond) {
    testlog::TTempDir dir;
    testlog::WriteFile(dir / "archivo", "");
    TquilLog log(llAll, TLogTopic{0});
    auto* disk = log.RegisterLogWriter(std::make_unique<TquilLogToDisk>(llAll));
    disk->SetBasePath(dir / "archivo/log");
    auto* writer = log.RegisterLogWriter(std::make_unique<TRecordingWriter>());
    const TLogTopic errors{7};
    log.SetTopicErrorLog(errors);
    log.SetUseSeparateThreadToWrite(true);
    const auto start = std::chrono::steady_clock::now();
    log.LogNotice("dispara");
    const std::string prefix = "Error writing log to Disk\rsystem_error\r";
    auto reports = [&](const std::vector<TRecorded>& entries) {
        std::size_t n = 0;
        for (const auto& e : entries)
            n += e.Topic == errors && e.Severity == lsError && e.Text.rfind(prefix, 0) == 0;
        return n;
    };
    ASSERT_TRUE(writer->WaitUntil([&](const auto& entries) { return reports(entries) >= 3; }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Each report after the first waits for a pause of 100 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(180));
    log.SetUseSeparateThreadToWrite(false);
}

// Five on and off cycles run with a writer that always fails. Each cycle waits for a new error
// report before switching off, so the shutdown must finish while failures are still being
// reported.
TEST(ThreadTest, SwitchingOffWhileAWriterFailsDoesNotHang) {
    TquilLog log(llAll, TLogTopic{0});
    log.RegisterLogWriter(std::make_unique<testlog::TFailingWriter>());
    auto* writer = log.RegisterLogWriter(std::make_unique<TRecordingWriter>());
    auto reports = [](const std::vector<TRecorded>& entries) {
        std::size_t n = 0;
        for (const auto& e : entries)
            n += e.Text.rfind("Error writing log to TFailingWriter\r", 0) == 0;
        return n;
    };
    for (int round = 0; round < 5; ++round) {
        const std::size_t before = reports(writer->Entries());
        log.SetUseSeparateThreadToWrite(true);
        log.LogNotice("dispara");
        ASSERT_TRUE(writer->WaitUntil(
            [&](const std::vector<TRecorded>& entries) { return reports(entries) > before; }));
        log.SetUseSeparateThreadToWrite(false);
        EXPECT_EQ(log.UseSeparateThreadToWrite(), false);
    }
}
