#pragma once
// The operator's findings on a request's row, written as the book of open
// requests writes them: by the host, through the party's adaptor of the row
// (its outcome's words, the numbers it was sent for, how a made one is kept
// and applied, how one left unapplied is settled).
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "platform/Clock.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"

namespace HostFindings {

// Made (with the numbers read in the party's records; none: those it was
// sent for) or not made, on the row `e` as it was read, by `by` (none: the
// operator who sent it).
inline OutsideRequests::Answered found(const QSqlDatabase& db, const OutsideRequests::Entry& e,
                                       OutsideRequests::Said said, const OutsideRequests::Made& read = {},
                                       const QDateTime& at = Clock::now(), const QString& by = {})
{
    using OutsideRequests::Finding;
    const std::shared_ptr<OutsideRequests::Adaptor> a = OutsideRequests::adaptorOfRow(db, e);
    const Finding f = said == OutsideRequests::Said::Made ? Finding::Made : Finding::NotMade;
    const OutsideRequests::Made numbers = read.isEmpty() ? a->sentFor(e) : read;
    return OutsideRequests::Host::found(db, *a, e, said, a->findingOutcome(e, f, numbers),
                                       by.isEmpty() ? e.request.operatorCode : by, at, read);
}

// One made and left unapplied settled by `f` (applied, refunded, voided,
// red-lettered).
inline OutsideRequests::Host::Settled settle(const QSqlDatabase& db, const OutsideRequests::Entry& e,
                                             OutsideRequests::Finding f, const QString& by,
                                             const QDateTime& at = Clock::now())
{
    const std::shared_ptr<OutsideRequests::Adaptor> a = OutsideRequests::adaptorOfRow(db, e);
    return OutsideRequests::Host::settle(db, *a, e, f, by, at);
}

// The row `id` as it stands, settled by `f`: whether it was.
inline bool settled(const QSqlDatabase& db, qint64 id, OutsideRequests::Finding f, const QString& by,
                    const QDateTime& at = Clock::now())
{
    return settle(db, OutsideRequests::read(db, id), f, by, at).settled;
}

} // namespace HostFindings
