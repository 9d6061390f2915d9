#pragma once
// What the registration window reads and writes of the registrations,
// without widgets: its lists (fee items, vehicle types), the garages of an
// office with their parking-cloud links, a vehicle type's restriction,
// everything the map of a garage is drawn from and the list of a garage's
// registrations; storing, modifying and cancelling a registration, each one
// transaction guarded by the state the desk saw. The fee items' own writes
// live in RegistrationFees.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "registration/RegistrationCommands.h"
#include "registration/RegistrationEntry.h"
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

// ---- writing a registration ----

// Inserts the row, links the space (only while it is free) and stores the
// first fee item, all or nothing. Throws AppError on a database failure or an
// amount that is not a number; nothing is written then.
Registering::StoreResult add(const QSqlDatabase& db, const Registering::RegistrationRow& r,
                             const std::optional<Registering::FirstFeeItem>& fee, const QDate& today);

// Writes the editable columns of the registration from the row (the owner
// key into 客户编号 for "本管理处客户", else into ZL_ID); the office, garage,
// space, dates of cancellation and settlement, 上传 and the other owner key
// stay. Only a registration still in force is written: false, and nothing
// written, when it has been cancelled. Throws AppError 3021 when it is gone.
bool modify(const QSqlDatabase& db, qint32 id, const Registering::RegistrationRow& r);

// Cancels the registration: the cancellation columns (上传 = 0, the end still
// to be told to the cloud) and the freeing of its space in one transaction.
// Only a registration still in force is cancelled, and its space is freed
// only while the space still names it (another registration may hold the
// space by now).
// Throws AppError 3021 when the registration is gone, 13 when the date box
// holds no date.
RegistrationCommands::CancelResult cancel(const QSqlDatabase& db, const RegistrationCommands::CancelInput& in);

} // namespace RegistrationStore
