#pragma once
// A month of one payer billing 100.00 in a given state, the ledger's tables
// cleared first: what the ledger's tests start each case from.
#include <QSqlDatabase>

#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "support/Seed.h"

// Pre-issued on B1 0001, paid by scan T1 (with its transaction row),
// collected in cash on 0001, refunded on V1, settled on 2024-06-20; Gone: the
// id of a month never written.
inline qint64 SeedMonthIn(const QSqlDatabase& db, qint64 payer, Ledger::State s)
{
    for (const char* table : {"WYZJ", "微信交易记录", "票据", "外部请求占用"})
        Sql::exec(db, QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
    if (s == Ledger::State::Gone)
        return 999;
    const qint64 id = Seed::add(db, Seed::Month{.registration = payer, .customer = "C1"});
    const auto set = [&](const char* columns) {
        Sql::exec(db, QStringLiteral("UPDATE WYZJ SET %1 WHERE ZJ_ID = ?").arg(QString::fromUtf8(columns)), {id});
    };
    switch (s) {
    case Ledger::State::PreIssued:
        set("发票号码 = '0001', 票据入库单编号 = 'B1'");
        Seed::add(db, Seed::Ticket{.issuedOn = "2024-05-01", .preIssued = 1, .amount = 100});
        break;
    case Ledger::State::PaidByScan:
        set("交易订单号 = 'T1', 商户订单号 = 'M1'");
        Sql::exec(db, QStringLiteral("INSERT INTO 微信交易记录 (交易单号, 渠道) VALUES ('T1', '微信')"));
        break;
    case Ledger::State::Collected: set("ZJ_SKRQ = '2024-05-03', 收款方式 = '现金', 发票号码 = '0001'"); break;
    case Ledger::State::Refunded: set("ZJ_SKRQ = '2024-05-03', 退款凭证编号 = 'V1'"); break;
    case Ledger::State::Settled: set("ZJ_SKRQ = '2024-05-03', ZJ_Jzrq = '2024-06-20'"); break;
    default: break;
    }
    return id;
}
