#pragma once
// The QR payment as the operator is told of it: what the request host made
// of the service's answer (in time, late, or none), said in the payment's
// words. Nothing here shows a box or reads a widget: what the operator is
// told comes back in the outcome.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "cashier/HostOutcome.h"
#include "cashier/WebServices.h"
#include "cashier/WebStore.h"
#include "requests/OutsideRequests.h"

namespace Cashier {

// A payment asked for and not answered: it may have been taken.
inline const QString ScanOutcomeUnknown =
    QStringLiteral("支付结果未知，可能已经扣款：请先核对扫码支付服务的交易记录，确认没有扣款后再改用现金支付方式");
// The collection of a scan held here recorded meanwhile at another desk
// (%1 its order number).
inline const QString ScanCollectedElsewhere =
    QStringLiteral("该笔扫码支付（交易单号 %1）的收款已在其他收费点记录，本收费点无需再记录");
// A transport failure before the request could reach the service.
inline const QString ScanNotSent = QStringLiteral("支付失败，可能是服务器没有工作，请改用现金支付方式");

struct ScanOutcome {
    enum Kind {
        Recorded,    // paid, recorded with the order on every month
        Unapplied,   // paid, recorded, the months refused by the ledger
        NotRecorded, // paid, the database failed: the request left unknown with its numbers
        Refused,     // the service took nothing (102, 103, not sent)
        Unknown,     // the outcome is not known
        Ended,       // the request had ended already: nothing written
    };
    Kind kind = Unknown;
    QrOutcome reply;  // the reply as read (kind NoReply when there was none)
    QString message;  // the box to show; empty for none
    std::optional<QString> error; // the database's failure, reported before the message
};

// What the operator is told of a scan, as the host's outcome reads
// (ReadHost): heard is the service's reply to the post itself, as read (for
// a late answer none: its numbers are the outcome's).
ScanOutcome ScanAnswered(const HostOutcome& read, const QrOutcome& heard = {});

// What the operator is told of a request whose outcome was recorded before
// (by this desk, or by another): what it was, with the numbers; with
// operatorFinding, that what the operator found was not recorded.
QString RecordedBefore(const OutsideRequests::Entry& e, bool operatorFinding = false);
// Why the ledger refused a month, without what the refusal did nor a
// choice to make again.
QString RefusalReason(const Ledger::Refusal& r);
// Where a payment made and not applied is settled at the cashier.
inline const QString SettleUnappliedHere =
    QStringLiteral("请核对后在该车位的月份列表中点击其月份，按原月份入账或登记已退款");

} // namespace Cashier
