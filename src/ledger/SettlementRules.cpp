/*
 * Turns a settlement's listed months into one action per month, plus the collection and refund
 * lines and totals, then checks those line counts against the screen's limits and formats the
 * summary and status texts. Classify makes two passes over the same list. The first finds
 * pre-issued tickets with months on both sides of S. The second classifies every month with those
 * tickets treated as absent. Nothing here touches the database.
 */
#include "ledger/SettlementRules.h"

namespace Settlement {

Classification Classify(const QList<ListedMonth>& months, const QString& S, const QString& A)
{
    Classification out;
    QStringList before, after; // pre-issued tickets with months before S, and from S on
    for (const ListedMonth& m : months)
        if (!m.settled && !m.paid && m.ticketed && m.preIssuedTicket)
            (m.month < S ? before : after) << m.ticket;
    // A ticket is added to before once per month, so the contains check keeps releasedTickets free
    // of repeats. For example, at S 202302 a ticket with months 202301 and 202303 is released,
    // while one with only 202303 is not.
    for (const QString& t : before)
        if (after.contains(t) && !out.releasedTickets.contains(t))
            out.releasedTickets << t;
    for (const ListedMonth& listed : months) {
        ListedMonth m = listed;
        // The copy drops the ticket of a released month. Its months before S then go onto
        // collection lines, and its months after A become 删除 instead of 调整.
        m.ticketed = m.ticketed && !out.released(listed);
        if (m.settled) {
            out.actions << SettledMark;
            continue;
        }
        if (!m.paid) {
            if (m.month < S) {
                out.actions << 补收;
                if (m.ticketed) {
                    ++out.ticketedCollected;
                    continue;
                }
                CollectionLine* line = nullptr;
                // Lines are matched by item name and exact amount anywhere in the list. Months of
                // one item at 100.00 and 120.00 make two lines, and a later 100.00 month rejoins
                // the first.
                for (CollectionLine& l : out.collection)
                    if (l.item == m.item && l.price == m.amount) {
                        line = &l;
                        break;
                    }
                if (!line) {
                    out.collection.append(CollectionLine{m.item, 0, m.amount, {}, {}});
                    line = &out.collection.last();
                }
                ++line->count;
                line->account = m.account;
                line->itemCode = m.itemCode;
                out.collectionTotal += m.amount;
            } else if (m.month <= A || m.ticketed) {
                // A month with its ticket issued is adjusted, never deleted:
                // the ticket stands for it.
                out.actions << 调整;
            } else {
                out.actions << 删除;
            }
            continue;
        }
        if (m.month < S) {
            out.actions << 不变;
            continue;
        }
        if (m.refunded) {
            out.actions << 退款;
            continue;
        }
        // Only the last refund line is extended, so a run breaks whenever another item's paid
        // month comes between. The order of the listed months decides how many refund lines there
        // are.
        if (out.refunds.isEmpty() || out.refunds.last().item != m.item)
            out.refunds.append(RefundLine{m.item, m.account, {}});
        out.refunds.last().amount += m.amount;
        out.refundTotal += m.amount;
        out.actions << 退款;
    }
    return out;
}

QString Refusal(const Classification& c, bool ticketMode)
{
    // The checks run in this order and the first hit wins. Five collection lines give
    // TooManyCollectionLines even with ticketMode. Four lines without ticketMode give
    // TooManyTaxControlLines.
    if (c.collection.size() > MaxCollectionLines)
        return TooManyCollectionLines;
    if (c.refunds.size() > MaxRefundLines)
        return TooManyRefundLines;
    if (!ticketMode && c.collection.size() > MaxTaxControlLines)
        return TooManyTaxControlLines;
    return {};
}

QString CollectionSummary(const QString& owner, const QString& plate, const QString& item)
{
    return QStringLiteral("结账补收") + owner + QLatin1Char('(') + plate + QStringLiteral(")的") + item;
}

QString RefundSummary(const QString& owner, const QString& plate, const QString& item)
{
    return QStringLiteral("结账退") + owner + QLatin1Char('(') + plate + QStringLiteral(")的") + item;
}

QString OwnerTextBySpace(const RegistrationFacts& r) { return QLatin1Char('[') + r.地址 + QStringLiteral("] ") + r.车主姓名; }

QString PayerPrefill(const RegistrationFacts& r) { return r.地址 + QLatin1Char(' ') + r.车主姓名; }

QString StatusBySpace(const RegistrationFacts& r)
{
    return r.车主姓名 + QLatin1Char(' ') + r.地址 + QStringLiteral(" 登记日期:") + r.登记日期 + QLatin1Char(' ') + r.车型;
}

QString StatusById(const RegistrationFacts& r)
{
    return r.车主姓名 + QLatin1Char(' ') + r.地址 + QStringLiteral(" 登记日期:") + r.登记日期 + QStringLiteral(" 车位：") +
           (r.hasSpace ? r.车位编号 : QStringLiteral("非固定车位"));
}

} // namespace Settlement
