#include "uGridParalelo.h"

namespace gridmodelo {

int HilosDisponibles(const TEjecutor& e) {
    return e.Hilos(8);
}

void Paralelo(TEjecutor& e, int n, bool paralelo, const std::function<void(int)>& f) {
    // On one thread the tasks run in order and the first exception ends the loop.
    if (!paralelo || n <= 1) {
        for (int i = 0; i < n; ++i)
            f(i);
        return;
    }
    e.Ejecutar(n, f, HilosDisponibles(e));
}

} // namespace gridmodelo
