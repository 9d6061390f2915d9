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
#include "requests/RequestDriver.h"
#include "ledger/LedgerMonths.h"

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

// ---- the scan as an outside request (the journal, OutsideRequests) ----

// The months of a scan checked as its recording will check them (the
// journal's check before the request is sent), taken back whatever they
// say: the first refusal, or none.
Ledger::Result checkScanMonths(const QSqlDatabase& db, const QrRecord& r);
// The journal's request for a scan (the wallet and the code in its code):
// the amount is what the months were listed at, together.
OutsideRequests::Request scanRequest(const QrRecord& r, const QString& code, const QString& payer,
                                     const QString& operatorCode);
// What the months of the record were listed at, together.
Decimal listedTotal(const QrRecord& r);
// What each of these months bills now.
QHash<qint64, Decimal> listedNow(const QSqlDatabase& db, const QList<qint64>& months);
// The wallet and the scanned code back from a scan request's code.
QString walletOfRequest(const OutsideRequests::Entry& e);

// What a scan's payment left written.
struct ScanRecorded {
    enum Kind {
        Applied,   // the transaction row and the order on every month
        Unapplied, // the transaction row only: the ledger refused a month, or "not made" was recorded before
        Ended,     // the request had ended already: nothing written (recorded: what it was)
        Kept,      // a second payment, other than the one recorded: kept unapplied on a row of its own
    };
    Kind kind = Ended;
    std::optional<Ledger::Refusal> refusal; // why unapplied: the ledger's refusal,
    QString failure;                        // or the database's failure on the months, or the earlier finding
    QString outcome; // what the journal row says was recorded
    OutsideRequests::Entry recorded; // the row as it stands
};
// The made numbers of a payment.
OutsideRequests::Made madeOf(const Cashier::QrPayment& p);
// How a scan's payment (r, its payment as the service told it) is kept and
// applied for its request: the transaction row (微信交易记录) whatever the
// ledger says of the months (of the numbers on the request's row when they
// are others than r's), and the order numbers on the months when it lets
// them all at the amounts listed (else on none: unapplied, also when the
// database fails on them).
OutsideRequests::Apply scanApply(const QSqlDatabase& db, const QrRecord& r);
// Why a payment made after "not made" was recorded is unapplied.
inline const QString ScanMadeAfterNotMade = QStringLiteral("此前已登记为没有扣款");
// What the journal's answer to a payment left written; outcome: what the
// row would say of it, kept when nothing was written.
ScanRecorded scanRecorded(const OutsideRequests::Answered& answered, const QString& outcome);
// Why a payment whose numbers an earlier version kept only as text cannot
// be put on its months (stampUnapplied).
inline const QString ScanWithoutOrder =
    QStringLiteral("该笔扫码支付没有交易单号，不能按原月份入账，请核对后登记已退款");
// The months of the unapplied payment `now` (read under the caller's write
// transaction) stamped with its order, for it, while they together bill
// what was paid: the ledger's refusal else (nothing stamped). Throws
// AppError (ScanWithoutOrder) for a payment without its order number.
Ledger::Result stampUnapplied(const QSqlDatabase& db, const OutsideRequests::Entry& now);
// What a scan request's row says was recorded: "交易单号 X，商户订单号 Y".
QString scanOutcome(const QString& order, const QString& merchantOrder);

// A scan that paid months whose collection was never recorded: its order,
// the payer, the months and what they bill together.
struct UncollectedScan {
    QString order;
    QString payer;
    qint64 registrationId = 0;
    QStringList months; // YYYYMM
    Decimal amount;
};
// The office's scans paid and not collected, by order number.
QList<UncollectedScan> uncollectedScans(const QSqlDatabase& db, const QString& office);
// A month the scan `order` paid still waits for its collection (paid by
// scan, not collected).
bool scanUncollected(const QSqlDatabase& db, const QString& order);

struct EInvoiceRecord {
    CashierStore::Collection c; // book, number, kind and preIssue unused
    QString code, number, pdfUrl, qrUrl;
    QString bookType;  // the e-invoice ticket type; empty when none
    QVariant zhId;     // Null or the number
    QVariant contract; // Null or the customer code
    QDateTime now;
};
// How an issued e-invoice (r with its code, number and addresses as the
// service told them) is kept and applied for its request: the book (when
// its code is new), the ticket with its links and lines (the code and number
// on the request's row), whatever the ledger says of the months; the
// collected months with their shares when the ledger lets them, else none
// (unapplied, also when the database fails on them or the account is
// closed). A code and number recorded before is refused by the database.
OutsideRequests::Apply 保存电子发票信息(const QSqlDatabase& db, const EInvoiceRecord& r);
// Why an invoice issued after "not issued" was recorded is unapplied.
inline const QString InvoiceMadeAfterNotMade = QStringLiteral("此前已登记为没有开具");
// The months of an e-invoice's collection checked as its recording will
// check them (the journal's check before the invoice is asked for), taken
// back whatever they say.
Ledger::Result checkInvoiceMonths(const QSqlDatabase& db, const EInvoiceRecord& r);
// The journal's request for an e-invoice.
OutsideRequests::Request invoiceRequest(const EInvoiceRecord& r, const QList<qint64>& months, const QString& operatorCode);
// What an e-invoice request's row says was recorded.
QString invoiceOutcome(const QString& code, const QString& number);

} // namespace WebStore
