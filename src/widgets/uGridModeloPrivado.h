#pragma once
// What the model's units share and nobody outside the grid uses: the per-column caches, the
// background building of the caches, and small helpers of the filter, sort and groups.
#include "uGridModelo.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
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
// grouping compare small integers.
struct TGridModelo::TCache {
    bool lista = false;
    bool numerico = false;        // entries compare by `numero`
    bool igual = false;           // kept from before the last refresh: the values did not change
    std::vector<uint32_t> ids;    // per source row
    std::string plegado;          // folded texts of the entries, one after another
    std::vector<uint32_t> inicio; // entry i is plegado[inicio[i], inicio[i + 1])
    std::vector<int32_t> muestra; // a row holding the entry
    std::vector<int64_t> numero;  // the value of an entry of a non-text column
    std::vector<uint32_t> rango;  // sort rank of an entry, built on first use
    // Matches of the last find text and filter-row text, to narrow the next search.
    std::vector<uint8_t> coincide;
    std::string agujaCoincide;
    bool coincideValido = false;
    std::vector<uint8_t> coincideFiltro;
    std::string agujaFiltro;
    bool filtroValido = false;

    size_t Entradas() const { return muestra.size(); }
    std::string_view Plegado(uint32_t id) const {
        return {plegado.data() + inicio[id], size_t(inicio[id + 1] - inicio[id])};
    }
    // The sort order of two entries other than 0: numbers by value; texts by folded text, then
    // by their exact bytes (read from a row holding them), so that the order does not depend on
    // the order in which the entries were added. Entries no row holds any more go last.
    bool Menor(uint32_t a, uint32_t b, const TGridFuente* fuente, int campo) const {
        if (numerico)
            return numero[a] != numero[b] ? numero[a] < numero[b] : a < b;
        const int k = Plegado(a).compare(Plegado(b));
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
               plegado == o.plegado && muestra == o.muestra && numero == o.numero;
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
    std::vector<std::thread> hilos;

    int Indice(int columna) const {
        auto it = std::find(columnas.begin(), columnas.end(), columna);
        return it == columnas.end() ? -1 : int(it - columnas.begin());
    }
    void Trabajar(const TGridFuente* fuente) {
        for (size_t i = 0; i < columnas.size() && !cancelar.load(std::memory_order_relaxed); ++i) {
            uint8_t e = kEspera;
            if (!estado[i].compare_exchange_strong(e, kConstruyendo))
                continue;
            ConstruirCache(fuente, definiciones[i], *caches[i], &cancelar);
            {
                std::lock_guard<std::mutex> g(m);
                estado[i].store(kLista);
            }
            cv.notify_all();
        }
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
        for (auto& t : hilos)
            t.join();
    }
};

inline TGridModelo::TCache& TGridModelo::Cache(int columna) {
    AsegurarCaches({columna});
    return *FCaches[size_t(columna)];
}
