#pragma once
// What the tax-control dialogs share: loading the office's books and the
// machine's setup, and, as hosts of a run on the outside program, the waits
// owned by the dialog, the messages, the choice of a number in the dialog's
// number list and bringing the dialog to the front. Each dialog adds its own
// values.
#include <QPointer>
#include <memory>
#include <optional>

#include "invoicing/TaxSteps.h"
#include "invoicing/TaxStore.h"
#include "ledger/TicketStock.h"
#include "platform/ExchangeWait.h"

class QComboBox;
class QDialog;
class QSqlDatabase;

// Lists the books of the login's department, none chosen: for printing the
// books of ordinary invoices, for the refund every tax-control book.
void LoadTaxControlBooks(QComboBox* books, const QSqlDatabase& db, TicketStock::TaxUse use);
// Loads the machine's setup for the login and says what keeps it from running.
void LoadTaxControlSetup(const QSqlDatabase& db, TaxSteps::Table table, TaxSteps::Setup& setup);
// Lists the free numbers of one book (its key up to the first blank), none
// when the key is empty, under the hourglass. For a refund's red letter
// (refund, read): the number its run read first, as TaxStore::negativeNumbers.
void LoadTaxControlNumbers(QComboBox* numbers, const QSqlDatabase& db, const QString& book, qint64 refund = 0,
                           const QString& read = {});

class TaxDialogHost : public TaxSteps::Host {
public:
    TaxDialogHost(QDialog* dialog, QComboBox* numbers);
    bool wait(int ticks) override;
    void message(const QString& text) override;
    bool selectNumber(const QString& text) override;
    void activateSelf() override;
    // Shows, while the run lasts, that the outside program is being worked
    // and how long that takes yet.
    void running(int ticks) override;

private:
    QPointer<QDialog> dialog_;
    QComboBox* numbers_;
    std::unique_ptr<Exchange::Notice> notice_;
};
