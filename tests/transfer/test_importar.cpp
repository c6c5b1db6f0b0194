// The import: the mapping of fields to columns, the run's conversions, the marking of every
// imported company, the error log, and the runs that cannot start or are stopped.
#include "data/uCamposEmpresa.h"
#include "transfer/dImportar.h"
#include "transfer/uExportar.h"
#include "transfer/uImportador.h"

#include "Crecimiento.h"
#include "FixtureTransfer.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>

using namespace transfertest;

namespace {

// Builds the importer lazily over the open data module and checks mappings, conversions and run
// results against the company table through SQL.
class ImportarTest : public TransferTest {
protected:
    // The importer is made on first use and kept. A test that needs a fresh one resets the
    // pointer, and the next call builds a new importer with an empty mapping.
    TdmImportar& Importar() {
        if (!importador)
            importador = std::make_unique<TImportador>(*dm);
        return importador->dmImportar();
    }
    /// The mapping row of a company field.
    const TFilaMapeo& Fila(const char* campo) {
        for (const TFilaMapeo& f : Importar().Mapeo())
            if (f.CampoDirectorio == campo)
                return f;
        ADD_FAILURE() << campo;
        static TFilaMapeo vacia;
        return vacia;
    }
    // Gives the index that SetCampoExcel expects, or -1 when the field has no mapping row.
    int FilaMapeo(const char* campo) {
        const auto& m = Importar().Mapeo();
        for (size_t i = 0; i < m.size(); ++i)
            if (m[i].CampoDirectorio == campo)
                return int(i);
        return -1;
    }
    /// A company column of the row whose RAZON_COMERCIAL (or RAZON_SOCIAL) is given.
    QVariant Valor(const char* clave, const QString& valor, const char* campo) {
        sqlite::Statement st = dm->fdcMain().prepare(std::string("select ") + campo +
                                                     " from Empresas where " + clave + " = ?1");
        st.bind(1, valor);
        if (!st.step())
            return QStringLiteral("<sin fila>");
        if (st.isNull(0))
            return {};
        if (st.columnType(0) == SQLITE_INTEGER)
            return qlonglong(st.getInt64(0));
        return QString::fromStdString(st.getString(0));
    }

    std::unique_ptr<TImportador> importador;
};

/// A worksheet whose first row holds these texts (inline strings, in columns A, B, ...).
QString HojaConEncabezado(const QStringList& encabezado) {
    // Cells carry no "r" attribute, so they fall into columns A, B, C in order. The
    // xml:space="preserve" attribute keeps leading and trailing blanks such as " cp " for the
    // reader to trim.
    QString xml = "<worksheet><sheetData><row r=\"1\">";
    for (const QString& t : encabezado)
        xml += "<c t=\"inlineStr\"><is><t xml:space=\"preserve\">" + t.toHtmlEscaped() +
               "</t></is></c>";
    return xml + "</row></sheetData></worksheet>";
}

/// The column names as the import has always made them, one name after the other looking again
/// through every name taken so far; what the import's own pass must still give.
QStringList NombresDeReferencia(const QStringList& encabezado) {
    // Worked example for {"a", "A", "a (2)", "a"}. "A" collides with "a" and becomes "A (2)". "a
    // (2)" then collides with that and becomes "a (2) (2)". The last "a" tries "a (2)", taken in
    // upper case, and ends as "a (3)". An empty name becomes "F" and its 1-based position.
    QStringList vistos, columnas;
    for (qsizetype i = 0; i < encabezado.size(); ++i) {
        QString nombre = encabezado[i].trimmed();
        if (nombre.isEmpty())
            nombre = QStringLiteral("F%1").arg(i + 1);
        QString unico = nombre;
        for (int n = 2; vistos.contains(unico.toUpper()); ++n)
            unico = QStringLiteral("%1 (%2)").arg(nombre, QString::number(n));
        vistos << unico.toUpper();
        columnas << unico;
    }
    return columnas;
}

} // namespace

// The status and ORIGEN fields are left out of the mapping; every imported company gets them from
// the run itself, as the run test checks.
TEST_F(ImportarTest, MappingOffersTheImportableFieldsInOrder) {
    Importar().PrepararMapeo();
    const auto& m = Importar().Mapeo();
    // 52 mappable fields; no field starts out chosen.
    ASSERT_EQ(m.size(), 52u);
    EXPECT_EQ(m.front().CampoDirectorio, "RAZON_SOCIAL");
    EXPECT_EQ(m.front().CampoMostrar, QString::fromUtf8("Razón social"));
    EXPECT_EQ(Fila("CP").CampoMostrar, "CP");
    EXPECT_EQ(Fila("EJECUTIVO_EMAIL_6").CampoMostrar, "EMail 6");
    EXPECT_EQ(m.back().CampoDirectorio, "OBSERVACIONES");
    for (const TFilaMapeo& f : m) {
        EXPECT_FALSE(f.Usar);
        EXPECT_FALSE(f.CampoDirectorio.startsWith("EJECUTIVO_EMAIL_STATUS"));
        EXPECT_NE(f.CampoDirectorio, "ORIGEN");
    }
}

TEST_F(ImportarTest, ColumnsAreAssignedByNameIgnoringCaseAndBlanks) {
    Importar().PrepararMapeo();
    // The workbook is made by libros.py, and its sheet "Empresas" has columns named after the
    // fields in varying case and blanks.
    ASSERT_TRUE(Importar().AbrirExcel(Libro("basico-xlsx", "basico.xlsx")));
    QStringList hojas;
    ASSERT_TRUE(Importar().ObtenerHojasExcel(hojas));
    ASSERT_TRUE(Importar().AbrirHojaExcel("Empresas"));
    QStringList columnas;
    ASSERT_TRUE(Importar().ObtenerCamposHojaExcel(columnas));
    EXPECT_EQ(columnas.value(1), "RAZON_COMERCIAL");
    // A choice of the user for a field no column is named after.
    Importar().SetCampoExcel(FilaMapeo("CIUDAD_MUNICIPIO"), "Otra");
    Importar().RelacionarCampos();
    for (const char* campo : {"RAZON_SOCIAL", "RAZON_COMERCIAL", "CP", "NUMERO_TRABAJADORES"}) {
        EXPECT_EQ(Fila(campo).CampoExcel, campo) << "the field's spelling";
        EXPECT_TRUE(Fila(campo).Usar);
    }
    EXPECT_EQ(Fila("CIUDAD_MUNICIPIO").CampoExcel, "Otra");
    EXPECT_TRUE(Fila("RFC").CampoExcel.isEmpty());
    EXPECT_FALSE(Fila("RFC").Usar);
    // Setting an empty column clears the field's use flag as well.
    Importar().SetCampoExcel(FilaMapeo("CP"), QString());
    EXPECT_FALSE(Fila("CP").Usar);
}

TEST_F(ImportarTest, RepeatedAndEmptyColumnNamesAreMadeUnique) {
    struct TCaso {
        QStringList encabezado;
        QStringList columnas;
    };
    // Trace of the second case: the second "x" becomes "x (3)" because "x (2)" is taken, and "X"
    // goes past X, X (2) and X (3) to "X (4)".
    const TCaso casos[] = {
        {{"a", "A", "a (2)", "a"}, {"a", "A (2)", "a (2) (2)", "a (3)"}},
        {{"x (2)", "x", "x", "X"}, {"x (2)", "x", "x (3)", "X (4)"}},
        {{" cp ", "CP", "", "F3", "F3"}, {"cp", "CP (2)", "F3", "F3 (2)", "F3 (3)"}},
        {{"", "", "F1"}, {"F1", "F2", "F1 (2)"}},
        // A name holding a place marker keeps it as written.
        {{"%1", "%1", "100%2"}, {"%1", "%1 (2)", "100%2"}},
        {{QString::fromUtf8("Razón"), QString::fromUtf8("RAZÓN"), "b (2) (2)", "b", "b", "b (2)"},
         {QString::fromUtf8("Razón"), QString::fromUtf8("RAZÓN (2)"), "b (2) (2)", "b", "b (2)",
          "b (2) (3)"}},
    };
    // Headers drawn from a few names that collide in every way, compared with the names the
    // import has always given.
    const QStringList piezas = {"a",  "A",   "a (2)", "A (3)",  "a (2) (2)", "",
                                "F2", " b ", "B (2)", "b (10)", "a (3)",     QString::fromUtf8("ß"),
                                "SS"};
    // The fixed seed makes the 40 random headers, of 1 to 60 names each, the same on every run, so
    // a failure can be reproduced.
    QRandomGenerator azar(20240521);
    std::vector<QStringList> sorteados;
    for (int k = 0; k < 40; ++k) {
        QStringList e;
        const int n = 1 + int(azar.bounded(60));
        for (int i = 0; i < n; ++i)
            e << piezas[int(azar.bounded(int(piezas.size())))];
        sorteados.push_back(e);
    }
    // Every header goes into one package as its own sheet, so a single workbook is opened and each
    // sheet is read in turn.
    std::vector<std::pair<QString, QString>> hojas;
    for (size_t i = 0; i < std::size(casos); ++i)
        hojas.emplace_back(QString("Caso%1").arg(i), HojaConEncabezado(casos[i].encabezado));
    for (size_t i = 0; i < sorteados.size(); ++i)
        hojas.emplace_back(QString("Azar%1").arg(i), HojaConEncabezado(sorteados[i]));
    ASSERT_TRUE(Importar().AbrirExcel(Paquete("encabezados.xlsx", hojas)));
    const auto Columnas = [&](const QString& hoja) {
        EXPECT_TRUE(Importar().AbrirHojaExcel(hoja));
        QStringList columnas;
        EXPECT_TRUE(Importar().ObtenerCamposHojaExcel(columnas));
        return columnas;
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(Columnas(QString("Caso%1").arg(i)), casos[i].columnas) << i;
        // The reference itself is checked against the written expectations before it is trusted
        // for the random headers.
        EXPECT_EQ(NombresDeReferencia(casos[i].encabezado), casos[i].columnas) << i;
    }
    for (size_t i = 0; i < sorteados.size(); ++i) {
        QStringList e = sorteados[i];
        while (!e.isEmpty() && e.last().isEmpty())
            e.removeLast(); // no cell past the last one that holds a text
        EXPECT_EQ(Columnas(QString("Azar%1").arg(i)), NombresDeReferencia(e)) << i;
    }
}

TEST_F(ImportarTest, AHeaderRepeatingOneNameEveryColumnIsNamedInLinearTime) {
    // The whole width of a sheet under one name, and the time of a header eight times narrower.
    const auto Libro = [&](int columnas) {
        return Paquete(QString("repetido%1.xlsx").arg(columnas),
                       {{"Empresas", HojaConEncabezado(QStringList(columnas, "Nombre"))}});
    };
    // 16,384 columns and 2,048 columns, a ratio of eight.
    const QString ancho = Libro(16384);
    const QString angosto = Libro(2048);
    const auto Abrir = [&](const QString& libro) {
        EXPECT_TRUE(Importar().AbrirExcel(libro));
        EXPECT_TRUE(Importar().AbrirHojaExcel("Empresas"));
    };
    // Per the failure message below, the result is read as how many times longer the wide header
    // took than the narrow one.
    const double veces =
        testsupport::Crecimiento([&] { Abrir(angosto); }, [&] { Abrir(ancho); }, 3);
    QStringList columnas;
    ASSERT_TRUE(Importar().ObtenerCamposHojaExcel(columnas));
    ASSERT_EQ(columnas.size(), 16384);
    EXPECT_EQ(columnas[0], "Nombre");
    EXPECT_EQ(columnas[1], "Nombre (2)");
    // Each repeat is numbered by its position, so the last of 16,384 columns becomes "Nombre
    // (16384)".
    EXPECT_EQ(columnas[16383], "Nombre (16384)");
    // All 16,384 names must be distinct.
    EXPECT_EQ(QSet<QString>(columnas.begin(), columnas.end()).size(), 16384);
    // Eight times the columns: about eight times the time; a pass looking again through every
    // name would take sixty-four times or more.
    EXPECT_LT(veces, 32) << "eight times the columns took " << veces << " times as long";
}

// The same checks run for an xlsx and an xls workbook. The table is emptied and the importer
// rebuilt for each, so neither run sees the other's rows or mapping.
TEST_F(ImportarTest, RunConvertsValuesSkipsEmptyRowsAndMarksEveryCompany) {
    for (const char* ext : {"xlsx", "xls"}) {
        SCOPED_TRACE(ext);
        dm->fdcMain().exec("delete from Empresas");
        importador.reset();
        const QString libro = Libro(QString("basico-") + ext, QString("basico.") + ext);
        TResultadoImportacion res;
        const bool r = [&] {
            // The comma expression calls Importar() only to create the importer, then uses the
            // importer itself.
            TImportador& imp = (Importar(), *importador);
            // The callback runs while the marking is in force. Its return value, true, becomes the
            // result of Importar.
            return imp.Importar([&](TdmImportar& d) {
                EXPECT_TRUE(d.TieneAntesDeGuardar());
                EXPECT_TRUE(d.AbrirExcel(libro));
                EXPECT_TRUE(d.AbrirHojaExcel("Empresas"));
                d.RelacionarCampos();
                // The email column is chosen by hand, under its lower-case name.
                d.SetCampoExcel(FilaMapeo("EJECUTIVO_EMAIL_1"), "ejecutivo_email_1");
                int avances = 0;
                // Five data rows. The progress is reported after each row except the empty one, so
                // it is called four times.
                res = d.Ejecutar([&](int64_t, int64_t total) {
                    EXPECT_EQ(total, 5);
                    ++avances;
                    return true;
                });
                EXPECT_EQ(avances, 4) << "after each row but the empty one";
                return true;
            });
        }();
        EXPECT_TRUE(r);
        // Once Importar returns, the marking is removed and the workbook is closed.
        EXPECT_FALSE(Importar().TieneAntesDeGuardar()) << "the marking is removed";
        EXPECT_FALSE(Importar().ExcelAbierto());
        EXPECT_TRUE(res.completa);
        EXPECT_TRUE(res.error.isEmpty()) << res.error.toStdString();
        EXPECT_EQ(res.total, 5);
        // 3 copied + 1 refused + 1 empty = 5 rows.
        EXPECT_EQ(res.copiadas, 3);
        EXPECT_EQ(res.rechazadas, 1);
        EXPECT_EQ(res.vacias, 1);
        EXPECT_EQ(Cuenta(), 3);

        struct TEsperado {
            const char* clave;
            const char* valor;
            const char* campo;
            QVariant esperado;
        };
        // CP keeps its leading zero as text, worker counts and flags become integers, and a
        // missing name becomes NULL. Gamma has no row in the table.
        const TEsperado casos[] = {
            {"RAZON_SOCIAL", "Acme SA", "RAZON_COMERCIAL", "x"},
            {"RAZON_SOCIAL", "Acme SA", "CP", "01234"},
            {"RAZON_SOCIAL", "Acme SA", "NUMERO_TRABAJADORES", 1250},
            {"RAZON_SOCIAL", "Acme SA", "EXPORTADOR", 1},
            {"RAZON_SOCIAL", "Acme SA", "IMPORTADOR", 0},
            {"RAZON_SOCIAL", "Acme SA", "TELEFONOS", "5512345678"},
            {"RAZON_SOCIAL", "Acme SA", "EJECUTIVO_EMAIL_1", "a@acme.mx"},
            {"RAZON_COMERCIAL", "Beta", "RAZON_SOCIAL", QVariant()},
            {"RAZON_COMERCIAL", "Beta", "CP", "44100"},
            {"RAZON_COMERCIAL", "Beta", "NUMERO_TRABAJADORES", 12},
            {"RAZON_COMERCIAL", "Beta", "EXPORTADOR", 0},
            {"RAZON_COMERCIAL", "Beta", "IMPORTADOR", 1},
            {"RAZON_SOCIAL", "Delta", "TELEFONOS", "3.5"},
            {"RAZON_SOCIAL", "Delta", "CIUDAD_MUNICIPIO", QVariant()},
            {"RAZON_SOCIAL", "Gamma", "rowid", "<sin fila>"},
        };
        // Both sides are compared as strings, so an integer 1250 and the text "1250" count as
        // equal here.
        for (const TEsperado& c : casos)
            EXPECT_EQ(Valor(c.clave, c.valor, c.campo).toString(), c.esperado.toString())
                << c.valor << " " << c.campo;

        // Every imported company is marked, whatever the workbook held.
        sqlite::Statement st = dm->fdcMain().prepare(
            "select count(*) from Empresas where ORIGEN = 'Importado' and "
            "EJECUTIVO_EMAIL_STATUS_1 = 1 and EJECUTIVO_EMAIL_STATUS_2 = 1 and "
            "EJECUTIVO_EMAIL_STATUS_3 = 1 and EJECUTIVO_EMAIL_STATUS_4 = 1 and "
            "EJECUTIVO_EMAIL_STATUS_5 = 1 and EJECUTIVO_EMAIL_STATUS_6 = 1");
        st.step();
        EXPECT_EQ(st.getInt64(0), 3);

        // The error log: beside the other documents, for the user alone, naming the bad row.
        const QString log = dm->RutaDocumentos() + QString("basico.") + ext + ".log";
        const QString texto = QString::fromUtf8(testsupport::ReadFile(log));
        EXPECT_TRUE(texto.contains("Fila 5: campo NUMERO_TRABAJADORES, valor \"muchos\""))
            << texto.toStdString();
        struct stat st2;
        ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &st2), 0);
        // Only the owner may read and write the log.
        EXPECT_EQ(st2.st_mode & 0777, 0600u);
    }
}

// A company inserted directly must not carry ORIGEN. After the window's callback throws, the
// exception leaves Importar and the marking is still removed.
TEST_F(ImportarTest, AMarkingSetOnlyWhileTheImportRuns) {
    // A company saved outside an import is not marked.
    dm->fdcMain().exec("insert into Empresas (RAZON_SOCIAL) values ('Fuera')");
    Importar();
    EXPECT_FALSE(Importar().TieneAntesDeGuardar());
    EXPECT_THROW(
        importador->Importar([](TdmImportar&) -> bool { throw EImportacion(QStringLiteral("x")); }),
        EImportacion);
    EXPECT_FALSE(Importar().TieneAntesDeGuardar()) << "removed also when the window raises";
    EXPECT_EQ(Valor("RAZON_SOCIAL", "Fuera", "ORIGEN").toString(), QString());
}

TEST_F(ImportarTest, MappingsThatCannotBeUsedWriteNothing) {
    Importar().PrepararMapeo();
    // Ejecutar checks its preconditions in order: a workbook, then a sheet, then at least one
    // chosen column, then that every chosen column exists.
    EXPECT_THROW(Importar().Ejecutar(), EImportacion) << "no workbook";
    ASSERT_TRUE(Importar().AbrirExcel(Libro("basico-xlsx", "basico.xlsx")));
    EXPECT_THROW(Importar().Ejecutar(), EImportacion) << "no sheet";
    ASSERT_TRUE(Importar().AbrirHojaExcel("Empresas"));
    try {
        Importar().Ejecutar();
        ADD_FAILURE() << "an empty mapping ran";
    } catch (const EImportacion& e) {
        EXPECT_TRUE(e.mensaje().contains("No hay columnas asignadas")) << e.what();
    }
    Importar().SetCampoExcel(FilaMapeo("RFC"), "Desaparecida");
    Importar().SetCampoExcel(FilaMapeo("CP"), "cp");
    try {
        Importar().Ejecutar();
        ADD_FAILURE() << "a missing column ran";
    } catch (const EImportacion& e) {
        // The message names the missing column and the field it was chosen for.
        EXPECT_TRUE(e.mensaje().contains("\"Desaparecida\" (para RFC)")) << e.what();
    }
    EXPECT_EQ(Cuenta(), 0);
    // A run that cannot start writes no company and creates no log file.
    EXPECT_FALSE(QFileInfo::exists(Importar().ArchivoLog()));
}

TEST_F(ImportarTest, AStoppedRunKeepsTheCommittedRowsAndNoOpenTransaction) {
    Importar().PrepararMapeo();
    ASSERT_TRUE(Importar().AbrirExcel(Libro("basico-xlsx", "basico.xlsx")));
    ASSERT_TRUE(Importar().AbrirHojaExcel("Empresas"));
    Importar().RelacionarCampos();
    // One row per commit, so each company is committed before the next starts.
    Importar().SetLote(1, 60000);
    const TResultadoImportacion res =
        Importar().Ejecutar([](int64_t copiadas, int64_t) { return copiadas < 2; });
    EXPECT_TRUE(res.cancelada);
    EXPECT_FALSE(res.completa);
    EXPECT_EQ(res.copiadas, 2);
    EXPECT_FALSE(dm->fdcMain().inTransaction());
    EXPECT_EQ(Cuenta(), 2);
    const QString texto = QString::fromUtf8(testsupport::ReadFile(Importar().ArchivoLog()));
    EXPECT_TRUE(texto.contains("cancelada por el usuario")) << texto.toStdString();
}

TEST_F(ImportarTest, ASheetDamagedPastItsFirstRowsKeepsAndReportsTheRowsWritten) {
    Importar().PrepararMapeo();
    ASSERT_TRUE(Importar().AbrirExcel(Libro("roto", "roto.xlsx")));
    // The header row reads fine. A later row refers to shared string 99, which the error must name
    // together with the file.
    ASSERT_TRUE(Importar().AbrirHojaExcel("Datos")); // the header is sound
    Importar().RelacionarCampos();
    EXPECT_EQ(Fila("RAZON_SOCIAL").CampoExcel, "RAZON_SOCIAL");
    const TResultadoImportacion res = Importar().Ejecutar();
    EXPECT_FALSE(res.completa);
    EXPECT_TRUE(res.error.contains("roto.xlsx")) << res.error.toStdString();
    EXPECT_TRUE(res.error.contains("texto compartido 99")) << res.error.toStdString();
    EXPECT_EQ(res.copiadas, 2);
    // The two rows read before the bad one stay in the table, committed, and the log gives the
    // same count.
    EXPECT_EQ(Cuenta(), 2) << "the rows before the damage stay, committed";
    EXPECT_FALSE(dm->fdcMain().inTransaction());
    EXPECT_EQ(Valor("RAZON_SOCIAL", QString::fromUtf8("Ñandú & Cía"), "CP").toString(), "44100");
    const QString texto = QString::fromUtf8(testsupport::ReadFile(Importar().ArchivoLog()));
    EXPECT_TRUE(texto.contains("Empresas copiadas: 2")) << texto.toStdString();
}

TEST_F(ImportarTest, TimesOfDayImportInTheLongTimeFormatFromBothReaders) {
    const QString xls = dir.filePath("horas.xls");
    const QString xlsx = dir.filePath("horas.xlsx");
    QProcess p;
    // The script writes one xls and one xlsx with the same time cells, so both readers must give
    // the same texts.
    p.start("/usr/bin/python3",
            {testsupport::SourceDir() + "/tests/transfer/libros_xls.py", "horas", xls, xlsx});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The case (RAZON_SOCIAL) and what its cell becomes in the text field TELEFONOS.
    const std::pair<const char*, const char*> casos[] = {
        {"corta", "08:30:00 AM"},
        {"tarde", "02:05:09 PM"},
        {"medianoche", "12:00:00 AM"},
        {"mediodia", "12:00:01 PM"},
        {"solo hora con fecha", "08:30:00 AM"},
        {"fecha y hora", "05/03/2024 02:30:00 PM"},
        {"fecha", "05/03/2024"},
        {"texto", "no es hora"},
    };
    for (const QString& libro : {xls, xlsx}) {
        SCOPED_TRACE(libro.toStdString());
        dm->fdcMain().exec("delete from Empresas");
        Importar().PrepararMapeo();
        ASSERT_TRUE(Importar().AbrirExcel(libro));
        ASSERT_TRUE(Importar().AbrirHojaExcel("Horas"));
        Importar().RelacionarCampos();
        const TResultadoImportacion res = Importar().Ejecutar();
        EXPECT_TRUE(res.completa) << res.error.toStdString();
        EXPECT_EQ(res.copiadas, int64_t(std::size(casos)));
        for (const auto& [caso, esperado] : casos)
            EXPECT_EQ(Valor("RAZON_SOCIAL", caso, "TELEFONOS").toString(), esperado) << caso;
    }
}

// Companies exported and imported again into an emptied table come back as they were, for the
// texts that real directories hold. The export's headers are display labels, so each column is
// chosen for the field of that label, as the user does in the mapping grid.
TEST_F(ImportarTest, ExportedCompaniesImportBackUnchanged) {
    // The sixteen columns that an export with executives 1 and 2 writes, in that order.
    const char* const campos[] = {"RAZON_SOCIAL",
                                  "RAZON_COMERCIAL",
                                  "DIRECCION",
                                  "COLONIA",
                                  "CIUDAD_MUNICIPIO",
                                  "ESTADO",
                                  "CP",
                                  "TELEFONOS",
                                  "EJECUTIVO_TITULO_1",
                                  "EJECUTIVO_NOMBRE_1",
                                  "EJECUTIVO_APELLIDO_1",
                                  "EJECUTIVO_PUESTO_1",
                                  "EJECUTIVO_TITULO_2",
                                  "EJECUTIVO_NOMBRE_2",
                                  "EJECUTIVO_APELLIDO_2",
                                  "EJECUTIVO_PUESTO_2"};
    // 32,767 units, the most a cell holds: "ñ" and a two-unit emoji.
    const QString largo = QString(32767 - 2, QChar(u'ñ')) + QString::fromUtf8("😀");
    // Texts that look like other types or hold escapes: leading zeros, "1e5", "True", "12:30", a
    // formula, a leading quote, markup, line breaks, tabs, a control character, written forms and
    // a 32,767-unit text. Each must come back as the same text.
    const std::vector<QStringList> empresas = {
        {QString::fromUtf8("Ñandú & Cía \"La Güera\""), "<b>x</b> &amp;", "Calle 5 #12\r\nInt. 3",
         "Centro\nNorte", QString::fromUtf8("San Nicolás"), "1/2", "01234", "0052 55 1234 5678",
         "Ing.", QString::fromUtf8("José"), QString::fromUtf8("Peña"), "Director\tGeneral", "Lic.",
         "Ana", "O'Brien", "Ventas"},
        {"Dos", "", "", "", "", "", "00100", "5512345678", "", "", "", "", "", "", "", ""},
        {"Tres", largo, "_x0041_ y _x000D_", "3-4", "2024-01-05", "1e5", "1234", "1234.50", "0",
         "00", "True", "12:30", "=A1", "'citado", "x", QString::fromUtf8("a\u000Bb")},
    };
    std::vector<int64_t> rowids;
    for (const QStringList& e : empresas) {
        std::string columnas, valores;
        // Builds the column list and the placeholders ?1 to ?16, for example "?1, ?2, ?3".
        for (int i = 0; i < 16; ++i) {
            columnas += std::string(i ? ", " : "") + campos[i];
            valores += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        sqlite::Statement st = dm->fdcMain().prepare("insert into Empresas (" + columnas +
                                                     ") values (" + valores + ")");
        for (int i = 0; i < 16; ++i)
            st.bind(i + 1, e[i]);
        st.execute();
        // The rowids are kept in insert order, so the export writes the companies in that order.
        rowids.push_back(dm->fdcMain().lastInsertRowid());
    }
    dm->AbrirEmpresas(false);
    TExportador exportador(entorno);
    TPersonaSeleccionados personas;
    personas.Assign(TPersonas{ePersona1, ePersona2});
    const QString libro = dir.filePath("ida.xlsx");
    exportador.SetFileName(libro);
    exportador.SetTotal(int(rowids.size()));
    exportador.SetPersonas(personas);
    ASSERT_TRUE(exportador.Exportar(dm->fdqEmpresas(), rowids))
        << exportador.UltimoError().toStdString();

    // Emptying the table makes each lookup by RAZON_SOCIAL find only the company the import wrote
    // back.
    dm->fdcMain().exec("delete from Empresas");
    Importar().PrepararMapeo();
    ASSERT_TRUE(Importar().AbrirExcel(libro));
    QStringList hojas, columnas;
    ASSERT_TRUE(Importar().ObtenerHojasExcel(hojas));
    ASSERT_TRUE(Importar().AbrirHojaExcel(hojas.value(0)));
    ASSERT_TRUE(Importar().ObtenerCamposHojaExcel(columnas));
    // RelacionarCampos is not called. Each field is given the column headed by its display label.
    for (const char* campo : campos) {
        EXPECT_TRUE(columnas.contains(Fila(campo).CampoMostrar)) << campo;
        Importar().SetCampoExcel(FilaMapeo(campo), Fila(campo).CampoMostrar);
    }
    const TResultadoImportacion res = Importar().Ejecutar();
    EXPECT_TRUE(res.completa) << res.error.toStdString();
    EXPECT_EQ(res.copiadas, 3);
    EXPECT_EQ(res.rechazadas, 0);
    for (const QStringList& e : empresas)
        for (int i = 1; i < 16; ++i) {
            const QVariant v = Valor("RAZON_SOCIAL", e[0], campos[i]);
            // An empty text is an empty cell, and an empty cell imports as no value.
            EXPECT_EQ(v.isNull(), e[i].isEmpty()) << e[0].toStdString() << " " << campos[i];
            EXPECT_TRUE(v.toString() == e[i]) << e[0].toStdString() << " " << campos[i] << ": \""
                                              << v.toString().left(60).toStdString() << "\" ("
                                              << v.toString().size() << " units)";
        }
}

// Another program reading the database keeps the import from writing its rows at the commit:
// the run ends with the error, counts only what was written, and leaves no transaction open.
TEST_F(ImportarTest, ACommitRefusedByAReaderCountsOnlyTheRowsWritten) {
    struct TCaso {
        const char* nombre;
        int lote;         // rows per commit
        int64_t lectorEn; // companies written when the reader begins
        int64_t escritas;
    };
    // One commit at the end with the reader open from the start writes nothing. A commit after
    // each row, with the reader beginning after the first company, lets exactly one row through.
    const TCaso casos[] = {{"one commit at the end", 5000, 0, 0},
                           {"a commit after each row, the reader after the first", 1, 1, 1}};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        dm->fdcMain().exec("delete from Empresas");
        Importar().PrepararMapeo();
        ASSERT_TRUE(Importar().AbrirExcel(Libro("basico-xlsx", "basico.xlsx")));
        ASSERT_TRUE(Importar().AbrirHojaExcel("Empresas"));
        Importar().RelacionarCampos();
        Importar().SetLote(c.lote, 60000);
        // A second connection to the same database file.
        sqlite::Database otro(dm->RutaBaseActiva());
        // Leaves the other connection inside an open transaction that has read the company table.
        auto Leer = [&] {
            otro.exec("begin");
            sqlite::Statement st = otro.prepare("select count(*) from Empresas");
            st.step();
        };
        if (c.lectorEn == 0)
            Leer();
        // A short busy timeout makes the refused commit give up quickly instead of waiting for the
        // reader.
        dm->fdcMain().setBusyTimeout(50);
        const TResultadoImportacion res = Importar().Ejecutar([&](int64_t copiadas, int64_t) {
            // The transaction check keeps the reader from beginning a second time on later rows.
            if (copiadas == c.lectorEn && !otro.inTransaction())
                Leer();
            return true;
        });
        // The reader's transaction is ended only after the run, so every commit attempt during the
        // run meets it.
        otro.exec("rollback");
        EXPECT_FALSE(res.completa);
        EXPECT_TRUE(res.error.contains(QString::fromUtf8("está bloqueada")))
            << res.error.toStdString();
        // The locked message must appear once, even when a failed commit is followed by another
        // failure on the way out.
        EXPECT_EQ(res.error.count(QString::fromUtf8("está bloqueada")), 1)
            << "said once: " << res.error.toStdString();
        EXPECT_FALSE(dm->fdcMain().inTransaction()) << "no transaction left open";
        EXPECT_EQ(res.copiadas, c.escritas);
        EXPECT_EQ(Cuenta(), c.escritas);
        const QString texto = QString::fromUtf8(testsupport::ReadFile(Importar().ArchivoLog()));
        EXPECT_TRUE(texto.contains(QString("Empresas copiadas: %1;").arg(c.escritas)))
            << texto.toStdString();
        // Once the reader is gone, the same mapping imports.
        dm->fdcMain().exec("delete from Empresas");
        // The second run uses the same mapping with no reader and writes all three companies.
        const TResultadoImportacion otra = Importar().Ejecutar();
        EXPECT_TRUE(otra.completa) << otra.error.toStdString();
        EXPECT_EQ(Cuenta(), 3);
    }
}

// A whole number may carry commas between groups of three digits; a comma anywhere else (a
// decimal comma, a typing slip) is no thousands separator, and the row is refused rather than
// given another number.
TEST_F(ImportarTest, CommasInAWholeNumberOnlyBetweenGroupsOfThreeDigits) {
    // Worked cases: "1,250.00" gives 1250. "12,5", "1,25" and "1,250,00" put a comma where no
    // group of three digits follows, so those rows are refused.
    const std::pair<const char*, const char*> casos[] = {
        {"1,250", "1250"},     {"1,250,000", "1250000"}, {"-2,500", "-2500"}, {"1,250.00", "1250"},
        {"1250", "1250"},      {"12,5", nullptr},        {"1,25", nullptr},   {"1,2345", nullptr},
        {",250", nullptr},     {"1,,250", nullptr},      {"1250,", nullptr},  {"12,50.5", nullptr},
        {"1,250,00", nullptr},
    };
    // A header row naming the two fields, so RelacionarCampos chooses both columns.
    QString xml = "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>RAZON_SOCIAL</t>"
                  "</is></c><c t=\"inlineStr\"><is><t>NUMERO_TRABAJADORES</t></is></c></row>";
    // Data starts on sheet row 2, and case i is named "caso i" in RAZON_SOCIAL.
    for (size_t i = 0; i < std::size(casos); ++i)
        xml += QString("<row r=\"%1\"><c t=\"inlineStr\"><is><t>caso %2</t></is></c><c "
                       "t=\"inlineStr\"><is><t>%3</t></is></c></row>")
                   .arg(i + 2)
                   .arg(i)
                   .arg(casos[i].first);
    xml += "</sheetData></worksheet>";
    Importar().PrepararMapeo();
    ASSERT_TRUE(Importar().AbrirExcel(Paquete("comas.xlsx", {{"Empresas", xml}})));
    ASSERT_TRUE(Importar().AbrirHojaExcel("Empresas"));
    Importar().RelacionarCampos();
    const TResultadoImportacion res = Importar().Ejecutar();
    // Refused rows do not stop the run; it still ends complete.
    EXPECT_TRUE(res.completa) << res.error.toStdString();
    for (size_t i = 0; i < std::size(casos); ++i) {
        const auto& [celda, numero] = casos[i];
        // A refused case leaves no company, so its lookup gives "<sin fila>".
        EXPECT_EQ(
            Valor("RAZON_SOCIAL", QString("caso %1").arg(i), "NUMERO_TRABAJADORES").toString(),
            numero ? QString(numero) : QString("<sin fila>"))
            << celda;
    }
}
