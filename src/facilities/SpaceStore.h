#pragma once
// What the parking-space screen reads and writes, without widgets: the
// garage's spaces (its shape is the shell's GarageShapeOf), one space's row,
// the ownership categories, the garage-wide fee and the ownership copy. The space's own save and the
// history live in Ownership.
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "common/Decimal.h"
#include "facilities/OwnerSettlement.h"
#include "facilities/Ownership.h"
#include "facilities/SpaceMap.h"

namespace SpaceStore {

// Every vehicle type's name, as the table gives them.
QStringList vehicleTypes(const QSqlDatabase& db);

// The garage's listed spaces with the colour of their category, by ID.
QList<SpaceMap::SpaceRow> spaces(const QSqlDatabase& db, const QString& office, const QString& garage);

// The whole 车位说明表 row of a listed space of that number (the first).
std::optional<QSqlRecord> space(const QSqlDatabase& db, const QString& office, const QString& garage,
                                const QString& number);

// The ownership categories, by ID.
struct Category {
    qint64 id = 0;
    QString name;
    quint32 colour = 0;
    QVariant shown;
};
QList<Category> categories(const QSqlDatabase& db);
void addCategory(const QSqlDatabase& db, const QString& name, quint32 colour, int shown);
void updateCategory(const QSqlDatabase& db, qint64 id, const QString& name, quint32 colour, int shown);
void removeCategory(const QSqlDatabase& db, qint64 id);

// One fee standard for the spaces of those IDs of the garage, in one
// transaction.
void setFee(const QSqlDatabase& db, const QString& office, const QString& garage, const QList<qint64>& ids,
            const Decimal& fee);

// The ownership copy over the cells, read, planned and written in one
// transaction: the whole run or nothing of it.
struct Copied {
    Ownership::CopyPlan plan;
    QList<Ownership::Saved> saved;
};
Copied copy(const QSqlDatabase& db, const Ownership::Fields& fields, const Ownership::CopyOptions& options,
            const QList<Ownership::CopyCell>& cells, const Ownership::Context& c);

// The receivables of an ownership period (WYZJ.CW_ID) whose fee item is
// known, by item code and month.
QList<OwnerSettlement::Month> ownerReceivables(const QSqlDatabase& db, qint64 periodId);

// Writes the owner settlement of the period in one transaction: every 调整
// month settled and adjusted, every 删除 month deleted, every 退款 month
// settled and refunded unless keepRefunds (不做清账处理), then the period's
// 结账日期. Each statement touches its month only while it is still as
// classified (unpaid and unsettled, or paid and unsettled) and the period
// only while it is open; anything changed meanwhile rolls everything back
// and returns false. The plan must not hold 补收.
bool settleOwner(const QSqlDatabase& db, qint64 periodId, const QList<OwnerSettlement::Month>& months,
                 const OwnerSettlement::Plan& plan, const QDate& settlement, bool keepRefunds, const QDateTime& now);

} // namespace SpaceStore
