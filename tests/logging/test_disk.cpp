// The disk writer: file name, line layout, rotation, setters and the file's safety.
#include "logging/uquilLogToDisk.h"
#include "logging_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

using namespace quil;
using testlog::At;
using testlog::FileLines;
using testlog::ReadFile;
using testlog::TFixedClock;
using testlog::TTempDir;
using testlog::WriteFile;

namespace fs = std::filesystem;

namespace {

// Members initialize in declaration order, so the folder and clock exist before the log and its
// writer; SetUp points the writer into the folder before any test logs.
struct DiskFixture : ::testing::Test {
    TTempDir dir;
    TFixedClock clock{At(9, 5, 3, 7), 0xABC};
    TquilLog log{llAll, TLogTopic{0}, clock.Sources()};
    TquilLogToDisk* disk = log.RegisterLogWriter(std::make_unique<TquilLogToDisk>(llAll));

    void SetUp() override { disk->SetBasePath(dir.Path()); }
    std::string FileName() const { return dir / (ProgramFileName() + ".log"); }
    // The k-th older file puts ".k" between the program name and ".log", for example ".1.log".
    std::string Rotated(int k) const {
        return dir / (ProgramFileName() + "." + std::to_string(k) + ".log");
    }
};

// 33 characters: date, time and thread id, each followed by a space; the severity follows in a
// five-wide field, then a space, then the indentation.
const std::string Prefix = "2025-01-14 09:05:03.007 00000ABC ";

} // namespace

// A trailing slash on the base path is not doubled, and an empty base path leaves a bare relative
// file name.
TEST(DiskNameTest, ProgramNameAndFileName) {
    EXPECT_EQ(ProgramFileName(), "test_logging");
    TquilLogToDisk disk(llAll);
    disk.SetBasePath("/var/datos");
    disk.SetFileNamePrefix("Clientes.sdb_");
    disk.SetFileNameSuffix("_20250114");
    EXPECT_EQ(disk.LogFileName(), "/var/datos/Clientes.sdb_test_logging_20250114.log");
    disk.SetBasePath("/var/datos/");
    EXPECT_EQ(disk.LogFileName(), "/var/datos/Clientes.sdb_test_logging_20250114.log");
    disk.SetFileNamePrefix("");
    disk.SetFileNameSuffix("");
    disk.SetBasePath("");
    EXPECT_EQ(disk.LogFileName(), "test_logging.log");
}

// 20971520 is 20 × 1024 × 1024 bytes. Out-of-range values are ignored and the previous value
// stays: a count of 0 or 100 is rejected while 1 and 99 are kept, and a size of 0 is ignored.
TEST(DiskNameTest, DefaultsAndSetterRules) {
    TquilLogToDisk disk(llAll);
    EXPECT_EQ(disk.MaxFileSize(), 20971520u);
    EXPECT_EQ(disk.MaxLineSize(), 255u);
    EXPECT_EQ(disk.FileCountToKeepInRotation(), 5);
    EXPECT_EQ(disk.BasePath(), TquilLogToDisk::DefaultBasePath());

    disk.SetFileCountToKeepInRotation(0);
    disk.SetFileCountToKeepInRotation(100);
    EXPECT_EQ(disk.FileCountToKeepInRotation(), 5);
    disk.SetFileCountToKeepInRotation(99);
    EXPECT_EQ(disk.FileCountToKeepInRotation(), 99);
    disk.SetFileCountToKeepInRotation(1);
    EXPECT_EQ(disk.FileCountToKeepInRotation(), 1);
    disk.SetMaxFileSize(0);
    EXPECT_EQ(disk.MaxFileSize(), 20971520u);
    disk.SetMaxFileSize(100);
    EXPECT_EQ(disk.MaxFileSize(), 100u);
    disk.SetMaxLineSize(0);
    EXPECT_EQ(disk.MaxLineSize(), 255u);

    struct Case {
        const char* value;
        const char* prefix; // what the prefix holds afterwards
    };
    // Surrounding whitespace is trimmed; a value with a drive colon, slash, backslash, wildcard,
    // pipe, quote, angle bracket or control character is rejected, keeping the previous value
    // ("Base_" from the second row); non-ASCII letters are accepted, and an empty value clears the
    // setting.
    const Case prefixes[] = {
        {"Base.sdb_", "Base.sdb_"}, {"  Base_ \t", "Base_"},
        {"C:algo", "Base_"},        {"a/b", "Base_"},
        {"a\\b", "Base_"},          {"a*b", "Base_"},
        {"a?b", "Base_"},           {"a|b", "Base_"},
        {"a\"b", "Base_"},          {"a<b", "Base_"},
        {"a>b", "Base_"},           {"a\x01z", "Base_"},
        {"Año_", "Año_"},           {"", ""},
    };
    for (const auto& c : prefixes) {
        disk.SetFileNamePrefix(c.value);
        EXPECT_EQ(disk.FileNamePrefix(), c.prefix) << c.value;
        disk.SetFileNameSuffix(c.value);
        EXPECT_EQ(disk.FileNameSuffix(), c.prefix) << c.value;
    }
    // The loop ends on the empty row, so both prefix and suffix are empty here.
    EXPECT_EQ(disk.LogFileName(), disk.BasePath() + "/test_logging.log");

    // In paths, a colon or backslash is kept, but "?", "*" or a newline rejects the value, leaving
    // the previous "/srv/a\\b".
    const Case paths[] = {
        {"  /srv/log  ", "/srv/log"},
        {"/srv/a:b", "/srv/a:b"},
        {"/srv/a\\b", "/srv/a\\b"},
        {"/srv/a?b", "/srv/a\\b"},
        {"/srv/a*b", "/srv/a\\b"},
        {"/srv/a\nb", "/srv/a\\b"},
        {"", ""},
    };
    for (const auto& c : paths) {
        disk.SetBasePath(c.value);
        EXPECT_EQ(disk.BasePath(), c.prefix) << c.value;
    }
}

// The 300 characters wrap at 255, giving 255 then 45. At indent level 2 the continuation has 38
// spaces, the separator and 4 indent spaces, so the text sits at index 43 on both lines. An
// exception logs its class name, then its message on a line padded with 39 spaces.
TEST_F(DiskFixture, LineLayout) {
    log.LogNotice("hola");
    log.IncIndent();
    log.IncIndent();
    log.LogWarning(std::string(300, 'w'));
    log.DecIndent();
    log.DecIndent();
    log.LogError(std::runtime_error("sin tabla"));
    log.LogDebug("depurar");
    const auto lines = FileLines(FileName());
    // 1 + 2 + 2 + 1 lines: notice, wrapped warning, error with message, debug.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], Prefix + "Noti  hola");
    // Indentation level 2: the text starts in column 44 on every line of the entry.
    EXPECT_EQ(lines[1], Prefix + "Warn      " + std::string(255, 'w'));
    EXPECT_EQ(lines[2], std::string(38, ' ') + " " + "    " + std::string(45, 'w'));
    EXPECT_EQ(lines[1].find('w'), 43u);
    EXPECT_EQ(lines[2].find('w'), 43u);
    EXPECT_EQ(lines[3], Prefix + "Err   runtime_error");
    EXPECT_EQ(lines[4], std::string(39, ' ') + "sin tabla");
    EXPECT_EQ(lines[5], Prefix + "Dbg   depurar");
    // CR LF ends every line, and nothing precedes the first.
    const std::string bytes = ReadFile(FileName());
    // The last CR LF is the file's final two bytes, and the file starts directly with the date's
    // digits.
    EXPECT_EQ(bytes.rfind("\r\n"), bytes.size() - 2);
    EXPECT_EQ(bytes.compare(0, 4, "2025"), 0);
}

// Each "ñ" is two bytes in UTF-8, yet the wrap falls after 255 characters, not 255 bytes: 39 + 255
// characters, then 39 + 45.
TEST_F(DiskFixture, NonAsciiTextIsCountedInCharacters) {
    std::string enes;
    for (int i = 0; i < 300; ++i)
        enes += "ñ";
    log.LogNotice(enes);
    const auto lines = FileLines(FileName());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Utf8Length(lines[0]), 39u + 255u);
    EXPECT_EQ(Utf8Length(lines[1]), 39u + 45u);
    EXPECT_NE(lines[0].find("ññ"), std::string::npos) << "written as UTF-8";
}

// Each missing level of a/b/c is created with mode 0700, and the new file with 0600.
TEST_F(DiskFixture, MissingFolderChainIsCreatedPrivate) {
    const std::string base = dir / "a/b/c";
    disk->SetBasePath(base);
    log.LogNotice("primero");
    const std::string file = base + "/" + ProgramFileName() + ".log";
    ASSERT_TRUE(fs::exists(file));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const std::string& folder : {dir / "a", dir / "a/b", base}) {
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

// A second log with its own disk writer appends to the same file rather than truncating it, so all
// 3 lines remain.
TEST_F(DiskFixture, EntriesAreAppended) {
    log.LogNotice("uno");
    log.LogNotice("dos");
    TquilLog other(llAll, TLogTopic{0});
    auto* second = other.RegisterLogWriter(std::make_unique<TquilLogToDisk>(llAll));
    second->SetBasePath(dir.Path());
    other.LogNotice("tres");
    EXPECT_EQ(FileLines(FileName()).size(), 3u);
}

// Rotation depends on the file's size before the write: 99 bytes is below 100 and is appended to;
// at 100 the whole file moves to .1 and a fresh file holds only the new entry.
TEST_F(DiskFixture, FileOfExactlyTheLimitIsRotatedOneByteLessIsAppended) {
    disk->SetMaxFileSize(100);
    WriteFile(FileName(), std::string(99, 'x'));
    log.LogNotice("anexado");
    EXPECT_FALSE(fs::exists(Rotated(1)));
    EXPECT_EQ(ReadFile(FileName()).substr(0, 99), std::string(99, 'x'));

    fs::resize_file(FileName(), 100);
    log.LogNotice("nuevo");
    ASSERT_TRUE(fs::exists(Rotated(1)));
    EXPECT_EQ(fs::file_size(Rotated(1)), 100u);
    const auto lines = FileLines(FileName());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Prefix + "Noti  nuevo");
}

// With a limit of 1 byte any existing file rotates; each .k moves to .k+1, the oldest (.5 at the
// default count of 5) is dropped, and no .6 appears.
TEST_F(DiskFixture, RotationShiftsTheSeriesAndDropsTheOldest) {
    disk->SetMaxFileSize(1);
    WriteFile(FileName(), "actual");
    for (int k = 1; k <= 5; ++k)
        WriteFile(Rotated(k), "viejo" + std::to_string(k));
    log.LogNotice("x");
    EXPECT_EQ(ReadFile(Rotated(1)), "actual");
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(ReadFile(Rotated(k)), "viejo" + std::to_string(k - 1));
    EXPECT_FALSE(fs::exists(Rotated(6)));
    EXPECT_EQ(FileLines(FileName()).size(), 1u);
}

// With one file kept, the current file overwrites the old .1 and nothing shifts to .2.
TEST_F(DiskFixture, RotationWithOneFileKept) {
    disk->SetMaxFileSize(1);
    disk->SetFileCountToKeepInRotation(1);
    WriteFile(FileName(), "actual");
    WriteFile(Rotated(1), "viejo");
    log.LogNotice("x");
    EXPECT_EQ(ReadFile(Rotated(1)), "actual");
    EXPECT_FALSE(fs::exists(Rotated(2)));
}

// The number goes before the ".log" extension, not at the first dot, so the prefix's "." survives.
TEST_F(DiskFixture, RotatedNamesKeepDotsOfThePrefix) {
    disk->SetFileNamePrefix("Clientes.sdb_");
    disk->SetMaxFileSize(1);
    const std::string name = dir / ("Clientes.sdb_" + ProgramFileName() + ".log");
    WriteFile(name, "actual");
    log.LogNotice("x");
    EXPECT_EQ(ReadFile(dir / ("Clientes.sdb_" + ProgramFileName() + ".1.log")), "actual");
}

// The new prefix applies from the next entry: the old file keeps one line and the new name
// receives the second.
TEST_F(DiskFixture, NameChangeTakesEffectAtTheNextOpening) {
    log.LogNotice("uno");
    disk->SetFileNamePrefix("Base_");
    log.LogNotice("dos");
    EXPECT_EQ(FileLines(FileName()).size(), 1u);
    EXPECT_EQ(FileLines(dir / ("Base_" + ProgramFileName() + ".log")).size(), 1u);
}

// The folder cannot be created under a regular file, so LogNotice does not throw and the other
// writer still gets the entry, while a direct OpenLogChannel throws system_error. After
// CloseLogChannel and a usable path the next entry is written; "uno" is lost.
TEST_F(DiskFixture, UnwritablePathFailsSilentlyAndIsRetried) {
    WriteFile(dir / "archivo", "no es carpeta");
    disk->SetBasePath(dir / "archivo/log");
    auto* other = log.RegisterLogWriter(std::make_unique<testlog::TRecordingWriter>());
    EXPECT_NO_THROW(log.LogNotice("uno"));
    EXPECT_EQ(other->Count(), 1u);
    EXPECT_THROW(disk->OpenLogChannel(), std::system_error);
    disk->CloseLogChannel();
    disk->SetBasePath(dir.Path());
    log.LogNotice("dos");
    EXPECT_EQ(FileLines(FileName()), std::vector<std::string>{Prefix + "Noti  dos"});
}

// A symbolic link at the log's path is refused and its target left unchanged; two refused entries
// produce one warning on stderr.
TEST_F(DiskFixture, SymbolicLinkIsNotFollowed) {
    const std::string target = dir / "ajeno.txt";
    WriteFile(target, "ajeno");
    ASSERT_EQ(symlink(target.c_str(), FileName().c_str()), 0);
    testing::internal::CaptureStderr();
    log.LogNotice("x");
    log.LogNotice("y");
    EXPECT_THROW(disk->OpenLogChannel(), std::system_error);
    const std::string aviso = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(target), "ajeno");
    disk->CloseLogChannel();
    // The lost lines are said once, naming the file and why.
    const std::string esperado = "No se puede escribir el registro \"" + FileName() +
                                 "\": es un enlace simbólico y no se sigue.";
    EXPECT_NE(aviso.find(esperado), std::string::npos) << aviso;
    std::size_t veces = 0;
    for (std::size_t p = aviso.find(esperado); p != std::string::npos;
         p = aviso.find(esperado, p + 1))
        ++veces;
    EXPECT_EQ(veces, 1u) << aviso;
}

// An existing folder at 0755 and file at 0644 are narrowed to 0700 and 0600 when the file is
// opened, and the entry is still appended.
TEST_F(DiskFixture, AWiderLogFolderAndFileAreNarrowed) {
    const std::string base = dir / "abierta";
    fs::create_directories(base);
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    disk->SetBasePath(base);
    const std::string file = base + "/" + ProgramFileName() + ".log";
    WriteFile(file, "");
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    log.LogNotice("privado");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(base.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(FileLines(file).size(), 1u);
}
