/*
 * Reads and writes rows of the 车型 table for the vehicle-type screen. Each function takes the
 * connection to use and issues one statement through the Sql helpers. Lists are read by kind, and
 * one row's colour and 限停 are read by ID. New rows are stamped with the clock time, with
 * interacted and Sc set to 0, and with the operator code. An update that touches no row raises
 * Err::NoCurrentRecord. remove does not check how many rows it deleted.
 */
#include "facilities/VehicleTypeStore.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/Clock.h"

namespace VehicleTypeStore {

QList<Type> typesOfKind(const QSqlDatabase& db, const QString& kind)
{
    // There is no ORDER BY, so the screen lists the types in whatever order the query yields them.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, 车型 FROM 车型 WHERE 种类 = ?"), {kind});
    QList<Type> out;
    while (q.next())
        out << Type{q.value(0).toLongLong(), Sql::text(q, 1)};
    return out;
}

std::optional<Details> details(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 车牌颜色, 限停 FROM 车型 WHERE ID = ?"), {id});
    // No row means the ID no longer exists; ShowSelectedType then leaves its fields as they were.
    if (!q.next())
        return std::nullopt;
    // The values stay QVariant, so a Null colour or 限停 can still be told apart from empty text.
    return Details{q.value(0), q.value(1)};
}

qint64 add(const QSqlDatabase& db, const Fields& f)
{
    // Sc is written only here; update leaves it unchanged.
    return Sql::insertRow(db, QStringLiteral("车型"),
                          {{QStringLiteral("车型"), f.name},
                           {QStringLiteral("种类"), f.kind},
                           {QStringLiteral("限停"), f.limit},
                           {QStringLiteral("车牌颜色"), f.plateColour},
                           {QStringLiteral("updatedate"), Clock::now()},
                           {QStringLiteral("interacted"), 0},
                           {QStringLiteral("Sc"), 0},
                           {QStringLiteral("CZY_ID"), f.operatorCode}});
}

void update(const QSqlDatabase& db, qint64 id, const Fields& f)
{
    const int changed = Sql::updateRow(db, QStringLiteral("车型"),
                                       {{QStringLiteral("车型"), f.name},
                                        {QStringLiteral("种类"), f.kind},
                                        {QStringLiteral("车牌颜色"), f.plateColour},
                                        {QStringLiteral("限停"), f.limit},
                                        {QStringLiteral("updatedate"), Clock::now()},
                                        {QStringLiteral("interacted"), 0},
                                        {QStringLiteral("CZY_ID"), f.operatorCode}},
                                       QStringLiteral("ID = ?"), {id});
    // Zero changed rows means no row had this ID, so the call raises Err::NoCurrentRecord instead
    // of returning quietly.
    if (changed == 0)
        throw Err::NoCurrentRecord();
}

void remove(const QSqlDatabase& db, qint64 id) { Sql::exec(db, QStringLiteral("DELETE FROM 车型 WHERE ID = ?"), {id}); }

} // namespace VehicleTypeStore
