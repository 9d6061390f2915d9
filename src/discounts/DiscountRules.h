#pragma once
// The rules of discount requests (签报) that need no screen: the discount
// percent, the standard a discount is measured against, the request number,
// the state derived from a request's time stamps, the list period and which
// requests it lists, the texts of tree nodes and titles, and the names under
// which attachments are written and opened.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

#include "common/Decimal.h"

namespace DiscountRules {

// ---- Amounts and the percent ----------------------------------------------

// The percent box after a change of the discounted amount: (S - A) / S * 100
// for the standard S and the amount A (each the number its text begins with,
// 0 when none), as the shortest text of the value to 15 significant digits
// ("16.6666666666667", "25", "-50", "100"). No value when S is 0: the box
// keeps what it shows.
std::optional<QString> PercentText(const QString& standard, const QString& amount);

// The discounted amount as it may be saved: digits with at most one "."
// and at least one digit, blanks around allowed (what the key filter lets
// through, whatever was pasted). The trimmed text, or no value.
std::optional<QString> AmountText(const QString& typed);

// Why a discounted amount may not stand against its standard: one below zero,
// or one above a standard that is known (not 0), names the field and both
// amounts ("优惠后金额2009高于收费标准250"). Empty when it may; an amount
// or standard that reads as no number is left to the other checks.
QString AmountRefusal(const QString& standard, const QString& amount);

// The amount key filter: the key code kept, or 0 to drop it. Digits,
// Backspace, and "." while the box holds none yet.
int AmountKey(int keyAscii, const QString& boxText);

// What the standard box shows once a fee item is chosen.
struct StandardInput {
    QString itemCode;           // the chosen item
    Decimal currentAmount;      // the item's monthly amount on the registration
    QString garageFeeItem;      // the garage's monthly fee item ("" when none)
    bool fixedSpace = true;     // false for "非固定车位"
    Decimal spaceStandard;      // 车位说明表.收费标准 of the space (0 when none)
    Decimal nonFixedStandard;   // 车库名.无固定车位收费标准 (0 when none)
};
// The garage's monthly item measures against the space's standard (the
// current amount when the space has none) or, without a fixed space, the
// garage's standard for such parkers; any other item against its own
// current amount ("0.00" form).
QString StandardText(const StandardInput& in);

// "非固定车位": the space text of a registration without a fixed space.
inline const QString NonFixedSpace = QStringLiteral("非固定车位");

// ---- Numbers --------------------------------------------------------------

// The prefix of request numbers when no setting gives one.
inline const QString DefaultPrefix = QStringLiteral("TY");
// prefix + "YYYY" + "-" + the serial in eight digits: TY2026-00000005.
QString RequestNumber(const QString& prefix, int year, qint64 serial);

// ---- States and the list period -------------------------------------------

enum class RequestState { CG, SP, WCL, TG, JS, ZF };
// "CG", "SP", ...: the key of the state's tree root.
QString StateKey(RequestState s);
// "未提交的签报", ...: the caption of the state's tree root.
QString StateCaption(RequestState s);
inline constexpr RequestState AllStates[] = {RequestState::CG, RequestState::SP, RequestState::WCL,
                                             RequestState::TG, RequestState::JS, RequestState::ZF};

// The time stamps a state is derived from; an invalid value is an empty column.
struct Stamps {
    QDateTime submitted;          // 提交时间
    QDateTime decided;            // 审批时间
    std::optional<bool> approved; // 审批通过; no value when empty
    QDateTime applied;            // 数据处理时间
    QDateTime voided;             // 作废日期
};
// The first rule that holds: CG not submitted, SP under approval, WCL
// approved and not applied, TG rejected, JS applied, ZF voided. No value
// when none holds (a decision without its flag).
std::optional<RequestState> StateOf(const Stamps& s);

// The stamps as a listing weighs them: which are there, and the month of
// each (yyyyMM as a number; 0 for an empty column).
struct StampMonths {
    int submitted = 0;
    int decided = 0;
    std::optional<bool> approved;
    int applied = 0;
    int voided = 0;
};
StampMonths MonthsOf(const Stamps& s);
std::optional<RequestState> StateOf(const StampMonths& s);

// The entries of the period list, in order.
QStringList PeriodEntries();
inline constexpr int CustomPeriodIndex = 9; // "自定义年月"

// From and to month, both "YYYYMM", inclusive.
struct ListPeriod {
    QString from;
    QString to;
};
// The period of entry index on the day today; the custom entry takes the
// typed month. No value when the custom text is no real month "YYYYMM" or
// the index is no entry: such a period lists only the requests always listed.
std::optional<ListPeriod> PeriodOf(int index, const QDate& today, const QString& customMonth);

// Whether a request of the office is listed: while it is not voided and
// not yet applied or decided; otherwise when its voiding, decision or
// application falls in the period.
bool Listed(const Stamps& s, const std::optional<ListPeriod>& period);
// A period as a listing weighs it: its first and last months as numbers
// yyyyMM (six digits each, so they order as the texts do).
struct MonthRange {
    int from = 0;
    int to = 0;
};
std::optional<MonthRange> MonthsOf(const std::optional<ListPeriod>& period);
bool Listed(const StampMonths& s, const std::optional<MonthRange>& period);

// ---- Texts ----------------------------------------------------------------

// The columns the texts are built from.
struct RequestHead {
    QString number;   // 编号
    QString space;    // 车位
    QString owner;    // 登记人
    QString plate;    // 车牌号
};
// A request node of the tree.
QString NodeText(const RequestHead& r);
// The title line of a shown request: " 《有关<space>号车位，<owner> 车牌【<plate>】的停车费优惠签报》".
QString ShownTitle(const RequestHead& r);
// The title line right after a save (without the leading blank).
QString SavedTitle(const RequestHead& r);
// The text of a fee item: code, a blank and name.
inline QString FeeItemCaption(const QString& code, const QString& name) { return code + QLatin1Char(' ') + name; }
// The code of a list entry: its text before the first blank.
QString CodeOf(const QString& entry);

// Node keys: "Y|" + number, "Z|" + number once voided on the screen.
QString NodeKey(const QString& number, bool voided = false);
// The number in a node key (its second field split at "|"); empty for a root key.
QString NumberOfKey(const QString& key);

// ---- Attachments ----------------------------------------------------------

// The name an attachment is stored under: the part of the path after its
// last "\" or "/".
QString StoredName(const QString& path);
// The name under which a stored attachment may be written to a folder: its
// bare name, after the last "\" or "/". No value for "", ".", "..", or a name
// holding a control character.
std::optional<QString> SafeFileName(const QString& storedName);
// Whether the desktop may be asked to open a file of this name: executables,
// scripts and other files that run code when opened are never handed over.
bool MayOpen(const QString& fileName);

} // namespace DiscountRules
