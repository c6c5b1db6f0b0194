#include "common/uRutas.h"

#include "common/uArchivosPrivados.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mutex>

#include <sys/stat.h>

namespace rutas {
namespace {

std::mutex gMutex;
QString gApp;
QString gDocumentos;

QString withoutSeparator(QString s) {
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

QString ConSeparador(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith('/'))
        return folder;
    return folder + '/';
}

QString App() {
    {
        std::lock_guard lock(gMutex);
        if (!gApp.isEmpty())
            return gApp;
    }
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return ConSeparador(dir);
}

void SetApp(const QString& folder) {
    std::lock_guard lock(gMutex);
    gApp = folder.isEmpty() ? QString() : ConSeparador(QDir::cleanPath(folder));
}

QString DocumentosSistema() {
    {
        std::lock_guard lock(gMutex);
        if (!gDocumentos.isEmpty())
            return gDocumentos;
    }
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath() + "/Documents";
    return withoutSeparator(docs);
}

void SetDocumentosSistema(const QString& folder) {
    std::lock_guard lock(gMutex);
    gDocumentos = folder.isEmpty() ? QString() : withoutSeparator(QDir::cleanPath(folder));
}

QString DocumentosBase() {
    return DocumentosSistema() + "/Olvix/Tarvex/";
}

QString Campaigns() {
    return makeOne(DocumentosBase() + QString::fromUtf8("Campañas/"));
}

QString Imagenes() {
    return makeOne(Campaigns() + "Imagenes/");
}

QString Plantillas() {
    return makeOne(DocumentosBase() + "Plantillas/");
}

QString Firmas() {
    return makeOne(DocumentosBase() + "Firmas/");
}

QString Banners() {
    return DocumentosBase() + "Banners/";
}

QString Log() {
    const QString log = DocumentosBase() + "log";
    if (!QDir(log).exists())
        CrearCarpetaPrivada(log);
    return log;
}

QString Temp() {
    return withoutSeparator(QDir::tempPath());
}

} // namespace rutas
