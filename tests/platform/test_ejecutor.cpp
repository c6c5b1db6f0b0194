#include "platform/uEjecutor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts the threads inside tasks at once (a thread inside nested tasks counts once) and
// remembers the most and every thread seen.
class TMedidor {
public:
    void Entrar() {
        std::lock_guard<std::mutex> g(FM);
        if (FDentro[std::this_thread::get_id()]++ == 0)
            FMaximo = std::max(FMaximo, ++FActivos);
        FVistos.insert(std::this_thread::get_id());
        FCambio.notify_all();
    }
    void Salir() {
        std::lock_guard<std::mutex> g(FM);
        if (--FDentro[std::this_thread::get_id()] == 0)
            --FActivos;
    }
    // Waits until `k` threads have been inside tasks at once (a safety limit keeps a faulty
    // runner from hanging the test; the assertions then fail).
    void EsperarActivos(int k) {
        std::unique_lock<std::mutex> g(FM);
        FCambio.wait_for(g, std::chrono::seconds(20), [&] { return FMaximo >= k; });
    }
    int Maximo() const {
        std::lock_guard<std::mutex> g(FM);
        return FMaximo;
    }
    std::set<std::thread::id> Vistos() const {
        std::lock_guard<std::mutex> g(FM);
        return FVistos;
    }

private:
    mutable std::mutex FM;
    std::condition_variable FCambio;
    std::map<std::thread::id, int> FDentro;
    std::set<std::thread::id> FVistos;
    int FActivos = 0;
    int FMaximo = 0;
};

struct TDentro {
    explicit TDentro(TMedidor& m) : FM(m) { FM.Entrar(); }
    ~TDentro() { FM.Salir(); }
    TMedidor& FM;
};

// A gate the test opens; tasks wait at it.
class TPuerta {
public:
    void Esperar() {
        std::unique_lock<std::mutex> g(FM);
        FCambio.wait_for(g, std::chrono::seconds(20), [&] { return FAbierta; });
    }
    void Abrir() {
        {
            std::lock_guard<std::mutex> g(FM);
            FAbierta = true;
        }
        FCambio.notify_all();
    }

private:
    std::mutex FM;
    std::condition_variable FCambio;
    bool FAbierta = false;
};

} // namespace

TEST(Ejecutor, EveryTaskRunsExactlyOnceInBothForms) {
    struct Caso {
        int presupuesto, tareas, maximo;
    } casos[] = {{1, 0, 0},    {1, 1, 0},    {1, 100, 0}, {4, 1, 0},   {4, 3, 0},
                 {4, 1000, 0}, {4, 1000, 2}, {64, 10, 0}, {3, 7, 100}, {2, 2, -5}};
    for (const Caso& c : casos) {
        for (bool fondo : {false, true}) {
            TEjecutor e(c.presupuesto);
            std::vector<std::atomic<int>> veces(size_t(c.tareas));
            auto tarea = [&](int i) { veces[size_t(i)].fetch_add(1); };
            if (fondo) {
                auto t = e.Lanzar(c.tareas, tarea, c.maximo);
                t->Esperar();
                EXPECT_TRUE(t->Terminado());
                EXPECT_FALSE(t->Error());
                EXPECT_EQ(t->Hilos() >= 1, c.tareas > 0);
                EXPECT_LE(t->Hilos(), std::min(c.tareas, c.presupuesto));
            } else {
                e.Ejecutar(c.tareas, tarea, c.maximo);
            }
            for (int i = 0; i < c.tareas; ++i)
                EXPECT_EQ(veces[size_t(i)].load(), 1)
                    << "presupuesto " << c.presupuesto << ", " << c.tareas << " tareas, tarea " << i
                    << (fondo ? " en segundo plano" : "");
            EXPECT_EQ(e.EnUso(), 0);
        }
    }
}

TEST(Ejecutor, ZeroOrNegativeTasksRunNothing) {
    TEjecutor e(4);
    int llamadas = 0;
    e.Ejecutar(0, [&](int) { ++llamadas; });
    e.Ejecutar(-3, [&](int) { ++llamadas; });
    auto t = e.Lanzar(0, [&](int) { ++llamadas; });
    EXPECT_EQ(t->Hilos(), 0) << "no thread for a job without tasks";
    t->Esperar();
    EXPECT_TRUE(t->Terminado());
    auto negativo = e.Lanzar(-1, [&](int) { ++llamadas; });
    negativo->Esperar();
    EXPECT_TRUE(negativo->Terminado());
    EXPECT_EQ(llamadas, 0);
    EXPECT_EQ(e.EnUso(), 0);
}

TEST(Ejecutor, BudgetOfOneRunsEverythingOnTheCaller) {
    TEjecutor e(1);
    TMedidor m;
    e.Ejecutar(200, [&](int) {
        TDentro d(m);
        // A nested job stays on the same thread too.
        e.Ejecutar(5, [&](int) { TDentro d2(m); });
    });
    EXPECT_EQ(m.Vistos(), std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(m.Maximo(), 1);

    // In the background the job has its own thread and no other.
    TMedidor fondo;
    auto t = e.Lanzar(50, [&](int) {
        TDentro d(fondo);
        e.Ejecutar(4, [&](int) { TDentro d2(fondo); });
    });
    t->Esperar();
    EXPECT_EQ(t->Hilos(), 1);
    ASSERT_EQ(fondo.Vistos().size(), 1u);
    EXPECT_NE(*fondo.Vistos().begin(), std::this_thread::get_id());
    EXPECT_EQ(e.EnUso(), 0);
}

TEST(Ejecutor, TaskExceptionReachesTheCallerAfterEveryTaskRan) {
    for (int presupuesto : {1, 4}) {
        TEjecutor e(presupuesto);
        std::vector<std::atomic<int>> veces(64);
        auto tarea = [&](int i) {
            veces[size_t(i)].fetch_add(1);
            if (i == 5 || i == 40)
                throw std::runtime_error("falla " + std::to_string(i));
        };
        try {
            e.Ejecutar(64, tarea);
            ADD_FAILURE() << "no exception with a budget of " << presupuesto;
        } catch (const std::runtime_error& ex) {
            const std::string texto = ex.what();
            EXPECT_TRUE(texto == "falla 5" || texto == "falla 40") << texto;
        }
        for (auto& v : veces)
            EXPECT_EQ(v.load(), 1);
        EXPECT_EQ(e.EnUso(), 0);

        // A nested job's exception goes up through the outer job.
        EXPECT_THROW(e.Ejecutar(3,
                                [&](int i) {
                                    e.Ejecutar(3, [&](int k) {
                                        if (i == 1 && k == 2)
                                            throw std::logic_error("adentro");
                                    });
                                }),
                     std::logic_error);
        EXPECT_EQ(e.EnUso(), 0);

        auto t = e.Lanzar(10, [](int i) {
            if (i == 7)
                throw std::runtime_error("en segundo plano");
        });
        t->Esperar();
        ASSERT_TRUE(t->Error());
        EXPECT_THROW(std::rethrow_exception(t->Error()), std::runtime_error);
        EXPECT_EQ(e.EnUso(), 0);
    }
}

// Two jobs running at once, each the task of an outer job, each asking for every thread: they
// get the budget between them, never more.
TEST(Ejecutor, NestedCompetingJobsShareTheBudget) {
    for (int presupuesto : {2, 3, 5}) {
        TEjecutor e(presupuesto);
        TMedidor m;
        TPuerta juntos;
        std::atomic<int> empezadas{0};
        std::atomic<int> internas{0};
        e.Ejecutar(2, [&](int) {
            TDentro d(m);
            // Both outer tasks are running before either asks for threads.
            if (empezadas.fetch_add(1) == 1)
                juntos.Abrir();
            juntos.Esperar();
            e.Ejecutar(200, [&](int) {
                TDentro d2(m);
                internas.fetch_add(1);
                EXPECT_LE(e.EnUso(), presupuesto);
            });
        });
        EXPECT_EQ(internas.load(), 400);
        EXPECT_LE(m.Maximo(), presupuesto);
        EXPECT_EQ(e.EnUso(), 0);
    }
}

// Threads of the budget held by tasks that do not end until the test lets them: every thread
// the runner gives is at work at once, so the count is exact, not a matter of timing.
TEST(Ejecutor, HeldBudgetIsNeverExceededAndTheCallerWorksAlone) {
    const int presupuesto = 3;
    TEjecutor e(presupuesto);
    TMedidor m;
    TPuerta soltar;
    auto fondo = e.Lanzar(10, [&](int) {
        TDentro d(m);
        soltar.Esperar();
    });
    m.EsperarActivos(presupuesto);
    EXPECT_EQ(fondo->Hilos(), presupuesto);
    EXPECT_EQ(e.EnUso(), presupuesto);

    // The budget is spent: a fork-join runs every task on its caller.
    std::set<std::thread::id> hilos;
    e.Ejecutar(50, [&](int) { hilos.insert(std::this_thread::get_id()); });
    EXPECT_EQ(hilos, std::set<std::thread::id>{std::this_thread::get_id()});

    // A second background job still gets its own thread, and no more.
    TMedidor otro;
    auto segundo = e.Lanzar(20, [&](int) { TDentro d(otro); });
    segundo->Esperar();
    EXPECT_EQ(segundo->Hilos(), 1);
    EXPECT_EQ(otro.Vistos().size(), 1u);

    soltar.Abrir();
    fondo->Esperar();
    EXPECT_TRUE(fondo->Terminado());
    EXPECT_LE(m.Maximo(), presupuesto);
    EXPECT_EQ(e.EnUso(), 0);

    // Once the threads are back, a fork-join gets the whole budget again.
    TMedidor libre;
    e.Ejecutar(presupuesto, [&](int) {
        TDentro d(libre);
        libre.EsperarActivos(presupuesto);
    });
    EXPECT_EQ(libre.Maximo(), presupuesto);
}

// Two callers on threads of their own, each asking for every thread while the other works: the
// helpers the runner adds share the budget, less the first caller's own thread; the second caller
// works on its own thread whatever is left.
TEST(Ejecutor, CompetingCallersGetTheBudgetBetweenThem) {
    const int presupuesto = 4;
    TEjecutor e(presupuesto);
    TMedidor todos, ayudantes;
    TPuerta juntos;
    std::atomic<int> dentro{0};
    thread_local bool esLlamador = false;
    auto llamar = [&] {
        esLlamador = true;
        e.Ejecutar(300, [&](int i) {
            TDentro d(todos);
            std::optional<TDentro> ayudante;
            if (!esLlamador)
                ayudante.emplace(ayudantes);
            // The first task of each caller waits for the other caller to be inside.
            if (i == 0) {
                if (dentro.fetch_add(1) == 1)
                    juntos.Abrir();
                juntos.Esperar();
            }
        });
    };
    std::thread a(llamar), b(llamar);
    a.join();
    b.join();
    EXPECT_LE(ayudantes.Maximo(), presupuesto - 1);
    EXPECT_LE(todos.Maximo(), presupuesto + 1);
    EXPECT_EQ(e.EnUso(), 0);
}

TEST(Ejecutor, DefaultBudgetIsTheMachine) {
    EXPECT_GE(TEjecutor::NucleosDeLaMaquina(), 1);
    EXPECT_EQ(TEjecutor().Presupuesto(), TEjecutor::NucleosDeLaMaquina());
    EXPECT_EQ(TEjecutor(-2).Presupuesto(), TEjecutor::NucleosDeLaMaquina());
    EXPECT_EQ(TEjecutor::Predeterminado().Presupuesto(), TEjecutor::NucleosDeLaMaquina());
    EXPECT_EQ(&TEjecutor::Predeterminado(), &TEjecutor::Predeterminado());
    struct Caso {
        int presupuesto, maximo, hilos;
    } casos[] = {{12, 8, 8}, {3, 8, 3}, {1, 8, 1}, {5, 0, 1}, {5, -4, 1}};
    for (const Caso& c : casos)
        EXPECT_EQ(TEjecutor(c.presupuesto).Hilos(c.maximo), c.hilos)
            << c.presupuesto << " / " << c.maximo;
}
