#pragma once
// Timing and memory helpers shared by the benchmark programs: a step measured in turns with its
// anchor (a plain piece of work of the same kind, so that a loaded machine shows in both), the
// load average of the machine, and the resident memory with its peak.
#include <QElapsedTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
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

/// The machine's load averages over 1, 5 and 15 minutes, as the system gives them.
inline std::string CargaMaquina() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

/// The resident memory of this process and its peak since the start or the last
/// `ReiniciarPico`, in KiB (VmRSS, VmHWM).
struct TMemoria {
    long rss = -1;
    long pico = -1;
};

inline TMemoria Memoria() {
    std::ifstream f("/proc/self/status");
    TMemoria m;
    std::string linea;
    while (std::getline(f, linea)) {
        if (linea.rfind("VmRSS:", 0) == 0)
            m.rss = std::stol(linea.substr(6));
        else if (linea.rfind("VmHWM:", 0) == 0)
            m.pico = std::stol(linea.substr(6));
    }
    return m;
}

/// Starts the peak again from the resident memory now; false when the system cannot.
inline bool ReiniciarPico() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return bool(f);
}

/// The times of a step and of its anchor, run in turns.
struct TSerie {
    std::vector<double> ancla;
    std::vector<double> medida;
};

/// Runs the anchor and the step in turns (anchor, step, anchor, step...), `veces` each, and
/// returns their milliseconds. Each function returns its own milliseconds, so that it can leave
/// out what it prepares.
inline TSerie Alternar(int veces, const std::function<double()>& ancla,
                       const std::function<double()>& medida) {
    TSerie s;
    for (int i = 0; i < veces; ++i) {
        s.ancla.push_back(ancla());
        s.medida.push_back(medida());
    }
    return s;
}

/// One line: min and median of a series of runs.
inline void Imprimir(const char* nombre, const std::vector<double>& v, const char* nota = "") {
    std::printf("  %-44s min %9.1f ms  mediana %9.1f ms  (%zu veces)%s\n", nombre, Mejor(v),
                Mediana(v), v.size(), nota);
    std::fflush(stdout);
}

/// The step and its anchor, and the ratio of their medians.
inline void Imprimir(const char* nombre, const char* ancla, const TSerie& s) {
    Imprimir(ancla, s.ancla);
    Imprimir(nombre, s.medida);
    std::printf("  %-44s %.2f (min %.2f)\n", "  proporcion de medianas con el ancla",
                Mediana(s.medida) / std::max(1e-9, Mediana(s.ancla)),
                Mejor(s.medida) / std::max(1e-9, Mejor(s.ancla)));
    std::fflush(stdout);
}

} // namespace medicion
