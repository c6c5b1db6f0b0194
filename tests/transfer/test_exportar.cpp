// The export, read back with openpyxl: the columns for each choice of executives, their headers
// and widths, texts only, the final path and the files it leaves behind.
#include "transfer/uExportar.h"

#include "common/uProgreso.h"
#include "data/uTablaEmpresas.h"
#include "platform/uLibroExcel.h"

#include "FixtureTransfer.h"

#include <QDir>
#include <QJsonArray>

#include <sys/stat.h>

using namespace transfertest;

namespace {

// Three companies with fixed rowids 1 to 3. Acme fills executive slots 1 and 2, only the name of
// executive 4 and the name and position of executive 5, a CP with a leading zero and a phone that
// reads like a formula. Beta has an empty phone text, and Gamma has only the name of executive 1.
// The tests below look up cells by these rowids and by the column positions they give.
const char* const kEmpresas =
    "insert into Empresas (rowid, RAZON_SOCIAL, CP, TELEFONOS, "
    "EJECUTIVO_TITULO_1, EJECUTIVO_NOMBRE_1, EJECUTIVO_APELLIDO_1, EJECUTIVO_PUESTO_1, "
    "EJECUTIVO_TITULO_2, EJECUTIVO_NOMBRE_2, EJECUTIVO_APELLIDO_2, EJECUTIVO_PUESTO_2, "
    "EJECUTIVO_NOMBRE_4, EJECUTIVO_NOMBRE_5, EJECUTIVO_PUESTO_5, EJECUTIVO_EMAIL_1, RFC) values "
    "(1, 'Acme', '01234', '=1+2', 'Ing.', 'Ana', 'Ruiz', 'Directora', 'Lic.', 'Beto', 'Luna', "
    "'Ventas', 'Carla', 'Dario', 'Finanzas', 'ana@acme.mx', 'RFC1'),"
    "(2, 'Beta', null, '', null, null, null, null, null, null, null, null, null, null, null, "
    "null, null),"
    "(3, 'Gamma', null, null, null, 'Eva', null, null, null, null, null, null, null, null, null, "
    "null, null)";

/// The progress the exporter drives.
class TProgresoRegistro : public IProgreso {
public:
    // Each call adds one entry, so a run that shows the progress once with three companies leaves
    // exactly {"total 3"}.
    void Mostrar(const QString&, int64_t total) override {
        eventos << QString("total %1").arg(total);
    }
    // Only the latest count is kept; after a run over three companies it must be 3.
    void Avance(int64_t hecho) override { ultimo = hecho; }
    // An entry here would make the list differ from {"total 3"}, so the first test also checks
    // that this is not called before the export returns.
    void Ocultar() override { eventos << "ocultar"; }
    QStringList eventos;
    int64_t ultimo = -1;
};

// openpyxl gives an empty cell as null. Marking it "<vacía>" keeps an empty cell apart from a cell
// that holds an empty string in the comparisons. Any non-string value would turn into an empty
// string here.
QStringList Textos(const QJsonArray& fila) {
    QStringList r;
    for (const QJsonValue& v : fila)
        r << (v.isNull() ? QStringLiteral("<vacía>") : v.toString());
    return r;
}

// Adds the three companies of kEmpresas to the empty database that TransferTest opens.
class ExportarTest : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        dm->fdcMain().exec(kEmpresas);
        // The companies are opened again after the insert, as every test here does after it
        // changes the table, so that fdqEmpresas holds the new rows.
        dm->AbrirEmpresas(false);
    }
    // The total passed to the exporter is the count of rowids asked for, not of companies found.
    // With {3, 99, 1} it is 3, even though only two rows are written.
    bool Exportar(TExportador& e, const QString& archivo, TPersonas personas,
                  std::vector<int64_t> rowids = {1, 2, 3}) {
        TPersonaSeleccionados p;
        p.Assign(personas);
        e.SetFileName(archivo);
        e.SetTotal(int(rowids.size()));
        e.SetPersonas(p);
        return e.Exportar(dm->fdqEmpresas(), rowids);
    }
};

} // namespace

TEST_F(ExportarTest, ColumnsHeadersAndSlotsForEachChoiceOfExecutives) {
    // Eight general columns, so index 7 is the phone, index 8 is the first executive's title and
    // index 9 is that executive's name.
    const QStringList generales = {QString::fromUtf8("Razón social"),
                                   QString::fromUtf8("Razón comercial"),
                                   QString::fromUtf8("Dirección"),
                                   "Colonia",
                                   "Ciudad / Municipio",
                                   "Estado",
                                   "CP",
                                   QString::fromUtf8("Teléfono (s)")};
    const QStringList slot1 = {QString::fromUtf8("Título 1"), "Nombre 1", "Apellido 1", "Puesto 1"};
    const QStringList slot2 = {QString::fromUtf8("Título 2"), "Nombre 2", "Apellido 2", "Puesto 2"};
    const QString v = "<vacía>";
    struct TCaso {
        const char* nombre;
        TPersonas personas;
        QStringList encabezados;
        QStringList acme; // the first company's row
    };
    // In "2,4,5" executive 2 fills slot 1. Carla, executive 4, goes into slot 2, and executive 5
    // then overwrites it, so slot 2 reads empty, "Dario", empty, "Finanzas". With no executive
    // chosen, four slot-1 columns remain, headed by the raw field names and left empty even for
    // Acme.
    const TCaso casos[] = {
        {"one",
         {ePersona1},
         generales + slot1,
         {"Acme", v, v, v, v, v, "01234", "=1+2", "Ing.", "Ana", "Ruiz", "Directora"}},
        {"two",
         {ePersona1, ePersona2},
         generales + slot1 + slot2,
         {"Acme", v, v, v, v, v, "01234", "=1+2", "Ing.", "Ana", "Ruiz", "Directora", "Lic.",
          "Beto", "Luna", "Ventas"}},
        // The lowest fills slot 1; each further one overwrites slot 2, under the slot's headers.
        {"2,4,5",
         {ePersona2, ePersona4, ePersona5},
         generales + slot1 + slot2,
         {"Acme", v, v, v, v, v, "01234", "=1+2", "Lic.", "Beto", "Luna", "Ventas", v, "Dario", v,
          "Finanzas"}},
        {"none",
         {},
         generales + QStringList{"EJECUTIVO_TITULO_1", "EJECUTIVO_NOMBRE_1", "EJECUTIVO_APELLIDO_1",
                                 "EJECUTIVO_PUESTO_1"},
         {"Acme", v, v, v, v, v, "01234", "=1+2", v, v, v, v}},
    };
    // Each case gets its own recorder, exporter and file, so no count or message carries over from
    // one case to the next.
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TProgresoRegistro progreso;
        TExportador e(entorno, &progreso);
        const QString archivo = dir.filePath(QString("salida-%1.xlsx").arg(c.nombre));
        ASSERT_TRUE(Exportar(e, archivo, c.personas)) << e.UltimoError().toStdString();
        EXPECT_TRUE(e.UltimoError().isEmpty());
        EXPECT_EQ(progreso.eventos, QStringList{"total 3"});
        EXPECT_EQ(progreso.ultimo, 3);

        const QJsonObject libro = LeerConOpenpyxl(archivo);
        const QJsonArray filas = libro["filas"].toArray();
        // Beta and Gamma have almost no data but still get rows. Their order follows the rowids 1,
        // 2, 3.
        ASSERT_EQ(filas.size(), 4) << "header and three companies, empty ones too";
        // The expected counts are 8 + 4 = 12 columns for one slot and 16 columns for two.
        EXPECT_EQ(libro["columnas"].toInt(), c.encabezados.size());
        EXPECT_EQ(Textos(filas[0].toArray()), c.encabezados);
        EXPECT_EQ(Textos(filas[1].toArray()), c.acme);
        EXPECT_EQ(Textos(filas[2].toArray()).value(0), "Beta");
        // Beta's phone is stored as an empty string and must come back as an empty cell, not as a
        // cell holding "".
        EXPECT_EQ(Textos(filas[2].toArray()).value(7), v) << "an empty text is an empty cell";
        // Every value is a text: no number, no formula.
        for (const QJsonValue& fila : libro["tipos"].toArray())
            for (const QJsonValue& t : fila.toArray())
                EXPECT_TRUE(t.toString() == "s" || t.toString() == "n")
                    << t.toString().toStdString();
        // The type check above accepts "n", which openpyxl gives both to empty cells and to
        // numbers. This pass rules out numbers by requiring every value to be null or a string.
        for (const QJsonValue& fila : filas)
            for (const QJsonValue& celda : fila.toArray())
                EXPECT_TRUE(celda.isNull() || celda.isString());
        // 150 pixels: the file keeps the width in characters of 7 pixels, padding included.
        EXPECT_EQ(qRound(libro["anchos"].toObject()["A"].toDouble() * 7), 150);
    }
}

// Rowid 99 does not exist and is dropped without an error. The rows then follow the order asked
// for: header, Gamma, then Acme. Gamma's executive name sits at index 9.
TEST_F(ExportarTest, CompaniesInTheOrderGivenAndMissingOnesLeftOut) {
    TExportador e(entorno);
    const QString archivo = dir.filePath("orden.xlsx");
    ASSERT_TRUE(Exportar(e, archivo, {ePersona1}, {3, 99, 1}));
    const QJsonArray filas = LeerConOpenpyxl(archivo)["filas"].toArray();
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[1].toArray()[0].toString(), "Gamma");
    EXPECT_EQ(filas[1].toArray()[9].toString(), "Eva");
    EXPECT_EQ(filas[2].toArray()[0].toString(), "Acme");
}

TEST_F(ExportarTest, TheFileIsWrittenWholeUnderItsXlsxNameForTheUserAlone) {
    // An older file of the same name is replaced; a name with another extension becomes .xlsx.
    const QString viejo = dir.filePath("clientes.xlsx");
    ASSERT_TRUE(testsupport::WriteFile(viejo, "viejo"));
    TExportador e(entorno);
    ASSERT_TRUE(Exportar(e, dir.filePath("clientes.xls"), {ePersona1}));
    EXPECT_EQ(e.FileName(), viejo);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("clientes.xls")));
    EXPECT_EQ(Textos(LeerConOpenpyxl(viejo)["filas"].toArray()[1].toArray()).value(0), "Acme");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(viejo).constData(), &st), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The export writes through a hidden file named after the target. Any name starting with
    // ".clientes" that is still there afterwards means it was not removed.
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(f.startsWith(".clientes")) << "temporary file left: " << f.toStdString();
}

TEST_F(ExportarTest, AFolderThatCannotBeWrittenGivesFalseAndAMessage) {
    TExportador e(entorno);
    // The parent folders do not exist, so the run must fail, say so in its message and create
    // nothing.
    EXPECT_FALSE(Exportar(e, dir.filePath("no/existe/salida.xlsx"), {ePersona1}));
    EXPECT_TRUE(e.UltimoError().contains("no existe la carpeta")) << e.UltimoError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no/existe/salida.xlsx")));
    // The message of one run does not survive into the next.
    EXPECT_TRUE(Exportar(e, dir.filePath("bien.xlsx"), {ePersona1}));
    // The same exporter is reused, so this checks that a success clears the message left by the
    // failure.
    EXPECT_TRUE(e.UltimoError().isEmpty());
}

TEST_F(ExportarTest, AFieldLongerThanACellHoldsIsNamedAndNothingIsWritten) {
    // Lengths in the units a workbook counts: "ñ" is one unit but two UTF-8 bytes, and an
    // emoji two units.
    struct TCaso {
        const char* nombre;
        const char* campo; // set on company 3, "Gamma"
        QString texto;
        TPersonas personas;
        QString etiqueta; // the field named in the message; empty when the export is written
    };
    // Four UTF-8 bytes that make one character of two UTF-16 units. Repeated 16,384 times this
    // gives 32,768 units, one more than a cell holds.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Worked limits: 32,767 "ñ" fit and 32,768 do not. The written form case is 32,755 + 7 =
    // 32,762 units, and escaping its underscore adds six, so it reaches 32,768. A long position on
    // executive 4 does not matter when only executives 2 and 5 are exported.
    const TCaso casos[] = {
        {"32,767 characters fit", "TELEFONOS", QString(32767, QChar(0xF1)), {ePersona1}, ""},
        {"32,768 characters",
         "TELEFONOS",
         QString(32768, QChar(0xF1)),
         {ePersona1},
         QString::fromUtf8("Teléfono (s)")},
        {"16,384 two-unit characters",
         "DIRECCION",
         emoji.repeated(16384),
         {ePersona1},
         QString::fromUtf8("Dirección")},
        // A text that holds the written form of a character goes with that form's underscore
        // in its own form: six characters more than the text shows.
        {"32,762 characters holding a written form",
         "TELEFONOS",
         QString(32755, 'a') + "_x0041_",
         {ePersona1},
         QString::fromUtf8("Teléfono (s)")},
        {"an executive's field, by its own label", "EJECUTIVO_PUESTO_5",
         QString(40000, QLatin1Char('x')), TPersonas{ePersona2, ePersona5}, "Puesto 5"},
        {"an executive not exported", "EJECUTIVO_PUESTO_4", QString(40000, QLatin1Char('x')),
         TPersonas{ePersona2, ePersona5}, ""},
    };
    // Each case rebuilds the table, puts the long text on Gamma through a bound parameter and
    // writes "viejo" into the target. A refused export can then be seen to leave the old file
    // untouched.
    const QString archivo = dir.filePath("largo.xlsx");
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        dm->fdcMain().exec("delete from Empresas");
        dm->fdcMain().exec(kEmpresas);
        sqlite::Statement st = dm->fdcMain().prepare(std::string("update Empresas set ") + c.campo +
                                                     " = ?1 where rowid = 3");
        st.bind(1, c.texto);
        st.execute();
        dm->AbrirEmpresas(false);
        ASSERT_TRUE(testsupport::WriteFile(archivo, "viejo"));
        TExportador e(entorno);
        const bool r = Exportar(e, archivo, c.personas);
        if (c.etiqueta.isEmpty()) {
            EXPECT_TRUE(r) << e.UltimoError().toStdString();
            const QJsonObject hoja = LeerConOpenpyxl(archivo);
            EXPECT_EQ(hoja["filas"].toArray().size(), 4);
            // Only the phone has a fixed place to check: row index 3 is Gamma and column index 7
            // is the phone.
            if (QByteArray(c.campo) == "TELEFONOS") {
                EXPECT_EQ(hoja["filas"].toArray()[3].toArray()[7].toString(), c.texto);
            }
        } else {
            EXPECT_FALSE(r);
            const QString m = e.UltimoError();
            // The message must name the file, the company with its ID, the field's own label (for
            // example "Puesto 5", even though the value would go under slot 2's header), the
            // limit, and the advice to shorten the text.
            for (const QString& parte :
                 {QString::fromUtf8("\"largo.xlsx\""), QString::fromUtf8("\"Gamma\" (ID 3)"),
                  "\"" + c.etiqueta + "\"", QString::fromUtf8("32,767"),
                  QString::fromUtf8("Acorte")})
                EXPECT_TRUE(m.contains(parte)) << parte.toStdString() << " in " << m.toStdString();
            // The folder is fine here, so advice about the folder would point the user the wrong
            // way.
            EXPECT_FALSE(m.contains("carpeta")) << "no advice about the folder";
            EXPECT_EQ(testsupport::ReadFile(archivo), "viejo") << "the file stays as it was";
        }
        EXPECT_EQ(QDir(dir.path()).entryList({".largo*"}, QDir::Hidden | QDir::Files).size(), 0)
            << "no temporary file left";
    }
}

TEST_F(ExportarTest, TextsReadBackAsTheyWereWhateverCharactersTheyHold) {
    // Line breaks and control characters go in the workbook's written form "_xHHHH_", which
    // office programs read as the character; a text that holds such a form itself must not read
    // back as the character it names.
    const QString textos[] = {
        "Calle 5\r\nInt. 3",
        "a\tb\x01",
        "_x0041_",
        "_x005F_",
        "x_x000D_y",
        "__x0041__",
        "_x12_ _x00G1_",
        QString::fromUtf8("Ñandú_x00F1_"),
        // As long as a cell holds once the form's underscore is given in its own form.
        QString(32754, 'a') + "_x0041_",
        QString(32760, 'a') + "\r\n\x01",
    };
    // Only Gamma's phone changes between texts. It is read back with the program's own workbook
    // reader rather than openpyxl, so the check covers its decoding of the written forms.
    for (const QString& texto : textos) {
        SCOPED_TRACE(texto.toStdString());
        sqlite::Statement st =
            dm->fdcMain().prepare("update Empresas set TELEFONOS = ?1 where rowid = 3");
        st.bind(1, texto);
        st.execute();
        dm->AbrirEmpresas(false);
        TExportador e(entorno);
        const QString archivo = dir.filePath("textos.xlsx");
        ASSERT_TRUE(Exportar(e, archivo, {ePersona1})) << e.UltimoError().toStdString();
        auto libro = TLibroExcel::Abrir(archivo);
        ASSERT_TRUE(libro);
        QString leido;
        libro->LeerHoja(libro->Hojas().value(0), [&](TFilaLibro& f) {
            // Sheet row 4 is Gamma, after the header and two companies. If the row or its eighth
            // cell is missing, leido stays empty and the comparison fails.
            if (f.numero == 4)
                leido = f.celdas.size() > 7 ? f.celdas[7] : QString();
            return true;
        });
        // The length case holds 32,754 + 7 = 32,761 units. Escaping its underscore adds six,
        // giving 32,767, exactly the most a cell holds, so it must still be written.
        EXPECT_EQ(leido, texto);
    }
}

// A sheet holds 1,048,576 rows, the header among them: a larger selection is refused before
// anything is written, in Spanish, with what to do.
TEST_F(ExportarTest, MoreCompaniesThanASheetHoldsAreRefusedBeforeWriting) {
    dm->fdcMain().exec("delete from Empresas");
    // A recursive query inserts 1,048,576 companies. With the header that makes 1,048,577 rows,
    // one more than a sheet holds.
    dm->fdcMain().exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                       "1048576) insert into Empresas (rowid, RAZON_SOCIAL) select i, 'E' || i "
                       "from n");
    dm->AbrirEmpresas(false);
    const QString archivo = dir.filePath("enorme.xlsx");
    std::vector<int64_t> rowids(1048576);
    for (size_t i = 0; i < rowids.size(); ++i)
        rowids[i] = int64_t(i + 1);
    TExportador e(entorno);
    // The message must give the allowed number of companies (one less than the sheet's rows, for
    // the header), the number chosen, and what to do.
    EXPECT_FALSE(Exportar(e, archivo, {ePersona1}, rowids));
    const QString m = e.UltimoError();
    for (const char* parte : {"1,048,575 empresas", "se eligieron 1,048,576", "Seleccione menos"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(parte))) << parte << " in " << m.toStdString();
    // The refusal comes before any file is created.
    EXPECT_FALSE(QFileInfo::exists(archivo));
}
