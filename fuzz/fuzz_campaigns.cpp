// The campaigns page's list over a folder that holds one campaign the program saved and the
// fuzzed file: whatever the fuzzed file is, the list ends, and the good campaign is listed with
// its row as saved.
#include "ApoyoFuzz.h"
#include "DuenoFuzz.h"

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

/// The list's lines about skipped files in the current input.
QStringList& Registro() {
    static QStringList registro;
    return registro;
}

apoyofuzz::TDuenoFuzz& Dueno() {
    static apoyofuzz::TDuenoFuzz dueno;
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
    Dueno();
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
