// The picture operations of the insert-picture dialog: names, turning, mirroring, resizing, the
// pixel formats, the snapshot rule, the JPEG and PNG files written and the size of their
// encodings.
#include "ayuda_imagenes.h"
#include "editor/uImagenEdicion.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <vector>

using namespace imagenes;

namespace {

// Matches a braced GUID: upper-case hex groups of 8, 4, 4, 4 and 12 digits. The backslashes escape
// the braces for the regex engine.
const QString kGuid = QStringLiteral("\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}");

// Where pixel (x, y) of a w × h picture lands after each step.
enum class TPaso { R90, R180, R270, VolteoH, VolteoV };
// Maps a source pixel to where it must land after each step. For example, R90 on a 3 × 2 picture
// sends (0, 0) to (h - 1 - 0, 0) = (1, 0), the top-right of the 2 × 3 result, so the turn is
// clockwise. R270 sends (0, 0) to (0, 2), the bottom-left.
QPoint Destino(TPaso paso, int x, int y, int w, int h) {
    switch (paso) {
    case TPaso::R90:
        return {h - 1 - y, x};
    case TPaso::R180:
        return {w - 1 - x, h - 1 - y};
    case TPaso::R270:
        return {y, w - 1 - x};
    case TPaso::VolteoH:
        return {w - 1 - x, y};
    case TPaso::VolteoV:
        return {x, h - 1 - y};
    }
    // Only reached if `paso` holds a value outside the five enumerators.
    return {};
}

} // namespace

TEST(ImagenEdicion, NombresDeCopiasDeTrabajo) {
    struct Caso {
        QString nombre;
        QString extension;
    } casos[] = {{"foto.png", ".png"},
                 {"a.b.JPG", ".JPG"},
                 {"sin-punto", ""},
                 {"foto.jpg?x=1", ".jpg?x=1"},
                 {"", ""}};
    // Each name must become a GUID followed by exactly the text after the last dot, kept as
    // written, query string included. A name with no dot, or an empty name, gives the GUID alone.
    for (const Caso& c : casos) {
        const QString n = NombreUnico(c.nombre);
        EXPECT_TRUE(QRegularExpression("^" + kGuid + QRegularExpression::escape(c.extension) + "$")
                        .match(n)
                        .hasMatch())
            << n.toStdString();
    }
    // Two calls with the same name differ, so every working copy gets a fresh name.
    EXPECT_NE(NombreUnico("a.png"), NombreUnico("a.png"));
    EXPECT_EQ(NombreDeDireccion("http://x.mx/fotos/logo.png"), "logo.png");
    // An address ending in a slash has no last segment, so it gives an empty name.
    EXPECT_EQ(NombreDeDireccion("http://x.mx/"), "");
}

TEST(ImagenEdicion, FormatosPorContenidoYPorExtension) {
    const QImage img = Foto(20, 10);
    EXPECT_EQ(FormatoDeBytes(Codificada(img, "PNG")), "PNG");
    EXPECT_EQ(FormatoDeBytes(Codificada(img, "JPG")), "JPEG");
    EXPECT_EQ(FormatoDeBytes(Codificada(img, "BMP")), "") << "only JPEG and PNG are pictures here";
    EXPECT_EQ(FormatoDeBytes("<html><body>hola</body></html>"), "");
    // Forty bytes keep the PNG signature but not a decodable picture, so detection relies on
    // decoding, not on the first bytes alone.
    EXPECT_EQ(FormatoDeBytes(Codificada(img, "PNG").left(40)), "") << "a cut PNG does not decode";
    EXPECT_EQ(FormatoDeExtension("a/b.JPEG"), "JPEG");
    EXPECT_EQ(FormatoDeExtension("b.jpg"), "JPEG");
    EXPECT_EQ(FormatoDeExtension("b.Png"), "PNG");
    // Extensions are matched without regard to case, and both "jpg" and "jpeg" map to "JPEG"; any
    // other extension gives an empty format.
    EXPECT_EQ(FormatoDeExtension("b.php"), "");
}

// Half-way cases round to even: 801 × 50% = 400.5 gives 400 and 803 × 50% = 401.5 gives 402, while
// 801 × 75% = 600.75 gives 601. The result never drops below 1, so 1 × 25% = 0.25 and 0 × 50% both
// give 1.
TEST(ImagenEdicion, RedondeoDePorcentajesYProporcion) {
    struct Caso {
        qint64 lado, porcentaje;
        int esperado;
    } casos[] = {{801, 50, 400}, {803, 50, 402}, {600, 50, 300}, {801, 75, 601},
                 {600, 75, 450}, {1, 25, 1},     {0, 50, 1},     {4000, 100, 4000}};
    for (const Caso& c : casos)
        EXPECT_EQ(Porcentaje(c.lado, c.porcentaje), c.esperado) << c.lado << " " << c.porcentaje;
    // Read as the first two arguments multiplied and divided by the third: 600 × 400 / 800 = 300.
    EXPECT_EQ(Proporcion(600, 400, 800), 300);
    EXPECT_EQ(Proporcion(3, 1, 2), 2) << "1.5 goes to the even 2";
    EXPECT_EQ(Proporcion(5, 1, 2), 2) << "2.5 goes to the even 2";
}

// A 3 × 2 picture whose pixels all differ, so each pixel has a single place it can land. Turns of
// 450 and -90 degrees must act as 90 and 270.
TEST(ImagenEdicion, GirosYVolteosExactos) {
    const QImage src = Distinta(3, 2);
    struct Caso {
        TPaso paso;
        QImage resultado;
    } casos[] = {
        {TPaso::R90, RotarImagen(src, 90)},         {TPaso::R180, RotarImagen(src, 180)},
        {TPaso::R270, RotarImagen(src, 270)},       {TPaso::R90, RotarImagen(src, 450)},
        {TPaso::R270, RotarImagen(src, -90)},       {TPaso::VolteoH, VoltearImagen(src, true)},
        {TPaso::VolteoV, VoltearImagen(src, false)}};
    for (const Caso& c : casos) {
        const bool gira = c.paso == TPaso::R90 || c.paso == TPaso::R270;
        // The size is asserted first so that pixel reads in a wrongly sized result stop the test
        // instead of reading outside the picture.
        ASSERT_EQ(c.resultado.size(), gira ? QSize(2, 3) : QSize(3, 2)) << int(c.paso);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const QPoint d = Destino(c.paso, x, y, 3, 2);
                EXPECT_EQ(QColor(c.resultado.pixel(d)), QColor(src.pixel(x, y)))
                    << int(c.paso) << " pixel " << x << "," << y;
            }
    }
    // Turns of 0 and 360 degrees must give back a picture equal to the source.
    EXPECT_EQ(RotarImagen(src, 0), src);
    EXPECT_EQ(RotarImagen(src, 360), src);
}

TEST(ImagenEdicion, GiroLibreSobreLienzoBlanco) {
    QImage src(40, 20, QImage::Format_RGB32);
    src.fill(QColor(200, 0, 0));
    const QImage r = RotarImagen(src, 45);
    // The canvas holds the whole turned picture: about (40 + 20) / sqrt(2) on each side.
    EXPECT_NEAR(r.width(), 43, 1);
    EXPECT_NEAR(r.height(), 43, 1);
    EXPECT_FALSE(r.hasAlphaChannel()) << "corners are white, not transparent (JPEG would blacken "
                                         "them)";
    for (QPoint esquina : {QPoint(0, 0), QPoint(r.width() - 1, 0), QPoint(0, r.height() - 1),
                           QPoint(r.width() - 1, r.height() - 1)})
        EXPECT_EQ(QColor(r.pixel(esquina)), QColor(Qt::white));
    // The centre is covered by the turned picture, so it keeps the fill colour.
    EXPECT_EQ(QColor(r.pixel(r.width() / 2, r.height() / 2)), QColor(200, 0, 0));
    // Clockwise: a mark at the top-left moves to the top-right side.
    QImage marca(40, 40, QImage::Format_RGB32);
    marca.fill(Qt::black);
    marca.setPixel(2, 2, qRgb(0, 255, 0));
    const QImage m = RotarImagen(marca, 30);
    QPoint verde(-1, -1);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            if (qGreen(m.pixel(x, y)) > 100 && qRed(m.pixel(x, y)) < 100)
                verde = {x, y};
    EXPECT_GT(verde.x(), 2) << "turned clockwise, the mark moves right";
}

TEST(ImagenEdicion, SeisFormatosDePixel) {
    const QImage foto = Foto(40, 30);
    for (int f = fpBlancoNegro; f <= fpColorReal; ++f) {
        const QImage c = ConvertirFormato(foto, f);
        EXPECT_EQ(FormatoPixel(c), f) << f;
        EXPECT_EQ(c.size(), foto.size());
        QSet<QRgb> colores;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                colores.insert(c.pixel(x, y));
        // The bounds are indexed by the format's value, so the six formats are taken as 0 to 5 in
        // declaration order. The last bound, 40 × 30 = 1200, is just the number of pixels.
        const int maximo[] = {2, 16, 256, 16, 256, 40 * 30};
        EXPECT_LE(colores.size(), maximo[f]) << f;
        // Grey and black-and-white results may hold only colours whose red, green and blue are
        // equal.
        if (f == fpGris16 || f == fpGris256 || f == fpBlancoNegro) {
            for (QRgb c1 : colores)
                EXPECT_TRUE(qRed(c1) == qGreen(c1) && qGreen(c1) == qBlue(c1)) << f;
        }
    }
    EXPECT_EQ(FormatoPixel(foto), fpColorReal);
}

TEST(ImagenEdicion, ResizeSinInterpolarYEnElFormatoPedido) {
    const QImage src = Distinta(4, 2);
    const QImage doble = RedimensionarImagen(src, 8, 4);
    EXPECT_EQ(doble.size(), QSize(8, 4));
    // Doubling without interpolation: target (1, 1) scales back to source (0.5, 0.5), which floors
    // to (0, 0), and (7, 3) comes from (3, 1).
    EXPECT_EQ(doble.pixel(1, 1), src.pixel(0, 0)) << "plain stretching repeats pixels";
    EXPECT_EQ(doble.pixel(7, 3), src.pixel(3, 1));
    // A request for 0 × 0 is raised to 1 × 1.
    EXPECT_EQ(RedimensionarImagen(src, 0, 0).size(), QSize(1, 1)) << "never a null picture";
    EXPECT_EQ(FormatoPixel(RedimensionarImagen(src, 4, 2, fpGris256)), fpGris256);
}

TEST(ImagenEdicion, JPEGDeLineaBaseCalidad80YTablasEstandar) {
    const QByteArray a = CodificarJPEG(Foto(64, 48));
    const QByteArray b = CodificarJPEG(Distinta(50, 30));
    const std::vector<int> m = MarcadoresJPEG(a);
    EXPECT_NE(std::find(m.begin(), m.end(), 0xC0), m.end()) << "baseline frame (SOF0)";
    EXPECT_EQ(std::find(m.begin(), m.end(), 0xC2), m.end()) << "no progressive frame";
    // The first value of the first quantization table identifies the quality.
    EXPECT_EQ(PrimerCuantizador(a), 6) << "luminance table of quality 80 starts with 6";
    // Standard Huffman tables are the same for every picture; optimized ones follow the data.
    auto tablas = [](const QByteArray& j) {
        QByteArray t;
        // Starts after the two-byte start-of-image marker. Each segment's big-endian length counts
        // its own two length bytes, so the next marker sits at i + 2 + largo. The walk stops at
        // start-of-scan (0xDA) or at a byte that is not 0xFF.
        int i = 2;
        while (i + 4 <= j.size() && uchar(j[i]) == 0xFF && uchar(j[i + 1]) != 0xDA) {
            const int largo = uchar(j[i + 2]) << 8 | uchar(j[i + 3]);
            // Keeps every Huffman-table segment (0xC4) whole, marker included.
            if (uchar(j[i + 1]) == 0xC4)
                t += j.mid(i, 2 + largo);
            i += 2 + largo;
        }
        return t;
    };
    EXPECT_FALSE(tablas(a).isEmpty());
    // Two different pictures carrying byte-identical tables shows the tables do not depend on the
    // data.
    EXPECT_EQ(tablas(a), tablas(b));
}

TEST(ImagenEdicion, PNGEntrelazadoNivel6ySinPerdida) {
    QImage alfa(200, 100, QImage::Format_ARGB32);
    alfa.fill(QColor(10, 20, 30, 128));
    // Covers true colour, 256 greys, a 256-colour palette, one bit per pixel and a
    // half-transparent picture with alpha.
    const QImage casos[] = {Foto(200, 100), ConvertirFormato(Foto(200, 100), fpGris256),
                            ConvertirFormato(Foto(200, 100), fpColor256),
                            ConvertirFormato(Foto(200, 100), fpBlancoNegro), alfa};
    for (const QImage& img : casos) {
        const QByteArray png = CodificarPNG(img);
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(EntrelazadoPNG(png), 1) << "Adam7";
        // 0x78 0x9C is the zlib header of the default compression level.
        EXPECT_EQ(CabeceraZlibPNG(png), QByteArray("\x78\x9C", 2)) << "zlib level 6";
        const QImage vuelta = QImage::fromData(png, "PNG");
        ASSERT_EQ(vuelta.size(), img.size());
        // Two corners and an inner point must read back exactly, so the encoding loses nothing.
        for (QPoint p : {QPoint(0, 0), QPoint(57, 33), QPoint(199, 99)})
            EXPECT_EQ(vuelta.pixel(p), img.pixel(p)) << int(img.format());
    }
}

TEST(ImagenEdicion, ArchivosPrivadosYCompletos) {
    QTemporaryDir tmp;
    // The nested, non-ASCII folder does not exist yet; CarpetaPrivada must leave it in place.
    const QString carpeta = tmp.filePath("Campañas/Imagenes");
    CarpetaPrivada(carpeta);
    const QFile::Permissions ajenos = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(carpeta).permissions() & ajenos, QFile::Permissions());
    // The owner keeps the execute bit, without which the folder could not be entered.
    EXPECT_TRUE(QFileInfo(carpeta).permissions() & QFile::ExeOwner);
    const QString archivo = carpeta + "/a.png";
    EscribirArchivoPrivado(archivo, "uno", false);
    EXPECT_EQ(Leer(archivo), "uno");
    EXPECT_EQ(QFileInfo(archivo).permissions() & ajenos, QFile::Permissions());
    // With the last argument false, an existing file makes the call throw, and its contents stay
    // as they were.
    EXPECT_THROW(EscribirArchivoPrivado(archivo, "dos", false), EImagenError);
    EXPECT_EQ(Leer(archivo), "uno") << "an existing file is not replaced";
    EscribirArchivoPrivado(archivo, "tres", true);
    EXPECT_EQ(Leer(archivo), "tres");
    // The listing includes hidden files, so a leftover dot-named temporary file would show up
    // here.
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), QStringList{"a.png"})
        << "no temporary file is left behind";
    // A missing parent folder makes the write throw rather than be created.
    EXPECT_THROW(EscribirArchivoPrivado(tmp.filePath("no/existe/a.png"), "x", true), EImagenError);
}

TEST(ImagenEdicion, CadaPasoPartedeLaInstantanea) {
    QTemporaryDir tmp;
    const QImage src = Distinta(3, 2);
    Escribir(tmp.filePath("a.png"), Codificada(src, "PNG"));
    TEdicionImagen e;
    std::vector<int> avances;
    // Each step reports progress as 0 and then 100.
    e.OnProgress = [&](int p) { avances.push_back(p); };
    ASSERT_TRUE(e.Cargar(tmp.filePath("a.png")));
    EXPECT_EQ(e.Formato(), "PNG");

    e.TomarInstantanea();
    e.Rotar(90);
    e.TomarInstantanea();
    e.Rotar(90);
    // The expected picture is converted to the loaded picture's pixel format before comparing.
    EXPECT_EQ(e.Imagen(), RotarImagen(src, 180).convertToFormat(e.Imagen().format()))
        << "each turn snapshots the picture it turns";
    EXPECT_EQ(avances, (std::vector<int>{0, 100, 0, 100}));
    ASSERT_TRUE(e.Deshacer());
    EXPECT_EQ(e.Imagen().size(), QSize(2, 3)) << "undo gives the picture before the last step";
    // Only one level of undo is kept; a second call returns false.
    EXPECT_FALSE(e.Deshacer()) << "one step only";

    // Steps inside a tool window replace each other.
    e.SetImagen(src);
    e.TomarInstantanea();
    e.Rotar(45);
    e.Rotar(30);
    EXPECT_EQ(e.Imagen(), RotarImagen(src, 30));
    e.SetImagen(Distinta(801, 600));
    e.TomarInstantanea();
    // 801 × 600 at 50% gives 400 × 300, then 75% of the snapshot gives 601 × 450, not 75% of 400 ×
    // 300.
    e.Redimensionar(Porcentaje(801, 50), Porcentaje(600, 50), fpColorReal);
    e.Redimensionar(Porcentaje(801, 75), Porcentaje(600, 75), fpColorReal);
    EXPECT_EQ(e.Imagen().size(), QSize(601, 450));
    // Showing the snapshot twice gives the same picture both times, so showing it does not use it
    // up.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(e.MostrarInstantanea());
        EXPECT_EQ(e.Imagen().size(), QSize(801, 600));
    }
    // Neither a missing file nor a file that does not decode replaces the current picture.
    EXPECT_FALSE(e.Cargar(tmp.filePath("no-existe.png")));
    Escribir(tmp.filePath("falsa.jpg"), "no soy una imagen");
    EXPECT_FALSE(e.Cargar(tmp.filePath("falsa.jpg")));
    EXPECT_EQ(e.Imagen().size(), QSize(801, 600)) << "a failed load leaves the picture";
}

TEST(ImagenEdicion, GuardarSegunLaExtension) {
    QTemporaryDir tmp;
    TEdicionImagen e;
    e.SetImagen(Foto(30, 20));
    struct Caso {
        QString nombre;
        QByteArray formato;
    } casos[] = {{"a.jpg", "JPEG"}, {"b.JPEG", "JPEG"}, {"c.png", "PNG"}, {"d.php", "PNG"}};
    for (const Caso& c : casos) {
        e.Guardar(tmp.filePath(c.nombre));
        EXPECT_EQ(FormatoDeBytes(Leer(tmp.filePath(c.nombre))), c.formato)
            << c.nombre.toStdString();
    }
    // After the last save, d.php written as PNG, the size in kilobytes is the PNG encoding's byte
    // count divided by 1024.
    EXPECT_NEAR(e.TamanoKb(), CodificarPNG(e.Imagen()).size() / 1024.0, 1e-9);
}

// The size of an encoding found without keeping it is the size of the bytes the dialog writes;
// a set stop ends it without a size.
TEST(ImagenEdicion, TamanoCodificadoEsElDeLoQueSeEscribe) {
    const QImage foto = Foto(300, 200);
    QImage gris = foto.convertToFormat(QImage::Format_Grayscale8);
    for (const QImage& img : {foto, gris, ConvertirFormato(foto, fpColor16)}) {
        EXPECT_EQ(TamanoCodificado(img, "PNG"), CodificarPNG(img).size());
        EXPECT_EQ(TamanoCodificado(img, "JPEG"), CodificarJPEG(img).size());
    }
    // The stop flag is set before the call, so both encodings end at once and report -1.
    std::atomic<bool> parar{true};
    EXPECT_EQ(TamanoCodificado(foto, "PNG", &parar), -1);
    EXPECT_EQ(TamanoCodificado(foto, "JPEG", &parar), -1);
}

// The measurer delivers the latest request only, on the thread that made it; destroyed with
// work under way it stops and delivers nothing.
TEST(ImagenEdicion, MedidorEntregaSoloElUltimoPedido) {
    struct Entrega {
        qint64 clave;
        QByteArray formato;
        double kb;
    };
    std::vector<Entrega> entregas;
    std::vector<QImage> fotos;
    for (int i = 1; i <= 4; ++i)
        fotos.push_back(Foto(400 * i, 300 * i));
    {
        TMedidorTamano medidor([&](qint64 clave, const QByteArray& formato, double kb) {
            // Every delivery must arrive on the application's main thread.
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            entregas.push_back({clave, formato, kb});
        });
        EXPECT_EQ(medidor.Pendiente(), 0);
        // Five requests in quick succession; only the last one, the JPEG of the first picture,
        // counts. Its cache key is what Pendiente reports.
        for (const QImage& f : fotos)
            medidor.Medir(f, "PNG");
        medidor.Medir(fotos[0], "JPEG");
        EXPECT_EQ(medidor.Pendiente(), fotos[0].cacheKey());
        // Waits up to 120 seconds for the request to finish, then 50 ms more so that any late
        // delivery of an older request would still be recorded.
        ASSERT_TRUE(QTest::qWaitFor([&] { return medidor.Pendiente() == 0; }, 120000));
        QTest::qWait(50);
    }
    ASSERT_EQ(entregas.size(), 1u);
    EXPECT_EQ(entregas[0].clave, fotos[0].cacheKey());
    EXPECT_EQ(entregas[0].formato, "JPEG");
    // Kilobytes are the JPEG byte count divided by 1024.
    EXPECT_DOUBLE_EQ(entregas[0].kb, double(CodificarJPEG(fotos[0]).size()) / 1024.0);

    entregas.clear();
    {
        TMedidorTamano medidor([&](qint64 c, const QByteArray& f, double kb) {
            entregas.push_back({c, f, kb});
        });
        // The largest picture is queued, and the measurer is destroyed at once while it is still
        // measuring.
        medidor.Medir(fotos[3], "PNG");
    }
    // Leaves time for any stray delivery to arrive before checking that none did.
    QTest::qWait(50);
    EXPECT_TRUE(entregas.empty());
}
