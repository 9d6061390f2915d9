#include "settlement/SettlementStepsStore.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "platform/Errors.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestDriver.h"

namespace SettlementStepsStore {

namespace {

// updatedate is a date and time: a day written there is its midnight, as
// the server keeps it.
QDateTime stampOf(const QDate& d) { return d.startOfDay(); }

// Whether the registration is there and not settled, as its row stands now.
Outcome accountOf(const QSqlDatabase& db, qint64 registrationId)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?"), {registrationId});
    if (!q.next())
        return Outcome::RegistrationGone;
    return Sql::textOf(q.value(0)).isEmpty() ? Outcome::Done : Outcome::AccountSettled;
}

Ledger::Seen seenOf(const QHash<qint64, Decimal>& listed, qint64 id)
{
    return {id, listed.contains(id) ? std::optional(listed.value(id)) : std::nullopt};
}

// The outcome of a month's transition the ledger refused: a month held by
// an outside request is said as the ledger says it (kept in held).
Outcome refusedBy(const Ledger::Result& refusal, Ledger::Result* held)
{
    if (refusal->why != Ledger::Why::Held)
        return Outcome::LedgerChanged;
    if (held)
        *held = refusal;
    return Outcome::Held;
}

} // namespace

Ledger::Result firstHeld(const QSqlDatabase& db, const QList<qint64>& months, qint64 printOf)
{
    for (qint64 id : months) {
        const Ledger::Month m = Ledger::read(db, id);
        // Paid by a scan whose collection is not recorded yet: only that
        // collection takes it, and no step may write before it is refused.
        if (m.state == Ledger::State::PaidByScan && !m.heldBy)
            return Ledger::Refusal{id, m.month, Ledger::Why::PaidByScan};
        if (!m.heldBy)
            continue;
        // An earlier print of this settlement's invoice is settled in the
        // print dialog, once its outcome can be recorded; one still in the
        // air (sent from a desk that waits for it, or being recorded there)
        // holds its months as any other request.
        if (printOf != 0) {
            const OutsideRequests::Entry holder = OutsideRequests::read(db, m.heldBy);
            if (holder.request.party == OutsideRequests::Party::TaxPrint && holder.request.registrationId == printOf &&
                OutsideRequests::heldMonth(holder, OutsideRequests::serverNow(db)).now ==
                    OutsideRequests::HeldMonth::Now::Settle)
                continue;
        }
        return Ledger::heldRefusal(db, m);
    }
    return std::nullopt;
}

namespace {

Outcome writeInvoice(const QSqlDatabase& db, const InvoiceRecording& r, Ledger::Result* held)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    // The months and the ticket the print holds are written for it.
    const Ledger::Payer payer = Ledger::Payer::registration(r.registrationId).actingFor(r.requestId);
    for (const InvoiceRecording::Released& t : r.released) {
        QList<Ledger::Seen> months;
        for (qint64 id : t.months)
            months << seenOf(r.listed, id);
        if (const Ledger::Result refused =
                Ledger::releaseTicket(db, payer, t.ticket, months, r.today, Sql::code(r.userCode), VoidedReleased))
            return refusedBy(refused, held);
    }
    for (qint64 id : r.collectedMonths)
        if (const Ledger::Result refused = Ledger::preIssue(db, payer, seenOf(r.listed, id), {r.issue.book, r.issue.number},
                                                            std::nullopt, stampOf(r.today)))
            return refusedBy(refused, held);
    TicketStock::addLines(db, r.issue.book, r.issue.number, r.issue.ticketId, r.lines, r.requestId);
    TicketStock::Issue issue = r.issue;
    issue.acting = r.requestId;
    if (!TicketStock::issue(db, issue))
        return Outcome::TicketTaken;
    // The print is recorded: its request is settled, once, with the writes.
    if (r.requestId != 0 &&
        !OutsideRequests::recorded(db, r.requestId, OutsideRequests::ticketText(r.issue.book, r.issue.number),
                                   r.userCode, r.now.isValid() ? r.now : stampOf(r.today)))
        return Outcome::RequestSettled;
    tx.commit();
    return Outcome::Done;
}

// Why the print's ticket was not recorded, kept on its request.
QString notRecordedReason(Outcome o, const Ledger::Result& held, const InvoiceRecording& r)
{
    switch (o) {
    case Outcome::TicketTaken:
        return QStringLiteral("票据") + r.issue.number.trimmed() + QStringLiteral("已被使用或作废");
    case Outcome::Held:
        if (held)
            return held->text();
        break;
    case Outcome::Done:
    case Outcome::LedgerChanged:
    case Outcome::RegistrationGone:
    case Outcome::AccountSettled:
    case Outcome::RequestSettled:
        break;
    }
    return QStringLiteral("应收款已在其他地方变动");
}

} // namespace

Outcome recordInvoice(const QSqlDatabase& db, const InvoiceRecording& r, Ledger::Result* held, QString* unrecorded)
{
    Ledger::Result refusal;
    Outcome out = Outcome::Done;
    try {
        out = writeInvoice(db, r, &refusal);
    } catch (const AppError& e) {
        if (unrecorded)
            *unrecorded = e.description();
        throw;
    }
    if (held)
        *held = refusal;
    if (unrecorded && out != Outcome::Done)
        *unrecorded = notRecordedReason(out, refusal, r);
    return out;
}

namespace {

struct PreIssuedTicket {
    Ledger::TicketRef ticket;
    QSet<qint64> collected, adjusted;
};

// The tickets issued before their money that months of the plan carry,
// read before the months are written.
QList<PreIssuedTicket> preIssuedTickets(const QSqlDatabase& db, const Settlement::ClearingPlan& p)
{
    QList<PreIssuedTicket> out;
    const auto add = [&](qint64 id, bool collected) {
        const Ledger::Month m = Ledger::read(db, id);
        if (m.state != Ledger::State::PreIssued || !TicketStock::isPreIssued(db, m.ticketBook, m.ticketNumber))
            return;
        auto it = std::find_if(out.begin(), out.end(), [&](const PreIssuedTicket& t) {
            return Sql::code(t.ticket.book) == Sql::code(m.ticketBook) && t.ticket.number.trimmed() == m.ticketNumber.trimmed();
        });
        if (it == out.end()) {
            out.append({Ledger::TicketRef{m.ticketBook, m.ticketNumber}, {}, {}});
            it = out.end() - 1;
        }
        (collected ? it->collected : it->adjusted).insert(id);
    };
    for (qint64 id : p.collect)
        add(id, true);
    for (qint64 id : p.adjust)
        add(id, false);
    return out;
}

// Each pre-issued ticket: its money came with its months (received), or
// none will (voided, and added to voids). False when a ticket's months are
// not all in the plan or the ticket's state changed: nothing may be kept.
bool settleTickets(const QSqlDatabase& db, const QList<PreIssuedTicket>& tickets, const Clearing& c,
                   QList<Ledger::TicketRef>& voids)
{
    for (const PreIssuedTicket& t : tickets) {
        for (const Ledger::Month& m : Ledger::onTicket(db, t.ticket))
            if (!t.collected.contains(m.id) && !t.adjusted.contains(m.id) && m.state != Ledger::State::Gone)
                return false;
        if (!t.collected.isEmpty() && !t.adjusted.isEmpty())
            return false;
        const bool done = t.adjusted.isEmpty()
                              ? TicketStock::receive(db, t.ticket.book, t.ticket.number,
                                                     {c.receiptDate, c.ticketCollector, c.method})
                              : TicketStock::voidPreIssued(db, t.ticket.book, t.ticket.number, c.today,
                                                           Sql::code(c.userCode), VoidedAtSettlement);
        if (!done)
            return false;
        if (!t.adjusted.isEmpty())
            voids << t.ticket;
    }
    return true;
}

} // namespace

bool voidMisprinted(const QSqlDatabase& db, const Settlement::IssuedTicket& t, const QDate& today, const QString& userCode,
                    const QString& why)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    // Voided for the print, which holds its ticket until now: no other desk
    // takes the number between the refused recording and its void.
    const bool voided = t.ticketId != 0 && TicketStock::voidFree(db, t.book, {t.ticketId}, today, Sql::code(userCode),
                                                                 VoidedUnrecorded, t.requestId);
    if (t.requestId != 0) {
        if (voided) // set aside, never to be recorded: nothing of it is left to settle
            OutsideRequests::settled(db, t.requestId, OutsideRequests::Settlement::Voided,
                                     OutsideRequests::ticketText(t.book, t.number) + QStringLiteral("；已作废"), userCode,
                                     stampOf(today));
        else // unapplied and listed, its months and ticket free
            OutsideRequests::notRecorded(db, t.requestId, why.isEmpty() ? VoidedUnrecorded : why);
    }
    tx.commit();
    return voided;
}

Outcome clear(const QSqlDatabase& db, const Clearing& c, QList<Ledger::TicketRef>* voided, Ledger::Result* held)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const QDateTime today = stampOf(c.today);
    const Settlement::ClearingPlan& p = c.plan;
    const Ledger::Payer payer = Ledger::Payer::registration(c.registrationId);
    if (const Outcome account = accountOf(db, c.registrationId); account != Outcome::Done)
        return account;
    QSet<qint64> planned;
    for (const QList<qint64>* ids : {&p.collect, &p.adjust, &p.remove, &p.refund, &p.keep})
        for (qint64 id : *ids)
            planned.insert(id);
    if (Ledger::unplanned(db, payer, planned))
        return Outcome::LedgerChanged;
    const QList<PreIssuedTicket> tickets = preIssuedTickets(db, p);

    Ledger::Collection collection;
    collection.receiptDate = c.receiptDate;
    collection.method = c.method;
    collection.collector = c.collector;
    if (!c.ticket.number.isEmpty())
        collection.ticket = Ledger::TicketRef{c.ticket.book, c.ticket.number};
    collection.keepTicket = true;
    collection.stamp = today;
    const Ledger::SettlementDates dates{c.settlementDate, c.adjustmentDate, today};
    for (qint64 id : p.collect)
        if (const Ledger::Result refused = Ledger::collect(db, payer, seenOf(c.listed, id), collection))
            return refusedBy(refused, held);
    for (qint64 id : p.adjust)
        if (const Ledger::Result refused = Ledger::adjust(db, payer, seenOf(c.listed, id), dates))
            return refusedBy(refused, held);
    for (qint64 id : p.remove)
        if (const Ledger::Result refused = Ledger::remove(db, payer, seenOf(c.listed, id)))
            return refusedBy(refused, held);
    for (qint64 id : p.refund)
        if (const Ledger::Result refused = Ledger::settleRefund(db, payer, seenOf(c.listed, id), dates, c.today))
            return refusedBy(refused, held);
    QList<Ledger::TicketRef> voids;
    if (!settleTickets(db, tickets, c, voids))
        return Outcome::LedgerChanged;
    if (Sql::updateRow(db, QStringLiteral("车位申请登记表"),
                       {{QStringLiteral("结账日期"), c.settlementDate},
                        {QStringLiteral("updatedate"), c.now.isValid() ? c.now : today},
                        {QStringLiteral("czy_id"), Sql::code(c.userCode)}},
                       QStringLiteral("登记ID = ? AND (结账日期 IS NULL OR 结账日期 = '')"), {c.registrationId}) != 1) {
        const Outcome account = accountOf(db, c.registrationId);
        return account == Outcome::Done ? Outcome::RegistrationGone : account;
    }
    // Once stamped no month is billed to the registration; one billed since
    // the check above (another desk's prepaid months, its generation) would
    // stay open on a settled account.
    if (Ledger::unplanned(db, payer, planned))
        return Outcome::LedgerChanged;
    tx.commit();
    if (voided)
        *voided = voids;
    return Outcome::Done;
}

} // namespace SettlementStepsStore
