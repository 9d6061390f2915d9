// The cashier window's QR payment.
#include "cashier/Cashier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "common/Months.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/Http.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "shell/SystemSettings.h"
#include "cashier/CashierWindowLook.h"
#include "cashier/QrPaymentPanel.h"
#include "cashier/ScanPayment.h"
#include "cashier/WebStore.h"
#include "requests/OutsideRequests.h"
#include "platform/Clock.h"
#include "platform/ExchangeWait.h"
#include "shell/LoginState.h"

using Cashier::RowState;

using namespace CashierWindow;

// ---- the QR-payment service ----

void frm停车费收费::获取扫码支付接口设置()
{
    QrPayEndpoint.clear();
    Trap([&] { QrPayEndpoint = SystemSettings::value(DbConnection(), QStringLiteral("扫码支付接口URL")).value_or(QString()).trimmed(); },
         ReportDescriptionInfo);
}

void frm停车费收费::LockForPayment(bool locked)
{
    tree_->LockForPayment(locked);
    Frame1[3]->setEnabled(!locked);
    Picture4->LockForPayment(locked, paidOnline_);
}

void frm停车费收费::CollectionRecorded()
{
    if (!paidOnline_)
        return;
    paidOnline_ = false;
    scanOrder_.clear();
    LockForPayment(false);
    ApplyWalletRule();
}

void frm停车费收费::Command16_Click()
{
    // A pre-issued month is collected on its own ticket: a scan pays only
    // the months of a new one.
    if (sheet_.preIssuedTicked()) {
        MsgBox::show(QStringLiteral("所选月份已预开票据，不能扫码支付，请选择其他收款方式"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    Picture2->Open(Text1[1]->text());
}

void frm停车费收费::PayByQrCode()
{
    if (exchanging_ || paidOnline_)
        return;
    const int wallet = Cashier::WalletOf(Picture4->Combo3->currentText());
    if (wallet == 0 || QrPayEndpoint.isEmpty()) {
        MsgBox::show(QStringLiteral("请先选择微信或支付宝收款方式"));
        return;
    }
    const QString code = Picture2->Code().trimmed();
    if (!Cashier::ScannedCodeValid(code)) {
        MsgBox::show(QStringLiteral("条码无效，请重新扫码"));
        Picture2->ScanAgain();
        return;
    }
    const QString office = officeCode();
    WebStore::QrRecord record = ScanRecordOfScreen(office, wallet);
    // The amount asked is what the ticked months bill, as the journal takes
    // them; a panel showing another amount is from another collection.
    const QString money = WebStore::listedTotal(record).toString(2);
    record.payment.金额 = WebStore::listedTotal(record);
    if (record.months.isEmpty() || Decimal::parse(Picture2->Amount().trimmed()) != record.payment.金额) {
        MsgBox::show(QStringLiteral("所选月份已变动，请重新开始收款"));
        StartNewCollection();
        return;
    }
    OutsideRequests::Request request = WebStore::scanRequest(record, code, Picture4->Text5[0]->text(), LoginState.UserCode);
    request.waitSeconds = Http::timeoutMs() / 1000 + 1;
    // The months checked as the recording will check them, and taken for
    // this request, before the money is asked for.
    const qint64 requestId = requests_.journal(request, [&] { return WebStore::checkScanMonths(DbConnection(), record); });
    if (requestId == 0)
        return;

    // While the service answers, the scan box and the months stay as they are.
    exchanging_ = true;
    Picture2->HoldCode(true);
    LockForPayment(true);
    const QPointer<frm停车费收费> alive(this);
    const QString by = LoginState.UserCode;
    // An answer after the wait ended is recorded against the request, once,
    // whether this window is still there or not.
    const Http::LateAnswer late = [requestId, record, money, by](const Http::Reply& reply) {
        Cashier::ScanAnswered(DbConnection(), requestId, OutsideRequests::Event::Answered, reply, record, money, by,
                              Clock::now());
    };
    Http::PostResult post;
    {
        const Exchange::InFlight inFlight(this, QStringLiteral("扫码支付"));
        post = Http::HttpPost(QrPayEndpoint, Cashier::QrPayBody(wallet, money, code, office), 1, this,
                              QStringLiteral("正在等待扫码支付服务答复"), late);
    }
    const Cashier::ScanOutcome outcome = Cashier::ScanAnswered(DbConnection(), requestId, OutsideRequests::Event::Answered,
                                                               post.reply, record, money, by, Clock::now());
    if (post.abandoned() || !alive)
        return;
    exchanging_ = false;
    Picture2->HoldCode(false);
    LockForPayment(false);
    ScanAnsweredOnScreen(outcome, post.reply.ok() ? Http::replyText(post.reply).value_or(QString()) : QString());
}

WebStore::QrRecord frm停车费收费::ScanRecordOfScreen(const QString& office, int wallet) const
{
    WebStore::QrRecord record;
    record.officeCode = office;
    record.wallet = Cashier::WalletName(wallet);
    record.djId = shown_ ? shown_->r.登记ID : 0;
    for (const Cashier::ReceivableRow& row : sheet_.rows)
        if (row.state == RowState::Ticked) {
            record.months << row.r.zjId;
            record.listed.insert(row.r.zjId, row.r.amount);
        }
    return record;
}

void frm停车费收费::ScanAnsweredOnScreen(const Cashier::ScanOutcome& outcome, const QString& reply)
{
    if (outcome.error)
        ReportDescriptionInfo(*outcome.error);
    switch (outcome.kind) {
    case Cashier::ScanOutcome::Recorded:
        Picture2->ShowReply(Cashier::NormalisedReply(reply));
        支付成功(outcome.reply.payment);
        return;
    case Cashier::ScanOutcome::Unapplied:
    case Cashier::ScanOutcome::Ended:
        Picture2->hide();
        MsgBox::show(outcome.message);
        StartNewCollection();
        return;
    case Cashier::ScanOutcome::NotRecorded:
        Picture2->hide();
        MsgBox::show(outcome.message);
        return;
    case Cashier::ScanOutcome::Refused:
    case Cashier::ScanOutcome::Unknown:
        break;
    }
    // A refusal shows the service's own words; the raw reply stays in the tip.
    if (outcome.reply.kind == Cashier::QrOutcome::Refused || outcome.reply.kind == Cashier::QrOutcome::BadCode) {
        Picture2->ShowRefusal(Cashier::RefusalReplyText(reply), Cashier::NormalisedReply(reply));
    } else if (outcome.reply.kind != Cashier::QrOutcome::NoReply && outcome.reply.kind != Cashier::QrOutcome::OtherCode) {
        Picture2->ShowReply(Cashier::NormalisedReply(reply));
    }
    if (!outcome.message.isEmpty())
        MsgBox::show(outcome.message);
    if (outcome.reply.kind == Cashier::QrOutcome::BadCode) {
        Picture2->ScanAgain();
    }
}

void frm停车费收费::支付成功(const Cashier::QrPayment& payment)
{
    // The money is taken and on the months: they and the method stay as
    // paid until the collection is recorded, which records this scan.
    paidOnline_ = true;
    scanOrder_ = payment.交易单号;
    LockForPayment(true);
    Picture2->hide();
    Picture4->OfferOnlineRoad(false);
    MsgBox::show(QStringLiteral("支付成功，请按[收款确定及发票处理]按钮，完成票据处理"));
}
