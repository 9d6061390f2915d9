/*
 * Drives the garage screen's space edit panel end to end through its widgets against a seeded
 * database, then checks the rows written, the history grid, button captions and the message boxes
 * recorded by the base fixture. The fixture seeds an office, vehicle types, one ownership category
 * and a ten-cell garage, and freezes the clock. Helpers insert spaces and ownership periods
 * directly, open the map, select a cell and open the panel, and read the history grid back as
 * pipe-joined rows. Each test follows the same order: seed rows, open(), edit(row, col), act on
 * the panel's controls, then compare.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "facilities/Spaces.h"
#include "facilities/SpacesEditPanel.h"
#include "facilities/SpacesInfoPanel.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "support/GridClick.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/SpaceScreenTest.h"
#include "support/TextsFit.h"

namespace {

// Colour stored for the seeded category; a saved space of that category is expected to paint its
// map cell with this value, compared through Colours::toNumber.
constexpr quint32 Green = 0x00C0FFC0;

// grid stays null until open() runs, so every helper that reads or clicks the history needs open()
// first.
class SpaceEditTest : public SpaceScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before any insert here, because the inserts below go through its
        // exec and db().
        SpaceScreenTest::SetUp();
        addWestOfficeAndTypes();
        // The only category row, shown (显示 = 1) and coloured Green; ImageCombo1 index 0 picks it
        // in chooseCategory().
        exec("INSERT INTO 车位产权类别 (类别, 颜色, 显示) VALUES ('业主产权', ?, 1)", {Green});
        // Capacity 10 gives cells numbered 001 to 010; the tests treat cell (0, 2) as 003 and cell
        // (1, 1) as 005, so the map lays out three columns.
        Seed::add(db(), Seed::Garage{.name = "一号车库", .capacity = 10});
        SpecialAuditRight = true;
        // The expected updatedate 2024-06-15 10:00:00 and the calendars that open on today both
        // come from this frozen time.
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    }

    // A space on cell 3 (row 0, column 2) with periods; returns its ID.
    qint64 addSpace(const QString& number = "003")
    {
        // The space has no current owner until addPeriod(..., current = true) points 产权人ID at a
        // period.
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车型, 产权类别, 收费标准, Sc) VALUES ('01', '1', ?, '越野车', '业主产权', 100, 0)",
             {number});
        // MAX(ID) is taken as the new row's ID, which holds while IDs grow with each insert.
        return scalar("SELECT MAX(ID) FROM 车位说明表").toLongLong();
    }
    // An invalid bought or settled QVariant stores NULL, so addPeriod(s, "x", {}) gives a period
    // with no purchase date. With current set, the space's 产权人ID and 产权人 point at the new period,
    // which is how the panel picks the history row to open on.
    qint64 addPeriod(qint64 space, const QString& owner, const QVariant& bought, const QVariant& settled = {}, bool current = false)
    {
        // A null QVariant of string type, bound in place of a missing date so the column receives
        // NULL.
        const QVariant null(QMetaType(QMetaType::QString));
        // Fixed values: self-use 1, item 0502, fee 80, phone 139; they show up in history rows as
        // 是|0502|80||139.
        exec("INSERT INTO 车位产权 (车位ID, 自用, 收费项目, 费用, 产权人, 购买时间, 结账日期, 联系电话) VALUES (?, 1, '0502', 80, ?, ?, ?, '139')",
             {space, owner, bought.isValid() ? bought : null, settled.isValid() ? settled : null});
        const qint64 id = scalar("SELECT MAX(ID) FROM 车位产权").toLongLong();
        if (current)
            exec("UPDATE 车位说明表 SET 产权人ID = ?, 产权人 = ? WHERE ID = ?", {id, owner, space});
        return id;
    }

    void open()
    {
        openOnFirstGarage();
        // The history grid lives on Picture8; the map grid is the base fixture's map.
        grid = form->Picture8->MSFlexGrid3;
    }
    // Selects the cell and opens the edit panel.
    void edit(int row, int col)
    {
        // The cell must be selected before Command9 is clicked, because the panel loads whichever
        // cell is selected at that moment.
        clickCell(row, col);
        form->Picture1->Command9->click();
    }
    void clickHistory(int row)
    {
        // Selecting a history row refills the owner fields from that period, as the tests then
        // read Text6, Text7 and Text12.
        GridClick::select(grid, row, 1);
    }
    QStringList history() const
    {
        QStringList out;
        // Row 0 is the header, so an empty history returns an empty list even though Rows() is 1.
        for (int r = 1; r < grid->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->Cols(); ++c)
                cells << grid->TextMatrix(r, c);
            out << cells.join('|');
        }
        return out;
    }
    void fillNewOwner(const QString& owner, const QString& bought)
    {
        form->Picture8->Text6->setText(owner);
        form->Picture8->Text7->setText(bought);
        // The spaces around the amount are deliberate: the saved 费用 is expected as 120, so the
        // panel trims the box.
        form->Picture8->Text4->setText(" 120 ");
        form->Picture8->Text5->setText("京B2");
        form->Picture8->Combo3->setCurrentIndex(0);
    }
    void chooseCategory()
    {
        // setCurrentIndex alone does not emit activated, which Qt sends only on user choice, so
        // the signal is emitted by hand to run the panel's handler.
        form->Picture8->ImageCombo1->setCurrentIndex(0);
        emit form->Picture8->ImageCombo1->activated(0);
    }
    void ok() { form->Picture8->Command1[2]->click(); }

    FlexGrid* grid = nullptr;
};

TEST_F(SpaceEditTest, ANewSpaceIsSavedWithItsFirstOwnerAndTheCellRepainted)
{
    open();
    // Cell 005 has no space row, so the panel opens on a new space: an empty history and the
    // caption 取消.
    edit(1, 1); // 005, no space row
    EXPECT_TRUE(form->Picture8->isVisible());
    EXPECT_FALSE(form->Picture1->isVisible());
    EXPECT_EQ(form->Picture8->Command8->text(), "取消");
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(grid->Cols(), 11);
    EXPECT_EQ(grid->TextMatrix(0, 1), "变更日期");
    // Column 10 is hidden; it holds the owner's account ID, as the owner picker test reads "4"
    // from it.
    EXPECT_EQ(grid->ColWidth(10), 0);
    // "取消" on an empty history changes nothing.
    form->Picture8->Command8->click();
    EXPECT_EQ(form->Picture8->Command8->text(), "取消");

    form->Picture8->Combo2->setCurrentIndex(0);
    chooseCategory();
    form->Picture8->Text1[2]->setText("五号");
    form->Picture8->Text1[3]->setText("150");
    // A slashed date such as 2024/3/1 is expected back as 2024-03-01, so the panel normalises
    // dates before saving.
    fillNewOwner("张伟", "2024/3/1");
    form->Picture8->Text8->setText("2024-04-01");
    ok();
    // On failure the recorded box texts are printed to show which check refused.
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();

    const qint64 space = scalar("SELECT ID FROM 车位说明表").toLongLong();
    const qint64 period = scalar("SELECT ID FROM 车位产权").toLongLong();
    // 车型 小型轿车 comes from Combo2 index 0 and ZH_ID stays NULL because no occupant was picked;
    // updatedate is the frozen clock.
    EXPECT_EQ(rows("SELECT 管理处, 车库编号, 车位编号, 车位名称, 车型, 产权类别, 收费标准, 自用, 收费项目, 费用, 产权人, ZH_ID, 车牌号, "
                   "购买时间, 计费日期, 产权人ID, Sc, interacted, CZY_ID, updatedate FROM 车位说明表"),
              QStringList{QString("01|1|005|五号|小型轿车|业主产权|150|0|0501|120|张伟|<null>|京B2|2024-03-01|2024-04-01|%1|0|0|E01|"
                                  "2024-06-15 10:00:00")
                              .arg(period)});
    EXPECT_EQ(rows("SELECT 车位ID, 自用, 收费项目, 费用, 产权人, 车牌号, 购买时间, 计费日期, 结账日期, 产权类别 FROM 车位产权"),
              QStringList{QString("%1|0|0501|120|张伟|京B2|2024-03-01|2024-04-01|<null>|<null>").arg(space)});
    // History columns: row number, purchase date, billing date, owner, self-use, item, fee, plate,
    // phone, settlement date, hidden account.
    EXPECT_EQ(history(), QStringList{"1|2024-03-01|2024-04-01|张伟|否|0501|120|京B2|||"});
    EXPECT_EQ(grid->RowData(1).toLongLong(), period);
    EXPECT_EQ(grid->Row(), 1);
    // The grid's tag holds the period ID and Command9's tag the space ID; the second 确定 below
    // relies on them to update instead of insert.
    EXPECT_EQ(Ui::tag(grid), QString::number(period));
    EXPECT_EQ(Ui::tag(form->Picture1->Command9), QString::number(space));
    EXPECT_EQ(form->Picture8->Command8->text(), "新产权人");
    EXPECT_TRUE(form->Picture8->Command1[1]->isEnabled());
    EXPECT_EQ(map->TextMatrix(1, 1), "005");
    // The map cell is repainted at once with the number and the category colour.
    EXPECT_EQ(Colours::toNumber(map->CellBackColor(1, 1)), Green);

    // A second 确定 updates the same space and period.
    form->Picture8->Text5->setText("京C3");
    ok();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表").toInt(), 1);
    EXPECT_EQ(rows("SELECT 车牌号 FROM 车位产权"), QStringList{"京C3"});
    EXPECT_EQ(rows("SELECT 车牌号 FROM 车位说明表"), QStringList{"京C3"});
    EXPECT_EQ(grid->TextMatrix(1, 7), "京C3");
}

TEST_F(SpaceEditTest, AFailedSaveLeavesNoSpaceWithoutItsPeriod)
{
    open();
    edit(1, 1);
    form->Picture8->Combo2->setCurrentIndex(0);
    chooseCategory();
    fillNewOwner("张伟", "2024-03-01");
    // The trigger makes the period insert fail after the space insert; the later count of 0 shows
    // both inserts are undone together.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON 车位产权 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ok();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("出现错误 (")) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表").toInt(), 0);
    EXPECT_EQ(grid->Rows(), 1);
    // Command9's tag stays empty, so the retry below inserts again rather than updating a space
    // that was never kept.
    EXPECT_EQ(Ui::tag(form->Picture1->Command9), "");
    EXPECT_EQ(form->Picture8->Command8->text(), "取消");

    // Once the database takes it, the same panel saves the space and its period.
    exec("DROP TRIGGER refuse");
    boxes.clear();
    ok();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表").toInt(), 1);
    // The space's 产权人ID must point at the one period the retry wrote.
    EXPECT_EQ(scalar("SELECT 产权人ID FROM 车位说明表").toLongLong(), scalar("SELECT ID FROM 车位产权").toLongLong());
}

TEST_F(SpaceEditTest, ANewOwnerOnlyAfterEveryPeriodIsSettled)
{
    const qint64 space = addSpace();
    const qint64 first = addPeriod(space, "甲", "2023-01-01", {}, true);
    open();
    // Cell (0, 2) is number 003, the space addSpace() inserted.
    edit(0, 2);
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(form->Picture8->Text6->text(), "甲");

    // Open period: the question, No leaves everything.
    boxes.answer(MsgBox::No);
    form->Picture8->Command8->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    // The unsettled owner's name appears in both sentences of the question.
    EXPECT_EQ(boxes.boxes[0].text, "目前，还有甲还未结账，不能添加新的产权人\r\n是否要对甲进行结账处理？");
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::NoIcon);
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(form->Picture8->Command8->text(), "新产权人");
    EXPECT_EQ(form->Picture8->Text6->text(), "甲");
    // Yes selects the open period for its settlement.
    boxes.answer(MsgBox::Yes);
    form->Picture8->Command8->click();
    // Yes moves the selection to the open period's row without leaving edit mode.
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(form->Picture8->Command8->text(), "新产权人");
    boxes.clear();

    // Settled: the next 新产权人 empties the owner fields.
    exec("UPDATE 车位产权 SET 结账日期 = '2024-05-31' WHERE ID = ?", {first});
    edit(0, 2);
    EXPECT_EQ(form->Picture8->Text12->text(), ""); // emptied on opening
    clickHistory(1);
    EXPECT_EQ(form->Picture8->Text12->text(), "2024-05-31");
    // With every period settled, Command8 enters new-owner mode: caption 取消, owner, amount, plate
    // and dates cleared, phone kept, delete (Command1[1]) disabled.
    form->Picture8->Command8->click();
    EXPECT_EQ(form->Picture8->Command8->text(), "取消");
    for (QLineEdit* box : {form->Picture8->Text4, form->Picture8->Text5, form->Picture8->Text6, form->Picture8->Text7, form->Picture8->Text8})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    EXPECT_EQ(form->Picture8->Text13->text(), "139"); // the phone stays
    EXPECT_FALSE(form->Picture8->Command1[1]->isEnabled());
    fillNewOwner("乙", "2024-06-01");
    ok();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    const qint64 second = scalar("SELECT MAX(ID) FROM 车位产权").toLongLong();
    EXPECT_NE(second, first);
    // Saving the new owner inserts a second period and repoints the space's 产权人ID, 产权人 and 购买时间 at
    // it.
    EXPECT_EQ(rows("SELECT 产权人ID, 产权人, 购买时间 FROM 车位说明表"), QStringList{QString("%1|乙|2024-06-01").arg(second)});
    EXPECT_EQ(rows("SELECT 产权人, 结账日期 FROM 车位产权 ORDER BY ID"), (QStringList{"甲|2024-05-31", "乙|<null>"}));
    EXPECT_EQ(history().size(), 2);
    EXPECT_EQ(grid->Row(), 2);

    // Editing the former owner changes that period, not the space's owner copy.
    clickHistory(1);
    form->Picture8->Text5->setText("旧牌");
    ok();
    // Only the selected former period's plate changes; the space keeps the current owner's copy,
    // 京B2.
    EXPECT_EQ(rows("SELECT 车牌号 FROM 车位产权 ORDER BY ID"), (QStringList{"旧牌", "京B2"}));
    EXPECT_EQ(rows("SELECT 产权人, 车牌号, 产权人ID FROM 车位说明表"), QStringList{QString("乙|京B2|%1").arg(second)});
    EXPECT_EQ(grid->TextMatrix(1, 7), "旧牌");
    EXPECT_EQ(grid->TextMatrix(1, 9), "2024-05-31");
}

TEST_F(SpaceEditTest, HistoryIsOrderedByPurchaseDateAndOpensOnTheCurrentPeriod)
{
    const qint64 space = addSpace();
    addPeriod(space, "新", "2024-05-01", "2024-05-31");
    const qint64 current = addPeriod(space, "中", "2023-01-01", "2024-04-30", true);
    addPeriod(space, "无日期", {}, "2020-01-01");
    open();
    edit(0, 2);
    // Rows are sorted by purchase date with the NULL date first, not by ID: 无日期 was inserted last
    // yet shows as row 1.
    EXPECT_EQ(history(), (QStringList{"1|||无日期|是|0502|80||139|2020-01-01|", "2|2023-01-01||中|是|0502|80||139|2024-04-30|",
                                      "3|2024-05-01||新|是|0502|80||139|2024-05-31|"}));
    ExpectGridCellsFit(grid, "the ownership history");
    // The panel opens on the row whose RowData equals the space's 产权人ID, here row 2.
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->RowData(2).toLongLong(), current);
    EXPECT_EQ(form->Picture8->Text6->text(), "中");
    EXPECT_EQ(form->Picture8->Text7->text(), "2023-01-01");
    EXPECT_EQ(form->Picture8->Text12->text(), "");

    // A current period that is none of them: the last row.
    exec("UPDATE 车位说明表 SET 产权人ID = NULL");
    edit(0, 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(form->Picture8->Text6->text(), "新");
    clickHistory(1);
    EXPECT_EQ(form->Picture8->Text6->text(), "无日期");
    EXPECT_EQ(form->Picture8->Text7->text(), "");
    EXPECT_EQ(form->Picture8->Text12->text(), "2020-01-01");
}

TEST_F(SpaceEditTest, DeletingAFormerPeriodAndTheRefusals)
{
    const qint64 space = addSpace();
    const qint64 a = addPeriod(space, "甲", "2021-01-01", "2021-12-31");
    const qint64 b = addPeriod(space, "乙", "2022-01-01", "2022-12-31");
    const qint64 c = addPeriod(space, "丙", "2023-01-01", {}, true);
    // Gives period b a receivable, which the delete below must refuse.
    Seed::add(db(), Seed::Month{.period = b, .month = "202201", .item = "0502", .amount = 80});
    open();
    edit(0, 2);

    // The current owner.
    boxes.answer(MsgBox::Yes);
    form->Picture8->Command1[1]->click();
    // The confirmation comes first; the refusal for the current owner appears only after Yes.
    ASSERT_EQ(boxes.texts(), (QStringList{"是否要删除产权人信息？", "丙是当前的产权人，不能删除"}));
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(boxes.boxes[1].title, "Bersala");
    boxes.clear();

    // A period with receivables.
    clickHistory(2);
    boxes.answer(MsgBox::Yes);
    form->Picture8->Command1[1]->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"是否要删除产权人信息？", "该产权记录已有应收款，不能删除"}));
    boxes.clear();

    // No keeps it; Yes deletes it and renumbers.
    clickHistory(1);
    boxes.answer(MsgBox::No);
    form->Picture8->Command1[1]->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位产权").toInt(), 3);
    boxes.answer(MsgBox::Yes);
    form->Picture8->Command1[1]->click();
    // Deleting a renumbers the remaining rows from 1 and leaves the space's current owner c
    // untouched.
    EXPECT_EQ(rows("SELECT ID FROM 车位产权 ORDER BY ID"), (QStringList{QString::number(b), QString::number(c)}));
    EXPECT_EQ(history().size(), 2);
    EXPECT_EQ(grid->TextMatrix(1, 0), "1");
    EXPECT_EQ(grid->TextMatrix(1, 3), "乙");
    EXPECT_EQ(grid->TextMatrix(2, 0), "2");
    EXPECT_EQ(scalar("SELECT 产权人ID FROM 车位说明表").toLongLong(), c);
    Q_UNUSED(a);

    // The last remaining period that is not the current one: new-owner mode.
    exec("DELETE FROM WYZJ");
    // With c gone, b is the only period left and is not the current one, since 产权人ID still holds
    // c's ID.
    exec("DELETE FROM 车位产权 WHERE ID = ?", {c});
    edit(0, 2);
    ASSERT_EQ(history().size(), 1);
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    form->Picture8->Command1[1]->click();
    // Deleting the last period empties the history and switches the panel to new-owner mode.
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(form->Picture8->Command8->text(), "取消");
    EXPECT_FALSE(form->Picture8->Command1[1]->isEnabled());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位产权").toInt(), 0);
}

TEST_F(SpaceEditTest, AfterADeleteTheFieldsShowThePeriodThenSelected)
{
    const qint64 space = addSpace();
    const qint64 a = addPeriod(space, "甲", "2021-01-01", "2021-12-31", true);
    addPeriod(space, "乙", "2022-01-01", "2022-12-31");
    addPeriod(space, "丙", "2023-01-01", "2023-12-31");
    // Each plate becomes 京A plus the period's ID, so Text5 shows which period's fields are
    // displayed.
    exec("UPDATE 车位产权 SET 车牌号 = '京A' || ID");
    const QString periods = "SELECT * FROM 车位产权 ORDER BY ID";
    open();
    edit(0, 2);
    ASSERT_EQ(history().size(), 3);

    // The middle row: its neighbour below moves up and is shown.
    clickHistory(2);
    boxes.answer(MsgBox::Yes);
    form->Picture8->Command1[1]->click();
    ASSERT_EQ(boxes.texts(), QStringList{"是否要删除产权人信息？"});
    // Deleting row 2 of 3 keeps row 2 selected, which is now the former row 3 (丙), and its fields
    // are shown.
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->TextMatrix(2, 3), "丙");
    EXPECT_EQ(form->Picture8->Text6->text(), "丙");
    EXPECT_EQ(form->Picture8->Text7->text(), "2023-01-01");
    EXPECT_EQ(form->Picture8->Text12->text(), "2023-12-31");
    const QStringList before = rows(periods);
    // A save right after the delete shows one message and must leave the periods table unchanged.
    ok();
    EXPECT_EQ(boxes.boxes.size(), 1) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(rows(periods), before);

    // The last row: the one above it is shown.
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    form->Picture8->Command1[1]->click();
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(form->Picture8->Text6->text(), "甲");
    EXPECT_EQ(form->Picture8->Text5->text(), QString("京A%1").arg(a));
    const QStringList remaining = rows(periods);
    ASSERT_EQ(remaining.size(), 1);
    ok();
    EXPECT_EQ(rows(periods), remaining);
    // The space still points at a, the only remaining period.
    EXPECT_EQ(rows("SELECT 产权人, 产权人ID FROM 车位说明表"), QStringList{QString("甲|%1").arg(a)});
}

TEST_F(SpaceEditTest, CheckDataShowsItsMessagesInOrderAndSavesNothing)
{
    open();
    edit(1, 1);
    form->Picture8->Text1[0]->clear();
    form->Picture8->Text4->setText("12a");
    form->Picture8->Text7->setText("x");
    form->Picture8->Text8->setText("y");
    // Each step names the expected message, the widget expected to receive focus (nullptr skips
    // that check) and the fix that clears only this error, so the next check's message surfaces on
    // the following 确定.
    struct Step {
        const char* message;
        QWidget* focus;
        std::function<void()> fix;
    };
    const QList<Step> steps{
        {"请输入车位编号", form->Picture8->Text1[0], [&] { form->Picture8->Text1[0]->setText("005"); }},
        {"请输入车型", nullptr, [&] { form->Picture8->Combo2->setCurrentIndex(0); }},
        {"请输入产权类别", form->Picture8->ImageCombo1, [&] { chooseCategory(); }},
        {"请输入金额", form->Picture8->Text4, [&] { form->Picture8->Text4->setText("   "); }},
        {"日期非法", form->Picture8->Text7, [&] { form->Picture8->Text7->clear(); }},
        {"日期非法", form->Picture8->Text8, [&] { form->Picture8->Text8->setText("2024/2/29"); }},
    };
    for (const Step& s : steps) {
        // Focus moves away before each save, so a passing focus check proves the panel moved it.
        form->Picture1->Command9->setFocus();
        boxes.clear();
        ok();
        ASSERT_EQ(boxes.texts(), QStringList{s.message});
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        if (s.focus) {
            EXPECT_TRUE(s.focus->hasFocus() || s.focus->isAncestorOf(QApplication::focusWidget())) << s.message;
        }
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表").toInt(), 0);
        s.fix();
    }
    boxes.clear();
    ok();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(rows("SELECT 费用, 计费日期 FROM 车位产权"), QStringList{"<null>|2024-02-29"});
}

TEST_F(SpaceEditTest, OwnerPickerFillsTheOwnerAndItsAccountAndTypingDropsIt)
{
    // Building 2 has no rooms and building 3 belongs to office 02, so office 01's tree shows only
    // building 1.
    exec("INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1) VALUES (1, '01', '3', '号楼'), (2, '01', '4', '号楼'), (3, '02', '9', '号楼')");
    exec("INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (10, 1, '101'), (11, 1, '102'), (30, 3, '101')");
    // 李娜 has a NULL 说明 and is listed with the suffix 已迁出; 张伟, whose 说明 is 新进户, is listed plainly.
    exec("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明, 进户日期) VALUES (5, 10, '张伟', '新进户', '2022-01-01'), "
         "(4, 10, '李娜', NULL, '2019-01-01'), (6, 30, '西区', '新进户', '2020-01-01')");
    open();
    QTreeWidget* tree = form->TreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 1); // building 4 has no rooms
    QTreeWidgetItem* building = tree->topLevelItem(0);
    EXPECT_EQ(building->text(0), "3号楼");
    ASSERT_EQ(building->childCount(), 2);
    QTreeWidgetItem* room = building->child(0);
    EXPECT_EQ(room->text(0), "101");
    ASSERT_EQ(room->childCount(), 2);
    EXPECT_EQ(room->child(0)->text(0), "张伟");
    EXPECT_EQ(room->child(1)->text(0), "李娜已迁出");
    EXPECT_EQ(building->child(1)->childCount(), 0);
    EXPECT_EQ(tree->currentItem(), building);

    edit(1, 1);
    EXPECT_FALSE(tree->isVisible());
    form->Picture8->Command7->click();
    EXPECT_TRUE(tree->isVisible());
    EXPECT_FALSE(building->isExpanded());

    // A building does not fill the box.
    tree->setCurrentItem(building);
    emit tree->itemDoubleClicked(building, 0);
    // A building node fills nothing and keeps the tree open; only an occupant node is taken.
    EXPECT_EQ(form->Picture8->Text6->text(), "");
    EXPECT_TRUE(tree->isVisible());

    QTreeWidgetItem* movedOut = room->child(1);
    tree->setCurrentItem(movedOut);
    emit tree->itemDoubleClicked(movedOut, 0);
    EXPECT_EQ(form->Picture8->Text6->text(), "3号楼101室 李娜已迁出");
    // The picked occupant's ZH_ID travels in Text6's tag and is saved with the owner.
    EXPECT_EQ(Ui::tag(form->Picture8->Text6), "4");
    EXPECT_FALSE(tree->isVisible());

    // Opening again selects the picked occupant with its building and room open.
    form->Picture8->Command7->click();
    EXPECT_EQ(tree->currentItem(), movedOut);
    EXPECT_TRUE(building->isExpanded());
    EXPECT_TRUE(room->isExpanded());
    EXPECT_EQ(building->data(0, Qt::UserRole + 1).toInt(), 3);
    form->Picture8->Command7->click();
    EXPECT_FALSE(tree->isVisible());

    // The account is saved with the owner; a typed character drops it.
    form->Picture8->Combo2->setCurrentIndex(0);
    chooseCategory();
    ok();
    EXPECT_EQ(rows("SELECT 产权人, ZH_ID FROM 车位产权"), QStringList{"3号楼101室 李娜已迁出|4"});
    EXPECT_EQ(grid->TextMatrix(1, 10), "4");
    form->Picture8->Text6->setFocus();
    // A typed character clears the tag, so the next save writes a NULL ZH_ID in both tables.
    QTest::keyClick(form->Picture8->Text6, Qt::Key_X);
    EXPECT_EQ(Ui::tag(form->Picture8->Text6), "");
    ok();
    EXPECT_EQ(rows("SELECT ZH_ID FROM 车位产权"), QStringList{"<null>"});
    EXPECT_EQ(rows("SELECT ZH_ID FROM 车位说明表"), QStringList{"<null>"});
}

TEST_F(SpaceEditTest, AFailingOwnerTreeShowsItsErrorWithTheNormalPointer)
{
    open();
    // With the room table gone, reloading the tree for the other office fails.
    exec("DROP TABLE 室表");
    bool hourglass = true;
    // Records whether an override cursor was still set at the moment the error box appeared.
    boxes.onShow = [&](const RecordedBox&) { hourglass = QApplication::overrideCursor() != nullptr; };
    form->Combo1_0->setCurrentIndex(form->Combo1_0->findText("02 ", Qt::MatchStartsWith));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.contains("| ")) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Critical);
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_FALSE(hourglass);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SpaceEditTest, CalendarsAndKeys)
{
    open();
    edit(1, 1);
    QCalendarWidget* calendar = form->MonthView1;
    // Command12 toggles the calendar for Text7, tagged "7"; with an empty box it opens on today.
    form->Picture8->Command12->click();
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 6, 15));
    EXPECT_EQ(Ui::tag(calendar), "7");
    form->Picture8->Command12->click();
    EXPECT_FALSE(calendar->isVisible());

    form->Picture8->Text8->setText("2023/2/3");
    // Command13 opens Text8's calendar on the date the box holds, read from the slashed form.
    form->Picture8->Command13->click();
    EXPECT_EQ(calendar->selectedDate(), QDate(2023, 2, 3));
    // A click writes the ISO date into the tagged box, hides the calendar and gives the box focus.
    emit calendar->clicked(QDate(2023, 3, 4));
    EXPECT_EQ(form->Picture8->Text8->text(), "2023-03-04");
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(form->Picture8->Text8->hasFocus());

    // The settlement date's calendar opens on today whatever its box holds.
    form->Picture8->Text12->setText("2023/2/3");
    // Command18 serves Text12 and opens on today even though the box holds a date.
    form->Picture8->Command18->click();
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 6, 15));
    EXPECT_EQ(Ui::tag(calendar), "12");
    emit calendar->clicked(QDate(2023, 5, 6));
    EXPECT_EQ(form->Picture8->Text12->text(), "2023-05-06");
    EXPECT_FALSE(calendar->isVisible());

    // The fee box takes digits and one point; Enter moves on.
    QLineEdit* fee = form->Picture8->Text1[3];
    fee->clear();
    fee->setFocus();
    // Letters and the second decimal point are dropped as typed, leaving 12.5.
    QTest::keyClicks(fee, "1a2.5.x");
    EXPECT_EQ(fee->text(), "12.5");
    QTest::keyClick(fee, Qt::Key_Backspace);
    EXPECT_EQ(fee->text(), "12.");
    form->Picture1->show();
    // Return moves focus on from the fee box; Picture1, shown just before, is expected hidden
    // afterwards.
    QTest::keyClick(fee, Qt::Key_Return);
    EXPECT_FALSE(fee->hasFocus());
    EXPECT_FALSE(form->Picture1->isVisible());

    // Enter in the vehicle type box moves on too, and adds no entry.
    form->Picture8->Combo2->setFocus();
    form->Picture8->Combo2->setEditText("货车");
    // Return in the editable vehicle type combo moves focus on without adding 货车 as a third entry.
    QTest::keyClick(form->Picture8->Combo2->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(form->Picture8->Combo2->hasFocus());
    EXPECT_EQ(form->Picture8->Combo2->count(), 2);
}

} // namespace
