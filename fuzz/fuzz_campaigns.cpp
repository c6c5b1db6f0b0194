// The campaigns page's list over a folder that holds one campaign the program saved and the
// fuzzed file: whatever the fuzzed file is, the list ends, and the good campaign is listed with
// its row as saved.
#include "ApoyoFuzz.h"

#include "campaigns/uCampaigns.h"
#include "common/uMyMessage.h"
#include "common/uRutas.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class TDueno : public TCampaignsOwner {
public:
    QString RutaCampaigns() const override { return entorno.Carpetas.Campaigns(); }
    QString NombreBase() const override { return QStringLiteral("Clientes.sdb"); }
    bool EditarCampaign(TDatosCampaign&) override { return false; }
    const TEntorno& Entorno() const override { return entorno; }
    TEntorno entorno;
};

class TSinCajas : public IPresentadorMensajes {
public:
    int Mostrar(const TCajaMensaje& caja) override { return caja.predeterminado; }
};

/// The list's lines about skipped files in the current input.
QStringList& Registro() {
    static QStringList registro;
    return registro;
}

TDueno& Dueno() {
    static TDueno dueno;
    return dueno;
}

/// The good campaign, saved once by the program itself.
void GuardarBuena() {
    TCampaign c(&Dueno(), QString::fromUtf8(rsNuevaCampaign));
    c.Nueva(Dueno().NombreBase());
    c.SetAsunto(QStringLiteral("Buena"));
    c.SetNombreCampaign(QStringLiteral("Buena"));
    c.SetBodyTexto(QStringLiteral("<html><body><p>Hola [NOMBRE]</p></body></html>"));
    TDatosCorreo d;
    d.SetCorreo(QStringLiteral("ana@aceros.mx"));
    d.SetNombre(QStringLiteral("Ana"));
    c.Recipients().Add(std::move(d));
    if (!c.Guardar()) {
        std::fprintf(stderr, "the good campaign cannot be saved: %s\n",
                     c.UltimoError().toUtf8().constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    apoyofuzz::IniciarQt(false);
    static TSinCajas sinCajas;
    Dueno().entorno.Presentador = &sinCajas;
    Dueno().entorno.Carpetas = {apoyofuzz::CarpetaPrograma(),
                                apoyofuzz::Carpeta() + QStringLiteral("/Documents")};
    QDir().mkpath(Dueno().RutaCampaigns());
    Dueno().entorno.TiempoEsperaCampaigns = 0;
    Dueno().entorno.RegistroCampaigns = [](const QString& linea) { Registro() << linea; };
    GuardarBuena();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString archivo = Dueno().RutaCampaigns() + QStringLiteral("Fuzz.cam");
    QFile::remove(archivo + QStringLiteral("-journal"));
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();

    Registro().clear();
    TCampaigns lista(&Dueno());
    lista.CargarCampaigns();
    const TCampaign* buena = lista.Item(QStringLiteral("Buena"));
    if (!buena || buena->Asunto() != QLatin1String("Buena") ||
        buena->Status() != TCampaignStatus::csPendiente) {
        std::fprintf(stderr, "the good campaign is not listed beside the fuzzed file:\n%s\n",
                     Registro().join(QLatin1Char('\n')).toUtf8().constData());
        std::abort();
    }
    return 0;
}
