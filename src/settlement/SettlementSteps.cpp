/*
 * Works out the settlement steps on plain values, with no widgets and no database: which step the
 * steps dialog starts with and which follows a done one, the split of the listed months' ids by
 * their classified action, the hand-off given to the tax-control print built from the collection
 * lines, and the reading of the ticket it hands back. It also words how a month held by an outside
 * request is named in the listing.
 */
#include "settlement/SettlementSteps.h"

#include "common/Capitals.h"

namespace Settlement {

Step FirstStep(bool collecting, bool refunding)
{
    if (collecting)
        return PrintInvoice;
    // Without a collection the invoice step is skipped; e.g. FirstStep(false, true) gives
    // RefundVoucher, and FirstStep(false, false) goes straight to ClearLedger.
    return refunding ? RefundVoucher : ClearLedger;
}

Step NextStep(Step done, bool refunding)
{
    switch (done) {
    case PrintInvoice:
        // After the invoice, the voucher comes next only while a refund is still due;
        // RefundVoucher always leads to ClearLedger, and both ClearLedger and Finish lead to
        // Finish.
        return refunding ? RefundVoucher : ClearLedger;
    case RefundVoucher:
        return ClearLedger;
    case ClearLedger:
    case Finish:
        break;
    }
    return Finish;
}

ClearingPlan PlanClearing(const QStringList& actions, const QList<qint64>& ids)
{
    ClearingPlan p;
    // Walks only as far as the shorter of the two lists; an id whose action matches none of the
    // five texts lands in no list.
    for (int i = 0; i < actions.size() && i < ids.size(); ++i) {
        const QString& a = actions[i];
        if (a == 补收)
            p.collect << ids[i];
        else if (a == 调整)
            p.adjust << ids[i];
        else if (a == 删除)
            p.remove << ids[i];
        else if (a == 退款)
            p.refund << ids[i];
        else if (a == 不变)
            p.keep << ids[i];
    }
    return p;
}

QString BookCodeOfEntry(const QString& entry)
{
    const int blank = entry.indexOf(QLatin1Char(' '));
    // e.g. "0012 普通发票" gives "0012"; an entry that starts with a blank gives an empty code.
    return blank < 0 ? QString() : entry.left(blank).trimmed();
}

TaxPrintHandOff MakeHandOff(const QString& payer, const QList<SheetLine>& lines)
{
    TaxPrintHandOff h;
    h.payer = payer;
    QStringList remark;
    // Walks every slot up to MaxTaxControlLines, so the remark keeps one place per slot and any
    // lines past that count are dropped; e.g. lines A, one with an empty item, and C give the
    // remark "A  C".
    for (int i = 0; i < MaxTaxControlLines; ++i) {
        if (i < lines.size() && !lines[i].item.isEmpty()) {
            const SheetLine& l = lines[i];
            h.lines << TaxPrintLine{l.item, l.itemCode, l.price, l.quantity, l.amount};
            // The total adds only the lines actually handed over; an amount cell that does not
            // read as a number is taken through Decimal::val.
            h.total += Decimal::val(l.amount);
            remark << l.summary;
        } else {
            remark << QString();
        }
    }
    h.remark = remark.join(QLatin1Char(' '));
    h.totalCapitals = AmountToCapitals(h.total.toString(2));
    return h;
}

std::optional<IssuedTicket> ParseHandBack(const TicketHandBack& back)
{
    if (back.isEmpty())
        return std::nullopt;
    return IssuedTicket{back.book, back.number, back.ticketId, back.requestId};
}

// What holds a month, short for the month's cell and whole for the row's
// tip; it reads the same by any clock.
QString HeldName(const OutsideRequests::Entry& e)
{
    // An entry whose id is 0 gets the fixed text, with no party named.
    if (e.id == 0)
        return QStringLiteral("外部请求尚无结果");
    const OutsideRequests::HeldMonth h = OutsideRequests::heldMonth(e, QDateTime());
    // The party's text, followed by whether its request is done but not yet recorded or still has
    // no result.
    return OutsideRequests::partyText(h.party) + (h.done ? QStringLiteral("已完成，尚未入账") : QStringLiteral("尚无结果"));
}

QString HeldRemark(const OutsideRequests::Entry& e) { return OutsideRequests::heldMonth(e, QDateTime()).what(); }

} // namespace Settlement
