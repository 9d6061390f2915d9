/*
 * Reads and writes the ticket stock: which books a department may draw on, which numbers in a book
 * are still free, and the state changes of a single ticket with its lines. Those changes are
 * issue, receipt of money on a pre-issued ticket, void and red-lettering. Every write to a ticket
 * row repeats the state it expects in its WHERE clause, together with the hold guard, and judges
 * success by the affected-row count. A ticket taken or held by another desk in between therefore
 * makes the call return false or a refusal value instead of being overwritten. Bound values follow
 * the order of their placeholders in the text, with the hold kind and the acting request last.
 */
#include "ledger/TicketStock.h"
#include "ledger/Holds.h"

#include <QSqlQuery>

namespace TicketStock {

namespace Holds = Ledger::Holds;

namespace {

// The departments whose books deptCode may use: its own first.
QStringList departmentsOf(const QSqlDatabase& db, const QString& deptCode)
{
    // The own department comes first, then every department recorded as sharing with it, in the
    // table's ID order. booksWhere walks this order, so the department's own books are listed
    // ahead of shared ones.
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
    // Without the type join the second column is an empty literal, so every Book is built from two
    // columns. Only books still out (no write-off date, no return date) are listed.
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
    for (const QString& dept : departmentsOf(db, deptCode)) {
        // The department code goes first because its placeholder comes before those of
        // typeCondition in the text.
        QVariantList params{Sql::code(dept)};
        params += typeValues;
        QSqlQuery q = Sql::exec(db, sql, params);
        while (q.next())
            out << Book{Sql::text(q, 0), Sql::text(q, 1)};
    }
    return out;
}

QList<FreeNumber> readFree(QSqlQuery& q)
{
    QList<FreeNumber> out;
    while (q.next())
        out << FreeNumber{Sql::text(q, 0), q.value(1).toLongLong()};
    return out;
}

// Free means neither issued nor voided. The text starts with a blank and no AND, so callers add
// the joining AND themselves.
const QString kFree = QStringLiteral(" 开票日期 IS NULL AND 作废日期 IS NULL");

// The kind of hold of a ticket, bound (never a literal in the text: the
// server's collation could read it as other characters and void the guard).
const QString kTicketHold = Holds::kindText(Holds::Kind::Ticket);

// The guard every write of a ticket carries beside its state: no request
// but the acting one (bound after the kind, 0 for none) holds it.
const QString kNotHeld = Holds::notHeld(QStringLiteral("票据.ID"));

// Why a ticket red-lettered on a refund is void.
const QString kRedLettered = QStringLiteral("退票红冲");

} // namespace

QList<TicketType> ticketTypes(const QSqlDatabase& db)
{
    // Only non-定额 types are listed. 无票据编号 is read as a flag and 行数 as the line count.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, 票据类型代号, 票据类型, 无票据编号, 行数 FROM 票据类型"
                                               " WHERE 定额 = 0 ORDER BY 票据类型代号"));
    QList<TicketType> out;
    while (q.next())
        out << TicketType{q.value(0).toLongLong(), Sql::text(q, 1), Sql::text(q, 2), q.value(3).toInt() != 0,
                          q.value(4).toInt()};
    return out;
}

QList<Book> booksOfType(const QSqlDatabase& db, const QString& deptCode, const QString& typeCode)
{
    return booksWhere(db, deptCode, false, QStringLiteral("票据入库单.票据类型编号 = ?"), {Sql::code(typeCode)});
}

QList<Book> invoiceBooks(const QSqlDatabase& db, const QString& deptCode)
{
    return booksWhere(db, deptCode, true,
                      QStringLiteral("票据类型.定额 = 0 AND 票据类型.类别 = ? AND 票据类型.摘要 = 1 AND 票据类型.项目 = 1"
                                     " AND 票据类型.单价 = 1 AND 票据类型.数量 = 1"),
                      {QStringLiteral("发票")});
}

QList<Book> taxBooks(const QSqlDatabase& db, const QString& deptCode, TaxUse use)
{
    const QString tax = QStringLiteral("票据类型.定额 = 0 AND 票据入库单.税控 = 1");
    // Ordinary tax books exclude negative-invoice books, and a Null 负数发票 counts as not negative.
    const QList<Book> ordinary =
        booksWhere(db, deptCode, true, tax + QStringLiteral(" AND (票据入库单.负数发票 IS NULL OR 票据入库单.负数发票 = 0)"), {});
    if (use == TaxUse::Print)
        return ordinary;
    // For any use but Print, the negative-invoice books come ahead of the ordinary ones, each list
    // in department order and then book-code order.
    return booksWhere(db, deptCode, true, tax + QStringLiteral(" AND 票据入库单.负数发票 = 1"), {}) + ordinary;
}

bool isTaxBook(const QSqlDatabase& db, const QString& book)
{
    // Checks the book alone: it must still be out and be of a non-定额 tax type. No department
    // condition is applied.
    return Sql::exists(db,
                       QStringLiteral("SELECT 1 FROM 票据领用清单"
                                      " INNER JOIN 票据入库单 ON 票据领用清单.入库单编号 = 票据入库单.入库单编号"
                                      " INNER JOIN 票据类型 ON 票据入库单.票据类型编号 = 票据类型.票据类型代号"
                                      " WHERE 票据领用清单.入库单编号 = ? AND 票据领用清单.核销日期 IS NULL"
                                      " AND 票据领用清单.归还日期 IS NULL AND 票据类型.定额 = 0 AND 票据入库单.税控 = 1"),
                       {Sql::code(book)});
}

namespace {

// The free numbers of a book that meet a further condition on 票据编号.
QList<FreeNumber> freeWhere(const QSqlDatabase& db, const QString& book, const QString& condition, const QVariantList& values,
                            const QString& order)
{
    // condition must begin with " AND", and its values follow the book code, matching the
    // placeholder order.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 票据编号, ID FROM 票据 WHERE") + kFree + QStringLiteral(" AND 入库单编号 = ?") +
                                condition + QStringLiteral(" ORDER BY ") + order,
                            QVariantList{Sql::code(book)} + values);
    return readFree(q);
}

} // namespace

QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book)
{
    return freeWhere(db, book, {}, {}, QStringLiteral("票据编号"));
}

QList<FreeNumber> freeNumbersOf(const QSqlDatabase& db, const QString& book, const QString& number)
{
    // Every free row of the book with that number comes back, in ID order.
    return freeWhere(db, book, QStringLiteral(" AND 票据编号 = ?"), {number}, QStringLiteral("ID"));
}

QList<FreeNumber> freeNumbersUpTo(const QSqlDatabase& db, const QString& book, const QString& number)
{
    // Numbers are compared as text, which matches numeric order only for numbers of equal width,
    // such as the eight-digit custom ones.
    return freeWhere(db, book, QStringLiteral(" AND 票据编号 <= ?"), {number}, QStringLiteral("票据编号"));
}

namespace {

// The books among books whose ticket of number meets a further condition, by book code.
QStringList booksWhereNumber(const QSqlDatabase& db, const QString& number, const QStringList& books,
                             const QString& condition)
{
    // An empty list returns at once, since IN () would not be valid SQL.
    if (books.isEmpty())
        return {};
    QStringList marks;
    QVariantList values{number};
    // One placeholder per book, after the number that fills the first placeholder.
    for (const QString& b : books) {
        marks << QStringLiteral("?");
        values << Sql::code(b);
    }
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 入库单编号 FROM 票据 WHERE 票据编号 = ? AND 入库单编号 IN (") +
                                marks.join(QLatin1Char(',')) + QStringLiteral(")") + condition +
                                QStringLiteral(" ORDER BY 入库单编号"),
                            values);
    QStringList out;
    while (q.next())
        out << Sql::text(q, 0);
    return out;
}

} // namespace

QStringList booksHoldingFree(const QSqlDatabase& db, const QString& number, const QStringList& books)
{
    // Free here also requires the ticket itself to have no write-off date.
    return booksWhereNumber(db, number, books, QStringLiteral(" AND") + kFree + QStringLiteral(" AND 核销日期 IS NULL"));
}

QStringList booksHolding(const QSqlDatabase& db, const QString& number, const QStringList& books)
{
    // The ticket counts in any state.
    return booksWhereNumber(db, number, books, {});
}

QStringList booksOfTypeHolding(const QSqlDatabase& db, const QString& number, const QString& typeCode)
{
    // Books whose ticket of that number is free and not written off sort first, then the rest,
    // each group by book code.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT 票据.入库单编号 FROM 票据 INNER JOIN 票据入库单 ON 票据.入库单编号 = 票据入库单.入库单编号"
                       " WHERE 票据.票据编号 = ? AND 票据入库单.票据类型编号 = ?"
                       " ORDER BY CASE WHEN 票据.开票日期 IS NULL AND 票据.作废日期 IS NULL AND 票据.核销日期 IS NULL"
                       " THEN 0 ELSE 1 END, 票据.入库单编号"),
        {number, Sql::code(typeCode)});
    QStringList out;
    while (q.next())
        out << Sql::text(q, 0);
    return out;
}

bool isFree(const QSqlDatabase& db, qint64 id, const QString& book, const QString& number)
{
    // ID, book and number must all match, so an ID from another book reads as not free.
    return Sql::exists(db,
                       QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND") + kFree +
                           QStringLiteral(" AND 核销日期 IS NULL"),
                       {id, Sql::code(book), number});
}

bool isVoided(const QSqlDatabase& db, const QString& book, const QString& number)
{
    return Sql::exists(db,
                       QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? AND 作废日期 IS NOT NULL"),
                       {Sql::code(book), number});
}

Ticket read(const QSqlDatabase& db, qint64 id)
{
    // The holder column's placeholders come before the WHERE, so the hold kind is bound ahead of
    // the ID.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT ID, 入库单编号, 票据编号, 开票日期, 作废日期, 收款日期, 核销日期, 预开, ") +
                                Holds::holderColumn(QStringLiteral("票据.ID")) + QStringLiteral(" FROM 票据 WHERE ID = ?"),
                            {kTicketHold, id});
    // An unknown ID yields a default Ticket.
    if (!q.next())
        return {};
    return Ticket{q.value(0).toLongLong(), Sql::text(q, 1), Sql::text(q, 2), Sql::text(q, 3), Sql::text(q, 4),
                  Sql::text(q, 5), Sql::text(q, 6), q.value(7).toInt(), q.value(8).toLongLong()};
}

bool issue(const QSqlDatabase& db, const Issue& t)
{
    Sql::Columns c{{QStringLiteral("开票部门编号"), Sql::code(t.deptCode)},
                   {QStringLiteral("开票日期"), t.issueDate},
                   {QStringLiteral("付款人"), t.payer},
                   {QStringLiteral("开票人"), t.issuer}};
    // Extra columns from the caller go in before the amount, which is written with two decimals.
    c += t.more;
    c.append({QStringLiteral("金额"), t.amount.toString(2)});
    // A pre-issue sets only the flag and leaves receipt date, collector and method unset. A normal
    // issue records all three and clears 预开.
    if (t.preIssue) {
        c.append({QStringLiteral("预开"), 1});
    } else {
        c += Sql::Columns{{QStringLiteral("收款日期"), t.receiptDate},
                          {QStringLiteral("预开"), 0},
                          {QStringLiteral("收款人"), t.collector},
                          {QStringLiteral("收款方式"), t.method}};
    }
    // True only when exactly one row changed. A ticket issued, voided or held elsewhere since it
    // was chosen makes this false, and nothing is written.
    return Sql::updateRow(db, QStringLiteral("票据"), c,
                          QStringLiteral("ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND") + kFree + kNotHeld,
                          {t.ticketId, Sql::code(t.book), t.number, kTicketHold, t.acting}) == 1;
}

namespace {
// A ticket issued before its money, no money recorded on it, not voided.
const QString kPreIssued =
    QStringLiteral(" 开票日期 IS NOT NULL AND 预开 = 1 AND 收款日期 IS NULL AND 作废日期 IS NULL");
} // namespace

bool receive(const QSqlDatabase& db, const QString& book, const QString& number, const Receipt& r, qint64 acting)
{
    // Records the money and clears 预开, which takes the ticket out of kPreIssued. A second call for
    // the same ticket therefore changes nothing and returns false.
    return Sql::updateRow(db, QStringLiteral("票据"),
                          {{QStringLiteral("收款日期"), r.receiptDate},
                           {QStringLiteral("预开"), 0},
                           {QStringLiteral("收款人"), r.collector},
                           {QStringLiteral("收款方式"), r.method}},
                          QStringLiteral("入库单编号 = ? AND 票据编号 = ? AND") + kPreIssued + kNotHeld,
                          {Sql::code(book), number, kTicketHold, acting}) == 1;
}

bool isPreIssued(const QSqlDatabase& db, const QString& book, const QString& number)
{
    return Sql::exists(db, QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? AND") + kPreIssued,
                       {Sql::code(book), number});
}

bool voidPreIssued(const QSqlDatabase& db, const QString& book, const QString& number, const QDate& when,
                   const QString& userCode, const QString& reason, qint64 acting)
{
    // Only a ticket still pre-issued, with no money and not voided, is voided. One whose money was
    // recorded meanwhile is left alone and false is returned.
    return Sql::updateRow(db, QStringLiteral("票据"),
                          {{QStringLiteral("作废日期"), when},
                           {QStringLiteral("作废原因"), reason},
                           {QStringLiteral("作废人"), userCode}},
                          QStringLiteral("入库单编号 = ? AND 票据编号 = ? AND") + kPreIssued + kNotHeld,
                          {Sql::code(book), number, kTicketHold, acting}) == 1;
}

bool addLines(const QSqlDatabase& db, const QString& book, const QString& number, qint64 ticketId,
              const QList<Line>& lines, qint64 acting)
{
    // Each line only while no other request holds its ticket.
    Sql::Statement insert(db, QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价,"
                                             " 金额, 科目代号, 收费项目代号, 税率, 税额, 应税科目, 不含税单价, 不含税金额, 非日常)"
                                             " SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0 WHERE NOT ") +
                                  Holds::heldByOther(QStringLiteral("?")));
    // An empty or unparsable cell becomes SQL Null, and a parsed one is written as plain decimal
    // text.
    const auto number_ = [](const QString& cell) {
        const std::optional<Decimal> d = Decimal::parse(cell);
        return d ? QVariant(d->toPlain()) : Sql::null();
    };
    // Each line is inserted only while no other request holds the ticket. The ticket ID is bound
    // both as the ticket ID column and as the guarded subject. The loop stops at the first line
    // not inserted, and lines inserted before it are not removed here.
    for (const Line& l : lines)
        if (insert.run({number, Sql::code(book), ticketId, Sql::nullIfEmpty(l.项目), Sql::nullIfEmpty(l.摘要),
                        Sql::nullIfEmpty(l.单位), number_(l.数量), number_(l.单价), number_(l.金额), Sql::nullIfEmpty(l.科目代号),
                        Sql::nullIfEmpty(l.收费项目代号), number_(l.税率), number_(l.税额), Sql::nullIfEmpty(l.应税科目),
                        number_(l.不含税单价), number_(l.不含税金额), kTicketHold, ticketId, acting})
                .numRowsAffected() != 1)
            return false;
    return true;
}

// Field width 8 is a minimum: 42 gives "00000042", and 123456789 keeps all nine digits.
QString CustomNumberText(qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

qint64 NextCustomNumber(std::optional<qint64> maxSerial, const QSet<QString>& taken)
{
    // Starts one past the highest serial, or at 1 in an empty book, then skips texts already
    // present. For example, max 41 with "00000042" taken gives 43.
    qint64 n = maxSerial ? *maxSerial + 1 : 1;
    while (taken.contains(CustomNumberText(n)))
        ++n;
    return n;
}

NewTicket newDepartmentTicket(const QSqlDatabase& db, const QString& book, const QString& deptCode)
{
    const QString code = Sql::code(book);
    // The maximum comes from 流水号, but the taken set comes from 票据编号. A number already present is
    // therefore skipped even when the serial column never reached it.
    const QVariant max = Sql::scalar(db, QStringLiteral("SELECT MAX(流水号) FROM 票据 WHERE 入库单编号 = ?"), {code});
    QSet<QString> taken;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 入库单编号 = ?"), {code});
    while (q.next())
        taken.insert(Sql::text(q, 0));
    // The result set is released before the inserts run on the same connection.
    q.finish();
    qint64 n = NextCustomNumber(max.isNull() || !max.isValid() ? std::nullopt : std::optional<qint64>(max.toLongLong()), taken);
    // Another desk may take the number between the read and the insert (the
    // book holds a number once): step past it and try the next.
    for (int attempt = 0;; ++attempt) {
        const QString number = CustomNumberText(n);
        try {
            // Each attempt inserts and commits in a transaction of its own.
            Sql::Transaction step(db);
            const qint64 id = Sql::insert(db, QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 开票部门编号) VALUES (?, ?, ?)"),
                                          {code, number, Sql::code(deptCode)});
            step.commit();
            return {code, number, id};
        } catch (const AppError&) {
            const bool clash = Sql::exists(db, QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"),
                                           {code, number});
            // A failure is retried with the next number only when that number now exists. Any
            // other failure, or a clash on the 21st attempt, is rethrown.
            if (!clash || attempt >= 20)
                throw;
            ++n;
        }
    }
}

qint64 recordIssued(const QSqlDatabase& db, const QString& book, const QString& bookType, const QDateTime& now,
                    const Sql::Columns& columns)
{
    // Creates the book row only when it is missing, stamping the receiving time as text. The
    // ticket row is inserted either way, and its new ID is returned.
    Sql::exec(db,
              QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 入库时间)"
                             " SELECT ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM 票据入库单 WHERE 入库单编号 = ?)"),
              {book, bookType, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), book});
    return Sql::insertRow(db, QStringLiteral("票据"), columns);
}

bool voidFree(const QSqlDatabase& db, const QString& book, const QList<qint64>& ids, const QVariant& when,
              const QString& userCode, const QString& reason, qint64 acting)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    Sql::Statement u(db, QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = ?, 作废人 = ?"
                                        " WHERE ID = ? AND 入库单编号 = ? AND") + kFree + kNotHeld);
    // Every ID must still be free and unheld in the book. The first one that is not returns false
    // before commit, so none of the voids is committed here.
    for (qint64 id : ids)
        if (u.run({when, reason, userCode, id, Sql::code(book), kTicketHold, acting}).numRowsAffected() != 1)
            return false;
    tx.commit();
    return true;
}

bool voidFreeNumber(const QSqlDatabase& db, const QString& book, const QString& number, const QVariant& when,
                    const QString& userCode, const QString& reason, qint64 acting)
{
    // Voids every free, unheld row of the number in the book. It succeeds when at least one row
    // was voided, unlike the exact-one checks elsewhere.
    return Sql::updateRow(db, QStringLiteral("票据"),
                          {{QStringLiteral("作废日期"), when},
                           {QStringLiteral("作废原因"), reason},
                           {QStringLiteral("作废人"), userCode}},
                          QStringLiteral("入库单编号 = ? AND 票据编号 = ? AND") + kFree + kNotHeld,
                          {Sql::code(book), number, kTicketHold, acting}) > 0;
}

RedLettered redLetter(const QSqlDatabase& db, const RedLetter& r, const QDate& today, const QString& voider, qint64 acting)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const QString voidSql = QStringLiteral("UPDATE 票据 SET 作废原因 = ?, 作废日期 = ?, 作废人 = ?"
                                           " WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ?");
    // The refunded ticket is voided first, under the same free-and-unheld guard. On failure,
    // whether the row still exists decides between RefundedTaken and RefundedGone.
    if (Sql::exec(db, voidSql + QStringLiteral(" AND") + kFree + kNotHeld,
                  {kRedLettered, today, voider, r.refundedId, Sql::code(r.refundedBook), r.refundedNumber, kTicketHold, acting})
            .numRowsAffected() != 1)
        return Sql::exists(db, QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ?"),
                           {r.refundedId, Sql::code(r.refundedBook), r.refundedNumber})
                   ? RedLettered::RefundedTaken
                   : RedLettered::RefundedGone;
    const QString lineSql = QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 摘要, 金额)"
                                           " VALUES (?, ?, ?, ?, ?)");
    // The void line on the refunded ticket carries the reason followed by 作废, and the refund
    // total.
    Sql::exec(db, lineSql, {r.refundedNumber, Sql::code(r.refundedBook), r.refundedId,
                            r.reason + QStringLiteral(" 作废"), r.total.toSql()});
    // A failure on the negative ticket returns before commit, so the refunded ticket's void and
    // line are not committed here.
    if (Sql::exec(db, voidSql + QStringLiteral(" AND") + kFree + kNotHeld,
                  {kRedLettered, today, voider, r.negativeId, Sql::code(r.negativeBook), r.negativeNumber, kTicketHold, acting})
            .numRowsAffected() != 1)
        return RedLettered::NegativeTaken;
    // The negative ticket's line names the refunded number after 退 and carries the same total.
    Sql::exec(db, lineSql, {r.negativeNumber, Sql::code(r.negativeBook), r.negativeId,
                            QStringLiteral("退 ") + r.refundedNumber, r.total.toSql()});
    tx.commit();
    return RedLettered::Done;
}

} // namespace TicketStock
