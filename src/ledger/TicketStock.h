#pragma once
// The ticket books (票据, 票据开票数据) and their ticket types: the one place
// that issues, voids and numbers tickets and writes their lines, for the cashier, the VAT and
// tax-control dialogs and the settlement. The books a department may issue
// from are those drawn by it (and by each department whose books it shares)
// that are neither written off nor returned; a free number is neither issued
// nor voided. Every write is guarded by the state its caller read and checks
// the rows it changed, and, in the same statement, by no outside request but
// the acting one (0 for none) holding the ticket. Every value is bound.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/Decimal.h"
#include "common/Sql.h"

namespace TicketStock {

// A ticket type that is not fixed-amount (票据类型 with 定额 0).
struct TicketType {
    qint64 id = 0;
    QString code;          // 票据类型代号 as stored
    QString name;          // 票据类型
    bool noNumber = false; // 无票据编号: its tickets carry no number
    int lines = 0;         // 行数; 0 when Null
};
// The ticket types that are not fixed-amount, by type code.
QList<TicketType> ticketTypes(const QSqlDatabase& db);

struct Book {
    QString code;     // 入库单编号
    QString typeName; // 票据类型
    // "入库单编号 票据类型": the book code is the text before the first blank.
    QString entry() const { return code + QLatin1Char(' ') + typeName; }
};

// The department's books of a ticket type (codes only: typeName is left
// empty), by book code, then those of each
// department it shares with (trimmed code, in the order of the settings).
QList<Book> booksOfType(const QSqlDatabase& db, const QString& deptCode, const QString& typeCode);

// The department's invoice books a settlement prints on: not fixed-amount,
// of the class "发票", printing summary, item, unit price and quantity; in
// the same order as booksOfType. A book shared twice is listed twice.
QList<Book> invoiceBooks(const QSqlDatabase& db, const QString& deptCode);

// The department's tax-control books (not fixed-amount), in the same order.
// A book marked 负数发票 holds the numbers of red-letter invoices: printing
// takes only the books of ordinary invoices; the refund takes every
// tax-control book, the marked ones first (an office whose books carry no
// mark prints its red letters on the ordinary ones).
enum class TaxUse { Print, Refund };
QList<Book> taxBooks(const QSqlDatabase& db, const QString& deptCode, TaxUse use = TaxUse::Refund);
// True when book is a tax-control book (not fixed-amount) drawn by some
// department and neither written off nor returned: the kind the refund
// lists.
bool isTaxBook(const QSqlDatabase& db, const QString& book);

// A free number of a book: neither issued nor voided.
struct FreeNumber {
    QString number; // 票据编号
    qint64 id = 0;  // 票据.ID
};
// The book's free numbers in text order.
QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book);
// The free tickets of the book carrying this number (normally one).
QList<FreeNumber> freeNumbersOf(const QSqlDatabase& db, const QString& book, const QString& number);
// The book's free numbers not above number (text order).
QList<FreeNumber> freeNumbersUpTo(const QSqlDatabase& db, const QString& book, const QString& number);
// The books among books that hold number as a free ticket not written off,
// by book code.
QStringList booksHoldingFree(const QSqlDatabase& db, const QString& number, const QStringList& books);
// The books among books that hold number whatever its state (free, issued,
// voided or written off), by book code.
QStringList booksHolding(const QSqlDatabase& db, const QString& number, const QStringList& books);
// The books of the ticket type typeCode, whoever drew them, that hold
// number whatever its state: those holding it free first, then by book code.
QStringList booksOfTypeHolding(const QSqlDatabase& db, const QString& number, const QString& typeCode);
// True while the ticket id is that free number of that book, not written off.
bool isFree(const QSqlDatabase& db, qint64 id, const QString& book, const QString& number);
// True when the book's ticket of that number is voided.
bool isVoided(const QSqlDatabase& db, const QString& book, const QString& number);

// A ticket as it stands: its book and number, what happened to it and the
// outside request holding it. id 0 when there is none.
struct Ticket {
    qint64 id = 0;
    QString book, number;
    QString issued, voided, received, writtenOff; // 开票日期, 作废日期, 收款日期, 核销日期 as stored
    int preIssued = 0;                            // 预开
    qint64 heldBy = 0;                            // 外部请求占用, 0 for none
    bool operator==(const Ticket&) const = default;
};
Ticket read(const QSqlDatabase& db, qint64 id);

// The issue of a ticket: the columns its 票据 row gets.
struct Issue {
    qint64 ticketId = 0; // 票据.ID
    QString book;        // 入库单编号
    QString number;      // 票据编号
    QString deptCode;    // 开票部门编号
    QDate issueDate;     // 开票日期
    QString payer;       // 付款人
    QString issuer;      // 开票人
    Decimal amount;      // 金额
    QDate receiptDate;   // 收款日期
    QString collector;   // 收款人
    QString method;      // 收款方式
    // A ticket issued before its money (预开 1): no receipt date, collector
    // or method.
    bool preIssue = false;
    // Further columns of the row (税号, 地址, 管理处, DJ_ID, …).
    Sql::Columns more;
    qint64 acting = 0; // the request whose own held ticket it is
};
// Writes the issue onto the ticket's row only while that number of that
// book is still free (neither issued nor voided), inside the caller's
// transaction. False when another desk took or voided it meanwhile: nothing
// written.
bool issue(const QSqlDatabase& db, const Issue& t);

// A ticket issued before its money (预开 1, no receipt date, not voided):
// the money received on it, its receipt date, collector and method, and
// 预开 0. False when the ticket is no longer so: nothing written. Inside
// the caller's transaction.
struct Receipt {
    QDate receiptDate; // 收款日期
    QString collector; // 收款人
    QString method;    // 收款方式
};
bool receive(const QSqlDatabase& db, const QString& book, const QString& number, const Receipt& r, qint64 acting = 0);
// True while the ticket is issued before its money and not voided.
bool isPreIssued(const QSqlDatabase& db, const QString& book, const QString& number);
// Voids a ticket issued before its money that no money ever came for
// (作废原因 reason, 作废日期 when, 作废人 the operator), inside the
// caller's transaction. False when it is no longer so: nothing written.
bool voidPreIssued(const QSqlDatabase& db, const QString& book, const QString& number, const QDate& when,
                   const QString& userCode, const QString& reason, qint64 acting = 0);

// A line printed on a ticket (票据开票数据), cells as shown; an empty cell
// is stored as Null.
struct Line {
    QString 项目, 摘要, 单位, 数量, 单价, 金额, 科目代号, 收费项目代号;
    QString 税率{}, 税额{}, 应税科目{}, 不含税单价{}, 不含税金额{};
};
// Adds the lines of a ticket (非日常 0), in order, inside the caller's
// transaction; lines already stored for the ticket stay. False, no line
// written, while another request holds the ticket (its issue is then
// refused as well).
bool addLines(const QSqlDatabase& db, const QString& book, const QString& number, qint64 ticketId,
              const QList<Line>& lines, qint64 acting = 0);

// A department's own numbering: the eight-digit text of n ("00000003"; nine
// or more digits stay whole), and the first number from maxSerial + 1 (1
// without a serial) that is not taken in the book.
QString CustomNumberText(qint64 n);
qint64 NextCustomNumber(std::optional<qint64> maxSerial, const QSet<QString>& taken);

struct NewTicket {
    QString book;
    QString number;
    qint64 id = 0;
};
// A new free ticket of a department format: the next number of the book by
// the department numbering, inserted for the department; a number another
// desk took meanwhile is stepped past. Inside the caller's transaction.
NewTicket newDepartmentTicket(const QSqlDatabase& db, const QString& book, const QString& deptCode);

// A ticket issued outside the suite (an e-invoice), recorded as issued: its
// book (added when its code is new, of bookType, entered now) and the ticket
// row with columns. A code and number recorded before is refused by the
// unique index (AppError). Returns the ticket's ID.
qint64 recordIssued(const QSqlDatabase& db, const QString& book, const QString& bookType, const QDateTime& now,
                    const Sql::Columns& columns);

// Voids free tickets of book by ID (作废原因 reason, 作废日期 when, 作废人
// the operator) in one transaction; false, nothing written, when one of them
// is no longer free.
bool voidFree(const QSqlDatabase& db, const QString& book, const QList<qint64>& ids, const QVariant& when,
              const QString& userCode, const QString& reason, qint64 acting = 0);

// Voids the book's free ticket of that number (作废原因 reason, 作废日期
// when, 作废人 the operator), inside the caller's transaction; false, nothing
// written, when the book does not hold that number free.
bool voidFreeNumber(const QSqlDatabase& db, const QString& book, const QString& number, const QVariant& when,
                    const QString& userCode, const QString& reason, qint64 acting = 0);

// A red-letter refund: the refunded ticket and a free negative ticket are
// both voided "退票红冲", each with its explanatory line.
struct RedLetter {
    QString refundedBook, refundedNumber;
    qint64 refundedId = 0;
    QString reason;
    Decimal total;
    QString negativeBook, negativeNumber;
    qint64 negativeId = 0;
};
enum class RedLettered {
    Done,
    RefundedGone,  // the refunded ticket is no longer that row of that book
    NegativeTaken, // the negative ticket is no longer free, or another request holds it
    RefundedTaken  // the refunded ticket was issued or voided since it was seen free, or another request holds it
};
// One transaction: each void must hit exactly its one row, else nothing is
// written. The refunded ticket is the invoice just printed on a number the
// caller listed free (a printed invoice is not yet stamped as issued): it
// is voided only while it is still free, so that a number another desk
// issued or voided meanwhile is never voided under that desk. voider is
// stored as 作废人 of both.
RedLettered redLetter(const QSqlDatabase& db, const RedLetter& r, const QDate& today, const QString& voider,
                      qint64 acting = 0);

} // namespace TicketStock
