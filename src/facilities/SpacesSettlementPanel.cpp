/*
 * Lists an ownership period's receivables in MSFlexGrid4, classifies them on a settlement date
 * into per-row actions and three totals, and settles the period by that classification. The calls
 * go in order: List loads months_ and drops any plan, Classify builds plan_ from months_ and keeps
 * date_, and Settle writes only while plan_ exists. Forget drops the plan, so a plan made for one
 * date is not settled on another. Grid row i + 1 holds month i, which lets Classify write
 * plan.actions into the grid by index.
 */
#include "facilities/SpacesSettlementPanel.h"

#include <QCheckBox>
#include <QLineEdit>

#include "facilities/SpaceStore.h"
#include "ledger/SettlementRules.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "shell/Connection.h"

namespace {

// Columns are set off by "|", and each leading "<", ">" or "^" aligns its column left, right or
// centre.
const QString kSettlementFormat = QStringLiteral("<序  |<项目                      |<年月       |>金额      |<收款日期           |^处理|");
// Owner-settlement grid columns; the last one holds ZJ_ID.
enum OwnerCol { OwnNo = 0, OwnItem, OwnMonth, OwnAmount, OwnReceived, OwnAction, OwnZjId };

} // namespace

OwnerSettlementPanel::OwnerSettlementPanel(QWidget* screen) : QFrame(screen)
{
    const double w = 7800, h = 3540;
    // (15360 - w) / 2 centres the panel: with w = 7800 its left edge is 3780.
    Ui::makePanel(this, QStringLiteral("Picture7"), (15360 - w) / 2, 1500, w, h);
    Image2_2 = Ui::closeIcon(this, Ui::indexed("Image2", 2), w);
    MSFlexGrid4 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid4"), {}, 60, 390, w - 120, h - 990);
    MSFlexGrid4->setFormatString(kSettlementFormat);
    MSFlexGrid4->setFixedCols(0);
    MSFlexGrid4->setRows(1);
    // Width 0 keeps the ZJ_ID column out of view.
    MSFlexGrid4->setColWidth(OwnZjId, 0);
    // The grid ends at 390 + (h - 990) = 2940, and the totals row starts at h - 480 = 3060,
    // leaving a 120 gap.
    const double totals = h - 480;
    const char* captions[] = {"应收", "应退", "应收合计"};
    double left = 60;
    for (int i = 0; i < 3; ++i) {
        // The third caption has four characters, so its label is wider than the 600 of the first
        // two.
        const double lw = i == 2 ? 1020 : 600;
        Ui::fieldLabel(this, QString::fromUtf8(captions[i]), left, totals, lw);
        Text11[i] = Ui::make<QLineEdit>(this, Ui::indexed("Text11", i), {}, left + lw + 60, totals, 1000, 300);
        Text11[i]->setReadOnly(true);
        Text11[i]->setAlignment(Qt::AlignRight);
        // Each step adds the label, a 60 gap, the 1000 box and a 120 gap, so left goes 60, 1840,
        // 3620, 5820, and Check6 at 5880 with width 1860 ends at 7740, inside w.
        left += lw + 60 + 1000 + 120;
    }
    Check6 = Ui::make<QCheckBox>(this, QStringLiteral("Check6"), QStringLiteral("不做清账处理"), left + 60, totals, 1860, 300);
    hide();

    connect(Image2_2, &QToolButton::clicked, this, &QWidget::hide);
}

void OwnerSettlementPanel::List(qint64 periodId)
{
    period_ = periodId;
    // A plan indexes the months it was made from, so loading new months must drop the old plan.
    months_ = SpaceStore::ownerReceivables(DbConnection(), period_);
    plan_.reset();
    {
        // Redrawing stays off for this block only, so the grid is repainted once after all rows
        // are written.
        const FlexGrid::RedrawOff quiet(MSFlexGrid4);
        // Only the title row remains; the data rows are added again below, one per month.
        MSFlexGrid4->setRows(1);
        int counter = 0;
        for (const OwnerSettlement::Month& m : months_) {
            ++counter;
            if (MSFlexGrid4->Rows() - 1 < counter)
                MSFlexGrid4->setRows(counter + 1);
            MSFlexGrid4->setTextMatrix(counter, OwnNo, QString::number(counter));
            MSFlexGrid4->setTextMatrix(counter, OwnItem, m.item);
            MSFlexGrid4->setTextMatrix(counter, OwnMonth, m.month);
            MSFlexGrid4->setTextMatrix(counter, OwnAmount, OwnerSettlement::AmountText(m.amount));
            MSFlexGrid4->setTextMatrix(counter, OwnReceived, m.received);
            // Months already settled show the mark, and the others stay empty until Classify
            // writes an action.
            MSFlexGrid4->setTextMatrix(counter, OwnAction, m.settled ? Settlement::SettledMark : QString());
            MSFlexGrid4->setTextMatrix(counter, OwnZjId, QString::number(m.zjId));
        }
    }
    // The totals belong to a classification, and List has just dropped it.
    for (QLineEdit* box : Text11)
        box->clear();
    show();
    raise();
}

void OwnerSettlementPanel::Classify(const QDate& date)
{
    const OwnerSettlement::Plan plan = OwnerSettlement::Classify(months_, date, Clock::today());
    // The i + 1 < Rows() bound stops writing beyond the grid if the plan has more actions than
    // there are listed rows.
    for (int i = 0; i < plan.actions.size() && i + 1 < MSFlexGrid4->Rows(); ++i)
        MSFlexGrid4->setTextMatrix(i + 1, OwnAction, plan.actions[i]);
    Text11[0]->setText(OwnerSettlement::AmountText(plan.due));
    Text11[1]->setText(OwnerSettlement::AmountText(plan.refund));
    Text11[2]->setText(OwnerSettlement::AmountText(plan.total()));
    // Kept after the boxes are written: editing the date from here on takes
    // the plan away again.
    date_ = date;
    plan_ = plan;
    show();
    raise();
}

void OwnerSettlementPanel::Forget() { plan_.reset(); }

OwnerSettlementPanel::Settled OwnerSettlementPanel::Settle()
{
    // Nothing has been classified, so No is returned without a message.
    if (!plan_)
        return Settled::No;
    // The plan is kept here, so the user can collect first and then settle again without
    // classifying again.
    if (plan_->mustCollect()) {
        MsgBox::show(OwnerSettlement::MustCollectFirst);
        return Settled::No;
    }
    const OwnerSettlement::Plan plan = *plan_;
    bool done = false;
    // Trap returns false when the write fails, and ReportNumberBlank reports the failure; the plan
    // stays for another try.
    const bool ran = Trap(
        [&] {
            done = SpaceStore::settleOwner(DbConnection(), period_, months_, plan, date_, Check6->isChecked(), Clock::now());
        },
        ReportNumberBlank);
    if (!ran)
        return Settled::No;
    // False from settleOwner means the months changed after they were listed; plan_ stays.
    if (!done) {
        MsgBox::show(OwnerSettlement::ChangedMeanwhile, MsgBox::OKOnly, MsgBox::Information);
        return Settled::ChangedMeanwhile;
    }
    // With the plan gone, a second Settle returns No instead of writing again.
    plan_.reset();
    return Settled::Yes;
}
