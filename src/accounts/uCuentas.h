#pragma once
// The SMTP sending accounts of the open company database (table Cuentas): the account record
// TCuenta (its own unit, included here), the table wrapper TCuentas with its current row, and
// the data set the account lists bind to. The outside sender reads the same table, so the stored
// codes of the TLS mode and version never change.
#include "accounts/uCuenta.h"
#include "platform/uExcepcion.h"
#include "platform/uSMTP.h"
#include "platform/uSQLite.h"

#include <QAbstractTableModel>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TEntorno;

class TdmBase;
class TCuentas;

/// A failure of the accounts' data layer (no current row, no database open); the message is the
/// Spanish text for the user.
class ECuentas : public ETarvexError {
public:
    using ETarvexError::ETarvexError;
};

/// What a test send may change (the wizard's guessed servers).
struct TOpcionesPrueba {
    /// Time-outs instead of the accounts' own.
    std::optional<smtp::TTiempos> Tiempos;
    /// The window keeps receiving the user's input during the test (the wizard's Cancel).
    bool PermitirEntrada = false;
    /// The server was guessed, not typed: the password never goes over a connection that is not
    /// encrypted (a login without TLS fails at once; "TLS Explícito" insists on STARTTLS).
    bool ServidorSupuesto = false;
    /// Known before the test: the server does not answer in the way the account would use it
    /// (the wizard's look at the ports); the test fails at once with this text.
    QString FallaConocida;
};

/// The windows over the accounts: the accounts dialog, the account editor and the new-account
/// wizard. The window library supplies them; without them Show, Editar and Asistente do nothing.
class IVentanasCuentas {
public:
    virtual ~IVentanasCuentas() = default;
    /// The accounts dialog, modal.
    virtual void Mostrar(TCuentas& ACuentas) = 0;
    /// The editor on `ACuenta` (address and user emptied when `ALimpiarCorreo`); true when the
    /// user accepted, with the edited account in `ACuenta`.
    virtual bool Editar(TCuentas& ACuentas, TCuenta& ACuenta, bool ALimpiarCorreo) = 0;
    /// The wizard; true when it finished, with the tested account in `ACuenta`.
    virtual bool Asistente(TCuentas& ACuentas, TCuenta& ACuenta) = 0;
};

/// The columns of the accounts data set, in the order of the query.
enum class TColumnaCuenta : int {
    Rowid = 0,
    Imagen,
    Activa,
    Orden,
    Nombre,
    CorreoElectronico,
    Servidor,
    Puerto,
    Usuario,
    Clave,
    Autenticacion,
    UseTLS,
    Encriptacion,
    Total
};

/// The accounts as a table model (the rows the filter lets through, in query order). The
/// password column shows a mask, never the password.
class TCuentasDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TCuentasDataset(TCuentas& ACuentas);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// The row of the model that has this rowid, or -1.
    int FilaDeID(int64_t AID) const;
    int64_t ID(int fila) const;

    TCuentas& Cuentas() const { return FCuentas; }

signals:
    /// The current row of the accounts moved (-1: none).
    void ActualCambiado(int fila);

private:
    friend class TCuentas;
    TCuentas& FCuentas;
};

class TCuentas {
public:
    /// The accounts of the database `ADb` (the connection is not owned).
    explicit TCuentas(sqlite::Database& ADb);
    /// The accounts of the data module's database; closed whenever the database closes.
    explicit TCuentas(TdmBase& AOwner);
    ~TCuentas();
    TCuentas(const TCuentas&) = delete;
    TCuentas& operator=(const TCuentas&) = delete;

    /// Reads "select rowid, 9 as Imagen, * from Cuentas order by Orden" again; the first row
    /// becomes current.
    void Abrir();
    /// Forgets the rows (the database is closing or closed).
    void Cerrar();

    void First();
    void Last();
    void Next();
    void Prior();
    /// Makes the row of that rowid current; false when there is none.
    bool Locate(int64_t AID);
    /// Makes the first row whose Nombre is exactly `ANombre` current; false when there is none.
    bool Locate(const QString& ANombre);
    /// Makes a row of the data set current (the lists' selection); -1 is ignored.
    void IrA(int AFila);

    bool Abierta() const { return FAbierta; }
    int Count() const { return int(FVisibles.size()); }
    /// Position of the current row from 1 (0 when there is none).
    int Actual() const { return FActual + 1; }
    /// The row of the data set that is current (-1 when none).
    int FilaActual() const { return FActual; }
    bool Eof() const { return FEof || FVisibles.empty(); }
    int64_t ID() const;
    TCuentasDataset* Dataset() { return FDataset.get(); }

    bool Activa() const;
    void SetActiva(bool AValor);
    int32_t Orden() const;
    void SetOrden(int32_t AValor);
    QString Nombre() const;
    void SetNombre(const QString& AValor);
    QString CorreoElectronico() const;
    void SetCorreoElectronico(const QString& AValor);
    QString Servidor() const;
    void SetServidor(const QString& AValor);
    uint16_t Puerto() const;
    void SetPuerto(uint16_t AValor);
    QString Usuario() const;
    void SetUsuario(const QString& AValor);
    QString Clave() const;
    void SetClave(const QString& AValor);
    TIdUseTLS UseTLS() const;
    void SetUseTLS(TIdUseTLS AValor);
    bool Autenticacion() const;
    void SetAutenticacion(bool AValor);
    TIdSSLVersion Encriptacion() const;
    void SetEncriptacion(TIdSSLVersion AValor);

    /// Only the active accounts (filter "Activa = true").
    bool MostrarSoloActivas() const { return FSoloActivas; }
    void SetMostrarSoloActivas(bool AValor);
    bool UsaSSL() const { return UseTLS() != utNoTLSSupport; }

    /// Appends a row from the record: Orden is the number of rows plus one. The new row is
    /// current.
    void Agregar(const TCuenta& ACuenta);
    /// Appends a copy of the current row (same name and password); the copy is current.
    bool Duplicar();
    /// The current row as a record (all eleven fields).
    TCuenta CuentaActual() const;
    /// Edits the current row in the account editor; true when the user accepted.
    bool Editar(bool ALimpiarCorreo);
    bool Editar(const TCuenta& ACuenta, bool ALimpiarCorreo);
    /// Deletes the current row; the other rows keep their Orden.
    void Delete();
    /// Appends the Nombre of every row to the list; the current row stays. Nothing without one.
    void Fill(QStringList* ALista);

    /// The accounts dialog (opened on the accounts first when they are not).
    void Show();
    /// The new-account wizard; the account it found is appended.
    void Asistente();

    /// The test send of a record: a message from the account to its own address.
    bool Probar(const TCuenta& ACuenta);
    bool Probar(const TCuenta& ACuenta, const TOpcionesPrueba& AOpciones);
    /// The test send of the current row.
    bool Probar();
    /// The error text of the last test (empty after one that passed).
    QString LastMsgError() const { return FLastMsgError; }

    /// The connection the accounts are read from (ECuentas when no database is open).
    sqlite::Database& Conexion() const { return Db(); }

    /// The windows (supplied by the window library; owned).
    void SetVentanas(std::unique_ptr<IVentanasCuentas> AVentanas);
    IVentanasCuentas* Ventanas() const { return FVentanas.get(); }
    /// Certificates, address mapping and time-outs of every test send.
    const smtp::TAjustes& AjustesSMTP() const { return FAjustes; }
    void SetAjustesSMTP(const smtp::TAjustes& AAjustes) { FAjustes = AAjustes; }
    /// The settings a test send or a look at the ports uses: AjustesSMTP, on the environment's
    /// runner when they name none (the program's default without a data module).
    smtp::TAjustes AjustesDePrueba() const;

    /// One row as read.
    struct TFila {
        int64_t rowid = 0;
        std::optional<bool> activa;
        TCuenta cuenta;
    };
    /// A row of the data set.
    const TFila& Fila(int AFila) const { return FFilas[size_t(FVisibles[size_t(AFila)])]; }

private:
    friend class TCuentasDataset;
    sqlite::Database& Db() const;
    TFila& FilaEscribible();
    const TFila& FilaLeida() const;
    void Escribir(const char* AColumna, const std::function<void(sqlite::Statement&)>& ABind);
    void Filtrar(int64_t AMantener);
    void Mover(int AFila);

    sqlite::Database* FDb;
    const TEntorno* FEntorno = nullptr;
    QMetaObject::Connection FConexionCierre;
    std::unique_ptr<TCuentasDataset> FDataset;
    std::unique_ptr<IVentanasCuentas> FVentanas;
    std::vector<TFila> FFilas;
    std::vector<int> FVisibles;
    int FActual = -1;
    bool FEof = false;
    bool FAbierta = false;
    bool FSoloActivas = false;
    QString FLastMsgError;
    smtp::TAjustes FAjustes;
};
