// The cashier's QR payment by scan; see ScanRoad.h.
#include "cashier/ScanRoad.h"

#include <QPointer>
#include <QWidget>

#include "cashier/QrPaymentParty.h"
#include "cashier/QrPaymentPanel.h"
#include "cashier/RequestReconciliation.h"
#include "cashier/WebServices.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "requests/RequestHost.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/SystemSettings.h"

namespace Cashier {

ScanRoad::ScanRoad(QWidget* window, QrPaymentPanel* panel, RequestReconciliation& requests, Reports reports)
    : window_(window), panel_(panel), requests_(requests), reports_(std::move(reports))
{
}

void ScanRoad::readEndpoint()
{
    endpoint_.clear();
    Trap([&] { endpoint_ = SystemSettings::value(DbConnection(), QStringLiteral("扫码支付接口URL")).value_or(QString()).trimmed(); },
         ReportDescriptionInfo);
}

void ScanRoad::open(bool preIssuedTicked, const QString& amount)
{
    // A pre-issued month is collected on its own ticket: a scan pays only
    // the months of a new one.
    if (preIssuedTicked) {
        MsgBox::show(QStringLiteral("所选月份已预开票据，不能扫码支付，请选择其他收款方式"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    unknown_ = 0;
    panel_->Open(amount);
}

WebStore::QrRecord ScanRoad::recordOf(const Screen& screen, int wallet)
{
    WebStore::QrRecord record;
    record.officeCode = screen.office;
    record.wallet = WalletName(wallet);
    record.djId = screen.djId;
    for (const ReceivableRow& row : screen.rows)
        if (row.state == RowState::Ticked) {
            record.months << row.r.zjId;
            record.listed.insert(row.r.zjId, row.r.amount);
        }
    return record;
}

std::optional<WebStore::QrRecord> ScanRoad::payable(const Screen& screen, QString* code)
{
    // The scan left without its outcome in this panel holds its months
    // until that outcome is recorded: nothing changed, nothing is asked
    // again, and the panel stays as it is.
    if (unknown_ != 0) {
        if (const std::optional<QString> held = RequestReconciliation::unknownScanAgain(unknown_)) {
            MsgBox::show(*held, MsgBox::OKOnly, MsgBox::Information);
            return std::nullopt;
        }
        unknown_ = 0;
    }
    const int wallet = WalletOf(screen.method);
    if (wallet == 0 || endpoint_.isEmpty()) {
        MsgBox::show(QStringLiteral("请先选择微信或支付宝收款方式"));
        return std::nullopt;
    }
    *code = panel_->Code().trimmed();
    if (!ScannedCodeValid(*code)) {
        MsgBox::show(QStringLiteral("条码无效，请重新扫码"));
        panel_->ScanAgain();
        return std::nullopt;
    }
    const WebStore::QrRecord record = recordOf(screen, wallet);
    // The amount asked is what the ticked months bill, as the journal takes
    // them; a panel showing another amount is from another collection.
    if (record.months.isEmpty() || Decimal::parse(panel_->Amount().trimmed()) != WebStore::listedTotal(record)) {
        MsgBox::show(QStringLiteral("所选月份已变动，请重新开始收款"));
        reports_.newCollection();
        return std::nullopt;
    }
    return record;
}

void ScanRoad::pay(const Screen& screen)
{
    if (screen.otherWait || waiting_ || paid_)
        return;
    QString code;
    const std::optional<WebStore::QrRecord> checked = payable(screen, &code);
    if (!checked)
        return;
    const WebStore::QrRecord& record = *checked;
    // The host records the request, the months checked as the recording
    // will check them and taken for it, before the money is asked for.
    const auto party =
        QrPaymentParty::of(DbConnection(), {record, code, screen.payer, LoginState.UserCode, endpoint_}, window_);
    // While the service answers, the scan box and the months stay as they
    // are, and an answer after the wait is kept until its end is told. The
    // window may close during the wait, and this with it: from here on only
    // what is on the stack is used until it is known alive.
    std::optional<OutsideRequests::HoldLate> hold;
    qint64 sent = 0;
    party->onSent([this, &hold, &sent](qint64 id) {
        sent = id;
        hold.emplace(id);
        waiting_ = true;
        panel_->HoldCode(true);
        reports_.lock(true);
    });
    const QPointer<QWidget> alive(window_);
    // An answer after the wait ended is recorded against the request, once,
    // whether the window is still there or not, and told while it is.
    const OutsideRequests::LateTold lateTold = [this, record = party->record()](const OutsideRequests::Late& late) {
        if (reports_.late)
            reports_.late(ScanAnswered(ReadHost(late, WebStore::ScanMadeAfterNotMade)), record);
    };
    OutsideRequests::Asked asked;
    const bool ran = Trap([&] { asked = OutsideRequests::Host::run(DbConnection(), window_, party, lateTold); },
                          ReportDescriptionInfo);
    party->onSent({});
    if (!ran || !alive)
        return;
    if (asked.end == OutsideRequests::Asked::End::Refused) {
        requests_.refused(*asked.refused);
        return;
    }
    if (asked.end == OutsideRequests::Asked::End::Found || asked.end == OutsideRequests::Asked::End::PutOff) {
        requests_.settledFirst(*party, asked);
        return;
    }
    if (asked.end == OutsideRequests::Asked::End::Left)
        return;
    waiting_ = false;
    panel_->HoldCode(false);
    reports_.lock(false);
    const ScanOutcome outcome = ScanAnswered(ReadHost(asked, WebStore::ScanMadeAfterNotMade), party->heard());
    // The party answered after the wait but before its end was told (the
    // time-out's boxes still open, the wait's own or the outcome's): what it
    // made is the one thing said, in their place, not again as recorded
    // before.
    if (tellKept(hold, party->record()))
        return;
    answered(outcome, party->heardText());
    if (!alive || tellKept(hold, party->record()))
        return;
    // The months are the request's now: shown held, ticked by nothing.
    if (outcome.kind == ScanOutcome::Unknown) {
        unknown_ = sent;
        if (reports_.held)
            reports_.held();
    }
}

bool ScanRoad::tellKept(std::optional<OutsideRequests::HoldLate>& hold, const WebStore::QrRecord& record)
{
    const std::optional<OutsideRequests::Late> late = hold ? hold->take() : std::nullopt;
    if (!late)
        return false;
    const ScanOutcome news = ScanAnswered(ReadHost(*late, WebStore::ScanMadeAfterNotMade));
    if (!told(news))
        return false;
    panel_->hide();
    if (reports_.late)
        reports_.late(news, record);
    return true;
}

bool ScanRoad::told(const ScanOutcome& outcome)
{
    return outcome.kind == ScanOutcome::Recorded || outcome.kind == ScanOutcome::Unapplied ||
           outcome.kind == ScanOutcome::NotRecorded;
}

void ScanRoad::answered(const ScanOutcome& outcome, const QString& reply)
{
    if (outcome.error)
        MsgBox::show(*outcome.error, MsgBox::OKOnly, MsgBox::Information);
    switch (outcome.kind) {
    case ScanOutcome::Recorded:
        panel_->ShowReply(NormalisedReply(reply));
        taken(outcome.reply.payment);
        return;
    case ScanOutcome::Unapplied:
    case ScanOutcome::Ended:
        panel_->hide();
        MsgBox::show(outcome.message);
        reports_.newCollection();
        return;
    case ScanOutcome::NotRecorded:
        panel_->hide();
        MsgBox::show(outcome.message);
        return;
    case ScanOutcome::Refused:
    case ScanOutcome::Unknown:
        break;
    }
    // A refusal shows the service's own words; the raw reply stays in the tip.
    if (outcome.reply.kind == QrOutcome::Refused || outcome.reply.kind == QrOutcome::BadCode) {
        panel_->ShowRefusal(RefusalReplyText(reply), NormalisedReply(reply));
    } else if (outcome.reply.kind != QrOutcome::NoReply && outcome.reply.kind != QrOutcome::OtherCode) {
        panel_->ShowReply(NormalisedReply(reply));
    }
    if (!outcome.message.isEmpty())
        MsgBox::show(outcome.message);
    if (outcome.reply.kind == QrOutcome::BadCode)
        panel_->ScanAgain();
}

void ScanRoad::taken(const QrPayment& payment)
{
    // The money is taken and on the months: they and the method stay as
    // paid until the collection is recorded, which records this scan.
    paid_ = true;
    order_ = payment.交易单号;
    reports_.lock(true);
    panel_->hide();
    reports_.paid();
    MsgBox::show(QStringLiteral("支付成功，请按[收款确定及发票处理]按钮，完成票据处理"));
}

QString ScanRoad::resume(CollectionSheet& sheet)
{
    if (paid_) {
        // The payment held stays while one of its months waits here for its
        // collection; once none does (their collection recorded, at this
        // desk or another, or a request holding them until its outcome is
        // known) it holds nothing more.
        for (const ReceivableRow& row : sheet.rows)
            if (row.r.scanOrder == order_ && row.state != RowState::Paid && row.state != RowState::Held)
                return QString();
        release();
    }
    QString order;
    for (const ReceivableRow& row : sheet.rows)
        if (row.state != RowState::Paid && row.state != RowState::Held && !row.r.scanOrder.isEmpty()) {
            order = row.r.scanOrder;
            break;
        }
    if (order.isEmpty())
        return QString();
    // A month of that scan held by a request (an invoice asked for it, its
    // outcome not known): its collection waits for that outcome.
    for (const ReceivableRow& row : sheet.rows)
        if (row.state == RowState::Held && row.r.scanOrder == order)
            return QString();
    // The months that scan paid, and only they, are ticked; the collection
    // records the scan without a new charge.
    for (int i = 0; i < sheet.rows.size(); ++i) {
        const ReceivableRow& row = sheet.rows[i];
        if (row.state == RowState::Paid || row.state == RowState::None || row.state == RowState::Held)
            continue;
        if ((row.state == RowState::Ticked) != (row.r.scanOrder == order))
            sheet.toggle(i, false);
    }
    paid_ = true;
    order_ = order;
    return order;
}

bool ScanRoad::stillUnrecorded() const
{
    if (!paid_)
        return false;
    bool waits = true;
    Trap([&] { waits = WebStore::scanUncollected(DbConnection(), order_); }, ReportDescriptionInfo);
    return waits;
}

bool ScanRoad::release()
{
    if (!paid_)
        return false;
    paid_ = false;
    order_.clear();
    return true;
}

void ScanRoad::close()
{
    unknown_ = 0;
    panel_->hide();
}

} // namespace Cashier
