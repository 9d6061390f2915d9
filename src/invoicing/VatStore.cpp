#include "invoicing/VatStore.h"

#include <QSqlQuery>
#include <algorithm>

#include "common/Numbers.h"
#include "common/Sql.h"
#include "platform/Errors.h"
#include "requests/RequestBook.h"

namespace VatStore {

QStringList locate(const QSqlDatabase& db, const QString& number, const QStringList& books)
{
    return TicketStock::booksHoldingFree(db, number, books);
}

QList<FreeTicket> numbersToVerify(const QSqlDatabase& db, const QString& book, const QString& number)
{
    return TicketStock::freeNumbersUpTo(db, book, number);
}

bool voidTickets(const QSqlDatabase& db, const QString& book, const QList<qint64>& ids, const QDateTime& now,
                 const QString& userCode)
{
    return TicketStock::voidFree(db, book, ids, now, userCode, QStringLiteral("打印错误"));
}

namespace {
void raiseStart(const QSqlDatabase& db, const QString& office, qint32 startRead)
{
    // The number never moves back: a desk that completed with the same
    // start number, or a later one, has raised it already.
    Sql::exec(db, QStringLiteral("UPDATE 设置管理处 SET 起始编号 = ? WHERE GYD_DH = ? AND 起始编号 <= ?"),
              {qint64(startRead) + 1, Sql::code(office), startRead});
}
} // namespace

Completion complete(const QSqlDatabase& db, const QString& office, std::optional<qint32> startRead, const QString& book,
                    const QString& number, qint64 id, const OutsideRequests::Matched& located, bool toCollect)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    if (!TicketStock::isFree(db, id, book, number))
        return Completion::TicketTaken;
    if (located) {
        // Printed for a collection its desk goes on to record: the row is
        // done and still recording (its months held) until that recording
        // settles it, or fails and leaves it unapplied.
        OutsideRequests::Reply printed{OutsideRequests::Said::Made, OutsideRequests::ticketText(book, number)};
        printed.made.book = book;
        printed.made.number = number;
        printed.recording = toCollect;
        if (!located.open() || located.confirm(printed).end.ended != OutsideRequests::Ended::Moved)
            return Completion::RequestSettled;
    }
    if (startRead)
        raiseStart(db, office, *startRead);
    tx.commit();
    return Completion::Done;
}

bool SamePayment(const Request& a, const Request& b)
{
    // A file of some of the payment's months, or of more, or for another
    // amount, invoices another payment: its print is never this one's.
    if (a.amount != b.amount)
        return false;
    QList<qint64> am = a.months, bm = b.months;
    std::sort(am.begin(), am.end());
    std::sort(bm.begin(), bm.end());
    am.erase(std::unique(am.begin(), am.end()), am.end());
    bm.erase(std::unique(bm.begin(), bm.end()), bm.end());
    if (am != bm)
        return false;
    // Naming no month, the payer tells it.
    return !am.isEmpty() || a.payer == b.payer;
}

QList<Entry> unknownFiles(const QSqlDatabase& db, const QString& office)
{
    QList<Entry> out;
    if (office.isEmpty())
        return out;
    for (const OutsideRequests::BookLine& line : OutsideRequests::book(db, office, {OutsideRequests::Party::VatFile}))
        if (line.kind == OutsideRequests::BookLine::Kind::Open)
            out << line.entry;
    return out;
}

QSet<QString> unknownResults(const QSqlDatabase& db, const QString& office)
{
    QSet<QString> keep;
    for (const Entry& row : unknownFiles(db, office))
        keep.insert(Vat::ResultFileName(Vat::FileNumberOf(row.request.code)));
    return keep;
}

QSet<QString> fileNamesUsed(const QSqlDatabase& db, const QString& office)
{
    return OutsideRequests::codesOf(db, OutsideRequests::Party::VatFile, office);
}

void keepFileType(const QSqlDatabase& db, qint64 requestId, const QString& typeCode)
{
    if (!Numbers::keepable(typeCode))
        throw AppError(ErrNo::InvalidUse,
                       QStringLiteral("票据类型代号“%1”中有不能登记的字符，请核对票据类型的设置").arg(typeCode));
    Sql::exec(db,
              QStringLiteral("INSERT INTO 增值税接口文件类型 (请求ID, 票据类型代号) SELECT ?, ?"
                             " WHERE NOT EXISTS (SELECT 1 FROM 增值税接口文件类型 WHERE 请求ID = ?)"),
              {requestId, Sql::code(typeCode), requestId});
}

QString fileType(const QSqlDatabase& db, qint64 requestId)
{
    return Sql::textOf(
               Sql::scalar(db, QStringLiteral("SELECT 票据类型代号 FROM 增值税接口文件类型 WHERE 请求ID = ?"), {requestId}))
        .trimmed();
}

QString bookOfPrinted(const QSqlDatabase& db, const QString& number, const QStringList& books, const QString& typeCode)
{
    const QStringList free = TicketStock::booksHoldingFree(db, number, books);
    if (!free.isEmpty())
        return free.first();
    const QString held = TicketStock::booksHolding(db, number, books).value(0);
    if (!held.isEmpty() || typeCode.trimmed().isEmpty())
        return held;
    // None the operator may use holds it: the book of its type that does,
    // whoever drew it, so that the number is never left free there.
    return TicketStock::booksOfTypeHolding(db, number, typeCode).value(0);
}

void passFileNumber(const QSqlDatabase& db, const QString& office, qint32 startRead)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    raiseStart(db, office, startRead);
    tx.commit();
}

} // namespace VatStore
