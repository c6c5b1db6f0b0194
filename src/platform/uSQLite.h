#pragma once
// A thin RAII layer over the SQLite C API: connections, prepared statements with bound
// parameters, transaction guards and a script runner. Every failure raises ESQLiteError.
//
// Company databases and campaign files may come from elsewhere, and a file's schema decides
// part of what our statements do. Every connection therefore caps the size of one value
// (kMaxValueBytes), a connection can be given a deadline for its work (setDeadline), and
// checkPlainTable tells whether a table of the file is an ordinary table that no view,
// computed column or trigger of the file can turn into unbounded work.
#include "platform/uExcepcion.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

/// An SQLite failure: the result code, the extended code and SQLite's own text.
class ESQLiteError : public ETarvexError {
public:
    ESQLiteError(int code, int extendedCode, const std::string& message)
        : ETarvexError(message), FCode(code), FExtendedCode(extendedCode) {}
    int code() const { return FCode; }
    int extendedCode() const { return FExtendedCode; }
    /// The database was busy or locked by another connection.
    bool isBusy() const;
    /// A value passed the connection's size limit (kMaxValueBytes).
    bool isTooBig() const;
    /// The work was stopped: the connection's deadline passed.
    bool isInterrupted() const;

private:
    int FCode;
    int FExtendedCode;
};

/// A script statement failed: which one (1-based), its text and SQLite's reason.
class EScriptError : public ESQLiteError {
public:
    EScriptError(int code, int extendedCode, int statementIndex, std::string statement,
                 const std::string& reason);
    int statementIndex() const { return FIndex; }
    const std::string& statement() const { return FStatement; }
    const std::string& reason() const { return FReason; }

private:
    int FIndex;
    std::string FStatement;
    std::string FReason;
};

class Statement;

/// The most bytes one text or blob may take on a connection of this program (SQLite's
/// SQLITE_LIMIT_LENGTH). A longer value, stored in a file or made by an expression of its schema,
/// fails with SQLITE_TOOBIG instead of taking the memory. The longest value the program itself
/// writes is a campaign's HTML body, which the message editor keeps under 8 Mi characters.
inline constexpr int kMaxValueBytes = 16 * 1024 * 1024;
/// kMaxValueBytes as the user reads it.
inline constexpr const char* kMaxValueText = "16 MiB";

enum class OpenMode {
    ReadWrite,       ///< the file must exist
    ReadWriteCreate, ///< created when missing
    ReadOnly,
};

struct OpenOptions {
    OpenMode mode = OpenMode::ReadWrite;
    int busyTimeoutMs = 5000;
    /// Defensive flags for files from outside: no writes to the schema through SQL, no
    /// untrusted functions in the schema, no extension loading.
    bool defensive = true;
    /// Unix permission bits of a file created by the open (0600: the files hold passwords).
    int createMode = 0600;
    /// The size limit of one value (see kMaxValueBytes); 0 keeps SQLite's own.
    int maxValueBytes = kMaxValueBytes;
};

/// Why a table of a file cannot be read and written as the ordinary table the program expects.
struct TableFault {
    enum class Kind {
        None,
        Missing,        ///< no table of that name
        NotATable,      ///< a view, a virtual table or another kind of object
        ComputedColumn, ///< a generated (or hidden) column
        Trigger,        ///< a trigger runs on a write to it
    };
    Kind kind = Kind::None;
    std::string table;  ///< the table's name as asked for
    std::string detail; ///< the object's kind, the column or the trigger
    explicit operator bool() const { return kind != Kind::None; }
    /// The reason in Spanish, such as: "Correos" es una vista, no una tabla. Empty for None.
    std::string reason() const;
};

/// One connection. Closing finalizes the statements still alive, then closes the file.
class Database {
public:
    Database();
    Database(const QString& path, const OpenOptions& options = {});
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Opens the file; a file that is not a database fails here, not on first use.
    void open(const QString& path, const OpenOptions& options = {});
    void close() noexcept;
    bool isOpen() const;
    QString path() const;
    sqlite3* handle() const;

    void setBusyTimeout(int ms);
    int busyTimeout() const;

    /// From now on the work of this connection stops once it has used `budget` of processor
    /// time: the statement running then, and every one after it, fails with SQLITE_INTERRUPT
    /// (isInterrupted()). Time spent waiting (for another connection's lock, for the disk, for a
    /// turn on a busy machine) is not counted. The time is that of the thread that sets the
    /// deadline, which is the one that then uses the connection.
    void setDeadline(std::chrono::milliseconds budget);
    void clearDeadline();
    bool deadlinePassed() const;

    /// Whether the table `name` of the main schema (letter case aside) is an ordinary table whose
    /// every column is stored as written and on whose changes no trigger runs. Reads the schema
    /// only (nothing of the file is written); a table that is missing gives Kind::Missing.
    TableFault checkPlainTable(std::string_view name);

    /// Runs program-made SQL that takes no parameters (one or more statements).
    void exec(std::string_view sql);
    Statement prepare(std::string_view sql);

    /// The most rows one table of the file can hold, from the bytes the file (and its
    /// write-ahead log) takes on disk: a row takes at least four of them. What a file says of
    /// itself (its largest rowid) may be anything; this bounds what is reserved for reading it.
    int64_t rowsAtMost() const;

    int64_t lastInsertRowid() const;
    int changes() const;
    bool inTransaction() const;
    bool tableExists(std::string_view name);

    /// Runs a UTF-8 script (a byte-order mark is skipped) statement by statement and stops at
    /// the first failing one. progress(bytesDone, bytesTotal) is called after each statement.
    int runScript(std::string_view script,
                  const std::function<void(size_t, size_t)>& progress = {});
    int runScriptFile(const QString& fileName,
                      const std::function<void(size_t, size_t)>& progress = {});

    struct Impl;

private:
    std::shared_ptr<Impl> d;
    friend class Statement;
};

/// A prepared statement. Parameters are 1-based, columns 0-based (as in SQLite).
class Statement {
public:
    Statement();
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::nullptr_t);
    Statement& bind(int index, int value);
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, bool value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value) {
        return bind(index, std::string_view(value));
    }
    Statement& bind(int index, const QString& value); ///< a null QString binds NULL
    Statement& bindBlob(int index, const QByteArray& value);
    template <class T> Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bind(index, nullptr);
    }
    int parameterIndex(const char* name) const;

    /// Steps once: true when a row is ready, false when done.
    bool step();
    /// Steps until done (for statements without rows).
    void execute();
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int column) const;
    /// SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int columnType(int column) const;
    bool isNull(int column) const;
    int64_t getInt64(int column) const;
    int getInt(int column) const { return int(getInt64(column)); }
    double getDouble(int column) const;
    /// The column as UTF-8 bytes (empty for NULL); valid until the next step or reset.
    std::string_view getTextView(int column) const;
    std::string getString(int column) const { return std::string(getTextView(column)); }
    /// The column as text, UTF-8 or else Windows-1252; NULL gives a null QString.
    QString getText(int column) const;
    QByteArray getBlob(int column) const;
    std::optional<int64_t> getOptInt64(int column) const;

    bool isValid() const;
    sqlite3_stmt* handle() const;

    struct Impl;

private:
    friend class Database;
    explicit Statement(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> d;
};

/// Begins a transaction; rolls it back on destruction unless committed.
class Transaction {
public:
    enum class Kind { Deferred, Immediate, Exclusive };
    explicit Transaction(Database& db, Kind kind = Kind::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback() noexcept;

private:
    Database& FDb;
    bool FActive;
};

} // namespace sqlite
