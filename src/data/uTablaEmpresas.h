#pragma once
// The company data set: every row of "select ROWID, *" / "from Empresas", in rowid order, held
// in memory column by column (texts as length-prefixed UTF-8 in pages of 32 rows, integers and
// Booleans in typed vectors), with a current row. Built for hundreds of thousands of companies:
// a cell costs its text bytes plus about a byte and a quarter. A large directory is read on
// several read-only connections at once, each its own range of rowids, and can be read in the
// background after its first screen of rows.
#include "data/uCamposEmpresa.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sqlite {
class Database;
class Statement;
} // namespace sqlite

namespace detail {

/// Large blocks of bytes shared by the text columns of a data set; what is written stays where
/// it was written until the arena is emptied.
class TArena {
public:
    struct TPosicion {
        uint32_t bloque;
        uint32_t offset;
    };
    TArena() = default;
    ~TArena();
    TArena(const TArena&) = delete;
    TArena& operator=(const TArena&) = delete;
    /// Copies bytes into the arena and returns where they are.
    TPosicion Agregar(const char* datos, size_t largo);
    const char* Datos(TPosicion p) const { return FBloques[p.bloque].datos + p.offset; }
    /// Takes over the blocks of another arena (which is left empty); what was at block `b` of
    /// it is now at block `b` plus the returned number.
    uint32_t Adoptar(TArena& otra);
    void Limpiar();
    /// Gives back the unused end of the last block (nothing may point into the arena then).
    void Recortar();
    size_t BytesReservados() const;

private:
    struct TBloque {
        char* datos = nullptr;
        size_t capacidad = 0;
        size_t usado = 0;
    };
    std::vector<TBloque> FBloques;
};

/// The cells of one text column: pages of 32 cells, each cell a varint (0 for NULL, otherwise
/// the length + 1) followed by its UTF-8 bytes. Full pages live in the arena; the page being
/// filled stays in the column until it is full. A column read in several parts keeps each part
/// as a run of its own (the pages count from the run's first row). A run whose values repeat
/// much (states, business lines, job titles) can be kept instead as a list of its distinct
/// values and, per row, the number of its value in one, two or four bytes.
class TColumnaTexto {
public:
    static constexpr int kFilasPagina = 32;
    /// The rows of a run looked at to decide early whether its values repeat much.
    static constexpr size_t kMuestra = 2048;

    void SetArena(TArena* arena) { FArena = arena; }
    void Limpiar();
    void Reservar(size_t filas);
    /// Appends a cell to the column.
    void Agregar(const char* datos, size_t largo, bool nulo);
    /// The cell of a row: its bytes, and whether it is NULL.
    std::string_view Celda(size_t fila, bool* nulo = nullptr) const;
    /// The cells of `cuenta` rows from `desde` (empty for NULL), each page walked once.
    void Celdas(size_t desde, size_t cuenta, std::string_view* salida) const;
    /// Appends the rows of another column, whose pages are in blocks that were moved into this
    /// column's arena from block `desplazamiento` on.
    void Anexar(TColumnaTexto&& otra, uint32_t desplazamiento);
    /// Replaces the cell of a row (a full page is written anew into the arena).
    void Cambiar(size_t fila, std::string_view valor, bool nulo);
    /// Keeps each paged run whose values repeat much as distinct values; returns true when some
    /// run was changed (its pages are then left unused in the arena: see `CopiarPaginas`).
    bool Comprimir();
    /// Copies the pages still in use into another arena (the column then uses that one).
    void CopiarPaginas(TArena& destino);
    /// True when some run keeps distinct values (for tests).
    bool TieneValoresDistintos() const;
    size_t Filas() const { return FFilas; }
    size_t BytesReservados() const;

private:
    struct TTramo {
        size_t base = 0; ///< the column's row of the run's first row
        size_t filas = 0;
        std::vector<TArena::TPosicion> paginas; ///< the full pages
        std::string abierta;                    ///< the page being filled
        // The distinct-value form: value 0 is NULL, value k >= 1 is
        // valores[inicio[k - 1], inicio[k]).
        bool distintos = false;
        uint8_t ancho = 1;        ///< bytes of a row's number
        std::vector<uint8_t> ids; ///< the number of each row's value
        std::string valores;      ///< the distinct values, one after another
        std::vector<uint32_t> inicio{0};
        /// Open addressing over the values' numbers (0: free), made when first needed.
        std::vector<uint32_t> tabla;
        /// Distinct values among the first rows of a paged run, once looked at (-1: not yet).
        int muestra = -1;

        uint32_t Id(size_t local) const {
            switch (ancho) {
            case 1:
                return ids[local];
            case 2: {
                uint16_t v;
                std::memcpy(&v, ids.data() + local * 2, 2);
                return v;
            }
            default: {
                uint32_t v;
                std::memcpy(&v, ids.data() + local * 4, 4);
                return v;
            }
            }
        }
        std::string_view Valor(uint32_t id) const {
            return {valores.data() + inicio[id - 1], size_t(inicio[id] - inicio[id - 1])};
        }
        void PonerId(size_t local, uint32_t id);
        uint32_t IdDe(std::string_view valor, bool nulo);
        void Reindexar();
    };
    /// Tries the distinct-value form on a paged run: counts its distinct values (stopping once
    /// there are more than `maximo`) and takes the form when there are at most `tomarHasta` and
    /// it is smaller by a third. Returns the distinct values counted.
    size_t Convertir(TTramo& t, size_t maximo, size_t tomarHasta) const;
    /// Past `k` cells of a page.
    static const char* Saltar(const char* p, size_t k);
    static std::string_view CeldaPaginada(const char* p, size_t k, bool* nulo);
    const TTramo& TramoDe(size_t fila) const;
    const char* Inicio(const TTramo& t, size_t pagina) const {
        return pagina < t.paginas.size() ? FArena->Datos(t.paginas[pagina]) : t.abierta.data();
    }

    TArena* FArena = nullptr;
    std::vector<TTramo> FTramos;
    size_t FFilas = 0;
};

} // namespace detail

/// What ReleerFila did to the data set.
enum class TCambioFila { SinCambio, Actualizada, Insertada, Eliminada };

class TTablaEmpresas {
public:
    static constexpr int kCampos = int(CamposEmpresa.size());

    TTablaEmpresas();
    ~TTablaEmpresas();
    TTablaEmpresas(const TTablaEmpresas&) = delete;
    TTablaEmpresas& operator=(const TTablaEmpresas&) = delete;

    /// Reads every company of the open database again (raises the data layer's errors; the data
    /// set is then closed and empty). The first row becomes current.
    void Abrir(sqlite::Database& db);
    /// Like `Abrir`, but a large directory is read in the background: the first `primeras` rows
    /// are read now, the rest on other connections, and `AAlTerminar` is called (on a worker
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
    /// Directories with at least this many rows are read on several connections at once, and
    /// in the background by `AbrirEnSegundoPlano` (tests lower it).
    static void SetFilasParalelo(int filas);
    static int FilasParalelo();
    /// For tests: called by each background reading thread before it starts.
    static void SetAntesDeLeerEnSegundoPlano(std::function<void()> AEspera);

    void Cerrar();
    bool Abierta() const { return FAbierta; }

    int Count() const { return int(FRowids.size()); }
    int64_t Rowid(int fila) const { return FRowids[size_t(fila)]; }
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

    /// Called at the start of every change of the data set (Abrir, Cerrar, ReleerFila, the rows
    /// of a background reading taken by TerminarCarga), before
    /// anything is touched: readers on other threads (the grid's caches) must stop there.
    void SetAntesDeCambiar(std::function<void()> AAviso) { FAntesDeCambiar = std::move(AAviso); }

    /// The text bytes held (for measurements).
    size_t BytesTexto() const { return FBytesTexto; }
    /// The bytes the data set has taken from the allocator (for measurements).
    size_t BytesReservados() const;
    /// True when some column keeps its repeated values once (for tests).
    bool ValoresDistintos(int campo) const;

    /// The Boolean rule of stored values: 1 or any non-zero number, "true" true; 0, "false"
    /// false; NULL and anything else nullopt.
    static std::optional<bool> BooleanoAlmacenado(sqlite::Statement& st, int columna);

private:
    struct TCarga;
    void Vaciar();
    void Reservar(size_t filas);
    void Compactar();
    /// Keeps repeated values once (see TColumnaTexto) and gives back the pages that frees;
    /// `AParalelo` lets a large data set use several threads.
    void Comprimir(bool AParalelo);
    void Anexar(TTablaEmpresas&& trozo);
    void NuevasVersiones();
    /// Reads the rows with rowids in [desde, hasta] from `db` (a worker's own connection) into
    /// `trozo`.
    static void LeerRango(sqlite::Database& db, int64_t desde, int64_t hasta, TTablaEmpresas& trozo,
                          const std::atomic<bool>* cancelar, std::atomic<int>* leidas);
    /// Starts a thread per rowid range, each on a read-only connection of its own; in the
    /// background each counts its range first and waits for the tests' hold. Nothing when no
    /// thread can be started.
    static std::unique_ptr<TCarga>
    IniciarCarga(const QString& ruta, const std::vector<std::pair<int64_t, int64_t>>& rangos,
                 bool AEnSegundoPlano, std::function<void()> AAlTerminar);
    /// Waits for a reading and appends its parts to this (empty) data set; raises its error.
    void TomarCarga(TCarga& carga);
    /// Reads every row on the one connection `db`.
    void LeerTodo(sqlite::Database& db);
    /// The rowid ranges a directory is read in on several connections (empty: one connection).
    static std::vector<std::pair<int64_t, int64_t>> Rangos(sqlite::Database& db);
    void CancelarCarga();
    void LeerFila(sqlite::Statement& st, const std::vector<int>& origen);
    void CambiarFila(int fila, sqlite::Statement& st, const std::vector<int>& origen);
    void Reconstruir(const std::vector<int>& filas);
    std::vector<int> MapaColumnas(sqlite::Statement& st) const;

    bool FAbierta = false;
    int FActual = -1;
    size_t FBytesTexto = 0;
    std::function<void()> FAntesDeCambiar;
    std::vector<int64_t> FRowids;
    /// Per field: the index into the vector of its kind.
    std::array<int, CamposEmpresa.size()> FSlot{};
    std::unique_ptr<detail::TArena> FArena;
    std::vector<detail::TColumnaTexto> FTextos;
    std::vector<std::vector<int64_t>> FEnteros;
    std::vector<std::vector<bool>> FEnterosNulos;
    /// Booleans: 0 false, 1 true, 2 NULL.
    std::vector<std::vector<uint8_t>> FBooleanos;
    std::array<uint64_t, CamposEmpresa.size()> FVersiones{};
    std::unique_ptr<TCarga> FCarga;
};
