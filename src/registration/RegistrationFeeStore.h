#pragma once
// What the fee items of a registration (车位收费项目表) read and write,
// without widgets: the active items, storing and ending one guarded by the
// row the desk saw, and copying items to the registrations of a range of
// spaces in one transaction.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "registration/RegistrationFees.h"

namespace RegistrationFeeStore {

// The active items with a known fee item, in the order the database gives.
QList<RegistrationFees::LoadedItem> activeItems(const QSqlDatabase& db, qint32 registrationId);

// Stores one item of a registration: updates the row existingId (text of the
// grid's hidden column) when it names a row that exists, else adds one.
// 开始日期 is today either way. Returns the row's ID. Throws AppError 13 when
// amount does not read as a number, and AppError 3021 with
// EndedMeanwhileMessage when the row is no longer the registration's row in
// force (ended meanwhile); nothing is written then.
qint64 save(const QSqlDatabase& db, qint32 registrationId, const QString& existingId, const QString& code,
            const QString& amount, const QDate& today);

// Closes the registration's row with that ID on date, only while it is still
// open: a row ended (or replaced) at another desk meanwhile throws AppError
// 3021 with EndedMeanwhileMessage, nothing written.
void end(const QSqlDatabase& db, qint32 registrationId, qint64 id, const QDate& date);

// Copies the items to every target in one transaction: with overwrite every
// active row of the target is closed at now first; an item is added to a
// target only when it has no active row of that code. Throws AppError (13
// for an amount that is not a number); nothing is written then.
void copy(const QSqlDatabase& db, const QList<qint32>& targets, const QList<RegistrationFees::CopyItem>& items,
          bool overwrite, const QDateTime& now, const QDate& today);

} // namespace RegistrationFeeStore
