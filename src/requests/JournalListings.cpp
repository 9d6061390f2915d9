// The journal's listings of an office's requests: those made and left
// unapplied, those still without an outcome, those refused, and the codes
// and rows of one party.
#include <QSqlQuery>

#include "common/Sql.h"
#include "requests/JournalRows.h"
#include "requests/OutsideRequests.h"

namespace OutsideRequests {

using Journal::entries;

// Reads the office's done rows with either the unapplied or the recording flag set. A row is kept
// only if it is unapplied, or if recordingLeft holds for it at the server's time.
QList<Entry> unapplied(const QSqlDatabase& db, const QString& office)
{
    QList<Entry> out;
    const QDateTime now = serverNow(db);
    for (Entry& e : entries(db, QStringLiteral("管理处代号 = ? AND 状态 = ? AND (未入账 = 1 OR 入账中 = 1)"),
                            {Sql::code(office), stateText(State::Done)}))
        if (e.unapplied || e.recordingLeft(now))
            out << std::move(e);
    return out;
}

// The server's time decides whether a row is still open. An empty parties list takes every party;
// otherwise a row must be of a listed party and have no unreadable part.
QList<Entry> pending(const QSqlDatabase& db, const QString& office, const QList<Party>& parties)
{
    const QDateTime now = serverNow(db);
    QList<Entry> out;
    for (Entry& e : entries(db, QStringLiteral("管理处代号 = ? AND 状态 IN (?, ?)"),
                            {Sql::code(office), stateText(State::Unknown), stateText(State::Sent)}))
        if (e.open(now) && (parties.isEmpty() || (parties.contains(e.request.party) && e.unreadable.isEmpty())))
            out << std::move(e);
    return out;
}

// Refused rows with an unreadable part are left out.
QList<Entry> refusedOf(const QSqlDatabase& db, const QString& office, Party party)
{
    QList<Entry> out;
    for (Entry& e : entries(db, QStringLiteral("管理处代号 = ? AND 对方 = ? AND 状态 = ?"),
                            {Sql::code(office), partyText(party), stateText(State::Refused)}))
        if (e.unreadable.isEmpty())
            out << std::move(e);
    return out;
}

// The codes are gathered in a set, so a code on several rows appears once.
QSet<QString> codesOf(const QSqlDatabase& db, Party party, const QString& office)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 代码 FROM 外部请求日志 WHERE 对方 = ? AND 管理处代号 = ?"),
                            {partyText(party), Sql::code(office)});
    QSet<QString> out;
    while (q.next())
        out.insert(Sql::textOf(q.value(0)));
    return out;
}

// Returns the first matching row in recorded order, or an empty Entry (id 0) when none matches.
Entry byCode(const QSqlDatabase& db, Party party, const QString& office, const QString& code)
{
    const QList<Entry> found = entries(db, QStringLiteral("对方 = ? AND 管理处代号 = ? AND 代码 = ?"),
                                       {partyText(party), Sql::code(office), code});
    return found.isEmpty() ? Entry{} : found.first();
}

} // namespace OutsideRequests
