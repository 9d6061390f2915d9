#pragma once
// The entry commands of the registration window without widgets: the checks
// of the entry boxes before a registration is stored or modified (in their
// order, each with its message), modifying the shown registration, and
// cancelling it (refused while unsettled, which hands it to settlement).
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "registration/RegistrationEntry.h"

namespace RegistrationCommands {

// ---- checks before storing -------------------------------------------------

// True for a date box holding a calendar date as "YYYY/MM/DD" or
// "YYYY-MM-DD" (one-digit month and day too, as the calendar fills it).
bool validDateBox(const QString& text);

// True for an identity-card number of 18 characters whose characters 7 to
// 14, read as a number and written "0000-00-00", give a calendar date.
bool validIdCard(const QString& text);

// The first failed check of the entry, its message; nothing when all pass.
// dateCaption is the date box's caption ("登记日期"). Phone and identity card
// are counted in characters as typed. Last, a box whose text a whitelist
// message cannot carry is refused, naming the box.
std::optional<QString> check(const Registering::RegistrationEntry& e, const QString& dateCaption);

// ---- modifying -------------------------------------------------------------

// "注意:如果是更换车主必须先注销,再进行登记! 确定对[<space>]号车位登记信息进行修改?"
QString modifyConfirmation(const QString& space);

// What a desk whose view is out of date is told when the registration it
// shows has been cancelled meanwhile (at another desk): nothing is written.
inline const QString AlreadyCancelledMessage = QStringLiteral("该登记已经注销，本次操作未执行，请重新选择车位查看");

// Writes the editable columns of the registration from the row (the owner
// key into 客户编号 for "本管理处客户", else into ZL_ID); the office, garage,
// space, dates of cancellation and settlement, 上传 and the other owner key
// stay. Only a registration still in force is written: false, and nothing
// written, when it has been cancelled. Throws AppError 3021 when it is gone.
bool modify(const QSqlDatabase& db, qint32 id, const Registering::RegistrationRow& r);

// ---- cancelling ------------------------------------------------------------

// The settlement screen's starting point for an unsettled registration, by
// codes: the office, the garage, the space ("" without a fixed space) and
// the registration.
struct SettlementRequest {
    QString 管理处;
    QString 车库编号;
    QString 车位编号;
    qint32 登记ID = 0;
    bool operator==(const SettlementRequest&) const = default;
};

inline const QString DateBeforeRegistrationMessage = QStringLiteral("注销日期不能早于登记日期");

// "是否要对<space>车位的登记进行注销?"
QString cancelConfirmation(const QString& space);
// "<owner, trimmed>还未结账，请先结账再办理注销"
QString unsettledMessage(const QString& owner);

struct CancelInput {
    qint32 id = 0;
    QString office;      // the chosen office: the space is freed there
    QString dateText;    // the date box: the cancellation date
    QString remark;      // Text1(7); Null when empty
    QString userCode;
    QDateTime now;
};

struct CancelResult {
    enum Kind {
        Cancelled,              // written, the space freed
        Unsettled,              // nothing written: settle first
        DateBeforeRegistration, // nothing written
        AlreadyCancelled,       // nothing written: cancelled meanwhile
    } kind = Cancelled;
    SettlementRequest settlement; // Unsettled
    bool fixed = false;           // Cancelled: the registration had a space
};

// Cancels the registration: the cancellation columns (上传 = 0, the end still
// to be told to the cloud) and the freeing of its space in one transaction.
// Only a registration still in force is cancelled, and its space is freed
// only while the space still names it (another registration may hold the
// space by now).
// Throws AppError 3021 when the registration is gone, 13 when the date box
// holds no date.
CancelResult cancel(const QSqlDatabase& db, const CancelInput& in);

} // namespace RegistrationCommands
