#pragma once
// Whether work grows linearly with its input: the time of a large case against a small one,
// without an absolute figure. The two cases run in turns, so that a machine busy with other work
// slows both alike, and the best run of each is compared.
#include <QElapsedTimer>

#include <algorithm>

namespace testsupport {

/// How many times longer the best run of `AMucho` takes than the best run of `APoco` (counted as
/// at least 1 ms), over `AVeces` turns of each.
template <class FPoco, class FMucho>
double Crecimiento(FPoco&& APoco, FMucho&& AMucho, int AVeces = 5) {
    auto ms = [](auto& f) {
        QElapsedTimer t;
        t.start();
        f();
        return double(t.nsecsElapsed()) / 1e6;
    };
    double poco = 1e300, mucho = 1e300;
    for (int i = 0; i < AVeces; ++i) {
        poco = std::min(poco, ms(APoco));
        mucho = std::min(mucho, ms(AMucho));
    }
    return mucho / std::max(poco, 1.0);
}

} // namespace testsupport
