// bench-campaigns: a new campaign of 100,000 recipients is saved, saved again after 1,000 of them
// changed, and loaded. Each time is printed beside the limit: the same rows inserted with one
// prepared statement in one transaction into a fresh campaign file.
//
// Goals: first save within twice the limit; the second save and the load within the limit.
// Each figure is the best of several runs (and their median), the limit too.
#include "Medicion.h"
#include "campaigns/uCampaigns.h"
#include "common/uRutas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using medicion::Mediana;
using medicion::Mejor;
using medicion::Ms;

constexpr int kRecipients = 100000;
constexpr int kChanged = 1000;
constexpr int kRuns = 5;

class TDueno : public TCampaignsOwner {
public:
    QString RutaCampaigns() const override { return rutas::Campaigns(); }
    QString NombreBase() const override { return "Directorio.sdb"; }
    bool EditarCampaign(TDatosCampaign&) override { return false; }
};

std::vector<TDatosCorreo> Recipients() {
    std::vector<TDatosCorreo> v;
    v.reserve(kRecipients);
    for (int i = 0; i < kRecipients; ++i) {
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

void Bind(sqlite::Statement& st, int i, const QString& s) {
    st.bind(i, s.isNull() ? QString("") : s);
}

double Limite(const std::vector<TDatosCorreo>& datos, const QString& archivo) {
    TdmCampaigns dm;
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
            Bind(st, 2, d.RazonSocial());
            Bind(st, 3, d.RazonComercial());
            Bind(st, 4, d.Nombre());
            Bind(st, 5, d.Apellido());
            Bind(st, 6, d.Correo());
            Bind(st, 7, d.Titulo());
            Bind(st, 8, d.Puesto());
            st.bind(9, int(d.Status()));
            Bind(st, 10, d.Giro());
            st.execute();
        }
        st = sqlite::Statement();
        tr.commit();
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir docs;
    if (!docs.isValid())
        return 1;
    rutas::SetDocumentosSistema(docs.path());
    QDir().mkpath(rutas::Campaigns());
    TDueno dueno;
    const std::vector<TDatosCorreo> datos = Recipients();

    std::vector<double> limite, primera, segunda, carga;
    for (int run = 0; run < kRuns; ++run) {
        limite.push_back(Limite(datos, rutas::Campaigns() + QString("limite %1.cam").arg(run)));

        TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
        c.Nueva(dueno.NombreBase());
        c.SetAsunto(QString("Campaña %1").arg(run));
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
        for (int i = 0; i < 800; ++i) {
            TDatosCorreo d = para[i * 50];
            d.SetRazonComercial(d.RazonComercial() + " (nueva)");
            if (i % 8 == 0) {
                d.SetStatus(TCorreoStatus::csPorEnviar);
                d.SetCambiadoPorUsuario(true);
            }
            para.AddOrSetValue(d);
        }
        for (int i = 0; i < 100; ++i)
            para.Remove(para[i * 70 + 1].Correo());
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
        carga.push_back(Ms([&] { l.Cargar(); }));
        const int total = l.Recipients().Count() + l.CCList().Count() + l.BCCList().Count();
        if (total != kRecipients) {
            std::fprintf(stderr, "loaded %d recipients, expected %d\n", total, kRecipients);
            return 1;
        }
    }

    // The best run shows the cost itself; the median shows what a busy machine adds.
    const double lim = Mejor(limite);
    std::printf("bench-campaigns: %d recipients, best and median of %d runs\n", kRecipients, kRuns);
    auto linea = [lim](const char* que, const std::vector<double>& v, const char* meta) {
        std::printf("  %-44s %8.1f ms  %5.2fx limit  (median %8.1f ms)%s\n", que, Mejor(v),
                    Mejor(v) / lim, Mediana(v), meta);
    };
    linea("limit: one prepared insert, one transaction", limite, "");
    linea("first save of a new campaign", primera, "  goal 2x");
    linea("save after 1,000 changed", segunda, "  goal 1x");
    linea("load", carga, "  goal 1x");
    return 0;
}
