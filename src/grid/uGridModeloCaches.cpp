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

using namespace gridmodelo;

// ---------------------------------------------------------------- column caches

void TGridModelo::InvalidarCaches() {
    // Every cache and the background building are dropped. The caches are resized to one empty
    // slot per column, to be built on first use.
    FCalentamiento.reset();
    FAnteriores.clear();
    FCaches.clear();
    FCaches.resize(size_t(FColumnas.size()));
    // The next filter pass cannot narrow the last one, and filter and sort are recomputed.
    FFiltroValido = false;
    MarcarFiltro();
    MarcarOrden();
}

// A freshly built cache takes its column's place; when the column's values did not change since
// the last refresh, the old cache stays instead, with its ranks and its matches.
void TGridModelo::Instalar(int columna, std::unique_ptr<TCache> c) {
    auto& p = FCaches[size_t(columna)];
    // A column already holding a built cache keeps it, and the new one is discarded.
    if (p && p->lista)
        return;
    // The old cache is taken out of FAnteriores whether or not it matches, so each old cache is
    // compared at most once.
    if (columna < int(FAnteriores.size()) && FAnteriores[size_t(columna)]) {
        std::unique_ptr<TCache> viejo = std::move(FAnteriores[size_t(columna)]);
        // When the values are equal, the old cache is kept with its ranks and matches. It takes
        // the new field version so a later refresh compares against the current one, and is
        // flagged igual.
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
    // Only columns a thread has finished are taken; each is marked kTomada so it is never taken
    // twice.
    for (size_t i = 0; i < cal.columnas.size(); ++i)
        if (cal.estado[i].load() == TCalentamiento::kLista) {
            // A cancelled build leaves its cache unfinished (lista false); it is not installed.
            if (cal.caches[i]->lista)
                Instalar(cal.columnas[i], std::move(cal.caches[i]));
            cal.estado[i].store(TCalentamiento::kTomada);
        }
    // Once every column is finished, the building state and the old caches are no longer needed.
    if (cal.Terminado()) {
        FCalentamiento.reset();
        FAnteriores.clear();
    }
}

void TGridModelo::AsegurarCaches(const std::vector<int>& columnas) {
    // The column count can differ from the cache slots when columns change without the caches
    // being reset.
    if (FCaches.size() != size_t(FColumnas.size()))
        FCaches.resize(size_t(FColumnas.size()));
    // Background results are taken first, so columns already finished are not built again.
    AdoptarListas();
    std::vector<int> faltan;
    // Each missing column is listed once even when asked for twice.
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
        // Moving a column from kEspera to kTomada claims it, so no background thread starts it and
        // it is built here. When the exchange fails, a thread has it, and this step waits for that
        // column only. Columns without background building are always built here.
        if (i >= 0 &&
            !FCalentamiento->estado[size_t(i)].compare_exchange_strong(e, TCalentamiento::kTomada))
            esperar.push_back(size_t(i));
        else
            propias.push_back(c);
    }
    std::vector<std::unique_ptr<TCache>> nuevas(propias.size());
    const int filas = FFuente ? FFuente->Filas() : 0;
    // A column or two are each built by several threads; more, each by one.
    const bool variosHilos = propias.size() <= 2 && filas >= kFilasParalelo;
    Paralelo(Ejecutor(), int(propias.size()), filas >= kFilasParalelo && !variosHilos, [&](int i) {
        nuevas[size_t(i)] = std::make_unique<TCache>();
        ConstruirCache(Ejecutor(), FFuente, FColumnas[propias[size_t(i)]], *nuevas[size_t(i)],
                       nullptr, variosHilos);
    });
    // Installing may keep an old equal cache or an already built one instead of the new one.
    for (size_t i = 0; i < propias.size(); ++i)
        Instalar(propias[i], std::move(nuevas[i]));
    for (size_t i : esperar)
        FCalentamiento->Esperar(i);
    // After the waits, the columns just finished are taken.
    AdoptarListas();
}

QString TGridModelo::TextoEntrada(int columna, const TCache& c, uint32_t id) const {
    return TextoEntradaDe(FFuente, FColumnas[columna], c, id);
}

QString TGridModelo::TextoEntradaDe(const TGridFuente* fuente, const TGridColumna& col,
                                    const TCache& c, uint32_t id) {
    // Entry 0 stands for Null or empty and shows no text, except in a boolean column, where it is
    // also false and shows "No".
    if (id == 0 && col.tipo != TGridTipo::Booleano)
        return {};
    switch (col.tipo) {
    case TGridTipo::Texto:
        // A text entry holds no text of its own; it is read again from the first source row
        // holding it.
        return fuente && c.muestra[id] >= 0 ? fuente->Texto(c.muestra[id], col.campo) : QString();
    case TGridTipo::Entero:
    case TGridTipo::Calificacion:
        return QString::number(c.numero[id]);
    case TGridTipo::Fecha:
        return QLocale().toString(QDateTime::fromMSecsSinceEpoch(c.numero[id], Qt::UTC),
                                  FormatoFecha(col));
    case TGridTipo::Booleano:
        return c.numero[id] ? QStringLiteral("Sí") : QStringLiteral("No");
    }
    return {};
}

// Builds a text column's cache with several threads, with the same entries in the same order
// as one thread gives: the rows are read and hashed in slices, the values told apart in
// partitions by hash, the entries numbered by their first row, then folded in slices. False when
// the source does not lend UTF-8 (nothing is then built) or the build was cancelled.
bool TGridModelo::ConstruirTextoParalelo(TEjecutor& ej, const TGridFuente* fuente, int campo,
                                         TCache& c, const std::atomic<bool>* cancelar) {
    const int n = fuente->Filas();
    auto cancelado = [&] { return cancelar && cancelar->load(std::memory_order_relaxed); };
    const int hilos = HilosDisponibles(ej);
    const int trozos = hilos * 2;
    // Slice bounds are computed in 64 bits, so n times t does not overflow; with n = 10 and 4
    // slices they are 0, 2, 5, 7, 10.
    auto desde = [&](int t) { return int(int64_t(n) * t / trozos); };
    std::vector<std::string_view> vistas(static_cast<size_t>(n));
    std::vector<uint32_t> hv(static_cast<size_t>(n));
    // Any slice whose source will not lend UTF-8 clears this flag, and every slice stops at its
    // next block of 1024 rows.
    std::atomic<bool> prestado{true};
    Paralelo(ej, trozos, true, [&](int t) {
        for (int d = desde(t); d < desde(t + 1) && prestado.load(std::memory_order_relaxed);
             d += 1024) {
            const int cuenta = std::min(1024, desde(t + 1) - d);
            if (!fuente->TextosUtf8(campo, d, cuenta, vistas.data() + d)) {
                prestado = false;
                return;
            }
            for (int r = d; r < d + cuenta; ++r)
                hv[size_t(r)] = vistas[size_t(r)].empty() ? 0 : Huella(vistas[size_t(r)]);
        }
    });
    if (!prestado || cancelado())
        return false;

    // Each partition tells its values apart; a row holds its partition's entry number.
    const int partes = hilos;
    // The hash's value scaled into the partition count picks a partition; with 4 partitions a hash
    // of 0xC0000000 goes to partition 3. Equal texts have equal hashes, so a value lives in one
    // partition only.
    auto parte = [&](uint32_t h) { return int((uint64_t(h) * uint64_t(partes)) >> 32); };
    std::vector<std::vector<int32_t>> primera(static_cast<size_t>(partes));
    Paralelo(ej, partes, true, [&](int p) {
        auto& pr = primera[size_t(p)];
        // Each partition scans every row but handles only its own, in row order, so its entry
        // numbers follow the first rows of its values.
        std::vector<uint32_t> tabla(1024, 0);
        for (int r = 0; r < n; ++r) {
            const uint32_t h = hv[size_t(r)];
            if (vistas[size_t(r)].empty() || parte(h) != p)
                continue;
            size_t m = tabla.size() - 1;
            size_t k = h & m;
            uint32_t id = UINT32_MAX;
            while (tabla[k]) {
                const uint32_t e = tabla[k] - 1;
                const int32_t f = pr[e];
                // The hash is compared first, then the bytes, against the first row already
                // holding that entry.
                if (hv[size_t(f)] == h && vistas[size_t(f)] == vistas[size_t(r)]) {
                    id = e;
                    break;
                }
                k = (k + 1) & m;
            }
            if (id == UINT32_MAX) {
                id = uint32_t(pr.size());
                pr.push_back(r);
                tabla[k] = id + 1;
                // The table is doubled while more than half full, and is rehashed with the hash of
                // each entry's first row.
                if (pr.size() * 2 > tabla.size()) {
                    std::vector<uint32_t> nueva(tabla.size() * 2, 0);
                    m = nueva.size() - 1;
                    for (uint32_t s : tabla)
                        if (s) {
                            size_t j = hv[size_t(pr[s - 1])] & m;
                            while (nueva[j])
                                j = (j + 1) & m;
                            nueva[j] = s;
                        }
                    tabla.swap(nueva);
                }
            }
            // For now a row holds its partition's local entry number; it is renumbered below.
            c.ids[size_t(r)] = id;
        }
    });
    if (cancelado())
        return false;

    // The entries numbered by their first row, as one thread numbers them: each slice of rows
    // counts the first rows it holds, then numbers them from where the slices before it end.
    for (int r = 0; r < n; ++r)
        if (vistas[size_t(r)].empty()) {
            // Entry 0's sample is the first empty row; it stays -1 when no row is empty.
            c.muestra[0] = r;
            break;
        }
    // A row is first when it is the first row of its value in its partition.
    auto esPrimera = [&](int r) {
        return !vistas[size_t(r)].empty() &&
               primera[size_t(parte(hv[size_t(r)]))][c.ids[size_t(r)]] == r;
    };
    std::vector<uint32_t> base(static_cast<size_t>(trozos) + 1, 0);
    Paralelo(ej, trozos, true, [&](int t) {
        uint32_t k = 0;
        for (int r = desde(t); r < desde(t + 1); ++r)
            k += esPrimera(r);
        base[size_t(t) + 1] = k;
    });
    // Counts become starting numbers, from 1 since entry 0 is reserved. Slice counts 3, 0, 2 give
    // starts 1, 4, 4, 6 and 6 entries, numbered in row order as one thread would.
    base[0] = 1;
    for (int t = 0; t < trozos; ++t)
        base[size_t(t) + 1] += base[size_t(t)];
    const size_t entradas = base[size_t(trozos)];
    c.muestra.reserve(entradas + kHolgura);
    c.huella.reserve(entradas + kHolgura);
    c.muestra.resize(entradas);
    c.huella.resize(entradas);
    // For each partition, a map from local entry number to global number.
    std::vector<std::vector<uint32_t>> mapa(static_cast<size_t>(partes));
    for (int p = 0; p < partes; ++p)
        mapa[size_t(p)].resize(primera[size_t(p)].size());
    Paralelo(ej, trozos, true, [&](int t) {
        uint32_t g = base[size_t(t)];
        for (int r = desde(t); r < desde(t + 1); ++r)
            if (esPrimera(r)) {
                // The global entry takes this row as its sample and its hash.
                mapa[size_t(parte(hv[size_t(r)]))][c.ids[size_t(r)]] = g;
                c.muestra[g] = r;
                c.huella[g] = hv[size_t(r)];
                ++g;
            }
    });
    primera.clear();
    primera.shrink_to_fit();
    // Rows of non-empty values are renumbered from local to global; empty rows keep entry 0 from
    // the initial fill.
    Paralelo(ej, trozos, true, [&](int t) {
        for (int r = desde(t); r < desde(t + 1); ++r)
            if (!vistas[size_t(r)].empty())
                c.ids[size_t(r)] = mapa[size_t(parte(hv[size_t(r)]))][c.ids[size_t(r)]];
    });
    mapa.clear();
    if (cancelado())
        return false;

    // The folded texts, in slices of entries, kept where they differ from the source's bytes.
    struct TTrozo {
        std::string plegado;
        std::vector<uint32_t> fin;
        std::vector<uint8_t> mismo;
    };
    std::vector<TTrozo> plegados(static_cast<size_t>(trozos));
    // Entries 1 to entradas - 1 are split evenly into slices. Folded bytes go to a slice's own
    // buffer with offsets relative to it, so slices fold without sharing memory.
    auto entrada = [&](int t) { return 1 + (entradas - 1) * size_t(t) / size_t(trozos); };
    Paralelo(ej, trozos, true, [&](int t) {
        TTrozo& tr = plegados[size_t(t)];
        for (size_t e = entrada(t); e < entrada(t + 1); ++e) {
            const std::string_view v = vistas[size_t(c.muestra[e])];
            const size_t antes = tr.plegado.size();
            GridPlegarUtf8(v, tr.plegado);
            // When folding leaves the bytes unchanged, nothing is stored and enFuente marks the
            // entry to be read from the source's bytes.
            const bool mismo = tr.plegado.size() - antes == v.size() &&
                               std::memcmp(tr.plegado.data() + antes, v.data(), v.size()) == 0;
            if (mismo)
                tr.plegado.resize(antes);
            tr.fin.push_back(uint32_t(tr.plegado.size()));
            tr.mismo.push_back(mismo);
        }
    });
    size_t bytes = 0;
    for (const auto& tr : plegados)
        bytes += tr.plegado.size();
    c.plegado.reserve(bytes + kHolgura);
    c.inicio.reserve(entradas + 1 + kHolgura);
    // Resizing keeps the two leading zeros of inicio, so entry 0 spans no bytes; entry e spans
    // inicio[e] to inicio[e + 1].
    c.inicio.resize(entradas + 1);
    c.enFuente.resize(entradas);
    std::vector<uint32_t> desdeBytes(plegados.size());
    // Slices are appended in order, and each slice's start offset is recorded so its relative ends
    // can be shifted.
    for (size_t t = 0; t < plegados.size(); ++t) {
        desdeBytes[t] = uint32_t(c.plegado.size());
        c.plegado.append(plegados[t].plegado);
        for (size_t i = 0; i < plegados[t].mismo.size(); ++i)
            c.enFuente[entrada(int(t)) + i] = plegados[t].mismo[i] != 0;
    }
    // Entry e of slice t is entrada(t) + i, and its end goes to inicio at one past it.
    Paralelo(ej, trozos, true, [&](int t) {
        const TTrozo& tr = plegados[size_t(t)];
        for (size_t i = 0; i < tr.fin.size(); ++i)
            c.inicio[entrada(t) + i + 1] = desdeBytes[size_t(t)] + tr.fin[i];
    });
    return true;
}

void TGridModelo::ConstruirCache(TEjecutor& ej, const TGridFuente* fuente, const TGridColumna& col,
                                 TCache& c, const std::atomic<bool>* cancelar, bool variosHilos) {
    const int n = fuente ? fuente->Filas() : 0;
    // A background build stops soon after it is cancelled, leaving the cache unbuilt.
    auto cancelado = [&](int r) {
        // The cancel flag is read once every 4096 rows, keeping the atomic load out of most
        // iterations.
        return cancelar && (r & 4095) == 0 && cancelar->load(std::memory_order_relaxed);
    };
    // The cache starts empty, with entry 0 present: no bytes, no sample row, id 0 for every row
    // until assigned.
    c = TCache();
    c.fuente = fuente;
    c.campo = col.campo;
    // The field's version is kept, so a refresh can tell whether the column must be read again.
    c.version = fuente ? fuente->VersionCampo(col.campo) : 0;
    c.ids.reserve(size_t(n) + kHolgura);
    c.ids.assign(size_t(n), 0);
    c.inicio = {0, 0};
    c.muestra = {-1};

    // Open addressing over entry numbers; slot value 0 is free, else entry + 1.
    std::vector<uint32_t> tabla(1024, 0);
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

    if (col.tipo == TGridTipo::Texto && variosHilos && n >= kFilasParalelo) {
        c.huella = {0};
        c.enFuente = {false};
        if (!ConstruirTextoParalelo(ej, fuente, col.campo, c, cancelar)) {
            // A cancelled build returns unfinished. Otherwise the failure means the source lends
            // no UTF-8, and the single-thread path, which resets the cache, reads copies.
            if (cancelar && cancelar->load())
                return;
            // The source does not lend its texts: one thread, with copies.
            ConstruirCache(ej, fuente, col, c, cancelar, false);
            return;
        }
    } else if (col.tipo == TGridTipo::Texto) {
        c.huella = {0};
        c.enFuente = {false};
        // The entries' own bytes, to tell them apart: views into the source when it keeps UTF-8
        // (they stay valid while the cache is built), else a copy.
        std::string exacto;
        // Copied entries' bytes and their offsets; an entry whose view has no data is read from
        // here.
        std::vector<uint32_t> exInicio{0, 0};
        std::vector<std::string_view> vistas{std::string_view()};
        QByteArray tmp;
        constexpr int kTramo = 1024;
        std::vector<std::string_view> tramo(kTramo);
        // Once a block cannot be lent, every later row is asked one by one, and then copied
        // through its text.
        bool utf8 = true;
        for (int d = 0; d < n; d += kTramo) {
            if (cancelado(d))
                return;
            const int cuenta = std::min(kTramo, n - d);
            utf8 = utf8 && fuente->TextosUtf8(col.campo, d, cuenta, tramo.data());
            // At row 4096, when more than 2048 entries exist, the values are taken to be mostly
            // distinct. The table grows at once to at least twice the row count, and is rehashed
            // from the stored hashes. The vectors are reserved for as many entries as rows, and
            // the folded bytes in proportion to the rows read so far.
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
                c.plegado.reserve(c.plegado.size() * (e / size_t(d)) + kHolgura);
            }
            for (int i = 0; i < cuenta; ++i) {
                const int r = d + i;
                std::string_view v;
                bool copiar = false;
                if (utf8)
                    v = tramo[size_t(i)];
                else if (!fuente->TextoUtf8(r, col.campo, v)) {
                    // A copy lives in tmp only until the next row, so it is appended to exacto
                    // when it makes a new entry.
                    tmp = fuente->EsNulo(r, col.campo) ? QByteArray()
                                                       : fuente->Texto(r, col.campo).toUtf8();
                    v = std::string_view(tmp.constData(), size_t(tmp.size()));
                    copiar = true;
                }
                // Empty or Null text shares entry 0, whose sample is its first row.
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
                    if (c.huella[e] == h &&
                        (vistas[e].data() ? vistas[e]
                                          : std::string_view(exacto.data() + exInicio[e],
                                                             exInicio[e + 1] - exInicio[e])) == v) {
                        id = e;
                        break;
                    }
                    k = (k + 1) & m;
                }
                if (!id) {
                    id = uint32_t(c.muestra.size());
                    if (copiar) {
                        exacto.append(v);
                        vistas.push_back(std::string_view());
                    } else
                        vistas.push_back(v);
                    exInicio.push_back(uint32_t(exacto.size()));
                    // The folded text is kept only when it differs from the bytes the source
                    // lends.
                    const size_t antes = c.plegado.size();
                    GridPlegarUtf8(v, c.plegado);
                    // A copy's bytes are not lent by the source, so its folded text is always
                    // stored.
                    const bool mismo =
                        !copiar && c.plegado.size() - antes == v.size() &&
                        std::memcmp(c.plegado.data() + antes, v.data(), v.size()) == 0;
                    if (mismo)
                        c.plegado.resize(antes);
                    c.enFuente.push_back(mismo);
                    c.inicio.push_back(uint32_t(c.plegado.size()));
                    c.muestra.push_back(r);
                    c.huella.push_back(h);
                    tabla[k] = id + 1;
                    // The table doubles while more than half full.
                    if (c.muestra.size() * 2 > tabla.size())
                        crecer([&](uint32_t e) { return size_t(c.huella[e]); });
                }
                c.ids[size_t(r)] = id;
            }
        }
        Ajustar(c.huella);
        Ajustar(c.enFuente);
    } else {
        // Numbers, dates, ratings and booleans keep their value per entry. Entry 0 holds 0 and is
        // never placed in the table.
        c.numerico = true;
        c.numero = {0};
        std::vector<size_t> hashes{0};
        // When the date format shows days only, values are cut to their day, so times on one day
        // share an entry.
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
                // The slot bits are kept per entry, so growing rehashes with the same bits.
                hashes.push_back(h >> 20);
                tabla[k] = id + 1;
                if (c.muestra.size() * 2 > tabla.size())
                    crecer([&](uint32_t e) { return hashes[e]; });
            }
            c.ids[size_t(r)] = id;
        }
        // Folded display texts (booleans and ratings are not searched as text).
        for (size_t e = 1; e < c.muestra.size(); ++e) {
            // Booleans fold to no text but still get an empty span in inicio, so every entry has
            // one.
            if (!booleano)
                c.plegado.append(GridPlegar(TextoEntradaDe(fuente, col, c, uint32_t(e))));
            c.inicio.push_back(uint32_t(c.plegado.size()));
        }
        Ajustar(c.numero);
    }
    Ajustar(c.plegado);
    Ajustar(c.inicio);
    Ajustar(c.muestra);
    // Only a cache that ran to here counts as built; a cancelled one stays unfinished.
    c.lista = true;
}

void TGridModelo::AsegurarRangos(TCache& c, int columna) const {
    (void)columna;
    // Ranks are built once per cache, with one per entry; a cache that grew since gets them built
    // again.
    if (c.rango.size() == c.Entradas())
        return;
    std::vector<uint32_t> ord(c.Entradas());
    std::iota(ord.begin(), ord.end(), 0u);
    // Entry 0 (Null or empty) always comes first; every other entry has a rank of its own.
    const bool par = ord.size() >= size_t(kFilasParalelo);
    // Entry 0 is left out of the sort and put back first, so Null or empty ranks 0.
    ord.erase(ord.begin());
    // Copies are compared in place; texts the source lends are read once for the sort.
    if (c.numerico || std::find(c.enFuente.begin(), c.enFuente.end(), true) == c.enFuente.end())
        OrdenarParalelo(
            Ejecutor(), ord, [&](uint32_t a, uint32_t b) { return c.Menor(a, b); }, par);
    else {
        // The texts are gathered once, as views; deque copies keep their addresses while more are
        // added, so the views stay valid through the sort.
        std::vector<std::string_view> textos(c.Entradas());
        std::deque<std::string> guardados;
        c.Recorrer(
            nullptr, [&](uint32_t e, std::string_view p) { textos[e] = p; }, &guardados);
        OrdenarParalelo(
            Ejecutor(), ord,
            [&](uint32_t a, uint32_t b) { return c.MenorTexto(a, b, textos[a], textos[b]); }, par);
    }
    ord.insert(ord.begin(), 0u);
    c.rango.assign(c.Entradas(), 0);
    // Sorted positions become ranks: with entry 0, then "b" and "a" as entries 1 and 2, the order
    // is 0, 2, 1, so rango is 0 for entry 0, 2 for entry 1 and 1 for entry 2.
    for (size_t i = 0; i < ord.size(); ++i)
        c.rango[ord[i]] = uint32_t(i);
}

std::string TGridModelo::TextoPlegado(int fila, int columna) {
    if (!FFuente || fila < 0 || fila >= FFuente->Filas() || columna < 0 ||
        columna >= FColumnas.size())
        return {};
    // The column's cache is built here when it is not yet.
    const TCache& c = Cache(columna);
    std::string tmp;
    // The folded text may be built into tmp, so it is copied out before tmp goes away.
    return std::string(c.Plegado(c.ids[size_t(fila)], tmp));
}
