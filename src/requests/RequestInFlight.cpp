// A request's row in flight: taken by this desk for a wait (sent, or
// carried again), its wait's end renewed while its answer may still come
// here, and ended at once once nothing here can hear it.
#include "requests/OutsideRequests.h"

#include "common/Sql.h"

namespace OutsideRequests {

namespace {

const QString kTable = QStringLiteral("外部请求日志");

// The columns of a row in flight at this desk until `seconds` from now.
Sql::Columns inFlightColumns(const QSqlDatabase& db, int seconds)
{
    const Run run = thisRun();
    return {{QStringLiteral("状态"), stateText(State::Sent)},
            {QStringLiteral("主机"), run.host},
            {QStringLiteral("进程号"), run.pid},
            {QStringLiteral("进程标识"), Sql::nullIfEmpty(run.token)},
            {QStringLiteral("到期时间"), serverNow(db).addSecs(seconds)}};
}

bool thisRuns(const Run& run)
{
    const Run mine = thisRun();
    return run.host == mine.host && run.pid == mine.pid && run.token == mine.token;
}

} // namespace

bool carryAgain(const QSqlDatabase& db, qint64 id, int waitSeconds)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const Entry e = read(db, id);
    const std::optional<Transition> t = next(e.state, Event::CarriedAgain);
    if (e.id == 0 || !t)
        return false;
    const Run run = thisRun();
    if (Sql::updateRow(db, kTable,
                       {{QStringLiteral("状态"), stateText(t->to)},
                        {QStringLiteral("主机"), run.host},
                        {QStringLiteral("进程号"), run.pid},
                        {QStringLiteral("进程标识"), Sql::nullIfEmpty(run.token)},
                        {QStringLiteral("到期时间"), serverNow(db).addSecs(waitSeconds)}},
                       QStringLiteral("ID = ? AND 状态 = ?"), {id, stateText(e.state)}) != 1)
        return false;
    tx.commit();
    return true;
}

bool takeInFlight(const QSqlDatabase& db, const Entry& seen, int seconds)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const Entry e = read(db, seen.id);
    if (e.id == 0 || e.state != seen.state || (e.state != State::Sent && e.state != State::Unknown))
        return false;
    // Another program's row still in its wait is that program's; one taken
    // by another desk since it was read has another run.
    if (e.state == State::Sent && !thisRuns(e.run) && (!e.open(serverNow(db)) || !(e.run == seen.run)))
        return false;
    // Guarded by the state and the run read: two desks never both take it.
    QString where = QStringLiteral("ID = ? AND 状态 = ?");
    QVariantList values{e.id, stateText(e.state)};
    if (e.run.pid == 0) {
        where += QStringLiteral(" AND 进程号 IS NULL");
    } else {
        where += QStringLiteral(" AND 进程号 = ? AND 主机 = ?");
        values << e.run.pid << e.run.host;
    }
    if (Sql::updateRow(db, kTable, inFlightColumns(db, seconds), where, values) != 1)
        return false;
    tx.commit();
    return true;
}

bool renewWait(const QSqlDatabase& db, qint64 id, int seconds)
{
    const Run run = thisRun();
    Sql::Transaction tx(db, Sql::Transaction::Write);
    if (const Entry e = read(db, id); e.state != State::Sent || !thisRuns(e.run))
        return false;
    if (Sql::updateRow(db, kTable, {{QStringLiteral("到期时间"), serverNow(db).addSecs(seconds)}},
                       QStringLiteral("ID = ? AND 状态 = ? AND 进程号 = ? AND 主机 = ?"),
                       {id, stateText(State::Sent), run.pid, run.host}) != 1)
        return false;
    tx.commit();
    return true;
}

bool listenOn(const QSqlDatabase& db, qint64 id, int seconds)
{
    // Over: due a second ago, past by the database's clock at once.
    return Sql::updateRow(db, kTable, {{QStringLiteral("到期时间"), serverNow(db).addSecs(seconds > 0 ? seconds : -1)}},
                          QStringLiteral("ID = ? AND 状态 = ? AND 进程号 = ? AND 主机 = ?"),
                          {id, stateText(State::Unknown), thisRun().pid, thisRun().host}) == 1;
}

} // namespace OutsideRequests
