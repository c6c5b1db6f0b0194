#pragma once
// The company data set: every row of "select ROWID, *" / "from Empresas", in rowid order, held
// in memory column by column (texts as length-prefixed UTF-8 in pages of 32 rows, integers and
// Booleans in typed vectors), with a current row. Built for hundreds of thousands of companies:
// a cell costs its text bytes plus about a byte and a quarter. A large directory is read on
// several read-only connections at once, each its own range of rowids, and any directory can be
// read in the background after its first screen of rows.
#include "data/uCamposEmpresa.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sqlite {
class Database;
class Statement;
} // namespace sqlite

struct TEntorno;

namespace detail {
class TCargaTabla;
class TColumnasEmpresas;
} // namespace detail

/// What ReleerFila did to the data set.
enum class TCambioFila { SinCambio, Actualizada, Insertada, Eliminada };

class TTablaEmpresas {
public:
    static constexpr int kCampos = int(CamposEmpresa.size());

    /// Directories with at least the environment's FilasParalelo rows are read on several
    /// connections at once; `AbrirEnSegundoPlano` reads any directory with more rows than its
    /// first screen in the background, and each background thread first calls the environment's
    /// AntesDeLeerEnSegundoPlano. `AEntorno` outlives it.
    explicit TTablaEmpresas(const TEntorno& AEntorno);
    ~TTablaEmpresas();
    TTablaEmpresas(const TTablaEmpresas&) = delete;
    TTablaEmpresas& operator=(const TTablaEmpresas&) = delete;

    /// Reads every company of the open database again (raises the data layer's errors; the data
    /// set is then closed and empty). The first row becomes current.
    void Abrir(sqlite::Database& db);
    /// Like `Abrir`, but a directory of more than `primeras` rowids (in a file) is read in the
    /// background: the first `primeras` rows are read now, every row again on other connections
    /// (one below FilasParalelo), and `AAlTerminar` is called (on a worker
    /// thread, never after `Cerrar` or the data set's end) once every row is read; the owner then
    /// calls `TerminarCarga` on its own thread. Returns false when everything was read now.
    bool AbrirEnSegundoPlano(sqlite::Database& db, int primeras, std::function<void()> AAlTerminar);
    /// True while rows are being read in the background (the data set holds the first ones).
    bool Cargando() const { return bool(FCarga); }
    /// Waits for the background reading and takes its rows: the data set then holds every
    /// company, and the current row keeps its company. Raises the reading's error (the data set
    /// is then closed and empty). Does nothing when nothing is being read.
    void TerminarCarga();
    /// Rows read so far by the background reading (Count() when nothing is being read).
    int FilasLeidas() const;
    /// The number of companies in the database: Count() once read, the count of the background
    /// reading while it runs (-1 until it is known).
    int Total() const;

    void Cerrar();
    bool Abierta() const { return FAbierta; }

    int Count() const;
    int64_t Rowid(int fila) const;
    /// The row holding `rowid`, or -1.
    int FilaDeRowid(int64_t rowid) const;

    /// The current row, -1 when the data set is empty or closed.
    int Actual() const { return FActual; }
    /// Makes a row current (clamped to the rows there are).
    void SetActual(int fila);

    static const TCampoEmpresa& Campo(int campo) { return CamposEmpresa[size_t(campo)]; }

    bool EsNulo(int fila, int campo) const;
    /// The UTF-8 bytes of a text or date-time cell (empty for NULL); valid until the data set
    /// changes.
    std::string_view TextoUtf8(int fila, int campo) const;
    /// The UTF-8 bytes of a text or date-time field in `cuenta` rows from `desde` (empty for
    /// NULL), each page walked once; false for other fields.
    bool TextosUtf8(int campo, int desde, int cuenta, std::string_view* textos) const;
    /// A number that changes whenever some cell of the field changes (never 0).
    uint64_t VersionCampo(int campo) const { return FVersiones[size_t(campo)]; }
    /// Any cell as text: texts as stored, integers in decimal, Booleans "True" or "False", the
    /// row id in decimal; NULL gives a null QString.
    QString Texto(int fila, int campo) const;
    /// An integer cell (the row id too); nullopt for NULL.
    std::optional<int64_t> Entero(int fila, int campo) const;
    /// A Boolean cell; nullopt for NULL.
    std::optional<bool> Booleano(int fila, int campo) const;
    /// A date-time cell; NULL and text that is no date give the zero date-time 1899-12-30.
    QDateTime FechaHora(int fila, int campo) const;
    /// The cell as a QVariant of its kind (null QVariant for NULL), for item models.
    QVariant Valor(int fila, int campo) const;

    /// Reads the company `rowid` again after an edit outside the data set: updates its row,
    /// inserts it at its rowid's place when it is new, or removes it when it no longer exists.
    /// Returns what happened; `fila` gets the row it now has (or had, when removed).
    TCambioFila ReleerFila(sqlite::Database& db, int64_t rowid, int* fila = nullptr);
    /// Reads the companies `rowids` again after a change outside the data set made to them
    /// alone, in one pass: each row still in the database is updated in place, those no longer
    /// there leave the data set together, and a company the data set did not hold is inserted
    /// as by `ReleerFila`. Only the fields whose cells changed get a new version (every field
    /// when rows left or came). The current row keeps its company while it exists. Returns
    /// true when something changed.
    bool ReleerFilas(sqlite::Database& db, std::span<const int64_t> rowids);
    /// After a change outside the data set that can only have touched the Boolean fields
    /// `campos`: reads those columns alone of every company, in rowid order, and returns the
    /// rowids (ascending) whose cells differ from the data set's. A directory of FilasParalelo
    /// rows or more is read in ranges of rowids on several read-only connections at once.
    /// nullopt when the database no longer holds the data set's companies (one added or
    /// removed), when rows are still being read in the background or the data set is closed:
    /// only reading everything again tells then. Changes nothing; raises the data layer's errors.
    std::optional<std::vector<int64_t>> BooleanosDistintos(sqlite::Database& db,
                                                           std::span<const int> campos) const;
    /// True when another connection (another program, the companion library) committed a
    /// change to the database `db` since the data set last read it: every company read, or some
    /// read again by `ReleerFila` / `ReleerFilas`, which take what changed as theirs. Only
    /// reading everything again then shows the database as it is.
    bool CambiadaFuera(sqlite::Database& db) const;

    /// Called at the start of every change of the data set (Abrir, Cerrar, ReleerFila, the rows
    /// of a background reading taken by TerminarCarga), before
    /// anything is touched: readers on other threads (the grid's caches) must stop there.
    void SetAntesDeCambiar(std::function<void()> AAviso) { FAntesDeCambiar = std::move(AAviso); }

    /// The text bytes held (for measurements).
    size_t BytesTexto() const;
    /// The bytes the data set has taken from the allocator (for measurements).
    size_t BytesReservados() const;
    /// True when some column keeps its repeated values once (for tests).
    bool ValoresDistintos(int campo) const;

    /// The Boolean rule of stored values: 1 or any non-zero number, "true" true; 0, "false"
    /// false; NULL and anything else nullopt.
    static std::optional<bool> BooleanoAlmacenado(sqlite::Statement& st, int columna);

private:
    void NuevasVersiones();
    void CancelarCarga();
    /// The database's count of changes committed by other connections, as `db` sees it.
    static int64_t VersionDatos(sqlite::Database& db);

    bool FAbierta = false;
    int FActual = -1;
    int64_t FVersionDatos = -1; ///< VersionDatos when the data set last read the database
    std::function<void()> FAntesDeCambiar;
    std::array<uint64_t, CamposEmpresa.size()> FVersiones{};
    // The columns and the background reading are the data set's own units (uColumnasEmpresas,
    // uCargaTabla), kept out of this header.
    const TEntorno& FEntorno;
    std::unique_ptr<detail::TColumnasEmpresas> FColumnas;
    std::unique_ptr<detail::TCargaTabla> FCarga;
};
