/*
 * Turns a row source plus column, filter, sort and group settings into the positions the grid
 * shows. Each column's TCache numbers its distinct values per row, so searches test each value
 * once and sorting and grouping compare small integers. Setters mark work through MarcarFiltro,
 * MarcarOrden or FVistaSucia; Asegurar, run by the view queries, then redoes filter, order and
 * view in that order. Caches are built on demand by AsegurarCaches or ahead of time by
 * TCalentamiento threads, and are adopted on the model's thread. Refrescar carries selection and
 * given rows across a reload by rowid; RefrescarFila patches caches, filter and order for one
 * changed, added or removed row.
 */
#include "uGridModelo.h"

#include "uGridTexto.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <numeric>
#include <thread>

namespace {

constexpr int kFilasParalelo = 20000; // below this, threads cost more than they save
// Room for rows inserted one by one in the per-row vectors, so that inserting a row does not
// move every vector to fresh memory.
constexpr size_t kHolgura = 4096;

// Grows only when there is no room for one more row, and then leaves kHolgura spare: at capacity
// 1000 with n 1000 it reserves 5096, so the next 4096 single inserts move nothing.
template <class T> void Reservar(std::vector<T>& v, size_t n) {
    if (v.capacity() < n + 1)
        v.reserve(n + kHolgura);
}

int HilosDisponibles() {
    // A count of 0 means unknown and is taken as 2; more than 8 is capped at 8.
    const unsigned hw = std::thread::hardware_concurrency();
    return int(std::clamp(hw == 0 ? 2u : hw, 1u, 8u));
}

// Runs f(i) for i in [0, n) on a few threads; an exception of any task is raised again here.
void Paralelo(int n, bool paralelo, const std::function<void(int)>& f) {
    // A single task, or a call with paralelo false, runs inline and in order. Otherwise the
    // calling thread works too, and each index is taken once through the shared counter, so tasks
    // must touch separate data. After an exception the remaining tasks still run; only the first
    // exception is kept.
    const int hilos = paralelo ? std::min(n, HilosDisponibles()) : 1;
    if (hilos <= 1) {
        for (int i = 0; i < n; ++i)
            f(i);
        return;
    }
    std::atomic<int> siguiente{0};
    std::exception_ptr error;
    std::mutex mError;
    auto trabajar = [&] {
        for (;;) {
            const int i = siguiente.fetch_add(1);
            if (i >= n)
                return;
            try {
                f(i);
            } catch (...) {
                std::lock_guard<std::mutex> g(mError);
                if (!error)
                    error = std::current_exception();
            }
        }
    };
    std::vector<std::thread> ts;
    ts.reserve(size_t(hilos - 1));
    for (int h = 1; h < hilos; ++h)
        ts.emplace_back(trabajar);
    trabajar();
    for (auto& t : ts)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

// Sorts in a few threads: each sorts a slice, then neighbouring slices are merged.
template <class T, class Cmp> void OrdenarParalelo(std::vector<T>& v, Cmp cmp, bool paralelo) {
    // Below 65536 items, or with one slice, a plain sort is used. The cut points split v evenly:
    // 100000 items in 4 slices give 0, 25000, 50000, 75000, 100000.
    const int trozos = paralelo ? HilosDisponibles() : 1;
    if (trozos <= 1 || v.size() < 65536) {
        std::sort(v.begin(), v.end(), cmp);
        return;
    }
    std::vector<size_t> cortes;
    for (int t = 0; t <= trozos; ++t)
        cortes.push_back(v.size() * size_t(t) / size_t(trozos));
    Paralelo(trozos, true, [&](int t) {
        std::sort(v.begin() + ptrdiff_t(cortes[size_t(t)]),
                  v.begin() + ptrdiff_t(cortes[size_t(t) + 1]), cmp);
    });
    // Each round merges neighbouring slice pairs in parallel and keeps every other cut point. An
    // odd last slice is carried over by adding the final cut again: cuts 0, a, b, c merge [0, b)
    // and leave 0, b, c.
    while (cortes.size() > 2) {
        std::vector<size_t> siguientes;
        const int pares = int(cortes.size() - 1) / 2;
        Paralelo(pares, true, [&](int k) {
            const size_t a = cortes[size_t(2 * k)], m = cortes[size_t(2 * k + 1)],
                         b = cortes[size_t(2 * k + 2)];
            std::inplace_merge(v.begin() + ptrdiff_t(a), v.begin() + ptrdiff_t(m),
                               v.begin() + ptrdiff_t(b), cmp);
        });
        for (size_t k = 0; k < cortes.size(); k += 2)
            siguientes.push_back(cortes[k]);
        if (siguientes.back() != cortes.back())
            siguientes.push_back(cortes.back());
        cortes.swap(siguientes);
    }
}

// A date format that shows no time of day lets a date column compare and group by day.
bool FormatoSoloDia(const QString& formato) {
    // Any format letter for hours, minutes, seconds, AM/PM or a time zone means the format shows a
    // time.
    for (const QChar ch : formato)
        if (QStringLiteral("hHmszaAt").contains(ch))
            return false;
    return true;
}

constexpr int64_t kMsDia = 86400000;

int64_t Dia(int64_t ms) {
    // Floors to the start of the UTC day, also before the epoch: -1 ms gives day -1, that is
    // -86400000, where plain division would give 0.
    int64_t d = ms / kMsDia;
    if (ms % kMsDia < 0)
        --d;
    return d * kMsDia;
}

bool Contiene(std::string_view pajar, std::string_view aguja) {
    if (aguja.size() > pajar.size())
        return false;
    return memmem(pajar.data(), pajar.size(), aguja.data(), aguja.size()) != nullptr;
}

bool EmpiezaCon(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && std::memcmp(s.data(), p.data(), p.size()) == 0;
}

uint64_t Mezclar(uint64_t h, uint64_t v) {
    // Folds v into the running hash h; the result depends on the order of the calls, as the group
    // keys need.
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

} // namespace

namespace {

QString FormatoFecha(const TGridColumna& col) {
    // An empty column format falls back to day/month/year.
    return col.formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : col.formato;
}

// The exact bytes of a text cell: the source's own UTF-8 when it keeps it, else a copy in `tmp`.
std::string_view Exacto(const TGridFuente* f, int fila, int campo, QByteArray& tmp) {
    std::string_view v;
    // TextoUtf8 gives a view into the source's bytes when it keeps them. Null becomes an empty
    // string, and a view into tmp lasts only while tmp is left unchanged.
    if (f->TextoUtf8(fila, campo, v))
        return v;
    tmp = f->EsNulo(fila, campo) ? QByteArray() : f->Texto(fila, campo).toUtf8();
    return std::string_view(tmp.constData(), size_t(tmp.size()));
}

} // namespace

// Per column: every distinct shown value once (entry 0 is Null or empty), with its folded text;
// each row holds the number of its entry. Searches test each distinct value once, sorting and
// grouping compare small integers.
struct TGridModelo::TCache {
    // Set at the end of ConstruirCache; a build cancelled midway leaves it false, and the cache is
    // then not installed.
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

    // Counts entry 0 too; inicio has one more element than there are entries.
    size_t Entradas() const { return muestra.size(); }
    std::string_view Plegado(uint32_t id) const {
        return {plegado.data() + inicio[id], size_t(inicio[id + 1] - inicio[id])};
    }
    // The sort order of two entries other than 0: numbers by value; texts by folded text, then
    // by their exact bytes (read from a row holding them), so that the order does not depend on
    // the order in which the entries were added. Entries no row holds any more go last.
    bool Menor(uint32_t a, uint32_t b, const TGridFuente* fuente, int campo) const {
        // Numeric entries hold distinct numbers; the id fallback only makes the order total.
        if (numerico)
            return numero[a] != numero[b] ? numero[a] < numero[b] : a < b;
        const int k = Plegado(a).compare(Plegado(b));
        if (k != 0)
            return k < 0;
        // muestra is -1 for an entry no row holds any more, after RefrescarFila removed its last
        // row. Such entries sort after the live ones and by id among themselves.
        const bool va = muestra[a] >= 0, vb = muestra[b] >= 0;
        if (va != vb)
            return va;
        if (!va || !fuente)
            return a < b;
        // Same folded text, different entries: the exact UTF-8 bytes of each entry's sample row
        // decide.
        QByteArray ta, tb;
        const int e =
            Exacto(fuente, muestra[a], campo, ta).compare(Exacto(fuente, muestra[b], campo, tb));
        return e != 0 ? e < 0 : a < b;
    }
    // Same values for the same rows (the matches and ranks are then valid for both).
    bool MismosValores(const TCache& o) const {
        // Ranks and match vectors are not compared, because they derive from these fields; that is
        // why the old cache can stand in for the new one.
        return lista && o.lista && numerico == o.numerico && ids == o.ids && inicio == o.inicio &&
               plegado == o.plegado && muestra == o.muestra && numero == o.numero;
    }
};

// The columns being cached in background threads. Each column has a state; the first to move
// it from waiting (a worker, or the model's thread needing it now) builds it.
struct TGridModelo::TCalentamiento {
    // kEspera: nobody has claimed the column; kConstruyendo: a worker is building it; kLista:
    // built but not yet adopted; kTomada: adopted by the model, or claimed by the model's thread
    // to build itself.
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
        // Every worker walks all the columns in order and claims each with a compare-and-swap, so
        // a column is built by one thread only. The state is stored under m, so a waiter in
        // Esperar cannot test it between the store and the notify and then sleep forever.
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
        // Wakes on every finished column and sleeps again until column i is ready.
        cv.wait(g, [&] { return estado[i].load() == kLista; });
    }
    bool Terminado() const {
        // kLista and kTomada both count as done.
        for (size_t i = 0; i < columnas.size(); ++i)
            if (estado[i].load() < kLista)
                return false;
        return true;
    }
    ~TCalentamiento() {
        // Cancelling first makes a running build return within 4096 rows; destroying a
        // TCalentamiento always waits for its threads.
        cancelar.store(true);
        for (auto& t : hilos)
            t.join();
    }
};

TGridModelo::TGridModelo() = default;
TGridModelo::~TGridModelo() {
    // Reset explicitly first, so the workers are joined while the model's other members still
    // exist.
    FCalentamiento.reset();
}

// ---------------------------------------------------------------- source and columns

void TGridModelo::SetFuente(const TGridFuente* fuente) {
    // Workers read the old source, so they are stopped before it is replaced. The selection
    // restarts empty, sized to the new row count.
    FCalentamiento.reset();
    FFuenteEnCambio = false;
    FFuente = fuente;
    FSel.assign(size_t(fuente ? fuente->Filas() : 0), 0);
    TomarRowids();
    InvalidarCaches();
}

void TGridModelo::TomarRowids() {
    // FRowidsCrecientes is true only for strictly increasing rowids, which lets FilaDeRowid binary
    // search. The hash lookup FRowids is dropped and rebuilt on demand.
    const int n = FFuente ? FFuente->Filas() : 0;
    Reservar(FRowidFila, size_t(n));
    Reservar(FSel, size_t(n));
    FRowidFila.resize(size_t(n));
    FRowidsCrecientes = true;
    for (int r = 0; r < n; ++r) {
        FRowidFila[size_t(r)] = FFuente->Rowid(r);
        if (r > 0 && FRowidFila[size_t(r)] <= FRowidFila[size_t(r) - 1])
            FRowidsCrecientes = false;
    }
    FRowids.clear();
}

void TGridModelo::SetColumnas(const QVector<TGridBanda>& bandas,
                              const QVector<TGridColumna>& columnas) {
    FBandas = bandas;
    FColumnas = columnas;
    // A band number outside the band list is pulled into it (to 0 when there are no bands), and
    // widths are kept within 20 to 2000 pixels, as everywhere else.
    for (auto& c : FColumnas) {
        c.banda = std::clamp(c.banda, 0, std::max(0, int(FBandas.size()) - 1));
        c.ancho = std::clamp(c.ancho, 20, 2000);
    }
    // New columns reset the display order to definition order, grouped by band, along with the
    // filters, the sort and the groups.
    FOrdenColumnas.clear();
    for (int i = 0; i < FColumnas.size(); ++i)
        FOrdenColumnas.append(i);
    ReordenarColumnas();
    FFiltros = QVector<QString>(FColumnas.size());
    FCasillas = QVector<TGridFiltroCasilla>(FColumnas.size(), TGridFiltroCasilla::Todos);
    FOrden.clear();
    FGrupos.clear();
    InvalidarCaches();
}

// Keeps the display order band by band (a stable sort by band keeps the order inside a band).
void TGridModelo::ReordenarColumnas() {
    std::stable_sort(FOrdenColumnas.begin(), FOrdenColumnas.end(),
                     [&](int a, int b) { return FColumnas[a].banda < FColumnas[b].banda; });
}

int TGridModelo::IndiceColumna(const QString& nombre) const {
    for (int i = 0; i < FColumnas.size(); ++i)
        if (FColumnas[i].nombre == nombre)
            return i;
    return -1;
}

bool TGridModelo::ColumnaVisible(int columna) const {
    if (columna < 0 || columna >= FColumnas.size())
        return false;
    const auto& c = FColumnas[columna];
    // A band number past the band list counts as a shown band.
    return !c.oculta && (c.banda >= FBandas.size() || !FBandas[c.banda].oculta);
}

QVector<int> TGridModelo::ColumnasVisibles() const {
    QVector<int> r;
    for (int c : FOrdenColumnas)
        if (ColumnaVisible(c))
            r.append(c);
    return r;
}

void TGridModelo::SetColumnaOculta(int columna, bool oculta) {
    if (columna < 0 || columna >= FColumnas.size() || FColumnas[columna].oculta == oculta)
        return;
    FColumnas[columna].oculta = oculta;
    // Hiding or showing a column changes which columns the find text searches, so the filter is
    // redone only when there is a find text.
    if (!FBusqueda.trimmed().isEmpty())
        MarcarFiltro();
}

void TGridModelo::SetBandaOculta(int banda, bool oculta) {
    if (banda < 0 || banda >= FBandas.size() || FBandas[banda].oculta == oculta)
        return;
    FBandas[banda].oculta = oculta;
    if (!FBusqueda.trimmed().isEmpty())
        MarcarFiltro();
}

void TGridModelo::SetAnchoColumna(int columna, int ancho) {
    if (columna >= 0 && columna < FColumnas.size())
        FColumnas[columna].ancho = std::clamp(ancho, 20, 2000);
}

void TGridModelo::MoverColumna(int columna, int antesDe) {
    // antesDe -1 moves the column to the end of its band. Any other target must be in the same
    // band, or nothing changes.
    if (columna < 0 || columna >= FColumnas.size() || columna == antesDe)
        return;
    if (antesDe >= 0 &&
        (antesDe >= FColumnas.size() || FColumnas[antesDe].banda != FColumnas[columna].banda))
        return;
    FOrdenColumnas.removeOne(columna);
    // For the end of the band, pos lands after the last column whose band is not later. Example:
    // order [0, 1, 2] with bands 0, 0, 1; moving 0 leaves [1, 2], gives pos 1 and yields [1, 0,
    // 2].
    int pos = -1;
    if (antesDe >= 0)
        pos = int(FOrdenColumnas.indexOf(antesDe));
    else {
        // After the last column of its band.
        for (int i = 0; i < FOrdenColumnas.size(); ++i)
            if (FColumnas[FOrdenColumnas[i]].banda <= FColumnas[columna].banda)
                pos = i + 1;
        // If no column has a band at or before its own, it goes first.
        if (pos < 0)
            pos = 0;
    }
    FOrdenColumnas.insert(pos, columna);
    ReordenarColumnas();
}

QString TGridModelo::TextoCelda(int fila, int columna) const {
    // Out-of-range rows or columns and Null cells give empty text; booleans always do.
    if (!FFuente || fila < 0 || fila >= FFuente->Filas() || columna < 0 ||
        columna >= FColumnas.size())
        return {};
    const auto& c = FColumnas[columna];
    if (FFuente->EsNulo(fila, c.campo))
        return {};
    switch (c.tipo) {
    case TGridTipo::Texto:
        return FFuente->Texto(fila, c.campo);
    case TGridTipo::Entero:
    case TGridTipo::Calificacion:
        return QString::number(FFuente->Numero(fila, c.campo));
    case TGridTipo::Fecha:
        // Dates are milliseconds since the epoch, shown in UTC with the current locale and the
        // column's format.
        return QLocale().toString(
            QDateTime::fromMSecsSinceEpoch(FFuente->Numero(fila, c.campo), Qt::UTC),
            c.formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : c.formato);
    case TGridTipo::Booleano:
        return {};
    }
    return {};
}

// ---------------------------------------------------------------- column caches

void TGridModelo::InvalidarCaches() {
    // Stops the workers, whose caches would describe old data, and drops any caches kept for
    // comparison; Refrescar puts those back right after this call.
    FCalentamiento.reset();
    FAnteriores.clear();
    FCaches.clear();
    FCaches.resize(size_t(FColumnas.size()));
    FFiltroValido = false;
    MarcarFiltro();
    MarcarOrden();
}

TGridModelo::TCache& TGridModelo::Cache(int columna) {
    AsegurarCaches({columna});
    return *FCaches[size_t(columna)];
}

// A freshly built cache takes its column's place; when the column's values did not change since
// the last refresh, the old cache stays instead, with its ranks and its matches.
void TGridModelo::Instalar(int columna, std::unique_ptr<TCache> c) {
    auto& p = FCaches[size_t(columna)];
    // A built cache already in place wins, and the new one is dropped.
    if (p && p->lista)
        return;
    if (columna < int(FAnteriores.size()) && FAnteriores[size_t(columna)]) {
        std::unique_ptr<TCache> viejo = std::move(FAnteriores[size_t(columna)]);
        // An old cache with the same values replaces the new one and keeps its ranks and match
        // vectors. It is marked igual so that CalcularOrden can reuse the order.
        if (c && viejo->MismosValores(*c)) {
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
    for (size_t i = 0; i < cal.columnas.size(); ++i)
        if (cal.estado[i].load() == TCalentamiento::kLista) {
            // A cancelled build is not installed, but is still marked taken.
            if (cal.caches[i]->lista)
                Instalar(cal.columnas[i], std::move(cal.caches[i]));
            cal.estado[i].store(TCalentamiento::kTomada);
        }
    // Once every column is taken the warm-up is dropped, and the kept old caches go with it.
    if (cal.Terminado()) {
        FCalentamiento.reset();
        FAnteriores.clear();
    }
}

void TGridModelo::AsegurarCaches(const std::vector<int>& columnas) {
    // The column count may have changed since the caches were last sized.
    if (FCaches.size() != size_t(FColumnas.size()))
        FCaches.resize(size_t(FColumnas.size()));
    // Adopting first avoids rebuilding a column a worker has just finished.
    AdoptarListas();
    std::vector<int> faltan;
    // Collects the unbuilt columns, each once even if named twice.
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
        // Moving a waiting column to kTomada takes it from the workers, so this thread builds it.
        // A failed swap means the column has left the waiting state, and this thread waits for it
        // instead.
        if (i >= 0 &&
            !FCalentamiento->estado[size_t(i)].compare_exchange_strong(e, TCalentamiento::kTomada))
            esperar.push_back(size_t(i));
        else
            propias.push_back(c);
    }
    std::vector<std::unique_ptr<TCache>> nuevas(propias.size());
    const int filas = FFuente ? FFuente->Filas() : 0;
    // Threads are used only from kFilasParalelo source rows on.
    Paralelo(int(propias.size()), filas >= kFilasParalelo, [&](int i) {
        nuevas[size_t(i)] = std::make_unique<TCache>();
        ConstruirCache(FFuente, FColumnas[propias[size_t(i)]], *nuevas[size_t(i)], nullptr);
    });
    for (size_t i = 0; i < propias.size(); ++i)
        Instalar(propias[i], std::move(nuevas[i]));
    // Waiting comes after this thread's own builds, so both run at the same time; the final
    // adoption installs what was waited for.
    for (size_t i : esperar)
        FCalentamiento->Esperar(i);
    AdoptarListas();
}

void TGridModelo::IniciarCalentamiento() {
    // Nothing is warmed while the source is changing or empty.
    if (FFuenteEnCambio || !FFuente || FFuente->Filas() == 0)
        return;
    if (FCaches.size() != size_t(FColumnas.size()))
        FCaches.resize(size_t(FColumnas.size()));
    AdoptarListas();
    // Sort and group columns first (the first screen needs them), then the visible columns in
    // display order.
    std::vector<int> columnas;
    // Adds each column once, only if it is valid and not yet built.
    auto agregar = [&](int c) {
        if (c >= 0 && c < FColumnas.size() && (!FCaches[size_t(c)] || !FCaches[size_t(c)]->lista) &&
            std::find(columnas.begin(), columnas.end(), c) == columnas.end())
            columnas.push_back(c);
    };
    for (const auto& nv : NivelesOrden())
        agregar(nv.columna);
    for (int c : ColumnasVisibles())
        agregar(c);
    // A warm-up that already covers every wanted column keeps running. Otherwise it is stopped,
    // adopting what it finished, and a new one starts.
    if (FCalentamiento) {
        if (std::all_of(columnas.begin(), columnas.end(),
                        [&](int c) { return FCalentamiento->Indice(c) >= 0; }))
            return;
        DetenerCalentamiento();
    }
    if (columnas.empty())
        return;
    auto cal = std::make_unique<TCalentamiento>();
    cal->columnas = columnas;
    for (int c : columnas) {
        cal->definiciones.push_back(FColumnas[c]);
        cal->caches.push_back(std::make_unique<TCache>());
    }
    // One atomic state per column, all set to waiting before any thread starts.
    cal->estado = std::make_unique<std::atomic<uint8_t>[]>(columnas.size());
    for (size_t i = 0; i < columnas.size(); ++i)
        cal->estado[i].store(TCalentamiento::kEspera);
    // One thread is left for the user interface.
    const int hilos = std::min(int(columnas.size()), std::max(1, HilosDisponibles() - 1));
    // Workers get the raw pointer; the heap object it points to stays put when ownership passes to
    // FCalentamiento.
    TCalentamiento* p = cal.get();
    const TGridFuente* fuente = FFuente;
    // If a thread cannot be started, its columns stay in kEspera for the other workers or for
    // AsegurarCaches.
    try {
        for (int h = 0; h < hilos; ++h)
            cal->hilos.emplace_back([p, fuente] { p->Trabajar(fuente); });
    } catch (const std::system_error&) {
        // Without threads the columns are built when first needed.
    }
    FCalentamiento = std::move(cal);
}

void TGridModelo::DetenerCalentamiento() {
    // Finished caches are adopted before the warm-up is dropped, so their work is kept.
    if (!FCalentamiento)
        return;
    FCalentamiento->cancelar.store(true);
    for (auto& t : FCalentamiento->hilos)
        t.join();
    FCalentamiento->hilos.clear();
    AdoptarListas();
    FCalentamiento.reset();
}

bool TGridModelo::Calentando() const {
    return FCalentamiento && !FCalentamiento->Terminado();
}

void TGridModelo::AntesDeCambiarFuente() {
    // The flag blocks IniciarCalentamiento until SetFuente, Refrescar or RefrescarFila clears it.
    DetenerCalentamiento();
    FFuenteEnCambio = true;
}

QString TGridModelo::TextoEntrada(int columna, const TCache& c, uint32_t id) const {
    return TextoEntradaDe(FFuente, FColumnas[columna], c, id);
}

QString TGridModelo::TextoEntradaDe(const TGridFuente* fuente, const TGridColumna& col,
                                    const TCache& c, uint32_t id) {
    // Entry 0 is empty text, except for booleans, where it is the false entry.
    if (id == 0 && col.tipo != TGridTipo::Booleano)
        return {};
    switch (col.tipo) {
    case TGridTipo::Texto:
        // Text comes from the sample row; an entry no row holds gives empty text.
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

void TGridModelo::ConstruirCache(const TGridFuente* fuente, const TGridColumna& col, TCache& c,
                                 const std::atomic<bool>* cancelar) {
    const int n = fuente ? fuente->Filas() : 0;
    // A background build stops soon after it is cancelled, leaving the cache unbuilt.
    auto cancelado = [&](int r) {
        // Checked every 4096 rows, keeping the atomic load out of most iterations.
        return cancelar && (r & 4095) == 0 && cancelar->load(std::memory_order_relaxed);
    };
    // Entry 0 is set up first: an empty folded range, no sample yet, number 0.
    c = TCache();
    c.ids.reserve(size_t(n) + kHolgura);
    c.ids.assign(size_t(n), 0);
    c.inicio = {0, 0};
    c.muestra = {-1};
    c.numero = {0};

    // Open addressing over entry numbers; slot value 0 is free, else entry + 1.
    std::vector<uint32_t> tabla(1024, 0);
    std::vector<size_t> hashes{0};
    // Doubling reinserts every slot from its stored hash, so the table stays at most half full:
    // 1024 slots grow to 2048 when the entry count, entry 0 included, passes 512.
    auto crecer = [&] {
        std::vector<uint32_t> nueva(tabla.size() * 2, 0);
        const size_t m = nueva.size() - 1;
        for (uint32_t s : tabla)
            if (s) {
                size_t k = hashes[s - 1] & m;
                while (nueva[k])
                    k = (k + 1) & m;
                nueva[k] = s;
            }
        tabla.swap(nueva);
    };

    if (col.tipo == TGridTipo::Texto) {
        // The entries' own bytes, to tell them apart: views into the source when it keeps UTF-8
        // (they stay valid while the cache is built), else a copy.
        std::string exacto;
        std::vector<uint32_t> exInicio{0, 0};
        std::vector<std::string_view> vistas{std::string_view()};
        QByteArray tmp;
        const std::hash<std::string_view> hasher;
        for (int r = 0; r < n; ++r) {
            if (cancelado(r))
                return;
            std::string_view v;
            bool copiar = false;
            // Without UTF-8 from the source, the text is copied into tmp, which the next row
            // overwrites; copiar then makes a new entry keep its own copy in exacto.
            if (!fuente->TextoUtf8(r, col.campo, v)) {
                tmp = fuente->EsNulo(r, col.campo) ? QByteArray()
                                                   : fuente->Texto(r, col.campo).toUtf8();
                v = std::string_view(tmp.constData(), size_t(tmp.size()));
                copiar = true;
            }
            // Null and empty text share entry 0, whose sample is the first such row.
            if (v.empty()) {
                if (c.muestra[0] < 0)
                    c.muestra[0] = r;
                continue;
            }
            const size_t h = hasher(v);
            const size_t m = tabla.size() - 1;
            size_t k = h & m;
            uint32_t id = 0;
            while (tabla[k]) {
                const uint32_t e = tabla[k] - 1;
                // A slot matches on an equal hash and equal bytes; a null view means the entry's
                // bytes were copied into exacto.
                if (hashes[e] == h &&
                    (vistas[e].data() ? vistas[e]
                                      : std::string_view(exacto.data() + exInicio[e],
                                                         exInicio[e + 1] - exInicio[e])) == v) {
                    id = e;
                    break;
                }
                k = (k + 1) & m;
            }
            if (!id) {
                // New entries are numbered in order of first appearance and go into slot k, the
                // free slot where the probe stopped.
                id = uint32_t(c.muestra.size());
                if (copiar) {
                    exacto.append(v);
                    vistas.push_back(std::string_view());
                } else
                    vistas.push_back(v);
                exInicio.push_back(uint32_t(exacto.size()));
                GridPlegarUtf8(v, c.plegado);
                c.inicio.push_back(uint32_t(c.plegado.size()));
                c.muestra.push_back(r);
                c.numero.push_back(0);
                hashes.push_back(h);
                tabla[k] = id + 1;
                if (c.muestra.size() * 2 > tabla.size())
                    crecer();
            }
            c.ids[size_t(r)] = id;
        }
    } else {
        c.numerico = true;
        const bool porDia = col.tipo == TGridTipo::Fecha && FormatoSoloDia(col.formato);
        const bool booleano = col.tipo == TGridTipo::Booleano;
        if (booleano) {
            // Null is shown unchecked, so it shares the entry of false.
            c.numero[0] = 0;
            c.muestra[0] = -1;
        }
        for (int r = 0; r < n; ++r) {
            if (cancelado(r))
                return;
            const bool nulo = fuente->EsNulo(r, col.campo);
            int64_t v = nulo ? 0 : fuente->Numero(r, col.campo);
            // Booleans are reduced to 0 or 1, so any nonzero value is true.
            if (booleano)
                v = v ? 1 : 0;
            if ((nulo || (booleano && v == 0))) {
                if (c.muestra[0] < 0)
                    c.muestra[0] = r;
                continue;
            }
            // With a day-only format, values within the same UTC day become one entry.
            if (porDia)
                v = Dia(v);
            // The hash is multiplied by a constant and the bits from the twentieth up pick the
            // slot; hashes stores the same shifted value, so crecer places entries the same way.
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
                    crecer();
            }
            c.ids[size_t(r)] = id;
        }
        // Folded display texts (booleans and ratings are not searched as text).
        for (size_t e = 1; e < c.muestra.size(); ++e) {
            // Entry 0 keeps an empty range, and boolean entries all get empty ranges.
            if (!booleano)
                c.plegado.append(GridPlegar(TextoEntradaDe(fuente, col, c, uint32_t(e))));
            c.inicio.push_back(uint32_t(c.plegado.size()));
        }
    }
    c.lista = true;
}

void TGridModelo::AsegurarRangos(TCache& c, int columna) const {
    // Ranks cover every entry once; a size mismatch rebuilds them all.
    if (c.rango.size() == c.Entradas())
        return;
    std::vector<uint32_t> ord(c.Entradas());
    std::iota(ord.begin(), ord.end(), 0u);
    // Entry 0 (Null or empty) always comes first; every other entry has a rank of its own.
    const bool par = ord.size() >= size_t(kFilasParalelo);
    // Entry 0 is taken out so that Menor never sees it, then put back at rank 0. Example: numeric
    // entries 1, 2 and 3 holding 50, 10 and 30 sort to 0, 2, 3, 1, so rango is {0, 3, 1, 2}.
    ord.erase(ord.begin());
    const int campo = FColumnas[columna].campo;
    OrdenarParalelo(
        ord, [&](uint32_t a, uint32_t b) { return c.Menor(a, b, FFuente, campo); }, par);
    ord.insert(ord.begin(), 0u);
    c.rango.assign(c.Entradas(), 0);
    for (size_t i = 0; i < ord.size(); ++i)
        c.rango[ord[i]] = uint32_t(i);
}

std::string TGridModelo::TextoPlegado(int fila, int columna) {
    // Builds the column's cache if needed; a row in entry 0 gives an empty string.
    if (!FFuente || fila < 0 || fila >= FFuente->Filas() || columna < 0 ||
        columna >= FColumnas.size())
        return {};
    const TCache& c = Cache(columna);
    return std::string(c.Plegado(c.ids[size_t(fila)]));
}

// ---------------------------------------------------------------- filter

void TGridModelo::SetTextoBusqueda(const QString& texto) {
    if (texto == FBusqueda)
        return;
    FBusqueda = texto;
    MarcarFiltro();
}

void TGridModelo::SetFiltroColumna(int columna, const QString& texto) {
    if (columna < 0 || columna >= FFiltros.size() || FFiltros[columna] == texto)
        return;
    FFiltros[columna] = texto;
    MarcarFiltro();
}

QString TGridModelo::FiltroColumna(int columna) const {
    return columna >= 0 && columna < FFiltros.size() ? FFiltros[columna] : QString();
}

void TGridModelo::SetFiltroCasilla(int columna, TGridFiltroCasilla estado) {
    if (columna < 0 || columna >= FCasillas.size() || FCasillas[columna] == estado)
        return;
    FCasillas[columna] = estado;
    MarcarFiltro();
}

TGridFiltroCasilla TGridModelo::FiltroCasilla(int columna) const {
    return columna >= 0 && columna < FCasillas.size() ? FCasillas[columna]
                                                      : TGridFiltroCasilla::Todos;
}

void TGridModelo::LimpiarFiltros() {
    FBusqueda.clear();
    for (auto& f : FFiltros)
        f.clear();
    for (auto& c : FCasillas)
        c = TGridFiltroCasilla::Todos;
    MarcarFiltro();
}

bool TGridModelo::HayFiltro() const {
    // Agrees with CalcularFiltro: a find text of spaces only filters nothing, booleans count by
    // their checkbox state, and other columns by their box text.
    if (!FBusqueda.trimmed().isEmpty())
        return true;
    for (int i = 0; i < FFiltros.size(); ++i)
        if ((FColumnas[i].tipo == TGridTipo::Booleano &&
             FCasillas[i] != TGridFiltroCasilla::Todos) ||
            (FColumnas[i].tipo != TGridTipo::Booleano && !FFiltros[i].isEmpty()))
            return true;
    return false;
}

int TGridModelo::FilasFiltradas() {
    Asegurar();
    if (!FFuente)
        return 0;
    // With no filter every source row counts, and FPasan is then empty.
    return FFiltroActivo ? int(FPasan.size()) : FFuente->Filas();
}

void TGridModelo::CalcularFiltro() {
    // Whatever this pass finds, the view must be rebuilt afterwards.
    FFiltroSucio = false;
    FVistaSucia = true;
    const int n = FFuente ? FFuente->Filas() : 0;
    Reservar(FPasa, size_t(n));

    const std::string aguja = GridPlegar(FBusqueda.trimmed());
    // The find text searches only visible columns, leaving out booleans and ratings.
    QVector<int> enBusqueda;
    if (!aguja.empty())
        for (int c : ColumnasVisibles())
            if (FColumnas[c].tipo != TGridTipo::Booleano &&
                FColumnas[c].tipo != TGridTipo::Calificacion)
                enBusqueda.append(c);
    std::vector<std::string> filtros(size_t(FColumnas.size()));
    std::vector<int> conFiltro, conCasilla;
    for (int i = 0; i < FColumnas.size(); ++i) {
        // A boolean column filters by its checkbox state only; any text in its box is ignored.
        if (FColumnas[i].tipo == TGridTipo::Booleano) {
            if (FCasillas[i] != TGridFiltroCasilla::Todos)
                conCasilla.push_back(i);
        } else if (!FFiltros[i].isEmpty()) {
            filtros[size_t(i)] = GridPlegar(FFiltros[i]);
            conFiltro.push_back(i);
        }
    }
    const bool activo = !aguja.empty() || !conFiltro.empty() || !conCasilla.empty();
    // With nothing to filter, every row passes. With criteria but no rows, FPasa is empty. Either
    // way no base for narrowing is kept.
    if (!activo || n == 0) {
        FFiltroActivo = activo;
        FPasa.assign(size_t(n), activo ? 0 : 1);
        FPasan.clear();
        FFiltroValido = false;
        return;
    }

    // The new pass may start from the rows of the last one when every criterion only narrowed.
    bool estrechar = FFiltroValido && FFiltroActivo && FPasa.size() == size_t(n);
    // Narrowing needs a valid, active previous pass over the same row count. A new find text must
    // contain the old one and search the same columns, each box text must extend its old text, and
    // a checkbox set last time must keep its state. Old box text "ab" with new "abc" narrows; new
    // "a" starts over.
    if (estrechar && !FBusquedaAnterior.empty())
        estrechar = enBusqueda == FColumnasBusquedaAnterior &&
                    aguja.find(FBusquedaAnterior) != std::string::npos;
    if (estrechar)
        for (int i = 0; i < FColumnas.size() && estrechar; ++i) {
            const std::string& antes = FFiltrosAnteriores[size_t(i)];
            if (!EmpiezaCon(filtros[size_t(i)], antes))
                estrechar = false;
            if (FCasillasAnteriores[i] != TGridFiltroCasilla::Todos &&
                FCasillasAnteriores[i] != FCasillas[i])
                estrechar = false;
        }

    std::vector<int> necesarias(enBusqueda.begin(), enBusqueda.end());
    necesarias.insert(necesarias.end(), conFiltro.begin(), conFiltro.end());
    necesarias.insert(necesarias.end(), conCasilla.begin(), conCasilla.end());
    // Builds every cache these criteria need, in parallel, unless already built.
    AsegurarCaches(necesarias);

    // Which distinct values of each column match; a longer text re-tests only the values that
    // matched the shorter one.
    const bool par = n >= kFilasParalelo;
    Paralelo(int(enBusqueda.size()), par, [&](int i) {
        TCache& c = *FCaches[size_t(enBusqueda[i])];
        const size_t e = c.Entradas();
        // Old matches can be reused when the new needle contains the old one: an entry that lacked
        // "ab" cannot hold "xaby", so only the entries that matched are tested again.
        const bool previo = c.coincideValido && c.coincide.size() == e &&
                            !c.agujaCoincide.empty() &&
                            aguja.find(c.agujaCoincide) != std::string::npos;
        if (!previo)
            c.coincide.assign(e, 1);
        // Entry 0 (Null or empty) never matches the find text.
        c.coincide[0] = 0;
        for (size_t k = 1; k < e; ++k)
            if (c.coincide[k])
                c.coincide[k] = Contiene(c.Plegado(uint32_t(k)), aguja);
        c.agujaCoincide = aguja;
        c.coincideValido = true;
    });
    Paralelo(int(conFiltro.size()), par, [&](int i) {
        TCache& c = *FCaches[size_t(conFiltro[size_t(i)])];
        const std::string& f = filtros[size_t(conFiltro[size_t(i)])];
        const size_t e = c.Entradas();
        // Prefix matches narrow the same way: a value that does not start with the old text cannot
        // start with a longer text that begins with it.
        const bool previo = c.filtroValido && c.coincideFiltro.size() == e &&
                            !c.agujaFiltro.empty() && EmpiezaCon(f, c.agujaFiltro);
        if (!previo)
            c.coincideFiltro.assign(e, 1);
        for (size_t k = 0; k < e; ++k)
            if (c.coincideFiltro[k])
                c.coincideFiltro[k] = EmpiezaCon(c.Plegado(uint32_t(k)), f);
        c.agujaFiltro = f;
        c.filtroValido = true;
    });
    for (int col : conCasilla) {
        TCache& c = *FCaches[size_t(col)];
        const bool marcado = FCasillas[col] == TGridFiltroCasilla::Marcado;
        // Entry 0 holds number 0, so Null and false both pass the unchecked state.
        c.coincideFiltro.assign(c.Entradas(), 0);
        for (size_t k = 0; k < c.Entradas(); ++k)
            c.coincideFiltro[k] = (c.numero[k] != 0) == marcado;
        c.filtroValido = false; // not a text, never narrowed from
    }

    // Row by row: every filter-row box must match, and some column must hold the find text.
    struct TPrueba {
        // Raw pointers into the caches' vectors; nothing rebuilds a cache while the rows are
        // tested.
        const uint32_t* ids;
        const uint8_t* ok;
    };
    std::vector<TPrueba> todas, alguna;
    for (int col : conFiltro)
        todas.push_back(
            {FCaches[size_t(col)]->ids.data(), FCaches[size_t(col)]->coincideFiltro.data()});
    for (int col : conCasilla)
        todas.push_back(
            {FCaches[size_t(col)]->ids.data(), FCaches[size_t(col)]->coincideFiltro.data()});
    for (int col : enBusqueda)
        alguna.push_back({FCaches[size_t(col)]->ids.data(), FCaches[size_t(col)]->coincide.data()});
    auto pasa = [&](int32_t r) {
        for (const auto& p : todas)
            if (!p.ok[p.ids[r]])
                return false;
        if (alguna.empty())
            return true;
        for (const auto& p : alguna)
            if (p.ok[p.ids[r]])
                return true;
        return false;
    };

    std::vector<int32_t> candidatas;
    const int32_t total = estrechar ? int32_t(FPasan.size()) : n;
    // When narrowing, only the rows that passed last time are tested; all the others already have
    // FPasa 0.
    if (estrechar)
        candidatas.swap(FPasan);
    else
        FPasa.assign(size_t(n), 0);
    // Four chunks per thread even out uneven work. Chunks are consecutive index ranges joined in
    // order, so FPasan stays ascending, which the binary searches in RefrescarFila rely on.
    const int trozos = par ? HilosDisponibles() * 4 : 1;
    std::vector<std::vector<int32_t>> salida(static_cast<size_t>(trozos));
    Paralelo(trozos, par, [&](int t) {
        const int32_t a = int32_t(int64_t(total) * t / trozos);
        const int32_t b = int32_t(int64_t(total) * (t + 1) / trozos);
        auto& out = salida[size_t(t)];
        for (int32_t i = a; i < b; ++i) {
            const int32_t r = estrechar ? candidatas[size_t(i)] : i;
            const bool si = pasa(r);
            // Each task writes FPasa only at the rows of its own range, so no two tasks share a
            // row.
            FPasa[size_t(r)] = si;
            if (si)
                out.push_back(r);
        }
    });
    FPasan.clear();
    size_t cuenta = 0;
    for (const auto& s : salida)
        cuenta += s.size();
    FPasan.reserve(cuenta);
    for (const auto& s : salida)
        FPasan.insert(FPasan.end(), s.begin(), s.end());

    // The criteria are kept for the next pass to narrow from, and for PasaFiltroAnterior.
    FFiltroActivo = true;
    FFiltroValido = true;
    FBusquedaAnterior = aguja;
    FColumnasBusquedaAnterior = enBusqueda;
    FFiltrosAnteriores = filtros;
    FCasillasAnteriores = FCasillas;
}

// ---------------------------------------------------------------- sort and groups

void TGridModelo::SetOrden(const QVector<TGridNivel>& orden) {
    QVector<TGridNivel> o;
    // Levels naming an unknown column or one already listed are dropped, keeping the first; an
    // unchanged list marks nothing.
    for (const auto& n : orden)
        if (n.columna >= 0 && n.columna < FColumnas.size() &&
            std::none_of(o.begin(), o.end(),
                         [&](const TGridNivel& x) { return x.columna == n.columna; }))
            o.append(n);
    if (o == FOrden)
        return;
    FOrden = o;
    MarcarOrden();
}

void TGridModelo::OrdenarPor(int columna, bool agregar) {
    if (columna < 0 || columna >= FColumnas.size())
        return;
    QVector<TGridNivel> o = FOrden;
    auto it =
        std::find_if(o.begin(), o.end(), [&](const TGridNivel& n) { return n.columna == columna; });
    // With agregar, an existing level flips its direction and a new one is appended ascending.
    // Without it the column becomes the only level, descending only if it was already sorted
    // ascending.
    if (agregar) {
        if (it != o.end())
            it->descendente = !it->descendente;
        else
            o.append({columna, false});
    } else {
        const bool desc = it != o.end() && !it->descendente;
        o = {{columna, desc}};
    }
    // A grouped column sorts its groups.
    for (auto& g : FGrupos)
        if (g.columna == columna) {
            // For a grouped column only the group's direction flips, and FOrden stays as it was.
            g.descendente = !g.descendente;
            MarcarOrden();
            return;
        }
    SetOrden(o);
}

void TGridModelo::QuitarOrden(int columna) {
    QVector<TGridNivel> o = FOrden;
    o.erase(std::remove_if(o.begin(), o.end(),
                           [&](const TGridNivel& n) { return n.columna == columna; }),
            o.end());
    SetOrden(o);
}

void TGridModelo::SetGrupos(const QVector<TGridNivel>& grupos) {
    QVector<TGridNivel> g;
    for (const auto& n : grupos)
        if (n.columna >= 0 && n.columna < FColumnas.size() &&
            std::none_of(g.begin(), g.end(),
                         [&](const TGridNivel& x) { return x.columna == n.columna; }))
            g.append(n);
    if (g == FGrupos)
        return;
    FGrupos = g;
    MarcarOrden();
}

void TGridModelo::Agrupar(int columna, int posicion) {
    if (columna < 0 || columna >= FColumnas.size())
        return;
    QVector<TGridNivel> g = FGrupos;
    // The direction comes from the column's old group level, and a sort level on the column
    // overrides it.
    bool desc = false;
    for (int i = 0; i < g.size(); ++i)
        if (g[i].columna == columna) {
            desc = g[i].descendente;
            // Removing the column first shifts the later levels down: groups [A, B, C] with
            // Agrupar(A, 2) give [B, A, C].
            if (posicion > i)
                --posicion;
            g.removeAt(i);
            break;
        }
    for (const auto& o : FOrden)
        if (o.columna == columna)
            desc = o.descendente;
    // An out-of-range level appends the column as the innermost level.
    if (posicion < 0 || posicion > g.size())
        posicion = int(g.size());
    g.insert(posicion, {columna, desc});
    SetGrupos(g);
}

void TGridModelo::Desagrupar(int columna) {
    QVector<TGridNivel> g = FGrupos;
    g.erase(std::remove_if(g.begin(), g.end(),
                           [&](const TGridNivel& n) { return n.columna == columna; }),
            g.end());
    SetGrupos(g);
}

void TGridModelo::InvertirGrupo(int columna) {
    // The order is marked only when the column is grouped.
    for (auto& g : FGrupos)
        if (g.columna == columna) {
            g.descendente = !g.descendente;
            MarcarOrden();
        }
}

void TGridModelo::LimpiarGrupos() {
    SetGrupos({});
}

// The sort levels: the groups, then the sort columns not grouped.
QVector<TGridNivel> TGridModelo::NivelesOrden() const {
    QVector<TGridNivel> niveles = FGrupos;
    for (const auto& o : FOrden)
        if (std::none_of(FGrupos.begin(), FGrupos.end(),
                         [&](const TGridNivel& g) { return g.columna == o.columna; }))
            niveles.append(o);
    return niveles;
}

void TGridModelo::CalcularOrden() {
    FOrdenSucio = false;
    FVistaSucia = true;
    // Refrescar sets FOrdenReutilizable when the rows kept their rowids; it serves once and is
    // cleared here.
    const bool reutilizable = FOrdenReutilizable;
    FOrdenReutilizable = false;
    const int n = FFuente ? FFuente->Filas() : 0;
    const QVector<TGridNivel> niveles = NivelesOrden();
    std::vector<int> cols;
    for (const auto& nv : niveles)
        cols.push_back(nv.columna);
    if (!niveles.isEmpty() && n > 0) {
        // The caches must exist before their igual flags can be read.
        AsegurarCaches(cols);
        // After a refresh that changed no sorted or grouped column the order still holds.
        if (reutilizable && FOrdenFilas.size() == size_t(n) &&
            std::all_of(cols.begin(), cols.end(), [&](int c) { return FCaches[size_t(c)]->igual; }))
            return;
    }
    Reservar(FOrdenFilas, size_t(n));
    FOrdenFilas.resize(size_t(n));
    // With no levels, the order is source order.
    std::iota(FOrdenFilas.begin(), FOrdenFilas.end(), 0);
    if (niveles.isEmpty() || n == 0)
        return;
    // The ranks of the sort columns are built in parallel, one column per task.
    Paralelo(int(cols.size()), n >= kFilasParalelo,
             [&](int i) { AsegurarRangos(*FCaches[size_t(cols[size_t(i)])], cols[size_t(i)]); });

    // One stable pass per level, the innermost first: rank in the high half, the position so far
    // in the low half, so equal ranks keep the order of the previous pass.
    std::vector<uint64_t> claves(static_cast<size_t>(n));
    std::vector<int32_t> siguiente(static_cast<size_t>(n));
    // Starting from source order, ties on every level keep rows in row-number order, which the
    // binary insert in RefrescarFila also assumes.
    for (int k = int(niveles.size()) - 1; k >= 0; --k) {
        const TCache& c = *FCaches[size_t(niveles[k].columna)];
        const uint32_t maximo = uint32_t(c.Entradas());
        const bool desc = niveles[k].descendente;
        for (int i = 0; i < n; ++i) {
            uint32_t rg = c.rango[c.ids[size_t(FOrdenFilas[size_t(i)])]];
            // Descending reverses the ranks: with 4 entries, rank 1 becomes 3 and entry 0's rank 0
            // becomes 4, so Null and empty sort last instead of first.
            if (desc)
                rg = maximo - rg;
            // Row positions fit in the low 32 bits. Ties on rank are broken by the earlier
            // position, so a plain sort of the keys behaves like a stable sort.
            claves[size_t(i)] = (uint64_t(rg) << 32) | uint32_t(i);
        }
        OrdenarParalelo(claves, std::less<uint64_t>(), n >= kFilasParalelo);
        // The low half of each key is the row's earlier position, which maps the sorted keys back
        // to rows.
        for (int i = 0; i < n; ++i)
            siguiente[size_t(i)] = FOrdenFilas[size_t(claves[size_t(i)] & 0xffffffffu)];
        FOrdenFilas.swap(siguiente);
    }
}

uint64_t TGridModelo::ClaveGrupo(uint64_t padre, int nivel, const TCache& c, uint32_t id) const {
    // Keys chain the parent's key and the level, so the same value under different parents gets
    // different keys. The key is what the expand state remembers across rebuilds.
    uint64_t h = Mezclar(padre, uint64_t(nivel) * 31 + 7);
    h = Mezclar(h, std::hash<std::string_view>()(c.Plegado(id)));
    // Entries that fold to no text (Null, or a boolean) are told apart by their value.
    return Mezclar(h, uint64_t(c.numero[id]) ^ (id == 0 ? 0x5555 : 0));
}

void TGridModelo::CalcularVista() {
    FVistaSucia = false;
    FVista.clear();
    FListaGrupos.clear();
    const bool filtrado = FFiltroActivo;
    // FVista holds a source row as itself and group i as -(i + 1), so -1 is FListaGrupos[0].
    if (FGrupos.isEmpty()) {
        if (!filtrado) {
            // Unfiltered and ungrouped, the view is the sorted order itself.
            FVista = FOrdenFilas;
            return;
        }
        FVista.reserve(FPasan.size());
        for (int32_t r : FOrdenFilas)
            if (FPasa[size_t(r)])
                FVista.push_back(r);
        return;
    }
    const int g = int(FGrupos.size());
    std::vector<const TCache*> cg;
    for (const auto& nv : FGrupos)
        cg.push_back(FCaches[size_t(nv.columna)].get());
    // actual holds each level's entry for the previous row; primero forces headings for the first
    // row.
    std::vector<uint32_t> actual(size_t(g), UINT32_MAX);
    std::vector<size_t> abierto(size_t(g), 0);
    std::vector<uint8_t> hijosVisibles(size_t(g), 0);
    bool primero = true;
    for (int32_t r : FOrdenFilas) {
        if (filtrado && !FPasa[size_t(r)])
            continue;
        // Rows arrive sorted by the group levels first, so equal values are adjacent. desde is the
        // outermost level whose value differs from the previous row's, and new headings open from
        // there inward.
        int desde = g;
        for (int l = 0; l < g; ++l)
            if (primero || cg[size_t(l)]->ids[size_t(r)] != actual[size_t(l)]) {
                desde = l;
                break;
            }
        primero = false;
        for (int l = desde; l < g; ++l) {
            const uint32_t id = cg[size_t(l)]->ids[size_t(r)];
            actual[size_t(l)] = id;
            TGridGrupo gr;
            gr.nivel = l;
            gr.columna = FGrupos[l].columna;
            gr.muestra = r;
            gr.clave = ClaveGrupo(l == 0 ? 0 : FListaGrupos[abierto[size_t(l - 1)]].clave, l,
                                  *cg[size_t(l)], id);
            // With expansion by default the sets hold the exceptions: FContraidos the collapsed
            // keys; otherwise FExpandidos holds the expanded ones.
            gr.expandido = FExpandirPorDefecto ? !FContraidos.count(gr.clave)
                                               : FExpandidos.count(gr.clave) > 0;
            // A heading is listed even when hidden, so that the counts stay right; it shows only
            // when its parent shows and is expanded.
            const bool visible = l == 0 || hijosVisibles[size_t(l - 1)];
            // abierto keeps each level's current group, so a child chains from its parent's key
            // and each row adds to every open count.
            abierto[size_t(l)] = FListaGrupos.size();
            if (visible)
                FVista.push_back(-int32_t(FListaGrupos.size()) - 1);
            hijosVisibles[size_t(l)] = visible && gr.expandido;
            FListaGrupos.push_back(gr);
        }
        // Every level's open group counts the row, shown or not.
        for (int l = 0; l < g; ++l)
            ++FListaGrupos[abierto[size_t(l)]].cuenta;
        // A data row shows only under a shown, expanded innermost group.
        if (hijosVisibles[size_t(g - 1)])
            FVista.push_back(r);
    }
}

void TGridModelo::Asegurar() {
    // Filter, then order, then view, as each uses the one before. CalcularVista reads the group
    // caches directly, so they are ensured first.
    if (FFiltroSucio)
        CalcularFiltro();
    if (FOrdenSucio)
        CalcularOrden();
    if (FVistaSucia) {
        if (!FGrupos.isEmpty()) {
            std::vector<int> cols;
            for (const auto& nv : FGrupos)
                cols.push_back(nv.columna);
            AsegurarCaches(cols);
        }
        CalcularVista();
    }
}

int TGridModelo::FilasVista() {
    Asegurar();
    return int(FVista.size());
}

bool TGridModelo::EsGrupo(int vista) {
    Asegurar();
    return vista >= 0 && size_t(vista) < FVista.size() && FVista[size_t(vista)] < 0;
}

int TGridModelo::FilaFuente(int vista) {
    Asegurar();
    if (vista < 0 || size_t(vista) >= FVista.size() || FVista[size_t(vista)] < 0)
        return -1;
    return FVista[size_t(vista)];
}

const TGridGrupo& TGridModelo::Grupo(int vista) {
    // Returned for positions that are not headings; callers test its columna.
    static const TGridGrupo vacio;
    Asegurar();
    if (vista < 0 || size_t(vista) >= FVista.size() || FVista[size_t(vista)] >= 0)
        return vacio;
    return FListaGrupos[size_t(-FVista[size_t(vista)] - 1)];
}

QString TGridModelo::TextoGrupo(int vista) {
    const TGridGrupo& g = Grupo(vista);
    if (g.columna < 0)
        return {};
    const TCache& c = Cache(g.columna);
    QString valor = TextoEntrada(g.columna, c, c.ids[size_t(g.muestra)]);
    if (valor.isEmpty())
        valor = QStringLiteral("(vacío)");
    // Title, value and row count; an empty value reads as a placeholder.
    return QStringLiteral("%1: %2 (%3)")
        .arg(FColumnas[g.columna].titulo, valor, QLocale().toString(g.cuenta));
}

void TGridModelo::Expandir(int vista, bool expandir) {
    const TGridGrupo& g = Grupo(vista);
    // A position that is not a heading, or one already in that state, changes nothing.
    if (g.columna < 0 || g.expandido == expandir)
        return;
    const uint64_t k = g.clave;
    if (FExpandirPorDefecto) {
        if (expandir)
            FContraidos.erase(k);
        else
            FContraidos.insert(k);
    } else {
        if (expandir)
            FExpandidos.insert(k);
        else
            FExpandidos.erase(k);
    }
    FVistaSucia = true;
}

void TGridModelo::ExpandirTodo(bool expandir) {
    // Sets the default and forgets every per-group exception.
    FExpandirPorDefecto = expandir;
    FExpandidos.clear();
    FContraidos.clear();
    FVistaSucia = true;
}

int TGridModelo::VistaDeFila(int fila) {
    // Linear search of the view; it gives -1 for a filtered-out row or one inside a collapsed
    // group.
    Asegurar();
    if (fila < 0)
        return -1;
    auto it = std::find(FVista.begin(), FVista.end(), fila);
    return it == FVista.end() ? -1 : int(it - FVista.begin());
}

void TGridModelo::MostrarFila(int fila) {
    Asegurar();
    // Only a row that passes the filter and sits in a grouped view needs opening.
    if (fila < 0 || size_t(fila) >= FPasa.size() || !FPasa[size_t(fila)] || FGrupos.isEmpty())
        return;
    uint64_t padre = 0;
    // Keys are chained exactly as CalcularVista chains them, so every level from the outermost in
    // is opened.
    for (int l = 0; l < FGrupos.size(); ++l) {
        const TCache& c = *FCaches[size_t(FGrupos[l].columna)];
        padre = ClaveGrupo(padre, l, c, c.ids[size_t(fila)]);
        if (FExpandirPorDefecto)
            FContraidos.erase(padre);
        else
            FExpandidos.insert(padre);
    }
    FVistaSucia = true;
}

// ---------------------------------------------------------------- selection

void TGridModelo::SetSeleccionada(int fila, bool si) {
    // Out-of-range rows, such as -1 from a group heading, are ignored.
    if (fila >= 0 && size_t(fila) < FSel.size())
        FSel[size_t(fila)] = si;
}

void TGridModelo::LimpiarSeleccion() {
    std::fill(FSel.begin(), FSel.end(), 0);
}

void TGridModelo::SeleccionarTodo() {
    // Selects only the rows present in the view, so rows inside collapsed groups stay unselected.
    Asegurar();
    for (int32_t r : FVista)
        if (r >= 0)
            FSel[size_t(r)] = 1;
}

void TGridModelo::SeleccionarRango(int vistaDesde, int vistaHasta) {
    Asegurar();
    if (FVista.empty())
        return;
    // Orders and clamps the two ends; headings in the range are skipped.
    int a = std::clamp(std::min(vistaDesde, vistaHasta), 0, int(FVista.size()) - 1);
    int b = std::clamp(std::max(vistaDesde, vistaHasta), 0, int(FVista.size()) - 1);
    for (int v = a; v <= b; ++v)
        if (FVista[size_t(v)] >= 0)
            FSel[size_t(FVista[size_t(v)])] = 1;
}

std::vector<int> TGridModelo::FilasSeleccionadas() {
    // Returned in sorted order: rows outside the filter are left out, rows in collapsed groups are
    // not.
    Asegurar();
    std::vector<int> r;
    for (int32_t f : FOrdenFilas)
        if (FSel[size_t(f)] && (!FFiltroActivo || FPasa[size_t(f)]))
            r.push_back(f);
    return r;
}

int TGridModelo::CuentaSeleccionadas() {
    Asegurar();
    // The same rows as FilasSeleccionadas, counted without walking the order.
    int n = 0;
    const size_t total = FSel.size();
    if (!FFiltroActivo) {
        for (size_t i = 0; i < total; ++i)
            n += FSel[i];
    } else {
        for (size_t i = 0; i < total; ++i)
            n += FSel[i] & FPasa[i];
    }
    return n;
}

std::vector<int64_t> TGridModelo::RowidsSeleccionados() {
    std::vector<int64_t> r;
    for (int f : FilasSeleccionadas())
        r.push_back(FFuente->Rowid(f));
    return r;
}

int TGridModelo::FilaDeRowid(int64_t rowid) {
    if (!FFuente)
        return -1;
    // Strictly increasing rowids allow a binary search. Otherwise a hash map from rowid to row is
    // built on first use and kept until the rowids are taken again.
    if (FRowidsCrecientes) {
        auto it = std::lower_bound(FRowidFila.begin(), FRowidFila.end(), rowid);
        return it != FRowidFila.end() && *it == rowid ? int(it - FRowidFila.begin()) : -1;
    }
    if (FRowids.empty() && !FRowidFila.empty()) {
        FRowids.reserve(FRowidFila.size());
        for (size_t r = 0; r < FRowidFila.size(); ++r)
            FRowids.emplace(FRowidFila[r], int(r));
    }
    auto it = FRowids.find(rowid);
    return it == FRowids.end() ? -1 : it->second;
}

int TGridModelo::SeleccionarRowids(const std::vector<int64_t>& rowids) {
    // Adds to the selection. Unknown rowids are skipped, and the count includes every found rowid,
    // duplicates too.
    int n = 0;
    for (int64_t id : rowids) {
        const int f = FilaDeRowid(id);
        if (f >= 0) {
            FSel[size_t(f)] = 1;
            ++n;
        }
    }
    return n;
}

int TGridModelo::BuscarIncremental(int columna, const QString& texto, int desdeVista) {
    Asegurar();
    if (columna < 0 || columna >= FColumnas.size() || texto.isEmpty() || FVista.empty())
        return -1;
    // Matches on a prefix of each entry's folded text, testing each entry once.
    const std::string aguja = GridPlegar(texto);
    const TCache& c = Cache(columna);
    std::vector<uint8_t> ok(c.Entradas(), 0);
    for (size_t k = 0; k < c.Entradas(); ++k)
        ok[k] = EmpiezaCon(c.Plegado(uint32_t(k)), aguja);
    const int n = int(FVista.size());
    // The search starts at desdeVista and wraps: with 10 positions, starting from 8 it tests 8, 9,
    // 0, …, 7, skipping headings.
    const int inicio = std::clamp(desdeVista, 0, n - 1);
    for (int i = 0; i < n; ++i) {
        const int v = (inicio + i) % n;
        const int32_t r = FVista[size_t(v)];
        if (r >= 0 && ok[c.ids[size_t(r)]])
            return v;
    }
    return -1;
}

void TGridModelo::Refrescar(std::initializer_list<int*> filas) {
    // Workers read the old data, so they are dropped.
    FCalentamiento.reset();
    FFuenteEnCambio = false;
    // The rowids of the selected rows and of the given rows, from the data before the change.
    std::vector<int64_t> antes = std::move(FRowidFila);
    TomarRowids();
    const bool mismas = antes == FRowidFila;
    const bool ordenValido = !FOrdenSucio;
    if (mismas) {
        // Every row kept its rowid and place: the selection and the given rows stay, and the
        // caches are kept aside to be compared with their rebuilt ones.
        std::vector<std::unique_ptr<TCache>> viejas = std::move(FCaches);
        InvalidarCaches();
        FAnteriores = std::move(viejas);
        for (auto& c : FAnteriores)
            if (c && !c->lista)
                c.reset();
        // The order is reusable only if it was up to date before the change.
        FOrdenReutilizable = ordenValido;
        FFiltroValido = false;
        return;
    }
    // Otherwise the selection is carried over by rowid: the rowids of the old selected rows are
    // collected and looked up in the new data.
    std::vector<int64_t> sel;
    for (size_t i = 0; i < FSel.size(); ++i)
        if (FSel[i])
            sel.push_back(antes[i]);
    std::vector<int64_t> ids;
    for (int* f : filas)
        ids.push_back(f && *f >= 0 && size_t(*f) < antes.size() ? antes[size_t(*f)] : INT64_MIN);
    // The old selection flags are replaced by zeros before the carried rowids are set.
    FSel.assign(FRowidFila.size(), 0);
    // All caches are built anew; none is kept for comparison here.
    InvalidarCaches();
    SeleccionarRowids(sel);
    size_t k = 0;
    for (int* f : filas) {
        if (f)
            *f = ids[k] == INT64_MIN ? -1 : FilaDeRowid(ids[k]);
        ++k;
    }
}

// The entry of a row in a built cache, looked up among the entries (a new one is added with its
// folded text, its rank and its matches). Only the row itself may have changed, and no entry's
// sample row is the row.
uint32_t TGridModelo::EntradaDeFila(int columna, TCache& c, int fila) {
    const TGridColumna& col = FColumnas[columna];
    const size_t antes = c.Entradas();
    uint32_t id = 0;
    if (col.tipo == TGridTipo::Texto) {
        QByteArray tmp;
        const std::string_view v = Exacto(FFuente, fila, col.campo, tmp);
        // Same rule as ConstruirCache: Null and empty text belong to entry 0.
        if (v.empty())
            return 0;
        std::string f;
        GridPlegarUtf8(v, f);
        // The entries with the same folded text, then the exact bytes of a row holding each.
        auto igual = [&](uint32_t e) {
            if (c.muestra[size_t(e)] < 0)
                return false;
            QByteArray t;
            return Exacto(FFuente, c.muestra[size_t(e)], col.campo, t) == v;
        };
        // An empty folded text can only match entries whose range is empty, checked by their
        // bytes.
        if (f.empty()) {
            for (uint32_t e = 1; e < antes && !id; ++e)
                if (c.inicio[e] == c.inicio[e + 1] && igual(e))
                    id = e;
        } else {
            size_t desde = 0;
            // A hit in the joined folded texts counts only when it starts at an entry's start and
            // spans the whole entry. With plegado "abcab" and inicio {0, 0, 3, 5}, "ab" first hits
            // at 0, entry 1, which is too long, then at 3, entry 2, which fits.
            while (!id && desde < c.plegado.size()) {
                const void* p =
                    memmem(c.plegado.data() + desde, c.plegado.size() - desde, f.data(), f.size());
                if (!p)
                    break;
                const uint32_t pos = uint32_t(static_cast<const char*>(p) - c.plegado.data());
                const uint32_t e =
                    uint32_t(std::upper_bound(c.inicio.begin(), c.inicio.end(), pos) -
                             c.inicio.begin()) -
                    1;
                if (e >= 1 && e < antes && c.inicio[e] == pos &&
                    c.inicio[e + 1] - pos == f.size() && igual(e))
                    id = e;
                desde = pos + 1;
            }
        }
        if (id)
            return id;
        // A new entry gets the next number; its sample, range, rank and matches are added below
        // for both kinds.
        id = uint32_t(antes);
        c.plegado.append(f);
        c.numero.push_back(0);
    } else {
        const bool booleano = col.tipo == TGridTipo::Booleano;
        const bool nulo = FFuente->EsNulo(fila, col.campo);
        int64_t v = nulo ? 0 : FFuente->Numero(fila, col.campo);
        if (booleano)
            v = v ? 1 : 0;
        if (nulo || (booleano && v == 0))
            return 0;
        if (col.tipo == TGridTipo::Fecha && FormatoSoloDia(col.formato))
            v = Dia(v);
        // Linear scan over the entries; each numeric value has one entry.
        for (uint32_t e = 1; e < antes; ++e)
            if (c.numero[e] == v)
                return e;
        id = uint32_t(antes);
        c.numero.push_back(v);
        if (!booleano)
            c.plegado.append(GridPlegar(TextoEntradaDe(FFuente, col, c, id)));
    }
    c.muestra.push_back(fila);
    c.inicio.push_back(uint32_t(c.plegado.size()));
    // Ranks are extended only when they were complete; otherwise AsegurarRangos rebuilds them
    // later.
    if (c.rango.size() == antes)
        InsertarRango(columna, c, id);
    const std::string_view p = c.Plegado(id);
    // Match vectors that are complete for the old count get the new entry tested against their
    // stored needle, so that narrowing stays valid.
    if (c.coincideValido && c.coincide.size() == antes)
        c.coincide.push_back(Contiene(p, c.agujaCoincide));
    if (c.filtroValido && c.coincideFiltro.size() == antes)
        c.coincideFiltro.push_back(EmpiezaCon(p, c.agujaFiltro));
    return id;
}

// Gives a new entry its rank among the entries that rows still hold, moving the later ranks on.
void TGridModelo::InsertarRango(int columna, TCache& c, uint32_t nueva) const {
    const size_t antes = c.rango.size();
    // porRango inverts rango. vivas lists the live entries in rank order, without entry 0 and
    // without text entries no row holds.
    std::vector<uint32_t> porRango(antes);
    for (size_t e = 0; e < antes; ++e)
        porRango[c.rango[e]] = uint32_t(e);
    std::vector<uint32_t> vivas;
    vivas.reserve(antes);
    for (uint32_t e : porRango)
        if (e != 0 && (c.numerico || c.muestra[e] >= 0))
            vivas.push_back(e);
    const int campo = FColumnas[columna].campo;
    // Menor is a total order on live entries, so the new entry takes the rank of the first one
    // above it, or the end. Ranks at or above it move up one to stay distinct.
    auto it = std::upper_bound(vivas.begin(), vivas.end(), nueva, [&](uint32_t a, uint32_t b) {
        return c.Menor(a, b, FFuente, campo);
    });
    const uint32_t rango = it == vivas.end() ? uint32_t(antes) : c.rango[*it];
    for (auto& r : c.rango)
        if (r >= rango)
            ++r;
    c.rango.push_back(rango);
}

// Whether a row passes the criteria of the last filter pass.
bool TGridModelo::PasaFiltroAnterior(int fila) const {
    for (int i = 0; i < FColumnas.size(); ++i) {
        // A column without a built cache reads as entry 0.
        const TCache* c = FCaches[size_t(i)].get();
        const uint32_t id = c && c->lista ? c->ids[size_t(fila)] : 0;
        if (FColumnas[i].tipo == TGridTipo::Booleano) {
            if (i < FCasillasAnteriores.size() &&
                FCasillasAnteriores[i] != TGridFiltroCasilla::Todos &&
                (c->numero[id] != 0) != (FCasillasAnteriores[i] == TGridFiltroCasilla::Marcado))
                return false;
        } else if (size_t(i) < FFiltrosAnteriores.size() &&
                   !FFiltrosAnteriores[size_t(i)].empty() &&
                   !EmpiezaCon(c->Plegado(id), FFiltrosAnteriores[size_t(i)]))
            return false;
    }
    if (FBusquedaAnterior.empty())
        return true;
    // Among the find columns of the last pass, one hit is enough; entry 0 never matches.
    for (int col : FColumnasBusquedaAnterior) {
        const TCache& c = *FCaches[size_t(col)];
        const uint32_t id = c.ids[size_t(fila)];
        if (id != 0 && Contiene(c.Plegado(id), FBusquedaAnterior))
            return true;
    }
    return false;
}

bool TGridModelo::RefrescarFila(int64_t rowid, std::initializer_list<int*> filas) {
    // Stops the workers and forgets the old caches and the order reuse, as the caches are patched
    // in place below.
    DetenerCalentamiento();
    FFuenteEnCambio = false;
    FAnteriores.clear();
    FOrdenReutilizable = false;
    const int nuevas = FFuente ? FFuente->Filas() : 0;
    const int viejas = int(FRowidFila.size());
    std::vector<int64_t>& ids = FRowidsNuevos; // kept between calls: no fresh memory each time
    Reservar(ids, size_t(nuevas));
    ids.resize(size_t(nuevas));
    for (int r = 0; r < nuevas; ++r)
        ids[size_t(r)] = FFuente->Rowid(r);
    // Linear search for the rowid in the old and new lists; -1 when absent.
    auto buscar = [&](const std::vector<int64_t>& v) {
        auto it = std::find(v.begin(), v.end(), rowid);
        return it == v.end() ? -1 : int(it - v.begin());
    };
    const int antes = buscar(FRowidFila);
    const int ahora = buscar(ids);
    // The kind of change, checked against every other row's rowid.
    enum { kNinguno, kCambio, kAlta, kBaja, kOtro } tipo = kOtro;
    // The old and new rowids agree but for one left out of the old (`qa`) or the new (`qb`)
    // list at position k.
    auto igualesSalvo = [&](size_t k, bool qa, bool qb) {
        // Example: old [5, 7, 9], new [5, 6, 7, 9], k 1 with qb. The sizes come to 3 and 3, the
        // prefix [5] matches, and [7, 9] matches the new list from index 2, so rowid 6 was added
        // at 1.
        const auto& a = FRowidFila;
        return a.size() - qa == ids.size() - qb && k <= a.size() && k <= ids.size() &&
               std::equal(a.begin(), a.begin() + ptrdiff_t(k), ids.begin()) &&
               std::equal(a.begin() + ptrdiff_t(k + qa), a.end(), ids.begin() + ptrdiff_t(k + qb));
    };
    // If all other rowids are unchanged, the result is kNinguno when the rowid is in neither list,
    // and kCambio when it stays at one place.
    if (nuevas == viejas && antes == ahora && igualesSalvo(0, false, false))
        tipo = antes < 0 ? kNinguno : kCambio;
    else if (nuevas == viejas + 1 && antes < 0 && ahora >= 0 &&
             igualesSalvo(size_t(ahora), false, true))
        tipo = kAlta;
    else if (nuevas + 1 == viejas && antes >= 0 && ahora < 0 &&
             igualesSalvo(size_t(antes), true, false))
        tipo = kBaja;
    // Anything else, such as several changed rows or a rowid that moved, falls back to a full
    // refresh, which returns false.
    if (tipo == kOtro) {
        Refrescar(filas);
        return false;
    }
    if (tipo == kNinguno)
        return true;
    // k is the changed row: the old place of a removed row, otherwise its new place.
    const int k = tipo == kBaja ? antes : ahora;

    // The given rows, the rowids and the selection.
    for (int* f : filas)
        if (f && *f >= 0) {
            // Given rows follow the change: an insert moves rows at or after k up one; a removal
            // turns row k into -1 and moves later rows down.
            if (tipo == kAlta && *f >= k)
                ++*f;
            else if (tipo == kBaja)
                *f = *f == k ? -1 : *f > k ? *f - 1 : *f;
        }
    FRowidFila.swap(ids);
    // Only an insert or a removal can break the increasing rowids or shift the selection; the new
    // row starts unselected.
    if (tipo != kCambio) {
        FRowids.clear();
        // Duplicate rowids also rule out the binary search.
        FRowidsCrecientes =
            std::is_sorted(FRowidFila.begin(), FRowidFila.end()) &&
            std::adjacent_find(FRowidFila.begin(), FRowidFila.end()) == FRowidFila.end();
        if (tipo == kAlta)
            FSel.insert(FSel.begin() + k, 0);
        else
            FSel.erase(FSel.begin() + k);
    }
    // Renumbers the rows after k in a list of rows.
    auto renumerar = [&](auto& v) {
        // Insert: rows at or after k move up. Removal: rows after k move down, and row k itself
        // must already be gone from the list.
        if (tipo == kCambio)
            return;
        for (auto& r : v)
            if (tipo == kAlta ? r >= k : r > k)
                r += tipo == kAlta ? 1 : -1;
    };
    // The first row holding an entry, other than row `salvo`, or -1.
    auto primeraCon = [](const TCache& c, uint32_t id, int salvo) {
        // Linear scan for another row holding the entry.
        for (size_t r = 0; r < c.ids.size(); ++r)
            if (c.ids[r] == id && int(r) != salvo)
                return int32_t(r);
        return int32_t(-1);
    };

    // The built caches.
    for (int col = 0; col < int(FCaches.size()); ++col) {
        TCache* c = FCaches[size_t(col)].get();
        if (!c || !c->lista)
            continue;
        // Patched caches no longer count as unchanged.
        c->igual = false;
        // A removed row's id goes. If that row was its entry's sample, the first other holder
        // takes over, or -1 marks the entry as held by no row.
        if (tipo == kBaja) {
            const uint32_t viejo = c->ids[size_t(k)];
            c->ids.erase(c->ids.begin() + k);
            const bool eraMuestra = c->muestra[viejo] == k;
            renumerar(c->muestra);
            if (eraMuestra)
                c->muestra[viejo] = primeraCon(*c, viejo, -1);
            continue;
        }
        if (tipo == kAlta) {
            // An inserted row gets a placeholder id while the samples are renumbered.
            c->ids.insert(c->ids.begin() + k, 0);
            renumerar(c->muestra);
        } else {
            const uint32_t viejo = c->ids[size_t(k)];
            // A changed row first stops being the sample of its old value, as EntradaDeFila
            // requires.
            if (c->muestra[viejo] == k)
                c->muestra[viejo] = primeraCon(*c, viejo, k);
        }
        const uint32_t id = EntradaDeFila(col, *c, k);
        c->ids[size_t(k)] = id;
        // The row becomes its entry's sample when the entry had none, or only a later row.
        if (c->muestra[id] < 0 || c->muestra[id] > k)
            c->muestra[id] = k;
    }

    // The filter: the row is tested against the criteria of the last pass, so that a later
    // pass may still start from its result.
    if (FFiltroValido && FFiltroActivo && FPasa.size() == size_t(viejas)) {
        // FPasan is ascending, so k is found by binary search.
        auto enPasan = [&] { return std::lower_bound(FPasan.begin(), FPasan.end(), k); };
        if (tipo == kBaja) {
            // A removed row leaves FPasa and FPasan, and the later rows in FPasan move down.
            auto it = enPasan();
            if (it != FPasan.end() && *it == k)
                FPasan.erase(it);
            FPasa.erase(FPasa.begin() + k);
            renumerar(FPasan);
        } else {
            if (tipo == kAlta) {
                // FPasan is renumbered before k is looked up, so the new row is not mistaken for
                // the row it displaced.
                renumerar(FPasan);
                FPasa.insert(FPasa.begin() + k, 0);
            }
            const bool si = PasaFiltroAnterior(k);
            auto it = enPasan();
            const bool estaba = it != FPasan.end() && *it == k;
            if (si && !estaba)
                FPasan.insert(it, k);
            else if (!si && estaba)
                FPasan.erase(it);
            FPasa[size_t(k)] = si;
        }
    } else if (!FFiltroActivo && !FFiltroSucio && FPasa.size() == size_t(viejas)) {
        // With no filter and no pending pass, every row passes, an inserted one too; a changed row
        // keeps its 1.
        if (tipo == kAlta)
            FPasa.insert(FPasa.begin() + k, 1);
        else if (tipo == kBaja)
            FPasa.erase(FPasa.begin() + k);
    } else {
        // In any other state, the next Asegurar runs a full pass.
        FFiltroValido = false;
        MarcarFiltro();
    }

    // The sorted order: the row leaves its place and is put back by binary search.
    if (!FOrdenSucio && FOrdenFilas.size() == size_t(viejas)) {
        // The row leaves the order: a changed row is found by its number, and a removed one is
        // taken out before the others are renumbered.
        if (tipo != kAlta)
            FOrdenFilas.erase(std::find(FOrdenFilas.begin(), FOrdenFilas.end(), k));
        renumerar(FOrdenFilas);
        if (tipo != kBaja) {
            const QVector<TGridNivel> niveles = NivelesOrden();
            std::vector<const TCache*> cs;
            for (const auto& nv : niveles)
                cs.push_back(FCaches[size_t(nv.columna)].get());
            // menor compares ranks level by level and then row numbers, the same order
            // CalcularOrden produces, so lower_bound finds the row's place.
            auto menor = [&](int32_t a, int32_t b) {
                for (int l = 0; l < niveles.size(); ++l) {
                    const TCache& c = *cs[size_t(l)];
                    const uint32_t ra = c.rango[c.ids[size_t(a)]], rb = c.rango[c.ids[size_t(b)]];
                    if (ra != rb)
                        return niveles[l].descendente ? ra > rb : ra < rb;
                }
                return a < b;
            };
            FOrdenFilas.insert(
                std::lower_bound(FOrdenFilas.begin(), FOrdenFilas.end(), int32_t(k), menor),
                int32_t(k));
        }
    } else
        MarcarOrden();
    // The view is always rebuilt from the patched order and filter.
    FVistaSucia = true;
    return true;
}

// ---------------------------------------------------------------- layout

QByteArray TGridModelo::Diseno() const {
    // Bands and columns are saved by name, the columns in display order with their position. Sort
    // and group levels name their columns, so a saved layout does not depend on column indices.
    QJsonObject raiz;
    // A format tag and a version; AplicarDiseno checks only the tag.
    raiz.insert("formato", "tarvex-grid-diseno");
    raiz.insert("version", 1);
    QJsonArray bandas;
    for (const auto& b : FBandas)
        bandas.append(QJsonObject{{"nombre", b.nombre}, {"oculta", b.oculta}});
    raiz.insert("bandas", bandas);
    QJsonArray columnas;
    for (int i = 0; i < FOrdenColumnas.size(); ++i) {
        const auto& c = FColumnas[FOrdenColumnas[i]];
        columnas.append(QJsonObject{
            {"nombre", c.nombre}, {"posicion", i}, {"ancho", c.ancho}, {"oculta", c.oculta}});
    }
    raiz.insert("columnas", columnas);
    auto niveles = [&](const QVector<TGridNivel>& ns) {
        QJsonArray a;
        for (const auto& n : ns)
            a.append(QJsonObject{{"columna", FColumnas[n.columna].nombre},
                                 {"descendente", n.descendente}});
        return a;
    };
    raiz.insert("orden", niveles(FOrden));
    raiz.insert("grupos", niveles(FGrupos));
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

bool TGridModelo::AplicarDiseno(const QByteArray& json, QString& error) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // Unparsable text, or a document that is not an object, gives the parser's message.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        error = QStringLiteral("El archivo de diseño de la cuadrícula está dañado: %1")
                    .arg(pe.errorString());
        return false;
    }
    const QJsonObject raiz = doc.object();
    if (raiz.value("formato").toString() != QLatin1String("tarvex-grid-diseno")) {
        error = QStringLiteral("El archivo no contiene un diseño de cuadrícula.");
        return false;
    }
    // Everything is read into copies first, so a damaged file changes nothing.
    QVector<TGridBanda> bandas = FBandas;
    // Bands and columns the file names but the model lacks are skipped; missing values keep the
    // current ones.
    for (const auto& v : raiz.value("bandas").toArray()) {
        const QJsonObject o = v.toObject();
        for (auto& b : bandas)
            if (b.nombre == o.value("nombre").toString())
                b.oculta = o.value("oculta").toBool(b.oculta);
    }
    QVector<TGridColumna> columnas = FColumnas;
    QVector<QPair<int, int>> posiciones; // position in the file, column
    for (const auto& v : raiz.value("columnas").toArray()) {
        const QJsonObject o = v.toObject();
        const int i = IndiceColumna(o.value("nombre").toString());
        if (i < 0)
            continue;
        auto& c = columnas[i];
        const int ancho = o.value("ancho").toInt(c.ancho);
        c.ancho = std::clamp(ancho, 20, 2000);
        // A column marked nuncaOfrecida keeps its hidden state, whatever the file says.
        if (!c.nuncaOfrecida)
            c.oculta = o.value("oculta").toBool(c.oculta);
        // A missing position becomes INT_MAX, so such columns go after the positioned ones, in
        // file order.
        posiciones.append({o.value("posicion").toInt(INT_MAX), i});
    }
    auto niveles = [&](const char* clave) {
        QVector<TGridNivel> ns;
        for (const auto& v : raiz.value(QLatin1String(clave)).toArray()) {
            const QJsonObject o = v.toObject();
            const int i = IndiceColumna(o.value("columna").toString());
            if (i >= 0)
                ns.append({i, o.value("descendente").toBool()});
        }
        return ns;
    };
    const QVector<TGridNivel> orden = niveles("orden");
    const QVector<TGridNivel> grupos = niveles("grupos");

    // Columns named in the file take their saved positions; the others follow in their order.
    std::stable_sort(posiciones.begin(), posiciones.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QVector<int> ordenColumnas;
    for (const auto& p : posiciones)
        ordenColumnas.append(p.second);
    for (int c : FOrdenColumnas)
        if (!ordenColumnas.contains(c))
            ordenColumnas.append(c);

    // The find text searches the visible columns, which the applied layout may change, so the
    // filter is redone only when a find text is set.
    const bool busquedaVisible = !FBusqueda.trimmed().isEmpty();
    FBandas = bandas;
    FColumnas = columnas;
    FOrdenColumnas = ordenColumnas;
    // Band grouping wins over the saved positions: ReordenarColumnas keeps each band's columns
    // together.
    ReordenarColumnas();
    // SetOrden and SetGrupos drop unknown or duplicate levels and mark the order only when it
    // changes.
    SetOrden(orden);
    SetGrupos(grupos);
    if (busquedaVisible)
        MarcarFiltro();
    return true;
}
