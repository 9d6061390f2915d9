/*
 * Drives the garage settings form CW车库 through Qt events against a test database and checks its
 * grid, edit boxes, modes, message boxes, stored garage rows and audit rows. The fixture seeds
 * offices and fee items and sets the logged-in user; each test opens the form and picks an office
 * in Combo1 to fill the grid. It then clicks grid rows or the buttons Command1[0] (save),
 * Command1[1] (delete), Command2 (add or cancel add) and Command3 (fee item list). The form is
 * either in new-entry mode, with the code box editable and delete off, or in edit mode for the
 * clicked row. Message boxes are captured in boxes, which also answers confirmations.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "facilities/Garages.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "support/GridClick.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/DbFixture.h"

namespace {

// Fixture holding the open form and its grid; form is a QPointer, so once a test deletes the form
// it reads null and TearDown's delete does nothing.
class GaragesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Office 02 is the only office given department D02, while the user's department is D01.
        Seed::add(db(), Seed::Office{.name = "东区管理处"});
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区管理处", .dept = "D02"});
        Seed::add(db(), Seed::Office{.code = "03", .name = "北区管理处"});
        // 0501 and 0502 are parking items in use, 0101 is of another kind and 0599 has ended; only
        // the first two reach the pick list.
        Seed::add(db(), Seed::FeeItem{});
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费"});
        Seed::add(db(), Seed::FeeItem{.code = "0101", .name = "物业管理费", .kind = "物业收费"});
        Seed::add(db(), Seed::FeeItem{.code = "0599", .name = "旧停车费", .endedOn = "2020-01-01"});
        // The user code is what the form stores as CZY_ID and in audit rows.
        LoginState.UserCode = "E01";
        LoginState.DeptCode = "D01";
    }
    void TearDown() override
    {
        delete form.data();
        DbTest::TearDown();
    }

    // A garage row as another screen or an earlier session left it.
    qint64 addGarage(const QString& office, const QString& code, const QString& name, const QVariant& sc = 0,
                     const QVariant& item = QVariant(), const QVariant& standard = QVariant(), int approval = 0,
                     const QVariant& note = QVariant(), int capacity = 10, const QVariant& prefix = QVariant())
    {
        // An invalid QVariant in an optional argument is bound as a typed null, so the column is
        // NULL; the new row's ID is read back as the largest ID.
        exec("INSERT INTO 车库名 (管理处, 车库编号, 车库名, 说明, 容量, 车位编号字, 收费项目, 无固定车位收费标准, 主管审批, interacted, Sc) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
             {office, code, name, note.isValid() ? note : QVariant(QMetaType(QMetaType::QString)), capacity,
              prefix.isValid() ? prefix : QVariant(QMetaType(QMetaType::QString)),
              item.isValid() ? item : QVariant(QMetaType(QMetaType::QString)),
              standard.isValid() ? standard : QVariant(QMetaType(QMetaType::Double)), approval,
              sc.isValid() ? sc : QVariant(QMetaType(QMetaType::Int))});
        return scalar("SELECT MAX(ID) FROM 车库名").toLongLong();
    }

    void open()
    {
        // The window is shown and activated before Form_Load, so focusWidget reports the form's
        // boxes in the focus checks.
        form = new CW车库;
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->Form_Load();
        grid = form->MSFlexGrid1;
    }
    // Chooses the office whose entry starts with code.
    void chooseOffice(const QString& code)
    {
        // Entries are code, blank, name, so the trailing blank keeps code 01 from matching a
        // longer code that starts with it.
        const int i = form->Combo1->findText(code + " ", Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << code.toStdString();
        form->Combo1->setCurrentIndex(i);
    }
    void clickRow(int row)
    {
        // Clicks column 2 of the row; the edit test expects the whole row selected regardless.
        GridClick::click(grid, row, 2);
    }
    void save() { form->Command1[0]->click(); }
    // Columns 0 to 8 of a grid row joined by "|".
    QString gridRow(int row) const
    {
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c)
            cells << grid->TextMatrix(row, c);
        return cells.join('|');
    }
    QStringList gridRows() const
    {
        QStringList out;
        // Row 0 is the header, so data rows start at 1.
        for (int r = 1; r < grid->Rows(); ++r)
            out << gridRow(r);
        return out;
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // The edit boxes as the operator reads them: code, name, capacity,
    // number prefix, fee item, standard, approval (√ when ticked), note.
    QString editBoxes() const
    {
        return QStringList{form->Text3->text(), form->Text1->text(), form->Text4->text(), form->Text5->text(),
                           form->Text6->text(), form->Text7->text(), form->Check1->isChecked() ? "√" : "", form->Text2->text()}
            .join('|');
    }
    void fill(const QString& code, const QString& name, const QString& capacity, const QString& prefix = {},
              const QString& item = {}, const QString& standard = {}, bool approval = false, const QString& note = {})
    {
        form->Text3->setText(code);
        form->Text1->setText(name);
        form->Text4->setText(capacity);
        form->Text5->setText(prefix);
        form->Text6->setText(item);
        form->Text7->setText(standard);
        form->Check1->setChecked(approval);
        form->Text2->setText(note);
    }
    int garageCount() { return scalar("SELECT COUNT(*) FROM 车库名").toInt(); }
    QStringList auditRows() { return rows("SELECT 代号, 操作, 表名, 窗体 FROM 事务记录 ORDER BY ID"); }
    QString garageRow(qint64 id)
    {
        const QStringList r = rows("SELECT 管理处, 车库编号, 车库名, 说明, 容量, 车位编号字, 收费项目, 无固定车位收费标准, 主管审批, "
                                   "interacted, Sc, CZY_ID FROM 车库名 WHERE ID = ?",
                                   {id});
        // Empty when no garage has the ID.
        return r.isEmpty() ? QString() : r.first();
    }
    bool inNewEntryMode() const
    {
        // New-entry mode: the button reads 取消新增, delete is off and the code box is editable; edit
        // mode is the opposite on all three.
        return form->Command2->text() == "取消新增" && !form->Command1[1]->isEnabled() && !form->Text3->isReadOnly();
    }
    bool inEditMode() const
    {
        return form->Command2->text() == "新增" && form->Command1[1]->isEnabled() && form->Text3->isReadOnly();
    }

    QPointer<CW车库> form;
    FlexGrid* grid = nullptr;
};

TEST_F(GaragesTest, OpeningFillsOfficesByRightAndActiveParkingItems)
{
    struct Case {
        bool right;
        QStringList offices;
    };
    for (const Case& c : {Case{false, {"01 东区管理处", "03 北区管理处"}},
                          Case{true, {"01 东区管理处", "02 西区管理处", "03 北区管理处"}}}) {
        // Without the special right, office 02 is left out; with it all three offices appear, and
        // none is chosen on opening.
        SpecialAuditRight = c.right;
        open();
        QStringList offices;
        for (int i = 0; i < form->Combo1->count(); ++i)
            offices << form->Combo1->itemText(i);
        EXPECT_EQ(offices, c.offices) << c.right;
        EXPECT_EQ(form->Combo1->currentIndex(), -1);
        delete form.data();
    }
    open();
    EXPECT_EQ(form->windowTitle(), "车库设置");
    QStringList items;
    for (int i = 0; i < form->List1->count(); ++i)
        items << form->List1->item(i)->text();
    EXPECT_EQ(items, QStringList({"0501 月租停车费", "0502 临时停车费"}));
    // The pick list is filled on opening but stays hidden until Command3 is clicked.
    EXPECT_TRUE(form->List1->isHidden());
    // Only the header row until an office is chosen.
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(grid->Cols(), 9);
    EXPECT_EQ(gridRow(0), "序|车库编号|车库|车位数|编号字|收费项目|无固定标准|主管审批|说明");
    EXPECT_EQ(form->Command2->text(), "新增");
    EXPECT_FALSE(form->Command1[1]->isEnabled());
    EXPECT_FALSE(form->Text3->isReadOnly());
    EXPECT_EQ(form->Command1[0]->text(), "确定");
    EXPECT_EQ(form->Command1[2]->text(), "退出");
    EXPECT_EQ(form->Check1->text(), "月租调整项目主管初审");
    // Command1[1] can also be found by the object name Command1(1).
    EXPECT_EQ(form->findChild<QPushButton*>("Command1(1)"), form->Command1[1]);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(GaragesTest, ChoosingAnOfficeListsItsGaragesInTextOrder)
{
    // g2 uses the ended item 0599, and g10 an item code no fee item has.
    const qint64 g2 = addGarage("01", "2", "二号库", 0, "0599", 150.5, 1, "地面", 24, "B");
    const qint64 g10 = addGarage("01", "10", "十号库", 0, "XX", QVariant(), 0);
    const qint64 g1 = addGarage("01", "1", "一号库", 0, "0501", 300, 0, QVariant(), 40, "A");
    // Sc 1 and a NULL Sc both keep a garage out of the grid, as does office 02.
    addGarage("01", "3", "已删库", 1);
    addGarage("01", "4", "无标记库", QVariant());
    addGarage("02", "5", "西区库");
    // The server ignores trailing blanks in the office code as well.
    const qint64 g11 = addGarage("01 ", "11", "十一号库");
    open();
    // Boxes are filled before the office is chosen, to show which ones the change empties.
    form->Text1->setText("x");
    form->Text2->setText("x");
    form->Text3->setText("x");
    form->Text4->setText("1");
    form->Text5->setText("P");
    form->Text6->setText("0502 临时停车费");
    form->Text7->setText("9");
    form->Check1->setChecked(true);
    chooseOffice("01");

    // Codes sort as text (1, 10, 11, 2); the first column is a running number, an unknown item
    // shows empty, a NULL standard shows 0, and 是 appears only where approval is set.
    EXPECT_EQ(gridRows(), QStringList({"1|1|一号库|40|A|0501 月租停车费|300||",
                                       "2|10|十号库|10|||0||",
                                       "3|11|十一号库|10|||0||",
                                       "4|2|二号库|24|B|0599 旧停车费|150.5|是|地面"}));
    // RowData holds each row's garage ID.
    EXPECT_EQ(grid->RowData(1).toLongLong(), g1);
    EXPECT_EQ(grid->RowData(2).toLongLong(), g10);
    EXPECT_EQ(grid->RowData(3).toLongLong(), g11);
    EXPECT_EQ(grid->RowData(4).toLongLong(), g2);
    // Code, name, capacity, description and item are emptied; the rest stays.
    EXPECT_EQ(editBoxes(), "|||P||9|√|");
    EXPECT_TRUE(inNewEntryMode());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(focused(), form->Text3);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(GaragesTest, StoredItemFindsItsFeeItemAsTheServerCompares)
{
    // The suite's fee codes may carry trailing blanks; the pick list shows
    // the code trimmed, and a typed code may differ in letter case.
    Seed::add(db(), Seed::FeeItem{.code = "B02  ", .name = "地下月租"});
    Seed::add(db(), Seed::FeeItem{.code = "A01", .name = "地面月租"});
    open();
    chooseOffice("01");
    // The pick list entry is the trimmed code, a blank and the name.
    const QList<QListWidgetItem*> found = form->List1->findItems("B02 ", Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->text(), "B02 地下月租");
    form->Command3->click();
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, form->List1->visualItemRect(found[0]).center());
    // Saves with the item picked from the list, then adds a second garage with the code typed in
    // lower case.
    fill("1", "一号库", "10", {}, form->Text6->text());
    save();
    form->Command2->click();
    fill("2", "二号库", "10", {}, "a01");
    save();
    ASSERT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join(',').toStdString();

    // Choosing the office again rebuilds the grid from the stored rows, so the item column shows
    // how each stored code found its fee item.
    form->Combo1->setCurrentIndex(-1);
    chooseOffice("01");
    EXPECT_EQ(grid->TextMatrix(1, 5), "B02 地下月租");
    EXPECT_EQ(grid->TextMatrix(2, 5), "A01 地面月租");
}

TEST_F(GaragesTest, ColumnsWidenToTheirLongestTextOnly)
{
    open();
    const int nameWidth = grid->ColWidth(2);
    const int prefixWidth = grid->ColWidth(4);
    const QString longName(60, QChar(0x5E93)); // 库库库...
    addGarage("01", "1", longName);
    chooseOffice("01");
    // The expected width is the name's text advance in the form's font, turned into twips by
    // ColumnTwips; the prefix column holds no long text and keeps its opening width.
    const int expected = ColumnTwips(QFontMetrics(form->font()).horizontalAdvance(longName));
    ASSERT_GT(expected, nameWidth);
    EXPECT_EQ(grid->ColWidth(2), expected);
    EXPECT_EQ(grid->ColWidth(4), prefixWidth);
}

TEST_F(GaragesTest, GridClickShowsTheGarageForEditing)
{
    addGarage("01", "1", "一号库", 0, "0501", 300, 1, "地下", 40, "A");
    addGarage("01", "2", "二号库");
    open();
    chooseOffice("01");
    // The pick list is opened first, to show that a row click hides it.
    form->Command3->click();
    clickRow(1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(editBoxes(), "1|一号库|40|A|0501 月租停车费|300|√|地下");
    EXPECT_TRUE(form->List1->isHidden());
    EXPECT_TRUE(inEditMode());
    // Focus goes to the name box, as the code is read-only in edit mode.
    EXPECT_EQ(focused(), form->Text1);
    // The whole row, columns 0 to 8, is selected.
    EXPECT_EQ(grid->RowSel(), 1);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->ColSel(), 8);
    // Row 2 has no approval or item, so those boxes are cleared rather than keeping row 1's
    // values.
    clickRow(2);
    EXPECT_FALSE(form->Check1->isChecked());
    EXPECT_EQ(form->Text6->text(), "");
}

TEST_F(GaragesTest, AddButtonSwitchesModesAndEmptiesTheNewGaragesBoxes)
{
    addGarage("01", "1", "一号库", 0, "0501", 300, 1, "地下", 40, "A");
    open();
    chooseOffice("01");
    clickRow(1);
    form->Command2->click();
    EXPECT_TRUE(inNewEntryMode());
    EXPECT_EQ(focused(), form->Text3);
    EXPECT_EQ(editBoxes(), "||||0501 月租停车费|300|√|") << "the new garage's boxes, item, standard and approval kept";

    form->Command2->click(); // 取消新增 shows the current row again
    EXPECT_TRUE(inEditMode());
    // Cancel reloads the boxes from the selected grid row.
    EXPECT_EQ(form->Text1->text(), "一号库");
    EXPECT_EQ(form->Text4->text(), "40");
}

TEST_F(GaragesTest, CancelAddDoesNothingForAnOfficeWithoutGarages)
{
    open();
    chooseOffice("03");
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_TRUE(inNewEntryMode());
    // With no row to return to, cancel leaves the form in new-entry mode and shows no message.
    form->Command2->click();
    EXPECT_TRUE(inNewEntryMode());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(GaragesTest, AddWritesEveryColumnAndAuditRowAndAppendsTheGridRow)
{
    struct Case {
        QString code, name, capacity, prefix, item, standard;
        bool approval;
        QString note;
        QString stored; // 管理处|车库编号|车库名|说明|容量|车位编号字|收费项目|标准|主管审批|interacted|Sc|CZY_ID
        QString shown;
    };
    // The second case stores empty optional boxes as NULL and an empty standard as 0; the third
    // stores the item as the text before its first blank, and stores the text standard as 0 while
    // the grid shows it as typed.
    const Case cases[] = {
        {"5", "新库", "120", "A-", "0501 月租停车费", "12.5", true, "地下一层", "01|5|新库|地下一层|120|A-|0501|12.5|1|0|0|E01",
         "2|5|新库|120|A-|0501 月租停车费|12.5|是|地下一层"},
        {"6", "空库", "0", "", "", "", false, "", "01|6|空库|<null>|0|<null>|<null>|0|0|0|0|E01", "2|6|空库|0|||||"},
        {"7", "文字库", "8", "", "自填 项目", "abc", false, "", "01|7|文字库|<null>|8|<null>|自填|0|0|0|0|E01",
         "2|7|文字库|8||自填 项目|abc||"},
    };
    for (const Case& c : cases) {
        // Each case starts from one existing garage, so the new one lands in grid row 2 with
        // running number 2.
        exec("DELETE FROM 车库名");
        exec("DELETE FROM 事务记录");
        addGarage("01", "9", "旧库");
        open();
        chooseOffice("01");
        fill(c.code, c.name, c.capacity, c.prefix, c.item, c.standard, c.approval, c.note);
        save();
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join(',').toStdString();
        const qint64 id = scalar("SELECT ID FROM 车库名 WHERE 车库编号 = ?", {c.code}).toLongLong();
        EXPECT_EQ(garageRow(id), c.stored);
        EXPECT_FALSE(scalar("SELECT updatedate FROM 车库名 WHERE ID = ?", {id}).isNull());
        // One audit row per save, naming the operation with the new ID, the table and the form
        // title.
        EXPECT_EQ(auditRows(), QStringList({QString("E01|新增 ID=%1|车库名|车库设置").arg(id)}));
        ASSERT_EQ(grid->Rows(), 3);
        EXPECT_EQ(gridRow(2), c.shown);
        EXPECT_EQ(grid->RowData(2).toLongLong(), id);
        EXPECT_EQ(grid->Row(), 2);
        // After adding, the form shows the new row in edit mode.
        EXPECT_TRUE(inEditMode());
        delete form.data();
    }
}

TEST_F(GaragesTest, ModifyOverwritesTheGarageButNotItsOfficeOrCode)
{
    const qint64 id = addGarage("01", "1", "一号库", 0, "0501", 300, 1, "地下", 40, "A");
    addGarage("01", "2", "二号库");
    open();
    chooseOffice("01");
    clickRow(1);
    form->Text1->setText("改名库");
    form->Text4->setText("45");
    form->Text5->clear();
    form->Text6->clear();
    form->Text7->setText("abc");
    form->Check1->setChecked(false);
    form->Text2->clear();
    save();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join(',').toStdString();
    // Office and code are kept; cleared boxes become NULL, and the text abc is stored as 0 while
    // the grid keeps abc.
    EXPECT_EQ(garageRow(id), "01|1|改名库|<null>|45|<null>|<null>|0|0|0|0|E01");
    EXPECT_EQ(auditRows(), QStringList({QString("E01|修改 ID=%1|车库名|车库设置").arg(id)}));
    EXPECT_EQ(gridRow(1), "1|1|改名库|45|||abc||");
    EXPECT_TRUE(inEditMode());

    form->Text5->setText("Z");
    form->Text6->setText("0502 临时停车费");
    form->Text7->setText("88.8");
    form->Check1->setChecked(true);
    form->Text2->setText("说明");
    save();
    // Refilled boxes are stored again, the item as its code 0502.
    EXPECT_EQ(garageRow(id), "01|1|改名库|说明|45|Z|0502|88.8|1|0|0|E01");
    EXPECT_EQ(gridRow(1), "1|1|改名库|45|Z|0502 临时停车费|88.8|是|说明");
}

TEST_F(GaragesTest, DuplicateCodeIsRefusedOnlyAmongTheOfficesListedGarages)
{
    struct Case {
        const char* office;
        QVariant sc;
        QString typed;
        bool refused;
    };
    // The server ignores trailing blanks and letter case when it compares.
    const Case cases[] = {{"01", 0, "a1", true},   {"01", 0, "A1 ", true}, {"01", 0, "A1", true},
                          {"02", 0, "A1", false},  {"01", 1, "A1", false}, {"01", QVariant(), "A1", false}};
    // Only an existing office 01 garage with Sc 0 blocks the code; rows with Sc 1 or NULL, and
    // office 02 rows, do not.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.office) + " " + c.typed.toStdString());
        exec("DELETE FROM 车库名");
        exec("DELETE FROM 事务记录");
        boxes.clear();
        addGarage(c.office, "A1", "已有库", c.sc);
        open();
        chooseOffice("01");
        fill(c.typed, "新库", "10");
        save();
        if (c.refused) {
            // The refusal shows one box, returns focus to the code box and writes neither a garage
            // nor an audit row.
            EXPECT_EQ(boxes.texts(), QStringList({"车库编号已存在，请重新输入！"}));
            EXPECT_EQ(boxes.boxes.value(0).title, "Bersala");
            EXPECT_EQ(focused(), form->Text3);
            EXPECT_EQ(garageCount(), 1);
            EXPECT_TRUE(auditRows().isEmpty());
            EXPECT_TRUE(inNewEntryMode());
        } else {
            EXPECT_TRUE(boxes.boxes.isEmpty());
            EXPECT_EQ(garageCount(), 2);
            EXPECT_TRUE(inEditMode());
        }
        delete form.data();
    }
}

TEST_F(GaragesTest, ValidationsStopInOrderAndFocusTheirBox)
{
    struct Case {
        QString code, name, capacity, message;
        const char* box;
    };
    // Checks run code, then name, then capacity, and a blank-only capacity counts as empty.
    const Case cases[] = {{"", "", "", "请输入车库编号", "Text3"},
                          {"5", "", "", "请输入车库名", "Text1"},
                          {"5", "库", "  ", "库容量不能为空", "Text4"}};
    open();
    chooseOffice("01");
    for (const Case& c : cases) {
        boxes.clear();
        // Focus is moved to the exit button first, so the focus check proves the failing box took
        // it.
        form->Command1[2]->setFocus();
        fill(c.code, c.name, c.capacity);
        save();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
        EXPECT_EQ(focused()->objectName(), c.box);
        EXPECT_TRUE(inNewEntryMode());
    }
    EXPECT_EQ(garageCount(), 0);
    EXPECT_TRUE(auditRows().isEmpty());
}

TEST_F(GaragesTest, BlankOnlyCodeOrNameIsRefusedAsAnEmptyOne)
{
    const qint64 id = addGarage("01", "1", "一号库");
    open();
    chooseOffice("01");
    // Empty, blank and blank-with-tab values all count as missing.
    for (const QString& blank : {QString(""), QString(" "), QString("  \t")}) {
        const std::string what = "blank \"" + blank.toStdString() + "\"";
        struct Case {
            bool adding;
            QString code, name, message;
            const char* box;
        };
        const Case cases[] = {{true, blank, "库", "请输入车库编号", "Text3"},
                              {true, "5", blank, "请输入车库名", "Text1"},
                              {false, "1", blank, "请输入车库名", "Text1"}};
        for (const Case& c : cases) {
            if (c.adding) {
                // A refused add stays in new-entry mode, so Command2 is clicked only after the
                // edit case has left edit mode.
                if (!inNewEntryMode())
                    form->Command2->click();
            } else {
                clickRow(1);
            }
            boxes.clear();
            form->Command1[2]->setFocus();
            fill(c.code, c.name, "5");
            save();
            ASSERT_EQ(boxes.boxes.size(), 1) << what;
            EXPECT_EQ(boxes.boxes[0].text, c.message) << what;
            EXPECT_EQ(boxes.boxes[0].title, "Bersala");
            EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
            EXPECT_EQ(focused()->objectName(), c.box) << what;
        }
    }
    EXPECT_EQ(garageCount(), 1);
    // The refused edits leave the stored name untouched.
    EXPECT_EQ(scalar("SELECT 车库名 FROM 车库名 WHERE ID = ?", {id}).toString(), "一号库");
    EXPECT_TRUE(auditRows().isEmpty());
}

TEST_F(GaragesTest, CapacityOutsideTheColumnStopsInTheErrorBox)
{
    const qint64 id = addGarage("01", "1", "一号库", 0, QVariant(), QVariant(), 0, QVariant(), 40);
    open();
    chooseOffice("01");
    form->Command2->click();
    // 40000 is above 32767, so the save ends in the overflow error box and writes nothing.
    fill("2", "大库", "40000");
    save();
    EXPECT_EQ(boxes.texts(), QStringList({"出现错误(6) 溢出"}));
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_EQ(garageCount(), 1);
    // The grid still holds only the existing garage.
    EXPECT_EQ(grid->Rows(), 2);

    boxes.clear();
    clickRow(1);
    // 32768 is one past the largest value accepted, and the stored capacity stays 40.
    form->Text4->setText("32768");
    save();
    EXPECT_EQ(boxes.texts(), QStringList({"出现错误(6) 溢出"}));
    EXPECT_EQ(scalar("SELECT 容量 FROM 车库名 WHERE ID = ?", {id}).toInt(), 40);
    EXPECT_TRUE(auditRows().isEmpty());
}

TEST(GarageCapacity, ConvertsLikeTheRuntimesIntegerConversion)
{
    struct Case {
        QString text;
        int value;
        long error;
    };
    // Halves round to even (12.5 to 12, 13.5 to 14), blanks around the number are ignored, results
    // outside -32768 to 32767 throw error 6, and text that is not a number throws error 13.
    const Case cases[] = {{"0", 0, 0},          {"32767", 32767, 0}, {" 12 ", 12, 0},     {"12.5", 12, 0},
                          {"13.5", 14, 0},      {"-32768", -32768, 0}, {"32768", 0, 6},  {"32767.5", 0, 6},
                          {"-32769", 0, 6},     {"99999999", 0, 6},  {"abc", 0, 13},      {"1a", 0, 13}};
    for (const Case& c : cases) {
        // An expected error of 0 means the call must return, so a case that should throw fails the
        // second check if it does not.
        try {
            EXPECT_EQ(Garages::CapacityValue(c.text), c.value) << c.text.toStdString();
            EXPECT_EQ(c.error, 0) << c.text.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.error) << c.text.toStdString();
        }
    }
}

TEST_F(GaragesTest, SaveBeforeAnOfficeIsChosenEndsInTheErrorBox)
{
    addGarage("01", "1", "一号库");
    open();
    fill("5", "新库", "10");
    save(); // caption "新增": nothing is shown to modify
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("出现错误(")) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");

    boxes.clear();
    form->Command2->click(); // new-entry mode without an office
    fill("5", "新库", "10");
    save();
    // In new-entry mode without an office, the save fails with error 5 and writes nothing.
    EXPECT_EQ(boxes.texts(), QStringList({"出现错误(5) 无效的过程调用或参数"}));
    EXPECT_EQ(garageCount(), 1);
    EXPECT_TRUE(auditRows().isEmpty());
}

TEST_F(GaragesTest, DeletingTheOnlyGarageReturnsToNewEntry)
{
    const qint64 id = addGarage("01", "1", "一号库", 0, "0501", 300, 1, "地下", 40, "A");
    // A row in another table refers to the garage, to show that deleting the garage leaves it.
    exec("INSERT INTO 车库临停计费标准 (车库ID, 免费时间) VALUES (?, 15)", {id});
    open();
    chooseOffice("01");
    clickRow(1);

    // Cancelling the confirmation keeps the garage and edit mode.
    boxes.answer(MsgBox::Cancel);
    form->Command1[1]->click();
    EXPECT_EQ(garageCount(), 1);
    EXPECT_TRUE(inEditMode());

    boxes.clear();
    boxes.answer(MsgBox::OK);
    form->Command1[1]->click();
    // The confirmation comes first with OK and Cancel, then the success message with OK only.
    EXPECT_EQ(boxes.texts(), QStringList({"是否要删除该车库？", "记录删除成功"}));
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKCancel);
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(boxes.boxes[1].buttons, MsgBox::OKOnly);
    EXPECT_EQ(garageCount(), 0);
    // Whatever refers to the garage stays.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车库临停计费标准").toInt(), 1);
    EXPECT_EQ(auditRows(), QStringList({QString("E01|删除 ID=%1|车库名|车库设置").arg(id)}));
    // With the grid empty the form falls back to new-entry mode, keeping item, standard and
    // approval as adding does.
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_TRUE(inNewEntryMode());
    EXPECT_EQ(focused(), form->Text3);
    EXPECT_EQ(editBoxes(), "||||0501 月租停车费|300|√|") << "the new garage's boxes, item, standard and approval kept";
}

TEST_F(GaragesTest, DeletingAnotherGarageRenumbersAndShowsTheNextOne)
{
    struct Case {
        int clicked;
        QStringList left;
        QString shownCode;
    };
    // Deleting row 2 of three shows the garage that moved up into row 2; deleting the last row
    // shows the new last row.
    const Case cases[] = {{2, {"1|1|一号库", "2|3|三号库"}, "3"}, {3, {"1|1|一号库", "2|2|二号库"}, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        exec("DELETE FROM 车库名");
        addGarage("01", "1", "一号库");
        addGarage("01", "2", "二号库");
        addGarage("01", "3", "三号库");
        open();
        chooseOffice("01");
        clickRow(c.clicked);
        const qint64 id = grid->RowData(c.clicked).toLongLong();
        boxes.answer(MsgBox::OK);
        form->Command1[1]->click();
        EXPECT_FALSE(scalar("SELECT ID FROM 车库名 WHERE ID = ?", {id}).isValid());
        QStringList left;
        for (int r = 1; r < grid->Rows(); ++r)
            left << gridRow(r).section('|', 0, 2);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(form->Text3->text(), c.shownCode);
        EXPECT_EQ(grid->TextMatrix(grid->Row(), 1), c.shownCode);
        EXPECT_TRUE(inEditMode());
        EXPECT_EQ(boxes.texts().last(), "记录删除成功");
        delete form.data();
    }
}

TEST_F(GaragesTest, PickListPutsTheChosenItemIntoTheItemBox)
{
    open();
    // Command3 toggles the list; a click on an entry copies its text into Text6 and hides the
    // list.
    form->Command3->click();
    EXPECT_FALSE(form->List1->isHidden());
    form->Command3->click();
    EXPECT_TRUE(form->List1->isHidden());
    form->Command3->click();
    QListWidgetItem* item = form->List1->item(1);
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, form->List1->visualItemRect(item).center());
    EXPECT_EQ(form->Text6->text(), "0502 临时停车费");
    EXPECT_TRUE(form->List1->isHidden());
    // Choosing an office hides an open list.
    form->Command3->click();
    chooseOffice("01");
    EXPECT_TRUE(form->List1->isHidden());
}

TEST_F(GaragesTest, KeysInNameAndCapacityBoxes)
{
    open();
    chooseOffice("01");
    form->Text1->setFocus();
    // Return in the name box moves focus to the capacity box.
    QTest::keyClick(form->Text1, Qt::Key_Return);
    EXPECT_EQ(focused(), form->Text4);
    // Each letter or dot is refused with its own message while digits go through, so typing 1a2.
    // leaves 12 and two messages.
    QTest::keyClicks(form->Text4, "1a2.");
    EXPECT_EQ(form->Text4->text(), "12");
    EXPECT_EQ(boxes.texts(), QStringList({"只能输入数字", "只能输入数字"}));
}

} // namespace
