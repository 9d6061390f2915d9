#include <QDateTime>
#include <QSqlQuery>

#include "common/Schema.h"
#include "common/Sql.h"
#include "support/DbFixture.h"

using SchemaTest = DbTest;

TEST_F(SchemaTest, FreshDatabaseHasEveryStepApplied)
{
    EXPECT_EQ(Schema::version(db()), Schema::steps().size());
    EXPECT_GE(Schema::steps().size(), 2);
    for (const char* t : {"员工档案", "岗位员工new", "岗位信息new", "职能部门new", "岗位类别", "职能部门类别", "岗位权限设置",
                          "GroupPrivilege", "专项审核权限表", "设置管理处", "SETUPSFXM", "事务记录", "车型", "车库名",
                          "车库临停计费标准"})
        EXPECT_TRUE(db().tables().contains(QString::fromUtf8(t))) << t;
}

TEST_F(SchemaTest, UpgradeIsIdempotent)
{
    Schema::upgrade(db());
    EXPECT_EQ(Schema::version(db()), Schema::steps().size());
}

TEST_F(SchemaTest, DemoDataLoadsIntoAFreshDatabase)
{
    exec("DELETE FROM 职能部门类别");
    exec("DELETE FROM 岗位类别");
    Schema::loadDemo(db());
    for (const char* t : {"员工档案", "岗位员工new", "GroupPrivilege", "设置管理处", "SETUPSFXM"})
        EXPECT_GT(scalar(QString("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(t))).toInt(), 0) << t;
}

TEST_F(SchemaTest, SqliteGetsLenAndGetDate)
{
    EXPECT_EQ(scalar("SELECT LEN('ab  ')").toInt(), 2);
    EXPECT_EQ(scalar("SELECT LEN('')").toInt(), 0);
    EXPECT_TRUE(scalar("SELECT LEN(NULL)").isNull());
    const QDateTime now = scalar("SELECT GETDATE()").toDateTime();
    EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(SchemaTest, ServerTextComparisonIgnoresCaseAndTrailingBlanks)
{
    exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('ab01  ', 'x')");
    const QString sql = "SELECT XM FROM SETUPSFXM WHERE DH = ?";
    EXPECT_EQ(Sql::scalar(db(), sql, {Sql::code("AB01")}).toString(), "x");
    EXPECT_FALSE(Sql::scalar(db(), sql, {Sql::code(" AB01")}).isValid());
}

TEST_F(SchemaTest, TransactionRollsBackUnlessCommitted)
{
    {
        Sql::Transaction tx(db());
        exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', 'a')");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SETUPSFXM").toInt(), 0);
    try {
        Sql::Transaction tx(db());
        Sql::exec(db(), "INSERT INTO SETUPSFXM (DH, XM) VALUES ('01', 'a')");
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
    const QStringList s = Schema::splitStatements("-- note\nCREATE TABLE a (x TEXT);\n\nINSERT INTO a VALUES ('a;b');\nSELECT 1");
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[1], "INSERT INTO a VALUES ('a;b')");
}
