// A request's row in flight: taken by this desk for a wait (sent, or
// carried again), its wait's end renewed while its answer may still come
// here, and ended at once once nothing here can hear it.
#include "requests/OutsideRequests.h"

#include "common/Sql.h"
#include "requests/JournalRows.h"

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

// A row this program left unknown: its listening renews its wait's end.
bool ownUnknown(const Entry& e) { return e.state == State::Unknown && thisRuns(e.run); }

// The guard of a write of a row of this program alone (not a later one of
// the same number): " AND …" with its values appended to `values`.
QString thisProgramsGuard(QVariantList* values)
{
    const Run run = thisRun();
    *values << run.pid << run.host;
    if (run.token.isEmpty())
        return QStringLiteral(" AND 进程号 = ? AND 主机 = ? AND 进程标识 IS NULL");
    *values << run.token;
    return QStringLiteral(" AND 进程号 = ? AND 主机 = ? AND 进程标识 = ?");
}

} // namespace

bool asShown(const Entry& now, const Entry& shown)
{
    if (now.id == 0 || now.id != shown.id || now.state != shown.state || now.run.pid != shown.run.pid)
        return false;
    if (shown.run.pid != 0 && !(now.run == shown.run))
        return false;
    return ownUnknown(shown) || now.dueAt == shown.dueAt;
}

QString asShownGuard(const Entry& shown, QVariantList* values)
{
    QString where = QStringLiteral(" AND 状态 = ?");
    *values << stateText(shown.state);
    if (shown.run.pid == 0) {
        where += QStringLiteral(" AND 进程号 IS NULL");
    } else {
        where += QStringLiteral(" AND 进程号 = ? AND 主机 = ?");
        *values << shown.run.pid << shown.run.host;
        if (shown.run.token.isEmpty()) {
            where += QStringLiteral(" AND 进程标识 IS NULL");
        } else {
            where += QStringLiteral(" AND 进程标识 = ?");
            *values << shown.run.token;
        }
    }
    if (ownUnknown(shown))
        return where;
    if (!shown.dueAt.isValid())
        return where + QStringLiteral(" AND 到期时间 IS NULL");
    *values << shown.dueAt;
    return where + QStringLiteral(" AND 到期时间 = ?");
}

bool carryAgain(const QSqlDatabase& db, qint64 id, int waitSeconds)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const Entry e = read(db, id);
    const std::optional<Transition> t = next(e.state, Event::CarriedAgain);
    // A row that cannot be read whole is not carried: what it is for is not
    // known here.
    if (e.id == 0 || !t || !e.unreadable.isEmpty())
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
    // Taken by another desk since it was read (carried again, matched,
    // answered): not this one's to take.
    if (!asShown(e, seen) || (e.state != State::Sent && e.state != State::Unknown))
        return false;
    // Another program's row still in its wait is that program's.
    if (e.state == State::Sent && !thisRuns(e.run) && !e.open(serverNow(db)))
        return false;
    // Guarded by the row as read: two desks never both take it.
    QVariantList values{e.id};
    const QString where = QStringLiteral("ID = ?") + asShownGuard(seen, &values);
    if (Sql::updateRow(db, kTable, inFlightColumns(db, seconds), where, values) != 1)
        return false;
    tx.commit();
    return true;
}

bool renewWait(const QSqlDatabase& db, qint64 id, int seconds)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    if (const Entry e = read(db, id); e.state != State::Sent || !thisRuns(e.run))
        return false;
    // Guarded in its own statement: another desk may take the row between
    // the read and the write.
    QVariantList values{id, stateText(State::Sent)};
    const QString where = QStringLiteral("ID = ? AND 状态 = ?") + thisProgramsGuard(&values);
    if (Sql::updateRow(db, kTable, {{QStringLiteral("到期时间"), serverNow(db).addSecs(seconds)}}, where, values) != 1)
        return false;
    tx.commit();
    return true;
}

bool listenOn(const QSqlDatabase& db, qint64 id, int seconds)
{
    QVariantList values{id, stateText(State::Unknown)};
    const QString where = QStringLiteral("ID = ? AND 状态 = ?") + thisProgramsGuard(&values);
    // Over: due a second ago, past by the database's clock at once.
    return Sql::updateRow(db, kTable, {{QStringLiteral("到期时间"), serverNow(db).addSecs(seconds > 0 ? seconds : -1)}},
                          where, values) == 1;
}

namespace {

Runs& runs()
{
    static Runs seen;
    return seen;
}

} // namespace

void setRuns(Runs seen) { runs() = std::move(seen); }

const Runs& Journal::runsSeen() { return runs(); }

} // namespace OutsideRequests
