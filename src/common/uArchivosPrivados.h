#pragma once
// What the program writes under the user's Documents folder belongs to the user alone: folders
// 0700, files 0600, whatever the umask says. Every writer of settings, lists, templates,
// signatures and pictures goes through these.
#include <QByteArray>
#include <QString>

class QSaveFile;

/// Makes the folder and its missing parents, each new one with mode 0700 (folders that exist are
/// left as they are). True when the folder exists afterwards.
bool CrearCarpetaPrivada(const QString& ACarpeta);

/// Opens `AArchivo` for writing; its temporary file, and so the file once committed, has mode
/// 0600. The folder is made (private) when missing. False with the reason in the file's
/// errorString().
bool AbrirArchivoPrivado(QSaveFile& AArchivo);

/// Writes the whole file atomically (a temporary file beside it, renamed over it) with mode
/// 0600. False with the reason in `AError`; the old file then stays as it was.
bool EscribirArchivoPrivado(const QString& ARuta, const QByteArray& ADatos,
                            QString* AError = nullptr);

/// Narrows an existing file to 0600 or folder to 0700 when others may reach it; never widens.
/// True when it is private afterwards (or does not exist).
bool RestringirPermisos(const QString& ARuta);

/// A text file written anew line by line (UTF-8), 0600 from its creation; its folder is made
/// (private) when missing. Errors raise ETarvexError with a Spanish message naming the file.
class TArchivoPrivado {
public:
    explicit TArchivoPrivado(const QString& ARuta);
    ~TArchivoPrivado();
    TArchivoPrivado(const TArchivoPrivado&) = delete;
    TArchivoPrivado& operator=(const TArchivoPrivado&) = delete;

    /// Writes the text and a line break.
    void EscribirLinea(const QString& ATexto);
    QString Ruta() const { return FRuta; }

private:
    QString FRuta;
    int FFd = -1;
};
