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
#include <QTreeWidget>

#include "common/Months.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/Http.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "shell/SharedRoutines.h"
#include "shell/SystemSettings.h"
#include "cashier/CashierWindowLook.h"
#include "cashier/WebStore.h"

namespace {

// The ticked months were taken or changed at another desk before the payer
// was charged.
const QString kScanMonthsTaken = QStringLiteral("所选月份已在其他收费点收款或已变动，未发起扫码支付，请重新选择");

} // namespace

using Cashier::RowState;

using namespace CashierWindow;

// ---- the web services: QR payment and the electronic invoice ----

void frm停车费收费::获取扫码支付接口设置()
{
    QrPayEndpoint.clear();
    Trap([&] { QrPayEndpoint = SystemSettings::value(DbConnection(), QStringLiteral("扫码支付接口URL")).value_or(QString()).trimmed(); },
         ReportDescriptionInfo);
}

void frm停车费收费::获取电子发票接口设置()
{
    EInvoiceEndpoint.clear();
    Trap([&] { EInvoiceEndpoint = SystemSettings::value(DbConnection(), QStringLiteral("电子发票接口URL")).value_or(QString()).trimmed(); },
         ReportDescriptionInfo);
    if (EInvoiceEndpoint.isEmpty())
        return;
    Option2[0]->setEnabled(true);
    Option2[1]->setEnabled(true);
}

void frm停车费收费::LockForPayment(bool locked)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo3, Combo9, TreeView1, Command6, Frame1[3]})
        w->setEnabled(!locked);
    // Months paid by scan are collected, never pre-issued.
    if (paidOnline_ && Check2->isEnabled()) {
        Check2->setChecked(false);
        Check2->setEnabled(false);
        preIssueHeld_ = true;
    } else if (!paidOnline_ && preIssueHeld_) {
        Check2->setEnabled(true);
        preIssueHeld_ = false;
    }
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
    Picture2->show();
    Picture2->raise();
    Text3[0]->clear();
    Text3[2]->clear();
    Text3[2]->setToolTip({});
    Text3[1]->setText(Text1[1]->text());
    Text3[0]->setFocus();
}

void frm停车费收费::Command8_Click() { Picture2->hide(); }

void frm停车费收费::PayByQrCode()
{
    if (exchanging_ || paidOnline_)
        return;
    const int wallet = Cashier::WalletOf(Combo3->currentText());
    if (wallet == 0 || QrPayEndpoint.isEmpty()) {
        MsgBox::show(QStringLiteral("请先选择微信或支付宝收款方式"));
        return;
    }
    const QString code = Text3[0]->text().trimmed();
    if (!Cashier::ScannedCodeValid(code)) {
        MsgBox::show(QStringLiteral("条码无效，请重新扫码"));
        Text3[0]->clear();
        Text3[0]->setFocus();
        return;
    }
    const QString office = officeCode();
    const QString money = Text3[1]->text();

    // The ticked months must still be payable as listed before the payer is
    // charged: a recording refused after the payment would leave the money
    // taken and nothing recorded.
    WebStore::Written ahead = WebStore::Written::Done;
    if (!Trap([&] { ahead = WebStore::checkQrPayment(DbConnection(), QrRecordOf(Cashier::QrPayment{}, office, wallet)); },
              ReportDescriptionInfo))
        return;
    if (ahead == WebStore::Written::MonthTaken) {
        Picture2->hide();
        MsgBox::show(kScanMonthsTaken);
        ClearLines();
        RelistSelected();
        return;
    }

    // While the service answers, the scan box and the months stay as they are.
    exchanging_ = true;
    Text3[0]->setEnabled(false);
    LockForPayment(true);
    const QPointer<frm停车费收费> alive(this);
    const Http::PostResult post = Http::HttpPost(QrPayEndpoint, Cashier::QrPayBody(wallet, money, code, office), 1, this,
                                                  QStringLiteral("正在等待扫码支付服务答复"));
    if (post.abandoned() || !alive)
        return;
    exchanging_ = false;
    Text3[0]->setEnabled(true);
    Text3[0]->setFocus();
    LockForPayment(false);

    const QString reply = post.value.toString();
    const Cashier::QrOutcome outcome =
        post.undecodable ? Cashier::UndecodableQrReply() : Cashier::ReadQrReply(reply, money);
    switch (outcome.kind) {
    case Cashier::QrOutcome::NoReply: MsgBox::show(outcome.message); break;
    case Cashier::QrOutcome::Paid:
        Text3[2]->setText(Cashier::NormalisedReply(reply));
        支付成功(outcome.payment, office, wallet);
        break;
    case Cashier::QrOutcome::BadCode:
        MsgBox::show(outcome.message);
        Text3[0]->clear();
        Text3[0]->setFocus();
        Text3[2]->setText(Cashier::RefusalReplyText(reply));
        Text3[2]->setToolTip(Cashier::NormalisedReply(reply));
        break;
    case Cashier::QrOutcome::OtherCode: break;
    case Cashier::QrOutcome::Refused:
        Text3[2]->setText(Cashier::RefusalReplyText(reply));
        Text3[2]->setToolTip(Cashier::NormalisedReply(reply));
        MsgBox::show(outcome.message);
        break;
    case Cashier::QrOutcome::WrongAmount:
    case Cashier::QrOutcome::Unreadable:
        Text3[2]->setText(Cashier::NormalisedReply(reply));
        MsgBox::show(outcome.message);
        break;
    }
}

WebStore::QrRecord frm停车费收费::QrRecordOf(const Cashier::QrPayment& payment, const QString& office, int wallet) const
{
    WebStore::QrRecord record;
    record.payment = payment;
    record.officeCode = office;
    record.wallet = Cashier::WalletName(wallet);
    record.djId = MSFlexGrid2->Rows() > 1 ? MSFlexGrid2->TextMatrix(1, MSFlexGrid2->Cols() - 1).toLongLong() : 0;
    for (const Cashier::ReceivableRow& row : sheet_.rows)
        if (row.state == RowState::Ticked) {
            record.months << row.r.zjId;
            record.listed.insert(row.r.zjId, row.r.amount);
        }
    return record;
}

void frm停车费收费::支付成功(const Cashier::QrPayment& payment, const QString& office, int wallet)
{
    const WebStore::QrRecord record = QrRecordOf(payment, office, wallet);
    const QString numbers = QStringLiteral("交易单号 ") + payment.交易单号 + QStringLiteral("，商户订单号 ") + payment.商户订单号;
    WebStore::Written written = WebStore::Written::Done;
    const bool saved = Trap([&] { written = WebStore::recordQrPayment(DbConnection(), record); }, ReportDescriptionInfo);
    if (!saved) {
        MsgBox::show(QStringLiteral("支付已成功，但交易记录未能保存（") + numbers + QStringLiteral("），请记下单号后继续收款"));
    } else if (written == WebStore::Written::MonthTaken) {
        Picture2->hide();
        MsgBox::show(QStringLiteral("支付已成功，但所选月份已在其他收费点收款，交易记录未保存（") + numbers +
                     QStringLiteral("），请核对后处理"));
        ClearLines();
        RelistSelected();
        return;
    }
    // The money is taken: the months and the method stay as paid until the
    // collection is recorded, which records this scan.
    paidOnline_ = true;
    scanOrder_ = payment.交易单号;
    LockForPayment(true);
    Picture2->hide();
    Command16->setEnabled(false);
    Command12->setEnabled(true);
    if (saved)
        MsgBox::show(QStringLiteral("支付成功，请按[收费确认]按钮，完成票据处理"));
}
