#include "invoicing/UnrecordedPrint.h"

#include "common/Sql.h"
#include "ledger/TicketStock.h"
#include "requests/RequestDriver.h"

namespace UnrecordedPrint {

bool setAside(const QSqlDatabase& db, qint64 requestId, OutsideRequests::Party party, const QString& reason,
              const QString& by, const QDateTime& at)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const OutsideRequests::Entry e = OutsideRequests::read(db, requestId);
    if (e.request.party != party || e.state != OutsideRequests::State::Done ||
        e.settlement != OutsideRequests::Settlement::None || (!e.unapplied && !e.recording))
        return false;
    // Voided for the request, which may hold its ticket still. A number
    // found in no book when it was recorded has no ticket to void: it is
    // set aside as outside the books.
    const bool outsideBooks = !e.made.number.isEmpty() && e.made.book.trimmed().isEmpty();
    if (!e.made.number.isEmpty() && !outsideBooks &&
        !TicketStock::voidFreeNumber(db, e.made.book, e.made.number, at.date(), by, reason, requestId) &&
        !TicketStock::isVoided(db, e.made.book, e.made.number))
        return false;
    const QString outcome = e.madeText() + (outsideBooks ? QStringLiteral("；") + OutsideBooks : QString()) +
                            QStringLiteral("；已作废");
    if (!OutsideRequests::settled(db, requestId, OutsideRequests::Settlement::Voided, outcome, by, at))
        return false;
    tx.commit();
    return true;
}

} // namespace UnrecordedPrint
