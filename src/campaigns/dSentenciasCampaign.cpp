/*
 * Runs every statement on tables Campaigns and Correos, built on a few helpers that bind Qt values
 * as parameters and read columns back as Qt values. Writes to the campaign row aim at the lowest
 * rowid, the same row the reads return. Recipient rows are read in several ways: one by one
 * through TLectorDestinatarios, in rowid ranges spread over threads by TLecturaEnPartes, whole for
 * the delivery log, or as a compact list that a save searches. In TLecturaEnPartes the workers and
 * the caller share the next range, the per-range states and the stop flag under one mutex, and the
 * condition variable wakes a caller waiting for a range. TCorreosGuardados::Leer must run before
 * Buscar, and each Leer drops the index that Buscar built.
 */
#include "campaigns/dSentenciasCampaign.h"

#include <QHashFunctions>

#include <algorithm>
#include <system_error>
#include <thread>

using sqlite::Database;
using sqlite::Statement;
using sqlite::Transaction;

namespace {

// An empty table gives max(rowid) NULL, which coalesce turns into 0. A table whose highest rowid
// is 2,500,000 gives 1,000,000.
constexpr const char* kFilasAproximadas =
    "select min(coalesce(max(rowid), 0), 1000000) from Correos";

/// Binds a text; a null text is stored as the empty text, never as NULL.
void BindTexto(Statement& st, int i, const QString& s) {
    // A null QString and an empty one are told apart here, but both are stored as the same empty
    // text, so text columns written this way are never NULL.
    if (s.isNull())
        st.bind(i, std::string_view(""));
    else
        st.bind(i, s);
}

// An invalid or null variant becomes SQL NULL. Every integer-like type, Bool included (true is 1),
// is bound as a 64-bit integer. Dates go in as the text FechaHoraATexto gives, byte arrays as
// blobs, and any other type as its toString text.
void BindVariant(Statement& st, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        st.bind(i, nullptr);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
        st.bind(i, int64_t(v.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        st.bind(i, v.toDouble());
        break;
    case QMetaType::QDateTime:
        st.bind(i, FechaHoraATexto(v.toDateTime()));
        break;
    case QMetaType::QByteArray:
        st.bindBlob(i, v.toByteArray());
        break;
    default:
        BindTexto(st, i, v.toString());
        break;
    }
}

// The numbers are SQLite's storage classes. NULL (5) and any other value give an invalid QVariant,
// which is how a NULL column reaches the caller.
QVariant LeerVariant(const Statement& st, int i) {
    switch (st.columnType(i)) {
    case 1: // SQLITE_INTEGER
        return QVariant(qint64(st.getInt64(i)));
    case 2: // SQLITE_FLOAT
        return QVariant(st.getDouble(i));
    case 3: // SQLITE_TEXT
        return QVariant(st.getText(i));
    case 4: // SQLITE_BLOB
        return QVariant(st.getBlob(i));
    default:
        return QVariant();
    }
}

/// A text column (NULL reads as the empty text). Plain ASCII, the usual case, takes a short way.
QString LeerTexto(const Statement& st, int i) {
    // A NULL column and an empty text both give an empty view, and both return an empty but
    // non-null QString.
    const std::string_view v = st.getTextView(i);
    if (v.empty())
        return QString("");
    // Bytes below 0x80 read the same in Latin-1 and UTF-8, so fromLatin1 can skip the UTF-8
    // decoding that getText does for the other texts.
    if (std::all_of(v.begin(), v.end(), [](char c) { return c > 0; }))
        return QString::fromLatin1(v.data(), qsizetype(v.size()));
    return st.getText(i);
}

/// Binds a text of a record (an unset one as the empty text, never as NULL).
void BindTexto(Statement& st, int i, const TDatosCorreo& d, TCampoCorreo c) {
    // An empty view is swapped for the literal "", so an unset field gets the same empty text as
    // the QString overload gives.
    const std::string_view v = d.Utf8(c);
    st.bind(i, v.empty() ? std::string_view("") : v);
}

/// The text columns of a recipient row as stored, in TCampoCorreo order from column APrimera on.
std::array<std::string_view, kCamposCorreo> Textos(const Statement& st, int APrimera) {
    // The views point into the statement's current row, so they must be used (Llenar copies them)
    // before the statement steps again.
    std::array<std::string_view, kCamposCorreo> v;
    for (int c = 0; c < kCamposCorreo; ++c)
        v[size_t(c)] = st.getTextView(APrimera + c);
    return v;
}

/// Binds the record's fields 2 to 8 in the column order Razon_Social, Razon_Comercial,
/// Nombre, Apellido, Correo, Titulo, Puesto (the order every recipient statement uses).
void BindDatos(Statement& st, const TDatosCorreo& d) {
    // Parameter 1 is left to each caller (the kind for an insert, the rowid for the updates), and
    // so are 9 and 10.
    BindTexto(st, 2, d, TCampoCorreo::RazonSocial);
    BindTexto(st, 3, d, TCampoCorreo::RazonComercial);
    BindTexto(st, 4, d, TCampoCorreo::Nombre);
    BindTexto(st, 5, d, TCampoCorreo::Apellido);
    BindTexto(st, 6, d, TCampoCorreo::Correo);
    BindTexto(st, 7, d, TCampoCorreo::Titulo);
    BindTexto(st, 8, d, TCampoCorreo::Puesto);
}

} // namespace

// A linear scan over the names, ignoring case: "correo" gives 6 (ccCorreo), "ROWID" gives 0 and an
// unknown name gives -1.
int IndiceColumnaCorreo(const QString& nombre) {
    for (size_t i = 0; i < kColumnasCorreos.size(); ++i)
        if (nombre.compare(QLatin1String(kColumnasCorreos[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

namespace sentencias {

// The value is only an estimate for reserve calls.
int64_t FilasAproximadas(Database& db) {
    Statement st = db.prepare(kFilasAproximadas);
    st.step();
    // The rowid is what the file says; the file's size bounds what it can hold.
    return std::clamp<int64_t>(st.getInt64(0), 0, db.rowsAtMost());
}

// Comparing two readings taken on the same connection shows whether another connection committed
// in between.
int64_t VersionDatos(Database& db) {
    Statement st = db.prepare("pragma data_version");
    st.step();
    return st.getInt64(0);
}

// ---- The campaign row

std::optional<TFilaCampaign> LeerCampaign(Database& db) {
    // The lowest rowid is the campaign row; the Escribir functions below aim at the same row
    // through min(rowid).
    Statement st =
        db.prepare("select UID, Status, Fecha, Fecha_Enviado, Base, Asunto, Cuerpo, Ejecutivos, "
                   "Adjuntos from Campaigns order by rowid limit 1");
    if (!st.step())
        return std::nullopt;
    TFilaCampaign f;
    f.UID = LeerTexto(st, 0);
    f.Status = st.getInt64(1);
    // Dates are stored as text. Nombre_Campaign and ReplyTo are not selected, so those fields stay
    // empty.
    f.Fecha = TextoAFechaHora(st.getTextView(2));
    f.FechaEnviado = TextoAFechaHora(st.getTextView(3));
    f.Base = LeerTexto(st, 4);
    f.Asunto = LeerTexto(st, 5);
    f.Cuerpo = LeerTexto(st, 6);
    f.Ejecutivos = st.getInt64(7);
    f.Adjuntos = LeerTexto(st, 8);
    return f;
}

// Returns the rowid with the sender's columns, so a save can pass it on to ActualizarCampaign.
std::optional<TEstadoCampaign> LeerEstadoCampaign(Database& db) {
    Statement st =
        db.prepare("select rowid, Status, Fecha_Enviado from Campaigns order by rowid limit 1");
    if (!st.step())
        return std::nullopt;
    return TEstadoCampaign{st.getInt64(0), st.getInt64(1), TextoAFechaHora(st.getTextView(2))};
}

std::optional<int64_t> LeerStatusCampaign(Database& db) {
    Statement st = db.prepare("select Status from Campaigns order by rowid limit 1");
    if (!st.step())
        return std::nullopt;
    return st.getInt64(0);
}

namespace {

/// Binds parameters 1 to 9 of the campaign row statements.
void BindCampaign(Statement& st, const TFilaCampaign& f) {
    // Parameters 1 to 9 are shared by the insert and the update; everything from 10 on differs
    // between them.
    st.bind(1, f.UID);
    st.bind(2, FechaHoraATexto(f.Fecha));
    BindTexto(st, 3, f.NombreCampaign);
    BindTexto(st, 4, f.Asunto);
    BindTexto(st, 5, f.Cuerpo);
    BindTexto(st, 6, f.ReplyTo);
    st.bind(7, f.Ejecutivos);
    BindTexto(st, 8, f.Base);
    BindTexto(st, 9, f.Adjuntos);
}

} // namespace

// The insert adds Status and Fecha_Enviado at 10 and 11, which the update leaves to the sender.
void InsertarCampaign(Database& db, const TFilaCampaign& f) {
    Statement st = db.prepare("insert into Campaigns (UID, Fecha, Nombre_Campaign, Asunto, Cuerpo, "
                              "ReplyTo, Ejecutivos, Base, Adjuntos, Status, Fecha_Enviado) values "
                              "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    BindCampaign(st, f);
    st.bind(10, f.Status);
    st.bind(11, FechaHoraATexto(f.FechaEnviado));
    st.execute();
}

// "is" compares NULL with NULL as equal, so a row that already holds every value fails the where
// clause. No change is written, and db.changes() stays 0.
void ActualizarCampaign(Database& db, int64_t rowid, const TFilaCampaign& f) {
    Statement st = db.prepare("update Campaigns set UID = ?1, Fecha = ?2, Nombre_Campaign = ?3, "
                              "Asunto = ?4, Cuerpo = ?5, ReplyTo = ?6, Ejecutivos = ?7, "
                              "Base = ?8, Adjuntos = ?9 where rowid = ?10 and not (UID is ?1 "
                              "and Fecha is ?2 and Nombre_Campaign is ?3 and Asunto is ?4 and "
                              "Cuerpo is ?5 and ReplyTo is ?6 and Ejecutivos is ?7 and Base is ?8 "
                              "and Adjuntos is ?9)");
    BindCampaign(st, f);
    st.bind(10, rowid);
    st.execute();
}

void EscribirNombreCampaign(Database& db, const QString& nombre) {
    // On an empty table the subquery is NULL, no row matches, and the update does nothing without
    // an error.
    Statement st = db.prepare("update Campaigns set Nombre_Campaign = ?1 "
                              "where rowid = (select min(rowid) from Campaigns)");
    BindTexto(st, 1, nombre);
    st.execute();
}

void EscribirStatusCampaign(Database& db, int status) {
    Statement st = db.prepare(
        "update Campaigns set Status = ?1 where rowid = (select min(rowid) from Campaigns)");
    // bind returns the statement, so it chains into execute.
    st.bind(1, status).execute();
}

void EscribirFechaEnviado(Database& db, const QDateTime& fecha) {
    Statement st = db.prepare("update Campaigns set Fecha_Enviado = ?1 "
                              "where rowid = (select min(rowid) from Campaigns)");
    st.bind(1, FechaHoraATexto(fecha)).execute();
}

// ---- Recipient rows

// The text columns in TCampoCorreo order.
TLectorDestinatarios::TLectorDestinatarios(Database& db)
    : FSt(db.prepare("select rowid, Tipo_Mail, Titulo, Razon_Comercial, Giro, Correo, "
                     "Razon_Social, Apellido, Nombre, Puesto, Status from Correos")) {}

// "between" includes both ends, so the range 5 to 5 reads the row with rowid 5 alone.
TLectorDestinatarios::TLectorDestinatarios(Database& db, int64_t desde, int64_t hasta)
    : FSt(db.prepare("select rowid, Tipo_Mail, Titulo, Razon_Comercial, Giro, Correo, "
                     "Razon_Social, Apellido, Nombre, Puesto, Status from Correos "
                     "where rowid between ?1 and ?2")) {
    FSt.bind(1, desde).bind(2, hasta);
}

TLectorDestinatarios::~TLectorDestinatarios() = default;

// Steps until a row of a known kind turns up. getInt64 reads NULL as 0, so isNull is checked as
// well, or a row with no kind would pass as kind 0.
bool TLectorDestinatarios::Siguiente(TDatosCorreo& d) {
    while (FSt.step()) {
        const int64_t tipo = FSt.getInt64(1);
        if (FSt.isNull(1) || tipo < 0 || tipo > 2) {
            // Rows of kind NULL, below 0 or above 2 are only recorded for Omitidas; the caller
            // decides what to do with them.
            FOmitidas.push_back(FSt.getInt64(0));
            continue;
        }
        d.Setrowid(FSt.getInt64(0));
        d.SetTipoMail(TTipoDireccion(tipo));
        // The select lists the text columns from column 2 on in TCampoCorreo order, and Status
        // follows them at column 10.
        FAlmacen.Llenar(d, Textos(FSt, 2));
        d.SetStatus(int32_t(FSt.getInt64(10)));
        // A record just read from the file carries no user change.
        d.SetCambiadoPorUsuario(false);
        return true;
    }
    return false;
}

namespace {

/// The lowest or the highest rowid (none when the table is empty), found without a scan.
std::optional<int64_t> RowidExtremo(Database& db, bool maximo) {
    // min and max of rowid are taken from the ends of the table's b-tree, so no scan is needed;
    // both are NULL on an empty table.
    Statement st =
        db.prepare(maximo ? "select max(rowid) from Correos" : "select min(rowid) from Correos");
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return st.getInt64(0);
}

// For each record the address hash and the count of its kind are kept beside it. d is moved out
// and then reused, which works because Siguiente sets every field.
void LeerParte(Database& db, int64_t desde, int64_t hasta, size_t aproximadas,
               TParteDestinatarios& parte) {
    TLectorDestinatarios lector(db, desde, hasta);
    parte.Datos.reserve(aproximadas);
    parte.Hashes.reserve(aproximadas);
    TDatosCorreo d;
    while (lector.Siguiente(d)) {
        parte.Hashes.push_back(TMapaCorreos::Hash(d.Utf8(TCampoCorreo::Correo)));
        ++parte.PorTipo[size_t(d.TipoMail())];
        parte.Datos.push_back(std::move(d));
    }
    parte.Omitidas = std::move(lector.Omitidas());
}

} // namespace

// An empty table leaves no ranges, and Partes() is 0. Example: rowids 1 to 100 in 4 parts give
// amplitud 99 and paso 25, so the ranges are 1-25, 26-50, 51-75 and 76-100. Rowid 5 alone in 3
// parts gives paso 1; the second range would start at 1 > 0, so there is one range, 5-5.
TLecturaEnPartes::TLecturaEnPartes(Database& db, TEjecutor& ejecutor, int hilos, int partes,
                                   std::function<sqlite::Database()> conexion)
    : FDb(db), FConexion(std::move(conexion)) {
    const std::optional<int64_t> menor = RowidExtremo(db, false);
    const std::optional<int64_t> mayor = RowidExtremo(db, true);
    if (!menor || !mayor)
        return;
    // The ranges split the rowids from the lowest to the highest evenly (in unsigned
    // arithmetic: the two may lie at both ends of the 64-bit range).
    const size_t n = size_t(std::max(partes, 1));
    const uint64_t amplitud = uint64_t(*mayor) - uint64_t(*menor);
    const uint64_t paso = amplitud / n + 1;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t desde = uint64_t(i) * paso;
        if (i > 0 && desde > amplitud)
            break;
        // The last range ends at amplitud, and so does any range whose step would pass it; this
        // also keeps desde + paso - 1 from going beyond amplitud.
        const uint64_t hasta = i + 1 == n || paso > amplitud - desde ? amplitud : desde + paso - 1;
        FRangos.emplace_back(int64_t(uint64_t(*menor) + desde), int64_t(uint64_t(*menor) + hasta));
    }
    // There is always at least one range here, because i = 0 never breaks. Example: 100 rows in 4
    // ranges give 26 per range.
    FAproximadas = size_t(FilasAproximadas(db)) / FRangos.size() + 1;
    FPartes.resize(FRangos.size());
    FEstado.assign(FRangos.size(), 0);
    // Each task takes ranges until none is left: with fewer threads than tasks (the budget
    // spent elsewhere) the threads there are read them all.
    const int cuantos = std::clamp(hilos, 0, int(FRangos.size()) - 1);
    // If no thread can be created, the error is dropped and FTrabajo stays empty.
    try {
        if (cuantos > 0)
            FTrabajo = ejecutor.Lanzar(
                cuantos, [this](int) { Trabajar(); }, cuantos);
    } catch (const std::system_error&) {
    }
    // With FParar set and FSiguiente at 1, Esperar returns null at once for every range from 1 on.
    if (!FTrabajo) {
        // No thread: the ranges nobody takes are read by the caller.
        std::lock_guard lock(FMutex);
        FParar = true;
    }
}

// Once FParar is set, each worker returns before it takes another range. reset waits for them
// while the mutex and the condition variable still exist.
TLecturaEnPartes::~TLecturaEnPartes() {
    {
        std::lock_guard lock(FMutex);
        FParar = true;
    }
    FTrabajo.reset(); // waits for the threads
}

// Each worker opens its own connection on its first range and reuses it for the ranges after that.
// A failure to open it counts as a failed range.
void TLecturaEnPartes::Trabajar() {
    std::optional<Database> db;
    for (;;) {
        size_t i;
        {
            std::lock_guard lock(FMutex);
            if (FParar || FSiguiente >= FRangos.size())
                return;
            i = FSiguiente++;
        }
        int estado = 1;
        try {
            if (!db)
                db = FConexion();
            // The range is read outside the lock. FPartes[i] is handed to the caller only through
            // FEstado[i], which is set under the mutex.
            LeerParte(*db, FRangos[i].first, FRangos[i].second, FAproximadas, FPartes[i]);
        } catch (...) {
            estado = 2;
        }
        {
            std::lock_guard lock(FMutex);
            FEstado[i] = estado;
            // After a failure the caller reads the rest itself: nothing more is taken.
            if (estado == 2)
                FParar = true;
        }
        FListo.notify_all();
    }
}

// Range 0 is read on the caller's thread and connection; if it fails, the workers stop taking
// ranges.
TParteDestinatarios* TLecturaEnPartes::Esperar(int i) {
    if (i == 0) {
        try {
            LeerParte(FDb, FRangos[0].first, FRangos[0].second, FAproximadas, FPartes[0]);
        } catch (...) {
            std::lock_guard lock(FMutex);
            FParar = true;
            return nullptr;
        }
        return &FPartes[0];
    }
    std::unique_lock lock(FMutex);
    // A range nobody will take any more (the threads stopped) counts as failed.
    FListo.wait(lock,
                [&] { return FEstado[size_t(i)] != 0 || (FParar && FSiguiente <= size_t(i)); });
    return FEstado[size_t(i)] == 1 ? &FPartes[size_t(i)] : nullptr;
}

// Columns 0 to 15 follow kColumnasCorreos, so the cc constants index them. From column 16 on, the
// texts come again in TCampoCorreo order for Textos.
std::vector<TFilaCorreo> LeerFilasCorreos(Database& db) {
    std::vector<TFilaCorreo> filas;
    filas.reserve(size_t(FilasAproximadas(db)));
    // The columns in the order of kColumnasCorreos; the texts of the record are read again in
    // TCampoCorreo order after them.
    Statement st = db.prepare(
        "select rowid, Tipo_Mail, Razon_Social, Razon_Comercial, Nombre, Apellido, Correo, "
        "Titulo, Puesto, Status, Giro, FechaEnvio, Error, TipoError, Enviado_Desde, Mensaje, "
        "Titulo, Razon_Comercial, Giro, Correo, Razon_Social, Apellido, Nombre, Puesto "
        "from Correos");
    TAlmacenCorreos almacen;
    while (st.step()) {
        TFilaCorreo f;
        TDatosCorreo& d = f.Datos;
        d.Setrowid(st.getInt64(ccRowid));
        // The raw kind is kept, NULL or any number, while the record takes a kind only when it is
        // 0 to 2.
        f.TipoMail = st.isNull(ccTipoMail) ? QVariant() : QVariant(qint64(st.getInt64(ccTipoMail)));
        if (!st.isNull(ccTipoMail) && st.getInt64(ccTipoMail) >= 0 && st.getInt64(ccTipoMail) <= 2)
            d.SetTipoMail(TTipoDireccion(st.getInt64(ccTipoMail)));
        almacen.Llenar(d, Textos(st, int(kColumnasCorreos.size())));
        f.Status = st.isNull(ccStatus) ? QVariant() : QVariant(qint64(st.getInt64(ccStatus)));
        // A NULL status reads as 0 in the record, while f.Status stays null.
        d.SetStatus(int32_t(st.getInt64(ccStatus)));
        f.FechaEnvio = TextoAFechaHora(st.getTextView(ccFechaEnvio));
        f.Error = LeerVariant(st, ccError);
        f.TipoError = LeerVariant(st, ccTipoError);
        f.EnviadoDesde = LeerVariant(st, ccEnviadoDesde);
        f.Mensaje = LeerTexto(st, ccMensaje);
        filas.push_back(std::move(f));
    }
    return filas;
}

// Everything is cleared, the index flag included, so the next Buscar builds the index again. The
// rows are read in rowid order, which the binary search in Buscar relies on. About 40 bytes of
// address per row are reserved.
void TCorreosGuardados::Leer(Database& db) {
    FFilas.clear();
    FCorreos.clear();
    FPorCorreo.clear();
    FIndexado = false;
    const int64_t aproximadas = FilasAproximadas(db);
    FFilas.reserve(size_t(aproximadas));
    FCorreos.reserve(size_t(aproximadas) * 40);
    Statement st =
        db.prepare("select rowid, Tipo_Mail, Correo, Status from Correos order by rowid");
    while (st.step()) {
        const int64_t tipo = st.getInt64(1);
        const bool conocido = !st.isNull(1) && tipo >= 0 && tipo <= 2;
        std::string_view correo = st.getTextView(2);
        QByteArray normalizado;
        if (std::any_of(correo.begin(), correo.end(), [](char c) {
                return (c >= 'A' && c <= 'Z') || (static_cast<unsigned char>(c) & 0x80);
            })) {
            normalizado = LeerTexto(st, 2).toLower().toUtf8();
            correo = std::string_view(normalizado.constData(), size_t(normalizado.size()));
        }
        // inicio and largo locate the address in FCorreos. The append copies it before the next
        // step makes the view invalid.
        FFilas.push_back({st.getInt64(0), int32_t(st.getInt64(3)), int8_t(conocido ? tipo : -1),
                          false, uint32_t(FCorreos.size()), uint32_t(correo.size())});
        FCorreos.append(correo);
    }
}

// A match by rowid needs the same kind, a row not used yet and byte-equal addresses; the stored
// address is in lower case. Buscar never marks a row as used: the caller does that through
// Filas().
int TCorreosGuardados::Buscar(const TDatosCorreo& d, int k) {
    if (d.rowid() > 0) {
        const auto it =
            std::lower_bound(FFilas.begin(), FFilas.end(), d.rowid(),
                             [](const TFila& f, int64_t rowid) { return f.rowid < rowid; });
        if (it != FFilas.end() && it->rowid == d.rowid() && it->tipo == k && !it->usada &&
            d.Utf8(TCampoCorreo::Correo) == Correo(*it))
            return int(it - FFilas.begin());
    }
    // The key of a row is its kind and its address; a repeated key keeps its first row.
    auto hash = [](int tipo, std::string_view correo) {
        static const size_t semilla = QHashSeed::globalSeed();
        const size_t h =
            qHash(QByteArrayView(correo.data(), qsizetype(correo.size())), semilla + size_t(tipo));
        return uint32_t(h ^ (uint64_t(h) >> 32));
    };
    // The table size is a power of two, at least 16 and at least twice the row count. For example
    // 20 rows give 64 slots, so at most half the slots are full and every probe reaches an empty
    // slot.
    if (!FIndexado) {
        size_t tamano = 16;
        while (tamano < FFilas.size() * 2)
            tamano *= 2;
        FPorCorreo.assign(tamano, 0);
        const size_t mascara = tamano - 1;
        for (size_t f = 0; f < FFilas.size(); ++f) {
            const TFila& fila = FFilas[f];
            // Rows of an unknown kind go into no slot, so no search by key ever finds them.
            if (fila.tipo < 0)
                continue;
            const std::string_view correo = Correo(fila);
            const uint32_t h = hash(fila.tipo, correo);
            size_t i = h & mascara;
            bool repetida = false;
            // Linear probing. A key that is already in the table keeps its first row, which is the
            // lowest rowid because the rows are in rowid order.
            for (; FPorCorreo[i] != 0; i = (i + 1) & mascara) {
                const TFila& otra = FFilas[size_t(uint32_t(FPorCorreo[i])) - 1];
                if (uint32_t(FPorCorreo[i] >> 32) == h && otra.tipo == fila.tipo &&
                    Correo(otra) == correo) {
                    repetida = true;
                    break;
                }
            }
            if (!repetida)
                FPorCorreo[i] = (uint64_t(h) << 32) | uint64_t(f + 1);
        }
        FIndexado = true;
    }
    const std::string_view correo = d.Utf8(TCampoCorreo::Correo);
    const uint32_t h = hash(k, correo);
    const size_t mascara = FPorCorreo.size() - 1;
    // Only the first row of a repeated key is in the index, so once that row is used the key
    // returns -1, even when a later row with the same key is still free.
    for (size_t i = h & mascara; FPorCorreo[i] != 0; i = (i + 1) & mascara) {
        const size_t f = size_t(uint32_t(FPorCorreo[i])) - 1;
        const TFila& fila = FFilas[f];
        if (uint32_t(FPorCorreo[i] >> 32) == h && fila.tipo == k && Correo(fila) == correo)
            return fila.usada ? -1 : int(f);
    }
    return -1;
}

// The statement is prepared on first use, and reset clears the previous run before the new values
// are bound. lastInsertRowid is this connection's, so it is the row just inserted.
int64_t TEscritorCorreos::Insertar(TTipoDireccion tipo, const TDatosCorreo& d) {
    if (!FInsertar.isValid())
        FInsertar = FDb.prepare("insert into Correos (Tipo_Mail, Razon_Social, Razon_Comercial, "
                                "Nombre, Apellido, Correo, Titulo, Puesto, Status, Giro) values "
                                "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    FInsertar.reset();
    FInsertar.bind(1, int(tipo));
    BindDatos(FInsertar, d);
    FInsertar.bind(9, int(d.Status()));
    BindTexto(FInsertar, 10, d, TCampoCorreo::Giro);
    FInsertar.execute();
    return FDb.lastInsertRowid();
}

// The five delivery columns are set to NULL along with the new values.
void TEscritorCorreos::Reescribir(int64_t rowid, const TDatosCorreo& d) {
    if (!FReescribir.isValid())
        FReescribir = FDb.prepare(
            "update Correos set Razon_Social = ?2, Razon_Comercial = ?3, Nombre = ?4, "
            "Apellido = ?5, Correo = ?6, Titulo = ?7, Puesto = ?8, Status = ?9, Giro = ?10, "
            "FechaEnvio = null, Error = null, TipoError = null, Enviado_Desde = null, "
            "Mensaje = null where rowid = ?1");
    FReescribir.reset();
    FReescribir.bind(1, rowid);
    BindDatos(FReescribir, d);
    FReescribir.bind(9, int(d.Status()));
    BindTexto(FReescribir, 10, d, TCampoCorreo::Giro);
    FReescribir.execute();
}

// Giro takes parameter 9 here, because Status is not written.
void TEscritorCorreos::Actualizar(int64_t rowid, const TDatosCorreo& d) {
    if (!FActualizar.isValid())
        FActualizar = FDb.prepare(
            "update Correos set Razon_Social = ?2, Razon_Comercial = ?3, Nombre = ?4, "
            "Apellido = ?5, Correo = ?6, Titulo = ?7, Puesto = ?8, Giro = ?9 where rowid = ?1");
    FActualizar.reset();
    FActualizar.bind(1, rowid);
    BindDatos(FActualizar, d);
    BindTexto(FActualizar, 9, d, TCampoCorreo::Giro);
    FActualizar.execute();
}

// Unlike BorrarCorreo, this does not report whether a row was there.
void TEscritorCorreos::Borrar(int64_t rowid) {
    if (!FBorrar.isValid())
        FBorrar = FDb.prepare("delete from Correos where rowid = ?1");
    FBorrar.reset();
    FBorrar.bind(1, rowid).execute();
}

// changes() counts the rows the last statement on this connection touched.
bool BorrarCorreo(Database& db, int64_t rowid) {
    Statement st = db.prepare("delete from Correos where rowid = ?1");
    st.bind(1, rowid).execute();
    return db.changes() > 0;
}

// The value goes through BindVariant, so an invalid or null QVariant writes NULL.
bool EscribirColumnaCorreo(Database& db, TColumnaCorreo columna, int64_t rowid,
                           const QVariant& valor) {
    // The column name comes from the fixed list, never from the caller's text.
    Statement st = db.prepare(std::string("update Correos set ") +
                              kColumnasCorreos[size_t(columna)] + " = ?1 where rowid = ?2");
    BindVariant(st, 1, valor);
    st.bind(2, rowid).execute();
    return db.changes() > 0;
}

std::vector<int64_t> CambiarStatusCorreo(Database& db, const QString& correo, int status) {
    std::vector<int64_t> rowids;
    // An immediate transaction takes the write lock at the start, so the sender cannot change rows
    // between the select and the update. The returned rowids are therefore exactly the rows
    // updated.
    Transaction tr(db, Transaction::Kind::Immediate);
    Statement sel = db.prepare("select rowid from Correos where Correo = ?1");
    sel.bind(1, correo);
    while (sel.step())
        rowids.push_back(sel.getInt64(0));
    Statement st = db.prepare("update Correos set Status = ?1 where Correo = ?2");
    st.bind(1, status).bind(2, correo).execute();
    tr.commit();
    return rowids;
}

// A negative status counts every row; SQLite matches the lowercase table and column names without
// regard to case.
int ContarCorreos(Database& db, int status) {
    Statement st = status < 0
                       ? db.prepare("select count(*) as Total from correos")
                       : db.prepare("select count(*) as Total from correos where status = ?1");
    if (status >= 0)
        st.bind(1, status);
    st.step();
    return st.getInt(0);
}

} // namespace sentencias
