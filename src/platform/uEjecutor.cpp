/*
 * Keeps the thread budget in FEnUso: Tomar reserves helpers with a compare-exchange that never
 * waits, and Devolver gives them back. Ejecutar and Lanzar both fill a TReparto whose threads pull
 * task indices from one atomic counter in Trabajar. A thread-local chain of frames records which
 * runners the current thread already works for, so a nested Ejecutar does not count it twice. The
 * first exception is kept under a mutex and is either raised again by Ejecutar or read through
 * TTrabajo::Error.
 */
#include "platform/uEjecutor.h"

#include <algorithm>
#include <mutex>
#include <system_error>

struct TEjecutor::TReparto {
    int n = 0;
    // Lanzar moves its task in here so that tarea points into the shared block, which lives as
    // long as its threads. Ejecutar points at the caller's function instead, since it returns only
    // after every thread has finished.
    std::function<void(int)> propia; // a background job keeps its tasks
    const std::function<void(int)>* tarea = nullptr;
    std::atomic<int> siguiente{0};
    std::atomic<int> hechas{0};
    std::mutex mError;
    std::exception_ptr error;
};

namespace {

// The runners whose jobs the current thread is at work on, innermost first: a job started from
// inside a task of the same runner runs on the thread already counted.
struct TMarco {
    const TEjecutor* ejecutor;
    const TMarco* anterior;
};
// Each TEnTrabajo pushes a frame that lives on its own stack and pops it in its destructor, so the
// chain always mirrors the nesting of Trabajar calls.
thread_local const TMarco* tMarcos = nullptr;

bool AlServicioDe(const TEjecutor* e) {
    for (const TMarco* m = tMarcos; m; m = m->anterior)
        if (m->ejecutor == e)
            return true;
    return false;
}

class TEnTrabajo {
public:
    explicit TEnTrabajo(const TEjecutor* e) : FMarco{e, tMarcos} { tMarcos = &FMarco; }
    ~TEnTrabajo() { tMarcos = FMarco.anterior; }
    TEnTrabajo(const TEnTrabajo&) = delete;
    TEnTrabajo& operator=(const TEnTrabajo&) = delete;

private:
    TMarco FMarco;
};

} // namespace

TEjecutor::TEjecutor(int AHilos) : FPresupuesto(AHilos >= 1 ? AHilos : NucleosDeLaMaquina()) {}

TEjecutor::~TEjecutor() = default;

TEjecutor& TEjecutor::Predeterminado() {
    static TEjecutor ejecutor;
    return ejecutor;
}

int TEjecutor::NucleosDeLaMaquina() {
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int TEjecutor::Hilos(int AMaximo) const {
    // For example, a budget of 8 with AMaximo 3 gives 3, and AMaximo 0 gives 1.
    return std::clamp(FPresupuesto, 1, std::max(1, AMaximo));
}

int TEjecutor::Tomar(int k) {
    int usados = FEnUso.load();
    for (;;) {
        // With a budget of 4, 3 in use and k = 5, it takes 1; with 4 in use it takes 0. On a lost
        // race compare_exchange_weak reloads usados and the loop tries again.
        const int libres = std::min(k, FPresupuesto - usados);
        if (libres <= 0)
            return 0;
        if (FEnUso.compare_exchange_weak(usados, usados + libres))
            return libres;
    }
}

void TEjecutor::Devolver(int k) {
    FEnUso.fetch_sub(k);
}

int TEjecutor::Pedidos(int n, int AHilosMaximos) const {
    const int maximo = AHilosMaximos >= 1 ? AHilosMaximos : FPresupuesto;
    // For example, n = 3 with no maximum on a budget of 8 gives 3. The result includes the job's
    // own thread, hence the "- 1" at the callers.
    return std::max(1, std::min(n, maximo));
}

void TEjecutor::Trabajar(TReparto& r) {
    const TEnTrabajo marco(this);
    for (;;) {
        // fetch_add hands each index to exactly one thread. hechas also counts tasks that threw,
        // so Terminado stays reachable.
        const int i = r.siguiente.fetch_add(1);
        if (i >= r.n)
            return;
        try {
            (*r.tarea)(i);
        } catch (...) {
            std::lock_guard<std::mutex> g(r.mError);
            if (!r.error)
                r.error = std::current_exception();
        }
        r.hechas.fetch_add(1);
    }
}

void TEjecutor::Ejecutar(int n, const std::function<void(int)>& tarea, int AHilosMaximos) {
    if (n <= 0)
        return;
    TReparto r;
    r.n = n;
    r.tarea = &tarea;
    // The caller works on its tasks whatever the budget; it counts unless it is already one of
    // this runner's threads.
    const bool propio = !AlServicioDe(this);
    if (propio)
        FEnUso.fetch_add(1);
    const int ayudantes = n > 1 ? Tomar(Pedidos(n, AHilosMaximos) - 1) : 0;
    std::vector<std::thread> hilos;
    hilos.reserve(size_t(ayudantes));
    try {
        for (int h = 0; h < ayudantes; ++h)
            hilos.emplace_back([this, &r] {
                Trabajar(r);
                Devolver(1);
            });
    } catch (const std::system_error&) {
        // The threads that could not be started go back; the others and the caller do the work.
    }
    // Reservations for helpers that failed to start go back before the caller's own work begins.
    Devolver(ayudantes - int(hilos.size()));
    Trabajar(r);
    for (auto& h : hilos)
        h.join();
    if (propio)
        Devolver(1);
    if (r.error)
        std::rethrow_exception(r.error);
}

std::unique_ptr<TEjecutor::TTrabajo> TEjecutor::Lanzar(int n, std::function<void(int)> tarea,
                                                       int AHilosMaximos) {
    auto r = std::make_shared<TReparto>();
    r->n = std::max(0, n);
    r->propia = std::move(tarea);
    r->tarea = &r->propia;
    std::unique_ptr<TTrabajo> trabajo(new TTrabajo);
    trabajo->FReparto = r;
    if (r->n == 0)
        return trabajo;
    // The job's own thread counts whatever the budget; the others only within it.
    FEnUso.fetch_add(1);
    const int ayudantes = r->n > 1 ? Tomar(Pedidos(r->n, AHilosMaximos) - 1) : 0;
    const int hilos = 1 + ayudantes;
    trabajo->FHilos.reserve(size_t(hilos));
    try {
        for (int h = 0; h < hilos; ++h)
            trabajo->FHilos.emplace_back([this, r] {
                Trabajar(*r);
                Devolver(1);
            });
    } catch (const std::system_error&) {
        // Reservations for threads that never started go back. If none started, the error
        // propagates and nothing has run.
        Devolver(hilos - int(trabajo->FHilos.size()));
        if (trabajo->FHilos.empty())
            throw;
    }
    return trabajo;
}

TEjecutor::TTrabajo::~TTrabajo() {
    Esperar();
}

void TEjecutor::TTrabajo::Esperar() {
    for (auto& h : FHilos)
        if (h.joinable())
            h.join();
}

bool TEjecutor::TTrabajo::Terminado() const {
    return FReparto->hechas.load() >= FReparto->n;
}

std::exception_ptr TEjecutor::TTrabajo::Error() const {
    std::lock_guard<std::mutex> g(FReparto->mError);
    return FReparto->error;
}
