#pragma once
// What the cashier's web services read and write (their addresses are
// named settings, SystemSettings): a wallet payment taken by QR code with its
// order numbers on the months it pays, and an issued e-invoice recorded as a
// ticket of the suite with its collection. Every value is bound; each recording is one transaction.
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "cashier/CashierStore.h"
#include "cashier/WebServices.h"

namespace WebStore {

// The wallet ("微信" or "支付宝") a recorded scan paid with; empty when unknown.
QString walletOf(const QSqlDatabase& db, const QString& order);

struct QrRecord {
    Cashier::QrPayment payment;
    QString officeCode;
    QString wallet; // "微信" or "支付宝"
    qint64 djId = 0;
    QList<qint64> months; // ZJ_ID of the ticked months
    // The amount each month was listed at; a month missing here is not
    // checked against its amount.
    QHash<qint64, Decimal> listed;
};
enum class Written { Done, MonthTaken };
// The transaction row and both order numbers on each month, while the
// month is still the registration's, uncollected, unsettled, not paid by a
// scan and billing what was listed; a month found otherwise writes nothing. Throws AppError on a database failure, nothing written.
Written recordQrPayment(const QSqlDatabase& db, const QrRecord& r);
// Whether recordQrPayment would record r now: the same recording, taken back
// whatever its outcome. Asked before the payment is sent, so that a payer is
// not charged for months another desk took meanwhile. Throws AppError on a
// database failure.
Written checkQrPayment(const QSqlDatabase& db, const QrRecord& r);

struct EInvoiceRecord {
    CashierStore::Collection c; // book, number, kind and preIssue unused
    QString code, number, pdfUrl, qrUrl;
    QString bookType;  // the e-invoice ticket type; empty when none
    QVariant zhId;     // Null or the number
    QVariant contract; // Null or the customer code
    QDateTime now;
};
struct EInvoiceResult {
    Written outcome = Written::Done;
    qint64 ticketId = 0;
};
// The book (when its code is new), the ticket with its links, its lines
// and the collected months with their shares, in one transaction. Throws
// AppError on a database failure (an invoice recorded before among them),
// nothing written.
EInvoiceResult 保存电子发票信息(const QSqlDatabase& db, const EInvoiceRecord& r);

} // namespace WebStore
