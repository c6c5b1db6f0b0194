// bench-transfer N [FOLDER]: the import of an N-row workbook and the export of N companies, each
// beside its anchor measured in the same run:
//  - import: reading the same workbook with openpyxl in read-only mode (/usr/bin/python3);
//  - export: writing the same cells with bare libxlsxwriter calls in constant-memory mode.
// The workbooks imported hold shared strings, as the office programs write them, and a directory's
// texts: names, addresses, phones and e-mails differ from row to row. The import's memory is
// measured in child processes, for N and for 10 N rows, each into a database just made by the
// creation script: beyond the shared strings' own bytes (which grow with the distinct texts) the
// peak resident size must not grow with the rows.
//
// bench-transfer importar WORKBOOK DATABASE: one import (the child process); prints its time in
// ms, the companies written, the peak resident size and the resident size at its end (bytes).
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
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <utility>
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

/// A size from /proc/self/status ("VmHWM:" the peak resident size, "VmRSS:" the resident one),
/// in bytes.
long MemoriaProceso(const char* clave) {
    std::ifstream f("/proc/self/status");
    std::string linea;
    const size_t n = std::strlen(clave);
    while (std::getline(f, linea))
        if (linea.compare(0, n, clave) == 0)
            return std::atol(linea.c_str() + n) * 1024;
    return 0;
}

/// The columns whose texts differ from row to row in a real directory: the names, the address,
/// the phone and the e-mail. The others repeat (cities, states, business lines, first names...).
bool ColumnaDistinta(std::string_view columna) {
    return columna == "RAZON_SOCIAL" || columna == "RAZON_COMERCIAL" || columna == "DIRECCION" ||
           columna == "TELEFONOS" || columna == "EJECUTIVO_EMAIL_1";
}

/// The text of row `r` of the workbook for a column: the company `fila` of the data set, made
/// distinct by the row's number where a directory's texts are.
std::string TextoLibro(std::string_view columna, std::string texto, int64_t r) {
    if (!ColumnaDistinta(columna) || texto.empty())
        return texto;
    const std::string numero = std::to_string(r + 1);
    if (columna == "TELEFONOS") {
        // An odd multiplier not divisible by 5 permutes the eight digits: one number per row.
        const uint64_t d = uint64_t(r) * 2654435761u % 100000000u;
        char t[32];
        std::snprintf(t, sizeof t, "(%02d) %04d-%04d", int(33 + r % 60), int(d / 10000),
                      int(d % 10000));
        return t;
    }
    if (columna == "EJECUTIVO_EMAIL_1") {
        const size_t arroba = texto.find('@');
        return arroba == std::string::npos ? texto + numero : texto.insert(arroba, numero);
    }
    if (columna == "DIRECCION")
        return texto + ", int. " + numero;
    return texto + " " + numero;
}

void EscaparXml(std::string& destino, std::string_view texto) {
    for (const char c : texto) {
        if (c == '&')
            destino += "&amp;";
        else if (c == '<')
            destino += "&lt;";
        else if (c == '>')
            destino += "&gt;";
        else
            destino += c;
    }
}

/// The letters of a 0-based column.
std::string LetrasColumna(int c) {
    std::string r;
    for (int n = c + 1; n > 0; n = (n - 1) / 26)
        r.insert(r.begin(), char('A' + (n - 1) % 26));
    return r;
}

/// Writes a workbook of `filas` companies taken in turn from the data set, as the office programs
/// write it: every text cell names a shared string, each distinct text is written once to
/// xl/sharedStrings.xml. The texts that repeat are looked up in a table; the distinct ones are
/// known to be new and get the next number. The two parts are written to files and stored
/// compressed, so the program writing them holds no sheet. Returns the shared strings' own
/// bytes (UTF-8, without their markup).
uint64_t EscribirLibro(const TTablaEmpresas& t, int64_t filas, const QString& archivo) {
    const QString hojaXml = archivo + ".hoja.xml", textosXml = archivo + ".textos.xml";
    std::ofstream hoja(QFile::encodeName(hojaXml).constData(), std::ios::binary);
    // The strings go to a file of their own first: their header gives how many there are.
    const QString cuerpoXml = archivo + ".cuerpo.xml";
    std::ofstream textos(QFile::encodeName(cuerpoXml).constData(), std::ios::binary);
    hoja << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<sheetData>";
    std::unordered_map<std::string, uint32_t> repetidos;
    uint32_t siguiente = 0;
    uint64_t usos = 0; // text cells
    uint64_t bytes = 0;
    std::string linea;
    auto Nuevo = [&](const std::string& texto) {
        linea.assign("<si><t>");
        EscaparXml(linea, texto);
        linea += "</t></si>";
        textos << linea;
        bytes += texto.size();
        ++usos;
        return siguiente++;
    };
    std::vector<std::string> letras;
    std::vector<int> campos;
    for (const char* n : kColumnas) {
        letras.push_back(LetrasColumna(int(letras.size())));
        campos.push_back(IndiceCampoEmpresa(std::string_view(n)));
    }
    std::string fila = "<row r=\"1\">";
    for (size_t k = 0; k < campos.size(); ++k)
        fila += "<c r=\"" + letras[k] + "1\" t=\"s\"><v>" + std::to_string(Nuevo(kColumnas[k])) +
                "</v></c>";
    hoja << fila << "</row>";
    for (int64_t r = 0; r < filas; ++r) {
        const int c = int(r % t.Count());
        const std::string numero = std::to_string(r + 2);
        fila = "<row r=\"" + numero + "\">";
        for (size_t k = 0; k < campos.size(); ++k) {
            if (t.EsNulo(c, campos[k]))
                continue;
            fila += "<c r=\"" + letras[k] + numero + "\"";
            if (CamposEmpresa[size_t(campos[k])].tipo == TTipoCampo::Entero) {
                fila += "><v>" + std::to_string(t.Entero(c, campos[k]).value_or(0)) + "</v></c>";
                continue;
            }
            const std::string texto =
                TextoLibro(kColumnas[k], std::string(t.TextoUtf8(c, campos[k])), r);
            uint32_t indice;
            if (ColumnaDistinta(kColumnas[k])) {
                indice = Nuevo(texto);
            } else {
                const auto it = repetidos.find(texto);
                if (it != repetidos.end())
                    ++usos;
                indice = it != repetidos.end() ? it->second : (repetidos[texto] = Nuevo(texto));
            }
            fila += " t=\"s\"><v>" + std::to_string(indice) + "</v></c>";
        }
        hoja << fila << "</row>";
    }
    hoja << "</sheetData></worksheet>";
    hoja.close();
    textos.close();
    {
        std::ofstream sst(QFile::encodeName(textosXml).constData(), std::ios::binary);
        sst << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\""
            << usos << "\" uniqueCount=\"" << siguiente << "\">";
        std::ifstream cuerpo(QFile::encodeName(cuerpoXml).constData(), std::ios::binary);
        sst << cuerpo.rdbuf() << "</sst>";
    }
    QFile::remove(cuerpoXml);

    const char* const tipos =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "</Types>";
    const char* const paquete =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    const char* const libro =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Empresas\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const char* const relaciones =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    QFile::remove(archivo);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    auto Texto = [&](const char* nombre, const char* xml) {
        zip_file_add(z, nombre, zip_source_buffer(z, xml, std::strlen(xml), 0), ZIP_FL_ENC_UTF_8);
    };
    auto Archivo = [&](const char* nombre, const QString& ruta) {
        zip_file_add(z, nombre, zip_source_file(z, QFile::encodeName(ruta).constData(), 0, -1),
                     ZIP_FL_ENC_UTF_8);
    };
    Texto("[Content_Types].xml", tipos);
    Texto("_rels/.rels", paquete);
    Texto("xl/workbook.xml", libro);
    Texto("xl/_rels/workbook.xml.rels", relaciones);
    Archivo("xl/sharedStrings.xml", textosXml);
    Archivo("xl/worksheets/sheet1.xml", hojaXml);
    if (zip_close(z) != 0)
        std::fprintf(stderr, "the workbook could not be written: %s\n", zip_strerror(z));
    QFile::remove(hojaXml);
    QFile::remove(textosXml);
    return bytes;
}

/// The child: imports `libro` into the database `base` (emptied first) as the import window runs
/// it: the workbook, its sheet, the fields related by name, and the run with its progress.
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
                int64_t avances = 0;
                res = d.Ejecutar([&](int64_t, int64_t) { return ++avances > 0; });
                return res.completa;
            });
        });
        std::printf("%.0f %lld %ld %ld\n", ms, (long long)res.copiadas, MemoriaProceso("VmHWM:"),
                    MemoriaProceso("VmRSS:"));
        r = res.completa ? 0 : 1;
    }
    quil::doneGlobalLog();
    return r;
}

struct TMedidaImportacion {
    double ms = 0;
    long long filas = 0;
    long pico = 0;
    long residente = 0;
};

TMedidaImportacion MedirImportacion(const QString& libro, const QString& base) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {"importar", libro, base});
    p.waitForFinished(-1);
    TMedidaImportacion m;
    std::sscanf(p.readAllStandardOutput().constData(), "%lf %lld %ld %ld", &m.ms, &m.filas, &m.pico,
                &m.residente);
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
    const TCarpetas carpetas{{}, carpeta + "/Documents"};
    QDir().mkpath(carpetas.DocumentosBase());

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

    uint64_t textos1 = 0, textos10 = 0;
    quil::initGlobalLog(false);
    {
        TEntorno entorno;
        entorno.Carpetas = carpetas;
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
        TExportador e(entorno);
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
        textos1 = EscribirLibro(t, n, carpeta + "/libro1.xlsx");
        textos10 = EscribirLibro(t, n * 10, carpeta + "/libro10.xlsx");
    }
    quil::doneGlobalLog();

    // The import writes into a database made by the creation script, copied anew for each run.
    const QString vacia = carpeta + "/vacia.sdb", destino = carpeta + "/destino.sdb";
    QProcess gen;
    gen.start(QCoreApplication::applicationDirPath() + "/gen-directory", {"0", vacia});
    gen.waitForFinished(-1);
    auto Importacion = [&](const QString& libro) {
        QFile::remove(destino);
        QFile::copy(vacia, destino);
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
        return MedirImportacion(libro, destino);
    };

    const double py = MedirOpenpyxl(carpeta + "/libro1.xlsx");
    const TMedidaImportacion m1 = Importacion(carpeta + "/libro1.xlsx");
    std::printf("import of %lld rows (20 columns, shared strings): %.0f ms; openpyxl read-only "
                "read %.0f ms; speed-up %.2f (goal >= 3)\n",
                m1.filas, m1.ms, py, py / m1.ms);
    const TMedidaImportacion m10 = Importacion(carpeta + "/libro10.xlsx");
    const auto Mb = [](double b) { return b / 1048576.0; };
    for (const auto& [m, textos] : {std::pair{m1, textos1}, std::pair{m10, textos10}})
        std::printf("import of %lld rows: %.0f ms; peak resident %.1f MB, resident at the end "
                    "%.1f MB; the shared strings' own bytes %.1f MB\n",
                    m.filas, m.ms, Mb(m.pico), Mb(m.residente), Mb(double(textos)));
    std::printf("peak beyond the shared strings' bytes: %.1f MB for %lld rows against %.1f MB for "
                "%lld rows (goal: no more)\n",
                Mb(double(m10.pico) - double(textos10)), m10.filas,
                Mb(double(m1.pico) - double(textos1)), m1.filas);
    return 0;
}
