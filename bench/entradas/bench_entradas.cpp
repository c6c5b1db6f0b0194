// bench-entradas: what each hostile input costs the program, in time and peak memory.
//
//   bench-entradas [NAME ...]      every case (or the named ones), 3 runs each
//
// For each case the program starts itself three times: once to make the input (--preparar),
// then once per run to measure the step (--medir), each in its own process, which reports its
// wall time and its VmHWM (peak resident memory) from /proc. An idle process (the application
// object alone) is measured first: "over idle" is the step's own peak. The goal of every case is
// to end (read or refused) within 1 s and 200 MB.
#include "Medicion.h"
#include "RegistroEntradas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace entradas {

QString CarpetaPrograma() {
    return QStringLiteral(TARVEX_BENCH_BIN_DIR "/");
}

QString CarpetaFuentes() {
    return QStringLiteral(TARVEX_BENCH_SOURCE_DIR);
}

bool Python(const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("/usr/bin/python3"), argumentos);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit &&
           p.exitCode() == 0;
}

} // namespace entradas

namespace {

long VmHWMkB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

const entradas::TCaso* Buscar(const QString& nombre) {
    for (const entradas::TCaso& c : entradas::Casos())
        if (nombre == QLatin1String(c.nombre))
            return &c;
    return nullptr;
}

/// The child's side: prepares or measures one case; prints "ms kB result".
int Hijo(const QString& accion, const QString& nombre, const QString& carpeta) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    const entradas::TCaso* caso = Buscar(nombre);
    if (accion == QLatin1String("--vacio")) {
        std::printf("RESULT 0 %ld ok\n", VmHWMkB());
        return 0;
    }
    if (!caso)
        return 2;
    if (accion == QLatin1String("--preparar")) {
        caso->preparar(carpeta);
        return 0;
    }
    QElapsedTimer t;
    t.start();
    std::string resultado = "leido";
    try {
        caso->medir(carpeta);
    } catch (const std::exception& e) {
        resultado = std::string("rechazado: ") + e.what();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    for (char& ch : resultado)
        if (ch == '\n')
            ch = ' ';
    std::printf("RESULT %.1f %ld %s\n", ms, VmHWMkB(), resultado.c_str());
    return 0;
}

struct TMedida {
    double ms = -1;
    long kB = -1;
    QString resultado;
};

TMedida Correr(const QString& programa, const QStringList& args, const QString& home) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(programa, args);
    TMedida m;
    // A step that does not end in two minutes is reported as such (the goal is one second).
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        m.resultado = QStringLiteral("no terminó en 120 s");
        return m;
    }
    for (const QByteArray& linea : p.readAllStandardOutput().split('\n'))
        if (linea.startsWith("RESULT ")) {
            const QList<QByteArray> partes = linea.mid(7).split(' ');
            m.ms = partes.value(0).toDouble();
            m.kB = partes.value(1).toLong();
            m.resultado = QString::fromUtf8(linea.mid(7 + partes.value(0).size() + 1 +
                                                     partes.value(1).size() + 1));
        }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        m.resultado = QStringLiteral("terminó mal (código %1)").arg(p.exitCode());
    return m;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1].startsWith(QLatin1String("--")))
        return Hijo(args[1], args.value(2), args.value(3));

    QStringList nombres = args.mid(1);
    if (nombres.isEmpty())
        for (const entradas::TCaso& c : entradas::Casos())
            nombres << QString::fromUtf8(c.nombre);
    const QString programa = app.applicationFilePath();
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Documents"));

    const TMedida vacio = Correr(programa, {QStringLiteral("--vacio")}, home.path());
    std::printf("idle process: %.1f MB peak\n\n", double(vacio.kB) / 1024);
    std::printf("%-34s %10s %10s %10s %11s  %s\n", "case", "min ms", "median ms", "peak MB",
                "over idle", "result");
    int fuera = 0;
    for (const QString& nombre : nombres) {
        if (!Buscar(nombre)) {
            std::printf("%-34s unknown case\n", qPrintable(nombre));
            fuera++;
            continue;
        }
        QTemporaryDir carpeta;
        Correr(programa, {QStringLiteral("--preparar"), nombre, carpeta.path()}, home.path());
        std::vector<double> tiempos;
        long kB = 0;
        QString resultado;
        for (int i = 0; i < 3; ++i) {
            const TMedida m = Correr(programa, {QStringLiteral("--medir"), nombre, carpeta.path()},
                                     home.path());
            tiempos.push_back(m.ms < 0 ? 1e9 : m.ms);
            kB = std::max(kB, m.kB);
            resultado = m.resultado;
            if (m.ms < 0)
                break;
        }
        const double sobre = double(kB - vacio.kB) / 1024;
        const bool ok = medicion::Mejor(tiempos) <= 1000 && sobre <= 200;
        if (!ok)
            fuera++;
        std::printf("%-34s %10.1f %10.1f %10.1f %11.1f  %s%s\n", qPrintable(nombre),
                    medicion::Mejor(tiempos), medicion::Mediana(tiempos), double(kB) / 1024, sobre,
                    ok ? "" : "[PAST THE GOAL] ", qPrintable(resultado.left(110)));
    }
    std::printf("\ngoal: each step ends within 1 s and 200 MB over idle; %d case(s) past it\n",
                fuera);
    return 0;
}
