/*
 * Creates folders and files that only their owner can read, using POSIX calls. Folders get mode
 * 0700, whole files are written atomically through QSaveFile with owner read and write, and a
 * line-by-line file is opened with mode 0600. CrearCarpetaPrivada is the common first step before
 * any file is opened. RestringirPermisos narrows an existing path but refuses to act on a symbolic
 * link. Failures are reported by return value, except in TArchivoPrivado, which raises
 * ETarvexError with the system's error text.
 */
#include "common/uArchivosPrivados.h"

#include "platform/uExcepcion.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Razon(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

constexpr QFile::Permissions kArchivo = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

bool CrearCarpetaPrivada(const QString& ACarpeta) {
    const QString limpia = QDir::cleanPath(QFileInfo(ACarpeta).absoluteFilePath());
    if (QFileInfo(limpia).isDir())
        return true;
    // From the first missing ancestor down, each made with 0700 (the umask cannot widen it).
    const QStringList partes = limpia.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString ruta;
    for (const QString& parte : partes) {
        ruta += QLatin1Char('/') + parte;
        if (QFileInfo(ruta).isDir())
            continue;
        const QByteArray nativa = QFile::encodeName(ruta);
        // A failed mkdir is accepted when the folder exists after all.
        if (::mkdir(nativa.constData(), 0700) != 0 && !QFileInfo(ruta).isDir())
            return false;
    }
    return QFileInfo(limpia).isDir();
}

bool AbrirArchivoPrivado(QSaveFile& AArchivo) {
    // Its result is ignored; a missing folder shows up as the failed open.
    CrearCarpetaPrivada(QFileInfo(AArchivo.fileName()).absolutePath());
    if (!AArchivo.open(QIODevice::WriteOnly))
        return false;
    // The temporary file is the one renamed over the old file: its mode is the file's.
    if (!AArchivo.setPermissions(kArchivo)) {
        AArchivo.cancelWriting();
        return false;
    }
    return true;
}

bool EscribirArchivoPrivado(const QString& ARuta, const QByteArray& ADatos, QString* AError) {
    QSaveFile f(ARuta);
    // A short write or a failed commit leaves the old file unchanged, and the error text comes
    // from the QSaveFile.
    if (!AbrirArchivoPrivado(f) || f.write(ADatos) != ADatos.size() || !f.commit()) {
        if (AError)
            *AError = f.errorString();
        return false;
    }
    return true;
}

bool RestringirPermisos(const QString& ARuta) {
    struct stat st {};
    const QByteArray nativa = QFile::encodeName(ARuta);
    // A path that cannot be examined counts as nothing to restrict.
    if (::lstat(nativa.constData(), &st) != 0)
        return true;
    // A symbolic link is refused rather than having its target's mode changed.
    if (S_ISLNK(st.st_mode))
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    // Only the owner's bits are kept, so mode 0644 becomes 0600.
    return ::chmod(nativa.constData(), st.st_mode & 0700) == 0;
}

TArchivoPrivado::TArchivoPrivado(const QString& ARuta) : FRuta(ARuta) {
    const QString carpeta = QFileInfo(ARuta).absolutePath();
    if (!CrearCarpetaPrivada(carpeta))
        throw ETarvexError(QString::fromUtf8("No se pudo crear la carpeta \"%1\": %2. Revise que "
                                             "pueda escribir en ella.")
                               .arg(carpeta, Razon(errno)));
    // O_TRUNC empties an existing file, and O_CLOEXEC keeps the descriptor out of child processes.
    FFd = ::open(QFile::encodeName(ARuta).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                 0600);
    if (FFd < 0)
        throw ETarvexError(
            QString::fromUtf8("No se pudo escribir el archivo \"%1\": %2. Revise que "
                              "pueda escribir en su carpeta.")
                .arg(ARuta, Razon(errno)));
    ::fchmod(FFd, 0600); // a file that existed keeps no wider rights
}

TArchivoPrivado::~TArchivoPrivado() {
    if (FFd >= 0)
        ::close(FFd);
}

void TArchivoPrivado::EscribirLinea(const QString& ATexto) {
    const QByteArray bytes = ATexto.toUtf8() + '\n';
    qsizetype hecho = 0;
    while (hecho < bytes.size()) {
        // write may take only part of the buffer, so the loop goes on from where it stopped and
        // retries after EINTR.
        const ssize_t n = ::write(FFd, bytes.constData() + hecho, size_t(bytes.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        // Writing zero bytes is treated as a failure so the loop cannot spin forever.
        if (n <= 0)
            throw ETarvexError(QString::fromUtf8("No se pudo escribir el archivo \"%1\": %2.")
                                   .arg(FRuta, Razon(errno)));
        hecho += n;
    }
}
