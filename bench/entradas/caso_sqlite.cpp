// Campaign files and company databases made elsewhere: a view without end in the campaigns
// list, a campaign whose body is a computed column of 900 MB loaded for the editor, and company
// databases whose schema would make their reading endless or huge, opened as the program opens
// one by path.
#include "RegistroEntradas.h"
#include "common/uEntorno.h"

#include "campaigns/uCampaigns.h"
#include "common/uRutas.h"
#include "data/dMain.h"
#include "platform/uSQLite.h"

#include <QDir>
#include <QFile>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A recursive common table expression with no stopping condition: n yields 1, 2, 3, … for as long
// as it is read, so any statement that reads all of n never ends on its own. The select after it
// supplies the rows.
constexpr const char* kSinFin = "with recursive n(i) as (select 1 union all select i + 1 from n) ";
// A quoted SQL string literal, quotes included, spliced into statements as the UID value.
constexpr const char* kGuid = "'{8F1C6D2A-3B4E-4C5D-9E6F-7A8B9C0D1E2F}'";

// The smallest owner that TCampaign and TCampaigns accept. Campaigns live in the case folder, the
// company base is named Clientes.sdb, and editing is always declined. entorno is public so that a
// case can set its callbacks before use.
class TDueno : public TCampaignsOwner {
public:
    // Points the environment at this build's program folder, where the program's scripts and
    // companion library are.
    explicit TDueno(const QString& carpeta) : FCarpeta(rutas::ConSeparador(carpeta)) {
        entorno.Carpetas.Programa = entradas::CarpetaPrograma();
    }
    QString RutaCampaigns() const override { return FCarpeta; }
    QString NombreBase() const override { return QStringLiteral("Clientes.sdb"); }
    bool EditarCampaign(TDatosCampaign&) override { return false; }
    const TEntorno& Entorno() const override { return entorno; }
    TEntorno entorno;

private:
    QString FCarpeta;
};

sqlite::Database Nueva(const QString& ruta) {
    sqlite::OpenOptions o;
    o.mode = sqlite::OpenMode::ReadWriteCreate;
    o.maxValueBytes = 0; // as another program writes it
    return sqlite::Database(ruta, o);
}

/// A campaign saved by the program itself, with 200 recipients.
void GuardarBuena(const QString& carpeta) {
    TDueno dueno(carpeta);
    TCampaign c(&dueno, QString::fromUtf8(rsNuevaCampaign));
    c.Nueva(dueno.NombreBase());
    c.SetAsunto(QStringLiteral("Buena"));
    c.SetNombreCampaign(QStringLiteral("Buena"));
    c.SetBodyTexto(QStringLiteral("<html><body><p>Hola [NOMBRE]</p></body></html>"));
    for (int i = 0; i < 200; ++i) {
        TDatosCorreo d;
        d.SetCorreo(QStringLiteral("persona%1@empresa.mx").arg(i));
        d.SetNombre(QStringLiteral("Persona %1").arg(i));
        c.Recipients().Add(std::move(d));
    }
    // A failed save turns into an exception carrying the campaign's own message, so a broken
    // preparation shows up in the report.
    if (!c.Guardar())
        throw std::runtime_error(c.UltimoError().toStdString());
}

// The recipients table as a campaign file carries it. Error, TipoError and Enviado_Desde have no
// declared type. Both prepared campaign files need this table.
void CrearCorreos(sqlite::Database& db) {
    db.exec("create table Correos (Tipo_Mail integer, Razon_Social text, Razon_Comercial text, "
            "Nombre text, Apellido text, Correo text, Titulo text, Puesto text, Status integer, "
            "Giro text, FechaEnvio text, Error, TipoError, Enviado_Desde, Mensaje text)");
}

// Writes a proper campaign named "Buena", then a second .cam file in the same folder whose
// Campaigns table is a view over the endless n. Each row repeats the same UID with rowid 1, 2, 3,
// ….
void PrepararListaVistaSinFin(const QString& carpeta) {
    GuardarBuena(carpeta);
    sqlite::Database db = Nueva(carpeta + QStringLiteral("/Sin fin.cam"));
    db.exec(std::string("create view Campaigns (rowid, UID, Status, Fecha, Fecha_Enviado, "
                        "Nombre_Campaign, Asunto, Cuerpo, ReplyTo, Ejecutivos, Base, Adjuntos) "
                        "as ") +
            kSinFin + "select i, " + kGuid +
            ", 0, '2024-03-05 14:30:07.250', '1899-12-30 00:00:00.000', 'x', 'x', '<p>x</p>', "
            "'', 1, 'Clientes.sdb', '' from n");
    CrearCorreos(db);
}

void MedirLista(const QString& carpeta) {
    TDueno dueno(carpeta);
    // The registry callback is replaced with one that does nothing.
    dueno.entorno.RegistroCampaigns = [](const QString&) {};
    TCampaigns lista(&dueno);
    lista.CargarCampaigns(carpeta);
    // Loading may survive the endless file by skipping it, but the step still throws if the good
    // campaign did not make it into the list.
    if (!lista.Item(QStringLiteral("Buena")))
        throw std::runtime_error("the good campaign is not listed");
}

// The Campaigns table has no Cuerpo column at first. The single row is inserted, and only then
// does the computed column get added. That column produces a zero blob of 900,000,000 bytes each
// time it is read.
void PrepararCuerpoCalculado(const QString& carpeta) {
    sqlite::Database db = Nueva(carpeta + QStringLiteral("/Ajena.cam"));
    db.exec("create table Campaigns (UID text, Status integer, Fecha text, Fecha_Enviado text, "
            "Nombre_Campaign text, Asunto text, ReplyTo text, Ejecutivos integer, Base text, "
            "Adjuntos text)");
    db.exec(std::string("insert into Campaigns (UID, Status, Fecha, Fecha_Enviado, Asunto, "
                        "Ejecutivos, Base) values (") +
            kGuid +
            ", 0, '2024-03-05 14:30:07.250', '1899-12-30 00:00:00.000', 'Ajena', 1, "
            "'Clientes.sdb')");
    // Added after the row, so that making the file does not work the value out.
    db.exec("alter table Campaigns add column Cuerpo text generated always as "
            "(zeroblob(900000000)) virtual");
    // One recipient row, so that FilasCorreos has something to read once the body is loaded.
    CrearCorreos(db);
    db.exec("insert into Correos (Tipo_Mail, Correo, Nombre, Status) values "
            "(0, 'ana@aceros.mx', 'Ana', 0)");
}

void MedirCargarCampaign(const QString& carpeta) {
    TDueno dueno(carpeta);
    // The name "Ajena" matches the Ajena.cam file written by the preparation step. Cargar reads
    // the row with the computed body, and FilasCorreos then reads the recipients.
    TCampaign c(&dueno, QStringLiteral("Ajena"));
    c.Cargar();
    c.FilasCorreos();
}

/// A company database made by the creation script, then changed by `sql`.
void PrepararBase(const QString& carpeta, const std::string& sql) {
    sqlite::Database db = Nueva(carpeta + QStringLiteral("/Ajena.sdb"));
    // Empresas starts as the program's creation script makes it, with two companies rated 1 and 2.
    // The case's sql then runs and may drop or replace that table.
    db.runScriptFile(entradas::CarpetaPrograma() + QStringLiteral("tarvex.sql"));
    db.exec("insert into Empresas (RAZON_SOCIAL, Calificacion) values ('Aceros', 1), "
            "('Vidrios', 2)");
    db.exec(sql);
}

// Runs the program's opening sequence in order. It then asks to rate companies 1 and 2 with 5,
// which is the update that the trigger case hooks.
void MedirAbrirBase(const QString& carpeta) {
    TEntorno entorno;
    entorno.Carpetas.Programa = entradas::CarpetaPrograma();
    TdmMain dm(entorno);
    dm.AbrirBase(carpeta + QStringLiteral("/Ajena.sdb"));
    dm.AbrirTablas();
    dm.TerminarCargaEmpresas();
    dm.Empresas().CalificarEmpresas(std::vector<int64_t>{1, 2}, 5);
}

} // namespace

// Case names are plain ASCII: they are matched as Latin-1 text on the command line.
TARVEX_CASO_ENTRADA("campanas: vista sin fin en la lista", PrepararListaVistaSinFin, MedirLista);
TARVEX_CASO_ENTRADA("campana: cuerpo calculado de 900 MB", PrepararCuerpoCalculado,
                    MedirCargarCampaign);
TARVEX_CASO_ENTRADA(
    "base: razon social calculada 900 MB",
    [](const QString& carpeta) {
        // Rows 1 and 2 are inserted before RAZON_SOCIAL is added as a virtual column. Each read of
        // a name therefore computes a 900,000,000-byte blob.
        PrepararBase(carpeta, "drop table Empresas; create table Empresas (Calificacion "
                              "integer); insert into Empresas values (1), (2); alter table "
                              "Empresas add column RAZON_SOCIAL text generated always as "
                              "(zeroblob(900000000)) virtual");
    },
    MedirAbrirBase);
TARVEX_CASO_ENTRADA(
    "base: Empresas es una vista sin fin",
    [](const QString& carpeta) {
        // Empresas becomes an endless view named 'Empresa 1', 'Empresa 2', …, with no Calificacion
        // column.
        PrepararBase(carpeta, std::string("drop table Empresas; create view Empresas as ") +
                                  kSinFin + "select 'Empresa ' || i as RAZON_SOCIAL from n");
    },
    MedirAbrirBase);
TARVEX_CASO_ENTRADA(
    "base: disparador sin fin al calificar",
    [](const QString& carpeta) {
        // The script's table stays as it is. Any update on Empresas fires a trigger that counts
        // the endless n, and that count never returns.
        PrepararBase(carpeta, std::string("create trigger Calificar after update on Empresas "
                                          "begin select count(*) from (") +
                                  kSinFin + "select i from n); end");
    },
    MedirAbrirBase);
