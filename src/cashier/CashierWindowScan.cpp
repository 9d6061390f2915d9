// The cashier window's QR payment: the screen's collection handed to the
// scan road as a plain value, and the controls it locks.
#include "cashier/Cashier.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopeGuard>

#include "cashier/ScanRoad.h"
#include "ledger/LedgerTexts.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"

void frm停车费收费::LockForPayment(bool locked)
{
    tree_->LockForPayment(locked);
    Frame1[3]->setEnabled(!locked);
    Picture4->LockForPayment(locked, scan_->paid());
    // While a service's answer is awaited the collection panel stays open
    // as it is (开始收款 opens nothing anew meanwhile).
    Picture4->Image4->setEnabled(!exchanging());
}

void frm停车费收费::CollectionRecorded()
{
    if (scan_->release())
        LockForPayment(false);
    // The next collection starts without this one's remark, on paper.
    Picture4->ForgetCollection();
    ApplyWalletRule();
}

QStringList frm停车费收费::RelistAfterLateAnswer(qint64 djId)
{
    if (exchanging() || scan_->paid() || !shown_ || shown_->r.登记ID != djId)
        return {};
    return ListingNotes([this] { StartNewCollection(); });
}

QStringList frm停车费收费::ListingNotes(const std::function<void()>& list)
{
    QStringList notes;
    listingNotes_ = &notes;
    const auto gathered = qScopeGuard([this] { listingNotes_ = nullptr; });
    list();
    return notes;
}

void frm停车费收费::SayLateAnswer(QString text, const std::optional<AppError>& error, const QStringList& notes)
{
    if (error)
        text = error->description() + QLatin1Char('\n') + text;
    for (const QString& note : notes)
        if (!text.contains(note))
            text += QLatin1Char('\n') + note;
    MsgBox::show(text);
}

void frm停车费收费::RelistHeldMonths()
{
    ClearLines();
    RelistSelected();
}

void frm停车费收费::LateScan(const Cashier::ScanOutcome& outcome, const WebStore::QrRecord& record)
{
    const QString numbers = WebStore::scanOutcome(outcome.reply.payment.交易单号, outcome.reply.payment.商户订单号);
    QString text;
    switch (outcome.kind) {
    case Cashier::ScanOutcome::Recorded:
        text = QStringLiteral("扫码支付的答复迟到：支付已成功（") + numbers +
               QStringLiteral("），已记在所选月份上，请选择其车位，按该笔扫码支付完成收款");
        break;
    case Cashier::ScanOutcome::Unapplied:
    case Cashier::ScanOutcome::NotRecorded:
        text = QStringLiteral("扫码支付的答复迟到：") + outcome.message;
        break;
    case Cashier::ScanOutcome::Refused:
    case Cashier::ScanOutcome::Unknown:
    case Cashier::ScanOutcome::Ended:
        // Nothing new for the operator: the request was left unknown, or
        // its outcome recorded before.
        return;
    }
    // Said once, in one box: the database's failure before what was
    // recorded, then what the listing finds besides the payment resumed
    // for its collection (which the text says already).
    QStringList notes = RelistAfterLateAnswer(record.djId);
    notes.removeAll(LedgerTexts::ResumePaidScan.arg(outcome.reply.payment.交易单号));
    SayLateAnswer(text, outcome.error, notes);
}

void frm停车费收费::Command16_Click() { scan_->open(sheet_.preIssuedTicked(), Text1[1]->text()); }

void frm停车费收费::PayByQrCode()
{
    Cashier::ScanRoad::Screen screen;
    screen.method = Picture4->Combo3->currentText();
    screen.office = officeCode();
    screen.djId = shown_ ? shown_->r.登记ID : 0;
    screen.rows = sheet_.rows;
    screen.payer = Picture4->Text5[0]->text();
    screen.otherWait = eInvoiceWaiting_;
    scan_->pay(screen);
}
