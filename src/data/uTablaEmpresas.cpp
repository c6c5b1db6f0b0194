#include "data/uTablaEmpresas.h"

#include "common/uEntorno.h"

#include "data/uCargaTabla.h"
#include "data/uColumnasEmpresas.h"
#include "data/uFilaEmpresa.h"
#include "platform/uEjecutor.h"
#include "platform/uSQLite.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

// Shared by every table and only ever incremented, so a version number is not handed out twice in
// the process.
std::atomic<uint64_t> ultimaVersion{0};

const QDateTime& fechaCero() {
    // Returned for a NULL, empty or unparsable date-time instead of an invalid QDateTime.
    static const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
    return cero;
}

// Texts and date-times both live in a TColumnaTexto, so only these fields may use Textos(campo).
bool esTexto(int campo) {
    const TTipoCampo t = CamposEmpresa[size_t(campo)].tipo;
    return t == TTipoCampo::Texto || t == TTipoCampo::FechaHora;
}

} // namespace

TTablaEmpresas::TTablaEmpresas(const TEntorno& AEntorno)
    : FEntorno(AEntorno), FColumnas(std::make_unique<detail::TColumnasEmpresas>()) {
    // Fields get versions of their own even before anything is read.
    NuevasVersiones();
}

TTablaEmpresas::~TTablaEmpresas() {
    // A background load that is still running is cancelled and released before the table goes.
    CancelarCarga();
}

std::optional<bool> TTablaEmpresas::BooleanoAlmacenado(sqlite::Statement& st, int columna) {
    return detail::BooleanoAlmacenado(st.handle(), columna);
}

void TTablaEmpresas::NuevasVersiones() {
    // Each field gets a fresh number. This is used whenever rows are added, removed or reordered,
    // because the cells of any field may then have moved.
    for (auto& v : FVersiones)
        v = ++ultimaVersion;
}

void TTablaEmpresas::CancelarCarga() {
    if (!FCarga)
        return;
    FCarga->Cancelar();
    FCarga.reset();
}

int64_t TTablaEmpresas::VersionDatos(sqlite::Database& db) {
    sqlite::Statement st = db.prepare("pragma data_version");
    return st.step() ? st.getInt64(0) : -1;
}

bool TTablaEmpresas::CambiadaFuera(sqlite::Database& db) const {
    // A closed table never reports a change made elsewhere.
    return FAbierta && VersionDatos(db) != FVersionDatos;
}

int TTablaEmpresas::FilasLeidas() const {
    // While loading, the load's count is shown, limited to its total (a negative total counts as
    // 0). With Leidas 1200 and Total 1000 this gives 1000.
    return FCarga ? std::min(FCarga->Leidas(), std::max(Total(), 0)) : Count();
}

int TTablaEmpresas::Total() const {
    // During a load the rows held are only the first screen, so the load's total is reported
    // instead.
    return FCarga ? FCarga->Total() : Count();
}

int TTablaEmpresas::Count() const {
    return int(FColumnas->Filas());
}

int64_t TTablaEmpresas::Rowid(int fila) const {
    return FColumnas->Rowid(size_t(fila));
}

size_t TTablaEmpresas::BytesTexto() const {
    return FColumnas->BytesTexto();
}

size_t TTablaEmpresas::BytesReservados() const {
    return FColumnas->BytesReservados();
}

bool TTablaEmpresas::ValoresDistintos(int campo) const {
    // Other field types give false without touching the columns.
    return esTexto(campo) && FColumnas->Textos(campo).TieneValoresDistintos();
}

void TTablaEmpresas::Cerrar() {
    CancelarCarga();
    // Called while the old rows are still held, before Vaciar drops them.
    if (FAntesDeCambiar)
        FAntesDeCambiar();
    FAbierta = false;
    // -1 means no current row.
    FActual = -1;
    FColumnas->Vaciar();
    NuevasVersiones();
}

void TTablaEmpresas::Abrir(sqlite::Database& db) {
    // Any earlier load is cancelled and the old rows dropped before reading starts.
    Cerrar();
    try {
        // Taken before the rows: a change committed meanwhile shows as one made since.
        FVersionDatos = VersionDatos(db);
        // Several connections, each its own range of rowids, when the directory is large; the
        // parts are joined in rowid order.
        const detail::TRangos rangos =
            detail::Rangos(db, FEntorno.FilasParalelo, FEntorno.EjecutorEnUso());
        // An empty range list, or a null load, falls back to reading the whole table on one
        // connection with LeerTodo.
        const std::unique_ptr<detail::TCargaTabla> carga =
            rangos.empty() ? nullptr
                           : detail::TCargaTabla::Iniciar(FEntorno.EjecutorEnUso(), db.path(),
                                                          rangos, false, {}, {});
        if (carga)
            carga->Tomar(*FColumnas);
        else
            detail::LeerTodo(db, *FColumnas, FEntorno.EjecutorEnUso());
    } catch (...) {
        // On any failure the table is left closed and empty, and the exception is passed on.
        Cerrar();
        throw;
    }
    FAbierta = true;
    // The first row becomes current when there is one.
    FActual = Count() == 0 ? -1 : 0;
    NuevasVersiones();
}

bool TTablaEmpresas::AbrirEnSegundoPlano(sqlite::Database& db, int primeras,
                                         std::function<void()> AAlTerminar) {
    Cerrar();
    detail::TRangos rangos;
    try {
        FVersionDatos = VersionDatos(db);
        // A large directory on several connections; one with more rows than its first screen
        // on a single one.
        rangos = detail::Rangos(db, FEntorno.FilasParalelo, FEntorno.EjecutorEnUso());
        if (rangos.empty())
            rangos = detail::RangoCompleto(db, primeras);
        // The first `primeras` rows are read here so they can be shown at once, but only when a
        // background part follows.
        if (!rangos.empty())
            detail::LeerPrimeras(db, primeras, *FColumnas);
    } catch (...) {
        Cerrar();
        throw;
    }
    std::unique_ptr<detail::TCargaTabla> carga =
        rangos.empty() ? nullptr
                       : detail::TCargaTabla::Iniciar(FEntorno.EjecutorEnUso(), db.path(), rangos,
                                                      true, FEntorno.AntesDeLeerEnSegundoPlano,
                                                      std::move(AAlTerminar));
    // Without a load, Abrir reads the whole table. It starts from Cerrar, so any first rows
    // already read are dropped; false tells the caller that nothing runs in the background.
    if (!carga) {
        Abrir(db);
        return false;
    }
    FAbierta = true;
    FActual = Count() == 0 ? -1 : 0;
    NuevasVersiones();
    // Kept until TerminarCarga or Cerrar; in the meantime Total and FilasLeidas report the load's
    // counts.
    FCarga = std::move(carga);
    return true;
}

void TTablaEmpresas::TerminarCarga() {
    if (!FCarga)
        return;
    // Moved out first, so FCarga is already empty if taking the rows throws.
    std::unique_ptr<detail::TCargaTabla> carga = std::move(FCarga);
    // Waits for every part to finish before the columns are replaced.
    carga->Esperar();
    // The current company is remembered by rowid because its row number can change once the full
    // set arrives; 0 stands for no current row.
    const int64_t rowidActual = FActual >= 0 ? Rowid(FActual) : 0;
    if (FAntesDeCambiar)
        FAntesDeCambiar();
    // The first rows read earlier are dropped before the load's rows are taken.
    FColumnas->Vaciar();
    try {
        carga->Tomar(*FColumnas);
    } catch (...) {
        Cerrar();
        throw;
    }
    const int f = rowidActual ? FilaDeRowid(rowidActual) : -1;
    // If the remembered company is gone, f is -1 and row 0 becomes current.
    FActual = Count() == 0 ? -1 : std::max(f, 0);
    NuevasVersiones();
}

int TTablaEmpresas::FilaDeRowid(int64_t rowid) const {
    const std::vector<int64_t>& rowids = FColumnas->Rowids();
    // Rowids are kept ascending, so a binary search finds the row; a rowid that is not held gives
    // -1.
    const auto it = std::lower_bound(rowids.begin(), rowids.end(), rowid);
    if (it == rowids.end() || *it != rowid)
        return -1;
    return int(it - rowids.begin());
}

void TTablaEmpresas::SetActual(int fila) {
    if (Count() == 0)
        FActual = -1;
    else
        FActual = std::clamp(fila, 0, Count() - 1);
}

bool TTablaEmpresas::EsNulo(int fila, int campo) const {
    // The row id is never NULL; a type not handled below counts as NULL.
    switch (CamposEmpresa[size_t(campo)].tipo) {
    case TTipoCampo::Rowid:
        return false;
    case TTipoCampo::Texto:
    case TTipoCampo::FechaHora: {
        bool nulo;
        FColumnas->Textos(campo).Celda(size_t(fila), &nulo);
        return nulo;
    }
    case TTipoCampo::Entero:
        return FColumnas->EnteroNulo(size_t(fila), campo);
    case TTipoCampo::Booleano:
        // Booleans store NULL as 2.
        return FColumnas->Booleano(size_t(fila), campo) == 2;
    }
    return true;
}

std::string_view TTablaEmpresas::TextoUtf8(int fila, int campo) const {
    // A non-text field gives an empty view, the same as an empty text, so only EsNulo tells NULL
    // apart.
    if (!esTexto(campo))
        return {};
    return FColumnas->Textos(campo).Celda(size_t(fila));
}

bool TTablaEmpresas::TextosUtf8(int campo, int desde, int cuenta, std::string_view* textos) const {
    if (!esTexto(campo))
        return false;
    // Fills `cuenta` views starting at row `desde`; the caller's array must have room for `cuenta`
    // of them.
    FColumnas->Textos(campo).Celdas(size_t(desde), size_t(cuenta), textos);
    return true;
}

QString TTablaEmpresas::Texto(int fila, int campo) const {
    switch (CamposEmpresa[size_t(campo)].tipo) {
    case TTipoCampo::Rowid:
        return QString::number(Rowid(fila));
    case TTipoCampo::Texto:
    case TTipoCampo::FechaHora: {
        bool nulo;
        const std::string_view v = FColumnas->Textos(campo).Celda(size_t(fila), &nulo);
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
        // Booleans read as the words True and False.
        return v ? QString(*v ? QLatin1String("True") : QLatin1String("False")) : QString();
    }
    }
    return {};
}

std::optional<int64_t> TTablaEmpresas::Entero(int fila, int campo) const {
    switch (CamposEmpresa[size_t(campo)].tipo) {
    case TTipoCampo::Rowid:
        return Rowid(fila);
    case TTipoCampo::Entero:
        if (FColumnas->EnteroNulo(size_t(fila), campo))
            return std::nullopt;
        return FColumnas->Entero(size_t(fila), campo);
    case TTipoCampo::Booleano: {
        const auto b = Booleano(fila, campo);
        // Booleans also read as integers: true 1, false 0.
        return b ? std::optional<int64_t>(*b ? 1 : 0) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> TTablaEmpresas::Booleano(int fila, int campo) const {
    if (CamposEmpresa[size_t(campo)].tipo != TTipoCampo::Booleano)
        return std::nullopt;
    const uint8_t v = FColumnas->Booleano(size_t(fila), campo);
    // 2 is NULL; 1 is true and any other byte reads as false.
    return v == 2 ? std::nullopt : std::optional<bool>(v == 1);
}

QDateTime TTablaEmpresas::FechaHora(int fila, int campo) const {
    bool nulo = true;
    std::string_view v;
    // Only date-time fields are parsed; any other field keeps nulo true and gives the zero date.
    if (CamposEmpresa[size_t(campo)].tipo == TTipoCampo::FechaHora)
        v = FColumnas->Textos(campo).Celda(size_t(fila), &nulo);
    if (nulo || v.empty())
        return fechaCero();
    const QString t = QString::fromUtf8(v.data(), qsizetype(v.size())).trimmed();
    // The patterns are tried in order and the first that parses wins. A text with hours and
    // minutes but no seconds fails the first four and matches the fifth; a bare day matches only
    // the last.
    for (const char* patron :
         {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(patron));
        if (d.isValid())
            return d;
    }
    // Text in none of the patterns gives the zero date, just as NULL does.
    return fechaCero();
}

QVariant TTablaEmpresas::Valor(int fila, int campo) const {
    switch (CamposEmpresa[size_t(campo)].tipo) {
    case TTipoCampo::Rowid:
        return QVariant(qlonglong(Rowid(fila)));
    case TTipoCampo::Texto:
        // Date-times come back as QDateTime, so a non-NULL text that cannot be parsed gives the
        // zero date rather than an empty value.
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

namespace {

// Steps `st` (the rowid, then the Boolean fields `campos`, in rowid order) alongside the data
// set's rows [desde, hasta) and adds to `distintas` the rowids whose cells differ. False when the
// rows read are not exactly those rows.
bool CompararBooleanos(sqlite::Statement& st, const detail::TColumnasEmpresas& columnas,
                       std::span<const int> campos, size_t desde, size_t hasta,
                       std::vector<int64_t>& distintas) {
    sqlite3_stmt* s = st.handle();
    const std::vector<int64_t>& rowids = columnas.Rowids();
    const int n = int(campos.size());
    // The k-th row read must be row desde + k with the same rowid.
    size_t fila = desde;
    while (st.step()) {
        // An extra row or a different rowid means the database gained or lost rows in this span,
        // so the comparison stops.
        if (fila >= hasta || sqlite3_column_int64(s, 0) != rowids[fila])
            return false;
        for (int j = 0; j < n; ++j) {
            // As the data set holds it: 0 false, 1 true, 2 NULL. The program writes integers;
            // anything else goes through the rule of stored values.
            uint8_t leido = 2;
            switch (sqlite3_column_type(s, j + 1)) {
            case SQLITE_INTEGER:
                leido = sqlite3_column_int64(s, j + 1) != 0 ? 1 : 0;
                break;
            case SQLITE_NULL:
                break;
            default:
                if (const auto b = detail::BooleanoAlmacenado(s, j + 1))
                    leido = *b ? 1 : 0;
                break;
            }
            // One differing field is enough to list the rowid once; the remaining fields of that
            // row are skipped.
            if (leido != columnas.Booleano(fila, campos[size_t(j)])) {
                distintas.push_back(rowids[fila]);
                break;
            }
        }
        ++fila;
    }
    // Fewer rows than the span also fails: desde 0, hasta 5 and four rows read give false.
    return fila == hasta;
}

} // namespace

std::optional<std::vector<int64_t>>
TTablaEmpresas::BooleanosDistintos(sqlite::Database& db, std::span<const int> campos) const {
    // No answer while closed, or while a load still runs and the rows held are not the whole
    // table.
    if (!FAbierta || FCarga)
        return std::nullopt;
    std::string columnas = "select rowid";
    for (int campo : campos) {
        // A field of another type makes the whole request fail rather than being skipped.
        if (CamposEmpresa[size_t(campo)].tipo != TTipoCampo::Booleano)
            return std::nullopt;
        columnas += ", ";
        columnas += CamposEmpresa[size_t(campo)].nombre;
    }
    columnas += "\nfrom Empresas\n";
    const std::vector<int64_t>& rowids = FColumnas->Rowids();
    TEjecutor& ejecutor = FEntorno.EjecutorEnUso();
    const detail::TRangos rangos = detail::Rangos(db, FEntorno.FilasParalelo, ejecutor);
    // A small directory is compared in one statement against the whole set.
    if (rangos.empty()) {
        sqlite::Statement st = db.prepare(columnas + "order by rowid");
        std::vector<int64_t> distintas;
        if (!CompararBooleanos(st, *FColumnas, campos, 0, rowids.size(), distintas))
            return std::nullopt;
        return distintas;
    }
    // A large directory: each range of rowids on a read-only connection of its own, at once.
    // The ranges cover the database's rowids from the smallest to the largest; a company of the
    // data set outside them is one the database no longer holds.
    if (!rowids.empty() &&
        (rowids.front() < rangos.front().first || rowids.back() > rangos.back().second))
        return std::nullopt;
    const QString ruta = db.path();
    const std::string sql = columnas + "where rowid between ?1 and ?2\norder by rowid";
    // Each task writes only its own slots of partes and iguales, so no locking is needed. char is
    // used instead of bool so the slots are separate bytes, unlike vector<bool>.
    std::vector<std::vector<int64_t>> partes(rangos.size());
    std::vector<char> iguales(rangos.size(), 0);
    ejecutor.Ejecutar(int(rangos.size()), [&](int k) {
        const size_t i = size_t(k);
        sqlite::Database propia = detail::ConexionDeRango(ruta);
        sqlite::Statement st = propia.prepare(sql);
        st.bind(1, rangos[i].first);
        st.bind(2, rangos[i].second);
        // These bound the rows whose rowids fall in the range. With rowids 3, 5, 9 and range [4,
        // 9], desde is 1 and hasta is 3, which covers 5 and 9.
        const size_t desde = size_t(
            std::lower_bound(rowids.begin(), rowids.end(), rangos[i].first) - rowids.begin());
        const size_t hasta = size_t(
            std::upper_bound(rowids.begin(), rowids.end(), rangos[i].second) - rowids.begin());
        iguales[i] = CompararBooleanos(st, *FColumnas, campos, desde, hasta, partes[i]);
    });
    std::vector<int64_t> distintas;
    // Parts are joined in range order, so the list stays in rowid order; any failed part discards
    // the whole result.
    for (size_t i = 0; i < rangos.size(); ++i) {
        if (!iguales[i])
            return std::nullopt;
        distintas.insert(distintas.end(), partes[i].begin(), partes[i].end());
    }
    return distintas;
}

bool TTablaEmpresas::ReleerFilas(sqlite::Database& db, std::span<const int64_t> rowids) {
    // A running load is finished first, so the rows compared are the whole table.
    TerminarCarga();
    if (!FAbierta)
        return false;
    if (FAntesDeCambiar)
        FAntesDeCambiar();
    FVersionDatos = VersionDatos(db);
    std::vector<int64_t> pedidos(rowids.begin(), rowids.end());
    std::sort(pedidos.begin(), pedidos.end());
    // Without duplicates each rowid is handled once, and no row is queued twice for removal.
    pedidos.erase(std::unique(pedidos.begin(), pedidos.end()), pedidos.end());
    const int64_t rowidActual = FActual >= 0 ? Rowid(FActual) : 0;
    sqlite::Statement st = db.prepare("select ROWID, *\nfrom Empresas\nwhere rowid = ?1");
    // The result columns are matched to the fields once; each step brings the next row.
    const detail::TFilaEmpresa leida(st);
    detail::TColumnasEmpresas::TCampos cambiados;
    std::vector<size_t> quitar;
    std::vector<int64_t> nuevos;
    for (const int64_t rowid : pedidos) {
        const int fila = FilaDeRowid(rowid);
        // The prepared statement is reset and reused for each rowid.
        st.reset();
        st.bind(1, rowid);
        const bool existe = st.step();
        // There are four cases. Unknown and absent: nothing to do. Unknown and present: added
        // later. Known and absent: removed. Known and present: rewritten in place.
        if (fila < 0) {
            if (existe)
                nuevos.push_back(rowid);
        } else if (!existe) {
            quitar.push_back(size_t(fila));
        } else {
            cambiados |= FColumnas->CambiarFila(size_t(fila), leida);
        }
    }
    // Only fields whose cells actually changed get new versions.
    for (size_t i = 0; i < cambiados.size(); ++i)
        if (cambiados[i])
            FVersiones[i] = ++ultimaVersion;
    if (!quitar.empty()) {
        // The rows were found in rowid order: their rows ascend.
        FColumnas->QuitarFilas(quitar, FEntorno.EjecutorEnUso());
        // Removal shifts every later row, so all fields get new versions.
        NuevasVersiones();
        if (rowidActual) {
            const int f = FilaDeRowid(rowidActual);
            if (f >= 0) {
                FActual = f;
            } else {
                // The current company left: the row that took its place, or the last one.
                const std::vector<int64_t>& quedan = FColumnas->Rowids();
                const auto it = std::lower_bound(quedan.begin(), quedan.end(), rowidActual);
                // With rows 10, 20, 30 and 20 removed, lower_bound finds index 1, so 30 becomes
                // current. With 30 removed instead, index 2 is clamped to 1.
                FActual = Count() == 0 ? -1 : std::min(int(it - quedan.begin()), Count() - 1);
            }
        }
        if (Count() == 0)
            FActual = -1;
    }
    // New rowids are handled last, one at a time, so each one is put at its place among the rows
    // already updated.
    for (const int64_t rowid : nuevos)
        ReleerFila(db, rowid);
    return cambiados.any() || !quitar.empty() || !nuevos.empty();
}

TCambioFila TTablaEmpresas::ReleerFila(sqlite::Database& db, int64_t rowid, int* fila) {
    // A row is read again only into the whole data set.
    TerminarCarga();
    if (!FAbierta)
        return TCambioFila::SinCambio;
    if (FAntesDeCambiar)
        FAntesDeCambiar();
    FVersionDatos = VersionDatos(db);
    sqlite::Statement st = db.prepare("select ROWID, *\nfrom Empresas\nwhere rowid = ?1");
    st.bind(1, rowid);
    // The row number before any change; it is what `fila` reports for a removal.
    const int actual = FilaDeRowid(rowid);
    const int64_t rowidActual = FActual >= 0 ? Rowid(FActual) : 0;
    // Finds the current company again by its rowid. If it is gone, its old index is kept but
    // clamped to the last row, which gives -1 when no rows are left.
    auto recolocar = [&] {
        if (rowidActual) {
            const int f = FilaDeRowid(rowidActual);
            FActual = f >= 0 ? f : std::min(FActual, Count() - 1);
        } else {
            FActual = Count() == 0 ? -1 : 0;
        }
    };
    // No row means the company was deleted from the database.
    if (!st.step()) {
        if (fila)
            *fila = actual;
        if (actual < 0)
            return TCambioFila::SinCambio;
        NuevasVersiones();
        FColumnas->QuitarFila(size_t(actual), FEntorno.EjecutorEnUso());
        recolocar();
        return TCambioFila::Eliminada;
    }
    const detail::TFilaEmpresa leida(st);
    if (actual >= 0) {
        const detail::TColumnasEmpresas::TCampos cambiados =
            FColumnas->CambiarFila(size_t(actual), leida);
        for (size_t i = 0; i < cambiados.size(); ++i)
            if (cambiados[i])
                FVersiones[i] = ++ultimaVersion;
        if (fila)
            *fila = actual;
        recolocar();
        return TCambioFila::Actualizada;
    }
    // Appended at the end first; rowid order is restored below when needed.
    FColumnas->AgregarFila(leida);
    NuevasVersiones();
    const int nueva = Count() - 1;
    const std::vector<int64_t>& rowids = FColumnas->Rowids();
    // With rowids 1, 4, 9 and a new rowid 6 appended at index 3, destino is 2. The rows become 0,
    // 1, 3, 2, which gives rowids 1, 4, 6, 9.
    if (nueva > 0 && rowids[size_t(nueva - 1)] > rowid) {
        // A rowid below the last one: put the row at its place.
        const int destino =
            int(std::lower_bound(rowids.begin(), rowids.end() - 1, rowid) - rowids.begin());
        std::vector<int> filas;
        filas.reserve(rowids.size());
        for (int f = 0; f < destino; ++f)
            filas.push_back(f);
        filas.push_back(nueva);
        for (int f = destino; f < nueva; ++f)
            filas.push_back(f);
        NuevasVersiones();
        // Every column is rebuilt, not just the new row.
        FColumnas->Reconstruir(filas, FEntorno.EjecutorEnUso());
        if (fila)
            *fila = destino;
    } else if (fila) {
        *fila = nueva;
    }
    // Runs after the insertion so the current company's new row number is found.
    recolocar();
    return TCambioFila::Insertada;
}
