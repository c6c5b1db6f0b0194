#pragma once
// The updater hook: the local version file "version.dat", the update description "supdate.ini",
// the base address of the update files "suu.dat" (all three in the program folder), the version
// hint of the main window, and the start of the updater program "suu".
//
// The update files are fetched over https only, with the server's certificate verified; the
// updater program (updater/) installs them after checking each file's SHA-256 sum.
#include "common/uEntorno.h"
#include "platform/uExcepcion.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

/// A failure of the updater: a file that cannot be read or written, a download that failed, an
/// address that is not https. The message is in Spanish, ready to be shown.
class EActualizacionError : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// An INI text read the way the update description is written: "[Seccion]" lines, "clave=valor"
/// lines ("clave" alone is a key without a value), comment lines beginning with ";" or "#".
/// Section and key names compare without regard
/// to case; blanks around names and values are dropped, and one pair of matching quotes around a
/// value too. A key given twice keeps its first value; a section given twice adds its new keys.
/// The text is UTF-8 (Windows-1252 when it is not valid UTF-8).
class TIniTexto {
public:
    TIniTexto() = default;
    static TIniTexto Analizar(const QByteArray& bytes);

    bool SectionExists(const QString& seccion) const;
    bool ValueExists(const QString& seccion, const QString& clave) const;
    /// The value, or `predeterminado` when the section or the key is missing.
    QString ReadString(const QString& seccion, const QString& clave,
                       const QString& predeterminado = {}) const;
    /// The key names of a section in the order they first appear (empty when it is missing).
    QStringList ReadSection(const QString& seccion) const;

private:
    struct TSeccion {
        QString nombre;
        std::vector<std::pair<QString, QString>> valores;
    };
    const TSeccion* buscar(const QString& seccion) const;
    std::vector<TSeccion> FSecciones;
};

/// An INI file read again at every call (a missing or unreadable file reads as empty).
class TIniArchivo {
public:
    explicit TIniArchivo(const QString& AFileName) : FFileName(AFileName) {}
    QString FileName() const { return FFileName; }
    /// The file's content now.
    TIniTexto Leer() const;

    bool SectionExists(const QString& seccion) const { return Leer().SectionExists(seccion); }
    QString ReadString(const QString& seccion, const QString& clave,
                       const QString& predeterminado = {}) const {
        return Leer().ReadString(seccion, clave, predeterminado);
    }
    QStringList ReadSection(const QString& seccion) const { return Leer().ReadSection(seccion); }

private:
    QString FFileName;
};

/// The numbers of a version text ("2.1.0.5"): digits separated by single points, blanks around
/// the text ignored. Nothing when the text is not such a version.
std::optional<std::vector<QString>> LeerVersion(const QString& version);

/// Compares two version texts number by number (1.2.3.10 is newer than 1.2.3.4, 1.3 newer than
/// 1.2.9.9; missing numbers count as 0, so 1.2 equals 1.2.0.0; numbers of any length). Negative
/// when `a` is older, 0 when equal, positive when newer; nothing when either does not read.
std::optional<int> CompararVersiones(const QString& a, const QString& b);

/// A date as the program writes it: the user's short date format with a four-digit year
/// (es_MX: "dd/MM/yyyy").
QString TextoFechaCorta(const QDate& fecha);
/// Reads a date written in the user's short date format. Accepted: the form TextoFechaCorta
/// writes, the locale's own short format (a two-digit year counts as 20yy), day and month with
/// one or two digits, and "yyyy-MM-dd". An invalid date when none of them reads.
QDate LeerFechaCorta(const QString& texto);

/// The limits of one download.
struct TLimitesDescarga {
    qint64 TamanoMaximo = 1 << 20; ///< bytes after decompression
    int SegundosConexion = 15;     ///< to connect, TLS handshake included
    int SegundosSinDatos = 20;     ///< the longest wait without receiving anything
    int SegundosTotal = 60;        ///< the whole download
};

/// Downloads `url` by GET into `destino`. Only https: the address and every redirect must be
/// https; the server's certificate chain and host name are verified, TLS 1.2 or later;
/// compressed responses are accepted. `archivoCA` names a file of further certificate
/// authorities to trust besides the system's (tests' local servers); it never turns verification
/// off. Raises EActualizacionError when the address is not https, the transfer fails, the server
/// answers other than 200, or the download passes the limits; `destino` may then hold part of it.
/// The watch of its waits runs on a thread of `AEjecutor` (null: TEjecutor::Predeterminado()).
void DescargarHttps(const QString& url, QIODevice& destino, const TLimitesDescarga& limites,
                    const QString& archivoCA = {}, TEjecutor* AEjecutor = nullptr);
/// The same, into memory.
QByteArray DescargarHttps(const QString& url, const TLimitesDescarga& limites,
                          const QString& archivoCA = {}, TEjecutor* AEjecutor = nullptr);

/// The updater program's absolute path: the environment's program folder followed by "suu".
QString RutaActualizador(const TEntorno& AEntorno);

/// The updater class. Every file lies in the environment's program folder.
class TOlxUpdater {
public:
    /// Nothing is read or downloaded. The updater program is started by the environment's
    /// launcher.
    explicit TOlxUpdater(const TEntorno& AEntorno);
    virtual ~TOlxUpdater();
    TOlxUpdater(const TOlxUpdater&) = delete;
    TOlxUpdater& operator=(const TOlxUpdater&) = delete;

    /// The update description "supdate.ini" in the program folder.
    const TIniArchivo& iniUpdate() const { return FIniUpdate; }
    /// The key names of [Bin], loaded by Refresh.
    const QStringList& Bins() const { return FBins; }
    /// "version.dat".
    QString VersionFile() const { return FVersionFile; }
    /// [Update] Version, loaded by CargarVersionINI (empty when missing).
    QString VersionINI() const { return FVersionINI; }
    /// [Update] Fecha, loaded by CargarVersionINI (30 December 1899 when it does not read).
    QDateTime FechaINI() const { return FFechaINI; }

    /// Line 2 of "version.dat" as a date. 1 January of the year 100 when the file is missing or
    /// the line does not read as a date; raises EActualizacionError when the file has fewer than
    /// two lines or cannot be read.
    QDateTime FechaUltimaActualizacion() const;
    /// Line 2 := the date (a file without lines first gets "0" and "Fecha", a file with one line
    /// gets "Fecha"); the other lines stay. Raises EActualizacionError when it cannot write.
    void SetFechaUltimaActualizacion(const QDateTime& fecha);
    /// Line 1 of "version.dat"; "0" when the file is missing. Raises EActualizacionError for an
    /// empty file or one that cannot be read.
    QString VersionUltimaActualizacion() const;
    /// Line 1 := the text (the only line of a file without lines). Raises when it cannot write.
    void SetVersionUltimaActualizacion(const QString& version);

    /// The content of "suu.dat", trimmed. Raises EActualizacionError when it cannot be read.
    QString DireccionActualizacion() const;
    /// [EXE] Main, empty when missing.
    QString Ejecutable() const;
    int TotalBins() const { return int(FBins.size()); }
    /// The value in [Bin] of the key at `indice` of Bins; the key itself when the value is
    /// missing or empty. Raises EActualizacionError for a position outside Bins.
    QString GetBin(int indice) const;
    QString Bin(int indice) const { return GetBin(indice); }

    /// Starts the updater program by its absolute path (RutaActualizador of the environment),
    /// without arguments. True when it started; otherwise false with the reason in LastMsgError.
    /// The caller ends the program afterwards either way.
    bool AbrirSUpdate();
    QString LastMsgError() const { return FLastMsgError; }

    /// FechaINI := [Update] Fecha read as "dd/mm/yyyy"; VersionINI := [Update] Version.
    void CargarVersionINI();
    /// Downloads the update description from DireccionActualizacion followed by "supdate.ini"
    /// into the program folder (replacing the old one only once the download is complete), runs
    /// CargarVersionINI, and says whether the offered version is newer than the installed one
    /// (false when either version does not read). Raises EActualizacionError on every failure.
    virtual bool ExisteActualizacion();
    /// Empties Bins, runs CargarVersionINI and loads into Bins the key names of [Bin].
    void Refresh();

    /// A file of further certificate authorities trusted by ExisteActualizacion (the updater
    /// program's tests run a local server with a certificate of their own).
    void SetArchivoCA(const QString& archivo) { FArchivoCA = archivo; }
    QString ArchivoCA() const { return FArchivoCA; }

private:
    QString rutaVersion() const;
    /// The lines of "version.dat"; nothing when the file does not exist.
    std::optional<QStringList> leerLineasVersion() const;
    void escribirLineasVersion(const QStringList& lineas);

    TIniArchivo FIniUpdate;
    QStringList FBins;
    QString FVersionFile;
    QString FVersionINI;
    QDateTime FFechaINI;
    QString FLastMsgError;
    QString FArchivoCA;
    const TEntorno& FEntorno;
};

/// The hint of the main window's version label.
struct TPistaVersion {
    QString Texto;
    bool Error = false; ///< the label's text is then shown in red
};
/// "Última actualización: <date as dd mmm yyyy, the month in Spanish> (<version>)", or
/// "Última actualización: (<version>)" when no date is known; when reading "version.dat" fails,
/// "Ocurrió un problema al buscar una actualización: <the reason>" with Error set.
TPistaVersion PistaVersion(const TOlxUpdater& updater);
