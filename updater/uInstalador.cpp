/*
 * Updates the program folder from an update description: it waits for the running program to
 * release its single-instance lock, checks and downloads every listed file, swaps the files in and
 * starts the program again. Instalar checks every name and SHA-256 sum before any download,
 * downloads each file into a temporary file inside the program folder, and only then replaces the
 * files one by one, keeping a backup of each old one. If a replacement step fails, the installed
 * files are undone in reverse order and the version file is restored. The original error is then
 * thrown again when everything came back, or EInstalacionIncompleta names what could not be
 * restored. TLimpieza deletes leftover downloads and backups on every exit, and the caller runs
 * EsperarPrograma, then Instalar, then Reiniciar, or ReiniciarAnterior after a failure that
 * changed nothing.
 */
#include "uInstalador.h"

#include "common/uFormato.h"
#include "common/uNombres.h"
#include "common/uRutas.h"
#include "platform/uInstanciaUnica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

/// One file of the update, from its download to its installation.
struct TArchivoUpdate {
    QString nombre; ///< installed name in the program folder
    QString remoto; ///< name downloaded beside supdate.ini
    QString sha256; ///< expected sum, lower-case hexadecimal
    // Path of the downloaded temporary file; it is taken off the cleanup list once it has been
    // renamed into place.
    QString temporal;
    // Backup path, destino plus ".suu-anterior"; set only for files that already existed.
    QString respaldo;
    // Whether the destination existed before installing; deshacer uses it to choose between
    // renaming the backup back and unlinking the new file.
    bool existia = false;
    // Set once the rename into place succeeds and cleared by deshacer after a restore; deshacer
    // only touches files that have it set.
    bool instalado = false;
};

/// Removes the files it lists when it goes out of scope (downloads and backups that are not
/// needed any more, or that a failure left behind).
class TLimpieza {
public:
    // Runs on a normal return and during exception unwinding alike, so temporaries and backups go
    // in both cases; a failed remove is ignored.
    ~TLimpieza() {
        for (const QString& ruta : FRutas)
            QFile::remove(ruta);
    }
    void Agregar(const QString& ruta) { FRutas.append(ruta); }
    // removeAll drops every copy of the path, so a path that was added twice is fully kept.
    void Quitar(const QString& ruta) { FRutas.removeAll(ruta); }

private:
    QStringList FRutas;
};

// Reads errno, so it must be called right after the failing system call, before anything else can
// change errno.
QString errorSistema() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Absolute names are rejected as well as whatever MotivoNombreInvalido reports; any reason becomes
// an EActualizacionError.
void comprobarNombre(const QString& nombre) {
    QString motivo = MotivoNombreInvalido(nombre);
    if (motivo.isEmpty() && QDir::isAbsolutePath(nombre))
        motivo = QStringLiteral("El nombre no puede ser una ruta absoluta.");
    if (!motivo.isEmpty())
        throw EActualizacionError(
            Formato("La actualización nombra el archivo \"%s\", que no se puede instalar: %s",
                    {nombre, motivo}));
}

QFile::Permissions permisosNuevos(bool ejecutable) {
    // Gives rw-r--r--, or rwxr-xr-x for a program; this only applies to files that did not exist
    // before.
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                           QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    if (ejecutable)
        p |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    return p;
}

/// Downloads one file into a temporary file of the program folder, flushed to the disk, and
/// checks its sum. Returns whether its content is a program (ELF or a script).
bool descargarYVerificar(TArchivoUpdate& a, const QString& carpeta, const QString& base,
                         const QString& archivoCA, TLimpieza& limpieza) {
    // The temporary file lives in the program folder so the later rename stays on one filesystem,
    // because rename fails across filesystems.
    QTemporaryFile tmp(carpeta + QStringLiteral(".suu-XXXXXX.descarga"));
    // The file must outlive this object so it can be renamed; TLimpieza removes it if it is never
    // installed.
    tmp.setAutoRemove(false);
    if (!tmp.open())
        throw EActualizacionError(Formato("No se pudo crear un archivo temporal en \"%s\": %s",
                                          {carpeta, tmp.errorString()}));
    a.temporal = tmp.fileName();
    limpieza.Agregar(a.temporal);

    TLimitesDescarga limites;
    // The limit is 512 << 20 = 536870912 bytes, and the download gets 30 * 60 = 1800 seconds in
    // total.
    limites.TamanoMaximo = qint64(512) << 20;
    limites.SegundosTotal = 30 * 60;
    // The remote name is encoded as a single path segment, so "mi archivo.pdf" becomes
    // "mi%20archivo.pdf" and a slash would become %2F.
    const QString url = base + QString::fromLatin1(QUrl::toPercentEncoding(a.remoto));
    DescargarHttps(url, tmp, limites, archivoCA);
    // flush empties Qt's buffer and fsync pushes the bytes to disk before the file can replace an
    // installed one.
    if (!tmp.flush() || ::fsync(tmp.handle()) != 0)
        throw EActualizacionError(
            Formato("No se pudo guardar la descarga de \"%s\": %s", {url, tmp.errorString()}));
    tmp.close();

    QFile f(a.temporal);
    if (!f.open(QIODevice::ReadOnly))
        throw EActualizacionError(
            Formato("No se pudo leer la descarga de \"%s\": %s", {url, f.errorString()}));
    // peek does not move the read position, so the hash below still covers the file from its first
    // byte.
    const QByteArray inicio = f.peek(4);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        throw EActualizacionError(
            Formato("No se pudo leer la descarga de \"%s\": %s", {url, f.errorString()}));
    // toHex yields lower-case digits, which match the expected sum after it was lower-cased in
    // Instalar.
    const QString suma = QString::fromLatin1(hash.result().toHex());
    if (suma != a.sha256)
        throw EActualizacionError(Formato("La suma SHA-256 del archivo \"%s\" descargado no "
                                          "coincide con la de la descripción de la actualización",
                                          {a.nombre}));
    // The ELF magic or a "#!" line marks a program; this only decides the permissions of a new
    // file.
    return inicio == QByteArray("\x7f"
                                "ELF",
                                4) ||
           inicio.startsWith("#!");
}

/// Puts back the files installed so far in the program folder `carpeta`; the names of those that
/// could not be restored.
QStringList deshacer(std::vector<TArchivoUpdate>& archivos, const QString& carpeta) {
    QStringList fallidos;
    // The files are undone newest first. An existing file gets its backup renamed back over it,
    // and a new file is unlinked. A file that fails keeps instalado set and is reported.
    for (auto it = archivos.rbegin(); it != archivos.rend(); ++it) {
        if (!it->instalado)
            continue;
        const QByteArray destino = QFile::encodeName(carpeta + it->nombre);
        const bool ok = it->existia ? ::rename(QFile::encodeName(it->respaldo).constData(),
                                               destino.constData()) == 0
                                    : ::unlink(destino.constData()) == 0;
        if (ok)
            it->instalado = false;
        else
            fallidos.append(it->nombre);
    }
    return fallidos;
}

} // namespace

TInstalador::TInstalador(const TOpcionesInstalador& opciones)
    : FOpciones(opciones), FUpdater(FEntorno) {
    // Gives the updater's downloads the extra certificate-authority file from the options.
    FUpdater.SetArchivoCA(opciones.ArchivoCA);
}

void TInstalador::EsperarPrograma() const {
    const QString bloqueo = TInstanciaUnica(QStringLiteral("tarvex")).RutaBloqueo();
    QElapsedTimer reloj;
    reloj.start();
    // The lock is polled every 200 ms. With SegundosEspera 60 it gives up after 60000 ms; with 0
    // it fails at the first check while the lock is still in use.
    while (TInstanciaUnica::EnUso(bloqueo)) {
        if (reloj.elapsed() >= qint64(FOpciones.SegundosEspera) * 1000)
            throw EActualizacionError(QStringLiteral(
                "Tarvex Mailing sigue abierto. Ciérrelo y vuelva a intentar la actualización."));
        QThread::msleep(200);
    }
}

QString TInstalador::nombreEjecutable() const {
    const QString main = FUpdater.Ejecutable().trimmed();
    // A blank or whitespace-only executable name falls back to "tarvex".
    return main.isEmpty() ? QStringLiteral("tarvex") : main;
}

TResultadoInstalacion TInstalador::Instalar() {
    const QString base = FUpdater.DireccionActualizacion();
    if (!base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw EActualizacionError(
            Formato("La dirección de actualización \"%s\" no usa https; las actualizaciones "
                    "solo se descargan por https",
                    {base}));
    const QString instalada = FUpdater.VersionUltimaActualizacion();
    if (FUpdater.ExisteActualizacion()) {
        FUpdater.Refresh();
    } else {
        // When there is no update, both versions must still parse; otherwise the result is an
        // error instead of AlDia.
        if (!LeerVersion(FUpdater.VersionINI()))
            throw EActualizacionError(
                Formato("La versión que ofrece el servidor (\"%s\") no es válida",
                        {FUpdater.VersionINI()}));
        if (!LeerVersion(instalada))
            throw EActualizacionError(
                Formato("La versión instalada (\"%s\") que indica \"%s\" no es válida",
                        {instalada, FUpdater.VersionFile()}));
        return TResultadoInstalacion::AlDia;
    }

    // Every name and sum is checked before anything is downloaded.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    std::vector<TArchivoUpdate> archivos;
    for (int i = 0; i < FUpdater.TotalBins(); ++i) {
        TArchivoUpdate a;
        a.nombre = FUpdater.Bins().at(i);
        a.remoto = FUpdater.Bin(i);
        comprobarNombre(a.nombre);
        comprobarNombre(a.remoto);
        // The expected sum is read from the SHA256 section under the installed name, then trimmed
        // and lower-cased so an upper-case sum still passes the 64-digit check.
        a.sha256 =
            FUpdater.iniUpdate().ReadString(QStringLiteral("SHA256"), a.nombre).trimmed().toLower();
        if (!hex.match(a.sha256).hasMatch())
            throw EActualizacionError(
                Formato("La descripción de la actualización no da una suma SHA-256 válida para "
                        "el archivo \"%s\"",
                        {a.nombre}));
        archivos.push_back(a);
    }
    // The executable name is checked here, so an unusable name fails while nothing has changed
    // yet.
    comprobarNombre(nombreEjecutable());

    TLimpieza limpieza;
    std::vector<QFile::Permissions> permisos;
    // Every file is downloaded and verified before any replacement. A failed download or sum
    // therefore throws with nothing installed, and limpieza deletes the downloaded files.
    for (TArchivoUpdate& a : archivos) {
        const bool programa =
            descargarYVerificar(a, FEntorno.Carpetas.App(), base, FOpciones.ArchivoCA, limpieza);
        const QString destino = FEntorno.Carpetas.App() + a.nombre;
        a.existia = QFileInfo::exists(destino);
        // An existing file keeps its current mode; a new file gets permisosNuevos.
        permisos.push_back(a.existia ? QFile::permissions(destino) : permisosNuevos(programa));
    }

    // Everything is here and verified: install file by file, keeping the old ones until the end.
    const QString rutaVersion = FEntorno.Carpetas.App() + FUpdater.VersionFile();
    // The old bytes of the version file are kept for the rollback; a read failure here throws
    // before any file is touched.
    std::optional<QByteArray> versionAnterior;
    if (QFileInfo::exists(rutaVersion)) {
        QFile f(rutaVersion);
        if (!f.open(QIODevice::ReadOnly))
            throw EActualizacionError(
                Formato("No se pudo leer el archivo \"%s\": %s", {rutaVersion, f.errorString()}));
        versionAnterior = f.readAll();
    }
    try {
        for (size_t i = 0; i < archivos.size(); ++i) {
            TArchivoUpdate& a = archivos[i];
            const QString destino = FEntorno.Carpetas.App() + a.nombre;
            // The mode is set on the temporary file so the file appears under its final name
            // already with that mode.
            if (!QFile::setPermissions(a.temporal, permisos[i]))
                throw EActualizacionError(
                    Formato("No se pudieron poner los permisos de \"%s\"", {a.nombre}));
            if (a.existia) {
                a.respaldo = destino + QStringLiteral(".suu-anterior");
                // A stale backup is removed first, because link fails when its target already
                // exists.
                QFile::remove(a.respaldo);
                limpieza.Agregar(a.respaldo);
                // A hard link keeps the old content under the backup name without copying it, and
                // a copy is the fallback when linking fails. The backup is already on the cleanup
                // list, so it is deleted after a successful install.
                if (::link(QFile::encodeName(destino).constData(),
                           QFile::encodeName(a.respaldo).constData()) != 0 &&
                    !QFile::copy(destino, a.respaldo))
                    throw EActualizacionError(Formato(
                        "No se pudo guardar una copia de \"%s\" antes de reemplazarlo", {destino}));
            }
            // rename swaps destino in one step; until it succeeds the old file stays in place.
            if (::rename(QFile::encodeName(a.temporal).constData(),
                         QFile::encodeName(destino).constData()) != 0)
                throw EActualizacionError(Formato("No se pudo reemplazar el archivo \"%s\": %s",
                                                  {destino, errorSistema()}));
            limpieza.Quitar(a.temporal);
            a.instalado = true;
        }
        // The version and date are recorded only after every file is in place; a failure here also
        // goes to the rollback.
        FUpdater.SetVersionUltimaActualizacion(FUpdater.VersionINI().trimmed());
        // When FechaINI falls on the day compared here, the current time is recorded instead.
        const QDateTime fecha = FUpdater.FechaINI().date() == QDate(1899, 12, 30)
                                    ? QDateTime::currentDateTime()
                                    : FUpdater.FechaINI();
        FUpdater.SetFechaUltimaActualizacion(fecha);
    } catch (const std::exception& e) {
        QStringList fallidos = deshacer(archivos, FEntorno.Carpetas.App());
        bool versionRestaurada = true;
        // The saved bytes are written back, or the version file is removed if none existed before.
        if (versionAnterior) {
            QFile f(rutaVersion);
            versionRestaurada = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                                f.write(*versionAnterior) == versionAnterior->size();
        } else if (QFileInfo::exists(rutaVersion)) {
            versionRestaurada = QFile::remove(rutaVersion);
        }
        if (!versionRestaurada)
            fallidos.append(FUpdater.VersionFile());
        // Everything came back, so the original error is thrown again; main then reports that
        // nothing changed and starts the old program.
        if (fallidos.isEmpty())
            throw;
        // The backups of files whose restore failed stay on disk. A new file has an empty
        // respaldo, so Quitar does nothing for it.
        for (const TArchivoUpdate& a : archivos)
            if (a.instalado)
                limpieza.Quitar(a.respaldo); // the only copy of the old file now
        // For example: "<original message>. No se pudieron restaurar los archivos: a, b".
        throw EInstalacionIncompleta(
            Formato("%s. No se pudieron restaurar los archivos: %s",
                    {QString::fromUtf8(e.what()), fallidos.join(QStringLiteral(", "))}));
    }
    return TResultadoInstalacion::Instalada;
}

void TInstalador::Reiniciar() const {
    // The name is checked again, because Reiniciar may run without Instalar having checked it.
    comprobarNombre(nombreEjecutable());
    iniciar(FEntorno.Carpetas.App() + nombreEjecutable());
}

void TInstalador::ReiniciarAnterior() const {
    // The description may have named a program of the new version, or an unsafe name: the
    // program that is there stays the one to start, "tarvex" otherwise.
    QString nombre = nombreEjecutable();
    try {
        // An unusable name, or one that is not an existing file in the program folder, falls back
        // to "tarvex".
        comprobarNombre(nombre);
        if (!QFileInfo(FEntorno.Carpetas.App() + nombre).isFile())
            nombre = QStringLiteral("tarvex");
    } catch (const EActualizacionError&) {
        nombre = QStringLiteral("tarvex");
    }
    iniciar(FEntorno.Carpetas.App() + nombre);
}

void TInstalador::iniciar(const QString& programa) const {
    QProcess proceso;
    proceso.setProgram(programa);
    proceso.setWorkingDirectory(FEntorno.Carpetas.App());
    proceso.setStandardInputFile(QProcess::nullDevice());
    // startDetached lets the program keep running after the updater exits; its standard input is
    // the null device and it starts in the program folder.
    if (!proceso.startDetached())
        throw EActualizacionError(
            Formato("No se pudo iniciar \"%s\": %s", {programa, proceso.errorString()}));
}
