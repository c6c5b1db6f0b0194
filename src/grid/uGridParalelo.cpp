#include "uGridParalelo.h"

namespace gridmodelo {

int HilosDisponibles(const TEjecutor& e) {
    return e.Hilos(8);
}

void Paralelo(TEjecutor& e, int n, bool paralelo, const std::function<void(int)>& f) {
    e.Ejecutar(n, f, paralelo ? HilosDisponibles(e) : 1);
}

} // namespace gridmodelo
