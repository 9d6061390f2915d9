#pragma once
// What the tax-control dialogs read and write: the department's machine,
// the operator's login at it, its step tables and items; the tax-control
// ticket books and their free numbers; the recording of a red-letter refund.
// Every value is bound.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "common/Decimal.h"
#include "invoicing/TaxSteps.h"

namespace TaxStore {

// The department's machine (the first one not ended), the operator's login
// at it, the steps of the table in step order and, for printing, the items.
TaxSteps::Setup loadSetup(const QSqlDatabase& db, TaxSteps::Table table, const QString& deptCode,
                          const QString& userCode);

struct Book {
    QString code;     // 入库单编号
    QString typeName; // 票据类型
    QString entry() const { return code + QLatin1Char(' ') + typeName; }
};
// The tax-control books (not fixed-amount) drawn by the department and not
// written off or returned, then those of each department whose books it
// shares; by book code within a department.
QList<Book> books(const QSqlDatabase& db, const QString& deptCode);

struct FreeNumber {
    QString number; // 票据编号
    qint64 id = 0;  // 票据.ID
};
// The free numbers (neither issued nor voided) of the book, by number.
QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book);

// A red-letter refund to record: both tickets are voided "退票红冲" and each
// gets its explanatory line.
struct Refund {
    QString refundedBook, refundedNumber;
    qint64 refundedId = 0;
    QString reason;
    Decimal total;
    QString negativeBook, negativeNumber;
    qint64 negativeId = 0;
};
enum class Recorded {
    Done,
    RefundedGone, // the refunded ticket is no longer that row of that book
    NegativeTaken // the negative ticket is no longer free
};
// One transaction: each void must hit exactly its one row, else nothing is written.
Recorded recordRefund(const QSqlDatabase& db, const Refund& refund, const QDate& today, const QString& userCode);

} // namespace TaxStore
