// The log manager: delivery to writers, topics, indentation, exceptions and the cache.
#include "logging/uquilLogMgr.h"
#include "logging/uquilLogToConsole.h"
#include "logging/uquilLogToDisk.h"
#include "logging_test_support.h"

#include <gtest/gtest.h>

using namespace quil;
using testlog::At;
using testlog::TFailingWriter;
using testlog::TFixedClock;
using testlog::TRecordingWriter;

// A number can never stand for a topic, and so never binds to a text parameter.
template <class L>
concept NumberAsTopic = requires(L& log) {
    // The requires-expression only asks whether the call compiles; the static_assert below demands
    // that it does not, so any overload that accepts a bare integer as a topic breaks the build.
    log.LogNotice(0, "x");
};
template <class L>
concept StrongTopic = requires(L& log) {
    // Wrapping the number in TLogTopic is the accepted way to name a topic, and this call must
    // compile.
    log.LogNotice(TLogTopic{1}, "x");
};
template <class L>
concept WithArgs = requires(L& log) {
    // Arguments follow the format in a braced list that can mix C strings, std::string and
    // integers.
    log.LogNotice("x %s", {"a"});
    log.LogInfo("x %d %s", {3, std::string("a")});
};
static_assert(!NumberAsTopic<TquilLog>);
static_assert(StrongTopic<TquilLog>);
static_assert(WithArgs<TquilLog>);

namespace {

// Its class name differs from the standard exceptions, and ExceptionShapes expects that name to be
// written as it stands.
class EPruebaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each test gets a log at llInfo with default topic 0, stamped from a controllable clock, plus one
// recording writer that the log owns and the test reaches through a raw pointer.
struct LogFixture : ::testing::Test {
    /// The system's time and thread id until a test sets them.
    TFixedClock clock;
    // Member order matters: clock is built before log takes its sources, and log is built before
    // writer registers with it.
    TquilLog log{llInfo, TLogTopic{0}, clock.Sources()};
    TRecordingWriter* writer = log.RegisterLogWriter(std::make_unique<TRecordingWriter>());
};

} // namespace

// llInfo lets lsInfo through and drops lsDebug, as the level table in the types tests shows.
TEST_F(LogFixture, DefaultSetUpDropsDebugAndWritesInfo) {
    log.LogDebug("oculto");
    log.LogInfo("visible");
    EXPECT_EQ(writer->Texts(), std::vector<std::string>{"visible"});
}

// The prefix is the topic name in brackets, and a topic without a name gives empty brackets. The
// flag is read at each call, so the third entry has no prefix.
TEST_F(LogFixture, TopicNamePrefix) {
    const TLogTopic db{3};
    log.SetTopicName(db, "db");
    log.SetIncludeTopicName(true);
    log.LogNotice(db, "x");
    log.LogNotice(TLogTopic{4}, "x");
    log.SetIncludeTopicName(false);
    log.LogNotice(db, "x");
    EXPECT_EQ(writer->Texts(), (std::vector<std::string>{"[db]x", "[]x", "x"}));
}

// The default topic is looked up when each entry is made, so the entry logged before the change
// keeps topic 0.
TEST_F(LogFixture, DefaultTopicIsReadAtTheCall) {
    log.LogNotice("a");
    log.SetDefaultTopic(TLogTopic{9});
    log.LogNotice("b");
    const auto entries = writer->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Topic, TLogTopic{0});
    EXPECT_EQ(entries[1].Topic, TLogTopic{9});
}

// llOff on a topic blocks even lsEmergency, both when writing directly and when caching. The
// replay then writes only its begin and end banners, which gives a count of 2.
TEST_F(LogFixture, TopicAtOffGetsNothing) {
    log.SetLogLevel(TLogTopic{5}, llOff);
    log.LogEmergency(TLogTopic{5}, "nada");
    EXPECT_EQ(writer->Count(), 0u);
    log.SetIsCached(true);
    log.LogEmergency(TLogTopic{5}, "nada");
    log.WriteCachedLog();
    EXPECT_EQ(writer->Count(), 2u) << "the two banners only";
}

TEST_F(LogFixture, InactiveLogWritesNothing) {
    log.SetIsActive(false);
    log.LogError("x");
    EXPECT_EQ(writer->Count(), 0u);
}

// Registering a pointer that is already registered adds no second copy, so the entry arrives once.
// The writer also records the log it belongs to.
TEST_F(LogFixture, DuplicateRegistrationDeliversOnce) {
    log.RegisterLogWriter(writer);
    std::vector<TquilLogWriter*> writers;
    log.GetRegisteredWriters(writers);
    EXPECT_EQ(writers.size(), 1u);
    log.LogNotice("una vez");
    EXPECT_EQ(writer->Count(), 1u);
    EXPECT_EQ(writer->Log(), &log);
}

// Built without clock sources, so it stamps from the system. A throwing writer is contained per
// write: the next writer still gets the entry, and the failing one is tried again on the next
// call, which gives two attempts.
TEST(LogTest, FailingWriterDoesNotBlockTheNextAndIsRetried) {
    TquilLog log(llInfo, TLogTopic{0});
    auto* failing = log.RegisterLogWriter(std::make_unique<TFailingWriter>());
    auto* writer = log.RegisterLogWriter(std::make_unique<TRecordingWriter>());
    EXPECT_NO_THROW(log.LogNotice("uno"));
    EXPECT_NO_THROW(log.LogNotice("dos"));
    EXPECT_EQ(failing->Attempts(), 2);
    EXPECT_EQ(writer->Texts(), (std::vector<std::string>{"uno", "dos"}));
    // The failing writer's channel was closed and its lock released each time.
    EXPECT_TRUE(failing->GetLock().try_lock());
    failing->GetLock().unlock();
}

// The channel is opened and closed around every single entry, so two entries give two opens and
// two closes.
TEST_F(LogFixture, ChannelIsOpenedAndClosedPerEntry) {
    log.LogNotice("a");
    log.LogNotice("b");
    EXPECT_EQ(writer->Opens(), 2);
    EXPECT_EQ(writer->Closes(), 2);
}

// other is built with level llError, so it drops the warning, while writer gets nothing at all
// because it is inactive.
TEST_F(LogFixture, InactiveOrFilteringWriterIsSkipped) {
    auto* other = log.RegisterLogWriter(std::make_unique<TRecordingWriter>(llError));
    writer->SetIsActive(false);
    log.LogWarning("aviso");
    log.LogError("error");
    EXPECT_EQ(writer->Count(), 0u);
    EXPECT_EQ(other->Texts(), std::vector<std::string>{"error"});
}

// The arguments are checked against the format before any level filtering. A mismatch throws
// EquilLogError even for a dropped lsDebug entry or a topic at llOff, and nothing reaches the
// writer.
TEST_F(LogFixture, FormatMismatchRaisesEvenWhenFiltered) {
    EXPECT_THROW(log.LogDebug("%d", {"texto"}), EquilLogError);
    EXPECT_THROW(log.LogNotice("%s %s", {"uno"}), EquilLogError);
    log.SetLogLevel(TLogTopic{0}, llOff);
    // An empty TFormatArgs still makes the text a format, so "%s" lacks its argument.
    EXPECT_THROW(log.LogEmergency("%s", TFormatArgs{}), EquilLogError);
    EXPECT_EQ(writer->Count(), 0u);
}

// Without an argument list the text is written verbatim, and argument text is inserted without
// being parsed, so stray percent signs pass through unchanged.
TEST_F(LogFixture, TextIsNeverUsedAsAFormat) {
    log.LogNotice("100% %s %d");
    log.LogNotice("Abriendo: %s", {"C:%s%d"});
    EXPECT_EQ(writer->Texts(), (std::vector<std::string>{"100% %s %d", "Abriendo: C:%s%d"}));
}

// An exception is written as its class name without namespace, a carriage return, then what(). A
// leading text adds itself and another carriage return in front. Log with an explicit severity
// keeps it, so entry 3 is lsWarning.
TEST_F(LogFixture, ExceptionShapes) {
    const EPruebaError e("sin tabla");
    log.LogError(e);
    log.LogError("Al actualizar", e);
    log.LogError("Paso %d", {2}, e);
    log.Log(lsWarning, std::runtime_error("corto"));
    log.LogError(TLogTopic{0}, "Otro", std::logic_error("lógica"));
    EXPECT_EQ(writer->Texts(), (std::vector<std::string>{
                                   "EPruebaError\rsin tabla",
                                   "Al actualizar\rEPruebaError\rsin tabla",
                                   "Paso 2\rEPruebaError\rsin tabla",
                                   "runtime_error\rcorto",
                                   "Otro\rlogic_error\rlógica",
                               }));
    EXPECT_EQ(writer->Entries()[3].Severity, lsWarning);
}

// The loop relies on the call order matching the enum values, from lsEmergency at 0 to lsDebug at
// 7.
TEST_F(LogFixture, OperationsFixTheirSeverity) {
    log.SetLogLevel(TLogTopic{0}, llAll);
    log.LogEmergency("x");
    log.LogAlert("x");
    log.LogCritical("x");
    log.LogError("x");
    log.LogWarning("x");
    log.LogNotice("x");
    log.LogInfo("x");
    log.LogDebug("x");
    const auto entries = writer->Entries();
    ASSERT_EQ(entries.size(), 8u);
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(entries[s].Severity, static_cast<TLogSeverity>(s));
}

// DecIndent at zero stays at zero. Each level adds two spaces, and the entry captures the indent
// at the call, so two levels give four spaces. Extra decrements stop at the empty string.
TEST_F(LogFixture, Indentation) {
    log.DecIndent();
    EXPECT_EQ(log.GetIndentSpaces(), "");
    log.IncIndent();
    log.IncIndent();
    log.LogNotice("dentro");
    log.DecIndent();
    log.LogNotice("menos");
    log.DecIndent();
    log.DecIndent();
    log.LogNotice("fuera");
    const auto entries = writer->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Indent, "    ");
    EXPECT_EQ(entries[1].Indent, "  ");
    EXPECT_EQ(entries[2].Indent, "");
}

// Time and thread id are read from the sources at the moment of the write and come back unchanged.
TEST_F(LogFixture, TimeAndThreadAreTakenPerWrite) {
    clock.Set(At(9, 5, 3, 7));
    clock.SetThreadID(0x1234);
    log.LogNotice("x");
    const auto e = writer->Entries().at(0);
    EXPECT_EQ(e.TimeStamp, At(9, 5, 3, 7));
    EXPECT_EQ(e.ThreadID, 0x1234u);
}

// Two logs have their own fixed clocks and one has none. Each entry carries only its own log's
// stamps, and the sourceless log falls back to the system clock and LogThreadID().
TEST_F(LogFixture, EachLogStampsFromItsOwnSources) {
    clock.Set(At(9));
    clock.SetThreadID(0x9);
    TFixedClock otherClock(At(17), 0x17);
    TquilLog other(llInfo, TLogTopic{0}, otherClock.Sources());
    TRecordingWriter* otherWriter = other.RegisterLogWriter(std::make_unique<TRecordingWriter>());
    TquilLog system(llInfo, TLogTopic{0});
    TRecordingWriter* systemWriter = system.RegisterLogWriter(std::make_unique<TRecordingWriter>());
    log.LogNotice("a");
    other.LogNotice("b");
    system.LogNotice("c");
    EXPECT_EQ(writer->Entries().at(0).TimeStamp, At(9));
    EXPECT_EQ(writer->Entries().at(0).ThreadID, 0x9u);
    EXPECT_EQ(otherWriter->Entries().at(0).TimeStamp, At(17));
    EXPECT_EQ(otherWriter->Entries().at(0).ThreadID, 0x17u);
    EXPECT_NE(systemWriter->Entries().at(0).TimeStamp, At(9)) << "a log without sources";
    EXPECT_EQ(systemWriter->Entries().at(0).ThreadID, LogThreadID());
    EXPECT_GE(system.Now().Year, 2024) << "the system clock";
}

// The lookup also matches derived classes, so the base class TquilLogWriter finds the recording
// writer. Find returns nullptr when nothing matches, and Get throws EquilLogNoWriterRegistered
// naming the class.
TEST_F(LogFixture, LookUpByClass) {
    EXPECT_EQ(log.FindLogWriterByClass<TRecordingWriter>(), writer);
    EXPECT_EQ(log.FindLogWriterByClass<TquilLogWriter>(), writer) << "derived classes count";
    EXPECT_EQ(log.FindLogWriterByClass<TquilLogToDisk>(), nullptr);
    try {
        log.GetLogWriterByClass<TquilLogToConsole>();
        FAIL();
    } catch (const EquilLogNoWriterRegistered& e) {
        EXPECT_STREQ(e.what(), "There's no writer of TquilLogToConsole class registered.");
    }
}

// Ownership comes back as a unique_ptr to the same object, so writer stays valid through mine. A
// second attempt finds nothing and returns nullptr.
TEST_F(LogFixture, UnRegisterGivesTheWriterBack) {
    auto mine = log.UnRegisterLogWriter(writer);
    ASSERT_EQ(mine.get(), writer);
    log.LogNotice("x");
    EXPECT_EQ(writer->Count(), 0u);
    EXPECT_EQ(log.UnRegisterLogWriter(writer), nullptr);
}

// Without a set name, FriendlyName is the class name, while the disk and console writers have
// names of their own. A null entry is ignored without throwing.
TEST(LogWriterTest, FriendlyNameAndNullEntry) {
    TRecordingWriter writer;
    EXPECT_EQ(writer.FriendlyName(), "TRecordingWriter");
    writer.SetFriendlyName("Grabador");
    EXPECT_EQ(writer.FriendlyName(), "Grabador");
    EXPECT_NO_THROW(writer.WriteEntry(nullptr));
    EXPECT_EQ(writer.Count(), 0u);
    EXPECT_EQ(TquilLogToDisk(llAll).FriendlyName(), "Disk");
    EXPECT_EQ(TquilLogToConsole(llAll).FriendlyName(), "Console");
}

// ---- The cache ---------------------------------------------------------------------------------

namespace {

// Both banners are padded with stars to 43 characters, which the replay test checks.
const std::string Begin = "Cached LOG Write BEGIN ********************";
const std::string End = "Cached LOG Write END **********************";

} // namespace

// A cached entry keeps the time, thread and indent it had at the call. The replay banners are
// stamped at replay time as lsInfo with no indent, and the log's indent is restored after the
// replay.
TEST_F(LogFixture, ReplayKeepsTheEntrysOwnTimeAndThread) {
    clock.Set(At(10));
    clock.SetThreadID(0x10);
    log.SetIsCached(true);
    log.IncIndent();
    log.LogNotice("a las diez");
    // Turning caching off does not flush; only WriteCachedLog writes.
    log.SetIsCached(false);
    EXPECT_EQ(writer->Count(), 0u) << "cached, not written";
    clock.Set(At(11));
    clock.SetThreadID(0x11);
    log.WriteCachedLog();
    EXPECT_EQ(log.GetIndentSpaces(), "  ") << "indentation restored";
    const auto entries = writer->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(Begin.size(), 43u);
    EXPECT_EQ(End.size(), 43u);
    EXPECT_EQ(entries[0].Text, Begin);
    EXPECT_EQ(entries[0].TimeStamp, At(11));
    EXPECT_EQ(entries[0].ThreadID, 0x11u);
    EXPECT_EQ(entries[0].Severity, lsInfo);
    EXPECT_EQ(entries[0].Indent, "");
    EXPECT_EQ(entries[1].Text, "a las diez");
    EXPECT_EQ(entries[1].TimeStamp, At(10));
    EXPECT_EQ(entries[1].ThreadID, 0x10u);
    EXPECT_EQ(entries[1].Indent, "  ");
    EXPECT_EQ(entries[2].Text, End);
    EXPECT_EQ(entries[2].TimeStamp, At(11));
    // The cache was emptied.
    log.WriteCachedLog();
    EXPECT_EQ(writer->Texts().size(), 5u);
}

TEST_F(LogFixture, ReplayOfAnEmptyCacheWritesTheBanners) {
    log.WriteCachedLog();
    EXPECT_EQ(writer->Texts(), (std::vector<std::string>{Begin, End}));
}

// A replay on an inactive log writes nothing but still empties the cache, so the later replay
// gives banners only.
TEST_F(LogFixture, ReplayOnAnInactiveLogEmptiesTheCache) {
    log.SetIsCached(true);
    log.LogNotice("perdido");
    log.SetIsActive(false);
    log.WriteCachedLog();
    EXPECT_EQ(writer->Count(), 0u);
    log.SetIsActive(true);
    log.WriteCachedLog();
    EXPECT_EQ(writer->Texts(), (std::vector<std::string>{Begin, End}));
}

TEST_F(LogFixture, CacheClearDropsTheEntries) {
    log.SetIsCached(true);
    log.LogNotice("perdido");
    log.CacheClear();
    log.WriteCachedLog();
    EXPECT_EQ(writer->Texts(), (std::vector<std::string>{Begin, End}));
}

// During a replay each writer's level and active flag filter the cached entries, but the banners
// bypass the level. strict gets the banners and the topic 2 error; inactive gets nothing; failing
// is attempted once and does not stop last.
TEST_F(LogFixture, ReplayAppliesEachWritersLevelButNotToTheBanners) {
    auto* strict = log.RegisterLogWriter(std::make_unique<TRecordingWriter>(llError));
    strict->SetLogLevel(TLogTopic{0}, llOff);
    auto* inactive = log.RegisterLogWriter(std::make_unique<TRecordingWriter>());
    inactive->SetIsActive(false);
    auto* failing = log.RegisterLogWriter(std::make_unique<TFailingWriter>());
    auto* last = log.RegisterLogWriter(std::make_unique<TRecordingWriter>());
    log.SetIsCached(true);
    log.LogNotice("aviso");
    log.LogError(TLogTopic{2}, "error");
    log.WriteCachedLog();
    EXPECT_EQ(writer->Texts(), (std::vector<std::string>{Begin, "aviso", "error", End}));
    EXPECT_EQ(strict->Texts(), (std::vector<std::string>{Begin, "error", End}));
    EXPECT_EQ(inactive->Count(), 0u);
    EXPECT_EQ(failing->Attempts(), 1);
    EXPECT_EQ(last->Texts(), (std::vector<std::string>{Begin, "aviso", "error", End}));
}
