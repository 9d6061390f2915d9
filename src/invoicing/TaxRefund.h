#pragma once
// The red-letter refund dialog (税控发票退票处理): the tax-control program
// prints a negative invoice equal to the one just printed wrongly (stage 1),
// the operator confirms its number (stage 2) and both invoices are voided
// "退票红冲", each with its explanatory line, in one transaction.
#include <QDialog>
#include <memory>

#include "invoicing/TaxRefundParty.h"
#include "invoicing/TaxSteps.h"
#include "invoicing/TaxStore.h"
#include "requests/RequestHost.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class frm税控发票退票处理 : public QDialog {
public:
    explicit frm税控发票退票处理(QWidget* parent = nullptr);
    ~frm税控发票退票处理() override;

    void Form_Load();
    void SetHandOff(const RefundHandOff& h);

    QLineEdit* Text1; // refunded number (read-only)
    QLineEdit* Text2; // the refunded invoice's code, typed by the operator
    QLineEdit* Text3; // reason (read-only)
    QLineEdit* Text4; // refunded book entry (read-only)
    QComboBox* Combo1; // negative books
    QPushButton* Command1; // 税控机退票处理确定
    QGroupBox* Frame2;     // stage 2
    QComboBox* Combo2;     // negative numbers, item data the ticket ID
    QPushButton* Command2; // 负数发票确定
    QPushButton* Command3; // 取消

    void Command1_Click();
    void Command2_Click();

private:
    void Combo1_Click();
    // The refund of the invoice handed over, as the dialog hands it to its
    // party.
    TaxRefundParty::HandOff PartyHandOff() const;
    // The run through the request host. An earlier refund of this invoice
    // whose outcome is not known (this dialog's own run left so, or another
    // dialog's, closed or killed) is settled first, as the operator finds it
    // in the program's records:
    // refunded, its red letter's number is confirmed in the second step;
    // not refunded, it ends so and the refund is run.
    void RunRefund();
    // What came of the run's steps, in the operator's words (stopped: the
    // steps stopped where they failed).
    TaxRefundCame CameOf(TaxSteps::End end, bool& stopped);
    // What the run came to, said: a red letter's number to be confirmed in
    // the second step, or the run to be tried again.
    void ShowRun(const OutsideRequests::Asked& asked, bool stopped);

    // The red letter whose number the second step confirms: the host's
    // handle of its request, left unknown as the dialog goes unconfirmed.
    OutsideRequests::Matched matched_;
    // The red letter's book and number as a run read them off the program
    // (this dialog's, or the earlier one found refunded): offered first in
    // the second step, held by that request as its own.
    OutsideRequests::Made read_;

    TaxSteps::Setup setup_;
    RefundHandOff handOff_;
};
