/*
 * Checks picture bytes against the editor's limits from the header alone, decodes JPEG and PNG,
 * and turns, mirrors, stretches or converts pictures between the six pixel formats. It encodes
 * JPEG through Qt's writer and PNG through libpng, and writes files beside their target through a
 * synced temporary file that then takes the final name. TEdicionImagen keeps a shown picture and a
 * snapshot: every step reads the snapshot and replaces the shown picture, and an encoded size is
 * cached against the shown picture's cache key and format. TMedidorTamano hands one pending
 * request at a time to a lazily started worker thread under a mutex and condition variable. It
 * stops stale PNG encodings through an atomic flag and posts the latest result back through a
 * queued call on a context object.
 */
#include "editor/uImagenEdicion.h"

#include "common/uArchivosPrivados.h"
#include "editor/uDocumentoHTML.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QTemporaryFile>
#include <QThread>
#include <QTransform>
#include <QUuid>

#include <png.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// n / d rounded to the nearest integer, a half going to the even neighbour, never below 1, and 1
// when d is not positive; meant for non-negative n. With d = 100: n = 250 gives q 2, r2 100 == d,
// q even, so 2; n = 350 gives q 3, odd, so 4.
int Redondear(qint64 n, qint64 d) {
    if (d <= 0)
        return 1;
    qint64 q = n / d;
    const qint64 r2 = 2 * (n % d);
    if (r2 > d || (r2 == d && (q % 2) == 1))
        ++q;
    return int(std::max<qint64>(1, q));
}

// Sixteen evenly spaced greys from 0 to 255 in steps of 17 (15 × 17 = 255).
QList<QRgb> Grises16() {
    QList<QRgb> t;
    for (int i = 0; i < 16; ++i)
        t << qRgb(i * 17, i * 17, i * 17);
    return t;
}

QList<QRgb> Colores16() {
    // The sixteen colours of the classic display palette.
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// True when every entry has equal red, green and blue; an empty table counts as grey.
bool TablaGris(const QList<QRgb>& tabla) {
    for (QRgb c : tabla)
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
            return false;
    return true;
}

// Flattens transparency onto white, because JPEG, grey and palette outputs carry no alpha; a
// picture without an alpha channel comes back unchanged, any other as RGB32.
QImage SobreBlanco(const QImage& imagen) {
    if (!imagen.hasAlphaChannel())
        return imagen;
    QImage fondo(imagen.size(), QImage::Format_RGB32);
    fondo.fill(Qt::white);
    QPainter p(&fondo);
    p.drawImage(0, 0, imagen);
    p.end();
    return fondo;
}

QString TextoErrno() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// ---- PNG through libpng
/// Where libpng's bytes go: appended to `salida` when there is one, always counted; a set
/// `cancelar` ends the encoding.
struct TSalidaPng {
    // Null when the caller only wants the byte count, as TamanoCodificado does.
    QByteArray* salida = nullptr;
    qint64 contados = 0;
    // Polled on every chunk libpng hands over, so a stop takes effect within one chunk.
    const std::atomic<bool>* cancelar = nullptr;
};

struct TPng {
    int ancho = 0;
    int alto = 0;
    int tipo = PNG_COLOR_TYPE_RGB;
    int nivel = 6;
    bool entrelazado = true;
    // Used only for palette pictures, together with transparencia, colores and transparentes.
    png_color paleta[256] = {};
    png_byte transparencia[256] = {};
    int colores = 0;
    // The number of tRNS entries written: one past the last palette entry that is not opaque, 0
    // when all are.
    int transparentes = 0;
    // Row pointers owned by the caller; they and the pixels they point at must outlive
    // EscribirPng.
    png_bytep* filas = nullptr;
    TSalidaPng* salida = nullptr;
};

// The stop is checked before counting, so the chunk that triggers it is neither counted nor
// appended; png_error lands in the setjmp branch of EscribirPng, which then returns false.
void EscribirPngDatos(png_structp png, png_bytep datos, png_size_t n) {
    auto* s = static_cast<TSalidaPng*>(png_get_io_ptr(png));
    if (s->cancelar && s->cancelar->load(std::memory_order_relaxed))
        png_error(png, "cancelada"); // leaves by longjmp, as every libpng error does
    s->contados += qint64(n);
    if (s->salida)
        s->salida->append(reinterpret_cast<const char*>(datos), qsizetype(n));
}
// Output goes to memory or to a count, so flushing has nothing to do and warnings are dropped.
void VaciarPng(png_structp) {}
void AvisoPng(png_structp, png_const_charp) {}
// A libpng error handler must not return; jumping back sends control to the setjmp in EscribirPng.
void ErrorPng(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// No object with a destructor lives in this frame: libpng leaves it by longjmp on an error.
bool EscribirPng(TPng& d) {
    // Order matters: the structs are created before setjmp so that the error branch has both to
    // destroy, and every libpng call that can fail comes after it.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorPng, AvisoPng);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A nonzero return means a libpng error or a stop seen by EscribirPngDatos; both structs are
    // freed and the encoding reports failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, d.salida, EscribirPngDatos, VaciarPng);
    png_set_compression_level(png, d.nivel);
    // Always 8 bits a sample: EscribirPNG turns 1-bit pictures into Indexed8 and 16-bit ones into
    // RGB888 before this.
    png_set_IHDR(png, info, png_uint_32(d.ancho), png_uint_32(d.alto), 8, d.tipo,
                 d.entrelazado ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (d.tipo == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, d.paleta, d.colores);
        if (d.transparentes > 0)
            png_set_tRNS(png, info, d.transparencia, d.transparentes, nullptr);
    }
    png_write_info(png, info);
    png_write_image(png, d.filas); // runs the seven passes itself when interlaced
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

/// Counts what is written to it.
class TContador : public QIODevice {
public:
    // A write-only sink that keeps only the count; it must be opened WriteOnly before a writer can
    // use it, and reading always fails.
    qint64 Contados() const { return FContados; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override {
        FContados += n;
        return n;
    }

private:
    qint64 FContados = 0;
};

/// The JPEG writer the dialog uses, on any device.
bool EscribirJPEG(const QImage& imagen, QIODevice* destino, int calidad, QString* error) {
    // The quality and the disabled options here decide the bytes, so TamanoCodificado's count
    // matches CodificarJPEG only while both pass the same quality through this function. The error
    // text is filled only when a destination is given.
    QImageWriter w(destino, "jpeg");
    w.setQuality(calidad);
    w.setOptimizedWrite(false);       // the standard Huffman tables
    w.setProgressiveScanWrite(false); // baseline
    const bool ok = w.write(SobreBlanco(imagen));
    if (!ok && error)
        *error = w.errorString();
    return ok;
}

/// The PNG the dialog writes, into `salida` (null: only counted).
bool EscribirPNG(const QImage& imagen, int nivel, bool entrelazado, TSalidaPng& salida);

// Grouped by the current locale, e.g. 10000 as "10,000" in English.
QString Entero(qint64 n) {
    return QLocale().toString(n);
}

} // namespace

// Refusals are tried in order: empty, too many bytes, format not JPEG or PNG, unreadable size, a
// side too long, too many pixels; the first that applies wins. bytes is set first so RazonImagen
// can report the size in every case. Only the header is read, since size() does not decode pixels.
TRevisionImagen RevisarImagen(const QByteArray& bytes) {
    TRevisionImagen r;
    r.bytes = bytes.size();
    if (bytes.isEmpty()) {
        r.falla = TRevisionImagen::TFalla::Vacia;
        return r;
    }
    if (bytes.size() > kBytesImagenMax) {
        r.falla = TRevisionImagen::TFalla::Bytes;
        return r;
    }
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader lector(&b); // the format is found from the bytes, never from a name
    const QByteArray formato = lector.format().toLower();
    // An unrecognised format leaves formato empty, which RazonImagen words differently from a
    // named foreign format.
    r.formato = formato == "jpeg" ? QByteArray("JPEG") : formato.toUpper();
    if (formato != "jpeg" && formato != "png") {
        r.falla = TRevisionImagen::TFalla::Formato;
        return r;
    }
    r.tamano = lector.size();
    if (!r.tamano.isValid() || r.tamano.isEmpty())
        r.falla = TRevisionImagen::TFalla::Danada;
    else if (r.tamano.width() > kLadoImagenMax || r.tamano.height() > kLadoImagenMax)
        r.falla = TRevisionImagen::TFalla::Lado;
    else if (qint64(r.tamano.width()) * r.tamano.height() > kPixelesImagenMax)
        r.falla = TRevisionImagen::TFalla::Pixeles;
    return r;
}

// Numbers are formatted in the user's locale. For Bytes, 25,165,824 bytes gives 25165824 / 1048576
// = "24.0" MB; for Pixeles, 8,000 × 5,000 gives "40.0" millions, and the limit is shown in whole
// millions by integer division.
QString RazonImagen(const TRevisionImagen& r) {
    using F = TRevisionImagen::TFalla;
    const QLocale l;
    switch (r.falla) {
    case F::Ninguna:
        return {};
    case F::Vacia:
        return QStringLiteral("el archivo está vacío; elija una imagen JPEG o PNG");
    case F::Bytes:
        return QStringLiteral("ocupa %1 MB y el editor admite hasta %2 MB; redúzcala o elija "
                              "otra")
            .arg(l.toString(double(r.bytes) / (1024.0 * 1024.0), 'f', 1))
            .arg(kBytesImagenMax / (1024 * 1024));
    case F::Formato:
        if (r.formato.isEmpty())
            return QStringLiteral("no es una imagen JPEG ni PNG; elija una imagen JPEG o PNG");
        return QStringLiteral("es una imagen %1, no JPEG ni PNG; guárdela como JPEG o PNG, o "
                              "elija otra")
            .arg(QString::fromLatin1(r.formato));
    case F::Lado:
        return QStringLiteral("mide %1 × %2 píxeles y el editor admite hasta %3 píxeles por "
                              "lado; redúzcala o elija otra")
            .arg(Entero(r.tamano.width()), Entero(r.tamano.height()), Entero(kLadoImagenMax));
    case F::Pixeles:
        return QStringLiteral("mide %1 × %2 píxeles (%3 millones) y el editor admite hasta %4 "
                              "millones de píxeles; redúzcala o elija otra")
            .arg(Entero(r.tamano.width()), Entero(r.tamano.height()),
                 l.toString(double(r.tamano.width()) * r.tamano.height() / 1e6, 'f', 1),
                 Entero(kPixelesImagenMax / 1000000));
    case F::Danada:
        return QStringLiteral("no es un archivo JPEG ni PNG válido (está dañado); elija otra "
                              "imagen");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString GuidTexto() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// Only the text from the last dot is kept: "foto.tar.jpg" gives the GUID plus ".jpg", "archivo"
// the GUID alone.
QString NombreUnico(const QString& nombre) {
    const qsizetype punto = nombre.lastIndexOf('.');
    return GuidTexto() + (punto >= 0 ? nombre.mid(punto) : QString());
}

// With no "/", lastIndexOf gives -1 and the whole text comes back; a trailing "/" gives an empty
// name.
QString NombreDeDireccion(const QString& url) {
    return url.mid(url.lastIndexOf('/') + 1);
}

// The reader is told the format found by RevisarImagen, so decoding follows the bytes' content; a
// picture refused there never reaches the decoder.
QImage DecodificarImagen(const QByteArray& bytes, QByteArray* formato) {
    const TRevisionImagen revision = RevisarImagen(bytes);
    if (!revision.Aceptable())
        return {};
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b, revision.formato == "JPEG" ? "jpeg" : "png");
    // Room for the largest picture taken at 8 bytes a pixel (16 bits a channel); Qt's own
    // limit (128 MiB) refuses such a picture well below the editor's pixel limit.
    r.setAllocationLimit(int(kPixelesImagenMax * 8 / (1024 * 1024)) + 1);
    QImage img;
    if (!r.read(&img) || img.isNull())
        return {};
    // formato is written only on success and left as it was otherwise.
    if (formato)
        *formato = revision.formato;
    return img;
}

// Decodes the whole picture just to confirm it, so it costs as much as DecodificarImagen.
QByteArray FormatoDeBytes(const QByteArray& bytes) {
    QByteArray formato;
    DecodificarImagen(bytes, &formato);
    return formato;
}

QByteArray FormatoDeExtension(const QString& archivo) {
    const QString ext = QFileInfo(archivo).suffix().toLower();
    if (ext == "jpg" || ext == "jpeg")
        return "JPEG";
    if (ext == "png")
        return "PNG";
    return {};
}

QString ExtensionDeFormato(const QByteArray& formato) {
    // Anything other than "JPEG", empty included, gives ".png".
    return formato == "JPEG" ? QStringLiteral(".jpg") : QStringLiteral(".png");
}

// E.g. 333 pixels at 50%: 16650 / 100 = 166.5, a tie, so the even 166.
int Porcentaje(qint64 lado, qint64 porcentaje) {
    return Redondear(lado * porcentaje, 100);
}

// Keeps the proportion when one side changes: alto 600, width from 1000 to 500 gives 300000 / 1000
// = 300; an original width of 0 gives 1.
int Proporcion(qint64 alto, qint64 ancho, qint64 anchoOriginal) {
    return Redondear(alto * ancho, anchoOriginal);
}

// Indexed8 is split by whether its table is grey and whether it holds at most 16 entries; 16-bit
// grey counts as 256 greys, and every other format as true colour.
int FormatoPixel(const QImage& imagen) {
    switch (imagen.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return fpBlancoNegro;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return fpGris256;
    case QImage::Format_Indexed8: {
        const QList<QRgb> t = imagen.colorTable();
        if (TablaGris(t))
            return t.size() <= 16 ? fpGris16 : fpGris256;
        return t.size() <= 16 ? fpColor16 : fpColor256;
    }
    default:
        return fpColorReal;
    }
}

// Every reduced format flattens alpha onto white first. ThresholdDither picks the nearest table
// colour without dithering, while 256 colours lets Qt build its own table; 16 greys passes through
// Grayscale8 first so the grey table is matched against luminance.
QImage ConvertirFormato(const QImage& imagen, int formato) {
    if (imagen.isNull())
        return imagen;
    switch (formato) {
    case fpBlancoNegro:
        return SobreBlanco(imagen).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    case fpGris16:
        return SobreBlanco(imagen)
            .convertToFormat(QImage::Format_Grayscale8)
            .convertToFormat(QImage::Format_Indexed8, Grises16(), Qt::ThresholdDither);
    case fpGris256:
        return SobreBlanco(imagen).convertToFormat(QImage::Format_Grayscale8);
    case fpColor16:
        return SobreBlanco(imagen).convertToFormat(QImage::Format_Indexed8, Colores16(),
                                                   Qt::ThresholdDither);
    case fpColor256:
        return SobreBlanco(imagen).convertToFormat(QImage::Format_Indexed8);
    // Any other number, true colour included: a true-colour picture comes back as it is, anything
    // else becomes 32-bit, with alpha kept when present.
    default:
        if (FormatoPixel(imagen) == fpColorReal)
            return imagen;
        return imagen.convertToFormat(imagen.hasAlphaChannel() ? QImage::Format_ARGB32
                                                               : QImage::Format_RGB32);
    }
}

QImage RotarImagen(const QImage& imagen, int grados) {
    if (imagen.isNull())
        return imagen;
    // Normalises into 0..359: -90 becomes 270, 450 becomes 90.
    const int g = ((grados % 360) + 360) % 360;
    if (g == 0)
        return imagen.copy();
    const QTransform giro = QTransform().rotate(g);
    if (g % 90 == 0)
        return imagen.transformed(giro);
    // Any other angle: the canvas that QImage would make, white instead of transparent, painted
    // in the same single pass.
    const QTransform m = QImage::trueMatrix(giro, imagen.width(), imagen.height());
    const QRect r = m.map(QPolygonF(QRectF(0, 0, imagen.width(), imagen.height())))
                        .boundingRect()
                        .toAlignedRect();
    QImage lienzo(r.size(), imagen.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                     : QImage::Format_RGB32);
    // A null canvas means the allocation failed.
    if (lienzo.isNull())
        throw EImagenError(QStringLiteral("No hay memoria suficiente para girar la imagen; "
                                          "reduzca su tamaño e intente de nuevo"));
    // The corners outside the turned picture become opaque white, even when the picture has alpha.
    lienzo.fill(Qt::white);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(m);
    p.drawImage(QPoint(0, 0), imagen);
    p.end();
    return lienzo;
}

QImage VoltearImagen(const QImage& imagen, bool horizontal) {
    return imagen.mirrored(horizontal, !horizontal);
}

// FastTransformation picks nearest pixels, so stretched edges stay hard; a conversion runs only
// when a format is asked for and the stretched picture is not already in it.
QImage RedimensionarImagen(const QImage& imagen, int ancho, int alto, int formato) {
    if (imagen.isNull())
        return imagen;
    QImage r = imagen.scaled(std::max(1, ancho), std::max(1, alto), Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    if (formato >= 0 && formato != FormatoPixel(r))
        r = ConvertirFormato(r, formato);
    return r;
}

QByteArray CodificarJPEG(const QImage& imagen, int calidad) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QString error;
    if (!EscribirJPEG(imagen, &b, calidad, &error))
        throw EImagenError(
            QStringLiteral("No se pudo codificar la imagen como JPEG: %1").arg(error));
    return bytes;
}

// A null picture is refused before libpng is reached.
QByteArray CodificarPNG(const QImage& imagen, int nivel, bool entrelazado) {
    if (imagen.isNull())
        throw EImagenError(QStringLiteral("No hay imagen que codificar como PNG"));
    QByteArray bytes;
    TSalidaPng salida;
    salida.salida = &bytes;
    if (!EscribirPNG(imagen, nivel, entrelazado, salida))
        throw EImagenError(QStringLiteral("No se pudo codificar la imagen como PNG"));
    return bytes;
}

// Encodes with the same settings Codificar uses (quality 80; level 6 interlaced), so the count
// equals the length of its bytes. A stop already set returns -1 before any work.
qint64 TamanoCodificado(const QImage& imagen, const QByteArray& formato,
                        const std::atomic<bool>* cancelar) {
    if (imagen.isNull())
        return 0;
    if (cancelar && cancelar->load())
        return -1;
    bool ok;
    qint64 n;
    if (formato == "JPEG") {
        // Not stopped half way: JPEG is quick to encode, and Qt's writer reports a stop as an
        // error on the console.
        TContador contador;
        contador.open(QIODevice::WriteOnly);
        ok = EscribirJPEG(imagen, &contador, 80, nullptr);
        n = contador.Contados();
    } else {
        TSalidaPng salida;
        salida.cancelar = cancelar;
        ok = EscribirPNG(imagen, 6, true, salida);
        n = salida.contados;
    }
    // Checked before the failure test: a PNG stopped by the flag also returns false, and it must
    // report -1 rather than raise.
    if (cancelar && cancelar->load())
        return -1;
    if (!ok)
        throw EImagenError(QStringLiteral("No se pudo codificar la imagen como %1")
                               .arg(formato == "JPEG" ? "JPEG" : "PNG"));
    return n;
}

namespace {

// Palette and 1-bit pictures become a PNG palette, 8-bit grey goes as grey, and everything else,
// 16-bit grey included, as 8-bit RGB or RGBA in PNG's byte order.
bool EscribirPNG(const QImage& imagen, int nivel, bool entrelazado, TSalidaPng& salida) {
    TPng d;
    d.ancho = imagen.width();
    d.alto = imagen.height();
    d.nivel = nivel;
    d.entrelazado = entrelazado;
    QImage img;
    switch (imagen.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        img = imagen.convertToFormat(QImage::Format_Indexed8);
        const QList<QRgb> t = img.colorTable();
        d.tipo = PNG_COLOR_TYPE_PALETTE;
        // Clamped to 1..256: an empty table gives one zeroed entry, so the PLTE chunk is never
        // empty.
        d.colores = int(std::min<qsizetype>(256, std::max<qsizetype>(1, t.size())));
        for (int i = 0; i < d.colores && i < t.size(); ++i) {
            d.paleta[i] = {png_byte(qRed(t[i])), png_byte(qGreen(t[i])), png_byte(qBlue(t[i]))};
            d.transparencia[i] = png_byte(qAlpha(t[i]));
            // If only entry 3 of a table is not opaque, transparentes ends as 4 and tRNS covers
            // entries 0 to 3.
            if (qAlpha(t[i]) != 255)
                d.transparentes = i + 1;
        }
        break;
    }
    case QImage::Format_Grayscale8:
        img = imagen;
        d.tipo = PNG_COLOR_TYPE_GRAY;
        break;
    default:
        if (imagen.hasAlphaChannel()) {
            img = imagen.convertToFormat(QImage::Format_RGBA8888);
            d.tipo = PNG_COLOR_TYPE_RGB_ALPHA;
        } else {
            img = imagen.convertToFormat(QImage::Format_RGB888);
            d.tipo = PNG_COLOR_TYPE_RGB;
        }
    }
    std::vector<png_bytep> filas(size_t(d.alto));
    for (int y = 0; y < d.alto; ++y)
        filas[size_t(y)] = const_cast<png_bytep>(img.constScanLine(y));
    d.filas = filas.data();
    d.salida = &salida;
    return EscribirPng(d);
}

} // namespace

// Anything other than "JPEG" is written as PNG with the default level and interlacing.
QByteArray Codificar(const QImage& imagen, const QByteArray& formato) {
    return formato == "JPEG" ? CodificarJPEG(imagen) : CodificarPNG(imagen);
}

// An empty name does nothing; creating and restricting must both succeed.
void CarpetaPrivada(const QString& carpeta) {
    if (carpeta.isEmpty())
        return;
    if (!CrearCarpetaPrivada(carpeta) || !RestringirPermisos(carpeta))
        throw EImagenError(QStringLiteral("No se pudo crear la carpeta \"%1\"; revise que pueda "
                                          "escribir en ella")
                               .arg(QDir::toNativeSeparators(carpeta)));
}

void EscribirArchivoPrivado(const QString& archivo, const QByteArray& bytes, bool reemplazar) {
    const QFileInfo fi(archivo);
    const QString destino = fi.absoluteFilePath();
    auto falla = [&](const QString& motivo) {
        return EImagenError(QStringLiteral("No se pudo guardar la imagen \"%1\": %2. Revise que "
                                           "la carpeta exista y tenga espacio")
                                .arg(QDir::toNativeSeparators(destino), motivo));
    };
    // In the target's own folder so that the final rename or link stays on one file system. If
    // anything below raises, the QTemporaryFile removes the temporary name.
    QTemporaryFile tmp(fi.absolutePath() + "/.tarvex-XXXXXX.tmp"); // created 0600
    if (!tmp.open())
        throw falla(tmp.errorString());
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        throw falla(tmp.errorString());
    // Synced before it takes the final name, so that name never refers to data still unwritten.
    if (::fsync(tmp.handle()) != 0)
        throw falla(TextoErrno());
    const QByteArray origen = QFile::encodeName(tmp.fileName());
    const QByteArray final = QFile::encodeName(destino);
    if (reemplazar) {
        // Replaces an existing file in one step; afterwards the temporary name no longer exists,
        // so automatic removal is turned off.
        if (std::rename(origen.constData(), final.constData()) != 0)
            throw falla(TextoErrno());
        tmp.setAutoRemove(false);
    } else {
        // A second name for the whole file, refused when the name is taken; the temporary
        // name goes with the QTemporaryFile.
        if (::link(origen.constData(), final.constData()) != 0) {
            if (errno == EEXIST)
                throw falla(QStringLiteral("ya existe un archivo con ese nombre"));
            throw falla(TextoErrno());
        }
    }
}

// ---- TEdicionImagen ----------------------------------------------------------------------------

bool TEdicionImagen::Cargar(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray formato;
    // Reads at most one byte past the limit, so an oversized file fails the byte check without
    // being read whole.
    const QImage img = DecodificarImagen(f.read(kBytesImagenMax + 1), &formato);
    if (img.isNull())
        return false;
    Cargar(img, formato);
    return true;
}

// Any format other than "JPEG" is recorded as "PNG".
void TEdicionImagen::Cargar(const QImage& imagen, const QByteArray& formato) {
    FImagen = imagen;
    FFormato = formato == "JPEG" ? QByteArray("JPEG") : QByteArray("PNG");
    FInstantanea = QImage();
}

// Works from the snapshot, so a second turn replaces the first rather than adding to it; if
// RotarImagen raises, the shown picture stays and 100 is never reported.
void TEdicionImagen::Rotar(int grados) {
    if (FInstantanea.isNull())
        return;
    Avance(0);
    FImagen = RotarImagen(FInstantanea, grados);
    Avance(100);
}

void TEdicionImagen::Voltear(bool horizontal) {
    if (FInstantanea.isNull())
        return;
    Avance(0);
    FImagen = VoltearImagen(FInstantanea, horizontal);
    Avance(100);
}

void TEdicionImagen::Redimensionar(int ancho, int alto, int formato) {
    if (FInstantanea.isNull())
        return;
    Avance(0);
    FImagen = RedimensionarImagen(FInstantanea, ancho, alto, formato);
    Avance(100);
}

// Unlike MostrarInstantanea, this empties the snapshot, so further steps do nothing until
// TomarInstantanea.
bool TEdicionImagen::Deshacer() {
    if (FInstantanea.isNull())
        return false;
    FImagen = FInstantanea;
    FInstantanea = QImage();
    return true;
}

bool TEdicionImagen::MostrarInstantanea() {
    if (FInstantanea.isNull())
        return false;
    FImagen = FInstantanea;
    return true;
}

// Encodes synchronously on the calling thread on a cache miss and caches through the mutable
// fields; a cached failure (below 0) is not a known size, so it re-encodes.
double TEdicionImagen::TamanoKb() const {
    if (FImagen.isNull())
        return 0;
    double kb;
    if (TamanoConocido(kb))
        return kb;
    kb = double(TamanoCodificado(FImagen, FFormato)) / 1024.0;
    Recordar(FImagen, FFormato, kb);
    return kb;
}

void TEdicionImagen::Recordar(const QImage& imagen, const QByteArray& formato, double kb) const {
    FClaveTamano = imagen.cacheKey();
    FFormatoTamano = formato;
    // The pixel count lets TamanoEstimado scale this size to a later picture.
    FPixelesTamano = qint64(imagen.width()) * imagen.height();
    FTamanoKb = kb;
}

// A late result for a picture no longer shown, or for another format, is dropped.
void TEdicionImagen::RecordarTamano(qint64 clave, const QByteArray& formato, double kb) {
    if (!FImagen.isNull() && clave == FImagen.cacheKey() && formato == FFormato)
        Recordar(FImagen, formato, kb);
}

// The cache key changes whenever the shown picture is replaced, so a size kept for an older
// picture never matches.
bool TEdicionImagen::TamanoConocido(double& kb) const {
    if (FImagen.isNull() || FTamanoKb < 0 || FClaveTamano != FImagen.cacheKey() ||
        FFormatoTamano != FFormato)
        return false;
    kb = FTamanoKb;
    return true;
}

// Scales the last size by pixels: 200 KB kept for 1000 × 1000, shown 500 × 500, gives 200 × 250000
// / 1000000 = 50 KB. A failed encoding (below 0) gives no estimate.
bool TEdicionImagen::TamanoEstimado(double& kb) const {
    if (TamanoConocido(kb))
        return true;
    if (FImagen.isNull() || FTamanoKb < 0 || FPixelesTamano <= 0)
        return false;
    kb = FTamanoKb * double(qint64(FImagen.width()) * FImagen.height()) / double(FPixelesTamano);
    return true;
}

QByteArray TEdicionImagen::Codificado(const QString& archivo) const {
    if (FImagen.isNull())
        throw EImagenError(QStringLiteral("No hay imagen que guardar en \"%1\"")
                               .arg(QDir::toNativeSeparators(archivo)));
    // The extension wins over the picture's format: a PNG picture saved as "x.jpg" is encoded as
    // JPEG, while "x.bmp" keeps the picture's own format.
    QByteArray formato = FormatoDeExtension(archivo);
    if (formato.isEmpty())
        formato = FFormato;
    return Codificar(FImagen, formato);
}

void TEdicionImagen::Guardar(const QString& archivo) const {
    EscribirArchivoPrivado(archivo, Codificado(archivo), true);
}

// ---- TMedidorTamano ----------------------------------------------------------------------------

TMedidorTamano::TMedidorTamano(TResultado AResultado)
    : FResultado(std::move(AResultado)), FContexto(std::make_unique<QObject>()) {}

// The flags are set under the lock so the worker's wait sees them; the cancel flag stops a PNG
// encoding under way, and resetting the context afterwards drops queued deliveries that would use
// this object.
TMedidorTamano::~TMedidorTamano() {
    {
        std::lock_guard<std::mutex> l(FMutex);
        FDetener = true;
        FCancelar = true;
    }
    FHayTrabajo.notify_all();
    if (FHilo)
        FHilo->wait();
    // Results already posted go with their receiver.
    FContexto.reset();
}

// There is one request slot: a request not yet taken is overwritten, and the number lets a
// finished but superseded result be discarded.
void TMedidorTamano::Medir(const QImage& imagen, const QByteArray& formato) {
    {
        std::lock_guard<std::mutex> l(FMutex);
        FImagen = imagen;
        FFormato = formato;
        FPedido = true;
        ++FNumero;
        FCancelar = true; // the encoding under way is of an older picture
    }
    // Written without the lock because Pendiente and the delivery both run on the medidor's
    // thread.
    FPendiente = imagen.cacheKey();
    // The worker starts on the first request and lives until the destructor.
    if (!FHilo) {
        FHilo.reset(QThread::create([this] { Trabajar(); }));
        FHilo->start();
    }
    FHayTrabajo.notify_one();
}

void TMedidorTamano::Trabajar() {
    for (;;) {
        QImage imagen;
        QByteArray formato;
        quint64 numero;
        {
            std::unique_lock<std::mutex> l(FMutex);
            // The predicate covers spurious wakeups; a stop wins over a waiting request.
            FHayTrabajo.wait(l, [this] { return FDetener || FPedido; });
            if (FDetener)
                return;
            imagen = std::move(FImagen);
            FImagen = QImage();
            formato = FFormato;
            numero = FNumero;
            FPedido = false;
            // Cleared under the same lock as the take, so a Medir made after this point sets it
            // again and stops this encoding.
            FCancelar = false;
        }
        double kb = -1; // unknown: the encoder failed
        try {
            const qint64 bytes = TamanoCodificado(imagen, formato, &FCancelar);
            // Nothing is posted for a stopped encoding; the newer request is already waiting.
            if (bytes < 0)
                continue; // a newer request came
            kb = double(bytes) / 1024.0;
        } catch (const std::exception&) {
        }
        const qint64 clave = imagen.cacheKey();
        // Released before posting so the worker does not hold the picture while the next wait
        // lasts.
        imagen = QImage();
        QMetaObject::invokeMethod(
            FContexto.get(),
            [this, numero, clave, formato, kb] {
                // Only the latest request's result counts.
                bool ultimo;
                {
                    std::lock_guard<std::mutex> l(FMutex);
                    ultimo = numero == FNumero;
                }
                if (!ultimo)
                    return;
                FPendiente = 0;
                if (FResultado)
                    FResultado(clave, formato, kb);
            },
            Qt::QueuedConnection);
    }
}
