// The space edit panel on its own: over a bare parent and without a
// database, it shows an ownership history handed to it as plain values and
// tells its owner by signal what the operator asked for.
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "facilities/Ownership.h"
#include "facilities/SpacesEditPanel.h"
#include "platform/FlexGrid.h"
#include "support/GridClick.h"
#include "support/ScriptedMsgBox.h"

namespace {

// A history row: bought, owner, item, amount, settled (empty while open).
Ownership::Period period(qint64 id, const QString& bought, const QString& owner, const QString& settled)
{
    // The list is sized to HistoryCols with empty cells, and only the listed columns are filled.
    // The ZH value carries the period ID, so tests can tell which period's fields the panel shows.
    QStringList cells(Ownership::HistoryCols);
    cells[Ownership::ColBought] = bought;
    // The billing date is set equal to the purchase date in these rows.
    cells[Ownership::ColBilled] = bought;
    cells[Ownership::ColOwner] = owner;
    cells[Ownership::ColSelfUse] = QStringLiteral("是");
    cells[Ownership::ColItem] = QStringLiteral("0501");
    cells[Ownership::ColAmount] = QStringLiteral("80");
    cells[Ownership::ColSettled] = settled;
    cells[Ownership::ColZhId] = QStringLiteral("ZH") + QString::number(id);
    return {id, cells};
}

// boxes is declared before screen, so it is destroyed after screen has deleted the panel, its
// child.
class SpaceEditPanelAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.resize(1024, 640);
        panel = new SpaceEditPanel(&screen);
        // The fee items are listed out of code order, so the selection of 0501 at the later check
        // comes from the period rather than from position.
        panel->ListFeeItems({QStringLiteral("0502 临时停车费"), QStringLiteral("0501 月租停车费")});
        // Period 7 is marked as current, and it is 李四's open period in the history below.
        panel->SetCurrentPeriodId(7);
        panel->ListHistory({period(5, "2020-01-01", "张三", "2022-12-31"), period(7, "2023-01-01", "李四", "")});
    }

    ScriptedMsgBox boxes;
    QWidget screen;
    SpaceEditPanel* panel = nullptr;
};

TEST_F(SpaceEditPanelAlone, ShowsTheCurrentPeriodOfTheHistoryItIsGiven)
{
    // Three rows are the header plus the two periods.
    EXPECT_EQ(panel->MSFlexGrid3->Rows(), 3);
    EXPECT_EQ(panel->SelectedPeriodId(), 7);
    EXPECT_EQ(panel->Command8->text(), "新产权人");
    EXPECT_EQ(panel->Text6->text(), "李四");
    EXPECT_EQ(panel->Fields().zhId, "ZH7");
    EXPECT_EQ(panel->Combo3->currentText(), "0501 月租停车费");
    EXPECT_EQ(panel->SaveKind(), Ownership::Kind::CurrentOwner);

    // Row 1 is period 5, which is settled, so the panel shows its owner and settled date and
    // switches to saving a former owner.
    GridClick::select(panel->MSFlexGrid3, 1, 1);
    EXPECT_EQ(panel->Text6->text(), "张三");
    EXPECT_EQ(panel->Text12->text(), "2022-12-31");
    EXPECT_EQ(panel->SaveKind(), Ownership::Kind::FormerOwner);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(SpaceEditPanelAlone, NewOwnerAsksToSettleTheOpenPeriodAndTellsTheScreen)
{
    QSignalSpy settle(panel, &SpaceEditPanel::SettleOpenPeriod);
    const QString question = "目前，还有李四还未结账，不能添加新的产权人\r\n是否要对李四进行结账处理？";

    // Answering No leaves the open period alone and emits nothing.
    boxes.answer(MsgBox::No);
    panel->Command8->click();
    ASSERT_EQ(boxes.texts(), QStringList{question});
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(settle.count(), 0);
    EXPECT_EQ(panel->Command8->text(), "新产权人");
    boxes.clear();

    boxes.answer(MsgBox::Yes);
    panel->Command8->click();
    EXPECT_EQ(boxes.texts(), QStringList{question});
    // Answering Yes hands the settlement to the screen by signal, with period 7 still selected.
    EXPECT_EQ(settle.count(), 1);
    EXPECT_EQ(panel->SelectedPeriodId(), 7);

    // Settled: the next owner may be typed.
    panel->BeginSettlement();
    EXPECT_FALSE(panel->Command17->isEnabled());
    // Row 2 is 李四's period. Settling it turns Command8 into cancel and clears the owner for typing
    // a new one.
    panel->PeriodSettled(2, QDate(2024, 6, 20));
    EXPECT_EQ(panel->MSFlexGrid3->TextMatrix(2, Ownership::ColSettled), "2024-06-20");
    EXPECT_EQ(panel->Command8->text(), "取消");
    EXPECT_TRUE(panel->Text6->text().isEmpty());
    EXPECT_FALSE(panel->Command1[1]->isEnabled());
    EXPECT_EQ(panel->SaveKind(), Ownership::Kind::NewOwner);
}

TEST_F(SpaceEditPanelAlone, ButtonsAndBoxesReportToTheScreen)
{
    QSignalSpy command1(panel, &SpaceEditPanel::Command1Clicked);
    QSignalSpy calendar(panel, &SpaceEditPanel::CalendarClicked);
    QSignalSpy date(panel, &SpaceEditPanel::SettlementDateChanged);
    QSignalSpy keys(panel, &SpaceEditPanel::SpaceKeyPressed);
    QSignalSpy closed(panel, &SpaceEditPanel::Closed);
    screen.show();
    panel->show();

    panel->Command1[2]->click();
    panel->Command1[1]->click();
    ASSERT_EQ(command1.count(), 2);
    // Command1Clicked carries the button's index, in click order.
    EXPECT_EQ(command1[0][0].toInt(), 2);
    EXPECT_EQ(command1[1][0].toInt(), 1);

    panel->Command12->click();
    panel->Command13->click();
    panel->Command18->click();
    ASSERT_EQ(calendar.count(), 3);
    // Each calendar button sends the date box it fills.
    EXPECT_EQ(calendar[0][0].value<QLineEdit*>(), panel->Text7);
    EXPECT_EQ(calendar[1][0].value<QLineEdit*>(), panel->Text8);
    EXPECT_EQ(calendar[2][0].value<QLineEdit*>(), panel->Text12);

    // The fee standard takes digits and one point; any key hides the
    // screen's information panel first.
    panel->Text1[3]->clear();
    QTest::keyClicks(panel->Text1[3], "1a2.5.0");
    // 'a' and the second '.' are refused, leaving "12.50".
    EXPECT_EQ(panel->Text1[3]->text(), "12.50");
    // All seven keys are reported, the refused ones too.
    EXPECT_EQ(keys.count(), 7);

    panel->BeginSettlement();
    panel->Command17->setEnabled(true);
    date.clear();
    panel->Text12->setText("2024-07-01");
    // Changing the settlement date disables Command17 again and reports the change once.
    EXPECT_FALSE(panel->Command17->isEnabled());
    EXPECT_EQ(date.count(), 1);

    // Image2_0 hides the panel and emits Closed once.
    panel->Image2_0->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(closed.count(), 1);
}

} // namespace
