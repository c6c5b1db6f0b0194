// The real program started twice: the second start hands over to the first and ends with exit
// code 0 at once; the first ends cleanly when the session asks it to.
#include "platform/uInstanciaUnica.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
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

} // namespace

TEST(ProgramaTest, SegundoInicioTerminaConCeroYElPrimeroSigue) {
    const QString programa = testsupport::BinDir() + "/tarvex";
    ASSERT_TRUE(QFile::exists(programa)) << programa.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath("Documents");
    const QString runtime = home.filePath("run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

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
