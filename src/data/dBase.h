#pragma once
// The base of the application's data module: the one connection to the open company database,
// the company data set, the lookup table of business lines, the message boxes, the translation
// of the widgets' own texts, the user's folders and the identity of the open database. What only
// uses the database (campaigns, templates, signatures) belongs to the session (session/uSesion).
#include "common/uMyMessage.h"
#include "data/uGral.h"
#include "data/uTablaEmpresas.h"
#include "platform/uExcepcion.h"
#include "platform/uSQLite.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QTranslator;
class TdmBase;
struct TEntorno;
class TTraductorIni;

/// A company database that cannot be opened or lacks what the program needs; the message is the
/// Spanish text for the user.
class EBaseDatos : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// The Spanish text of a failure of SQLite on the database file `ARuta`: what happened to the
/// file and what to do, with SQLite's own text as the reason.
QString TextoErrorBase(const sqlite::ESQLiteError& AError, const QString& ARuta);

/// A small table read whole (the lookup tables of business lines, lines of business and company
/// kinds).
class TTablaBusqueda {
public:
    explicit TTablaBusqueda(const char* ATabla) : FTabla(ATabla) {}
    /// Reads every row of the table (EBaseDatos when the database has no such table).
    void Abrir(sqlite::Database& db);
    void Cerrar();
    bool Abierta() const { return FAbierta; }
    QString Tabla() const { return QString::fromLatin1(FTabla); }
    const QStringList& Columnas() const { return FColumnas; }
    int Count() const { return int(FFilas.size()); }
    /// A cell as text (NULL gives a null QString).
    QString Valor(int fila, int columna) const { return FFilas[size_t(fila)][columna]; }
    /// Every value of the named column (compared without regard to case), in table order.
    QStringList ValoresColumna(const QString& columna) const;

private:
    const char* FTabla;
    bool FAbierta = false;
    QStringList FColumnas;
    std::vector<QStringList> FFilas;
};

/// Operations on many companies at once.
class TEmpresas {
public:
    explicit TEmpresas(TdmBase* AOwner) : FOwner(AOwner) {}

    /// Sets Calificacion in every company of the selection list (rowids in decimal, one per line,
    /// each but the last followed by ", ", and a last line ")"); true when a row changed.
    bool CalificarEmpresas(const QString& AListaSeleccionados, int ACalificacion);
    bool CalificarEmpresas(std::span<const int64_t> ARowids, int ACalificacion);
    /// Sets Color (a colour number as decimal text, or empty for none) in the same way.
    bool CambiarColor(const QString& AColor, const QString& AListaSeleccionados);
    bool CambiarColor(const QString& AColor, std::span<const int64_t> ARowids);
    /// Deletes the companies of those rowids in one transaction; true when a row went. When a
    /// deletion fails, those done before it are kept (committed) and the error goes on.
    bool Eliminar(std::span<const int64_t> ARowids);

    /// The companies of the database (0 when none is open; -1 while a background reading has
    /// not counted them yet).
    int Total() const;
    /// Total with the locale's thousands separator, in "%s Empresas registradas".
    QString TotalTexto() const;

    /// The rowids of a selection list; a part that is not a whole number raises EBaseDatos.
    static std::vector<int64_t> LeerListaSeleccionados(const QString& ALista);
    /// The selection list of some rowids (the lines joined by CR LF).
    static QString ListaSeleccionados(std::span<const int64_t> ARowids);

private:
    bool Actualizar(const char* ASql, const std::function<void(sqlite::Statement&)>& ABind,
                    std::span<const int64_t> ARowids);
    bool ActualizarEnBase(const char* ASql, const std::function<void(sqlite::Statement&)>& ABind,
                          std::span<const int64_t> ARowids);
    bool EliminarEnBase(std::span<const int64_t> ARowids);
    TdmBase* FOwner;
};

class TdmBase : public QObject {
    Q_OBJECT
public:
    /// Loads the translation ("cxsp.ini" beside the program; its absence is reported with an
    /// error box) and creates the owned objects.
    /// `AEntorno` is the outside the module and what it owns reach; it outlives the module.
    explicit TdmBase(const TEntorno& AEntorno, QObject* AOwner = nullptr);
    ~TdmBase() override;

    /// Opens the file NombreBase names.
    virtual bool AbrirBase();
    /// Opens an existing database file (never creates one).
    virtual bool AbrirBase(const QString& ABase);
    virtual void MostrarNotificacion(const QString& ATitle, const QString& AName,
                                     const QString& ABody, const QDateTime& AFireDate) = 0;
    virtual void MostrarNotificacion(const QString& ATitle, const QString& AName,
                                     const QString& ABody) = 0;
    virtual void MostrarNotificacion(const QString& AName, const QString& ABody) = 0;

    /// The open itself: closes the current database, opens `ABase` and sets Base to its file name
    /// without folder and last extension. Company databases carry no password: a non-empty one
    /// is refused. A missing file, a file that is not a database or a locked one, and a
    /// database without the company table, raise EBaseDatos and leave no database open; a
    /// refused file is not written to.
    bool AbrirBase(const QString& ABase, const QString& APassword);
    /// Reads the companies again; with AGuardarPosicion the current company stays current when
    /// it still exists. With AEnSegundoPlano a directory larger than its first screen is read in
    /// the background after those rows: EmpresasAbiertas comes with those rows and again, on this
    /// object's thread, once every company is there (or CargaEmpresasFallida when the reading
    /// failed: the data set is then empty).
    void AbrirEmpresas(bool AGuardarPosicion, bool AEnSegundoPlano = false);
    /// True while companies are being read in the background.
    bool CargandoEmpresas() const { return FTablaEmpresas.Cargando(); }
    /// Waits for the background reading and takes its companies (then EmpresasAbiertas); does
    /// nothing when nothing is being read. When the reading failed the data set is empty:
    /// EmpresasAbiertas, then CargaEmpresasFallida.
    void TerminarCargaEmpresas();
    /// The rows of the first screen read before the rest goes to the background.
    static constexpr int kFilasPrimeraPantalla = 200;
    /// Closes the connection and clears the identity.
    virtual void CerrarBase();
    /// Runs program-made SQL on the open database; true when it changed a row.
    bool EjecutarConsulta(const QString& AConsulta);
    /// Reads one company of the data set again (after an edit outside it).
    void ReleerEmpresa(int64_t ARowid);
    /// Reads the companies `ARowids` again after a change made to them alone (see
    /// `TTablaEmpresas::ReleerFilas`).
    void ReleerEmpresas(std::span<const int64_t> ARowids);
    /// After a change outside the program that can only have touched the executives' e-mail
    /// status columns: the companies whose statuses in the database differ from the data set's
    /// (ascending rowids), by one read of those columns. nullopt when only reading every company
    /// again can tell: no database open, companies added or removed meanwhile, companies still
    /// being read in the background, or the read failed.
    std::optional<std::vector<int64_t>> EmpresasConEstadoCorreoCambiado();
    /// True when another program (or the companion library) changed the open database since
    /// the companies were last read: a change of some companies must then be followed by
    /// reading every company again (see `TTablaEmpresas::CambiadaFuera`).
    bool EmpresasCambiadasFuera();
    /// True when the open database holds the company `ARowid`.
    bool EmpresaExiste(int64_t ARowid);
    /// The open database could only be opened for reading (the file or its folder cannot be
    /// written): every change fails.
    bool SoloLectura() const { return FSoloLectura; }

    /// Runs `AAccion` on the open database; a failure of SQLite becomes EBaseDatos with the
    /// Spanish text of TextoErrorBase for the open file.
    template <class TAccion> auto EnBase(TAccion&& AAccion) -> decltype(AAccion()) {
        try {
            return AAccion();
        } catch (const sqlite::ESQLiteError& e) {
            throw EBaseDatos(TextoErrorBase(e, RutaBaseActiva()));
        }
    }

    TDatosBase& Base() { return *FBase; }
    const TDatosBase& Base() const { return *FBase; }
    TEmpresas& Empresas() { return *FEmpresas; }

    /// "v" and the program's version ("v1.0.0.0"); read from the program file each time.
    QString Version() const;
    /// Razon_Social of the first row of Opciones (empty when the table has no row).
    QString Empresa();
    /// The documents base folder followed by Base.NombreBase, wherever the database was opened.
    QString NombreBase() const;
    /// The path of the database actually open (empty when none is).
    QString RutaBaseActiva() const { return FConexion.isOpen() ? FConexion.path() : QString(); }

    QString RutaApp() const;
    QString RutaDocumentosBase() const;
    QString RutaDocumentos() const { return RutaDocumentosBase(); }
    QString RutaDataBase() const { return RutaDocumentosBase(); }
    QString RutaCampaigns() const;
    QString RutaImagenes() const;
    QString RutaPlantillas() const;
    QString RutaFirmas() const;
    QString RutaBanners() const;
    QString RutaLog() const;
    QString RutaTemp() const;
    QString RutaImagenPresentacion() const;

    /// The connection (fdcMain), the company data set (fdqEmpresas) and the business lines.
    sqlite::Database& fdcMain() { return FConexion; }
    const sqlite::Database& fdcMain() const { return FConexion; }
    TTablaEmpresas& fdqEmpresas() { return FTablaEmpresas; }
    const TTablaEmpresas& fdqEmpresas() const { return FTablaEmpresas; }
    TTablaBusqueda& fdtRamos() { return FRamos; }

    /// The outside of the program, for what the module hands it to.
    const TEntorno& Entorno() const { return FEntorno; }

    /// The language the widgets' texts were loaded in (2058 with "cxsp.ini", else 0).
    int Idioma() const { return FIdioma; }

    /// The message boxes of the whole program.
    TMyMessage msg;

signals:
    /// The connection is about to close: statements on it must be let go.
    void AntesCerrarBase();
    /// The company data set was read again.
    void EmpresasAbiertas();
    /// The background reading of the companies failed (`AMensaje` says why).
    void CargaEmpresasFallida(const QString& AMensaje);

protected:
    /// The open of AbrirBase(ABase, APassword); `ACrear` allows making a new file (mode 0600).
    bool AbrirArchivo(const QString& ABase, bool ACrear);
    /// Closes the connection and every data set on it (nothing else).
    void CerrarConexion();
    /// The tables read besides the companies; closed with the connection.
    virtual void CerrarTablas();

private:
    void CargarTraduccion();

    const TEntorno& FEntorno;
    sqlite::Database FConexion;
    TTablaEmpresas FTablaEmpresas;
    TTablaBusqueda FRamos{"Ramos"};
    std::unique_ptr<TDatosBase> FBase;
    std::unique_ptr<TEmpresas> FEmpresas;
    std::unique_ptr<TTraductorIni> FTraductor;
    std::unique_ptr<QTranslator> FTraductorQt;
    int FIdioma = 0;
    bool FSoloLectura = false;
    uint64_t FLecturaEmpresas = 0; ///< numbers the background readings, to drop stale notices
};
