// The cashier window's requests to outside parties (WindowRoads): the QR
// payment handed the screen's collection as a plain value, the controls it
// locks, and the answers said after their wait.
#include "cashier/CashierWindowRoads.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopeGuard>

#include "cashier/Cashier.h"
#include "cashier/QrPaymentPanel.h"
#include "ledger/LedgerTexts.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"

namespace Cashier {

WindowRoads::WindowRoads(frm停车费收费& window)
    : w_(window), requests_([this] { StartNewCollection(); }), eInvoice_(&window, requests_)
{
    scan_ = std::make_unique<ScanRoad>(
        &window, window.Picture2, requests_,
        ScanRoad::Reports{[this](bool locked) { LockForPayment(locked); },
                          [this] { w_.Picture4->OfferOnlineRoad(false); }, [this] { StartNewCollection(); },
                          [this](const ScanOutcome& o, const WebStore::QrRecord& r) { LateScan(o, r); },
                          [this] { RelistHeldMonths(); }});
    eInvoice_.late = [this](const EInvoiceOutcome& o, const WebStore::EInvoiceRecord& r) { LateEInvoice(o, r); };
}

void WindowRoads::ReadEndpoints()
{
    scan_->readEndpoint();
    if (eInvoice_.readEndpoint())
        w_.Picture4->OfferEInvoice();
}

void WindowRoads::LockForPayment(bool locked)
{
    w_.tree_->LockForPayment(locked);
    w_.Frame1[3]->setEnabled(!locked);
    w_.Picture4->LockForPayment(locked, scan_->paid());
    // While a service's answer is awaited the collection panel stays open
    // as it is (开始收款 opens nothing anew meanwhile).
    w_.Picture4->Image4->setEnabled(!exchanging());
}

void WindowRoads::CollectionRecorded()
{
    if (scan_->release())
        LockForPayment(false);
    // The next collection starts without this one's remark, on paper.
    w_.Picture4->ForgetCollection();
    w_.ApplyWalletRule();
}

void WindowRoads::StartNewCollection()
{
    scan_->close();
    if (scan_->release())
        LockForPayment(false);
    w_.ClearLines();
    w_.RelistSelected();
}

QStringList WindowRoads::RelistAfterLateAnswer(qint64 djId)
{
    if (exchanging() || scan_->paid() || !w_.shown_ || w_.shown_->r.登记ID != djId)
        return {};
    return ListingNotes([this] { StartNewCollection(); });
}

QStringList WindowRoads::ListingNotes(const std::function<void()>& list)
{
    QStringList notes;
    listingNotes_ = &notes;
    const auto gathered = qScopeGuard([this] { listingNotes_ = nullptr; });
    list();
    return notes;
}

bool WindowRoads::Gathered(const QStringList& notes)
{
    if (!listingNotes_)
        return false;
    *listingNotes_ << notes;
    return true;
}

void WindowRoads::SayLateAnswer(QString text, const std::optional<QString>& error, const QStringList& notes)
{
    if (error)
        text = *error + QLatin1Char('\n') + text;
    for (const QString& note : notes)
        if (!text.contains(note))
            text += QLatin1Char('\n') + note;
    MsgBox::show(text);
}

void WindowRoads::RelistHeldMonths()
{
    w_.ClearLines();
    w_.RelistSelected();
}

void WindowRoads::LateScan(const ScanOutcome& outcome, const WebStore::QrRecord& record)
{
    const QString numbers = WebStore::scanOutcome(outcome.reply.payment.交易单号, outcome.reply.payment.商户订单号);
    QString text;
    switch (outcome.kind) {
    case ScanOutcome::Recorded:
        text = QStringLiteral("扫码支付的答复迟到：支付已成功（") + numbers +
               QStringLiteral("），已记在所选月份上，请选择其车位，按该笔扫码支付完成收款");
        break;
    case ScanOutcome::Unapplied:
    case ScanOutcome::NotRecorded:
        text = QStringLiteral("扫码支付的答复迟到：") + outcome.message;
        break;
    case ScanOutcome::Refused:
    case ScanOutcome::Unknown:
    case ScanOutcome::Ended:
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

void WindowRoads::PayByQrCode()
{
    ScanRoad::Screen screen;
    screen.method = w_.Picture4->Combo3->currentText();
    screen.office = w_.officeCode();
    screen.djId = w_.shown_ ? w_.shown_->r.登记ID : 0;
    screen.rows = w_.sheet_.rows;
    screen.payer = w_.Picture4->Text5[0]->text();
    screen.otherWait = eInvoiceWaiting_;
    scan_->pay(screen);
}

QString WindowRoads::ResumePaidScan(const QSqlDatabase& db)
{
    const bool held = scan_->paid();
    const QString order = scan_->resume(w_.sheet_);
    if (order.isEmpty()) {
        // The payment held before holds nothing more: the window is free.
        if (held && !scan_->paid())
            LockForPayment(false);
        return order;
    }
    w_.Picture4->ChooseMethodHolding(WebStore::walletOf(db, order));
    LockForPayment(true);
    return order;
}

} // namespace Cashier
