/*
 * Tests WriteAuditTrail on a connection whose GETDATE returns a fixed moment far from the
 * workstation's clock. A 日期 of 2001 therefore proves the time came from the database.
 */
#include <QDateTime>
#include <QSqlDriver>
#include <sqlite3.h>

#include "shell/AuditTrail.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"

namespace {

// A database clock far from the workstation's.
void fixedServerClock(sqlite3_context* ctx, int, sqlite3_value**)
{
    // SQLITE_STATIC is valid because the literal lives for the whole program, and -1 makes SQLite
    // read up to the terminating NUL.
    sqlite3_result_text(ctx, "2001-02-03T04:05:06", -1, SQLITE_STATIC);
}

class AuditTrailTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        QVariant v = db().driver()->handle();
        // The type check comes before casting the handle to sqlite3*.
        ASSERT_STREQ(v.typeName(), "sqlite3*");
        sqlite3_create_function(*static_cast<sqlite3**>(v.data()), "GETDATE", 0, SQLITE_UTF8, nullptr, fixedServerClock,
                                nullptr, nullptr);
        LoginState.UserCode = "E001";
    }
};

TEST_F(AuditTrailTest, WritesOneRowWithTheServerTime)
{
    // The apostrophe in the form name must be stored as written.
    WriteAuditTrail("新增记录 ID=12", "车型", "车型'设置");
    EXPECT_EQ(rows("SELECT 代号, 操作, 表名, 窗体 FROM 事务记录"), QStringList{"E001|新增记录 ID=12|车型|车型'设置"});
    const QDateTime when = QDateTime::fromString(scalar("SELECT 日期 FROM 事务记录").toString(), Qt::ISODate);
    EXPECT_EQ(when, QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(AuditTrailTest, FailuresAreSilent)
{
    // Dropping the table makes the insert fail, which must not throw or show a box.
    exec("DROP TABLE 事务记录");
    EXPECT_NO_THROW(WriteAuditTrail("删除 ID=1", "车库名", "车库设置"));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

} // namespace
