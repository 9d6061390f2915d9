#include "cashier/ScanPayment.h"

#include "common/Sql.h"

namespace Cashier {

namespace {

using OutsideRequests::State;


QString numbersOf(const QrPayment& p)
{
    return QStringLiteral("交易单号 ") + p.交易单号 + QStringLiteral("，商户订单号 ") + p.商户订单号;
}

} // namespace

QString RefusalReason(const Ledger::Refusal& r)
{
    const QString m = r.month.trimmed();
    switch (r.why) {
    case Ledger::Why::Gone: return QStringLiteral("%1月份的应收款已被删除或已转到其他户").arg(m);
    case Ledger::Why::Taken: return QStringLiteral("%1月份已在此期间收款或结账").arg(m);
    case Ledger::Why::Repriced: return QStringLiteral("%1月份的应收金额已变动").arg(m);
    case Ledger::Why::PaidByScan: return QStringLiteral("%1月份已由另一笔扫码支付").arg(m);
    case Ledger::Why::PreIssued: return QStringLiteral("%1月份已预开票据").arg(m);
    case Ledger::Why::AccountSettled: return QStringLiteral("%1月份所属的帐户已结账").arg(m);
    case Ledger::Why::Held:
        // The request as the journal words it ("扫码支付尚无结果（金额 30.00，
        // 发送于 …）"), without where it is settled.
        if (r.holder.isEmpty())
            return r.text();
        return QStringLiteral("%1月份有一笔").arg(m) + r.holder;
    default: return r.text();
    }
}

namespace {

ScanOutcome recordPaid(const QSqlDatabase& db, qint64 requestId, OutsideRequests::From from, WebStore::QrRecord record,
                       const QrOutcome& read, const QString& by, const QDateTime& at)
{
    ScanOutcome out;
    out.reply = read;
    record.payment = read.payment;
    const QString numbers = numbersOf(read.payment);
    try {
        const WebStore::ScanRecorded written = WebStore::recordScan(db, requestId, from, record, by, at);
        switch (written.kind) {
        case WebStore::ScanRecorded::Applied:
            out.kind = ScanOutcome::Recorded;
            out.message = read.message;
            return out;
        case WebStore::ScanRecorded::Unapplied:
            out.kind = ScanOutcome::Unapplied;
            out.message = QStringLiteral("支付已成功（") + numbers + QStringLiteral("），但") +
                          (written.refusal ? RefusalReason(*written.refusal)
                                           : QStringLiteral("所选月份未能入账（") + written.failure + QStringLiteral("）")) +
                          QStringLiteral("，该笔款项已记为未入账：") + SettleUnappliedHere;
            return out;
        case WebStore::ScanRecorded::Ended:
            out.kind = ScanOutcome::Ended;
            out.message = QStringLiteral("支付已成功（") + numbers + QStringLiteral("），") + RecordedBefore(written.recorded);
            return out;
        case WebStore::ScanRecorded::Kept:
            out.kind = ScanOutcome::Unapplied;
            out.message = QStringLiteral("支付已成功（") + numbers +
                          QStringLiteral("），但该请求此前登记的是另一笔结果，该笔款项已记为未入账：") + SettleUnappliedHere;
            return out;
        }
    } catch (const AppError& e) {
        // The driver kept the numbers on the request, for the operator to
        // record them later.
        out.error = e;
    }
    out.kind = ScanOutcome::NotRecorded;
    out.message = QStringLiteral("支付已成功，但交易记录未能保存（") + numbers +
                  QStringLiteral("），该笔支付已列为结果待核对：请记下单号，在该车位的月份列表中点击其月份，按单号登记");
    return out;
}

} // namespace

ScanOutcome ScanAnswered(const QSqlDatabase& db, qint64 requestId, OutsideRequests::From from, const Http::Reply& reply,
                         WebStore::QrRecord record, const QString& money, const QString& by, const QDateTime& at)
{
    ScanOutcome out;
    const auto end = [&](State to, const QString& outcome) {
        try {
            const OutsideRequests::Reply said{to == State::Refused ? OutsideRequests::Said::NotMade
                                                                   : OutsideRequests::Said::Nothing,
                                              outcome};
            const OutsideRequests::EndResult r = OutsideRequests::reply(db, requestId, from, said, {}, by, at).end;
            if (r.ended != OutsideRequests::Ended::Moved && from == OutsideRequests::From::Party &&
                r.entry.state != State::Unknown) {
                // A late answer (or another desk) recorded it meanwhile.
                out.kind = ScanOutcome::Ended;
                out.message = RecordedBefore(r.entry);
            }
        } catch (const AppError& e) {
            out.error = e;
        }
    };
    if (!reply.ok()) {
        if (reply.outcome == Http::Reply::Failed && reply.unsent) {
            out.kind = ScanOutcome::Refused;
            out.message = ScanNotSent;
            end(State::Refused, QStringLiteral("未发出：") + reply.error);
            return out;
        }
        out.kind = ScanOutcome::Unknown;
        if (reply.outcome != Http::Reply::Abandoned)
            out.message = ScanOutcomeUnknown;
        end(State::Unknown, reply.error);
        return out;
    }
    // Bytes that are no text say nothing sure: the outcome is unknown.
    const std::optional<QString> decoded = Http::replyText(reply);
    const QString text = decoded.value_or(QString());
    const QrOutcome read = decoded ? ReadQrReply(text, money) : UndecodableQrReply();
    out.reply = read;
    switch (read.kind) {
    case QrOutcome::Paid: return recordPaid(db, requestId, from, record, read, by, at);
    case QrOutcome::Refused:
    case QrOutcome::BadCode:
        out.kind = ScanOutcome::Refused;
        out.message = read.message;
        end(State::Refused, QString::number(read.code));
        return out;
    case QrOutcome::NoReply:
        out.kind = ScanOutcome::Unknown;
        out.message = ScanOutcomeUnknown;
        end(State::Unknown, QStringLiteral("空答复"));
        return out;
    case QrOutcome::OtherCode:
    case QrOutcome::WrongAmount:
    case QrOutcome::Unreadable:
        out.kind = ScanOutcome::Unknown;
        out.message = read.message;
        end(State::Unknown, NormalisedReply(text).left(200));
        return out;
    }
    return out;
}

QString RecordedBefore(const OutsideRequests::Entry& e, bool operatorFinding)
{
    const bool here = e.run.host == OutsideRequests::thisRun().host && e.run.pid == OutsideRequests::thisRun().pid;
    QString what = OutsideRequests::stateText(e.state);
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
