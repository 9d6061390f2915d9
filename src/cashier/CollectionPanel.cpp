/*
 * Builds the floating collection panel and keeps its controls consistent with one another: the
 * ticket type, book and number, the invoice lines and their totals, the payer fields, the staff
 * and the payment method. The window fills it through ListTypes, ListBooks, ListNumbers,
 * ShowLines, ListStaff and ListMethods. The panel asks the window for books and numbers by
 * emitting BooksWanted and NumbersWanted. Whether a ticket is in hand (Check6) decides which book,
 * number and date controls are enabled, and choosing the electronic invoice unticks both that and
 * pre-issue. What the operator entered is read back as a Collection or an EInvoiceRequest.
 * preIssueHeld_ remembers that a scan payment disabled pre-issue, so that it can be given back.
 */
#include "cashier/CollectionPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "cashier/CashierWindowLook.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/PanelDrag.h"

using namespace CashierWindow;

namespace {

// The last method whose name holds "现金"; -1 when none does.
int CashMethod(const QComboBox* box)
{
    // The loop never breaks, so a later match wins: for items 现金, 微信, 现金券 the result is 2.
    int cash = -1;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains(QStringLiteral("现金")))
            cash = i;
    return cash;
}

} // namespace

CollectionPanel::CollectionPanel(QWidget* screen) : QFrame(screen)
{
    Ui::makePanel(this, QStringLiteral("Picture4"), 1560, 720, 13200, 8400, Ui::PanelBorder::Raised);
    Ui::makeDraggable(this);
    // All controls are built before any connect below, so every handler's widgets exist.
    BuildTicketChoice();
    BuildLines();
    BuildPayerFields();
    BuildStaffAndMethod();

    // Closing only hides the panel; its controls keep what they hold for the next Open.
    connect(Image4, &CloseBox::clicked, this, &QWidget::hide);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &CollectionPanel::TypeChanged);
    connect(Check6, &QCheckBox::toggled, this, &CollectionPanel::Check6_Click);
    // Only the button turned on calls Option2_Click, so switching between paper and electronic
    // runs it once, not again for the button turned off.
    for (int i = 0; i < 2; ++i)
        connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option2_Click(i);
        });
    connect(Combo5, &QComboBox::currentIndexChanged, this, &CollectionPanel::Combo5_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &CollectionPanel::MethodChanged);
    connect(Command12, &QPushButton::clicked, this, &CollectionPanel::ConfirmClicked);
    connect(Command16, &QPushButton::clicked, this, &CollectionPanel::OnlineClicked);
    connect(Command22, &QPushButton::clicked, this, &CollectionPanel::SettingsClicked);
}

// The ticket type, its flags and the paper or electronic choice; the book
// and the number.
void CollectionPanel::BuildTicketChoice()
{
    Image4 = Ui::closeBox(this, QStringLiteral("Image4"), 12810, 45, 300);
    Ui::fieldLabel(this, QStringLiteral("票据类型"), 120, 210, 1020);
    Combo4 = Ui::make<QComboBox>(this, QStringLiteral("Combo4"), {}, 1200, 180, 3300, 330);
    Check6 = Ui::make<QCheckBox>(this, QStringLiteral("Check6"), QStringLiteral("无需打印票据"), 4680, 195, 1800, 330);
    Check2 = Ui::make<QCheckBox>(this, QStringLiteral("Check2"), QStringLiteral(" 预开票据"), 6540, 195, 1500, 330);
    // Index 1 is paper and index 0 is electronic, the order Option2_Click tests.
    Option2[1] = Ui::make<QRadioButton>(this, Ui::indexed(QStringLiteral("Option2"), 1), QStringLiteral("纸质发票"), 8160, 195, 1440, 330);
    Option2[0] = Ui::make<QRadioButton>(this, Ui::indexed(QStringLiteral("Option2"), 0), QStringLiteral("电子发票"), 9660, 195, 1440, 330);
    Label1_18 = Ui::fieldLabel(this, Ui::indexed(QStringLiteral("Label1"), 18), QStringLiteral("票据簿"), 120, 630, 1020);
    Combo5 = Ui::make<QComboBox>(this, QStringLiteral("Combo5"), {}, 1200, 600, 3300, 330);
    Label1_19 = Ui::fieldLabel(this, Ui::indexed(QStringLiteral("Label1"), 19), QStringLiteral("票据"), 4560, 630, 600);
    Combo8 = Ui::make<QComboBox>(this, QStringLiteral("Combo8"), {}, 5220, 600, 2100, 330);
    TypeNote = Ui::label(this, QStringLiteral("TypeNote"), {}, 7440, 630, 5640);
    TypeNote->hide();

    // The ticket choice as it opens: nothing in hand, paper.
    Label1_18->setEnabled(false);
    Label1_19->setEnabled(false);
    Combo5->setEnabled(false);
    Combo8->setEnabled(false);
    Option2[1]->setChecked(true);
    // Both invoice kinds stay disabled, with paper ticked, until OfferEInvoice enables them.
    Option2[0]->setEnabled(false);
    Option2[1]->setEnabled(false);
}

// The invoice lines and their totals.
void CollectionPanel::BuildLines()
{
    MSFlexGrid3 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid3"), {}, 120, 1050, 12960, 2700);
    // The three totals sit 2700 apart: Text1_1 holds 合计, Text1_2 holds 合计收入 and Text1_3 holds
    // 合计税额. They are read-only and are set only through ShowTotals and ShowNewTicketTotal.
    const char16_t* totals[] = {u"合计", u"合计收入", u"合计税额"};
    QLineEdit** boxes[] = {&Text1_1, &Text1_2, &Text1_3};
    for (int i = 0; i < 3; ++i) {
        Ui::fieldLabel(this, QString::fromUtf16(totals[i]), 5100 + i * 2700, 3870, 1020);
        QLineEdit* box = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text1"), i + 1), QStringLiteral("0.00"),
                                             6180 + i * 2700, 3840, 1500, 345);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *boxes[i] = box;
    }
}

// The payer and buyer, and the e-invoice's telephone and mail address.
void CollectionPanel::BuildPayerFields()
{
    const char16_t* payer[] = {u"付款人", u"税   号", u"地   址", u"账   号", u"备注"};
    // Each row is {x, y, width} of the box's row; its label sits at x, 30 lower, and its box 1080
    // to the right. The remark alone spans the full width.
    const double payerPos[][3] = {{120, 4380, 5220}, {6600, 4380, 5220}, {120, 4830, 5220}, {6600, 4830, 5220}, {120, 5280, 11700}};
    for (int i = 0; i < 5; ++i) {
        Ui::fieldLabel(this, QString::fromUtf16(payer[i]), payerPos[i][0], payerPos[i][1] + 30, 1020);
        Text5[i] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text5"), i), {}, payerPos[i][0] + 1080,
                                       payerPos[i][1], payerPos[i][2], 345);
    }
    Ui::fieldLabel(this, QStringLiteral("移动电话"), 120, 5760, 1020);
    Text6[0] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text6"), 0), {}, 1200, 5730, 2400, 345);
    Ui::fieldLabel(this, QStringLiteral("邮箱地址"), 3720, 5760, 1020);
    Text6[1] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text6"), 1), {}, 4800, 5730, 3000, 345);
}

// The dates, the staff, the method and the buttons.
void CollectionPanel::BuildStaffAndMethod()
{
    Ui::fieldLabel(this, QStringLiteral("收款日期"), 120, 6240, 1020);
    DTPicker1 = Ui::datePicker(this, QStringLiteral("DTPicker1"), 1200, 6210, 1800, 345);
    Ui::fieldLabel(this, QStringLiteral("开票日期"), 3120, 6240, 1020);
    DTPicker2 = Ui::datePicker(this, QStringLiteral("DTPicker2"), 4200, 6210, 1800, 345);
    // The dates stay at today and cannot be changed until a ticket in hand is ticked in
    // Check6_Click.
    for (QDateEdit* d : {DTPicker1, DTPicker2})
        d->setEnabled(false);
    Ui::fieldLabel(this, QStringLiteral("开票人"), 6120, 6240, 1020);
    Combo6 = Ui::make<QComboBox>(this, QStringLiteral("Combo6"), {}, 7200, 6210, 1800, 330);
    Ui::fieldLabel(this, QStringLiteral("收款人"), 9120, 6240, 1020);
    Combo7 = Ui::make<QComboBox>(this, QStringLiteral("Combo7"), {}, 10200, 6210, 1800, 330);
    Ui::fieldLabel(this, QStringLiteral("收款方式"), 120, 6720, 1020);
    Combo3 = Ui::make<QComboBox>(this, QStringLiteral("Combo3"), {}, 1200, 6690, 2400, 330);

    Command22 = Ui::make<QPushButton>(this, QStringLiteral("Command22"), QStringLiteral("开票项目设置"), 120, 7440, 2100, 510);
    Command16 = Ui::make<QPushButton>(this, QStringLiteral("Command16"), QStringLiteral("线上收款"), 7560, 7440, 1800, 510);
    Command12 = Ui::make<QPushButton>(this, QStringLiteral("Command12"), QStringLiteral("收款确定及发票处理"), 9540, 7440, 3360, 510);
}

void CollectionPanel::Prepare()
{
    PrepareGrid(MSFlexGrid3, kFormatLines, kWidthsLines, LCount);
    // The header's marker cell is black; each line row's marker cell turns red in ShowLines.
    MSFlexGrid3->setCellBackColor(0, LMarker, Colours::toColor(Colours::Black));
    ShowDatesToday();
}

void CollectionPanel::Open()
{
    show();
    raise();
}

void CollectionPanel::ShowDatesToday()
{
    DTPicker1->setDate(Clock::today());
    DTPicker2->setDate(Clock::today());
}

// ---- the ticket choice ----

void CollectionPanel::ListTypes(const QList<Cashier::TicketEntry>& entries, int chosen)
{
    {
        // Blocking keeps the clear and the refill from firing TypeChanged. Setting -1 while still
        // blocked makes the unblocked setCurrentIndex(chosen) a real change that signals once,
        // even when chosen is 0. When chosen is -1, nothing is signalled.
        const QSignalBlocker block(Combo4);
        Combo4->clear();
        for (const Cashier::TicketEntry& e : entries)
            Combo4->addItem(e.text(), e.kind);
        Combo4->setCurrentIndex(-1);
    }
    Combo4->setCurrentIndex(chosen);
}

void CollectionPanel::ApplyType()
{
    Check6->setEnabled(true);
    const int kind = TicketKind();
    const QString note = Cashier::TypeNote(kind);
    if (!note.isEmpty()) {
        TypeNote->setText(note);
        TypeNote->show();
    }
    // Some kinds never keep the ticket-in-hand tick, whatever the operator set before.
    if (Cashier::UnticksNoPrint(kind))
        Check6->setChecked(false);
    // Without a ticket in hand there is no book or number to pick, so those controls go off and no
    // books are asked for.
    if (!Check6->isChecked()) {
        Label1_18->setEnabled(false);
        Label1_19->setEnabled(false);
        Combo5->setEnabled(false);
        Combo8->setEnabled(false);
        return;
    }
    // Online collection is closed while a ticket in hand is chosen.
    Command16->setEnabled(false);
    Label1_18->setEnabled(true);
    Label1_19->setEnabled(true);
    {
        // The selections are reset without firing Combo5_Click, so no numbers are asked for a book
        // nobody picked.
        const QSignalBlocker b5(Combo5), b8(Combo8);
        Combo5->setCurrentIndex(-1);
        Combo8->setCurrentIndex(-1);
    }
    Combo5->setEnabled(true);
    Combo8->setEnabled(true);
    OfferBooks();
}

void CollectionPanel::OfferBooks()
{
    // Kinds that have books ask the window, which answers through ListBooks; the other kinds are
    // left with both boxes empty.
    if (Cashier::HasBooks(TicketKind())) {
        emit BooksWanted();
        return;
    }
    const QSignalBlocker b5(Combo5), b8(Combo8);
    Combo5->clear();
    Combo8->clear();
}

void CollectionPanel::Check6_Click()
{
    if (Check6->isChecked()) {
        Command16->setEnabled(false);
        // The dates are enabled too, so a ticket in hand can bear dates other than today.
        for (QWidget* w : std::initializer_list<QWidget*>{Label1_18, Label1_19, Combo5, Combo8, DTPicker1, DTPicker2})
            w->setEnabled(true);
        // Books are offered only for a chosen type that is not the no-ticket entry.
        if (Combo4->currentIndex() < 0 || RecordsNoTicket())
            return;
        OfferBooks();
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Label1_18, Label1_19, Combo5, Combo8})
        w->setEnabled(false);
    // A printed ticket and its collection bear the day of the collection.
    DTPicker2->setDate(Clock::today());
    DTPicker1->setDate(Clock::today());
    DTPicker2->setEnabled(false);
    DTPicker1->setEnabled(false);
}

void CollectionPanel::Option2_Click(int index)
{
    // Paper: pre-issue and the ticket-in-hand choice become available again, ticks unchanged.
    if (index == 1) {
        Check2->setEnabled(true);
        Check6->setEnabled(true);
        return;
    }
    // An electronic invoice is never pre-issued nor a ticket in hand.
    Check2->setChecked(false);
    Check6->setChecked(false);
    Check2->setEnabled(false);
    Check6->setEnabled(false);
}

void CollectionPanel::ListBooks(const QStringList& books)
{
    // This is the second blank-separated word of the type text, empty when there is none. For a
    // type text "A B", book "X" is listed as "X B".
    const QString typeName = Combo4->currentText().split(QLatin1Char(' ')).value(1);
    const QSignalBlocker b5(Combo5), b8(Combo8);
    Combo5->clear();
    Combo8->clear();
    for (const QString& book : books)
        Combo5->addItem(book + QLatin1Char(' ') + typeName);
    // No book is left current, so the operator's own pick is what emits NumbersWanted.
    Combo5->setCurrentIndex(-1);
}

void CollectionPanel::Combo5_Click()
{
    if (Combo5->currentIndex() >= 0)
        emit NumbersWanted();
}

void CollectionPanel::ListNumbers(const QList<CashierStore::FreeNumber>& numbers)
{
    Combo8->clear();
    for (const CashierStore::FreeNumber& n : numbers)
        Combo8->addItem(n.number, n.id);
    if (Combo8->count() > 0)
        Combo8->setCurrentIndex(0);
}

void CollectionPanel::ShowDepartmentBook(const QString& book)
{
    const QSignalBlocker b5(Combo5), b8(Combo8);
    Combo5->clear();
    // The department's single book is listed marked 自定义票据 and chosen at once, with no numbers
    // listed.
    Combo5->addItem(book + QStringLiteral(" 自定义票据"));
    Combo5->setCurrentIndex(0);
    Combo8->clear();
}

void CollectionPanel::DropChosenNumber()
{
    // The used number leaves the list, and the next free one, if any, becomes current.
    Combo8->removeItem(Combo8->currentIndex());
    if (Combo8->count() > 0)
        Combo8->setCurrentIndex(0);
}

void CollectionPanel::OfferEInvoice()
{
    Option2[0]->setEnabled(true);
    Option2[1]->setEnabled(true);
}

// Nothing chosen counts as kind 0; otherwise the kind is the item data stored by ListTypes.
int CollectionPanel::TicketKind() const { return Combo4->currentIndex() < 0 ? 0 : Combo4->currentData().toInt(); }

bool CollectionPanel::RecordsNoTicket() const
{
    // The no-ticket entry is the last one, appended after all the others by 票据类型列表.
    return Combo4->count() > 0 && Combo4->currentIndex() == Combo4->count() - 1;
}

QString CollectionPanel::TypeCode() const { return Cashier::CodeBeforeBlank(Combo4->currentText()); }

QString CollectionPanel::BookCode() const { return Cashier::CodeBeforeBlank(Combo5->currentText()); }

// ---- the lines ----

void CollectionPanel::ShowLines(const Cashier::InvoiceLines& invoice)
{
    const QList<Cashier::InvoiceLine>& lines = invoice.lines;
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid3);
        // The grid has a header row plus one row per line, so line i sits on grid row i + 1.
        MSFlexGrid3->setRows(1 + int(lines.size()));
        for (int i = 0; i < lines.size(); ++i) {
            const Cashier::InvoiceLine& l = lines[i];
            const int g = i + 1;
            const QStringList cells = {l.项目, l.摘要, l.单位, QString::number(l.数量), l.单价Text(), l.金额Text(),
                                       l.税率Text(), l.税额Text(), QString(), l.对应科目, l.收费项目代号, l.应税科目,
                                       l.SKDH, l.SKXM, l.不含税单价Text(), l.不含税金额Text()};
            // Cells are taken by column index, so the cell list must follow the grid's column
            // order and hold at least LCount entries.
            for (int c = 0; c < LCount; ++c)
                MSFlexGrid3->setTextMatrix(g, c, cells[c]);
            MSFlexGrid3->setCellBackColor(g, LMarker, kRed);
            MSFlexGrid3->setRowData(g, 1);
        }
        // A line of many months shows them all.
        MSFlexGrid3->widenToText(LSummary);
    }
    ShowTotals(invoice.totals());
}

void CollectionPanel::ShowNoLines()
{
    // Only the header row remains.
    MSFlexGrid3->setRows(1);
    // No line, no totals: the boxes never keep the amounts of lines gone.
    ShowTotals(Cashier::LineTotals{});
}

// Only 合计 is replaced; income and tax keep what they showed.
void CollectionPanel::ShowNewTicketTotal(const QString& total) { Text1_1->setText(total); }

void CollectionPanel::ShowLineCodes(const QList<Cashier::InvoiceLine>& lines)
{
    // Only the three code columns are rewritten, row by row in line order, so lines must be in the
    // order the grid shows.
    for (int i = 0; i < lines.size(); ++i) {
        MSFlexGrid3->setTextMatrix(i + 1, LTaxAccount, lines[i].应税科目);
        MSFlexGrid3->setTextMatrix(i + 1, LSKDH, lines[i].SKDH);
        MSFlexGrid3->setTextMatrix(i + 1, LSKXM, lines[i].SKXM);
    }
}

void CollectionPanel::ShowTotals(const Cashier::LineTotals& totals)
{
    Text1_1->setText(totals.合计);
    Text1_2->setText(totals.合计收入);
    Text1_3->setText(totals.合计税额);
}

Cashier::LineTotals CollectionPanel::Totals() const { return {Text1_1->text(), Text1_2->text(), Text1_3->text()}; }

// ---- the payer, the staff and the method ----

void CollectionPanel::ShowPayer(const QString& payer, const QString& address)
{
    Text5[0]->setText(payer);
    Text5[2]->setText(address);
}

void CollectionPanel::ListStaff(const QStringList& names, const QString& user)
{
    Combo6->clear();
    Combo7->clear();
    Combo6->addItems(names);
    Combo7->addItems(names);
    // The user is matched after trimming both sides, first match only. No match leaves both staff
    // boxes at -1, blank.
    int chosen = -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].trimmed() == user.trimmed()) {
            chosen = i;
            break;
        }
    Combo6->setCurrentIndex(chosen);
    Combo7->setCurrentIndex(chosen);
}

void CollectionPanel::ListMethods(const QList<PaymentMethods::Method>& methods)
{
    {
        // The refill signals nothing; choosing cash afterwards emits MethodChanged once, and with
        // no cash method the box stays at -1 silently.
        const QSignalBlocker block(Combo3);
        Combo3->clear();
        for (const PaymentMethods::Method& m : methods)
            Combo3->addItem(m.name, m.id);
        Combo3->setCurrentIndex(-1);
    }
    if (const int cash = CashMethod(Combo3); cash >= 0)
        Combo3->setCurrentIndex(cash);
}

void CollectionPanel::ChooseMethodHolding(const QString& wallet)
{
    // An empty wallet leaves the method as it is; otherwise the first method whose name contains
    // the wallet is chosen, and none is chosen when no name matches.
    if (wallet.isEmpty())
        return;
    for (int i = 0; i < Combo3->count(); ++i)
        if (Combo3->itemText(i).contains(wallet)) {
            Combo3->setCurrentIndex(i);
            return;
        }
}

void CollectionPanel::ResetChoices()
{
    Check6->setChecked(false);
    {
        // The book and number of another parker's ticket in hand go.
        const QSignalBlocker b5(Combo5), b8(Combo8);
        Combo5->setCurrentIndex(-1);
        Combo8->clear();
    }
    // While a scan payment holds pre-issue off, its tick is left alone for LockForPayment to
    // restore.
    if (!preIssueHeld_)
        Check2->setChecked(false);
    Option2[1]->setChecked(true);
    // The method returns to cash, or to none when there is no cash method.
    Combo3->setCurrentIndex(CashMethod(Combo3));
    // The payer's name and address stay for the next collection; the tax number, account, remark,
    // phone and mail go.
    for (QLineEdit* t : {Text5[1], Text5[3], Text5[4], Text6[0], Text6[1]})
        t->clear();
}

void CollectionPanel::ForgetCollection()
{
    // Only the remark and the invoice kind are reset: the ticket, method and payer fields stay.
    Text5[4]->clear();
    Option2[1]->setChecked(true);
}

void CollectionPanel::OfferOnlineRoad(bool online)
{
    // The two collection buttons exclude each other: offering the online road closes the confirm
    // button, and the reverse.
    Command16->setEnabled(online);
    Command12->setEnabled(!online);
}

void CollectionPanel::LockForPayment(bool locked, bool paidOnline)
{
    Combo3->setEnabled(!locked);
    // Months paid by scan are collected, never pre-issued.
    if (paidOnline && Check2->isEnabled()) {
        Check2->setChecked(false);
        Check2->setEnabled(false);
        preIssueHeld_ = true;
    } else if (!paidOnline && preIssueHeld_) {
        Check2->setEnabled(true);
        preIssueHeld_ = false;
    }
}

CashierStore::Collection CollectionPanel::EnteredCollection() const
{
    CashierStore::Collection c;
    c.preIssue = Check2->isChecked();
    c.receiptDate = DTPicker1->date();
    c.issueDate = DTPicker2->date();
    c.payer = Text5[0]->text();
    c.taxNumber = Text5[1]->text();
    c.address = Text5[2]->text();
    c.account = Text5[3]->text();
    c.remark = Text5[4]->text();
    c.issuer = Combo6->currentText();
    c.collector = Combo7->currentText();
    c.method = Combo3->currentText();
    // The total and the tax are parsed from the boxes' text; the income in Text1_2 is not carried.
    c.total = Decimal::val(Text1_1->text());
    c.tax = Decimal::val(Text1_3->text());
    return c;
}

Cashier::EInvoiceRequest CollectionPanel::EnteredEInvoiceRequest() const
{
    Cashier::EInvoiceRequest request;
    request.payer = Text5[0]->text();
    request.issuer = Combo6->currentText();
    request.collector = Combo7->currentText();
    // Unlike EnteredCollection, the amounts are passed as the boxes' text, income included.
    request.total = Text1_1->text();
    request.net = Text1_2->text();
    request.tax = Text1_3->text();
    request.remark = Text5[4]->text();
    request.mobile = Text6[0]->text();
    request.email = Text6[1]->text();
    return request;
}
