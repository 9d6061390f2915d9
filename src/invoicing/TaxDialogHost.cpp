#include "invoicing/TaxDialogHost.h"

#include <QComboBox>
#include <QDialog>

#include "platform/MsgBox.h"
#include "platform/WindowDriver.h"

TaxDialogHost::TaxDialogHost(QDialog* dialog, QComboBox* numbers) : dialog_(dialog), numbers_(numbers) {}

bool TaxDialogHost::wait(int ticks)
{
    return dialog_ && WindowDriver::current().waitTicks(ticks, dialog_) && dialog_;
}

void TaxDialogHost::message(const QString& text) { MsgBox::show(text); }

bool TaxDialogHost::selectNumber(const QString& text)
{
    numbers_->setCurrentIndex(-1);
    for (int i = 0; i < numbers_->count(); ++i)
        if (numbers_->itemText(i) == text) {
            numbers_->setCurrentIndex(i);
            return true;
        }
    return false;
}

void TaxDialogHost::activateSelf()
{
    dialog_->raise();
    dialog_->activateWindow();
}
