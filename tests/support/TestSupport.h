#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>

namespace testsupport {

/// The source tree (fixtures, dist/ scripts).
inline QString SourceDir() {
    const char* v = std::getenv("TARVEX_TEST_SOURCE_DIR");
    return v ? QString::fromUtf8(v) : QString();
}

/// The program folder of the build (the executable, the companion library, dist/ copied in).
inline QString BinDir() {
    const char* v = std::getenv("TARVEX_BIN_DIR");
    return v ? QString::fromUtf8(v) : QString();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace testsupport
