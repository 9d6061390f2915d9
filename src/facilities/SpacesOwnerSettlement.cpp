// The owner-settlement panel of CW车位设置: the receivables of an ownership period,
// classified on a settlement date and settled.
#include "facilities/Spaces.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "facilities/SpaceStore.h"
#include "facilities/SpacesScreen.h"
#include "ledger/SettlementRules.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "shell/Connection.h"

namespace {

const QString kSettlementFormat = QStringLiteral("<序  |<项目                      |<年月       |>金额      |<收款日期           |^处理|");
// Owner-settlement grid columns; the last one holds ZJ_ID.
enum OwnerCol { OwnNo = 0, OwnItem, OwnMonth, OwnAmount, OwnReceived, OwnAction, OwnZjId };

} // namespace

using namespace SpacesScreen;

void CW车位设置::BuildSettlementPanel()
{
    const double w = 7800, h = 3540;
    Picture7 = Ui::panel(this, QStringLiteral("Picture7"), (15360 - w) / 2, 1500, w, h);
    Image2[2] = Ui::closeIcon(Picture7, Ui::indexed("Image2", 2), w);
    MSFlexGrid4 = Ui::make<FlexGrid>(Picture7, QStringLiteral("MSFlexGrid4"), {}, 60, 390, w - 120, h - 990);
    MSFlexGrid4->setFormatString(kSettlementFormat);
    MSFlexGrid4->setFixedCols(0);
    MSFlexGrid4->setRows(1);
    MSFlexGrid4->setColWidth(OwnZjId, 0);
    const double totals = h - 480;
    const char* captions[] = {"应收", "应退", "应收合计"};
    double left = 60;
    for (int i = 0; i < 3; ++i) {
        const double lw = i == 2 ? 1020 : 600;
        Ui::fieldLabel(Picture7, QString::fromUtf8(captions[i]), left, totals, lw);
        Text11[i] = Ui::make<QLineEdit>(Picture7, Ui::indexed("Text11", i), {}, left + lw + 60, totals, 1000, 300);
        Text11[i]->setReadOnly(true);
        Text11[i]->setAlignment(Qt::AlignRight);
        left += lw + 60 + 1000 + 120;
    }
    Check6 = Ui::make<QCheckBox>(Picture7, QStringLiteral("Check6"), QStringLiteral("不做清账处理"), left + 60, totals, 1860, 300);
    Picture7->hide();
}

void CW车位设置::显示应收帐()
{
    const int row = MSFlexGrid3->Row();
    ownerPeriod_ = MSFlexGrid3->RowData(row).toLongLong();
    ownerMonths_ = SpaceStore::ownerReceivables(DbConnection(), ownerPeriod_);
    ownerPlan_.reset();
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid4);
        MSFlexGrid4->setRows(1);
        int counter = 0;
        for (const OwnerSettlement::Month& m : ownerMonths_) {
            ++counter;
            if (MSFlexGrid4->Rows() - 1 < counter)
                MSFlexGrid4->setRows(counter + 1);
            MSFlexGrid4->setTextMatrix(counter, OwnNo, QString::number(counter));
            MSFlexGrid4->setTextMatrix(counter, OwnItem, m.item);
            MSFlexGrid4->setTextMatrix(counter, OwnMonth, m.month);
            MSFlexGrid4->setTextMatrix(counter, OwnAmount, OwnerSettlement::AmountText(m.amount));
            MSFlexGrid4->setTextMatrix(counter, OwnReceived, m.received);
            MSFlexGrid4->setTextMatrix(counter, OwnAction, m.settled ? Settlement::SettledMark : QString());
            MSFlexGrid4->setTextMatrix(counter, OwnZjId, QString::number(m.zjId));
        }
    }
    for (QLineEdit* box : Text11)
        box->clear();
    Picture7->show();
    Picture7->raise();
}

void CW车位设置::Command16_Click()
{
    const QDate date = OwnerSettlement::ParseDate(Text12->text());
    if (!date.isValid()) {
        MsgBox::show(OwnerSettlement::InvalidDate);
        return;
    }
    const OwnerSettlement::Plan plan = OwnerSettlement::Classify(ownerMonths_, date, Clock::today());
    for (int i = 0; i < plan.actions.size() && i + 1 < MSFlexGrid4->Rows(); ++i)
        MSFlexGrid4->setTextMatrix(i + 1, OwnAction, plan.actions[i]);
    Text11[0]->setText(OwnerSettlement::AmountText(plan.due));
    Text11[1]->setText(OwnerSettlement::AmountText(plan.refund));
    Text11[2]->setText(OwnerSettlement::AmountText(plan.total()));
    // Kept after the boxes are written: editing the date from here on takes
    // the plan away again.
    ownerDate_ = date;
    ownerPlan_ = plan;
    Picture7->show();
    Picture7->raise();
    Command17->setEnabled(true);
}

void CW车位设置::Text12_Change()
{
    // A classification holds only for the date it ran on.
    ownerPlan_.reset();
    Command17->setEnabled(false);
}

void CW车位设置::Command17_Click()
{
    Command17->setEnabled(false);
    if (!ownerPlan_)
        return;
    if (ownerPlan_->mustCollect()) {
        MsgBox::show(OwnerSettlement::MustCollectFirst);
        return;
    }
    const OwnerSettlement::Plan plan = *ownerPlan_;
    const int row = MSFlexGrid3->Row();
    bool done = false;
    const bool ran = Trap(
        [&] {
            done = SpaceStore::settleOwner(DbConnection(), ownerPeriod_, ownerMonths_, plan, ownerDate_, Check6->isChecked(),
                                           Clock::now());
        },
        ReportNumberBlank);
    if (!ran)
        return;
    if (!done) {
        MsgBox::show(OwnerSettlement::ChangedMeanwhile, MsgBox::OKOnly, MsgBox::Information);
        Trap([&] { 显示应收帐(); }, ReportNumberBlank);
        return;
    }
    ownerPlan_.reset();
    MSFlexGrid3->setTextMatrix(row, Ownership::ColSettled, ownerDate_.toString(Qt::ISODate));
    NewOwnerMode();
    Command16->hide();
    Command17->hide();
    Picture7->hide();
}
