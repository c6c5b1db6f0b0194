/*
 * Decodes HTML file bytes into text, reads the pictures a document names into an in-memory store,
 * and writes a document back out as HTML with its pictures in a folder beside the file. Loading
 * runs CargarDocumentoHTML, then FijarHTML (setHtml with picture serving switched off by
 * TSinImagenes), then ResolverImagenes. ResolverImagenes puts data: URLs and in-folder files into
 * TAlmacenImagenes and renames the document's pictures to the keys Agregar returns.
 * TDocumentoHTML::loadResource then answers picture requests from that store alone, with a
 * placeholder for anything else. Saving writes each stored picture first, maps its key to a
 * relative path, and passes that map to ExportarHTML for the exported copy.
 */
#include "editor/uDocumentoHTML.h"

#include "common/uArchivosPrivados.h"
#include "editor/uFondosHTML.h"
#include "editor/uLimitesHTML.h"
#include "editor/uLimpiezaHTML.h"
#include "editor/uMarcadoCorreo.h"
#include "platform/uTexto.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

/// The charset named by a meta element near the top of the file; empty when there is none.
QString CharsetMeta(const QByteArray& bytes) {
    // Only the head matters; a charset past the first few kilobytes is not a declaration.
    const QString cabeza = QString::fromLatin1(bytes.left(8192)).toLower();
    // Each meta tag is searched whole, so a charset inside an http-equiv content value counts too:
    // content="text/html; charset=ISO-8859-1" yields "iso-8859-1", because the head was
    // lowercased.
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"));
    static const QRegularExpression charset(
        QStringLiteral("charset\\s*=\\s*[\"']?\\s*([a-z0-9_:.+-]+)"));
    // This is -1 when the head does not close within the first 8192 bytes, and then every meta tag
    // in that span is considered.
    const int finCabeza = int(cabeza.indexOf(QStringLiteral("</head")));
    auto it = meta.globalMatch(cabeza);
    while (it.hasNext()) {
        const auto m = it.next();
        // A meta tag after </head belongs to the body, so the scan stops at the first one instead
        // of skipping it.
        if (finCabeza >= 0 && m.capturedStart() > finCabeza)
            break;
        const auto c = charset.match(m.captured(0));
        if (c.hasMatch())
            return c.captured(1);
    }
    return {};
}

// The match is exact and case-sensitive, which works because CharsetMeta returns lowercased names.
bool EsWindows1252(const QString& nombre) {
    // The labels that HTML reads as Windows-1252.
    static const QStringList etiquetas = {
        "windows-1252",   "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1",
        "iso_8859-1",     "latin1", "l1",       "us-ascii",   "ascii",
        "ansi_x3.4-1968", "cp819",  "ibm819",   "iso-ir-100", "csisolatin1"};
    return etiquetas.contains(nombre);
}

QByteArray QuitarBom(const QByteArray& bytes, int largo) {
    return bytes.mid(largo);
}

// The image is built on the first call and returned by value; QImage shares its pixel data, so
// each caller gets a cheap copy.
QImage Marcador() {
    // What an unresolved picture looks like: a grey frame with a cross.
    static const QImage imagen = [] {
        // A 24×24 light grey tile; the rectangle from 0 to 23 outlines the outermost pixels, and
        // the two lines draw the cross inside it.
        QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(0xF2, 0xF2, 0xF2));
        QPainter p(&img);
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawRect(0, 0, 23, 23);
        p.drawLine(6, 6, 17, 17);
        p.drawLine(17, 6, 6, 17);
        return img;
    }();
    return imagen;
}

// The format comes from the bytes' content, never from a name, and is empty when Qt has no reader
// for it. "jpeg" becomes "jpg" so that the result works directly as a file extension.
QString FormatoDeBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    QString formato = QString::fromLatin1(lector.format()).toLower();
    if (formato == "jpeg")
        formato = "jpg";
    return formato;
}

/// Bytes of a data: URL; false when the text is not one.
bool DecodificarDataUrl(const QString& url, QByteArray& bytes) {
    if (!url.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive))
        return false;
    const qsizetype coma = url.indexOf(',');
    if (coma < 0)
        return false;
    // This is the media type and its parameters between "data:" and the first comma, such as
    // "image/png;base64"; only its ending is examined.
    const QString cabecera = url.mid(5, coma - 5);
    const QByteArray datos = QUrl::fromPercentEncoding(url.mid(coma + 1).toLatin1()).toLatin1();
    if (cabecera.endsWith(QStringLiteral(";base64"), Qt::CaseInsensitive)) {
        // Whitespace, including line breaks inside long attributes, is removed before decoding.
        // With AbortOnBase64DecodingErrors, any other bad character fails the whole URL instead of
        // yielding partial bytes.
        auto r = QByteArray::fromBase64Encoding(datos.simplified().replace(' ', ""),
                                                QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            return false;
        bytes = *r;
    } else {
        bytes = datos;
    }
    // An empty payload counts as no data URL, so ResolverImagenes goes on to treat the name as a
    // path, and ArchivoDentroDe rejects it for its scheme.
    return !bytes.isEmpty();
}

/// A relative path of a picture, resolved inside `carpeta`; empty when it is not relative or
/// leads outside the folder, or when no such file exists.
QString ArchivoDentroDe(const QString& carpeta, const QString& src) {
    // Backslashes become slashes, so "img\a.png" resolves the same way as "img/a.png".
    QString rel = src;
    rel.replace('\\', '/');
    static const QRegularExpression consulta(QStringLiteral("[?#]"));
    // Any query or fragment is cut off: "a.png?v=2#x" is looked up as "a.png".
    const qsizetype corte = rel.indexOf(consulta);
    if (corte >= 0)
        rel.truncate(corte);
    if (rel.isEmpty() || rel.startsWith('/'))
        return {};
    // A scheme (http:, file:, a drive letter "c:") means the path is not relative.
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (esquema.match(rel).hasMatch())
        return {};
    // The canonical form resolves links and "..", so the containment test below compares real
    // paths. The result is empty when the folder does not exist, and then nothing resolves.
    const QString base = QFileInfo(carpeta).canonicalFilePath();
    if (base.isEmpty())
        return {};
    // The name is tried as written and, when decoding changes it, also percent-decoded, so
    // "mi%20foto.png" can also find "mi foto.png".
    QStringList candidatos{rel};
    const QString decodificada = QUrl::fromPercentEncoding(rel.toUtf8());
    if (decodificada != rel)
        candidatos << decodificada;
    for (const QString& c : candidatos) {
        const QFileInfo fi(QDir(base).absoluteFilePath(c));
        if (!fi.isFile())
            continue;
        // The canonical file must lie under base + '/'. This refuses "../x.png" and symbolic links
        // that lead out of the folder, and the slash keeps a sibling folder such as "docs2" from
        // passing for "docs".
        const QString real = fi.canonicalFilePath();
        if (real.startsWith(base + '/'))
            return real;
    }
    return {};
}

/// The characters of a relative picture path that stay as they are in the src attribute.
const QByteArray& CaracteresLibres() {
    // These characters are passed to QUrl::toPercentEncoding to stay unescaped; '/' must stay so
    // the folder separator survives. Spaces are escaped, so "mi carta_files/image001.png" becomes
    // "mi%20carta_files/image001.png".
    static const QByteArray libres("/{}()!$&'*+,;=@");
    return libres;
}

void ReemplazarDoctype(QString& html) {
    // The exporter writes an HTML 4.0 doctype; the files are written as HTML5.
    if (html.startsWith(QStringLiteral("<!DOCTYPE"))) {
        // Everything up to the first '>' is taken as the old doctype and replaced as a whole.
        const qsizetype fin = html.indexOf('>');
        if (fin > 0)
            html.replace(0, fin + 1, QStringLiteral("<!DOCTYPE html>"));
    }
}

// QSaveFile replaces the target only on commit, after every byte was written, so a failed write
// leaves the old file in place; any failure throws EArchivoHTML with the file's error text.
void Escribir(const QString& archivo, const QByteArray& bytes) {
    QSaveFile f(archivo);
    if (!AbrirArchivoPrivado(f) || f.write(bytes) != bytes.size() || !f.commit())
        throw EArchivoHTML(QStringLiteral("No se pudo guardar el archivo %1: %2")
                               .arg(QDir::toNativeSeparators(archivo), f.errorString()));
}

/// Takes the pictures of those names out of the document.
void QuitarImagenes(QTextDocument& documento, const QStringList& nombres) {
    if (nombres.isEmpty())
        return;
    // Mapping each name to an empty name asks RenombrarFondos to drop the table and cell
    // backgrounds that use these pictures.
    QHash<QString, QString> sinFondo;
    for (const QString& n : nombres)
        sinFondo.insert(n, QString());
    RenombrarFondos(documento, sinFondo);
    const QSet<QString> quitar(nombres.cbegin(), nombres.cend());
    // One entry is stored per character, because adjacent identical pictures merge into one
    // fragment longer than 1, and each of them must go.
    std::vector<int> posiciones;
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.charFormat().isImageFormat() &&
                quitar.contains(f.charFormat().toImageFormat().name()))
                for (int i = 0; i < f.length(); ++i)
                    posiciones.push_back(f.position() + i);
        }
    QTextCursor c(&documento);
    c.beginEditBlock();
    // Deleting from the highest position down keeps the positions still to delete valid, and the
    // edit block makes the removal a single undo step.
    for (auto it = posiciones.rbegin(); it != posiciones.rend(); ++it) {
        c.setPosition(*it);
        c.setPosition(*it + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    c.endEditBlock();
}

} // namespace

QString DecodificarHTML(const QByteArray& bytes) {
    // A UTF-8 mark is stripped and the rest is decoded by DecodificarTexto, so a meta charset is
    // never consulted when this mark is present.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return DecodificarTexto(QuitarBom(bytes, 3));
    // encodingForData recognises byte-order marks; a Utf8 result falls through to the meta
    // charset.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        if (*bom != QStringConverter::Utf8) {
            QStringDecoder decoder(*bom);
            QString texto = decoder.decode(bytes);
            // A leading U+FEFF that survives decoding is dropped so it does not reach the document
            // as text.
            if (texto.startsWith(QChar(0xFEFF)))
                texto.remove(0, 1);
            return texto;
        }
    }
    const QString charset = CharsetMeta(bytes);
    // A declared UTF-8 needs no special decoder and goes to the default path at the end.
    if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
        if (EsWindows1252(charset))
            return DecodificarWindows1252(
                std::string_view(bytes.constData(), size_t(bytes.size())));
        // Any other name is tried with Qt's decoder; an unknown name, or bytes invalid in that
        // encoding, fall back to the default below.
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid()) {
            QString texto = decoder.decode(bytes);
            if (!decoder.hasError())
                return texto;
        }
    }
    return DecodificarTexto(bytes);
}

// ---- pictures -----------------------------------------------------------------------------------

QString FormatoImagen(const QByteArray& bytes) {
    return FormatoDeBytes(bytes);
}

// All three limits must hold: a 10000×10000 picture passes both side checks but fails the pixel
// limit, since 100 million pixels exceed 32 million.
bool ImagenAceptable(const QImage& imagen) {
    return !imagen.isNull() && imagen.width() <= kLadoImagenMax &&
           imagen.height() <= kLadoImagenMax &&
           qint64(imagen.width()) * imagen.height() <= kPixelesImagenMax;
}

bool ImagenAceptable(const QByteArray& bytes, QImage* imagen) {
    // Empty input and files over 20 MiB are refused before any reader is built.
    if (bytes.isEmpty() || bytes.size() > kBytesImagenMax)
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    // setAllocationLimit takes megabytes: 32,000,000 pixels × 4 bytes / 1,048,576 truncates to
    // 122, and adding 1 gives 123, just above the largest allowed picture.
    lector.setAllocationLimit(int(kPixelesImagenMax * 4 / (1024 * 1024)) + 1);
    // size() reads only the header. An invalid size skips this early test and leaves the check to
    // the decoded image below.
    const QSize tamano = lector.size();
    if (tamano.isValid() && (tamano.width() > kLadoImagenMax || tamano.height() > kLadoImagenMax ||
                             qint64(tamano.width()) * tamano.height() > kPixelesImagenMax))
        return false;
    // Decoding can still fail or give another size, so the decoded image is checked again.
    const QImage leida = lector.read();
    if (!ImagenAceptable(leida))
        return false;
    if (imagen)
        *imagen = leida;
    return true;
}

// ---- picture store ------------------------------------------------------------------------------

QString TAlmacenImagenes::Normalizar(const QString& clave) {
    return QUrl(clave).toString(QUrl::FullyEncoded);
}

QString TAlmacenImagenes::Agregar(const QString& nombre, const QByteArray& bytes) {
    // A picture without a name gets "imagen." plus its detected format, such as "imagen.png".
    const QString base =
        nombre.isEmpty() ? QStringLiteral("imagen.") + FormatoDeBytes(bytes) : nombre;
    // Keys are looked up normalised, while the returned name keeps its own spelling.
    const auto propia = FEntradas.constFind(Normalizar(base));
    if (propia == FEntradas.constEnd()) {
        TEntrada e;
        e.bytes = bytes;
        FEntradas.insert(Normalizar(base), e);
        return base;
    }
    if (propia->bytes == bytes)
        return base;
    QString raiz = base;
    QString ext;
    const qsizetype barra = base.lastIndexOf('/');
    const qsizetype punto = base.lastIndexOf('.');
    // The extension is split off only when a dot follows the last slash and is not the first
    // character of the last segment. "fotos/a.png" gives raiz "fotos/a" and ext ".png"; ".png" and
    // "a/.x" stay whole as raiz, so keys look like "a/.x-2".
    if (punto > barra + 1) {
        raiz = base.left(punto);
        ext = base.mid(punto);
    }
    auto clave = [&](int n) { return QStringLiteral("%1-%2%3").arg(raiz).arg(n).arg(ext); };
    // The first number whose key is free or holds the same bytes.
    TFamilia& familia = FFamilias[base];
    // Bytes already known under a numbered key of this name return that key without a scan.
    if (const auto n = familia.conBytes.constFind(bytes); n != familia.conBytes.constEnd())
        return clave(*n);
    // The scan resumes at the first number not yet known to be taken. The loop increment passes
    // only numbers that hold other bytes.
    for (;; ++familia.siguiente) {
        const int n = familia.siguiente;
        const QString c = clave(n);
        const auto it = FEntradas.constFind(Normalizar(c));
        if (it == FEntradas.constEnd()) {
            TEntrada e;
            e.bytes = bytes;
            FEntradas.insert(Normalizar(c), e);
            familia.conBytes.insert(bytes, n);
            // The return skips the loop increment, so the number just taken is counted here.
            ++familia.siguiente;
            return c;
        }
        // A taken number is recorded for its bytes only once, which keeps the smallest number for
        // those bytes, as TFamilia states.
        if (!familia.conBytes.contains(it->bytes))
            familia.conBytes.insert(it->bytes, n);
        // A numbered key made elsewhere, for example by Alias, may already hold these bytes, and
        // then it is reused.
        if (it->bytes == bytes) {
            ++familia.siguiente;
            return c;
        }
    }
}

// A missing source key changes nothing; an existing alias is overwritten.
void TAlmacenImagenes::Alias(const QString& clave, const QString& alias) {
    const auto it = FEntradas.constFind(Normalizar(clave));
    if (it == FEntradas.constEnd())
        return;
    const auto anterior = FEntradas.constFind(Normalizar(alias));
    if (anterior != FEntradas.constEnd() && anterior->bytes != it->bytes)
        FFamilias.clear(); // a key changed its bytes: what Agregar knew may no longer hold
    // The whole entry is copied under the alias, including its cached decoded image.
    const TEntrada e = *it;
    FEntradas.insert(Normalizar(alias), e);
}

bool TAlmacenImagenes::Contiene(const QString& clave) const {
    return FEntradas.contains(Normalizar(clave));
}

QByteArray TAlmacenImagenes::Bytes(const QString& clave) const {
    const auto it = FEntradas.constFind(Normalizar(clave));
    return it == FEntradas.constEnd() ? QByteArray() : it->bytes;
}

QImage TAlmacenImagenes::Imagen(const QString& clave) const {
    const auto it = FEntradas.constFind(Normalizar(clave));
    if (it == FEntradas.constEnd())
        return {};
    // Decoding happens on the first request and is remembered even when it fails, so bad bytes are
    // decoded once and then give a null image; the mutable fields allow this inside a const
    // method.
    if (!it->decodificada) {
        QImage imagen;
        if (ImagenAceptable(it->bytes, &imagen))
            it->imagen = imagen;
        it->decodificada = true;
    }
    return it->imagen;
}

QString TAlmacenImagenes::Extension(const QString& clave) const {
    // The format read from the bytes wins over the name, so a PNG stored as "a.gif" is saved with
    // "png".
    QString ext = FormatoDeBytes(Bytes(clave));
    if (!ext.isEmpty())
        return ext;
    // A format this program cannot decode keeps the extension of its name.
    static const QRegularExpression valida(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    // Otherwise the suffix is read from the URL path, so a query does not count. It is kept when
    // it has one to five letters or digits; anything else becomes "img".
    const QString propia = QFileInfo(QUrl(clave).path()).suffix().toLower();
    return valida.match(propia).hasMatch() ? propia : QStringLiteral("img");
}

// Both maps are cleared together, since a family's numbers only describe entries that exist.
void TAlmacenImagenes::Limpiar() {
    FEntradas.clear();
    FFamilias.clear();
}

// ---- document -----------------------------------------------------------------------------------

TDocumentoHTML::TDocumentoHTML(TAlmacenImagenes* almacen, QObject* parent)
    : QTextDocument(parent), FAlmacen(almacen) {}

// Picture serving is switched off for the guard's lifetime; qobject_cast leaves a plain
// QTextDocument untouched.
TDocumentoHTML::TSinImagenes::TSinImagenes(QTextDocument& documento)
    : FDocumento(qobject_cast<TDocumentoHTML*>(&documento)) {
    if (FDocumento) {
        FAntes = FDocumento->FServirImagenes;
        FDocumento->FServirImagenes = false;
    }
}

// The earlier value is restored rather than true, so nested guards keep serving off until the
// outermost guard ends.
TDocumentoHTML::TSinImagenes::~TSinImagenes() {
    if (FDocumento)
        FDocumento->FServirImagenes = FAntes;
}

QVariant TDocumentoHTML::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource || !FServirImagenes)
        return {}; // style sheets and other resources are never fetched
    // The URL's text is the key, and Normalizar inside the store makes encoded and decoded
    // spellings meet.
    const QString clave = name.toString();
    if (FAlmacen && FAlmacen->Contiene(clave)) {
        const QImage img = FAlmacen->Imagen(clave);
        // A stored picture that failed to decode is also shown as the placeholder.
        if (!img.isNull())
            return img;
    }
    // Never let the picture handler look for the name on disk.
    return Marcador();
}

// A set guards against duplicates while the list keeps the order of first appearance.
QStringList NombresImagenes(const QTextDocument& documento) {
    QStringList nombres;
    QSet<QString> vistos;
    auto agregar = [&](const QString& n) {
        if (!vistos.contains(n)) {
            vistos.insert(n);
            nombres << n;
        }
    };
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.charFormat().isImageFormat())
                agregar(f.charFormat().toImageFormat().name());
        }
    }
    // Background names come after all inline ones; a name used both ways appears once, at its
    // inline place.
    for (const QString& n : NombresFondos(documento))
        agregar(n);
    return nombres;
}

void RenombrarImagenes(QTextDocument& documento, const QHash<QString, QString>& nombres) {
    if (nombres.isEmpty())
        return;
    // Table and cell backgrounds are renamed first, through RenombrarFondos; inline pictures
    // follow.
    RenombrarFondos(documento, nombres);
    struct TCambio {
        int posicion;
        int largo;
        QTextImageFormat formato;
    };
    // All changes are collected before any is made, because changing formats while walking the
    // fragments would alter the fragments being walked.
    std::vector<TCambio> cambios;
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat())
                continue;
            QTextImageFormat fmt = f.charFormat().toImageFormat();
            const auto n = nombres.constFind(fmt.name());
            if (n == nombres.constEnd() || *n == fmt.name())
                continue;
            // Only the name changes; every other property of the picture's format, such as its
            // size, goes back unchanged.
            fmt.setName(*n);
            cambios.push_back({f.position(), f.length(), fmt});
        }
    }
    if (cambios.empty())
        return;
    QTextCursor c(&documento);
    c.beginEditBlock();
    // Format changes do not move text, so the positions collected earlier stay valid in forward
    // order.
    for (const TCambio& cambio : cambios) {
        c.setPosition(cambio.posicion);
        c.setPosition(cambio.posicion + cambio.largo, QTextCursor::KeepAnchor);
        c.setCharFormat(cambio.formato);
    }
    c.endEditBlock();
}

int ResolverImagenes(QTextDocument& documento, TAlmacenImagenes& almacen, const QString& carpeta,
                     bool renombrar) {
    QHash<QString, QString> nuevos;
    QStringList quitar;
    int rechazadas = 0;
    for (const QString& nombre : NombresImagenes(documento)) {
        QByteArray bytes;
        // A data: URL is handled whether or not `carpeta` is set.
        if (DecodificarDataUrl(nombre, bytes)) {
            if (!ImagenAceptable(bytes)) {
                ++rechazadas;
                quitar << nombre;
                continue;
            }
            // With renombrar set, the long URL is replaced by a short generated key such as
            // "imagen.png"; otherwise the URL itself is the key, and Agregar may still add a
            // number to it.
            const QString clave = almacen.Agregar(renombrar ? QString() : nombre, bytes);
            if (clave != nombre)
                nuevos.insert(nombre, clave);
            continue;
        }
        if (carpeta.isEmpty())
            continue; // only pictures already in the store are shown
        const QString archivo = ArchivoDentroDe(carpeta, nombre);
        if (archivo.isEmpty())
            continue; // unresolved: stays as it is
        QFile f(archivo);
        // The size is checked before opening, so an oversized file is never read; a file that
        // cannot be opened is also counted as refused.
        if (f.size() > kBytesImagenMax || !f.open(QIODevice::ReadOnly)) {
            ++rechazadas;
            continue;
        }
        bytes = f.readAll();
        if (!ImagenAceptable(bytes)) {
            ++rechazadas; // stays an unresolved reference: never read again, never saved
            continue;
        }
        // A file picture always offers its own path as the key, whatever renombrar says; Agregar
        // adds a number only when that key holds other bytes.
        const QString clave = almacen.Agregar(nombre, bytes);
        if (clave != nombre)
            nuevos.insert(nombre, clave);
    }
    // Renaming before removal is harmless, because refused data URLs never enter `nuevos`.
    RenombrarImagenes(documento, nuevos);
    QuitarImagenes(documento, quitar);
    return rechazadas;
}

namespace {

/// Writes the editor's link look into every link of the copy that has no look of its own (as
/// the link command makes it, or from a file that gave none), so that it shows as a link in
/// the mail.
void DarAspectoDeEnlace(QTextDocument& copia) {
    std::vector<std::pair<int, int>> enlaces;
    for (QTextBlock b = copia.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            // A link with its own colour or any underline setting keeps its look, and an anchor
            // without an href is not treated as a link.
            if (f.isValid() && cf.isAnchor() && !cf.anchorHref().isEmpty() &&
                !cf.hasProperty(QTextFormat::ForegroundBrush) &&
                !cf.hasProperty(QTextFormat::FontUnderline) &&
                !cf.hasProperty(QTextFormat::TextUnderlineStyle))
                enlaces.emplace_back(f.position(), f.length());
        }
    }
    if (enlaces.empty())
        return;
    // The look is merged, not set, so the link's other character properties stay.
    QTextCharFormat aspecto;
    aspecto.setForeground(ColorEnlace());
    aspecto.setFontUnderline(true);
    QTextCursor c(&copia);
    for (const auto& [posicion, largo] : enlaces) {
        c.setPosition(posicion);
        c.setPosition(posicion + largo, QTextCursor::KeepAnchor);
        c.mergeCharFormat(aspecto);
    }
}

} // namespace

QString ExportarHTML(const QTextDocument& documento, const QHash<QString, QString>& nombres) {
    // A copy is exported, with the picture names replaced and the links' look written in it.
    // An empty document holds no picture and no link and is written as it is, not copied:
    // Qt's copy of an empty document gives its one paragraph the list that paragraph is in,
    // which the copy lacks, and crashes (a list started in an empty message, or a file whose
    // only list item holds nothing).
    std::unique_ptr<QTextDocument> copia;
    if (!documento.isEmpty()) {
        copia.reset(documento.clone());
        RenombrarImagenes(*copia, nombres);
        DarAspectoDeEnlace(*copia);
    }
    const QTextDocument& fuente = copia ? *copia : documento;
    // The exported HTML goes through ColoresDeFondo, then MarcadoParaCorreo, and the doctype is
    // rewritten last.
    QString salida = MarcadoParaCorreo(ColoresDeFondo(fuente, fuente.toHtml()));
    ReemplazarDoctype(salida);
    return salida;
}

TResultadoGuardar GuardarArchivoHTML(const QTextDocument& documento,
                                     const TAlmacenImagenes& almacen, const QString& archivo) {
    const QFileInfo fi(archivo);
    const QString carpeta = fi.absolutePath();
    // completeBaseName keeps every dot but the last, so "carta.v2.html" gives "carta.v2_files".
    const QString carpetaImagenes = fi.completeBaseName() + QStringLiteral("_files");
    TResultadoGuardar r;
    if (!QFileInfo(carpeta).isDir())
        throw EArchivoHTML(
            QStringLiteral("No existe la carpeta %1").arg(QDir::toNativeSeparators(carpeta)));

    // Only names the store holds are saved, in document order; unresolved names stay in the HTML
    // as they are.
    QStringList guardar;
    for (const QString& n : NombresImagenes(documento))
        if (almacen.Contiene(n))
            guardar << n;
    // The pictures' folder is created only when there is a picture to put in it.
    if (!guardar.isEmpty()) {
        const QString destino = carpeta + '/' + carpetaImagenes;
        if (!CrearCarpetaPrivada(destino))
            throw EArchivoHTML(QStringLiteral("No se pudo crear la carpeta %1")
                                   .arg(QDir::toNativeSeparators(destino)));
        int numero = 0;
        for (const QString& clave : guardar) {
            // Numbers are zero-padded to three digits in order of appearance, as in image001.png
            // and image002.jpg, with the extension taken from Extension.
            const QString nombre = QStringLiteral("image%1.%2")
                                       .arg(++numero, 3, 10, QChar('0'))
                                       .arg(almacen.Extension(clave));
            const QString ruta = destino + '/' + nombre;
            const QByteArray bytes = almacen.Bytes(clave);
            QFile existente(ruta);
            // Sizes are compared before readAll, so a different file is not read whole; an
            // identical file is left untouched.
            const bool igual = existente.open(QIODevice::ReadOnly) &&
                               existente.size() == bytes.size() && existente.readAll() == bytes;
            existente.close();
            if (!igual)
                Escribir(ruta, bytes);
            const QString relativa = carpetaImagenes + '/' + nombre;
            // The key maps to the percent-encoded relative path; this map renames the pictures in
            // the exported copy and is also returned to the caller.
            r.nombres.insert(
                clave, QString::fromLatin1(QUrl::toPercentEncoding(relativa, CaracteresLibres())));
        }
    }
    // The HTML is written after every picture, so it never refers to a picture file not yet
    // written.
    r.html = ExportarHTML(documento, r.nombres);
    Escribir(archivo, r.html.toUtf8());
    return r;
}

QString LeerArchivoHTML(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EArchivoHTML(QStringLiteral("No se pudo abrir el archivo %1: %2")
                               .arg(QDir::toNativeSeparators(archivo), f.errorString()));
    const QByteArray bytes = f.readAll();
    // readAll can stop partway on failure, so the error state is checked after it.
    if (f.error() != QFile::NoError)
        throw EArchivoHTML(QStringLiteral("No se pudo leer el archivo %1: %2")
                               .arg(QDir::toNativeSeparators(archivo), f.errorString()));
    return DecodificarHTML(bytes);
}

void FijarHTML(QTextDocument& documento, const QString& html) {
    QStringList fondos;
    // The guard leaves picture requests unanswered during setHtml and PonerFondosDeTablas, until
    // this function returns.
    const TDocumentoHTML::TSinImagenes sinImagenes(documento);
    // QuitarFondosDeTablas fills `fondos` from the text, and PonerFondosDeTablas needs that list
    // after setHtml, so the calls must keep this order.
    documento.setHtml(QuitarFondosDeTablas(html, fondos));
    PonerFondosDeTablas(documento, fondos);
}

int CargarDocumentoHTML(QTextDocument& documento, TAlmacenImagenes& almacen, const QString& html,
                        const QString& carpeta, const QString& que) {
    FijarHTML(documento, PrepararHTML(html, que, QString()));
    // Renaming is on, so every data: URL picture ends up under a short store key.
    const int rechazadas = ResolverImagenes(documento, almacen, carpeta, true);
    // The stacks are cleared last, so neither the load nor the picture renames and removals can be
    // undone.
    documento.clearUndoRedoStacks();
    return rechazadas;
}

bool DocumentoVacio(const QTextDocument& documento) {
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) {
        // Any block inside a table makes the document non-empty, even when every cell is blank.
        if (QTextCursor(b).currentTable())
            return false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            if (f.charFormat().isImageFormat())
                return false;
            // The first test handles the common blank case; only non-blank text needs its object
            // replacement characters removed and checked again.
            if (!f.text().trimmed().isEmpty()) {
                // The object replacement character stands for a picture or another object.
                QString t = f.text();
                t.remove(QChar::ObjectReplacementCharacter);
                if (!t.trimmed().isEmpty())
                    return false;
            }
        }
    }
    return true;
}

QColor ColorPagina(const QTextDocument& documento) {
    const QTextFrameFormat f = documento.rootFrame()->frameFormat();
    if (!f.hasProperty(QTextFormat::BackgroundBrush))
        return {};
    const QBrush b = f.background();
    // A background set to NoBrush counts as no colour.
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}

void SetColorPagina(QTextDocument& documento, const QColor& color) {
    QTextFrameFormat f = documento.rootFrame()->frameFormat();
    // Only red, green and blue are copied, so the stored colour is always opaque; an invalid
    // colour removes the background instead.
    if (color.isValid())
        f.setBackground(QColor(color.red(), color.green(), color.blue()));
    else
        f.clearBackground();
    documento.rootFrame()->setFrameFormat(f);
}
