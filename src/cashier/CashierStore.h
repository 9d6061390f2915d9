#pragma once
// What the cashier reads from the database (its offices come from the
// shared office choice): the garages of an office with their parking-cloud
// links, the active registrations of a garage, the fee items with the
// office's tax settings and a registration's receivables (the staff, the
// closed periods and the payment methods come from the shell's shared
// readers, the ticket types from the ticket book). Every value is bound; amounts are read into
// Decimal and never added in SQL.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "cashier/CollectionSheet.h"
#include "cashier/InvoiceLines.h"
#include "cashier/Tickets.h"
#include "ledger/LedgerMonths.h"
#include "ledger/TicketStock.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <optional>

namespace CashierStore {

struct Garage {
    qint64 id = 0;
    QString code;    // 车库编号
    QString name;    // 车库名
    QString feeItem; // 收费项目: the monthly fee item, empty when Null
    QString parkId;  // 车库接口设置.服务器, empty without a link
    QString projectId; // 车库接口设置.数据库
};
// The office's garages by garage code, each once (a garage's first link row
// counts).
QList<Garage> garages(const QSqlDatabase& db, const QString& office);

// An active registration as the cashier carries it (CashierRegistration).
struct Registration {
    qint64 登记ID = 0;
    QString 管理处, 车库编号, 车位编号, 车型, 停车证编号, 牌照号, 车主姓名, 联系人, 联系电话, 身份证, 地址;
    QString 备注;
    // 登记日期, ZH_ID, 客户编号 and ZL_ID as read; their texts are made when
    // asked (of thousands of registrations listed, one is shown at a time).
    QVariant registeredOn, account, customer, lease;
    QString 登记日期() const; // the short date text
    QString ZH_ID() const;    // "Null" or the digits
    QString 客户编号() const; // "Null" or the code between single quotes
    QString ZL_ID() const;    // "Null" or the digits
};
// The garage's active registrations: those without a space first, then by
// the length of the space number and the number ("9" before "10").
QList<Registration> registrations(const QSqlDatabase& db, const QString& office, const QString& garage);
// The same, added at the end of a list at hand; how many were added.
qsizetype addRegistrations(const QSqlDatabase& db, const QString& office, const QString& garage,
                           QList<Registration>& list);

// Every active fee item with the office's tax settings, by class and code.
QList<Cashier::FeeItemTax> feeItemTaxes(const QSqlDatabase& db, const QString& office);

// The receivables of the month the registration is paid through
// (Ledger::paidThrough), every row of that month, in the database's order;
// none when nothing was ever paid.
QList<Cashier::Receivable> latestPaidMonth(const QSqlDatabase& db, qint64 djId);
// Every receivable of the registration of one fee item, by month: what
// the whitelist end date is read from.
QList<Cashier::Receivable> feeItemMonths(const QSqlDatabase& db, qint64 djId, const QString& feeItem);
// The unpaid receivables and those from currentMonth on, by month.
QList<Cashier::Receivable> openMonths(const QSqlDatabase& db, qint64 djId, const QString& currentMonth);

// The department formats as ticket-type entries: those managed as drawn
// books (any department, kind 3), then the department's own numbered ones
// (kind 2), each in the database's order.
QList<Cashier::TicketEntry> ticketFormats(const QSqlDatabase& db, const QString& deptCode);

// The books a department may use for a type code: its own books in use by
// book code, then those of each department whose books it shares.
QStringList ticketBooks(const QSqlDatabase& db, const QString& deptCode, const QString& typeCode);

// The free numbers of a book (neither issued nor voided), in text order.
using FreeNumber = TicketStock::FreeNumber;
QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book);

// The 说明 of the parking-cloud service the garage is linked to; empty
// without a link (or a service without one).
QString interfaceNote(const QSqlDatabase& db, qint64 garageId);

// The codes of the registration's active fee items, and the keys
// (Cashier::BillKey) of its receivables over the months first..last.
QStringList activeFeeItems(const QSqlDatabase& db, qint64 djId);
QSet<QString> billKeys(const QSqlDatabase& db, qint64 djId, int first, int last);

// Generates the registration's missing receivables of its active fee items
// for the months first..last, as the monthly generation writes them, in one
// transaction, only while the registration is active and unsettled. Returns
// the rows written.
int generatePrepaid(const QSqlDatabase& db, qint64 djId, const QString& userCode, const QDateTime& now, int first,
                    int last);

// A collection as it is recorded: the ticket (a free number of a book, or
// a new number of a department format), its lines, and the ticked months
// with their shares.
struct Collection {
    int kind = Cashier::NumberedType;
    QString book;     // book code; for a department format its 编号字
    QString number;   // the chosen number; empty for a department format
    // The printed road: the ticket the VAT dialog located (its ID must still
    // be that book's free number), recorded with the lines' net amounts and
    // without the no-print flag.
    bool printed = false;
    qint64 ticketId = 0;
    // The journal row of the printed invoice's file, done and unapplied
    // until this recording settles it (0 for none); by whom and when.
    qint64 requestId = 0;
    QString userCode;
    QDateTime now;
    bool preIssue = false;
    QString deptCode;
    QString officeCode;
    qint64 djId = 0;
    QDate receiptDate;
    QDate issueDate;
    QDate today;
    QString payer, taxNumber, address, account, remark;
    QString issuer;     // 开票人
    QString collector;  // 收款人 of the ticket
    QString method;     // 收款方式
    QString userName;   // 收款人 of the months: the operator
    Decimal total;      // 合计
    Decimal tax;        // 合计税额
    QList<Cashier::InvoiceLine> lines;       // built from the months
    QList<std::pair<qint64, Decimal>> months; // ZJ_ID and share
    // The amount (ZJ_JE) each month was listed at; a month missing here is
    // taken as listed at its share.
    QHash<qint64, Decimal> listed;
    // The wallet payment (交易订单号) the months were paid by; empty for none.
    QString scanOrder;
    // The ticked months pre-issued on a ticket already: collected on that
    // ticket (the money recorded on it, 收款人 collector), on no line of
    // the new one. Their listed amounts are in listed.
    QList<Ledger::OnOwnTicket> ownTicket = {};
};
enum class Recorded {
    Done,
    TicketTaken,   // the number was issued or voided meanwhile
    MonthTaken,    // a month was collected or settled meanwhile
    MonthRepriced, // a month bills another amount than listed
    PaidByScan,    // a month was paid by a scan this collection does not record
    AccountClosed, // the registration was settled or cancelled meanwhile
    RequestSettled, // the printed invoice's row was settled at another desk meanwhile
};
struct RecordResult {
    Recorded outcome = Recorded::Done;
    QString book;
    QString number;
    qint64 ticketId = 0;
    qint64 month = 0; // the month refused (ZJ_ID)
    QString refusal{}; // the ledger's text for it
    std::optional<Ledger::Refusal> ledger{}; // the ledger's refusal itself
};
// Records the collection in one transaction: the registration (only while
// active and unsettled), its months (each only while unpaid, unsettled and
// billing what was listed; a month paid by scan only as that scan's
// collection), the ticket's lines, the ticket (only while free) and, with a
// requestId, its journal row settled (only while done and unapplied: done,
// no longer unapplied, with "book,number"). Anything found taken writes
// nothing; a refused recording then leaves the row unapplied with the
// refusal as its reason. Throws AppError on a database failure, nothing
// written.
RecordResult recordCollection(const QSqlDatabase& db, const Collection& c);

// Records a collection of pre-issued months alone, on their own tickets, in
// one transaction: the registration (only while active and unsettled), each
// month while pre-issued on the ticket listed and billing what was listed,
// and the money on each ticket. Anything found changed writes nothing.
RecordResult recordOnOwnTickets(const QSqlDatabase& db, const Collection& c);

// The lines of a ticket as the ticket book stores them: every line with an
// item, printed ones with their net price and amount.
QList<TicketStock::Line> ticketLines(const QList<Cashier::InvoiceLine>& lines, bool printed);

// True while the registration is active (not cancelled) and unsettled.
bool accountOpen(const QSqlDatabase& db, qint64 djId);

// The ticket row of a department format: the next free number of the book
// by the department numbering, inserted for the department; a number
// another desk took meanwhile is stepped past. Runs inside the caller's
// transaction.
RecordResult 获取自定义编号(const QSqlDatabase& db, const QString& book, const QString& deptCode);

// 处理WYZJ数据: the collection's months put on the ticket, each only while
// it is as the cashier listed it: collected, or pre-issued when c.preIssue;
// and the months of c.ownTicket collected on their own tickets (refused
// when the collection pre-issues).
// The first refusal, the months before it written (the caller's transaction
// takes them back); nothing when every month was written. Runs inside the
// caller's transaction.
Ledger::Result 处理WYZJ数据(const QSqlDatabase& db, const Collection& c, const Ledger::TicketRef& ticket);

} // namespace CashierStore

// A list of thousands of registrations grows by moving them, not copying.
Q_DECLARE_TYPEINFO(CashierStore::Registration, Q_RELOCATABLE_TYPE);
