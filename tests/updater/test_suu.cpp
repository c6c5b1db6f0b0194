// The updater program suu, run for real against the local https server. Each test gets a program
// folder of its own holding a copy of suu, an old "tarvex" (a script that writes a marker file
// when it is started again), "version.dat" and "suu.dat".
#include "ServidorHttps.h"
#include "TestSupport.h"

#include "platform/uInstanciaUnica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// The old program: when started, it writes "vieja" and a newline into reinicio.txt beside itself,
// which EsperarReinicio reads to tell which program suu started last.
const QByteArray kTarvexVieja = "#!/bin/sh\necho vieja > \"$(dirname \"$0\")/reinicio.txt\"\n";
// The new program writes "nueva" into the same marker, so a start after a good update is told
// apart from a start of the old one.
const QByteArray kTarvexNueva = "#!/bin/sh\necho nueva > \"$(dirname \"$0\")/reinicio.txt\"\n";
// Version, then a day/month/year date, one per line; the failure checks compare it byte for byte,
// so any rewrite by suu shows.
const QByteArray kVersionDat = "2.1.0.5\n05/09/2024\n";
// Owner and user rwx, group r-x, others nothing; failures must leave tarvex with this mode, and a
// good update must carry it over to the new tarvex.
const QFile::Permissions kModoViejo = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                      QFile::ReadGroup | QFile::ExeGroup;

// Lower-case hex, the form written into the [SHA256] section; one test upper-cases it to show suu
// accepts either case.
QString Sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// codigo stays -1 when suu did not start or did not end in time, is -2 after a crash, and is
// otherwise suu's exit code.
struct TEjecucion {
    int codigo = -1;
    QString salida;
    QString errores;
};

class Suu : public ::testing::Test {
protected:
    // Each test gets its own temporary FApp with a copy of suu, the old tarvex and version.dat.
    // The server must be running before suu.dat can hold its address, which also depends on FCaso,
    // so the steps keep this order.
    void SetUp() override {
        FServidor = &TServidorHttps::Instancia();
        ASSERT_TRUE(FServidor->Activo());
        ASSERT_TRUE(FApp.isValid());
        const QString suu = QStringLiteral(TARVEX_SUU);
        ASSERT_TRUE(QFile::copy(suu, Ruta("suu"))) << suu.toStdString();
        ASSERT_TRUE(WriteFile(Ruta("tarvex"), kTarvexVieja));
        ASSERT_TRUE(QFile::setPermissions(Ruta("tarvex"), kModoViejo));
        ASSERT_TRUE(WriteFile(Ruta("version.dat"), kVersionDat));
        // The test name names the server subfolder for this test's update files; a slash would
        // turn it into a nested path, so it is replaced.
        FCaso = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        FCaso.replace('/', '_');
        ASSERT_TRUE(WriteFile(Ruta("suu.dat"), FServidor->Direccion(FCaso).toUtf8() + "\n"));
    }

    QString Ruta(const QString& nombre) const { return FApp.filePath(nombre); }
    /// Puts a file of the update on the server.
    void Publicar(const QString& nombre, const QByteArray& bytes) {
        // Files go into this test's own server folder, so tests do not see each other's updates; a
        // failed ASSERT here only leaves this helper, and the test goes on.
        ASSERT_TRUE(WriteFile(FServidor->Carpeta(FCaso) + "/" + nombre, bytes));
    }
    void PublicarDescripcion(const QByteArray& texto) { Publicar("supdate.ini", texto); }

    // With conCA false, TARVEX_CA_BUNDLE is removed, so the test authority is not given to suu and
    // the server's certificate is checked without it.
    TEjecucion Ejecutar(const QStringList& args = {}, bool conCA = true) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (conCA)
            env.insert("TARVEX_CA_BUNDLE", FServidor->ArchivoCA());
        else
            env.remove("TARVEX_CA_BUNDLE");
        env.insert("LC_ALL", "es_MX.UTF-8");
        p.setProcessEnvironment(env);
        // The working folder is not FApp, so suu has to find suu.dat, version.dat and tarvex from
        // its own location.
        p.setWorkingDirectory(QDir::tempPath());
        p.start(Ruta("suu"), QStringList({"--sin-ventanas"}) + args);
        TEjecucion r;
        // Ten seconds to start and sixty to finish; on a timeout suu is killed and reaped so it
        // does not outlive the test, and codigo is left at -1.
        if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.salida = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.errores = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    /// The marker the started program writes (it runs detached: wait for it a while).
    QByteArray EsperarReinicio() const {
        // Polls every 20 ms for up to ten seconds; only a marker ending in its newline counts as
        // complete, and on timeout an empty array comes back.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            const QByteArray m = ReadFile(FApp.filePath("reinicio.txt"));
            if (m.endsWith('\n'))
                return m.trimmed();
            QThread::msleep(20);
        }
        return {};
    }

    /// Files of the program folder left by suu's own work (downloads, backups).
    QStringList Restos() const {
        // QDir::Hidden is needed because the .suu-* names begin with a dot.
        return QDir(FApp.path())
            .entryList({".suu-*", "*.suu-anterior"}, QDir::Files | QDir::Hidden);
    }

    // Shared check for a refused or failed update: exit code 1, tarvex with its old bytes and
    // mode, the old version.dat, no leftover downloads or backups, and suu's message that no file
    // was changed.
    void EsperarSinCambios(const TEjecucion& r) {
        EXPECT_EQ(r.codigo, 1) << r.errores.toStdString();
        EXPECT_EQ(ReadFile(Ruta("tarvex")), kTarvexVieja);
        // 0x7777 keeps just the owner, user, group and other bits of Qt's permission flags.
        EXPECT_EQ(QFile::permissions(Ruta("tarvex")) & 0x7777, kModoViejo);
        EXPECT_EQ(ReadFile(Ruta("version.dat")), kVersionDat);
        EXPECT_TRUE(Restos().isEmpty()) << Restos().join(' ').toStdString();
        EXPECT_TRUE(r.errores.contains(QString::fromUtf8("No se cambió ningún archivo")))
            << r.errores.toStdString();
    }

    TServidorHttps* FServidor = nullptr;
    QTemporaryDir FApp;
    QString FCaso;
};

} // namespace

// Three files: tarvex downloaded from a differently named file, datos.bin under its own name
// because its [Bin] value is empty, and herramienta. The tarvex sum is sent in upper case.
TEST_F(Suu, InstallsANewerVersionVerifiedAndStartsTheNewProgram) {
    const QByteArray datos(70000, '\x01');
    const QByteArray herramienta = "#!/bin/sh\nexit 0\n";
    Publicar("tarvex-2.1.0.6", kTarvexNueva);
    Publicar("datos.bin", datos);
    Publicar("herramienta", herramienta);
    PublicarDescripcion(
        "[Update]\nFecha=15/03/2025\nVersion=2.1.0.6\n"
        "[Bin]\ntarvex=tarvex-2.1.0.6\ndatos.bin=\nherramienta=herramienta\n"
        "[SHA256]\ntarvex=" +
        Sha256(kTarvexNueva).toUpper().toLatin1() + "\ndatos.bin=" + Sha256(datos).toLatin1() +
        "\nherramienta=" + Sha256(herramienta).toLatin1() + "\n[EXE]\nMain=tarvex\n");

    const TEjecucion r = Ejecutar();
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_TRUE(r.salida.contains(QString::fromUtf8("se actualizó a la versión 2.1.0.6")))
        << r.salida.toStdString();

    // tarvex keeps the mode of the file it replaced, while the two new files end up one not
    // executable and one executable.
    EXPECT_EQ(ReadFile(Ruta("tarvex")), kTarvexNueva);
    EXPECT_EQ(QFile::permissions(Ruta("tarvex")) & 0x7777, kModoViejo); // the old file's mode
    EXPECT_EQ(ReadFile(Ruta("datos.bin")), datos);
    EXPECT_FALSE(QFileInfo(Ruta("datos.bin")).isExecutable());
    EXPECT_EQ(ReadFile(Ruta("herramienta")), herramienta);
    EXPECT_TRUE(QFileInfo(Ruta("herramienta")).isExecutable());
    // version.dat now holds the description's Version and Fecha.
    EXPECT_EQ(ReadFile(Ruta("version.dat")), "2.1.0.6\n15/03/2025\n");
    EXPECT_TRUE(Restos().isEmpty()) << Restos().join(' ').toStdString();
    // Main=tarvex, so the program started afterwards is the replaced one and writes "nueva".
    EXPECT_EQ(EsperarReinicio(), "nueva");
}

TEST_F(Suu, WrongChecksumReplacesNothing) {
    const QByteArray datos = "datos nuevos\n";
    Publicar("tarvex", kTarvexNueva);
    Publicar("datos.bin", datos);
    // The first file is right, the second one's sum is of other bytes.
    PublicarDescripcion("[Update]\nFecha=15/03/2025\nVersion=2.1.0.6\n"
                        "[Bin]\ntarvex=\ndatos.bin=\n"
                        "[SHA256]\ntarvex=" +
                        Sha256(kTarvexNueva).toLatin1() + "\ndatos.bin=" +
                        Sha256("otros datos\n").toLatin1() + "\n[EXE]\nMain=tarvex\n");
    // Sums are checked before anything is replaced: even the correctly summed tarvex is not
    // installed, as EsperarSinCambios checks.
    const TEjecucion r = Ejecutar();
    EsperarSinCambios(r);
    EXPECT_TRUE(r.errores.contains("SHA-256")) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains("datos.bin")) << r.errores.toStdString();
    EXPECT_FALSE(QFile::exists(Ruta("datos.bin")));
    // The program the user had comes back.
    EXPECT_EQ(EsperarReinicio(), "vieja");
}

// buena names Main=tarvex-nuevo, a program not in the folder; after each failure suu must still
// start the installed tarvex. The three cases fail at connecting, at downloading a file the server
// lacks, and at checking the sum.
TEST_F(Suu, AFailedUpdateStartsTheInstalledProgramAgainAndSaysWhy) {
    Publicar("tarvex", kTarvexNueva);
    const QByteArray buena = "[Update]\nFecha=15/03/2025\nVersion=2.1.0.6\n[Bin]\ntarvex=\n"
                             "[SHA256]\ntarvex=" +
                             Sha256(kTarvexNueva).toLatin1() + "\n[EXE]\nMain=tarvex-nuevo\n";
    struct {
        const char* nombre;
        QString direccion; ///< of suu.dat; empty: the test's own
        QByteArray descripcion;
        const char* motivo;
    } casos[] = {
        {"no connection", "https://127.0.0.1:1/", buena,
         "el servidor rechazó la conexión; intente de nuevo más tarde (Motivo: "},
        {"a file missing on the server",
         {},
         QByteArray(buena).replace("tarvex=\n[SHA256]", "tarvex=no-esta\n[SHA256]"),
         "El servidor respondió con el código 404"},
        {"a wrong sum",
         {},
         QByteArray(buena).replace(Sha256(kTarvexNueva).toLatin1(), QByteArray(64, 'a')),
         "SHA-256"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Removed each round so EsperarReinicio sees only this run's start and not the previous
        // run's marker.
        QFile::remove(Ruta("reinicio.txt"));
        ASSERT_TRUE(WriteFile(
            Ruta("suu.dat"),
            (k.direccion.isEmpty() ? FServidor->Direccion(FCaso) : k.direccion).toUtf8() + "\n"));
        PublicarDescripcion(k.descripcion);
        const TEjecucion r = Ejecutar();
        EsperarSinCambios(r);
        EXPECT_TRUE(r.errores.startsWith(QString::fromUtf8("suu: No se pudo actualizar Tarvex "
                                                           "Mailing.")))
            << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(QString::fromUtf8(k.motivo))) << r.errores.toStdString();
        EXPECT_TRUE(r.errores.contains(
            QString::fromUtf8("Tarvex Mailing se abrió de nuevo con la versión que ya tenía")))
            << r.errores.toStdString();
        // The installed program, not the one the description names for the new version.
        EXPECT_EQ(EsperarReinicio(), "vieja");
    }
}

// Equal by number, equal with an extra .0, and lower all count as up to date: exit 0, nothing
// replaced, and the old program started.
TEST_F(Suu, SameOrOlderVersionChangesNothingAndStartsTheProgram) {
    Publicar("tarvex", kTarvexNueva);
    for (const char* version : {"2.1.0.5", "2.1.0.5.0", "2.0.9"}) {
        SCOPED_TRACE(version);
        QFile::remove(Ruta("reinicio.txt"));
        PublicarDescripcion(QByteArray("[Update]\nFecha=15/03/2025\nVersion=") + version +
                            "\n[Bin]\ntarvex=\n[SHA256]\ntarvex=" +
                            Sha256(kTarvexNueva).toLatin1() + "\n[EXE]\nMain=tarvex\n");
        const TEjecucion r = Ejecutar();
        EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
        EXPECT_TRUE(r.salida.contains(QString::fromUtf8("ya tiene la versión más reciente")))
            << r.salida.toStdString();
        EXPECT_EQ(ReadFile(Ruta("tarvex")), kTarvexVieja);
        EXPECT_EQ(ReadFile(Ruta("version.dat")), kVersionDat);
        EXPECT_EQ(EsperarReinicio(), "vieja");
    }
}

// Each bin text fills [Bin] and, mostly, [SHA256]: names with .., with a folder, absolute names, a
// missing or 63-digit sum and a Main with .. must all be refused before anything changes.
TEST_F(Suu, UnsafeDescriptionsAreRefusedBeforeAnythingChanges) {
    const QByteArray suma = Sha256(kTarvexNueva).toLatin1();
    Publicar("tarvex", kTarvexNueva);
    struct Caso {
        const char* nombre;
        QByteArray bin;
        const char* mensaje;
    } casos[] = {
        {"installed name with ..", "../fuera=tarvex\n[SHA256]\n../fuera=" + suma, "\"../fuera\""},
        {"installed name ..", "..=tarvex\n[SHA256]\n..=" + suma, "contener \"..\""},
        {"downloaded name with ..", "tarvex=../tarvex\n[SHA256]\ntarvex=" + suma, "\"../tarvex\""},
        {"downloaded name ..", "tarvex=..\n[SHA256]\ntarvex=" + suma, "contener \"..\""},
        {"name with a folder", "sub/tarvex=tarvex\n[SHA256]\nsub/tarvex=" + suma, "separadores"},
        {"absolute name", "/tmp/tarvex-suu-prueba=tarvex\n[SHA256]\n/tmp/tarvex-suu-prueba=" + suma,
         "separadores"},
        {"no sum", "tarvex=\n", "SHA-256"},
        {"short sum", "tarvex=\n[SHA256]\ntarvex=" + suma.left(63), "SHA-256"},
        {"program to start with ..", "tarvex=\n[SHA256]\ntarvex=" + suma + "\n[EXE]\nMain=../x",
         "\"../x\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        PublicarDescripcion("[Update]\nFecha=15/03/2025\nVersion=2.1.0.6\n[Bin]\n" + c.bin + "\n");
        const TEjecucion r = Ejecutar();
        EsperarSinCambios(r);
        EXPECT_TRUE(r.errores.contains(QString::fromUtf8(c.mensaje))) << r.errores.toStdString();
        // Nothing may appear where those names point: fuera beside FApp, the /tmp path, or a sub
        // folder.
        EXPECT_FALSE(QFile::exists(QFileInfo(FApp.path()).dir().filePath("fuera")));
        EXPECT_FALSE(QFile::exists("/tmp/tarvex-suu-prueba"));
        EXPECT_FALSE(QFile::exists(Ruta("sub")));
    }
}

// Three refusals with the same description: plain http, an https address that redirects to http,
// and a certificate from an authority suu is not given.
TEST_F(Suu, OnlyHttpsWithAVerifiedCertificate) {
    Publicar("tarvex", kTarvexNueva);
    PublicarDescripcion("[Update]\nFecha=15/03/2025\nVersion=2.1.0.6\n[Bin]\ntarvex=\n"
                        "[SHA256]\ntarvex=" +
                        Sha256(kTarvexNueva).toLatin1() + "\n");
    const QString https = FServidor->Direccion(FCaso);

    ASSERT_TRUE(WriteFile(Ruta("suu.dat"), QString(https).replace("https:", "http:").toUtf8()));
    TEjecucion r = Ejecutar();
    EsperarSinCambios(r);
    EXPECT_TRUE(r.errores.contains("no usa https")) << r.errores.toStdString();

    // a-http/ on the test server answers with a redirect; suu must refuse to follow it.
    ASSERT_TRUE(WriteFile(Ruta("suu.dat"), QStringLiteral("https://127.0.0.1:%1/a-http/%2/")
                                               .arg(FServidor->Puerto())
                                               .arg(FCaso)
                                               .toUtf8()));
    r = Ejecutar();
    EsperarSinCambios(r);
    EXPECT_TRUE(r.errores.contains("redirigida")) << r.errores.toStdString();

    ASSERT_TRUE(WriteFile(Ruta("suu.dat"), https.toUtf8()));
    r = Ejecutar({}, false); // the test authority is not trusted
    EsperarSinCambios(r);
    EXPECT_TRUE(r.errores.contains("No se pudo descargar")) << r.errores.toStdString();
}

// A TInstanciaUnica named tarvex plays the running program; suu waits for it to end before it
// replaces anything.
TEST_F(Suu, WaitsForTheProgramToEnd) {
    Publicar("tarvex", kTarvexNueva);
    PublicarDescripcion("[Update]\nFecha=15/03/2025\nVersion=2.1.0.6\n[Bin]\ntarvex=\n"
                        "[SHA256]\ntarvex=" +
                        Sha256(kTarvexNueva).toLatin1() + "\n");
    auto programa = std::make_unique<TInstanciaUnica>("tarvex");
    ASSERT_EQ(programa->Iniciar({}), TInstanciaUnica::TInicio::Unica);

    // Still running after the longest wait: nothing is done.
    TEjecucion r = Ejecutar({"--espera=0"});
    EsperarSinCambios(r);
    EXPECT_TRUE(r.errores.contains("sigue abierto")) << r.errores.toStdString();

    // The program ends while suu waits.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVEX_CA_BUNDLE", FServidor->ArchivoCA());
    p.setProcessEnvironment(env);
    // Started with a thirty-second wait, then the instance is released, so the program ends while
    // suu runs and the update goes on.
    p.start(Ruta("suu"), {"--sin-ventanas", "--espera=30"});
    ASSERT_TRUE(p.waitForStarted(10000));
    programa.reset();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    EXPECT_EQ(ReadFile(Ruta("tarvex")), kTarvexNueva);
    EXPECT_EQ(EsperarReinicio(), "nueva");
}

// A bad --espera value gives exit 2, apart from the 1 of a failed update, and nothing is touched.
TEST_F(Suu, WrongCommandLine) {
    const TEjecucion r = Ejecutar({"--espera=nada"});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.errores.contains(QString::fromUtf8("Opción no válida")))
        << r.errores.toStdString();
    EXPECT_EQ(ReadFile(Ruta("version.dat")), kVersionDat);
}
