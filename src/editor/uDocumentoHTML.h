#pragma once
// The document of the HTML editor, without widgets: reading HTML files (character encoding and
// pictures), the editor's own picture store, writing HTML files with their pictures in the
// "<name>_files" folder beside them, and the emptiness test of a message body.
//
// Pictures are never read lazily from disk: when a file is loaded, every picture it refers to by
// a data: URL or by a relative path that stays inside the file's folder is read into the store at
// once; the document then names each picture by a store key and shows it from the store. Any other
// picture reference stays unresolved (shown as a placeholder, never read and never saved).
#include "platform/uExcepcion.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextDocument>

/// A file that could not be read or written.
class EArchivoHTML : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// Decodes the bytes of an HTML file: the byte-order mark when there is one, else the charset
/// named by a meta element, else UTF-8; bytes that are not valid in the encoding so found (UTF-8
/// when none is named) are read as Windows-1252.
QString DecodificarHTML(const QByteArray& bytes);

/// The largest picture the editor takes: its file, its sides and its pixels once decoded (about
/// 128 MiB at four bytes a pixel, Qt's own decoding limit).
constexpr qsizetype kBytesImagenMax = 20 * 1024 * 1024;
constexpr int kLadoImagenMax = 10000;
constexpr qint64 kPixelesImagenMax = 32 * 1000 * 1000;

/// True when the bytes are a picture this program decodes within the limits above; the
/// picture is then in `imagen` (when given). The size is read from the header first, so an
/// oversized picture is refused without being decoded.
bool ImagenAceptable(const QByteArray& bytes, QImage* imagen = nullptr);
/// The format of the picture bytes, as a file extension ("png", "jpg", "gif"...); empty when
/// they are no picture Qt knows.
QString FormatoImagen(const QByteArray& bytes);
/// True when a decoded picture is within the limits above.
bool ImagenAceptable(const QImage& imagen);

/// The pictures of one editor: key (the name the document uses) -> the picture's bytes, kept as
/// read so that saving writes them back unchanged.
class TAlmacenImagenes {
public:
    /// Adds a picture and returns the key under which it is kept: `nombre` when that key is free
    /// or already holds the same bytes, else `nombre` with a number added before the extension.
    QString Agregar(const QString& nombre, const QByteArray& bytes);
    /// Makes `alias` a second key of the picture kept under `clave` (nothing when it has none).
    void Alias(const QString& clave, const QString& alias);
    bool Contiene(const QString& clave) const;
    QByteArray Bytes(const QString& clave) const;
    /// The decoded picture (decoded once); a null image when the bytes are not a picture.
    QImage Imagen(const QString& clave) const;
    /// The file extension that suits the picture's format ("png", "jpg", "gif", ...).
    QString Extension(const QString& clave) const;
    void Limpiar();
    int Cantidad() const { return int(FEntradas.size()); }

private:
    struct TEntrada {
        QByteArray bytes;
        mutable QImage imagen;
        mutable bool decodificada = false;
    };
    /// What Agregar knows of the numbered keys of one name: every number below `siguiente` is
    /// taken, and `conBytes` has the smallest of them holding given bytes. Each number is looked
    /// at once, however many pictures share the name.
    struct TFamilia {
        int siguiente = 2;
        QHash<QByteArray, int> conBytes;
    };
    static QString Normalizar(const QString& clave);
    QHash<QString, TEntrada> FEntradas;
    QHash<QString, TFamilia> FFamilias;
};

/// The editor's document: pictures come from its store only.
class TDocumentoHTML : public QTextDocument {
    Q_OBJECT
public:
    explicit TDocumentoHTML(TAlmacenImagenes* almacen, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    TAlmacenImagenes* FAlmacen;
};

/// The distinct picture names of a document, in document order: its pictures, then the
/// background pictures of its tables and cells.
QStringList NombresImagenes(const QTextDocument& documento);

/// Gives every picture named `de` in the document the name `a` (format changes only).
void RenombrarImagenes(QTextDocument& documento, const QHash<QString, QString>& nombres);

/// Reads into the store the pictures that the document names and the store lacks: data: URLs, and
/// (when `carpeta` is not empty) relative paths that stay inside `carpeta`. When `renombrar` is
/// set, each picture read is renamed in the document to its store key (a data: URL gets a short
/// key of its own); otherwise the name it has becomes its key.
///
/// A picture that cannot be decoded, or passes the limits of ImagenAceptable, is refused: it is
/// not stored (so it is never written on save); a refused data: URL is also taken out of the
/// document, where it would be written back as text. Returns the number of pictures refused.
int ResolverImagenes(QTextDocument& documento, TAlmacenImagenes& almacen, const QString& carpeta,
                     bool renombrar);

/// The document as HTML text, with picture names replaced as `nombres` says (a copy is exported;
/// the document is not touched).
QString ExportarHTML(const QTextDocument& documento, const QHash<QString, QString>& nombres = {});

/// Result of writing an HTML file: the written text and the name every stored picture got
/// (store key -> path relative to the file's folder).
struct TResultadoGuardar {
    QString html;
    QHash<QString, QString> nombres;
};

/// Writes the document to `archivo` as UTF-8 without a byte-order mark. The stored pictures go
/// into the folder "<name without extension>_files" beside it, written before the HTML, and the
/// HTML refers to them by relative path; unresolved pictures keep their name. Every file is
/// written atomically. Raises EArchivoHTML when a file cannot be written.
TResultadoGuardar GuardarArchivoHTML(const QTextDocument& documento,
                                     const TAlmacenImagenes& almacen, const QString& archivo);

/// Reads an HTML file (decoded as DecodificarHTML says). Raises EArchivoHTML when it cannot be
/// read.
QString LeerArchivoHTML(const QString& archivo);

/// Replaces the document by HTML text already checked, keeping the background pictures of its
/// tables on the tables.
void FijarHTML(QTextDocument& documento, const QString& html);

/// Loads HTML text into the document, replacing it, and reads its pictures from `carpeta` (see
/// ResolverImagenes, renaming on). The text is first checked against the editor's limits
/// (raising EHTMLExcesivo, with `que` naming it, before anything changes) and its hidden elements
/// are dropped. Returns the number of pictures refused.
int CargarDocumentoHTML(QTextDocument& documento, TAlmacenImagenes& almacen, const QString& html,
                        const QString& carpeta,
                        const QString& que = QStringLiteral("El documento HTML"));

/// True when the document holds only white space and no picture or table.
bool DocumentoVacio(const QTextDocument& documento);

/// The background colour of the page (invalid when none is set).
QColor ColorPagina(const QTextDocument& documento);
void SetColorPagina(QTextDocument& documento, const QColor& color);
