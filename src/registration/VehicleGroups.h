#pragma once
// The group vehicles of a registration without widgets: the further plates a
// registration covers (车辆分组信息, read and written by VehicleGroupStore),
// their paid-until end, the plan of the group panel's changes, and sending
// what the parking cloud has not yet accepted.
//
// A group plate is active from its insert until a save writes its 取消日期;
// both set 上传 to 0, and an accepted message sets it to 1, so an upload sends
// only what changed since the last one: an end for a removed plate, an add
// for a new one and, when the gateway refuses the add (it holds the plate
// already), an update of the plate's end.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/Errors.h"
#include "registration/VehicleGroupStore.h"
#include "whitelist/WhitelistClient.h"
#include "whitelist/WhitelistMessage.h"

namespace VehicleGroups {

// The end of a month given as "YYYYMM": "YYYY-MM-DD 23:59:59" on its last day
// (from the calendar); empty for any other text.
QString monthEnd(const QString& month);

// The paid-until end of a registration: the end of the month it is paid
// through (Ledger::paidThrough); empty when no month is paid.
QString 获取截止时间(const QSqlDatabase& db, qint32 registrationId);

// A row of the group panel's grid: the stored row's ID as text (empty for a
// plate not yet saved), the plate as typed, and the removal mark.
struct GridRow {
    QString id;
    QString plate;
    bool marked = false;
};

// What a save writes. Rows with an empty plate cell are skipped; a stored row
// counts only when marked; a plate of blanks is kept as typed.
VehicleGroupStore::SavePlan planSave(const QList<GridRow>& rows);

// The report of a failed transaction: "<number>|<description>" CR LF
// "请重新按[同意]或[确定]按钮".
QString transactionFailure(const AppError& e);

// The registration in hand and its garage at the cloud.
struct Context {
    qint32 registrationId = 0;
    WhitelistEntry entry; // owner data, space number and name, plate colour
    WhitelistGarage garage;
};

// The message shown after each accepted group message.
inline const QString AcceptedMessage = WhitelistReplyText::accepted();

// The group messages of one plate, each sent through client and answered
// when the exchange has ended. end is the paid-until end (empty when no
// month is paid).
// The add, with the owner data of the registration in hand, valid from now.
WhitelistResult 上传新的分组车辆(WhitelistClient& client, const Context& context, const QString& plate,
                                 const QString& end, const QDateTime& now);
// The new end of a plate the cloud holds already.
WhitelistResult 更新新的分组车辆(WhitelistClient& client, const Context& context, const QString& plate,
                                 const QString& end);
// The end of a removed plate, as of yesterday at the present time of day.
WhitelistResult 终止分组车辆(WhitelistClient& client, const Context& context, const QString& plate,
                             const QDateTime& now);

// What the operator is to be told, shown by the caller (in a box) before
// the upload goes on.
using Tell = std::function<void(const QString& text)>;

// Sends the registration's unsent plates through client, one message after
// the other, and marks the accepted rows in one transaction at the end.
// Each accepted message tells AcceptedMessage; a refusal tells nothing; a
// failed exchange tells its detail and the upload goes on with the next
// message, unless no message can be sent at all (no gateway set), which
// ends it. A failure of the marks tells transactionFailure and leaves every
// row unsent. Returns the IDs marked sent.
QList<qint64> upload(const QSqlDatabase& db, const Context& context, WhitelistClient& client, const QDateTime& now,
                     const Tell& tell);

} // namespace VehicleGroups
