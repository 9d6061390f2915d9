#pragma once
// The rules of the space edit panel that need no widget: the check of the
// panel's fields, which rows and columns a save writes (a new owner, the
// current owner or a former one), the ownership history's rows, deleting a
// period, copying the panel's values over a range of spaces, and the owner
// tree of an office's buildings, rooms and occupants.
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/Sql.h"
#include "facilities/SpaceMap.h"

class QSqlRecord;

namespace Ownership {

// --- The panel's fields ------------------------------------------------------

// The fields as the boxes hold them.
struct Fields {
    QString number;      // 车位编号
    QString location;    // 位置说明
    QString name;        // 车位名称
    QString feeStandard; // 停车费收费标准
    QString vehicleType; // 车型
    QString category;    // 产权类别
    QString owner;       // 产权人
    QString zhId;        // the owner's account, kept in the 产权人 box's Tag
    bool selfUse = false; // 产权人自用
    QString feeItem;     // the chosen fee item entry ("code name"), empty when none
    QString amount;      // 金额
    QString bought;      // 拥有日期
    QString billed;      // 计费日期
    QString plate;       // 车牌号
    QString phone;       // 联系电话
};

// Where a failed check puts the focus.
enum class Focus { None, Number, Category, Amount, Bought, Billed };

struct Check {
    QString message; // empty when the fields may be saved
    Focus focus = Focus::None;
    bool ok() const { return message.isEmpty(); }
    bool operator==(const Check&) const = default;
};

// The first failing check, in this order: 车位编号 empty "请输入车位编号";
// 车型 empty "请输入车型"; 产权类别 empty "请输入产权类别"; 金额 (trimmed) not
// empty and no number "请输入金额"; 拥有日期, then 计费日期, not empty and no
// date "日期非法". Blanks count as text in 车位编号 and the dates.
Check check(const Fields& f);

// --- Saving ----------------------------------------------------------------------

enum class Kind { NewOwner, CurrentOwner, FormerOwner };

// A new owner unless the panel is in owner-edit mode (the new-owner button
// reads "新产权人"); then the current owner when the history's Tag (the
// space's current period, empty reads as 0) names the selected period, else
// a former owner.
Kind kindOf(const QString& newOwnerCaption, const QString& currentPeriodTag, qint64 selectedPeriodId);

using Columns = Sql::Columns;

// The owner columns of a period (and of the space row's owner copy), in
// order: 自用, 收费项目, 费用, 产权人, ZH_ID, 车牌号, 购买时间, 计费日期, 联系电话.
// Dates go in as dates (stored yyyy-MM-dd), amounts as exact decimals, empty
// texts as Null. Throws AppError 13 for an account Tag that is no number.
Columns ownerColumns(const Fields& f);
// The space's own columns: 车位名称, 车型, 位置说明, 产权类别, 收费标准.
Columns spaceColumns(const Fields& f);

struct Context {
    qint64 spaceId = 0;  // 0 while the space has no row
    qint64 periodId = 0; // the selected history row's period
    QString office;      // written only when the space row is inserted
    QString garage;
    QString userCode;
    QDateTime now;
};

// What a save writes.
struct Plan {
    Kind kind = Kind::NewOwner;
    bool insertSpace = false; // insert the space row (else update spaceId)
    qint64 spaceId = 0;
    Columns space;            // columns of the space row
    bool insertPeriod = false; // insert a period for the space (else update periodId)
    qint64 periodId = 0;
    Columns period;           // columns of the period row (车位ID is added on insert)
    bool pointAtPeriod = false; // the space's 产权人ID := the inserted period
};

// New owner: the space row (inserted with 管理处, 车库编号 and 车位编号 when it
// has none) gets its own columns, the owner copy, updatedate, interacted 0,
// Sc 0 and CZY_ID; a period is inserted and the space points at it.
// Current owner: the space row as above without Sc, the selected period
// updated. Former owner: the selected period updated, the space row only its
// own columns with updatedate, interacted and CZY_ID.
Plan plan(Kind kind, const Fields& f, const Context& c);

struct Saved {
    qint64 spaceId = 0;
    qint64 periodId = 0;
};

// Writes the plan in one transaction: on any failure nothing of it stays.
// An update that finds no row (space or period) throws AppError 3021.
Saved write(const QSqlDatabase& db, const Plan& p);

// --- History -------------------------------------------------------------------

// Columns of the history grid.
enum HistoryCol { ColNo = 0, ColBought, ColBilled, ColOwner, ColSelfUse, ColItem, ColAmount, ColPlate, ColPhone, ColSettled, ColZhId, HistoryCols };

inline const QString HistoryFormat = QStringLiteral(
    "<序 |<变更日期   |<计费日期   |<产权人       |^自用|<收费项目        |>金额     |<车牌号|<联系电话            |<结账日期|");

struct Period {
    qint64 id = 0;
    QStringList cells; // HistoryCols texts; 序 is left empty
    bool operator==(const Period&) const = default;
};

// A period row (the columns of 车位产权) as the history shows it: dates
// yyyy-MM-dd, the amount plain, 自用 "是"/"否" (empty for Null), Null empty.
Period periodOf(const QSqlRecord& r);
// The periods of a space, by 购买时间 (those without one first).
QList<Period> history(const QSqlDatabase& db, qint64 spaceId);
// One period as stored now.
Period period(const QSqlDatabase& db, qint64 periodId);

// A date column as shown: yyyy-MM-dd when it reads as a date, else as stored.
QString dateText(const QVariant& v);

// The question of the new-owner button while a period is open.
QString openPeriodQuestion(const QString& owner);

inline const QString HasReceivables = QStringLiteral("该产权记录已有应收款，不能删除");

// Deletes the period in one transaction, unless receivables in WYZJ carry it
// (CW_ID): then nothing is deleted and the result is false.
bool deletePeriod(const QSqlDatabase& db, qint64 periodId);

// --- Copying over a range ---------------------------------------------------------

// The range of the copy panel, checked: the end (the value of its box, empty
// reads as 0) may not exceed the capacity, "车位最大编号为：" with the capacity
// as at least three digits; the start must be a whole number from 1 to 32767,
// "起始车位非法". An end below the start is a range without cells.
struct CopyRange {
    int start = 0;
    int end = 0;
    QString message; // empty when the copy may run
    bool ok() const { return message.isEmpty(); }
    bool operator==(const CopyRange&) const = default;
};
CopyRange copyRange(const QString& startText, const QString& endText, int capacity);

// A cell of the run and the space number the copy addresses it by.
struct CopyCell {
    int index = 0;  // cell index, number - 1
    QString number; // the space array's 车位编号, else index + 1 as "000"
    bool operator==(const CopyCell&) const = default;
};
QList<CopyCell> copyCells(const QList<SpaceMap::Entry>& entries, const CopyRange& range);

// A cell's space as it is stored now.
struct CopyTarget {
    CopyCell cell;
    qint64 spaceId = 0;  // 0 while the number has no space row
    QVariant category;   // its 产权类别 (Null when none)
    qint64 periodId = 0; // its current period (产权人ID), 0 when it has none
    bool settled = false; // that period has a 结账日期
    bool billed = false;  // receivables in WYZJ carry that period
};

// The cells' spaces of the office's garage: the first row of each number,
// deleted (Sc) rows included, with the period its 产权人ID names.
QList<CopyTarget> copyTargets(const QSqlDatabase& db, const QString& office, const QString& garage, const QList<CopyCell>& cells);

struct CopyOptions {
    bool categoryOnly = false;    // 只复制产权类别: only 车型 and 产权类别
    bool keepCategorised = false; // 忽略已有类别: leave a space whose 产权类别 is not Null
};

// What the copy writes to one space.
struct CopyStep {
    CopyCell cell;
    bool insertSpace = false; // insert the space row (else update spaceId)
    qint64 spaceId = 0;
    Columns space;
    bool writePeriod = false;  // write the owner's period and point the space at it
    bool insertPeriod = false; // insert a period (else update periodId)
    qint64 periodId = 0;
    Columns period;            // 车位ID is added on insert
};

struct CopyPlan {
    QList<CopyStep> steps;
    QStringList skipped; // numbers whose current period is settled or billed
};

// The copy of the panel's fields f over the targets, in their order. Every
// processed space gets 车型 (Null when empty) and 产权类别 (the text, empty
// included); a missing one is inserted with 管理处, 车库编号, 车位编号 and
// updatedate, interacted 0, Sc 0 and CZY_ID. Unless categoryOnly, also
// 自用, 收费项目, 费用, 产权人, ZH_ID, 购买时间 and the upkeep columns on the
// space, and the same with 计费日期 on its current period (inserted when it
// has none). With keepCategorised a space whose 产权类别 is not Null is left
// alone. Unless categoryOnly, a space whose current period is settled or
// billed is left alone and named in skipped: that period is history.
CopyPlan copyPlan(const Fields& f, const CopyOptions& o, const QList<CopyTarget>& targets, const Context& c);

// Writes the plan in one transaction (joining the caller's): on any failure
// nothing of it stays. Returns the space and period of each step.
QList<Saved> writeCopy(const QSqlDatabase& db, const CopyPlan& p);

// The message after a copy that left spaces alone.
QString copySkippedMessage(const QStringList& numbers);

// --- Owner tree ----------------------------------------------------------------

// One room of an office with one of its occupants (none: zhId Null).
struct OwnerRow {
    qint64 buildingId = 0;
    QString address; // the building's address
    qint64 roomId = 0;
    QString room;
    QVariant zhId;
    QString name;
    QVariant note; // 说明
};

// The address: 地址1, 字1, ... 地址4, 字4 joined, Null as empty.
QString address(const QVariantList& parts);

// The office's rooms and occupants, building by building (shorter address
// parts first), room by room, each room's latest occupant first.
QList<OwnerRow> ownerRows(const QSqlDatabase& db, const QString& office);

struct Node {
    QString key;
    QString text;
    QString parentKey; // empty for a building
    int image = 0;     // 1 occupant, 2 building or room
    bool operator==(const Node&) const = default;
};

// The tree's nodes in the order they are added: a building ("ID" & L_ID) when
// its ID changes, a room (S_ID & "S") when its ID changes, an occupant
// (ZH_ID & " Z", the name followed by "已迁出" unless 说明 is "新进户").
QList<Node> ownerTree(const QList<OwnerRow>& rows);

// The account of an occupant's key ("12 Z" gives "12"); empty for another key.
QString occupantAccount(const QString& key);

} // namespace Ownership
