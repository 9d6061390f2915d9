#pragma once
// The ticket stock a department may issue from, as the cashier and the
// settlement read it: the books drawn by the department (and by each
// department whose books it shares) that are neither written off nor
// returned, and the free numbers of a book. Every value is bound.
#include <QList>
#include <QSqlDatabase>
#include <QString>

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

} // namespace TicketStock
