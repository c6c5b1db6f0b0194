// The ".xls" reader: workbooks made at test time by xlwt and by hand (libros_xls.py writes the
// compound file and the records), what their cells read as, the same sheet through xlwt and
// openpyxl, and the damaged files it refuses.
#include "platform/uLibroExcel.h"

#include "FixtureTransfer.h" // for the printing of texts in failure messages
#include "TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TFilas = std::vector<std::pair<int64_t, QStringList>>;

/// Every row of a sheet with its number, trailing empty cells left out.
TFilas Filas(TLibroExcel& libro, const QString& hoja) {
    TFilas r;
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

std::vector<QStringList> Celdas(TLibroExcel& libro, const QString& hoja) {
    std::vector<QStringList> r;
    for (auto& [n, celdas] : Filas(libro, hoja))
        r.push_back(celdas);
    return r;
}

class LibroXlsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    /// Runs libros_xls.py with the arguments; the paths in them are inside the test's folder.
    void Escribir(const QStringList& argumentos) {
        QProcess p;
        p.setProgram(QStringLiteral("/usr/bin/python3"));
        p.setArguments(QStringList{testsupport::SourceDir() + "/tests/transfer/libros_xls.py"} +
                       argumentos);
        p.start();
        const bool fin = p.waitForFinished(120000);
        ASSERT_TRUE(fin) << "libros_xls.py did not end";
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    /// A workbook written by `orden` under `nombre`, with the extra arguments after the path.
    QString Libro(const QString& orden, const QString& nombre, const QStringList& mas = {}) {
        const QString ruta = dir.filePath(nombre);
        Escribir(QStringList{orden, ruta} + mas);
        return ruta;
    }

    static const QStringList kDatos[3];
    QTemporaryDir dir;
};

/// The sheet "Datos" of the hand-made basic workbook.
const QStringList LibroXlsTest::kDatos[3] = {
    {"RAZON_SOCIAL", "CP"}, {"Acme SA", "44100"}, {QString::fromUtf8("Ñandú & Cía"), "1234.5"}};

} // namespace

TEST_F(LibroXlsTest, FormulasGiveTheirCachedValues) {
    auto libro = TLibroExcel::Abrir(Libro("formulas", "formulas.xls"));
    ASSERT_TRUE(libro);
    const QString hoja = QString::fromUtf8("Fórmulas");
    ASSERT_EQ(libro->Hojas(), QStringList{hoja});
    const auto filas = Celdas(*libro, hoja);
    ASSERT_EQ(filas.size(), 4u);
    EXPECT_EQ(filas[0], (QStringList{"Nombre", "Num", "Doble", "Concat", "Mayor", "Error", "Vacio",
                                     "Cuando"}));
    const QString nandu = QString::fromUtf8("Ñandú & Cía");
    // A number (a date-time by its format), a string in the STRING record, a Boolean, an error,
    // an empty string.
    EXPECT_EQ(filas[1], (QStringList{nandu, "21", "42", nandu + "!", "True", "#DIV/0!", "",
                                     "05/03/2024 18:00:00"}));
    // The same after a shared formula, whose SHRFMLA record comes before the STRING; a string
    // result that goes on in a CONTINUE record in two-byte characters.
    ASSERT_EQ(filas[2].size(), 9);
    EXPECT_EQ(filas[2].mid(0, 8),
              (QStringList{"Beta", "7", "14", "Beta!", "False", "#N/A", "", ""}));
    EXPECT_EQ(filas[2][8], QString(8300, 'x') + QString::fromUtf8("ñ"));
    // A string result whose STRING record is missing reads as empty.
    EXPECT_EQ(filas[3], QStringList{"Gamma"});
    EXPECT_EQ(libro->ContarFilas(hoja), 4);
}

TEST_F(LibroXlsTest, XlwtAndOpenpyxlOfOneSheetGiveTheSameRows) {
    const QString xls = dir.filePath("par.xls");
    const QString xlsx = dir.filePath("par.xlsx");
    Escribir({"par", xls, xlsx});
    auto a = TLibroExcel::Abrir(xls);
    auto b = TLibroExcel::Abrir(xlsx);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Hojas(), (QStringList{"Empresas", "Otra"}));
    EXPECT_EQ(a->Hojas(), b->Hojas());
    const TFilas filas = Filas(*a, "Empresas");
    ASSERT_EQ(filas.size(), 1501u);
    EXPECT_EQ(filas, Filas(*b, "Empresas"));
    EXPECT_EQ(Filas(*a, "Otra"), Filas(*b, "Otra"));
    EXPECT_EQ(a->ContarFilas("Empresas"), 1501);
    EXPECT_EQ(b->ContarFilas("Empresas"), 1501);
    // Booleans, whole and fractional numbers, a date, a time-only format, a date-time, a
    // percentage.
    EXPECT_EQ(
        filas[1].second,
        (QStringList{QString::fromUtf8("Empresa 0000 ñandú"), "", "0", "0.25", "-7", "5512345678",
                     "True", "True", "05/03/2024", "08:00:15", "05/03/2024 14:30:15", "0.125"}));
    EXPECT_EQ(filas[2].second[1], " Cd. 1 ");
    EXPECT_EQ(filas[2].second[6], "False");
    EXPECT_EQ(filas[2].second[9], "12:30:00");
    EXPECT_EQ(filas[1500].second[0], "Empresa 1499 acme");
}

TEST_F(LibroXlsTest, SharedStringsSplitAcrossContinueRecords) {
    // Runs and phonetic data are left out of the texts; a text's characters that go on in the
    // next record start with a fresh option byte, also when it changes to two-byte characters;
    // runs and phonetic data may be split anywhere.
    const QStringList esperados = {"RAZON_SOCIAL",
                                   "Texto con formato",
                                   QString::fromUtf8("Fonética"),
                                   QString::fromUtf8("Rico y fonético a la vez"),
                                   "Pasa a dos bytes al continuar",
                                   QString::fromUtf8("Ωmega ünicode"),
                                   "",
                                   QString::fromUtf8("Último")};
    for (int limite : {9, 10, 11, 12, 13, 16, 21, 8224}) {
        SCOPED_TRACE(limite);
        auto libro = TLibroExcel::Abrir(
            Libro("continuo", QString("continuo-%1.xls").arg(limite), {QString::number(limite)}));
        ASSERT_TRUE(libro);
        QStringList fila = Celdas(*libro, "Hoja1").at(0);
        while (fila.size() < esperados.size())
            fila << QString();
        EXPECT_EQ(fila, esperados);
    }
}

TEST_F(LibroXlsTest, EveryKindOfContainerGivesTheSameSheet) {
    // Allocation-table sectors listed past the header (DIFAT), 4096-byte sectors, a stream in
    // the small-stream area beside other streams, a stream in many sectors.
    for (const char* clase : {"difat", "v4", "mini", "grande"}) {
        SCOPED_TRACE(clase);
        auto libro = TLibroExcel::Abrir(Libro("contenedor", QString("%1.xls").arg(clase), {clase}));
        ASSERT_TRUE(libro);
        EXPECT_EQ(libro->Hojas(), QStringList{"Datos"});
        EXPECT_EQ(Celdas(*libro, "Datos"), (std::vector<QStringList>(kDatos, kDatos + 3)));
    }
}

TEST_F(LibroXlsTest, Excel95Workbook) {
    // The "Book" stream, 8-bit texts in the code page, a STRING record after a formula, the
    // 1904 date system, a Boolean and an error.
    auto libro = TLibroExcel::Abrir(Libro("biff5", "excel95.xls"));
    ASSERT_TRUE(libro);
    const QString hoja = QString::fromUtf8("Hoja €");
    ASSERT_EQ(libro->Hojas(), QStringList{hoja});
    EXPECT_EQ(Celdas(*libro, hoja),
              (std::vector<QStringList>{
                  {QString::fromUtf8("Razón"), "Fecha"},
                  {QString::fromUtf8("Peñasco"), "01/01/1904", QString::fromUtf8("Niño")},
                  {"True", "#N/A"}}));
}

TEST_F(LibroXlsTest, CellsOutOfRowOrderComeInRowOrder) {
    auto libro = TLibroExcel::Abrir(Libro("desorden", "desorden.xls"));
    ASSERT_TRUE(libro);
    // A cell written twice keeps its last value.
    EXPECT_EQ(Filas(*libro, "Hoja1"),
              (TFilas{{1, {"1", "3"}}, {2, {"10", "11"}}, {3, {"30", "31"}}}));
    EXPECT_EQ(libro->ContarFilas("Hoja1"), 3);
    int vistas = 0;
    libro->LeerHoja("Hoja1", [&](TFilaLibro& f) {
        EXPECT_EQ(f.numero, ++vistas);
        return vistas < 2;
    });
    EXPECT_EQ(vistas, 2);
}

TEST_F(LibroXlsTest, OnlyWorksheetsAreListedHiddenOnesToo) {
    auto libro = TLibroExcel::Abrir(Libro("hojas", "hojas.xls"));
    ASSERT_TRUE(libro);
    // Charts, macro sheets and dialog sheets have no rows; hidden worksheets are listed.
    EXPECT_EQ(libro->Hojas(), (QStringList{"Primera", "Oculta", "Muy oculta"}));
    // The cells of a chart embedded in a sheet are not the sheet's.
    EXPECT_EQ(Celdas(*libro, "Primera"), (std::vector<QStringList>{{"1"}, {"2"}}));
    EXPECT_EQ(Celdas(*libro, "Muy oculta"), (std::vector<QStringList>{{"8"}}));
    EXPECT_THROW(libro->LeerHoja(QString::fromUtf8("Gráfico"), [](TFilaLibro&) { return true; }),
                 ELibroError);
}

TEST_F(LibroXlsTest, DimensionsAreOnlyAHint) {
    // DIMENSIONS says 65536 x 256; the rows are those the cells and ROW records show, the gaps
    // between them given as empty rows.
    auto libro = TLibroExcel::Abrir(Libro("dimensiones", "dimensiones.xls"));
    ASSERT_TRUE(libro);
    EXPECT_EQ(libro->ContarFilas("Hoja1"), 5);
    const TFilas filas = Filas(*libro, "Hoja1");
    ASSERT_EQ(filas.size(), 5u);
    for (size_t i = 0; i < filas.size(); ++i)
        EXPECT_EQ(filas[i].first, int64_t(i) + 1);
    ASSERT_EQ(filas[0].second.size(), 256);
    EXPECT_EQ(filas[0].second.first(), "1");
    EXPECT_EQ(filas[0].second.last(), "2");
    EXPECT_TRUE(filas[1].second.isEmpty());
    EXPECT_EQ(filas[2].second, (QStringList{"", "3"}));
    EXPECT_TRUE(filas[3].second.isEmpty() && filas[4].second.isEmpty());
}

TEST_F(LibroXlsTest, DamagedFilesAreRefusedNamingTheFile) {
    const QString carpeta = dir.filePath("danados");
    Escribir({"danados", carpeta});
    struct TCaso {
        const char* nombre;
        const char* parte; // of the message
        bool alLeer;       // refused when the sheet is read, not when the file is opened
    };
    const TCaso casos[] = {
        {"truncado", "dañado", false},
        {"sin-firma", "firma", false},
        {"texto", "firma", false},
        {"sector-de-128", "tamaño de sector", false},
        {"sector-de-64k", "tamaño de sector", false},
        {"fat-en-ciclo", "forma un ciclo", false},
        {"sector-fuera", "apunta fuera del archivo", false},
        {"cadena-mas-larga", "más larga que su tamaño", false},
        {"flujo-mas-grande-que-el-archivo", "pasa de lo que tiene el archivo", false},
        {"flujo-de-2-a-la-64", "pasa de lo que tiene el archivo", false},
        {"mini-sector-fuera", "fuera del área de flujos pequeños", false},
        {"difat-en-ciclo", "forma un ciclo", false},
        {"difat-fuera", "fuera del archivo", false},
        {"tabla-fuera", "fuera del archivo", false},
        {"directorio-en-ciclo", "forma un ciclo", false},
        {"sin-workbook", "Workbook", false},
        {"hoja-fuera-del-flujo", "fuera del flujo", false},
        {"cifrado", "protegido con contraseña", false},
        {"biff-antiguo", "versión", false},
        {"sst-cuenta-falsa", "dice tener 40 textos", true},
        {"falta-continue", "falta el registro CONTINUE", true},
        {"registro-pasa-del-flujo", "pasa del fin del flujo", true},
        {"hoja-sin-fin", "no tiene fin", true},
        {"texto-compartido-inexistente", "que no existe", true},
        {"mulrk-descuadrado", "no cuadran", true},
        {"columna-fuera", "columna 301", true},
        {"registro-corto", "demasiado corto", true},
        {"caracter-partido", "partido", true},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString archivo = carpeta + "/" + c.nombre + ".xls";
        const QByteArray antes = testsupport::ReadFile(archivo);
        try {
            auto libro = TLibroExcel::Abrir(archivo);
            ASSERT_TRUE(c.alLeer) << "opened";
            for (const QString& hoja : libro->Hojas())
                libro->LeerHoja(hoja, [](TFilaLibro&) { return true; });
            ADD_FAILURE() << "not refused";
        } catch (const ELibroError& e) {
            EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8(c.parte))) << e.what();
            EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8(c.nombre) + ".xls")) << e.what();
        }
        EXPECT_EQ(testsupport::ReadFile(archivo), antes);
    }
}

TEST_F(LibroXlsTest, TextsOfMoreThan32767CharactersAreRefused) {
    for (const char* donde : {"sst", "celda"}) {
        SCOPED_TRACE(donde);
        auto libro = TLibroExcel::Abrir(
            Libro("largo", QString("largo-%1.xls").arg(donde), {"32767", donde}));
        ASSERT_TRUE(libro);
        const auto filas = Celdas(*libro, "Hoja1");
        ASSERT_EQ(filas.size(), 1u);
        EXPECT_EQ(filas[0], (QStringList{"corto", QString(32767, 'a')}));

        libro = TLibroExcel::Abrir(
            Libro("largo", QString("largo-%1-2.xls").arg(donde), {"32768", donde}));
        try {
            libro->LeerHoja("Hoja1", [](TFilaLibro&) { return true; });
            ADD_FAILURE() << "not refused";
        } catch (const ELibroError& e) {
            EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8("32.767"))) << e.what();
            EXPECT_TRUE(e.mensaje().contains(QString("largo-%1-2.xls").arg(donde))) << e.what();
            EXPECT_TRUE(e.mensaje().contains(std::string(donde) == "sst" ? "texto compartido 1"
                                                                         : "celda B1"))
                << e.what();
        }
    }
}

TEST_F(LibroXlsTest, LimitsAreKept) {
    const QString xls = dir.filePath("par.xls");
    Escribir({"par", xls, dir.filePath("par.xlsx")});
    struct TCaso {
        const char* nombre;
        TLimitesLibro limites;
        const char* parte;
    };
    TCaso casos[] = {{"celdas", {}, "celdas"},
                     {"textos", {}, "textos compartidos"},
                     {"filas", {}, "filas"},
                     {"archivo", {}, "ocupa"}};
    casos[0].limites.maxCeldas = 1000;
    casos[1].limites.maxTextos = 100;
    casos[2].limites.maxFilas = 1000;
    casos[3].limites.maxParte = 1000;
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            auto libro = TLibroExcel::Abrir(xls, c.limites);
            libro->LeerHoja("Empresas", [](TFilaLibro&) { return true; });
            ADD_FAILURE() << "not refused";
        } catch (const ELibroError& e) {
            EXPECT_TRUE(e.mensaje().contains(c.parte)) << e.what();
            EXPECT_TRUE(e.mensaje().contains("par.xls")) << e.what();
        }
    }
}

TEST(ClaseFormatoLibro, BuiltInFormatsAndFormatCodes) {
    struct {
        const char* codigo;
        TClaseFormato clase;
    } codigos[] = {
        {"General", TClaseFormato::Numero},
        {"0.00", TClaseFormato::Numero},
        {"#,##0.00 \"días\"", TClaseFormato::Numero},
        {"0.00E+00", TClaseFormato::Numero},
        {"[Red]0.0;[Blue]-0.0", TClaseFormato::Numero},
        {"dd/mm/yyyy", TClaseFormato::Fecha},
        {"d/m/yy;@", TClaseFormato::Fecha},
        {"mmm-yy", TClaseFormato::Fecha},
        {"mm", TClaseFormato::Fecha},
        {"[$-F800]dddd, mmmm dd, yyyy", TClaseFormato::Fecha},
        {"dd/mm/yyyy hh:mm:ss", TClaseFormato::Fecha},
        {"\"Día\" d \"de\" mmmm", TClaseFormato::Fecha},
        {"hh:mm", TClaseFormato::Hora},
        {"h:mm AM/PM", TClaseFormato::Hora},
        {"h:mm:ss a/p", TClaseFormato::Hora},
        {"mm:ss", TClaseFormato::Hora},
        {"[h]:mm:ss", TClaseFormato::Hora},
        {"[mm]:ss", TClaseFormato::Hora},
        {"[$-F400]h:mm:ss AM/PM", TClaseFormato::Hora},
        // Some office programs write the letters in capitals.
        {"DD/MM/YYYY", TClaseFormato::Fecha},
        {"MMM-YY", TClaseFormato::Fecha},
        {"HH:MM:SS", TClaseFormato::Hora},
        {"[HH]:MM:SS", TClaseFormato::Hora},
        {"[H]:MM", TClaseFormato::Hora},
        {"[MM]:SS", TClaseFormato::Hora},
        {"[SS]", TClaseFormato::Hora},
    };
    for (const auto& c : codigos)
        EXPECT_EQ(ClaseCodigoFormato(c.codigo), c.clase) << c.codigo;
    struct {
        int id;
        TClaseFormato clase;
    } incorporados[] = {
        {0, TClaseFormato::Numero}, {4, TClaseFormato::Numero}, {10, TClaseFormato::Numero},
        {14, TClaseFormato::Fecha}, {17, TClaseFormato::Fecha}, {18, TClaseFormato::Hora},
        {21, TClaseFormato::Hora},  {22, TClaseFormato::Fecha}, {45, TClaseFormato::Hora},
        {47, TClaseFormato::Hora},  {49, TClaseFormato::Numero}};
    for (const auto& c : incorporados)
        EXPECT_EQ(ClaseFormatoIncorporado(c.id), c.clase) << c.id;
    EXPECT_EQ(TextoValorLibro(45356.75, TClaseFormato::Hora, false), "18:00:00");
    EXPECT_EQ(TextoValorLibro(0.999999999, TClaseFormato::Hora, false), "00:00:00");
    EXPECT_EQ(TextoValorLibro(45356.75, TClaseFormato::Fecha, false), "05/03/2024 18:00:00");
    EXPECT_EQ(TextoValorLibro(45356.75, TClaseFormato::Numero, false), "45356.75");
}
