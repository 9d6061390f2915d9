#include "invoicing/TaxInvoicePrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <optional>

#include "common/Capitals.h"
#include "invoicing/TaxDialogHost.h"
#include "invoicing/TaxRefund.h"
#include "invoicing/TaxStore.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/DialogKeys.h"
#include "platform/Errors.h"
#include "platform/ExchangeWait.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"
#include "platform/WindowDriver.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace {

const QString kCaption = QStringLiteral("税控发票打印");
const QStringList kReasons{QStringLiteral("打印机无动作（打印机联机正常）"), QStringLiteral("打印机送纸故障或打印字迹不清楚"),
                           QStringLiteral("打印内容有误"), QStringLiteral("税控发票打印软件运行不正常（报错误信息）"),
                           QStringLiteral("装错税控发票")};
// A run stopped part way may have printed all the same: its outcome is
// unknown, and the next run asks first what the program's records show.
const QString kLeftUnknown = QStringLiteral("这张发票是否已经打印未知：再按[打印发票]时，将先请您核对税控软件的记录中这张发票是否已经开出");
const QString kRunStopped = QStringLiteral("税控软件操作未能完成，已停止。\r\n") + kLeftUnknown;
const QString MsgPrintUnknown =
    QStringLiteral("未能获取税控机上的发票号码，这张发票是否已经打印未知。\r\n"
                   "请先在税控软件的记录中查看这张发票是否已经开出，再决定是否重新按[打印发票]按钮");

bool IsTicketNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 20)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// What the operator is told of an invoice printed under a number the chosen
// book does not hold: voided in book, or not found free in any book.
QString MisprintText(const QString& number, const QString& book)
{
    const QString printed = QStringLiteral("税控机已打印出发票") + number;
    if (!book.isEmpty())
        return TaxSteps::MsgMismatch + QStringLiteral("\r\n\r\n") + printed + QStringLiteral("，已在票据簿") + book +
               QStringLiteral("中按打印错误作废，请将这张发票收起作废");
    return TaxSteps::MsgMismatch + QStringLiteral("\r\n\r\n") + printed +
           QStringLiteral("，数据库内没有这个号码的空白发票，未能登记作废，请将这张发票收起作废并核对票据簿");
}

// Why a print was refused before anything was typed: a month invoiced or
// collected by another road since the dialog read it is said as such.
QString RefusedText(const OutsideRequests::NotSent& refused)
{
    const std::optional<Ledger::Refusal>& r = refused.refusal;
    const QString again = QStringLiteral("，本次未打印，请关闭本窗口后重新处理");
    if (r && r->why == Ledger::Why::PreIssued)
        return r->month.trimmed() + QStringLiteral("月份已在此期间开出发票") + again;
    if (r && r->why == Ledger::Why::Taken)
        return r->month.trimmed() + QStringLiteral("月份已在此期间收款或结账") + again;
    return refused.text;
}

// The print of the number chosen now in `numbers`, of the book chosen in
// `books`, as the dialog hands it over.
TaxPrintParty::HandOff PrintHandOff(const TaxPrintHandOff& invoice, const QComboBox* books, const QComboBox* numbers)
{
    TaxPrintParty::HandOff h;
    h.invoice = invoice;
    const int i = numbers->currentIndex();
    if (i >= 0)
        h.ticketId = numbers->itemData(i).toLongLong();
    const QString entry = books->currentText();
    const int blank = entry.indexOf(QLatin1Char(' '));
    h.book = blank < 0 ? QString() : entry.left(blank);
    h.number = numbers->currentText();
    h.by = LoginState.UserCode;
    return h;
}

// The dialog's side of a run: its texts and numbers.
class PrintHost final : public TaxDialogHost {
public:
    explicit PrintHost(frm税控发票打印* d) : TaxDialogHost(d, d->Combo1), d_(d) {}
    TaxSteps::Values values() override { return d_->StepValues(); }
    // The program printed a number the chosen book does not hold: it is
    // voided as misprinted where the department's books hold it free, and
    // the operator is told that an invoice came out and must be set aside.
    void unlisted(const QString& captured) override
    {
        const QString number = captured.trimmed();
        QString book;
        if (IsTicketNumber(number))
            Trap([&] { book = TaxStore::voidMisprinted(DbConnection(), LoginState.DeptCode, number, Clock::now(),
                                                       LoginState.UserCode); },
                 ReportNumberBlank);
        misprint = book.isEmpty() ? QStringLiteral("已打印出发票") + number + QStringLiteral("，未能登记作废")
                                  : QStringLiteral("已打印出发票") + number + QStringLiteral("，已在票据簿") + book +
                                        QStringLiteral("中作废");
        message(MisprintText(number, book));
    }
    // The program's window lost the focus part way: the run stopped, and
    // it may have printed all the same.
    void message(const QString& text) override
    {
        TaxDialogHost::message(text == TaxSteps::MsgFocusLost ? text + QStringLiteral("\r\n") + kLeftUnknown : text);
    }
    // No number after the print: it may have printed all the same.
    void noNumber() override
    {
        unknown = true;
        message(MsgPrintUnknown);
    }
    QString misprint; // what became of a number printed outside the chosen book
    bool unknown = false;

private:
    QPointer<frm税控发票打印> d_;
};

} // namespace

frm税控发票打印::frm税控发票打印(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm税控发票打印"));
    setWindowTitle(kCaption);
    setModal(true);
    Twips::resize(this, 11400, 7080);

    BuildPaperForm();
    BuildBookChoice();
    BuildFailurePanel();

    Ui::noDefaultButton(this);
    for (int k = 0; k < 5; ++k)
        connect(Option1[k], &QRadioButton::clicked, this, [this, k] { Option1_Click(k); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, &frm税控发票打印::Combo2_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frm税控发票打印::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &frm税控发票打印::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(Command3, &QPushButton::clicked, this, &frm税控发票打印::Command3_Click);
    OpenRefund = [](frm税控发票打印* d) { d->ShowRefund(); };
}

frm税控发票打印::~frm税控发票打印() = default;

void frm税控发票打印::BuildPaperForm()
{
    // The paper form: title, header, three lines, totals, footer.
    QFrame* form = Ui::panel(this, QStringLiteral("Picture1"), 120, 120, 11160, 5760, Ui::PanelBorder::Line);
    form->show();
    Ui::label(form, {}, QStringLiteral("税控发票"), 4200, 120, 2760, 360)->setAlignment(Qt::AlignCenter);
    Ui::label(form, {}, QStringLiteral("存  根  联"), 9600, 120, 1400);
    Ui::label(form, {}, QStringLiteral("发票代码"), 120, 600, 960);
    Ui::label(form, {}, QStringLiteral("发票号码"), 6600, 600, 960);
    Label1[1] = Ui::label(form, Ui::indexed(QStringLiteral("Label1"), 1), {}, 7620, 600, 2400);
    Ui::label(form, {}, QStringLiteral("开票日期"), 120, 1000, 960);
    Text[16] = Ui::make<QLineEdit>(form, QStringLiteral("Text16"), {}, 1140, 960, 1800, 330);
    Ui::label(form, {}, QStringLiteral("付款单位（个人）"), 3120, 1000, 1800);
    Text[15] = Ui::make<QLineEdit>(form, QStringLiteral("Text15"), {}, 4980, 960, 6000, 330);
    const QStringList heads{QStringLiteral("经营项目"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额")};
    const double lefts[4] = {120, 5220, 7020, 8820};
    const double widths[4] = {5040, 1740, 1740, 2160};
    for (int c = 0; c < 4; ++c)
        Ui::label(form, {}, heads[c], lefts[c], 1440, widths[c]);
    for (int n = 0; n < 3; ++n)
        for (int c = 0; c < 4; ++c) {
            const int i = 1 + 4 * n + c;
            Text[i] = Ui::make<QLineEdit>(form, QStringLiteral("Text%1").arg(i), {}, lefts[c], 1800 + 420 * n, widths[c], 360);
        }
    Ui::label(form, {}, QStringLiteral("合计金额（大写）"), 120, 3180, 1800);
    Label1[3] = Ui::label(form, Ui::indexed(QStringLiteral("Label1"), 3), {}, 1980, 3180, 5400);
    Ui::label(form, {}, QStringLiteral("￥"), 8580, 3180, 240);
    Label1[4] = Ui::label(form, Ui::indexed(QStringLiteral("Label1"), 4), {}, 8820, 3180, 2160);
    Ui::label(form, {}, QStringLiteral("收款单位"), 120, 3660, 960);
    Ui::label(form, {}, QStringLiteral("税务登记号"), 5640, 3660, 1200);
    Ui::label(form, {}, QStringLiteral("机器编码"), 120, 4020, 960);
    Ui::label(form, {}, QStringLiteral("开户银行及账号"), 5640, 4020, 1560);
    Ui::label(form, {}, QStringLiteral("备注"), 120, 4440, 960);
    Text[14] = Ui::make<QLineEdit>(form, QStringLiteral("Text14"), {}, 1140, 4400, 9840, 330);
    Ui::label(form, {}, QStringLiteral("收 款 人"), 120, 5040, 960);
    Ui::label(form, {}, QStringLiteral("开 票 人"), 5640, 5040, 960);
    Text[17] = Ui::make<QLineEdit>(form, QStringLiteral("Text17"), {}, 6660, 5000, 2400, 330);
    Text[13] = Ui::make<QLineEdit>(form, QStringLiteral("Text13"), {}, 1140, 5000, 2400, 330);
}

void frm税控发票打印::BuildBookChoice()
{
    Ui::label(this, {}, QStringLiteral("请选择票据本"), 120, 6060, 1440);
    Combo2 = Ui::make<QComboBox>(this, QStringLiteral("Combo2"), {}, 1620, 6000, 3000, 360);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 4740, 6000, 2160, 360);
    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("打印发票"), 7080, 6000, 1800, 420);
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("关 闭"), 9060, 6000, 1800, 420);
    ErrorLabel = Ui::label(this, Ui::indexed(QStringLiteral("Label2"), 24), QStringLiteral("出现错误！"), 7080, 6540, 3600);
    Colours::setForeColor(ErrorLabel, Colours::Red);
    ErrorLabel->hide();
}

void frm税控发票打印::BuildFailurePanel()
{
    // The failure panel, in front of the form when shown.
    Picture2 = Ui::panel(this, QStringLiteral("Picture2"), 1200, 600, 9000, 5040, Ui::PanelBorder::Raised);
    Ui::label(Picture2, {}, QStringLiteral("未正常打印处理"), 120, 120, 8760);
    Ui::label(Picture2, {}, QStringLiteral("请确定未能打印的原因："), 120, 540, 8760);
    for (int k = 0; k < 5; ++k)
        Option1[k] = Ui::make<QRadioButton>(Picture2, Ui::indexed(QStringLiteral("Option1"), k), kReasons[k], 360,
                                            900 + 360 * k, 8400, 330);
    Ui::label(Picture2, {}, QStringLiteral("请您选择接下来的操作："), 120, 2820, 8760);
    Check1 = Ui::make<QCheckBox>(Picture2, QStringLiteral("Check1"), QStringLiteral("刚刚打印的发票做退票处理"), 360, 3180, 4200, 330);
    Check2 = Ui::make<QCheckBox>(Picture2, QStringLiteral("Check2"), QStringLiteral("重新打印"), 360, 3540, 4200, 330);
    Check3 = Ui::make<QCheckBox>(Picture2, QStringLiteral("Check3"), QStringLiteral("取消收款记录"), 360, 3900, 4200, 330);
    Command3 = Ui::make<QPushButton>(Picture2, QStringLiteral("Command3"), QStringLiteral("确定"), 4800, 4380, 1800, 420);
    Command4 = Ui::make<QPushButton>(Picture2, QStringLiteral("Command4"), QStringLiteral("作废装错的发票"), 6720, 4380, 2160, 420);
    Command4->hide();
    Picture2->hide();
}

void frm税控发票打印::Form_Load()
{
    const QSqlDatabase db = DbConnection();
    LoadTaxControlBooks(Combo2, db, TicketStock::TaxUse::Print);
    Text[16]->setText(Vb::ShortDate(Clock::today()));
    Text[17]->setText(LoginState.UserName);
    Text[14]->clear();
    LoadTaxControlSetup(db, TaxSteps::Table::Print, setup_);
    Command1->setEnabled(setup_.runnable());
}

void frm税控发票打印::SetHandOff(const TaxPrintHandOff& h)
{
    handOff_ = h;
    monthsRead_.clear();
    if (!h.months.isEmpty())
        Trap([&] { monthsRead_ = TaxStore::monthsAsRead(DbConnection(), h.months, h.monthsRead); }, ReportNumberBlank);
    Text[15]->setText(h.payer);
    for (int n = 0; n < 3; ++n) {
        const int first = 1 + 4 * n;
        const bool has = n < h.lines.size();
        const TaxPrintLine line = has ? h.lines[n] : TaxPrintLine{};
        Text[first]->setText(line.item);
        Ui::setTag(Text[first], line.feeItemCode);
        Text[first + 1]->setText(line.unitPrice);
        Text[first + 2]->setText(line.quantity);
        Text[first + 3]->setText(line.amount);
    }
    Text[14]->setText(h.remark);
    Label1[4]->setText(h.total.toString(2));
    Label1[3]->setText(h.totalCapitals.isEmpty() ? AmountToCapitals(h.total.toString(2)) : h.totalCapitals);
}

void frm税控发票打印::Combo2_Click()
{
    const QString entry = Combo2->currentText();
    const int blank = entry.indexOf(QLatin1Char(' '));
    QSignalBlocker block(Combo1);
    LoadTaxControlNumbers(Combo1, DbConnection(), blank < 0 ? QString() : entry.left(blank));
    if (Combo1->count() > 0) {
        Combo1->setCurrentIndex(0);
        Combo1_Click();
    }
}

void frm税控发票打印::Combo1_Click()
{
    if (Combo1->currentIndex() >= 0)
        Label1[1]->setText(Combo1->currentText());
}

TaxSteps::Values frm税控发票打印::StepValues() const
{
    TaxSteps::Values v;
    v.payer = Text[15]->text();
    v.remark = Text[14]->text();
    for (int n = 0; n < 3; ++n) {
        const int first = 1 + 4 * n;
        v.lines[n] = {Ui::tag(Text[first]), Text[first + 1]->text(), Text[first + 2]->text(), Text[first + 3]->text(),
                      Text[first]->text()};
    }
    return v;
}

void frm税控发票打印::SetButtons(bool on)
{
    Command1->setEnabled(on && setup_.runnable());
    Command2->setEnabled(on);
}

void frm税控发票打印::Command1_Click()
{
    if (running_)
        return;
    if (Combo2->currentIndex() < 0) {
        MsgBox::show(QStringLiteral("未选择票据簿"));
        return;
    }
    // Every line handed over must be typed: a line the steps leave out
    // would be printed short of it.
    const QString refusal = TaxSteps::HandOffRefusal(setup_, StepValues());
    if (!refusal.isEmpty()) {
        MsgBox::show(refusal);
        return;
    }
    RunPrint();
}

void frm税控发票打印::RunPrint()
{
    running_ = true;
    SetButtons(false);
    // The last run's mark says nothing of this one, and its notice would lie over it.
    ErrorLabel->hide();
    QPointer<frm税控发票打印> self(this);
    PrintHost host(this);
    TaxPrintCame came;
    TaxPrintParty::Desk desk;
    desk.setup = setup_;
    desk.steps = &host;
    desk.monthsRead = monthsRead_;
    desk.window = this;
    desk.came = [self, &host, &came](TaxSteps::End end) {
        // Gone with the dialog during the run, the print is left unknown so.
        came = self ? self->CameOf(end, host.unknown, host.misprint) : TaxPrintCame{TaxPrintCame::Kind::Closed};
        return came;
    };
    // An earlier print of this invoice without an outcome, or one made and
    // never recorded that holds what this one asks for, is settled first as
    // the operator finds it (the host asks).
    const auto party = TaxPrintParty::of(DbConnection(), PrintHandOff(handOff_, Combo2, Combo1), desk);
    OutsideRequests::Asked asked;
    const bool ran = Trap([&] { asked = OutsideRequests::Host::run(DbConnection(), this, party); }, ReportNumberBlank);
    if (!self)
        return; // the print went with the dialog
    running_ = false;
    // An earlier print of this invoice found printed: its ticket is this one's.
    if (ran && asked.end == OutsideRequests::Asked::End::Found) {
        FoundFirst(asked);
        if (self && handBack_.isEmpty())
            SetButtons(true);
        return;
    }
    if (ran)
        ShowCame(asked, came);
    else
        SetButtons(true);
    Exchange::closeWindows(asked.putOff);
}

TaxPrintCame frm税控发票打印::CameOf(TaxSteps::End end, bool unknown, const QString& misprint)
{
    using Kind = TaxPrintCame::Kind;
    switch (end) {
    case TaxSteps::End::Asked: {
        const QString entry = Combo2->currentText();
        if (MsgBox::show(QStringLiteral("税控发票是否正确打印了？"), MsgBox::YesNo) != MsgBox::Yes)
            return {Kind::PrintedWrongly, entry.left(std::max<qsizetype>(entry.indexOf(QLatin1Char(' ')), 0)),
                    Combo1->currentText()};
        const int i = Combo1->currentIndex();
        if (i < 0)
            return {Kind::NoChoice};
        handBack_ = {entry.left(entry.indexOf(QLatin1Char(' '))), Combo1->itemText(i), Combo1->itemData(i).toLongLong()};
        return {Kind::Printed, handBack_.book, handBack_.number};
    }
    // A number printed outside the chosen book was printed all the same
    // (and voided as misprinted).
    case TaxSteps::End::CaptureFailed: return unknown ? TaxPrintCame{Kind::NoNumber} : TaxPrintCame{Kind::Misprinted, {}, {}, misprint};
    case TaxSteps::End::Failed: return {Kind::Stopped};
    case TaxSteps::End::FocusLost: return {Kind::FocusLost};
    default: return {Kind::NotWorked}; // nothing was typed; the message was shown
    }
}

void frm税控发票打印::ShowCame(const OutsideRequests::Asked& asked, const TaxPrintCame& came)
{
    using Kind = TaxPrintCame::Kind;
    using End = OutsideRequests::Asked::End;
    if (asked.end == End::Refused) {
        MsgBox::show(RefusedText(*asked.refused));
        SetButtons(true);
        return;
    }
    if (asked.end != End::Answered) {
        SetButtons(true);
        return;
    }
    if (asked.error)
        ReportNumberBlank(*asked.error);
    switch (came.kind) {
    case Kind::Printed:
        // Recorded next by its caller, for the request holding its months.
        if (!asked.error && asked.reply.recording && asked.answered.end.ended == OutsideRequests::Ended::Moved &&
            asked.answered.end.entry.recording)
            handBack_.requestId = asked.id;
        accept();
        return;
    case Kind::PrintedWrongly:
        Picture2->show();
        Picture2->raise();
        return;
    case Kind::NoChoice:
        MsgBox::show(QStringLiteral("请选择发票号码"));
        break;
    case Kind::Misprinted:
    case Kind::NoNumber:
        // The mark says what went wrong, beside the box that told it.
        ErrorLabel->setText(came.kind == Kind::NoNumber ? QStringLiteral("出现错误！未能读取发票号码")
                                                        : QStringLiteral("出现错误！号码不在所选票据簿"));
        ErrorLabel->show();
        break;
    case Kind::Stopped:
        MsgBox::show(kRunStopped);
        [[fallthrough]];
    case Kind::FocusLost:
        // Told beside the box (the focus lost, in the run's own box).
        ErrorLabel->setText(QStringLiteral("出现错误！打印结果未知"));
        ErrorLabel->show();
        break;
    default:
        break;
    }
    SetButtons(true);
}

void frm税控发票打印::Option1_Click(int k)
{
    struct Preset {
        bool refund, refundOn, again, againOn, cancel, cancelOn;
    };
    static const Preset presets[4] = {{true, true, true, true, false, false},
                                      {true, true, true, true, false, false},
                                      {true, true, false, false, true, true},
                                      {false, false, true, true, false, false}};
    if (k == 4) {
        Command4->show();
        Command3->setEnabled(false);
        return;
    }
    const Preset& p = presets[k];
    Check1->setChecked(p.refund);
    Check1->setEnabled(p.refundOn);
    Check2->setChecked(p.again);
    Check2->setEnabled(p.againOn);
    Check3->setChecked(p.cancel);
    Check3->setEnabled(p.cancelOn);
}

void frm税控发票打印::Command3_Click()
{
    const bool refunded = Check1->isChecked();
    if (refunded) {
        if (Combo1->currentIndex() < 0) {
            MsgBox::show(QStringLiteral("请选择发票号码"));
            return;
        }
        Picture2->hide();
        QPointer<frm税控发票打印> self(this);
        OpenRefund(this);
        if (!self)
            return;
    }
    Picture2->hide();
    // The number printed is its paper's, refunded or not: never offered
    // again (held, and listed to be voided, until it is). A red letter may
    // have taken the next blank of this very book: after a refund the list
    // is read again, from the first blank left.
    if (refunded)
        Combo2_Click();
    else
        Combo1->removeItem(Combo1->currentIndex());
    if (Check2->isChecked()) {
        Command1_Click();
        return;
    }
    // Nothing ticked, or only "取消收款记录" (no action here): the way out
    // is closing; the number printed stays held by its print, listed in the
    // book of open requests until it is voided or refunded.
    Command2->setEnabled(true);
}

void frm税控发票打印::ShowRefund()
{
    const int i = Combo1->currentIndex();
    RefundHandOff h;
    for (int k = 0; k < 5; ++k)
        if (Option1[k]->isChecked())
            h.reason = kReasons[k];
    h.total = Label1[4]->text();
    h.number = Combo1->itemText(i);
    h.bookEntry = Combo2->currentText();
    h.ticketId = Combo1->itemData(i).toLongLong();
    h.office = handOff_.office;
    h.registrationId = handOff_.registrationId;
    h.payer = handOff_.payer;
    frm税控发票退票处理 refund(this);
    refund.Form_Load();
    refund.SetHandOff(h);
    refund.exec();
}
