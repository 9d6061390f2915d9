/*
 * Drives the copy panel (Picture5) end to end through its widgets, over a garage of 10 spaces with
 * two vehicle types and two coloured categories. Helpers pick a map cell, open the edit panel
 * (Picture8), fill it and run a copy. Each test then compares the rows of 车位说明表 and 车位产权, the map
 * cell colours and the message boxes captured in boxes. form, map, boxes and the database helpers
 * come from SpaceScreenTest. open() must run before edit(), which locates cells through map, and
 * edit() before copy(), which starts from the edit panel.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "facilities/Spaces.h"
#include "facilities/SpacesEditPanel.h"
#include "facilities/SpacesInfoPanel.h"
#include "facilities/SpacesCopyPanel.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/SpaceScreenTest.h"

namespace {

// Colours are held as the numbers that Colours::toNumber returns. Green and Pink are stored as
// category colours in SetUp. White is what cells without a row, or with an uncoloured category,
// show in these tests.
constexpr quint32 Green = 0x00C0FFC0;
constexpr quint32 Pink = 0x00FFC0FF;
constexpr quint32 White = 0x00FFFFFF;

// The map of a 10-space garage, three cells a row: space n on cell n - 1.
class SpaceCopyTest : public SpaceScreenTest {
protected:
    void SetUp() override
    {
        SpaceScreenTest::SetUp();
        exec("INSERT INTO 车型 (车型) VALUES ('小型轿车'), ('越野车')");
        // 业主产权 is shown Green and 开发商 Pink. The category combo in the panel lists them in this
        // order.
        exec("INSERT INTO 车位产权类别 (类别, 颜色, 显示) VALUES ('业主产权', ?, 1), ('开发商', ?, 1)", {Green, Pink});
        Seed::add(db(), Seed::Garage{.name = "一号车库", .capacity = 10});
        SpecialAuditRight = true;
        // With a fixed clock, the updatedate written by a copy reads 2024-06-15 10:00:00.
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    }

    // A space with an owner's period as its current one; returns the period.
    qint64 addOwnedSpace(const QString& number, const QVariant& category, const QVariant& settled = {})
    {
        // This QVariant is null but typed as a string, so the bound 结账日期 becomes SQL NULL and the
        // period stays open unless a settled date is given.
        const QVariant null(QMetaType(QMetaType::QString));
        // The old updatedate and the plate 京A1 let tests see whether a copy touched this row.
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车型, 产权类别, 产权人, 车牌号, updatedate, Sc) "
             "VALUES ('01', '1', ?, '越野车', ?, '甲', '京A1', '2020-01-01T00:00:00.000', 0)",
             {number, category});
        // MAX(ID) picks up the row just inserted.
        const qint64 space = scalar("SELECT MAX(ID) FROM 车位说明表").toLongLong();
        exec("INSERT INTO 车位产权 (车位ID, 自用, 费用, 产权人, 车牌号, 购买时间, 结账日期, 联系电话) VALUES (?, 0, 80, '甲', '京A1', '2020-01-01', ?, '138')",
             {space, settled.isValid() ? settled : null});
        const qint64 period = scalar("SELECT MAX(ID) FROM 车位产权").toLongLong();
        // Pointing 产权人ID at the period is what makes it the current period, which the copy reads
        // as the target's period.
        exec("UPDATE 车位说明表 SET 产权人ID = ? WHERE ID = ?", {period, space});
        return period;
    }

    void open()
    {
        openOnFirstGarage();
        // edit() and colourOf() derive row and column as (n - 1) / 3 and (n - 1) % 3, which holds
        // only with three columns.
        ASSERT_EQ(map->Cols(), 3);
    }
    // Opens the edit panel on space n.
    void edit(int n)
    {
        // For example, space 5 gives row 1, column 1.
        const QRect cell = map->visualRect(map->model()->index((n - 1) / 3, (n - 1) % 3));
        QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, cell.center());
        form->Picture1->Command9->click();
    }
    // The panel's values for a new owner in category 业主产权.
    void fillPanel()
    {
        // Index 0 of each combo gives 小型轿车, 业主产权 and the 0501 fee item, as the written rows show.
        form->Picture8->Combo2->setCurrentIndex(0);
        form->Picture8->ImageCombo1->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the signal is raised by hand to run the
        // panel's handler for a chosen category.
        emit form->Picture8->ImageCombo1->activated(0);
        form->Picture8->Check1->setChecked(true);
        form->Picture8->Combo3->setCurrentIndex(0);
        // The spaces are trimmed, and 120 is what gets written.
        form->Picture8->Text4->setText(" 120 ");
        form->Picture8->Text6->setText("张伟");
        // This reaches the rows as 2024-03-01. The billing date on the next line is written only
        // to periods.
        form->Picture8->Text7->setText("2024/3/1");
        form->Picture8->Text8->setText("2024-04-01");
        // The plate, phone and name are typed here, but the copy does not carry them to other
        // spaces.
        form->Picture8->Text5->setText("京B2");
        form->Picture8->Text13->setText("139");
        form->Picture8->Text1[2]->setText("五号");
    }
    void copy(const QString& start, const QString& end)
    {
        // The panel is reopened each time because a successful or empty copy closes it. Command14
        // runs the copy over the typed range.
        form->Picture8->Command2->click();
        form->Picture5->Text9->setText(start);
        form->Picture5->Text10->setText(end);
        form->Picture5->Command14->click();
    }
    // This uses the same cell mapping as edit(), so colourOf(n) reads space n's cell.
    quint32 colourOf(int n) const { return Colours::toNumber(map->CellBackColor((n - 1) / 3, (n - 1) % 3)); }
    QStringList colours(int from, int to) const
    {
        QStringList out;
        for (int n = from; n <= to; ++n)
            out << QString::number(colourOf(n), 16);
        return out;
    }
    static QString hex(quint32 c) { return QString::number(c, 16); }
};

TEST_F(SpaceCopyTest, OpeningAndClosingThePanel)
{
    open();
    edit(5);
    // The option is set before the panel opens, to show later that reopening keeps it.
    form->Picture5->Check3->setChecked(true);
    form->Picture8->Command2->click();
    EXPECT_TRUE(form->Picture5->isVisible());
    EXPECT_FALSE(form->Picture8->isEnabled());
    // The start box is filled with the edited space plus one, here 5 giving 6.
    EXPECT_EQ(form->Picture5->Text9->text(), "6");
    EXPECT_EQ(form->Picture5->Text10->text(), "");
    // Over the button, its bottom edge on the button's top.
    const QPoint button = form->Picture8->Command2->mapTo(form.data(), QPoint(0, 0));
    // The panel's bottom meets the button's top, and its centre lines up with the button's centre
    // to within a pixel.
    EXPECT_EQ(form->Picture5->y() + form->Picture5->height(), button.y());
    EXPECT_NEAR(form->Picture5->x() + form->Picture5->width() / 2, button.x() + form->Picture8->Command2->width() / 2, 1);

    // The end box takes digits only.
    form->Picture5->Text10->setFocus();
    // 'a' and '.' are refused with one box each, so "1a.0" leaves "10" and two boxes.
    QTest::keyClicks(form->Picture5->Text10, "1a.0");
    EXPECT_EQ(form->Picture5->Text10->text(), "10");
    EXPECT_EQ(boxes.texts(), (QStringList{"只能输入数字", "只能输入数字"}));
    boxes.clear();

    // Command15 closes the panel without copying and gives the edit panel back.
    form->Picture5->Command15->click();
    EXPECT_FALSE(form->Picture5->isVisible());
    EXPECT_TRUE(form->Picture8->isEnabled());

    // Reopened: the start again, the end emptied, the options kept.
    form->Picture8->Command2->click();
    EXPECT_EQ(form->Picture5->Text10->text(), "");
    EXPECT_TRUE(form->Picture5->Check3->isChecked());
    // Image2_3 is a second way to close, with the same effect.
    form->Picture5->Image2_3->click();
    EXPECT_FALSE(form->Picture5->isVisible());
    EXPECT_TRUE(form->Picture8->isEnabled());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    // Neither closing wrote a row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表").toInt(), 0);
}

TEST_F(SpaceCopyTest, CopyWithTheOwnerCreatesMissingSpacesAndOverwritesTheCurrentPeriod)
{
    // 006 exists as 开发商 with an open current period, so it is updated in place. 007 and 008 are
    // inserted.
    const qint64 owned = addOwnedSpace("006", "开发商");
    open();
    edit(5);
    fillPanel();
    copy("6", "8");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_FALSE(form->Picture5->isVisible());
    EXPECT_TRUE(form->Picture8->isEnabled());

    // p.车位ID = s.ID checks that each space's current period belongs to it. ZH_ID stays null
    // because the panel has no ZH_ID, and 006 keeps its plate on both the space and the period.
    EXPECT_EQ(rows("SELECT s.车位编号, s.管理处, s.车库编号, s.车型, s.产权类别, s.自用, s.收费项目, s.费用, s.产权人, s.ZH_ID, s.购买时间, "
                   "s.计费日期, s.车牌号, s.车位名称, s.Sc, s.interacted, s.CZY_ID, s.updatedate, p.车位ID = s.ID "
                   "FROM 车位说明表 s JOIN 车位产权 p ON p.ID = s.产权人ID ORDER BY s.车位编号"),
              (QStringList{"006|01|1|小型轿车|业主产权|1|0501|120|张伟|<null>|2024-03-01|<null>|京A1|<null>|0|0|E01|2024-06-15 10:00:00|1",
                           "007|01|1|小型轿车|业主产权|1|0501|120|张伟|<null>|2024-03-01|<null>|<null>|<null>|0|0|E01|2024-06-15 10:00:00|1",
                           "008|01|1|小型轿车|业主产权|1|0501|120|张伟|<null>|2024-03-01|<null>|<null>|<null>|0|0|E01|2024-06-15 10:00:00|1"}));
    // The current period of 006 is overwritten, its plate and phone kept.
    EXPECT_EQ(rows("SELECT ID, 自用, 收费项目, 费用, 产权人, 购买时间, 计费日期, 车牌号, 联系电话, 结账日期 FROM 车位产权 ORDER BY ID"),
              (QStringList{QString("%1|1|0501|120|张伟|2024-03-01|2024-04-01|京A1|138|<null>").arg(owned),
                           QString("%1|1|0501|120|张伟|2024-03-01|2024-04-01|<null>|<null>|<null>").arg(owned + 1),
                           QString("%1|1|0501|120|张伟|2024-03-01|2024-04-01|<null>|<null>|<null>").arg(owned + 2)}));
    // The shown space 005 is not in the run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表 WHERE 车位编号 = '005'").toInt(), 0);
    // The map is recoloured by the copy itself, without a reload. Space 5, which had no row, stays
    // White.
    EXPECT_EQ(colours(5, 9), (QStringList{hex(White), hex(Green), hex(Green), hex(Green), hex(White)}));
    // Row 2, column 0 is space 7, which now carries the number of the inserted row.
    EXPECT_EQ(map->TextMatrix(2, 0), "007");
}

TEST_F(SpaceCopyTest, OnlyTheCategoryAndNewSpacesShowOnTheMap)
{
    addOwnedSpace("006", "开发商");
    open();
    edit(5);
    fillPanel();
    form->Picture5->Check3->setChecked(true);
    // Category only: 006 keeps its owner, plate and updatedate and changes only 车型 and 产权类别. 007
    // is inserted with no period, so its 产权人ID is null.
    copy("6", "7");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(rows("SELECT 车位编号, 车型, 产权类别, 产权人, 车牌号, 购买时间, 产权人ID IS NULL, Sc, interacted, CZY_ID, updatedate "
                   "FROM 车位说明表 ORDER BY 车位编号"),
              (QStringList{"006|小型轿车|业主产权|甲|京A1|<null>|0|0|0|<null>|2020-01-01T00:00:00.000",
                           "007|小型轿车|业主产权|<null>|<null>|<null>|1|0|0|E01|2024-06-15 10:00:00"}));
    // The periods table still holds only 006's original period.
    EXPECT_EQ(rows("SELECT 产权人, 费用 FROM 车位产权"), QStringList{"甲|80"});
    EXPECT_EQ(colours(6, 7), (QStringList{hex(Green), hex(Green)}));

    // Drawn again, the map holds 007; a save from its cell updates that row.
    form->LoadGarageMap();
    EXPECT_EQ(colourOf(7), Green);
    edit(7);
    // A non-empty tag on Command9 is the row ID of the shown space, which makes the save below
    // update rather than insert.
    EXPECT_FALSE(Ui::tag(form->Picture1->Command9).isEmpty());
    form->Picture8->Text6->setText("乙");
    form->Picture8->Command1[2]->click();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(rows("SELECT 产权人 FROM 车位说明表 WHERE 车位编号 = '007'"), QStringList{"乙"});
}

TEST_F(SpaceCopyTest, KeepingCategorisedSpaces)
{
    // An empty category counts as categorised, so with Check5 on, 006 is left alone as well as
    // 008.
    addOwnedSpace("006", QString(""));
    // This null string binds NULL, so 007 counts as uncategorised and is overwritten.
    addOwnedSpace("007", QVariant(QMetaType(QMetaType::QString)));
    addOwnedSpace("008", "开发商");
    open();
    edit(5);
    fillPanel();
    form->Picture5->Check5->setChecked(true);
    copy("6", "9");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(rows("SELECT s.车位编号, s.产权类别, s.产权人, p.产权人 FROM 车位说明表 s JOIN 车位产权 p ON p.ID = s.产权人ID ORDER BY s.车位编号"),
              (QStringList{"006||甲|甲", "007|业主产权|张伟|张伟", "008|开发商|甲|甲", "009|业主产权|张伟|张伟"}));
    // 006's empty category has no colour, so its cell is White.
    EXPECT_EQ(colours(6, 9), (QStringList{hex(White), hex(Green), hex(Pink), hex(Green)}));
}

TEST_F(SpaceCopyTest, TheEndMayNotExceedTheCapacity)
{
    open();
    edit(5);
    fillPanel();
    // 11 exceeds the capacity of 10.
    copy("6", "11");
    ASSERT_EQ(boxes.texts(), QStringList{"车位最大编号为：010"});
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::NoIcon);
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_TRUE(form->Picture5->isVisible());
    // Nothing is written while the panel stays open for a correction.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表").toInt(), 0);
    boxes.clear();

    // A start that is no space number.
    form->Picture5->Text9->setText("0");
    form->Picture5->Text10->setText("3");
    form->Picture5->Command14->click();
    EXPECT_EQ(boxes.texts(), QStringList{"起始车位非法"});
    EXPECT_TRUE(form->Picture5->isVisible());
    boxes.clear();

    // An empty end copies nothing and closes the panel.
    form->Picture5->Text9->setText("6");
    form->Picture5->Text10->clear();
    // An empty end gives an accepted range with no cells, so the panel closes with no message.
    form->Picture5->Command14->click();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_FALSE(form->Picture5->isVisible());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表").toInt(), 0);

    // The capacity itself is the last space.
    copy("9", "10");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(rows("SELECT 车位编号 FROM 车位说明表 ORDER BY ID"), (QStringList{"009", "010"}));
}

TEST_F(SpaceCopyTest, SettledOrBilledCurrentPeriodsAreLeftAndNamed)
{
    // 006's current period has a settled date.
    const qint64 settled = addOwnedSpace("006", "开发商", "2024-05-31");
    const qint64 billed = addOwnedSpace("007", "开发商");
    addOwnedSpace("008", "开发商");
    // A month record with an amount makes 007's open period billed.
    Seed::add(db(), Seed::Month{.period = billed, .month = "202405", .amount = 80});
    open();
    edit(5);
    fillPanel();
    copy("6", "8");
    // The skipped numbers are joined with 、 in one Information box, while 008 is still copied and
    // its period overwritten.
    ASSERT_EQ(boxes.texts(), QStringList{"以下车位的当前产权人已结账或已有应收款，未复制：006、007"});
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_FALSE(form->Picture5->isVisible());
    EXPECT_EQ(rows("SELECT s.车位编号, s.产权类别, s.产权人, p.产权人, p.结账日期, p.ID FROM 车位说明表 s JOIN 车位产权 p ON p.ID = s.产权人ID "
                   "ORDER BY s.车位编号"),
              (QStringList{QString("006|开发商|甲|甲|2024-05-31|%1").arg(settled), QString("007|开发商|甲|甲|<null>|%1").arg(billed),
                           QString("008|业主产权|张伟|张伟|<null>|%1").arg(billed + 1)}));
    // The left spaces keep 开发商, so they stay Pink.
    EXPECT_EQ(colours(6, 8), (QStringList{hex(Pink), hex(Pink), hex(Green)}));

    // Only the category touches no period: nothing is left.
    boxes.clear();
    form->Picture5->Check3->setChecked(true);
    // Index 1 selects 开发商, as the result shows.
    form->Picture8->ImageCombo1->setCurrentIndex(1);
    emit form->Picture8->ImageCombo1->activated(1);
    copy("6", "7");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    // With only the category copied, settled and billed periods are not in the way, so both spaces
    // change.
    EXPECT_EQ(rows("SELECT 产权类别 FROM 车位说明表 WHERE 车位编号 IN ('006', '007')"), (QStringList{"开发商", "开发商"}));
}

TEST_F(SpaceCopyTest, ARunThatFailsHalfwayLeavesNothing)
{
    addOwnedSpace("006", "开发商");
    const QStringList spacesBefore = rows("SELECT * FROM 车位说明表");
    const QStringList periodsBefore = rows("SELECT * FROM 车位产权");
    // In a run from 6 to 9, 006 is updated and 007 inserted before 008 is refused. Equal snapshots
    // afterwards show those writes were undone together with the failure.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON 车位说明表 WHEN NEW.车位编号 = '008' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    open();
    edit(5);
    fillPanel();
    copy("6", "9");
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.contains("refused")) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(rows("SELECT * FROM 车位说明表"), spacesBefore);
    EXPECT_EQ(rows("SELECT * FROM 车位产权"), periodsBefore);
    // A failed run keeps the panel open with its range, and the map colours stay as they were.
    EXPECT_TRUE(form->Picture5->isVisible());
    EXPECT_EQ(colours(6, 9), (QStringList{hex(Pink), hex(White), hex(White), hex(White)}));

    // Without the refusal the same run goes through.
    exec("DROP TRIGGER refuse");
    boxes.clear();
    // The panel still holds 6 and 9, so one click reruns the same copy.
    form->Picture5->Command14->click();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    // 006 plus the inserted 007, 008 and 009.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表").toInt(), 4);
}

TEST_F(SpaceCopyTest, TheShownSpaceCreatedByTheCopyIsSavedAgainNotAddedTwice)
{
    open();
    edit(5);
    fillPanel();
    // The range starts at the shown space 005, which had no row before the copy.
    copy("5", "6");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    const qint64 space = scalar("SELECT ID FROM 车位说明表 WHERE 车位编号 = '005'").toLongLong();
    // The shown space's tag now holds the new row's ID, so the next save updates that row instead
    // of inserting a second 005.
    EXPECT_EQ(Ui::tag(form->Picture1->Command9), QString::number(space));
    // Two rows are the header plus the period the copy created.
    EXPECT_EQ(form->Picture8->MSFlexGrid3->Rows(), 2);
    EXPECT_EQ(form->Picture8->Command8->text(), "新产权人");

    form->Picture8->Text5->setText("京C3");
    form->Picture8->Command1[2]->click();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(rows("SELECT s.车位编号, p.车牌号 FROM 车位说明表 s JOIN 车位产权 p ON p.车位ID = s.ID ORDER BY s.车位编号"),
              (QStringList{"005|京C3", "006|<null>"}));
}

} // namespace
