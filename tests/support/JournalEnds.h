#pragma once
// A request's row ended as the journal's table ends it (OutsideRequests::end),
// in a write transaction of its own: how a test puts a row where a road
// would have left it (its wait over, answered, refused, made) without
// running that road. The program ends its rows inside the host's own
// transactions.
#include <QSqlDatabase>

#include "common/Sql.h"
#include "requests/OutsideRequests.h"

namespace OutsideRequests {

inline EndResult endAlone(const QSqlDatabase& db, qint64 id, const Ending& ending)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    EndResult r = end(db, id, ending);
    tx.commit();
    return r;
}

} // namespace OutsideRequests
