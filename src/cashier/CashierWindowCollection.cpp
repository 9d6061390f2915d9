// The cashier window's collection: opening the panel, its staff and methods,
// and recording the collection on either road.
#include "cashier/Cashier.h"
#include "cashier/CollectionRoad.h"
#include "cashier/QrPaymentPanel.h"
#include "cashier/ScanPayment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/Months.h"
#include "invoicing/VatInvoicePrint.h"
#include "ledger/LedgerTexts.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "shell/Departments.h"
#include "shell/LoginState.h"
#include "shell/PaymentMethods.h"
#include "cashier/CashierWindowLook.h"
#include "cashier/WebStore.h"
#include "whitelist/WhitelistClient.h"

using Cashier::RowState;

using namespace CashierWindow;

void frm停车费收费::Command2_Click()
{
    // While the roads are exchanging, the click is ignored and no panel opens.
    if (roads_->exchanging())
        return;
    // Text2 holds the total of the ticked months. A total of zero means nothing is ticked, so the
    // operator is asked to choose records and the panel stays closed.
    const Decimal total = Decimal::val(Text2->text());
    if (total.isZero()) {
        MsgBox::show(QStringLiteral("请选择要收费的记录"));
        return;
    }
    Picture4->ShowDatesToday();
    // The sheet's own start rule judges this total against the rows. Any text it returns is shown
    // as is, and the panel is not opened.
    const QString refusal = Cashier::CollectionSheet::StartRefusal(total, sheet_.rows);
    if (!refusal.isEmpty()) {
        MsgBox::show(refusal);
        return;
    }
    Picture4->Open();
}

void frm停车费收费::Command22_Click()
{
    // The settings handler is optional. The fee item settings are reread either way, so codes
    // changed there reach the lines below.
    if (openInvoicingSettings)
        openInvoicingSettings(this);
    收费项目设置刷新();
    // Existing lines take the new codes; their rate and amounts stay.
    for (int i = 0; i < sheet_.lines.count(); ++i) {
        // Each line looks up its rate by its own fee item code. sheet_.current is left holding the
        // last line's rate once the loop ends.
        sheet_.current = Cashier::查找当前税率(sheet_.taxes, sheet_.lines.lines[i].收费项目代号);
        // 增值税计算 takes the line's position counted from one, so line i of the list is passed as i +
        // 1.
        sheet_.lines.增值税计算(i + 1, sheet_.current);
    }
    Picture4->ShowLineCodes(sheet_.lines.lines);
}

void frm停车费收费::收费人员刷新()
{
    // The staff of the login department are listed, and the operator's own name is handed along
    // with them.
    Picture4->ListStaff(Departments::staff(DbConnection(), LoginState.DeptCode), LoginState.UserName);
}

void frm停车费收费::LoadPaymentMethods() { Picture4->ListMethods(PaymentMethods::all(DbConnection())); }

void frm停车费收费::ResetCollectionChoices() { Picture4->ResetChoices(); }

void frm停车费收费::Combo3_Click() { ApplyWalletRule(); }

void frm停车费收费::ApplyWalletRule()
{
    const QString method = Picture4->Combo3->currentText();
    // A method counts as a wallet when its text contains 支付宝 or 微信. For example, "微信扫码" is a
    // wallet and "现金" is not.
    const bool wallet = method.contains(QStringLiteral("支付宝")) || method.contains(QStringLiteral("微信"));
    // A payment taken by scan is recorded with the collection button.
    const bool online = wallet && roads_->scan().offered() && !roads_->scan().paid();
    Picture4->OfferOnlineRoad(online);
}

namespace {

// The text of a collection refused by the ledger or the registration.
QString RefusalText(const CashierStore::RecordResult& r)
{
    // A settled or cancelled registration has its own text, and it is checked before any ledger
    // refusal.
    if (r.outcome == CashierStore::Recorded::AccountClosed)
        return LedgerTexts::AccountClosed;
    // For a month held by a request, the holding request is read so the refusal can name it. If
    // the read fails or finds no holder, the ledger's own text is used.
    if (r.ledger && r.ledger->why == Ledger::Why::Held) {
        OutsideRequests::Entry holder;
        Trap([&] { holder = OutsideRequests::read(DbConnection(), r.ledger->request); }, ReportDescriptionInfo);
        if (holder.id != 0)
            return Cashier::RequestReconciliation::heldRefusal(r.ledger->month, holder, OutsideRequests::serverNow(DbConnection()));
    }
    return r.refusal;
}

} // namespace

void frm停车费收费::CollectionRefused(const CashierStore::RecordResult& r)
{
    // A month held by a request of this window that can be settled now is
    // settled here and then; any other refusal is said.
    if (r.ledger && r.ledger->why == Ledger::Why::Held)
        roads_->requests().held(*r.ledger);
    else
        MsgBox::show(RefusalText(r), MsgBox::OKOnly, MsgBox::Information);
    // Either way the lines are cleared and the months relisted, so the sheet shows the database as
    // it now stands.
    ClearLines();
    RelistSelected();
}

// ---- the collection ----

void frm停车费收费::Command12_Click()
{
    // The scan held here was collected meanwhile at another desk: said, and
    // this panel freed; nothing is recorded twice.
    if (roads_->scan().paid() && !roads_->scan().stillUnrecorded()) {
        // The order is read first so that the message shown after the roads start anew can name
        // it.
        const QString order = roads_->scan().order();
        Picture4->hide();
        roads_->StartNewCollection();
        roads_->CollectionRecorded();
        MsgBox::show(Cashier::ScanCollectedElsewhere.arg(order), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    // The facts the road is chosen from are all read from the panel here, and none of them is
    // checked again below.
    Cashier::CollectionFacts facts;
    facts.ownTickets = sheet_.preIssuedTicked();
    facts.lineTotal = Decimal::val(Picture4->Totals().合计);
    facts.preIssue = Picture4->Check2->isChecked();
    facts.methodChosen = Picture4->Combo3->currentIndex() >= 0;
    // The first of the Option2 buttons marks an electronic invoice.
    facts.electronic = Picture4->Option2[0]->isChecked();
    facts.noPrint = Picture4->Check6->isChecked();
    // If the closed-period query fails, the failure is reported and the click ends with nothing
    // recorded.
    if (!Trap([&] { facts.periodClosed = Departments::periodClosed(DbConnection(), LoginState.DeptCode, Picture4->DTPicker1->date()); },
              ReportDescriptionInfo))
        return;
    // Every road except Print ends the click inside the switch. Only the printed road goes on to
    // the checks below.
    const Cashier::CollectionRoad road = Cashier::ChooseCollectionRoad(facts);
    switch (road.kind) {
    case Cashier::CollectionRoad::Refused:
        MsgBox::show(road.refusal, road.buttons, MsgBox::Information);
        return;
    case Cashier::CollectionRoad::OwnTickets:
        RecordOnOwnTickets();
        return;
    case Cashier::CollectionRoad::EInvoice:
        // The e-invoice handler may be absent. The collection counts as recorded only when the
        // handler returns true.
        if (电子发票处理 && 电子发票处理()) {
            roads_->CollectionRecorded();
            EndCollection();
        }
        return;
    case Cashier::CollectionRoad::NoPrint:
        RecordWithoutPrinting();
        return;
    case Cashier::CollectionRoad::Print:
        break;
    }
    // A month held by a request cannot be invoiced: said (or that request
    // settled here) before anything is printed.
    if (!TickedMonthsFree())
        return;
    // Answering no ends the collection: the panel hides, and the whitelist panel may open.
    if (MsgBox::show(QStringLiteral("是否要开始打印票据？"), MsgBox::YesNo, MsgBox::Information) != MsgBox::Yes) {
        EndCollection();
        return;
    }
    if (PrintCashierInvoice()) {
        roads_->CollectionRecorded();
        EndCollection();
    }
}

bool frm停车费收费::TickedMonthsFree()
{
    // Only ticked rows are checked. The first month found held stops the loop, so at most one
    // request is dealt with per click.
    for (const Cashier::ReceivableRow& row : sheet_.rows) {
        if (row.state != RowState::Ticked)
            continue;
        qint64 holder = 0;
        // A failed lookup also returns false, so nothing is printed on a database error.
        if (!Trap([&] { holder = OutsideRequests::holderOfMonth(DbConnection(), row.r.zjId); }, ReportDescriptionInfo))
            return false;
        if (holder == 0)
            continue;
        Ledger::Refusal refusal{row.r.zjId, row.r.month, Ledger::Why::Held, holder};
        // When the held request could be settled here, a new collection is started. Either way
        // false is returned and this click prints nothing.
        if (roads_->requests().held(refusal))
            roads_->StartNewCollection();
        return false;
    }
    return true;
}

void frm停车费收费::RecordWithoutPrinting()
{
    if (MsgBox::show(QStringLiteral("确定无需打印发票？"), MsgBox::YesNo) != MsgBox::Yes)
        return;
    const int kind = Picture4->TicketKind();
    // A department format makes its number while recording, so only the other kinds need a number
    // chosen in Combo8.
    if (kind != Cashier::DepartmentFormat && Picture4->Combo8->currentIndex() < 0) {
        MsgBox::show(QStringLiteral("请选择票据"), MsgBox::YesNo, MsgBox::Information);
        return;
    }
    // This is empty when the months do not match the lines (the refusal is already shown) or when
    // there are no lines.
    const std::optional<Cashier::Pairing> pairing = PairTicked();
    if (!pairing)
        return;

    CashierStore::Collection c = CollectionOfScreen(*pairing);
    c.kind = kind;
    // For a department format the book field carries the type code and the number stays empty. For
    // a drawn book it carries the trimmed book code and the chosen number.
    c.book = kind == Cashier::DepartmentFormat ? Picture4->TypeCode() : Picture4->BookCode().trimmed();
    c.number = kind == Cashier::DepartmentFormat ? QString() : Picture4->Combo8->currentText();

    CashierStore::RecordResult result;
    if (!Trap([&] { result = CashierStore::recordCollection(DbConnection(), c); }, ReportDescriptionInfo))
        return;
    if (result.outcome == CashierStore::Recorded::TicketTaken) {
        MsgBox::show(QStringLiteral("票据") + result.number + QStringLiteral("已被使用，请另选票据"), MsgBox::OKOnly,
                     MsgBox::Information);
        // A chosen number taken at another desk is dropped by relisting the free numbers. A
        // department number is made afresh at the next recording.
        if (kind != Cashier::DepartmentFormat)
            LoadTicketNumbers();
        return;
    }
    // A month refused says which and why: collected meanwhile, or held by
    // an outside request whose outcome is not known, named.
    if (result.outcome != CashierStore::Recorded::Done) {
        CollectionRefused(result);
        return;
    }

    // The number used leaves the list; a department number was made for
    // this ticket alone.
    if (kind == Cashier::DepartmentFormat)
        Picture4->ShowDepartmentBook(result.book);
    else
        Picture4->DropChosenNumber();
    // The success message is shown, the lines and total are cleared, the months relisted and the
    // panel closed.
    RecordedWithoutPrint();
}

void frm停车费收费::RecordedWithoutPrint()
{
    MsgBox::show(QStringLiteral("收款记录处理完成！"), MsgBox::OKOnly, MsgBox::Information);
    // The lines go, and their totals with them.
    ClearLines();
    // With the total back at "0", Command2 refuses to reopen the panel until months are ticked
    // again.
    Text2->setText(QStringLiteral("0"));
    RelistSelected();
    roads_->CollectionRecorded();
    EndCollection();
}

void frm停车费收费::RecordOnOwnTickets()
{
    // The empty pairing gives no months and no lines. The pre-issued months travel in c.ownTicket,
    // which CollectionOfScreen fills from the ticked rows.
    const CashierStore::Collection c = CollectionOfScreen(Cashier::Pairing{});
    CashierStore::RecordResult result;
    if (!Trap([&] { result = CashierStore::recordOnOwnTickets(DbConnection(), c); }, ReportDescriptionInfo))
        return;
    if (result.outcome != CashierStore::Recorded::Done) {
        CollectionRefused(result);
        return;
    }
    RecordedWithoutPrint();
}

std::optional<Cashier::Pairing> frm停车费收费::PairTicked()
{
    QList<Cashier::TickedMonth> ticked;
    for (int i = 0; i < sheet_.rows.size(); ++i) {
        const Cashier::ReceivableRow& row = sheet_.rows[i];
        // Pre-issued months are left out of the pairing because they are collected on their own
        // tickets. Each month carries its row position counted from one and its amount rounded to
        // two decimals.
        if (row.state == RowState::Ticked && !row.r.preIssued())
            ticked << Cashier::TickedMonth{i + 1, row.r.zjId, row.r.item, row.r.amount.rounded(2)};
    }
    Cashier::Pairing pairing = Cashier::PairMonths(ticked, sheet_.lines);
    if (!pairing.ok()) {
        MsgBox::show(pairing.refusal);
        return std::nullopt;
    }
    // A pairing over no lines returns empty without a message.
    if (sheet_.lines.count() == 0)
        return std::nullopt;
    return pairing;
}

CashierStore::Collection frm停车费收费::CollectionOfScreen(const Cashier::Pairing& pairing) const
{
    // The panel supplies the ticket, buyer and amount fields, and the rest is filled from the
    // login and the sheet.
    CashierStore::Collection c = Picture4->EnteredCollection();
    c.deptCode = LoginState.DeptCode;
    c.officeCode = officeCode();
    // With no registration shown, djId stays 0.
    c.djId = shown_ ? shown_->r.登记ID : 0;
    c.today = Clock::today();
    c.userName = LoginState.UserName;
    c.lines = sheet_.lines.lines;
    c.months = pairing.months();
    for (const Cashier::ReceivableRow& row : sheet_.rows)
        if (row.state == RowState::Ticked) {
            // Every ticked month is listed at its sheet amount, pre-issued ones included, so the
            // recording can refuse a month that now bills another amount.
            c.listed.insert(row.r.zjId, row.r.amount);
            if (row.r.preIssued())
                c.ownTicket << Ledger::OnOwnTicket{{row.r.zjId, row.r.amount}, {row.r.ticketBook, row.r.ticket}};
        }
    // The scan order goes only with a paid scan. An offered but unpaid scan leaves scanOrder
    // empty.
    if (roads_->scan().paid())
        c.scanOrder = roads_->scan().order();
    return c;
}

// ---- the printed road ----

bool frm停车费收费::PrintCashierInvoice()
{
    if (Picture4->Combo4->currentIndex() < 0) {
        MsgBox::show(QStringLiteral("请选择票据类型"));
        return false;
    }
    const int kind = Picture4->TicketKind();
    // These kinds cannot be printed through the VAT dialog, and the operator is told so. Any other
    // kind that is not numbered returns false without a message.
    if (kind == Cashier::DepartmentFormat || kind == Cashier::DrawnFormat || kind == Cashier::UnnumberedType) {
        MsgBox::show(Picture4->Combo4->currentText() + QStringLiteral("这个票据类型无法打印，请另选票据类型"));
        return false;
    }
    if (kind != Cashier::NumberedType)
        return false;
    // The months must match the lines before anything is printed.
    const std::optional<Cashier::Pairing> pairing = PairTicked();
    if (!pairing)
        return false;

    frm增值税发票打印 dialog(this);
    // The books rule first: start-up chooses the saved type and lists its books.
    const QString dept = LoginState.DeptCode;
    dialog.BooksOf = [dept](const QString& type) { return CashierStore::ticketBooks(DbConnection(), dept, type); };
    dialog.Form_Load();
    FillVatDialog(dialog);
    Ui::setTag(&dialog, QStringLiteral("前台收款"));
    // The dialog hands its result back through this button's tag, which is read after the dialog
    // closes.
    QPushButton* handBack = Picture4->Command16;
    dialog.HandBackSlot = handBack;
    // The payment journaled with each file, so that it is never invoiced twice.
    dialog.Payment.registrationId = shown_ ? shown_->r.登记ID : 0;
    for (const auto& [zjId, share] : pairing->months())
        dialog.Payment.months << zjId;
    const CashierStore::Collection entered = Picture4->EnteredCollection();
    dialog.Payment.payer = entered.payer;
    dialog.Payment.amount = entered.total;
    // The months are checked by the collection's own transitions as the file
    // is journaled, before it goes out.
    WebStore::EInvoiceRecord check;
    check.c = CollectionOfScreen(*pairing);
    // The check is built from the screen now and captured by value, so the months checked are
    // those ticked when printing began.
    dialog.CheckMonths = [check] { return WebStore::checkInvoiceMonths(DbConnection(), check); };
    // The tags of these controls are emptied before the dialog shows, so no earlier text is
    // mistaken for this dialog's result.
    for (QObject* o : {static_cast<QObject*>(Picture4->Combo5), static_cast<QObject*>(Picture4->Combo8),
                       static_cast<QObject*>(Picture4->Combo4), static_cast<QObject*>(handBack)})
        Ui::setTag(o, QString());

    ShowVatDialog(dialog);

    // TicketHandBack: "book,number,ID,requestID" (the file's journal row),
    // or "book,number,ID" for a file without one; anything else is a cancel.
    const QStringList ref = Ui::tag(handBack).split(QLatin1Char(','));
    // The tag is cleared so that a later print cannot read this result again.
    Ui::setTag(handBack, QString());
    if (ref.size() != 3 && ref.size() != 4)
        return false;
    bool idOk = false, requestOk = true;
    const qint64 id = ref[2].toLongLong(&idOk);
    const qint64 requestId = ref.size() == 4 ? ref[3].toLongLong(&requestOk) : 0;
    // For example, "B1,00012,345" gives ID 345 and request 0, while "B1,00012,345,-1" and
    // ",00012,345" count as a cancel.
    if (ref[0].isEmpty() || ref[1].isEmpty() || !idOk || !requestOk || requestId < 0)
        return false;
    return 票据最终处理({ref[0], ref[1], id, requestId}, *pairing);
}

void frm停车费收费::FillVatDialog(frm增值税发票打印& dialog) const
{
    dialog.Label1[0]->setText(QStringLiteral("发票类型：") + Picture4->Combo4->currentText());
    // The buyer grid is tagged with the text of the tree's Combo9.
    Ui::setTag(dialog.MSFlexGrid2, tree_->Combo9->currentText());
    const FlexGrid* lines = Picture4->MSFlexGrid3;
    dialog.MSFlexGrid1->setRows(lines->Rows());
    // from maps dialog columns 0 to 8 onto the panel's line columns. Only column 1, the summary,
    // passes through 规格型号处理.
    const int from[] = {LItem, LSummary, LUnit, LQty, LNetPrice, LNetAmount, LRate, LTax, LSKDH};
    // Row 0 is the header, so copying starts at row 1 and keeps the panel's row count.
    for (int r = 1; r < lines->Rows(); ++r)
        for (int c = 0; c < 9; ++c) {
            const QString cell = lines->TextMatrix(r, from[c]);
            dialog.MSFlexGrid1->setTextMatrix(r, c, c == 1 ? Cashier::规格型号处理(cell) : cell);
        }
    const CashierStore::Collection entered = Picture4->EnteredCollection();
    const QString buyer[] = {entered.payer, entered.taxNumber, entered.address, entered.account, entered.remark};
    // The five buyer fields fill rows 1 to 5 of column 1.
    for (int i = 0; i < 5; ++i)
        dialog.MSFlexGrid2->setTextMatrix(i + 1, 1, buyer[i]);
    const Cashier::LineTotals totals = Picture4->Totals();
    dialog.Label1[2]->setText(QStringLiteral("价税合计：") + totals.合计 + QStringLiteral("元     税额：") + totals.合计税额 +
                              QStringLiteral("元"));
}

bool frm停车费收费::票据最终处理(const PrintedTicket& printed, const Cashier::Pairing& pairing)
{
    CashierStore::Collection c = CollectionOfScreen(pairing);
    c.kind = Cashier::NumberedType;
    c.book = printed.book;
    c.number = printed.number;
    c.printed = true;
    c.ticketId = printed.ticketId;
    c.requestId = printed.requestId;
    c.userCode = LoginState.UserCode;
    c.now = Clock::now();
    const QString& number = printed.number;
    CashierStore::RecordResult result;
    if (!Trap([&] { result = CashierStore::recordCollection(DbConnection(), c); }, ReportDescriptionInfo))
        return false;
    // The invoice has already gone out by now, so every refusal below asks the operator to void
    // it.
    const QString voidHint = QStringLiteral("收费处理失败。如已经打印好发票，请把该票据做作废处理");
    if (result.outcome == CashierStore::Recorded::TicketTaken) {
        MsgBox::show(QStringLiteral("票据") + number + QStringLiteral("已被使用，") + voidHint, MsgBox::OKOnly,
                     MsgBox::Information);
        return false;
    }
    // A month held by a request is not reported as collected elsewhere. It falls to the general
    // branch, where RefusalText names the holder.
    const bool held = result.ledger && result.ledger->why == Ledger::Why::Held;
    if (result.outcome == CashierStore::Recorded::MonthTaken && !held) {
        MsgBox::show(QStringLiteral("所选月份已在其他收费点收款，") + voidHint, MsgBox::OKOnly, MsgBox::Information);
        ClearLines();
        RelistSelected();
        return false;
    }
    if (result.outcome != CashierStore::Recorded::Done) {
        MsgBox::show(RefusalText(result) + QStringLiteral("。") + voidHint, MsgBox::OKOnly, MsgBox::Information);
        ClearLines();
        RelistSelected();
        return false;
    }
    // The lines and their totals go before the months are listed again;
    // the search box keeps its text.
    ClearLines();
    RelistSelected();
    return true;
}

void frm停车费收费::RelistSelected()
{
    if (!shown_)
        return;
    // The refresh works on a copy of the shown registration taken before 应收列表 runs.
    const ShownRegistration shown = *shown_;
    Trap([&] { 应收列表(shown.r.登记ID, shown.office, shown.garage, shown.r.车位编号); }, ReportDescriptionInfo);
}

void frm停车费收费::EndCollection()
{
    Picture4->hide();
    // The whitelist panel opens only for a garage whose interface note is not empty.
    if (GarageInterfaceNote.isEmpty())
        return;
    OpenWhitelistPanel();
}
