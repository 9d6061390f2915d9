/*
 * Checks Schema, which builds and upgrades a SQLite database step by step, along with the SQL
 * behaviour the rest of the code relies on once the steps are applied. DbTest gives each test a
 * fresh database at the latest version. OldDatabaseTest writes a file at version 1 and opens it
 * through OpenDatabase to follow its rows and codes through the upgrade. The other tests cover the
 * added LEN and GETDATE functions, code comparison that ignores case and trailing blanks,
 * Transaction rollback, statement splitting, index use seen through EXPLAIN QUERY PLAN, and two
 * connections upgrading one file at once.
 */
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

#include "common/Schema.h"
#include "common/Sql.h"
#include "shell/Connection.h"
#include "support/DbFixture.h"
#include "support/Seed.h"

using SchemaTest = DbTest;

TEST_F(SchemaTest, FreshDatabaseHasEveryStepApplied)
{
    // A fresh database has run every step, so it ends at latest() and holds the tables of each
    // step.
    EXPECT_EQ(Schema::version(db()), Schema::latest());
    EXPECT_GE(Schema::steps().size(), 2);
    for (const char* t : {"员工档案", "岗位员工new", "岗位信息new", "职能部门new", "岗位类别", "职能部门类别", "岗位权限设置",
                          "GroupPrivilege", "专项审核权限表", "设置管理处", "SETUPSFXM", "事务记录", "车型", "车库名",
                          "车库临停计费标准"})
        EXPECT_TRUE(db().tables().contains(QString::fromUtf8(t))) << t;
}

TEST_F(SchemaTest, UpgradeIsIdempotent)
{
    // A database already at the latest version runs no step, and its version stays the same.
    Schema::upgrade(db());
    EXPECT_EQ(Schema::version(db()), Schema::latest());
}

TEST_F(SchemaTest, DemoDataLoadsIntoAFreshDatabase)
{
    // Both category tables are emptied before loadDemo; the test then checks only that each listed
    // table gained rows.
    exec("DELETE FROM 职能部门类别");
    exec("DELETE FROM 岗位类别");
    Schema::loadDemo(db());
    for (const char* t : {"员工档案", "岗位员工new", "GroupPrivilege", "设置管理处", "SETUPSFXM"})
        EXPECT_GT(scalar(QString("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(t))).toInt(), 0) << t;
}

TEST_F(SchemaTest, SqliteGetsLenAndGetDate)
{
    // LEN ignores trailing blanks, so 'ab  ' counts 2, and it returns NULL for NULL, as the
    // server's LEN does.
    EXPECT_EQ(scalar("SELECT LEN('ab  ')").toInt(), 2);
    EXPECT_EQ(scalar("SELECT LEN('')").toInt(), 0);
    EXPECT_TRUE(scalar("SELECT LEN(NULL)").isNull());
    const QDateTime now = scalar("SELECT GETDATE()").toDateTime();
    // GETDATE gives local time, and five seconds of leeway allows for a slow run.
    EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(SchemaTest, ServerTextComparisonIgnoresCaseAndTrailingBlanks)
{
    exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('ab01  ', 'x')");
    const QString sql = "SELECT XM FROM SETUPSFXM WHERE DH = ?";
    // A value bound through Sql::code matches the stored 'ab01  ' despite its letter case and
    // trailing blanks, but a leading blank still makes it differ.
    EXPECT_EQ(Sql::scalar(db(), sql, {Sql::code("AB01")}).toString(), "x");
    EXPECT_FALSE(Sql::scalar(db(), sql, {Sql::code(" AB01")}).isValid());
}

TEST_F(SchemaTest, TransactionRollsBackUnlessCommitted)
{
    {
        // A Transaction left without commit rolls back when it goes out of scope.
        Sql::Transaction tx(db());
        exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', 'a')");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SETUPSFXM").toInt(), 0);
    try {
        Sql::Transaction tx(db());
        Sql::exec(db(), "INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', 'a')");
        // This insert fails on the key and throws AppError, so commit is skipped and the first
        // insert is undone along with it.
        Sql::exec(db(), "INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', 'b')"); // duplicate key
        tx.commit();
    } catch (const AppError&) {
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SETUPSFXM").toInt(), 0);
    {
        Sql::Transaction tx(db());
        exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', 'a')");
        tx.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SETUPSFXM").toInt(), 1);
}

TEST(SchemaScript, SplitsAtLineEndSemicolons)
{
    // Only a semicolon ending a line splits the text: the one inside 'a;b' stays, the leading
    // comment line makes no statement of its own, and a last statement with no semicolon still
    // counts.
    const QStringList s = Schema::splitStatements("-- note\nCREATE TABLE a (x TEXT);\n\nINSERT INTO a VALUES ('a;b');\nSELECT 1");
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[1], "INSERT INTO a VALUES ('a;b')");
}

namespace {

// A database file left at the first schema version with rows as the suite
// wrote them then: codes in mixed letter case and with trailing blanks.
class OldDatabaseTest : public DbTest {
protected:
    QString oldPath() const { return dir.path() + "/old.db"; }
    // Builds the old file on its own connection name and closes it in an inner scope before
    // removeDatabase, so OpenDatabase later finds no open handle. An ASSERT failing here returns
    // only from this helper, so the calling test carries on.
    void createAtFirstVersion(const QStringList& extraRows = {})
    {
        {
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "old-database");
            old.setDatabaseName(oldPath());
            ASSERT_TRUE(old.open());
            Schema::upgradeTo(old, 1);
            ASSERT_EQ(Schema::version(old), 1);
            ASSERT_FALSE(old.tables().contains("车库名"));
            // Codes differ from the codes that refer to them only by case and trailing blanks, as
            // with 'p01 ' against 'P01' and 'e01  ' against 'E01'. ID 7 is inserted and then
            // deleted, so the file keeps a used key above the remaining row.
            QStringList rows{
                "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01 ', '管理处')",
                "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('g1', '收费员')",
                "INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('e01  ', '张丽', '1234 ')",
                "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES ('d01', '东区管理处', '01')",
                "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('p01 ', '东区收费员', 'D01 ', 'G1', 'E01')",
                "INSERT INTO 岗位员工new (ID, 员工代号, 岗位代号, 主要岗位) VALUES (1, 'E01', 'P01', 1)",
                "INSERT INTO 岗位员工new (ID, 员工代号, 岗位代号, 主要岗位) VALUES (7, 'E02', 'P02', 1)",
                "DELETE FROM 岗位员工new WHERE ID = 7",
                "INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('grp', '车库设置', 1)",
                "INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('GRP ', 'P01', 1)",
                "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) VALUES ('01 ', '东区管理处', 'd01 ')",
                "INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('ab01 ', '月租停车费', '停车收费')",
            };
            // extraRows go in after the base rows, so a test can add a row that clashes with one
            // of them.
            rows << extraRows;
            for (const QString& sql : rows)
                Sql::exec(old, sql);
            old.close();
        }
        QSqlDatabase::removeDatabase("old-database");
    }
};

} // namespace

TEST_F(OldDatabaseTest, OpeningMovesItToTheCurrentVersionKeepingItsRows)
{
    createAtFirstVersion();
    // OpenDatabase upgrades the file it opens, here from version 1 to latest().
    ASSERT_TRUE(OpenDatabase("", "", oldPath(), ""));
    EXPECT_EQ(Schema::version(db()), Schema::latest());
    EXPECT_TRUE(db().tables().contains("车库名"));

    // Trailing blanks are cut from the codes and from 帐号密码 while their letter case is kept: 'e01
    // ' becomes e01, and 'D01 ' becomes D01.
    EXPECT_EQ(rows("SELECT '[' || 工号 || ']', 姓名, '[' || 帐号密码 || ']' FROM 员工档案"), QStringList({"[e01]|张丽|[1234]"}));
    EXPECT_EQ(rows("SELECT '[' || 岗位代号 || ']', 岗位名称, '[' || 职能部门代号 || ']' FROM 岗位信息new"),
              QStringList({"[p01]|东区收费员|[D01]"}));
    EXPECT_EQ(rows("SELECT ID, 员工代号, 岗位代号 FROM 岗位员工new"), QStringList({"1|E01|P01"}));
    EXPECT_EQ(rows("SELECT GYD_DH, GYD_Name, 对应部门代号 FROM 设置管理处"), QStringList({"01|东区管理处|d01"}));

    // The codes now match as the server matches them.
    struct Lookup {
        const char* sql;
        QString bound;
    };
    // Each lookup binds a code, or joins columns, that differ from the stored text in case or
    // trailing blanks, and expects exactly one match.
    const Lookup lookups[] = {
        {"SELECT COUNT(*) FROM 员工档案 WHERE 工号 = ?", "E01 "},
        {"SELECT COUNT(*) FROM 员工档案 WHERE 帐号密码 = ?", "1234"},
        {"SELECT COUNT(*) FROM 岗位信息new WHERE 岗位代号 = ?", "P01"},
        {"SELECT COUNT(*) FROM 岗位员工new WHERE 员工代号 = ?", "e01"},
        {"SELECT COUNT(*) FROM 设置管理处 WHERE 对应部门代号 = ?", "D01"},
        {"SELECT COUNT(*) FROM SETUPSFXM WHERE DH = ?", "AB01"},
        {"SELECT COUNT(*) FROM 岗位权限设置 p INNER JOIN GroupPrivilege g ON p.组代号 = g.GroupID WHERE p.岗位代号 = ?", "p01 "},
        {"SELECT COUNT(*) FROM 岗位员工new e INNER JOIN 岗位信息new p ON e.岗位代号 = p.岗位代号"
         " INNER JOIN 职能部门new d ON p.职能部门代号 = d.职能部门编号 INNER JOIN 员工档案 s ON e.员工代号 = s.工号 WHERE e.员工代号 = ?",
         "E01"},
    };
    for (const Lookup& l : lookups)
        EXPECT_EQ(scalar(l.sql, {Sql::code(l.bound)}).toInt(), 1) << l.sql;

    // A deleted row's key is not handed out again.
    exec("INSERT INTO 岗位员工new (员工代号, 岗位代号) VALUES ('E03', 'P03')");
    // A MAX(ID) of 8 shows the upgrade carried over the highest key ever used, 7, rather than the
    // highest row left, 1, which would have given 2.
    EXPECT_EQ(scalar("SELECT MAX(ID) FROM 岗位员工new").toInt(), 8);
}

TEST_F(OldDatabaseTest, CodesThatTheServerWouldTakeForOneKeyStopTheCodeStepUntouched)
{
    // 'AB01' and the stored 'ab01 ' become one key once case and trailing blanks are ignored, so
    // the code step must fail.
    createAtFirstVersion({"INSERT INTO SETUPSFXM (DH, XM) VALUES ('AB01', '重复')"});
    EXPECT_FALSE(OpenDatabase("", "", oldPath(), ""));
    // The failure reaches the user as a single message box, which the fixture collects in boxes.
    EXPECT_EQ(boxes.boxes.size(), 1);
    // Each step is all or nothing: the steps before the failing one stay.
    EXPECT_EQ(Schema::version(db()), 2);
    // Both codes, and 'e01  ', stay exactly as written, trailing blanks included, so the failed
    // step changed no row.
    EXPECT_EQ(rows("SELECT DH FROM SETUPSFXM ORDER BY DH"), QStringList({"AB01", "ab01 "}));
    EXPECT_EQ(rows("SELECT 工号 FROM 员工档案"), QStringList({"e01  "}));
}

// The joins of the screens find a space by its key or by the registration it
// holds through an index, not by a scan of the garage or of every space.
TEST_F(SchemaTest, SpaceJoinsUseAnIndex)
{
    struct Case {
        const char* what;
        QString sql;
        QString expected;
    };
    // Each expected text is a piece of the EXPLAIN QUERY PLAN output that names the index and the
    // columns it seeks on; a SCAN in place of the SEARCH would not match.
    const QList<Case> cases = {
        {"receivable candidates",
         "SELECT r.登记ID, s.车位名称 FROM 车位申请登记表 r LEFT JOIN 车位说明表 s ON r.车位编号 = s.车位编号 "
         "AND r.车库编号 = s.车库编号 AND r.管理处 = s.管理处 WHERE r.用户类型 = ? AND r.车库编号 = ? AND r.管理处 = ?",
         "SEARCH s USING INDEX ix_车位说明表_车位 (管理处=? AND 车库编号=? AND 车位编号=?)"},
        {"a space of the map", "SELECT * FROM 车位说明表 WHERE 车位编号 = ? AND Sc = 0 AND 车库编号 = ? AND 管理处 = ? ORDER BY ID",
         "SEARCH 车位说明表 USING INDEX ix_车位说明表_车位 (管理处=? AND 车库编号=? AND 车位编号=?)"},
        {"a garage's spaces", "SELECT ID FROM 车位说明表 WHERE Sc = 0 AND 车库编号 = ? AND 管理处 = ?",
         "SEARCH 车位说明表 USING INDEX ix_车位说明表_车位 (管理处=? AND 车库编号=?)"},
        {"the garage map with its colours",
         "SELECT s.ID, s.车位编号, s.车位名称, c.颜色 FROM 车位说明表 s LEFT JOIN 车位产权类别 c ON c.类别 = s.产权类别 "
         "WHERE s.Sc = 0 AND s.车库编号 = ? AND s.管理处 = ? ORDER BY s.ID",
         "SEARCH s USING INDEX ix_车位说明表_车位 (管理处=? AND 车库编号=?)"},
        {"whitelist sync",
         "SELECT r.登记ID, s.ID, s.车位名称 FROM 车位申请登记表 r LEFT JOIN 车位说明表 s ON s.DJ_ID = r.登记ID "
         "WHERE r.管理处 = ? AND r.车库编号 = ? AND r.上传 = 0",
         "SEARCH s USING INDEX ix_车位说明表_登记 (DJ_ID=?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVariantList params;
        // Every placeholder is bound to "1", since only the plan is looked at, not the rows.
        for (qsizetype i = 0; i < c.sql.count('?'); ++i)
            params << QVariant("1");
        const QStringList plan = rows("EXPLAIN QUERY PLAN " + c.sql, params);
        EXPECT_TRUE(plan.join('\n').contains(c.expected)) << plan.join('\n').toStdString();
    }
}

// Two desks open the same old file at once: the one that waits for the
// write lock finds the steps applied by the other and runs none of them again.
TEST_F(SchemaTest, TwoDesksOpeningAnOldFileTogetherRunEachStepOnce)
{
    // The file is first brought to version 1 on its own connection, so both desks find it at the
    // old version.
    const QString path = dir.path() + "/shared.db";
    {
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "shared-old");
        old.setDatabaseName(path);
        ASSERT_TRUE(old.open());
        Schema::upgradeTo(old, 1);
        old.close();
    }
    QSqlDatabase::removeDatabase("shared-old");

    // The other desk takes the write lock first and moves the file on once
    // this desk waits for the lock (or a long while has passed, which fails
    // the test below).
    std::atomic<bool> locked = false;
    // locked tells this thread that the other thread holds the write lock or has given up; waiting
    // is set by this desk's busy handler once it finds the file locked.
    std::atomic<bool> waiting = false;
    QString otherError;
    std::thread other([&] {
        {
            QSqlDatabase desk = QSqlDatabase::addDatabase("QSQLITE", "desk-b");
            desk.setDatabaseName(path);
            desk.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
            if (desk.open()) {
                try {
                    // The Write transaction holds the write lock across the wait and the upgrade,
                    // so this desk is blocked from its first write.
                    Sql::Transaction hold(desk, Sql::Transaction::Write);
                    locked = true;
                    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    // Spins until this desk reports being blocked, or until twenty seconds pass,
                    // so the upgrade is applied while the other desk waits.
                    while (!waiting && std::chrono::steady_clock::now() < deadline)
                        std::this_thread::yield();
                    Schema::upgrade(desk);
                    // The commit frees the lock, and the waiting desk then reads the version just
                    // written.
                    hold.commit();
                } catch (const AppError& e) {
                    otherError = e.description();
                }
                desk.close();
            }
            // Set again on every path, so the wait below ends even when the open or the
            // transaction failed.
            locked = true;
        }
        QSqlDatabase::removeDatabase("desk-b");
    });
    while (!locked)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QString error;
    {
        QSqlDatabase desk = QSqlDatabase::addDatabase("QSQLITE", "desk-a");
        desk.setDatabaseName(path);
        EXPECT_TRUE(desk.open());
        // Told when it finds the file locked, retrying as a busy time-out
        // would.
        const QVariant handle = desk.driver()->handle();
        // The busy handler needs the raw sqlite3 handle. The EXPECT reports a driver that gives
        // another type, and the if keeps the cast from running on it.
        EXPECT_STREQ(handle.typeName(), "sqlite3*");
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            sqlite3_busy_handler(*static_cast<sqlite3* const*>(handle.constData()),
                                 [](void* flag, int tries) {
                                     static_cast<std::atomic<bool>*>(flag)->store(true);
                                     sqlite3_sleep(1);
                                     return tries < 30000 ? 1 : 0;
                                 },
                                 &waiting);
        try {
            // An AppError here is taken as a step that was run a second time.
            Schema::upgrade(desk);
        } catch (const AppError& e) {
            error = e.description();
        }
        EXPECT_EQ(Schema::version(desk), Schema::latest());
        desk.close();
    }
    QSqlDatabase::removeDatabase("desk-a");
    // Joined before otherError is read, because the thread writes it.
    other.join();
    EXPECT_EQ(otherError, "");
    EXPECT_TRUE(waiting) << "this desk found the file locked";
    EXPECT_EQ(error, "") << "the waiting desk ran a step the other had applied";
}

// The payer indexes of the receivables hold only their own kind of row and
// still serve a lookup by payer.
TEST_F(SchemaTest, ReceivablesAreFoundByPayerThroughTheirOwnIndex)
{
    // plan joins the rows of EXPLAIN QUERY PLAN so that an index name can be found anywhere in the
    // output.
    const auto plan = [&](const QString& sql) { return rows("EXPLAIN QUERY PLAN " + sql).join(" "); };
    EXPECT_TRUE(plan("SELECT ZJ_CNY FROM WYZJ WHERE DJ_ID = 1 AND ZJ_CNY >= '202401'").contains("ix_WYZJ_登记"));
    EXPECT_TRUE(plan("SELECT ZJ_CNY FROM WYZJ WHERE CW_ID = 1 AND ZJ_CNY >= '202401'").contains("ix_WYZJ_产权"));
    // The detail report's join seeks the receipt range within a registration.
    EXPECT_TRUE(plan("SELECT WYZJ.ZJ_JE FROM 车位申请登记表 r INNER JOIN WYZJ ON r.登记ID = WYZJ.DJ_ID "
                     "WHERE r.管理处 = '01' AND WYZJ.ZJ_SKRQ >= '2024-01-01' AND WYZJ.ZJ_SKRQ < '2025-01-01'")
                    .contains("ix_WYZJ_登记_收款 (DJ_ID=? AND ZJ_SKRQ>? AND ZJ_SKRQ<?)"));
    // One receivable is by registration and one by period. INDEXED BY forces each index, and a
    // count of 1 shows that the index holds only one of the two rows.
    Seed::add(db(), Seed::Month{.registration = 1, .month = "202401", .amount = 10});
    Seed::add(db(), Seed::Month{.period = 2, .month = "202401", .item = "0502", .amount = 20});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ INDEXED BY ix_WYZJ_登记 WHERE DJ_ID IS NOT NULL").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ INDEXED BY ix_WYZJ_登记_收款 WHERE DJ_ID IS NOT NULL").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ INDEXED BY ix_WYZJ_产权 WHERE CW_ID IS NOT NULL").toInt(), 1);
}
