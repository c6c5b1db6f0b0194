#include "platform/uInstanciaUnica.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TInicio = TInstanciaUnica::TInicio;

#include <atomic>
#include <chrono>
#include <thread>

TEST(InstanciaUnica, SecondStartHandsItsCommandLineToTheFirstAndEnds) {
    QTemporaryDir dir;
    TInstanciaUnica primera("tarvex", dir.path());
    ASSERT_EQ(primera.Iniciar({"tarvex"}), TInicio::Unica);
    EXPECT_TRUE(TInstanciaUnica::EnUso(primera.RutaBloqueo()));

    QStringList recibida;
    QObject::connect(&primera, &TInstanciaUnica::OtraInstancia,
                     [&](const QStringList& args) { recibida = args; });

    std::atomic<bool> terminada{false};
    TInicio resultado = TInicio::Unica;
    std::thread segunda([&] {
        TInstanciaUnica otra("tarvex", dir.path());
        resultado = otra.Iniciar({"tarvex", "--algo", "año"});
        terminada = true;
    });
    QElapsedTimer t;
    t.start();
    while (!terminada && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    segunda.join();
    while (recibida.isEmpty() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_EQ(resultado, TInicio::Entregada);
    EXPECT_EQ(recibida, QStringList({"tarvex", "--algo", "año"}));
}

TEST(InstanciaUnica, LockIsFreeOnceTheInstanceIsGone) {
    QTemporaryDir dir;
    QString ruta;
    {
        TInstanciaUnica primera("tarvex", dir.path());
        ASSERT_EQ(primera.Iniciar({}), TInicio::Unica);
        ruta = primera.RutaBloqueo();
    }
    EXPECT_FALSE(TInstanciaUnica::EnUso(ruta));
    TInstanciaUnica otra("tarvex", dir.path());
    EXPECT_EQ(otra.Iniciar({}), TInicio::Unica);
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
    const TInicio primera = inicio.Iniciar({"tarvex"});
    soltar.join();
    EXPECT_EQ(primera, TInicio::Unica);
    EXPECT_TRUE(TInstanciaUnica::EnUso(inicio.RutaBloqueo()));
}

// The lock stays held by someone who never answers (a copy hung while starting, or a socket file
// left without a server): the start gives up, and says so instead of claiming a hand-over.
TEST(InstanciaUnica, LockHeldByOneWhoNeverAnswersGivesUp) {
    QTemporaryDir dir;
    TInstanciaUnica inicio("tarvex", dir.path());
    QLockFile colgada(inicio.RutaBloqueo());
    ASSERT_TRUE(colgada.tryLock(0));
    struct Caso {
        const char* nombre;
        bool socketHuerfano;
    };
    for (const Caso& c : {Caso{"sin socket", false}, Caso{"socket sin servidor", true}}) {
        SCOPED_TRACE(c.nombre);
        if (c.socketHuerfano) {
            QFile socket(inicio.RutaSocket());
            ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(inicio.Iniciar({"tarvex"}), TInicio::SinRespuesta);
        // it took nothing over: the one holding the lock still holds it
        EXPECT_TRUE(TInstanciaUnica::EnUso(inicio.RutaBloqueo()));
    }
    colgada.unlock();
    EXPECT_EQ(inicio.Iniciar({"tarvex"}), TInicio::Unica);
}
