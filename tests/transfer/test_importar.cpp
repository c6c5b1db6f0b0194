// The import: the mapping of fields to columns, the run's conversions, the marking of every
// imported company, the error log, and the runs that cannot start or are stopped.
#include "data/uCamposEmpresa.h"
#include "transfer/dImportar.h"
#include "transfer/uImportador.h"

#include "FixtureTransfer.h"

#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace transfertest;

namespace {

class ImportarTest : public TransferTest {
protected:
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

} // namespace

TEST_F(ImportarTest, MappingOffersTheImportableFieldsInOrder) {
    Importar().PrepararMapeo();
    const auto& m = Importar().Mapeo();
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
    Importar().SetCampoExcel(FilaMapeo("CP"), QString());
    EXPECT_FALSE(Fila("CP").Usar);
}

TEST_F(ImportarTest, RunConvertsValuesSkipsEmptyRowsAndMarksEveryCompany) {
    for (const char* ext : {"xlsx", "xls"}) {
        SCOPED_TRACE(ext);
        dm->fdcMain().exec("delete from Empresas");
        importador.reset();
        const QString libro = Libro(QString("basico-") + ext, QString("basico.") + ext);
        TResultadoImportacion res;
        const bool r = [&] {
            TImportador& imp = (Importar(), *importador);
            return imp.Importar([&](TdmImportar& d) {
                EXPECT_TRUE(d.TieneAntesDeGuardar());
                EXPECT_TRUE(d.AbrirExcel(libro));
                EXPECT_TRUE(d.AbrirHojaExcel("Empresas"));
                d.RelacionarCampos();
                d.SetCampoExcel(FilaMapeo("EJECUTIVO_EMAIL_1"), "ejecutivo_email_1");
                int avances = 0;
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
        EXPECT_FALSE(Importar().TieneAntesDeGuardar()) << "the marking is removed";
        EXPECT_FALSE(Importar().ExcelAbierto());
        EXPECT_TRUE(res.completa);
        EXPECT_TRUE(res.error.isEmpty()) << res.error.toStdString();
        EXPECT_EQ(res.total, 5);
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
        EXPECT_EQ(st2.st_mode & 0777, 0600u);
    }
}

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
        EXPECT_TRUE(e.mensaje().contains("\"Desaparecida\" (para RFC)")) << e.what();
    }
    EXPECT_EQ(Cuenta(), 0);
    EXPECT_FALSE(QFileInfo::exists(Importar().ArchivoLog()));
}

TEST_F(ImportarTest, AStoppedRunKeepsTheCommittedRowsAndNoOpenTransaction) {
    Importar().PrepararMapeo();
    ASSERT_TRUE(Importar().AbrirExcel(Libro("basico-xlsx", "basico.xlsx")));
    ASSERT_TRUE(Importar().AbrirHojaExcel("Empresas"));
    Importar().RelacionarCampos();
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
    ASSERT_TRUE(Importar().AbrirHojaExcel("Datos")); // the header is sound
    Importar().RelacionarCampos();
    EXPECT_EQ(Fila("RAZON_SOCIAL").CampoExcel, "RAZON_SOCIAL");
    const TResultadoImportacion res = Importar().Ejecutar();
    EXPECT_FALSE(res.completa);
    EXPECT_TRUE(res.error.contains("roto.xlsx")) << res.error.toStdString();
    EXPECT_TRUE(res.error.contains("texto compartido 99")) << res.error.toStdString();
    EXPECT_EQ(res.copiadas, 2);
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
    p.start("/usr/bin/python3", {testsupport::SourceDir() + "/tests/transfer/libros_xls.py",
                                 "horas", xls, xlsx});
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
