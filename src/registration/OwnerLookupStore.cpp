/*
 * Each function runs one query through Sql::exec and maps the rows to OwnerLookup structs. Address
 * text comes from passing the eight address columns to AddressText, so Buildings and
 * BuildingAddress produce the same text for a building. Only BuildingAddress treats a missing row
 * as an error; the list readers return empty lists, and CurrentOccupant returns no value.
 */
#include "registration/OwnerLookupStore.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/Errors.h"

namespace OwnerLookupStore {

using namespace OwnerLookup;

namespace {

// The eight address columns of 楼表, in the order of the address text.
const QString kAddressColumns = QStringLiteral("地址1, 字1, 地址2, 字2, 地址3, 字3, 地址4, 字4");

// first is the column of 地址1 in the select: 1 in Buildings, after L_ID, and 0 in BuildingAddress.
QVariantList addressParts(const QSqlQuery& q, int first)
{
    QVariantList parts;
    for (int i = 0; i < 8; ++i)
        parts << q.value(first + i);
    return parts;
}

} // namespace

QList<Building> Buildings(const QSqlDatabase& db, const QString& officeCode)
{
    // Ordering by length before value puts shorter texts first, e.g. "9" before "10".
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT L_ID, ") + kAddressColumns
                                + QStringLiteral(" FROM 楼表 WHERE 管理处 = ? ORDER BY LEN(地址1), 地址1, LEN(地址2), 地址2, "
                                                 "LEN(地址3), 地址3, LEN(地址4), 地址4"),
                            {Sql::code(officeCode)});
    QList<Building> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), AddressText(addressParts(q, 1))});
    return out;
}

QList<Room> Rooms(const QSqlDatabase& db, qint64 buildingId)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT S_ID, 室 FROM 室表 WHERE L_ID = ? ORDER BY LEN(室), 室"),
                            {buildingId});
    QList<Room> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), Sql::text(q, 1)});
    return out;
}

QString BuildingAddress(const QSqlDatabase& db, qint64 buildingId)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ") + kAddressColumns + QStringLiteral(" FROM 楼表 WHERE L_ID = ?"),
                            {buildingId});
    // A missing row is an error here, unlike in the list readers.
    if (!q.next())
        throw Err::NoCurrentRecord();
    return AddressText(addressParts(q, 0));
}

std::optional<Occupant> CurrentOccupant(const QSqlDatabase& db, qint64 roomId)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 姓名, ZH_ID FROM 业主表 WHERE S_ID = ? AND 说明 = ?"),
                            {roomId, kCurrentOccupant});
    // When several rows carry the current-occupant mark, only the first row returned is used.
    if (!q.next())
        return std::nullopt;
    return Occupant{Sql::text(q, 0), Sql::text(q, 1)};
}

QList<Customer> Customers(const QSqlDatabase& db, int sortIndex)
{
    // Any sortIndex other than ByName sorts by code.
    const QString order = sortIndex == ByName ? QStringLiteral("客户名称") : QStringLiteral("LEN(客户编号), 客户编号");
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 客户编号, 客户名称 FROM 客户信息 ORDER BY ") + order);
    QList<Customer> out;
    while (q.next())
        out.append({Sql::text(q, 0), Sql::text(q, 1)});
    return out;
}

} // namespace OwnerLookupStore
