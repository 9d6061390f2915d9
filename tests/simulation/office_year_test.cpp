// The ledger's rules on hand-made states, and a seeded year of an office with
// two desks run through the stores.
//
// Run the year alone with
//   build/tests/test_simulation --gtest_filter='OfficeYear*'
// TOLVANE_SIM_SCALE=k runs a k times larger office, TOLVANE_SIM_SEED=n one seed only,
// TOLVANE_SIM_TRACE=1 prints every step.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "simulation/OfficeYear.h"
#include "support/DbFixture.h"
#include "support/Seed.h"

namespace {

using namespace OfficeYear;

// One registration with two months collected on one ticket of 300.00, a month
// refunded on a voucher, a month paid by scan and collected by wallet, and a
// settled ownership period with its one month settled.
class LedgerRulesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        dj = Seed::add(db(), Seed::Registration{.id = 1, .plate = "粤A1", .more = {{"结账日期", "2024-06-20"}}});
        exec("INSERT INTO 票据 (入库单编号, 票据编号, 开票日期, 金额, 预开) VALUES ('B1', '0001', '2024-05-02', 300, 0),"
             " ('B1', '0002', '2024-05-03', 100, 0), ('B1', '0003', NULL, NULL, 0)");
        month("202404", "150", "2024-05-02", "B1", "0001", "现金");
        month("202405", "150", "2024-05-02", "B1", "0001", "现金");
        month("202406", "100", "2024-05-03", "B1", "0002", "微信", "JY1", "2024-001");
        exec("UPDATE WYZJ SET ZJ_Jzrq = '2024-06-20' WHERE ZJ_CNY = '202406'");
        exec("INSERT INTO 微信交易记录 (交易单号, DJ_ID) VALUES ('JY1', ?)", {dj});
        exec("INSERT INTO 报销单表 (报销单编号, 报销单类型) VALUES ('2024-001', '结账退款')");
        exec("INSERT INTO 报销单明细 (报销单ID, 金额) SELECT 报销单ID, 100 FROM 报销单表");
        exec("INSERT INTO 车位产权 (ID, 收费项目, 费用, 结账日期) VALUES (5, '0502', 60, '2024-03-01')");
        exec("INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_Jzrq) VALUES (5, '202403', '0502', 60, '2024-03-01')");
    }
    void month(const QString& m, const QString& amount, const QVariant& paid, const QVariant& book, const QVariant& number,
               const QVariant& method, const QVariant& order = {}, const QVariant& voucher = {})
    {
        exec("INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, 票据入库单编号, 发票号码, 收款方式, 交易订单号, 退款凭证编号)"
             " VALUES (?, ?, '0501', ?, ?, ?, ?, ?, ?, ?)",
             {dj, m, amount, paid, book, number, method, order.isValid() ? order : Sql::null(),
              voucher.isValid() ? voucher : Sql::null()});
    }
    QStringList broken()
    {
        QStringList out;
        for (const Violation& v : check(db()))
            out << v.rule + " | " + v.subject;
        return out;
    }
    qint64 dj = 0;
};

TEST_F(LedgerRulesTest, ASoundLedgerBreaksNoRule) { EXPECT_EQ(broken(), QStringList()); }

TEST_F(LedgerRulesTest, EachFaultBreaksItsRule)
{
    struct Case {
        const char* what;
        QStringList statements;
        QStringList broken;
    };
    const Case cases[] = {
        {"a collected month without a ticket",
         {"UPDATE WYZJ SET 发票号码 = NULL WHERE ZJ_CNY = '202404'"},
         {Rule::CollectedWithoutTicket + " | month 1", Rule::TicketAmount + " | B1/0001"}},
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
         {Rule::TicketAmount + " | B1/0001"}},
        {"a second scan overwriting the first",
         {"INSERT INTO 微信交易记录 (交易单号, DJ_ID) VALUES ('JY2', 1)", "UPDATE WYZJ SET 交易订单号 = 'JY2' WHERE 交易订单号 = 'JY1'"},
         {Rule::ScanTwice + " | JY1"}},
        {"a payment the service made recorded twice",
         {"INSERT INTO 外部请求日志 (对方, 发送时间, 状态, 结果) VALUES ('扫码支付', '2024-05-02 10:00:00', '已完成',"
          " '交易单号 JY1，商户订单号 SHJY1')",
          "INSERT INTO 微信交易记录 (交易单号, DJ_ID) VALUES ('JY1', 1)"},
         {Rule::PaymentRecordedTwice + " | JY1"}},
        {"a payment refused by the ledger recorded unapplied",
         {"INSERT INTO 外部请求日志 (对方, 发送时间, 状态, 结果, 未入账) VALUES ('扫码支付', '2024-05-02 10:00:00', '已完成',"
          " '交易单号 JY9，商户订单号 SHJY9；未入账：202405月份已在其他收费点收款或结账', 1)",
          "INSERT INTO 微信交易记录 (交易单号, DJ_ID) VALUES ('JY9', 1)"},
         {}},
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
        {"an amount below the fen",
         {"UPDATE WYZJ SET ZJ_JE = 150.004 WHERE ZJ_CNY = '202404'", "UPDATE 票据 SET 金额 = 300.004 WHERE 票据编号 = '0001'"},
         {Rule::InexactAmount + " | month 1", Rule::InexactAmount + " | ticket B1/0001"}},
    };
    for (const Case& c : cases) {
        Sql::Transaction tx(db());
        for (const QString& s : c.statements)
            exec(s);
        EXPECT_EQ(broken(), c.broken) << c.what;
        // Rolled back: the next case starts from the sound ledger.
    }
    EXPECT_EQ(broken(), QStringList());
}

QList<quint32> seeds()
{
    bool ok = false;
    const quint32 one = qEnvironmentVariable("TOLVANE_SIM_SEED").toUInt(&ok);
    return ok ? QList<quint32>{one} : QList<quint32>{1, 2, 3};
}

TEST(OfficeYear, TwoDesksThroughAYearKeepTheLedgerSound)
{
    QMap<QString, int> done;
    for (const quint32 seed : seeds()) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Options o = scaled(seed, scaleFromEnvironment());
        o.trace = traceFromEnvironment();
        const Result r = run(dir.path() + "/office.db", o);
        for (auto k = r.done.cbegin(); k != r.done.cend(); ++k)
            done[k.key()] += k.value();
        for (const Finding& f : r.findings)
            ADD_FAILURE() << f.text().toStdString();
    }
    // The year reached every kind of action, so a sound ledger means something.
    for (const char* kind : {"generate", "collect", "pre-issue", "scan", "record-scan", "prepaid", "discount", "end-fee-row",
                             "classify", "settle-invoice", "settle-voucher", "settle-clear", "owner-classify", "owner-settle", "void", "whitelist"})
        EXPECT_GT(done.value(kind), 0) << kind;
}

} // namespace
