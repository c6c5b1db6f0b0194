// bench-transfer N [FOLDER]: the import of an N-row workbook and the export of N companies, each
// beside its anchor measured in the same run:
//  - import: reading the same workbook with openpyxl in read-only mode (/usr/bin/python3);
//  - export: writing the same cells with bare libxlsxwriter calls in constant-memory mode.
// The import's memory is measured in child processes, for N and for 10 N rows: the peak resident
// size must not grow with the rows.
//
// bench-transfer importar WORKBOOK DATABASE: one import (the child process); prints its time,
// the companies written and the peak resident size.
#include "common/uEntorno.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "data/uCamposEmpresa.h"
#include "data/uTablaEmpresas.h"
#include "logging/uquilLogAuto.h"
#include "transfer/dImportar.h"
#include "transfer/uExportar.h"
#include "transfer/uImportador.h"

#include "Medicion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// The columns of the workbook that is imported: the general fields and the first executive.
const char* const kColumnas[] = {"RAZON_SOCIAL",
                                 "RAZON_COMERCIAL",
                                 "DIRECCION",
                                 "COLONIA",
                                 "CIUDAD_MUNICIPIO",
                                 "ESTADO",
                                 "CP",
                                 "RFC",
                                 "TELEFONOS",
                                 "WHATSAPP",
                                 "URL",
                                 "RAMO",
                                 "GIRO",
                                 "TIPO_EMPRESA",
                                 "NUMERO_TRABAJADORES",
                                 "EJECUTIVO_TITULO_1",
                                 "EJECUTIVO_NOMBRE_1",
                                 "EJECUTIVO_APELLIDO_1",
                                 "EJECUTIVO_PUESTO_1",
                                 "EJECUTIVO_EMAIL_1"};

long PicoResidente() {
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind("VmHWM:", 0) == 0)
            return std::atol(linea.c_str() + 6) * 1024;
    return 0;
}

/// Writes a workbook of `filas` companies taken in turn from the data set (shared strings, as
/// the office programs write them, are what most files hold; constant-memory mode writes inline
/// strings, which the reader treats the same).
void EscribirLibro(const TTablaEmpresas& t, int64_t filas, const QString& archivo) {
    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(archivo).constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Empresas");
    int c = 0;
    for (const char* n : kColumnas)
        worksheet_write_string(ws, 0, lxw_col_t(c++), n, nullptr);
    std::vector<int> campos;
    for (const char* n : kColumnas)
        campos.push_back(IndiceCampoEmpresa(std::string_view(n)));
    std::string celda;
    for (int64_t r = 0; r < filas; ++r) {
        const int fila = int(r % t.Count());
        for (size_t k = 0; k < campos.size(); ++k) {
            if (t.EsNulo(fila, campos[k]))
                continue;
            if (CamposEmpresa[size_t(campos[k])].tipo == TTipoCampo::Entero) {
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(k),
                                       double(t.Entero(fila, campos[k]).value_or(0)), nullptr);
                continue;
            }
            celda.assign(t.TextoUtf8(fila, campos[k]));
            worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(k), celda.c_str(), nullptr);
        }
    }
    workbook_close(wb);
}

/// The child: imports `libro` into the database `base` (emptied first).
int Importar(const QString& libro, const QString& base) {
    quil::initGlobalLog(false);
    int r = 0;
    {
        TEntorno entorno;
        TdmMain dm(entorno);
        if (!dm.AbrirBase(base))
            return 1;
        dm.fdcMain().exec("delete from Empresas");
        TImportador imp(dm);
        TResultadoImportacion res;
        const double ms = medicion::Ms([&] {
            imp.Importar([&](TdmImportar& d) {
                d.AbrirExcel(libro);
                d.AbrirHojaExcel("Empresas");
                d.RelacionarCampos();
                res = d.Ejecutar();
                return res.completa;
            });
        });
        std::printf("%.0f %lld %ld\n", ms, (long long)res.copiadas, PicoResidente());
        r = res.completa ? 0 : 1;
    }
    quil::doneGlobalLog();
    return r;
}

struct TMedidaImportacion {
    double ms = 0;
    long long filas = 0;
    long pico = 0;
};

TMedidaImportacion MedirImportacion(const QString& libro, const QString& base) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {"importar", libro, base});
    p.waitForFinished(-1);
    TMedidaImportacion m;
    std::sscanf(p.readAllStandardOutput().constData(), "%lf %lld %ld", &m.ms, &m.filas, &m.pico);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "the import failed: %s\n", p.readAllStandardError().constData());
    return m;
}

double MedirOpenpyxl(const QString& libro) {
    QProcess p;
    p.start("/usr/bin/python3", {"-c",
                                 "import sys, time, openpyxl\n"
                                 "t = time.perf_counter()\n"
                                 "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                                 "n = 0\n"
                                 "for fila in wb['Empresas'].iter_rows(values_only=True):\n"
                                 "    n += 1\n"
                                 "print((time.perf_counter() - t) * 1000, n)\n",
                                 libro});
    p.waitForFinished(-1);
    double ms = 0;
    std::sscanf(p.readAllStandardOutput().constData(), "%lf", &ms);
    return ms;
}

/// The export's cells, written with bare calls.
double MedirLibxlsxwriter(const std::vector<std::vector<std::string>>& celdas,
                          const QStringList& encabezados, const QString& archivo) {
    return medicion::Ms([&] {
        lxw_workbook_options o{};
        o.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(QFile::encodeName(archivo).constData(), &o);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        worksheet_set_column(ws, 0, lxw_col_t(encabezados.size() - 1), 20.71, nullptr);
        for (int c = 0; c < encabezados.size(); ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), encabezados[c].toUtf8().constData(),
                                   nullptr);
        for (size_t r = 0; r < celdas.size(); ++r)
            for (size_t c = 0; c < celdas[r].size(); ++c)
                if (!celdas[r][c].empty())
                    worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), celdas[r][c].c_str(),
                                           nullptr);
        workbook_close(wb);
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == "importar")
        return Importar(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench-transfer N [CARPETA]\n");
        return 2;
    }
    const long n = std::atol(argv[1]);
    QTemporaryDir temporal;
    const QString carpeta = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporal.path();
    QDir().mkpath(carpeta);
    rutas::SetDocumentosSistema(carpeta + "/Documents");
    QDir().mkpath(rutas::DocumentosBase());

    // The company database: the directory generator beside this program.
    const QString base = carpeta + "/directorio.sdb";
    if (!QFile::exists(base)) {
        QProcess gen;
        gen.start(QCoreApplication::applicationDirPath() + "/gen-directory",
                  {QString::number(n), base});
        gen.waitForFinished(-1);
        if (gen.exitCode() != 0) {
            std::fprintf(stderr, "gen-directory failed\n");
            return 1;
        }
    }

    quil::initGlobalLog(false);
    {
        TEntorno entorno;
        TdmMain dm(entorno);
        dm.AbrirBase(base);
        dm.AbrirEmpresas(false);
        const TTablaEmpresas& t = dm.fdqEmpresas();

        // ---- export ----
        std::vector<int64_t> rowids;
        for (int i = 0; i < t.Count(); ++i)
            rowids.push_back(t.Rowid(i));
        TPersonaSeleccionados personas;
        personas.Assign(TPersonas{ePersona1, ePersona2});
        TExportador e;
        e.SetPersonas(personas);
        const QList<TColumnaExportada> columnas = e.Columnas();
        QStringList encabezados;
        std::vector<int> campos;
        for (const TColumnaExportada& c : columnas) {
            encabezados << c.encabezado;
            campos.push_back(IndiceCampoEmpresa(c.campo));
        }
        std::vector<std::vector<std::string>> celdas(size_t(t.Count()));
        for (int f = 0; f < t.Count(); ++f)
            for (int c : campos)
                celdas[size_t(f)].emplace_back(t.EsNulo(f, c) ? std::string_view()
                                                              : t.TextoUtf8(f, c));
        std::vector<double> nuestro, ancla;
        for (int r = 0; r < 3; ++r) {
            ancla.push_back(MedirLibxlsxwriter(celdas, encabezados, carpeta + "/ancla.xlsx"));
            e.SetFileName(carpeta + "/exportado.xlsx");
            e.SetTotal(int(rowids.size()));
            nuestro.push_back(medicion::Ms([&] { e.Exportar(t, rowids); }));
        }
        const double exp = medicion::Mediana(nuestro), anc = medicion::Mediana(ancla);
        std::printf("export of %d companies (16 columns): %.0f ms; bare libxlsxwriter %.0f ms; "
                    "ratio %.2f (goal <= 1.30)\n",
                    t.Count(), exp, anc, exp / anc);

        // ---- workbooks to import ----
        EscribirLibro(t, n, carpeta + "/libro1.xlsx");
        EscribirLibro(t, n * 10, carpeta + "/libro10.xlsx");
    }
    quil::doneGlobalLog();

    const QString destino = carpeta + "/destino.sdb";
    QFile::remove(destino);
    QFile::copy(base, destino);
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);

    const double py = MedirOpenpyxl(carpeta + "/libro1.xlsx");
    const TMedidaImportacion m1 = MedirImportacion(carpeta + "/libro1.xlsx", destino);
    std::printf("import of %lld rows (20 columns): %.0f ms; openpyxl read-only read %.0f ms; "
                "speed-up %.2f (goal >= 3)\n",
                m1.filas, m1.ms, py, py / m1.ms);
    const TMedidaImportacion m10 = MedirImportacion(carpeta + "/libro10.xlsx", destino);
    std::printf("import of %lld rows: %.0f ms; peak resident %.1f MB against %.1f MB for %lld "
                "rows (goal: no more)\n",
                m10.filas, m10.ms, m10.pico / 1048576.0, m1.pico / 1048576.0, m1.filas);
    return 0;
}
