/*
 * Writes log entries to a per-user text file and manages its name, permissions and rotation. The
 * setters check and store values under the lock from GetLock, and they rebuild the file name from
 * the base path, prefix, program name and suffix. OpenLogChannel opens that file, rotating it
 * first when it has already reached the size limit. Write then appends wrapped lines through a
 * retrying write loop, and CloseLogChannel releases the descriptor. File-system helpers in the
 * anonymous namespace create folders and narrow permissions.
 */
#include "logging/uquilLogToDisk.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace quil {

namespace {

// Reads errno at the moment of the throw, so it must be called right after the failing call,
// before anything else can change errno.
[[noreturn]] void RaiseSystemError(const std::string& AWhat) {
    throw std::system_error(errno, std::generic_category(), AWhat);
}

// Strips bytes up to 32 (space and control characters) from both ends; bytes from 128 up, as in
// UTF-8 text, are kept. An all-blank value becomes empty.
std::string Trimmed(const std::string& AValue) {
    std::size_t first = 0;
    std::size_t last = AValue.size();
    while (first < last && static_cast<unsigned char>(AValue[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(AValue[last - 1]) <= 32)
        --last;
    return AValue.substr(first, last - first);
}

// An empty value passes, since the loop has nothing to reject.
bool Allowed(const std::string& AValue, const char* AForbidden) {
    for (const char c : AValue)
        if (static_cast<unsigned char>(c) < 32 ||
            std::string_view(AForbidden).find(c) != std::string_view::npos)
            return false;
    return true;
}

const char* const PathForbidden = "\"*<>?|";
// Names also forbid '/', ':' and '\', so a prefix or suffix cannot carry a folder part, while a
// base path may contain '/'.
const char* const NameForbidden = "\"*/:<>?\\|";

bool Exists(const std::string& APath) {
    struct stat st {};
    // Uses lstat, so a symbolic link counts as existing even when its target is missing; rotation
    // then renames or deletes the link itself.
    return lstat(APath.c_str(), &st) == 0;
}

/// Makes the folder and its missing parents, each new one with mode 0700. Failures are not
/// reported here: creating the file in it fails then.
void CreateFolders(const std::string& AFolder) {
    // Stops at each '/' and at the end. "/a/b" makes "/a" and then "/a/b". Starting at 1 skips the
    // root, and the check on part.back() skips the "a/" step of a doubled slash in "a//b".
    for (std::size_t pos = 1; pos <= AFolder.size(); ++pos) {
        if (pos < AFolder.size() && AFolder[pos] != '/')
            continue;
        const std::string part = AFolder.substr(0, pos);
        if (!part.empty() && part.back() != '/')
            mkdir(part.c_str(), 0700);
    }
}

int OpenFile(const std::string& AName, int AFlags) {
    const int fd =
        open(AName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | AFlags, 0600);
    if (fd < 0)
        RaiseSystemError(AName);
    return fd;
}

std::string FolderOf(const std::string& APath) {
    const auto slash = APath.rfind('/');
    // "logs/app.log" gives "logs". A bare name and "/app.log" both give an empty folder, which
    // TightenFolder skips and for which CreateFolders makes nothing.
    return slash == std::string::npos ? std::string() : APath.substr(0, slash);
}

/// An existing log folder that others may reach is narrowed to its owner (never widened).
void TightenFolder(const std::string& AFolder) {
    struct stat st {};
    if (AFolder.empty() || lstat(AFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // Only a folder owned by the effective user is changed. Owner bits are kept and group and
    // other bits dropped: 0755 becomes 0700, 0550 becomes 0500.
    if ((st.st_mode & 077) != 0 && st.st_uid == geteuid())
        chmod(AFolder.c_str(), st.st_mode & 0700);
}

/// An open log file that others may read is narrowed to its owner.
void TightenFile(int AFile) {
    struct stat st {};
    // Unlike the folder, there is no owner check here: 0644 becomes 0600.
    if (fstat(AFile, &st) == 0 && (st.st_mode & 077) != 0)
        fchmod(AFile, st.st_mode & 0700);
}

} // namespace

std::string ProgramFileName() {
    char buffer[4096];
    // readlink does not add a terminating zero, so the returned length builds the string. When the
    // link cannot be read, the invocation name is used instead.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string name =
        length > 0 ? std::string(buffer, length) : std::string(program_invocation_name);
    if (const auto slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    // The dot > 0 check keeps a name that only starts with a dot whole; otherwise the last
    // extension goes, so "/usr/bin/app.bin" gives "app".
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string TquilLogToDisk::DefaultBasePath() {
    std::string data;
    // Only absolute values are taken, in order: XDG_DATA_HOME, then HOME plus "/.local/share",
    // then the password entry's home. HOME=/home/u and program "app" give
    // "/home/u/.local/share/app/log"; when none is found the result is "/log".
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string homePath = home && home[0] == '/' ? home : "";
        if (homePath.empty())
            if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
                homePath = pw->pw_dir;
        if (!homePath.empty())
            data = homePath + "/.local/share";
    }
    if (data.empty())
        return "/log";
    if (data.back() != '/')
        data += '/';
    return data + ProgramFileName() + "/log";
}

TquilLogToDisk::TquilLogToDisk(TLogLevel ADefaultTopicLevel) : TquilLogWriter(ADefaultTopicLevel) {
    SetFriendlyName("Disk");
    // The base path is set before UpdateLogFileName, which reads it.
    FBasePath = DefaultBasePath();
    UpdateLogFileName();
    SetFileCountToKeepInRotation(5);
}

TquilLogToDisk::~TquilLogToDisk() {
    std::lock_guard lock(GetLock());
    if (FIsOpen) {
        close(FLogFile);
        FIsOpen = false;
    }
}

std::string TquilLogToDisk::BasePath() const {
    std::lock_guard lock(GetLock());
    return FBasePath;
}

// A refused value keeps the old path, but the name is rebuilt anyway. An already open file stays
// open under its old name until it is closed and opened again.
void TquilLogToDisk::SetBasePath(const std::string& AValue) {
    std::lock_guard lock(GetLock());
    const std::string value = Trimmed(AValue);
    if (Allowed(value, PathForbidden))
        FBasePath = value;
    UpdateLogFileName();
}

std::string TquilLogToDisk::FileNamePrefix() const {
    std::lock_guard lock(GetLock());
    return FFileNamePrefix;
}

void TquilLogToDisk::SetFileNamePrefix(const std::string& AValue) {
    std::lock_guard lock(GetLock());
    const std::string value = Trimmed(AValue);
    if (Allowed(value, NameForbidden))
        FFileNamePrefix = value;
    UpdateLogFileName();
}

std::string TquilLogToDisk::FileNameSuffix() const {
    std::lock_guard lock(GetLock());
    return FFileNameSuffix;
}

void TquilLogToDisk::SetFileNameSuffix(const std::string& AValue) {
    std::lock_guard lock(GetLock());
    const std::string value = Trimmed(AValue);
    if (Allowed(value, NameForbidden))
        FFileNameSuffix = value;
    UpdateLogFileName();
}

std::uint64_t TquilLogToDisk::MaxFileSize() const {
    std::lock_guard lock(GetLock());
    return FMaxFileSize;
}

void TquilLogToDisk::SetMaxFileSize(std::uint64_t AValue) {
    std::lock_guard lock(GetLock());
    // With a limit of 1, any non-empty file is rotated at its next opening, while an empty one is
    // not.
    if (AValue != 0)
        FMaxFileSize = AValue;
}

std::uint16_t TquilLogToDisk::MaxLineSize() const {
    std::lock_guard lock(GetLock());
    return FMaxLineSize;
}

void TquilLogToDisk::SetMaxLineSize(std::uint16_t AValue) {
    std::lock_guard lock(GetLock());
    if (AValue != 0)
        FMaxLineSize = AValue;
}

std::int32_t TquilLogToDisk::FileCountToKeepInRotation() const {
    std::lock_guard lock(GetLock());
    return FFileCountToKeepInRotation;
}

void TquilLogToDisk::SetFileCountToKeepInRotation(std::int32_t AValue) {
    std::lock_guard lock(GetLock());
    // Values outside 1 to 99 are ignored, keeping the previous count (5 from the constructor).
    if (AValue >= 1 && AValue <= 99)
        FFileCountToKeepInRotation = AValue;
}

std::string TquilLogToDisk::LogFileName() const {
    std::lock_guard lock(GetLock());
    return FLogFileName;
}

void TquilLogToDisk::UpdateLogFileName() {
    // Runs with the lock held by the setters, or from the constructor. With prefix "x-", program
    // "app", suffix "-2" and base "/var/l", the result is "/var/l/x-app-2.log"; an empty base
    // leaves a path relative to the working folder.
    const std::string name = FFileNamePrefix + ProgramFileName() + FFileNameSuffix + ".log";
    if (FBasePath.empty())
        FLogFileName = name;
    else if (FBasePath.back() == '/')
        FLogFileName = FBasePath + name;
    else
        FLogFileName = FBasePath + "/" + name;
}

void TquilLogToDisk::OpenLogChannel() {
    if (FIsOpen)
        return;
    try {
        OpenLogFile();
    } catch (const std::system_error& e) {
        // The lines of this file are lost until it can be opened: said once per file name on
        // the standard error, the one place left to say it.
        if (FReportedFileName != FLogFileName) {
            FReportedFileName = FLogFileName;
            const bool link = e.code().value() == ELOOP;
            std::fprintf(stderr,
                         "No se puede escribir el registro \"%s\": %s. Sus líneas no se "
                         "guardarán hasta que se corrija; revise el archivo y su carpeta.\n",
                         FLogFileName.c_str(),
                         link ? "es un enlace simbólico y no se sigue"
                              : e.code().message().c_str());
            std::fflush(stderr);
        }
        throw;
    }
}

void TquilLogToDisk::OpenLogFile() {
    const std::string name = FLogFileName;
    TightenFolder(FolderOf(name));
    struct stat st {};
    if (lstat(name.c_str(), &st) == 0) {
        // The size is checked only here, when the file is opened; Write never checks it, so an
        // open file can grow past the limit.
        if (static_cast<std::uint64_t>(st.st_size) >= FMaxFileSize) {
            RotateLogs();
            // The old content now lives in name.1.log, so the file is opened with O_TRUNC and
            // starts empty.
            FLogFile = OpenFile(name, O_TRUNC);
        } else {
            FLogFile = OpenFile(name, 0);
        }
    } else if (errno == ENOENT || errno == ENOTDIR) {
        CreateFolders(FolderOf(name));
        FLogFile = OpenFile(name, 0);
    } else {
        // The size cannot be read: the file is appended to.
        FLogFile = OpenFile(name, 0);
    }
    // Narrows an existing file that was created wider before this writer opened it.
    TightenFile(FLogFile);
    FIsOpen = true;
}

void TquilLogToDisk::CloseLogChannel() {
    if (!FIsOpen)
        return;
    // The writer is marked closed and the descriptor forgotten before close is called, so a
    // failing close still leaves the writer closed and the next opening starts afresh. An
    // interrupted close is not raised.
    FIsOpen = false;
    const int fd = FLogFile;
    FLogFile = -1;
    if (close(fd) != 0 && errno != EINTR)
        RaiseSystemError(FLogFileName);
}

void TquilLogToDisk::Write(TLogTopic, TLogSeverity ASeverity, std::uint8_t, const std::string& S,
                           const std::string& AIndentSpaces, std::uint32_t AThreadID,
                           const TLogTimeStamp& ATimeStamp) {
    // Thread 0x1a2b is printed as "00001A2B" (Digits uses capital letters) and "Warn" is padded to
    // "Warn ", making the prefix time + " 00001A2B Warn ".
    const std::string prefix = Format(
        "%s %.8x %-5s", {FormatLogTimeStamp(ATimeStamp), AThreadID, SeverityText(ASeverity)});
    const std::string pad(prefix.size(), ' ');
    // FMaxLineSize limits only the text; the prefix, a space and the indentation come on top of
    // it.
    const auto lines = WordWrap(S, FMaxLineSize);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += i == 0 ? prefix : pad;
        out += ' ';
        out += AIndentSpaces;
        out += lines[i];
        out += "\r\n";
    }
    // write may take fewer bytes than asked, so the loop resumes at done. EINTR retries; any other
    // failure raises and leaves the bytes already written in the file.
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(FLogFile, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseSystemError(FLogFileName);
        }
        done += static_cast<std::size_t>(n);
    }
}

// With a count of 3 and "app.log": app.3.log is deleted, then app.2 becomes app.3, app.1 becomes
// app.2, and app.log becomes app.1. Missing numbers are skipped, and a failure stops midway with
// the earlier renames kept. A dot that sits before the last slash is no extension, so "/a.b/log"
// rotates to "/a.b/log.1".
void TquilLogToDisk::RotateLogs() {
    std::lock_guard lock(GetLock());
    const std::string current = FLogFileName;
    const auto slash = current.rfind('/');
    const auto dot = current.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? current.substr(0, dot) : current;
    const std::string extension = hasExtension ? current.substr(dot) : std::string();
    auto nameOf = [&](std::int32_t k) {
        return k == 0 ? current : stem + "." + std::to_string(k) + extension;
    };
    const std::int32_t count = FFileCountToKeepInRotation;
    if (Exists(nameOf(count)) && unlink(nameOf(count).c_str()) != 0)
        RaiseSystemError(nameOf(count));
    for (std::int32_t k = count - 1; k >= 0; --k)
        if (Exists(nameOf(k)) && rename(nameOf(k).c_str(), nameOf(k + 1).c_str()) != 0)
            RaiseSystemError(nameOf(k));
}

} // namespace quil
