#pragma once
// What the group vehicles of a registration read and write (车辆分组信息),
// without widgets: the active plates, a save of the group panel's changes in
// one transaction, the plates the parking cloud has not yet accepted and
// their marks.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace VehicleGroupStore {

// An active group plate as stored.
struct Plate {
    qint64 id = 0;
    QString plate;
    bool operator==(const Plate&) const = default;
};
// The active plates of a registration, oldest first.
QList<Plate> activePlates(const QSqlDatabase& db, qint32 registrationId);

// What a save writes: the stored rows to remove and the plates to add.
struct SavePlan {
    QList<qint64> removals;
    QStringList inserts;
    bool operator==(const SavePlan&) const = default;
};
// Writes the plan for the registration in one transaction: the removals get
// today as 取消日期, every written row 上传 = 0. All or nothing: an AppError
// leaves nothing written.
void save(const QSqlDatabase& db, qint32 registrationId, const SavePlan& plan, const QDate& today);

// A plate whose state the cloud has not yet accepted (上传 = 0); removed when
// its 取消日期 is set.
struct Unsent {
    qint64 id = 0;
    QString plate;
    bool removed = false;
};
// The unsent plates of a registration, oldest first.
QList<Unsent> unsentPlates(const QSqlDatabase& db, qint32 registrationId);

// 上传 = 1 on the rows, in one transaction; an AppError leaves every row unsent.
void markSent(const QSqlDatabase& db, const QList<qint64>& ids);

} // namespace VehicleGroupStore
