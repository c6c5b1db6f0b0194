// The data module: opening, creating and closing databases with their log lines and log file
// names, the upgrade script, bad files, the schema of the creation script, rating and colour by
// selection list, the company data set through the module, notifications and the translation.
#include "FixtureDatos.h"

#include "ComoOtroUsuario.h"
#include "Vigia.h"

#include "common/uProgreso.h"
#include "data/uNotificaciones.h"
#include "platform/uSQLite.h"

#include <QFileInfo>

#include <chrono>
#include <vector>

#include <sys/stat.h>

using namespace datostest;

namespace {

// Adds to the shared data fixture the two log file names these tests read: one per opened
// database, one for lines logged with no database in the name.
class DMainTest : public DatosTest {
protected:
    /// The log file of a database opened by path on the test's day.
    QString LogDeBase(const QString& archivo) const {
        // The name joins the log folder, the database file name, the program name and a fixed day.
        // That day must be the day the test opens the database on, so a test can find the upgrade
        // lines of, say, Clientes.sdb without reading the real clock.
        return Log() + archivo + "_" + Programa() + "_20240305.log";
    }
    // Opening and closing lines, and anything logged while no database is open, go to this file,
    // which is named only after the program.
    QString LogSinBase() const { return Log() + Programa() + ".log"; }
};

// Records each notification call instead of showing anything. Switching `disponible` off makes the
// module fall back to a message box.
class NotificadorFalso : public INotificador {
public:
    // When false, Disponible reports no service, and MostrarNotificacion then shows a box instead
    // (see NotificacionConServicio).
    bool disponible = true;
    struct Llamada {
        QString titulo, nombre, cuerpo;
        QDateTime fecha;
    };
    // One entry per Notificar call, in call order, so a test can check the title, name, body and
    // scheduled time of each call.
    std::vector<Llamada> llamadas;
    bool Disponible() override { return disponible; }
    void Notificar(const QString& t, const QString& n, const QString& c,
                   const QDateTime& f) override {
        llamadas.push_back({t, n, c, f});
    }
};

} // namespace

// With the translation file present, creating the module shows no box, reports language 2058, and
// Qt's translator turns the English "Cancel" into the Spanish text.
TEST_F(DMainTest, TraduccionPresente) {
    TdmMain& m = Crear();
    EXPECT_TRUE(guion.Cajas().empty());
    EXPECT_EQ(m.Idioma(), 2058);
    EXPECT_EQ(QCoreApplication::translate("TfraCualquiera", "Cancel"), "Cancelar");
}

// Deleting cxsp.ini before the module is created makes the translation load fail.
TEST_F(DMainTest, SinTraduccionSeAvisaYSigue) {
    QFile::remove(app + "cxsp.ini");
    TdmMain& m = Crear();
    // The failure is reported with exactly one box, and creation goes on. The language stays 0,
    // and the base name is only the extension because no database is open.
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto,
              QString::fromUtf8("No se encontro el archivo de traducción."));
    EXPECT_EQ(guion.Cajas()[0].titulo, "Tarvex Mailing");
    EXPECT_EQ(guion.Cajas()[0].flags, 16);
    EXPECT_EQ(m.Idioma(), 0);
    EXPECT_EQ(m.Base().NombreBase(), ".sdb");
}

// Follows one database through creation, opening, table loading and closing, then checks the two
// log files those steps write to.
TEST_F(DMainTest, CrearAbrirYCerrarConSusLineasDeLog) {
    const QString ruta = NuevaBase("Clientes");
    EXPECT_EQ(ruta, Base() + "Clientes.sdb");
    TdmMain& m = *dm;
    ASSERT_TRUE(m.AbrirBase(ruta));
    EXPECT_TRUE(m.BaseActiva());
    EXPECT_EQ(m.Base().NombreBase(), "Clientes.sdb");
    // AbrirTablas loads the company table, and a database fresh from the creation script has no
    // companies.
    m.AbrirTablas();
    EXPECT_EQ(m.Empresas().Total(), 0);
    m.CerrarBase();
    EXPECT_FALSE(m.BaseActiva());

    // Lines without a database name: the closing after the creation, the opening, the closing.
    const QStringList sinBase = LineasLog(LogSinBase());
    // Other lines may come before these, so only the tail of the file is compared.
    ASSERT_GE(sinBase.size(), 4);
    EXPECT_EQ(sinBase.mid(sinBase.size() - 4),
              (QStringList{"Cerrando: .sdb", "Cerrando: Clientes.sdb", "Abriendo: " + ruta,
                           "Cerrando: Clientes.sdb"}));
    // The upgrade goes to the file named after the database and the day.
    EXPECT_EQ(LineasLog(LogDeBase("Clientes.sdb")),
              (QStringList{"Iniciando actualizacion", "Ejecutando script: " + app + "update.sql",
                           "Script ejecutado correctamente"}));
    // Severities follow the three upgrade lines in order: the start and the success are notices,
    // and the script path is info.
    EXPECT_EQ(SeveridadesLog(LogDeBase("Clientes.sdb")), (QStringList{"Noti", "Info", "Noti"}));
}

// Running the upgrade again a day after the open still writes to the log named for the opening
// day. That file therefore ends up with two start lines.
TEST_F(DMainTest, ElDiaDeAperturaSeQuedaEnElNombreDelLog) {
    const QString ruta = NuevaBase("Noche");
    ASSERT_TRUE(dm->AbrirBase(ruta));
    // `ahora` is the fixture's clock. The log file name must not follow it once the database is
    // open.
    ahora = ahora.addDays(1);
    dm->ActualizarSQL();
    EXPECT_EQ(LineasLog(LogDeBase("Noche.sdb")).count("Iniciando actualizacion"), 2);
}

TEST_F(DMainTest, ScriptDeActualizacionAusenteVacioBuenoOFallido) {
    const QString ruta = NuevaBase("Upd");
    // `contenido` empty means no update.sql is written at all. `lineas` holds the upgrade lines
    // expected, and `tablaNueva` says whether the script's table should exist afterwards.
    const struct {
        const char* nombre;
        std::optional<QByteArray> contenido;
        QStringList lineas;
        bool tablaNueva;
    } casos[] = {
        {"ausente",
         std::nullopt,
         {"Iniciando actualizacion", "Ejecutando script: " + app + "update.sql"},
         false},
        {"vacio",
         QByteArray(),
         {"Iniciando actualizacion", "Ejecutando script: " + app + "update.sql"},
         false},
        {"bueno",
         QByteArray("\xEF\xBB\xBF"
                    "create table if not exists Nueva (a);\n"),
         {"Iniciando actualizacion", "Ejecutando script: " + app + "update.sql",
          "Script ejecutado correctamente"},
         true},
        {"fallido",
         QByteArray("create table Parcial (a);\nselect * from NoExiste;\n"),
         {"Iniciando actualizacion", "Ejecutando script: " + app + "update.sql"},
         false},
    };
    // Cases run in order on the same database. Each starts from a fresh script and an empty log,
    // and reopens the database so AbrirBase runs the upgrade again.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(app + "update.sql");
        if (c.contenido) {
            ASSERT_TRUE(testsupport::WriteFile(app + "update.sql", *c.contenido));
        }
        // Removing the log first leaves LineasLog holding only this opening's lines.
        QFile::remove(LogDeBase("Upd.sdb"));
        // The previous case left the database open. Closing first means every AbrirBase here
        // starts with no database open.
        dm->CerrarBase();
        ASSERT_TRUE(dm->AbrirBase(ruta));
        QStringList lineas = LineasLog(LogDeBase("Upd.sdb"));
        if (QString(c.nombre) == "fallido") {
            // The error entry: class name and message; nothing of the script stays.
            // The error entry: the class name, then the message on the next lines.
            ASSERT_GE(lineas.size(), 4);
            EXPECT_EQ(lineas[2], "EScriptError");
            EXPECT_TRUE(lineas.mid(3).join(' ').contains("NoExiste"))
                << lineas.join('|').toStdString();
            EXPECT_EQ(SeveridadesLog(LogDeBase("Upd.sdb")).value(2), "Err ");
            // After the error entry is checked, only the two lines every case shares are kept for
            // the comparison below.
            lineas = lineas.mid(0, 2);
            EXPECT_FALSE(dm->fdcMain().tableExists("Parcial"));
        }
        EXPECT_EQ(lineas, c.lineas);
        // Nueva also exists in the failing case because the "bueno" case ran earlier and created
        // it. The failing script does not remove it, so the order of the cases matters here.
        EXPECT_EQ(dm->fdcMain().tableExists("Nueva"),
                  c.tablaNueva || QString(c.nombre) == "fallido");
        // Every kind of script, the failing one included, leaves the database open.
        EXPECT_TRUE(dm->BaseActiva());
    }
}

// The update.sql supplied by the fixture must run cleanly over a database it has already upgraded.
// Two openings give two success lines and no error entry.
TEST_F(DMainTest, ElScriptDeActualizacionSeReEjecutaSinError) {
    const QString ruta = NuevaBase("Dos");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(dm->AbrirBase(ruta));
        dm->CerrarBase();
    }
    EXPECT_EQ(LineasLog(LogDeBase("Dos.sdb")).count("Script ejecutado correctamente"), 2);
    EXPECT_EQ(SeveridadesLog(LogDeBase("Dos.sdb")).count("Err "), 0);
}

TEST_F(DMainTest, EsquemaDelScriptDeCreacion) {
    const QString ruta = NuevaBase("Esquema");
    sqlite::Database db(ruta);
    auto columnas = [&](const char* tabla) {
        std::vector<std::pair<std::string, std::string>> r;
        sqlite::Statement st = db.prepare(std::string("pragma table_info(") + tabla + ")");
        while (st.step())
            r.emplace_back(st.getString(1), st.getString(2));
        return r;
    };
    const auto empresas = columnas("Empresas");
    // The first entry of CamposEmpresa has no column in the table. The table therefore has one
    // column fewer, and entry i matches table column i - 1.
    ASSERT_EQ(empresas.size(), CamposEmpresa.size() - 1);
    for (size_t i = 1; i < CamposEmpresa.size(); ++i) {
        EXPECT_EQ(empresas[i - 1].first, CamposEmpresa[i].nombre);
        EXPECT_EQ(empresas[i - 1].second, TipoDeclaradoCampo(CamposEmpresa[i]));
    }
    auto nombres = [&](const char* tabla) {
        std::vector<std::string> r;
        for (const auto& [n, t] : columnas(tabla))
            r.push_back(n);
        return r;
    };
    EXPECT_EQ(nombres("Opciones"),
              (std::vector<std::string>{"Razon_Social", "Correos_Bloque", "Espera_Bloque",
                                        "Espera_Correos", "Minutos_PorEnviar", "Total_Correos_Dia",
                                        "Respuesta_Lectura", "Respuesta_Otro_Mail",
                                        "Cambio_Automatico_Cuentas", "Cuenta_Predeterminada",
                                        "Correos_Cambiar", "Al_Terminar_Campaign"}));
    EXPECT_EQ(nombres("Cuentas"),
              (std::vector<std::string>{"Activa", "Orden", "Nombre", "Correo_Electronico",
                                        "Servidor", "Puerto", "Usuario", "Clave", "Autenticacion",
                                        "UseTLS", "Encriptacion"}));
    EXPECT_EQ(nombres("Ramos"), (std::vector<std::string>{"RAMO"}));
    EXPECT_TRUE(db.tableExists("GIROS"));
    EXPECT_TRUE(db.tableExists("TIPOS_EMPRESA"));
    // "select ROWID, *" names its first column rowid: no table aliases it.
    sqlite::Statement st = db.prepare("select ROWID, * from Empresas");
    // The module's code can rely on column 0 of this query being named rowid.
    EXPECT_EQ(st.columnName(0), "rowid");
    // The new file must be readable and writable by its owner only, so the permission bits must be
    // exactly 0600.
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0600u);
}

// A name that is already in use is refused with one box, and the existing file is left byte for
// byte as it was.
TEST_F(DMainTest, CrearRechazaUnArchivoExistenteYNombresInvalidos) {
    const QString ruta = NuevaBase("Existe");
    const QByteArray antes = testsupport::ReadFile(ruta);
    // Clearing the recorded boxes drops any from setup, so the count below sees only the box from
    // CrearBase.
    guion.Limpiar();
    TDatosBase d(dm.get());
    d.SetNombreBase("Existe");
    EXPECT_FALSE(dm->CrearBase(d));
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "Ya existe una base de datos con el nombre \"Existe\".");
    EXPECT_EQ(testsupport::ReadFile(ruta), antes);
    EXPECT_FALSE(dm->BaseActiva());
    // Names that climb out of the folder, contain a separator, are empty or contain a colon are
    // all refused. The last check shows that "../fuera" did not produce fuera.sdb under
    // docs/Olvix.
    for (const char* malo : {"../fuera", "a/b", "", "con:dos"}) {
        d.SetNombreBase(malo);
        EXPECT_FALSE(dm->CrearBase(d)) << malo;
    }
    EXPECT_FALSE(QFileInfo::exists(docs + "/Olvix/fuera.sdb"));
}

// The creation script's second statement is invalid, so CrearBase fails after the file has been
// started. The half-made file must be deleted and the user told why.
TEST_F(DMainTest, CreacionFallidaBorraElArchivoYAvisa) {
    ASSERT_TRUE(testsupport::WriteFile(app + "tarvex.sql", "create table A (x);\ncreate tabla;\n"));
    TdmMain& m = Crear();
    TDatosBase d(&m);
    d.SetNombreBase("Rota");
    guion.Limpiar();
    EXPECT_FALSE(m.CrearBase(d));
    EXPECT_FALSE(QFileInfo::exists(d.RutaCompleta()));
    EXPECT_FALSE(m.BaseActiva());
    // Without a notification service: a box with the text, the title and only an OK button.
    ASSERT_EQ(guion.Cajas().size(), 1u);
    // The file and the reason (the statement that failed), also in the log.
    const QString texto = guion.Cajas()[0].texto;
    EXPECT_TRUE(texto.startsWith(
        QString::fromUtf8("Ocurrió un problema al crear la base \"%1\".").arg(d.RutaCompleta())))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("Motivo: ") && texto.contains("create tabla"))
        << texto.toStdString();
    EXPECT_TRUE(LineasLog(LogSinBase()).join('\n').contains("No se pudo crear la base "));
    EXPECT_EQ(guion.Cajas()[0].titulo, "Tarvex Mailing");
    // The box has flags 0 and a single OK button, unlike the translation warning, which uses flags
    // 16.
    EXPECT_EQ(guion.Cajas()[0].flags, 0);
    EXPECT_EQ(guion.Cajas()[0].botones, (std::vector<int>{mb::IdOk}));
    // A missing creation script fails the same way.
    QFile::remove(app + "tarvex.sql");
    EXPECT_FALSE(m.CrearBase(d));
    EXPECT_FALSE(QFileInfo::exists(d.RutaCompleta()));
}

namespace {

// Records the progress calls made while the creation script runs: the show and hide events in
// order, plus the last total and the last amount reported.
class ProgresoFalso : public IProgreso {
public:
    QStringList eventos;
    // -1 marks that Mostrar or Avance was never called.
    int64_t total = -1, hecho = -1;
    void Mostrar(const QString& titulo, int64_t t) override {
        eventos << "Mostrar " + titulo;
        total = t;
    }
    void Avance(int64_t h) override { hecho = h; }
    void Ocultar() override { eventos << "Ocultar"; }
};

} // namespace

// After CrearBase the new database stays open. The disk log writer's file name prefix and suffix
// are both empty, so later lines go to the file with no database name.
TEST_F(DMainTest, DespuesDeCrearElLogNoLlevaNombreDeBase) {
    TdmMain& m = Crear();
    ProgresoFalso progreso;
    m.SetProgresoScript(&progreso);
    TDatosBase d(&m);
    d.SetNombreBase("Nueva");
    ASSERT_TRUE(m.CrearBase(d));
    EXPECT_TRUE(m.BaseActiva());
    EXPECT_EQ(m.Base().NombreBase(), "Nueva.sdb");
    EXPECT_EQ(quil::quilLogDiskWriter()->FileNamePrefix(), "");
    EXPECT_EQ(quil::quilLogDiskWriter()->FileNameSuffix(), "");
    // Creation leaves the company query closed; loading it is a separate step.
    EXPECT_FALSE(m.fdqEmpresas().Abierta());
    EXPECT_EQ(progreso.eventos, (QStringList{"Mostrar Creando base de datos", "Ocultar"}));
    // Progress is measured in bytes of the creation script. The total is the file's size, and the
    // last value reported reaches that total.
    EXPECT_EQ(progreso.total, QFileInfo(app + "tarvex.sql").size());
    EXPECT_EQ(progreso.hecho, progreso.total);
    m.AgregarBaseReciente(m.RutaBaseActiva());
    // The database just added is at the front of the recent list.
    EXPECT_EQ(m.memBases().Entradas().at(0).Ruta, Base() + "Nueva.sdb");
}

// Opening a path that does not exist throws EBaseDatos and must not leave a new empty file there.
TEST_F(DMainTest, AbrirUnaRutaInexistenteNoCreaNada) {
    TdmMain& m = Crear();
    const QString ruta = Base() + "NoEsta.sdb";
    EXPECT_THROW(m.AbrirBase(ruta), EBaseDatos);
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_FALSE(m.BaseActiva());
    // The open is repeated only to read the exception's message; the exception type was already
    // checked above.
    try {
        m.AbrirBase(ruta);
    } catch (const EBaseDatos& e) {
        EXPECT_EQ(e.mensaje(),
                  QString::fromUtf8("No se encontró la base de datos \"%1\".").arg(ruta));
    }
}

// 4096 bytes of 'x' are not an SQLite file. The open is refused as not a valid database, and the
// content stays unchanged.
TEST_F(DMainTest, UnArchivoQueNoEsBaseNoSeToca) {
    TdmMain& m = Crear();
    const QString ruta = dir.filePath("texto.sdb");
    const QByteArray contenido(4096, 'x');
    ASSERT_TRUE(testsupport::WriteFile(ruta, contenido));
    try {
        m.AbrirBase(ruta);
        FAIL();
    } catch (const EBaseDatos& e) {
        EXPECT_EQ(e.mensaje(),
                  QString::fromUtf8("El archivo \"%1\" no es una base de datos válida.").arg(ruta));
    }
    EXPECT_FALSE(m.BaseActiva());
    EXPECT_EQ(testsupport::ReadFile(ruta), contenido);
}

// A file that is a database of another kind is refused before anything is written to it: not
// the upgrade script, not a journal.
TEST_F(DMainTest, UnaBaseQueNoEsDeEmpresasSeRechazaSinTocarla) {
    struct Caso {
        const char* nombre;
        const char* sql; ///< null: an empty file
    };
    // One case is a valid SQLite file holding a foreign table; the other is a file of zero bytes.
    const Caso casos[] = {{"Otra.sdb", "create table Otra (a); insert into Otra values (1)"},
                          {"Vacia.sdb", nullptr}};
    TdmMain& m = Crear();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = dir.filePath(c.nombre);
        if (c.sql) {
            // The file does not exist yet, so this open must be allowed to create it.
            sqlite::OpenOptions o;
            o.mode = sqlite::OpenMode::ReadWriteCreate;
            sqlite::Database db(ruta, o);
            db.exec(c.sql);
        } else {
            ASSERT_TRUE(testsupport::WriteFile(ruta, QByteArray()));
        }
        // A snapshot of the bytes before the open attempt, compared again after the refusal.
        const QByteArray antes = testsupport::ReadFile(ruta);
        try {
            m.AbrirBase(ruta);
            ADD_FAILURE() << "opened";
        } catch (const EBaseDatos& e) {
            EXPECT_TRUE(e.mensaje().contains("\"" + ruta + "\"")) << e.what();
            EXPECT_TRUE(e.mensaje().contains("no es una base de datos de empresas")) << e.what();
        }
        EXPECT_FALSE(m.BaseActiva());
        EXPECT_EQ(testsupport::ReadFile(ruta), antes);
        // The absence of SQLite's side files shows the refused open left nothing beside the
        // database.
        for (const char* extra : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(ruta + extra)) << extra;
    }
}

// A company database whose tables are views, virtual tables or carry computed columns or
// triggers would let the file decide how much our reading and writing costs (endless, or
// hundreds of megabytes): it is refused at the open, before the upgrade script, and left as it
// was.
TEST_F(DMainTest, UnaBaseCuyoEsquemaHariaTrabajoSinFinSeRechaza) {
// A recursive CTE with no stop condition: any query that reads all of it runs until it is
// interrupted.
#define SIN_FIN "with recursive n(i) as (select 1 union all select i + 1 from n) "
    struct Caso {
        const char* nombre;
        const char* sql;
        const char* motivo;
    };
    // Each case changes one table of a real company database in one way. `motivo` is the reason
    // the refusal message must give for it.
    const Caso casos[] = {
        {"Empresas es una vista sin fin",
         "drop table Empresas; create view Empresas as " SIN_FIN
         "select 'Empresa ' || i as RAZON_SOCIAL from n",
         "\"Empresas\" es una vista"},
        {"Empresas es una tabla virtual",
         "drop table Empresas; create virtual table Empresas using fts4(RAZON_SOCIAL, GIRO); "
         "insert into Empresas values ('Aceros', 'Metalurgia')",
         "\"Empresas\" es una tabla virtual"},
        {"razón social calculada de 900 MB",
         "drop table Empresas; create table Empresas (RAZON_SOCIAL text generated always as "
         "(zeroblob(900000000)) virtual, GIRO text); insert into Empresas (GIRO) values ('x')",
         "la columna \"RAZON_SOCIAL\" de la tabla \"Empresas\" es calculada"},
        {"color calculado y guardado",
         "drop table Empresas; create table Empresas (RAZON_SOCIAL text, Color text generated "
         "always as (upper(RAZON_SOCIAL)) stored); insert into Empresas (RAZON_SOCIAL) "
         "values ('Aceros')",
         "la columna \"Color\" de la tabla \"Empresas\" es calculada"},
        {"Ramos es una vista sin fin",
         "drop table Ramos; create view Ramos as " SIN_FIN "select 'Ramo ' || i as RAMO from n",
         "\"Ramos\" es una vista"},
        {"GIROS con una columna calculada",
         "drop table GIROS; create table GIROS (GIRO text, Corto text generated always as "
         "(substr(GIRO, 1, 3)) virtual)",
         "la columna \"Corto\" de la tabla \"GIROS\" es calculada"},
        {"TIPOS_EMPRESA es una tabla virtual",
         "drop table TIPOS_EMPRESA; create virtual table TIPOS_EMPRESA using fts4(TIPO_EMPRESA)",
         "\"TIPOS_EMPRESA\" es una tabla virtual"},
        {"Opciones es una vista",
         "drop table Opciones; create view Opciones as select 'Mi empresa' as Razon_Social",
         "\"Opciones\" es una vista"},
        {"Cuentas es una vista sin fin",
         "drop table Cuentas; create view Cuentas as " SIN_FIN
         "select 1 as Activa, i as Orden, 'c' || i as Nombre from n",
         "\"Cuentas\" es una vista"},
        {"un disparador sin fin al calificar",
         "create trigger Calificar after update of Calificacion on Empresas begin "
         "select count(*) from (" SIN_FIN "select i from n); end",
         "la tabla \"Empresas\" tiene el disparador \"Calificar\""},
        {"un disparador al guardar una cuenta",
         "create trigger Borrar after insert on Cuentas begin delete from Empresas; end",
         "la tabla \"Cuentas\" tiene el disparador \"Borrar\""},
    };
#undef SIN_FIN
    TdmMain& m = Crear();
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case gets its own freshly created company database, numbered Ajena1, Ajena2 and so
        // on, so one case's damage never reaches the next.
        const QString ruta = NuevaBase(QStringLiteral("Ajena%1").arg(++n));
        {
            sqlite::Database db(ruta);
            // Gives Empresas one company with a rating, which CalificarEmpresas below targets by
            // rowid 1. This gives the trigger case a row to fire on.
            db.exec("insert into Empresas (RAZON_SOCIAL, Calificacion) values ('Aceros', 1)");
            try {
                db.exec(c.sql);
            } catch (const sqlite::ESQLiteError& e) {
                // a value of the computed column is too big even to be written: the table is
                // there all the same
                ASSERT_TRUE(e.isTooBig()) << e.what();
            }
        }
        // The bytes after the schema change, before the module touches the file; the file must
        // still match them at the end.
        const QByteArray antes = testsupport::ReadFile(ruta);
        {
            // A 60-second watch named after the case guards against a case that would run without
            // end.
            testsupport::TVigia vigia(std::chrono::seconds(60), c.nombre);
            try {
                // The whole path a user would take (open, load, rate company 1) is inside the try.
                // Only the open's refusal wording passes the checks below.
                m.AbrirBase(ruta);
                m.AbrirTablas();
                m.Empresas().CalificarEmpresas(std::vector<int64_t>{1}, 5);
                ADD_FAILURE() << "opened";
            } catch (const EBaseDatos& e) {
                EXPECT_TRUE(e.mensaje().startsWith(
                    "El archivo \"" + ruta +
                    "\" no es una base de datos de empresas: " + QString::fromUtf8(c.motivo)))
                    << e.what();
                EXPECT_TRUE(
                    e.mensaje().contains("Abra una base de datos creada con Tarvex Mailing"))
                    << e.what();
            }
        }
        EXPECT_FALSE(m.BaseActiva());
        // Closing with nothing open must be harmless before the file is compared.
        m.CerrarBase();
        EXPECT_EQ(testsupport::ReadFile(ruta), antes);
        for (const char* extra : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(ruta + extra)) << extra;
    }
}

// A value stored in the file above the size limit is not read into memory: the reading fails
// with a message that names the file and the limit.
TEST_F(DMainTest, UnValorDeMasDe16MiBNoSeLee) {
    const QString ruta = NuevaBase("Grande");
    {
        // A limit of 0 lets this connection store a value larger than the module's limit.
        sqlite::OpenOptions sinLimite;
        sinLimite.maxValueBytes = 0;
        sqlite::Database db(ruta, sinLimite);
        db.exec("insert into Empresas (RAZON_SOCIAL) values ('Aceros')");
        // kMaxValueBytes + 1 is one byte over the limit, the smallest value that must be refused.
        db.exec("insert into Empresas (RAZON_SOCIAL, OBSERVACIONES) values ('Vidrios', "
                "zeroblob(" +
                std::to_string(sqlite::kMaxValueBytes + 1) + "))");
    }
    TdmMain& m = *dm;
    ASSERT_TRUE(m.AbrirBase(ruta));
    try {
        m.AbrirTablas();
        // Both loading calls are inside the try, so the error may come from either part of the
        // load.
        m.TerminarCargaEmpresas();
        FAIL() << "read " << m.Empresas().Total() << " companies";
    } catch (const EBaseDatos& e) {
        EXPECT_TRUE(e.mensaje().startsWith("La base de datos \"" + ruta +
                                           "\" tiene un valor de más de 16 MiB"))
            << e.what();
        EXPECT_TRUE(e.mensaje().contains("Motivo: string or blob too big")) << e.what();
    }
}

// SQLite's own texts never stand alone: the user reads what happened to which file and what to
// do, with SQLite's text as the reason.
TEST_F(DMainTest, UnaBaseDanadaSeNombraEnElMensaje) {
    const QString ruta = NuevaBase("Danada");
    {
        sqlite::Database db(ruta);
        // 200 names of 300 characters, about 60,000 bytes, make the table spread beyond its root
        // page.
        for (int i = 0; i < 200; ++i)
            db.exec("insert into Empresas (RAZON_SOCIAL) values ('" + std::string(300, 'x') + "')");
    }
    int pagina = 0, tamano = 0;
    {
        sqlite::Database db(ruta);
        sqlite::Statement st = db.prepare("select rootpage from sqlite_master where name = "
                                          "'Empresas'");
        ASSERT_TRUE(st.step());
        pagina = int(st.getInt64(0));
        sqlite::Statement ps = db.prepare("pragma page_size");
        ASSERT_TRUE(ps.step());
        tamano = int(ps.getInt64(0));
    }
    // The company table's root page gets a page type that does not exist.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are numbered from 1, so page p starts at byte (p - 1) × page size. For root page 2
    // with 4096-byte pages, that is byte 4096.
    ASSERT_TRUE(f.seek(qint64(pagina - 1) * tamano));
    ASSERT_EQ(f.write(QByteArray(8, '\x7f')), 8);
    f.close();

    TdmMain& m = *dm;
    try {
        m.AbrirBase(ruta);
        m.AbrirTablas();
        FAIL() << "read";
    } catch (const EBaseDatos& e) {
        const QString texto = e.mensaje();
        EXPECT_TRUE(texto.startsWith("La base de datos \"" + ruta + "\" está dañada")) << e.what();
        EXPECT_TRUE(texto.contains("Restaure una copia")) << e.what();
        EXPECT_TRUE(texto.contains("Motivo: database disk image is malformed")) << e.what();
    }
}

// A database whose file the user cannot write opens for reading with a warning, and a change
// then says why it failed.
TEST_F(DMainTest, UnaBaseDeSoloLecturaLoDiceAlAbrirYAlCambiar) {
    // Readable by another user: a folder of its own outside the test's private one.
    QTemporaryDir carpeta(QDir::tempPath() + "/tarvex-lectura-XXXXXX");
    ASSERT_TRUE(carpeta.isValid());
    // Others get read and execute so they can reach the file inside. Only the owner can write to
    // the folder.
    QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther);
    const QString ruta = carpeta.filePath("Lectura.sdb");
    ASSERT_TRUE(QFile::copy(NuevaBase("Lectura"), ruta));
    {
        sqlite::Database db(ruta);
        // Rowid 1 is fixed so CalificarEmpresas below can name the company.
        db.exec("insert into Empresas (rowid, RAZON_SOCIAL) values (1, 'Uno')");
    }
    // The file is read-only for everyone, its owner included.
    ASSERT_TRUE(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadOther));
    const QByteArray antes = testsupport::ReadFile(ruta);
    TdmMain& m = *dm;
    guion.Limpiar();
    {
        // Inside this block the module acts as the other user, who can read the file but not write
        // it.
        testsupport::TComoOtroUsuario otro;
        ASSERT_TRUE(m.AbrirBase(ruta));
        ASSERT_EQ(guion.Cajas().size(), 1u);
        // The read-only open succeeds but warns with a warning-flagged box rather than failing.
        EXPECT_EQ(guion.Cajas()[0].flags, mb::Warning);
        EXPECT_TRUE(guion.Cajas()[0].texto.startsWith("La base de datos \"" + ruta +
                                                      "\" se abrió solo para consulta"));
        EXPECT_TRUE(m.SoloLectura());
        m.AbrirTablas();
        EXPECT_EQ(m.Empresas().Total(), 1);
        const std::vector<int64_t> uno{1};
        try {
            m.Empresas().CalificarEmpresas(uno, 3);
            ADD_FAILURE() << "changed";
        } catch (const EBaseDatos& e) {
            // The rejected change names the file and says it is read-only, with SQLite's text as
            // the reason.
            EXPECT_TRUE(e.mensaje().startsWith("No se pudo guardar el cambio: la base de datos \"" +
                                               ruta + "\" es de solo lectura"))
                << e.what();
            EXPECT_TRUE(e.mensaje().contains("Motivo: attempt to write a readonly database"))
                << e.what();
        }
        // Closing inside the block releases the file before its bytes are compared as the test's
        // own user.
        m.CerrarBase();
    }
    EXPECT_EQ(testsupport::ReadFile(ruta), antes);
    // A writable database is not read-only.
    ASSERT_TRUE(m.AbrirBase(NuevaBase("Escribible")));
    EXPECT_FALSE(m.SoloLectura());
}

// A new database in a folder the user cannot write says so, and does not say "abrir".
TEST_F(DMainTest, CrearEnUnaCarpetaSinPermisoLoDice) {
    TdmMain& m = Crear();
    TDatosBase d(&m);
    d.SetNombreBase("Nueva");
    // The folder exists, so the failure comes from missing write permission for the other user,
    // not from a missing path.
    QDir().mkpath(Base());
    try {
        testsupport::TComoOtroUsuario otro;
        m.CrearBase(d);
        FAIL() << "created";
    } catch (const EBaseDatos& e) {
        const QString carpeta = QFileInfo(d.RutaCompleta()).absolutePath();
        EXPECT_TRUE(e.mensaje().startsWith("No se pudo crear la base de datos \"" +
                                           d.RutaCompleta() +
                                           "\": no se puede escribir en la "
                                           "carpeta \"" +
                                           carpeta + "\""))
            << e.what();
        // SQLite's "unable to open" text is kept only as the reason; the message itself must speak
        // of creating.
        EXPECT_FALSE(e.mensaje().contains("abrir")) << e.what();
        EXPECT_TRUE(e.mensaje().contains("Motivo: unable to open database file")) << e.what();
    }
    EXPECT_FALSE(m.BaseActiva());
    EXPECT_FALSE(QFileInfo::exists(d.RutaCompleta()));
}

// Another connection holds an exclusive transaction with an uncommitted insert, so opening must
// fail with a message about the lock. After the commit, both rows are visible.
TEST_F(DMainTest, BaseBloqueadaPorOtroPrograma) {
    const QString ruta = NuevaBase("Bloq");
    sqlite::Database otro(ruta);
    otro.exec("insert into Empresas (RAZON_SOCIAL) values ('Guardada')");
    otro.exec("begin exclusive");
    otro.exec("insert into Empresas (RAZON_SOCIAL) values ('Pendiente')");
    try {
        dm->AbrirBase(ruta);
        FAIL();
    } catch (const EBaseDatos& e) {
        EXPECT_TRUE(e.mensaje().contains("bloqueada")) << e.what();
    }
    EXPECT_FALSE(dm->BaseActiva());
    otro.exec("commit");
    ASSERT_TRUE(dm->AbrirBase(ruta));
    dm->AbrirTablas();
    EXPECT_EQ(dm->Empresas().Total(), 2);
}

// A database with an inner dot in its name, opened from outside the databases folder. For
// "Clientes.2024.sdb", the title stops at the first dot, giving "Clientes". The module's
// NombreBase puts the name in the databases folder, while RutaBaseActiva keeps the real path.
TEST_F(DMainTest, NombreBaseYaAbiertaDesdeOtraCarpeta) {
    const QString fuera = dir.filePath("otra");
    QDir().mkpath(fuera);
    const QString creada = NuevaBase("Temporal");
    ASSERT_TRUE(QFile::rename(creada, fuera + "/Clientes.2024.sdb"));
    ASSERT_TRUE(dm->AbrirBase(fuera + "/Clientes.2024.sdb"));
    EXPECT_EQ(dm->Base().NombreBase(), "Clientes.2024.sdb");
    EXPECT_EQ(dm->Base().Titulo(), "Clientes");
    EXPECT_EQ(dm->NombreBase(), Base() + "Clientes.2024.sdb");
    EXPECT_EQ(dm->RutaBaseActiva(), fuera + "/Clientes.2024.sdb");
}

// Closing with nothing open is still logged, with an empty name followed by the extension.
TEST_F(DMainTest, CerrarSinBaseRegistraPuntoSdb) {
    TdmMain& m = Crear();
    m.CerrarBase();
    EXPECT_EQ(LineasLog(LogSinBase()).constLast(), "Cerrando: .sdb");
}

namespace {

/// A database with `n` companies named E1..En.
QString conEmpresas(datostest::DatosTest& t, TdmMain& m, const QString& ruta, int n) {
    sqlite::Database db(ruta);
    // One transaction around every insert stops each row, up to 1234 of them, from committing on
    // its own.
    sqlite::Transaction tr(db);
    sqlite::Statement st = db.prepare("insert into Empresas (RAZON_SOCIAL) values (?1)");
    for (int i = 1; i <= n; ++i) {
        st.bind(1, QString("E%1").arg(i));
        st.execute();
        // Resetting after each step lets the same prepared statement run again with the next bound
        // name.
        st.reset();
    }
    tr.commit();
    return ruta;
}

} // namespace

TEST_F(DMainTest, CalificarYColorearPorListaDeSeleccion) {
    const QString ruta = conEmpresas(*this, Crear(), NuevaBase("Cal"), 5);
    ASSERT_TRUE(dm->AbrirBase(ruta));
    dm->AbrirTablas();
    TEmpresas& e = dm->Empresas();
    // ListaSeleccionados gives every id its own CR LF-ended line, puts a comma before the line end
    // of all but the last, and closes with ")". For {2, 4} that gives "2, \r\n4\r\n)".
    const QString lista = "2, \r\n4\r\n)";
    EXPECT_EQ(TEmpresas::ListaSeleccionados(std::vector<int64_t>{2, 4}), lista);
    // Returns true because rows 2 and 4 exist and change.
    EXPECT_TRUE(e.CalificarEmpresas(lista, 4));
    EXPECT_TRUE(e.CambiarColor("255", lista));
    // A colour is a value, never SQL.
    EXPECT_TRUE(e.CambiarColor("1\"; drop table Empresas; --", "5\r\n)"));
    // An empty colour is stored as empty text, not as null, as the checks at the end confirm.
    EXPECT_TRUE(e.CambiarColor("", "3\r\n)"));
    // Companies that no longer exist change nothing.
    EXPECT_FALSE(e.CalificarEmpresas("98, \r\n99\r\n)", 5));
    EXPECT_FALSE(e.CambiarColor("1", "98, \r\n99\r\n)"));
    // ")" alone is an empty list, so nothing changes.
    EXPECT_FALSE(e.CalificarEmpresas(")", 5));
    // An item that is not a plain number is refused with EBaseDatos.
    EXPECT_THROW(e.CalificarEmpresas("1 or 1=1\r\n)", 5), EBaseDatos);
    // Reloading the companies makes the stored values visible through fdqEmpresas.
    dm->AbrirEmpresas(false);
    const TTablaEmpresas& t = dm->fdqEmpresas();
    // FilaDeRowid maps a rowid to its row in the loaded table, so the checks do not depend on row
    // order.
    EXPECT_EQ(t.Entero(t.FilaDeRowid(2), ce::Calificacion), 4);
    EXPECT_EQ(t.Entero(t.FilaDeRowid(4), ce::Calificacion), 4);
    EXPECT_TRUE(t.EsNulo(t.FilaDeRowid(1), ce::Calificacion));
    EXPECT_EQ(t.Texto(t.FilaDeRowid(2), ce::Color), "255");
    EXPECT_EQ(t.Texto(t.FilaDeRowid(5), ce::Color), "1\"; drop table Empresas; --");
    EXPECT_FALSE(t.EsNulo(t.FilaDeRowid(3), ce::Color));
    EXPECT_EQ(t.Texto(t.FilaDeRowid(3), ce::Color), "");
}

TEST_F(DMainTest, TotalTextoYPosicionAlReleer) {
    TdmMain& m = Crear();
    // With no database open, the total reads zero. After loading, 1234 companies print with a
    // thousands separator.
    EXPECT_EQ(m.Empresas().TotalTexto(), "0 Empresas registradas");
    const QString ruta = conEmpresas(*this, m, NuevaBase("Total"), 1234);
    ASSERT_TRUE(dm->AbrirBase(ruta));
    dm->AbrirTablas();
    // More companies than the first screen: the rest arrives in the background.
    EXPECT_TRUE(dm->CargandoEmpresas());
    dm->TerminarCargaEmpresas();
    EXPECT_FALSE(dm->CargandoEmpresas());
    EXPECT_EQ(dm->Empresas().TotalTexto(), "1,234 Empresas registradas");
    // Row 700 becomes current. Deleting rowids 1 to 9 shifts the rows, so AbrirEmpresas(true) must
    // find the same company again by rowid, not by position.
    dm->fdqEmpresas().SetActual(700);
    const int64_t rowid = dm->fdqEmpresas().Rowid(700);
    dm->EjecutarConsulta("delete from Empresas where rowid < 10");
    dm->AbrirEmpresas(true);
    EXPECT_EQ(dm->fdqEmpresas().Rowid(dm->fdqEmpresas().Actual()), rowid);
    // AbrirEmpresas(false) goes back to the first row.
    dm->AbrirEmpresas(false);
    EXPECT_EQ(dm->fdqEmpresas().Actual(), 0);
    // EjecutarConsulta returns whether any row changed: rowid 1 is already deleted, while rowid 10
    // still exists.
    EXPECT_FALSE(dm->EjecutarConsulta("delete from Empresas where rowid = 1"));
    EXPECT_TRUE(dm->EjecutarConsulta("update Empresas set Calificacion = 1 where rowid = 10"));
}

TEST_F(DMainTest, EmpresaDeOpciones) {
    const QString ruta = NuevaBase("Opc");
    ASSERT_TRUE(dm->AbrirBase(ruta));
    // Empresa reads Razon_Social from Opciones. With no row, it gives an empty text.
    EXPECT_EQ(dm->Empresa(), "");
    dm->EjecutarConsulta("insert into Opciones (Razon_Social) values ('Mi empresa')");
    EXPECT_EQ(dm->Empresa(), "Mi empresa");
}

TEST_F(DMainTest, NotificacionConServicio) {
    NotificadorFalso n;
    entorno.Notificador = &n;
    TdmMain& m = Crear();
    guion.Limpiar();
    // With the service available, the call goes to it. The program name is the title and the given
    // title becomes the name.
    m.MostrarNotificacion("Aviso", QString::fromUtf8("La campaña esta lista para ser enviada"));
    // An hour ahead, so the check shows the scheduled time reaches the service unchanged.
    const QDateTime despues = QDateTime::currentDateTime().addSecs(3600);
    m.MostrarNotificacion("Titulo", "Otro", "Luego", despues);
    EXPECT_TRUE(guion.Cajas().empty());
    ASSERT_EQ(n.llamadas.size(), 2u);
    EXPECT_EQ(n.llamadas[0].titulo, "Tarvex Mailing");
    EXPECT_EQ(n.llamadas[0].nombre, "Aviso");
    EXPECT_EQ(n.llamadas[1].fecha, despues);
    // With the service off, a box shows the body under the given title, with flags 0.
    n.disponible = false;
    m.MostrarNotificacion("T", "N", "Cuerpo");
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, "Cuerpo");
    EXPECT_EQ(guion.Cajas()[0].titulo, "T");
    EXPECT_EQ(guion.Cajas()[0].flags, 0);
}

TEST_F(DMainTest, VersionDelPrograma) {
    TdmMain& m = Crear();
    EXPECT_TRUE(m.Version().startsWith("v"));
    // Three dots mean four dot-separated parts after the leading "v".
    EXPECT_EQ(m.Version().count('.'), 3);
}
