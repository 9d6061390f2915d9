#pragma once
// What the registration window's whitelist exchange reads and writes of the
// registrations, without widgets: those of a garage whose state the parking
// cloud has not yet accepted, and the mark of an accepted one.
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "whitelist/WhitelistMessage.h"

namespace RegistrationWhitelistStore {

// An unsent registration (上传 = 0) with the values of its message. The space
// is the one the registration holds; a registration without one (no fixed
// space, or cancelled and its space freed) names its space by its own columns.
struct Unsent {
    qint32 id = 0;
    WhitelistRow row;
};

// The unsent registrations of the office's garage, in the order they are
// sent: those in force first, then by 登记ID. The end of a cancelled
// registration is left out while the same plate has a registration in force
// in the garage, which that end would cut off.
QList<Unsent> unsent(const QSqlDatabase& db, const QString& office, const QString& garage);

// 上传 = 1 on the registration: the gateway holds its state.
void markSent(const QSqlDatabase& db, qint32 registrationId);

} // namespace RegistrationWhitelistStore
