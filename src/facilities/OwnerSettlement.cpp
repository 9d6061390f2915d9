/*
 * Adapts the panel's receivable months to Settlement::Classify and maps its result back into a
 * Plan. Also parses and formats the panel's date and amount text. A month counts as paid when its
 * received-date text is not empty. Both dates go to the rule as yyyyMM text.
 */
#include "facilities/OwnerSettlement.h"

#include "platform/VbRuntime.h"
#include "ledger/SettlementRules.h"

namespace OwnerSettlement {

bool Plan::mustCollect() const { return actions.contains(Settlement::补收); }

Plan Classify(const QList<Month>& months, const QDate& settlement, const QDate& today)
{
    QList<Settlement::ListedMonth> listed;
    for (const Month& m : months) {
        Settlement::ListedMonth l;
        l.item = m.item;
        l.month = m.month;
        l.amount = m.amount;
        l.paid = !m.received.isEmpty();
        l.settled = m.settled;
        listed << l;
    }
    const Settlement::Classification c =
        Settlement::Classify(listed, settlement.toString(QStringLiteral("yyyyMM")), today.toString(QStringLiteral("yyyyMM")));
    Plan p;
    p.actions = c.actions;
    p.due = c.collectionTotal;
    p.refund = c.refundTotal;
    return p;
}

QDate ParseDate(const QString& text) { return Vb::ToDate(text.trimmed()); }

QString AmountText(const Decimal& d) { return d.toString(2); }

} // namespace OwnerSettlement
