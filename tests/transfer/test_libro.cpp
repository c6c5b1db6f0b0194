// The workbook reader: what each kind of cell reads as, the two formats giving the same rows, and
// the files it refuses.
#include "platform/uLibroExcel.h"
#include "platform/uXmlFlujo.h"

#include "FixtureTransfer.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace transfertest;

namespace {

/// Every row of a sheet, with its number.
std::vector<std::pair<int64_t, QStringList>> Filas(TLibroExcel& libro, const QString& hoja) {
    std::vector<std::pair<int64_t, QStringList>> r;
    libro.LeerHoja(hoja, [&](TFilaLibro& f) {
        QStringList celdas;
        for (const QString& c : f.celdas)
            celdas << c;
        while (!celdas.isEmpty() && celdas.last().isEmpty())
            celdas.removeLast();
        r.emplace_back(f.numero, celdas);
        return true;
    });
    return r;
}

/// The rows that hold something.
std::vector<QStringList> ConDatos(TLibroExcel& libro, const QString& hoja) {
    std::vector<QStringList> r;
    for (auto& [n, celdas] : Filas(libro, hoja))
        if (!celdas.isEmpty())
            r.push_back(celdas);
    return r;
}

class LibroTest : public TransferTest {};

} // namespace

TEST_F(LibroTest, XlsxAndXlsOfOneSheetGiveTheSameRows) {
    const QString xlsx = Libro("basico-xlsx", "basico.xlsx");
    const QString xls = Libro("basico-xls", "basico.xls");
    auto a = TLibroExcel::Abrir(xlsx);
    auto b = TLibroExcel::Abrir(xls);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Hojas(), (QStringList{"Empresas", QString::fromUtf8("Vacía")}));
    EXPECT_EQ(b->Hojas(), a->Hojas());
    const auto filas = ConDatos(*a, "Empresas");
    EXPECT_EQ(ConDatos(*b, "Empresas"), filas);
    ASSERT_EQ(filas.size(), 5u);
    EXPECT_EQ(filas[0][1], " RAZON_COMERCIAL ");
    // Texts as written, whole numbers without ".0" or exponent, dates by the cell's format.
    EXPECT_EQ(filas[1], (QStringList{"Acme SA", " x ", "01234", "1,250", "True", "False",
                                     "5512345678", "05/03/2024", "a@acme.mx", "nada"}));
    EXPECT_EQ(filas[2][2], "44100");
    EXPECT_EQ(filas[2][3], "12");
    EXPECT_EQ(filas[4][6], "3.5");
    EXPECT_TRUE(ConDatos(*a, QString::fromUtf8("Vacía")).empty());
    EXPECT_EQ(a->ContarFilas("Empresas"), 6);
    EXPECT_EQ(b->ContarFilas("Empresas"), 6);
}

TEST_F(LibroTest, HandWrittenPackageWithoutReferencesAndStringsAtTheEnd) {
    auto libro = TLibroExcel::Abrir(Libro("manual", "manual.XLSX"));
    ASSERT_TRUE(libro);
    // Sheets in workbook order, not in the order of the package's parts.
    EXPECT_EQ(libro->Hojas(), (QStringList{"Datos", "Otra"}));
    const auto filas = Filas(*libro, "Datos");
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0].second,
              (QStringList{"RAZON_SOCIAL", "CP", "Fecha", "Formula", "Bool", "Err", "Num"}));
    const QString nandu = QString::fromUtf8("Ñandú & Cía");
    EXPECT_EQ(filas[1].second,
              (QStringList{nandu, "44100", "05/03/2024", nandu + "!", "True", "#N/A", "1234.5"}));
    EXPECT_EQ(filas[2].first, 4);
    EXPECT_EQ(filas[2].second, (QStringList{" Zeta ", "", "", "", "", "", "0.001"}));
    EXPECT_EQ(ConDatos(*libro, "Otra"), (std::vector<QStringList>{{"Solo"}}));
    // Counting finds the prefixed row tags without reading the cells.
    EXPECT_EQ(libro->ContarFilas("Datos"), 3);
    EXPECT_EQ(libro->ContarFilas("Otra"), 1);
}

TEST_F(LibroTest, ReadingStopsWhenAsked) {
    auto libro = TLibroExcel::Abrir(Libro("basico-xlsx", "basico.xlsx"));
    int filas = 0;
    libro->LeerHoja("Empresas", [&](TFilaLibro&) { return ++filas < 2; });
    EXPECT_EQ(filas, 2);
}

TEST_F(LibroTest, OtherExtensionsOpenNothing) {
    const QString csv = dir.filePath("datos.csv");
    ASSERT_TRUE(testsupport::WriteFile(csv, "a,b\n"));
    EXPECT_EQ(TLibroExcel::Abrir(csv), nullptr);
}

TEST_F(LibroTest, RefusedFilesGiveASpanishMessageNamingTheFile) {
    const QString bueno = Libro("basico-xlsx", "bueno.xlsx");
    const QByteArray bytes = testsupport::ReadFile(bueno);
    const QString truncado = dir.filePath("truncado.xlsx");
    ASSERT_TRUE(testsupport::WriteFile(truncado, bytes.left(bytes.size() / 2)));
    const QString texto = dir.filePath("texto.xlsx");
    ASSERT_TRUE(testsupport::WriteFile(texto, "no soy un libro"));
    const QString textoXls = dir.filePath("texto.xls");
    ASSERT_TRUE(testsupport::WriteFile(textoXls, QByteArray(4096, 'x')));
    const QString bomba = Libro("bomba", "bomba.xlsx");
    const QString mentiroso = Libro("mentiroso", "mentiroso.xlsx");
    const QString inflado = Libro("inflado", "inflado.xlsx");
    const QString filaEnCelda = Libro("fila-en-celda", "fila-en-celda.xlsx");

    struct TCaso {
        QString archivo;
        const char* parte; // of the message
        bool alLeer;       // refused when the sheet is read, not when the file is opened
    };
    const TCaso casos[] = {
        {truncado, "dañado", false},
        {texto, "dañado", false},
        {textoXls, "dañado", false},
        {dir.filePath("falta.xlsx"), "No se pudo abrir", false},
        {bomba, "comprimida más de", true},
        // The directory understates the sheet: refused once more is inflated than it said.
        {mentiroso, "tiene más datos de los que dice el índice", true},
        // The directory overstates the compressed size: the ratio is taken against the file.
        {inflado, "comprimida más de", true},
        // A row that starts inside a cell left open (found by fuzzing).
        {filaEnCelda, "dentro de una celda", true},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.archivo.toStdString());
        try {
            auto libro = TLibroExcel::Abrir(c.archivo);
            ASSERT_TRUE(c.alLeer);
            libro->LeerHoja(libro->Hojas().value(0), [](TFilaLibro&) { return true; });
            ADD_FAILURE() << "not refused";
        } catch (const ELibroError& e) {
            EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8(c.parte))) << e.what();
            EXPECT_TRUE(e.mensaje().contains(QFileInfo(c.archivo).fileName())) << e.what();
        }
    }
}

TEST_F(LibroTest, LimitsOnSizeAndCellsAreKept) {
    const QString xlsx = Libro("basico-xlsx", "basico.xlsx");
    TLimitesLibro limites;
    limites.maxCeldas = 10;
    auto libro = TLibroExcel::Abrir(xlsx, limites);
    EXPECT_THROW(libro->LeerHoja("Empresas", [](TFilaLibro&) { return true; }), ELibroError);
    limites = {};
    limites.maxHoja = 100;
    libro = TLibroExcel::Abrir(xlsx, limites);
    EXPECT_THROW(libro->LeerHoja("Empresas", [](TFilaLibro&) { return true; }), ELibroError);
}

TEST_F(LibroTest, APartReadAsATreeIsRefusedWhenItsTagsWouldTakeTooMuchMemory) {
    // Two styles parts of about 100 KB each, under a cap of 1 MB: one mostly tags, whose tree
    // would take some 3 MB, and one mostly text. The first is refused while it is read.
    const QString hoja =
        "<worksheet><sheetData><row><c><v>45356</v></c></row></sheetData></worksheet>";
    const QString etiquetas = "<styleSheet><cellXfs>" + QString("<a/>").repeated(25000) +
                              "<xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    const QString texto = "<styleSheet><cellXfs><xf numFmtId=\"14\"/></cellXfs><a b=\"" +
                          QString(100000, 'x') + "\"/></styleSheet>";
    TLimitesLibro limites;
    limites.maxParte = 1 << 20;
    try {
        TLibroExcel::Abrir(Paquete("etiquetas.xlsx", {{"Hoja", hoja}}, {}, etiquetas), limites);
        ADD_FAILURE() << "not refused";
    } catch (const ELibroError& e) {
        EXPECT_TRUE(e.mensaje().contains("etiquetas.xlsx")) << e.what();
        EXPECT_TRUE(e.mensaje().contains("xl/estilos.xml tiene más etiquetas")) << e.what();
    }
    auto libro = TLibroExcel::Abrir(Paquete("texto.xlsx", {{"Hoja", hoja}}, {}, texto), limites);
    EXPECT_EQ(ConDatos(*libro, "Hoja"), (std::vector<QStringList>{{"05/03/2024"}}));
    // Without the lower cap the part of tags is read, and its styles are used.
    libro = TLibroExcel::Abrir(dir.filePath("etiquetas.xlsx"));
    EXPECT_EQ(ConDatos(*libro, "Hoja"), (std::vector<QStringList>{{"05/03/2024"}}));
}

TEST_F(LibroTest, AMissingSheetIsRefusedByName) {
    auto libro = TLibroExcel::Abrir(Libro("basico-xlsx", "basico.xlsx"));
    try {
        libro->LeerHoja("Empresas]; drop table x", [](TFilaLibro&) { return true; });
        ADD_FAILURE();
    } catch (const ELibroError& e) {
        EXPECT_TRUE(e.mensaje().contains("no tiene una hoja llamada")) << e.what();
    }
}

namespace {

/// Where a text is split in two without cutting a surrogate pair.
qsizetype Mitad(const QString& texto) {
    qsizetype m = texto.size() / 2;
    if (m > 0 && texto[m].isLowSurrogate())
        ++m;
    return m;
}

QString Escapar(const QString& texto) {
    return texto.toHtmlEscaped();
}

} // namespace

TEST_F(LibroTest, ACellOrSharedStringHoldsAtMost32767Characters) {
    const QString ene = QString::fromUtf8("ñ");
    const QString cara = QString::fromUtf8("😀"); // two UTF-16 code units, four UTF-8 bytes
    struct TCaso {
        const char* forma;
        QString texto;
        bool cabe;
    };
    const TCaso casos[] = {
        {"en-linea", QString(32767, 'a'), true},
        {"en-linea", QString(32768, 'a'), false},
        {"en-linea", ene.repeated(32767), true},
        {"en-linea", ene.repeated(32768), false},
        {"en-linea", cara.repeated(16383) + "a", true},
        {"en-linea", cara.repeated(16384), false},
        {"en-linea", QString(32767, '&'), true}, // written "&amp;": characters, not bytes
        {"en-linea", QString(32768, '&'), false},
        {"partido", QString(32767, 'b'), true}, // one text cut by a comment
        {"partido", QString(32768, 'b'), false},
        {"ricos", cara.repeated(16383) + "a", true}, // two runs of rich text
        {"ricos", QString(32768, 'c'), false},
        {"formula", QString(32767, 'd'), true}, // the cached value of a formula
        {"formula", QString(32768, 'd'), false},
        {"cdata", QString(32767, 'h'), true},
        {"cdata", QString(32768, 'h'), false},
        // Past 8 MB, what the XML reader once held of one text: refused as a cell all the same.
        {"en-linea", QString((8 << 20) + 1024, 'i'), false},
        {"cdata", QString((8 << 20) + 1024, 'i'), false},
        {"compartido", QString((8 << 20) + 1024, 'j'), false},
        {"sin-cerrar", QString(32768, 'e'), false}, // refused before the damage that follows
        {"compartido", QString(32767, 'f'), true},
        {"compartido", QString(32768, 'f'), false},
        {"compartido", ene.repeated(32768), false},
        {"compartido", cara.repeated(16384), false},
        {"compartido-ricos", cara.repeated(16383) + "a", true}, // the phonetic run not counted
        {"compartido-ricos", QString(32768, 'g'), false},
    };
    std::vector<std::pair<QString, QString>> hojas;
    QString textos;
    int compartidos = 0;
    for (size_t i = 0; i < std::size(casos); ++i) {
        const TCaso& c = casos[i];
        const QString forma = c.forma;
        const QString a = Escapar(c.texto.left(Mitad(c.texto)));
        const QString b = Escapar(c.texto.mid(Mitad(c.texto)));
        QString celda;
        if (forma == "en-linea")
            celda = "<c r=\"C7\" t=\"inlineStr\"><is><t>" + a + b + "</t></is></c>";
        else if (forma == "partido")
            celda =
                "<c r=\"C7\" t=\"inlineStr\"><is><t>" + a + "<!-- corte -->" + b + "</t></is></c>";
        else if (forma == "ricos")
            celda = "<c r=\"C7\" t=\"inlineStr\"><is><r><t>" + a + "</t></r><r><t>" + b +
                    "</t></r></is></c>";
        else if (forma == "cdata")
            celda = "<c r=\"C7\" t=\"inlineStr\"><is><t><![CDATA[" + c.texto + "]]></t></is></c>";
        else if (forma == "formula")
            celda = "<c r=\"C7\" t=\"str\"><f>A1</f><v>" + a + b + "</v></c>";
        else if (forma == "sin-cerrar")
            celda = "<c r=\"C7\" t=\"inlineStr\"><is><t>" + a + b + "<!---->";
        else {
            celda = QString("<c r=\"C7\" t=\"s\"><v>%1</v></c>").arg(compartidos++);
            textos += forma == "compartido"
                          ? "<si><t>" + a + b + "</t></si>"
                          : "<si><r><t>" + a + "</t></r><r><t>" + b +
                                "</t></r><rPh sb=\"0\" eb=\"1\"><t>fonetica</t></rPh></si>";
        }
        QString xml = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                      "RAZON_SOCIAL</t></is></c></row><row r=\"7\"><c r=\"A7\"><v>1</v></c>" +
                      celda;
        if (forma != "sin-cerrar")
            xml += "</row></sheetData></worksheet>";
        hojas.emplace_back(QString("Caso%1").arg(i), xml);
    }
    const QString ruta =
        Paquete("largos.xlsx", hojas, "<sst>" + textos + "<si><t>corto</t></si></sst>");
    auto libro = TLibroExcel::Abrir(ruta);
    ASSERT_TRUE(libro);
    for (size_t i = 0; i < std::size(casos); ++i) {
        const TCaso& c = casos[i];
        const QString hoja = QString("Caso%1").arg(i);
        SCOPED_TRACE(hoja.toStdString() + " " + c.forma + " " + std::to_string(c.texto.size()));
        try {
            const auto filas = Filas(*libro, hoja);
            EXPECT_TRUE(c.cabe) << "not refused";
            EXPECT_EQ(filas.size(), 2u);
            EXPECT_EQ(filas.back().first, 7);
            EXPECT_EQ(filas.back().second.value(2), c.texto);
        } catch (const ELibroError& e) {
            EXPECT_FALSE(c.cabe) << e.what();
            EXPECT_TRUE(e.mensaje().contains("hoja " + hoja + ", celda C7")) << e.what();
            EXPECT_TRUE(e.mensaje().contains("32,767 caracteres")) << e.what();
            EXPECT_TRUE(e.mensaje().contains("largos.xlsx")) << e.what();
        }
    }
}

// A string's text is that of its <t> elements: the blanks and line breaks a writer puts between
// the elements of an indented part are not part of it, inline or shared.
TEST_F(LibroTest, IndentedStringsReadOnlyTheTextOfTheirTextElements) {
    const QString ricos = "\n      <r>\n        <rPr><b/></rPr>\n        <t xml:space=\"preserve\">"
                          "Hola </t>\n      </r>\n      <r>\n        <t>mundo</t>\n      </r>\n"
                          "      <rPh sb=\"0\" eb=\"1\">\n        <t>fonetica</t>\n      </rPh>\n"
                          "    ";
    const QString simple = "\n      <t>Acme</t>\n    ";
    const QString hoja = "<worksheet>\n  <sheetData>\n    <row r=\"1\">\n"
                         "      <c r=\"A1\" t=\"inlineStr\">\n    <is>" +
                         ricos +
                         "</is>\n      </c>\n"
                         "      <c r=\"B1\" t=\"inlineStr\">\n    <is>" +
                         simple +
                         "</is>\n      </c>\n"
                         "      <c r=\"C1\" t=\"s\">\n        <v>0</v>\n      </c>\n"
                         "      <c r=\"D1\" t=\"s\">\n        <v>1</v>\n      </c>\n"
                         "    </row>\n  </sheetData>\n</worksheet>";
    const QString textos = "<sst>\n  <si>" + ricos + "</si>\n  <si>" + simple + "</si>\n</sst>";
    auto libro = TLibroExcel::Abrir(Paquete("sangrado.xlsx", {{"Hoja1", hoja}}, textos));
    ASSERT_TRUE(libro);
    const auto filas = Filas(*libro, "Hoja1");
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].second, (QStringList{"Hola mundo", "Acme", "Hola mundo", "Acme"}));
}

// Office programs write the characters XML cannot hold (a carriage return, other control
// characters) as "_xHHHH_", and an underscore that would start such a form as "_x005F_": every
// kind of text cell reads them as the characters they stand for, and only them.
TEST_F(LibroTest, WrittenFormsOfCharactersReadAsTheCharacters) {
    struct TCaso {
        QString escrito;
        QString leido; // empty: refused as longer than a cell
    };
    const TCaso casos[] = {
        {"Calle 5_x000D_\nInt. 3", "Calle 5\r\nInt. 3"},
        {"a_x0009_b_x0001_", QString("a\tb") + QChar(1)},
        {"_x000d_ y _x000A_", "\r y \n"},
        {"_x005F_x0041_", "_x0041_"},
        {"_x0041_", "A"},
        {"__x0041__", "_A_"},
        {"_xD83D__xDE00_", QString::fromUtf8("😀")},
        {"_x00G1_ _x12_ _X0041_ _x0041", "_x00G1_ _x12_ _X0041_ _x0041"},
        {QString::fromUtf8("ñ_x00F1_"), QString::fromUtf8("ññ")},
        // A cell counts the characters the forms stand for, not the forms.
        {QString("_x000D_").repeated(32767), QString(32767, '\r')},
        {QString("_x000D_").repeated(32767) + "a", QString()},
        {QString(32766, 'a') + "_x000D_", QString(32766, 'a') + "\r"},
        {QString(32767, 'a') + "_x000D_", QString()},
    };
    const char* const formas[] = {"en-linea", "compartido", "formula"};
    std::vector<std::pair<QString, QString>> hojas;
    QString textos;
    int compartidos = 0;
    for (const char* forma : formas)
        for (size_t i = 0; i < std::size(casos); ++i) {
            const QString t = casos[i].escrito.toHtmlEscaped();
            QString celda;
            if (std::strcmp(forma, "en-linea") == 0) {
                celda = "<c r=\"B2\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
            } else if (std::strcmp(forma, "formula") == 0) {
                celda = "<c r=\"B2\" t=\"str\"><f>A1</f><v>" + t + "</v></c>";
            } else {
                celda = QString("<c r=\"B2\" t=\"s\"><v>%1</v></c>").arg(compartidos++);
                textos += "<si><t>" + t + "</t></si>";
            }
            hojas.emplace_back(QString("%1-%2").arg(forma).arg(i),
                               "<worksheet><sheetData><row r=\"2\"><c r=\"A2\"><v>1</v></c>" +
                                   celda + "</row></sheetData></worksheet>");
        }
    auto libro = TLibroExcel::Abrir(Paquete("formas.xlsx", hojas, "<sst>" + textos + "</sst>"));
    ASSERT_TRUE(libro);
    for (const char* forma : formas)
        for (size_t i = 0; i < std::size(casos); ++i) {
            const TCaso& c = casos[i];
            const QString hoja = QString("%1-%2").arg(forma).arg(i);
            SCOPED_TRACE(hoja.toStdString());
            try {
                const auto filas = Filas(*libro, hoja);
                ASSERT_EQ(filas.size(), 1u);
                EXPECT_EQ(filas[0].second.value(1), c.leido);
            } catch (const ELibroError& e) {
                EXPECT_TRUE(c.leido.isEmpty()) << e.what();
                EXPECT_TRUE(e.mensaje().contains("celda B2")) << e.what();
            }
        }
}

// The shared strings are kept one after the other, each after its length: every length reads
// back whole wherever the string stands, whatever the strings before it (empty ones, lengths that
// take one, two or three bytes to write, ones too long for a cell) and in whatever order the cells
// name them.
TEST_F(LibroTest, EverySharedStringReadsBackWholeWhateverItsLengthAndPlace) {
    const QString ene = QString::fromUtf8("ñ");
    const QString cara = QString::fromUtf8("😀");
    // Lengths in bytes on each side of 128 and 16,384, where writing a length takes one byte more
    // (ñ takes two bytes, 😀 four).
    const QString largos[] = {QString(),
                              "a",
                              QString(127, 'b'),
                              QString(128, 'c'),
                              ene.repeated(64),
                              QString(16383, 'd'),
                              QString(16384, 'e'),
                              ene.repeated(8192),
                              cara.repeated(16383) + "f",
                              QString(32767, 'g'),
                              QString::fromUtf8("Ñandú & Cía <S.A.>")};
    struct TTexto {
        QString texto;
        bool largo = false; ///< too long for a cell: refused when a cell names it
    };
    std::vector<TTexto> textos; // by index
    for (int vuelta = 0; vuelta < 4; ++vuelta)
        for (const QString& t : largos) {
            textos.push_back({t});
            if (textos.size() % 7 == 3)
                textos.push_back({QString()}); // an empty string among them
            if (textos.size() % 9 == 5)
                textos.push_back({QString(), true});
        }
    QString sst = "<sst>";
    for (const TTexto& t : textos)
        sst += "<si><t>" + (t.largo ? QString(32768, 'x') : Escapar(t.texto)) + "</t></si>";
    sst += "</sst>";
    // One row for each string, naming them from the last to the first.
    QString xml = "<worksheet><sheetData>";
    int64_t fila = 0;
    std::vector<size_t> indices;
    for (size_t i = textos.size(); i-- > 0;) {
        if (textos[i].largo)
            continue;
        indices.push_back(i);
        xml += QString("<row r=\"%1\"><c r=\"A%1\"><v>1</v></c><c r=\"B%1\" t=\"s\"><v>%2</v>"
                       "</c></row>")
                   .arg(++fila)
                   .arg(i);
    }
    xml += "</sheetData></worksheet>";
    const QString conLargo = "<worksheet><sheetData><row r=\"1\"><c r=\"B1\" t=\"s\"><v>5</v></c>"
                             "</row></sheetData></worksheet>";
    ASSERT_GT(textos.size(), 40u);
    ASSERT_TRUE(textos[5].largo);
    auto libro =
        TLibroExcel::Abrir(Paquete("compartidos.xlsx", {{"Hoja", xml}, {"Largo", conLargo}}, sst));
    ASSERT_TRUE(libro);
    const auto filas = Filas(*libro, "Hoja");
    ASSERT_EQ(filas.size(), indices.size());
    for (size_t k = 0; k < filas.size(); ++k) {
        SCOPED_TRACE("string " + std::to_string(indices[k]));
        EXPECT_EQ(filas[k].second.value(1), textos[indices[k]].texto);
    }
    EXPECT_THROW(Filas(*libro, "Largo"), ELibroError);
}

TEST(TextoLibro, NumbersAndDates) {
    struct {
        double v;
        const char* texto;
    } numeros[] = {{5512345678.0, "5512345678"},
                   {12.0, "12"},
                   {-3.0, "-3"},
                   {3.5, "3.5"},
                   {0.1 + 0.2, "0.3"},
                   {1e-3, "0.001"},
                   {1e20, "100000000000000000000"}};
    for (auto& n : numeros)
        EXPECT_EQ(TextoNumeroLibro(n.v), n.texto) << n.v;
    EXPECT_EQ(TextoFechaLibro(45356), "05/03/2024");
    EXPECT_EQ(TextoFechaLibro(45356.5), "05/03/2024 12:00:00");
    EXPECT_EQ(TextoFechaLibro(1), "01/01/1900");
    EXPECT_EQ(TextoFechaLibro(61), "01/03/1900");
    EXPECT_EQ(TextoFechaLibro(0, true), "01/01/1904");
}

namespace {

/// The events of a document fed `trozo` bytes at a time, as "<name a=v>", "</name>", "'text'".
QStringList Eventos(const std::string& xml, size_t trozo, size_t maxToken = 1 << 20) {
    size_t pos = 0;
    TXmlFlujo x(
        [&](char* d, size_t n) {
            const size_t k = std::min({n, trozo, xml.size() - pos});
            std::memcpy(d, xml.data() + pos, k);
            pos += k;
            return k;
        },
        maxToken);
    QStringList r;
    for (;;) {
        const TXmlFlujo::TEvento e = x.Siguiente();
        if (e == TXmlFlujo::TEvento::FinDocumento)
            return r;
        if (e == TXmlFlujo::TEvento::Texto) {
            if (!QString::fromStdString(x.Texto()).trimmed().isEmpty())
                r << "'" + QString::fromStdString(x.Texto()) + "'";
        } else if (e == TXmlFlujo::TEvento::Fin) {
            r << "</" + QString::fromStdString(std::string(x.Nombre())) + ">";
        } else {
            const std::string* a = x.Atributo("a");
            r << "<" + QString::fromStdString(std::string(x.Nombre())) +
                     (a ? " a=" + QString::fromStdString(*a) : QString()) + ">";
        }
    }
}

} // namespace

TEST(XmlFlujo, SameEventsWhateverTheChunkSize) {
    const std::string xml = "<?xml version=\"1.0\"?><!-- a > comment --><p:r xmlns:p=\"u\">"
                            "<c a='x &gt; y'>uno &amp; &#241;&#x41;</c><v a=\"1\"/>"
                            "<![CDATA[<no es etiqueta>]]></p:r>";
    const QStringList esperados = {"<r>",     "<c a=x > y>", "'uno & ñA'",         "</c>",
                                   "<v a=1>", "</v>",        "'<no es etiqueta>'", "</r>"};
    for (size_t trozo : {size_t(1), size_t(2), size_t(7), size_t(64 * 1024)})
        EXPECT_EQ(Eventos(xml, trozo), esperados) << trozo;
}

TEST(XmlFlujo, TheEndOfAnInstructionOrCommentIsLookedForPastItsStart) {
    // "<?>" does not end an instruction, nor "<!-->" a comment, however the bytes arrive.
    const std::string xml = "<r><?>a?><!-->b--><c/></r>";
    const QStringList esperados = {"<r>", "<c>", "</c>", "</r>"};
    for (size_t trozo : {size_t(1), size_t(2), size_t(3), size_t(4), size_t(64 * 1024)})
        EXPECT_EQ(Eventos(xml, trozo), esperados) << trozo;
}

TEST(XmlFlujo, ALongTextComesInPiecesCutWhereTheTextAloneSays) {
    // A text of 100 KB with entity and character references and multibyte characters all
    // along, and a CDATA section whose end starts one byte before the end of its first piece.
    std::string texto, decodificado;
    for (int i = 0; decodificado.size() < 100 * 1024; ++i) {
        const char* crudos[] = {"a", "&amp;", "\xc3\xb1", "&#x1F600;", "\xe2\x82\xac", "&lt;"};
        const char* claros[] = {"a", "&", "\xc3\xb1", "\xf0\x9f\x98\x80", "\xe2\x82\xac", "<"};
        texto += crudos[i % 6];
        decodificado += claros[i % 6];
    }
    const std::string seccion = std::string(TXmlFlujo::kPieza - 1, 'x') + "]]";
    const std::string xml = "<r>" + texto + "<![CDATA[" + seccion + "]]></r>";
    std::vector<std::vector<size_t>> cortes;
    for (size_t trozo : {size_t(1), size_t(7), size_t(5000), size_t(64 * 1024)}) {
        SCOPED_TRACE(trozo);
        size_t pos = 0;
        TXmlFlujo x(
            [&](char* d, size_t n) {
                const size_t k = std::min({n, trozo, xml.size() - pos});
                std::memcpy(d, xml.data() + pos, k);
                pos += k;
                return k;
            },
            1 << 20, SIZE_MAX);
        std::vector<std::string> textos;
        std::vector<size_t> piezas;
        bool enTexto = false;
        for (TXmlFlujo::TEvento e; (e = x.Siguiente()) != TXmlFlujo::TEvento::FinDocumento;) {
            if (e != TXmlFlujo::TEvento::Texto) {
                enTexto = false;
                continue;
            }
            EXPECT_LE(x.Texto().size(), TXmlFlujo::kPieza);
            if (!enTexto)
                textos.emplace_back();
            textos.back() += x.Texto();
            piezas.push_back(x.Texto().size());
            enTexto = true;
        }
        ASSERT_EQ(textos.size(), 1u) << "the text and the section follow each other";
        EXPECT_TRUE(textos[0] == decodificado + seccion);
        EXPECT_GT(piezas.size(), 6u);
        cortes.push_back(piezas);
    }
    for (const auto& c : cortes)
        EXPECT_EQ(c, cortes.front()) << "the same pieces however the bytes arrived";
}

TEST(XmlFlujo, RefusesWhatItMustNotRead) {
    const std::string casos[] = {
        "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", // entities of the file
        "<r>&desconocida;</r>",
        "<r a=sin-comillas/>",
        "<r><c",                                 // ends inside a tag
        "<r>" + std::string(4096, 'x') + "</r>", // a text past the limit
    };
    for (const std::string& xml : casos)
        EXPECT_THROW(Eventos(xml, 3, 1024), EXmlError) << xml.substr(0, 40);
}

TEST(XmlFlujo, TheLimitOfATokenIsTheSameWhateverTheChunkSize) {
    // Tokens that end exactly at the limit and one byte later (counted from their first byte to
    // the one that ends them): a text, a tag, a comment, a CDATA section.
    const size_t limite = 1024;
    const auto Casos = [&](size_t n) {
        return std::vector<std::string>{
            "<r>" + std::string(n, 'x') + "</r>",
            "<r a=\"" + std::string(n - 8, 'x') + "\"/>",
            "<r><!--" + std::string(n - 4, 'x') + "--></r>",
            "<r><![CDATA[" + std::string(n - 9, 'x') + "]]></r>",
        };
    };
    for (size_t trozo : {size_t(1), size_t(7), size_t(64 * 1024)}) {
        for (const std::string& xml : Casos(limite))
            EXPECT_NO_THROW(Eventos(xml, trozo, limite)) << trozo << " " << xml.substr(0, 12);
        for (const std::string& xml : Casos(limite + 1))
            EXPECT_THROW(Eventos(xml, trozo, limite), EXmlError)
                << trozo << " " << xml.substr(0, 12);
    }
}
