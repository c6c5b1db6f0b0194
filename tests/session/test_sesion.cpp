// The session over a data module: its lists and the campaign model's owner.
#include "FixtureDatos.h"

#include "campaigns/uCampaigns.h"
#include "library/uFirmas.h"
#include "library/uPlantillas.h"
#include "session/uSesion.h"

#include <QDir>

namespace datostest {
namespace {

class SesionTest : public DatosTest {};

void Escribir(const QString& ruta, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    ASSERT_TRUE(testsupport::WriteFile(ruta, bytes)) << ruta.toStdString();
}

TEST_F(SesionTest, LasCampanasSonDeLaCarpetaDelUsuarioYNombranLaBaseAbierta) {
    TdmMain& m = Crear();
    TSesion s(m);
    EXPECT_EQ(s.Campaigns().Ruta(), Base() + QString::fromUtf8("Campañas/"));
    TDatosBase datos(&m);
    datos.SetNombreBase("Clientes");
    ASSERT_TRUE(m.CrearBase(datos));
    TCampaignsOwner* owner = s.PropietarioCampaigns();
    EXPECT_EQ(s.Campaigns().Owner(), owner);
    // Once the documents base folder exists, reading the folder makes it.
    owner->RutaCampaigns();
    EXPECT_TRUE(QDir(Base() + QString::fromUtf8("Campañas")).exists());
    EXPECT_EQ(owner->NombreBase(), "Clientes.sdb");
    EXPECT_EQ(owner->RutaCampaigns(), m.RutaCampaigns());
    m.CerrarBase();
    EXPECT_EQ(owner->NombreBase(), ".sdb");
}

// The session owns one list of each, over the data module's folders.
TEST_F(SesionTest, LaSesionTieneLasDosListasSobreLasCarpetasDelModulo) {
    TdmMain& d = Crear();
    TSesion s(d);
    EXPECT_EQ(s.Plantillas().Owner(), &d);
    EXPECT_EQ(s.Firmas().Owner(), &d);
    EXPECT_EQ(s.Plantillas().Carpeta(), d.RutaPlantillas());
    EXPECT_EQ(s.Firmas().Carpeta(), d.RutaFirmas());
    EXPECT_TRUE(s.Plantillas().Items().isEmpty());

    const QString plantillas = d.RutaPlantillas();
    const QString firmas = d.RutaFirmas();
    Escribir(plantillas + "Promo.html", "<p>Promo</p>");
    Escribir(firmas + "Ana.html", "<p>Ana</p>");
    s.Plantillas().Actualizar();
    s.Firmas().Actualizar();
    EXPECT_EQ(s.Plantillas().Items(), QStringList{plantillas + "Promo.html"});
    EXPECT_EQ(s.Firmas().Items(), QStringList{firmas + "Ana.html"});

    // A folder deleted while the program runs is made again when the list reads it.
    QDir(plantillas).removeRecursively();
    s.Plantillas().Actualizar();
    EXPECT_TRUE(s.Plantillas().Items().isEmpty());
    EXPECT_TRUE(QDir(plantillas).exists());
}

} // namespace
} // namespace datostest
