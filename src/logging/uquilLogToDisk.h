#pragma once
// The disk writer: appends entries to a text file and rotates the file when it has reached its
// maximum size at the moment it is opened.
#include "logging/uquilLogMgr.h"

#include <cstdint>
#include <string>

namespace quil {

/// The name of the running program's file, without folder and extension ("tarvex").
std::string ProgramFileName();

/// One file line per text line, ended by CR LF, UTF-8 without a byte-order mark:
/// "yyyy-mm-dd hh:nn:ss.zzz TTTTTTTT Sev  " + indentation + text, the text wrapped at
/// MaxLineSize characters and its further lines starting in the same column.
/// The log folder and files are the user's own: folders the writer creates get mode 0700, files
/// 0600, and a symbolic link in place of the log file is never followed.
class TquilLogToDisk : public TquilLogWriter {
public:
    explicit TquilLogToDisk(TLogLevel ADefaultTopicLevel);
    ~TquilLogToDisk() override;

    /// The folder of the log file. Taken (trimmed) unless it has a control character or one of
    /// " * < > ? |; an empty value is taken.
    std::string BasePath() const;
    void SetBasePath(const std::string& AValue);
    /// Put before the program's name in the file name. Taken (trimmed) unless it has a control
    /// character or one of " * / : < > ? \ |; an empty value is taken.
    std::string FileNamePrefix() const;
    void SetFileNamePrefix(const std::string& AValue);
    /// Put after the program's name; the same rule as the prefix.
    std::string FileNameSuffix() const;
    void SetFileNameSuffix(const std::string& AValue);
    /// Bytes a file may reach before it is rotated at its next opening; 0 is refused.
    std::uint64_t MaxFileSize() const;
    void SetMaxFileSize(std::uint64_t AValue);
    /// Characters of text per file line; 0 is refused.
    std::uint16_t MaxLineSize() const;
    void SetMaxLineSize(std::uint16_t AValue);
    /// Older files kept by a rotation (name.1.log to name.N.log); taken from 1 to 99.
    std::int32_t FileCountToKeepInRotation() const;
    void SetFileCountToKeepInRotation(std::int32_t AValue);
    /// The full path of the log file, from the base path, prefix, program name and suffix.
    std::string LogFileName() const;

    /// The per-user data folder followed by the program's name and "log".
    static std::string DefaultBasePath();

    /// Opens (or creates, mode 0600) the log file; a wider existing file or folder is narrowed
    /// to its owner. A file that cannot be opened (a symbolic link is never followed) raises
    /// std::system_error, and is reported once per file name on the standard error.
    void OpenLogChannel() override;
    void CloseLogChannel() override;
    void Write(TLogTopic ATopic, TLogSeverity ASeverity, std::uint8_t ADebugVerbosity,
               const std::string& S, const std::string& AIndentSpaces, std::uint32_t AThreadID,
               const TLogTimeStamp& ATimeStamp) override;
    /// Deletes name.N.log and moves every older file, and the current one, up by one number.
    void RotateLogs();

private:
    void UpdateLogFileName();
    void OpenLogFile();

    std::string FBasePath;
    std::string FFileNamePrefix;
    std::string FFileNameSuffix;
    std::string FLogFileName;
    int FLogFile = -1;
    bool FIsOpen = false;
    /// The file whose failed open was last reported on the standard error.
    std::string FReportedFileName;
    std::uint64_t FMaxFileSize = 20971520;
    std::uint16_t FMaxLineSize = 255;
    std::int32_t FFileCountToKeepInRotation = 5;
};

} // namespace quil
