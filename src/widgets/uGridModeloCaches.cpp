// The grid model's per-column caches: building, adopting and looking up entries.
#include "uGridModelo.h"

#include "uGridModeloPrivado.h"
#include "uGridParalelo.h"
#include "uGridTexto.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <numeric>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace gridmodelo;

// Each column gets a cache that maps every row to an entry number, one per distinct value. Entry 0
// stands for null or empty, or false for booleans. Each entry also keeps a sample row and its
// folded text. Background warm-up threads (FCalentamiento) or AsegurarCaches build the caches, and
// Instalar puts each one into FCaches. AdoptarListas has to run first so that finished background
// work is taken. AsegurarRangos later adds sort ranks on demand. DevolverMemoria, on glibc only,
// asks the allocator to give freed heap back to the system.
void gridmodelo::DevolverMemoria() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// ---------------------------------------------------------------- column caches

void TGridModelo::InvalidarCaches() {
    // Drops the warm-up state and the caches kept for comparison, then leaves one empty slot per
    // column, so every column is rebuilt on its next AsegurarCaches and filter and order are
    // recomputed.
    FCalentamiento.reset();
    FAnteriores.clear();
    FCaches.clear();
    FCaches.resize(size_t(FColumnas.size()));
    FFiltroValido = false;
    MarcarFiltro();
    MarcarOrden();
}

// A freshly built cache takes its column's place; when the column's values did not change since
// the last refresh, the old cache stays instead, with its ranks and its matches.
void TGridModelo::Instalar(int columna, std::unique_ptr<TCache> c) {
    auto& p = FCaches[size_t(columna)];
    // A slot that already holds a finished cache keeps it, so the first finished build of a column
    // wins.
    if (p && p->lista)
        return;
    if (columna < int(FAnteriores.size()) && FAnteriores[size_t(columna)]) {
        std::unique_ptr<TCache> viejo = std::move(FAnteriores[size_t(columna)]);
        // The old cache is always moved out of FAnteriores; it survives only when its values
        // match, taking the new version, and is destroyed otherwise. A null c installs nothing.
        if (c && viejo->MismosValores(*c)) {
            viejo->version = c->version;
            c = std::move(viejo);
            c->igual = true;
        }
    }
    p = std::move(c);
}

// Takes the caches the background threads have finished.
void TGridModelo::AdoptarListas() {
    if (!FCalentamiento)
        return;
    auto& cal = *FCalentamiento;
    // Each finished column is marked kTomada even when its cache is not installed. A cancelled
    // build leaves lista false and is dropped, and no column is taken twice.
    for (size_t i = 0; i < cal.columnas.size(); ++i)
        if (cal.estado[i].load() == TCalentamiento::kLista) {
            if (cal.caches[i]->lista)
                Instalar(cal.columnas[i], std::move(cal.caches[i]));
            cal.estado[i].store(TCalentamiento::kTomada);
        }
    // Once every warm-up column is done, the old caches still unclaimed are discarded with it.
    if (cal.Terminado()) {
        FCalentamiento.reset();
        FAnteriores.clear();
    }
}

void TGridModelo::AsegurarCaches(const std::vector<int>& columnas) {
    // The column count may have changed since the caches were sized.
    if (FCaches.size() != size_t(FColumnas.size()))
        FCaches.resize(size_t(FColumnas.size()));
    AdoptarListas();
    std::vector<int> faltan;
    // Columns are listed once each, however often they are requested.
    for (int c : columnas)
        if ((!FCaches[size_t(c)] || !FCaches[size_t(c)]->lista) &&
            std::find(faltan.begin(), faltan.end(), c) == faltan.end())
            faltan.push_back(c);
    if (faltan.empty())
        return;
    // Columns no background thread has started are built here, in parallel; those being built
    // in the background are waited for.
    std::vector<int> propias;
    std::vector<size_t> esperar;
    for (int c : faltan) {
        const int i = FCalentamiento ? FCalentamiento->Indice(c) : -1;
        uint8_t e = TCalentamiento::kEspera;
        // Swapping kEspera for kTomada claims a column no thread has started; if the swap fails, a
        // thread owns it, so it is waited for and adopted by the final AdoptarListas.
        if (i >= 0 &&
            !FCalentamiento->estado[size_t(i)].compare_exchange_strong(e, TCalentamiento::kTomada))
            esperar.push_back(size_t(i));
        else
            propias.push_back(c);
    }
    std::vector<std::unique_ptr<TCache>> nuevas(propias.size());
    const int filas = FFuente ? FFuente->Filas() : 0;
    // The builds run in parallel only for sources with at least kFilasParalelo rows. Each task
    // writes its own slot of nuevas, and Instalar runs afterwards on this thread because FCaches
    // is shared.
    Paralelo(int(propias.size()), filas >= kFilasParalelo, [&](int i) {
        nuevas[size_t(i)] = std::make_unique<TCache>();
        ConstruirCache(FFuente, FColumnas[propias[size_t(i)]], *nuevas[size_t(i)], nullptr);
    });
    for (size_t i = 0; i < propias.size(); ++i)
        Instalar(propias[i], std::move(nuevas[i]));
    for (size_t i : esperar)
        FCalentamiento->Esperar(i);
    AdoptarListas();
}

QString TGridModelo::TextoEntrada(int columna, const TCache& c, uint32_t id) const {
    return TextoEntradaDe(FFuente, FColumnas[columna], c, id);
}

QString TGridModelo::TextoEntradaDe(const TGridFuente* fuente, const TGridColumna& col,
                                    const TCache& c, uint32_t id) {
    // Entry 0 has no text, except for booleans, where it means false and falls through to "No".
    if (id == 0 && col.tipo != TGridTipo::Booleano)
        return {};
    switch (col.tipo) {
    case TGridTipo::Texto:
        // Text entries are read back from the source through their sample row; a sample of -1
        // (entry 0 with no row yet) gives an empty string.
        return fuente && c.muestra[id] >= 0 ? fuente->Texto(c.muestra[id], col.campo) : QString();
    case TGridTipo::Entero:
    case TGridTipo::Calificacion:
        return QString::number(c.numero[id]);
    case TGridTipo::Fecha:
        // Dates are milliseconds since the epoch in UTC, already cut to the day when the format
        // shows only days.
        return QLocale().toString(QDateTime::fromMSecsSinceEpoch(c.numero[id], Qt::UTC),
                                  FormatoFecha(col));
    case TGridTipo::Booleano:
        return c.numero[id] ? QStringLiteral("Sí") : QStringLiteral("No");
    }
    return {};
}

void TGridModelo::ConstruirCache(const TGridFuente* fuente, const TGridColumna& col, TCache& c,
                                 const std::atomic<bool>* cancelar) {
    const int n = fuente ? fuente->Filas() : 0;
    // A background build stops soon after it is cancelled, leaving the cache unbuilt.
    auto cancelado = [&](int r) {
        // The atomic flag is read only every 4096 rows to keep the loop cheap. Returning early
        // leaves lista false.
        return cancelar && (r & 4095) == 0 && cancelar->load(std::memory_order_relaxed);
    };
    c = TCache();
    c.fuente = fuente;
    c.campo = col.campo;
    c.version = fuente ? fuente->VersionCampo(col.campo) : 0;
    c.ids.reserve(size_t(n) + kHolgura);
    c.ids.assign(size_t(n), 0);
    // Entry 0 is preset with an empty folded range and no sample row; its first null or empty row
    // becomes its sample.
    c.inicio = {0, 0};
    c.muestra = {-1};

    // Open addressing over entry numbers; slot value 0 is free, else entry + 1.
    std::vector<uint32_t> tabla(1024, 0);
    // Doubles the table and reinserts every occupied slot by linear probing. The mask works
    // because the size stays a power of two. Callers grow it once entries pass half the slots.
    auto crecer = [&](auto hashDe) {
        std::vector<uint32_t> nueva(tabla.size() * 2, 0);
        const size_t m = nueva.size() - 1;
        for (uint32_t s : tabla)
            if (s) {
                size_t k = hashDe(s - 1) & m;
                while (nueva[k])
                    k = (k + 1) & m;
                nueva[k] = s;
            }
        tabla.swap(nueva);
    };

    if (col.tipo == TGridTipo::Texto) {
        c.huella = {0};
        c.enFuente = {false};
        // The entries' own bytes, to tell them apart: views into the source when it keeps UTF-8
        // (they stay valid while the cache is built), else a copy.
        std::string exacto;
        std::vector<uint32_t> exInicio{0, 0};
        std::vector<std::string_view> vistas{std::string_view()};
        QByteArray tmp;
        constexpr int kTramo = 1024;
        std::vector<std::string_view> tramo(kTramo);
        bool utf8 = true;
        for (int d = 0; d < n; d += kTramo) {
            if (cancelado(d))
                return;
            const int cuenta = std::min(kTramo, n - d);
            // After one batch cannot be lent as UTF-8, every later row is fetched one by one.
            utf8 = utf8 && fuente->TextosUtf8(col.campo, d, cuenta, tramo.data());
            // After 4096 rows, more than 2048 entries count as mostly distinct. For n = 100000 the
            // table grows from 1024 to 262144 slots, the first power of two at or above 2n, and
            // existing entries are rehashed from their fingerprints.
            if (d == 4 * kTramo && c.muestra.size() > size_t(d) / 2) {
                // Mostly distinct values: room for all of them at once, so that the table and
                // the vectors do not grow (and move) step by step.
                const size_t e = size_t(n);
                size_t t = tabla.size();
                while (t < 2 * e)
                    t *= 2;
                if (t > tabla.size()) {
                    tabla.assign(t, 0);
                    const size_t m = t - 1;
                    for (uint32_t s = 1; s < uint32_t(c.muestra.size()); ++s) {
                        size_t k = c.huella[s] & m;
                        while (tabla[k])
                            k = (k + 1) & m;
                        tabla[k] = s + 1;
                    }
                }
                vistas.reserve(e + 1);
                exInicio.reserve(e + 2);
                c.huella.reserve(e + kHolgura);
                c.muestra.reserve(e + kHolgura);
                c.inicio.reserve(e + kHolgura);
                // Folded bytes are reserved by extrapolating the first 4096 rows' share to all n
                // rows.
                c.plegado.reserve(c.plegado.size() * (e / size_t(d)) + kHolgura);
            }
            for (int i = 0; i < cuenta; ++i) {
                const int r = d + i;
                std::string_view v;
                bool copiar = false;
                if (utf8)
                    v = tramo[size_t(i)];
                else if (!fuente->TextoUtf8(r, col.campo, v)) {
                    // tmp is reused on the next row, so a view into it is marked to be copied into
                    // exacto.
                    tmp = fuente->EsNulo(r, col.campo) ? QByteArray()
                                                       : fuente->Texto(r, col.campo).toUtf8();
                    v = std::string_view(tmp.constData(), size_t(tmp.size()));
                    copiar = true;
                }
                // An empty string and a null share entry 0, which is never put into the table.
                if (v.empty()) {
                    if (c.muestra[0] < 0)
                        c.muestra[0] = r;
                    continue;
                }
                const uint32_t h = Huella(v);
                const size_t m = tabla.size() - 1;
                size_t k = h & m;
                uint32_t id = 0;
                while (tabla[k]) {
                    const uint32_t e = tabla[k] - 1;
                    // Fingerprints are compared first. An entry's bytes come from its view into
                    // the source or, when copied, from its span of exacto.
                    if (c.huella[e] == h &&
                        (vistas[e].data() ? vistas[e]
                                          : std::string_view(exacto.data() + exInicio[e],
                                                             exInicio[e + 1] - exInicio[e])) == v) {
                        id = e;
                        break;
                    }
                    k = (k + 1) & m;
                }
                // id stays 0 only when probing reached a free slot, because entry 0 never appears
                // in the table.
                if (!id) {
                    id = uint32_t(c.muestra.size());
                    if (copiar) {
                        exacto.append(v);
                        vistas.push_back(std::string_view());
                    } else
                        vistas.push_back(v);
                    // exInicio grows for every entry so that its indices match entry numbers; only
                    // copied entries advance the offset.
                    exInicio.push_back(uint32_t(exacto.size()));
                    // The folded text is kept only when it differs from the bytes the source
                    // lends.
                    const size_t antes = c.plegado.size();
                    GridPlegarUtf8(v, c.plegado);
                    const bool mismo =
                        !copiar && c.plegado.size() - antes == v.size() &&
                        std::memcmp(c.plegado.data() + antes, v.data(), v.size()) == 0;
                    if (mismo)
                        c.plegado.resize(antes);
                    c.enFuente.push_back(mismo);
                    c.inicio.push_back(uint32_t(c.plegado.size()));
                    c.muestra.push_back(r);
                    c.huella.push_back(h);
                    // k is the free slot where probing stopped.
                    tabla[k] = id + 1;
                    if (c.muestra.size() * 2 > tabla.size())
                        crecer([&](uint32_t e) { return size_t(c.huella[e]); });
                }
                c.ids[size_t(r)] = id;
            }
        }
        Ajustar(c.huella);
        Ajustar(c.enFuente);
    } else {
        c.numerico = true;
        c.numero = {0};
        std::vector<size_t> hashes{0};
        const bool porDia = col.tipo == TGridTipo::Fecha && FormatoSoloDia(col.formato);
        const bool booleano = col.tipo == TGridTipo::Booleano;
        for (int r = 0; r < n; ++r) {
            if (cancelado(r))
                return;
            const bool nulo = fuente->EsNulo(r, col.campo);
            int64_t v = nulo ? 0 : fuente->Numero(r, col.campo);
            if (booleano)
                v = v ? 1 : 0;
            // Null is shown unchecked, so it shares the entry of false.
            if ((nulo || (booleano && v == 0))) {
                if (c.muestra[0] < 0)
                    c.muestra[0] = r;
                continue;
            }
            if (porDia)
                v = Dia(v);
            // A golden-ratio multiply spreads the hash. Bits from 20 up pick the slot, and the
            // same shifted value is saved in hashes so that crecer places entries identically.
            const size_t h = std::hash<int64_t>()(v) * 0x9E3779B97F4A7C15ULL;
            const size_t m = tabla.size() - 1;
            size_t k = (h >> 20) & m;
            uint32_t id = 0;
            while (tabla[k]) {
                const uint32_t e = tabla[k] - 1;
                if (c.numero[e] == v && e != 0) {
                    id = e;
                    break;
                }
                k = (k + 1) & m;
            }
            if (!id) {
                id = uint32_t(c.muestra.size());
                c.muestra.push_back(r);
                c.numero.push_back(v);
                hashes.push_back(h >> 20);
                tabla[k] = id + 1;
                if (c.muestra.size() * 2 > tabla.size())
                    crecer([&](uint32_t e) { return hashes[e]; });
            }
            c.ids[size_t(r)] = id;
        }
        // Folded display texts (booleans and ratings are not searched as text).
        for (size_t e = 1; e < c.muestra.size(); ++e) {
            if (!booleano)
                c.plegado.append(GridPlegar(TextoEntradaDe(fuente, col, c, uint32_t(e))));
            c.inicio.push_back(uint32_t(c.plegado.size()));
        }
        Ajustar(c.numero);
    }
    Ajustar(c.plegado);
    Ajustar(c.inicio);
    Ajustar(c.muestra);
    // Set last: a cancelled build returns before this, and callers treat the cache as unbuilt.
    c.lista = true;
}

void TGridModelo::AsegurarRangos(TCache& c, int columna) const {
    (void)columna;
    // Ranks are built once and kept until the entry count changes.
    if (c.rango.size() == c.Entradas())
        return;
    std::vector<uint32_t> ord(c.Entradas());
    std::iota(ord.begin(), ord.end(), 0u);
    // Entry 0 (Null or empty) always comes first; every other entry has a rank of its own.
    const bool par = ord.size() >= size_t(kFilasParalelo);
    ord.erase(ord.begin());
    if (c.numerico)
        OrdenarParalelo(
            ord, [&](uint32_t a, uint32_t b) { return c.Menor(a, b); }, par);
    else {
        // The folded texts, read once for the sort.
        std::vector<std::string_view> textos(c.Entradas());
        // A deque keeps any strings Recorrer must build in place as it grows, so the views in
        // textos stay valid through the sort.
        std::deque<std::string> guardados;
        c.Recorrer(
            nullptr, [&](uint32_t e, std::string_view p) { textos[e] = p; }, &guardados);
        OrdenarParalelo(
            ord, [&](uint32_t a, uint32_t b) { return c.MenorTexto(a, b, textos[a], textos[b]); },
            par);
    }
    ord.insert(ord.begin(), 0u);
    c.rango.assign(c.Entradas(), 0);
    // rango maps an entry to its sorted position. With ord {0, 2, 3, 1}, entry 2 gets rank 1 and
    // entry 1 gets rank 3.
    for (size_t i = 0; i < ord.size(); ++i)
        c.rango[ord[i]] = uint32_t(i);
}

std::string TGridModelo::TextoPlegado(int fila, int columna) {
    // Out-of-range rows or columns give an empty string instead of reading outside the cache.
    if (!FFuente || fila < 0 || fila >= FFuente->Filas() || columna < 0 ||
        columna >= FColumnas.size())
        return {};
    const TCache& c = Cache(columna);
    std::string tmp;
    // Plegado may return a view into tmp, so it is copied before tmp goes away.
    return std::string(c.Plegado(c.ids[size_t(fila)], tmp));
}
