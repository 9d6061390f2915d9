/*
 * Checks the SQL texts Dialect builds for SQLite and for SQL Server. The kind comes from a
 * connection's driver name, with QSQLITE giving Sqlite and QODBC giving SqlServer, and each
 * builder takes either a connection or a Kind. Row limits, an insert that hands back its new key,
 * transaction and savepoint statements and a row-locking hint each get their own text per kind.
 */
#include <QSqlDatabase>
#include <gtest/gtest.h>

#include "common/Dialect.h"
#include "platform/Errors.h"
#include "support/QtPrint.h"

using Dialect::Kind;

TEST(Dialect, KindComesFromTheDriver)
{
    {
        // The connections are added but never opened, so the kind is judged from the driver name
        // alone. The inner scope destroys both handles before removeDatabase, which Qt warns about
        // while a handle is still alive.
        const QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "dialect-lite");
        const QSqlDatabase odbc = QSqlDatabase::addDatabase("QODBC", "dialect-odbc");
        EXPECT_EQ(Dialect::kindOf(lite), Dialect::Sqlite);
        EXPECT_TRUE(Dialect::isSqlite(lite));
        EXPECT_EQ(Dialect::kindOf(odbc), Dialect::SqlServer);
        EXPECT_EQ(Dialect::selectTop(odbc, 1, "a FROM t"), "SELECT TOP 1 a FROM t");
        // With no id column given, INSERTED.ID is the column sent out.
        EXPECT_EQ(Dialect::insertReturningId(odbc, "INSERT INTO t (a) VALUES (?)"),
                  "SET NOCOUNT ON; DECLARE @新标识 TABLE (ID BIGINT); INSERT INTO t (a) OUTPUT INSERTED.ID INTO @新标识 (ID) VALUES (?); SELECT ID FROM @新标识");
    }
    QSqlDatabase::removeDatabase("dialect-lite");
    QSqlDatabase::removeDatabase("dialect-odbc");
}

TEST(Dialect, SelectTop)
{
    struct Case {
        Kind kind;
        int n;
        QString rest, sql;
    };
    // SQLite appends LIMIT n. SQL Server puts TOP n after SELECT, or after a leading DISTINCT in
    // any letter case, but only when DISTINCT stands as a whole word, so DISTINCTION is left in
    // place.
    const Case cases[] = {
        {Dialect::Sqlite, 1, "ID FROM 车库名 WHERE 管理处 = ? ORDER BY ID", "SELECT ID FROM 车库名 WHERE 管理处 = ? ORDER BY ID LIMIT 1"},
        {Dialect::SqlServer, 1, "ID FROM 车库名 WHERE 管理处 = ? ORDER BY ID", "SELECT TOP 1 ID FROM 车库名 WHERE 管理处 = ? ORDER BY ID"},
        {Dialect::Sqlite, 20, "DISTINCT a FROM t", "SELECT DISTINCT a FROM t LIMIT 20"},
        {Dialect::SqlServer, 20, "DISTINCT a FROM t", "SELECT DISTINCT TOP 20 a FROM t"},
        {Dialect::SqlServer, 5, "distinct a FROM t", "SELECT distinct TOP 5 a FROM t"},
        {Dialect::SqlServer, 5, "DISTINCTION FROM t", "SELECT TOP 5 DISTINCTION FROM t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialect::selectTop(c.kind, c.n, c.rest), c.sql) << c.rest.toStdString();
}

// On the server the key comes back through a table variable: an OUTPUT
// without INTO is refused on a table with a trigger.
TEST(Dialect, InsertReturnsItsIdFromTheSameBatchOnTheServer)
{
    struct Case {
        QString insert, idColumn, server;
    };
    // On SQLite the text stays as it is: the key is the last insert id.
    const Case cases[] = {
        {"INSERT INTO 车库名 (管理处, 车库编号) VALUES (?, ?)", "ID", "INSERT INTO 车库名 (管理处, 车库编号) OUTPUT INSERTED.ID INTO @新标识 (ID) VALUES (?, ?)"},
        {"insert into 事务记录(代号 ,日期) values(?,?)", "ID", "insert into 事务记录(代号 ,日期) OUTPUT INSERTED.ID INTO @新标识 (ID) values(?,?)"},
        {"INSERT INTO 岗位权限设置 (组代号, 岗位代号) VALUES (?, ?)", "id",
         "INSERT INTO 岗位权限设置 (组代号, 岗位代号) OUTPUT INSERTED.id INTO @新标识 (ID) VALUES (?, ?)"},
        {"INSERT INTO values_log (a) VALUES (?)", "ID", "INSERT INTO values_log (a) OUTPUT INSERTED.ID INTO @新标识 (ID) VALUES (?)"},
        {"INSERT INTO [select] ([values], \"default\") VALUES ('VALUES', ?)", "ID",
         "INSERT INTO [select] ([values], \"default\") OUTPUT INSERTED.ID INTO @新标识 (ID) VALUES ('VALUES', ?)"},
        {"INSERT INTO t VALUES (1)", "ID", "INSERT INTO t OUTPUT INSERTED.ID INTO @新标识 (ID) VALUES (1)"},
        {"INSERT INTO t (a, b) SELECT a, b FROM s WHERE c = 'x'", "ID", "INSERT INTO t (a, b) OUTPUT INSERTED.ID INTO @新标识 (ID) SELECT a, b FROM s WHERE c = 'x'"},
        {"INSERT INTO t DEFAULT VALUES", "ID", "INSERT INTO t OUTPUT INSERTED.ID INTO @新标识 (ID) DEFAULT VALUES"},
        {"  INSERT INTO t ('it''s (', b) VALUES (?, ?)", "ID", "  INSERT INTO t ('it''s (', b) OUTPUT INSERTED.ID INTO @新标识 (ID) VALUES (?, ?)"},
    };
    // OUTPUT goes just before the VALUES, SELECT or DEFAULT VALUES part, in any letter case, and
    // only where the keyword stands outside names and literals: values_log, [values], 'VALUES' and
    // '(' are passed over. Leading blanks and the given case of the id column are kept, while the
    // table variable's column is always ID.
    for (const Case& c : cases) {
        EXPECT_EQ(Dialect::insertReturningId(Dialect::SqlServer, c.insert, c.idColumn),
                  "SET NOCOUNT ON; DECLARE @新标识 TABLE (ID BIGINT); " + c.server + "; SELECT ID FROM @新标识");
        EXPECT_EQ(Dialect::insertReturningId(Dialect::Sqlite, c.insert, c.idColumn), c.insert);
    }
}

TEST(Dialect, InsertReturningIdRefusesWhatIsNoInsert)
{
    // Text that is not an insert, or an insert with no values part, is refused on both kinds, even
    // on SQLite where a valid insert passes unchanged.
    for (const char* sql : {"UPDATE t SET a = 1", "INSERT INTO t (a)", "SELECT 1", ""})
        for (Kind k : {Dialect::Sqlite, Dialect::SqlServer})
            EXPECT_THROW(Dialect::insertReturningId(k, sql), AppError) << sql;
}

TEST(Dialect, TransactionsAndSavepoints)
{
    struct Case {
        Kind kind;
        QString begin, commit, rollback, savepoint;
        QStringList release, rollbackTo;
    };
    // The release and rollback-to texts are lists run in order. SQLite rolls back to the savepoint
    // and then releases it, while the server gets one rollback statement and an empty release
    // list.
    const Case cases[] = {
        {Dialect::Sqlite, "BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT sp1", {"RELEASE SAVEPOINT sp1"},
         {"ROLLBACK TO SAVEPOINT sp1", "RELEASE SAVEPOINT sp1"}},
        {Dialect::SqlServer, "BEGIN TRANSACTION", "COMMIT TRANSACTION", "ROLLBACK TRANSACTION", "SAVE TRANSACTION sp1", {},
         {"ROLLBACK TRANSACTION sp1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind == Dialect::Sqlite ? "sqlite" : "server");
        EXPECT_EQ(Dialect::beginTransaction(c.kind), c.begin);
        EXPECT_EQ(Dialect::commitTransaction(c.kind), c.commit);
        EXPECT_EQ(Dialect::rollbackTransaction(c.kind), c.rollback);
        EXPECT_EQ(Dialect::savepoint(c.kind, "sp1"), c.savepoint);
        EXPECT_EQ(Dialect::releaseSavepoint(c.kind, "sp1"), c.release);
        EXPECT_EQ(Dialect::rollbackToSavepoint(c.kind, "sp1"), c.rollbackTo);
    }
}

TEST(Dialect, LockedReadHoldsTheRowsOnTheServerOnly)
{
    // The server hint keeps the rows read locked until the transaction ends, while SQLite gets an
    // empty string.
    EXPECT_EQ(Dialect::lockedRead(Dialect::SqlServer), " WITH (UPDLOCK, HOLDLOCK)");
    EXPECT_EQ(Dialect::lockedRead(Dialect::Sqlite), "");
}
