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
#include "ledger/OutsideRequests.h"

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

// ---- the scan as an outside request (the journal, OutsideRequests) ----

// The months of a scan checked as its recording will check them, before the
// money is asked for; nothing is written. The first refusal, or none.
Ledger::Result checkScanMonths(const QSqlDatabase& db, const QrRecord& r);
// A request of the office whose outcome is not known (unknown, or sent and
// not yet answered) for one of these months: it may have paid them already.
std::optional<OutsideRequests::Entry> openRequestFor(const QSqlDatabase& db, const QString& office,
                                                      const QList<qint64>& months);
// The journal's request for a scan (the wallet and the code in its code).
OutsideRequests::Request scanRequest(const QrRecord& r, const QString& code, const QString& payer,
                                     const QString& operatorCode);
// The wallet and the scanned code back from a scan request's code.
QString walletOfRequest(const OutsideRequests::Entry& e);

// What a scan's payment left written.
struct ScanRecorded {
    enum Kind {
        Applied,   // the transaction row and the order on every month
        Unapplied, // the transaction row only: the ledger refused a month
        Ended,     // the request had ended already: nothing written
    };
    Kind kind = Ended;
    std::optional<Ledger::Refusal> refusal; // why unapplied: the ledger's refusal,
    QString failure;                        // or the database's failure on the months
    QString outcome; // what the journal row says was recorded
};
// A payment the service made for the journal's request `requestId`, seen in
// one of the states `seen`, in one transaction: the transaction row (微信交易
// 记录) whatever the ledger says of the months, the order numbers on the
// months when it lets them all (else on none: unapplied, also when the
// database fails on them), and the request done with what was recorded.
// Throws AppError on any other database failure, nothing written.
ScanRecorded recordScan(const QSqlDatabase& db, qint64 requestId, const QList<OutsideRequests::State>& seen,
                        const QrRecord& r, const QString& by, const QDateTime& at);
// An unapplied payment put on its months now (the order numbers on each,
// the row no longer unapplied), in one transaction: the refusal and nothing
// written when the ledger still refuses a month or the row is not unapplied.
// The order numbers are those the row's outcome names.
Ledger::Result applyScan(const QSqlDatabase& db, const OutsideRequests::Entry& e, const QString& by,
                         const QDateTime& at);
// What a scan request's row says was recorded: "交易单号 X，商户订单号 Y",
// and after it, when unapplied, "；未入账：" and why. ordersOf reads the two
// numbers back (empty when the text names none).
QString scanOutcome(const QString& order, const QString& merchantOrder);
std::pair<QString, QString> ordersOf(const QString& outcome);

struct EInvoiceRecord {
    CashierStore::Collection c; // book, number, kind and preIssue unused
    QString code, number, pdfUrl, qrUrl;
    QString bookType;  // the e-invoice ticket type; empty when none
    QVariant zhId;     // Null or the number
    QVariant contract; // Null or the customer code
    QDateTime now;
};
struct EInvoiceResult {
    Written outcome = Written::Done; // MonthTaken: recorded unapplied
    qint64 ticketId = 0;
    std::optional<Ledger::Refusal> refusal; // why unapplied, when the ledger said
    QString failure; // why unapplied, when the database failed on the months
    bool ended = false; // the request had ended already: nothing written
};
// The book (when its code is new), the ticket with its links and its lines,
// and the collected months with their shares, in one transaction; with a
// journal request (requestId not 0, seen in one of the states seen) the
// request done in the same transaction. The invoice is recorded whatever
// the ledger says of the months: a month refused (or the account closed)
// leaves the ticket and its lines with no month collected on it, the
// request done and unapplied (MonthTaken); so does a database failure on
// the months. Throws AppError on any other database failure (an invoice
// recorded before among them), nothing written.
EInvoiceResult 保存电子发票信息(const QSqlDatabase& db, const EInvoiceRecord& r, qint64 requestId = 0,
                               const QList<OutsideRequests::State>& seen = {}, const QString& by = {});
// The months of an e-invoice's collection checked as its recording will
// check them, before the invoice is asked for; nothing is written.
Ledger::Result checkInvoiceMonths(const QSqlDatabase& db, const EInvoiceRecord& r);
// The journal's request for an e-invoice.
OutsideRequests::Request invoiceRequest(const EInvoiceRecord& r, const QList<qint64>& months, const QString& operatorCode);
// What an e-invoice request's row says was recorded.
QString invoiceOutcome(const QString& code, const QString& number);

} // namespace WebStore
