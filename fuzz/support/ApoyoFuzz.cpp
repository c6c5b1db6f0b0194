/*
 * Gives every harness one private temporary folder, made on first use and shared by all calls,
 * writes inputs into it, names the program and source folders, and starts the Qt application once,
 * with HOME, XDG_RUNTIME_DIR and the documents folder all pointed into that folder.
 */
#include "ApoyoFuzz.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdlib>

namespace apoyofuzz {

namespace {

// A function-local static, so the folder is created on the first call and every later call returns
// the same one.
QTemporaryDir& Temporal() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tarvex-fuzz-XXXXXX"));
    return dir;
}

} // namespace

QString Carpeta() {
    return Temporal().path();
}

QString CarpetaPrograma() {
    const QString env = qEnvironmentVariable("TARVEX_BIN_DIR");
    QString r = env.isEmpty() ? QString::fromUtf8(TARVEX_FUZZ_BIN_DIR_DEFAULT) : env;
    // The separator is added only when missing, so callers can append a file name directly.
    if (!r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return r;
}

QString CarpetaFuentes() {
    return QString::fromUtf8(TARVEX_FUZZ_SOURCE_DIR_DEFAULT);
}

QString Escribir(const uint8_t* datos, size_t tamano, const QString& nombre) {
    const QString ruta = Carpeta() + QLatin1Char('/') + nombre;
    QFile f(ruta);
    // When the file cannot be opened nothing is written, but the path is still returned.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(datos), qint64(tamano));
    return ruta;
}

void IniciarQt(bool grafica) {
    // A second call returns at once; the environment below is set before the application is built
    // because Qt reads QT_QPA_PLATFORM when it starts.
    if (QCoreApplication::instance())
        return;
    const QByteArray home = QFile::encodeName(Carpeta());
    setenv("HOME", home.constData(), 1);
    setenv("XDG_RUNTIME_DIR", home.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QDir(Carpeta()).mkpath(QStringLiteral("Documents"));
    // Static because the application keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char nombre[] = "tarvex-fuzz";
    static char* argv[] = {nombre, nullptr};
    // Kept for the life of the process (QCoreApplication::instance() holds it) and never
    // destroyed: destroying it in the exit handlers, after Qt's own statics made since are
    // gone, crashes.
    if (grafica)
        new QGuiApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
}

} // namespace apoyofuzz
