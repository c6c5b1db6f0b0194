#pragma once
// The program's one runner of worker threads, with one thread budget for the whole program.
//
// A job is a set of tasks tarea(0) .. tarea(n - 1), independent of each other, taken in order by
// the threads the job has. It has one thread that is always its own: for `Ejecutar` (fork-join)
// the calling thread, which works on its own tasks and returns when every task has run; for
// `Lanzar` (in the background) one thread started for it, which stands in for its caller. More
// threads join a job only while the budget has room: the threads at work on the runner's jobs
// (every job's own thread, its helpers, a caller inside `Ejecutar`) never pass the budget by a
// thread the runner adds. A task that calls `Ejecutar` itself runs the inner job on the thread it
// already has, so nested jobs never go past the budget, and a job that finds the budget spent runs
// on its own thread alone. Nothing ever waits for the budget, so nothing can deadlock on it.
//
// Cancellation is the tasks' own (a flag they read); the runner starts every task of a job.
// Standard library only.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TEjecutor {
    // What the threads of one job share: the tasks, the next one to take, the first error.
    struct TReparto;

public:
    /// A runner with a budget of `AHilos` threads; below 1: the machine's cores.
    explicit TEjecutor(int AHilos = 0);
    /// Every job of the runner must have ended (their handles waited for) before it goes.
    ~TEjecutor();
    TEjecutor(const TEjecutor&) = delete;
    TEjecutor& operator=(const TEjecutor&) = delete;

    /// The runner of the units no one handed one: the machine's budget, for the whole run.
    static TEjecutor& Predeterminado();
    /// The machine's cores (at least 1).
    static int NucleosDeLaMaquina();

    /// The most threads at work at once.
    int Presupuesto() const { return FPresupuesto; }
    /// The threads at work on the runner's jobs now.
    int EnUso() const { return FEnUso.load(); }
    /// The threads worth splitting work into: the budget, at most `AMaximo` (at least 1).
    int Hilos(int AMaximo) const;

    /// Runs tarea(i) for every i in [0, n) on the calling thread and, while the budget has room,
    /// on up to `AHilosMaximos - 1` more (below 1: as many as the budget); returns when every
    /// task has run. Every task runs even when one fails; the first exception is raised again
    /// here.
    void Ejecutar(int n, const std::function<void(int)>& tarea, int AHilosMaximos = 0);

    /// A job in the background: its handle waits for it and gives its first error.
    class TTrabajo {
    public:
        /// Waits for every task.
        ~TTrabajo();
        TTrabajo(const TTrabajo&) = delete;
        TTrabajo& operator=(const TTrabajo&) = delete;

        /// Waits for every task (again: nothing).
        void Esperar();
        /// True once every task has run.
        bool Terminado() const;
        /// The first exception a task raised (after `Esperar`), or none.
        std::exception_ptr Error() const;
        /// The threads the job was given (at least 1; none for a job without tasks).
        int Hilos() const { return int(FHilos.size()); }

    private:
        friend class TEjecutor;
        TTrabajo() = default;
        std::shared_ptr<TReparto> FReparto;
        std::vector<std::thread> FHilos;
    };

    /// Starts tarea(i) for every i in [0, n) on a thread of its own and, while the budget has
    /// room, on up to `AHilosMaximos - 1` more (below 1: as many as the budget), and returns at
    /// once. A task's exception is kept for `TTrabajo::Error`. Raises std::system_error when not
    /// even the job's own thread can be started (nothing has run then).
    std::unique_ptr<TTrabajo> Lanzar(int n, std::function<void(int)> tarea, int AHilosMaximos = 0);

private:
    // Takes up to `k` threads within the budget; returns how many it took.
    int Tomar(int k);
    void Devolver(int k);
    // The threads to start for a job of `n` tasks asked to use at most `AHilosMaximos`.
    int Pedidos(int n, int AHilosMaximos) const;
    // Runs tasks of `r` until none is left, as a thread at work on this runner.
    void Trabajar(TReparto& r);

    const int FPresupuesto;
    std::atomic<int> FEnUso{0};
};
