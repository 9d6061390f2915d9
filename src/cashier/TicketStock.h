#pragma once
// The ticket stock a department may issue from, as the cashier and the
// settlement read it: the books drawn by the department (and by each
// department whose books it shares) that are neither written off nor
// returned, and the free numbers of a book. Every value is bound.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "common/Decimal.h"

namespace TicketStock {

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

// A free number of a book: neither issued nor voided.
struct FreeNumber {
    QString number; // 票据编号
    qint64 id = 0;  // 票据.ID
};
// The book's free numbers in text order.
QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book);

// The issue of a ticket for a collection: the columns its 票据 row gets.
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
};
// Writes the issue onto the ticket's row only while that number of that
// book is still free (neither issued nor voided), inside the caller's
// transaction. False when another desk took or voided it meanwhile: nothing
// written.
bool issue(const QSqlDatabase& db, const Issue& t);

// A line printed on a ticket (票据开票数据), cells as shown; an empty cell
// is stored as Null.
struct Line {
    QString 项目, 摘要, 单位, 数量, 单价, 金额, 科目代号, 收费项目代号;
};
// Adds the lines of a ticket (非日常 0), in order, inside the caller's
// transaction; lines already stored for the ticket stay.
void addLines(const QSqlDatabase& db, const QString& book, const QString& number, qint64 ticketId,
              const QList<Line>& lines);

} // namespace TicketStock
