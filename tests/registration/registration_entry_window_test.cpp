// The entry panel of the registration window: its modes, the date box and its
// calendar, registering on a space and without one, and the fee grid with its
// editors and the copy panel.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "registration/FeeItemCopyPanel.h"
#include "registration/Registration.h"
#include "registration/RegistrationEntry.h"
#include "shell/LoginState.h"
#include "support/GridClick.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/RegistrationWindowTest.h"

namespace {

// Drives the registration window through its entry panel and checks both the widgets and the
// database rows that each action leaves. The fixture seeds two garages, their spaces, three
// registrations and their fee items, then loads the window, so every test starts from the same
// map. Helpers choose a space, open the entry panel on it and fill the fields that the entry
// checks demand. The tests then click buttons, queue answers for the message boxes, and compare
// texts, enabled and visible states, fee grid cells and SELECT results. The three colours are the
// backgrounds the space map gives to a registered space, a free space and a non-fixed registration
// cell.
const QColor Registered(255, 192, 128), Free(192, 255, 255), NonFixed(255, 192, 255);

class RegistrationEntryWindowTest : public RegistrationWindowTest {
protected:
    void SetUp() override
    {
        RegistrationWindowTest::SetUp();
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费"});
        // Only the first vehicle type has a restriction list. The refusal test expects that list
        // in its message when a different type is put on a space of this type.
        exec("INSERT INTO 车型 (车型, 限停, 车牌颜色) VALUES ('越野车', '小型轿车,越野车,', '蓝色'), ('小型轿车', NULL, '蓝色'), "
             "('面包车', NULL, '蓝色')");
        // Garage 2 has fee item 0501 with standard 200, which a registration without a space gets.
        // Garage 5 has no fee item and standard 0, which leaves the fee row blank apart from 0.00.
        Seed::add(db(), Seed::Garage{.id = 1, .code = "2", .name = "二号库", .capacity = 16, .feeItem = "0501", .standard = 200});
        Seed::add(db(), Seed::Garage{.id = 2, .code = "5", .name = "五号库", .capacity = 4, .standard = 0});
        // Space 1 is free with standard 150, and space 2 is free with standard 0, so its amount
        // stays editable. Spaces 3 and 4 point back to registrations 1 and 3. Garage 5's only
        // space has neither a type nor a standard.
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车位名称, 车型, 产权类别, 自用, 收费标准, DJ_ID) VALUES "
             "('01', '2', '1', 'N1', '越野车', '长期租赁', 0, 150, NULL), "
             "('01', '2', '2', 'N2', '小型轿车', '长期租赁', 0, 0, NULL), "
             "('01', '2', '3', 'N3', '越野车', '长期租赁', 0, 150, 1), "
             "('01', '2', '4', NULL, '越野车', '长期租赁', 0, 150, 3), "
             "('01', '5', '1', NULL, NULL, '长期租赁', 0, NULL, NULL)");
        // Registration 2 has no space, so it is the non-fixed one. These three rows are the
        // starting count of 3 that registrations() is compared against.
        exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 车型, 牌照号, 车主姓名, 登记日期, 用户类型) VALUES "
             "(1, '01', '2', '3', '越野车', '粤B1', '张三', '2024-03-05', '非小区业户'), "
             "(2, '01', '2', NULL, '小型轿车', '粤C2', '王五', '2024-04-01', '本小区租赁户'), "
             "(3, '01', '2', '4', '越野车', '粤D3', '赵六', '2024-04-01', '本小区业户')");
        // Registration 1 has two items and registration 3 has one, so the table starts with 3
        // rows. The refusal tests check that this count is unchanged.
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期) VALUES (1, '0501', 300, '2024-03-05'), "
             "(1, '0502', 20, '2024-03-05'), (3, '0501', 100, '2024-04-01')");
        // Loaded only after seeding, so the map and the fee grids read these rows.
        loadWindow();
    }
    void clickFee(int row, int col)
    {
        // Selects a cell of the fee grid through GridClick. The tests then check which editor or
        // button that cell brings up.
        GridClick::select(form->Picture3->Frame2->MSFlexGrid3, row, col);
    }
    QStringList feeGrid() const
    {
        QStringList out;
        // Starts at row 1 to skip the heading. A fresh unsaved row therefore reads
        // "|月租停车费|150.00|0501|": a blank marker, the item, the amount, the code and an empty ID.
        for (int r = 1; r < form->Picture3->Frame2->MSFlexGrid3->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < form->Picture3->Frame2->MSFlexGrid3->Cols(); ++c)
                cells << form->Picture3->Frame2->MSFlexGrid3->TextMatrix(r, c);
            out << cells.join("|");
        }
        return out;
    }
    // Opens the panel on the free space 1 and fills what registering needs.
    void enterOnSpace(int col = 0)
    {
        chooseGarage();
        // Row 0 of the map holds garage 2's spaces in order. Column 0 is space 1 and column 1 is
        // space 2, as the confirmation texts "1号" and "2号" show.
        click(0, col);
        form->Picture1->Command6->click();
        form->Picture3->Combo3->setCurrentText("本小区租赁户");
        form->Picture3->Text1[1]->setText("粤E5");
        // Filled last, after the user type and plate, so the entry checks pass on the telephone
        // and identity card.
        passEntryChecks();
    }
    // A telephone and an identity card that the entry checks accept.
    void passEntryChecks()
    {
        form->Picture3->Text1[3]->setText("13912345678");
        form->Picture3->Text1[4]->setText("440101199001010011");
    }
    // Counts every registration, cancelled or not. The seed alone gives 3.
    int registrations() { return scalar("SELECT COUNT(*) FROM 车位申请登记表").toInt(); }
};

TEST_F(RegistrationEntryWindowTest, NewRegistrationOnAFreeSpaceOpensTheRegisterMode)
{
    chooseGarage();
    click(0, 0);
    // The popup's button reads 登记 only on a free space. On a registered one it reads 注销/查看.
    ASSERT_EQ(form->Picture1->Command6->text(), "登记");
    form->Picture1->Command6->click();
    EXPECT_EQ(form->Label3[2]->text(), "新车主登记处理");
    EXPECT_EQ(form->Command1[0]->text(), "登记");
    EXPECT_FALSE(visible(form->Command1[3]));
    EXPECT_FALSE(form->Picture3->Frame2->isEnabled());
    EXPECT_FALSE(form->Picture3->Command17->isEnabled());
    EXPECT_FALSE(form->Picture3->Text1[1]->isReadOnly());
    EXPECT_TRUE(visible(form->Picture3));
    EXPECT_FALSE(visible(form->Picture1));
    EXPECT_FALSE(form->MSFlexGrid2->isEnabled());
    EXPECT_FALSE(form->Combo2[0]->isEnabled());
    EXPECT_FALSE(form->Combo2[1]->isEnabled());
    // The single row comes from the garage's item 0501 and space 1's standard 150. Its ID column
    // is empty because nothing is stored yet.
    EXPECT_EQ(feeGrid(), QStringList({"|月租停车费|150.00|0501|"}));
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->RowData(1).toInt(), 1);
    EXPECT_EQ(tagOf(form->Picture3->Frame2->Command8), "不可修改");
    EXPECT_EQ(tagOf(form->Picture3->Frame2->Text3), "不可修改");
    // Defaults to the fixture clock's day, zero-padded as 2024/05/06.
    EXPECT_EQ(form->Picture3->Text1[6]->text(), "2024/05/06");
    // Taken from the space's own vehicle type.
    EXPECT_EQ(form->Picture3->Combo1->currentText(), "越野车");

    // Closing shows the popup again beside its cell.
    QTest::mouseClick(form->Picture3->Picture5, Qt::LeftButton);
    EXPECT_TRUE(visible(form->Picture3)) << "a single click does nothing";
    QTest::mouseDClick(form->Picture3->Picture5, Qt::LeftButton);
    EXPECT_FALSE(visible(form->Picture3));
    EXPECT_TRUE(visible(form->Picture1));
    EXPECT_TRUE(form->MSFlexGrid2->isEnabled());
    EXPECT_TRUE(form->Combo2[1]->isEnabled());

    // A space whose standard is 0 gets an editable 0.00.
    click(0, 1);
    form->Picture1->Command6->click();
    EXPECT_EQ(feeGrid(), QStringList({"|月租停车费|0.00|0501|"}));
    EXPECT_EQ(tagOf(form->Picture3->Frame2->Text3), "");
    // Command1[2] closes the panel without writing.
    form->Command1[2]->click();
    EXPECT_FALSE(visible(form->Picture3));

    // A double click on the popup's Picture2 hides it and Image1 as well.
    QTest::mouseDClick(form->Picture1->Picture2, Qt::LeftButton);
    EXPECT_FALSE(visible(form->Picture1));
    EXPECT_FALSE(visible(form->Image1));
}

TEST_F(RegistrationEntryWindowTest, ShownRegistrationsOpenTheModifyModeWithTheirFeeItems)
{
    chooseGarage();
    // Column 2 is space 3, which holds registration 1 with items 0501 300 and 0502 20.
    click(0, 2);
    ASSERT_EQ(form->Picture1->Command6->text(), "注销/查看");
    form->Picture1->Command6->click();
    EXPECT_EQ(form->Label3[2]->text(), "修改/注销处理");
    EXPECT_EQ(form->Command1[0]->text(), "修改");
    EXPECT_TRUE(visible(form->Command1[3]));
    EXPECT_TRUE(form->Picture3->Frame2->isEnabled());
    EXPECT_TRUE(form->Picture3->Command17->isEnabled());
    EXPECT_TRUE(form->Picture3->Text1[1]->isReadOnly());
    // Four rows: the heading, two stored items and a blank row for a new item.
    ASSERT_EQ(form->Picture3->Frame2->MSFlexGrid3->Rows(), 4);
    QStringList items;
    for (int r = 1; r <= 2; ++r) {
        items << QStringList({form->Picture3->Frame2->MSFlexGrid3->TextMatrix(r, 1), form->Picture3->Frame2->MSFlexGrid3->TextMatrix(r, 2),
                              form->Picture3->Frame2->MSFlexGrid3->TextMatrix(r, 3)})
                     .join("|");
        EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->RowData(r).toInt(), 1);
        // Column 4 of a stored row holds the item's ID, which the ending and editing code later
        // uses.
        EXPECT_FALSE(form->Picture3->Frame2->MSFlexGrid3->TextMatrix(r, 4).isEmpty());
    }
    // Sorted before comparing, so the test does not depend on the order in which the items load.
    items.sort();
    EXPECT_EQ(items, QStringList({"临时停车费|20.00|0502", "月租停车费|300.00|0501"}));
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->TextMatrix(3, 1), "");
    // The blank row is marked with ">" and becomes the current row, so the picker shows on it.
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->TextMatrix(3, 0), ">");
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->Row(), 3);
    EXPECT_TRUE(visible(form->Picture3->Frame2->Command8)) << "the blank row's item can be picked";
    EXPECT_FALSE(form->Picture3->Frame2->Command5->isEnabled()) << "nothing to end on the blank row";
    EXPECT_TRUE(form->Picture3->Frame2->Command4->isEnabled());
    form->Command1[2]->click();

    // Map cell (1, 0) holds registration 2, the one without a space, so it opens the non-fixed
    // modify mode.
    click(1, 0);
    form->Picture1->Command6->click();
    EXPECT_EQ(form->Label3[2]->text(), "非固定车位登记修改/注销处理");
}

TEST_F(RegistrationEntryWindowTest, NonFixedEntryResetsTheFieldsAndLeavesThePopupClosed)
{
    chooseGarage();
    click(0, 2);
    form->Picture1->Command6->click();
    // Edited in modify mode so that the non-fixed button below has something to clear.
    form->Picture3->Text1[9]->setText("李四");
    form->Command1[2]->click();

    form->Command3->click();
    EXPECT_EQ(form->Label3[2]->text(), "非固定车位登记处理");
    EXPECT_EQ(form->Command1[0]->text(), "登记");
    EXPECT_FALSE(visible(form->Command1[3]));
    EXPECT_FALSE(form->Picture3->Frame2->isEnabled());
    EXPECT_FALSE(form->Picture3->Command17->isEnabled());
    EXPECT_FALSE(form->Picture3->Text1[1]->isReadOnly());
    QStringList fields;
    for (QLineEdit* t : form->Picture3->Text1)
        fields << t->text();
    // All eleven boxes are emptied except the date, which goes back to today, and Text1[8], which
    // shows the non-fixed marker in place of a space.
    EXPECT_EQ(fields, QStringList({"", "", "", "", "", "", "2024/05/06", "", "<非固定车位>", "", ""}));
    EXPECT_EQ(form->Picture3->Combo1->currentIndex(), -1);
    EXPECT_EQ(form->Picture3->Combo3->currentIndex(), -1);
    EXPECT_EQ(tagOf(form->Picture3->Combo1), "");
    EXPECT_EQ(tagOf(form->Picture1->Text2), "");
    EXPECT_EQ(tagOf(form->Picture3->Text1[2]), "");
    EXPECT_EQ(form->Picture1->Command6->text(), "登记");
    EXPECT_FALSE(visible(form->Image1));
    EXPECT_EQ(form->Picture1->x(), 0);
    // Without a space the amount is the garage's standard of 200, not a space's.
    EXPECT_EQ(feeGrid(), QStringList({"|月租停车费|200.00|0501|"}));

    form->Command1[2]->click();
    // The popup stays hidden because the panel was opened from the non-fixed button, not from the
    // popup.
    EXPECT_FALSE(visible(form->Picture1)) << "opened by the non-fixed button";
}

// The owner's box reaches to the end of its column, as the boxes below it,
// unless the lookup button stands beside it.
TEST_F(RegistrationEntryWindowTest, TheOwnerBoxTakesTheRoomOfAHiddenLookupButton)
{
    chooseGarage();
    form->Command3->click();
    RegistrationEntryPanel* entry = form->Picture3;
    QLineEdit* owner = entry->Text1[2];
    const int columnEnd = entry->Text1[3]->geometry().right();
    ASSERT_FALSE(visible(entry->Command2));
    EXPECT_EQ(owner->geometry().right(), columnEnd) << "非固定车位登记";

    // The lookup button shows only for this user type, and the owner box shrinks to keep clear of
    // it.
    entry->Combo3->setCurrentText("本小区业户");
    ASSERT_TRUE(visible(entry->Command2));
    EXPECT_LT(owner->geometry().right(), entry->Command2->x());
    EXPECT_EQ(entry->Command2->geometry().right(), columnEnd);

    entry->Combo3->setCurrentText("本小区租赁户");
    ASSERT_FALSE(visible(entry->Command2));
    EXPECT_EQ(owner->geometry().right(), columnEnd);
}

TEST_F(RegistrationEntryWindowTest, TheDateBoxTakesItsDateOnlyFromTheCalendar)
{
    enterOnSpace();
    QLineEdit* box = form->Picture3->Text1[6];
    // Typed text is ignored, so the box keeps its default date even after Return.
    QTest::keyClicks(box, "a1/");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), "2024/05/06");

    // Command12 toggles the calendar. The calendar opens on the box's date.
    form->Picture3->Command12->click();
    EXPECT_TRUE(visible(form->Picture3->MonthView1));
    EXPECT_EQ(form->Picture3->MonthView1->selectedDate(), QDate(2024, 5, 6));
    form->Picture3->Command12->click();
    EXPECT_FALSE(visible(form->Picture3->MonthView1));

    // Backspace is the one key that changes the box: it empties it.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "");
    // Moves "today", so the calendar is seen to open on the clock and not on the old default.
    Clock::set(QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
    form->Picture3->Command12->click();
    EXPECT_EQ(form->Picture3->MonthView1->selectedDate(), QDate(2024, 7, 1)) << "an empty box opens on today";
    emit form->Picture3->MonthView1->clicked(QDate(2024, 6, 3));
    // A picked date is written without zero padding (2024/6/3), unlike the 2024/05/06 default.
    EXPECT_EQ(box->text(), "2024/6/3");
    EXPECT_FALSE(visible(form->Picture3->MonthView1));
    form->Picture3->Command12->click();
    EXPECT_EQ(form->Picture3->MonthView1->selectedDate(), QDate(2024, 6, 3));
}

TEST_F(RegistrationEntryWindowTest, RegisteringOnAFixedSpaceStoresLinksRepaintsAndSwitchesToModify)
{
    enterOnSpace();
    form->Picture3->Text1[2]->setText("陈明");
    // These tags end up in the stored row: the owner's 88 as ZL_ID and the address's 501 as ZH_ID.
    form->Picture3->Text1[2]->setProperty("Tag", "88");
    form->Picture3->Text1[5]->setProperty("Tag", "501");
    // Queues the answer that the next confirmation box will get.
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    ASSERT_EQ(boxes.texts(), QStringList({"确定对1号车位进行登记吗?"}));
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);

    const int id = scalar("SELECT MAX(登记ID) FROM 车位申请登记表").toInt();
    // The stored row has updatedate from the fixture clock and CZY_ID from the logged-in operator.
    // The plate, user type, telephone and card come from enterOnSpace.
    EXPECT_EQ(rows("SELECT 管理处, 车库编号, 车位编号, 车位名称, 车型, 牌照号, 停车证编号, 用户类型, 车主姓名, 联系人, 联系电话, 身份证, "
                   "地址, ZH_ID, ZL_ID, 客户编号, 登记日期, 注销日期, 备注, 上传, updatedate, interacted, CZY_ID "
                   "FROM 车位申请登记表 WHERE 登记ID = ?",
                   {id}),
              QStringList({"01|2|1|N1|越野车|粤E5|<null>|本小区租赁户|陈明|<null>|13912345678|440101199001010011|<null>|501|88|<null>|2024-05-06|"
                           "<null>|<null>|0|2024-05-06 10:30:00|0|E01"}));
    // The space is linked back to the new registration through DJ_ID.
    EXPECT_EQ(scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车库编号 = '2' AND 车位编号 = '1'").toInt(), id);
    // The item's ID must match what the grid now shows in column 4. Its amount is space 1's
    // standard of 150.
    EXPECT_EQ(rows("SELECT ID, 项目代号, 实收金额, 开始日期, 终止日期 FROM 车位收费项目表 WHERE 登记ID = ?", {id}),
              QStringList({form->Picture3->Frame2->MSFlexGrid3->TextMatrix(1, 4) + "|0501|150|2024-05-06|<null>"}));

    EXPECT_EQ(form->Picture1->Text2->toPlainText(), "车位编号:1\n车牌号:粤E5\n登记日期:2024/5/6\n姓名:陈明\n地址:\n车型:越野车");
    EXPECT_EQ(tagOf(form->Picture1->Text2), QString::number(id));
    // The map cell changes to the registered colour, and its cached fields take the new ID, the
    // ZL_ID tag and the space name.
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(0, 0), Registered);
    EXPECT_EQ(form->MapCells[0].DJ_ID, id);
    EXPECT_EQ(form->MapCells[0].ZL_ID, "88");
    EXPECT_EQ(form->MapCells[0].车位名称, "N1");
    EXPECT_EQ(form->Label3[2]->text(), "修改/注销处理");
    EXPECT_EQ(form->Command1[0]->text(), "修改");
    EXPECT_TRUE(visible(form->Command1[3]));
    EXPECT_TRUE(form->Picture3->Frame2->isEnabled());
    EXPECT_EQ(form->Picture1->Command6->text(), "注销/查看");
    EXPECT_TRUE(form->Picture3->Text1[1]->isReadOnly());
    // One stored item plus a blank row makes 3 rows with the heading. The blank row at 2 is
    // current.
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->Rows(), 3) << "a blank row after the stored item";
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->Row(), 2);

    // A second click modifies; it never inserts a second row.
    boxes.clear();
    // With No, the modify confirmation writes nothing, so the count stays at the 3 seeded rows
    // plus the new one.
    boxes.answer(MsgBox::No);
    form->Command1[0]->click();
    EXPECT_EQ(registrations(), 4);
    EXPECT_EQ(boxes.texts(), QStringList({"注意:如果是更换车主必须先注销,再进行登记! 确定对[1]号车位登记信息进行修改?"}));

    // Closing after registering from the popup shows the popup again.
    form->Command1[2]->click();
    EXPECT_TRUE(visible(form->Picture1));
}

TEST_F(RegistrationEntryWindowTest, TheRemarkTakesSeveralLinesWithAVerticalScrollBar)
{
    enterOnSpace();
    // The remark box hosts a QPlainTextEdit child, which does the editing.
    auto* editor = form->Picture3->Text1[7]->findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(editor->geometry(), form->Picture3->Text1[7]->rect()) << "the editor covers the whole box";
    EXPECT_GT(form->Picture3->Text1[7]->height(), form->Picture3->Text1[0]->height());

    form->Picture3->Text1[7]->setFocus();
    QTest::keyClicks(editor, "first");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "second");
    // The editor's newline is stored as CR LF in the box text and then in 备注.
    EXPECT_EQ(form->Picture3->Text1[7]->text(), "first\r\nsecond") << "Enter starts a new line, broken by CR LF";
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    ASSERT_EQ(boxes.texts(), QStringList({"确定对1号车位进行登记吗?"}));
    EXPECT_EQ(scalar("SELECT 备注 FROM 车位申请登记表 WHERE 车位编号 = '1'").toString(), "first\r\nsecond");

    // The window's own writes show in the editor and stay as written until
    // edited; emptying the box empties it.
    form->Picture3->Text1[7]->setText("a\r\nb");
    EXPECT_EQ(editor->toPlainText(), "a\nb");
    EXPECT_EQ(form->Picture3->Text1[7]->text(), "a\r\nb");
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "c");
    EXPECT_EQ(form->Picture3->Text1[7]->text(), "a\r\nbc");
    // The non-fixed reset clears the remark editor too.
    form->Command3->click();
    EXPECT_EQ(editor->toPlainText(), "");
}

TEST_F(RegistrationEntryWindowTest, RegisteringWithoutAFixedSpaceTakesTheNextNonFixedCell)
{
    chooseGarage();
    form->Command3->click();
    // No space is chosen, so the user type and vehicle type are set by hand.
    form->Picture3->Combo3->setCurrentText("非小区业户");
    form->Picture3->Combo1->setCurrentText("面包车");
    form->Picture3->Text1[9]->setText("何伟");
    form->Picture3->Text1[1]->setText("粤F6");
    passEntryChecks();
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    ASSERT_EQ(boxes.texts(), QStringList({"确定对<非固定车位>号车位进行登记吗?"}));
    const int id = scalar("SELECT MAX(登记ID) FROM 车位申请登记表").toInt();
    EXPECT_EQ(rows("SELECT 车位编号, 车位名称, 车型, 牌照号, 联系人, 用户类型 FROM 车位申请登记表 WHERE 登记ID = ?", {id}),
              QStringList({"<null>|<null>|面包车|粤F6|何伟|非小区业户"}));
    // No space points back to a registration without a space.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表 WHERE DJ_ID = ?", {id}).toInt(), 0);
    // The amount is garage 2's standard of 200.
    EXPECT_EQ(rows("SELECT 项目代号, 实收金额 FROM 车位收费项目表 WHERE 登记ID = ?", {id}), QStringList({"0501|200"}));

    // Registration 2 already holds cell (1, 0), so the new one takes the next cell, (1, 1), which
    // then becomes current.
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(1, 1), QString::number(id));
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(1, 1), NonFixed);
    EXPECT_EQ(form->MSFlexGrid2->Row(), 1);
    EXPECT_EQ(form->MSFlexGrid2->Col(), 1);
    // MapCells is laid out row by row: row 1, column 1 is index Cols() + 1.
    EXPECT_EQ(form->MapCells[form->MSFlexGrid2->Cols() + 1].DJ_ID, id);
    EXPECT_EQ(form->Label3[2]->text(), "非固定车位登记修改/注销处理");
    EXPECT_EQ(form->Picture1->Text2->toPlainText().split("\n").first(), "车位编号:<非固定车位>");

    // The panel's close leaves the popup hidden.
    form->Command1[2]->click();
    EXPECT_FALSE(visible(form->Picture1));
}

TEST_F(RegistrationEntryWindowTest, RefusalsAndADeclinedConfirmationWriteNothing)
{
    enterOnSpace();
    // Each step applies a change, expects one OK-only box with this message, and, if focus is not
    // null, expects the cursor on that widget.
    struct Step {
        std::function<void()> change;
        const char* message;
        QWidget* focus;
    };
    // The date box and the vehicle type are checked before (the entry
    // command's checks); here what registering checks on its own.
    form->Picture3->Combo3->setCurrentIndex(-1);
    form->Picture3->Combo1->setCurrentText("越野车");
    // The steps run in order. The second step fixes the user type and then puts a type that the
    // restriction list refuses.
    const Step steps[] = {
        {[] {}, "请选择用户类型!", form->Picture3->Combo3},
        {[this] {
             form->Picture3->Combo3->setCurrentText("本小区租赁户");
             form->Picture3->Combo1->setCurrentText("面包车");
         },
         "该车位只能停下列车型\r\n小型轿车,越野车,", nullptr},
    };
    for (const Step& s : steps) {
        s.change();
        boxes.clear();
        form->Command1[0]->click();
        ASSERT_EQ(boxes.texts(), QStringList({QString::fromUtf8(s.message)}));
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
        if (s.focus) {
            EXPECT_EQ(form->focusWidget(), s.focus) << s.message;
        }
    }
    // An accepted type reaches the confirmation. Answering No leaves both tables and the register
    // mode untouched.
    form->Picture3->Combo1->setCurrentText("小型轿车");
    boxes.clear();
    boxes.answer(MsgBox::No);
    form->Command1[0]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定对1号车位进行登记吗?"}));
    EXPECT_EQ(registrations(), 3);
    // Still only the three seeded fee items.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位收费项目表").toInt(), 3);
    EXPECT_EQ(form->Command1[0]->text(), "登记");
    EXPECT_FALSE(form->Picture3->Text1[1]->isReadOnly());
}

TEST_F(RegistrationEntryWindowTest, ASpaceRegisteredMeanwhileIsRefusedWithNothingWritten)
{
    enterOnSpace();
    // Another operator registers the space while this panel is open.
    exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 牌照号) VALUES (50, '01', '2', '1', '粤Z9')");
    // Registration 50 now holds space 1 in the database, while the window still shows the space as
    // free.
    exec("UPDATE 车位说明表 SET DJ_ID = 50 WHERE 车库编号 = '2' AND 车位编号 = '1'");
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    // The check for a taken space runs only after the Yes, so both boxes show.
    EXPECT_EQ(boxes.texts(), QStringList({"确定对1号车位进行登记吗?", Registering::SpaceTakenMessage}));
    // The four rows are the seed plus the other operator's row 50. This panel added none.
    EXPECT_EQ(registrations(), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位收费项目表").toInt(), 3);
    EXPECT_EQ(scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车库编号 = '2' AND 车位编号 = '1'").toInt(), 50);
    EXPECT_EQ(form->Command1[0]->text(), "登记");
    // The map keeps its free colour, and the popup is not linked to any registration.
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(0, 0), Free);
    EXPECT_EQ(tagOf(form->Picture1->Text2), "");
}

TEST_F(RegistrationEntryWindowTest, FeeItemsAreEditedInTheGridAndEnded)
{
    enterOnSpace(1); // standard 0: the amount stays editable
    // Space 2's vehicle type, so the restriction check passes.
    form->Picture3->Combo1->setCurrentText("小型轿车");
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    const int id = tagOf(form->Picture1->Text2).toInt();
    // Any new ID lies above the three seeded ones.
    ASSERT_GT(id, 3);
    EXPECT_EQ(rows("SELECT 项目代号, 实收金额 FROM 车位收费项目表 WHERE 登记ID = ?", {id}), QStringList({"0501|0"}));

    // A second item on the blank row: pick it, type the amount, Enter.
    clickFee(2, 1);
    ASSERT_TRUE(visible(form->Picture3->Frame2->Command8));
    form->Picture3->Frame2->Command8->click();
    ASSERT_TRUE(visible(form->Picture3->Frame2->List2));
    EXPECT_EQ(form->Picture3->Frame2->List2->currentRow(), -1) << "nothing chosen on the blank row";
    // Row 1 of the item list is the second item, 临时停车费 (0502).
    form->Picture3->Frame2->List2->setCurrentRow(1);
    QTest::keyClick(form->Picture3->Frame2->List2, Qt::Key_Return);
    EXPECT_FALSE(visible(form->Picture3->Frame2->List2));
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->TextMatrix(2, 1), "临时停车费");
    ASSERT_TRUE(visible(form->Picture3->Frame2->Text3)) << "the amount editor opens on the new row";
    form->Picture3->Frame2->Text3->setText("35.5");
    QTest::keyClick(form->Picture3->Frame2->Text3, Qt::Key_Return);
    EXPECT_FALSE(visible(form->Picture3->Frame2->Text3));
    // Pressing Enter saved the row, and its new ID now stands in column 4.
    const QString second = form->Picture3->Frame2->MSFlexGrid3->TextMatrix(2, 4);
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->TextMatrix(2, 2), "35.50");
    // Saving adds another blank row, and that blank row becomes current.
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->Rows(), 4);
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->Row(), 3);

    // Typing over a saved row updates it in place; text that is no number saves 0.00.
    clickFee(2, 2);
    form->Picture3->Frame2->Text3->setText("abc");
    QTest::keyClick(form->Picture3->Frame2->Text3, Qt::Key_Return);
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->TextMatrix(2, 2), "0.00");
    // Ordered by ID, the last row is the second item: the same ID, now with amount 0.
    EXPECT_EQ(rows("SELECT ID, 项目代号, 实收金额 FROM 车位收费项目表 WHERE 登记ID = ? ORDER BY ID", {id}).last(), second + "|0502|0");
    clickFee(2, 2);
    form->Picture3->Frame2->Text3->setText("40");
    QTest::keyClick(form->Picture3->Frame2->Text3, Qt::Key_Return);
    EXPECT_EQ(rows("SELECT ID, 项目代号, 实收金额 FROM 车位收费项目表 WHERE 登记ID = ? ORDER BY ID", {id}).last(), second + "|0502|40");
    // Still two items, which shows that both edits updated the row in place.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位收费项目表 WHERE 登记ID = ?", {id}).toInt(), 2);

    // The garage's own item cannot be ended here; another one can.
    clickFee(1, 2);
    // Row 1 holds the garage's item 0501, so the end button is disabled there.
    EXPECT_FALSE(form->Picture3->Frame2->Command5->isEnabled());
    clickFee(2, 2);
    EXPECT_TRUE(form->Picture3->Frame2->Command5->isEnabled());
    form->Picture3->Frame2->DTPicker1->setDate(QDate(2024, 6, 30));
    form->Picture3->Frame2->Command5->click();
    // The item is ended on the picker's date. Its row is then removed, leaving the blank row at 2.
    EXPECT_EQ(scalar("SELECT 终止日期 FROM 车位收费项目表 WHERE ID = ?", {second}).toString(), "2024-06-30");
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->Rows(), 3);
    // The blank row shows its row number "2", not the ">" marker.
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->TextMatrix(2, 0), "2");
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->TextMatrix(2, 1), "");
    // Editing and ending items asked no further questions; only the registration's confirmation
    // was ever shown.
    EXPECT_TRUE(boxes.texts() == QStringList({"确定对2号车位进行登记吗?"})) << boxes.texts().join(";").toStdString();
}

TEST_F(RegistrationEntryWindowTest, EndingAFeeItemEndedAtAnotherDeskIsRefusedAndSaysSo)
{
    chooseGarage();
    click(0, 2);
    form->Picture1->Command6->click();
    int row = 0;
    // The two stored items may load in either order, so the 0502 row is found by its code.
    for (int r = 1; r < form->Picture3->Frame2->MSFlexGrid3->Rows(); ++r)
        if (form->Picture3->Frame2->MSFlexGrid3->TextMatrix(r, 3) == "0502")
            row = r;
    ASSERT_GT(row, 0);
    const QString id = form->Picture3->Frame2->MSFlexGrid3->TextMatrix(row, 4);
    // Another desk ends the item while this one shows it.
    exec("UPDATE 车位收费项目表 SET 终止日期 = '2024-05-01' WHERE ID = ?", {id});
    clickFee(row, 2);
    ASSERT_TRUE(form->Picture3->Frame2->Command5->isEnabled());
    form->Picture3->Frame2->DTPicker1->setDate(QDate(2024, 6, 30));
    boxes.clear();
    form->Picture3->Frame2->Command5->click();
    // The stored end date is compared before writing. Finding an end date already set, the code
    // refuses and writes nothing.
    EXPECT_EQ(boxes.texts(), QStringList({"该收费项目已经终止，本次修改未保存，请重新选择车位查看"}));
    EXPECT_EQ(boxes.boxes.value(0).title, "Bersala");
    EXPECT_EQ(scalar("SELECT 终止日期 FROM 车位收费项目表 WHERE ID = ?", {id}).toString(), "2024-05-01");
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->Rows(), 4) << "the row stays until the space is chosen again";
}

TEST_F(RegistrationEntryWindowTest, AGarageWithoutFeeItemAsksForTheItemAfterRegistering)
{
    // Garage 5 has no fee item and its space has no standard.
    chooseGarage("[5] 五号库");
    click(0, 0);
    form->Picture1->Command6->click();
    EXPECT_EQ(feeGrid(), QStringList({"||0.00||"}));
    form->Picture3->Combo3->setCurrentText("本小区业户");
    form->Picture3->Combo1->setCurrentText("面包车");
    form->Picture3->Text1[1]->setText("粤G7");
    passEntryChecks();
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    // The registration is stored first. Then the missing item is asked for, and the picker is left
    // on row 1, column 1.
    EXPECT_EQ(boxes.texts(), QStringList({"确定对1号车位进行登记吗?", "请确定收费项目"}));
    EXPECT_EQ(registrations(), 4) << "the registration stands";
    EXPECT_EQ(form->Command1[0]->text(), "修改");
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->Col(), 1);
    EXPECT_TRUE(visible(form->Picture3->Frame2->Command8)) << "the drop button stands on row 1";
    // For this user type the address comes from the lookup, so its box is disabled and the lookup
    // button shows.
    EXPECT_FALSE(form->Picture3->Text1[5]->isEnabled()) << "本小区业户 has its address from the lookup";
    EXPECT_TRUE(visible(form->Picture3->Command2));
}

TEST_F(RegistrationEntryWindowTest, CopyPanelCopiesTheItemsToTheRegisteredSpacesOfARange)
{
    chooseGarage();
    click(0, 2); // registration 1 on space 3: 0501 300 and 0502 20
    form->Picture1->Command6->click();
    form->Picture3->Command13->click();
    EXPECT_TRUE(visible(form->Picture6));
    // The entry panel is disabled while the copy panel is open.
    EXPECT_FALSE(form->Picture3->isEnabled());

    // The range covers spaces 1 to 99, and Check3 chooses overwriting copies.
    form->Picture6->Text9->setText("1");
    form->Picture6->Text10->setText("99");
    form->Picture6->Check3->setChecked(true);
    // Declining the overwrite warning leaves registration 3 with its single 0501 item of 100 and
    // keeps the panel open.
    boxes.answer(MsgBox::No);
    form->Picture6->Command14->click();
    EXPECT_EQ(boxes.texts(), QStringList({"您选择采用覆盖复制，原有的收费项目和金额将被覆盖\r\n是否继续"}));
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);
    EXPECT_TRUE(visible(form->Picture6));
    EXPECT_EQ(rows("SELECT 项目代号, 实收金额 FROM 车位收费项目表 WHERE 登记ID = 3"), QStringList({"0501|100"}));

    boxes.answer(MsgBox::Yes);
    form->Picture6->Command14->click();
    // The range end is cut to 16, garage 2's capacity.
    EXPECT_EQ(form->Picture6->Text10->text(), "16");
    EXPECT_FALSE(visible(form->Picture6));
    EXPECT_TRUE(form->Picture3->isEnabled());
    // Registration 3 receives the source's two items at today's date. Its old 0501 row of 100 is
    // ended rather than deleted.
    EXPECT_EQ(rows("SELECT 项目代号, 实收金额, 开始日期 FROM 车位收费项目表 WHERE 登记ID = 3 AND 终止日期 IS NULL ORDER BY 项目代号"),
              QStringList({"0501|300|2024-05-06", "0502|20|2024-05-06"}));
    EXPECT_EQ(rows("SELECT 实收金额 FROM 车位收费项目表 WHERE 登记ID = 3 AND 终止日期 IS NOT NULL"), QStringList({"100"}));
    // Registration 1 keeps its two items and registration 2, the non-fixed one, has none, so the
    // total is still 2.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位收费项目表 WHERE 登记ID IN (1, 2)").toInt(), 2) << "source and non-fixed untouched";

    // A first space below 1 fails at once; the panel stays open.
    form->Picture3->Command13->click();
    form->Picture6->Text9->setText("0");
    form->Picture6->Check3->setChecked(false);
    boxes.clear();
    form->Picture6->Command14->click();
    EXPECT_EQ(boxes.texts(), QStringList({"下标越界"}));
    EXPECT_TRUE(visible(form->Picture6));
    QTest::mouseDClick(form->Picture6->Picture7, Qt::LeftButton);
    EXPECT_FALSE(visible(form->Picture6));

    // Before a new registration is stored there is nothing to copy.
    form->Command1[2]->click();
    click(0, 0);
    form->Picture1->Command6->click();
    form->Picture3->Command13->click();
    boxes.clear();
    form->Picture6->Command14->click();
    // A new registration has no stored items yet, so there is nothing to copy and the copy is
    // refused.
    EXPECT_EQ(boxes.texts(), QStringList({"当前的登记车主没有设置收费项目，无法复制"}));
    // Command15 closes the copy panel without copying.
    form->Picture6->Command15->click();
    EXPECT_FALSE(visible(form->Picture6));
}

} // namespace
