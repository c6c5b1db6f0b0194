#pragma once
// The version of a program file. Our program files carry their version as a marker written by
// the build (the four numbers of the project version); reading it is the same on every platform.
#include "platform/uExcepcion.h"

#include <QString>

#include <cstdint>

/// The four numbers of a file version.
struct TFileVersion {
    uint16_t Major = 0;
    uint16_t Minor = 0;
    uint16_t Release = 0;
    uint16_t Build = 0;
    friend bool operator==(const TFileVersion&, const TFileVersion&) = default;
};

/// A file without version information, or one that cannot be read.
class EVersionError : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// Reads the version of a file.
class TOlvixFileVersion {
public:
    /// Empty file name and prefix, version 0.0.0.0; reads nothing.
    TOlvixFileVersion();
    /// Reads the version of `AFileName` (raises EVersionError when it has none).
    explicit TOlvixFileVersion(const QString& AFileName);

    QString FileName() const { return FFileName; }
    /// Stores the name and reads the version again.
    void SetFileName(const QString& AFileName);
    TFileVersion FileVersion() const { return FFileVersion; }
    QString Prefijo() const { return FPrefijo; }
    void SetPrefijo(const QString& APrefijo) { FPrefijo = APrefijo; }
    /// Prefijo followed by "Major.Minor.Release.Build".
    QString Version() const;

    /// Reads the version of FileName again.
    void Actualizar();

    /// The version this program was built with.
    static TFileVersion VersionCompilada();
    /// The marker that carries `version` inside a file (what the build writes into ours).
    static QByteArray Marca(const TFileVersion& version);

private:
    QString FFileName;
    TFileVersion FFileVersion;
    QString FPrefijo;
};
