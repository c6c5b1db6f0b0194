// The updater class: "version.dat", the update description, the version comparison, the version
// hint and the start of the updater program; its download against the local https server.
#include "ServidorHttps.h"
#include "TestSupport.h"

#include "common/uRutas.h"
#include "common/uUpdater.h"

#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

/// A program folder of its own for each test.
class Updater : public ::testing::Test {
protected:
    // TEntorno carries the program folder; pointing it at FApp makes every file TOlxUpdater reads
    // or writes land in this test's temporary folder.
    void SetUp() override {
        ASSERT_TRUE(FApp.isValid());
        FEntorno.Carpetas.Programa = FApp.path();
    }
    QString Ruta(const QString& nombre) const { return FApp.filePath(nombre); }
    void Escribir(const QString& nombre, const QByteArray& bytes) {
        ASSERT_TRUE(WriteFile(Ruta(nombre), bytes));
    }

    QTemporaryDir FApp;
    // Tests set its LanzadorActualizador before building a TOlxUpdater, which then uses that hook.
    TEntorno FEntorno;
};

// The year-100 date that reading version.dat gives when the file is missing or its date line does
// not read.
const QDate kMinima(100, 1, 1);

} // namespace

// ----------------------------------------------------------------------------------------------
// "version.dat"

struct CasoVersionDat {
    const char* nombre;
    std::optional<QByteArray> contenido; ///< nothing: the file does not exist
    std::optional<QDate> fecha;          ///< nothing: reading the date raises
    std::optional<QString> version;      ///< nothing: reading the version raises
};

// A missing file reads as version 0 at kMinima; an empty file raises for both, and a file without
// a date line raises for the date only.
TEST_F(Updater, VersionDatIsReadAsVersionAndShortDate) {
    // Dates are read day first, with a one- or two-digit day and month, a two-digit year or ISO
    // form; a day that does not exist, a month above 12 or an empty line gives kMinima, not an
    // error.
    const CasoVersionDat casos[] = {
        {"missing", std::nullopt, kMinima, "0"},
        {"empty", QByteArray(), std::nullopt, std::nullopt},
        {"one line", "2.1.0.5\n", std::nullopt, "2.1.0.5"},
        {"one line without break", "2.1.0.5", std::nullopt, "2.1.0.5"},
        {"good", "2.1.0.5\n05/09/2024\n", QDate(2024, 9, 5), "2.1.0.5"},
        {"CR LF and one-digit day", "2.1.0.5\r\n5/9/2024\r\n", QDate(2024, 9, 5), "2.1.0.5"},
        {"locale short form", "2.1.0.5\n05/09/24\n", QDate(2024, 9, 5), "2.1.0.5"},
        {"ISO date", "2.1.0.5\n2024-09-05\n", QDate(2024, 9, 5), "2.1.0.5"},
        {"padding of the writer", "0\nFecha\n", kMinima, "0"},
        {"no such day", "2.1.0.5\n31/02/2024\n", kMinima, "2.1.0.5"},
        {"month first", "2.1.0.5\n09/25/2024\n", kMinima, "2.1.0.5"},
        {"empty date line", "2.1.0.5\n\n", kMinima, "2.1.0.5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(Ruta("version.dat"));
        if (c.contenido)
            Escribir("version.dat", *c.contenido);
        // A fresh updater each round, so nothing read for an earlier case carries over.
        TOlxUpdater u(FEntorno);
        if (c.fecha)
            EXPECT_EQ(u.FechaUltimaActualizacion(), QDateTime(*c.fecha, QTime(0, 0)));
        else
            EXPECT_THROW(u.FechaUltimaActualizacion(), EActualizacionError);
        if (c.version)
            EXPECT_EQ(u.VersionUltimaActualizacion(), *c.version);
        else
            EXPECT_THROW(u.VersionUltimaActualizacion(), EActualizacionError);
    }
}

// Writing one line pads the missing ones: an absent version becomes 0, writing only the version
// adds no date line, lines after the second are kept, CR LF becomes LF, and the 10:30 time is not
// written.
TEST_F(Updater, VersionDatWritersPadAndKeepTheOtherLines) {
    struct Caso {
        const char* nombre;
        std::optional<QByteArray> antes;
        bool fecha; ///< true: writes the date 15/03/2025; false: writes the version "3.0"
        QByteArray despues;
    } casos[] = {
        {"date, missing file", std::nullopt, true, "0\n15/03/2025\n"},
        {"date, empty file", QByteArray(), true, "0\n15/03/2025\n"},
        {"date, one line", "2.1\n", true, "2.1\n15/03/2025\n"},
        {"date, more lines", "2.1\r\nx\r\nextra\r\n", true, "2.1\n15/03/2025\nextra\n"},
        {"version, missing file", std::nullopt, false, "3.0\n"},
        {"version, empty file", QByteArray(), false, "3.0\n"},
        {"version, good file", "2.1\n01/01/2020\n", false, "3.0\n01/01/2020\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(Ruta("version.dat"));
        if (c.antes)
            Escribir("version.dat", *c.antes);
        TOlxUpdater u(FEntorno);
        if (c.fecha)
            u.SetFechaUltimaActualizacion(QDateTime(QDate(2025, 3, 15), QTime(10, 30)));
        else
            u.SetVersionUltimaActualizacion("3.0");
        EXPECT_EQ(ReadFile(Ruta("version.dat")), c.despues);
    }
}

// kMinima must come back from a write and read as itself, so the missing-date value round-trips
// through the file.
TEST_F(Updater, WrittenDateReadsBackIncludingTheMinimumDate) {
    TOlxUpdater u(FEntorno);
    for (const QDate d : {QDate(2025, 12, 31), QDate(1999, 1, 2), kMinima}) {
        u.SetFechaUltimaActualizacion(QDateTime(d, QTime(0, 0)));
        EXPECT_EQ(u.FechaUltimaActualizacion().date(), d) << ReadFile(Ruta("version.dat")).data();
    }
}

// TextoFechaCorta pads day and month to two digits; LeerFechaCorta trims spaces, reads 24 as 2024,
// and gives an invalid date for empty text, words or a date without a year.
TEST_F(Updater, ShortDateReaderAndWriter) {
    EXPECT_EQ(TextoFechaCorta(QDate(2024, 9, 5)), "05/09/2024");
    EXPECT_EQ(LeerFechaCorta(" 05/09/2024 "), QDate(2024, 9, 5));
    EXPECT_EQ(LeerFechaCorta("5/9/24"), QDate(2024, 9, 5));
    EXPECT_FALSE(LeerFechaCorta("").isValid());
    EXPECT_FALSE(LeerFechaCorta("ayer").isValid());
    EXPECT_FALSE(LeerFechaCorta("05-09").isValid());
}

// ----------------------------------------------------------------------------------------------
// Versions

TEST(Versiones, CompareNumberByNumber) {
    struct Caso {
        const char* a;
        const char* b;
        std::optional<int> resultado;
    } casos[] = {
        {"1.2.3.4", "1.2.3.10", -1},
        {"1.2.3.10", "1.2.3.4", 1},
        {"1.2.3.4", "1.3", -1}, // the dot-stripping comparison (1234 > 13) got this wrong
        {"1.2.9.9", "1.3", -1},
        {"1.2.3.10", "1.2.4.0", -1},
        {"1.2", "1.2.0.0", 0},
        {"1.2.0.1", "1.2", 1},
        {"0", "0.0.0.1", -1},
        {"01.002", "1.2", 0},
        {" 2.1.0.5 ", "2.1.0.5", 0},
        {"99999999999999999999999.1", "99999999999999999999999.2", -1},
        {"100000000000000000000000", "99999999999999999999999", 1},
        {"", "1", std::nullopt},
        {"1", "", std::nullopt},
        {"1..2", "1", std::nullopt},
        {"1.2.", "1", std::nullopt},
        {".1", "1", std::nullopt},
        {"1.-2", "1", std::nullopt},
        {"1.2a", "1", std::nullopt},
        {"1. 2", "1", std::nullopt},
        {"v1.2", "1", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CompararVersiones(c.a, c.b), c.resultado) << c.a << " vs " << c.b;
}

// ----------------------------------------------------------------------------------------------
// The version hint

TEST_F(Updater, VersionHintTexts) {
    // A version.dat whose date reads as kMinima, missing or unreadable, shows no date, only the
    // version in parentheses; a file without a date line yields an error text with Error set
    // instead.
    struct Caso {
        const char* nombre;
        std::optional<QByteArray> contenido;
        QString texto;
        bool error;
    } casos[] = {
        {"good", "2.1.0.5\n05/09/2024\n",
         QString::fromUtf8("Última actualización: 05 sept 2024 (2.1.0.5)"), false},
        {"January", "3.0\n01/01/2025\n",
         QString::fromUtf8("Última actualización: 01 ene 2025 (3.0)"), false},
        // No date known: none is shown.
        {"missing", std::nullopt, QString::fromUtf8("Última actualización: (0)"), false},
        {"bad date", "2.1\nayer\n", QString::fromUtf8("Última actualización: (2.1)"), false},
        {"one line", "2.1.0.5\n",
         QString::fromUtf8("Ocurrió un problema al buscar una actualización: El archivo "
                           "\"version.dat\" no tiene la línea de la fecha (línea 2)"),
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(Ruta("version.dat"));
        if (c.contenido)
            Escribir("version.dat", *c.contenido);
        TOlxUpdater u(FEntorno);
        const TPistaVersion pista = PistaVersion(u);
        EXPECT_EQ(pista.Texto, c.texto);
        EXPECT_EQ(pista.Error, c.error);
    }
}

TEST_F(Updater, VersionHintMonthInSpanishWhateverTheUserLocale) {
    // The date line is written in the user's own format; the hint names the month in Spanish.
    for (const QLocale& usuario : {QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::Spanish, QLocale::Mexico)}) {
        SCOPED_TRACE(usuario.name().toStdString());
        QLocale::setDefault(usuario);
        Escribir("version.dat", "2.1.0.5\n");
        TOlxUpdater u(FEntorno);
        u.SetFechaUltimaActualizacion(QDateTime(QDate(2024, 9, 5), QTime(0, 0)));
        const TPistaVersion pista = PistaVersion(u);
        // Reset to es_MX each round so the English locale does not stay set for later rounds or
        // tests; pista was already built under the user's locale.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        EXPECT_EQ(pista.Texto, QString::fromUtf8("Última actualización: 05 sept 2024 (2.1.0.5)"));
    }
}

// ----------------------------------------------------------------------------------------------
// The update description and "suu.dat"

TEST(IniTexto, NamesIgnoreCaseAndTheFirstKeyWins) {
    // The parser's rules: a UTF-8 BOM before a comment line does not disturb it, ; and # start
    // comments, spaces around names and values are trimmed, section and key names match regardless
    // of case, ñ and Ñ included, a repeated section adds to the first, the first of two equal keys
    // wins, quotes around a value are dropped, a line without = is a key with an empty value, and
    // a line with an empty key is dropped.
    const TIniTexto ini = TIniTexto::Analizar("\xEF\xBB\xBF; comentario\r\n"
                                              "[Update]\r\n"
                                              "  Version = 2.1 \r\n"
                                              "version=9.9\r\n"
                                              "# otro comentario\r\n"
                                              "[bin]\n"
                                              "tarvex=\"con comillas\"\n"
                                              "sin igual\n"
                                              "=sin clave\n"
                                              "[UPDATE]\n"
                                              "Fecha=15/03/2025\n"
                                              "[Vacía]\n"
                                              "año=ñ\n");
    EXPECT_EQ(ini.ReadString("UPDATE", "VERSION"), "2.1");
    EXPECT_EQ(ini.ReadString("update", "fecha"), "15/03/2025");
    EXPECT_EQ(ini.ReadString("BIN", "Tarvex"), "con comillas");
    // Keys keep their first spelling and order; neither the repeated version nor the =sin clave
    // line appears.
    EXPECT_EQ(ini.ReadSection("Bin"), QStringList({"tarvex", "sin igual"}));
    EXPECT_EQ(ini.ReadString("Bin", "sin igual", "x"), "");
    EXPECT_EQ(ini.ReadSection("Update"), QStringList({"Version", "Fecha"}));
    EXPECT_EQ(ini.ReadString(QString::fromUtf8("vacía"), QString::fromUtf8("AÑO")),
              QString::fromUtf8("ñ"));
    // A missing section or key gives the default that was passed.
    EXPECT_EQ(ini.ReadString("EXE", "Main", "nada"), "nada");
    EXPECT_FALSE(ini.SectionExists("EXE"));
    EXPECT_TRUE(ini.ValueExists("bin", "TARVEX"));
}

// Nothing is read at construction: before Refresh there are no bins and FechaINI is 30/12/1899,
// the zero date. Refresh reads supdate.ini from the program folder.
TEST_F(Updater, DescriptionValuesBinsAndExecutable) {
    Escribir("supdate.ini", "[Update]\nFecha=5/3/2025\nVersion=2.1.0.6\n"
                            "[Bin]\ntarvex=tarvex-2.1.0.6\nlibtarvex01.so=\ncxsp.ini\n"
                            "[EXE]\nMain=tarvex\n");
    TOlxUpdater u(FEntorno);
    EXPECT_EQ(u.TotalBins(), 0); // nothing is read before Refresh
    EXPECT_EQ(u.FechaINI(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    u.Refresh();
    EXPECT_EQ(u.VersionINI(), "2.1.0.6");
    EXPECT_EQ(u.FechaINI().date(), QDate(2025, 3, 5));
    EXPECT_EQ(u.Bins(), QStringList({"tarvex", "libtarvex01.so", "cxsp.ini"}));
    EXPECT_EQ(u.TotalBins(), 3);
    EXPECT_EQ(u.Bin(0), "tarvex-2.1.0.6");
    EXPECT_EQ(u.Bin(1), "libtarvex01.so"); // no value: the key itself
    EXPECT_EQ(u.Bin(2), "cxsp.ini");
    // Indices outside 0 to TotalBins()-1 raise rather than giving an empty name.
    EXPECT_THROW(u.Bin(3), EActualizacionError);
    EXPECT_THROW(u.Bin(-1), EActualizacionError);
    EXPECT_EQ(u.Ejecutable(), "tarvex");
    EXPECT_EQ(u.iniUpdate().FileName(), Ruta("supdate.ini"));
}

// The description's Fecha is read only as day/month/four-digit year: ISO, empty, an impossible day
// or a two-digit year all give the zero date, unlike version.dat, which takes the last two. With
// no Version key VersionINI is empty.
TEST_F(Updater, DescriptionDateThatDoesNotReadIsTheZeroDate) {
    for (const char* fecha : {"2025-03-05", "", "32/01/2025", "05/03/25"}) {
        Escribir("supdate.ini", QByteArray("[Update]\nFecha=") + fecha + "\n");
        TOlxUpdater u(FEntorno);
        u.CargarVersionINI();
        EXPECT_EQ(u.FechaINI(), QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << fecha;
        EXPECT_EQ(u.VersionINI(), "");
    }
}

// Without suu.dat the address raises; with it, blank lines, spaces and CR LF around the address
// are dropped.
TEST_F(Updater, UpdateAddressIsSuuDatTrimmedAndRequired) {
    TOlxUpdater u(FEntorno);
    EXPECT_THROW(u.DireccionActualizacion(), EActualizacionError);
    Escribir("suu.dat", " \r\nhttps://actualizaciones.example/tarvex/\r\n\r\n");
    EXPECT_EQ(u.DireccionActualizacion(), "https://actualizaciones.example/tarvex/");
}

// ----------------------------------------------------------------------------------------------
// Starting the updater

TEST_F(Updater, UpdateCommandStartsTheUpdaterByItsAbsolutePath) {
    // The hook records its arguments instead of starting a process; returning true means it
    // started, and on false the string argument carries the reason.
    QStringList llamadas;
    FEntorno.LanzadorActualizador = [&](const QString& programa, const QStringList& args,
                                        const QString& carpeta, QString&) {
        llamadas << programa << args.join(' ') << carpeta;
        return true;
    };
    TOlxUpdater u(FEntorno);
    EXPECT_TRUE(u.AbrirSUpdate());
    EXPECT_TRUE(u.LastMsgError().isEmpty());
    ASSERT_EQ(llamadas.size(), 3);
    // suu is started by absolute path in the program folder, with no arguments, at the path
    // RutaActualizador gives.
    EXPECT_EQ(llamadas[0], QDir(FApp.path()).filePath("suu"));
    EXPECT_TRUE(QDir::isAbsolutePath(llamadas[0]));
    EXPECT_EQ(llamadas[1], "");
    EXPECT_EQ(llamadas[0], RutaActualizador(FEntorno));
}

// The error combines a fixed text, the updater's path and the launcher's own reason.
TEST_F(Updater, UpdateCommandReportsALaunchThatFailed) {
    FEntorno.LanzadorActualizador = [](const QString&, const QStringList&, const QString&,
                                       QString& error) {
        error = "sin permiso";
        return false;
    };
    TOlxUpdater u(FEntorno);
    EXPECT_FALSE(u.AbrirSUpdate());
    EXPECT_EQ(u.LastMsgError(), QString::fromUtf8("No se pudo iniciar el actualizador \"%1\": "
                                                  "sin permiso")
                                    .arg(RutaActualizador(FEntorno)));

    // The real launcher: no updater in the folder.
    FEntorno.LanzadorActualizador = {};
    EXPECT_FALSE(u.AbrirSUpdate());
    EXPECT_TRUE(u.LastMsgError().contains(RutaActualizador(FEntorno)));
}

// ----------------------------------------------------------------------------------------------
// Downloads over https (local server)

TEST_F(Updater, ExisteActualizacionComparesTheDownloadedVersion) {
    // All cases share the server folder existe, and each round overwrites its supdate.ini.
    TServidorHttps& servidor = TServidorHttps::Instancia();
    ASSERT_TRUE(servidor.Activo());
    Escribir("suu.dat", servidor.Direccion("existe").toUtf8());
    Escribir("version.dat", "1.2.3.4\n05/09/2024\n");
    struct Caso {
        const char* remota;
        bool nueva;
    } casos[] = {{"1.2.3.10", true}, {"1.3", true},    {"1.2.3.4", false},
                 {"1.2.3", false},   {"1.2.a", false}, {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.remota);
        ASSERT_TRUE(
            WriteFile(servidor.Carpeta("existe") + "/supdate.ini",
                      QByteArray("[Update]\nFecha=15/03/2025\nVersion=") + c.remota + "\n"));
        TOlxUpdater u(FEntorno);
        // The test authority is given to each updater so its certificate check succeeds against
        // the local server.
        u.SetArchivoCA(servidor.ArchivoCA());
        EXPECT_EQ(u.ExisteActualizacion(), c.nueva);
        // Even when nothing is new, the downloaded description fills VersionINI and FechaINI and
        // is saved as supdate.ini in the program folder.
        EXPECT_EQ(u.VersionINI(), c.remota);
        EXPECT_EQ(u.FechaINI().date(), QDate(2025, 3, 15));
        EXPECT_TRUE(ReadFile(Ruta("supdate.ini")).contains(c.remota)); // stored beside
    }
}

// Each failure raises EActualizacionError and leaves the program folder's supdate.ini byte for
// byte as before.
TEST_F(Updater, DownloadFailuresRaiseAndKeepTheOldDescription) {
    TServidorHttps& servidor = TServidorHttps::Instancia();
    ASSERT_TRUE(servidor.Activo());
    ASSERT_TRUE(WriteFile(servidor.Carpeta("fallas") + "/supdate.ini", "[Update]\nVersion=9.9\n"));
    const QString https = servidor.Direccion("fallas");
    // For the redirect case, https ends in "fallas/", seven characters; dropping them and adding
    // "a-http/fallas/" gives the redirecting path for the same folder. Port 1 is the case with no
    // server.
    struct Caso {
        const char* nombre;
        QString direccion;
        bool conCA;
        const char* mensaje;
    } casos[] = {
        {"http", QString(https).replace("https://", "http://"), true, "no usa https"},
        {"redirect to http", https.left(https.size() - 7) + "a-http/fallas/", true,
         "redirigida a una dirección que no usa https"},
        {"unknown certificate authority", https, false, "No se pudo descargar"},
        {"missing file", servidor.Direccion("no-existe"), true, "código 404"},
        {"no server", "https://127.0.0.1:1/", true, "No se pudo descargar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escribir("suu.dat", c.direccion.toUtf8());
        Escribir("supdate.ini", "[Update]\nVersion=1.0\n");
        TOlxUpdater u(FEntorno);
        if (c.conCA)
            u.SetArchivoCA(servidor.ArchivoCA());
        // ADD_FAILURE does not end the test, so the supdate.ini check below still runs when
        // nothing is thrown.
        try {
            u.ExisteActualizacion();
            ADD_FAILURE() << "no exception";
        } catch (const EActualizacionError& e) {
            EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8(c.mensaje))) << e.what();
        }
        EXPECT_EQ(ReadFile(Ruta("supdate.ini")), "[Update]\nVersion=1.0\n");
    }
}

// A 300000-byte file against a 100000-byte cap must raise, with no more than the cap reaching the
// buffer; with the cap equal to the file size the whole file comes back, so a body exactly at the
// cap passes.
TEST(Descargas, SizeCapStopsTheDownload) {
    TServidorHttps& servidor = TServidorHttps::Instancia();
    ASSERT_TRUE(servidor.Activo());
    const QByteArray grande(300000, 'x');
    ASSERT_TRUE(WriteFile(servidor.Carpeta("tope") + "/grande.bin", grande));
    TLimitesDescarga limites;
    limites.TamanoMaximo = 100000;
    QByteArray recibido;
    QBuffer buffer(&recibido);
    buffer.open(QIODevice::WriteOnly);
    try {
        DescargarHttps(servidor.Direccion("tope") + "grande.bin", buffer, limites,
                       servidor.ArchivoCA());
        ADD_FAILURE() << "no exception";
    } catch (const EActualizacionError& e) {
        EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8("excede el tamaño máximo"))) << e.what();
    }
    EXPECT_LE(recibido.size(), limites.TamanoMaximo);

    limites.TamanoMaximo = grande.size();
    EXPECT_EQ(
        DescargarHttps(servidor.Direccion("tope") + "grande.bin", limites, servidor.ArchivoCA()),
        grande);
}

// A QBuffer opened read-only refuses writes, so the body cannot be stored; the download must raise
// with the save message, and the array stays empty.
TEST(Descargas, ADeviceThatRefusesTheBodyEndsTheDownload) {
    TServidorHttps& servidor = TServidorHttps::Instancia();
    ASSERT_TRUE(servidor.Activo());
    ASSERT_TRUE(WriteFile(servidor.Carpeta("destino") + "/cuerpo.bin", QByteArray(5000, 'x')));
    QByteArray nada;
    QBuffer soloLectura(&nada);
    soloLectura.open(QIODevice::ReadOnly);
    try {
        DescargarHttps(servidor.Direccion("destino") + "cuerpo.bin", soloLectura, {},
                       servidor.ArchivoCA());
        ADD_FAILURE() << "no exception";
    } catch (const EActualizacionError& e) {
        EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8("No se pudo guardar la descarga")))
            << e.what();
    }
    EXPECT_TRUE(nada.isEmpty());
}
