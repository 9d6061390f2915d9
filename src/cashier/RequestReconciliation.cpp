// The cashier's requests to outside parties settled by the operator; see
// RequestReconciliation.h.
#include "cashier/RequestReconciliation.h"

#include <QDateTime>

#include "cashier/CashierStore.h"
#include "cashier/ScanPayment.h"
#include "cashier/WebServices.h"
#include "cashier/WebStore.h"
#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

using OutsideRequests::Entry;
using OutsideRequests::Party;
using OutsideRequests::State;

namespace {

QString describe(const Entry& e)
{
    QString d = QStringLiteral("付款人 ") + e.request.payer + QStringLiteral("，金额 ") + e.request.amount.toString(2) +
                QStringLiteral("，发送于 ") + Sql::dateTimeText(e.sentAt);
    // The numbers the party gave, where they are known, and why a request
    // made is unapplied.
    const QString made = e.unapplied ? e.outcome : e.madeText();
    if (!made.isEmpty())
        d += QStringLiteral("（") + made + QStringLiteral("）");
    return d;
}

// An answer typed into an input box, whose field shows answerLength
// characters whole (0: as wide as the box makes it); empty when cancelled
// or left empty.
QString typed(const QString& prompt, int answerLength = 0)
{
    bool ok = false;
    const QString text = MsgBox::inputBox(prompt, QString(), QString(), &ok, answerLength).trimmed();
    return ok ? text : QString();
}

const QString kChoice = QStringLiteral("\n[是] %1；[否] %2；[取消] 以后再处理");

// What another desk recorded of the request meanwhile.
QString SettledElsewhere(qint64 id)
{
    Entry now;
    Trap([&] { now = OutsideRequests::read(DbConnection(), id); }, ReportDescriptionInfo);
    const QString how = now.settlement != OutsideRequests::Settlement::None ? OutsideRequests::settlementText(now.settlement)
                                                                            : OutsideRequests::stateText(now.state);
    return QStringLiteral("该请求已在其他收费点登记了结果：") + how + QStringLiteral("，本次未记录");
}

// The operator's finding that an unapplied request was refunded or
// red-lettered, recorded; what another desk recorded meanwhile is said.
// False when the database failed.
bool SettleAs(const Entry& e, OutsideRequests::Settlement how)
{
    bool settled = false;
    if (!Trap([&] { settled = WebStore::settleUnapplied(DbConnection(), e, how, LoginState.UserCode, Clock::now()); },
              ReportDescriptionInfo))
        return false;
    if (!settled)
        MsgBox::show(SettledElsewhere(e.id));
    return true;
}

} // namespace

namespace Cashier {

RequestReconciliation::RequestReconciliation(std::function<void()> startNewCollection)
    : startNewCollection_(std::move(startNewCollection))
{
}

void RequestReconciliation::reconcileOffice(const QString& office)
{
    if (office.isEmpty())
        return;
    QList<Entry> pending, unapplied;
    if (!Trap([&] {
            pending = OutsideRequests::pending(DbConnection(), office, {Party::QrPayment, Party::EInvoice});
            unapplied = OutsideRequests::unapplied(DbConnection(), office);
        }, ReportDescriptionInfo))
        return;
    // Each is asked in turn: [取消] puts off that one alone.
    for (const Entry& e : pending)
        reconcile(e);
    for (const Entry& e : unapplied)
        if (e.request.party == Party::QrPayment || e.request.party == Party::EInvoice || e.request.party == Party::VatFile)
            settleUnapplied(e);
    listUncollectedScans(office);
}

bool RequestReconciliation::holdsMonths(const Entry& e)
{
    return e.request.party == Party::QrPayment && e.state == State::Done && e.unapplied &&
           e.settlement == OutsideRequests::Settlement::None;
}

namespace {

// The request holding a month, in the office's words, and what to do and
// where.
struct Held {
    QString what, where;
};

Held heldOf(const Entry& e, const QDateTime& now)
{
    const QString party = OutsideRequests::partyText(e.request.party);
    if (RequestReconciliation::holdsMonths(e))
        return {party + QStringLiteral("已扣款但未入账（") + e.madeText() + QStringLiteral("，金额 ") +
                    e.request.amount.toString(2) + QStringLiteral("）"),
                QStringLiteral("请点击该月份，按原月份入账或登记已退款")};
    const OutsideRequests::HeldMonth h = OutsideRequests::heldMonth(e, now);
    // One of this window's parties whose outcome can be recorded now is
    // recorded here, by a click on the month.
    const bool ours = e.request.party == Party::QrPayment || e.request.party == Party::EInvoice;
    if (ours && !h.done && h.now == OutsideRequests::HeldMonth::Now::Settle)
        return {h.what(), QStringLiteral("请点击该月份，核对并登记其结果")};
    // A VAT file whose outcome is not known opens its dialog from the month.
    if (e.request.party == Party::VatFile && !h.done && h.now == OutsideRequests::HeldMonth::Now::Settle)
        return {h.what(), QStringLiteral("请点击该月份，在[") + h.settledIn + QStringLiteral("]中核对并登记其结果")};
    return {h.what(), h.todo()};
}

} // namespace

QString RequestReconciliation::heldText(const QString& month, const Entry& holder, const QDateTime& now)
{
    const Held h = heldOf(holder, now);
    return month.trimmed() + QStringLiteral("月份有一笔") + h.what + QStringLiteral("：") + h.where;
}

QString RequestReconciliation::heldRefusal(const QString& month, const Entry& holder, const QDateTime& now)
{
    const Held h = heldOf(holder, now);
    return month.trimmed() + QStringLiteral("月份有一笔") + h.what + QStringLiteral("，本次处理未记录：") + h.where;
}

bool RequestReconciliation::settledInVatDialog(qint64 id)
{
    bool vat = false;
    Trap([&] {
        const Entry e = OutsideRequests::read(DbConnection(), id);
        vat = e.id != 0 && e.request.party == Party::VatFile && e.open(OutsideRequests::serverNow(DbConnection()));
    }, ReportDescriptionInfo);
    return vat;
}

bool RequestReconciliation::held(const Ledger::Refusal& refusal)
{
    return settle(refusal.request, refusal.month);
}

bool RequestReconciliation::settle(qint64 id, const QString& month)
{
    Entry holder;
    if (!Trap([&] { holder = OutsideRequests::read(DbConnection(), id); }, ReportDescriptionInfo))
        return false;
    if (holder.id == 0)
        return true; // no such request now: the months are listed as they stand
    const bool ours = holder.request.party == Party::QrPayment || holder.request.party == Party::EInvoice;
    if (ours && holder.open(OutsideRequests::serverNow(DbConnection())))
        return reconcile(holder);
    if (holdsMonths(holder))
        return settleUnapplied(holder);
    MsgBox::show(heldRefusal(month, holder, OutsideRequests::serverNow(DbConnection())));
    return true;
}

void RequestReconciliation::listUncollectedScans(const QString& office)
{
    QList<WebStore::UncollectedScan> scans;
    if (!Trap([&] { scans = WebStore::uncollectedScans(DbConnection(), office); }, ReportDescriptionInfo) || scans.isEmpty())
        return;
    QString text = QStringLiteral("以下扫码支付已扣款，但收款尚未记录，请选择其车位，按该笔扫码支付完成收款：");
    for (const WebStore::UncollectedScan& s : scans)
        text += QStringLiteral("\n交易单号 ") + s.order + QStringLiteral("，付款人 ") + s.payer + QStringLiteral("，月份 ") +
                s.months.join(QStringLiteral("、")) + QStringLiteral("，金额 ") + s.amount.toString(2);
    MsgBox::show(text);
}

bool RequestReconciliation::reconcile(const Entry& e)
{
    const bool scan = e.request.party == Party::QrPayment;
    const QString question =
        scan ? QStringLiteral("扫码支付结果未知：") + describe(e) +
                   QStringLiteral("。请核对扫码支付服务的交易记录：该笔支付是否已扣款？") +
                   kChoice.arg(QStringLiteral("已扣款，登记其单号"), QStringLiteral("没有扣款"))
             : QStringLiteral("电子发票开具结果未知：") + describe(e) +
                   QStringLiteral("。请核对电子发票服务的开票记录：该张发票是否已开具？") +
                   kChoice.arg(QStringLiteral("已开具，登记发票代码和号码"), QStringLiteral("没有开具"));
    const MsgBox::Result answer = MsgBox::show(question, MsgBox::YesNoCancel, MsgBox::Question);
    if (answer == MsgBox::Cancel)
        return false;
    const QString by = LoginState.UserCode;
    if (answer == MsgBox::No) {
        OutsideRequests::EndResult ended;
        if (!Trap([&] { ended = WebStore::foundNotMade(DbConnection(), e, by, Clock::now()); }, ReportDescriptionInfo))
            return false;
        if (ended.ended != OutsideRequests::Ended::Moved)
            MsgBox::show(RecordedBefore(ended.entry, true));
        return true;
    }
    return scan ? recordScan(e) : recordInvoice(e);
}

bool RequestReconciliation::recordScan(const Entry& e)
{
    // The numbers the service gave, when they came and could not be
    // recorded; else the operator's, all three of them.
    Cashier::QrPayment payment;
    payment.交易单号 = e.made.order;
    payment.商户订单号 = e.made.merchantOrder;
    payment.交易时间 = e.made.paidAt.isValid() ? Sql::dateTimeText(e.made.paidAt) : QString();
    if (payment.交易单号.isEmpty() || payment.商户订单号.isEmpty() || payment.交易时间.isEmpty()) {
        payment.交易单号 = typed(QStringLiteral("请输入该笔支付的交易单号"), OrderNumberLength);
        if (payment.交易单号.isEmpty())
            return false;
        payment.商户订单号 = typed(QStringLiteral("请输入该笔支付的商户订单号"), OrderNumberLength);
        if (payment.商户订单号.isEmpty())
            return false;
        const QString paidAt = typed(QStringLiteral("请输入该笔支付的支付时间（如 2024-06-15 10:01:02）"));
        if (!QDateTime::fromString(paidAt, Sql::DateTimeForm).isValid()) {
            if (!paidAt.isEmpty())
                MsgBox::show(QStringLiteral("支付时间应为“年-月-日 时:分:秒”，如 2024-06-15 10:01:02，本次未登记"));
            return false;
        }
        payment.交易时间 = paidAt;
    }
    payment.金额 = e.request.amount;
    WebStore::QrRecord record;
    record.officeCode = e.request.office;
    record.wallet = WebStore::walletOfRequest(e);
    record.djId = e.request.registrationId;
    record.months = e.request.months;
    record.payment = payment;
    WebStore::ScanRecorded written;
    if (!Trap([&] {
            record.listed = WebStore::listedNow(DbConnection(), record.months);
            written = WebStore::recordScan(DbConnection(), e.id, OutsideRequests::From::Operator, record,
                                           LoginState.UserCode, Clock::now());
        }, ReportDescriptionInfo))
        return false;
    const QString numbers = WebStore::scanOutcome(payment.交易单号, payment.商户订单号);
    switch (written.kind) {
    case WebStore::ScanRecorded::Applied:
        MsgBox::show(QStringLiteral("已登记该笔扫码支付（") + numbers + QStringLiteral("），所选月份按该笔支付收款"));
        break;
    case WebStore::ScanRecorded::Unapplied:
    case WebStore::ScanRecorded::Kept:
        MsgBox::show(QStringLiteral("已登记该笔扫码支付（") + numbers + QStringLiteral("），但") +
                     (written.refusal ? RefusalReason(*written.refusal) : written.failure) + QStringLiteral("：该笔款项记为未入账"));
        break;
    case WebStore::ScanRecorded::Ended: MsgBox::show(RecordedBefore(written.recorded, true)); break;
    }
    return true;
}

bool RequestReconciliation::recordInvoice(const Entry& e)
{
    // The numbers the service gave, when they came and could not be
    // recorded; else the operator's.
    QString code = e.made.invoiceCode;
    QString number = e.made.invoiceNumber;
    if (code.isEmpty() || number.isEmpty()) {
        code = typed(QStringLiteral("请输入该张电子发票的发票代码"));
        if (code.isEmpty())
            return false;
        number = typed(QStringLiteral("请输入该张电子发票的发票号码"));
        if (number.isEmpty())
            return false;
    }
    OutsideRequests::EndResult ended;
    if (!Trap([&] { ended = WebStore::foundInvoice(DbConnection(), e.id, code, number, LoginState.UserCode, Clock::now()); },
              ReportDescriptionInfo))
        return false;
    MsgBox::show(ended.ended == OutsideRequests::Ended::AlreadySo
                     ? RecordedBefore(ended.entry, true)
                     : QStringLiteral("已登记该张电子发票（发票代码 ") + code + QStringLiteral("，发票号码 ") + number +
                           QStringLiteral("），其收款未记录：请把该发票做红冲处理，所选月份仍未收款，可另行收款开票"));
    return true;
}

bool RequestReconciliation::settleUnapplied(const Entry& e)
{
    const bool scan = e.request.party == Party::QrPayment;
    const QString by = LoginState.UserCode;
    if (e.request.party == Party::VatFile) {
        const QString question = QStringLiteral("增值税发票已打印但未入账：") + describe(e) +
                                 QStringLiteral("。该发票是否已做作废处理？\n[是] 已作废；[否] 以后再处理");
        if (MsgBox::show(question, MsgBox::YesNo, MsgBox::Question) != MsgBox::Yes)
            return true;
        bool settled = false;
        if (!Trap([&] { settled = CashierStore::voidUnappliedPrint(DbConnection(), e.id, by, Clock::now()); },
                  ReportDescriptionInfo))
            return false;
        if (!settled)
            MsgBox::show(SettledElsewhere(e.id));
        return true;
    }
    if (!scan) {
        const QString question = QStringLiteral("电子发票已开具但未入账：") + describe(e) +
                                 QStringLiteral("。该发票是否已做红冲处理？\n[是] 已红冲；[否] 以后再处理");
        if (MsgBox::show(question, MsgBox::YesNo, MsgBox::Question) != MsgBox::Yes)
            return true;
        return SettleAs(e, OutsideRequests::Settlement::RedLettered);
    }
    const QString question = QStringLiteral("扫码支付已扣款但未入账：") + describe(e) + QStringLiteral("。") +
                             kChoice.arg(QStringLiteral("按原月份入账"), QStringLiteral("已向付款人退款")).mid(1);
    const MsgBox::Result answer = MsgBox::show(question, MsgBox::YesNoCancel, MsgBox::Question);
    if (answer == MsgBox::Cancel)
        return false;
    if (answer == MsgBox::No) {
        return SettleAs(e, OutsideRequests::Settlement::Refunded);
    }
    Ledger::Result refused;
    QString elsewhere;
    if (!Trap([&] { refused = WebStore::applyScan(DbConnection(), e, by, Clock::now(), &elsewhere); }, ReportDescriptionInfo))
        return false;
    if (!elsewhere.isEmpty())
        MsgBox::show(SettledElsewhere(e.id));
    else
        MsgBox::show(refused ? RefusalReason(*refused) + QStringLiteral("，该笔扫码支付未能按原月份入账，仍为未入账")
                             : QStringLiteral("该笔扫码支付已按原月份入账"));
    return true;
}

void RequestReconciliation::refused(const OutsideRequests::NotSent& refused)
{
    const std::optional<Ledger::Refusal>& refusal = refused.refusal;
    if (refusal && refusal->why == Ledger::Why::Held) {
        // One whose outcome can be recorded now (unknown, its wait surely
        // over or its program gone) is settled here and now; one still
        // waiting at another desk is left to it, and said so.
        if (held(*refusal))
            startNewCollection_();
        return;
    }
    MsgBox::show(refused.text);
    startNewCollection_();
}

} // namespace Cashier
