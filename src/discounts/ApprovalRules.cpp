#include "discounts/ApprovalRules.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <QRegularExpression>
#include <algorithm>

namespace ApprovalRules {

std::optional<Decimal> PercentValue(const QString& text)
{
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
        if (!(p.above < percent && percent <= p.upTo))
            continue;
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
        h.order = 0;
        route << h;
    }
    QList<Step> steps = pathSteps;
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.order < b.order; });
    route << steps;
    return route;
}

QString PathCode(qint64 serial) { return QStringLiteral("CQ-") + QString::number(serial).rightJustified(8, QLatin1Char('0')); }

RangeCheck CheckRange(const QString& above, const QString& upTo, const QList<PathRange>& others)
{
    const std::optional<Decimal> lo = PercentValue(above);
    const std::optional<Decimal> hi = PercentValue(upTo);
    if (!lo || !hi)
        return RangeCheck::NotNumbers;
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
    return {};
}

QList<DepartmentNode> DepartmentTree(const QList<Department>& departments, const QList<Parenthood>& rows)
{
    // The latest row of each department.
    QHash<QString, Parenthood> latest;
    for (const Parenthood& r : rows) {
        const QString key = r.dept.toUpper();
        const auto it = latest.constFind(key);
        if (it == latest.constEnd() || it->start < r.start || (it->start == r.start && it->id < r.id))
            latest.insert(key, r);
    }
    const auto parentOf = [&](const QString& code) { return latest.value(code.toUpper()).parent.trimmed(); };
    QList<DepartmentNode> out;
    QSet<QString> shown;
    std::function<void(const QString&, int)> children = [&](const QString& parent, int depth) {
        for (const Department& d : departments) {
            const QString key = d.code.toUpper();
            if (shown.contains(key) || parentOf(d.code).compare(parent, Qt::CaseInsensitive) != 0)
                continue;
            shown.insert(key);
            out << DepartmentNode{d.code, d.name, parent, depth};
            children(d.code, depth + 1);
        }
    };
    for (const Department& d : departments) {
        const QString key = d.code.toUpper();
        if (!parentOf(d.code).isEmpty() || shown.contains(key))
            continue;
        shown.insert(key);
        out << DepartmentNode{d.code, d.name, QString(), 0};
        children(d.code, 1);
    }
    return out;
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
        if (!r.received)
            plan.reprice << r.id;
        else
            plan.differences << Difference{i, newAmount - (r.amount + earlier.value(r.month))};
    }
    return plan;
}

} // namespace ApprovalRules
