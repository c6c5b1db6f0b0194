#pragma once
// The column store of the company data set: a text column kept as varint-prefixed UTF-8 in pages
// of 32 cells, in large shared blocks of bytes (the arena), with the distinct-value form for runs
// whose values repeat much. Only the data set's own units use it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

/// Large blocks of bytes shared by the text columns of a data set; what is written stays where
/// it was written until the arena is emptied.
class TArena {
public:
    struct TPosicion {
        uint32_t bloque;
        uint32_t offset;
    };
    /// The first block of an arena, unless given.
    static constexpr size_t kBloqueMinimo = size_t(1) << 18;

    TArena() = default;
    /// An arena whose first block is `bloqueMinimo` bytes (the blocks still grow to 4 MiB).
    explicit TArena(size_t bloqueMinimo) : FMinimo(bloqueMinimo) {}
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
    /// The number of blocks (some may have been given back).
    uint32_t Bloques() const { return uint32_t(FBloques.size()); }
    /// Gives back one block; nothing may point into it any more (the other blocks keep their
    /// numbers).
    void Liberar(uint32_t bloque);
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
    size_t FMinimo = kBloqueMinimo;
};

/// The cells of one text column: pages of 32 cells, each cell a varint (0 for NULL, otherwise
/// the length + 1) followed by its UTF-8 bytes. Full pages live in the arena; the page being
/// filled stays in the column until it is full. A column read in several parts keeps each part
/// as a run of its own (the pages count from the run's first row). A run whose values repeat
/// much (states, business lines, job titles) can be kept instead as a list of its distinct
/// values and, per row, the number of its value in one, two or four bytes. Until a run has
/// decided its form its pages are in a small arena of its own, so that taking the distinct-value
/// form gives them back at once and leaves nothing unused in the shared arena.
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
    /// Removes the rows `filas` (ascending, each once), writing the pages into another arena
    /// (the column then uses that one); each run keeps its form.
    void Quitar(const std::vector<size_t>& filas, TArena& destino);
    /// The column's arena was adopted by `arena` from block `desplazamiento` on: the column then
    /// uses that one.
    void Reubicar(TArena& arena, uint32_t desplazamiento);
    /// Keeps each paged run whose values repeat much as distinct values; returns true when some
    /// run was changed. Sets `*sinUso` (when given) to whether pages are now left unused in the
    /// column's arena (see `CopiarPaginas`): those of a run that changed after its pages went
    /// there, not those of a run that still had an arena of its own.
    bool Comprimir(bool* sinUso = nullptr);
    /// Moves the pages of the runs that still have an arena of their own into the column's
    /// (after `Comprimir`, when the reading is over). Columns sharing an arena do this one at a
    /// time.
    void Asentar();
    /// Copies the pages still in use into another arena (the column then uses that one).
    void CopiarPaginas(TArena& destino);
    /// Hands the place of each full page still in use (those of the paged runs) to `f`, which
    /// may copy the page (`LargoPagina` bytes) elsewhere and write its new place there; the
    /// column is then given that arena with SetArena.
    template <class F> void PorCadaPaginaEnUso(F&& f) {
        for (TTramo& t : FTramos)
            if (!t.distintos && !t.propia)
                for (TArena::TPosicion& p : t.paginas)
                    f(p);
    }
    /// The bytes of the full page that starts at `inicio`.
    static size_t LargoPagina(const char* inicio) {
        return size_t(Saltar(inicio, kFilasPagina) - inicio);
    }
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
        /// The run's own arena while it has not decided its form (null: its pages are in the
        /// column's arena).
        std::unique_ptr<TArena> propia;
        /// A paged run whose first rows repeated somewhat is looked at again when it has this
        /// many rows (0: never), and again each time its rows double.
        size_t revision = 0;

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
    /// Takes the distinct-value form early when the run's first rows (or, looked at again, its
    /// rows so far) repeat much; otherwise its pages move to the shared arena once it is plain
    /// that the run stays paged.
    void Decidir(TTramo& t);
    /// Moves the pages of a run from its own arena to the column's (nothing when it has none).
    void Asentar(TTramo& t);
    const TTramo& TramoDe(size_t fila) const;
    TArena& ArenaDe(const TTramo& t) const { return t.propia ? *t.propia : *FArena; }
    const char* Inicio(const TTramo& t, size_t pagina) const {
        return pagina < t.paginas.size() ? ArenaDe(t).Datos(t.paginas[pagina]) : t.abierta.data();
    }

    TArena* FArena = nullptr;
    std::vector<TTramo> FTramos;
    size_t FFilas = 0;
};

} // namespace detail
