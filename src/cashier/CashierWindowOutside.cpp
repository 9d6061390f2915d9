// The cashier window's requests to outside parties whose outcome is not
// known (a time-out, a close, a program that ended during the wait) or that
// were made and could not be applied: listed as the window opens, each
// settled by what the party's own records show.
#include "cashier/Cashier.h"

#include <QLineEdit>

#include "cashier/ScanPayment.h"
#include "cashier/QrPaymentPanel.h"
#include "cashier/WebStore.h"
#include "common/Sql.h"
#include "ledger/OutsideRequests.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Http.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

using OutsideRequests::Entry;
using OutsideRequests::Party;
using OutsideRequests::State;

namespace {

// Builds the request text each question shows: payer, amount and sent time, then the party's
// numbers when the outcome starts with them. A VAT outcome's first "；" section is split at its
// first comma into book and number, and the rest is kept: "A,12；已作废" gives 票据簿A，票号12；已作废.
QString describe(const Entry& e)
{
    QString d = QStringLiteral("付款人 ") + e.request.payer + QStringLiteral("，金额 ") + e.request.amount.toString(2) +
                QStringLiteral("，发送于 ") + Sql::dateTimeText(e.sentAt);
    // The numbers the party gave, where they are known.
    if (e.outcome.startsWith(QStringLiteral("交易单号")) || e.outcome.startsWith(QStringLiteral("发票代码")))
        d += QStringLiteral("（") + e.outcome + QStringLiteral("）");
    // A printed VAT invoice: "book,number" and what follows.
    if (e.request.party == Party::VatFile && e.outcome.contains(QLatin1Char(','))) {
        const QString printed = e.outcome.section(QStringLiteral("；"), 0, 0);
        d += QStringLiteral("（票据簿") + printed.section(QLatin1Char(','), 0, 0) + QStringLiteral("，票号") +
             printed.section(QLatin1Char(','), 1) + e.outcome.mid(printed.size()) + QStringLiteral("）");
    }
    return d;
}

// An answer typed into an input box; empty when cancelled or left empty.
QString typed(const QString& prompt)
{
    bool ok = false;
    const QString text = MsgBox::inputBox(prompt, QString(), QString(), &ok).trimmed();
    return ok ? text : QString();
}

// Starts with a line break so the choices follow the question on a new line; SettleUnapplied drops
// that break with mid(1).
const QString kChoice = QStringLiteral("\n[是] %1；[否] %2；[取消] 以后再处理");

} // namespace

// Requests sent before this moment can no longer be awaited at any desk. With a 30000 ms time-out,
// the cut-off falls 150 seconds ago: the time-out plus two minutes.
QDateTime frm停车费收费::OverdueBefore()
{
    // A wait still running at another desk ends within its time-out.
    return Clock::now().addMSecs(-qint64(Http::timeoutMs()) - 120000);
}

// Asks the operator about the office's overdue scan and e-invoice requests, then its unapplied
// scan, e-invoice and VAT requests. Both lists are read under one Trap, so a read failure asks
// nothing; a Cancel or a failed write stops every request after it.
void frm停车费收费::核对外部请求()
{
    const QString office = officeCode();
    if (office.isEmpty())
        return;
    QList<Entry> pending, unapplied;
    if (!Trap([&] {
            pending = OutsideRequests::pending(DbConnection(), office, OverdueBefore(), {Party::QrPayment, Party::EInvoice});
            unapplied = OutsideRequests::unapplied(DbConnection(), office);
        }, ReportDescriptionInfo))
        return;
    for (const Entry& e : pending)
        if (!ReconcileRequest(e))
            return;
    for (const Entry& e : unapplied)
        if (e.request.party == Party::QrPayment || e.request.party == Party::EInvoice || e.request.party == Party::VatFile)
            if (!SettleUnapplied(e))
                return;
}

// Yes goes on to record the party's numbers, No ends the request as refused, and Cancel returns
// false so the caller stops. end is given the state the request was read in; when it ends nothing,
// the operator is told another desk recorded the outcome.
bool frm停车费收费::ReconcileRequest(const Entry& e)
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
    const QList<State> seen{e.state};
    const QString by = LoginState.UserCode;
    if (answer == MsgBox::No) {
        bool ended = false;
        if (!Trap([&] {
                ended = OutsideRequests::end(DbConnection(), e.id, e.state, State::Refused, QStringLiteral("核对：没有") +
                                             (scan ? QStringLiteral("扣款") : QStringLiteral("开具")), by, Clock::now());
            }, ReportDescriptionInfo))
            return false;
        if (!ended)
            MsgBox::show(QStringLiteral("该请求已在其他收费点登记了结果"));
        return true;
    }
    return scan ? RecordReconciledScan(e) : RecordReconciledInvoice(e);
}

bool frm停车费收费::RecordReconciledScan(const Entry& e)
{
    // Numbers already in the outcome are used; otherwise the operator types them. An empty order
    // cancels with false, while the merchant order may be left empty.
    auto [order, merchant] = WebStore::ordersOf(e.outcome);
    if (order.isEmpty()) {
        order = typed(QStringLiteral("请输入该笔支付的交易单号"));
        if (order.isEmpty())
            return false;
        merchant = typed(QStringLiteral("请输入该笔支付的商户订单号"));
    }
    WebStore::QrRecord record;
    record.officeCode = e.request.office;
    record.wallet = WebStore::walletOfRequest(e);
    record.djId = e.request.registrationId;
    record.months = e.request.months;
    record.payment.交易单号 = order;
    record.payment.商户订单号 = merchant;
    record.payment.金额 = e.request.amount;
    WebStore::ScanRecorded written;
    if (!Trap([&] { written = WebStore::recordScan(DbConnection(), e.id, {e.state}, record, LoginState.UserCode, Clock::now()); },
              ReportDescriptionInfo))
        return false;
    const QString numbers = WebStore::scanOutcome(order, merchant);
    // Applied collects the months with this payment; Unapplied keeps the money recorded as not
    // applied and says why; Ended means another desk recorded it.
    switch (written.kind) {
    case WebStore::ScanRecorded::Applied:
        MsgBox::show(QStringLiteral("已登记该笔扫码支付（") + numbers + QStringLiteral("），所选月份按该笔支付收款"));
        break;
    case WebStore::ScanRecorded::Unapplied:
        MsgBox::show(QStringLiteral("已登记该笔扫码支付（") + numbers + QStringLiteral("），但") +
                     (written.refusal ? written.refusal->text() : written.failure) + QStringLiteral("：该笔款项记为未入账"));
        break;
    case WebStore::ScanRecorded::Ended: MsgBox::show(QStringLiteral("该请求已在其他收费点登记了结果")); break;
    }
    return true;
}

bool frm停车费收费::RecordReconciledInvoice(const Entry& e)
{
    // Both the code and the number must be typed; leaving either empty cancels with false before
    // anything is written.
    const QString code = typed(QStringLiteral("请输入该张电子发票的发票代码"));
    if (code.isEmpty())
        return false;
    const QString number = typed(QStringLiteral("请输入该张电子发票的发票号码"));
    if (number.isEmpty())
        return false;
    // The invoice is recorded as done but with its collection not recorded, and the operator is
    // told to reverse it and collect again.
    const QString outcome = OutsideRequests::unappliedOutcome(QStringLiteral("发票代码 ") + code + QStringLiteral("，发票号码 ") + number,
                                                              OutsideRequests::CollectionNotRecorded);
    bool ended = false;
    if (!Trap([&] { ended = OutsideRequests::end(DbConnection(), e.id, e.state, State::Done, outcome, LoginState.UserCode, Clock::now(), true); },
              ReportDescriptionInfo))
        return false;
    MsgBox::show(ended ? QStringLiteral("已登记该张电子发票（发票代码 ") + code + QStringLiteral("，发票号码 ") + number +
                             QStringLiteral("），其收款未记录：请把该发票做红冲处理后重新收款开票")
                       : QStringLiteral("该请求已在其他收费点登记了结果"));
    return true;
}

// Answering No leaves the request for later and returns true so the caller goes on; only the scan
// question offers Cancel, which stops the caller. A VAT file is settled as voided, an e-invoice as
// reversed, and a scan is applied to its months or settled as refunded.
bool frm停车费收费::SettleUnapplied(const Entry& e)
{
    const bool scan = e.request.party == Party::QrPayment;
    const QString by = LoginState.UserCode;
    if (e.request.party == Party::VatFile) {
        const QString question = QStringLiteral("增值税发票已打印但未入账：") + describe(e) +
                                 QStringLiteral("。该发票是否已做作废处理？\n[是] 已作废；[否] 以后再处理");
        if (MsgBox::show(question, MsgBox::YesNo, MsgBox::Question) != MsgBox::Yes)
            return true;
        bool settled = false;
        if (!Trap([&] {
                settled = OutsideRequests::settleUnapplied(DbConnection(), e.id, e.outcome + QStringLiteral("；已作废"), by,
                                                           Clock::now());
            }, ReportDescriptionInfo))
            return false;
        if (!settled)
            MsgBox::show(QStringLiteral("该请求已在其他收费点登记了结果"));
        return true;
    }
    if (!scan) {
        const QString question = QStringLiteral("电子发票已开具但未入账：") + describe(e) +
                                 QStringLiteral("。该发票是否已做红冲处理？\n[是] 已红冲；[否] 以后再处理");
        if (MsgBox::show(question, MsgBox::YesNo, MsgBox::Question) != MsgBox::Yes)
            return true;
        Trap([&] { OutsideRequests::settleUnapplied(DbConnection(), e.id, e.outcome + QStringLiteral("；已红冲"), by, Clock::now()); },
             ReportDescriptionInfo);
        return true;
    }
    const QString question = QStringLiteral("扫码支付已扣款但未入账：") + describe(e) + QStringLiteral("。") +
                             kChoice.arg(QStringLiteral("按原月份入账"), QStringLiteral("已向付款人退款")).mid(1);
    const MsgBox::Result answer = MsgBox::show(question, MsgBox::YesNoCancel, MsgBox::Question);
    if (answer == MsgBox::Cancel)
        return false;
    if (answer == MsgBox::No) {
        Trap([&] {
            // The outcome is rebuilt from its own order numbers, with 已退款 appended.
            OutsideRequests::settleUnapplied(DbConnection(), e.id,
                                             WebStore::scanOutcome(WebStore::ordersOf(e.outcome).first,
                                                                   WebStore::ordersOf(e.outcome).second) +
                                                 QStringLiteral("；已退款"),
                                             by, Clock::now());
        }, ReportDescriptionInfo);
        return true;
    }
    Ledger::Result refused;
    // A refusal from applyScan is shown in place of the success message.
    if (!Trap([&] { refused = WebStore::applyScan(DbConnection(), e, by, Clock::now()); }, ReportDescriptionInfo))
        return false;
    MsgBox::show(refused ? refused->text() : QStringLiteral("该笔扫码支付已按原月份入账"));
    return true;
}

// Returns true only when no open request holds any of the months and check, run only then, refuses
// nothing. An open scan or e-invoice request whose outcome is unknown or whose wait is over is
// reconciled here, with a relist on success; any other open request is described. A refusal closes
// Picture2 and relists.
bool frm停车费收费::MonthsFreeForRequest(const QString& office, const QList<qint64>& months,
                                          const std::function<Ledger::Result()>& check)
{
    std::optional<Entry> open;
    Ledger::Result refused;
    if (!Trap([&] {
            open = WebStore::openRequestFor(DbConnection(), office, months);
            if (!open)
                refused = check();
        }, ReportDescriptionInfo))
        return false;
    if (open) {
        // One whose wait is surely over is settled here and now; one still
        // waiting at another desk is left to it.
        const bool ours = open->request.party == Party::QrPayment || open->request.party == Party::EInvoice;
        if (ours && (open->state == State::Unknown || open->sentAt < OverdueBefore())) {
            if (ReconcileRequest(*open)) {
                ClearLines();
                RelistSelected();
            }
        } else {
            MsgBox::show(Cashier::OpenRequestText(*open));
        }
        return false;
    }
    if (refused) {
        MsgBox::show(refused->text());
        Picture2->hide();
        ClearLines();
        RelistSelected();
        return false;
    }
    return true;
}
