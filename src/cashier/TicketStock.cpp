/*
 * Reads a department's ticket stock and writes ticket issues, always through bound parameters.
 * departmentsOf gives the department codes whose books count, and booksWhere runs one query per
 * code with a condition its caller chooses, joining the results; booksOfType and invoiceBooks
 * differ only in that condition. freeNumbers lists a book's unissued, unvoided numbers. issue and
 * addLines then write one chosen number and its printed lines, and issue repeats the free test so
 * that a number taken meanwhile is refused.
 */
#include "cashier/TicketStock.h"

#include <QSqlQuery>
#include <QStringList>

#include "common/Sql.h"

namespace TicketStock {

namespace {

// The departments whose books deptCode may use: its own first.
QStringList departmentsOf(const QSqlDatabase& db, const QString& deptCode)
{
    // The department's own code goes in as given, while the shared codes are trimmed; nothing is
    // deduplicated, so a department listed twice has its books listed twice.
    QStringList out{deptCode};
    QSqlQuery shared = Sql::exec(db, QStringLiteral("SELECT 领用部门编号 FROM 票据共用设置 WHERE 共用部门编号 = ? ORDER BY ID"),
                                 {Sql::code(deptCode)});
    while (shared.next())
        out << Sql::text(shared, 0).trimmed();
    return out;
}

// The usable books of each department in turn, chosen by a fixed condition
// on the book (and, with joinTypes, its ticket type) whose values follow the
// department code.
QList<Book> booksWhere(const QSqlDatabase& db, const QString& deptCode, bool joinTypes, const QString& typeCondition,
                       const QVariantList& typeValues)
{
    // Without joinTypes the type column is the literal '' (typeName stays empty) and 票据类型 is not
    // joined, so typeCondition may then name only 票据领用记录, 票据领用清单 and 票据入库单.
    const QString sql = QStringLiteral("SELECT 票据领用清单.入库单编号, ") +
        (joinTypes ? QStringLiteral("票据类型.票据类型") : QStringLiteral("''")) +
        QStringLiteral(
        " FROM 票据领用记录 INNER JOIN 票据领用清单 ON 票据领用记录.票据领用记录编号 = 票据领用清单.领用记录编号"
        " INNER JOIN 票据入库单 ON 票据领用清单.入库单编号 = 票据入库单.入库单编号") +
        (joinTypes ? QStringLiteral(" INNER JOIN 票据类型 ON 票据入库单.票据类型编号 = 票据类型.票据类型代号") : QString()) +
        QStringLiteral(" WHERE 票据领用清单.核销日期 IS NULL AND 票据领用清单.归还日期 IS NULL"
        " AND 票据领用记录.领用部门代号 = ? AND ") + typeCondition +
        QStringLiteral(" ORDER BY 票据领用清单.入库单编号");
    QList<Book> out;
    // Results come by department, in departmentsOf's order, and by book code within each
    // department.
    for (const QString& dept : departmentsOf(db, deptCode)) {
        // The department code fills the first placeholder, before those in typeCondition, so
        // typeValues must follow that condition's order.
        QVariantList params{Sql::code(dept)};
        params += typeValues;
        QSqlQuery q = Sql::exec(db, sql, params);
        while (q.next())
            out << Book{Sql::text(q, 0), Sql::text(q, 1)};
    }
    return out;
}

} // namespace

QList<Book> booksOfType(const QSqlDatabase& db, const QString& deptCode, const QString& typeCode)
{
    return booksWhere(db, deptCode, false, QStringLiteral("票据入库单.票据类型编号 = ?"), {Sql::code(typeCode)});
}

QList<Book> invoiceBooks(const QSqlDatabase& db, const QString& deptCode)
{
    // The condition names 票据类型 columns, so the join must be on; the class "发票" is bound, not
    // written into the SQL.
    return booksWhere(db, deptCode, true,
                      QStringLiteral("票据类型.定额 = 0 AND 票据类型.类别 = ? AND 票据类型.摘要 = 1 AND 票据类型.项目 = 1"
                                     " AND 票据类型.单价 = 1 AND 票据类型.数量 = 1"),
                      {QStringLiteral("发票")});
}

QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 票据编号, ID FROM 票据 WHERE 开票日期 IS NULL AND 作废日期 IS NULL"
                                           " AND 入库单编号 = ? ORDER BY 票据编号"),
                            {Sql::code(book)});
    QList<FreeNumber> out;
    while (q.next())
        out << FreeNumber{Sql::text(q, 0), q.value(1).toLongLong()};
    return out;
}

bool issue(const QSqlDatabase& db, const Issue& t)
{
    // The WHERE repeats freeNumbers' test, so a number another desk issued or voided since it was
    // listed matches no row; exactly one changed row is the only success. The amount is written
    // with two decimals and 预开 is reset to 0.
    return Sql::exec(db,
                     QStringLiteral("UPDATE 票据 SET 开票部门编号 = ?, 开票日期 = ?, 付款人 = ?, 开票人 = ?, 金额 = ?, 收款日期 = ?,"
                                    " 预开 = 0, 收款人 = ?, 收款方式 = ?"
                                    " WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NULL AND 作废日期 IS NULL"),
                     {Sql::code(t.deptCode), t.issueDate, t.payer, t.issuer, t.amount.toString(2), t.receiptDate, t.collector,
                      t.method, t.ticketId, Sql::code(t.book), t.number})
               .numRowsAffected() == 1;
}

void addLines(const QSqlDatabase& db, const QString& book, const QString& number, qint64 ticketId,
              const QList<Line>& lines)
{
    Sql::Statement insert(db, QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价,"
                                             " 金额, 科目代号, 收费项目代号, 非日常) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    // A cell that does not parse as a number, empty included, is stored as Null; one that parses
    // is stored in its plain text form.
    const auto number_ = [](const QString& cell) {
        const std::optional<Decimal> d = Decimal::parse(cell);
        return d ? QVariant(d->toPlain()) : Sql::null();
    };
    // Each line is one insert through the same statement, in list order; 非日常 is fixed at 0 in the
    // SQL.
    for (const Line& l : lines)
        insert.run({number, Sql::code(book), ticketId, Sql::nullIfEmpty(l.项目), Sql::nullIfEmpty(l.摘要),
                    Sql::nullIfEmpty(l.单位), number_(l.数量), number_(l.单价), number_(l.金额), Sql::nullIfEmpty(l.科目代号),
                    Sql::nullIfEmpty(l.收费项目代号)});
}

} // namespace TicketStock
