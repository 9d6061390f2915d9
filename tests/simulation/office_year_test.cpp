// The ledger's rules on hand-made states, and a seeded year of an office with
// two desks run through the stores.
//
// Run the year alone with
//   build/tests/test_simulation --gtest_filter='OfficeYear*'
// TOLVANE_SIM_SCALE=k runs a k times larger office, TOLVANE_SIM_SEED=n one seed only,
// TOLVANE_SIM_SEEDS=n the seeds 1 to n (the sweep; a-b the seeds a to b), TOLVANE_SIM_TRACE=1 prints every step.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "common/Decimal.h"
#include "common/Sql.h"
#include "simulation/OfficeYear.h"
#include "support/DbFixture.h"
#include "support/Seed.h"

namespace {

using namespace OfficeYear;

// One registration with two months collected on one ticket of 300.00, a month
// refunded on a voucher, a month paid by scan and collected by wallet (each
// ticket with its line, each month with its share), and a settled ownership
// period with its one month settled.
class LedgerRulesTest : public DbTest {
protected:
    // SetUp builds the sound ledger that every rule case starts from. Ticket 0001 of 300 is
    // carried by months 202404 and 202405 at 150 each. Ticket 0002 of 100 is carried by the
    // scanned month 202406. Ticket 0003 is in book B1 but has neither a date nor an amount.
    void SetUp() override
    {
        // The base SetUp runs first so that db() and exec are ready before any seed row is
        // written.
        DbTest::SetUp();
        // The registration gets a 结账日期, which is why a month added to it later breaks
        // SettledOpenMonth in the cases below.
        dj = Seed::add(db(), Seed::Registration{.id = 1, .plate = "粤A1", .more = {{"结账日期", "2024-06-20"}}});
        // Ticket 0003 is left unissued on purpose, so the cases can issue it and make it a ticket
        // that no month carries.
        exec("INSERT INTO 票据 (入库单编号, 票据编号, 开票日期, 金额, 预开) VALUES ('B1', '0001', '2024-05-02', 300, 0),"
             " ('B1', '0002', '2024-05-03', 100, 0), ('B1', '0003', NULL, NULL, 0)");
        // This month and the next are cash months of 150 on ticket 0001, so their sum of 150 + 150
        // = 300 matches the ticket's amount.
        month("202404", "150", "2024-05-02", "B1", "0001", "现金");
        month("202405", "150", "2024-05-02", "B1", "0001", "现金");
        // The third month is paid by scan (order JY1) and is the month refunded on voucher
        // 2024-001, on ticket 0002 for 100.
        month("202406", "100", "2024-05-03", "B1", "0002", "微信", "JY1", "2024-001");
        // Only 202406 is given a settle date, the same 2024-06-20 as the registration's.
        exec("UPDATE WYZJ SET ZJ_Jzrq = '2024-06-20' WHERE ZJ_CNY = '202406'");
        // Each month's share is set to its amount, so ticket 0001's shares total 300 and ticket
        // 0002's total 100, matching the lines written next.
        exec("UPDATE WYZJ SET 收入 = ZJ_JE");
        // Each ticket gets one line of item 0501 for its full amount. The NULL amount keeps 0003
        // out, so the unissued ticket has no line.
        exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据ID, 金额, 收费项目代号) SELECT 入库单编号, 票据编号, ID, 金额, '0501' FROM 票据"
             " WHERE 金额 IS NOT NULL");
        // The scan record carries the same order number JY1 as month 202406 and belongs to the
        // same registration.
        exec("INSERT INTO 微信交易记录 (交易单号, DJ_ID) VALUES ('JY1', ?)", {dj});
        // The voucher is of type 结账退款 and gets one detail of 100, the refunded month's amount. The
        // SELECT finds its ID because it is the only voucher row.
        exec("INSERT INTO 报销单表 (报销单编号, 报销单类型) VALUES ('2024-001', '结账退款')");
        exec("INSERT INTO 报销单明细 (报销单ID, 金额) SELECT 报销单ID, 100 FROM 报销单表");
        // Ownership 5 is settled on 2024-03-01, and its one month 202403 of item 0502 gets the
        // same settle date, so the ownership side starts sound too.
        exec("INSERT INTO 车位产权 (ID, 收费项目, 费用, 结账日期) VALUES (5, '0502', 60, '2024-03-01')");
        exec("INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_Jzrq) VALUES (5, '202403', '0502', 60, '2024-03-01')");
    }
    // month inserts one item 0501 row of WYZJ for the registration dj. An omitted order or voucher
    // is an invalid QVariant and is passed on as Sql::null() instead.
    void month(const QString& m, const QString& amount, const QVariant& paid, const QVariant& book, const QVariant& number,
               const QVariant& method, const QVariant& order = {}, const QVariant& voucher = {})
    {
        exec("INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, 票据入库单编号, 发票号码, 收款方式, 交易订单号, 退款凭证编号)"
             " VALUES (?, ?, '0501', ?, ?, ?, ?, ?, ?, ?)",
             {dj, m, amount, paid, book, number, method, order.isValid() ? order : Sql::null(),
              voucher.isValid() ? voucher : Sql::null()});
    }
    // broken flattens check()'s violations into "rule | subject" strings in the order check
    // returns them. The cases compare this exact list, order included.
    QStringList broken()
    {
        QStringList out;
        for (const Violation& v : check(db()))
            out << v.rule + " | " + v.subject;
        return out;
    }
    // The ID Seed::add gave the fixture's one registration.
    qint64 dj = 0;
};

// The seed as built must break nothing, and every case below measures its fault against this
// baseline.
TEST_F(LedgerRulesTest, ASoundLedgerBreaksNoRule) { EXPECT_EQ(broken(), QStringList()); }

// Each case applies its statements and expects exactly the listed rules. One fault can break
// several. Clearing 202404's ticket number leaves 0001 carried by one month of 150 against its
// 300, and its line of 300 no longer matches the shares.
TEST_F(LedgerRulesTest, EachFaultBreaksItsRule)
{
    struct Case {
        const char* what;
        QStringList statements;
        QStringList broken;
    };
    // Two cases expect nothing: a payment the ledger refused but recorded as unapplied, and one
    // discount difference. In that case 202405 is repriced from 150 to 120 with a single
    // difference of -30, summing to 120. Writing the difference twice gives 90 and breaks
    // DifferenceSum.
    const Case cases[] = {
        {"a collected month without a ticket",
         {"UPDATE WYZJ SET 发票号码 = NULL WHERE ZJ_CNY = '202404'"},
         {Rule::CollectedWithoutTicket + " | month 1", Rule::TicketAmount + " | B1/0001", Rule::ShareLine + " | B1/0001 item 0501"}},
        {"a collected month whose ticket was voided",
         {"UPDATE 票据 SET 作废日期 = '2024-05-09' WHERE 票据编号 = '0002'"},
         {Rule::CollectedWithoutTicket + " | month 3"}},
        {"a month re-priced after its collection",
         {"UPDATE WYZJ SET ZJ_JE = 120 WHERE ZJ_CNY = '202405'"},
         {Rule::TicketAmount + " | B1/0001"}},
        {"a second ticket issued and carried by no month",
         {"UPDATE 票据 SET 开票日期 = '2024-06-20', 金额 = 300 WHERE 票据编号 = '0003'"},
         {Rule::TicketAmount + " | B1/0003"}},
        {"a month collected twice: its first ticket left without it",
         {"UPDATE WYZJ SET 发票号码 = '0003' WHERE ZJ_CNY = '202405'",
          "UPDATE 票据 SET 开票日期 = '2024-06-20', 金额 = 150 WHERE 票据编号 = '0003'"},
         {Rule::TicketAmount + " | B1/0001", Rule::ShareLine + " | B1/0001 item 0501"}},
        {"a second scan overwriting the first",
         {"INSERT INTO 微信交易记录 (交易单号, DJ_ID) VALUES ('JY2', 1)", "UPDATE WYZJ SET 交易订单号 = 'JY2' WHERE 交易订单号 = 'JY1'"},
         {Rule::ScanTwice + " | JY1"}},
        {"a payment the service made recorded twice",
         {"INSERT INTO 外部请求日志 (对方, 发送时间, 状态, 结果, 交易单号, 商户订单号) VALUES ('扫码支付', '2024-05-02 10:00:00',"
          " '已完成', '交易单号 JY1，商户订单号 SHJY1', 'JY1', 'SHJY1')",
          "INSERT INTO 微信交易记录 (交易单号, DJ_ID) VALUES ('JY1', 1)"},
         {Rule::PaymentRecordedTwice + " | JY1"}},
        {"a payment refused by the ledger recorded unapplied",
         {"INSERT INTO 外部请求日志 (对方, 发送时间, 状态, 结果, 未入账, 交易单号, 商户订单号) VALUES ('扫码支付',"
          " '2024-05-02 10:00:00', '已完成', '交易单号 JY9，商户订单号 SHJY9；未入账：202405月份已在此期间收款或结账', 1,"
          " 'JY9', 'SHJY9')",
          "INSERT INTO 微信交易记录 (交易单号, DJ_ID) VALUES ('JY9', 1)"},
         {}},
        {"a month held by a request without its outcome, collected meanwhile",
         {"INSERT INTO 外部请求日志 (ID, 对方, 发送时间, 状态) VALUES (50, '扫码支付', '2024-05-02 10:00:00', '已发送')",
          "INSERT INTO 外部请求占用 (类别, 对象ID, 请求ID) VALUES ('月份', 1, 50)"},
         {Rule::HeldMonthTaken + " | month 1"}},
        {"a month paid by scan collected in cash",
         {"UPDATE WYZJ SET 收款方式 = '现金' WHERE 交易订单号 = 'JY1'"},
         {Rule::ScanCollectedOtherwise + " | month 3"}},
        {"a second refund voucher for a refunded month",
         {"INSERT INTO 报销单表 (报销单编号, 报销单类型) VALUES ('2024-002', '结账退款')",
          "INSERT INTO 报销单明细 (报销单ID, 金额) SELECT MAX(报销单ID), 100 FROM 报销单表",
          "UPDATE WYZJ SET 退款凭证编号 = '2024-002' WHERE 退款凭证编号 = '2024-001'"},
         {Rule::RefundTwice + " | 2024-001"}},
        {"a month billed on a settled registration",
         {"INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE) VALUES (1, '202407', '0501', 150)"},
         {Rule::SettledOpenMonth + " | registration 1"}},
        {"a month billed on a settled ownership",
         {"INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE) VALUES (5, '202404', '0502', 60)"},
         {Rule::SettledOpenMonth + " | ownership 5"}},
        {"a collection without a method",
         {"UPDATE WYZJ SET 收款方式 = NULL WHERE ZJ_CNY = '202404'"},
         {Rule::CollectedWithoutMethod + " | month 1"}},
        {"a ticket line moved to another ticket",
         {"UPDATE 票据开票数据 SET 票据编号 = '0002' WHERE 票据编号 = '0001'"},
         {Rule::TicketLines + " | B1/0002", Rule::ShareLine + " | B1/0002 item 0501"}},
        {"a ticket line of an item none of its months bills",
         {"UPDATE 票据开票数据 SET 收费项目代号 = '0502' WHERE 票据编号 = '0001'"},
         {Rule::TicketLineItem + " | B1/0001"}},
        {"a month's share changed",
         {"UPDATE WYZJ SET 收入 = 149 WHERE ZJ_CNY = '202404'"},
         {Rule::ShareLine + " | B1/0001 item 0501"}},
        {"a month billed twice",
         {"INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE) VALUES (1, '202404', '0501', 150)"},
         {Rule::BilledTwice + " | registration 1 202404 0501", Rule::SettledOpenMonth + " | registration 1"}},
        {"a discount's difference once: sound",
         {"UPDATE 车位申请登记表 SET 结账日期 = NULL",
          "INSERT INTO 车位收费项目表 (项目代号, 实收金额, 登记ID, 开始日期) VALUES ('0501', 120, 1, '2024-05-01')",
          "INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_BDRQ) VALUES (1, '202405', '0501', -30, '2024-05-10')"},
         {}},
        {"a discount's difference twice",
         {"UPDATE 车位申请登记表 SET 结账日期 = NULL",
          "INSERT INTO 车位收费项目表 (项目代号, 实收金额, 登记ID, 开始日期) VALUES ('0501', 120, 1, '2024-05-01')",
          "INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_BDRQ) VALUES (1, '202405', '0501', -30, '2024-05-10')",
          "INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_BDRQ) VALUES (1, '202405', '0501', -30, '2024-05-10')"},
         {Rule::DifferenceSum + " | registration 1 202405 0501"}},
        {"an amount below the fen",
         {"UPDATE WYZJ SET ZJ_JE = 150.004 WHERE ZJ_CNY = '202404'", "UPDATE 票据 SET 金额 = 300.004 WHERE 票据编号 = '0001'"},
         {Rule::InexactAmount + " | month 1", Rule::InexactAmount + " | ticket B1/0001", Rule::TicketLines + " | B1/0001"}},
    };
    for (const Case& c : cases) {
        // The transaction is scoped to one iteration and never committed, so each case's writes
        // end with it.
        Sql::Transaction tx(db());
        for (const QString& s : c.statements)
            exec(s);
        // Comparing the joined text prints both whole lists when they differ, and c.what names the
        // failing case.
        EXPECT_EQ(broken().join("\n").toStdString(), c.broken.join("\n").toStdString()) << c.what;
        // Rolled back: the next case starts from the sound ledger.
    }
    // After the loop the ledger must again break no rule, which shows that no case's writes
    // outlived its transaction.
    EXPECT_EQ(broken(), QStringList());
}

// Both year tests take their seeds from here, so TOLVANE_SIM_SEED and TOLVANE_SIM_SEEDS govern
// them alike. The 3 is handed to seedsFromEnvironment.
QList<quint32> seeds()
{
    return seedsFromEnvironment(3);
}

// For each seed, a year runs in its own temporary database. How often each action kind happened is
// summed across seeds, and every finding becomes a failure without stopping the loop.
TEST(OfficeYear, TwoDesksThroughAYearKeepTheLedgerSound)
{
    QMap<QString, int> done;
    for (const quint32 seed : seeds()) {
        // Each seed gets a new directory so no run opens an earlier run's database. QTemporaryDir
        // removes it when dir leaves scope.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The scale comes from TOLVANE_SIM_SCALE, and scaled also fixes o.months, against which
        // moneyByMonth is checked below.
        Options o = scaled(seed, scaleFromEnvironment());
        o.trace = traceFromEnvironment();
        const Result r = run(dir.path() + "/office.db", o);
        // The counts are summed over all seeds, so a kind that only one seed reaches still passes
        // the check below.
        for (auto k = r.done.cbegin(); k != r.done.cend(); ++k)
            done[k.key()] += k.value();
        // ADD_FAILURE rather than an assertion, so every finding of every seed is reported in one
        // run.
        for (const Finding& f : r.findings)
            ADD_FAILURE() << f.text().toStdString();
        // The office keeps its parkers: money moves in every month.
        EXPECT_EQ(r.moneyByMonth.size(), o.months) << "seed " << seed;
    }
    // The year reached every kind of action, so a sound ledger means something.
    for (const char* kind : {"generate", "collect", "pre-issue", "scan", "record-scan", "prepaid", "discount", "end-fee-row",
                             "classify", "settle-invoice", "settle-voucher", "settle-clear", "owner-classify", "owner-settle", "void", "whitelist",
                             "register", "generation-list", "generation-write", "red-letter", "busy", "scan-killed", "settle-killed"})
        EXPECT_GT(done.value(kind), 0) << kind;
}

// The year again on the server's road: the other desk acts between a desk's
// read and its write, and only the guards of the writes keep them apart.
TEST(OfficeYear, OnTheServersRoadTheGuardsKeepTwoDesksApart)
{
    // interleaved totals the interleavings of all seeds. At least one is required, or the guards
    // would not have been put to the test.
    int interleaved = 0;
    for (const quint32 seed : seeds()) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Options o = scaled(seed, scaleFromEnvironment());
        o.trace = traceFromEnvironment();
        o.serverRoad = true;
        const Result r = run(dir.path() + "/office.db", o);
        // A seed with no interleaving is allowed as long as another seed has one.
        interleaved += r.interleaved;
        for (const Finding& f : r.findings)
            ADD_FAILURE() << f.text().toStdString();
    }
    EXPECT_GT(interleaved, 0);
}

// Damage done to the ledger in the middle of a year is found at the step
// after which it was done.
TEST(OfficeYear, DamagePlantedMidYearIsFoundAtItsStep)
{
    // An issued, unvoided ticket of the book.
    const QString issued = "票据.开票日期 IS NOT NULL AND 票据.作废日期 IS NULL";
    // A registration not settled.
    const QString open = "DJ_ID IN (SELECT 登记ID FROM 车位申请登记表 WHERE 结账日期 IS NULL)";
    // copyMonth copies only a row's billing columns under a new ZJ_ID and leaves the collection
    // columns unset. The result is an uncollected second billing of the same month and item.
    const auto copyMonth = [](const QSqlDatabase& db, const QVariant& id) {
        Sql::exec(db, "INSERT INTO WYZJ (DJ_ID, CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_BDRQ) SELECT DJ_ID, CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_BDRQ"
                      " FROM WYZJ WHERE ZJ_ID = ?",
                  {id});
    };
    struct Case {
        const char* what;
        // plant returns false while the ledger holds nothing it can damage, and true once it has
        // written.
        std::function<bool(const QSqlDatabase&)> plant;
        QString rule;
    };
    const Case cases[] = {
        {"a ticket line moved onto another ticket",
         [&](const QSqlDatabase& db) {
             // This picks the lowest-ID line whose ticket is issued, unvoided and carried by some
             // month, so a given seed always makes the same pick.
             QSqlQuery line = Sql::exec(db, "SELECT 票据开票数据.ID, 票据.ID FROM 票据开票数据 INNER JOIN 票据 ON 票据.ID = 票据开票数据.票据ID"
                                            " WHERE " + issued + " AND EXISTS (SELECT 1 FROM WYZJ WHERE WYZJ.发票号码 = 票据.票据编号)"
                                            " ORDER BY 票据开票数据.ID");
             if (!line.next())
                 return false;
             // The line moves to another issued ticket with both its ticket ID and its number, so
             // the totals of both tickets no longer match their lines.
             QSqlQuery other = Sql::exec(db, "SELECT ID, 票据编号 FROM 票据 WHERE " + issued + " AND ID <> ? ORDER BY ID", {line.value(1)});
             if (!other.next())
                 return false;
             Sql::exec(db, "UPDATE 票据开票数据 SET 票据ID = ?, 票据编号 = ? WHERE ID = ?", {other.value(0), other.value(1), line.value(0)});
             return true;
         },
         Rule::TicketLines},
        {"a discount's difference row written twice",
         [&](const QSqlDatabase& db) {
             // These are difference rows (ZJ_BDRQ set) on open registrations. A zero row is
             // skipped because copying it leaves the sum unchanged, while copying -30 turns the
             // sum of differences into -60.
             QSqlQuery q = Sql::exec(db, "SELECT ZJ_ID, ZJ_JE FROM WYZJ WHERE ZJ_BDRQ IS NOT NULL AND " + open + " ORDER BY ZJ_ID");
             while (q.next())
                 if (!Decimal::fromSql(q.value(1)).isZero()) {
                     copyMonth(db, q.value(0));
                     return true;
                 }
             return false;
         },
         Rule::DifferenceSum},
        {"a month billed twice",
         [&](const QSqlDatabase& db) {
             // This takes the lowest ID among rows that are not differences, not collected and on
             // an open registration. MIN yields NULL when there is none, and the plant then
             // reports that nothing was done.
             const QVariant id = Sql::scalar(db, "SELECT MIN(ZJ_ID) FROM WYZJ WHERE ZJ_BDRQ IS NULL AND ZJ_SKRQ IS NULL AND " + open);
             if (id.isNull())
                 return false;
             copyMonth(db, id);
             return true;
         },
         Rule::BilledTwice},
        {"a month's share (收入) changed",
         [&](const QSqlDatabase& db) {
             // The first collected month with a share and a ticket has its share raised by 1, for
             // example from 150 to 151, so it no longer matches its ticket line.
             QSqlQuery q = Sql::exec(db, "SELECT ZJ_ID, 收入 FROM WYZJ WHERE ZJ_SKRQ IS NOT NULL AND 收入 IS NOT NULL AND 发票号码 IS NOT NULL"
                                         " ORDER BY ZJ_ID");
             if (!q.next())
                 return false;
             Sql::exec(db, "UPDATE WYZJ SET 收入 = ? WHERE ZJ_ID = ?", {(Decimal::fromSql(q.value(1)) + Decimal::fromInt(1)).toSql(), q.value(0)});
             return true;
         },
         Rule::ShareLine},
    };
    // Each case gets its own year on seed 1 at scale 1. Planting is allowed from step
    // stepsPerMonth × 6 onwards, so the damage lands in a ledger that already has history.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Options o = scaled(1, 1);
        o.plantFrom = o.stepsPerMonth * 6;
        o.plant = c.plant;
        const Result r = run(dir.path() + "/office.db", o);
        // r.planted must be positive, meaning the plant took effect at some step. Otherwise the
        // case would be checking nothing.
        ASSERT_GT(r.planted, 0) << c.what;
        QStringList found;
        // Only findings reported at the planting step count, so the rule has to be caught right
        // after the damage and not some steps later.
        for (const Finding& f : r.findings)
            if (f.step == r.planted)
                found << f.violation.rule;
        // The found list is printed on failure to show which rules did fire at that step.
        EXPECT_TRUE(found.contains(c.rule)) << c.what << ": " << found.join(", ").toStdString();
    }
}

} // namespace
