#pragma once
// What the registration window reads, without widgets: its lists (fee
// items, vehicle types), the garages of an office with their parking-cloud
// links, a vehicle type's restriction, everything the map of a garage is
// drawn from and the list of a garage's registrations. Its writes live in RegistrationCommands and RegistrationFees.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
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

// A row of the registration list: 18 texts and whether it is cancelled.
struct ListRow {
    // Columns 0 to 17: row number, 车型, 车位编号 (or "非固定车位"), 停车证编号,
    // 牌照号, 车主姓名, 联系人, 联系电话, 身份证, 地址, 登记日期, 注销日期, 备注,
    // 用户类型, ZH_ID, ZL_ID, 客户编号, 登记ID.
    QStringList cells;
    bool cancelled = false;
};
// The registrations of a garage, cancelled ones only when asked, spaces in
// number order with the registrations without a fixed space first.
QList<ListRow> registrationList(const QSqlDatabase& db, const QString& office, const QString& garage,
                                bool includeCancelled);

} // namespace RegistrationStore
