#pragma once
// What the model's units share and nobody outside the grid uses: the per-column caches, the
// background building of the caches, and small helpers of the filter, sort and groups.
#include "platform/uMemoria.h"
#include "uGridModelo.h"
#include "uGridTexto.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace gridmodelo {

constexpr int kFilasParalelo = 20000; // below this, threads cost more than they save
// Room for rows inserted one by one in the per-row vectors, so that inserting a row does not
// move every vector to fresh memory.
constexpr size_t kHolgura = 4096;

template <class T> inline void Reservar(std::vector<T>& v, size_t n) {
    if (v.capacity() < n + 1)
        v.reserve(n + kHolgura);
}

// A date format that shows no time of day lets a date column compare and group by day.
inline bool FormatoSoloDia(const QString& formato) {
    for (const QChar ch : formato)
        if (QStringLiteral("hHmszaAt").contains(ch))
            return false;
    return true;
}

constexpr int64_t kMsDia = 86400000;

inline int64_t Dia(int64_t ms) {
    int64_t d = ms / kMsDia;
    if (ms % kMsDia < 0)
        --d;
    return d * kMsDia;
}

inline bool Contiene(std::string_view pajar, std::string_view aguja) {
    if (aguja.size() > pajar.size())
        return false;
    return memmem(pajar.data(), pajar.size(), aguja.data(), aguja.size()) != nullptr;
}

inline bool EmpiezaCon(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && std::memcmp(s.data(), p.data(), p.size()) == 0;
}

// The hash of a text entry's exact bytes.
inline uint32_t Huella(std::string_view v) {
    const uint64_t h = std::hash<std::string_view>()(v);
    return uint32_t(h ^ (h >> 32));
}

// Gives a vector built by appending the room of `kHolgura` more, no more.
template <class V> void Ajustar(V& v) {
    if (v.capacity() <= v.size() + v.size() / 4 + 2 * kHolgura)
        return;
    V w;
    w.reserve(v.size() + kHolgura);
    w.assign(v.begin(), v.end());
    v.swap(w);
}

inline uint64_t Mezclar(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

inline QString FormatoFecha(const TGridColumna& col) {
    return col.formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : col.formato;
}

// The exact bytes of a text cell: the source's own UTF-8 when it keeps it, else a copy in `tmp`.
inline std::string_view Exacto(const TGridFuente* f, int fila, int campo, QByteArray& tmp) {
    std::string_view v;
    if (f->TextoUtf8(fila, campo, v))
        return v;
    tmp = f->EsNulo(fila, campo) ? QByteArray() : f->Texto(fila, campo).toUtf8();
    return std::string_view(tmp.constData(), size_t(tmp.size()));
}

} // namespace gridmodelo

// Per column: every distinct shown value once (entry 0 is Null or empty), with its folded text;
// each row holds the number of its entry. Searches test each distinct value once, sorting and
// grouping compare small integers. A text entry whose folded text is its own bytes keeps no copy:
// the text is read from the source at a row holding the entry.
struct TGridModelo::TCache {
    bool lista = false;
    bool numerico = false; // entries compare by `numero`
    bool igual = false;    // kept from before the last refresh: the values did not change
    const TGridFuente* fuente = nullptr; // the source it was built from
    int campo = 0;
    uint64_t version = 0;         // the field's version when the values were read (0: unknown)
    std::vector<uint32_t> ids;    // per source row
    std::string plegado;          // folded texts of the entries that keep a copy, one after another
    std::vector<uint32_t> inicio; // entry i's copy is plegado[inicio[i], inicio[i + 1])
    std::vector<int32_t> muestra; // a row holding the entry
    std::vector<int64_t> numero;  // the value of an entry of a non-text column
    std::vector<uint32_t> huella; // text columns: a hash of the entry's exact bytes
    std::vector<bool> enFuente;   // text columns: the folded text is read from the source
    std::vector<uint32_t> rango;  // sort rank of an entry, built on first use
    // Matches of the last find text and filter-row text, to narrow the next search.
    std::vector<uint8_t> coincide;
    std::string agujaCoincide;
    bool coincideValido = false;
    std::vector<uint8_t> coincideFiltro;
    std::string agujaFiltro;
    bool filtroValido = false;

    size_t Entradas() const { return muestra.size(); }
    bool EnFuente(uint32_t id) const { return !numerico && enFuente[id]; }
    std::string_view Copia(uint32_t id) const {
        return {plegado.data() + inicio[id], size_t(inicio[id + 1] - inicio[id])};
    }
    // The folded text of an entry; `tmp` holds it when the source cannot lend its bytes.
    std::string_view Plegado(uint32_t id, std::string& tmp) const {
        if (!EnFuente(id))
            return Copia(id);
        if (muestra[id] < 0)
            return {};
        std::string_view v;
        if (fuente->TextoUtf8(muestra[id], campo, v))
            return v;
        tmp.clear();
        GridPlegarUtf8(fuente->Texto(muestra[id], campo).toUtf8().toStdString(), tmp);
        return tmp;
    }
    // Calls f(entry, folded text) for every entry (those with pedir[entry] != 0 when `pedir` is
    // given). Texts read from the source are read in runs of rows, each page once. The texts stay
    // valid until the source changes, or with `guardar` null, those the source could not lend
    // only during the call of f.
    template <class F>
    void Recorrer(const uint8_t* pedir, F f, std::deque<std::string>* guardar = nullptr) const {
        // Sample rows close to one another (entries are numbered in the order of their first
        // row, so mostly in row order) are read at once.
        constexpr int32_t kSalto = 32, kTramo = 1024;
        std::pair<int32_t, uint32_t> lote[kTramo]; // (sample row, entry)
        std::string_view textos[kTramo];
        int cuantos = 0;
        std::string tmp;
        auto uno = [&](uint32_t e) {
            std::string_view p = Plegado(e, tmp);
            if (guardar && !p.empty() && p.data() == tmp.data())
                p = guardar->emplace_back(p);
            f(e, p);
        };
        auto vaciar = [&] {
            const int32_t desde = lote[0].first;
            const int32_t cuenta = lote[cuantos - 1].first - desde + 1;
            if (cuantos > 1 && fuente->TextosUtf8(campo, desde, cuenta, textos))
                for (int i = 0; i < cuantos; ++i)
                    f(lote[i].second, textos[lote[i].first - desde]);
            else
                for (int i = 0; i < cuantos; ++i)
                    uno(lote[i].second);
            cuantos = 0;
        };
        for (uint32_t e = 0; e < uint32_t(Entradas()); ++e) {
            if (pedir && !pedir[e])
                continue;
            if (!EnFuente(e)) {
                f(e, Copia(e));
                continue;
            }
            const int32_t r = muestra[e];
            if (r < 0) {
                f(e, std::string_view());
                continue;
            }
            if (cuantos > 0 &&
                (r <= lote[cuantos - 1].first || r - lote[cuantos - 1].first > kSalto ||
                 r - lote[0].first >= kTramo))
                vaciar();
            lote[cuantos++] = {r, e};
        }
        if (cuantos > 0)
            vaciar();
    }
    // The sort order of two entries other than 0: numbers by value; texts by folded text, then
    // by their exact bytes (read from a row holding them), so that the order does not depend on
    // the order in which the entries were added. Entries no row holds any more go last.
    bool Menor(uint32_t a, uint32_t b) const {
        if (numerico)
            return numero[a] != numero[b] ? numero[a] < numero[b] : a < b;
        if (!enFuente[a] && !enFuente[b])
            return MenorTexto(a, b, Copia(a), Copia(b));
        std::string ta, tb;
        return MenorTexto(a, b, Plegado(a, ta), Plegado(b, tb));
    }
    bool MenorTexto(uint32_t a, uint32_t b, std::string_view pa, std::string_view pb) const {
        const int k = pa.compare(pb);
        if (k != 0)
            return k < 0;
        const bool va = muestra[a] >= 0, vb = muestra[b] >= 0;
        if (va != vb)
            return va;
        if (!va || !fuente)
            return a < b;
        QByteArray ta, tb;
        const int e = gridmodelo::Exacto(fuente, muestra[a], campo, ta)
                          .compare(gridmodelo::Exacto(fuente, muestra[b], campo, tb));
        return e != 0 ? e < 0 : a < b;
    }
    // Same values for the same rows (the matches and ranks are then valid for both).
    bool MismosValores(const TCache& o) const {
        return lista && o.lista && numerico == o.numerico && ids == o.ids && inicio == o.inicio &&
               plegado == o.plegado && muestra == o.muestra && numero == o.numero &&
               huella == o.huella && enFuente == o.enFuente;
    }
};

// The columns being cached in background threads. Each column has a state; the first to move
// it from waiting (a worker, or the model's thread needing it now) builds it.
struct TGridModelo::TCalentamiento {
    enum : uint8_t { kEspera, kConstruyendo, kLista, kTomada };
    std::vector<int> columnas;
    std::vector<TGridColumna> definiciones; // copies: the model's may change meanwhile
    std::vector<std::unique_ptr<TCache>> caches;
    std::unique_ptr<std::atomic<uint8_t>[]> estado;
    std::atomic<bool> cancelar{false};
    std::mutex m;
    std::condition_variable cv;
    std::unique_ptr<TEjecutor::TTrabajo> trabajo; // waited for before anything here goes

    int Indice(int columna) const {
        auto it = std::find(columnas.begin(), columnas.end(), columna);
        return it == columnas.end() ? -1 : int(it - columnas.begin());
    }
    std::atomic<int> activos{0};
    bool variosHilos = false; // so few columns that each is built by several threads
    void Trabajar(TEjecutor& ej, const TGridFuente* fuente) {
        activos.fetch_add(1);
        for (size_t i = 0; i < columnas.size() && !cancelar.load(std::memory_order_relaxed); ++i) {
            uint8_t e = kEspera;
            if (!estado[i].compare_exchange_strong(e, kConstruyendo))
                continue;
            ConstruirCache(ej, fuente, definiciones[i], *caches[i], &cancelar, variosHilos);
            {
                std::lock_guard<std::mutex> g(m);
                estado[i].store(kLista);
            }
            cv.notify_all();
        }
        // The last thread to finish hands the building's scratch memory back.
        if (activos.fetch_sub(1) == 1)
            ::DevolverMemoria();
    }
    void Esperar(size_t i) {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return estado[i].load() == kLista; });
    }
    bool Terminado() const {
        for (size_t i = 0; i < columnas.size(); ++i)
            if (estado[i].load() < kLista)
                return false;
        return true;
    }
    ~TCalentamiento() {
        cancelar.store(true);
        if (trabajo)
            trabajo->Esperar();
    }
};

inline TGridModelo::TCache& TGridModelo::Cache(int columna) {
    AsegurarCaches({columna});
    return *FCaches[size_t(columna)];
}
