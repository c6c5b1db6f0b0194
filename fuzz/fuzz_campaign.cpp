// One campaign file as the delivery log and the message editor load it: the campaign row, every
// recipient, the stored rows with the sender's columns, the counts by status, and a save of what
// was loaded with one recipient added. Whatever the bytes, the load ends (read, or refused with
// the program's own error) without taking more than the size limit of one value at a time.
#include "ApoyoFuzz.h"
#include "DuenoFuzz.h"

#include "campaigns/uCampaigns.h"
#include "common/uMyMessage.h"
#include "common/uRutas.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

apoyofuzz::TDuenoFuzz& Dueno() {
    static apoyofuzz::TDuenoFuzz dueno;
    return dueno;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    apoyofuzz::IniciarQt(false);
    Dueno();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString archivo = Dueno().RutaCampaigns() + QStringLiteral("Fuzz.cam");
    // A journal left by the last input would be played back into this one.
    QFile::remove(archivo + QStringLiteral("-journal"));
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();

    TCampaign campaign(&Dueno(), QStringLiteral("Fuzz"));
    try {
        campaign.Cargar();
        campaign.FilasCorreos();
        campaign.TotalCorreos();
        campaign.TotalCorreosSinEnviar();
        campaign.TotalCorreosEnviados();
        campaign.TotalCorreosError();
        // The editor's save of the loaded campaign with one recipient more: an insert, updates
        // and the campaign row.
        TDatosCorreo nuevo;
        nuevo.SetCorreo(QStringLiteral("nuevo.destinatario@tarvex.mx"));
        nuevo.SetNombre(QStringLiteral("Nuevo"));
        campaign.CCList().AddOrSetValue(nuevo);
        campaign.Guardar();
    } catch (const ETarvexError&) {
        // refused: the program's own error
    }
    campaign.Cerrar();
    return 0;
}
