#pragma once
// What the registration window reads, without widgets: its lists (fee
// items, vehicle types), the garages of an office with their parking-cloud
// links, a vehicle type's restriction and everything the map of a garage is
// drawn from. Its writes live in RegistrationCommands and RegistrationFees.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "registration/RegistrationMap.h"

namespace RegistrationStore {

// The parking fee items in force, by code (DH as stored, XM).
struct FeeItem {
    QString code, name;
};
QList<FeeItem> parkingItems(const QSqlDatabase& db);

// Every vehicle type by name with its plate colour (车牌颜色).
struct VehicleType {
    QString name;
    QVariant plateColour;
};
QList<VehicleType> vehicleTypes(const QSqlDatabase& db);

// 限停 of a vehicle type; invalid when the type has no row.
QVariant limitOf(const QSqlDatabase& db, const QString& type);

// The office's garages joined with their interface settings, shorter codes
// first.
QList<RegistrationMap::GarageRow> garageRows(const QSqlDatabase& db, const QString& office);

// Fills what the map of a garage is drawn from: whether the garage is listed,
// its prefix and capacity, its spaces with their registrations and the
// registrations in force without a fixed space.
void readMap(const QSqlDatabase& db, const QString& office, const QString& garage, RegistrationMap::MapInput& in);

} // namespace RegistrationStore
