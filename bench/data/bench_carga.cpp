// bench-carga FILE...: loads the company data set from each database and compares it with the
// bare limit: a sqlite3_step loop over the same query reading every column as text.
// Prints the milliseconds of each, the resident bytes per company the data set holds, the
// text bytes per company it holds, and the most threads the process had during the load against
// the runner's budget.
#include "LimiteCarga.h"
#include "common/uEntorno.h"
#include "data/uTablaEmpresas.h"
#include "platform/uSQLite.h"

#include <QFileInfo>
#include <QString>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

long residente() {
    std::ifstream f("/proc/self/statm");
    long total = 0, res = 0;
    f >> total >> res;
    return res * sysconf(_SC_PAGESIZE);
}

// The threads of this process now (/proc/self/status).
int hilos() {
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind("Threads:", 0) == 0)
            return std::stoi(linea.substr(8));
    return 0;
}

// Samples the thread count of the process while it lives; Maximo() leaves out its own thread.
class TMuestreoHilos {
public:
    TMuestreoHilos()
        : FHilo([this] {
              while (!FFin.load()) {
                  FMaximo.store(std::max(FMaximo.load(), hilos()));
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          }) {}
    ~TMuestreoHilos() { Terminar(); }
    void Terminar() {
        FFin.store(true);
        if (FHilo.joinable())
            FHilo.join();
    }
    int Maximo() const { return FMaximo.load() - 1; }

private:
    std::atomic<bool> FFin{false};
    std::atomic<int> FMaximo{0};
    std::thread FHilo;
};

double ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench-carga ARCHIVO...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const QString archivo = QString::fromLocal8Bit(argv[i]);
        sqlite::Database db(archivo);
        // Warm the file cache so both loads read from memory.
        db.exec("select count(*) from Empresas where RAZON_SOCIAL is not null");

        double limite = 1e300;
        size_t bytesLimite = 0;
        for (int r = 0; r < 3; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            const size_t bytes = medicion::LeerComoTexto(db);
            limite = std::min(limite, ms(t0));
            bytesLimite = bytes;
        }

        double carga = 1e300;
        int hilosCarga = 0;
        long porEmpresa = 0;
        size_t texto = 0, reservados = 0;
        int empresas = 0;
        for (int r = 0; r < 3; ++r) {
            const long antes = residente();
            const TEntorno entorno{};
            TTablaEmpresas t(entorno);
            TMuestreoHilos muestreo;
            const auto t0 = std::chrono::steady_clock::now();
            t.Abrir(db);
            carga = std::min(carga, ms(t0));
            muestreo.Terminar();
            hilosCarga = std::max(hilosCarga, muestreo.Maximo());
            const long despues = residente();
            empresas = t.Count();
            // The first load alone measures memory: later ones reuse what the former freed.
            if (r == 0)
                porEmpresa = empresas ? (despues - antes) / empresas : 0;
            texto = t.BytesTexto();
            reservados = t.BytesReservados();
        }
        const double textoPorEmpresa = empresas ? double(texto) / empresas : 0;
        std::printf("%s: %d empresas\n", argv[i], empresas);
        std::printf("  carga del conjunto: %.0f ms; lectura como texto (limite): %.0f ms; "
                    "proporcion %.2f\n",
                    carga, limite, carga / limite);
        std::printf("  memoria residente: %ld bytes por empresa; texto guardado: %.0f bytes por "
                    "empresa; proporcion %.2f (%zu bytes leidos como texto)\n",
                    porEmpresa, textoPorEmpresa, porEmpresa / std::max(1.0, textoPorEmpresa),
                    bytesLimite);
        const double bytesArchivo = double(QFileInfo(archivo).size());
        std::printf("  reservado por el conjunto: %.0f bytes por empresa; %.2f del archivo\n",
                    empresas ? double(reservados) / empresas : 0.0, reservados / bytesArchivo);
        std::printf("  hilos a la vez durante la carga: %d (presupuesto del ejecutor: %d)\n",
                    hilosCarga, TEjecutor::Predeterminado().Presupuesto());
    }
    return 0;
}
