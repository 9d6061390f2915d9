#pragma once
// The tax-control print dialog (税控发票打印): the invoice as a picture of
// the paper form, the tax-control book and number, the print run on the
// outside tax-control program, the question whether it came out right and,
// on a failed print, the failure panel (reason, red-letter refund, reprint).
// Its only output is the hand-back of a confirmed print; it writes nothing
// to the database.
#include <QDialog>
#include <array>
#include <optional>

#include "invoicing/TaxHandOff.h"
#include "invoicing/TaxPrintParty.h"
#include "invoicing/TaxSteps.h"
#include "invoicing/TaxStore.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII; handlers are connected as member-function pointers and lambdas.
class frm税控发票打印 : public QDialog {
public:
    explicit frm税控发票打印(QWidget* parent = nullptr);
    ~frm税控发票打印() override;

    // Loading: the books, the date, the issuer, the machine's setup.
    void Form_Load();
    // Places the caller's invoice on the form.
    void SetHandOff(const TaxPrintHandOff& handOff);
    // The hand-back of a confirmed print; empty otherwise.
    TicketHandBack HandBack() const { return handBack_; }
    bool Running() const { return running_; }
    // The texts the print steps type, as the form holds them now.
    TaxSteps::Values StepValues() const;

    std::array<QLineEdit*, 18> Text{}; // Text1 .. Text17 (index 0 unused)
    std::array<QLabel*, 5> Label1{};   // (1) number shown, (3) capitals, (4) total
    QLabel* ErrorLabel;                // Label2(24) "出现错误！"
    QComboBox* Combo2;                 // books
    QComboBox* Combo1;                 // free numbers, item data the ticket ID
    QPushButton* Command1;             // 打印发票
    QPushButton* Command2;             // 关 闭
    QFrame* Picture2;                  // failure panel
    std::array<QRadioButton*, 5> Option1{};
    QCheckBox* Check1;                 // refund
    QCheckBox* Check2;                 // print again
    QCheckBox* Check3;                 // cancel receipt (no action)
    QPushButton* Command3;             // 确定
    QPushButton* Command4;             // 作废装错的发票

    // Opens the refund dialog for the printed invoice (tests replace it).
    std::function<void(frm税控发票打印*)> OpenRefund;

    void Command1_Click();
    void Command3_Click();
    void Option1_Click(int k);

private:
    void BuildPaperForm();
    void BuildBookChoice();
    void BuildFailurePanel();
    void Combo2_Click();
    void Combo1_Click();
    void SetButtons(bool on);
    void ShowRefund();

    // ---- the prints, run by the request host (TaxInvoicePrintJournal.cpp) ----
    // Runs the print of the number chosen now: recorded before the steps
    // begin, the steps, the operator's word, what came of it written. An
    // earlier print of the same invoice whose outcome is unknown, or one
    // made and never recorded that holds what this one asks for, is settled
    // first, as the operator finds it (the host asks), so that one invoice
    // is never printed twice.
    void RunPrint();
    // What came of a run that ended so, in the dialog's words: after a run
    // to its end, the operator says whether the invoice was printed right.
    TaxPrintCame CameOf(TaxSteps::End end, bool unknown, const QString& misprint);
    // After the run: the dialog shows what came of it.
    void ShowCame(const OutsideRequests::Asked& asked, const TaxPrintCame& came);
    // An earlier print of this invoice found printed before this one was
    // sent (Asked::End::Found): the ticket it was sent for handed back (the
    // dialog accepted), or the operator told why it cannot be.
    void FoundFirst(const OutsideRequests::Asked& asked);

    TaxSteps::Setup setup_;
    TaxPrintHandOff handOff_;
    QList<Ledger::Month> monthsRead_; // the hand-off's months as its caller read them
    TicketHandBack handBack_;
    bool running_ = false;
};
