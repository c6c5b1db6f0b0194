// bench-carga [-n VECES] FILE...: loads the company data set from each database the way the
// program opens it (the first screen now, the rest in the background, then every row taken),
// and the plain load (Abrir), each in turns with its anchor: a read loop over the same rows and
// columns, every column as text, on the connections the program opens for that directory.
// Prints min and median of each (at least 5 runs each), the load average before and after, and
// per load the peak resident memory (VmHWM, started again before each run) beside the resident
// memory after it, against the database file's size.
#include "LimiteCarga.h"
#include "Medicion.h"
#include "common/uEntorno.h"
#include "data/uTablaEmpresas.h"
#include "platform/uSQLite.h"

#include <QFileInfo>
#include <QString>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The rows the program reads before the rest goes to the background (TdmBase's first screen).
constexpr int kPrimeraPantalla = 200;

struct TPicos {
    std::vector<double> pico;    ///< VmHWM during the load, MiB
    std::vector<double> despues; ///< VmRSS with the data set loaded, MiB
    std::vector<double> base;    ///< VmRSS before the load, MiB
};

void ImprimirMemoria(const char* nombre, const TPicos& p, double archivoMiB) {
    const double pico = medicion::Mediana(p.pico), despues = medicion::Mediana(p.despues),
                 base = medicion::Mediana(p.base);
    std::printf("  %-44s VmHWM %7.1f MiB (%.2f del archivo)  VmRSS despues %7.1f MiB (%.2f)  "
                "antes %6.1f MiB\n",
                nombre, pico, pico / archivoMiB, despues, despues / archivoMiB, base);
    std::printf("  %-44s pico menos antes %.2f del archivo; max VmHWM %.1f MiB\n", "",
                (pico - base) / archivoMiB, *std::max_element(p.pico.begin(), p.pico.end()));
}

} // namespace

int main(int argc, char** argv) {
    int veces = 5;
    int primero = 1;
    if (argc > 2 && std::strcmp(argv[1], "-n") == 0) {
        veces = std::max(5, std::atoi(argv[2]));
        primero = 3;
    }
    if (argc <= primero) {
        std::fprintf(stderr, "uso: bench-carga [-n VECES] ARCHIVO...\n");
        return 2;
    }
    const TEntorno entorno{};
    std::printf("carga de la maquina al empezar: %s\n", medicion::CargaMaquina().c_str());
    if (!medicion::ReiniciarPico())
        std::printf("(el pico de memoria no se puede reiniciar: VmHWM es el del proceso)\n");
    for (int i = primero; i < argc; ++i) {
        const QString archivo = QString::fromLocal8Bit(argv[i]);
        const double archivoMiB = double(QFileInfo(archivo).size()) / (1024 * 1024);
        sqlite::Database db(archivo);
        // Warm the file cache so that every run reads from memory.
        db.exec("select count(*) from Empresas where RAZON_SOCIAL is not null");
        medicion::LeerComoElPrograma(db, entorno.FilasParalelo, kPrimeraPantalla);

        int empresas = 0;
        size_t texto = 0, reservados = 0;
        std::vector<double> primeraPantalla;
        TPicos picosFondo, picosAbrir;
        auto anclaDe = [&](int primeras) {
            return [&, primeras] {
                return medicion::Ms(
                    [&] { medicion::LeerComoElPrograma(db, entorno.FilasParalelo, primeras); });
            };
        };
        auto medirMemoria = [](TPicos& p, const std::function<double()>& carga) {
            malloc_trim(0);
            p.base.push_back(double(medicion::Memoria().rss) / 1024);
            medicion::ReiniciarPico();
            const double ms = carga();
            const medicion::TMemoria m = medicion::Memoria();
            p.pico.push_back(double(m.pico) / 1024);
            p.despues.push_back(double(m.rss) / 1024);
            return ms;
        };
        // As the program opens a directory: the first screen, then every row in the background.
        const medicion::TSerie fondo = medicion::Alternar(veces, anclaDe(kPrimeraPantalla), [&] {
            auto t = std::make_unique<TTablaEmpresas>(entorno);
            const double ms = medirMemoria(picosFondo, [&] {
                return medicion::Ms([&] {
                    primeraPantalla.push_back(
                        medicion::Ms([&] { t->AbrirEnSegundoPlano(db, kPrimeraPantalla, [] {}); }));
                    t->TerminarCarga();
                });
            });
            empresas = t->Count();
            texto = t->BytesTexto();
            reservados = t->BytesReservados();
            return ms;
        });
        const medicion::TSerie abrir = medicion::Alternar(veces, anclaDe(0), [&] {
            auto t = std::make_unique<TTablaEmpresas>(entorno);
            return medirMemoria(picosAbrir, [&] { return medicion::Ms([&] { t->Abrir(db); }); });
        });

        std::printf("\n%s: %d empresas, archivo %.1f MiB\n", argv[i], empresas, archivoMiB);
        std::printf("  carga de la maquina: %s\n", medicion::CargaMaquina().c_str());
        medicion::Imprimir("primera pantalla (AbrirEnSegundoPlano)", primeraPantalla);
        medicion::Imprimir("abrir como el programa, hasta tener todas",
                           "ancla: lectura como texto, mismas conexiones", fondo);
        medicion::Imprimir("Abrir (sin segundo plano)",
                           "ancla: lectura como texto, mismas conexiones", abrir);
        ImprimirMemoria("memoria, como el programa:", picosFondo, archivoMiB);
        ImprimirMemoria("memoria, Abrir:", picosAbrir, archivoMiB);
        std::printf("  texto guardado: %.0f bytes por empresa; reservado por el conjunto: %.0f "
                    "bytes por empresa (%.2f del archivo)\n",
                    empresas ? double(texto) / empresas : 0.0,
                    empresas ? double(reservados) / empresas : 0.0,
                    double(reservados) / (archivoMiB * 1024 * 1024));
        std::fflush(stdout);
    }
    std::printf("\ncarga de la maquina al terminar: %s\n", medicion::CargaMaquina().c_str());
    return 0;
}
