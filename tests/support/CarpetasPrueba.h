#pragma once
// The folders of a test that runs the data module: a Documents folder and a program folder inside
// the test's temporary folder, the program's folder seams pointed at them, and the named files of
// dist/ copied into the program folder.
#include "common/uRutas.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>

namespace testsupport {

/// Sets `docs` (no trailing separator) and `app` (with one); false when a file could not be
/// copied.
inline bool PrepararCarpetas(const QTemporaryDir& dir, std::initializer_list<const char*> dist,
                             QString& docs, QString& app) {
    docs = dir.filePath("Documents");
    app = dir.filePath("app") + "/";
    QDir().mkpath(docs);
    QDir().mkpath(app);
    rutas::SetDocumentosSistema(docs);
    rutas::SetApp(app);
    bool ok = true;
    for (const char* f : dist)
        ok = QFile::copy(SourceDir() + "/dist/" + f, app + f) && ok;
    return ok;
}

/// Points the folder seams back at the real folders.
inline void RestaurarCarpetas() {
    rutas::SetDocumentosSistema(QString());
    rutas::SetApp(QString());
}

} // namespace testsupport
