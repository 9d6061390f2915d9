/*
 * Builds the request sheet in twips and moves a request between its boxes and the store's types.
 * Text4's boxes are used by index: 0 to 4 take the registration (garage, space, plate, owner,
 * address), 5 the fee item, 6 the standard, 7 the current standard, 8 the amount typed, and 9 the
 * percent worked out from 6 and 8. The fee item comes from List1, whose rows run parallel to
 * feeItemAmounts_; ListFeeItems fills both, and TakeFeeItem reads both by the same row. Whether
 * the sheet is new is read from the title, which StartNew sets to kNewRequest and Show or
 * ShowSaved replace. A save runs CheckedAmount, then FillDraft with that amount, then ShowSaved.
 */
#include "discounts/DiscountRequestsSheetPanel.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "discounts/DiscountForms.h"
#include "discounts/DiscountRequestsLook.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"

using namespace DiscountRules;
using namespace DiscountForms;
using namespace DiscountRequestsLook;

namespace {

// Where the sheet stands on the screen.
constexpr double kLeft = 4800, kTop = 120;
// Where the fee boxes stand on the sheet.
const FeeLayout kFee{0, 1200, 1260, 2880, 4200, 1320, 5580, 3120, {930, 1320, 1710, 2100, 2490, 2880}, 300};

} // namespace

DiscountRequestsSheetPanel::DiscountRequestsSheetPanel(QWidget* screen) : QWidget(screen)
{
    setObjectName(QStringLiteral("RequestSheet"));
    // Its controls stand where the screen's form puts them, less the corner.
    Twips::place(this, kLeft, kTop, 8880, 4980);
    Label2 = titleLabel(this, 0, 0, 8880);
    fieldLabel(this, QStringLiteral("签报文号"), 0, 540, 1200);
    Text3 = Ui::make<QLineEdit>(this, QStringLiteral("Text3"), {}, 1260, 540, 2100, 300);
    Text3->setReadOnly(true);
    Label1_12 = Ui::label(this, Ui::indexed(QStringLiteral("Label1"), 12), {}, 3420, 540, 1740, 300);
    Colours::setForeColor(Label1_12, Colours::Red);
    fieldLabel(this, QStringLiteral("优惠开始日期"), 5160, 540, 1380);
    DTPicker2 = Ui::datePicker(this, QStringLiteral("DTPicker2"), 6600, 540, 2100);

    const FeeLayout& fee = kFee;
    PercentSign = buildFeeBoxes(this, Text4, fee);
    // The fee item's drop-down button, in the tab order right after its box.
    Command5 = Ui::iconButton(this, QStringLiteral("Command5"), fee.bb + fee.bbw - 300, fee.rows[3], 300, 300, TreeIcons::dropDown());
    setTabOrder(Text4[5], Command5);

    fieldLabel(this, QStringLiteral("事  由"), fee.la, 3300, fee.lw);
    Text1 = Ui::make<QPlainTextEdit>(this, QStringLiteral("Text1"), {}, fee.ba, 3300, fee.bb + fee.bbw - fee.ba, 1260);
    fieldLabel(this, QStringLiteral("拟稿人"), fee.la, 4680, fee.lw);
    Text7 = Ui::make<QLineEdit>(this, QStringLiteral("Text7"), {}, fee.ba, 4680, fee.bw, 300);
    Text7->setReadOnly(true);
    fieldLabel(this, QStringLiteral("拟稿日期"), fee.lb, 4680, fee.lbw);
    DTPicker1 = Ui::datePicker(this, QStringLiteral("DTPicker1"), fee.bb, 4680, fee.bbw);
    // The stamp is built after the reason box so it can stand above it; SetVoidStamp(false) below
    // keeps it hidden until it is asked for.
    BuildVoidStamp();
    // The fee-item list drops down under its box in front of the whole
    // screen, the owner chooser included: it is the screen's own child.
    List1 = Ui::make<QListWidget>(screen, QStringLiteral("List1"), {}, kLeft + fee.ba, kTop + fee.rows[3] + 300,
                                  fee.bb + fee.bbw - fee.ba, 1200);
    List1->hide();
    // Command5 stays hidden until OfferFeeItems(true).
    Command5->hide();
    SetVoidStamp(false);

    connect(Command5, &QPushButton::clicked, this, &DiscountRequestsSheetPanel::Command5_Click);
    connect(List1, &QListWidget::itemClicked, this, &DiscountRequestsSheetPanel::FeeItemClicked);
    // Only box 8 is watched, and Text4_Change ignores every other index.
    connect(Text4[8], &QLineEdit::textChanged, this, [this] { Text4_Change(8); });
    // AmountKey gets the key and the box's current text; its result is written back as the key the
    // box receives.
    OnKeyPress(Text4[8], [this](int& k) { k = AmountKey(k, Text4[8]->text()); });
}

void DiscountRequestsSheetPanel::BuildVoidStamp()
{
    // The void stamp over the reason.
    Shape1_2 = Ui::make<QFrame>(this, Ui::indexed(QStringLiteral("Shape1"), 2), {}, 5700, 3420, 2700, 1020);
    Shape1_2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1_2->setLineWidth(3);
    Colours::setForeColor(Shape1_2, Colours::Red);
    Label1_18 = Ui::label(this, Ui::indexed(QStringLiteral("Label1"), 18), QStringLiteral("作 废"), 5760, 3480, 2580, 900);
    Label1_18->setAlignment(Qt::AlignCenter);
    Colours::setForeColor(Label1_18, Colours::Red);
    QFont f = Label1_18->font();
    f.setBold(true);
    // The stamp's text is 2.4 times the label's own size.
    f.setPointSizeF(f.pointSizeF() * 2.4);
    Label1_18->setFont(f);
}

void DiscountRequestsSheetPanel::Clear()
{
    // Clear empties the Text4 boxes, the reason and the title, but leaves the number (Text3) and
    // the drafter (Text7).
    for (QLineEdit* t : Text4)
        t->clear();
    Text1->clear();
    Label2->clear();
    DTPicker1->setDate(Clock::today());
    DTPicker2->setDate(Clock::today());
    SetVoidStamp(false);
}

void DiscountRequestsSheetPanel::SetVoidStamp(bool shown)
{
    Label1_18->setVisible(shown);
    Shape1_2->setVisible(shown);
    if (shown) {
        // The frame is raised first and the label after it, so the text stands over the frame and
        // both stand over the reason box.
        Shape1_2->raise();
        Label1_18->raise();
    }
}

void DiscountRequestsSheetPanel::Show(const QSqlDatabase& db, const DiscountStore::Request& r)
{
    showTitle(Label2, ShownTitle(r.head()));
    // Label2's tag holds the registration id as text.
    Ui::setTag(Label2, QString::number(r.registrationId));
    Text1->setPlainText(r.reason);
    // A date the store does not hold shows as today, and FillDraft would then save today's date.
    DTPicker1->setDate(r.date.isValid() ? r.date : Clock::today());
    Text3->setText(r.number);
    // Cleared so that kNumberHint shows only on a new sheet.
    Label1_12->clear();
    DTPicker2->setDate(r.start.isValid() ? r.start : Clock::today());
    showFeeBoxes(Text4, db, r);
    Text7->setText(r.drafter);
}

void DiscountRequestsSheetPanel::StartNew(const QString& drafter)
{
    {
        // The blocker keeps List1 from signalling while it is emptied; feeItemAmounts_ is emptied
        // with it so rows and amounts stay in step.
        const QSignalBlocker block(List1);
        List1->clear();
        feeItemAmounts_.clear();
    }
    Text3->clear();
    Text7->setText(drafter);
    showTitle(Label2, kNewRequest);
    Label1_12->setText(kNumberHint);
}

// True from StartNew until Show or ShowSaved puts another title on the sheet.
bool DiscountRequestsSheetPanel::IsNew() const { return Label2->text() == kNewRequest; }

QString DiscountRequestsSheetPanel::Number() const { return Text3->text(); }

void DiscountRequestsSheetPanel::TakeRegistration(const QString& garage, const DiscountStore::Registration& reg)
{
    Text4[0]->setText(garage);
    Text4[1]->setText(reg.space);
    Text4[2]->setText(reg.plate);
    Text4[3]->setText(reg.owner);
    Text4[4]->setText(reg.address);
}

QString DiscountRequestsSheetPanel::SpaceCode() const { return CodeOf(Text4[1]->text()); }

// ---- The fee item and the percent -------------------------------------------

void DiscountRequestsSheetPanel::OfferFeeItems(bool offered)
{
    // Every offer, or withdrawal, starts with the list closed.
    List1->hide();
    Command5->setVisible(offered);
}

void DiscountRequestsSheetPanel::ListFeeItems(const QList<DiscountStore::FeeItem>& items)
{
    const QSignalBlocker block(List1);
    List1->clear();
    feeItemAmounts_.clear();
    for (const DiscountStore::FeeItem& item : items) {
        List1->addItem(item.entry());
        feeItemAmounts_ << item.amount;
    }
}

bool DiscountRequestsSheetPanel::ChooseOnlyFeeItem()
{
    // Only a list of exactly one entry is chosen by itself. setCurrentRow emits no itemClicked, so
    // the caller takes the item afterwards, e.g. through TakeFeeItem.
    if (List1->count() != 1)
        return false;
    List1->setCurrentRow(0);
    return true;
}

void DiscountRequestsSheetPanel::Command5_Click()
{
    List1->setVisible(!List1->isVisible());
    // raise keeps the list in front of the screen's other children, the owner chooser among them.
    List1->raise();
}

std::optional<StandardInput> DiscountRequestsSheetPanel::TakeFeeItem()
{
    const int row = List1->currentRow();
    // No row chosen (-1), or a row with no amount, gives nothing and changes no box.
    if (row < 0 || row >= feeItemAmounts_.size())
        return std::nullopt;
    Text4[5]->setText(List1->item(row)->text());
    Text4[7]->setText(feeItemAmounts_[row].toString(2));
    StandardInput in;
    in.itemCode = CodeOf(List1->item(row)->text());
    in.currentAmount = feeItemAmounts_[row];
    // The space counts as fixed unless its box reads exactly NonFixedSpace.
    in.fixedSpace = Text4[1]->text() != NonFixedSpace;
    return in;
}

void DiscountRequestsSheetPanel::ShowStandard(const QString& standard)
{
    Text4[6]->setText(standard);
    // Showing the standard also closes the fee-item list.
    List1->hide();
}

void DiscountRequestsSheetPanel::Text4_Change(int index)
{
    if (index != 8)
        return;
    // Box 9 keeps its old text when PercentText gives nothing.
    if (const std::optional<QString> percent = PercentText(Text4[6]->text(), Text4[8]->text()))
        Text4[9]->setText(*percent);
}

// ---- Saving ------------------------------------------------------------------

std::optional<QString> DiscountRequestsSheetPanel::CheckedAmount()
{
    // Checks run in order and stop at the first failure, with its message: fee item, amount
    // present, amount a number, AmountRefusal against the standard, then reason. Focus moves to
    // box 8 only for the amount failures.
    if (Text4[5]->text().trimmed().isEmpty()) {
        MsgBox::show(QStringLiteral("请选择收费项目"));
        return std::nullopt;
    }
    if (Text4[8]->text().trimmed().isEmpty()) {
        MsgBox::show(QStringLiteral("请输入优惠后的收费标准"));
        Text4[8]->setFocus();
        return std::nullopt;
    }
    // The value returned is AmountText's result, not the box's text as typed.
    const std::optional<QString> amount = AmountText(Text4[8]->text());
    if (!amount) {
        MsgBox::show(QStringLiteral("优惠后的收费标准必须是数字"));
        Text4[8]->setFocus();
        return std::nullopt;
    }
    if (const QString refusal = AmountRefusal(Text4[6]->text(), *amount); !refusal.isEmpty()) {
        MsgBox::show(refusal + QStringLiteral("，请核对后再保存"));
        Text4[8]->setFocus();
        return std::nullopt;
    }
    if (Text1->toPlainText().trimmed().isEmpty()) {
        MsgBox::show(QStringLiteral("请输入事由"));
        return std::nullopt;
    }
    return amount;
}

void DiscountRequestsSheetPanel::FillDraft(DiscountStore::Draft& d, bool isNew, const QString& amount) const
{
    // A new sheet sends an empty number.
    d.number = isNew ? QString() : Text3->text();
    d.reason = Text1->toPlainText();
    // The fee item is stored by its code; the standards go as shown.
    d.feeItem = CodeOf(Text4[5]->text());
    d.standard = Text4[6]->text();
    d.currentStandard = Text4[7]->text();
    // The amount is the one CheckedAmount returned.
    d.amount = amount;
    d.percent = Text4[9]->text();
    d.drafter = Text7->text();
    d.start = DTPicker2->date();
    d.date = DTPicker1->date();
    d.garage = Text4[0]->text();
    d.space = Text4[1]->text();
    d.plate = Text4[2]->text();
    d.owner = Text4[3]->text();
    d.address = Text4[4]->text();
}

void DiscountRequestsSheetPanel::ShowSaved(const QString& number)
{
    Text3->setText(number);
    Label1_12->clear();
    // SavedTitle gets the number, space, owner and plate in that order; the new title no longer
    // equals kNewRequest, so IsNew turns false.
    showTitle(Label2, SavedTitle({number, Text4[1]->text(), Text4[3]->text(), Text4[2]->text()}));
}

bool DiscountRequestsSheetPanel::MatchesStored(const DiscountStore::Request& r) const
{
    // Compares reason, fee item code, both standards, the trimmed amount, percent and start date;
    // the registration boxes and the draft date are not compared, and a new sheet never matches.
    return Text1->toPlainText() == r.reason && CodeOf(Text4[5]->text()) == r.feeItem && Text4[6]->text() == r.standard &&
           Text4[7]->text() == r.currentStandard && Text4[8]->text().trimmed() == r.amount && Text4[9]->text() == r.percent &&
           DTPicker2->date() == r.start && !IsNew();
}
