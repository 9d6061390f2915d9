#include "invoicing/VatStore.h"

#include <QSqlQuery>

#include "common/Sql.h"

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
                    const QString& number, qint64 id, const Answered& answered, const QString& userCode,
                    const QDateTime& now, bool toCollect)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    if (!TicketStock::isFree(db, id, book, number))
        return Completion::TicketTaken;
    if (answered.requestId != 0) {
        // Printed for a collection its desk goes on to record: the row is
        // done and still recording (its months held) until that recording
        // settles it, or fails and leaves it unapplied.
        OutsideRequests::Made made;
        made.book = book;
        made.number = number;
        OutsideRequests::Ending ending{answered.event, QStringLiteral("票据簿 ") + book + QStringLiteral("，票号 ") + number,
                                       made, userCode, now};
        ending.recording = toCollect;
        if (OutsideRequests::end(db, answered.requestId, ending).ended != OutsideRequests::Ended::Moved)
            return Completion::RequestSettled;
    }
    if (startRead)
        raiseStart(db, office, *startRead);
    tx.commit();
    return Completion::Done;
}

bool SamePayment(const Request& a, const Request& b)
{
    if (!a.months.isEmpty() && !b.months.isEmpty()) {
        for (qint64 m : a.months)
            if (b.months.contains(m))
                return true;
        return false;
    }
    return a.payer == b.payer && a.amount == b.amount;
}

QSet<QString> fileNamesUsed(const QSqlDatabase& db, const QString& office)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 代码 FROM 外部请求日志 WHERE 对方 = ? AND 管理处代号 = ?"),
                            {OutsideRequests::partyText(OutsideRequests::Party::VatFile), Sql::code(office)});
    QSet<QString> out;
    while (q.next())
        out.insert(Sql::textOf(q.value(0)));
    return out;
}

void passFileNumber(const QSqlDatabase& db, const QString& office, qint32 startRead)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    raiseStart(db, office, startRead);
    tx.commit();
}

} // namespace VatStore
