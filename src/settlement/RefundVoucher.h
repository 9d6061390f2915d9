#pragma once
// The refund voucher of a settlement (step 1 of the steps dialog): the
// voucher with one line and one attachment per refund line, the voucher
// number on the refunded months, and its routing along the approval path of
// the operator's department category. Numbered from the server's clock;
// written in one transaction; the message, if any, is for the caller to show
// after it.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

#include "common/Decimal.h"
#include "ledger/LedgerMonths.h"

namespace RefundVoucher {

struct Line {
    QString summary; // 摘要 ("结账退…")
    QString account; // 科目代号
    QString item;    // fee-item name
    Decimal amount;
};

struct Request {
    QList<Line> lines;
    QList<qint64> refundedMonths; // ZJ_ID of the 退款 months
    qint32 registrationId = 0;    // whose months; 0: the months' own registration
    bool budget = true;           // 预算 / 非预算
    QString preparer, claimant;   // 制单人, 报销人
    QString userCode, deptCode, deptName, deptCategoryCode, deptCategoryName;
};

// The number: server year, "-", department, "-", the serial in six digits
// at least.
QString Number(int year, const QString& deptCode, qint64 serial);

enum class Routing { Approved, UnderApproval, NotRouted };
struct Created {
    qint64 id = 0;
    QString number;
    qint64 serial = 0;
    Routing routing = Routing::Approved;
    QString message; // shown after the write; empty when none
    // The month that could not be refunded (not collected, on a voucher
    // already, settled or gone): nothing was written.
    std::optional<Ledger::Refusal> refused;
};

inline const QString Kind = QStringLiteral("结账退款");
QString NoPathMessage(const QString& deptCategoryName);
QString NoHeadMessage(const QString& deptName);

// The server's current date and time (GETDATE()); tests put their own here.
using ServerClock = std::function<QDateTime(const QSqlDatabase&)>;
QDateTime ServerNow(const QSqlDatabase& db);

// Writes the voucher, its lines and attachments, the months' voucher number
// (each month only while collected, unsettled and on no voucher) and the
// routing in one transaction. A number taken by another desk meanwhile is
// retried with the next serial; a month refused writes nothing.
Created Save(const QSqlDatabase& db, const Request& r, const ServerClock& clock = ServerNow,
             const QDateTime& workstationNow = QDateTime());

} // namespace RefundVoucher
