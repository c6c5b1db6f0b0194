/*
 * Exercises the sqlite wrapper against real files in a per-test temporary folder: opening with and
 * without create, file permissions, bound and typed values, text decoding, transactions, busy
 * locks, closing with live statements, scripts, the per-value size limit, deadlines and the
 * plain-table check. Only createDb passes ReadWriteCreate, so every other open uses default
 * options, which never create a file. Several tests open a second connection on the same file,
 * either to hold a lock or to write what another program would write, and then read it back
 * through the default connection.
 */
#include "platform/uSQLite.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

using namespace sqlite;

namespace {

// Each test gets a new fixture, so the folder and every file in it are new for each test.
class SQLiteTest : public ::testing::Test {
protected:
    // Removed with the fixture when the test ends, so no file is shared between tests.
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(name); }
    // The only open in this file that may create the database; reopening the same path with
    // Database(file(...)) needs the file to exist already.
    Database createDb(const char* name) {
        OpenOptions o;
        o.mode = OpenMode::ReadWriteCreate;
        return Database(file(name), o);
    }
};

TEST_F(SQLiteTest, OpeningWithoutCreateNeverMakesAFile) {
    // With default options a missing file throws instead of becoming a new empty database, and the
    // next check shows that nothing was left on disk either.
    EXPECT_THROW(Database(file("falta.sdb")), ESQLiteError);
    EXPECT_FALSE(QFileInfo::exists(file("falta.sdb")));
}

TEST_F(SQLiteTest, CreatedFileIsPrivateToTheUser) {
    Database db = createDb("nueva.sdb");
    db.exec("create table t(a)");
    struct stat st {};
    ASSERT_EQ(::stat(file("nueva.sdb").toUtf8().constData(), &st), 0);
    // Only the owner's read and write bits may be set: 0600 leaves nothing for the group or for
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SQLiteTest, FileThatIsNotADatabaseFailsAtOpen) {
    // The 30-byte phrase repeated 200 times gives 6000 bytes, which is more than a whole database
    // header, so the open fails on the content and not on a short file.
    ASSERT_TRUE(testsupport::WriteFile(file("texto.sdb"),
                                       QByteArray("esto no es una base de datos, ").repeated(200)));
    try {
        Database db(file("texto.sdb"));
        FAIL() << "opened a text file";
    } catch (const ESQLiteError& e) {
        // The error keeps the SQLite result code, so a caller can tell a file that is not a
        // database from other failures.
        EXPECT_EQ(e.code(), SQLITE_NOTADB);
        EXPECT_EQ(e.className(), "ESQLiteError");
    }
    // The file is left as it was.
    EXPECT_EQ(testsupport::ReadFile(file("texto.sdb")).size(), 30 * 200);
}

TEST_F(SQLiteTest, BoundParametersAndTypedReadsKeepNullDistinct) {
    Database db = createDb("t.sdb");
    db.exec("create table t(i integer, r real, s text, b blob)");
    Statement ins = db.prepare("insert into t values (?1, ?2, ?3, ?4)");
    // bind returns the statement, so calls chain. 1 << 40 only fits in 64 bits, and the quoted
    // text is stored as a value, never run as SQL.
    ins.bind(1, int64_t(1) << 40).bind(2, 2.5).bind(3, QString("año'; drop table t; --"));
    ins.bindBlob(4, QByteArray("\0\1\2", 3));
    ins.execute();
    // reset alone keeps the old values; clearBindings sets every parameter back to NULL, so the
    // second row has NULL in i, r and b and only s is set.
    ins.reset();
    ins.clearBindings();
    // An empty QString must be stored as an empty text, which the reads of column 2 below tell
    // apart from NULL.
    ins.bind(3, QString("")); // empty, not NULL
    ins.execute();

    Statement sel = db.prepare("select i, r, s, b from t order by rowid");
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.getInt64(0), int64_t(1) << 40);
    EXPECT_DOUBLE_EQ(sel.getDouble(1), 2.5);
    EXPECT_EQ(sel.getText(2), QString("año'; drop table t; --"));
    EXPECT_EQ(sel.getBlob(3), QByteArray("\0\1\2", 3));
    ASSERT_TRUE(sel.step());
    // Row 2: column 0 is NULL, so the optional read is empty and getText gives a null QString,
    // while column 2 is non-null but empty.
    EXPECT_TRUE(sel.isNull(0));
    EXPECT_FALSE(sel.getOptInt64(0).has_value());
    EXPECT_TRUE(sel.getText(0).isNull());
    EXPECT_FALSE(sel.isNull(2));
    EXPECT_FALSE(sel.getText(2).isNull());
    EXPECT_TRUE(sel.getText(2).isEmpty());
    EXPECT_FALSE(sel.step());
}

TEST_F(SQLiteTest, TextThatIsNotUtf8IsReadAsWindows1252) {
    Database db = createDb("t.sdb");
    db.exec("create table t(s text)");
    // The cast stores the bytes as text without any check of their encoding; the assertions below
    // give the text getText must return for each row.
    db.exec("insert into t values (cast(x'4d6f6e7465727265791e' as text))"); // control char
    db.exec("insert into t values (cast(x'4e75f16f2080' as text))");         // "Nuño €" in 1252
    Statement sel = db.prepare("select s from t order by rowid");
    ASSERT_TRUE(sel.step());
    // Valid UTF-8 that contains a control character is kept as it is and is not sent through the
    // fallback.
    EXPECT_EQ(sel.getText(0), QString("Monterrey\x1e"));
    ASSERT_TRUE(sel.step());
    // Bytes that are not valid UTF-8 are decoded as Windows-1252, so the accented letter and the
    // currency sign come back as Unicode.
    EXPECT_EQ(sel.getText(0), QString::fromUtf8("Nuño €"));
}

TEST_F(SQLiteTest, TransactionRollsBackUnlessCommitted) {
    Database db = createDb("t.sdb");
    db.exec("create table t(a)");
    {
        // Leaves its scope without commit, so its insert is rolled back when it is destroyed.
        Transaction tr(db);
        db.exec("insert into t values (1)");
    }
    {
        Transaction tr(db);
        db.exec("insert into t values (2)");
        tr.commit();
    }
    Statement sel = db.prepare("select group_concat(a) from t");
    ASSERT_TRUE(sel.step());
    // Only the committed row is left, so group_concat gives "2" and not "1,2".
    EXPECT_EQ(sel.getString(0), "2");
    // No Transaction object leaves the connection inside a transaction once it is destroyed,
    // committed or not.
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(SQLiteTest, WriteLockOfAnotherConnectionFailsAfterTheBusyTimeout) {
    Database holder = createDb("t.sdb");
    holder.exec("create table t(a)");
    // Immediate takes the write lock at begin, before the insert, so any other writer must wait
    // for it.
    Transaction lock(holder, Transaction::Kind::Immediate);
    holder.exec("insert into t values (1)");

    OpenOptions o;
    // A 50 ms busy timeout keeps the failing wait short.
    o.busyTimeoutMs = 50;
    Database other(file("t.sdb"), o);
    try {
        other.exec("insert into t values (2)");
        FAIL() << "wrote past another connection's lock";
    } catch (const ESQLiteError& e) {
        // isBusy is what the error reports once the wait for the lock has run out.
        EXPECT_TRUE(e.isBusy());
    }
    // Rolling back releases the lock and drops row 1, so the third insert succeeds and "3" is the
    // only value left.
    lock.rollback();
    other.exec("insert into t values (3)");
    Statement sel = other.prepare("select group_concat(a) from t");
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.getString(0), "3");
}

TEST_F(SQLiteTest, ClosingFinalizesLiveStatementsSoTheFileIsReleased) {
    Database db = createDb("t.sdb");
    // exec runs every statement of a text separated by semicolons.
    db.exec("create table t(a); insert into t values (1), (2)");
    Statement sel = db.prepare("select a from t");
    ASSERT_TRUE(sel.step()); // a read in progress
    // close finalizes the statement that is still in the middle of its rows, instead of failing
    // because a statement is live.
    db.close();
    EXPECT_FALSE(sel.isValid());
    // The finalized statement is marked invalid, and stepping it throws.
    EXPECT_THROW(sel.step(), ESQLiteError);
    // Nothing holds the file: another connection can take an exclusive lock at once.
    OpenOptions o;
    // With a zero busy timeout any lock still held would make the exclusive begin fail at once.
    o.busyTimeoutMs = 0;
    Database other(file("t.sdb"), o);
    EXPECT_NO_THROW(other.exec("begin exclusive; commit"));
}

TEST_F(SQLiteTest, ScriptStopsAtTheFirstFailingStatementAndSaysWhich) {
    Database db = createDb("t.sdb");
    // A UTF-8 byte order mark and a comment line come first; the statements are counted from 1, so
    // the insert into the missing table is the third.
    const QByteArray script = "\xEF\xBB\xBF-- creación\n"
                              "create table a(x);\n"
                              "insert into a values ('ñ');\n"
                              "insert into nada values (1);\n"
                              "create table b(y);\n";
    try {
        db.runScript(std::string_view(script.constData(), size_t(script.size())));
        FAIL() << "the script did not fail";
    } catch (const EScriptError& e) {
        EXPECT_EQ(e.statementIndex(), 3);
        // The statement is reported without its trailing semicolon and newline.
        EXPECT_EQ(e.statement(), "insert into nada values (1)");
        EXPECT_NE(e.reason().find("no such table: nada"), std::string::npos) << e.reason();
    }
    // The two statements before the failure stay applied and nothing after it runs: a exists, b
    // does not.
    EXPECT_TRUE(db.tableExists("a"));
    EXPECT_FALSE(db.tableExists("b"));
}

TEST_F(SQLiteTest, ScriptFileRunsEveryStatementAndReportsProgress) {
    Database db = createDb("t.sdb");
    const QString path = file("s.sql");
    // The blank line and the trailing comment are not statements, and the semicolon inside the
    // trigger body does not split it: three statements in all.
    ASSERT_TRUE(testsupport::WriteFile(path, "create table a(x);\n\n"
                                             "create trigger tr after insert on a begin "
                                             "update a set x = x + 1; end;\n"
                                             "insert into a values (1); -- fin\n"));
    std::vector<size_t> steps;
    size_t total = 0;
    // The callback gets the work done and the total after each statement; done only grows and
    // never passes total.
    EXPECT_EQ(db.runScriptFile(path,
                               [&](size_t done, size_t all) {
                                   steps.push_back(done);
                                   total = all;
                               }),
              3);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_LE(steps.back(), total);
    Statement sel = db.prepare("select x from a");
    ASSERT_TRUE(sel.step());
    // The trigger fired on the insert, turning 1 into 2.
    EXPECT_EQ(sel.getInt(0), 2);
    // A script file that does not exist throws.
    EXPECT_THROW(db.runScriptFile(file("no-existe.sql")), ESQLiteError);
}

TEST_F(SQLiteTest, SyntaxErrorInAScriptNamesTheStatement) {
    Database db = createDb("t.sdb");
    try {
        // The misspelled keyword fails when the second statement is prepared, so the index is 2
        // and the text names that statement alone.
        db.runScript("create table a(x); create tabel b(y); create table c(z);");
        FAIL();
    } catch (const EScriptError& e) {
        EXPECT_EQ(e.statementIndex(), 2);
        EXPECT_EQ(e.statement(), "create tabel b(y)");
    }
}

// ---------------------------------------------------------------------------------------------
// Files made elsewhere: the size of one value, deadlines, and tables that are what they seem

// No value above the limit reaches memory: not one an expression makes, not one stored in the
// file, not one we bind.
TEST_F(SQLiteTest, NoValueLargerThanTheLimitIsMadeReadOrWritten) {
    // One byte above the limit, used both as a zeroblob size and as a printf width.
    const std::string mas = std::to_string(kMaxValueBytes + 1);
    {
        // Written by a connection without our limit, as another program would.
        OpenOptions sinLimite;
        sinLimite.mode = OpenMode::ReadWriteCreate;
        // This connection writes without the limit, so the file can hold a value the default
        // connection must refuse to read.
        sinLimite.maxValueBytes = 0;
        Database otro(file("grande.sdb"), sinLimite);
        otro.exec("create table t(id integer, v)");
        otro.exec("insert into t values (1, zeroblob(" + mas + "))");
        // A value of exactly kMaxValueBytes, which the default connection must read whole.
        otro.exec("insert into t values (2, zeroblob(" + std::to_string(kMaxValueBytes) + "))");
    }
    // Default options, so kMaxValueBytes applies.
    Database db(file("grande.sdb"));
    // Five ways to meet a value above the limit: three functions that build one, a stored one read
    // back, and a concatenation that grows a value at the limit by one byte.
    for (const std::string& sql :
         {"select zeroblob(" + mas + ")", "select randomblob(" + mas + ")",
          "select printf('%.*c', " + mas + ", 'x')", std::string("select v from t where id = 1"),
          std::string("select v || 'x' from t where id = 2")}) {
        SCOPED_TRACE(sql);
        Statement st = db.prepare(sql);
        try {
            // printf gives NULL where its text would pass the limit.
            ASSERT_TRUE(st.step());
            EXPECT_TRUE(st.isNull(0));
        } catch (const ESQLiteError& e) {
            EXPECT_TRUE(e.isTooBig()) << e.what();
        }
    }
    // A value at the limit is read whole.
    Statement st = db.prepare("select v from t where id = 2");
    ASSERT_TRUE(st.step());
    // A value of exactly kMaxValueBytes passes, so the limit includes its own size.
    EXPECT_EQ(st.getBlob(0).size(), kMaxValueBytes);
    Statement ins = db.prepare("insert into t values (3, ?1)");
    try {
        // The try covers both bind and execute, so the too-big error may come from either of them.
        ins.bindBlob(1, QByteArray(kMaxValueBytes + 1, '\0'));
        ins.execute();
        FAIL() << "wrote a value above the limit";
    } catch (const ESQLiteError& e) {
        EXPECT_TRUE(e.isTooBig()) << e.what();
    }
}

TEST_F(SQLiteTest, DeadlineStopsEndlessWorkAndEveryStatementAfterIt) {
    Database db = createDb("t.sdb");
    db.exec("create table t(a); insert into t values (1)");
    // The recursive query has no stop condition, so it never ends by itself.
    const char* sinFin = "with recursive n(i) as (select 1 union all select i + 1 from n) "
                         "select count(*) from n";
    const auto inicio = std::chrono::steady_clock::now();
    // The deadline is a duration from now; the 30-second check below only makes sure the test
    // cannot hang.
    db.setDeadline(std::chrono::milliseconds(100));
    Statement st = db.prepare(sinFin);
    try {
        st.step();
        FAIL() << "an endless count ended";
    } catch (const ESQLiteError& e) {
        EXPECT_TRUE(e.isInterrupted()) << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(30));
    // Once passed, the deadline stays passed: later statements on this connection fail as well,
    // even short ones.
    EXPECT_TRUE(db.deadlinePassed());
    Statement corta = db.prepare("select a from t");
    EXPECT_THROW(corta.step(), ESQLiteError);
    EXPECT_THROW(db.exec("insert into t values (2)"), ESQLiteError);
    // clearDeadline makes the connection usable again, and the statement prepared while the
    // deadline was passed then steps normally.
    db.clearDeadline();
    ASSERT_TRUE(corta.step());
    EXPECT_EQ(corta.getInt(0), 1);
}

// Waiting for the sender's lock is not work: the deadline moves on by the time waited.
TEST_F(SQLiteTest, TimeWaitingForALockDoesNotCountAgainstTheDeadline) {
    Database db = createDb("t.sdb");
    db.exec("create table t(a)");
    OpenOptions o;
    // 5000 ms is longer than the 600 ms the lock is held, so the insert waits instead of failing
    // busy.
    o.busyTimeoutMs = 5000;
    Database otro(file("t.sdb"), o);
    db.exec("begin immediate");
    // Commits db's transaction after 600 ms, twice otro's 300 ms deadline.
    std::thread liberar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        db.exec("commit");
    });
    otro.setDeadline(std::chrono::milliseconds(300));
    // More than 300 ms pass before the insert completes, yet it succeeds, because the time spent
    // blocked on the lock is added back to the deadline.
    EXPECT_NO_THROW(otro.exec("insert into t values (1)"));
    liberar.join();
    EXPECT_FALSE(otro.deadlinePassed());
}

TEST_F(SQLiteTest, CheckPlainTableSeesWhatTheSchemaMade) {
    Database db = createDb("ajena.sdb");
    // Each table shows one kind of fault checkPlainTable must find; Comentada hides its create
    // trigger behind a comment and a newline.
    db.exec("create table Buena (a text, b integer);"
            "create table Otra (x); create trigger EnOtra after insert on Otra begin select 1; end;"
            "create view Vista as select 1 as a;"
            "create virtual table Virtual using fts4(a);"
            "create table Virtual2 (a, b generated always as (a || 'x') virtual);"
            "create table Guardada (a, b generated always as (upper(a)) stored);"
            "create table AlInsertar (a); create trigger t1 after insert on AlInsertar "
            "begin select 1; end;"
            "create table AlCambiar (a, b); create trigger t2 before update of b on AlCambiar "
            "begin select 1; end;"
            "create table AlBorrar (a); create trigger t3 after delete on AlBorrar "
            "begin select 1; end;"
            "create table Comentada (a); create/**/trigger\n t4 after update on Comentada "
            "begin select 1; end;");
    // Reopened with default options, so the check runs as it would on a file made elsewhere.
    db.close();
    Database leer(file("ajena.sdb"));
    using K = TableFault::Kind;
    struct Caso {
        const char* tabla;
        K falla;
        const char* detalle;
    };
    const Caso casos[] = {{"Buena", K::None, ""},
                          {"BUENA", K::None, ""},
                          {"Otra", K::Trigger, "EnOtra"},
                          {"Falta", K::Missing, ""},
                          {"Vista", K::NotATable, "view"},
                          {"Virtual", K::NotATable, "virtual"},
                          {"Virtual_content", K::NotATable, "shadow"},
                          {"Virtual2", K::ComputedColumn, "b"},
                          {"Guardada", K::ComputedColumn, "b"},
                          {"AlInsertar", K::Trigger, "t1"},
                          {"AlCambiar", K::Trigger, "t2"},
                          {"AlBorrar", K::Trigger, "t3"},
                          {"Comentada", K::Trigger, "t4"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        const TableFault f = leer.checkPlainTable(c.tabla);
        EXPECT_EQ(f.kind, c.falla);
        EXPECT_EQ(f.detail, c.detalle);
        // reason() is empty exactly when kind is None.
        EXPECT_EQ(f.reason().empty(), c.falla == K::None);
    }
    // The reason quotes the table name and says in Spanish what it is instead of a table.
    EXPECT_EQ(leer.checkPlainTable("Vista").reason(), "\"Vista\" es una vista, no una tabla");
}
} // namespace
