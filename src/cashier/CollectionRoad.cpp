/*
 * Works out the road from plain facts through a fixed order of refusals (no item and no pre-issued
 * months, a negative total, a closed period, pre-issue over pre-issued months, no method), then
 * the road itself: own tickets, e-invoice, no-print or print. Each refusal carries its text and
 * the buttons of its box.
 */
#include "cashier/CollectionRoad.h"

#include "cashier/CollectionSheet.h"

namespace Cashier {

namespace {

CollectionRoad refused(const QString& text, MsgBox::Buttons buttons = MsgBox::OKOnly)
{
    return {CollectionRoad::Refused, text, buttons};
}

} // namespace

CollectionRoad ChooseCollectionRoad(const CollectionFacts& f)
{
    // A new ticket exists only when its 合计 is non-zero, so ticked pre-issued months alone give a
    // zero total and come out as OwnTickets.
    const bool newTicket = !f.lineTotal.isZero();
    if (!newTicket && !f.ownTickets)
        return refused(QStringLiteral("没有选择任何收费项目，请至少选择一个收费项目!"));
    if (f.lineTotal.isNegative())
        return refused(CollectionSheet::NegativeTotal);
    if (f.periodClosed)
        return refused(QStringLiteral("该月已封帐,不能收款!"), MsgBox::YesNo);
    // Money is taken on every road, so every road needs its method (a
    // pre-issued ticket is written before any money comes).
    if (f.ownTickets && f.preIssue)
        return refused(QStringLiteral("所选月份已预开票据，不能再预开票据，请取消[预开票据]后收款"));
    // A pre-issue is let through without a method.
    if (!f.methodChosen && !f.preIssue)
        return refused(QStringLiteral("请选择收款方式!"), MsgBox::YesNo);
    if (!newTicket)
        return {CollectionRoad::OwnTickets, {}, MsgBox::OKOnly};
    // An electronic invoice cannot share the collection with pre-issued months.
    if (f.electronic) {
        if (f.ownTickets)
            return refused(QStringLiteral("所选月份已预开票据，不能与电子发票一并收款，请先按该票据单独收款"));
        return {CollectionRoad::EInvoice, {}, MsgBox::OKOnly};
    }
    if (f.noPrint)
        return {CollectionRoad::NoPrint, {}, MsgBox::OKOnly};
    return {CollectionRoad::Print, {}, MsgBox::OKOnly};
}

} // namespace Cashier
