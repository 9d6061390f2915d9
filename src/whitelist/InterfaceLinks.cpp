/*
 * Reads and writes the links of garages in table 车库接口设置 for the service System. links joins each
 * row to its garage and returns them sorted for display. save opens a transaction, collects the
 * chosen garage's existing rows split by service, and lets plan choose the outcome. It then
 * inserts or updates, and commits only when something was written. plan touches no database, so
 * its choice between insert, update and the two refusals can be checked on its own.
 */
#include "whitelist/InterfaceLinks.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/Errors.h"

namespace InterfaceLinks {

namespace {

// An empty number is stored as empty text, never as Null.
QString asText(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

} // namespace

QList<Link> links(const QSqlDatabase& db)
{
    // The inner join leaves out rows whose garage no longer exists in 车库名, and the WHERE keeps
    // only rows of System.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 车库接口设置.ID, 车库名.管理处, 车库名.车库编号, 车库名.车库名, "
                                           "车库接口设置.数据库, 车库接口设置.服务器 "
                                           "FROM 车库接口设置 INNER JOIN 车库名 ON 车库接口设置.车库ID = 车库名.ID "
                                           "WHERE 车库接口设置.系统 = ? "
                                           "ORDER BY 车库名.管理处, 车库名.车库编号, 车库接口设置.ID"),
                            {System});
    QList<Link> out;
    while (q.next()) {
        Link l;
        l.id = q.value(0).toLongLong();
        l.office = Sql::text(q, 1);
        l.garageCode = Sql::text(q, 2);
        l.garageName = Sql::text(q, 3);
        l.project = Sql::text(q, 4);
        l.park = Sql::text(q, 5);
        out << l;
    }
    return out;
}

QString NoGarageMessage() { return QStringLiteral("请选择车库"); }

QString OtherSystemMessage() { return QStringLiteral("该车库已设置其他停车场系统的接口，不能在此设置"); }

// The branch order decides precedence. A change is always Updated with its own row ID, whatever
// the counts. A new link without a garage is refused before any count is looked at. Existing
// Quorvel rows win over rows of other services. Example: add, garage 7, quorvelRows {12, 15},
// otherRows 1 gives Updated with id 12, not OtherSystem.
Result plan(const Entry& entry, const QList<qint64>& quorvelRows, int otherRows)
{
    Result r;
    if (!entry.add) {
        r.outcome = Outcome::Updated;
        r.id = entry.rowId;
    } else if (!entry.garageId) {
        r.outcome = Outcome::NoGarage;
        r.message = NoGarageMessage();
    } else if (!quorvelRows.isEmpty()) {
        r.outcome = Outcome::Updated;
        r.id = quorvelRows.first();
    } else if (otherRows > 0) {
        r.outcome = Outcome::OtherSystem;
        r.message = OtherSystemMessage();
    } else {
        // id stays 0 here; save fills it from the insert.
        r.outcome = Outcome::Inserted;
    }
    return r;
}

Result save(const QSqlDatabase& db, const Entry& entry)
{
    // Reading the garage's rows and writing belong together, so that two
    // saves for one garage cannot both insert.
    Sql::Transaction tx(db);
    QList<qint64> quorvelRows;
    int otherRows = 0;
    // Only a new link with a chosen garage needs the counts; for a change plan ignores them, since
    // add is false.
    if (entry.add && entry.garageId) {
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, CASE WHEN 系统 = ? THEN 1 ELSE 0 END FROM 车库接口设置 "
                                                   "WHERE 车库ID = ? ORDER BY ID"),
                                {System, *entry.garageId});
        while (q.next()) {
            if (q.value(1).toInt() == 1)
                quorvelRows << q.value(0).toLongLong();
            else
                ++otherRows;
        }
    }
    Result r = plan(entry, quorvelRows, otherRows);
    // Both numbers go through asText, so a null QString is written as empty text in the insert and
    // in either update.
    const QString project = asText(entry.project);
    const QString park = asText(entry.park);
    switch (r.outcome) {
    case Outcome::Inserted:
        r.id = Sql::insert(db, QStringLiteral("INSERT INTO 车库接口设置 (车库ID, 系统, 数据库, 服务器) VALUES (?, ?, ?, ?)"),
                           {*entry.garageId, System, project, park});
        break;
    case Outcome::Updated:
        if (entry.add) {
            // Every Quorvel row of the garage, so that doubled rows agree.
            Sql::exec(db, QStringLiteral("UPDATE 车库接口设置 SET 数据库 = ?, 服务器 = ? WHERE 车库ID = ? AND 系统 = ?"),
                      {project, park, *entry.garageId, System});
        } else {
            QSqlQuery q = Sql::exec(db, QStringLiteral("UPDATE 车库接口设置 SET 系统 = ?, 数据库 = ?, 服务器 = ? WHERE ID = ?"),
                                    {System, project, park, entry.rowId});
            // No row matched the ID, so the listed row was removed meanwhile; the throw leaves
            // before commit is reached.
            if (q.numRowsAffected() == 0)
                throw Err::NoCurrentRecord();
        }
        break;
    case Outcome::NoGarage:
    case Outcome::OtherSystem:
        // A refusal returns before commit, so nothing is written for it.
        return r;
    }
    tx.commit();
    return r;
}

} // namespace InterfaceLinks
