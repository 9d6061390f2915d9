// The stores that write the same date columns write them in one form: rows
// from different writers compare and order as the days and instants they
// stand for.
#include <QRegularExpression>
#include <QSqlQuery>

#include "common/Sql.h"
#include "facilities/OwnerSettlement.h"
#include "facilities/SpaceStore.h"
#include "registration/Receivables.h"
#include "settlement/RefundVoucher.h"
#include "settlement/SettlementStepsStore.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"


namespace {

class StoredDatesTest : public DbTest {
protected:
    qint64 zj(const QString& payer, qint64 id, const char* month)
    {
        return scalar(QString("SELECT ZJ_ID FROM WYZJ WHERE %1 = ? AND ZJ_CNY = ?").arg(payer), {id, QString(month)}).toLongLong();
    }
    void generate(Receivables::PayerKind kind, qint64 id, const QDateTime& now, int first, int last)
    {
        Receivables::Payer p;
        p.kind = kind;
        p.id = id;
        p.items = {{"0501", Decimal::fromInt(100), false}};
        Receivables::ReceivableWriter(db(), "E01", now).generate(p, first, last);
    }
};

} // namespace

TEST_F(StoredDatesTest, RowsOfEveryWriterCompareAndOrderAsTheirDaysAndTimes)
{
    exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('0501', '月租停车费', '停车收费')");
    exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 登记日期) VALUES (7, '01', '1', '001', ?)", {QDate(2023, 12, 1)});
    exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 登记日期) VALUES (8, '01', '1', '002', ?)", {QDate(2023, 12, 1)});
    exec("INSERT INTO 车位产权 (ID, 车位ID, 计费日期) VALUES (3, 1, ?)", {QDate(2023, 12, 1)});

    // The receivable run stamps its rows with the workstation's time.
    // The settlement below clears every month of registration 7 (a month left
    // out of its plan would refuse the clearing); 8's month keeps the run's stamp.
    generate(Receivables::PayerKind::Registration, 7, QDateTime(QDate(2024, 1, 9), QTime(23, 59, 59, 900)), 202401, 202402);
    generate(Receivables::PayerKind::Registration, 8, QDateTime(QDate(2024, 1, 9), QTime(23, 59, 59, 900)), 202401, 202401);
    generate(Receivables::PayerKind::Ownership, 3, QDateTime(QDate(2024, 1, 10), QTime(8, 0, 0, 250)), 202402, 202403);

    // The settlement stamps the day it clears.
    SettlementStepsStore::Clearing c;
    c.plan.collect = {zj("DJ_ID", 7, "202401")};
    c.plan.adjust = {zj("DJ_ID", 7, "202402")};
    c.registrationId = 7;
    c.receiptDate = QDate(2024, 1, 10);
    c.settlementDate = QDate(2024, 1, 31);
    c.adjustmentDate = QDate(2024, 2, 1);
    c.today = QDate(2024, 1, 10);
    c.userCode = "E01";
    ASSERT_EQ(SettlementStepsStore::clear(db(), c), SettlementStepsStore::Outcome::Done);

    // The owner's settlement stamps the workstation's time on the month paid
    // ahead that it refunds.
    exec("UPDATE WYZJ SET ZJ_SKRQ = ? WHERE CW_ID = 3 AND ZJ_CNY = '202403'", {QDate(2024, 1, 5)});
    const auto months = SpaceStore::ownerReceivables(db(), 3);
    const QDate ownerEnd(2024, 2, 15);
    const OwnerSettlement::Plan plan = OwnerSettlement::Classify(months, ownerEnd, QDate(2024, 1, 10));
    ASSERT_FALSE(plan.mustCollect());
    ASSERT_TRUE(SpaceStore::settleOwner(db(), 3, months, plan, ownerEnd, false, QDateTime(QDate(2024, 1, 10), QTime(9, 30))));

    // The refund voucher: the server's day and the workstation's time.
    RefundVoucher::Request r;
    r.lines = {{"结账退款", "6001", "月租停车费", Decimal::fromInt(100)}};
    r.userCode = "E01";
    r.deptCode = "D01";
    RefundVoucher::Save(db(), r, [](const QSqlDatabase&) { return QDateTime(QDate(2024, 1, 10), QTime(7, 0)); },
                        QDateTime(QDate(2024, 1, 10), QTime(10, 15, 30, 999)));

    // Every value in its form: dates yyyy-MM-dd, times yyyy-MM-dd HH:mm:ss.
    const QRegularExpression form(R"(^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}:\d{2})?$)");
    const QStringList columns{"WYZJ.ZJ_SKRQ", "WYZJ.ZJ_Jzrq", "WYZJ.ZJ_Tzrq", "WYZJ.ZJ_Tkrq", "WYZJ.updatedate", "车位申请登记表.结账日期",
                              "车位申请登记表.updatedate", "车位产权.结账日期", "报销单表.报销日期", "报销单表.updatedate",
                              "报销单明细.updatedate"};
    for (const QString& column : columns) {
        const QString table = column.section('.', 0, 0);
        QSqlQuery q = Sql::exec(db(), QString("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, table));
        int seen = 0;
        for (; q.next(); ++seen)
            EXPECT_TRUE(form.match(q.value(0).toString()).hasMatch()) << column.toStdString() << ": " << q.value(0).toString().toStdString();
        EXPECT_GT(seen, 0) << column.toStdString();
    }

    // The stamps of the run, the settlement and the owner's settlement (over
    // the run's stamps of the months it touched) in the order written.
    EXPECT_EQ(rows("SELECT DISTINCT updatedate FROM WYZJ ORDER BY updatedate").join(", ").toStdString(),
              "2024-01-09 23:59:59, 2024-01-10 00:00:00, 2024-01-10 09:30:00");
    EXPECT_EQ(rows("SELECT updatedate FROM 报销单表"), QStringList{"2024-01-10 10:15:30"});
    // A bound day and time compare with each writer's rows.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE updatedate < ?", {QDate(2024, 1, 10)}).toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE updatedate >= ? AND updatedate < ?",
                     {QDateTime(QDate(2024, 1, 10), QTime(0, 0)), QDateTime(QDate(2024, 1, 10), QTime(9, 0))})
                  .toInt(),
              scalar("SELECT COUNT(*) FROM WYZJ WHERE updatedate IN ('2024-01-10 00:00:00', '2024-01-10 08:00:00')").toInt());
    EXPECT_EQ(rows("SELECT ZJ_CNY, ZJ_SKRQ, ZJ_Jzrq FROM WYZJ WHERE DJ_ID = 7 AND ZJ_SKRQ <= ? AND ZJ_Jzrq IS NULL",
                   {QDate(2024, 1, 10)}),
              QStringList{"202401|2024-01-10|<null>"});
    EXPECT_EQ(rows("SELECT 报销日期 FROM 报销单表 WHERE 报销日期 = ?", {QDate(2024, 1, 10)}), QStringList{"2024-01-10"});
}
