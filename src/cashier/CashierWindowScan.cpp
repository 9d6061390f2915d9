// The cashier window's QR payment: the screen's collection handed to the
// scan road as a plain value, and the controls it locks.
#include "cashier/Cashier.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "cashier/ScanRoad.h"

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
    if (!scan_->release())
        return;
    LockForPayment(false);
    ApplyWalletRule();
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
