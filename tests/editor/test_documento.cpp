// The HTML document without widgets: decoding, the picture store, which pictures a loaded file
// may bring in, the files a save writes, emptiness, and the editing commands on a document.
#include "Crecimiento.h"
#include "ayuda.h"
#include "editor/uComandosHTML.h"
#include "editor/uDocumentoHTML.h"
#include "editor/uFondosHTML.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>

#include <memory>

#include <unistd.h>

using namespace ayuda;

namespace {

// One row of the encoding table: the label SCOPED_TRACE prints when a case fails, and the raw
// bytes handed to DecodificarHTML.
struct CasoCodificacion {
    const char* nombre;
    QByteArray bytes;
};

// Puts the body text in one paragraph of a minimal page, so the head can carry a meta element or
// nothing while the text stays the same in every case.
QByteArray Html(const QByteArray& head, const QByteArray& cuerpo) {
    return "<html><head>" + head + "</head><body><p>" + cuerpo + "</p></body></html>";
}

} // namespace

TEST(DecodificarHTML, TablaDeCodificaciones) {
    const QByteArray utf8 = "Se\xC3\xB1or: 10 \xE2\x82\xAC"; // "Señor: 10 €"
    const QByteArray w1252 = "Se\xF1or: 10 \x80";            // the same in Windows-1252
    // The UTF-16 case is a whole fragment, not built with Html: the string's 16-bit code units are
    // copied as raw bytes (size() units, two bytes each) after the two-byte mark.
    const QByteArray utf16le = QByteArray("\xFF\xFE", 2) + [] {
        const QString s = "<p>Se\u00F1or: 10 \u20AC</p>";
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    }();
    // Every case must decode to the same text; the last two windows-1252 cases have no declaration
    // or one that claims utf-8, so they pass only if DecodificarHTML does not take the bytes as
    // UTF-8.
    const std::vector<CasoCodificacion> casos = {
        {"UTF-8 sin BOM ni meta", Html("", utf8)},
        {"UTF-8 con BOM", "\xEF\xBB\xBF" + Html("", utf8)},
        {"UTF-8 con meta charset", Html("<meta charset=\"utf-8\">", utf8)},
        {"windows-1252 con meta charset", Html("<meta charset=\"windows-1252\">", w1252)},
        {"iso-8859-1 en http-equiv", Html("<meta http-equiv=\"Content-Type\" "
                                          "content=\"text/html; charset=ISO-8859-1\">",
                                          w1252)},
        {"windows-1252 sin meta (no es UTF-8)", Html("", w1252)},
        {"meta dice utf-8 pero son bytes 1252", Html("<meta charset=utf-8>", w1252)},
        {"UTF-16 con BOM", utf16le},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString texto = DecodificarHTML(c.bytes);
        EXPECT_TRUE(texto.contains(QString::fromUtf8("Señor: 10 €"))) << texto.toStdString();
        // Whichever BOM case it came from, the decoded text must not keep the mark as its first
        // character.
        EXPECT_FALSE(texto.startsWith(QChar(0xFEFF)));
    }
}

// The body holds UTF-8 bytes beside the text charset=windows-1252; finding "Señor" intact shows
// that text was not taken as a declaration.
TEST(DecodificarHTML, UnCharsetEnElCuerpoNoCuenta) {
    // Only meta elements of the head declare the encoding.
    const QByteArray bytes = "<html><head></head><body><p>charset=windows-1252 "
                             "Se\xC3\xB1or</p></body></html>";
    EXPECT_TRUE(DecodificarHTML(bytes).contains(QString::fromUtf8("Señor")));
}

// Agregar returns the requested name when it is free or already holds the same bytes; otherwise it
// returns the name with "-2" added before the extension, or at the end when there is none.
TEST(AlmacenImagenes, ClavesYAlias) {
    TAlmacenImagenes a;
    const QByteArray rojo = Imagen(Qt::red), azul = Imagen(Qt::blue);
    EXPECT_EQ(a.Agregar("logo.png", rojo), "logo.png");
    EXPECT_EQ(a.Agregar("logo.png", rojo), "logo.png") << "same bytes: same key";
    EXPECT_EQ(a.Agregar("logo.png", azul), "logo-2.png") << "taken by other bytes";
    // The dot in the folder x.y is not taken for an extension, because the next line shows the
    // suffix going at the very end of "logo".
    EXPECT_EQ(a.Agregar("a_files/x.y/logo", azul), "a_files/x.y/logo");
    EXPECT_EQ(a.Agregar("a_files/x.y/logo", rojo), "a_files/x.y/logo-2");
    EXPECT_EQ(a.Bytes("logo-2.png"), azul);
    EXPECT_EQ(a.Extension("logo.png"), "png");
    // Alias makes the second key lead to the bytes already stored under logo.png, so both Bytes
    // and Imagen answer for it.
    a.Alias("logo.png", "{ABC}_files/image001.png");
    EXPECT_EQ(a.Bytes("{ABC}_files/image001.png"), rojo);
    EXPECT_EQ(QColor(a.Imagen("{ABC}_files/image001.png").pixel(0, 0)), QColor(Qt::red));
    // The key given for a JPEG asked as foto.jpeg reports jpg as its extension, so Extension does
    // not just echo the text of the requested name.
    EXPECT_EQ(a.Extension(a.Agregar("foto.jpeg", Imagen(Qt::green, 4, 4, "JPG"))), "jpg");
}

TEST(AlmacenImagenes, MuchasImagenesDelMismoNombreEnTiempoLineal) {
    // Pictures of one name and different bytes get the numbered keys in order, and each key is
    // looked at once: five times the pictures take about five times as long.
    auto agregar = [](int n) {
        // n different contents under one name: the bytes "0" keep logo.png and the i-th picture
        // gets logo-(i+1).png, so with n = 2000 the bytes "1999" end as logo-2000.png.
        TAlmacenImagenes a;
        QString ultima;
        for (int i = 0; i < n; ++i)
            ultima = a.Agregar("logo.png", QByteArray::number(i));
        EXPECT_EQ(ultima, QString("logo-%1.png").arg(n));
        // The bytes "7" were the eighth picture added, so adding them again gives back logo-8.png
        // and makes no new key.
        EXPECT_EQ(a.Agregar("logo.png", QByteArray::number(7)), "logo-8.png")
            << "the same bytes keep their key";
        EXPECT_EQ(a.Agregar("logo.png", QByteArray::number(0)), "logo.png");
        // logo-3.png is already held by the bytes "2", so new bytes under that exact name get "-2"
        // added to it rather than the next number of the logo series.
        EXPECT_EQ(a.Agregar("logo-3.png", "otros"), "logo-3-2.png");
        // n pictures plus the "otros" one; none of the repeated additions adds an entry.
        EXPECT_EQ(a.Cantidad(), n + 1);
    };
    // The ratio of the two run times is checked against a fivefold input: linear work gives about
    // 5, quadratic about 25, and the bound of 12 sits between them.
    const double veces = testsupport::Crecimiento([&] { agregar(2000); }, [&] { agregar(10000); });
    EXPECT_LT(veces, 12) << "five times the input took " << veces << " times as long";

    // A second key that takes other bytes (a save renames pictures) is seen by the next picture.
    TAlmacenImagenes a;
    EXPECT_EQ(a.Agregar("logo.png", "A"), "logo.png");
    EXPECT_EQ(a.Agregar("logo.png", "B"), "logo-2.png");
    // After this alias, logo-2.png leads to the bytes "A", so B no longer owns any numbered key.
    a.Alias("logo.png", "logo-2.png");
    // logo.png and logo-2.png both lead to "A" now, so "B" must take the next free number,
    // logo-3.png.
    EXPECT_EQ(a.Agregar("logo.png", "B"), "logo-3.png");
    EXPECT_EQ(a.Agregar("logo.png", "A"), "logo.png");
}

TEST(NombresImagenes, MuchasImagenesEnTiempoLineal) {
    // Each name of a picture is taken once, in document order, however many pictures there are
    // and however alike their names.
    auto documento = [](int n) {
        auto doc = std::make_unique<QTextDocument>();
        QTextCursor c(doc.get());
        const QString comun = QString(256, 'a');
        for (int i = 0; i < n; ++i) {
            // Each name is 256 'a' characters plus i modulo n/2, so every name appears twice and
            // names differ only at their ends; with n = 5000 there are 2500 distinct names.
            c.insertImage(comun + QString::number(i % (n / 2)));
            c.insertBlock();
        }
        return doc;
    };
    const auto poco = documento(5000);
    const auto mucho = documento(25000);
    QStringList nombres = NombresImagenes(*poco);
    // Repeats are dropped: 5000 pictures give 2500 names.
    EXPECT_EQ(nombres.size(), 2500);
    // Names come in document order: the second picture's suffix is 1.
    EXPECT_EQ(nombres.value(1), QString(256, 'a') + "1");
    EXPECT_EQ(NombresImagenes(*mucho).size(), 12500);
    const double veces = testsupport::Crecimiento([&] { nombres = NombresImagenes(*poco); },
                                                  [&] { nombres = NombresImagenes(*mucho); });
    EXPECT_LT(veces, 12) << "five times the input took " << veces << " times as long";
}

TEST(CargarDocumentoHTML, ParrafosOcultosEnTiempoLineal) {
    // A template of unclosed hidden paragraphs (each one ends where the next starts) loads in
    // time that grows as its size: only the visible text is left.
    auto html = [](int n) {
        QString s;
        for (int i = 1; i < n; ++i)
            s += "<p style=\"display:none\">x";
        return s + "<p>Visible";
    };
    const QString poco = html(10000);
    const QString mucho = html(50000);
    auto cargar = [](const QString& h) {
        TAlmacenImagenes almacen;
        TDocumentoHTML doc(&almacen);
        CargarDocumentoHTML(doc, almacen, h, QString());
        // Exactly "Visible": the hidden paragraphs leave neither text nor empty lines behind.
        EXPECT_EQ(doc.toPlainText(), "Visible");
    };
    const double veces = testsupport::Crecimiento([&] { cargar(poco); }, [&] { cargar(mucho); });
    EXPECT_LT(veces, 12) << "five times the input took " << veces << " times as long";
}

TEST(CargarDocumentoHTML, CeldasConFondoEnTiempoLineal) {
    // Each cell keeps the address of its own background picture; the load does not make a
    // picture of each one for the text engine to compare with all the others.
    auto html = [](int n) {
        QString s = "<table>";
        for (int i = 0; i < n; ++i)
            s += QString("<tr><td background=\"f%1.png\">x</td></tr>").arg(i);
        return s + "</table>";
    };
    const QString poco = html(1000);
    const QString mucho = html(5000);
    auto cargar = [](const QString& h, int n) {
        TAlmacenImagenes almacen;
        TDocumentoHTML doc(&almacen);
        CargarDocumentoHTML(doc, almacen, h, QString());
        const QList<QTextTable*> tablas = TablasEnOrden(doc);
        ASSERT_EQ(tablas.size(), 1);
        ASSERT_EQ(tablas[0]->rows(), n);
        // The last cell's format still holds its own address text under BackgroundImageUrl.
        EXPECT_EQ(tablas[0]->cellAt(n - 1, 0).format().property(QTextFormat::BackgroundImageUrl),
                  QString("f%1.png").arg(n - 1));
        // The export is part of the timed work, so a slow export of many backgrounds would also
        // break the bound.
        ExportarHTML(doc);
    };
    const double veces =
        testsupport::Crecimiento([&] { cargar(poco, 1000); }, [&] { cargar(mucho, 5000); });
    EXPECT_LT(veces, 12) << "five times the input took " << veces << " times as long";
}

TEST(CargarDocumentoHTML, ImagenesRechazadasEnTiempoLineal) {
    // Many different pictures that are no pictures, their names alike up to their ends: each
    // is refused and taken out, and the load compares no name with all the others.
    auto html = [](int n) {
        const QString comun = QString(256, 'A');
        QString s;
        for (int i = 0; i < n; ++i)
            s += QString("<img src=\"data:image/png;base64,%1%2\">\u2029")
                     .arg(comun, QString::fromLatin1(QByteArray::number(i).toBase64()));
        return s;
    };
    const QString poco = html(5000);
    const QString mucho = html(25000);
    auto cargar = [](const QString& h, int n) {
        TAlmacenImagenes almacen;
        TDocumentoHTML doc(&almacen);
        // The value returned here is n, the number of pictures in this input, all of them refused.
        EXPECT_EQ(CargarDocumentoHTML(doc, almacen, h, QString()), n);
        // Refused pictures are taken out of the document and leave nothing in the store.
        EXPECT_TRUE(NombresImagenes(doc).isEmpty());
        EXPECT_EQ(almacen.Cantidad(), 0);
    };
    const double veces =
        testsupport::Crecimiento([&] { cargar(poco, 5000); }, [&] { cargar(mucho, 25000); });
    EXPECT_LT(veces, 12) << "five times the input took " << veces << " times as long";
}

// Which picture references of a loaded file are read: data: URLs and relative paths that stay
// inside the file's folder; nothing else is read, shown or saved.
TEST(ResolverImagenes, SoloDataYRutasDentroDeLaCarpeta) {
    QTemporaryDir tmp;
    // carpeta plays the folder of the loaded file; secreto.png lies one level above it and is
    // blue, so reading it would show as a wrong colour.
    const QString carpeta = tmp.path() + "/plantillas";
    const QByteArray png = Imagen(Qt::red);
    Escribir(carpeta + "/Promo_files/image001.png", png);
    Escribir(carpeta + "/con espacio/logo.png", png);
    Escribir(tmp.path() + "/secreto.png", Imagen(Qt::blue));
    QDir().mkpath(carpeta + "/enlaces");
    // A link inside carpeta whose target is outside it; the test stops here if the link cannot be
    // made.
    ASSERT_EQ(symlink((tmp.path() + "/secreto.png").toUtf8().constData(),
                      (carpeta + "/enlaces/fuera.png").toUtf8().constData()),
              0);
    const QString dataUrl = "data:image/png;base64," + QString::fromLatin1(png.toBase64());

    struct Caso {
        QString src;
        bool resuelta;
    };
    // The first six resolve: plain, ./, a backslash separator, a percent-encoded space, a raw
    // space, and a valid data URL. The rest point outside the folder, at a link leading outside,
    // at a missing file, or carry bad base64.
    const std::vector<Caso> casos = {
        {"Promo_files/image001.png", true},
        {"./Promo_files/image001.png", true},
        {"Promo_files\\image001.png", true},
        {"con%20espacio/logo.png", true},
        {"con espacio/logo.png", true},
        {dataUrl, true},
        {"../secreto.png", false},
        {"Promo_files/../../secreto.png", false},
        {tmp.path() + "/secreto.png", false},
        {"file://" + tmp.path() + "/secreto.png", false},
        {"https://ejemplo.invalid/logo.png", false},
        {"enlaces/fuera.png", false},
        {"no-existe.png", false},
        {"data:image/png;base64,@@@", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.src.left(60).toStdString());
        TAlmacenImagenes almacen;
        QTextDocument doc;
        // The source is HTML-escaped so that any quote or ampersand in it stays inside the
        // attribute.
        CargarDocumentoHTML(doc, almacen, "<p>x<img src=\"" + c.src.toHtmlEscaped() + "\">y</p>",
                            carpeta);
        const QStringList nombres = NombresImagenes(doc);
        // The picture stays in the document either way; only the store tells whether it was
        // resolved.
        ASSERT_EQ(nombres.size(), 1);
        EXPECT_EQ(almacen.Contiene(nombres.first()), c.resuelta);
        EXPECT_EQ(almacen.Cantidad(), c.resuelta ? 1 : 0);
        if (c.resuelta) {
            // Every resolvable source holds the red picture, so red proves the inside file or data
            // was read and never the blue one.
            EXPECT_EQ(QColor(almacen.Imagen(nombres.first()).pixel(0, 0)), QColor(Qt::red));
        } else {
            EXPECT_EQ(nombres.first(), c.src) << "an unresolved reference keeps its text";
        }
        if (c.src.startsWith("data:") && c.resuelta) {
            EXPECT_FALSE(nombres.first().startsWith("data:")) << "gets a short key";
        }
    }
}

TEST(GuardarArchivoHTML, ImagenesEnCarpetaFilesConRutaRelativa) {
    QTemporaryDir tmp;
    TAlmacenImagenes almacen;
    TDocumentoHTML doc(&almacen);
    const QByteArray rojo = Imagen(Qt::red), azul = Imagen(Qt::blue, 5, 5, "JPG");
    QTextCursor c(&doc);
    c.insertText(QString::fromUtf8("Año 2024: 5 € "));
    QTextImageFormat i1, i2, i3;
    // i1 is inserted twice and i3 names a remote address that is never put in the store.
    i1.setName(almacen.Agregar("rojo.png", rojo));
    i2.setName(almacen.Agregar("azul.jpg", azul));
    i3.setName("https://ejemplo.invalid/pixel.gif");
    c.insertImage(i1);
    c.insertImage(i2);
    c.insertImage(i1);
    c.insertImage(i3);

    const QString archivo = tmp.path() + "/{0A1B2C3D-0000-0000-0000-000000000000}.html";
    const TResultadoGuardar r = GuardarArchivoHTML(doc, almacen, archivo);
    const QByteArray bytes = Leer(archivo);
    // The file is UTF-8 without a mark, starts with the doctype, and r.html is exactly what was
    // written.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(bytes.contains(QString::fromUtf8("Año 2024: 5 €").toUtf8()));
    EXPECT_EQ(QString::fromUtf8(bytes), r.html);
    const QString files = tmp.path() + "/{0A1B2C3D-0000-0000-0000-000000000000}_files/";
    // Pictures are numbered in order of first appearance with the extension of their store key.
    EXPECT_EQ(Leer(files + "image001.png"), rojo);
    EXPECT_EQ(Leer(files + "image002.jpg"), azul);
    // The repeated i1 writes no second file and the remote picture writes none, so exactly two.
    EXPECT_EQ(QDir(files).entryList(QDir::Files).size(), 2) << "one file per picture";
    EXPECT_TRUE(
        bytes.contains("src=\"{0A1B2C3D-0000-0000-0000-000000000000}_files/image001.png\""));
    EXPECT_TRUE(bytes.contains("src=\"https://ejemplo.invalid/pixel.gif\""))
        << "unresolved pictures keep their reference";
    // r.nombres maps each store key to the relative path written into the file.
    EXPECT_EQ(r.nombres.value(i1.name()),
              "{0A1B2C3D-0000-0000-0000-000000000000}_files/image001.png");
    // The saved file gets the new paths while the document keeps its store keys.
    EXPECT_EQ(NombresImagenes(doc).first(), i1.name()) << "the document itself is not renamed";
}

TEST(GuardarArchivoHTML, NombreConEspaciosYAcentos) {
    QTemporaryDir tmp;
    TAlmacenImagenes almacen;
    TDocumentoHTML doc(&almacen);
    QTextImageFormat img;
    img.setName(almacen.Agregar("a.png", Imagen(Qt::red)));
    QTextCursor(&doc).insertImage(img);
    const QString archivo = tmp.path() + QString::fromUtf8("/Promoción de mayo.htm");
    GuardarArchivoHTML(doc, almacen, archivo);
    // The folder is named after the file without its .htm extension, spaces and accent kept.
    EXPECT_TRUE(
        QFile::exists(tmp.path() + QString::fromUtf8("/Promoción de mayo_files/image001.png")));

    // And it loads back with its picture.
    TAlmacenImagenes otro;
    QTextDocument d2;
    // Loading with tmp.path() as the folder lets the relative _files path written by the save
    // resolve inside it.
    CargarDocumentoHTML(d2, otro, LeerArchivoHTML(archivo), tmp.path());
    ASSERT_EQ(NombresImagenes(d2).size(), 1);
    EXPECT_TRUE(otro.Contiene(NombresImagenes(d2).first()));
}

TEST(GuardarArchivoHTML, UnaFallaDejaElArchivoAnterior) {
    QTemporaryDir tmp;
    const QString archivo = tmp.path() + "/a.html";
    Escribir(archivo, "<p>anterior</p>");
    // A plain file where the _files folder must go makes the save fail while writing pictures.
    Escribir(tmp.path() + "/a_files", "no es carpeta");
    TAlmacenImagenes almacen;
    TDocumentoHTML doc(&almacen);
    QTextImageFormat img;
    img.setName(almacen.Agregar("a.png", Imagen(Qt::red)));
    QTextCursor(&doc).insertImage(img);
    EXPECT_THROW(GuardarArchivoHTML(doc, almacen, archivo), EArchivoHTML);
    // After the throw, the earlier contents of the target file are still there.
    EXPECT_EQ(Leer(archivo), "<p>anterior</p>");
    // A target beneath an existing file also fails by throwing EArchivoHTML.
    EXPECT_THROW(GuardarArchivoHTML(doc, almacen, archivo + "/c.html"), EArchivoHTML);
}

TEST(LeerArchivoHTML, ArchivoQueNoExiste) {
    // A missing file throws instead of giving an empty text.
    EXPECT_THROW(LeerArchivoHTML("/no/existe.html"), EArchivoHTML);
}

TEST(DocumentoVacio, SoloEspaciosSinImagenNiTabla) {
    struct Caso {
        const char* html;
        bool vacio;
    };
    // Spaces, non-breaking spaces, tabs, line breaks and an empty list item count as empty; a
    // picture or even an empty table does not.
    const std::vector<Caso> casos = {
        {"", true},
        {"<p> </p>", true},
        {"<p>&nbsp;</p><p>\t</p><br>", true},
        {"<p>a</p>", false},
        {"<p> <img src=\"x.png\"> </p>", false},
        {"<table><tr><td></td></tr></table>", false},
        {"<ul><li></li></ul>", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.html);
        QTextDocument doc;
        // setHtml is used, not CargarDocumentoHTML, so DocumentoVacio is shown to work on any
        // QTextDocument.
        doc.setHtml(c.html);
        EXPECT_EQ(DocumentoVacio(doc), c.vacio);
    }
}

TEST(ComandosHTML, RangoFormatoEnDocumentoSinCaracteresPoneUnBlanco) {
    QTextDocument doc;
    QTextCursor c(&doc);
    // In a document with no characters RangoFormato inserts one space and returns a cursor
    // selecting it.
    const QTextCursor r = RangoFormato(c);
    EXPECT_EQ(doc.toPlainText(), " ");
    EXPECT_EQ(r.selectedText(), " ");
    AlternarEstilo(r, TEstiloLetra::Negrita);
    QTextCursor despues(&doc);
    // Qt reports the format of the character before the cursor, so position 1 reads the bolded
    // space: text typed there continues in bold.
    despues.setPosition(1);
    EXPECT_EQ(despues.charFormat().fontWeight(), QFont::Bold) << "what is typed next is bold";
}

TEST(ComandosHTML, TextoDeEjemploLongitudesYComienzos) {
    const int largos[5] = {659, 687, 342, 698, 964};
    const char* comienzos[5] = {"Lorem ipsum dolor sit amet, consectetur adipiscing elit.",
                                "Vestibulum sagittis in turpis sodales lacinia.",
                                "Quisque ligula tortor, mattis ut fringilla a, euismod id arcu.",
                                "Aliquam lacus diam, cursus sed ullamcorper in, pretium at odio.",
                                "Aenean ac ullamcorper felis, sed malesuada velit."};
    for (int n = 1; n <= 5; ++n) {
        // Each of the five sample texts has a fixed length and opening sentence.
        EXPECT_EQ(TextoEjemplo(n).size(), largos[n - 1]) << n;
        EXPECT_TRUE(TextoEjemplo(n).startsWith(comienzos[n - 1])) << n;
    }
    // Counters 0 to 4 map to texts 1 to 5, and every counter above that stays at 5.
    const int esperados[8] = {1, 2, 3, 4, 5, 5, 5, 5};
    for (int contador = 0; contador < 8; ++contador)
        EXPECT_EQ(NumeroTextoEjemplo(contador), esperados[contador]);
}

TEST(ComandosHTML, ListasDeUnNivel) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("uno");
    c.insertBlock();
    c.insertText("dos");
    c.setPosition(0);
    // Positions 0 to 5 cover "uno" (0 to 2), the separator at 3 and the start of "dos" at 4, so
    // the selection touches both paragraphs.
    c.setPosition(5, QTextCursor::KeepAnchor);
    AlternarLista(c, QTextListFormat::ListDisc);
    ASSERT_TRUE(doc.begin().textList());
    EXPECT_EQ(doc.begin().textList(), doc.begin().next().textList()) << "both in one list";
    EXPECT_EQ(doc.begin().textList()->format().style(), QTextListFormat::ListDisc);
    // A different style on paragraphs already in a list changes the list's style rather than
    // adding a second list.
    AlternarLista(c, QTextListFormat::ListDecimal);
    EXPECT_EQ(doc.begin().textList()->format().style(), QTextListFormat::ListDecimal);
    // The same style again takes both paragraphs out of the list.
    AlternarLista(c, QTextListFormat::ListDecimal);
    EXPECT_FALSE(doc.begin().textList());
    EXPECT_FALSE(doc.begin().next().textList());
}

TEST(ComandosHTML, AlineacionDeLosParrafosTocados) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("uno");
    c.insertBlock();
    c.insertText("dos");
    c.insertBlock();
    c.insertText("tres");
    c.setPosition(1);
    // Position 1 is inside "uno" and 5 inside "dos", so paragraphs 0 and 1 are touched, while
    // "tres", which starts at 8, is not.
    c.setPosition(5, QTextCursor::KeepAnchor);
    Alinear(c, TAlineacion::Derecha);
    EXPECT_EQ(doc.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_NE(doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
}

TEST(ColorPagina, SeExportaComoBgcolor) {
    QTextDocument doc;
    EXPECT_FALSE(ColorPagina(doc).isValid());
    // The alpha of 10 is not kept: the export writes #ff0000 and the reload reads back opaque red.
    SetColorPagina(doc, QColor(255, 0, 0, 10));
    EXPECT_TRUE(ExportarHTML(doc).contains("bgcolor=\"#ff0000\""));
    QTextDocument otro;
    otro.setHtml(ExportarHTML(doc));
    EXPECT_EQ(ColorPagina(otro), QColor(Qt::red));
}
