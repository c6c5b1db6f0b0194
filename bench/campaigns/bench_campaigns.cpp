// bench-campaigns: a new campaign is saved, saved again after 1,000 of its recipients changed, and
// loaded, with 10,000, 100,000 and 1,000,000 recipients. Each time is printed beside the limit
// measured in the same run: the same rows inserted with one prepared statement in one
// transaction into a fresh campaign file.
//
// Goals: first save within twice the limit; the second save and the load within the limit.
// Each figure is the best of several runs (and their median), the limit too. The memory that
// the first loaded campaign holds is printed too: allocated, and added to the resident set.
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
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& linea : status.readAll().split('\n'))
            if (linea.startsWith("VmRSS:"))
                m.residente = linea.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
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

double Limite(const std::vector<TDatosCorreo>& datos, const QString& archivo) {
    const TEntorno entorno{};
    TdmCampaigns dm(entorno);
    if (!dm.CrearCampaign("limite", archivo))
        throw ECampaignError(QString("no se pudo crear %1").arg(archivo));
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

/// Saves, saves again and loads a campaign of ARecipients recipients ARuns times; 0 when all
/// went well.
int Medir(TDueno& dueno, int ARecipients, int ARuns) {
    const std::vector<TDatosCorreo> datos = Recipients(ARecipients);
    std::vector<double> limite, primera, segunda, carga;
    TMemoria cargada;
    for (int run = 0; run < ARuns; ++run) {
        const QString archivoLimite =
            dueno.RutaCampaigns() + QString("limite %1 %2.cam").arg(ARecipients).arg(run);
        limite.push_back(Limite(datos, archivoLimite));
        QFile::remove(archivoLimite);

        TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
        c.Nueva(dueno.NombreBase());
        c.SetAsunto(QString("Campaña %1 %2").arg(ARecipients).arg(run));
        c.SetNombreCampaign(c.Asunto());
        c.SetBodyTexto("<html><body><p>Estimado [NOMBRE] [APELLIDO]</p></body></html>");
        for (const TDatosCorreo& d : datos)
            c.Lista(d.TipoMail()).Add(d);
        bool ok = true;
        primera.push_back(Ms([&] { ok = c.Guardar(); }));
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
        segunda.push_back(Ms([&] { ok = c.Guardar(); }));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(c.UltimoError()));
            return 1;
        }
        const QString nombre = c.NombreCampaign();
        c.Cerrar();

        TCampaign l(&dueno, nombre);
        const TMemoria antes = Memoria();
        carga.push_back(Ms([&] { l.Cargar(); }));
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
        l.Cerrar();
        QFile::remove(l.ArchivoCampaign());
    }

    // The best run shows the cost itself; the median shows what a busy machine adds.
    const double lim = Mejor(limite);
    std::printf("bench-campaigns: %d recipients, best and median of %d runs\n", ARecipients, ARuns);
    auto linea = [lim](const char* que, const std::vector<double>& v, const char* meta) {
        std::printf("  %-44s %8.1f ms  %5.2fx limit  (median %8.1f ms)%s\n", que, Mejor(v),
                    Mejor(v) / lim, Mediana(v), meta);
    };
    linea("limit: one prepared insert, one transaction", limite, "");
    linea("first save of a new campaign", primera, "  goal 2x");
    linea("save after 1,000 changed", segunda, "  goal 1x");
    linea("load", carga, "  goal 1x");
    std::printf("  memory of the loaded campaign: %.1f MB allocated, %.1f MB more resident\n",
                cargada.heap / 1e6, cargada.residente / 1e6);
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
    if (const int r = Medir(dueno, 1000000, 3))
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
