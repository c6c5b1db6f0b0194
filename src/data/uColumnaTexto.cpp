/*
 * Implements the arena and the text column declared in the header. `TArena` copies bytes into
 * malloc'd blocks that grow and never move, so a position (block, offset) stays valid until the
 * block is freed, trimmed or the arena is emptied. `TColumnaTexto::Agregar` builds the open page
 * cell by cell and moves it into an arena every 32 rows. Until a run has decided its form, that
 * arena is the run's own; `Decidir` then either switches the run to distinct values or settles its
 * pages in the shared `FArena`. Readers find a row's run by its `base`, then its page, then skip
 * varints inside the page. `Quitar`, `Anexar`, `Reubicar` and `CopiarPaginas` re-page or renumber
 * block positions whenever blocks change arena.
 */
#include "data/uColumnaTexto.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

namespace detail {
namespace {

// Little-endian base-128: seven bits per byte, with the high bit set on every byte but the last.
// For example, 300 is written as 0xAC 0x02. A 64-bit value takes at most 10 bytes, which is why
// callers use a 10-byte buffer.
inline char* escribirVarint(char* p, uint64_t v) {
    while (v >= 0x80) {
        *p++ = char(uint8_t(v) | 0x80);
        v >>= 7;
    }
    *p++ = char(uint8_t(v));
    return p;
}

// Expects a well-formed varint as written by `escribirVarint`; it reads bytes until one has its
// high bit clear, with no bound check. The one-byte case, used for every cell shorter than 127
// bytes, returns at once.
inline const char* leerVarint(const char* p, uint64_t& v) {
    uint64_t x = uint8_t(*p);
    if (x < 0x80) {
        v = x;
        return p + 1;
    }
    x &= 0x7F;
    int shift = 7;
    for (;;) {
        const uint64_t b = uint8_t(*++p);
        x |= (b & 0x7F) << shift;
        if (b < 0x80)
            break;
        shift += 7;
    }
    v = x;
    return p + 1;
}

} // namespace

// Blocks grow from 256 KiB to 4 MiB, in small pages: a huge page would keep the unused end of
// the last block of every part being read resident.
constexpr size_t kBloqueMinimo = TArena::kBloqueMinimo;
// 4 MiB, the largest block `Agregar` starts for small writes.
constexpr size_t kBloqueMaximo = size_t(1) << 22;
// The own arena of a run still deciding its form starts small: every text column of every part
// being read has one.
constexpr size_t kBloquePropio = size_t(1) << 14;

TArena::~TArena() {
    Limpiar();
}

void TArena::Limpiar() {
    for (TBloque& b : FBloques)
        std::free(b.datos);
    FBloques.clear();
}

// A new block is started when the last one lacks room; the unused tail of the old block is left as
// it is. Capacity is four times the previous block, clamped to [FMinimo, 4 MiB], and raised to
// `largo` so one write is never split. With the default 256 KiB minimum the blocks run 256 KiB, 1
// MiB, 4 MiB, 4 MiB and so on; an own arena of 16 KiB runs 16 KiB, 64 KiB, 256 KiB and so on.
TArena::TPosicion TArena::Agregar(const char* datos, size_t largo) {
    if (FBloques.empty() || FBloques.back().capacidad - FBloques.back().usado < largo) {
        const size_t anterior = FBloques.empty() ? 0 : FBloques.back().capacidad;
        size_t capacidad = std::clamp(anterior * 4, FMinimo, kBloqueMaximo);
        capacidad = std::max(capacidad, largo);
        TBloque b;
        b.datos = static_cast<char*>(std::malloc(capacidad));
        if (!b.datos)
            throw std::bad_alloc();
        b.capacidad = capacidad;
        FBloques.push_back(b);
    }
    TBloque& b = FBloques.back();
    if (largo)
        std::memcpy(b.datos + b.usado, datos, largo);
    const TPosicion p{uint32_t(FBloques.size() - 1), uint32_t(b.usado)};
    b.usado += largo;
    return p;
}

// The slot is emptied rather than erased, so the numbers of the later blocks, and every position
// pointing into them, stay valid.
void TArena::Liberar(uint32_t bloque) {
    TBloque& b = FBloques[bloque];
    std::free(b.datos);
    b = TBloque();
}

// Acts only on the last block, and only when at least 256 KiB of it is unused. `realloc` may move
// the block, which is why no position may be in use then. If `realloc` fails, the block is kept as
// it was.
void TArena::Recortar() {
    if (FBloques.empty())
        return;
    TBloque& b = FBloques.back();
    if (b.capacidad - b.usado < kBloqueMinimo)
        return;
    if (b.usado == 0) {
        std::free(b.datos);
        FBloques.pop_back();
        return;
    }
    if (void* p = std::realloc(b.datos, b.usado)) {
        b.datos = static_cast<char*>(p);
        b.capacidad = b.usado;
    }
}

// The raw block pointers change owner; `otra` is cleared so that its destructor does not free
// them. The caller must add the returned offset to every position that referred to `otra`.
uint32_t TArena::Adoptar(TArena& otra) {
    const uint32_t desplazamiento = uint32_t(FBloques.size());
    FBloques.insert(FBloques.end(), otra.FBloques.begin(), otra.FBloques.end());
    otra.FBloques.clear();
    return desplazamiento;
}

size_t TArena::BytesReservados() const {
    size_t n = 0;
    for (const TBloque& b : FBloques)
        n += b.capacidad;
    return n;
}

void TColumnaTexto::Limpiar() {
    std::vector<TTramo>().swap(FTramos);
    FFilas = 0;
}

void TColumnaTexto::Reservar(size_t filas) {
    if (FTramos.empty())
        FTramos.emplace_back();
    FTramos.back().paginas.reserve(filas / kFilasPagina + 1);
}

// The caller must already have grown `ids` by one row at the old width. Widening rewrites every
// row: for example, id 300 in a one-byte run turns it into a two-byte run before the id is
// written.
void TColumnaTexto::TTramo::PonerId(size_t local, uint32_t id) {
    const uint8_t necesario = id <= 0xFF ? 1 : id <= 0xFFFF ? 2 : 4;
    if (necesario > ancho) {
        // Wider numbers: every row's number is written again.
        std::vector<uint8_t> nuevos(ids.size() / ancho * necesario);
        for (size_t k = 0; k < ids.size() / ancho; ++k) {
            const uint32_t v = Id(k);
            std::memcpy(nuevos.data() + k * necesario, &v, necesario);
        }
        ids.swap(nuevos);
        ancho = necesario;
    }
    std::memcpy(ids.data() + local * ancho, &id, ancho);
}

// The table size is a power of two, at least 16 and at least four times the number of entries in
// `inicio`. For example, 100 entries give 512 slots, so the load is at most a quarter right after
// a rebuild. Collisions use linear probing.
void TColumnaTexto::TTramo::Reindexar() {
    size_t n = 16;
    while (n < inicio.size() * 4)
        n *= 2;
    std::vector<uint32_t>(n, 0).swap(tabla);
    for (uint32_t id = 1; id < uint32_t(inicio.size()); ++id) {
        size_t k = std::hash<std::string_view>()(Valor(id)) & (n - 1);
        while (tabla[k])
            k = (k + 1) & (n - 1);
        tabla[k] = id;
    }
}

// NULL is always id 0 and never enters the table. A value not found is stored in the free slot
// where the probe stopped. The table is rebuilt once it is more than half full, so a probe always
// reaches a free slot.
uint32_t TColumnaTexto::TTramo::IdDe(std::string_view valor, bool nulo) {
    if (nulo)
        return 0;
    if (tabla.empty())
        Reindexar();
    const size_t m = tabla.size() - 1;
    size_t k = std::hash<std::string_view>()(valor) & m;
    while (const uint32_t id = tabla[k]) {
        if (Valor(id) == valor)
            return id;
        k = (k + 1) & m;
    }
    valores.append(valor);
    inicio.push_back(uint32_t(valores.size()));
    const uint32_t id = uint32_t(inicio.size() - 1);
    tabla[k] = id;
    if (inicio.size() * 2 > tabla.size())
        Reindexar();
    return id;
}

void TColumnaTexto::Agregar(const char* datos, size_t largo, bool nulo) {
    if (FTramos.empty())
        FTramos.emplace_back();
    TTramo& t = FTramos.back();
    if (t.distintos) {
        const uint32_t id = t.IdDe(std::string_view(datos, nulo ? 0 : largo), nulo);
        t.ids.resize(t.ids.size() + t.ancho);
        t.PonerId(t.filas++, id);
        ++FFilas;
        return;
    }
    // The code is 0 for NULL and length + 1 otherwise, so an empty string (1) stays distinct from
    // NULL. Codes below 0x80 fit in one byte.
    const uint64_t codigo = nulo ? 0 : uint64_t(largo) + 1;
    if (codigo < 0x80) {
        t.abierta.push_back(char(codigo));
    } else {
        char tmp[10];
        t.abierta.append(tmp, size_t(escribirVarint(tmp, codigo) - tmp));
    }
    if (!nulo)
        t.abierta.append(datos, largo);
    ++FFilas;
    // Each 32nd row closes the page. `Decidir` runs at row 2048, the first look, and again when
    // the row count reaches `revision`.
    if (++t.filas % kFilasPagina == 0) {
        // A run's first page opens its own arena while the run has yet to decide its form.
        if (t.paginas.empty() && t.muestra < 0 && !t.propia)
            t.propia = std::make_unique<TArena>(kBloquePropio);
        t.paginas.push_back(ArenaDe(t).Agregar(t.abierta.data(), t.abierta.size()));
        t.abierta.clear();
        if ((t.filas == kMuestra && t.muestra < 0) || t.filas == t.revision)
            Decidir(t);
    }
}

void TColumnaTexto::Decidir(TTramo& t) {
    if (t.muestra < 0) {
        // The first rows tell whether the values repeat much: then the run takes the
        // distinct-value form now, and its later rows never fill pages.
        t.muestra = int(Convertir(t, kMuestra / 2, kMuestra / 8));
        if (t.distintos)
            return;
        if (t.muestra > int(kMuestra / 2)) {
            // Many values: the run stays paged.
            Asentar(t);
            return;
        }
        // Between 257 and 1024 distinct values: the run is looked at again at 4096 rows, then at
        // 8192, and so on.
        t.revision = 2 * kMuestra;
        return;
    }
    // Values that repeat somewhat: the rows so far are looked at as `Comprimir` looks at a
    // whole run, each time their number doubles, so that a run that takes the form does so
    // before writing most of its pages.
    Convertir(t, t.filas / 4, t.filas / 4);
    if (!t.distintos)
        t.revision *= 2;
}

void TColumnaTexto::Asentar() {
    for (TTramo& t : FTramos)
        Asentar(t);
}

// Each page's length is found by walking its 32 cells. Destroying the own arena frees its blocks;
// the open page stays in `abierta`.
void TColumnaTexto::Asentar(TTramo& t) {
    if (!t.propia)
        return;
    for (TArena::TPosicion& p : t.paginas) {
        const char* inicio = t.propia->Datos(p);
        p = FArena->Agregar(inicio, LargoPagina(inicio));
    }
    t.propia.reset();
}

// Runs are ordered by `base`. `upper_bound` finds the first run starting after `fila`, so the run
// before it holds the row. `fila` must be below `Filas()`.
const TColumnaTexto::TTramo& TColumnaTexto::TramoDe(size_t fila) const {
    if (FTramos.size() == 1)
        return FTramos.front();
    const auto it = std::upper_bound(FTramos.begin(), FTramos.end(), fila,
                                     [](size_t f, const TTramo& t) { return f < t.base; });
    return *(it - 1);
}

const char* TColumnaTexto::Saltar(const char* p, size_t k) {
    uint64_t v;
    for (; k > 0; --k) {
        p = leerVarint(p, v);
        if (v)
            p += v - 1;
    }
    return p;
}

// A NULL cell and an empty string both yield an empty view; only `*nulo` tells them apart.
std::string_view TColumnaTexto::CeldaPaginada(const char* p, size_t k, bool* nulo) {
    uint64_t v;
    p = leerVarint(Saltar(p, k), v);
    if (nulo)
        *nulo = v == 0;
    return v ? std::string_view(p, size_t(v - 1)) : std::string_view();
}

// For example, local row 70 is cell 6 of page 2. A page past the full ones is read from `abierta`.
std::string_view TColumnaTexto::Celda(size_t fila, bool* nulo) const {
    const TTramo& t = TramoDe(fila);
    const size_t local = fila - t.base;
    if (t.distintos) {
        const uint32_t id = t.Id(local);
        if (nulo)
            *nulo = id == 0;
        return id ? t.Valor(id) : std::string_view();
    }
    return CeldaPaginada(Inicio(t, local / kFilasPagina), local % kFilasPagina, nulo);
}

void TColumnaTexto::Celdas(size_t desde, size_t cuenta, std::string_view* salida) const {
    size_t fila = desde;
    const size_t fin = desde + cuenta;
    while (fila < fin) {
        const TTramo& t = TramoDe(fila);
        const size_t local = fila - t.base;
        if (t.distintos) {
            const size_t finTramo = std::min(fin, t.base + t.filas);
            for (; fila < finTramo; ++fila) {
                const uint32_t id = t.Id(fila - t.base);
                *salida++ = id ? t.Valor(id) : std::string_view();
            }
            continue;
        }
        // Within one page the pointer moves on from cell to cell, instead of skipping from the
        // page start for every row.
        const char* p = Saltar(Inicio(t, local / kFilasPagina), local % kFilasPagina);
        uint64_t v;
        // The rest of this page, or of the rows asked for.
        const size_t finPagina =
            std::min({fin, t.base + (local / kFilasPagina + 1) * kFilasPagina, t.base + t.filas});
        for (; fila < finPagina; ++fila) {
            p = leerVarint(p, v);
            *salida++ = v ? std::string_view(p, size_t(v - 1)) : std::string_view();
            if (v)
                p += v - 1;
        }
    }
}

// In the distinct-value form, an old value stays in `valores` even if no row uses it any more. In
// the paged form, cell lengths may change, so the whole page is rebuilt and appended to the arena;
// the old page's bytes stay unused there.
void TColumnaTexto::Cambiar(size_t fila, std::string_view valor, bool nulo) {
    TTramo& t = const_cast<TTramo&>(TramoDe(fila));
    if (t.distintos) {
        t.PonerId(fila - t.base, t.IdDe(valor, nulo));
        return;
    }
    const size_t pagina = (fila - t.base) / kFilasPagina;
    const size_t primera = t.base + pagina * kFilasPagina;
    const size_t ultima = std::min(t.base + t.filas, primera + kFilasPagina);
    std::string pag;
    for (size_t f = primera; f < ultima; ++f) {
        // For the changed row `n` keeps `nulo`; for the others `Celda` overwrites it.
        bool n = nulo;
        const std::string_view c = f == fila ? valor : Celda(f, &n);
        const uint64_t codigo = n ? 0 : uint64_t(c.size()) + 1;
        char tmp[10];
        pag.append(tmp, size_t(escribirVarint(tmp, codigo) - tmp));
        if (!n)
            pag.append(c);
    }
    if (pagina < t.paginas.size())
        t.paginas[pagina] = ArenaDe(t).Agregar(pag.data(), pag.size());
    else
        t.abierta = std::move(pag);
}

// `q` moves past the removed rows that belong to the current run. The `sale` lambda consumes them
// in the same ascending order as the run's local rows. A run left with no rows is dropped.
void TColumnaTexto::Quitar(const std::vector<size_t>& filas, TArena& destino) {
    std::vector<TTramo> tramos;
    tramos.reserve(FTramos.size());
    size_t q = 0, total = 0;
    for (TTramo& t : FTramos) {
        const size_t fin = t.base + t.filas;
        const size_t desde = q;
        while (q < filas.size() && filas[q] < fin)
            ++q;
        // Whether the run's row `local` goes.
        size_t siguiente = desde;
        auto sale = [&](size_t local) {
            if (siguiente < q && filas[siguiente] == t.base + local) {
                ++siguiente;
                return true;
            }
            return false;
        };
        TTramo d;
        d.base = total;
        d.filas = t.filas - (q - desde);
        d.muestra = t.muestra;
        if (d.filas == 0)
            continue;
        // The distinct values are kept as they are, including values no row uses any more; only
        // the ids of the kept rows are copied.
        if (t.distintos) {
            d.distintos = true;
            d.ancho = t.ancho;
            d.valores = std::move(t.valores);
            d.inicio = std::move(t.inicio);
            d.tabla = std::move(t.tabla);
            if (q == desde) {
                d.ids = std::move(t.ids);
            } else {
                d.ids.resize(d.filas * d.ancho);
                size_t w = 0;
                for (size_t local = 0; local < t.filas; ++local)
                    if (!sale(local))
                        std::memcpy(d.ids.data() + (w++) * d.ancho, t.ids.data() + local * t.ancho,
                                    t.ancho);
            }
        } else {
            d.paginas.reserve(d.filas / kFilasPagina + 1);
            // The pages before the first row that goes are copied whole; from there on the
            // cells move up and are paged again.
            const size_t primera = q == desde ? t.filas : filas[desde] - t.base;
            const size_t enteras = primera / kFilasPagina;
            for (size_t pg = 0; pg < enteras && pg < t.paginas.size(); ++pg) {
                const char* inicio = Inicio(t, pg);
                d.paginas.push_back(
                    destino.Agregar(inicio, size_t(Saltar(inicio, kFilasPagina) - inicio)));
            }
            // Limited by `paginas.size()` because the open page is not in `paginas`.
            size_t escritas = std::min(enteras, t.paginas.size()) * kFilasPagina;
            const char* p = nullptr;
            // Cells that stay next to one another are copied together.
            const char* tramo = nullptr;
            auto copiar = [&] {
                if (tramo)
                    d.abierta.append(tramo, size_t(p - tramo));
                tramo = nullptr;
            };
            for (size_t local = escritas; local < t.filas; ++local) {
                // Pages do not sit next to each other in the arena, so the pointer is found again
                // at each page start.
                if (local % kFilasPagina == 0 || !p) {
                    copiar();
                    p = Saltar(Inicio(t, local / kFilasPagina), local % kFilasPagina);
                }
                const char* celda = p;
                uint64_t codigo;
                const char* resto = leerVarint(p, codigo);
                if (sale(local)) {
                    copiar();
                    p = codigo ? resto + (codigo - 1) : resto;
                    continue;
                }
                if (!tramo)
                    tramo = celda;
                p = codigo ? resto + (codigo - 1) : resto;
                // Every 32 kept cells close a page in `destino`; what is left at the end stays as
                // the new open page.
                if (++escritas % kFilasPagina == 0) {
                    copiar();
                    d.paginas.push_back(destino.Agregar(d.abierta.data(), d.abierta.size()));
                    d.abierta.clear();
                }
            }
            copiar();
        }
        total += d.filas;
        tramos.push_back(std::move(d));
    }
    FTramos.swap(tramos);
    FFilas = total;
    FArena = &destino;
}

// Runs with an own arena are skipped: their positions number blocks of that arena, not of the
// adopted one.
void TColumnaTexto::Reubicar(TArena& arena, uint32_t desplazamiento) {
    for (TTramo& t : FTramos)
        if (!t.distintos && !t.propia)
            for (TArena::TPosicion& p : t.paginas)
                p.bloque += desplazamiento;
    FArena = &arena;
}

// An empty last run, such as one left by `Reservar`, is dropped so that the appended runs follow
// with no empty run between them. Bases are renumbered to continue this column's rows.
void TColumnaTexto::Anexar(TColumnaTexto&& otra, uint32_t desplazamiento) {
    if (!FTramos.empty() && FTramos.back().filas == 0)
        FTramos.pop_back();
    for (TTramo& t : otra.FTramos) {
        if (t.filas == 0)
            continue;
        // A run with an arena of its own keeps it.
        if (!t.distintos && !t.propia)
            for (TArena::TPosicion& p : t.paginas)
                p.bloque += desplazamiento;
        t.base = FFilas;
        FFilas += t.filas;
        FTramos.push_back(std::move(t));
    }
    otra.Limpiar();
}

// `paginado` estimates the run's paged bytes from the codes. When more than `maximo` distinct
// values appear, the walk stops and `t` is left unchanged.
size_t TColumnaTexto::Convertir(TTramo& t, size_t maximo, size_t tomarHasta) const {
    TTramo d;
    d.base = t.base;
    d.distintos = true;
    d.ids.reserve(t.filas + t.filas / 8);
    size_t paginado = 0;
    const char* p = nullptr;
    for (size_t local = 0; local < t.filas; ++local) {
        if (local % kFilasPagina == 0)
            p = Inicio(t, local / kFilasPagina);
        uint64_t largo;
        p = leerVarint(p, largo);
        paginado += largo + 1;
        uint32_t id = 0;
        if (largo) {
            id = d.IdDe(std::string_view(p, size_t(largo - 1)), false);
            p += largo - 1;
            if (d.inicio.size() - 1 > maximo)
                return d.inicio.size() - 1;
        }
        d.ids.resize(d.ids.size() + d.ancho);
        d.PonerId(local, id);
    }
    d.filas = t.filas;
    const size_t distintos = d.inicio.size() - 1;
    // The form is taken only when its bytes (values, four per offset, and ids) are at most two
    // thirds of the paged bytes. For example, 40,000 paged bytes allow up to about 26,666.
    if (distintos > tomarHasta ||
        (d.valores.size() + 4 * distintos + d.ids.size()) * 3 > paginado * 2)
        return distintos;
    // Replacing the run drops its pages. An own arena is freed with it; pages in the shared arena
    // are left unused there.
    t = std::move(d);
    return distintos;
}

bool TColumnaTexto::Comprimir(bool* sinUso) {
    // A run is kept as distinct values when they are few (a quarter of its rows at most) and
    // the form is smaller by a third. A run whose first rows already showed many distinct
    // values is not looked at again.
    bool alguno = false, sueltas = false;
    for (TTramo& t : FTramos) {
        // Runs shorter than a page, and runs whose first look found more than 1024 values, are not
        // tried.
        if (!t.distintos && t.filas >= size_t(kFilasPagina) && t.muestra <= int(kMuestra / 2)) {
            const bool compartidas = !t.propia && !t.paginas.empty();
            Convertir(t, t.filas / 4, t.filas / 4);
            alguno = alguno || t.distintos;
            sueltas = sueltas || (t.distintos && compartidas);
        }
    }
    if (sinUso)
        *sinUso = sueltas;
    return alguno;
}

// Copies pages from own arenas too, then drops those arenas. Open pages and distinct-value runs
// need nothing from the arena.
void TColumnaTexto::CopiarPaginas(TArena& destino) {
    for (TTramo& t : FTramos) {
        if (t.distintos)
            continue;
        for (TArena::TPosicion& p : t.paginas) {
            const char* inicio = ArenaDe(t).Datos(p);
            p = destino.Agregar(inicio, LargoPagina(inicio));
        }
        t.propia.reset();
    }
    FArena = &destino;
}

bool TColumnaTexto::TieneValoresDistintos() const {
    return std::any_of(FTramos.begin(), FTramos.end(), [](const TTramo& t) { return t.distintos; });
}

size_t TColumnaTexto::BytesReservados() const {
    size_t n = FTramos.capacity() * sizeof(TTramo);
    for (const TTramo& t : FTramos)
        n += t.paginas.capacity() * sizeof(TArena::TPosicion) + t.abierta.capacity() +
             t.ids.capacity() + t.valores.capacity() + t.inicio.capacity() * sizeof(uint32_t) +
             (t.propia ? t.propia->BytesReservados() : 0);
    return n;
}

} // namespace detail
