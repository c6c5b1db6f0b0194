// Pictures of the campaigns list and of a delivery log.
#include "HijosVentana.h"
#include "capturas.h"

#include "campaigns/fBitacora.h"
#include "campaigns/fCampaigns.h"
#include "campaigns/fGridCorreos.h"

#include "EnviadorDoble.h"
#include "FixtureCampaignsUi.h"

#include "widgets/uTileView.h"

#include <QLabel>
#include <QTest>

using namespace campaignsui;

namespace {

using capturas::Guardar;

// Groups the campaign pictures and reuses CampaignsUiTest's setup and its dueno.
class Campanas : public CampaignsUiTest {};

TEST_F(Campanas, ListaDeCampanas) {
    const QDateTime base(QDate(2024, 1, 8), QTime(9, 15));
    const char* nombres[] = {"Oferta de enero",
                             "Lanzamiento catálogo 2024",
                             "Invitación a la expo industrial de Monterrey",
                             "Promoción de marzo",
                             "Encuesta de satisfacción",
                             "Boletín abril",
                             "Descuentos de temporada"};
    int i = 0;
    for (const char* n : nombres) {
        // Campaign i is dated 17·i days plus i hours after the base, so campaign 2 comes 34 days
        // and 2 hours later. Each has a single recipient, and the last argument cycles 0, 1, 2, 3
        // through i % 4.
        Nueva(QString::fromUtf8(n), base.addDays(17 * i).addSecs(3600 * i),
              {{QString("cliente%1@aceros.mx").arg(i), "Ana", "Pérez"}}, i % 4);
        ++i;
    }
    // The frame reads campaigns through a list bound to dueno. Actualizar runs after show, once
    // the frame is on screen.
    TCampaigns lista(&dueno);
    TfraCampaigns fra(dueno.Entorno());
    fra.SetTitulo(QString::fromUtf8("Campañas de correo"));
    fra.SetCampaigns(&lista);
    fra.resize(820, 420);
    fra.show();
    fra.Actualizar();
    // Finds the frame's tile view by object name and makes row 3 current, so the picture shows a
    // highlighted campaign.
    testsupport::Hijo<TTileView>(fra, "grdCampaignsDBWEV")->SetFilaActual(3);
    EXPECT_TRUE(Guardar(&fra, "campanas"));
}

TEST_F(Campanas, BitacoraDeEnvio) {
    const char* personas[][3] = {{"ana.perez@aceros.mx", "Ana", "Pérez Gómez"},
                                 {"beto@vidriosdelbajio.com.mx", "Roberto", "Ramírez"},
                                 {"carla.soto@papeleralaunion.mx", "Carla", "Soto"},
                                 {"dora@transportesluna.mx", "Dora", "Luna Martínez"},
                                 {"eduardo@ferreteriaelclavo.mx", "Eduardo", "Núñez"},
                                 {"fernanda@grupoalimenticio.mx", "Fernanda", "Castillo"},
                                 {"gerardo@constructoradelnorte.mx", "Gerardo", "Villarreal"},
                                 {"hilda@muebleshogar.mx", "Hilda", "Treviño"},
                                 {"ivan@plasticosmx.com", "Iván", "Herrera"},
                                 {"julia@textilesjalisco.mx", "Julia", "Ortega"}};
    QList<TDestinatario> lista;
    for (const auto& p : personas)
        lista << TDestinatario{p[0], QString::fromUtf8(p[1]), QString::fromUtf8(p[2])};
    const QString archivo = Nueva(QString::fromUtf8("Promoción de marzo"),
                                  QDateTime(QDate(2024, 3, 5), QTime(14, 30)), lista);
    {
        // The block ends the sender double's life before the log window is built, so the log is
        // read after every mark has been made.
        TEnviadorDoble enviador(archivo);
        enviador.StatusCampaign(1, "1899-12-30 00:00:00.000");
        // Recipients 0, 1, 3, 4 and 6 are marked sent at minute 10 + i, so recipient 3 is marked
        // at 10:13. Recipients 2 and 5 get errors, and 7 to 9 get no mark at all.
        for (int i : {0, 1, 3, 4, 6})
            enviador.MarcarEnviado(
                personas[i][0], 0, QString("2024-03-06 10:%1:00.000").arg(10 + i),
                "ventas@tarvex.mx", QString::fromUtf8("Entregado al servidor de correo (250 OK)"));
        enviador.MarcarError(personas[2][0], 0, "2024-03-06 10:12:00.000", "550", 5,
                             QString::fromUtf8("550 5.1.1 El buzón no existe"));
        enviador.MarcarError(personas[5][0], 0, "2024-03-06 10:15:00.000", "452", 4,
                             QString::fromUtf8("452 Buzón lleno; se reintentará más tarde"));
    }
    TfrmBitacora b(nullptr, &dueno);
    b.SetNombreCampaign(QString::fromUtf8("Promoción de marzo"));
    b.show();
    // Row 1 of the mail grid is made current before the picture is taken.
    testsupport::Hijo<TGridCorreos>(b, "grdCorreos")->SetFilaActual(1);
    EXPECT_TRUE(Guardar(&b, "bitacora"));
}

} // namespace
