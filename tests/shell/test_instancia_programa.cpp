// The real program started twice: the second start hands over to the first and ends with exit
// code 0 at once; the first ends cleanly when the session asks it to. A start that finds the
// program held by a copy that never answers says so and does not end as a hand-over would.
#include "common/uMyMessage.h"
#include "platform/uInstanciaUnica.h"
#include "shell/uAplicacion.h"

#include "EntornoPrueba.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QProcessEnvironment Entorno(const QString& home, const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* v : {"XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        env.remove(v);
    // The program's own leak report is not what this test is about.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    return env;
}

/// A home folder for the program: its Documents folder and a private runtime folder.
struct THogar {
    QTemporaryDir home;
    QString runtime;

    THogar() {
        QDir(home.path()).mkpath("Documents");
        runtime = home.filePath("run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

/// Everything the program logged under `home` so far.
QString Registro(const QString& home) {
    QString texto;
    QDirIterator it(home + "/.local/share", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            texto += QString::fromUtf8(f.readAll());
    }
    return texto;
}

} // namespace

// What a start does with each answer of the single instance.
TEST(ProgramaTest, SalidaSegunLaInstancia) {
    TPresentadorGuion guion;
    const TEntorno entorno = testsupport::EntornoCon(guion);
    EXPECT_EQ(SalidaSegunInstancia(entorno, TInstanciaUnica::TInicio::Unica), std::nullopt);
    EXPECT_EQ(SalidaSegunInstancia(entorno, TInstanciaUnica::TInicio::Entregada), 0);
    EXPECT_TRUE(guion.Cajas().empty()); // neither going on nor a hand-over says anything

    const std::optional<int> fin =
        SalidaSegunInstancia(entorno, TInstanciaUnica::TInicio::SinRespuesta);
    ASSERT_TRUE(fin.has_value());
    EXPECT_NE(*fin, 0);
    EXPECT_EQ(*fin, kSalidaErrorInicio);
    ASSERT_EQ(guion.Cajas().size(), 1u);
    const TCajaMensaje& caja = guion.Cajas()[0];
    EXPECT_EQ(caja.flags, mb::Error);
    EXPECT_EQ(caja.titulo, TituloAplicacion());
    // it says what happened and what to do
    EXPECT_TRUE(caja.texto.contains("no pudo iniciar")) << caja.texto.toStdString();
    EXPECT_TRUE(caja.texto.contains("otra copia")) << caja.texto.toStdString();
    EXPECT_TRUE(caja.texto.contains("intente de nuevo")) << caja.texto.toStdString();
}

// The lock is held by one who never answers: the start gives up with its message (logged as
// well) and does not end with 0 as a hand-over does. The box waits for the user, so the test
// ends the program itself once the message is out.
TEST(ProgramaTest, InicioQueNoLograEntregarLoDiceYNoTerminaConCero) {
    const QString programa = testsupport::BinDir() + "/tarvex";
    ASSERT_TRUE(QFile::exists(programa)) << programa.toStdString();
    THogar hogar;
    ASSERT_TRUE(hogar.home.isValid());
    QLockFile colgada(hogar.runtime + "/tarvex.lock");
    ASSERT_TRUE(colgada.tryLock(0));

    QProcess inicio;
    inicio.setProcessEnvironment(Entorno(hogar.home.path(), hogar.runtime));
    inicio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    inicio.start(programa, {"--hola"});
    ASSERT_TRUE(inicio.waitForStarted(30000));
    QDeadlineTimer limite(180000);
    while (!Registro(hogar.home.path()).contains("no pudo iniciar") && !limite.hasExpired() &&
           inicio.state() == QProcess::Running)
        inicio.waitForFinished(100);
    if (inicio.state() == QProcess::Running) {
        inicio.kill();
        inicio.waitForFinished(30000);
    } else {
        EXPECT_EQ(inicio.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(inicio.exitCode(), 0);
    }
    EXPECT_TRUE(Registro(hogar.home.path()).contains("no pudo iniciar"));
}

TEST(ProgramaTest, SegundoInicioTerminaConCeroYElPrimeroSigue) {
    const QString programa = testsupport::BinDir() + "/tarvex";
    ASSERT_TRUE(QFile::exists(programa)) << programa.toStdString();
    THogar hogar;
    ASSERT_TRUE(hogar.home.isValid());
    const QTemporaryDir& home = hogar.home;
    const QString& runtime = hogar.runtime;

    QProcess primero;
    primero.setProcessEnvironment(Entorno(home.path(), runtime));
    primero.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    primero.start(programa, {});
    ASSERT_TRUE(primero.waitForStarted(30000));

    // The first instance holds its lock once it is running (a sanitizer build on a busy machine
    // may take long to get there: the wait is generous, the test's own time-out still ends it).
    const QString bloqueo = runtime + "/tarvex.lock";
    QDeadlineTimer limite(180000);
    while (!TInstanciaUnica::EnUso(bloqueo) && !limite.hasExpired() &&
           primero.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_TRUE(TInstanciaUnica::EnUso(bloqueo));

    QProcess segundo;
    segundo.setProcessEnvironment(Entorno(home.path(), runtime));
    segundo.start(programa, {"--hola"});
    ASSERT_TRUE(segundo.waitForFinished(60000));
    EXPECT_EQ(segundo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segundo.exitCode(), 0);
    EXPECT_EQ(primero.state(), QProcess::Running);

    // The end of the session closes it as its close button does.
    primero.terminate();
    ASSERT_TRUE(primero.waitForFinished(60000));
    EXPECT_EQ(primero.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(primero.exitCode(), 0);
    EXPECT_FALSE(TInstanciaUnica::EnUso(bloqueo));
    // the placement was stored on the way out
    EXPECT_TRUE(QFile::exists(home.filePath("Documents/Olvix/Tarvex/Tarvex.dat")));
}
