#pragma once
// Timing helpers shared by the benchmark programs.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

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

/// The machine's load average as /proc/loadavg gives it (1, 5 and 15 minutes), or "?".
inline QString CargaMaquina() {
    QFile f("/proc/loadavg");
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> campos = f.readAll().split(' ');
    if (campos.size() < 3)
        return "?";
    return QString::fromLatin1(campos[0] + " " + campos[1] + " " + campos[2]);
}

/// One size of /proc/self/status in kB ("VmRSS:" the resident set, "VmHWM:" its peak), or -1.
inline long MemoriaProcesoKB(const char* ACampo) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : status.readAll().split('\n'))
        if (linea.startsWith(ACampo))
            return linea.mid(int(qstrlen(ACampo))).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace medicion
