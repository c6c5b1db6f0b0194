#pragma once
// The grid's work spread over a few threads of the program's runner: a loop over independent
// tasks and a sort.
#include "platform/uEjecutor.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace gridmodelo {

/// Threads worth splitting the grid's work into: the runner's budget, at least 1, at most 8.
int HilosDisponibles(const TEjecutor& e);

/// Runs f(i) for i in [0, n) on a few threads of `e` (one unless `paralelo`); an exception of
/// any task is raised again here.
void Paralelo(TEjecutor& e, int n, bool paralelo, const std::function<void(int)>& f);

// Sorts in a few threads: each sorts a slice, then neighbouring slices are merged.
template <class T, class Cmp>
void OrdenarParalelo(TEjecutor& e, std::vector<T>& v, Cmp cmp, bool paralelo) {
    const int trozos = paralelo ? HilosDisponibles(e) : 1;
    if (trozos <= 1 || v.size() < 65536) {
        std::sort(v.begin(), v.end(), cmp);
        return;
    }
    std::vector<size_t> cortes;
    for (int t = 0; t <= trozos; ++t)
        cortes.push_back(v.size() * size_t(t) / size_t(trozos));
    Paralelo(e, trozos, true, [&](int t) {
        std::sort(v.begin() + ptrdiff_t(cortes[size_t(t)]),
                  v.begin() + ptrdiff_t(cortes[size_t(t) + 1]), cmp);
    });
    while (cortes.size() > 2) {
        std::vector<size_t> siguientes;
        const int pares = int(cortes.size() - 1) / 2;
        Paralelo(e, pares, true, [&](int k) {
            const size_t a = cortes[size_t(2 * k)], m = cortes[size_t(2 * k + 1)],
                         b = cortes[size_t(2 * k + 2)];
            std::inplace_merge(v.begin() + ptrdiff_t(a), v.begin() + ptrdiff_t(m),
                               v.begin() + ptrdiff_t(b), cmp);
        });
        for (size_t k = 0; k < cortes.size(); k += 2)
            siguientes.push_back(cortes[k]);
        if (siguientes.back() != cortes.back())
            siguientes.push_back(cortes.back());
        cortes.swap(siguientes);
    }
}

} // namespace gridmodelo
