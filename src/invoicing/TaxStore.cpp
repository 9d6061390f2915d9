/*
 * Loads a department's tax-control setup and answers the dialogs' ticket-book questions, mostly by
 * handing them to TicketStock, OutsideRequests and the ledger holds. loadSetup runs its queries in
 * order: the machine first, because the operator, steps and items are all selected by the
 * machine's ID. freeNumbers filters TicketStock's free numbers through the ticket holds, and
 * negativeNumbers builds on that list. confirmRedLetter runs the confirmation and the refund's
 * apply inside one write transaction and commits only when the request moved. The ledger checks
 * compare the months as the caller read them with the months as they stand now.
 */
#include "invoicing/TaxStore.h"

#include "ledger/Holds.h"

#include <QSqlQuery>
#include <algorithm>

#include "common/Sql.h"
#include "invoicing/TaxRefundParty.h"

namespace TaxStore {

TaxSteps::Setup loadSetup(const QSqlDatabase& db, TaxSteps::Table table, const QString& deptCode,
                          const QString& userCode)
{
    TaxSteps::Setup s;
    // Only the first row is used: the lowest ID among the department's machines with no 终止日期.
    QSqlQuery m = Sql::exec(db,
                            QStringLiteral("SELECT ID, 软件名称, 启动后名称 FROM 票据税控机"
                                           " WHERE 使用单位 = ? AND 终止日期 IS NULL ORDER BY ID"),
                            {Sql::code(deptCode)});
    if (!m.next())
        return s; // no machine: nothing else to select by
    s.hasMachine = true;
    s.machineId = m.value(0).toLongLong();
    s.programPath = Sql::text(m, 1);
    s.windowTitle = Sql::text(m, 2);

    // A missing operator row leaves hasOperator false, so runnable() is false, but the steps and
    // items are still loaded.
    QSqlQuery o = Sql::exec(db,
                            QStringLiteral("SELECT UserNum, Password FROM SKOperator WHERE SK_ID = ? AND OperatorNum = ?"
                                           " ORDER BY ID"),
                            {s.machineId, Sql::code(userCode)});
    if (o.next()) {
        s.hasOperator = true;
        s.userNum = Sql::text(o, 0);
        s.password = Sql::text(o, 1);
    }

    // The table name is joined into the SQL from one of two fixed literals, never from a caller's
    // text.
    const QString stepTable = table == TaxSteps::Table::Print ? QStringLiteral("SKStep") : QStringLiteral("SKTPStep");
    // Steps sharing an Operate_step keep a stable order through the ID tie-break.
    QSqlQuery st = Sql::exec(db,
                             QStringLiteral("SELECT ID, Stage, Operate_type, X, Y, KeyString, Remark FROM ") + stepTable +
                                 QStringLiteral(" WHERE SK_ID = ? ORDER BY Operate_step, ID"),
                             {s.machineId});
    while (st.next())
        s.steps << TaxSteps::Step{st.value(0).toInt(), Sql::text(st, 1), Sql::text(st, 2), Sql::text(st, 3),
                                  Sql::text(st, 4),   Sql::text(st, 5), Sql::text(st, 6)};

    if (table == TaxSteps::Table::Print) {
        QSqlQuery it = Sql::exec(db,
                                 QStringLiteral("SELECT 项目编号, 项目名称, XM_Num, XM_Name, XM_Xu FROM SKSfxm"
                                                " WHERE 税控ID = ? ORDER BY ID"),
                                 {s.machineId});
        // XM_Xu is narrowed to qint16, so it is meant for small row numbers.
        while (it.next())
            s.items << TaxSteps::Item{Sql::text(it, 0), Sql::text(it, 1), Sql::text(it, 2), Sql::text(it, 3),
                                      qint16(it.value(4).toInt())};
    }
    return s;
}

QList<Book> books(const QSqlDatabase& db, const QString& deptCode, Use use)
{
    return TicketStock::taxBooks(db, deptCode, use);
}

QString voidMisprinted(const QSqlDatabase& db, const QString& deptCode, const QString& number, const QDateTime& now,
                       const QString& userCode)
{
    // Each book code is collected once, compared case-insensitively, because taxBooks can list the
    // same code more than once.
    QStringList codes;
    // Whichever book holds it, ordinary or negative.
    for (const Book& b : TicketStock::taxBooks(db, deptCode, Use::Refund))
        if (!codes.contains(b.code, Qt::CaseInsensitive))
            codes << b.code;
    const QStringList holding = TicketStock::booksHoldingFree(db, number, codes);
    // Zero books or several books holding the number free make it ambiguous, so nothing is voided
    // and the result is empty.
    if (holding.size() != 1)
        return {};
    const QList<FreeNumber> free = TicketStock::freeNumbersOf(db, holding[0], number);
    if (free.size() != 1)
        return {};
    // A void that fails also returns empty, so an empty result never means a void was written.
    if (!TicketStock::voidFree(db, holding[0], {free[0].id}, now, userCode, QStringLiteral("打印错误")))
        return {};
    return holding[0];
}

QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book)
{
    QList<FreeNumber> numbers = TicketStock::freeNumbers(db, book);
    // A number held by a request made (printed by the program, kept to be
    // recorded, red-lettered or voided), or by the refund of the invoice
    // printed on it, is its paper's: never offered.
    const QHash<qint64, qint64> held = Ledger::Holds::all(db, Ledger::Holds::Kind::Ticket);
    // Caches each holder's verdict, so a request that holds many numbers is read only once.
    QHash<qint64, bool> printed;
    numbers.removeIf([&](const FreeNumber& n) {
        const qint64 holder = held.value(n.id);
        if (holder == 0)
            return false;
        if (!printed.contains(holder)) {
            const Entry e = OutsideRequests::read(db, holder);
            // A held number is dropped when its holder is done or is a tax refund. A holder still
            // open in any other party leaves the number on offer, and a holder of 0 means unheld.
            printed.insert(holder, e.state == State::Done || e.request.party == OutsideRequests::Party::TaxRefund);
        }
        return printed.value(holder);
    });
    return numbers;
}

QList<FreeNumber> negativeNumbers(const QSqlDatabase& db, const QString& book, qint64 refund, const QString& read)
{
    QList<FreeNumber> numbers = freeNumbers(db, book);
    // With nothing read off the program, this is just the book's free list.
    if (read.trimmed().isEmpty())
        return numbers;
    const QList<FreeNumber> own = TicketStock::freeNumbersOf(db, book, read.trimmed());
    // The read number must be exactly one free ticket that is unheld or held by `refund` itself.
    // For example, read held by request 7 with refund 7 moves it to the front; held by 9 leaves
    // the list unchanged.
    if (own.size() != 1)
        return numbers;
    const qint64 holder = Ledger::Holds::holderOf(db, Ledger::Holds::Kind::Ticket, own[0].id);
    if (holder != 0 && holder != refund)
        return numbers;
    // Removing before prepending makes the number appear once, first, whether or not freeNumbers
    // kept it.
    numbers.removeIf([&](const FreeNumber& n) { return n.id == own[0].id; });
    numbers.prepend(own[0]);
    return numbers;
}

Recorded recordRefund(const QSqlDatabase& db, const Refund& r, const QDate& today, const QString& voider, qint64 acting)
{
    return TicketStock::redLetter(db, r, today, voider, acting);
}

Recorded confirmRedLetter(const QSqlDatabase& db, const OutsideRequests::Matched& confirming, TaxRefundParty& refund,
                          const QString& book, const QString& number)
{
    // A handle that is no longer open writes nothing and sends the number back to be chosen again.
    if (!confirming.open())
        return Recorded::NegativeTaken;
    const OutsideRequests::Reply printed{OutsideRequests::Said::Made, OutsideRequests::ticketText(book, number),
                                         printedTicket(book, number)};
    // Every early return below skips commit().
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const OutsideRequests::Answered answered = confirming.confirm(printed, refund.apply());
    // The number chosen is not free for it, or the request moved meanwhile:
    // taken back whole, the number to be chosen again.
    if (answered.end.ended != OutsideRequests::Ended::Moved || refund.redLetterWritten() == Recorded::NegativeTaken)
        return Recorded::NegativeTaken;
    tx.commit();
    // Left unapplied with no recording tried (found not made meanwhile).
    if (answered.end.unapplied && refund.redLetterWritten() == Recorded::Done)
        return Recorded::RefundedTaken;
    return refund.redLetterWritten();
}

bool SameInvoice(const Request& a, const Request& b)
{
    // Unequal amounts never match, whatever the registration or payer.
    if (a.amount != b.amount)
        return false;
    // The registrations decide only when both are nonzero. For example, a registration of 5
    // against 0 falls through to comparing payers.
    if (a.registrationId != 0 && b.registrationId != 0)
        return a.registrationId == b.registrationId;
    return a.payer == b.payer;
}

OutsideRequests::Made printedTicket(const QString& book, const QString& number)
{
    OutsideRequests::Made made;
    // Trimmed so that padded book and number columns compare equal.
    made.book = book.trimmed();
    made.number = number.trimmed();
    return made;
}

SentFor sentFor(const QSqlDatabase& db, const Entry& row)
{
    // A row holding no ticket, or more than one, gives an empty SentFor.
    if (row.request.tickets.size() != 1)
        return {};
    const TicketStock::Ticket t = TicketStock::read(db, row.request.tickets.first());
    if (t.id == 0)
        return {};
    return {t.book.trimmed(), t.number.trimmed(), t.id};
}

QList<Ledger::Month> monthsAsRead(const QSqlDatabase& db, const QList<qint64>& months,
                                  const QList<Ledger::Month>& handed)
{
    QList<Ledger::Month> read;
    for (const qint64 id : months) {
        // A month the caller handed over is preferred; any other is read now. The result keeps the
        // order of `months`.
        const auto was = std::find_if(handed.cbegin(), handed.cend(), [id](const Ledger::Month& m) { return m.id == id; });
        read << (was != handed.cend() ? *was : Ledger::read(db, id));
    }
    return read;
}

Ledger::Result invoicedSince(const QSqlDatabase& db, const QList<Ledger::Month>& read)
{
    for (const Ledger::Month& was : read) {
        const Ledger::Month now = Ledger::read(db, was.id);
        if (now.state == Ledger::State::Gone)
            continue; // the journal refuses a month gone
        // Refused when the month now carries a nonempty number that differs from the number or
        // book as read (the book compared case-insensitively). For example, empty when read and
        // "123" now gives PreIssued.
        if (!now.ticketNumber.trimmed().isEmpty() &&
            (now.ticketNumber.trimmed() != was.ticketNumber.trimmed() ||
             now.ticketBook.trimmed().compare(was.ticketBook.trimmed(), Qt::CaseInsensitive) != 0))
            return Ledger::Refusal{now.id, now.month, Ledger::Why::PreIssued};
        // Only a change from not paid or not settled to paid or settled counts; the reverse
        // passes.
        if ((now.paid && !was.paid) || (now.settled() && !was.settled()))
            return Ledger::Refusal{now.id, now.month, Ledger::Why::Taken};
    }
    return std::nullopt;
}

QString foundPrintGoesNowhere(const QSqlDatabase& db, const Entry& row)
{
    const SentFor sent = sentFor(db, row);
    if (sent.isEmpty())
        return QStringLiteral("打印时未记录发票号码");
    const TicketStock::Ticket t = TicketStock::read(db, sent.ticketId);
    // Any one of issued, voided or written off, or a hold by a request other than this row, sends
    // the print nowhere.
    if (!t.issued.isEmpty() || !t.voided.isEmpty() || !t.writtenOff.isEmpty() || (t.heldBy != 0 && t.heldBy != row.id))
        return QStringLiteral("该号码已在其他收费点开具或作废");
    return {};
}

} // namespace TaxStore
