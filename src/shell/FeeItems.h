#pragma once
// The fee items (SETUPSFXM) the screens offer, and the items a
// registration is billed from.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/Decimal.h"

namespace FeeItems {

// The parking fee items in force (收费类别 停车收费, no end date), ordered by
// code, as entries "DH XM" with the code right-trimmed. Throws AppError.
QStringList parking(const QSqlDatabase& db);

// A registration's fee items (车位收费项目表): what its months are billed
// from. An item is in force until its end date (终止日期) is set; a change
// of amount ends the item in force and starts a new one.

// A new item in force from startsOn; returns its ID.
qint64 start(const QSqlDatabase& db, qint64 registrationId, const QString& code, const Decimal& amount,
             const QDate& startsOn);
// True when the registration has an item of that code in force.
bool inForce(const QSqlDatabase& db, qint64 registrationId, const QString& code);
// Ends the registration's items of that code in force; returns how many.
int endInForce(const QSqlDatabase& db, qint64 registrationId, const QString& code, const QVariant& endedOn);
// Ends every item of the registration in force; returns how many.
int endAllInForce(const QSqlDatabase& db, qint64 registrationId, const QVariant& endedOn);
// Ends the item with that ID if it is the registration's and still in
// force; false when it was not (ended or moved meanwhile).
bool end(const QSqlDatabase& db, qint64 registrationId, qint64 id, const QVariant& endedOn);
// The switch of an item to another amount: the item of that code in force
// ends on endedOn, and the new one starts on startsOn; returns its ID.
qint64 switchTo(const QSqlDatabase& db, qint64 registrationId, const QString& code, const Decimal& amount,
                const QVariant& endedOn, const QDate& startsOn);

} // namespace FeeItems
