/*
 * Implements the approval rules declared in the header as plain functions over lists the caller
 * passes in: reading a percent from text, choosing a path by its range, building a route, checking
 * a typed range, laying out the department tree and planning a re-price. None of them touches the
 * database. DepartmentTree fills a TreeBuild accumulator that its recursive helper shares, so that
 * each department's current parent is worked out once and each department is shown at most once.
 */
#include "discounts/ApprovalRules.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <algorithm>

namespace ApprovalRules {

std::optional<Decimal> PercentValue(const QString& text)
{
    // Accepts "12", "12.", ".5" and "-3.25". Rejects "+5", "1e3" and an empty string. The
    // expression is static, so it is compiled only once.
    static const QRegularExpression re(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return Decimal::parse(t);
}

std::optional<QString> ChoosePath(const QList<PathRange>& paths, Decimal percent)
{
    std::optional<QString> chosen;
    for (const PathRange& p : paths) {
        // The range is open below and closed above. A percent of 10 falls in (0, 10] but not in
        // (10, 20].
        if (!(p.above < percent && percent <= p.upTo))
            continue;
        // Ties are broken by a case-insensitive comparison, so "CQ-1" wins over "cq-2".
        if (!chosen || p.code.compare(*chosen, Qt::CaseInsensitive) < 0)
            chosen = p.code;
    }
    return chosen;
}

QList<Step> Route(const std::optional<Step>& head, const QList<Step>& pathSteps)
{
    QList<Step> route;
    if (head) {
        Step h = *head;
        // The head's order is forced to 0 whatever it held, and the head is kept out of the sort,
        // so it always leads the route.
        h.order = 0;
        route << h;
    }
    QList<Step> steps = pathSteps;
    // A stable sort keeps the incoming order among steps with equal order values.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.order < b.order; });
    route << steps;
    return route;
}

// Serial 42 gives "CQ-00000042". A serial with more than eight digits is kept whole, not cut.
QString PathCode(qint64 serial) { return QStringLiteral("CQ-") + QString::number(serial).rightJustified(8, QLatin1Char('0')); }

// Every entry of others is compared, so a caller checking an edited path must leave that path out,
// or an unchanged range overlaps itself. The touching ranges (0, 10] and (10, 20] do not overlap,
// because 10 < 10 is false.
RangeCheck CheckRange(const QString& above, const QString& upTo, const QList<PathRange>& others)
{
    const std::optional<Decimal> lo = PercentValue(above);
    const std::optional<Decimal> hi = PercentValue(upTo);
    if (!lo || !hi)
        return RangeCheck::NotNumbers;
    // Equal bounds, such as "5" and "5", are refused.
    if (!(*lo < *hi))
        return RangeCheck::LowerNotBelowUpper;
    // (lo, hi] and (a, b] share a percent when each begins below the other's end.
    for (const PathRange& o : others)
        if (*lo < o.upTo && o.above < *hi)
            return RangeCheck::Overlaps;
    return RangeCheck::Ok;
}

QString RangeMessage(RangeCheck c)
{
    switch (c) {
    case RangeCheck::Ok: return {};
    case RangeCheck::NotNumbers: return QStringLiteral("调整幅度必须是数字");
    case RangeCheck::LowerNotBelowUpper: return QStringLiteral("调整幅度的“大于”必须小于“小于”");
    case RangeCheck::Overlaps: return QStringLiteral("调整幅度与其他审批路径的范围重叠，请修改");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

namespace {

struct TreeBuild {
    const QList<Department>& departments;
    // Keys are upper-cased, so department codes match without regard to case.
    QHash<QString, Parenthood> latest; // the latest row of each department
    QSet<QString> shown;
    QList<DepartmentNode> out;

    // A department with no hierarchy row gets a default row with an empty parent, so it counts as
    // top-level.
    QString parentOf(const QString& code) const { return latest.value(code.toUpper()).parent.trimmed(); }
};

// Adds the children of one node, each followed by its own children.
void AddChildDepartments(TreeBuild& t, const QString& parent, int depth)
{
    for (const Department& d : t.departments) {
        const QString key = d.code.toUpper();
        // The shown set keeps a department listed twice from appearing twice. Each call scans the
        // whole list once per node.
        if (t.shown.contains(key) || t.parentOf(d.code).compare(parent, Qt::CaseInsensitive) != 0)
            continue;
        t.shown.insert(key);
        t.out << DepartmentNode{d.code, d.name, parent, depth};
        AddChildDepartments(t, d.code, depth + 1);
    }
}

} // namespace

QList<DepartmentNode> DepartmentTree(const QList<Department>& departments, const QList<Parenthood>& rows)
{
    TreeBuild t{departments, {}, {}, {}};
    for (const Parenthood& r : rows) {
        const QString key = r.dept.toUpper();
        const auto it = t.latest.constFind(key);
        // A later start wins. On equal starts, the higher id wins: ids 3 and 7 with the same start
        // keep id 7.
        if (it == t.latest.constEnd() || it->start < r.start || (it->start == r.start && it->id < r.id))
            t.latest.insert(key, r);
    }
    for (const Department& d : departments) {
        const QString key = d.code.toUpper();
        // Walks start only from top-level departments. A department whose parent is missing from
        // the list is therefore never reached.
        if (!t.parentOf(d.code).isEmpty() || t.shown.contains(key))
            continue;
        t.shown.insert(key);
        t.out << DepartmentNode{d.code, d.name, QString(), 0};
        AddChildDepartments(t, d.code, 1);
    }
    return t.out;
}

Plan PlanReprice(const QList<LedgerRow>& rows, Decimal newAmount)
{
    Plan plan;
    // What each month bills through difference rows written before.
    QHash<QString, Decimal> earlier;
    for (const LedgerRow& r : rows)
        if (r.difference)
            earlier[r.month] += r.amount;
    for (int i = 0; i < rows.size(); ++i) {
        const LedgerRow& r = rows[i];
        if (r.difference)
            continue;
        // Difference.source is the index into rows, not the row id.
        if (!r.received && !r.preIssued)
            plan.reprice << r.id;
        else
            plan.differences << Difference{i, newAmount - (r.amount + earlier.value(r.month))};
    }
    return plan;
}

} // namespace ApprovalRules
