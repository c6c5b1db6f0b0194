#pragma once
// The campaign side of the campaign data module: one connection to one campaign file.
//
// A campaign file is shared with the sender program, which reads and writes it while this
// program has it open. The connection therefore uses SQLite's normal locking (locks are given
// back at the end of every transaction), waits a while for the other program's locks (the busy
// time-out), and leaves the journal mode at its default.
#include "common/uEntorno.h"
#include "platform/uExcepcion.h"
#include "platform/uSQLite.h"

#include <QString>

#include <chrono>
#include <optional>

/// A campaign operation failed; the message says why, in words the user understands.
class ECampaignError : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

class TdmCampaigns {
public:
    /// Closed; its statements wait for the sender's locks as long as the environment says.
    explicit TdmCampaigns(const TEntorno& AEntorno);
    ~TdmCampaigns();
    TdmCampaigns(const TdmCampaigns&) = delete;
    TdmCampaigns& operator=(const TdmCampaigns&) = delete;

    /// Closes the connection and opens the campaign file at ANombre (its full path). Never
    /// creates a file: a missing file raises ECampaignError; a file that is not a database
    /// raises ESQLiteError. Tables Campaigns and Correos must be ordinary tables, without
    /// computed columns and without triggers: otherwise the file is closed again, untouched,
    /// and ECampaignError says why. With APlazo the connection's work (that check included)
    /// stops once that time has passed, until the connection closes. Returns whether the
    /// connection is open.
    bool AbrirCampaign(const QString& ANombre,
                       std::optional<std::chrono::milliseconds> APlazo = std::nullopt);
    /// Checks that both tables are there with the columns this program reads (raises the
    /// database error otherwise).
    void AbrirTablas();
    /// Closes the connection (nothing happens when it is closed).
    void CerrarCampaign();
    /// Creates a new campaign file at ABase from the script "campaigns.sql" of the program folder
    /// and leaves it open. The file is created exclusively: when a file (or a leftover journal)
    /// already exists at ABase, nothing is touched and the result is False. When the script is
    /// missing or fails, the file created is deleted again and ECampaignError is raised.
    /// ANombre (the campaign's name) is not used.
    bool CrearCampaign(const QString& ANombre, const QString& ABase);

    /// Gives a file that CrearCampaign made under a temporary name its final name ADestino (a
    /// full path); the file must be closed. The file gets that name only when nothing is there
    /// (no file, no leftover journal), in one step, so that the name is never taken twice; its
    /// temporary name is then removed. False when ADestino is taken: the file stays under its
    /// temporary name. Another failure raises ECampaignError.
    static bool Publicar(const QString& ATemporal, const QString& ADestino);

    bool Abierta() const { return FConexion.isOpen(); }
    /// The full path of the open file (empty when closed).
    QString Archivo() const { return FArchivo; }
    /// The connection; raises when it is closed.
    sqlite::Database& Conexion();
    /// Another connection to the open file, to read beside this one (on another thread): opened
    /// as this one was, except that it never waits for a lock.
    sqlite::Database OtraConexion() const;

    /// How long a statement waits for a lock held by the sender program, in milliseconds.
    int TiempoEspera() const { return FTiempoEspera; }
    void SetTiempoEspera(int AMilisegundos);

    /// True while some data module of this program has the campaign file at AArchivo open.
    static bool EstaAbierta(const QString& AArchivo);

    /// The creation script's full path ("campaigns.sql" in the environment's program folder).
    QString ArchivoScript() const;

private:
    void Registrar();
    void Desregistrar();

    sqlite::Database FConexion;
    QString FArchivo;
    QString FClave; ///< the file's identity in the registry of open files
    int FTiempoEspera;
    const TEntorno& FEntorno; ///< outlives the data module
};
