#pragma once
// Helpers of the picture tests: pictures drawn on the fly, their encodings, and the markers of
// JPEG and PNG files.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <vector>

namespace imagenes {

/// A picture whose every pixel has its own colour (x and y in red and green, a mark in blue).
inline QImage Distinta(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(20 + x * 40 % 230, 20 + y * 50 % 230, (x * 7 + y * 13) % 256));
    return img;
}

/// Something like a photo: gradients and shapes, so that the encoders have work to do.
inline QImage Foto(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x20, 0x60, 0xB0));
    g.setColorAt(1, QColor(0xF0, 0xC0, 0x40));
    p.fillRect(img.rect(), g);
    p.setBrush(QColor(0x30, 0x90, 0x40));
    p.drawEllipse(QRect(w / 5, h / 4, w / 2, h / 2));
    p.end();
    return img;
}

inline QByteArray Codificada(const QImage& img, const char* formato) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

inline QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

/// The JPEG markers (the byte after 0xFF) up to the start of the scan, in order.
inline std::vector<int> MarcadoresJPEG(const QByteArray& b) {
    std::vector<int> m;
    int i = 2;
    while (i + 4 <= b.size() && uchar(b[i]) == 0xFF) {
        const int marcador = uchar(b[i + 1]);
        m.push_back(marcador);
        if (marcador == 0xDA)
            break;
        i += 2 + (uchar(b[i + 2]) << 8 | uchar(b[i + 3]));
    }
    return m;
}

/// The first value of the first quantization table of a JPEG (-1 when there is none).
inline int PrimerCuantizador(const QByteArray& b) {
    int i = 2;
    while (i + 5 <= b.size() && uchar(b[i]) == 0xFF) {
        if (uchar(b[i + 1]) == 0xDB)
            return uchar(b[i + 5]);
        i += 2 + (uchar(b[i + 2]) << 8 | uchar(b[i + 3]));
    }
    return -1;
}

/// A small JPEG whose header says it is `w` × `h` pixels (its frame header patched): what a
/// reader learns from the header without the memory a picture of that size would take.
inline QByteArray JPEGQueDice(int w, int h) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray b = Codificada(img, "JPG");
    for (int i = 2; i + 9 < b.size(); ++i) {
        if (uchar(b[i]) == 0xFF && uchar(b[i + 1]) == 0xC0) {
            b[i + 5] = char(h >> 8);
            b[i + 6] = char(h & 0xFF);
            b[i + 7] = char(w >> 8);
            b[i + 8] = char(w & 0xFF);
            break;
        }
    }
    return b;
}

/// A 1 × 1 GIF picture.
inline QByteArray Gif() {
    static const unsigned char gif[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
        0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(gif), int(sizeof gif));
}

/// The interlace byte of a PNG's header chunk.
inline int EntrelazadoPNG(const QByteArray& b) {
    return b.size() > 28 ? uchar(b[28]) : -1;
}

/// The first two bytes of a PNG's first IDAT chunk (the zlib header).
inline QByteArray CabeceraZlibPNG(const QByteArray& b) {
    const qsizetype i = b.indexOf("IDAT");
    return i < 0 ? QByteArray() : b.mid(i + 4, 2);
}

} // namespace imagenes
