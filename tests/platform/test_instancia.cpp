#include "platform/uInstanciaUnica.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(InstanciaUnica, SecondStartHandsItsCommandLineToTheFirstAndEnds) {
    QTemporaryDir dir;
    TInstanciaUnica primera("tarvex", dir.path());
    ASSERT_TRUE(primera.Iniciar({"tarvex"}));
    EXPECT_TRUE(TInstanciaUnica::EnUso(primera.RutaBloqueo()));

    QStringList recibida;
    QObject::connect(&primera, &TInstanciaUnica::OtraInstancia,
                     [&](const QStringList& args) { recibida = args; });

    std::atomic<int> resultado{-1};
    std::thread segunda([&] {
        TInstanciaUnica otra("tarvex", dir.path());
        resultado = otra.Iniciar({"tarvex", "--algo", "año"}) ? 1 : 0;
    });
    QElapsedTimer t;
    t.start();
    while (resultado == -1 && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    segunda.join();
    while (recibida.isEmpty() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(recibida, QStringList({"tarvex", "--algo", "año"}));
}

TEST(InstanciaUnica, LockIsFreeOnceTheInstanceIsGone) {
    QTemporaryDir dir;
    QString ruta;
    {
        TInstanciaUnica primera("tarvex", dir.path());
        ASSERT_TRUE(primera.Iniciar({}));
        ruta = primera.RutaBloqueo();
    }
    EXPECT_FALSE(TInstanciaUnica::EnUso(ruta));
    TInstanciaUnica otra("tarvex", dir.path());
    EXPECT_TRUE(otra.Iniciar({}));
}

// A start while the lock is held for a moment by someone only looking at it (as EnUso does, or
// the updater waiting) and no instance answers: it takes the lock once free instead of ending.
TEST(InstanciaUnica, LockHeldForAMomentByALookIsTakenOnceFree) {
    QTemporaryDir dir;
    TInstanciaUnica inicio("tarvex", dir.path());
    QLockFile mirada(inicio.RutaBloqueo());
    ASSERT_TRUE(mirada.tryLock(0));
    std::thread soltar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        mirada.unlock();
    });
    const bool primera = inicio.Iniciar({"tarvex"});
    soltar.join();
    EXPECT_TRUE(primera);
    EXPECT_TRUE(TInstanciaUnica::EnUso(inicio.RutaBloqueo()));
}
