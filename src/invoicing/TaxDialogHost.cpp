/*
 * Fills the tax-control dialogs' lists and setup from TaxStore, with store errors going to Trap,
 * and serves as the TaxSteps::Host of a dialog. The dialog is held by a QPointer, so wait reports
 * false once the dialog is gone. running and message replace or drop the notice that asks the user
 * to keep off the mouse and keyboard.
 */
#include "invoicing/TaxDialogHost.h"

#include <QComboBox>
#include <QDialog>
#include <QSignalBlocker>
#include <QSqlDatabase>

#include "invoicing/TaxStore.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "platform/WaitCursor.h"
#include "platform/WindowDriver.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

void LoadTaxControlBooks(QComboBox* books, const QSqlDatabase& db, TicketStock::TaxUse use)
{
    // Signals are blocked so clearing and refilling fire no change handlers. The final index of -1
    // leaves no book chosen.
    QSignalBlocker block(books);
    books->clear();
    Trap([&] {
        for (const TaxStore::Book& b : TaxStore::books(db, LoginState.DeptCode, use))
            books->addItem(b.entry());
    }, ReportNumberBlank);
    books->setCurrentIndex(-1);
}

void LoadTaxControlSetup(const QSqlDatabase& db, TaxSteps::Table table, TaxSteps::Setup& setup)
{
    Trap([&] { setup = TaxStore::loadSetup(db, table, LoginState.DeptCode, LoginState.UserCode); }, ReportNumberBlank);
    // A missing machine is reported before a missing operator, and only one message is shown.
    if (!setup.hasMachine)
        MsgBox::show(QStringLiteral("税控软件的路径及文件名未设置，请设置这些参数"));
    else if (!setup.hasOperator)
        MsgBox::show(QStringLiteral("您未被设置为税控机操作人员"));
}

void LoadTaxControlNumbers(QComboBox* numbers, const QSqlDatabase& db, const QString& book, qint64 refund,
                           const QString& read)
{
    numbers->clear();
    if (book.isEmpty())
        return;
    WaitCursor wait;
    Trap([&] {
        // An empty read lists the book's free numbers; otherwise it lists the numbers for the
        // refund's red letter. Each item's data is the number's ID.
        for (const TaxStore::FreeNumber& n : read.isEmpty() ? TaxStore::freeNumbers(db, book)
                                                            : TaxStore::negativeNumbers(db, book, refund, read))
            numbers->addItem(n.number, n.id);
    }, ReportDescription);
}

TaxDialogHost::TaxDialogHost(QDialog* dialog, QComboBox* numbers) : dialog_(dialog), numbers_(numbers) {}

bool TaxDialogHost::wait(int ticks)
{
    // The dialog is tested after the wait as well, since it may close during it. The result is
    // true only if the wait succeeded and the dialog still exists.
    return dialog_ && WindowDriver::current().waitTicks(ticks, dialog_) && dialog_;
}

// A message ends the run: the notice asking not to touch the mouse and the
// keyboard goes before the box that asks for a click.
void TaxDialogHost::message(const QString& text)
{
    notice_.reset();
    MsgBox::show(text);
}

bool TaxDialogHost::selectNumber(const QString& text)
{
    // Resetting to -1 first means a miss leaves no number chosen; the first matching text wins.
    numbers_->setCurrentIndex(-1);
    for (int i = 0; i < numbers_->count(); ++i)
        if (numbers_->itemText(i) == text) {
            numbers_->setCurrentIndex(i);
            return true;
        }
    return false;
}

void TaxDialogHost::running(int ticks)
{
    // Any earlier notice goes first. With no ticks or no dialog none is shown; 8 ticks give a time
    // of 8 * 250 = 2000.
    notice_.reset();
    if (ticks > 0 && dialog_)
        notice_ = std::make_unique<Exchange::Notice>(dialog_, QStringLiteral("正在操作税控发票打印软件，请勿动鼠标和键盘"),
                                                     ticks * 250);
}

void TaxDialogHost::activateSelf()
{
    dialog_->raise();
    dialog_->activateWindow();
}
