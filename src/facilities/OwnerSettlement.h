#pragma once
// The owner settlement of an ownership period, worked out on plain values:
// the action of every receivable of the period at the settlement date, with
// the current month as the adjustment bound, and the totals the panel shows.
// The rule is the settlement screen's (Settlement::Classify).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/Decimal.h"

namespace OwnerSettlement {

// A receivable of the period as the panel lists it.
struct Month {
    qint64 zjId = 0;
    QString item;     // XM
    QString month;    // ZJ_CNY, "YYYYMM"
    Decimal amount;   // ZJ_JE, two decimals
    QString received; // ZJ_SKRQ as short date text; empty while unpaid
    bool settled = false; // ZJ_Jzrq set: shown "Ok", takes no part
};

struct Plan {
    QStringList actions; // one per month; "Ok" where settled earlier
    Decimal due;         // 应收: the 补收 months
    Decimal refund;      // 应退: the 退款 months
    Decimal total() const { return due - refund; } // 应收合计
    // Anything still to collect: the period cannot be settled here.
    bool mustCollect() const;
};

// Classifies at the settlement date, the adjustment bound being today's
// month: unpaid before the settlement month 补收, unpaid up to this month
// 调整, unpaid later 删除; paid before the settlement month 不变, paid from
// it on 退款.
Plan Classify(const QList<Month>& months, const QDate& settlement, const QDate& today);

// The settlement date as typed (blanks around it ignored); invalid when it
// is no date.
QDate ParseDate(const QString& text);

// An amount as the panel shows it ("#0.00").
QString AmountText(const Decimal& d);

inline const QString InvalidDate = QStringLiteral("结账日期非法");
inline const QString MustCollectFirst = QStringLiteral("有要补收的账单，请先到收费窗口进行收款，暂时不能结账");
// A receivable changed by another desk after the classification.
inline const QString ChangedMeanwhile = QStringLiteral("应收帐已有变动，请重新结账后再确定");

} // namespace OwnerSettlement
