#pragma once
// The garage-wide whitelist synchronisation of the registration window: every
// registration of the garage whose state the parking cloud has not yet
// accepted (上传 = 0) is sent in turn, one message after the other, with a
// short pause before each (the window painting meanwhile), and the run stops
// at the first refusal or failed exchange. Each accepted row is marked sent
// (上传 = 1) at once, so a run cut short goes on where it stopped the next
// time. A wait or pause abandoned (the window gone, the program quitting)
// ends the run as failed: no row is marked without the gateway's acceptance.
//
// The run covers every unsent registration of the garage, not only those on
// a fixed space: registrations without a fixed space, and cancelled ones whose
// end never reached the cloud (sent as an end message), so that a parker who
// left does not stay on the whitelist. Registrations still in force go first;
// the end of a cancelled registration is held back while the same plate has a
// registration in force in the garage, which that end would cut off.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "registration/RegistrationMap.h"
#include "whitelist/WhitelistClient.h"
#include "whitelist/WhitelistMessage.h"

namespace WhitelistSync {

// One registration to send: its id, the values of its message and the text
// that names it with a refusal.
struct PendingRow {
    qint32 id = 0;
    WhitelistRow row;
    QString detail;
};

// The unsent registrations of the office's garage, in the order they are sent.
QList<PendingRow> pendingRows(const QSqlDatabase& db, const QString& office, const QString& garage);

// "车位编号：<number>" CR LF "车位名称:<name>" CR LF "车牌：<plate>", Null as empty.
QString detailOf(const QVariant& spaceNumber, const QVariant& spaceName, const QVariant& plate);

// How a run ended.
struct Outcome {
    enum Kind {
        NotLinked, // the garage has no park number: nothing was sent
        Done,      // every row accepted
        Refused,   // the gateway refused a row
        Failed,    // an exchange failed (socket error, no gateway, time-out ...)
    };
    Kind kind = NotLinked;
    int sent = 0;    // rows accepted and marked
    QString message; // the text to show the operator; empty for NotLinked
};

// The message at the end of a complete run: "完成<n>辆车子的白名单上传".
QString doneMessage(int sent);
// The refusal of a row: "Quorvel白名单上传失败", two line breaks, the reply,
// a line break and the row's detail.
QString refusalMessage(const QString& reply, const QString& detail);

// Runs the synchronisation of the office's garage through client. Marks
// are written on db as the rows are accepted; a database error ends the run
// with an AppError (the rows accepted before it keep their mark).
Outcome run(const QSqlDatabase& db, const QString& office, const RegistrationMap::GarageLink& garage,
            const QList<WhitelistVehicleType>& vehicleTypes, WhitelistClient& client);

} // namespace WhitelistSync
