// The campaigns list frame: tiles oldest first with their status texts, the buttons' states,
// opening the delivery log, the editing and new-campaign hooks, and deleting.
#include "campaigns/fBitacora.h"
#include "campaigns/fCampaigns.h"
#include "campaigns/uModeloCorreos.h"

#include "EnviadorDoble.h"
#include "FixtureCampaignsUi.h"
#include "HijosVentana.h"
#include "Vigia.h"

#include "widgets/uRibbon.h"
#include "widgets/uTileView.h"

#include <QFile>
#include <QLocale>
#include <QTest>

#include <chrono>
#include <string>

using namespace campaignsui;
using testsupport::Hijo;

namespace {

// Reference time; the other campaigns are dated from it with addDays.
const QDateTime kMarzo(QDate(2024, 3, 5), QTime(14, 30));

// Each test has its own campaign list and page, joined by SetCampaigns; no file is read until
// Actualizar.
class FraCampaignsTest : public CampaignsUiTest {
protected:
    void SetUp() override {
        CampaignsUiTest::SetUp();
        lista = std::make_unique<TCampaigns>(&dueno);
        // The page takes the owner's environment, so its boxes go to guion and its log lines to
        // registro.
        fra = std::make_unique<TfraCampaigns>(dueno.Entorno());
        fra->resize(700, 400);
        fra->SetCampaigns(lista.get());
    }
    void TearDown() override {
        // The page goes before the list it was given.
        fra.reset();
        lista.reset();
        CampaignsUiTest::TearDown();
    }

    TTileView& Vista() const { return *Hijo<TTileView>(*fra, "grdCampaignsDBWEV"); }
    TRibbonButton* Boton(const char* nombre) const { return Hijo<TRibbonButton>(*fra, nombre); }

    // Names in the view's row order, which the tests compare against the expected date order.
    QStringList Nombres() const {
        QStringList r;
        for (int i = 0; i < Vista().Count(); ++i)
            r << fra->Nombre(i);
        return r;
    }
    // Two helpers are needed because "not all enabled" does not mean "all disabled".
    bool BotonesActivos() const {
        return Boton("btnAbrir")->isEnabled() && Boton("btnEditar")->isEnabled() &&
               Boton("btnEliminar")->isEnabled();
    }
    bool BotonesInactivos() const {
        return !Boton("btnAbrir")->isEnabled() && !Boton("btnEditar")->isEnabled() &&
               !Boton("btnEliminar")->isEnabled();
    }

    std::unique_ptr<TCampaigns> lista;
    std::unique_ptr<TfraCampaigns> fra;
};

TEST_F(FraCampaignsTest, EmptyFolderHasNoTilesAndNothingToOpen) {
    // The three campaign buttons start disabled, even before any refresh.
    EXPECT_TRUE(BotonesInactivos()); // before the first refresh
    fra->Actualizar();
    EXPECT_EQ(Vista().Count(), 0);
    EXPECT_TRUE(BotonesInactivos());
    // New and refresh stay enabled with no campaign.
    EXPECT_TRUE(Boton("btnPlantillaNueva")->isEnabled());
    EXPECT_TRUE(Boton("btnActualizar")->isEnabled());

    TGuardiaModal guardia;
    fra->show();
    // A double click on an empty viewport, then each campaign command called directly.
    QTest::mouseDClick(Vista().viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    fra->btnAbrirClick();
    fra->btnEditarClick();
    fra->btnEliminarClick();
    // Lets the guard's 10 ms timer run a few times, so any dialog that opened would be counted.
    QTest::qWait(30);
    EXPECT_EQ(guardia.Abiertas(), 0);
    EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(FraCampaignsTest, TilesAreOldestFirstWithTheirStatusTexts) {
    // Named so that neither the name nor the folder's order gives the date order.
    Nueva("Alfa", kMarzo, {{"ana@aceros.mx", "Ana", "Pérez"}}, 3);
    Nueva("Zeta", QDateTime(QDate(2023, 1, 10), QTime(9, 5)), {{"beto@vidrios.mx", "Beto", ""}});
    Nueva("Medio", QDateTime(QDate(2023, 6, 1), QTime(18, 0)), {}, 1);
    fra->Actualizar();
    // Ordered by campaign date, which neither the names nor the folder order follow.
    EXPECT_EQ(Nombres(), QStringList({"Zeta", "Medio", "Alfa"}));
    // The first tile is current after a refresh, which enables the three campaign buttons.
    EXPECT_EQ(Vista().FilaActual(), 0);
    EXPECT_TRUE(BotonesActivos());
    EXPECT_EQ(fra->Ruta(2), Archivo("Alfa"));

    const QLocale es(QLocale::Spanish, QLocale::Mexico);
    const QString marzo = es.monthName(3, QLocale::ShortFormat);
    // The expected texts use a Spanish (Mexico) locale; if its short March name does not start
    // with "mar", the test fails here and prints it.
    EXPECT_TRUE(marzo.startsWith("mar")) << marzo.toStdString();
    auto descripcion = [this](int fila) { return Vista().Tiles()->Tile(fila).Descripcion; };
    // Description: "dd-MMM-yyyy HH:mm", a dash, then the status text.
    EXPECT_EQ(descripcion(2), "05-" + marzo + "-2024 14:30 - Enviado / Error");
    EXPECT_EQ(descripcion(1),
              "01-" + es.monthName(6, QLocale::ShortFormat) + "-2023 18:00 - Enviando");
    EXPECT_EQ(descripcion(0),
              "10-" + es.monthName(1, QLocale::ShortFormat) + "-2023 09:05 - Pendiente");
    // The description is the tile's hint; tiles show the name only.
    EXPECT_EQ(Vista().model()->index(2, 0).data(Qt::ToolTipRole).toString(),
              "Alfa\n" + descripcion(2));
}

TEST_F(FraCampaignsTest, StatusTextOfEveryStatus) {
    const struct {
        int status;
        const char* nombre;
    } casos[] = {
        {0, "Pendiente"}, {1, "Enviando"}, {2, "Enviado"}, {3, "Enviado / Error"}, {7, "7"}};
    // The expected date uses the default locale and the same pattern as the page.
    const QString fecha = QLocale().toString(kMarzo, "dd-MMM-yyyy HH:mm");
    for (const auto& c : casos)
        EXPECT_EQ(TfraCampaigns::TextoStatus(kMarzo, TCampaignStatus(c.status)),
                  fecha + " - " + c.nombre)
            << c.status;
}

TEST_F(FraCampaignsTest, DamagedFileAmongGoodOnesStillListsTheGoodOnes) {
    Nueva("Primera", kMarzo, {{"ana@aceros.mx", "Ana", ""}});
    // A file with the campaign extension that is not a database.
    ASSERT_TRUE(testsupport::WriteFile(Archivo("Dañada"), "esto no es una base de datos"));
    Nueva("Segunda", kMarzo.addDays(1), {{"beto@aceros.mx", "Beto", ""}});
    fra->Actualizar();
    EXPECT_EQ(Nombres(), QStringList({"Primera", "Segunda"}));
    // One log line naming the bad file and no message box; the good campaigns around it are still
    // listed.
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro[0].contains(QString::fromUtf8("Dañada.cam")));
    EXPECT_TRUE(guion.Cajas().empty());
}

/// A campaign file made elsewhere whose table (Campaigns or Correos) is a view that never ends.
void CampaignSinFin(const QString& archivo, bool campaigns) {
    sqlite::OpenOptions o;
    o.mode = sqlite::OpenMode::ReadWriteCreate;
    sqlite::Database db(archivo, o);
    // A recursive common table expression with no stopping condition: reading all of it never
    // ends.
    const std::string sinFin = "with recursive n(i) as (select 1 union all select i + 1 from n) ";
    // When campaigns is true, Campaigns becomes the endless view; otherwise it is a table with one
    // row.
    db.exec(campaigns ? "create view Campaigns (rowid, UID, Status, Fecha, Fecha_Enviado, "
                        "Nombre_Campaign, Asunto, Cuerpo, ReplyTo, Ejecutivos, Base, Adjuntos) "
                        "as " +
                            sinFin +
                            "select i, '{8F1C6D2A-3B4E-4C5D-9E6F-7A8B9C0D1E2F}', 0, "
                            "'2024-03-05 14:30:07.250', '1899-12-30 00:00:00.000', 'x', 'x', "
                            "'<p>x</p>', '', 1, 'Clientes.sdb', '' from n"
                      : "create table Campaigns (UID text, Status integer, Fecha text, "
                        "Fecha_Enviado text, Nombre_Campaign text, Asunto text, Cuerpo text, "
                        "ReplyTo text, Ejecutivos integer, Base text, Adjuntos text); "
                        "insert into Campaigns (UID, Status, Fecha, Asunto) values "
                        "('{8F1C6D2A-3B4E-4C5D-9E6F-7A8B9C0D1E2F}', 0, "
                        "'2024-03-05 14:30:07.250', 'x')");
    // The other table is a plain one, so only one of the two is a view in each file.
    if (campaigns)
        db.exec("create table Correos (Tipo_Mail integer, Razon_Social text, "
                "Razon_Comercial text, Nombre text, Apellido text, Correo text, Titulo text, "
                "Puesto text, Status integer, Giro text, FechaEnvio text, Error, TipoError, "
                "Enviado_Desde, Mensaje text)");
    else
        db.exec("create view Correos (rowid, Tipo_Mail, Razon_Social, Razon_Comercial, Nombre, "
                "Apellido, Correo, Titulo, Puesto, Status, Giro, FechaEnvio, Error, TipoError, "
                "Enviado_Desde, Mensaje) as " +
                sinFin +
                "select i, 0, 'A', '', 'Ana', '', 'ana' || i || '@a.mx', '', '', 0, '', null, "
                "null, null, null, null from n");
}

// A file whose table is a view without end is refused at once: the page does not hang, and the
// good campaigns beside it are shown.
TEST_F(FraCampaignsTest, EndlessViewAmongGoodOnesStillListsTheGoodOnes) {
    Nueva("Primera", kMarzo, {{"ana@aceros.mx", "Ana", ""}});
    CampaignSinFin(Archivo("Sin fin"), true);
    CampaignSinFin(Archivo("Sin fin en correos"), false);
    Nueva("Segunda", kMarzo.addDays(1), {{"beto@aceros.mx", "Beto", ""}});
    {
        testsupport::TVigia vigia(std::chrono::seconds(60), "la página de campañas");
        // The refresh runs inside the TVigia's scope, labelled for the campaigns page.
        fra->Actualizar();
    }
    EXPECT_EQ(Nombres(), QStringList({"Primera", "Segunda"}));
    ASSERT_EQ(registro.size(), 2);
    for (const char* archivo : {"Sin fin.cam", "Sin fin en correos.cam"})
        EXPECT_EQ(registro.filter(Carpeta() + QString::fromUtf8(archivo)).size(), 1) << archivo;
    // Both files are refused because a table is a view.
    EXPECT_EQ(registro.filter("es una vista, no una tabla").size(), 2);
    EXPECT_TRUE(guion.Cajas().empty());
}

// A campaign file replaced by such a file after the list was read: opening its delivery log
// says why, names the file, and opens no window.
TEST_F(FraCampaignsTest, OpenAFileThatBecameAnEndlessViewShowsTheErrorAndNoWindow) {
    const QString archivo = Nueva("Cambiada", kMarzo, {{"ana@aceros.mx", "Ana", ""}});
    fra->Actualizar();
    // The file is replaced after the list was read, so the tile still points at it.
    ASSERT_TRUE(QFile::remove(archivo));
    CampaignSinFin(archivo, false);
    TGuardiaModal guardia;
    {
        testsupport::TVigia vigia(std::chrono::seconds(60), "abrir la bitácora");
        fra->btnAbrirClick();
    }
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Error);
    EXPECT_TRUE(guion.Cajas()[0].texto.contains(archivo)) << guion.Cajas()[0].texto.toStdString();
    // The message names the Correos table as the view.
    EXPECT_TRUE(guion.Cajas()[0].texto.contains("\"Correos\" es una vista"))
        << guion.Cajas()[0].texto.toStdString();
    // No delivery log window opened.
    EXPECT_EQ(guardia.Abiertas(), 0);
}

TEST_F(FraCampaignsTest, RefreshShowsWhatChangedInTheFolder) {
    Nueva("Primera", kMarzo, {});
    fra->Actualizar();
    EXPECT_EQ(Nombres(), QStringList({"Primera"}));
    // Segunda is a day older, so after the refresh it comes first.
    Nueva("Segunda", kMarzo.addDays(-1), {});
    {
        TEnviadorDoble enviador(Archivo("Primera"));
        enviador.StatusCampaign(2, "2024-03-06 08:00:00.000");
    }
    // The view does not change until a refresh.
    EXPECT_EQ(Nombres(), QStringList({"Primera"})); // as old as the last refresh
    fra->btnActualizarClick();
    EXPECT_EQ(Nombres(), QStringList({"Segunda", "Primera"}));
    // The new status of Primera is read on the refresh.
    EXPECT_TRUE(Vista().Tiles()->Tile(1).Descripcion.endsWith(" - Enviado"));
}

TEST_F(FraCampaignsTest, DeleteAskedAnsweredNoThenYes) {
    Nueva("Vieja", kMarzo.addDays(-3), {});
    Nueva("Nueva", kMarzo, {});
    fra->Actualizar();
    // Row 1 is the newer campaign, "Nueva".
    Vista().SetFilaActual(1);

    guion.Responder(mb::IdNo);
    fra->btnEliminarClick();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].texto, QString::fromUtf8("¿Eliminar la Campaña?"));
    EXPECT_EQ(guion.Cajas()[0].titulo, "Platillas");
    EXPECT_EQ(guion.Cajas()[0].flags, 308);
    EXPECT_TRUE(QFile::exists(Archivo("Nueva")));
    // No refresh either: the current tile stays.
    EXPECT_EQ(Vista().FilaActual(), 1);

    guion.Limpiar();
    guion.Responder(mb::IdYes);
    fra->btnEliminarClick();
    EXPECT_EQ(guion.Cajas().size(), 1u);
    EXPECT_FALSE(QFile::exists(Archivo("Nueva")));
    // After a delete the list is read again and the first tile becomes current.
    EXPECT_EQ(Nombres(), QStringList({"Vieja"}));
    EXPECT_EQ(Vista().FilaActual(), 0);

    guion.Limpiar();
    guion.Responder(mb::IdYes);
    fra->btnEliminarClick();
    // Deleting the last campaign leaves no tiles, and the campaign buttons turn off.
    EXPECT_EQ(Vista().Count(), 0);
    EXPECT_TRUE(BotonesInactivos());
}

TEST_F(FraCampaignsTest, DeleteRefusedWhileSendingOrLockedKeepsTheTile) {
    // Status 1 marks a campaign being sent; deleting it is refused.
    const QString archivo = Nueva("Envío en curso", kMarzo, {{"ana@aceros.mx", "Ana", ""}}, 1);
    fra->Actualizar();
    const QString mensaje = QString::fromUtf8(
        "La campaña no pudo ser eliminada, posiblemente este en uso o enviandose.\r\nCierre el "
        "editor de correos o detenga el envio para poder quitarla.");

    guion.Responder(mb::IdYes);
    fra->btnEliminarClick();
    // Box 0 is the question, box 1 the refusal.
    ASSERT_EQ(guion.Cajas().size(), 2u);
    const TCajaMensaje& error = guion.Cajas()[1];
    EXPECT_TRUE(error.texto.startsWith(mensaje)) << error.texto.toStdString();
    EXPECT_TRUE(error.texto.contains(QString::fromUtf8("se está enviando")));
    EXPECT_EQ(error.flags, mb::Error);
    // The error box's title is the application display name set in SetUp.
    EXPECT_EQ(error.titulo, "Tarvex Mailing");
    EXPECT_TRUE(QFile::exists(archivo));
    EXPECT_EQ(Vista().Count(), 1);

    // Sent now, but the sender holds a lock on the file.
    TEnviadorDoble enviador(archivo);
    enviador.StatusCampaign(2, "2024-03-06 08:00:00.000");
    // The status no longer blocks the delete, but the sender's lock does.
    enviador.Bloquear();
    guion.Limpiar();
    guion.Responder(mb::IdYes);
    fra->btnEliminarClick();
    ASSERT_EQ(guion.Cajas().size(), 2u);
    EXPECT_TRUE(guion.Cajas()[1].texto.startsWith(mensaje));
    // The lock gives a different explanation after the common text.
    EXPECT_TRUE(guion.Cajas()[1].texto.contains(QString::fromUtf8("Otro programa")));
    enviador.Liberar();
    EXPECT_TRUE(QFile::exists(archivo));
    EXPECT_EQ(Vista().Count(), 1);
}

TEST_F(FraCampaignsTest, NewAndEditRunTheirHooksOnTheCurrentCampaign) {
    Nueva("Primera", kMarzo, {});
    Nueva("Segunda", kMarzo.addDays(1), {});
    fra->Actualizar();
    // Without hooks nothing happens.
    fra->btnPlantillaNuevaClick();
    fra->btnEditarClick();

    int nuevas = 0;
    QStringList editadas;
    fra->AlNueva = [&] { ++nuevas; };
    // AlEditar receives the current tile's campaign, loaded.
    fra->AlEditar = [&](TCampaign& c) { editadas << c.NombreCampaign(); };
    Boton("btnPlantillaNueva")->click();
    EXPECT_EQ(nuevas, 1);
    Vista().SetFilaActual(1);
    Boton("btnEditar")->click();
    EXPECT_EQ(editadas, QStringList({"Segunda"}));
    // The list is not refreshed after editing: the current tile stays.
    EXPECT_EQ(Vista().FilaActual(), 1);
    EXPECT_TRUE(guion.Cajas().empty());
}

// A hook that fails (a campaign that does not load, for one) is shown by the page's command and
// goes no further.
TEST_F(FraCampaignsTest, NewAndEditShowTheirOwnErrors) {
    Nueva("Primera", kMarzo, {});
    fra->Actualizar();
    // One hook throws ECampaignError, the other a std::runtime_error, to check both are caught and
    // named.
    fra->AlNueva = [] { throw ECampaignError(QString::fromUtf8("la campaña nueva no abrió")); };
    fra->AlEditar = [](TCampaign&) { throw std::runtime_error("dirección repetida"); };
    const struct {
        const char* comando;
        std::function<void()> clic;
        const char* texto;
        const char* clase;
    } casos[] = {
        {"Nueva", [&] { fra->btnPlantillaNuevaClick(); }, "la campaña nueva no abrió",
         "ECampaignError"},
        {"Editar", [&] { fra->btnEditarClick(); }, "dirección repetida", "runtime_error"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando);
        guion.Limpiar();
        // The page catches the exception itself; nothing reaches the caller.
        EXPECT_NO_THROW(c.clic());
        ASSERT_EQ(guion.Cajas().size(), 1u);
        EXPECT_EQ(guion.Cajas()[0].flags, mb::Error);
        // What the page was doing, then the exception's message and class.
        const QString& texto = guion.Cajas()[0].texto;
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8("No se pudo completar la operación en la "
                                                       "página de campañas.")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.texto))) << texto.toStdString();
        // The box ends with the exception's class name after "Clase: ".
        EXPECT_TRUE(texto.endsWith(QStringLiteral("Clase: ") + QString::fromUtf8(c.clase)))
            << texto.toStdString();
    }
}

TEST_F(FraCampaignsTest, OpenShowsTheDeliveryLogOfTheCurrentCampaign) {
    Nueva("Primera", kMarzo, {{"ana@aceros.mx", "Ana", ""}});
    Nueva("Segunda", kMarzo.addDays(1),
          {{"beto@aceros.mx", "Beto", ""}, {"carla@aceros.mx", "Carla", ""}});
    fra->Actualizar();
    Vista().SetFilaActual(1);

    QString nombre;
    int filas = -1;
    {
        // The action runs while the delivery log is modal: the window belongs to the page, and the
        // campaign file is open while it shows.
        TGuardiaModal guardia([&](QWidget* w) {
            auto* b = qobject_cast<TfrmBitacora*>(w);
            ASSERT_NE(b, nullptr);
            nombre = b->NombreCampaign();
            filas = Hijo<TModeloCorreos>(*b, "grdCorreosDBTV")->rowCount();
            EXPECT_EQ(b->parentWidget(), fra.get());
            EXPECT_TRUE(TdmCampaigns::EstaAbierta(Archivo("Segunda")));
        });
        Boton("btnAbrir")->click();
        EXPECT_EQ(guardia.Abiertas(), 1);
    }
    EXPECT_EQ(nombre, "Segunda");
    EXPECT_EQ(filas, 2);
    // The window is freed with its campaign file closed.
    EXPECT_TRUE(fra->findChildren<TfrmBitacora*>().isEmpty());
    EXPECT_FALSE(TdmCampaigns::EstaAbierta(Archivo("Segunda")));

    // A double click on the view opens it too.
    TGuardiaModal guardia;
    fra->show();
    const QModelIndex primera = Vista().model()->index(0, 0);
    // A double click in the middle of the first tile.
    QTest::mouseDClick(Vista().viewport(), Qt::LeftButton, {},
                       Vista().visualRect(primera).center());
    EXPECT_EQ(guardia.Abiertas(), 1);
}

// From the keyboard: Tab reaches every button of the page, and Enter on a campaign opens its
// delivery log as a double click does.
TEST_F(FraCampaignsTest, KeyboardReachesTheButtonsAndEnterOpensTheLog) {
    Nueva("Primera", kMarzo, {{"ana@aceros.mx", "Ana", ""}});
    fra->Actualizar();
    fra->show();
    for (const char* nombre :
         {"btnPlantillaNueva", "btnAbrir", "btnEditar", "btnEliminar", "btnActualizar"}) {
        SCOPED_TRACE(nombre);
        // Each button accepts focus from Tab.
        EXPECT_TRUE(Boton(nombre)->focusPolicy() & Qt::TabFocus);
    }
    // Both the main Return key and the keypad Enter open the log.
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        QString nombre;
        TGuardiaModal guardia([&](QWidget* w) {
            if (auto* b = qobject_cast<TfrmBitacora*>(w))
                nombre = b->NombreCampaign();
        });
        Vista().setFocus();
        QTest::keyClick(&Vista(), tecla);
        EXPECT_EQ(guardia.Abiertas(), 1);
        EXPECT_EQ(nombre, "Primera");
    }
}

TEST_F(FraCampaignsTest, OpenAFileThatWentAwayShowsTheErrorAndNoWindow) {
    const QString archivo = Nueva("Pasajera", kMarzo, {});
    fra->Actualizar();
    ASSERT_TRUE(QFile::remove(archivo));
    TGuardiaModal guardia;
    fra->btnAbrirClick();
    ASSERT_EQ(guion.Cajas().size(), 1u);
    EXPECT_EQ(guion.Cajas()[0].flags, mb::Error);
    // The box says the file was not found.
    EXPECT_TRUE(guion.Cajas()[0].texto.contains(QString::fromUtf8("No se encontró")));
    // Opening a campaign never creates its file.
    EXPECT_FALSE(QFile::exists(archivo)); // opening never creates the file
    EXPECT_EQ(guardia.Abiertas(), 0);
}

} // namespace
