#pragma once
// The folders of a test that runs the data module: a Documents folder and a program folder inside
// the test's temporary folder, given to the test's environment, and the named files of dist/
// copied into the program folder.
#include "common/uEntorno.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>

namespace testsupport {

/// Sets `docs` (no trailing separator) and `app` (with one) and points the folders of `entorno`
/// at them; false when a file could not be copied.
inline bool PrepararCarpetas(const QTemporaryDir& dir, std::initializer_list<const char*> dist,
                             QString& docs, QString& app, TEntorno& entorno) {
    docs = dir.filePath("Documents");
    app = dir.filePath("app") + "/";
    QDir().mkpath(docs);
    QDir().mkpath(app);
    entorno.Carpetas.Documentos = docs;
    entorno.Carpetas.Programa = app;
    bool ok = true;
    for (const char* f : dist)
        ok = QFile::copy(SourceDir() + "/dist/" + f, app + f) && ok;
    return ok;
}

} // namespace testsupport
