// bench-campaigns: a new campaign is saved, saved again after 1,000 of its recipients changed, and
// loaded and saved again unchanged, with 10,000, 100,000 and 1,000,000 recipients. Each step is
// measured against its anchor, taken in the same run and interleaved with it (anchor, step,
// anchor, step, ...):
//
// - first save: a fresh campaign file created and the same rows inserted with one prepared
//   statement in one transaction (goal 1.2x);
// - saves again, after 1,000 changes and after none: the same insert without the file's
//   creation (goal 1x);
// - load: the file opened and one prepared select stepping every row, reading the columns the
//   load reads (goal 1x).
//
// Each figure is the best of the runs and their median, each against the anchor's best and
// median. The load average is printed at the start and end of each size, and the memory that
// the first loaded campaign holds: allocated, added to the resident set, and the process's
// resident set and its peak (VmHWM).
//
// Then recipients are removed one by one from a list of 1,000,000: the cost per recipient stays
// the same whether 1,000 or 100,000 are removed (BENCH_QUITAR_MAX caps the largest count).
#include "Medicion.h"
#include "campaigns/uCampaigns.h"
#include "common/uRutas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using medicion::Mediana;
using medicion::Mejor;
using medicion::Ms;

constexpr int kChanged = 1000;

/// The memory the process holds: resident (VmRSS) and handed out by the allocator, in bytes.
struct TMemoria {
    double residente = 0;
    double heap = 0;
};

TMemoria Memoria() {
    TMemoria m;
    const struct mallinfo2 mi = mallinfo2();
    m.heap = double(mi.uordblks + mi.hblkhd);
    m.residente = double(medicion::Memoria().rss) * 1024.0;
    return m;
}

class TDueno : public TCampaignsOwner {
public:
    QString RutaCampaigns() const override { return entorno.Carpetas.Campaigns(); }
    QString NombreBase() const override { return "Directorio.sdb"; }
    bool EditarCampaign(TDatosCampaign&) override { return false; }
    const TEntorno& Entorno() const override { return entorno; }
    TEntorno entorno;
};

std::vector<TDatosCorreo> Recipients(int n) {
    std::vector<TDatosCorreo> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        TDatosCorreo d;
        const int empresa = i / 6;
        d.SetCorreo(QString("ejecutivo%1.%2@empresa%3.com.mx").arg(i % 6 + 1).arg(i).arg(empresa));
        d.SetNombre(QString("Nombre%1").arg(i));
        d.SetApellido(QString("Apellido Materno %1").arg(i));
        d.SetTitulo("Ing.");
        d.SetPuesto("Gerente de compras");
        d.SetRazonSocial(QString("Empresa número %1, S.A. de C.V.").arg(empresa));
        d.SetRazonComercial(QString("Comercial %1").arg(empresa));
        d.SetGiro("Manufactura de autopartes");
        d.SetTipoMail(i % 10 == 8   ? TTipoDireccion::tdCC
                      : i % 10 == 9 ? TTipoDireccion::tdCCO
                                    : TTipoDireccion::tdPara);
        v.push_back(d);
    }
    return v;
}

/// Binds a text of the record as it holds it (UTF-8), the cheapest way there is.
void Bind(sqlite::Statement& st, int i, const TDatosCorreo& d, TCampoCorreo c) {
    const std::string_view v = d.Utf8(c);
    st.bind(i, v.empty() ? std::string_view("") : v);
}

/// The insert anchor: a fresh campaign file created (ACreacion gets its time) and then the rows
/// inserted with one prepared statement in one transaction (the result).
double Insertar(const std::vector<TDatosCorreo>& datos, const QString& archivo, double& ACreacion) {
    const TEntorno entorno{};
    TdmCampaigns dm(entorno);
    ACreacion = Ms([&] {
        if (!dm.CrearCampaign("limite", archivo))
            throw ECampaignError(QString("no se pudo crear %1").arg(archivo));
    });
    sqlite::Database& db = dm.Conexion();
    return Ms([&] {
        sqlite::Transaction tr(db, sqlite::Transaction::Kind::Immediate);
        sqlite::Statement st = db.prepare(
            "insert into Correos (Tipo_Mail, Razon_Social, Razon_Comercial, Nombre, Apellido, "
            "Correo, Titulo, Puesto, Status, Giro) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
            "?10)");
        for (const TDatosCorreo& d : datos) {
            st.reset();
            st.bind(1, int(d.TipoMail()));
            Bind(st, 2, d, TCampoCorreo::RazonSocial);
            Bind(st, 3, d, TCampoCorreo::RazonComercial);
            Bind(st, 4, d, TCampoCorreo::Nombre);
            Bind(st, 5, d, TCampoCorreo::Apellido);
            Bind(st, 6, d, TCampoCorreo::Correo);
            Bind(st, 7, d, TCampoCorreo::Titulo);
            Bind(st, 8, d, TCampoCorreo::Puesto);
            st.bind(9, int(d.Status()));
            Bind(st, 10, d, TCampoCorreo::Giro);
            st.execute();
        }
        st = sqlite::Statement();
        tr.commit();
    });
}

/// The read anchor: the campaign file opened as a load opens it, and one prepared select
/// stepping every row and reading the columns a load reads (the integers as integers, the texts
/// as UTF-8). Returns the milliseconds; AFilas gets the rows read.
double Leer(const QString& archivo, int& AFilas) {
    size_t bytes = 0;
    AFilas = 0;
    const double ms = Ms([&] {
        sqlite::OpenOptions opciones;
        opciones.mode = sqlite::OpenMode::ReadWrite;
        sqlite::Database db(archivo, opciones);
        sqlite::Statement st =
            db.prepare("select rowid, Tipo_Mail, Titulo, Razon_Comercial, Giro, Correo, "
                       "Razon_Social, Apellido, Nombre, Puesto, Status from Correos");
        sqlite3_stmt* s = st.handle();
        while (sqlite3_step(s) == SQLITE_ROW) {
            bytes += size_t(sqlite3_column_int64(s, 0) + sqlite3_column_int64(s, 1) +
                            sqlite3_column_int64(s, 10));
            for (int j = 2; j < 10; ++j) {
                const unsigned char* t = sqlite3_column_text(s, j);
                bytes += size_t(sqlite3_column_bytes(s, j)) + (t ? 1 : 0);
            }
            ++AFilas;
        }
    });
    if (bytes == 0)
        AFilas = -AFilas;
    return ms;
}

/// The times of one step over the runs.
struct TSerie {
    std::vector<double> ms;
    double mejor() const { return Mejor(ms); }
    double mediana() const { return Mediana(ms); }
};

void Linea(const char* que, const TSerie& s, const TSerie* ancla, const char* meta) {
    if (!ancla) {
        std::printf("  %-40s %8.1f ms  (median %8.1f ms)\n", que, s.mejor(), s.mediana());
        return;
    }
    std::printf("  %-40s %8.1f ms %5.2fx  (median %8.1f ms %5.2fx)  goal %s\n", que, s.mejor(),
                s.mejor() / ancla->mejor(), s.mediana(), s.mediana() / ancla->mediana(), meta);
}

/// Saves, changes and saves, loads and saves unchanged a campaign of ARecipients recipients
/// ARuns times, each step beside its anchor; 0 when all went well.
int Medir(TDueno& dueno, int ARecipients, int ARuns) {
    const std::vector<TDatosCorreo> datos = Recipients(ARecipients);
    TSerie creacionInsercion, insercion, lectura, primera, segunda, sinCambios, carga;
    TMemoria cargada;
    const QString cargaInicio = QString::fromStdString(medicion::CargaMaquina());
    for (int run = 0; run < ARuns; ++run) {
        // Anchor: create and insert.
        const QString archivoLimite =
            dueno.RutaCampaigns() + QString("limite %1 %2.cam").arg(ARecipients).arg(run);
        double creacion = 0;
        const double insertado = Insertar(datos, archivoLimite, creacion);
        insercion.ms.push_back(insertado);
        creacionInsercion.ms.push_back(creacion + insertado);
        QFile::remove(archivoLimite);

        // The first save.
        TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
        c.Nueva(dueno.NombreBase());
        c.SetAsunto(QString("Campaña %1 %2").arg(ARecipients).arg(run));
        c.SetNombreCampaign(c.Asunto());
        c.SetBodyTexto("<html><body><p>Estimado [NOMBRE] [APELLIDO]</p></body></html>");
        for (const TDatosCorreo& d : datos)
            c.Lista(d.TipoMail()).Add(d);
        bool ok = true;
        primera.ms.push_back(Ms([&] { ok = c.Guardar(); }));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(c.UltimoError()));
            return 1;
        }

        // 1,000 recipients change: 700 edited fields, 100 edited to be sent again, 100 removed,
        // 100 added.
        TMapaCorreos& para = c.Recipients();
        // Spread over the first 40,000 recipients (all of them in a smaller campaign).
        const int paso = std::min(50, ARecipients / 1000);
        for (int i = 0; i < 800; ++i) {
            TDatosCorreo d = para[i * paso];
            d.SetRazonComercial(d.RazonComercial() + " (nueva)");
            if (i % 8 == 0) {
                d.SetStatus(TCorreoStatus::csPorEnviar);
                d.SetCambiadoPorUsuario(true);
            }
            para.AddOrSetValue(d);
        }
        QStringList quitados;
        for (int i = 0; i < 100; ++i)
            quitados << para[i * std::min(70, ARecipients / 200) + 1].Correo();
        for (const QString& correo : quitados)
            para.Remove(correo);
        for (int i = 0; i < kChanged - 900; ++i) {
            TDatosCorreo d = datos[size_t(i)];
            d.SetCorreo(QString("nuevo%1@otra.com.mx").arg(i));
            para.Add(d);
        }
        // Anchor (the insert above) and the save after the changes.
        segunda.ms.push_back(Ms([&] { ok = c.Guardar(); }));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(c.UltimoError()));
            return 1;
        }
        const QString nombre = c.NombreCampaign();
        const QString archivo = c.ArchivoCampaign();
        c.Cerrar();

        // Anchor: the read loop; then the load.
        int filas = 0;
        lectura.ms.push_back(Leer(archivo, filas));
        if (filas != ARecipients) {
            std::fprintf(stderr, "read %d rows, expected %d\n", filas, ARecipients);
            return 1;
        }
        TCampaign l(&dueno, nombre);
        const TMemoria antes = Memoria();
        carga.ms.push_back(Ms([&] { l.Cargar(); }));
        if (run == 0) {
            const TMemoria despues = Memoria();
            cargada.residente = despues.residente - antes.residente;
            cargada.heap = despues.heap - antes.heap;
        }
        const int total = l.Recipients().Count() + l.CCList().Count() + l.BCCList().Count();
        if (total != ARecipients) {
            std::fprintf(stderr, "loaded %d recipients, expected %d\n", total, ARecipients);
            return 1;
        }
        // The save of the loaded campaign, nothing changed.
        sinCambios.ms.push_back(Ms([&] { ok = l.Guardar(); }));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(l.UltimoError()));
            return 1;
        }
        l.Cerrar();
        QFile::remove(l.ArchivoCampaign());
    }

    std::printf("bench-campaigns: %d recipients, %d runs, best and median; load average %s at "
                "the start, %s at the end\n",
                ARecipients, ARuns, qPrintable(cargaInicio), medicion::CargaMaquina().c_str());
    Linea("anchor: create file + insert", creacionInsercion, nullptr, "");
    Linea("anchor: insert, one transaction", insercion, nullptr, "");
    Linea("anchor: open + read loop", lectura, nullptr, "");
    Linea("first save (vs create + insert)", primera, &creacionInsercion, "1.2x");
    Linea("save after 1,000 changed (vs insert)", segunda, &insercion, "1x");
    Linea("save after none changed (vs insert)", sinCambios, &insercion, "1x");
    Linea("load (vs read loop)", carga, &lectura, "1x");
    std::printf("  memory of the loaded campaign: %.1f MB allocated, %.1f MB more resident; "
                "process VmRSS %.1f MB, VmHWM %.1f MB\n",
                cargada.heap / 1e6, cargada.residente / 1e6,
                double(medicion::Memoria().rss) / 1024.0,
                double(medicion::Memoria().pico) / 1024.0);
    std::fflush(stdout);
    return 0;
}

/// Removes ACuantos recipients, spread over the list, one by one from a list of all of datos.
double Quitar(const std::vector<TDatosCorreo>& datos, int ACuantos) {
    TMapaCorreos lista(TTipoDireccion::tdPara);
    lista.Reserve(int(datos.size()));
    for (const TDatosCorreo& d : datos)
        lista.Add(d);
    QStringList correos;
    const int paso = std::max(1, int(datos.size()) / ACuantos);
    for (int i = 0; i < ACuantos; ++i)
        correos << datos[size_t(i * paso)].Correo();
    const double ms = Ms([&] {
        for (const QString& correo : correos)
            lista.Remove(correo);
    });
    // Reading the list afterwards is part of the cost.
    int n = 0;
    for (const TDatosCorreo& d : lista)
        n += d.Correo().isEmpty() ? 0 : 1;
    if (n != int(datos.size()) - ACuantos)
        std::fprintf(stderr, "%d left, expected %d\n", n, int(datos.size()) - ACuantos);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir docs;
    if (!docs.isValid())
        return 1;
    TDueno dueno;
    dueno.entorno.Carpetas.Documentos = docs.path();
    QDir().mkpath(dueno.RutaCampaigns());
    for (const int n : {10000, 100000})
        if (const int r = Medir(dueno, n, 5))
            return r;
    if (const int r = Medir(dueno, 1000000, 5))
        return r;

    const std::vector<TDatosCorreo> datos = Recipients(1000000);
    const char* tope = std::getenv("BENCH_QUITAR_MAX");
    const int maximo = tope ? std::atoi(tope) : 100000;
    std::printf("bench-campaigns: removing recipients one by one from a list of %zu\n",
                datos.size());
    for (const int cuantos : {1000, 10000, 100000}) {
        if (cuantos > maximo)
            break;
        std::vector<double> v;
        for (int run = 0; run < 3; ++run)
            v.push_back(Quitar(datos, cuantos));
        std::printf("  %-44s %8.1f ms  %7.3f us each  (median %8.1f ms)\n",
                    qPrintable(QString("%1 removed").arg(cuantos)), Mejor(v),
                    Mejor(v) * 1000.0 / cuantos, Mediana(v));
    }
    return 0;
}
