// The holds the journal's rows take and give back as they move; see
// JournalRows.h.
#include "requests/JournalRows.h"

#include "common/Sql.h"
#include "ledger/Holds.h"
#include "ledger/LedgerMonths.h"
#include "ledger/TicketStock.h"

namespace OutsideRequests {

namespace {

constexpr auto kMonth = Ledger::Holds::Kind::Month;
constexpr auto kTicket = Ledger::Holds::Kind::Ticket;

// The row `id` still takes back what another gives back: without an
// outcome, or made and kept unapplied, not settled. Another desk may end it
// (and give back what it held) between the read of it and the hold, so the
// hold's own statement asks it again.
Ledger::Holds::While stillTakingBack(qint64 id)
{
    return {QStringLiteral("EXISTS (SELECT 1 FROM 外部请求日志 WHERE ID = ? AND (状态 IN (?, ?) OR (状态 = ? AND 未入账 = 1"
                           " AND 入账中 = 0 AND 了结 IS NULL)))"),
            {id, stateText(State::Sent), stateText(State::Unknown), stateText(State::Done)}};
}

} // namespace

namespace Journal {

void holdWhatIsFree(const QSqlDatabase& db, qint64 id, const Request& r, const Ledger::Holds::While& guard)
{
    QList<qint64> months, tickets;
    for (const qint64 zjId : r.months)
        if (Ledger::read(db, zjId).state == Ledger::State::Billed)
            months << zjId;
    for (const qint64 t : r.tickets) {
        const TicketStock::Ticket ticket = TicketStock::read(db, t);
        if (ticket.id != 0 && ticket.voided.isEmpty() && (ticket.issued.isEmpty() || r.party == Party::TaxRefund))
            tickets << t;
    }
    Ledger::Holds::take(db, kMonth, months, id, guard);
    Ledger::Holds::take(db, kTicket, tickets, id, guard);
}

void holdPrinted(const QSqlDatabase& db, qint64 id, const Made& made)
{
    if (made.book.isEmpty() || made.number.isEmpty())
        return;
    QList<qint64> tickets;
    for (const TicketStock::FreeNumber& free : TicketStock::freeNumbersOf(db, made.book, made.number))
        tickets << free.id;
    Ledger::Holds::take(db, kTicket, tickets, id);
}

void release(const QSqlDatabase& db, qint64 requestId)
{
    const Entry ended = read(db, requestId);
    const QList<qint64> months = Ledger::Holds::heldBy(db, kMonth, requestId);
    const QList<qint64> tickets = Ledger::Holds::heldBy(db, kTicket, requestId);
    Ledger::Holds::release(db, requestId);
    if (ended.id == 0)
        return;
    const bool nothingApplied = ended.state == State::Refused;
    for (const Entry& other :
         entries(db,
                 QStringLiteral("管理处代号 = ? AND ID <> ? AND (状态 IN (?, ?) OR (状态 = ? AND 未入账 = 1 AND 入账中 = 0"
                                " AND 了结 IS NULL))"),
                 {Sql::code(ended.request.office), requestId, stateText(State::Sent), stateText(State::Unknown),
                  stateText(State::Done)})) {
        const bool open = other.state == State::Sent || other.state == State::Unknown;
        const Ledger::Holds::While still = stillTakingBack(other.id);
        if (open && nothingApplied) {
            QList<qint64> itsMonths, itsTickets;
            for (const qint64 m : other.request.months)
                if (months.contains(m))
                    itsMonths << m;
            for (const qint64 t : other.request.tickets)
                if (tickets.contains(t))
                    itsTickets << t;
            Ledger::Holds::take(db, kMonth, itsMonths, other.id, still);
            Ledger::Holds::take(db, kTicket, itsTickets, other.id, still);
        }
        holdWhatIsFree(db, other.id, other.request, still);
    }
}

} // namespace Journal

} // namespace OutsideRequests
