/*
 * Wraps the SQLite C API in three RAII types whose failures become ESQLiteError exceptions.
 * Database owns the connection in a shared Impl; every Statement it prepares registers its own
 * Impl in that connection's live set, so closing the database finalizes them first and leaves the
 * surviving Statement objects throwing a misuse error instead of touching a freed handle. An
 * optional deadline, measured in the calling thread's CPU time, is checked by a progress handler
 * every 1000 virtual machine steps and again before each exec and step. Transaction begins in its
 * constructor and rolls back in its destructor unless commit succeeded.
 */
#include "platform/uSQLite.h"

#include "platform/uTexto.h"

#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <iterator>
#include <limits>
#include <set>
#include <vector>

namespace sqlite {

// The statement handle is owned here; conn points back to the connection and is nulled by
// Database::Impl::close, so a statement that outlives its connection neither finalizes twice nor
// erases itself from a destroyed set.
struct Statement::Impl {
    sqlite3_stmt* stmt = nullptr;
    Database::Impl* conn = nullptr;
    ~Impl();
};

struct Database::Impl {
    sqlite3* db = nullptr;
    QString path;
    int busyTimeoutMs = 0;
    std::set<Statement::Impl*> live;
    bool hasDeadline = false;
    // Only comparable with the CPU clock of that same thread; statements stepped on another thread
    // would compare against a different clock.
    std::chrono::nanoseconds deadline{0}; ///< on the CPU clock of the thread that set it

    // False whenever no deadline is set, so the progress handler and the checks before exec and
    // step cost one flag test then.
    bool deadlinePassed() const { return hasDeadline && tiempoDeTrabajo() >= deadline; }
    /// The CPU time the calling thread has used: work only, not waiting for a lock, for the
    /// disk or for a turn on a busy machine.
    static std::chrono::nanoseconds tiempoDeTrabajo() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        // Example: tv_sec 2 and tv_nsec 500000000 give 2500000000 ns.
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }

    ~Impl() { close(); }
    // Finalizes every live statement before closing, because sqlite3_close_v2 would otherwise keep
    // the connection alive as a zombie until they were finalized; nulling stmt and conn makes
    // need() report misuse on them later.
    void close() noexcept {
        for (Statement::Impl* s : live) {
            sqlite3_finalize(s->stmt);
            s->stmt = nullptr;
            s->conn = nullptr;
        }
        live.clear();
        if (db) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }
};

// Finalizes only if the connection did not already do so, and leaves the live set so a later close
// never finalizes this freed object.
Statement::Impl::~Impl() {
    if (stmt)
        sqlite3_finalize(stmt);
    if (conn)
        conn->live.erase(this);
}

namespace {

// The primary code is the extended code's low byte: SQLITE_IOERR_READ is 266, and 266 & 0xFF gives
// 10, SQLITE_IOERR. Without a connection the generic text for rc is used.
[[noreturn]] void raise(sqlite3* db, int rc, const std::string& context = {}) {
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!context.empty())
        msg = context + ": " + msg;
    throw ESQLiteError(rc & 0xFF, ext, msg);
}

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK)
        raise(db, rc);
}

// Uses SQLITE_INTERRUPT, the same code SQLite returns when revisarPlazo stops a statement, so
// isInterrupted() covers both ways a deadline ends work.
[[noreturn]] void raiseDeadline() {
    throw ESQLiteError(SQLITE_INTERRUPT, SQLITE_INTERRUPT, sqlite3_errstr(SQLITE_INTERRUPT));
}

/// The progress handler while a deadline is set: a non-zero result stops the statement.
int revisarPlazo(void* p) {
    // p is the Database::Impl registered by setDeadline; it stays valid because clearDeadline
    // unregisters the handler and close closes the connection that calls it.
    return static_cast<Database::Impl*>(p)->deadlinePassed() ? 1 : 0;
}

/// How many virtual machine steps pass between two looks at the clock (a look costs about as
/// much as a few hundred steps).
constexpr int kPasosEntrePlazos = 1000;

/// An SQL identifier in double quotes, the quotes inside it doubled.
std::string identificador(std::string_view nombre) {
    // Example: a"b becomes "a""b", so any table or column name can be put into generated SQL.
    std::string r = "\"";
    for (const char c : nombre) {
        if (c == '"')
            r += '"';
        r += c;
    }
    return r + '"';
}

} // namespace

// LOCKED counts as busy too: both mean another user of the database holds what this one needs, and
// retrying may succeed.
bool ESQLiteError::isBusy() const {
    return code() == SQLITE_BUSY || code() == SQLITE_LOCKED;
}
bool ESQLiteError::isTooBig() const {
    return code() == SQLITE_TOOBIG;
}
bool ESQLiteError::isInterrupted() const {
    return code() == SQLITE_INTERRUPT;
}

// Builds a Spanish predicate meant to follow the database's name; Kind::None gives an empty
// string, as does any value outside the switch.
std::string TableFault::reason() const {
    const std::string t = "\"" + table + "\"";
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Missing:
        return "no tiene la tabla " + t;
    case Kind::NotATable:
        if (detail == "view")
            return t + " es una vista, no una tabla";
        if (detail == "virtual")
            return t + " es una tabla virtual, no una tabla";
        return t + " no es una tabla (es un objeto de tipo \"" + detail + "\")";
    case Kind::ComputedColumn:
        return "la columna \"" + detail + "\" de la tabla " + t + " es calculada";
    case Kind::Trigger:
        if (detail.empty())
            return "la tabla " + t + " tiene un disparador";
        return "la tabla " + t + " tiene el disparador \"" + detail + "\"";
    }
    return {};
}

// statementIndex counts from 1 and includes the failing statement, e.g. "La instrucción 3 del
// script falló: <reason>" followed by a line with its text.
EScriptError::EScriptError(int code, int extendedCode, int statementIndex, std::string statement,
                           const std::string& reason)
    : ESQLiteError(code, extendedCode,
                   "La instrucción " + std::to_string(statementIndex) +
                       " del script falló: " + reason + "\n" + statement),
      FIndex(statementIndex), FStatement(std::move(statement)), FReason(reason) {}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database() = default;
Database::Database(const QString& path, const OpenOptions& options) {
    open(path, options);
}
Database::~Database() {
    close();
}
Database::Database(Database&&) noexcept = default;
// Closes this connection first, finalizing its statements, before taking the other's Impl;
// self-assignment is a no-op.
Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        d = std::move(other.d);
    }
    return *this;
}

// The new connection is built in a local Impl and stored in d only at the end, so a failed open
// leaves this Database closed. SQLITE_OPEN_NOMUTEX means the connection must be used by one thread
// at a time.
void Database::open(const QString& path, const OpenOptions& options) {
    close();
    auto impl = std::make_shared<Impl>();
    impl->path = path;
    const QByteArray file = path.toUtf8();
    int flags = SQLITE_OPEN_NOMUTEX;
    bool created = false;
    switch (options.mode) {
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadWriteCreate: {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        // Create the file ourselves so that it gets the requested mode, not the umask's.
        const int fd =
            ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.createMode);
        if (fd >= 0) {
            ::close(fd);
            created = true;
        }
        break;
    }
    }
    // SQLite may hand back a connection even when opening fails; it is closed before the exception
    // so it does not leak.
    const int rc = sqlite3_open_v2(file.constData(), &impl->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = impl->db ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc);
        const int ext = impl->db ? sqlite3_extended_errcode(impl->db) : rc;
        impl->close();
        if (created)
            ::unlink(file.constData());
        throw ESQLiteError(rc & 0xFF, ext, msg + ": " + path.toStdString());
    }
    // From here on sqlite3_extended_errcode gives codes such as SQLITE_BUSY_SNAPSHOT rather than
    // only the primary ones.
    sqlite3_extended_result_codes(impl->db, 1);
    // Caps the size of any string or blob on this connection; larger values fail with
    // SQLITE_TOOBIG (isTooBig). Zero or less keeps SQLite's own limit.
    if (options.maxValueBytes > 0)
        sqlite3_limit(impl->db, SQLITE_LIMIT_LENGTH, options.maxValueBytes);
    if (options.defensive) {
        // For files made elsewhere: defensive mode blocks direct writes that can corrupt the
        // schema, a schema value of 0 stops views and triggers in the file from calling functions
        // not marked innocuous, and extension loading stays off.
        sqlite3_db_config(impl->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(impl->db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(impl->db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    }
    // Kept so busyTimeout() can report the value SQLite was given.
    impl->busyTimeoutMs = options.busyTimeoutMs;
    sqlite3_busy_timeout(impl->db, options.busyTimeoutMs);
    // SQLite reads the header lazily; read the schema now so a file that is not a database
    // (or is encrypted, or damaged) fails at the open.
    const int vrc =
        sqlite3_exec(impl->db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (vrc != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(impl->db);
        const int ext = sqlite3_extended_errcode(impl->db);
        impl->close();
        if (created)
            ::unlink(file.constData());
        throw ESQLiteError(vrc & 0xFF, ext, msg + ": " + path.toStdString());
    }
    // Only a fully checked connection becomes visible to the other methods.
    d = std::move(impl);
}

void Database::close() noexcept {
    if (d) {
        d->close();
        d.reset();
    }
}

bool Database::isOpen() const {
    return d && d->db;
}
QString Database::path() const {
    return d ? d->path : QString();
}
sqlite3* Database::handle() const {
    return d ? d->db : nullptr;
}

// Throws misuse for a Database that was never opened or has been closed.
static sqlite3* need(const std::shared_ptr<Database::Impl>& d) {
    if (!d || !d->db)
        throw ESQLiteError(SQLITE_MISUSE, SQLITE_MISUSE, "La base de datos no está abierta");
    return d->db;
}

void Database::setBusyTimeout(int ms) {
    check(need(d), sqlite3_busy_timeout(need(d), ms));
    // Stored only after SQLite accepted the value.
    d->busyTimeoutMs = ms;
}
int Database::busyTimeout() const {
    return d ? d->busyTimeoutMs : 0;
}

// Replaces any earlier deadline. Example: a budget of 200 ms ends work once this thread has spent
// 200 ms more CPU time; time spent waiting on a lock or the disk does not count.
void Database::setDeadline(std::chrono::milliseconds budget) {
    sqlite3* db = need(d);
    d->hasDeadline = true;
    d->deadline = Impl::tiempoDeTrabajo() + budget;
    sqlite3_progress_handler(db, kPasosEntrePlazos, revisarPlazo, d.get());
}

// A no-op on a closed database, so it can run in cleanup paths.
void Database::clearDeadline() {
    if (!d || !d->db)
        return;
    d->hasDeadline = false;
    sqlite3_progress_handler(d->db, 0, nullptr, nullptr);
}

bool Database::deadlinePassed() const {
    return d && d->deadlinePassed();
}

// Reports the first problem found, in this order: missing, not a table, computed column, trigger;
// a plain table gives Kind::None.
TableFault Database::checkPlainTable(std::string_view name) {
    TableFault fault;
    fault.table = std::string(name);
    // The kind of object SQLite built from the schema's text, not what the schema table's own
    // "type" column says (a file made elsewhere can put anything there).
    std::string nombre;
    {
        Statement st =
            prepare("select type, name from pragma_table_list(?1) where schema = 'main'");
        st.bind(1, name);
        if (!st.step()) {
            fault.kind = TableFault::Kind::Missing;
            return fault;
        }
        const std::string tipo = st.getString(0);
        // The stored spelling of the name is used from here on, since the lookup by the given name
        // may have matched another letter case.
        nombre = st.getString(1);
        if (tipo != "table") {
            fault.kind = TableFault::Kind::NotATable;
            fault.detail = tipo;
            return fault;
        }
    }
    std::vector<std::string> columnas;
    {
        Statement st = prepare("select name, hidden from pragma_table_xinfo(?1, 'main')");
        st.bind(1, nombre);
        while (st.step()) {
            if (st.getInt64(1) != 0) {
                fault.kind = TableFault::Kind::ComputedColumn;
                fault.detail = st.getString(0);
                return fault;
            }
            columnas.push_back(st.getString(0));
        }
    }
    // A trigger shows as a sub-program in the compiled form of a write to the table: an insert,
    // an update of every column (which wakes "update of" triggers too) and a delete.
    const std::string tabla = identificador(nombre);
    // Each statement is only compiled by explain, never run, so no row changes while probing.
    std::string actualizar = "explain update " + tabla + " set ";
    for (size_t i = 0; i < columnas.size(); ++i)
        actualizar += (i ? ", " : "") + identificador(columnas[i]) + " = null";
    bool disparador = false;
    // Column 1 of an explain row is the opcode; a "Program" opcode runs a trigger's sub-program.
    // The loop stops at the first one found.
    for (const std::string& sql : {"explain insert into " + tabla + " default values", actualizar,
                                   "explain delete from " + tabla}) {
        if (disparador || (columnas.empty() && sql == actualizar))
            continue;
        Statement st = prepare(sql);
        while (!disparador && st.step())
            disparador = st.getTextView(1) == "Program";
    }
    if (disparador) {
        fault.kind = TableFault::Kind::Trigger;
        // A trigger found by explain may not be listed in the main schema's sqlite_master (a temp
        // trigger, for one); detail then stays empty and reason() names no trigger.
        Statement st = prepare("select name from sqlite_master where type = 'trigger' and "
                               "tbl_name = ?1 collate nocase order by name limit 1");
        st.bind(1, nombre);
        if (st.step())
            fault.detail = st.getString(0);
    }
    return fault;
}

// Runs every statement in sql, discarding rows; the deadline is checked once before starting and
// afterwards only by the progress handler.
void Database::exec(std::string_view sql) {
    sqlite3* db = need(d);
    if (d->deadlinePassed())
        raiseDeadline();
    const std::string text(sql);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw ESQLiteError(rc & 0xFF, sqlite3_extended_errcode(db), msg);
    }
}

// Only the first statement in sql is compiled; any text after it is not run. Text holding only
// blanks or comments gives no statement and a misuse error.
Statement Database::prepare(std::string_view sql) {
    sqlite3* db = need(d);
    auto impl = std::make_shared<Statement::Impl>();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &impl->stmt, &tail);
    if (rc != SQLITE_OK)
        raise(db, rc);
    if (!impl->stmt)
        throw ESQLiteError(SQLITE_MISUSE, SQLITE_MISUSE, "La instrucción SQL está vacía");
    impl->conn = d.get();
    d->live.insert(impl.get());
    return Statement(std::move(impl));
}

// An upper bound on the rows: a row takes at least a few bytes of the file or its WAL. Example: a
// 4096-byte file without a WAL gives 1025. In-memory or unnamed databases give no bound; files
// that cannot be read count as 0 bytes.
int64_t Database::rowsAtMost() const {
    if (!d || d->path.isEmpty() || d->path == QLatin1String(":memory:"))
        return std::numeric_limits<int64_t>::max();
    int64_t bytes = 0;
    for (const char* extra : {"", "-wal"}) {
        struct stat st {};
        if (::stat(QFile::encodeName(d->path + QLatin1String(extra)).constData(), &st) == 0)
            bytes += int64_t(st.st_size);
    }
    return bytes / 4 + 1;
}

int64_t Database::lastInsertRowid() const {
    return sqlite3_last_insert_rowid(need(d));
}
int Database::changes() const {
    return sqlite3_changes(need(d));
}
bool Database::inTransaction() const {
    return d && d->db && !sqlite3_get_autocommit(d->db);
}

// Matches the name without regard to letter case and reads the schema table's type column as
// stored, unlike checkPlainTable.
bool Database::tableExists(std::string_view name) {
    Statement st = prepare("select 1 from sqlite_master where type = 'table' and name = ?1 "
                           "collate nocase");
    st.bind(1, name);
    return st.step();
}

// Strips a UTF-8 byte order mark, then compiles and runs the statements one at a time, discarding
// rows, and returns how many ran. Statements before a failing one stay applied. Example: "create
// table t(a); insert into t values(1);" returns 2 and reports progress (18, 43) then (43, 43).
int Database::runScript(std::string_view script,
                        const std::function<void(size_t, size_t)>& progress) {
    sqlite3* db = need(d);
    if (script.size() >= 3 && script.substr(0, 3) == "\xEF\xBB\xBF")
        script.remove_prefix(3);
    const std::string text(script);
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const char* p = begin;
    int index = 0;
    while (p < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, p, int(end - p), &stmt, &tail);
        if (rc != SQLITE_OK) {
            ++index;
            const std::string reason = sqlite3_errmsg(db);
            // The failing statement runs up to the next ';' (prepare cannot tell its end).
            const char* semi = p;
            while (semi < end && *semi != ';')
                ++semi;
            std::string stmtText(p, semi);
            throw EScriptError(
                rc & 0xFF, sqlite3_extended_errcode(db), index,
                std::string(QString::fromStdString(stmtText).trimmed().toStdString()), reason);
        }
        // tail points past the skipped text, so the loop still advances.
        if (!stmt) { // only blanks or comments were left
            p = tail;
            continue;
        }
        ++index;
        int src;
        while ((src = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (src != SQLITE_DONE) {
            const std::string reason = sqlite3_errmsg(db);
            const int ext = sqlite3_extended_errcode(db);
            // The text from p may start with blanks or comments left after the previous statement;
            // trailing semicolons and spaces are cut, and trimmed() removes the leading blanks.
            std::string stmtText(p, tail);
            while (!stmtText.empty() && (stmtText.back() == ';' ||
                                         std::isspace(static_cast<unsigned char>(stmtText.back()))))
                stmtText.pop_back();
            sqlite3_finalize(stmt);
            throw EScriptError(src & 0xFF, ext, index,
                               QString::fromStdString(stmtText).trimmed().toStdString(), reason);
        }
        sqlite3_finalize(stmt);
        p = tail;
        if (progress)
            progress(size_t(p - begin), text.size());
    }
    return index;
}

// Reads the whole file at once; a file that cannot be opened gives SQLITE_CANTOPEN with Qt's
// reason.
int Database::runScriptFile(const QString& fileName,
                            const std::function<void(size_t, size_t)>& progress) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ESQLiteError(SQLITE_CANTOPEN, SQLITE_CANTOPEN,
                           "No se pudo leer el script " + fileName.toStdString() + ": " +
                               f.errorString().toStdString());
    const QByteArray bytes = f.readAll();
    return runScript(std::string_view(bytes.constData(), size_t(bytes.size())), progress);
}

// ---------------------------------------------------------------------------------------------
// Statement

Statement::Statement() = default;
Statement::Statement(std::shared_ptr<Impl> impl) : d(std::move(impl)) {}
Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

// Throws misuse for a default-constructed statement or one whose connection has closed.
static sqlite3_stmt* need(const std::shared_ptr<Statement::Impl>& d) {
    if (!d || !d->stmt)
        throw ESQLiteError(SQLITE_MISUSE, SQLITE_MISUSE,
                           "La instrucción ya no es válida (la conexión se cerró)");
    return d->stmt;
}

// Bind errors such as SQLITE_RANGE for an index outside the statement's parameters are read from
// the statement's connection.
static void checkBind(sqlite3_stmt* s, int rc) {
    if (rc != SQLITE_OK)
        raise(sqlite3_db_handle(s), rc);
}

Statement& Statement::bind(int i, std::nullptr_t) {
    checkBind(need(d), sqlite3_bind_null(need(d), i));
    return *this;
}
Statement& Statement::bind(int i, int v) {
    return bind(i, int64_t(v));
}
Statement& Statement::bind(int i, int64_t v) {
    checkBind(need(d), sqlite3_bind_int64(need(d), i, v));
    return *this;
}
Statement& Statement::bind(int i, bool v) {
    return bind(i, int64_t(v ? 1 : 0));
}
Statement& Statement::bind(int i, double v) {
    checkBind(need(d), sqlite3_bind_double(need(d), i, v));
    return *this;
}
Statement& Statement::bind(int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so v may be released right after the call.
    checkBind(need(d),
              sqlite3_bind_text64(need(d), i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}
Statement& Statement::bind(int i, const QString& v) {
    // A null QString binds SQL NULL, an empty one binds ''.
    if (v.isNull())
        return bind(i, nullptr);
    const QByteArray u = v.toUtf8();
    return bind(i, std::string_view(u.constData(), size_t(u.size())));
}
Statement& Statement::bindBlob(int i, const QByteArray& v) {
    checkBind(need(d), sqlite3_bind_blob64(need(d), i, v.constData(), sqlite3_uint64(v.size()),
                                           SQLITE_TRANSIENT));
    return *this;
}
// Returns 0 when the statement has no parameter of that name.
int Statement::parameterIndex(const char* name) const {
    return sqlite3_bind_parameter_index(need(d), name);
}

// Returns true for a row and false when done. On any error, and on a passed deadline, the
// statement is reset first so it can be stepped again; a stop by the progress handler comes out
// here as SQLITE_INTERRUPT.
bool Statement::step() {
    sqlite3_stmt* s = need(d);
    if (d->conn && d->conn->deadlinePassed()) {
        sqlite3_reset(s);
        raiseDeadline();
    }
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3* db = sqlite3_db_handle(s);
    const std::string msg = sqlite3_errmsg(db);
    const int ext = sqlite3_extended_errcode(db);
    sqlite3_reset(s);
    throw ESQLiteError(rc & 0xFF, ext, msg);
}

void Statement::execute() {
    while (step()) {
    }
}
void Statement::reset() {
    sqlite3_reset(need(d));
}
void Statement::clearBindings() {
    sqlite3_clear_bindings(need(d));
}

int Statement::columnCount() const {
    return sqlite3_column_count(need(d));
}
QString Statement::columnName(int c) const {
    return QString::fromUtf8(sqlite3_column_name(need(d), c));
}
int Statement::columnType(int c) const {
    return sqlite3_column_type(need(d), c);
}
bool Statement::isNull(int c) const {
    return columnType(c) == SQLITE_NULL;
}
int64_t Statement::getInt64(int c) const {
    return sqlite3_column_int64(need(d), c);
}
double Statement::getDouble(int c) const {
    return sqlite3_column_double(need(d), c);
}
// The view stays valid only until the next step, reset or conversion of this column; NULL gives an
// empty view. Text is read before its byte count, the order SQLite asks for.
std::string_view Statement::getTextView(int c) const {
    sqlite3_stmt* s = need(d);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    if (!p)
        return {};
    return std::string_view(p, size_t(sqlite3_column_bytes(s, c)));
}
// Keeps NULL (a null QString) apart from empty text (an empty, non-null QString).
QString Statement::getText(int c) const {
    if (isNull(c))
        return QString();
    const std::string_view v = getTextView(c);
    if (v.empty())
        return QString(""); // an empty text is not NULL
    return DecodificarTexto(v);
}
QByteArray Statement::getBlob(int c) const {
    sqlite3_stmt* s = need(d);
    const void* p = sqlite3_column_blob(s, c);
    // Reads the raw bytes of any column type; text comes back undecoded.
    return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s, c));
}
std::optional<int64_t> Statement::getOptInt64(int c) const {
    if (isNull(c))
        return std::nullopt;
    return getInt64(c);
}
bool Statement::isValid() const {
    return d && d->stmt;
}
sqlite3_stmt* Statement::handle() const {
    return d ? d->stmt : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Database& db, Kind kind) : FDb(db), FActive(false) {
    // FActive becomes true only after begin succeeds; if begin throws, no object exists and no
    // destructor runs.
    switch (kind) {
    case Kind::Deferred:
        db.exec("begin deferred");
        break;
    case Kind::Immediate:
        db.exec("begin immediate");
        break;
    case Kind::Exclusive:
        db.exec("begin exclusive");
        break;
    }
    FActive = true;
}

// Any transaction not committed is rolled back when the object goes out of scope, including during
// exception unwinding.
Transaction::~Transaction() {
    rollback();
}

// If commit throws, FActive stays true, so the destructor still rolls back.
void Transaction::commit() {
    if (!FActive)
        return;
    FDb.exec("commit");
    FActive = false;
}

// Clears FActive first, and checks inTransaction because SQLite can already have rolled back on
// its own after some errors; rollback errors are ignored to keep this noexcept.
void Transaction::rollback() noexcept {
    if (!FActive)
        return;
    FActive = false;
    if (FDb.isOpen() && FDb.inTransaction())
        sqlite3_exec(FDb.handle(), "rollback", nullptr, nullptr, nullptr);
}

} // namespace sqlite
