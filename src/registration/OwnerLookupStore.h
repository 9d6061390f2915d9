#pragma once
// What the owner lookups read from the suite's records, without widgets: the
// buildings of an office, the rooms of a building, a room's current occupant
// and the office's customers.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "registration/OwnerLookup.h"

namespace OwnerLookupStore {

// The buildings of an office, ordered by len(地址1), 地址1, ... len(地址4), 地址4.
QList<OwnerLookup::Building> Buildings(const QSqlDatabase& db, const QString& officeCode);

// The rooms of a building, ordered by len(室), 室.
QList<OwnerLookup::Room> Rooms(const QSqlDatabase& db, qint64 buildingId);

// The address text of the building with this L_ID; AppError 3021 (no current
// record) when the building no longer exists.
QString BuildingAddress(const QSqlDatabase& db, qint64 buildingId);

// The room's current occupant: the first 业主表 row of the room whose 说明
// is "新进户"; none when the room has no current occupant.
std::optional<OwnerLookup::Occupant> CurrentOccupant(const QSqlDatabase& db, qint64 roomId);

// All rows of 客户信息, ordered by name for ByName and by code otherwise.
QList<OwnerLookup::Customer> Customers(const QSqlDatabase& db, int sortIndex);

} // namespace OwnerLookupStore
