/*
 * Creates folders and files readable only by their owner, using POSIX calls. Missing parent
 * folders are made 0700 from the top down. TArchivoPrivado opens its file truncated with mode 0600
 * and writes UTF-8 lines through the raw descriptor. Every failure raises ETarvexError with the
 * system's reason text.
 */
#include "transfer/uArchivoPrivado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Razon(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void CrearCarpetaPrivada(const QString& ACarpeta) {
    const QString carpeta = QDir::cleanPath(QFileInfo(ACarpeta).absoluteFilePath());
    if (QFileInfo(carpeta).isDir())
        return;
    // The recursion first creates the parents, so the mkdir below always has an existing parent.
    // It stops at the first folder that already exists, and that folder's rights are not changed.
    CrearCarpetaPrivada(QFileInfo(carpeta).absolutePath());
    // EEXIST is accepted, so a folder made by someone else between the check and this call is not
    // an error.
    if (::mkdir(QFile::encodeName(carpeta).constData(), 0700) != 0 && errno != EEXIST)
        throw ETarvexError(QString::fromUtf8("No se pudo crear la carpeta \"%1\": %2. Revise que "
                                             "pueda escribir en ella.")
                               .arg(carpeta, Razon(errno)));
}

bool HacerPrivado(const QString& AArchivo) {
    return ::chmod(QFile::encodeName(AArchivo).constData(), 0600) == 0;
}

TArchivoPrivado::TArchivoPrivado(const QString& ARuta) : FRuta(ARuta) {
    CrearCarpetaPrivada(QFileInfo(ARuta).absolutePath());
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
    // A write may take only part of the buffer, so the loop resumes at the offset written. EINTR
    // is retried, and a zero or failed write throws.
    while (hecho < bytes.size()) {
        const ssize_t n = ::write(FFd, bytes.constData() + hecho, size_t(bytes.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ETarvexError(QString::fromUtf8("No se pudo escribir el archivo \"%1\": %2.")
                                   .arg(FRuta, Razon(errno)));
        hecho += n;
    }
}
