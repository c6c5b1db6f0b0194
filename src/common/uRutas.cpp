/*
 * Builds every folder path from the two given roots: App and DocumentosSistema fall back to the
 * program file's folder and the system Documents location, and each derived folder appends fixed
 * names to DocumentosBase. Campaigns, Imagenes, Plantillas and Firmas create their last folder on
 * every call through makeOne, while Log goes through CrearCarpetaPrivada; creation failures are
 * not reported.
 */
#include "common/uRutas.h"

#include "common/uArchivosPrivados.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

QString withoutSeparator(QString s) {
    // Keeps a lone "/" so the root folder is never emptied; "/a//" becomes "/a".
    while (s.size() > 1 && s.endsWith('/'))
        s.chop(1);
    return s;
}

/// Creates the folder itself when missing, private (0700; not its parents); failures are not
/// reported.
QString makeOne(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists())
        ::mkdir(QFile::encodeName(withoutSeparator(folder)).constData(), 0700);
    return folder;
}

} // namespace

namespace rutas {

QString ConSeparador(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith('/'))
        return folder;
    return folder + '/';
}

} // namespace rutas

QString TCarpetas::App() const {
    if (!Programa.isEmpty())
        return rutas::ConSeparador(QDir::cleanPath(Programa));
    QString dir = QCoreApplication::applicationDirPath();
    // When applicationDirPath gives nothing, the current folder is used instead.
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return rutas::ConSeparador(dir);
}

QString TCarpetas::DocumentosSistema() const {
    if (!Documentos.isEmpty())
        return withoutSeparator(QDir::cleanPath(Documentos));
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath() + "/Documents";
    return withoutSeparator(docs);
}

QString TCarpetas::DocumentosBase() const {
    return DocumentosSistema() + "/Olvix/Tarvex/";
}

QString TCarpetas::Campaigns() const {
    return makeOne(DocumentosBase() + QString::fromUtf8("Campañas/"));
}

QString TCarpetas::Imagenes() const {
    return makeOne(Campaigns() + "Imagenes/");
}

QString TCarpetas::Plantillas() const {
    return makeOne(DocumentosBase() + "Plantillas/");
}

QString TCarpetas::Firmas() const {
    return makeOne(DocumentosBase() + "Firmas/");
}

QString TCarpetas::Banners() const {
    return DocumentosBase() + "Banners/";
}

QString TCarpetas::Log() const {
    const QString log = DocumentosBase() + "log";
    if (!QDir(log).exists())
        CrearCarpetaPrivada(log);
    return log;
}

QString TCarpetas::Temp() {
    return withoutSeparator(QDir::tempPath());
}
