#include "platform/uSQLite.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

using namespace sqlite;

namespace {

class SQLiteTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(name); }
    Database createDb(const char* name) {
        OpenOptions o;
        o.mode = OpenMode::ReadWriteCreate;
        return Database(file(name), o);
    }
};

TEST_F(SQLiteTest, OpeningWithoutCreateNeverMakesAFile) {
    EXPECT_THROW(Database(file("falta.sdb")), ESQLiteError);
    EXPECT_FALSE(QFileInfo::exists(file("falta.sdb")));
}

TEST_F(SQLiteTest, CreatedFileIsPrivateToTheUser) {
    Database db = createDb("nueva.sdb");
    db.exec("create table t(a)");
    struct stat st {};
    ASSERT_EQ(::stat(file("nueva.sdb").toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SQLiteTest, FileThatIsNotADatabaseFailsAtOpen) {
    ASSERT_TRUE(testsupport::WriteFile(file("texto.sdb"),
                                       QByteArray("esto no es una base de datos, ").repeated(200)));
    try {
        Database db(file("texto.sdb"));
        FAIL() << "opened a text file";
    } catch (const ESQLiteError& e) {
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
    ins.bind(1, int64_t(1) << 40).bind(2, 2.5).bind(3, QString("año'; drop table t; --"));
    ins.bindBlob(4, QByteArray("\0\1\2", 3));
    ins.execute();
    ins.reset();
    ins.clearBindings();
    ins.bind(3, QString("")); // empty, not NULL
    ins.execute();

    Statement sel = db.prepare("select i, r, s, b from t order by rowid");
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.getInt64(0), int64_t(1) << 40);
    EXPECT_DOUBLE_EQ(sel.getDouble(1), 2.5);
    EXPECT_EQ(sel.getText(2), QString("año'; drop table t; --"));
    EXPECT_EQ(sel.getBlob(3), QByteArray("\0\1\2", 3));
    ASSERT_TRUE(sel.step());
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
    db.exec("insert into t values (cast(x'4d6f6e7465727265791e' as text))"); // control char
    db.exec("insert into t values (cast(x'4e75f16f2080' as text))");         // "Nuño €" in 1252
    Statement sel = db.prepare("select s from t order by rowid");
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.getText(0), QString("Monterrey\x1e"));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.getText(0), QString::fromUtf8("Nuño €"));
}

TEST_F(SQLiteTest, TransactionRollsBackUnlessCommitted) {
    Database db = createDb("t.sdb");
    db.exec("create table t(a)");
    {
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
    EXPECT_EQ(sel.getString(0), "2");
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(SQLiteTest, WriteLockOfAnotherConnectionFailsAfterTheBusyTimeout) {
    Database holder = createDb("t.sdb");
    holder.exec("create table t(a)");
    Transaction lock(holder, Transaction::Kind::Immediate);
    holder.exec("insert into t values (1)");

    OpenOptions o;
    o.busyTimeoutMs = 50;
    Database other(file("t.sdb"), o);
    try {
        other.exec("insert into t values (2)");
        FAIL() << "wrote past another connection's lock";
    } catch (const ESQLiteError& e) {
        EXPECT_TRUE(e.isBusy());
    }
    lock.rollback();
    other.exec("insert into t values (3)");
    Statement sel = other.prepare("select group_concat(a) from t");
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.getString(0), "3");
}

TEST_F(SQLiteTest, ClosingFinalizesLiveStatementsSoTheFileIsReleased) {
    Database db = createDb("t.sdb");
    db.exec("create table t(a); insert into t values (1), (2)");
    Statement sel = db.prepare("select a from t");
    ASSERT_TRUE(sel.step()); // a read in progress
    db.close();
    EXPECT_FALSE(sel.isValid());
    EXPECT_THROW(sel.step(), ESQLiteError);
    // Nothing holds the file: another connection can take an exclusive lock at once.
    OpenOptions o;
    o.busyTimeoutMs = 0;
    Database other(file("t.sdb"), o);
    EXPECT_NO_THROW(other.exec("begin exclusive; commit"));
}

TEST_F(SQLiteTest, ScriptStopsAtTheFirstFailingStatementAndSaysWhich) {
    Database db = createDb("t.sdb");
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
        EXPECT_EQ(e.statement(), "insert into nada values (1)");
        EXPECT_NE(e.reason().find("no such table: nada"), std::string::npos) << e.reason();
    }
    EXPECT_TRUE(db.tableExists("a"));
    EXPECT_FALSE(db.tableExists("b"));
}

TEST_F(SQLiteTest, ScriptFileRunsEveryStatementAndReportsProgress) {
    Database db = createDb("t.sdb");
    const QString path = file("s.sql");
    ASSERT_TRUE(testsupport::WriteFile(path, "create table a(x);\n\n"
                                             "create trigger tr after insert on a begin "
                                             "update a set x = x + 1; end;\n"
                                             "insert into a values (1); -- fin\n"));
    std::vector<size_t> steps;
    size_t total = 0;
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
    EXPECT_EQ(sel.getInt(0), 2);
    EXPECT_THROW(db.runScriptFile(file("no-existe.sql")), ESQLiteError);
}

TEST_F(SQLiteTest, SyntaxErrorInAScriptNamesTheStatement) {
    Database db = createDb("t.sdb");
    try {
        db.runScript("create table a(x); create tabel b(y); create table c(z);");
        FAIL();
    } catch (const EScriptError& e) {
        EXPECT_EQ(e.statementIndex(), 2);
        EXPECT_EQ(e.statement(), "create tabel b(y)");
    }
}

} // namespace
