// The QR payment as a party of the request host; see QrPaymentParty.h.
#include "cashier/QrPaymentParty.h"

#include <algorithm>

#include "cashier/ScanPayment.h"

namespace Cashier {

// The carrier is tied to the waiting window and to the service's address. Both are null or empty
// for a party rebuilt from a row.
QrPaymentParty::QrPaymentParty(const QSqlDatabase& db, const WebStore::QrRecord& record, const QString& code,
                               const QString& payer, const QString& by, QObject* owner, const QString& endpoint)
    : db_(db), record_(record), code_(code), payer_(payer), by_(by),
      carrier_(owner, endpoint, QStringLiteral("正在等待扫码支付服务答复"))
{
    // The amount asked is what the months bill, as the journal takes them.
    record_.payment.金额 = WebStore::listedTotal(record_);
}

std::shared_ptr<QrPaymentParty> QrPaymentParty::of(const QSqlDatabase& db, const HandOff& h, QObject* owner)
{
    return std::make_shared<QrPaymentParty>(db, h.record, h.code, h.payer, h.by, owner, h.endpoint);
}

OutsideRequests::PartyTexts QrPaymentParty::texts()
{
    using OutsideRequests::Party;
    return {OutsideRequests::partyText(Party::QrPayment), OutsideRequests::settledIn(Party::QrPayment, false),
            OutsideRequests::settledIn(Party::QrPayment, true)};
}

std::shared_ptr<QrPaymentParty> QrPaymentParty::ofRow(const QSqlDatabase& db, const OutsideRequests::Entry& e)
{
    // The record is rebuilt from the stored request, so a row's party can be questioned and
    // applied without the original hand-off.
    WebStore::QrRecord record;
    record.officeCode = e.request.office;
    record.wallet = WebStore::walletOfRequest(e);
    record.djId = e.request.registrationId;
    record.months = e.request.months;
    // The listed amounts are read from the database now, not taken from when the request was sent.
    record.listed = WebStore::listedNow(db, record.months);
    // The code is the field after the first space in the stored text, so "X abc" gives "abc".
    // Nothing is sent, so there is no owner and no address.
    return std::make_shared<QrPaymentParty>(db, record, e.request.code.section(QLatin1Char(' '), 1), e.request.payer,
                                            e.request.operatorCode, nullptr, QString());
}

OutsideRequests::Question QrPaymentParty::question(const OutsideRequests::Entry& e) const
{
    using OutsideRequests::Finding;
    using OutsideRequests::ReadNumber;
    // A Done row was paid but never applied, so the choice is to apply it or refund it. Any other
    // state is unknown, and "made" then asks for the order numbers and the payment time.
    if (e.state == OutsideRequests::State::Done)
        return {QStringLiteral("扫码支付已扣款但未入账：") + OutsideRequests::describe(e) + QStringLiteral("。"),
                {{Finding::Applied, QStringLiteral("按原月份入账"), {}}, {Finding::Refunded, QStringLiteral("已向付款人退款"), {}}}};
    return {QStringLiteral("扫码支付结果未知：") + OutsideRequests::describe(e) +
                QStringLiteral("。请核对扫码支付服务的交易记录：该笔支付是否已扣款？"),
            {{Finding::Made,
              QStringLiteral("已扣款，登记其单号"),
              {{ReadNumber::Order, QStringLiteral("请输入该笔支付的交易单号"), OrderNumberLength},
               {ReadNumber::MerchantOrder, QStringLiteral("请输入该笔支付的商户订单号"), OrderNumberLength},
               {ReadNumber::PaidAt, QStringLiteral("请输入该笔支付的支付时间（如 2024-06-15 10:01:02）"), 0}}},
             {Finding::NotMade, QStringLiteral("没有扣款"), {}}}};
}

QString QrPaymentParty::findingOutcome(const OutsideRequests::Entry&, OutsideRequests::Finding f,
                                      const OutsideRequests::Made& numbers) const
{
    if (f == OutsideRequests::Finding::NotMade)
        return QStringLiteral("核对：没有扣款");
    return WebStore::scanOutcome(numbers.order, numbers.merchantOrder);
}

std::optional<QString> QrPaymentParty::applyFinding(const QSqlDatabase& db, const OutsideRequests::Entry& e,
                                                    OutsideRequests::Finding f, const QString&, const QDateTime&,
                                                    const OutsideRequests::Made&)
{
    // Only Applied writes anything. Refunded and the other findings return nothing, which means no
    // complaint.
    if (f != OutsideRequests::Finding::Applied)
        return std::nullopt;
    if (const Ledger::Result refused = WebStore::stampUnapplied(db, e))
        return RefusalReason(*refused) + QStringLiteral("，该笔扫码支付未能按原月份入账，仍为未入账");
    return std::nullopt;
}

OutsideRequests::Party QrPaymentParty::party() const { return OutsideRequests::Registration<QrPaymentParty>::party(); }

OutsideRequests::Request QrPaymentParty::request() const
{
    return WebStore::scanRequest(record_, code_, payer_, by_);
}

OutsideRequests::Check QrPaymentParty::check() const
{
    // The check captures copies of the database handle and the record, so it does not depend on
    // this party.
    return [db = db_, record = record_] { return WebStore::checkScanMonths(db, record); };
}

bool QrPaymentParty::same(const OutsideRequests::Entry& earlier) const
{
    // The month lists are copied and sorted so that order does not matter: [3, 1] matches [1, 3].
    QList<qint64> theirs = earlier.request.months, ours = record_.months;
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    return earlier.request.party == party() && earlier.request.registrationId == record_.djId && theirs == ours;
}

int QrPaymentParty::waitMs() const { return Http::timeoutMs(); }

QString QrPaymentParty::waitText() const { return QStringLiteral("正在等待扫码支付服务答复"); }

OutsideRequests::Sending QrPaymentParty::send(const OutsideRequests::Back& back)
{
    // The amount goes out as two-decimal text, so 150 is sent as "150.00".
    return carrier_.carry(back, QrPayBody(WalletOf(record_.wallet), money(), code_, record_.officeCode));
}

OutsideRequests::Reply QrPaymentParty::read(const OutsideRequests::Delivery& d)
{
    using OutsideRequests::Said;
    const std::optional<QString> decoded = WebCarrier::textOf(d, IsQrReply);
    if (!decoded)
        return {Said::Nothing, WebCarrier::unreadable()};
    const QString& text = *decoded;
    const QrOutcome read = ReadQrReply(text, money());
    switch (read.kind) {
    case QrOutcome::Paid: {
        // The payment read is kept for apply(). A later reply that is not Paid leaves it as it is.
        paid_ = read.payment;
        OutsideRequests::Reply paid{Said::Made, WebStore::scanOutcome(read.payment.交易单号, read.payment.商户订单号)};
        paid.made = WebStore::madeOf(read.payment);
        return paid;
    }
    case QrOutcome::Refused:
    // A refusal or a bad code counts as certainly not paid, and its numeric code is recorded.
    case QrOutcome::BadCode: return {Said::NotMade, QString::number(read.code)};
    case QrOutcome::NoReply: return {Said::Nothing, QStringLiteral("空答复")};
    case QrOutcome::OtherCode:
    case QrOutcome::WrongAmount:
    case QrOutcome::Unreadable: break;
    }
    // Replies with another code, a wrong amount or no readable form leave the outcome unknown. Up
    // to 200 characters of the normalised text are kept.
    return {Said::Nothing, NormalisedReply(text).left(200)};
}

OutsideRequests::Apply QrPaymentParty::apply()
{
    WebStore::QrRecord paid = record_;
    // When no payment was read, the record's own payment is applied unchanged.
    if (paid_)
        paid.payment = *paid_;
    return WebStore::scanApply(db_, paid);
}

QrOutcome QrPaymentParty::heard() const
{
    // A run that failed gives a default outcome. A run that succeeded but cannot be decoded gives
    // UndecodableQrReply.
    if (!carrier_.ran().ok())
        return {};
    const std::optional<QString> text = carrier_.ranText(IsQrReply);
    return text ? ReadQrReply(*text, money()) : UndecodableQrReply();
}

QString QrPaymentParty::settledElsewhereText(const OutsideRequests::Entry& now) const
{
    return RecordedBefore(now, true);
}

} // namespace Cashier
