#include "cashier/ScanPayment.h"

#include "common/Sql.h"

namespace Cashier {

namespace {

using OutsideRequests::State;

using OutsideRequests::endFrom;

QString numbersOf(const QrPayment& p)
{
    return QStringLiteral("交易单号 ") + p.交易单号 + QStringLiteral("，商户订单号 ") + p.商户订单号;
}

// Why the ledger refused a month, without what the refusal did.
QString reasonOf(const Ledger::Refusal& r)
{
    const QString m = r.month.trimmed();
    switch (r.why) {
    case Ledger::Why::Gone: return QStringLiteral("%1月份的应收款已被删除或已转到其他户").arg(m);
    case Ledger::Why::Taken: return QStringLiteral("%1月份已在其他收费点收款或结账").arg(m);
    case Ledger::Why::Repriced: return QStringLiteral("%1月份的应收金额已变动").arg(m);
    case Ledger::Why::PaidByScan: return QStringLiteral("%1月份已由另一笔扫码支付").arg(m);
    case Ledger::Why::PreIssued: return QStringLiteral("%1月份已预开票据").arg(m);
    case Ledger::Why::AccountSettled: return QStringLiteral("%1月份所属的帐户已结账").arg(m);
    default: return r.text();
    }
}

ScanOutcome recordPaid(const QSqlDatabase& db, qint64 requestId, const QList<State>& seen, WebStore::QrRecord record,
                       const QrOutcome& read, const QString& by, const QDateTime& at)
{
    ScanOutcome out;
    out.reply = read;
    record.payment = read.payment;
    const QString numbers = numbersOf(read.payment);
    try {
        const WebStore::ScanRecorded written = WebStore::recordScan(db, requestId, seen, record, by, at);
        switch (written.kind) {
        case WebStore::ScanRecorded::Applied:
            out.kind = ScanOutcome::Recorded;
            out.message = read.message;
            return out;
        case WebStore::ScanRecorded::Unapplied:
            out.kind = ScanOutcome::Unapplied;
            out.message = QStringLiteral("支付已成功（") + numbers + QStringLiteral("），但") +
                          (written.refusal ? reasonOf(*written.refusal)
                                           : QStringLiteral("所选月份未能入账（") + written.failure + QStringLiteral("）")) +
                          QStringLiteral("，该笔款项已记为未入账，请核对后在停车费收费中重新入账或退款");
            return out;
        case WebStore::ScanRecorded::Ended:
            out.kind = ScanOutcome::Ended;
            out.message = QStringLiteral("支付已成功（") + numbers + QStringLiteral("），该笔支付此前已登记过结果，本次未重复记录，请核对");
            return out;
        }
    } catch (const AppError& e) {
        out.error = e;
    }
    // The numbers go on the request, for the operator to record them later.
    out.kind = ScanOutcome::NotRecorded;
    try {
        endFrom(db, requestId, seen, State::Unknown,
                   WebStore::scanOutcome(read.payment.交易单号, read.payment.商户订单号) + QStringLiteral("；记录失败"), by, at);
    } catch (const AppError&) {
        // Left sent: it comes back as unknown all the same.
    }
    out.message = QStringLiteral("支付已成功，但交易记录未能保存（") + numbers +
                  QStringLiteral("），该笔支付已列为结果待核对，请记下单号，重新打开停车费收费时按单号登记");
    return out;
}

} // namespace

ScanOutcome ScanAnswered(const QSqlDatabase& db, qint64 requestId, const QList<State>& seen, const Http::Reply& reply,
                         WebStore::QrRecord record, const QString& money, const QString& by, const QDateTime& at)
{
    ScanOutcome out;
    const auto end = [&](State to, const QString& outcome) {
        try {
            if (!endFrom(db, requestId, seen, to, outcome, by, at)) {
                // A late answer (or another desk) recorded it meanwhile.
                out.kind = ScanOutcome::Ended;
                out.message = QStringLiteral("该笔支付已有结果并已登记，本次未重复记录，请查看所选月份");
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
    case QrOutcome::Paid: return recordPaid(db, requestId, seen, record, read, by, at);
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

QString OpenRequestText(const OutsideRequests::Entry& e)
{
    return QStringLiteral("所选月份有一笔") + OutsideRequests::partyText(e.request.party) + QStringLiteral("（发送于 ") +
           Sql::dateTimeText(e.sentAt) + QStringLiteral("，金额 ") + e.request.amount.toString(2) +
           QStringLiteral("）尚无结果，请先核对对方的记录并登记其结果");
}

} // namespace Cashier
