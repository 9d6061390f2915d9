#pragma once
// 结账步骤: the small modal dialog that carries a confirmed settlement out,
// one step per press of 确定: the invoice (a hand-picked paper ticket or a
// tax-control invoice), the refund voucher, the ledger clearing with the
// registration's settlement stamp, and the end. 取消 closes it as long as no
// step has been done. The settlement screen hands it the clearing as a
// value; the invoice and voucher steps read the screen's fields and lines
// as they run; the plans are Settlement's, the writes the store's. A month
// held by an outside request without its outcome is refused on every step
// as the ledger refuses it, naming the request: before anything is printed.
#include <QDialog>
#include <array>

#include "settlement/SettlementSteps.h"
#include "settlement/SettlementStepsStore.h"

class CW结帐;
class QLabel;
class QPushButton;

class frm结账步骤 : public QDialog {
public:
    // clearing: the classified months' clearing and the receipt fields, as
    // the screen had them when the settlement was confirmed.
    frm结账步骤(CW结帐* screen, const SettlementStepsStore::Clearing& clearing);

    // Draws the step's label red (the current step); disabled, it is greyed.
    void MakeRed(Settlement::Step step);

    // True once the ledger has been cleared and the registration stamped.
    bool Completed() const { return completed_; }

    std::array<QLabel*, 4> Label1{}; // 第一步 … 第四步
    std::array<QLabel*, 3> Image1{}; // arrows between the steps
    QPushButton* Command1;           // 确定; its Tag: the current step "0" … "3"
    QPushButton* Command2;           // 取消

    // The ticket of the collection, and whether the print dialog handed one back.
    Settlement::IssuedTicket IssuedTicket;
    bool InvoiceConfirmed = false;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Form_Activate();
    void Command1_Click();
    void Command2_Click();
    // Runs the step; false when it did not get done (nothing of it written).
    bool RunStep(Settlement::Step step);
    bool 保存票据信息();
    bool 票据打印();
    bool 票据最终处理();
    bool 保存报销单();
    bool 清帐处理();
    void MoveTo(Settlement::Step step);
    Settlement::Step CurrentStep() const;
    QList<Settlement::SheetLine> SheetLines() const;
    // The months of an action that carry no ticket (补收) or voucher (退款)
    // of an earlier run yet, and the amount each listed month was listed at.
    QList<qint64> Untied(const QString& action) const;
    // The pre-issued tickets the classification released, with their months.
    QList<SettlementStepsStore::InvoiceRecording::Released> Released() const;
    void TellReleased(const QList<SettlementStepsStore::InvoiceRecording::Released>& released);
    // The recording of an invoice issued on ticket for the listed sheet.
    SettlementStepsStore::InvoiceRecording RecordingOf(const Settlement::IssuedTicket& ticket) const;
    // Shows why a step was refused (after its transaction has ended); held
    // is the ledger's refusal of a month held.
    bool Refused(int outcome, const Ledger::Result& held = std::nullopt);
    // True (told) when a month of the settlement is held by an outside
    // request without its outcome.
    bool MonthHeld();

    CW结帐* screen_;
    SettlementStepsStore::Clearing clearing_;
    bool activated_ = false;
    bool completed_ = false;
};
