/*
 * Turns the request host's reading of a QR payment and the service's reply into the kind of
 * outcome and the message the operator is shown. It also words ledger refusals and outcomes
 * recorded earlier. ScanAnswered picks a ScanOutcome kind for each HostOutcome kind, calling
 * RefusalReason for a refused month and RecordedBefore for a request that had already ended.
 * Nothing here shows a box: callers show error, then message.
 */
#include "cashier/ScanPayment.h"

#include "common/Sql.h"

namespace Cashier {

using OutsideRequests::State;

QString RefusalReason(const Ledger::Refusal& r)
{
    const QString m = r.month.trimmed();
    // Each fixed reason names the trimmed month. Held uses the refusal's own heldReason, and any
    // other reason falls back to r.text().
    switch (r.why) {
    case Ledger::Why::Gone: return QStringLiteral("%1月份的应收款已被删除或已转到其他户").arg(m);
    case Ledger::Why::Taken: return QStringLiteral("%1月份已在此期间收款或结账").arg(m);
    case Ledger::Why::Repriced: return QStringLiteral("%1月份的应收金额已变动").arg(m);
    case Ledger::Why::PaidByScan: return QStringLiteral("%1月份已由另一笔扫码支付").arg(m);
    case Ledger::Why::PreIssued: return QStringLiteral("%1月份已预开票据").arg(m);
    case Ledger::Why::AccountSettled: return QStringLiteral("%1月份所属的帐户已结账").arg(m);
    case Ledger::Why::Held: return r.heldReason();
    default: return r.text();
    }
}

ScanOutcome ScanAnswered(const HostOutcome& read, const QrOutcome& heard)
{
    ScanOutcome out;
    out.reply = heard;
    out.error = read.error;
    // The reply's own numbers win. Only when it has no order number, as with a late answer where
    // heard is empty, are the order and merchant order taken from the host's record.
    if (out.reply.payment.交易单号.isEmpty() && !read.made.isEmpty()) {
        out.reply.payment.交易单号 = read.made.order;
        out.reply.payment.商户订单号 = read.made.merchantOrder;
    }
    // This is computed once for every kind, but only the Unapplied, Kept, Ended and NotRecorded
    // messages use it.
    const QString numbers = WebStore::scanOutcome(read.made.order, read.made.merchantOrder);
    switch (read.kind) {
    case HostOutcome::Applied:
        out.kind = ScanOutcome::Recorded;
        out.message = heard.message;
        return out;
    case HostOutcome::Unapplied:
        out.kind = ScanOutcome::Unapplied;
        // A ledger refusal is worded by RefusalReason; with no refusal, the host's failure text is
        // shown in parentheses instead.
        out.message = QStringLiteral("支付已成功（") + numbers + QStringLiteral("），但") +
                      (read.refusal ? RefusalReason(*read.refusal)
                                    : QStringLiteral("所选月份未能入账（") + read.failure + QStringLiteral("）")) +
                      QStringLiteral("，该笔款项已记为未入账：") + SettleUnappliedHere;
        return out;
    // Kept is shown to the operator as Unapplied, with fixed wording, because the payment is still
    // unapplied.
    case HostOutcome::Kept:
        out.kind = ScanOutcome::Unapplied;
        out.message = QStringLiteral("支付已成功（") + numbers +
                      QStringLiteral("），但该请求此前登记的是另一笔结果，该笔款项已记为未入账：") + SettleUnappliedHere;
        return out;
    case HostOutcome::Ended:
        out.kind = ScanOutcome::Ended;
        // The success prefix is added only when the host holds numbers for the payment.
        out.message = read.made.isEmpty() ? RecordedBefore(read.recorded)
                                          : QStringLiteral("支付已成功（") + numbers + QStringLiteral("），") +
                                                RecordedBefore(read.recorded);
        return out;
    case HostOutcome::NotRecorded:
        out.kind = ScanOutcome::NotRecorded;
        out.message = QStringLiteral("支付已成功，但交易记录未能保存（") + numbers +
                      QStringLiteral("），该笔支付已列为结果待核对：请记下单号，在该车位的月份列表中点击其月份，按单号登记");
        return out;
    case HostOutcome::NotMade:
        out.kind = ScanOutcome::Refused;
        out.message = heard.message;
        return out;
    case HostOutcome::NotSent:
        out.kind = ScanOutcome::Refused;
        out.message = ScanNotSent;
        return out;
    // Unknown leaves the switch for the shared tail below, as does any kind not listed.
    case HostOutcome::Unknown: break;
    }
    // No reply, an empty one, or one that says nothing sure (its own words).
    out.kind = ScanOutcome::Unknown;
    // NoReply gets the fixed warning that money may have been taken; any other reply keeps the
    // service's own words.
    out.message = heard.kind == QrOutcome::NoReply ? ScanOutcomeUnknown : heard.message;
    return out;
}

QString RecordedBefore(const OutsideRequests::Entry& e, bool operatorFinding)
{
    // A different process on the same host counts as another desk.
    const bool here = e.run.host == OutsideRequests::thisRun().host && e.run.pid == OutsideRequests::thisRun().pid;
    QString what = OutsideRequests::stateText(e.state);
    // Only QR payments and e-invoices reword Done and Refused; every other state or party keeps
    // stateText.
    if (e.request.party == OutsideRequests::Party::QrPayment)
        what = e.state == State::Done ? QStringLiteral("已扣款") : e.state == State::Refused ? QStringLiteral("没有扣款") : what;
    else if (e.request.party == OutsideRequests::Party::EInvoice)
        what = e.state == State::Done ? QStringLiteral("已开具") : e.state == State::Refused ? QStringLiteral("没有开具") : what;
    const QString numbers = e.madeText();
    return (here ? QStringLiteral("该请求已由本机登记了结果：") : QStringLiteral("该请求已由其他收费点登记了结果：")) + what +
           (numbers.isEmpty() ? QString() : QStringLiteral("，") + numbers) +
           (operatorFinding ? QStringLiteral("，本次登记未记录，请核对") : QStringLiteral("，请核对"));
}

} // namespace Cashier
