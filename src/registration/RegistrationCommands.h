#pragma once
// The entry commands of the registration window without widgets: the checks
// of the entry boxes before a registration is stored or modified (in their
// order, each with its message), and what modifying and cancelling the shown
// registration tell and hand on (an unsettled one goes to settlement).
// RegistrationStore::modify and RegistrationStore::cancel write them.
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

} // namespace RegistrationCommands
