#pragma once
// Whether work grows linearly with its input: the time of a large case against a small one,
// without an absolute figure. The time counted is the processor time of this process, so that
// other programs taking the machine's cores do not count; the two cases run in turns, so that
// what a busy machine still costs (shared caches, memory bandwidth) slows both alike, and the
// best run of each is compared.
#include <time.h>

#include <algorithm>

namespace testsupport {

/// Processor time this process has used, in milliseconds.
inline double MsDeProcesador() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// How many times longer the best run of `AMucho` takes than the best run of `APoco` (counted as
/// at least 1 ms), over `AVeces` turns of each.
template <class FPoco, class FMucho>
double Crecimiento(FPoco&& APoco, FMucho&& AMucho, int AVeces = 5) {
    auto ms = [](auto& f) {
        const double inicio = MsDeProcesador();
        f();
        return MsDeProcesador() - inicio;
    };
    double poco = 1e300, mucho = 1e300;
    for (int i = 0; i < AVeces; ++i) {
        poco = std::min(poco, ms(APoco));
        mucho = std::min(mucho, ms(AMucho));
    }
    return mucho / std::max(poco, 1.0);
}

} // namespace testsupport
