// A print made and kept unapplied whose paper is refunded: the refund takes
// its ticket over as it is recorded, and its red letter recorded settles
// the print. See JournalRows.h.
#include "common/Sql.h"
#include "ledger/TicketStock.h"
#include "requests/JournalRows.h"

namespace OutsideRequests::Journal {

bool sameBook(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    const auto folded = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (folded(a[i].unicode()) != folded(b[i].unicode()))
            return false;
    return true;
}

namespace {

// The print `print` made the ticket `t`: its printed number, in its book
// (none on its row: the ticket it was sent for).
bool printedAs(const Entry& print, const TicketStock::Ticket& t)
{
    if (t.id == 0)
        return false;
    if (print.made.number.isEmpty())
        return print.request.tickets.contains(t.id);
    return print.made.number.trimmed() == t.number.trimmed() && sameBook(Sql::code(print.made.book), Sql::code(t.book));
}

} // namespace

qint64 handingOver(const QSqlDatabase& db, const Request& r, qint64 holder)
{
    if (r.party != Party::TaxRefund || holder == 0 || r.tickets.size() != 1)
        return 0;
    const Entry print = read(db, holder);
    if (print.request.party != Party::TaxPrint || print.request.office.trimmed() != r.office.trimmed() ||
        print.books() != Books::Unapplied)
        return 0;
    return printedAs(print, TicketStock::read(db, r.tickets.first())) ? holder : 0;
}

void settleRefundedPrints(const QSqlDatabase& db, const Entry& refund, const QString& by, const QDateTime& at)
{
    if (refund.request.party != Party::TaxRefund)
        return;
    const QString negative = refund.made.number.isEmpty()
                                 ? QString()
                                 : QStringLiteral("（负数发票 ") + refund.made.number + QStringLiteral("）");
    for (const qint64 ticketId : refund.request.tickets) {
        const TicketStock::Ticket t = TicketStock::read(db, ticketId);
        if (t.id == 0)
            continue;
        for (const Entry& print :
             entries(db, QStringLiteral("对方 = ? AND 管理处代号 = ? AND 状态 = ? AND 未入账 = 1 AND 入账中 = 0 AND 了结 IS NULL"),
                     {partyText(Party::TaxPrint), Sql::code(refund.request.office), stateText(State::Done)}))
            // A row that cannot be read whole is settled by nobody here.
            if (print.unreadable.isEmpty() && printedAs(print, t))
                settle(db, print.id, Settlement::RedLettered, print.madeText() + QStringLiteral("；已退票红冲") + negative,
                       by, at);
    }
}

} // namespace OutsideRequests::Journal
