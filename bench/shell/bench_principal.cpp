// bench-principal FILE...: the main window over each company database (made by gen-directory).
// For each file, in one run: the bare load of the company data set; opening the database until
// the grid has painted its first screen; selecting every company and the selection text;
// the selection list of every company; the recipients of "Enviar correo" for 20,000 selected
// companies with six executives; and the resident memory with the grid showing everything.
// Then, five times in turns with an anchor (every company read as text on the connections the
// program opens): opening until the first screen with the peak memory (VmHWM) of the reading, the
// first keystroke once every company arrived and a group by Estado, as min and median, with the
// load average of the machine.
#include "CarpetasBench.h"
#include "LimiteCarga.h"
#include "Medicion.h"
#include "common/uEntorno.h"
#include "common/uMyMessage.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "logging/uquilLogAuto.h"
#include "shell/fMain.h"
#include "shell/uComandoCorreo.h"
#include "shell/uComandosBase.h"
#include "shell/uCorreoEmpresas.h"
#include "widgets/uGridBandas.h"
#include "widgets/uStatusBarPaneles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

// Runs of each step measured in turns with its anchor.
constexpr int kVeces = 5;

long ResidenteMiB() {
    std::ifstream f("/proc/self/statm");
    long total = 0, res = 0;
    f >> total >> res;
    return res * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

template <class F> double Medir(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return Ms(t0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench-principal ARCHIVO...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    quil::initGlobalLog(false);
    QTemporaryDir dir;
    TPresentadorGuion guion; // no box may wait for a user
    TEntorno entorno;
    entorno.Carpetas = medicion::CarpetasPrograma(dir);
    entorno.Presentador = &guion;
    {
        TdmMain dm(entorno);
        TfrmMain v(dm, entorno);
        entorno.Compania.seleccionarPersonas = [](QWidget*, int, uint8_t& p) {
            p = 0x3F;
            return true;
        };
        int destinatarios = 0;
        v.AbridorEditorCorreo() = [&](const TPersonaSeleccionados*,
                                      const TMapaCorreos* d) -> QWidget* {
            destinatarios = d ? d->Count() : 0;
            return nullptr;
        };
        v.resize(1280, 800);
        v.show();
        QCoreApplication::processEvents();

        for (int i = 1; i < argc; ++i) {
            const QString archivo = QString::fromLocal8Bit(argv[i]);
            // warm the file cache, then the bare load
            double carga = 0, limite = 0;
            int empresas = 0;
            {
                sqlite::Database db(archivo);
                db.exec("select count(*) from Empresas where RAZON_SOCIAL is not null");
                limite = Medir([&] { medicion::LeerComoTexto(db); });
                TTablaEmpresas t(entorno);
                carga = Medir([&] { t.Abrir(db); });
                empresas = t.Count();
            }
            const long antes = ResidenteMiB();
            malloc_trim(0);
            medicion::ReiniciarPico();
            TGridBandas& g = v.Grid();
            const auto t0 = std::chrono::steady_clock::now();
            if (!v.ComandosBase().Abrir(archivo))
                std::fprintf(stderr, "no se abrió %s\n", argv[i]);
            g.viewport()->repaint();
            const double abrir = Ms(t0);
            // the total in the status bar, then every company (read in the background)
            double total = -1;
            while (dm.CargandoEmpresas() || total < 0) {
                if (total < 0 && dm.Empresas().Total() >= 0) {
                    v.BarraEstado().repaint();
                    total = Ms(t0);
                }
                if (!dm.CargandoEmpresas())
                    break;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            if (total < 0)
                total = Ms(t0);
            const double todas = Ms(t0);
            const medicion::TMemoria alCargar = medicion::Memoria();
            // the columns the grid builds in the background after opening
            const double calentamiento = Medir([&] {
                while (g.Modelo().Calentando()) {
                    QCoreApplication::processEvents();
                    usleep(2000);
                }
            });
            const long calentada = ResidenteMiB();
            const double archivoMiB = double(QFileInfo(archivo).size()) / (1024 * 1024);
            QString texto;
            const double seleccion = Medir([&] {
                v.Grid().SeleccionarTodo();
                texto = v.SeleccionadosTexto();
            });
            QString lista;
            const double listaMs = Medir([&] { lista = v.ListaSeleccionados(); });
            g.LimpiarSeleccion();
            g.Modelo().SeleccionarRango(0, std::min(20000, g.Modelo().FilasVista()) - 1);
            const double correo = Medir([&] { v.ComandoCorreo().Ejecutar(); });
            double armar = 0;
            {
                const std::vector<int> filas = g.FilasSeleccionadas();
                TMapaCorreos mapa(TTipoDireccion::tdPara);
                armar = Medir([&] {
                    ConstruirDestinatarios(dm.fdqEmpresas(), filas, {1, 2, 3, 4, 5, 6}, mapa);
                });
            }
            // "Editar" of one company: that row alone is read again
            const int64_t rowid = g.Modelo().Fuente()->Rowid(g.Modelo().Fuente()->Filas() / 2);
            const double releer = Medir([&] { v.RefrescarEmpresas(rowid); });
            // a sort, then a whole refresh of the grid (sorted, grouped, with a find text) after
            // one company changed
            TGridModelo& m = g.Modelo();
            const int razon = m.IndiceColumna(QStringLiteral("RAZON_SOCIAL"));
            const int estado = m.IndiceColumna(QStringLiteral("ESTADO"));
            const double ordenar = Medir([&] {
                g.OrdenarPor(razon, false);
                m.FilasVista();
                g.viewport()->repaint();
            });
            g.Agrupar(estado);
            g.SetTextoBusqueda(QStringLiteral("a"));
            m.FilasVista();
            dm.fdcMain().exec("update Empresas set COLONIA = 'Centro Histórico' where rowid = " +
                              std::to_string(rowid));
            g.AntesDeCambiarFuente();
            dm.ReleerEmpresa(rowid);
            const double refrescar = Medir([&] {
                g.Refrescar();
                m.FilasVista();
                g.viewport()->repaint();
            });
            g.SetTextoBusqueda(QString());
            g.LimpiarGrupos();
            g.SetOrden({});
            // the grid scrolled through to the last screen, every company selected
            v.Grid().SeleccionarTodo();
            g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
            g.viewport()->repaint();
            const long despues = ResidenteMiB();
            const double quitar = Medir([&] { v.Grid().LimpiarSeleccion(); });
            // the first keystroke in the find panel right after opening (every company read, the
            // background building of the columns just begun)
            v.ComandosBase().Cerrar();
            v.ComandosBase().Abrir(archivo);
            while (dm.CargandoEmpresas())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const double tecla = Medir([&] {
                g.SetTextoBusqueda(QStringLiteral("a"));
                m.FilasVista();
                g.viewport()->repaint();
            });
            const double tecla2 = Medir([&] {
                g.SetTextoBusqueda(QStringLiteral("al"));
                m.FilasVista();
                g.viewport()->repaint();
            });
            g.SetTextoBusqueda(QString());
            // In turns with the anchor (every company read as text on the connections the program
            // opens): opening until the first screen, with the peak memory of the reading, the
            // first keystroke once every company arrived, and a group by Estado.
            std::vector<double> anclas, primeras, teclas, grupos, picos, residentes, bases;
            for (int r = 0; r < kVeces; ++r) {
                v.ComandosBase().Cerrar();
                {
                    sqlite::Database db(archivo);
                    anclas.push_back(Medir([&] {
                        medicion::LeerComoElPrograma(db, entorno.FilasParalelo,
                                                     TdmBase::kFilasPrimeraPantalla);
                    }));
                }
                malloc_trim(0);
                bases.push_back(double(medicion::Memoria().rss) / 1024);
                medicion::ReiniciarPico();
                primeras.push_back(Medir([&] {
                    v.ComandosBase().Abrir(archivo);
                    g.viewport()->repaint();
                }));
                while (dm.CargandoEmpresas())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                const medicion::TMemoria mem = medicion::Memoria();
                picos.push_back(double(mem.pico) / 1024);
                residentes.push_back(double(mem.rss) / 1024);
                teclas.push_back(Medir([&] {
                    g.SetTextoBusqueda(QStringLiteral("a"));
                    m.FilasVista();
                    g.viewport()->repaint();
                }));
                g.SetTextoBusqueda(QString());
                m.FilasVista();
                grupos.push_back(Medir([&] {
                    g.Agrupar(estado);
                    m.FilasVista();
                    g.viewport()->repaint();
                }));
                g.LimpiarGrupos();
            }
            std::printf("%s: %d empresas\n", argv[i], empresas);
            std::printf("  carga de la maquina: %s\n", medicion::CargaMaquina().c_str());
            medicion::Imprimir("ancla: lectura como texto, mismas conexiones", anclas);
            medicion::Imprimir("abrir hasta la primera pantalla", primeras);
            medicion::Imprimir("primera tecla tras llegar todas", teclas);
            medicion::Imprimir("agrupar por Estado", grupos);
            std::printf("  memoria al abrir: VmHWM %.1f MiB (%.2f del archivo), VmRSS al "
                        "terminar %.1f MiB (%.2f), antes de abrir %.1f MiB (medianas)\n",
                        medicion::Mediana(picos), medicion::Mediana(picos) / archivoMiB,
                        medicion::Mediana(residentes), medicion::Mediana(residentes) / archivoMiB,
                        medicion::Mediana(bases));
            std::printf("  primera apertura del archivo: VmHWM %.1f MiB (%.2f del archivo), "
                        "VmRSS %.1f MiB (%.2f)\n",
                        double(alCargar.pico) / 1024, double(alCargar.pico) / 1024 / archivoMiB,
                        double(alCargar.rss) / 1024, double(alCargar.rss) / 1024 / archivoMiB);
            std::printf("  carga del conjunto sola:          %8.1f ms\n", carga);
            std::printf("  abrir hasta la primera pantalla:  %8.1f ms\n", abrir);
            std::printf("  hasta el total en la barra:       %8.1f ms\n", total);
            std::printf("  lectura como texto (limite):      %8.1f ms\n", limite);
            std::printf(
                "  hasta tener todas las empresas:   %8.1f ms (proporcion %.2f del limite)\n",
                todas, todas / limite);
            std::printf("  (columnas en segundo plano:       %8.1f ms más)\n", calentamiento);
            std::printf(
                "  memoria tras abrir y calentar: %ld MiB, archivo %.0f MiB: proporcion %.2f\n",
                calentada, archivoMiB, calentada / archivoMiB);
            std::printf("  seleccionar todo + texto:         %8.1f ms (%s)\n", seleccion,
                        texto.toUtf8().constData());
            std::printf("  ListaSeleccionados de todas:      %8.1f ms (%lld bytes)\n", listaMs,
                        qlonglong(lista.size()));
            std::printf("  Enviar correo, 20,000 x 6:        %8.1f ms (%d destinatarios)\n", correo,
                        destinatarios);
            std::printf("    (los destinatarios solos:       %8.1f ms)\n", armar);
            std::printf("  Editar: releer una empresa:       %8.1f ms\n", releer);
            std::printf("  quitar la selección:              %8.1f ms\n", quitar);
            std::printf("  ordenar por razón social:         %8.1f ms\n", ordenar);
            std::printf("  refrescar todo tras un cambio:    %8.1f ms (ordenada, agrupada, con "
                        "busqueda)\n",
                        refrescar);
            std::printf("  primera tecla al abrir:           %8.1f ms (la segunda: %.1f ms)\n",
                        tecla, tecla2);
            std::printf("  memoria residente: %ld MiB (abierta: +%ld MiB), VmHWM del proceso %.1f "
                        "MiB\n",
                        despues, despues - antes, double(medicion::Memoria().pico) / 1024);
            std::fflush(stdout);
            v.ComandosBase().Cerrar();
        }
    }
    quil::doneGlobalLog();
    return 0;
}
