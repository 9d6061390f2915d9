/*
 * Runs the steps dialog 结账步骤 over a clearing handed over by the settlement screen: the invoice
 * (printed, or recorded without printing), the refund voucher, the ledger clearing, and then the
 * close. Command1 (确定) holds the current step's number in its Tag and is moved beside that step's
 * label. Each click runs that step; when it succeeds, the step's label is greyed and the button
 * moves on to the step that NextStep gives. The steps read the screen's widgets, its listed months
 * and its classification directly. The ticket from the invoice step is kept in IssuedTicket so
 * that the clearing can record it.
 */
#include "settlement/SettlementStepsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ledger/LedgerTexts.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/WaitCursor.h"
#include "settlement/RefundVoucher.h"
#include "settlement/Settlement.h"
#include "settlement/SettlementStepsStore.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"

namespace {

// The collection grid's columns as the invoice reads them.
enum LineCol { LItem = 0, LSummary = 1, LUnit = 2, LQty = 3, LPrice = 4, LAmount = 5, LAccount = 7, LCode = 8 };

// Makes a step's label red while it applies; once disabled (skipped or
// done) it is drawn greyed as any disabled label.
void RedLabel(QLabel* l) { Colours::setForeColorWhileEnabled(l, Colours::Red); }

} // namespace

// Lays out the four step labels, with an arrow between each pair, in twips. Command1's Tag starts
// at 0, and Form_Activate corrects it once the dialog is first shown.
frm结账步骤::frm结账步骤(CW结帐* screen, const SettlementStepsStore::Clearing& clearing)
    : QDialog(screen), screen_(screen), clearing_(clearing)
{
    setObjectName(QStringLiteral("frm结账步骤"));
    setWindowTitle(QStringLiteral("结账步骤"));
    setModal(true);
    Twips::resize(this, 4800, 4080);
    // The labels sit 840 twips apart; each arrow is placed 390 twips below the top of its label.
    const char16_t* captions[] = {u"第一步 打印发票", u"第二步 生成退款凭证", u"第三步 清帐处理", u"第四步 完成"};
    for (int i = 0; i < 4; ++i) {
        Label1[i] = Ui::label(this, Ui::indexed(QStringLiteral("Label1"), i), QString::fromUtf16(captions[i]), 360,
                              300 + i * 840, 2640, 360);
        if (i < 3) {
            Image1[i] = Ui::label(this, Ui::indexed(QStringLiteral("Image1"), i), QStringLiteral("↓"), 1320,
                                  300 + i * 840 + 390, 480, 420);
            Image1[i]->setAlignment(Qt::AlignCenter);
        }
    }
    // Only the first label is made red here; the labels of later steps turn red as MoveTo reaches
    // them.
    RedLabel(Label1[0]);
    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("确定"), 3240, 240, 1200, 480);
    Ui::setTag(Command1, QStringLiteral("0"));
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("取消"), 3240, 3360, 1200, 480);
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    connect(Command1, &QPushButton::clicked, this, &frm结账步骤::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm结账步骤::Command2_Click);
}

void frm结账步骤::MakeRed(Settlement::Step step) { RedLabel(Label1[step]); }

void frm结账步骤::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The activated_ guard makes Form_Activate run on the first show only, so showing the dialog
    // again does not reset the current step.
    if (!activated_) {
        activated_ = true;
        Form_Activate();
    }
}

void frm结账步骤::Form_Activate()
{
    // The first step is the first enabled label among the invoice and the voucher; when both are
    // disabled it is the ledger clearing, and Label1[2] is not checked.
    const Settlement::Step first = Label1[0]->isEnabled() ? Settlement::PrintInvoice
        : Label1[1]->isEnabled()                        ? Settlement::RefundVoucher
                                                          : Settlement::ClearLedger;
    Ui::setTag(Command1, QString::number(first));
    // Centres the button on the label; e.g. a label at y 100 with height 24 and a button 32 high
    // give top 100 - 4 = 96.
    const int top = Label1[first]->y() - (Command1->height() - Label1[first]->height()) / 2;
    Command1->move(Command1->x(), top);
}

Settlement::Step frm结账步骤::CurrentStep() const
{
    return static_cast<Settlement::Step>(Ui::tag(Command1).toInt());
}

void frm结账步骤::MoveTo(Settlement::Step step)
{
    Ui::setTag(Command1, QString::number(step));
    const int top = Label1[step]->y() - (Command1->height() - Label1[step]->height()) / 2;
    Command1->move(Command1->x(), top);
    RedLabel(Label1[step]);
}

void frm结账步骤::reject()
{
    // Closing by the window's box or Esc is 取消 while 取消 may close, and
    // the end once everything is done; half-way through it stays open.
    if (Command2->isEnabled() || completed_)
        QDialog::reject();
}

// Calls QDialog::reject directly, so it closes without the override's check.
void frm结账步骤::Command2_Click() { QDialog::reject(); }

void frm结账步骤::Command1_Click()
{
    // 取消 is disabled before the step runs, so a half-done settlement cannot be cancelled; it is
    // enabled again only when a step fails.
    Command2->setEnabled(false);
    const Settlement::Step step = CurrentStep();
    if (step == Settlement::Finish) {
        accept();
        return;
    }
    if (!RunStep(step)) {
        // Nothing of this step was written: it may be tried again, or the
        // dialog closed without completing (a ledger changed meanwhile is
        // classified again on the screen).
        Command2->setEnabled(true);
        return;
    }
    Label1[step]->setEnabled(false);
    // Whether the voucher label is still enabled tells NextStep whether a refund is still to come,
    // because that label is disabled only once its own step succeeds (or beforehand, when nothing
    // is refunded).
    MoveTo(Settlement::NextStep(step, Label1[Settlement::RefundVoucher]->isEnabled()));
}

bool frm结账步骤::RunStep(Settlement::Step step)
{
    bool done = false;
    switch (step) {
    case Settlement::PrintInvoice:
        // Refused first when any month the clearing changes is held by a request. With 无需打印票据
        // ticked, the ticket chosen on the receipt tab is recorded; otherwise the tax-control
        // print runs.
        done = !MonthHeld() && (screen_->Check4->isChecked() ? 保存票据信息() : 票据打印());
        break;
    case Settlement::RefundVoucher:
        done = 保存报销单();
        break;
    case Settlement::ClearLedger:
        done = 清帐处理();
        break;
    case Settlement::Finish:
        done = true;
        break;
    }
    return done;
}

QList<Settlement::SheetLine> frm结账步骤::SheetLines() const
{
    QList<Settlement::SheetLine> out;
    const FlexGrid* g = screen_->MSFlexGrid2;
    // Row 0 is the header; rows with an empty 项目 cell are passed over, so only filled lines reach
    // the invoice.
    for (int r = 1; r < g->Rows(); ++r) {
        if (g->TextMatrix(r, LItem).isEmpty())
            continue;
        out << Settlement::SheetLine{g->TextMatrix(r, LItem),   g->TextMatrix(r, LSummary), g->TextMatrix(r, LUnit),
                                     g->TextMatrix(r, LQty),    g->TextMatrix(r, LPrice),   g->TextMatrix(r, LAmount),
                                     g->TextMatrix(r, LAccount), g->TextMatrix(r, LCode)};
    }
    return out;
}

// Gives the ZJ_ID of each listed month classified with that action. For 补收 it leaves out months
// still tied to a ticket the classification does not release; for any other action it leaves out
// months already refunded.
QList<qint64> frm结账步骤::Untied(const QString& action) const
{
    QList<qint64> out;
    const QList<SettlementStore::Receivable>& listed = screen_->Listed();
    const QStringList& actions = screen_->Classified().actions;
    for (int i = 0; i < listed.size() && i < actions.size(); ++i) {
        const Settlement::ListedMonth& m = listed[i].month;
        const bool ticketed = m.ticketed && !screen_->Classified().released(m);
        if (actions[i] == action && !(action == Settlement::补收 ? ticketed : m.refunded))
            out << listed[i].zjId;
    }
    return out;
}

QList<SettlementStepsStore::InvoiceRecording::Released> frm结账步骤::Released() const
{
    QList<SettlementStepsStore::InvoiceRecording::Released> out;
    const Settlement::Classification& c = screen_->Classified();
    for (const QString& t : c.releasedTickets) {
        const int blank = t.indexOf(QLatin1Char(' '));
        // A released ticket reads "book number", split at its first blank; e.g. "0012 000345"
        // gives book "0012" and number "000345".
        SettlementStepsStore::InvoiceRecording::Released r{{t.left(blank), t.mid(blank + 1)}, {}};
        // Gathers the listed months that the classification released from this very ticket.
        for (const SettlementStore::Receivable& listed : screen_->Listed())
            if (c.released(listed.month) && listed.month.ticket == t)
                r.months << listed.zjId;
        out << r;
    }
    return out;
}

void frm结账步骤::TellReleased(const QList<SettlementStepsStore::InvoiceRecording::Released>& released)
{
    for (const SettlementStepsStore::InvoiceRecording::Released& r : released)
        MsgBox::show(QStringLiteral("预开票据%1（票据簿%2）所开月份跨越结账月份，该票据已作废，请收回该票据；其结账月份前的月份已在本次票据上收款")
                         .arg(r.ticket.number.trimmed(), r.ticket.book.trimmed()),
                     MsgBox::OKOnly, MsgBox::Information);
}

bool frm结账步骤::MonthHeld()
{
    // An earlier print of this invoice is settled in the print dialog.
    const qint64 printOf = screen_->Check4->isChecked() ? 0 : clearing_.registrationId;
    Ledger::Result held;
    if (!Trap([&] { held = SettlementStepsStore::firstHeld(DbConnection(), clearing_.plan.changed(), printOf); },
              ReportNumberBlank))
        return true;
    // A held month is reported by the text of the result that firstHeld returned.
    return Refused(int(held ? SettlementStepsStore::Outcome::Held : SettlementStepsStore::Outcome::Done), held);
}

bool frm结账步骤::Refused(int outcome, const Ledger::Result& held)
{
    using SettlementStepsStore::Outcome;
    // Done lets the step go on; every other outcome is told to the operator and refuses the step.
    switch (static_cast<Outcome>(outcome)) {
    case Outcome::Done:
        return false;
    case Outcome::Held:
        MsgBox::show(held ? held->text() : Settlement::LedgerChanged, MsgBox::OKOnly, MsgBox::Information);
        break;
    case Outcome::TicketTaken:
        MsgBox::show(Settlement::TicketTaken, MsgBox::OKOnly, MsgBox::Information);
        break;
    case Outcome::LedgerChanged:
        MsgBox::show(Settlement::LedgerChanged, MsgBox::OKOnly, MsgBox::Information);
        break;
    case Outcome::RegistrationGone:
        MsgBox::show(Settlement::RegistrationGone, MsgBox::OKOnly, MsgBox::Information);
        break;
    case Outcome::AccountSettled:
        MsgBox::show(LedgerTexts::AccountClosed, MsgBox::OKOnly, MsgBox::Information);
        break;
    case Outcome::RequestSettled:
        MsgBox::show(Settlement::PrintSettled, MsgBox::OKOnly, MsgBox::Information);
        break;
    }
    return true;
}

namespace {

// Both the issue date and the receipt date come from 收款日期, and the amount comes from the 补收 total.
TicketStock::Issue IssueOf(const CW结帐* s, const Settlement::IssuedTicket& t)
{
    TicketStock::Issue i;
    i.ticketId = t.ticketId;
    i.book = t.book;
    i.number = t.number;
    i.deptCode = LoginState.DeptCode;
    i.issueDate = s->DTPicker2->date();
    i.payer = s->Text6->text();
    i.issuer = s->Combo7->currentText();
    i.amount = Decimal::val(s->Text2[0]->text());
    i.receiptDate = s->DTPicker2->date();
    i.collector = s->Combo8->currentText();
    i.method = s->Combo6->currentText();
    return i;
}

QList<TicketStock::Line> TicketLinesOf(const QList<Settlement::SheetLine>& lines)
{
    QList<TicketStock::Line> out;
    for (const Settlement::SheetLine& l : lines)
        out << TicketStock::Line{l.item, l.summary, l.unit, l.quantity, l.price, l.amount, l.account, l.itemCode};
    return out;
}

} // namespace

SettlementStepsStore::InvoiceRecording frm结账步骤::RecordingOf(const Settlement::IssuedTicket& ticket) const
{
    SettlementStepsStore::InvoiceRecording r;
    r.issue = IssueOf(screen_, ticket);
    r.lines = TicketLinesOf(SheetLines());
    r.registrationId = clearing_.registrationId;
    r.collectedMonths = Untied(Settlement::补收);
    r.listed = clearing_.listed;
    r.today = Clock::today();
    r.released = Released();
    r.userCode = LoginState.UserCode;
    r.requestId = ticket.requestId;
    r.now = Clock::now();
    return r;
}

bool frm结账步骤::保存票据信息()
{
    // The ticket is taken from the receipt tab: the book code of the Combo4 entry, the number
    // shown in Combo5, and its 票据.ID from Combo5's item data; requestId stays 0.
    const Settlement::IssuedTicket ticket{Settlement::BookCodeOfEntry(screen_->Combo4->currentText()),
                                          screen_->Combo5->currentText(),
                                          screen_->Combo5->currentData().toLongLong()};
    const SettlementStepsStore::InvoiceRecording r = RecordingOf(ticket);
    auto outcome = SettlementStepsStore::Outcome::Done;
    Ledger::Result held;
    {
        WaitCursor wait;
        if (!Trap([&] { outcome = SettlementStepsStore::recordInvoice(DbConnection(), r, &held); }, ReportNumberBlank))
            return false;
    }
    if (Refused(int(outcome), held))
        return false;
    TellReleased(r.released);
    IssuedTicket = ticket;
    // Once the number is recorded it is dropped from the free numbers, and the collection grid is
    // cut back to its header row.
    screen_->Combo5->removeItem(screen_->Combo5->currentIndex());
    screen_->MSFlexGrid2->setRows(1);
    return true;
}

bool frm结账步骤::票据打印()
{
    TaxPrintHandOff handOff = Settlement::MakeHandOff(screen_->Text6->text(), SheetLines());
    handOff.office = Offices::code(screen_->Combo1);
    handOff.registrationId = clearing_.registrationId;
    // The months the invoice collects, held by its print while it runs, and
    // as they were read for the classification: one another desk invoiced
    // or collected since refuses the print before anything is typed.
    handOff.months = Untied(Settlement::补收);
    // Only months found in the read snapshot carry their read state to the print.
    for (const qint64 id : handOff.months)
        if (clearing_.read.contains(id))
            handOff.monthsRead << clearing_.read.value(id);
    const TicketHandBack back = TaxPrint::run(this, handOff);
    const std::optional<Settlement::IssuedTicket> ticket = Settlement::ParseHandBack(back);
    // InvoiceConfirmed records whether the print dialog handed a ticket back; it is cleared again
    // below if the recording fails.
    InvoiceConfirmed = ticket.has_value();
    if (!ticket)
        return false;
    IssuedTicket = *ticket;
    return 票据最终处理();
}

bool frm结账步骤::票据最终处理()
{
    const SettlementStepsStore::InvoiceRecording r = RecordingOf(IssuedTicket);
    auto outcome = SettlementStepsStore::Outcome::Done;
    Ledger::Result held;
    QString unrecorded;
    bool recorded = false;
    {
        WaitCursor wait;
        recorded = Trap([&] { outcome = SettlementStepsStore::recordInvoice(DbConnection(), r, &held, &unrecorded); },
                        ReportNumberBlank);
    }
    // A trapped error and a refused outcome both count as not recorded.
    recorded = recorded && !Refused(int(outcome), held);
    if (!recorded) {
        // The printed invoice is not recorded: it is set aside, its number
        // recorded as misprinted while still free; print again (or close).
        InvoiceConfirmed = false;
        bool voided = false;
        // Voiding is tried even after a failure; its own failure is reported by Trap and only
        // shortens the message.
        Trap([&] {
            voided = SettlementStepsStore::voidMisprinted(DbConnection(), IssuedTicket, Clock::today(), LoginState.UserCode,
                                                          unrecorded);
        }, ReportNumberBlank);
        const QString text = QStringLiteral("已打印的发票（票据簿%1，票号%2）未能记录，请将该张发票作废留存")
                                 .arg(IssuedTicket.book.trimmed(), IssuedTicket.number.trimmed());
        MsgBox::show(voided ? text + QStringLiteral("；该票号已登记为打印作废") : text, MsgBox::OKOnly, MsgBox::Information);
        return false;
    }
    TellReleased(r.released);
    screen_->MSFlexGrid2->setRows(1);
    return true;
}

bool frm结账步骤::保存报销单()
{
    RefundVoucher::Request r;
    // Voucher lines with an empty 摘要 are passed over. A filled line whose 借方金额 does not parse
    // stops the whole step before anything is saved.
    for (int i = 0; i < Settlement::MaxRefundLines; ++i) {
        if (screen_->Text1[i]->text().isEmpty())
            continue;
        const std::optional<Decimal> amount = Decimal::parse(screen_->Text5[i]->text().trimmed());
        if (!amount) {
            ReportNumberBlank(Err::TypeMismatch());
            return false;
        }
        // The item name comes from Text1's Tag, as the screen set it.
        r.lines << RefundVoucher::Line{screen_->Text1[i]->text(), screen_->Text3[i]->text(), Ui::tag(screen_->Text1[i]), *amount};
    }
    r.refundedMonths = Untied(Settlement::退款);
    r.registrationId = clearing_.registrationId;
    r.budget = screen_->Option1[0]->isChecked();
    r.preparer = screen_->Combo9->currentText();
    r.claimant = screen_->Combo10->currentText();
    r.userCode = LoginState.UserCode;
    r.deptCode = LoginState.DeptCode;
    r.deptName = LoginState.DeptName;
    r.deptCategoryCode = LoginState.DeptCategoryCode;
    r.deptCategoryName = LoginState.DeptCategoryName;
    RefundVoucher::Created c;
    if (!Trap([&] { c = RefundVoucher::Save(DbConnection(), r); }, ReportNumberBlank))
        return false;
    if (c.refused) {
        MsgBox::show(c.refused->text(), MsgBox::OKOnly, MsgBox::Information);
        return false;
    }
    // The saved voucher's id is kept on the voucher label's Tag.
    Ui::setTag(Label1[1], QString::number(c.id));
    if (!c.message.isEmpty())
        MsgBox::show(c.message);
    return true;
}

bool frm结账步骤::清帐处理()
{
    // The clearing carries the ticket of the invoice step; when no invoice step succeeded, it
    // carries IssuedTicket as it stands.
    SettlementStepsStore::Clearing c = clearing_;
    c.ticket = IssuedTicket;
    c.today = Clock::today();
    c.now = Clock::now();
    auto outcome = SettlementStepsStore::Outcome::Done;
    QList<Ledger::TicketRef> voided;
    Ledger::Result held;
    {
        WaitCursor wait;
        if (!Trap([&] { outcome = SettlementStepsStore::clear(DbConnection(), c, &voided, &held); }, ReportNumberBlank))
            return false;
    }
    if (Refused(int(outcome), held))
        return false;
    // completed_ lets the window's box or Esc close the dialog after the clearing, even though 取消
    // stays disabled.
    completed_ = true;
    // Each pre-issued ticket voided by the clearing is told separately, so the operator can
    // recover it.
    for (const Ledger::TicketRef& t : voided)
        MsgBox::show(QStringLiteral("预开票据%1（票据簿%2）所开月份已结账调整，未曾收款，该票据已作废，请收回该票据")
                         .arg(t.number.trimmed(), t.book.trimmed()),
                     MsgBox::OKOnly, MsgBox::Information);
    return true;
}
