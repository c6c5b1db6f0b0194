#pragma once
// The folders of a benchmark that runs the main window: a program folder and a Documents folder
// inside a temporary folder, the program folder holding the scripts and settings the program
// reads from dist/ (TARVEX_DIST_DIR, set by the benchmark's build).
#include "common/uRutas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace medicion {

/// Makes `<ADir>/Documents` and `<ADir>/app/` with dist/'s files and returns them as the
/// environment's folders.
inline TCarpetas CarpetasPrograma(const QTemporaryDir& ADir) {
    const QString docs = ADir.filePath(QStringLiteral("Documents"));
    const QString app = ADir.filePath(QStringLiteral("app")) + QLatin1Char('/');
    QDir().mkpath(docs);
    QDir().mkpath(app);
    for (const char* f : {"tarvex.sql", "update.sql", "cxsp.ini", "version.dat"})
        QFile::copy(QStringLiteral(TARVEX_DIST_DIR "/") + QLatin1String(f), app + QLatin1String(f));
    return {app, docs};
}

} // namespace medicion
