#include "data/uTablaEmpresas.h"

#include "platform/uSQLite.h"
#include "platform/uTexto.h"

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

/// True when the bytes are valid UTF-8; plain ASCII is checked eight bytes at a time.
bool utf8Valido(const char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull)
            return EsUtf8Valido(std::string_view(p + i, n - i));
    }
    for (; i < n; ++i)
        if (uint8_t(p[i]) & 0x80)
            return EsUtf8Valido(std::string_view(p + i, n - i));
    return true;
}

std::optional<int64_t> enteroDeTexto(std::string_view s) {
    const QString t = QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed();
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (ok)
        return v;
    const double d = t.toDouble(&ok);
    if (ok)
        return int64_t(d);
    return std::nullopt;
}

const QDateTime& fechaCero() {
    static const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
    return cero;
}

} // namespace

TTablaEmpresas::TTablaEmpresas() {
    int textos = 0, enteros = 0, booleanos = 0;
    for (size_t i = 1; i < CamposEmpresa.size(); ++i) {
        switch (CamposEmpresa[i].tipo) {
        case TTipoCampo::Texto:
        case TTipoCampo::FechaHora:
            FSlot[i] = textos++;
            break;
        case TTipoCampo::Entero:
            FSlot[i] = enteros++;
            break;
        case TTipoCampo::Booleano:
            FSlot[i] = booleanos++;
            break;
        case TTipoCampo::Rowid:
            break;
        }
    }
    FArena = std::make_unique<detail::TArena>();
    FTextos.resize(size_t(textos));
    for (auto& c : FTextos)
        c.SetArena(FArena.get());
    FEnteros.resize(size_t(enteros));
    FEnterosNulos.resize(size_t(enteros));
    FBooleanos.resize(size_t(booleanos));
    NuevasVersiones();
}

// The rows being read in the background: one part per rowid range, each read by a thread on
// a connection of its own.
struct TTablaEmpresas::TCarga {
    std::vector<std::unique_ptr<TTablaEmpresas>> trozos;
    std::vector<std::exception_ptr> errores;
    std::vector<std::thread> hilos;
    std::atomic<bool> cancelar{false};
    std::atomic<int> leidas{0};
    std::atomic<int64_t> total{0};
    std::atomic<int> contados{0};
    std::atomic<int> pendientes{0};
    // Guards the call of `alTerminar` against a cancel: after `Cancelar` it is never called.
    std::mutex aviso;
    std::function<void()> alTerminar;

    void Cancelar() {
        {
            std::lock_guard<std::mutex> g(aviso);
            cancelar.store(true);
            alTerminar = {};
        }
        Esperar();
    }
    void Esperar() {
        for (auto& h : hilos)
            if (h.joinable())
                h.join();
        hilos.clear();
    }
    ~TCarga() { Cancelar(); }
};

namespace {

std::atomic<int> filasParalelo{20000};
std::atomic<uint64_t> ultimaVersion{0};

std::function<void()>& antesDeLeer() {
    static std::function<void()> espera;
    return espera;
}

} // namespace

void TTablaEmpresas::SetAntesDeLeerEnSegundoPlano(std::function<void()> AEspera) {
    antesDeLeer() = std::move(AEspera);
}

void TTablaEmpresas::SetFilasParalelo(int filas) {
    filasParalelo.store(std::max(1, filas));
}

int TTablaEmpresas::FilasParalelo() {
    return filasParalelo.load();
}

TTablaEmpresas::~TTablaEmpresas() {
    CancelarCarga();
}

void TTablaEmpresas::NuevasVersiones() {
    for (auto& v : FVersiones)
        v = ++ultimaVersion;
}

void TTablaEmpresas::CancelarCarga() {
    if (!FCarga)
        return;
    FCarga->Cancelar();
    FCarga.reset();
}

int TTablaEmpresas::FilasLeidas() const {
    return FCarga ? std::min(FCarga->leidas.load(), std::max(Total(), 0)) : Count();
}

int TTablaEmpresas::Total() const {
    if (!FCarga)
        return Count();
    if (FCarga->contados.load() < int(FCarga->trozos.size()))
        return -1;
    return int(std::min<int64_t>(FCarga->total.load(), INT32_MAX));
}

void TTablaEmpresas::Cerrar() {
    CancelarCarga();
    if (FAntesDeCambiar)
        FAntesDeCambiar();
    FAbierta = false;
    FActual = -1;
    Vaciar();
    NuevasVersiones();
}

void TTablaEmpresas::Vaciar() {
    FBytesTexto = 0;
    std::vector<int64_t>().swap(FRowids);
    for (auto& c : FTextos)
        c.Limpiar();
    FArena->Limpiar();
    for (auto& v : FEnteros)
        std::vector<int64_t>().swap(v);
    for (auto& v : FEnterosNulos)
        std::vector<bool>().swap(v);
    for (auto& v : FBooleanos)
        std::vector<uint8_t>().swap(v);
}

void TTablaEmpresas::Reservar(size_t filas) {
    FRowids.reserve(filas);
    for (auto& c : FTextos)
        c.Reservar(filas);
    for (auto& v : FEnteros)
        v.reserve(filas);
    for (auto& v : FEnterosNulos)
        v.reserve(filas);
    for (auto& v : FBooleanos)
        v.reserve(filas);
}

void TTablaEmpresas::Compactar() {
    if (FRowids.capacity() > FRowids.size() + FRowids.size() / 4) {
        FRowids.shrink_to_fit();
        for (auto& v : FEnteros)
            v.shrink_to_fit();
        for (auto& v : FEnterosNulos)
            v.shrink_to_fit();
        for (auto& v : FBooleanos)
            v.shrink_to_fit();
    }
}

void TTablaEmpresas::Comprimir(bool AParalelo) {
    std::vector<uint8_t> cambio(FTextos.size(), 0);
    auto comprimir = [&](size_t k) { cambio[k] = FTextos[k].Comprimir(); };
    // A large data set compresses its columns on several threads (a part being read in the
    // background is one thread already).
    const unsigned hilos = std::min<unsigned>(std::thread::hardware_concurrency(), 8);
    if (AParalelo && FRowids.size() >= 20000 && hilos > 1) {
        std::atomic<size_t> siguiente{0};
        std::vector<std::thread> trabajo;
        try {
            for (unsigned h = 0; h < hilos; ++h)
                trabajo.emplace_back([&] {
                    for (size_t k; (k = siguiente.fetch_add(1)) < FTextos.size();)
                        comprimir(k);
                });
        } catch (const std::system_error&) {
        }
        for (auto& t : trabajo)
            t.join();
        for (size_t k; (k = siguiente.fetch_add(1)) < FTextos.size();)
            comprimir(k);
    } else {
        for (size_t k = 0; k < FTextos.size(); ++k)
            comprimir(k);
    }
    if (std::none_of(cambio.begin(), cambio.end(), [](uint8_t c) { return c != 0; }))
        return;
    // The pages of the columns that changed form are no longer used: the others move to a new
    // arena and the old one goes.
    auto arena = std::make_unique<detail::TArena>();
    for (auto& c : FTextos)
        c.CopiarPaginas(*arena);
    FArena = std::move(arena);
}

size_t TTablaEmpresas::BytesReservados() const {
    size_t n = FArena->BytesReservados() + FRowids.capacity() * sizeof(int64_t);
    for (const auto& c : FTextos)
        n += c.BytesReservados();
    for (size_t k = 0; k < FEnteros.size(); ++k)
        n += FEnteros[k].capacity() * sizeof(int64_t) + FEnterosNulos[k].capacity() / 8;
    for (const auto& v : FBooleanos)
        n += v.capacity();
    return n;
}

bool TTablaEmpresas::ValoresDistintos(int campo) const {
    const TTipoCampo t = CamposEmpresa[size_t(campo)].tipo;
    if (t != TTipoCampo::Texto && t != TTipoCampo::FechaHora)
        return false;
    return FTextos[size_t(FSlot[size_t(campo)])].TieneValoresDistintos();
}

void TTablaEmpresas::Anexar(TTablaEmpresas&& trozo) {
    FRowids.insert(FRowids.end(), trozo.FRowids.begin(), trozo.FRowids.end());
    const uint32_t desplazamiento = FArena->Adoptar(*trozo.FArena);
    for (size_t k = 0; k < FTextos.size(); ++k)
        FTextos[k].Anexar(std::move(trozo.FTextos[k]), desplazamiento);
    for (size_t k = 0; k < FEnteros.size(); ++k) {
        FEnteros[k].insert(FEnteros[k].end(), trozo.FEnteros[k].begin(), trozo.FEnteros[k].end());
        FEnterosNulos[k].insert(FEnterosNulos[k].end(), trozo.FEnterosNulos[k].begin(),
                                trozo.FEnterosNulos[k].end());
    }
    for (size_t k = 0; k < FBooleanos.size(); ++k)
        FBooleanos[k].insert(FBooleanos[k].end(), trozo.FBooleanos[k].begin(),
                             trozo.FBooleanos[k].end());
    FBytesTexto += trozo.FBytesTexto;
    trozo.Vaciar();
}

std::vector<std::pair<int64_t, int64_t>> TTablaEmpresas::Rangos(sqlite::Database& db) {
    const QString ruta = db.path();
    if (ruta.isEmpty() || ruta == QLatin1String(":memory:"))
        return {};
    int64_t minimo = 0, maximo = 0;
    {
        sqlite::Statement st = db.prepare("select min(rowid) from Empresas");
        if (!st.step() || st.isNull(0))
            return {};
        minimo = st.getInt64(0);
    }
    {
        sqlite::Statement st = db.prepare("select max(rowid) from Empresas");
        if (!st.step() || st.isNull(0))
            return {};
        maximo = st.getInt64(0);
    }
    // A damaged table can give its smallest rowid after its largest: read on one connection.
    if (maximo < minimo)
        return {};
    const unsigned __int128 filas = (unsigned __int128)(uint64_t(maximo) - uint64_t(minimo)) + 1;
    if (filas < unsigned(FilasParalelo()))
        return {};
    const int partes = int(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
    std::vector<std::pair<int64_t, int64_t>> rangos;
    __int128 desde = minimo;
    for (int i = 1; i <= partes; ++i) {
        const __int128 hasta =
            i == partes ? __int128(maximo)
                        : __int128(minimo) + __int128(filas * unsigned(i) / unsigned(partes)) - 1;
        if (hasta >= desde)
            rangos.emplace_back(int64_t(desde), int64_t(hasta));
        desde = hasta + 1;
    }
    return rangos;
}

void TTablaEmpresas::LeerRango(sqlite::Database& db, int64_t desde, int64_t hasta,
                               TTablaEmpresas& trozo, const std::atomic<bool>* cancelar,
                               std::atomic<int>* leidas) {
    sqlite::Statement st =
        db.prepare("select ROWID, *\nfrom Empresas\nwhere rowid between ?1 and ?2\norder by rowid");
    st.bind(1, desde);
    st.bind(2, hasta);
    const std::vector<int> origen = trozo.MapaColumnas(st);
    // Room for the rows the range and the file can hold (never more than 10,000,000).
    const uint64_t ancho = hasta < desde ? 0 : uint64_t(hasta) - uint64_t(desde);
    trozo.Reservar(
        size_t(std::min<uint64_t>({ancho, uint64_t(db.rowsAtMost()), uint64_t(10000000 - 1)}) +
               (hasta < desde ? 0 : 1)));
    int cuenta = 0;
    while (st.step()) {
        trozo.LeerFila(st, origen);
        if ((++cuenta & 1023) == 0) {
            if (cancelar && cancelar->load(std::memory_order_relaxed))
                return;
            if (leidas)
                leidas->fetch_add(1024, std::memory_order_relaxed);
        }
    }
    trozo.Compactar();
    // This part is one thread of the reading already.
    trozo.Comprimir(false);
    trozo.FArena->Recortar();
}

std::unique_ptr<TTablaEmpresas::TCarga>
TTablaEmpresas::IniciarCarga(const QString& ruta,
                             const std::vector<std::pair<int64_t, int64_t>>& rangos,
                             bool AEnSegundoPlano, std::function<void()> AAlTerminar) {
    auto carga = std::make_unique<TCarga>();
    TCarga* c = carga.get();
    c->alTerminar = std::move(AAlTerminar);
    c->errores.resize(rangos.size());
    for (size_t i = 0; i < rangos.size(); ++i)
        c->trozos.push_back(std::make_unique<TTablaEmpresas>());
    c->pendientes.store(int(rangos.size()));
    const std::function<void()> espera = AEnSegundoPlano ? antesDeLeer() : std::function<void()>();
    try {
        for (size_t i = 0; i < rangos.size(); ++i)
            c->hilos.emplace_back([c, i, ruta, r = rangos[i], AEnSegundoPlano, espera] {
                if (espera)
                    espera();
                bool contado = !AEnSegundoPlano;
                try {
                    sqlite::OpenOptions opciones;
                    opciones.mode = sqlite::OpenMode::ReadOnly;
                    sqlite::Database db(ruta, opciones);
                    if (!contado) {
                        // The count first, so that the total is known early.
                        sqlite::Statement st = db.prepare(
                            "select count(*) from Empresas where rowid between ?1 and ?2");
                        st.bind(1, r.first);
                        st.bind(2, r.second);
                        if (st.step())
                            c->total.fetch_add(st.getInt64(0));
                        c->contados.fetch_add(1);
                        contado = true;
                    }
                    if (!c->cancelar.load())
                        LeerRango(db, r.first, r.second, *c->trozos[i], &c->cancelar, &c->leidas);
                } catch (...) {
                    c->errores[i] = std::current_exception();
                    if (!contado)
                        c->contados.fetch_add(1);
                }
                if (c->pendientes.fetch_sub(1) == 1) {
                    std::lock_guard<std::mutex> g(c->aviso);
                    if (!c->cancelar.load() && c->alTerminar)
                        c->alTerminar();
                }
            });
    } catch (const std::system_error&) {
        // Without threads the caller reads on one connection.
        return nullptr;
    }
    return carga;
}

void TTablaEmpresas::TomarCarga(TCarga& carga) {
    carga.Esperar();
    for (const auto& e : carga.errores)
        if (e)
            std::rethrow_exception(e);
    size_t filas = 0;
    for (const auto& t : carga.trozos)
        filas += t->FRowids.size();
    Reservar(filas);
    for (auto& t : carga.trozos) {
        Anexar(std::move(*t));
        t.reset();
    }
    Compactar();
    // The reading threads' scratch goes back to the system.
    malloc_trim(0);
}

void TTablaEmpresas::LeerTodo(sqlite::Database& db) {
    sqlite::Statement st = db.prepare("select ROWID, *\nfrom Empresas\norder by rowid");
    const std::vector<int> origen = MapaColumnas(st);
    {
        sqlite::Statement maximo = db.prepare("select max(rowid) from Empresas");
        if (maximo.step() && !maximo.isNull(0))
            Reservar(size_t(
                std::clamp<int64_t>(std::min(maximo.getInt64(0), db.rowsAtMost()), 0, 10000000)));
    }
    while (st.step())
        LeerFila(st, origen);
    Compactar();
    Comprimir(true);
}

std::vector<int> TTablaEmpresas::MapaColumnas(sqlite::Statement& st) const {
    // origen[campo] = the result column holding it, or -1 when the table lacks it.
    std::vector<int> origen(CamposEmpresa.size(), -1);
    origen[0] = 0;
    const int n = st.columnCount();
    for (int j = 1; j < n; ++j) {
        const int campo = IndiceCampoEmpresa(st.columnName(j));
        if (campo > 0 && origen[size_t(campo)] < 0)
            origen[size_t(campo)] = j;
    }
    return origen;
}

std::optional<bool> TTablaEmpresas::BooleanoAlmacenado(sqlite::Statement& st, int j) {
    sqlite3_stmt* s = st.handle();
    switch (sqlite3_column_type(s, j)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(s, j) != 0;
    case SQLITE_FLOAT:
        return sqlite3_column_double(s, j) != 0.0;
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, j));
        const std::string_view v(t, size_t(sqlite3_column_bytes(s, j)));
        const QString q = QString::fromUtf8(v.data(), qsizetype(v.size())).trimmed();
        if (q.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (q.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double d = q.toDouble(&ok);
        if (ok)
            return d != 0.0;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

namespace {

/// A text cell: its UTF-8 bytes (Windows-1252 text converted), or nullopt for NULL.
inline std::optional<std::string_view> celdaTexto(sqlite3_stmt* s, int j, std::string& convertido) {
    if (j < 0)
        return std::nullopt;
    // sqlite3_column_text gives a null pointer for NULL (and "" for an empty text).
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, j));
    if (!t)
        return std::nullopt;
    const size_t n = size_t(sqlite3_column_bytes(s, j));
    if (utf8Valido(t, n))
        return std::string_view(t, n);
    convertido = DecodificarTexto(std::string_view(t, n)).toUtf8().toStdString();
    return std::string_view(convertido);
}

std::optional<int64_t> celdaEntero(sqlite3_stmt* s, int j) {
    if (j < 0)
        return std::nullopt;
    switch (sqlite3_column_type(s, j)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(s, j);
    case SQLITE_FLOAT:
        return int64_t(sqlite3_column_double(s, j));
    case SQLITE_TEXT:
        return enteroDeTexto(
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, j)),
                             size_t(sqlite3_column_bytes(s, j))));
    default:
        return std::nullopt;
    }
}

} // namespace

void TTablaEmpresas::LeerFila(sqlite::Statement& st, const std::vector<int>& origen) {
    sqlite3_stmt* s = st.handle();
    FRowids.push_back(sqlite3_column_int64(s, 0));
    std::string convertido;
    for (size_t i = 1; i < CamposEmpresa.size(); ++i) {
        const int j = origen[i];
        const size_t slot = size_t(FSlot[i]);
        switch (CamposEmpresa[i].tipo) {
        case TTipoCampo::Texto:
        case TTipoCampo::FechaHora: {
            const auto v = celdaTexto(s, j, convertido);
            FTextos[slot].Agregar(v ? v->data() : nullptr, v ? v->size() : 0, !v);
            if (v)
                FBytesTexto += v->size();
            break;
        }
        case TTipoCampo::Entero: {
            const auto v = celdaEntero(s, j);
            FEnteros[slot].push_back(v.value_or(0));
            FEnterosNulos[slot].push_back(!v);
            break;
        }
        case TTipoCampo::Booleano: {
            const auto b = j >= 0 ? BooleanoAlmacenado(st, j) : std::optional<bool>();
            FBooleanos[slot].push_back(b ? uint8_t(*b) : uint8_t(2));
            break;
        }
        case TTipoCampo::Rowid:
            break;
        }
    }
}

void TTablaEmpresas::CambiarFila(int fila, sqlite::Statement& st, const std::vector<int>& origen) {
    sqlite3_stmt* s = st.handle();
    std::string convertido;
    for (size_t i = 1; i < CamposEmpresa.size(); ++i) {
        const int j = origen[i];
        const size_t slot = size_t(FSlot[i]);
        switch (CamposEmpresa[i].tipo) {
        case TTipoCampo::Texto:
        case TTipoCampo::FechaHora: {
            auto& col = FTextos[slot];
            const auto v = celdaTexto(s, j, convertido);
            bool nulo;
            const std::string_view antes = col.Celda(size_t(fila), &nulo);
            if (nulo == !v && antes == v.value_or(std::string_view()))
                break;
            FBytesTexto -= antes.size();
            col.Cambiar(size_t(fila), v.value_or(std::string_view()), !v);
            if (v)
                FBytesTexto += v->size();
            FVersiones[i] = ++ultimaVersion;
            break;
        }
        case TTipoCampo::Entero: {
            const auto v = celdaEntero(s, j);
            if (FEnterosNulos[slot][size_t(fila)] == !v &&
                FEnteros[slot][size_t(fila)] == v.value_or(0))
                break;
            FEnteros[slot][size_t(fila)] = v.value_or(0);
            FEnterosNulos[slot][size_t(fila)] = !v;
            FVersiones[i] = ++ultimaVersion;
            break;
        }
        case TTipoCampo::Booleano: {
            const auto b = j >= 0 ? BooleanoAlmacenado(st, j) : std::optional<bool>();
            const uint8_t nuevo = b ? uint8_t(*b) : uint8_t(2);
            if (FBooleanos[slot][size_t(fila)] == nuevo)
                break;
            FBooleanos[slot][size_t(fila)] = nuevo;
            FVersiones[i] = ++ultimaVersion;
            break;
        }
        case TTipoCampo::Rowid:
            break;
        }
    }
}

void TTablaEmpresas::Abrir(sqlite::Database& db) {
    Cerrar();
    try {
        // Several connections, each its own range of rowids, when the directory is large; the
        // parts are joined in rowid order.
        const auto rangos = Rangos(db);
        const std::unique_ptr<TCarga> carga =
            rangos.empty() ? nullptr : IniciarCarga(db.path(), rangos, false, {});
        if (carga)
            TomarCarga(*carga);
        else
            LeerTodo(db);
    } catch (...) {
        Cerrar();
        throw;
    }
    FAbierta = true;
    FActual = FRowids.empty() ? -1 : 0;
    NuevasVersiones();
}

bool TTablaEmpresas::AbrirEnSegundoPlano(sqlite::Database& db, int primeras,
                                         std::function<void()> AAlTerminar) {
    Cerrar();
    std::vector<std::pair<int64_t, int64_t>> rangos;
    try {
        rangos = Rangos(db);
        if (!rangos.empty()) {
            sqlite::Statement st =
                db.prepare("select ROWID, *\nfrom Empresas\norder by rowid\nlimit ?1");
            st.bind(1, int64_t(std::max(primeras, 1)));
            const std::vector<int> origen = MapaColumnas(st);
            while (st.step())
                LeerFila(st, origen);
        }
    } catch (...) {
        Cerrar();
        throw;
    }
    std::unique_ptr<TCarga> carga =
        rangos.empty() ? nullptr : IniciarCarga(db.path(), rangos, true, std::move(AAlTerminar));
    if (!carga) {
        Abrir(db);
        return false;
    }
    FAbierta = true;
    FActual = FRowids.empty() ? -1 : 0;
    NuevasVersiones();
    FCarga = std::move(carga);
    return true;
}

void TTablaEmpresas::TerminarCarga() {
    if (!FCarga)
        return;
    std::unique_ptr<TCarga> carga = std::move(FCarga);
    carga->Esperar();
    const int64_t rowidActual = FActual >= 0 ? Rowid(FActual) : 0;
    if (FAntesDeCambiar)
        FAntesDeCambiar();
    Vaciar();
    try {
        TomarCarga(*carga);
    } catch (...) {
        Cerrar();
        throw;
    }
    const int f = rowidActual ? FilaDeRowid(rowidActual) : -1;
    FActual = FRowids.empty() ? -1 : std::max(f, 0);
    NuevasVersiones();
}

int TTablaEmpresas::FilaDeRowid(int64_t rowid) const {
    const auto it = std::lower_bound(FRowids.begin(), FRowids.end(), rowid);
    if (it == FRowids.end() || *it != rowid)
        return -1;
    return int(it - FRowids.begin());
}

void TTablaEmpresas::SetActual(int fila) {
    if (FRowids.empty())
        FActual = -1;
    else
        FActual = std::clamp(fila, 0, Count() - 1);
}

bool TTablaEmpresas::EsNulo(int fila, int campo) const {
    const int slot = FSlot[size_t(campo)];
    switch (CamposEmpresa[size_t(campo)].tipo) {
    case TTipoCampo::Rowid:
        return false;
    case TTipoCampo::Texto:
    case TTipoCampo::FechaHora: {
        bool nulo;
        FTextos[size_t(slot)].Celda(size_t(fila), &nulo);
        return nulo;
    }
    case TTipoCampo::Entero:
        return FEnterosNulos[size_t(slot)][size_t(fila)];
    case TTipoCampo::Booleano:
        return FBooleanos[size_t(slot)][size_t(fila)] == 2;
    }
    return true;
}

std::string_view TTablaEmpresas::TextoUtf8(int fila, int campo) const {
    const TTipoCampo t = CamposEmpresa[size_t(campo)].tipo;
    if (t != TTipoCampo::Texto && t != TTipoCampo::FechaHora)
        return {};
    return FTextos[size_t(FSlot[size_t(campo)])].Celda(size_t(fila));
}

bool TTablaEmpresas::TextosUtf8(int campo, int desde, int cuenta, std::string_view* textos) const {
    const TTipoCampo t = CamposEmpresa[size_t(campo)].tipo;
    if (t != TTipoCampo::Texto && t != TTipoCampo::FechaHora)
        return false;
    FTextos[size_t(FSlot[size_t(campo)])].Celdas(size_t(desde), size_t(cuenta), textos);
    return true;
}

QString TTablaEmpresas::Texto(int fila, int campo) const {
    switch (CamposEmpresa[size_t(campo)].tipo) {
    case TTipoCampo::Rowid:
        return QString::number(Rowid(fila));
    case TTipoCampo::Texto:
    case TTipoCampo::FechaHora: {
        bool nulo;
        const std::string_view v = FTextos[size_t(FSlot[size_t(campo)])].Celda(size_t(fila), &nulo);
        if (nulo)
            return {};
        return v.empty() ? QString(QLatin1String(""))
                         : QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    case TTipoCampo::Entero: {
        const auto v = Entero(fila, campo);
        return v ? QString::number(*v) : QString();
    }
    case TTipoCampo::Booleano: {
        const auto v = Booleano(fila, campo);
        return v ? QString(*v ? QLatin1String("True") : QLatin1String("False")) : QString();
    }
    }
    return {};
}

std::optional<int64_t> TTablaEmpresas::Entero(int fila, int campo) const {
    const int slot = FSlot[size_t(campo)];
    switch (CamposEmpresa[size_t(campo)].tipo) {
    case TTipoCampo::Rowid:
        return Rowid(fila);
    case TTipoCampo::Entero:
        if (FEnterosNulos[size_t(slot)][size_t(fila)])
            return std::nullopt;
        return FEnteros[size_t(slot)][size_t(fila)];
    case TTipoCampo::Booleano: {
        const auto b = Booleano(fila, campo);
        return b ? std::optional<int64_t>(*b ? 1 : 0) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> TTablaEmpresas::Booleano(int fila, int campo) const {
    if (CamposEmpresa[size_t(campo)].tipo != TTipoCampo::Booleano)
        return std::nullopt;
    const uint8_t v = FBooleanos[size_t(FSlot[size_t(campo)])][size_t(fila)];
    return v == 2 ? std::nullopt : std::optional<bool>(v == 1);
}

QDateTime TTablaEmpresas::FechaHora(int fila, int campo) const {
    bool nulo = true;
    std::string_view v;
    if (CamposEmpresa[size_t(campo)].tipo == TTipoCampo::FechaHora)
        v = FTextos[size_t(FSlot[size_t(campo)])].Celda(size_t(fila), &nulo);
    if (nulo || v.empty())
        return fechaCero();
    const QString t = QString::fromUtf8(v.data(), qsizetype(v.size())).trimmed();
    for (const char* patron :
         {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(patron));
        if (d.isValid())
            return d;
    }
    return fechaCero();
}

QVariant TTablaEmpresas::Valor(int fila, int campo) const {
    switch (CamposEmpresa[size_t(campo)].tipo) {
    case TTipoCampo::Rowid:
        return QVariant(qlonglong(Rowid(fila)));
    case TTipoCampo::Texto:
        return EsNulo(fila, campo) ? QVariant() : QVariant(Texto(fila, campo));
    case TTipoCampo::FechaHora:
        return EsNulo(fila, campo) ? QVariant() : QVariant(FechaHora(fila, campo));
    case TTipoCampo::Entero: {
        const auto v = Entero(fila, campo);
        return v ? QVariant(qlonglong(*v)) : QVariant();
    }
    case TTipoCampo::Booleano: {
        const auto v = Booleano(fila, campo);
        return v ? QVariant(*v) : QVariant();
    }
    }
    return {};
}

void TTablaEmpresas::Reconstruir(const std::vector<int>& filas) {
    // Rebuilds every column with the rows `filas` (source row numbers) in that order.
    NuevasVersiones();
    std::vector<int64_t> rowids;
    rowids.reserve(filas.size());
    for (int f : filas)
        rowids.push_back(FRowids[size_t(f)]);
    FRowids.swap(rowids);
    auto arena = std::make_unique<detail::TArena>();
    for (auto& col : FTextos) {
        detail::TColumnaTexto nueva;
        nueva.SetArena(arena.get());
        nueva.Reservar(filas.size());
        for (int f : filas) {
            bool nulo;
            const std::string_view v = col.Celda(size_t(f), &nulo);
            nueva.Agregar(v.data(), v.size(), nulo);
        }
        col = std::move(nueva);
    }
    FArena = std::move(arena);
    for (size_t k = 0; k < FEnteros.size(); ++k) {
        std::vector<int64_t> v;
        std::vector<bool> n;
        v.reserve(filas.size());
        n.reserve(filas.size());
        for (int f : filas) {
            v.push_back(FEnteros[k][size_t(f)]);
            n.push_back(FEnterosNulos[k][size_t(f)]);
        }
        FEnteros[k].swap(v);
        FEnterosNulos[k].swap(n);
    }
    for (auto& col : FBooleanos) {
        std::vector<uint8_t> v;
        v.reserve(filas.size());
        for (int f : filas)
            v.push_back(col[size_t(f)]);
        col.swap(v);
    }
    Comprimir(true);
}

TCambioFila TTablaEmpresas::ReleerFila(sqlite::Database& db, int64_t rowid, int* fila) {
    // A row is read again only into the whole data set.
    TerminarCarga();
    if (!FAbierta)
        return TCambioFila::SinCambio;
    if (FAntesDeCambiar)
        FAntesDeCambiar();
    sqlite::Statement st = db.prepare("select ROWID, *\nfrom Empresas\nwhere rowid = ?1");
    st.bind(1, rowid);
    const int actual = FilaDeRowid(rowid);
    const int64_t rowidActual = FActual >= 0 ? Rowid(FActual) : 0;
    auto recolocar = [&] {
        if (rowidActual) {
            const int f = FilaDeRowid(rowidActual);
            FActual = f >= 0 ? f : std::min(FActual, Count() - 1);
        } else {
            FActual = FRowids.empty() ? -1 : 0;
        }
    };
    if (!st.step()) {
        if (fila)
            *fila = actual;
        if (actual < 0)
            return TCambioFila::SinCambio;
        for (size_t i = 1; i < CamposEmpresa.size(); ++i) {
            const auto t = CamposEmpresa[i].tipo;
            if (t == TTipoCampo::Texto || t == TTipoCampo::FechaHora)
                FBytesTexto -= TextoUtf8(actual, int(i)).size();
        }
        std::vector<int> filas;
        filas.reserve(FRowids.size());
        for (int f = 0; f < Count(); ++f)
            if (f != actual)
                filas.push_back(f);
        Reconstruir(filas);
        recolocar();
        return TCambioFila::Eliminada;
    }
    const std::vector<int> origen = MapaColumnas(st);
    if (actual >= 0) {
        CambiarFila(actual, st, origen);
        if (fila)
            *fila = actual;
        recolocar();
        return TCambioFila::Actualizada;
    }
    LeerFila(st, origen);
    NuevasVersiones();
    const int nueva = Count() - 1;
    if (nueva > 0 && FRowids[size_t(nueva - 1)] > rowid) {
        // A rowid below the last one: put the row at its place.
        const int destino =
            int(std::lower_bound(FRowids.begin(), FRowids.end() - 1, rowid) - FRowids.begin());
        std::vector<int> filas;
        filas.reserve(FRowids.size());
        for (int f = 0; f < destino; ++f)
            filas.push_back(f);
        filas.push_back(nueva);
        for (int f = destino; f < nueva; ++f)
            filas.push_back(f);
        Reconstruir(filas);
        if (fila)
            *fila = destino;
    } else if (fila) {
        *fila = nueva;
    }
    recolocar();
    return TCambioFila::Insertada;
}
