#pragma once
// Registering a parker without widgets: the entry fields of the registration
// window taken as one record, the checks before a registration is stored (in
// their order, with the message and the field to focus), the row to write,
// the summary and map record of the new registration, the cell a non-fixed
// registration takes on the map. RegistrationStore::add writes it.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "registration/RegistrationMap.h"

namespace Registering {

// The text of the space-number box for a registration without a fixed space.
inline const QString NonFixedNumber = QStringLiteral("<非固定车位>");
// The refusal when the space was registered by someone else meanwhile.
inline const QString SpaceTakenMessage = QStringLiteral("该车位已被登记，不能重复登记");

// The entry fields as the window holds them (texts as typed, "" when empty).
struct RegistrationEntry {
    QString 停车证编号;   // Text1(0)
    QString 牌照号;       // Text1(1)
    QString 车主姓名;     // Text1(2)
    QString 联系电话;     // Text1(3)
    QString 身份证;       // Text1(4)
    QString 地址;         // Text1(5)
    QString 登记日期;     // Text1(6)
    QString 备注;         // Text1(7)
    QString 车位编号;     // Text1(8); NonFixedNumber for a non-fixed registration
    QString 联系人;       // Text1(9)
    QString 车位名称;     // Text1(10)
    QString ownerKey;     // Text1(2).Tag: ZL_ID, or 客户编号 for "本管理处客户"
    QString zhId;         // Text1(5).Tag
    QString 车型;         // text of Combo1, "" without a choice
    QString spaceType;    // Combo1.Tag: the space's own vehicle type
    QString 用户类型;     // text of Combo3, "" without a choice
    QString 管理处;       // code of the chosen office
    QString 车库编号;     // garage code of the chosen garage

    bool fixed() const { return 车位编号 != NonFixedNumber; }
};

// Where the focus goes after a refusal.
enum class Focus { None, UserType, DateBox, VehicleType };

struct Refusal {
    QString message;
    Focus focus = Focus::None;
    bool operator==(const Refusal&) const = default;
};

// True when the chosen vehicle type may park under the restriction 限停 of the
// space's vehicle type: Null (or no row) allows every type; otherwise one of
// the pieces between the "," must equal the chosen type exactly.
bool restrictionAllows(const QVariant& limit, const QString& chosen);

// Reads 限停 of a vehicle type: an invalid or null QVariant when the type has
// no row or its 限停 is Null.
using LimitReader = std::function<QVariant(const QString& vehicleType)>;

// The checks before the confirmation, in order; the restriction of the
// space's own vehicle type is read only when the earlier checks pass and the
// space has a type.
std::optional<Refusal> check(const RegistrationEntry& e, const LimitReader& readLimit);

// "确定对<space>号车位进行登记吗?"
QString confirmation(const RegistrationEntry& e);

// The row of 车位申请登记表 to insert; Null for an empty box.
struct RegistrationRow {
    QString 管理处;
    QString 车库编号;
    QVariant 车位编号;    // Null for a non-fixed registration
    QString 车型;
    QVariant 停车证编号, 牌照号, 车主姓名, 联系人, 联系电话, 身份证, 地址;
    QDate 登记日期;
    QVariant 备注;
    QVariant 车位名称;
    bool customer = false; // "本管理处客户": the owner key goes to 客户编号, else to ZL_ID
    QVariant ownerKey;
    QVariant ZH_ID;
    QString 用户类型;
    QDateTime updatedate;
    QString CZY_ID;
};

// The row for the entry; throws AppError 13 when the date box holds no date.
RegistrationRow planRow(const RegistrationEntry& e, const QString& userCode, const QDateTime& now);

// The six summary lines of the popup, joined by CR LF.
QString summary(const RegistrationEntry& e, const RegistrationRow& r);

// The map record of the cell after the registration: the registration's
// values (owner key into ZL_ID or 客户编号 by the user type); the other
// fields stay.
void applyToCell(RegistrationMap::MapCell& cell, const RegistrationRow& r, qint32 id);

// The cell a new non-fixed registration takes on a map of rows rows whose
// numbered block ends at lastNumberedRow; lastRow holds the texts of the
// map's last row.
struct NonFixedPlace {
    int row = 0;
    int col = 0;
    bool newRow = false; // a row is added to the map first
    bool operator==(const NonFixedPlace&) const = default;
};
NonFixedPlace placeNonFixed(int rows, int lastNumberedRow, const QStringList& lastRow);

// The first fee item stored with the registration.
struct FirstFeeItem {
    QString code;
    QString amount; // the grid's text; must read as a number
};

struct StoreResult {
    bool spaceTaken = false; // refused: the space has an active registration; nothing written
    qint32 id = 0;           // the new 登记ID
    qint64 feeItemId = 0;    // ID of the fee item stored, 0 when none
};

} // namespace Registering
