#include "editor/uImagenEdicion.h"

#include "common/uArchivosPrivados.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>
#include <QTransform>
#include <QUuid>

#include <png.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

int Redondear(qint64 n, qint64 d) {
    if (d <= 0)
        return 1;
    qint64 q = n / d;
    const qint64 r2 = 2 * (n % d);
    if (r2 > d || (r2 == d && (q % 2) == 1))
        ++q;
    return int(std::max<qint64>(1, q));
}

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

bool TablaGris(const QList<QRgb>& tabla) {
    for (QRgb c : tabla)
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
            return false;
    return true;
}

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
struct TPng {
    int ancho = 0;
    int alto = 0;
    int tipo = PNG_COLOR_TYPE_RGB;
    int nivel = 6;
    bool entrelazado = true;
    png_color paleta[256] = {};
    png_byte transparencia[256] = {};
    int colores = 0;
    int transparentes = 0;
    png_bytep* filas = nullptr;
    QByteArray* salida = nullptr;
};

void EscribirPngDatos(png_structp png, png_bytep datos, png_size_t n) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(datos), qsizetype(n));
}
void VaciarPng(png_structp) {}
void AvisoPng(png_structp, png_const_charp) {}
void ErrorPng(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// No object with a destructor lives in this frame: libpng leaves it by longjmp on an error.
bool EscribirPng(TPng& d) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorPng, AvisoPng);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, d.salida, EscribirPngDatos, VaciarPng);
    png_set_compression_level(png, d.nivel);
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

} // namespace

QString GuidTexto() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString NombreUnico(const QString& nombre) {
    const qsizetype punto = nombre.lastIndexOf('.');
    return GuidTexto() + (punto >= 0 ? nombre.mid(punto) : QString());
}

QString NombreDeDireccion(const QString& url) {
    return url.mid(url.lastIndexOf('/') + 1);
}

QImage DecodificarImagen(const QByteArray& bytes, QByteArray* formato) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    const QByteArray f = r.format().toLower();
    if (f != "jpeg" && f != "png")
        return {};
    QImage img;
    if (!r.read(&img) || img.isNull())
        return {};
    if (formato)
        *formato = f == "jpeg" ? QByteArray("JPEG") : QByteArray("PNG");
    return img;
}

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
    return formato == "JPEG" ? QStringLiteral(".jpg") : QStringLiteral(".png");
}

int Porcentaje(qint64 lado, qint64 porcentaje) {
    return Redondear(lado * porcentaje, 100);
}

int Proporcion(qint64 alto, qint64 ancho, qint64 anchoOriginal) {
    return Redondear(alto * ancho, anchoOriginal);
}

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
    if (lienzo.isNull())
        throw EImagenError(QStringLiteral("No hay memoria suficiente para girar la imagen; "
                                          "reduzca su tamaño e intente de nuevo"));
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
    QImageWriter w(&b, "jpeg");
    w.setQuality(calidad);
    w.setOptimizedWrite(false);       // the standard Huffman tables
    w.setProgressiveScanWrite(false); // baseline
    const QImage fuente = SobreBlanco(imagen);
    if (!w.write(fuente))
        throw EImagenError(
            QStringLiteral("No se pudo codificar la imagen como JPEG: %1").arg(w.errorString()));
    return bytes;
}

QByteArray CodificarPNG(const QImage& imagen, int nivel, bool entrelazado) {
    if (imagen.isNull())
        throw EImagenError(QStringLiteral("No hay imagen que codificar como PNG"));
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
        d.colores = int(std::min<qsizetype>(256, std::max<qsizetype>(1, t.size())));
        for (int i = 0; i < d.colores && i < t.size(); ++i) {
            d.paleta[i] = {png_byte(qRed(t[i])), png_byte(qGreen(t[i])), png_byte(qBlue(t[i]))};
            d.transparencia[i] = png_byte(qAlpha(t[i]));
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
    QByteArray salida;
    d.filas = filas.data();
    d.salida = &salida;
    if (!EscribirPng(d))
        throw EImagenError(QStringLiteral("No se pudo codificar la imagen como PNG"));
    return salida;
}

QByteArray Codificar(const QImage& imagen, const QByteArray& formato) {
    return formato == "JPEG" ? CodificarJPEG(imagen) : CodificarPNG(imagen);
}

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
    QTemporaryFile tmp(fi.absolutePath() + "/.tarvex-XXXXXX.tmp"); // created 0600
    if (!tmp.open())
        throw falla(tmp.errorString());
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        throw falla(tmp.errorString());
    if (::fsync(tmp.handle()) != 0)
        throw falla(TextoErrno());
    const QByteArray origen = QFile::encodeName(tmp.fileName());
    const QByteArray final = QFile::encodeName(destino);
    if (reemplazar) {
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
    const QByteArray bytes = f.readAll();
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    const QByteArray formato = r.format().toLower();
    QImage img;
    if (!r.read(&img) || img.isNull())
        return false;
    FImagen = img;
    FFormato = formato == "jpeg" ? QByteArray("JPEG") : QByteArray("PNG");
    return true;
}

void TEdicionImagen::Rotar(int grados) {
    Avance(0);
    FImagen = RotarImagen(FInstantanea, grados);
    Avance(100);
}

void TEdicionImagen::Voltear(bool horizontal) {
    Avance(0);
    FImagen = VoltearImagen(FInstantanea, horizontal);
    Avance(100);
}

void TEdicionImagen::Redimensionar(int ancho, int alto, int formato) {
    Avance(0);
    FImagen = RedimensionarImagen(FInstantanea, ancho, alto, formato);
    Avance(100);
}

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

double TEdicionImagen::TamanoKb() const {
    if (FImagen.isNull())
        return 0;
    return double(Codificar(FImagen, FFormato).size()) / 1024.0;
}

void TEdicionImagen::Guardar(const QString& archivo) const {
    if (FImagen.isNull())
        throw EImagenError(QStringLiteral("No hay imagen que guardar en \"%1\"")
                               .arg(QDir::toNativeSeparators(archivo)));
    QByteArray formato = FormatoDeExtension(archivo);
    if (formato.isEmpty())
        formato = FFormato;
    EscribirArchivoPrivado(archivo, Codificar(FImagen, formato), true);
}
