#pragma once
// The rules of approving discount requests that need no screen: which path
// a request's percent takes, the route of steps it is sent along, the checks
// of a path's percent range, and how an approved discount re-prices the
// receivable months of its fee item.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "common/Decimal.h"

namespace ApprovalRules {

// A path's percent range: above < percent <= upTo.
struct PathRange {
    QString code;  // 编号
    Decimal above; // 大于
    Decimal upTo;  // 小于
};
// A stored percent or bound as a number: optional "-", digits with at most
// one "." (blanks around allowed); no value for anything else.
std::optional<Decimal> PercentValue(const QString& text);

// The path whose range holds the percent; the lowest code when several do
// (the settings screen keeps ranges apart, older data may not).
std::optional<QString> ChoosePath(const QList<PathRange>& paths, Decimal percent);

// One step of a route.
struct Step {
    int order = 0;  // 序; 0 for the department head
    QString dept;   // 部门
    QString post;   // 岗位
};
// The route: the head step (序 0) first when the garage asks for it, then
// the path's steps in their order.
QList<Step> Route(const std::optional<Step>& head, const QList<Step>& pathSteps);

// The automatic path code: "CQ-" and the serial in eight digits.
QString PathCode(qint64 serial);

// A range as typed on the settings screen, checked against the other paths.
enum class RangeCheck { Ok, NotNumbers, LowerNotBelowUpper, Overlaps };
RangeCheck CheckRange(const QString& above, const QString& upTo, const QList<PathRange>& others);
QString RangeMessage(RangeCheck c);

// ---- The department tree ----------------------------------------------------

// A current department (终止日期 empty), in display order.
struct Department {
    QString code;
    QString name;
};
// A row of the department hierarchy: from start on, dept hangs under parent.
struct Parenthood {
    qint64 id = 0;
    QString dept;
    QString parent; // empty: a top-level department from then on
    QDate start;
};
// A node of the tree, in the order the tree shows them (each department
// before its children; siblings in display order).
struct DepartmentNode {
    QString code;
    QString name;
    QString parentCode; // empty for a top-level node
    int depth = 0;
};
// The current parent of a department is that of its row with the latest
// start (the latest row entered on a tie). A department whose parent is not
// in the list is not shown, nor anything below it; so a loop in the parents
// shows none of its members.
QList<DepartmentNode> DepartmentTree(const QList<Department>& departments, const QList<Parenthood>& rows);

// ---- Re-pricing -------------------------------------------------------------

// A receivable row of the discounted item from the start month on.
struct LedgerRow {
    qint64 id = 0;        // ZJ_ID
    QString month;        // ZJ_CNY
    Decimal amount;       // ZJ_JE
    bool received = false;   // ZJ_SKRQ set
    bool difference = false; // ZJ_BDRQ set: a difference row of an earlier discount
    bool preIssued = false;  // unreceived with its ticket issued: the ticket keeps its amount
};
struct Difference {
    int source = 0;  // index of the received row it is taken from
    Decimal amount;  // what the month bills more (negative: less)
};
struct Plan {
    QList<qint64> reprice;        // unreceived month rows that take the new amount
    QList<Difference> differences; // one per received or pre-issued month row
};
// Unreceived month rows take the new amount. A received month row, and a
// pre-issued one (its ticket stands for its amount), keeps its amount and
// gets a difference row: the new amount less what that month bills already
// (its row and the difference rows written for it before).
// Difference rows themselves are never re-priced.
Plan PlanReprice(const QList<LedgerRow>& rows, Decimal newAmount);

} // namespace ApprovalRules
