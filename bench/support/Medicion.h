#pragma once
// Timing helpers shared by the benchmark programs.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace medicion {

/// Milliseconds that `f` takes.
inline double Ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

/// The best of several runs.
inline double Mejor(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

/// The median of several runs.
inline double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace medicion
