#pragma once
// The statements of a campaign file: every read and write of tables Campaigns and Correos that
// the campaign model makes. Values are always bound as parameters; the only names put into a
// statement's text are the fixed column names below.
#include "campaigns/uDestinatarios.h"
#include "platform/uEjecutor.h"
#include "platform/uSQLite.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The columns of table Correos, in the order the delivery log reads them.
inline constexpr std::array<const char*, 16> kColumnasCorreos = {
    "rowid",  "Tipo_Mail", "Razon_Social",  "Razon_Comercial", "Nombre", "Apellido",
    "Correo", "Titulo",    "Puesto",        "Status",          "Giro",   "FechaEnvio",
    "Error",  "TipoError", "Enviado_Desde", "Mensaje"};
enum TColumnaCorreo {
    ccRowid,
    ccTipoMail,
    ccRazonSocial,
    ccRazonComercial,
    ccNombre,
    ccApellido,
    ccCorreo,
    ccTitulo,
    ccPuesto,
    ccStatus,
    ccGiro,
    ccFechaEnvio,
    ccError,
    ccTipoError,
    ccEnviadoDesde,
    ccMensaje
};
/// The index of the column of that name (letter case aside), or -1.
int IndiceColumnaCorreo(const QString& ANombre);

/// The campaign row (the first row of table Campaigns) as stored.
struct TFilaCampaign {
    QString UID;
    int64_t Status = 0;
    QDateTime Fecha;
    QDateTime FechaEnviado;
    QString NombreCampaign;
    QString Asunto;
    QString Cuerpo;
    QString ReplyTo;
    int64_t Ejecutivos = 0;
    QString Base;
    QString Adjuntos;
};

/// What the sender program owns of the campaign row, read back by a save.
struct TEstadoCampaign {
    int64_t rowid = 0;
    int64_t Status = 0;
    QDateTime FechaEnviado;
};

namespace sentencias {

using sqlite::Database;

/// About how many recipient rows the file holds (the highest rowid, capped at 1,000,000 and at
/// what the file's size can hold), to make room before reading them: found at once, where
/// counting would read the whole table.
int64_t FilasAproximadas(Database& ADb);

/// The connection's data version: it changes when another connection (of this program or of
/// the sender) commits a change to the file, and never for the connection's own changes.
int64_t VersionDatos(Database& ADb);

// ---- The campaign row

/// The campaign row as a load reads it (all but Nombre_Campaign and ReplyTo); none when the
/// table is empty.
std::optional<TFilaCampaign> LeerCampaign(Database& ADb);
std::optional<TEstadoCampaign> LeerEstadoCampaign(Database& ADb);
/// Only the campaign row's status (none when there is no row).
std::optional<int64_t> LeerStatusCampaign(Database& ADb);
/// Inserts the campaign row, every column.
void InsertarCampaign(Database& ADb, const TFilaCampaign& AFila);
/// Rewrites the campaign row at ARowid, every column but Status and Fecha_Enviado, unless it
/// holds those values already (then the file is not touched).
void ActualizarCampaign(Database& ADb, int64_t ARowid, const TFilaCampaign& AFila);
/// Writes the campaign row's name.
void EscribirNombreCampaign(Database& ADb, const QString& ANombre);
/// Writes one of the sender's columns of the campaign row.
void EscribirStatusCampaign(Database& ADb, int AStatus);
void EscribirFechaEnviado(Database& ADb, const QDateTime& AFecha);

// ---- Recipient rows

/// Reads the recipient rows into records, one after the other; rows of a kind this program does
/// not know are skipped. The texts go into blocks the records share, and repeated texts of the
/// rows that follow each other (the executives of one company) are kept once.
class TLectorDestinatarios {
public:
    explicit TLectorDestinatarios(Database& ADb);
    /// Only the rows whose rowid lies from ADesde to AHasta (both included).
    TLectorDestinatarios(Database& ADb, int64_t ADesde, int64_t AHasta);
    ~TLectorDestinatarios();
    TLectorDestinatarios(const TLectorDestinatarios&) = delete;
    TLectorDestinatarios& operator=(const TLectorDestinatarios&) = delete;
    /// The next row into ADatos (every field set); False after the last.
    bool Siguiente(TDatosCorreo& ADatos);
    /// The rowids of the rows skipped so far for their kind.
    std::vector<int64_t>& Omitidas() { return FOmitidas; }

private:
    sqlite::Statement FSt;
    TAlmacenCorreos FAlmacen;
    std::vector<int64_t> FOmitidas;
};

/// The records of the recipient rows of one range of rowids, in rowid order, and the rowids of
/// the rows of that range skipped for their kind.
struct TParteDestinatarios {
    std::vector<TDatosCorreo> Datos;
    /// Per record, the hash of its address (TMapaCorreos::Hash).
    std::vector<uint32_t> Hashes;
    /// The records of each kind.
    std::array<int, 3> PorTipo{};
    std::vector<int64_t> Omitidas;
};

/// Reads the recipient rows in ranges of rowids, several at once: the first range on the
/// caller's thread and connection, the others by AHilos threads, each with a connection of its
/// own that AConexion opens to the same file, which take the ranges in order and hand them over
/// as they are done. The caller's connection must be in a read transaction for as long as this
/// object lives, so that every connection reads the file as it is then.
class TLecturaEnPartes {
public:
    TLecturaEnPartes(Database& ADb, TEjecutor& AEjecutor, int AHilos, int APartes,
                     std::function<sqlite::Database()> AConexion);
    /// Stops the threads (a range they are reading is finished first).
    ~TLecturaEnPartes();
    TLecturaEnPartes(const TLecturaEnPartes&) = delete;
    TLecturaEnPartes& operator=(const TLecturaEnPartes&) = delete;

    int Partes() const { return int(FRangos.size()); }
    /// The rowids of range i (both included).
    int64_t Desde(int i) const { return FRangos[size_t(i)].first; }
    int64_t Hasta(int i) const { return FRangos[size_t(i)].second; }
    /// Range i once it is read (the first one is read here and now); null when it could not be
    /// read (a lock, an error of the file): the caller then reads the rows from Desde(i) on
    /// itself and meets the same error there.
    TParteDestinatarios* Esperar(int i);

private:
    void Trabajar();

    Database& FDb;
    std::function<sqlite::Database()> FConexion;
    std::vector<std::pair<int64_t, int64_t>> FRangos;
    size_t FAproximadas = 0; ///< the rows of a range, about
    std::vector<TParteDestinatarios> FPartes;
    /// Per range: 0 not read yet, 1 read, 2 failed.
    std::vector<int> FEstado;
    size_t FSiguiente = 1; ///< the next range a thread takes (the first is the caller's)
    bool FParar = false;
    std::mutex FMutex;
    std::condition_variable FListo;
    std::unique_ptr<TEjecutor::TTrabajo> FTrabajo; ///< the other threads, on the runner
};

/// Every recipient row with every column, for the delivery log.
std::vector<TFilaCorreo> LeerFilasCorreos(Database& ADb);

/// The recipient rows as a save finds them in the file, in rowid order: rowid, kind, status and
/// the address in lower case. The addresses are kept as UTF-8 in one buffer, so that reading
/// them allocates nothing per row.
class TCorreosGuardados {
public:
    struct TFila {
        int64_t rowid;
        int32_t status;
        int8_t tipo; ///< -1 for a kind this program does not know
        bool usada;  ///< matched by a record of the lists
        uint32_t inicio;
        uint32_t largo;
    };

    void Leer(Database& ADb);
    std::vector<TFila>& Filas() { return FFilas; }
    /// The row of the record not used yet: by its rowid when it still holds that kind and
    /// address, else by kind and address (an index made on first need; a repeated address
    /// finds its first row). -1 when there is none.
    int Buscar(const TDatosCorreo& ADatos, int ATipo);

private:
    std::string_view Correo(const TFila& AFila) const {
        return std::string_view(FCorreos).substr(AFila.inicio, AFila.largo);
    }
    std::vector<TFila> FFilas;
    std::string FCorreos;
    /// The index by kind and address, made on first need: open addressing in one array, each
    /// slot the key's hash in the high 32 bits and the row's place plus one in the low 32.
    std::vector<uint64_t> FPorCorreo;
    bool FIndexado = false;
};

/// Writes recipient rows inside the caller's transaction; each statement is prepared on its
/// first use and kept.
class TEscritorCorreos {
public:
    explicit TEscritorCorreos(Database& ADb) : FDb(ADb) {}
    /// A new row with the record's fields and status; returns its rowid.
    int64_t Insertar(TTipoDireccion ATipo, const TDatosCorreo& ADatos);
    /// The row written whole from the record, status included; the sender's delivery columns
    /// are cleared.
    void Reescribir(int64_t ARowid, const TDatosCorreo& ADatos);
    /// Only the descriptive fields and the address; status and delivery columns stay.
    void Actualizar(int64_t ARowid, const TDatosCorreo& ADatos);
    void Borrar(int64_t ARowid);

private:
    Database& FDb;
    sqlite::Statement FInsertar;
    sqlite::Statement FReescribir;
    sqlite::Statement FActualizar;
    sqlite::Statement FBorrar;
};

/// Deletes one row; False when there was no such row.
bool BorrarCorreo(Database& ADb, int64_t ARowid);
/// Writes one column of one row; False when there was no such row.
bool EscribirColumnaCorreo(Database& ADb, TColumnaCorreo AColumna, int64_t ARowid,
                           const QVariant& AValor);
/// Sets the status of every row whose Correo equals ACorreo exactly, in one transaction;
/// returns the rowids of the rows changed.
std::vector<int64_t> CambiarStatusCorreo(Database& ADb, const QString& ACorreo, int AStatus);
/// The number of rows, of one status or (AStatus < 0) of all.
int ContarCorreos(Database& ADb, int AStatus);

} // namespace sentencias
