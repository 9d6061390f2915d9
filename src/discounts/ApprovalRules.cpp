#include "discounts/ApprovalRules.h"

#include <QHash>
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
