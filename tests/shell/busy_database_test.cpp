// Another desk holding the embedded database's write lock: a write of this
// desk waits for it with the windows painting and a notice counting the
// seconds down, goes on once the lock is free, and is refused in Chinese
// with nothing written when the wait runs out.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "platform/Settings.h"
#include "shell/Connection.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/OtherDesk.h"
#include "support/QtPrint.h"

namespace {

const QString kNotice = QStringLiteral("数据库正被其他收费点占用，请稍候，还剩 ");

class BusyDatabaseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        window.resize(600, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A write of this desk in its own transaction.
    void write()
    {
        Sql::Transaction tx(db(), Sql::Transaction::Write);
        Sql::exec(db(), "INSERT INTO 系统设置表 (名称, 值) VALUES ('试写', '本桌')");
        tx.commit();
    }
    QVariant written() { return scalar("SELECT 值 FROM 系统设置表 WHERE 名称 = '试写'"); }
    QString notice() const
    {
        const auto* text = window.findChild<QLabel*>("ExchangeNoticeText");
        return text && text->isVisibleTo(&window) ? text->text() : QString();
    }

    QWidget window;
};

TEST_F(BusyDatabaseTest, AWriteWaitsForTheOtherDeskWithTheWindowPaintingAndANotice)
{
    OtherDesk desk(dbPath());
    ASSERT_TRUE(desk.holdWriteLock());
    const EventsDuring during;
    QString seen;
    bool released = false;
    const StepInWait release(20, [&] {
        seen = notice();
        released = desk.run("COMMIT");
    });
    EXPECT_NO_THROW(write());
    EXPECT_TRUE(released);
    EXPECT_EQ(during.ran(), EventsDuring::AllInOrder) << "the window's events ran during the wait";
    EXPECT_TRUE(seen.startsWith(kNotice) && seen.endsWith(" 秒")) << seen.toStdString();
    EXPECT_EQ(written().toString(), "本桌");
    EXPECT_EQ(window.findChild<QWidget*>("ExchangeNotice"), nullptr) << "the notice goes with the wait";
}

TEST_F(BusyDatabaseTest, WhenTheWaitRunsOutTheWriteIsRefusedInChineseWithNothingWritten)
{
    Settings::put("Tolvane", "DatabaseBusyWaitMs", "300");
    ReopenDbConnection();
    OtherDesk desk(dbPath());
    ASSERT_TRUE(desk.holdWriteLock());
    QString seen;
    const StepInWait look(20, [&] { seen = notice(); });
    try {
        write();
        ADD_FAILURE() << "written while the other desk held the database";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), Sql::DatabaseBusy);
        EXPECT_EQ(e.description(), "数据库正被其他收费点占用，等待超时，本次处理未记录，请稍后再试");
    }
    EXPECT_TRUE(seen.startsWith(kNotice)) << seen.toStdString();
    EXPECT_FALSE(Sql::Transaction::anyOpen());
    EXPECT_EQ(window.findChild<QWidget*>("ExchangeNotice"), nullptr);
    ASSERT_TRUE(desk.release());
    EXPECT_FALSE(written().isValid());
    EXPECT_NO_THROW(write()) << "the database free again";
}

// While a statement waits, the windows' timers run; one that would use the
// waiting connection is refused at once, never run in the middle of the
// statement that waits.
TEST_F(BusyDatabaseTest, TheWaitingConnectionTakesNoStatementFromInsideItsWait)
{
    OtherDesk desk(dbPath());
    ASSERT_TRUE(desk.holdWriteLock());
    QString refused;
    const StepInWait inside(20, [&] {
        try {
            Sql::exec(db(), "SELECT COUNT(*) FROM 系统设置表");
        } catch (const AppError& e) {
            refused = e.description();
        }
        desk.run("COMMIT");
    });
    EXPECT_NO_THROW(write());
    EXPECT_EQ(refused, Sql::DatabaseBusy);
    EXPECT_EQ(written().toString(), "本桌");
}

} // namespace
