// The program's log: set-up, access to its disk writer, and teardown.
#include "logging/uquilLogAuto.h"
#include "logging_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace quil;

namespace {

/// Sets an environment variable for the scope and puts the old value back.
class TEnvScope {
public:
    // The old value is copied before the change; a null AValue unsets the variable for the scope.
    TEnvScope(const char* AName, const char* AValue) : FName(AName) {
        if (const char* old = std::getenv(AName))
            FOld = old;
        if (AValue)
            setenv(AName, AValue, 1);
        else
            unsetenv(AName);
    }
    // An originally unset variable is unset again rather than left set to an empty string.
    ~TEnvScope() {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    // Only the pointer is kept, so the name passed in must outlive this object.
    const char* FName;
    std::optional<std::string> FOld;
};

std::vector<TquilLogWriter*> Writers() {
    std::vector<TquilLogWriter*> writers;
    // Copies the registered writer pointers into a fresh vector so a test can compare them by
    // value.
    quilLog().GetRegisteredWriters(writers);
    return writers;
}

} // namespace

// Requires that no earlier test left a global log in place, hence ASSERT rather than EXPECT.
TEST(GlobalLogTest, WithoutALogCallsDoNothing) {
    ASSERT_FALSE(quilLogAssigned());
    EXPECT_EQ(quilLogDiskWriter(), nullptr);
    EXPECT_NO_THROW(quilLog().LogNotice("nada"));
    EXPECT_NO_THROW(quilLog().LogInfo("nada %s", {"x"}));
    EXPECT_NO_THROW(quilLog().LogError(std::runtime_error("nada")));
    EXPECT_FALSE(quilLog().IsActive());
}

TEST(GlobalLogTest, WindowedSetUpHasTheDiskWriterOnly) {
    testlog::TTempDir dir;
    {
        // The guard sets up the global log for this block and tears it down at the block's end, as
        // the checks after it confirm.
        TquilLogGuard guard(false);
        ASSERT_TRUE(quilLogAssigned());
        auto* disk = quilLogDiskWriter();
        ASSERT_NE(disk, nullptr);
        EXPECT_EQ(Writers(), std::vector<TquilLogWriter*>{disk});
        EXPECT_EQ(quilLog().DefaultTopic(), TLogTopic{0});
        // Samples topics 0, 51, 102 and so on rather than all TopicCount of them.
        for (int t = 0; t < TopicCount; t += 51) {
            EXPECT_EQ(quilLog().LogLevel(TLogTopic(t)), llInfo);
            EXPECT_EQ(disk->LogLevel(TLogTopic(t)), llAll);
        }
        // Called while a log already exists: the writer count stays 1, so no console writer is
        // added.
        initGlobalLog(true);
        EXPECT_EQ(Writers().size(), 1u) << "a second set-up changes nothing";

        disk->SetBasePath(dir.Path());
        disk->SetFileNamePrefix("Clientes.sdb_");
        disk->SetFileNameSuffix("_20250114");
        quilLog().LogDebug("oculto");
        quilLog().LogInfo("Abriendo: %s", {"Clientes.sdb"});
        // The file name is base path, prefix, program name, suffix and ".log"; the debug entry is
        // missing because the log's level is llInfo even though the disk writer accepts all.
        const auto lines = testlog::FileLines(dir / "Clientes.sdb_test_logging_20250114.log");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(" Info  Abriendo: Clientes.sdb"), std::string::npos);
    }
    EXPECT_FALSE(quilLogAssigned());
    EXPECT_EQ(quilLogDiskWriter(), nullptr);
    EXPECT_NO_THROW(quilLog().LogNotice("después"));
}

TEST(GlobalLogTest, TheProgramsLogStampsFromTheSourcesItIsMadeWith) {
    testlog::TTempDir dir;
    testlog::TFixedClock clock(testlog::At(9, 5, 3, 7), 0xABC);
    {
        // The fixed sources make the line's time and thread id known in advance; the file is read
        // only after the guard has closed the log.
        TquilLogGuard guard(false, clock.Sources());
        quilLogDiskWriter()->SetBasePath(dir.Path());
        quilLog().LogNotice("uno");
    }
    const auto lines = testlog::FileLines(dir / (ProgramFileName() + ".log"));
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 checks that the line starts with this exact prefix.
    EXPECT_EQ(lines[0].rfind("2025-01-14 09:05:03.007 00000ABC Noti ", 0), 0u) << lines[0];
}

TEST(GlobalLogTest, ConsoleSetUpHasBothWriters) {
    // With no log assigned, the console set-up registers the disk writer and then a console
    // writer.
    initGlobalLog(true);
    const auto writers = Writers();
    ASSERT_EQ(writers.size(), 2u);
    EXPECT_EQ(writers[0], quilLogDiskWriter());
    EXPECT_NE(dynamic_cast<TquilLogToConsole*>(writers[1]), nullptr);
    EXPECT_EQ(writers[1]->LogLevel(TLogTopic{0}), llAll);
    doneGlobalLog();
    EXPECT_FALSE(quilLogAssigned());
    // A second teardown on a log that is already gone must not crash the test.
    doneGlobalLog();
}

TEST(GlobalLogTest, DefaultFolderIsPerUser) {
    {
        TEnvScope xdg("XDG_DATA_HOME", "/datos/usuario");
        // An absolute XDG_DATA_HOME is used as given; a relative one is ignored in favour of HOME
        // plus .local/share.
        EXPECT_EQ(TquilLogToDisk::DefaultBasePath(), "/datos/usuario/test_logging/log");
    }
    {
        TEnvScope xdg("XDG_DATA_HOME", "relativo");
        TEnvScope home("HOME", "/home/ana");
        EXPECT_EQ(TquilLogToDisk::DefaultBasePath(), "/home/ana/.local/share/test_logging/log");
    }
}
