#pragma once
// The data module the program runs with: opening a database by path (with its log lines, the
// log file named after the database and the upgrade script), creating a database from the
// creation script, closing, the lookup tables, the list of recent databases and desktop
// notifications. The recent list is kept here only: RecordarBaseReciente is its one update for a
// database opened or created for work.
#include "common/uMyScreen.h"
#include "data/dBase.h"
#include "data/uBasesRecientes.h"

#include <QDateTime>

#include <functional>
#include <memory>

class INotificador;
class IProgreso;

class TdmMain : public TdmBase {
    Q_OBJECT
public:
    explicit TdmMain(const TEntorno& AEntorno, QObject* AOwner = nullptr);
    ~TdmMain() override;

    using TdmBase::AbrirBase;
    /// Opens an existing database by path: logs "Abriendo: <path>", names the log file after it
    /// and the day, and runs "update.sql". A database that can only be read is said so in a
    /// warning box and gets no upgrade. The recent list is not touched.
    bool AbrirBase(const QString& ABase) override;
    void MostrarNotificacion(const QString& ATitle, const QString& AName, const QString& ABody,
                             const QDateTime& AFireDate) override;
    void MostrarNotificacion(const QString& ATitle, const QString& AName,
                             const QString& ABody) override;
    void MostrarNotificacion(const QString& AName, const QString& ABody) override;

    /// Reads the companies, the business lines, the lines of business and the company kinds.
    void AbrirTablas();
    /// Closes the database, names the log file without database and logs "Cerrando: <name>".
    void CerrarBase() override;
    /// Creates a new database for the identity from "tarvex.sql" and leaves it open. Refuses a
    /// name that cannot be a file name and an existing file (with a message box); a script that
    /// fails removes the new file and is announced with a notification naming the file and the
    /// reason (also logged). The tables are not read.
    bool CrearBase(const TDatosBase& ADatosBase);
    /// Runs "update.sql" of the program folder on the open database; failures are only logged.
    void ActualizarSQL();

    /// Reads the recent list from its file (EBasesRecientes when the file is damaged; the list
    /// is then open and empty).
    void AbrirBasesRecientes();
    /// A database at `ABase` was opened or created for work: the entry with its file name gets
    /// the date now, an entry for the path is added unless one has exactly that path, that entry
    /// becomes current and the list is saved once. A list that cannot be saved is logged (the
    /// database is open all the same; the list is saved at its next change).
    void RecordarBaseReciente(const QString& ABase);
    /// Adds an entry for the path unless one has exactly that path; the first entry becomes
    /// current.
    void AgregarBaseReciente(const QString& ABase);
    /// Writes the whole list to its file.
    void GuardarBasesRecientes();
    /// "basesrecientes.dat" in the documents base folder.
    QString NombreBasesRecientes() const;
    TBasesRecientes& memBases() { return FBases; }

    /// A database is open.
    bool BaseActiva() const;
    TTablaBusqueda& fdtGiros() { return FGiros; }
    TTablaBusqueda& fdtTiposEmpresa() { return FTiposEmpresa; }
    /// "tarvex.sql" in the program folder.
    QString ScriptCreacion() const;

    /// The busy cursor of the main window's commands.
    TMyScreen MyScreen;

    /// The progress dialog of the creation script (not owned; none shows nothing).
    void SetProgresoScript(IProgreso* AProgreso) { FProgreso = AProgreso; }

signals:
    /// The recent list changed (tiles showing it refresh).
    void BasesRecientesCambiadas();

protected:
    void CerrarTablas() override;

private:
    /// The environment's clock (the recent list's dates, the log file's day).
    QDateTime Ahora() const;
    INotificador& Notificador();
    /// Reads the recent list when it is not open yet (a damaged file starts an empty list).
    void AbrirBasesRecientesSiCerrada();

    TBasesRecientes FBases;
    TTablaBusqueda FGiros{"GIROS"};
    TTablaBusqueda FTiposEmpresa{"TIPOS_EMPRESA"};
    IProgreso* FProgreso = nullptr;
    std::unique_ptr<INotificador> FNotificador;
};
