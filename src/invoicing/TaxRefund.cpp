#include "invoicing/TaxRefund.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <optional>

#include "invoicing/TaxDialogHost.h"
#include "invoicing/TaxRefundParty.h"
#include "invoicing/TaxStore.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "requests/RequestQuestion.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/DialogKeys.h"
#include "platform/Errors.h"
#include "platform/ExchangeWait.h"
#include "platform/MsgBox.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace {

const QString kCaption = QStringLiteral("税控发票退票处理");
const QString kChooseNegative = QStringLiteral("请选择负数发票号码");
// A run stopped part way may have printed the red letter all the same: the
// next run asks first what the program's records show.
const QString kStoppedUnknown =
    QStringLiteral("这次退票是否已经开出负数发票未知：再按[税控机退票处理确定]时，将先请您核对税控软件的记录中是否已经开出负数发票");
const QString kRefundUnknown =
    QStringLiteral("未能获取税控机上的负数发票号码，这次退票是否已经开出负数发票未知。\r\n"
                   "请先在税控软件的记录中查看是否已经开出负数发票，再决定是否重新按[税控机退票处理确定]按钮");

QString bookOf(const QString& entry)
{
    const int blank = entry.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : entry.left(blank);
}

// The dialog's side of a run: the refunded invoice's number and code.
class RefundHost final : public TaxDialogHost {
public:
    explicit RefundHost(frm税控发票退票处理* d) : TaxDialogHost(d, d->Combo2), d_(d) {}
    TaxSteps::Values values() override
    {
        TaxSteps::Values v;
        v.refundNumber = d_->Text1->text();
        v.refundCode = d_->Text2->text();
        return v;
    }
    // No number after the run: whether the red letter was printed is not
    // known; the next run asks first what the program's records show.
    void noNumber() override { message(kRefundUnknown); }
    // The program's window lost the focus part way: the same.
    void message(const QString& text) override
    {
        TaxDialogHost::message(text == TaxSteps::MsgFocusLost ? text + QStringLiteral("\r\n") + kStoppedUnknown : text);
    }

private:
    QPointer<frm税控发票退票处理> d_;
};

} // namespace

frm税控发票退票处理::frm税控发票退票处理(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm税控发票退票处理"));
    setWindowTitle(kCaption);
    setModal(true);
    Twips::resize(this, 7680, 5700);

    auto* frame1 = Ui::make<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("第一步"), 120, 120, 7440, 3120);
    Ui::label(frame1, {}, QStringLiteral("原发票号码"), 120, 420, 1320);
    Text1 = Ui::make<QLineEdit>(frame1, QStringLiteral("Text1"), {}, 1500, 380, 2040, 330);
    Ui::label(frame1, {}, QStringLiteral("发票代码"), 3720, 420, 1080);
    Text2 = Ui::make<QLineEdit>(frame1, QStringLiteral("Text2"), {}, 4860, 380, 2400, 330);
    Ui::label(frame1, {}, QStringLiteral("入库单编号"), 120, 840, 1320);
    Text4 = Ui::make<QLineEdit>(frame1, QStringLiteral("Text4"), {}, 1500, 800, 2040, 330);
    Ui::label(frame1, {}, QStringLiteral("退票原因"), 3720, 840, 1080);
    Text3 = Ui::make<QLineEdit>(frame1, QStringLiteral("Text3"), {}, 4860, 800, 2400, 330);
    Ui::label(frame1, {}, QStringLiteral("负数发票票据簿"), 120, 1300, 1560);
    Combo1 = Ui::make<QComboBox>(frame1, QStringLiteral("Combo1"), {}, 1740, 1260, 3000, 360);
    Combo1->setEditable(true);
    Command1 = Ui::make<QPushButton>(frame1, QStringLiteral("Command1"), QStringLiteral("税控机退票处理确定"), 4860, 1230, 2400, 420);
    Ui::label(frame1, {}, QStringLiteral("税控机退票处理实际上是再打印出一张同原发票一致的负数票据。"), 120, 1860, 7200);
    Ui::label(frame1, {}, QStringLiteral("请记住负数发票的号码！"), 120, 2220, 7200);
    // The handed-over invoice is what gets refunded: not to be changed here.
    for (QLineEdit* t : {Text1, Text3, Text4})
        t->setReadOnly(true);

    Frame2 = Ui::make<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("第二步（请输入已经打印出负数发票的编号）"),
                                 120, 3360, 7440, 1140);
    Ui::label(Frame2, {}, QStringLiteral("负数发票号码"), 120, 480, 1440);
    Combo2 = Ui::make<QComboBox>(Frame2, QStringLiteral("Combo2"), {}, 1620, 440, 2640, 360);
    Command2 = Ui::make<QPushButton>(Frame2, QStringLiteral("Command2"), QStringLiteral("负数发票确定"), 4860, 420, 2400, 420);
    Frame2->setEnabled(false);
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("取消"), 5760, 4740, 1800, 420);

    Ui::noDefaultButton(this);
    connect(Combo1, &QComboBox::activated, this, &frm税控发票退票处理::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &frm税控发票退票处理::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm税控发票退票处理::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

frm税控发票退票处理::~frm税控发票退票处理() = default;

void frm税控发票退票处理::Form_Load()
{
    const QSqlDatabase db = DbConnection();
    LoadTaxControlBooks(Combo1, db, TicketStock::TaxUse::Refund);
    LoadTaxControlSetup(db, TaxSteps::Table::Refund, setup_);
    Command1->setEnabled(setup_.runnable());
}

void frm税控发票退票处理::SetHandOff(const RefundHandOff& h)
{
    handOff_ = h;
    Ui::setTag(this, QStringLiteral("票据打印"));
    Text3->setText(h.reason);
    Ui::setTag(Text2, h.total);
    Text1->setText(h.number);
    Text4->setText(h.bookEntry);
    Ui::setTag(Text3, QString::number(h.ticketId));
}

void frm税控发票退票处理::Combo1_Click()
{
    const QString book = bookOf(Combo1->currentText());
    const bool readHere = !read_.number.isEmpty() && read_.book.compare(book.trimmed(), Qt::CaseInsensitive) == 0;
    LoadTaxControlNumbers(Combo2, DbConnection(), book, matched_.open() ? matched_.id() : 0,
                          readHere ? read_.number : QString());
    if (Combo2->count() > 0)
        Combo2->setCurrentIndex(0);
}

void frm税控发票退票处理::Command1_Click()
{
    // Held while a run goes, and once a red letter is to be confirmed.
    if (!Command1->isEnabled())
        return;
    if (Text2->text().trimmed().isEmpty()) {
        MsgBox::show(QStringLiteral("请输入原发票代码"));
        Text2->setFocus();
        return;
    }
    if (Combo1->findText(Combo1->currentText()) < 0 || bookOf(Combo1->currentText()).isEmpty()) {
        MsgBox::show(QStringLiteral("请选择负数发票票据簿"));
        return;
    }
    RunRefund();
}

void frm税控发票退票处理::RunRefund()
{
    Command1->setEnabled(false);
    Command3->setEnabled(false); // stays so for the rest of the dialog's life once the refund is sent
    Combo2->setCurrentIndex(-1);
    RefundHost host(this);
    QPointer<frm税控发票退票处理> self(this);
    bool stopped = false;
    TaxRefundParty::Desk desk;
    desk.setup = setup_;
    desk.steps = &host;
    desk.window = this;
    desk.came = [self, &stopped](TaxSteps::End end) {
        // Gone with the dialog during the run, the refund is left unknown so.
        return self ? self->CameOf(end, stopped) : TaxRefundCame{TaxRefundCame::Kind::Closed};
    };
    const std::shared_ptr<TaxRefundParty> party = TaxRefundParty::of(DbConnection(), PartyHandOff(), desk);
    // A run again after a run of this invoice whose outcome is unknown (this
    // dialog's own included) first has the operator say what the program's
    // records show (the host asks): a red letter printed then is recorded,
    // never printed again.
    using End = OutsideRequests::Asked::End;
    OutsideRequests::Asked asked;
    const bool ran = Trap([&] { asked = OutsideRequests::Host::run(DbConnection(), this, party); }, ReportNumberBlank);
    if (!self)
        return; // the window is gone, the refund with it: the program may have printed the red letter
    if (ran && asked.end == End::Found) {
        // Its red letter is recorded against that request, from the
        // operator; no second one is run.
        matched_ = asked.matched;
        // The number its run read off the program, on the book it was read
        // on, is the one offered first.
        read_ = asked.earlier ? asked.earlier->made : OutsideRequests::Made{};
        if (!read_.number.isEmpty())
            for (int i = 0; i < Combo1->count(); ++i)
                if (bookOf(Combo1->itemText(i)).compare(read_.book, Qt::CaseInsensitive) == 0) {
                    Combo1->setCurrentIndex(i);
                    break;
                }
        Combo1_Click();
        Frame2->setEnabled(true);
        Command3->setEnabled(true);
        if (read_.number.isEmpty() || Combo2->currentText() != read_.number)
            MsgBox::show(QStringLiteral("请选择负数发票票据簿和负数发票号码"));
        return;
    }
    if (ran && asked.end != End::PutOff)
        ShowRun(asked, stopped);
    else
        Command1->setEnabled(true);
    if (!ran || asked.end == End::Refused || asked.end == End::PutOff)
        Command3->setEnabled(true);
    Exchange::closeWindows(asked.putOff);
}

TaxRefundCame frm税控发票退票处理::CameOf(TaxSteps::End end, bool& stopped)
{
    using Kind = TaxRefundCame::Kind;
    if (end == TaxSteps::End::NoDisplay || end == TaxSteps::End::ProgramMissing)
        return {Kind::NotWorked};
    if (end != TaxSteps::End::Asked) {
        stopped = end == TaxSteps::End::Failed;
        return {Kind::NotDone};
    }
    if (MsgBox::show(QStringLiteral("退票过程是否正确？"), MsgBox::YesNo) != MsgBox::Yes)
        return {Kind::NotRight};
    const int i = Combo2->currentIndex();
    return {Kind::RedLettered, bookOf(Combo1->currentText()), i < 0 ? QString() : Combo2->itemText(i)};
}

void frm税控发票退票处理::ShowRun(const OutsideRequests::Asked& asked, bool stopped)
{
    using End = OutsideRequests::Asked::End;
    if (asked.end == End::Refused) {
        MsgBox::show(asked.refused->text);
        Command1->setEnabled(true);
        return;
    }
    if (asked.error)
        ReportNumberBlank(*asked.error);
    if (asked.toMatch) {
        // The operator says the refund went right: the request goes on
        // until its red letter's number is confirmed in the second step.
        matched_ = asked.matched;
        read_ = asked.matched.reply().made;
        Frame2->setEnabled(true);
        if (Combo2->currentIndex() < 0)
            MsgBox::show(kChooseNegative);
        return;
    }
    // Not refunded, it ends so; left unknown, it holds the ticket until the
    // operator says, at the next run or in the book, what the program did.
    if (stopped)
        MsgBox::show(QStringLiteral("税控软件操作未能完成，已停止。\r\n") + kStoppedUnknown);
    Command1->setEnabled(true);
}

void frm税控发票退票处理::Command2_Click()
{
    // The red letter goes only on a book the refund offers: one typed
    // over the list is refused, nothing written.
    if (Combo1->findText(Combo1->currentText()) < 0) {
        MsgBox::show(QStringLiteral("请选择负数发票票据簿"));
        return;
    }
    const int i = Combo2->currentIndex();
    const QString negativeBook = bookOf(Combo1->currentText());
    if (i < 0 || Combo2->currentText() != Combo2->itemText(i) || negativeBook.isEmpty()) {
        MsgBox::show(kChooseNegative);
        return;
    }
    const QString number = Combo2->itemText(i);
    if (MsgBox::show(QStringLiteral("请确认打印出的负数发票的号码是否为：") + number + QStringLiteral("?"), MsgBox::YesNo) !=
        MsgBox::Yes)
        return;
    if (!matched_.open())
        return;
    TaxStore::Recorded result = TaxStore::Recorded::Done;
    // Nothing is written when it fails: the recording is tried again (or
    // the dialog closed) under the same request.
    if (!Trap([&] { result = TaxStore::confirmRedLetter(DbConnection(), matched_, *TaxRefundParty::of(DbConnection(), PartyHandOff()), negativeBook, number); },
              ReportNumberBlank))
        return;
    const QString refunded = QStringLiteral("原发票") + handOff_.number;
    switch (result) {
    case TaxStore::Recorded::RefundedGone:
        Frame2->setEnabled(false);
        MsgBox::show(refunded + QStringLiteral("已不在其票据簿中，退票未记录"));
        return;
    case TaxStore::Recorded::RefundedTaken:
        Frame2->setEnabled(false);
        MsgBox::show(refunded + QStringLiteral("已在其他收费点开具或作废，退票未记录"));
        return;
    case TaxStore::Recorded::NegativeTaken:
        MsgBox::show(QStringLiteral("负数发票") + number + QStringLiteral("已被使用或作废，请重新选择负数发票号码"));
        Combo1_Click();
        return;
    case TaxStore::Recorded::Done:
        break;
    }
    MsgBox::show(QStringLiteral("退票操作完成！"));
    accept();
}

TaxRefundParty::HandOff frm税控发票退票处理::PartyHandOff() const
{
    return {handOff_, LoginState.UserCode, LoginState.UserName.trimmed()};
}
