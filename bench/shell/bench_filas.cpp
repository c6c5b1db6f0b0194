// bench-filas FILE...: the commands that change the selected companies, over each company
// database (made by gen-directory), in the main window shown offscreen. Each step is what a click
// runs, until the grid has painted the result: a rating, a colour and a deletion of 100 companies
// spread over the directory, a rating of 10,000, and "Eliminar correos" with the companion
// library played by a function that flips an e-mail status of 100 spread companies through its
// own connection (its own time is measured apart, to give the refresh after it returns). The view
// is sorted by the rating and grouped by state, so that the changed rows move. Each step is
// interleaved with its anchor, the full reading of the companies and the grid (what these commands
// did before): A, B, A, B..., with the minimum and the median of each, the load average before and
// after, and the resident and peak resident memory. For the ratings, the same change written to the
// database alone is measured too, after each B: the part of the step that is SQLite's.
#include "CarpetasBench.h"
#include "Medicion.h"
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "logging/uquilLogAuto.h"
#include "platform/uSQLite.h"
#include "shell/fMain.h"
#include "shell/uComandosBase.h"
#include "widgets/uGridBandas.h"
#include "widgets/uRibbonEditores.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRepeticiones = 7;

/// A size from /proc/self/status ("VmHWM:" the peak resident size, "VmRSS:" the resident one),
/// in MiB.
long MemoriaMiB(const char* clave) {
    std::ifstream f("/proc/self/status");
    std::string linea;
    const size_t n = std::strlen(clave);
    while (std::getline(f, linea))
        if (linea.compare(0, n, clave) == 0)
            return std::atol(linea.c_str() + n) / 1024;
    return 0;
}

std::string CargaMedia() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

/// Lets the grid finish the caches it builds in the background (not part of a step).
void EsperarCaches(TGridBandas& g, const TdmMain& dm) {
    while (g.Modelo().Calentando() || dm.CargandoEmpresas()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        usleep(2000);
    }
    QCoreApplication::processEvents();
}

/// `cuantas` companies spread evenly over the shown order's source rows.
std::vector<int64_t> Repartidas(TGridBandas& g, int cuantas, int desplazamiento) {
    const TGridFuente* f = g.Modelo().Fuente();
    std::vector<int64_t> r;
    const int n = f->Filas();
    for (int i = 0; i < cuantas && i < n; ++i)
        r.push_back(f->Rowid(int((int64_t(i) * n / cuantas + desplazamiento) % n)));
    return r;
}

struct TPaso {
    const char* nombre;
    int cuantas;
    std::function<void(int)> clic; // run k
    // The same change written to the database alone (no reading again), to tell the two apart.
    std::function<void(int, const std::vector<int64_t>&)> base;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench-filas ARCHIVO...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    quil::initGlobalLog(false);
    QTemporaryDir dir;
    TPresentadorGuion guion; // the deletion's question is answered Yes
    TEntorno entorno;
    entorno.Carpetas = medicion::CarpetasPrograma(dir);
    entorno.Presentador = &guion;
    {
        TdmMain dm(entorno);
        TfrmMain v(dm, entorno);
        v.resize(1280, 800);
        v.show();
        QCoreApplication::processEvents();

        for (int i = 1; i < argc; ++i) {
            // The deletions change the file: each run works on a copy.
            const QString copia = dir.filePath(QStringLiteral("copia%1.sdb").arg(i));
            QFile::remove(copia);
            if (!QFile::copy(QString::fromLocal8Bit(argv[i]), copia)) {
                std::fprintf(stderr, "no se copió %s\n", argv[i]);
                return 1;
            }
            if (!v.ComandosBase().Abrir(copia)) {
                std::fprintf(stderr, "no se abrió %s\n", argv[i]);
                return 1;
            }
            TGridBandas& g = v.Grid();
            TGridModelo& m = g.Modelo();
            EsperarCaches(g, dm);
            const std::string cargaAntes = CargaMedia();
            const int empresas = dm.fdqEmpresas().Count();
            g.Agrupar(m.IndiceColumna(QStringLiteral("ESTADO")));
            g.OrdenarPor(m.IndiceColumna(QStringLiteral("Calificacion")));
            g.ExpandirTodo(true);
            g.viewport()->repaint();
            EsperarCaches(g, dm);

            // The companion library's call: the selected companies' first address status is
            // flipped on a connection of its own.
            std::vector<double> biblioteca;
            entorno.Compania.cambiarEmailStatus = [&](QWidget*, const QString& base,
                                                      const QString&) {
                const std::vector<int64_t> r = g.RowidsSeleccionados();
                biblioteca.push_back(medicion::Ms([&] {
                    sqlite::Database propia(base);
                    std::string sql =
                        "update Empresas set EJECUTIVO_EMAIL_STATUS_1 = "
                        "(coalesce(EJECUTIVO_EMAIL_STATUS_1, 1) = 0) where rowid in (";
                    for (size_t j = 0; j < r.size(); ++j) {
                        if (j)
                            sql += ',';
                        sql += std::to_string(r[j]);
                    }
                    propia.exec(sql + ")");
                }));
                return true;
            };
            const TPaso pasos[] = {
                {"calificar 100", 100, [&](int k) { v.SelectorCalificacion().Elegir(1 + k % 5); },
                 [&](int k, const std::vector<int64_t>& r) {
                     dm.Empresas().CalificarEmpresas(r, 1 + (k + 1) % 5);
                 }},
                {"colorear 100",
                 100,
                 [&](int k) {
                     v.SelectorColor().Elegir(k % 2 ? QColor(255, 0, 0) : QColor(0, 0, 255));
                 },
                 {}},
                {"eliminar 100",
                 100,
                 [&](int) {
                     guion.Responder(mb::IdYes);
                     v.Accion(QStringLiteral("Eliminar"))->trigger();
                 },
                 {}},
                {"calificar 10,000", 10000,
                 [&](int k) { v.SelectorCalificacion().Elegir(1 + (k + 2) % 5); },
                 [&](int k, const std::vector<int64_t>& r) {
                     dm.Empresas().CalificarEmpresas(r, 1 + (k + 3) % 5);
                 }},
                {"eliminar correos 100",
                 100,
                 [&](int) {
                     guion.Limpiar();
                     v.Accion(QStringLiteral("Eliminar correos"))->trigger();
                 },
                 {}},
            };
            std::printf("%s: %d empresas (carga media antes: %s)\n", argv[i], empresas,
                        cargaAntes.c_str());
            for (const TPaso& p : pasos) {
                std::vector<double> paso, ancla, base;
                biblioteca.clear();
                for (int k = 0; k < kRepeticiones; ++k) {
                    // A: the full reading of the companies and the grid.
                    ancla.push_back(medicion::Ms([&] {
                        v.RefrescarEmpresas();
                        m.FilasVista();
                        g.viewport()->repaint();
                    }));
                    EsperarCaches(g, dm);
                    // B: the command on a selection made beforehand.
                    g.LimpiarSeleccion();
                    g.SeleccionarRowids(Repartidas(g, p.cuantas, k * 7));
                    QCoreApplication::processEvents();
                    paso.push_back(medicion::Ms([&] {
                        p.clic(k);
                        m.FilasVista();
                        g.viewport()->repaint();
                    }));
                    EsperarCaches(g, dm);
                    // C: the database alone (the next A reads the companies again).
                    if (p.base) {
                        const std::vector<int64_t> r = g.RowidsSeleccionados();
                        base.push_back(medicion::Ms([&] { p.base(k, r); }));
                    }
                }
                std::printf("  %-20s min %8.1f ms  mediana %8.1f ms   | ancla (lectura completa) "
                            "min %8.1f ms  mediana %8.1f ms\n",
                            p.nombre, medicion::Mejor(paso), medicion::Mediana(paso),
                            medicion::Mejor(ancla), medicion::Mediana(ancla));
                if (!base.empty())
                    std::printf("  %-20s (de ello, la escritura en la base sola: min %.1f ms, "
                                "mediana %.1f ms)\n",
                                "", medicion::Mejor(base), medicion::Mediana(base));
                if (!biblioteca.empty() && biblioteca.size() == paso.size()) {
                    std::vector<double> refresco;
                    for (size_t j = 0; j < paso.size(); ++j)
                        refresco.push_back(paso[j] - biblioteca[j]);
                    // The comparison of the statuses alone (nothing differs any more).
                    std::vector<double> comparacion;
                    for (int k = 0; k < kRepeticiones; ++k)
                        comparacion.push_back(
                            medicion::Ms([&] { dm.EmpresasConEstadoCorreoCambiado(); }));
                    std::printf("  %-20s (de ello, la biblioteca: min %.1f ms, mediana %.1f ms; "
                                "el refresco tras ella: min %.1f ms, mediana %.1f ms; la "
                                "comparación de los estados sola: min %.1f ms, mediana %.1f ms)\n",
                                "", medicion::Mejor(biblioteca), medicion::Mediana(biblioteca),
                                medicion::Mejor(refresco), medicion::Mediana(refresco),
                                medicion::Mejor(comparacion), medicion::Mediana(comparacion));
                }
                std::fflush(stdout);
            }
            std::printf("  carga media después: %s; memoria residente %ld MiB (VmHWM %ld MiB)\n",
                        CargaMedia().c_str(), MemoriaMiB("VmRSS:"), MemoriaMiB("VmHWM:"));
            std::fflush(stdout);
            g.LimpiarGrupos();
            g.SetOrden({});
            v.ComandosBase().Cerrar();
        }
    }
    quil::doneGlobalLog();
    return 0;
}
