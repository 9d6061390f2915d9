/*
 * Exercises the parking-space screen end to end against a seeded database. Each test adds spaces,
 * opens the screen, picks an office and a garage through the real widgets, then reads back what
 * the screen shows and stores: the drawn map, the legend, the category picker, the information and
 * edit panels, the message boxes the fixture records, and the table rows. The helpers below turn
 * grid cells, legend labels and picker items into strings, so one expectation can compare a whole
 * state. The tests rely on SetUp's fixed seed: garage 1 of office 01 takes 10 spaces, which the
 * default map lays out as four rows of three cells.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "facilities/Spaces.h"
#include "facilities/SpacesEditPanel.h"
#include "facilities/SpacesInfoPanel.h"
#include "facilities/SpacesCategoryPanel.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "support/GridClick.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/SpaceScreenTest.h"
#include "support/TextsFit.h"

namespace {

// Category colours stored in the seeded rows and expected back from cells and the swatch; legend()
// and picker() print them in hex, so Green reads c0ffc0 and Blue reads ffc0c0.
constexpr quint32 Green = 0x00C0FFC0;
constexpr quint32 Blue = 0x00FFC0C0;

// Adds seed data and readers of the screen's state to SpaceScreenTest, which supplies form, map,
// boxes and the database helpers.
class SpacesTest : public SpaceScreenTest {
protected:
    void SetUp() override
    {
        SpaceScreenTest::SetUp();
        addWestOfficeAndTypes();
        // The first category has 显示 = 1 and is Green; the second has 显示 = 0 and is Blue, yet the
        // first test still finds it in both the legend and the picker.
        exec("INSERT INTO 车位产权类别 (类别, 颜色, 显示) VALUES ('业主产权', ?, 1), ('人防车位', ?, 0)", {Green, Blue});
        // Garage 1 of office 01 takes 10 spaces with prefix A; garage 2 of the same office and
        // garage 1 of office 02 take 5 each, so office 02's garage list has one entry.
        Seed::add(db(), Seed::Garage{.name = "一号车库", .capacity = 10, .prefix = "A"});
        Seed::add(db(), Seed::Garage{.code = "2", .name = "二号车库", .capacity = 5});
        Seed::add(db(), Seed::Garage{.office = "02", .name = "西区车库", .capacity = 5});
        SpecialAuditRight = true;
    }

    // Returns the new row's ID as the table's largest ID, which holds because nothing inserts
    // between the two statements. Name and category default to NULL; fee defaults to 100, the
    // value the uniform-fee test expects untouched rows to keep.
    qint64 addSpace(const QString& office, const QString& garage, const QString& number, const QVariant& name = {},
                    const QVariant& category = {}, const QVariant& fee = 100)
    {
        // A string-typed but null QVariant, so the bound parameter is stored as NULL rather than
        // as an empty string.
        const QVariant null(QMetaType(QMetaType::QString));
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车位名称, 产权类别, 收费标准, Sc) VALUES (?, ?, ?, ?, ?, ?, 0)",
             {office, garage, number, name.isValid() ? name : null, category.isValid() ? category : null, fee});
        return scalar("SELECT MAX(ID) FROM 车位说明表").toLongLong();
    }

    void open() { openScreen(1500); }
    void chooseOffice(const QString& code)
    {
        // Office entries begin with the code and a blank, so matching on code plus blank keeps
        // "01" from also matching an entry that begins "010".
        const int i = form->Combo1_0->findText(code + " ", Qt::MatchStartsWith);
        ASSERT_GE(i, 0);
        form->Combo1_0->setCurrentIndex(i);
    }
    void chooseGarage(int row)
    {
        QListWidgetItem* item = form->Combo1_1->item(row);
        ASSERT_TRUE(item);
        // Clicks the item's centre in the viewport rather than setting the current row, so the
        // list's mouse handling reaches the screen as it would for a user.
        QTest::mouseClick(form->Combo1_1->viewport(), Qt::LeftButton, {}, form->Combo1_1->visualItemRect(item).center());
    }
    QStringList mapTexts() const
    {
        // Joins each map row's cell texts with '|', e.g. "001|002|3" for the first row of garage
        // 1, so the whole map compares as one list.
        QStringList out;
        for (int r = 0; r < map->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < map->Cols(); ++c)
                cells << map->TextMatrix(r, c);
            out << cells.join('|');
        }
        return out;
    }
    quint32 cellColour(int r, int c) const { return Colours::toNumber(map->CellBackColor(r, c)); }
    quint32 swatch() const { return Colours::toNumber(form->Picture8->Picture4->palette().color(QPalette::Window)); }
    QStringList legend() const
    {
        // Each legend label reads as text@left edge in twips#window colour in hex; the seeded
        // labels start at 7755 and step by 1410 (9165, 10575).
        QStringList out;
        for (QLabel* l : form->Label6)
            out << l->text() + "@" + QString::number(int(Twips::fromPx(l->x()))) + "#"
                    + QString::number(Colours::toNumber(l->palette().color(QPalette::Window)), 16);
        return out;
    }
    QStringList picker() const
    {
        // Each picker entry reads as text#item data in hex; the data holds the category's colour
        // number.
        QStringList out;
        for (int i = 0; i < form->Picture8->ImageCombo1->count(); ++i)
            out << form->Picture8->ImageCombo1->itemText(i) + "#" + QString::number(form->Picture8->ImageCombo1->itemData(i).toLongLong(), 16);
        return out;
    }
};

TEST_F(SpacesTest, OfficeListsItsGaragesAndAGarageDrawsItsNumberedColouredMap)
{
    // Space 007 is named and Green; space 3 is unnamed and Blue, and its cell shows the stored
    // number "3" as typed rather than a zero-padded form.
    addSpace("01", "1", "007", "七号", "业主产权");
    addSpace("01", "1", "3", {}, "人防车位");
    addSpace("01", "1", "012", "十二号", "已删除的类别"); // after the capacity, in the last row's empty cells
    addSpace("01", "2", "001", {}, "业主产权");           // another garage
    open();
    // With no garage chosen the prefix label quotes an empty prefix; choosing garage 1 below fills
    // in A.
    EXPECT_EQ(form->Label5_1->text(), "车位编号以：“”字开头");
    // The unclassified entry comes first, in white, followed by each category in table order.
    EXPECT_EQ(legend(), (QStringList{"产权不明确@7755#ffffff", "业主产权@9165#c0ffc0", "人防车位@10575#ffc0c0"}));
    EXPECT_EQ(picker(), (QStringList{"业主产权#c0ffc0", "人防车位#ffc0c0"}));

    chooseOffice("01");
    ASSERT_EQ(form->Combo1_1->count(), 2);
    EXPECT_EQ(form->Combo1_1->item(0)->text(), "[1] 一号车库");
    EXPECT_EQ(form->Combo1_1->item(1)->text(), "[2] 二号车库");
    // garageCodes holds the codes in the same order as the list items, so a row index maps to a
    // code.
    EXPECT_EQ(form->garageCodes, (QStringList{"1", "2"}));

    chooseGarage(0);
    // Ten cells numbered 001 to 010 in rows of three; the eleventh cell, past the capacity, stays
    // blank, while stored space 012 fills the twelfth.
    EXPECT_EQ(mapTexts(), (QStringList{"001|002|3", "004|005|006", "007|008|009", "010||012"}));
    EXPECT_EQ(form->Label5_1->text(), "车位编号以：“A”字开头");
    EXPECT_EQ(form->capacity, 10);
    EXPECT_EQ(cellColour(0, 2), Blue);
    EXPECT_EQ(cellColour(2, 0), Green);
    EXPECT_EQ(cellColour(3, 2), 0x00FFFFFFu); // a category that matches none: white
    // Cell 001 has no stored space and is white as well.
    EXPECT_EQ(cellColour(0, 0), 0x00FFFFFFu);
    // Cells are 600 twips square in number mode.
    EXPECT_EQ(map->ColWidth(0), 600);
    EXPECT_EQ(map->RowHeight(0), 600);
    // lastSpaceIndex 11 is the zero-based index of the last cell holding a space (012). spaces has
    // one entry per cell, 12 in all; a cell with no stored space, such as index 5 (006), has ID 0,
    // and index 2 keeps the number "3" as stored.
    EXPECT_EQ(form->lastSpaceIndex, 11);
    ASSERT_EQ(form->spaces.size(), 12);
    EXPECT_EQ(form->spaces[6].name, "七号");
    EXPECT_EQ(form->spaces[2].number, "3");
    EXPECT_EQ(form->spaces[5].id, 0);
    // No box appears, because every stored space found a cell.
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();

    // Names instead of numbers; a space without a name shows an empty cell.
    form->Check4->click();
    // Unnamed spaces, including 3, show empty cells; cells with no stored space keep their
    // generated numbers.
    EXPECT_EQ(mapTexts(), (QStringList{"001|002|", "004|005|006", "七号|008|009", "010||十二号"}));

    // Another office empties the map and its garage list.
    chooseOffice("02");
    // The map is cut to zero rows, so nothing from office 01's garage stays drawn.
    EXPECT_EQ(map->Rows(), 0);
    EXPECT_EQ(form->Combo1_1->count(), 1);
    EXPECT_EQ(form->Combo1_1->item(0)->text(), "[1] 西区车库");
}

// Names are longer than numbers: in name mode the cells widen until the
// longest name shows whole (fewer to a row), the highlight box covers the
// wider cell, and numbers bring the square cells back.
TEST_F(SpacesTest, NamesShowWholeInCellsWidenedToTheLongest)
{
    addSpace("01", "1", "001", "一号楼地下一层01");
    addSpace("01", "1", "002", "七号");
    open();
    // 4000 / 600 = 6.67, so six whole cells fit in a row.
    Twips::resize(map, 4000, 3000); // six square cells to a row
    chooseOffice("01");
    chooseGarage(0);
    EXPECT_EQ(map->Cols(), 6);
    EXPECT_EQ(map->ColWidth(0), 600);

    form->Check4->click();
    EXPECT_GT(map->ColWidth(0), 600);
    EXPECT_EQ(map->ColWidth(map->Cols() - 1), map->ColWidth(0));
    // The column count follows the widened cells by the same integer division of the 4000 twips.
    EXPECT_EQ(map->Cols(), 4000 / map->ColWidth(0));
    EXPECT_EQ(map->RowHeight(0), 600);
    EXPECT_EQ(map->TextMatrix(0, 0), "一号楼地下一层01");
    EXPECT_EQ(map->TextMatrix(0, 1), "七号");
    ExpectGridCellsFit(map, "name mode");
    clickCell(0, 0);
    EXPECT_TRUE(form->Image1->isVisible());
    // The highlight takes the widened column's width, within one pixel.
    EXPECT_NEAR(form->Image1->width(), map->columnWidth(0), 1);

    form->Check4->click();
    // Switching back restores six 600-twip columns.
    EXPECT_EQ(map->Cols(), 6);
    EXPECT_EQ(map->ColWidth(0), 600);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(SpacesTest, CodesMatchIgnoringCaseAndTrailingBlanks)
{
    // Another writer left blanks after the codes and another letter case.
    exec("UPDATE 车库名 SET 车库编号 = 'g1 ' WHERE 管理处 = '01' AND 车库编号 = '1'");
    // The space's codes carry trailing blanks and upper case, yet it must still be found under
    // office 01 and garage g1.
    addSpace("01 ", "G1  ", "002 ", {}, "业主产权");
    open();
    chooseOffice("01");
    // Codes are listed trimmed and sorted, so "2" comes before "g1", and index 1 is g1.
    ASSERT_EQ(form->garageCodes, (QStringList{"2", "g1"}));
    chooseGarage(1);
    EXPECT_EQ(cellColour(0, 1), Green);
    clickCell(0, 1);
    // Six lines; the fields this space lacks show empty, and the own-use line shows 否.
    EXPECT_EQ(form->Picture1->Text2->toPlainText(), "编号:002\n名称:\n车型:\n产权类别:业主产权\n产权人:\n自用车位:否");
    EXPECT_EQ(rows("SELECT 管理处 || '|' || 车库编号 || '|' || 车位编号 FROM 车位说明表"), QStringList{"01|G1|002"});
}

// The information of a stored space is six lines: the box shows them all
// without scrolling, the buttons below it inside the panel.
TEST_F(SpacesTest, TheInformationShowsItsSixLinesWhole)
{
    addSpace("01", "1", "002", "二号", "业主产权");
    open();
    chooseOffice("01");
    chooseGarage(0);
    clickCell(0, 1);
    SpaceInfoPanel* info = form->Picture1;
    ASSERT_TRUE(info->isVisible());
    // Five line breaks mean six lines.
    EXPECT_EQ(info->Text2->toPlainText().count('\n'), 5);
    // A scroll maximum of 0 means all six lines fit without scrolling.
    EXPECT_EQ(info->Text2->verticalScrollBar()->maximum(), 0);
    for (QWidget* b : {static_cast<QWidget*>(info->Command9), static_cast<QWidget*>(info->Command11)}) {
        EXPECT_GE(b->y(), info->Text2->geometry().bottom()) << b->objectName().toStdString();
        EXPECT_TRUE(info->rect().contains(b->geometry())) << b->objectName().toStdString();
    }
    ExpectTextsFit(info, "information");
}

TEST_F(SpacesTest, SpacesWithoutACellAreNamedAfterTheRestIsDrawn)
{
    addSpace("01", "1", "0");
    addSpace("01", "1", "005", {}, "业主产权");
    addSpace("01", "1", "甲1");
    addSpace("01", "1", "013"); // past the last cell (4 rows of 3)
    addSpace("01", "1", "008", {}, "人防车位");
    open();
    chooseOffice("01");
    chooseGarage(0);
    EXPECT_EQ(cellColour(1, 1), Green);
    EXPECT_EQ(cellColour(2, 1), Blue);
    // Spaces that find no cell (0, 甲1 and 013, the last because four rows of three give only 12
    // cells) are named together in one box, in insertion order, after the map is drawn.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "以下车位编号在车库车位平面图中没有对应的位置，未能显示：0、甲1、013");
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    // lastSpaceIndex counts only placed spaces: 008 sits at index 7.
    EXPECT_EQ(form->lastSpaceIndex, 7);
}

TEST_F(SpacesTest, AClickSelectsTheCellShowsItsInformationAndFillsTheEditPanel)
{
    // The fee of 150 shows in the fee box and is kept when a cell without a space is clicked.
    const qint64 id = addSpace("01", "1", "003", "三号", "业主产权", 150);
    exec("UPDATE 车位说明表 SET 车型 = '越野车', 位置说明 = '电梯旁', 自用 = 1, 收费项目 = '0502', 费用 = 80.5, 产权人 = '张伟', "
         "ZH_ID = 77, 车牌号 = '京A1', 购买时间 = '2024-03-01', 计费日期 = '2024-04-01', 联系电话 = '123', 产权人ID = 9 WHERE ID = ?",
         {id});
    open();
    chooseOffice("01");
    chooseGarage(0);
    Twips::resize(map, 2000, 6000);

    clickCell(0, 2);
    EXPECT_TRUE(form->Image1->isVisible());
    EXPECT_EQ(form->Image1->text(), "003");
    // The highlight sits on the cell's top-left in form coordinates: the map's position, plus the
    // viewport's offset inside the map, plus the cell's rect inside the viewport.
    EXPECT_EQ(form->Image1->geometry().topLeft(), map->geometry().topLeft() + map->visualRect(map->model()->index(0, 2)).topLeft()
                                                       + map->viewport()->geometry().topLeft());
    EXPECT_TRUE(form->Picture1->isVisible());
    EXPECT_EQ(form->Picture1->y(), form->Image1->geometry().bottom() + 1); // below the cell
    EXPECT_EQ(form->Picture1->Text2->toPlainText(), "编号:003\n名称:三号\n车型:越野车\n产权类别:业主产权\n产权人:张伟\n自用车位:是");
    EXPECT_EQ(form->Picture8->Text1[0]->text(), "003");
    EXPECT_EQ(form->Picture8->Text1[1]->text(), "电梯旁");
    EXPECT_EQ(form->Picture8->Text1[2]->text(), "三号");
    EXPECT_EQ(form->Picture8->Text1[3]->text(), "150");
    EXPECT_EQ(form->Picture8->Combo2->currentText(), "越野车");
    EXPECT_EQ(form->Picture8->ImageCombo1->currentText(), "业主产权");
    EXPECT_EQ(swatch(), Green);
    EXPECT_TRUE(form->Picture8->Check1->isChecked());
    EXPECT_EQ(form->Picture8->Combo3->currentText(), "0502 临时停车费");
    EXPECT_EQ(form->Picture8->Text4->text(), "80.5");
    EXPECT_EQ(form->Picture8->Text6->text(), "张伟");
    EXPECT_EQ(Ui::tag(form->Picture8->Text6), "77");
    EXPECT_EQ(form->Picture8->Text5->text(), "京A1");
    EXPECT_EQ(form->Picture8->Text7->text(), "2024-03-01");
    EXPECT_EQ(form->Picture8->Text8->text(), "2024-04-01");
    EXPECT_EQ(form->Picture8->Text13->text(), "123");
    EXPECT_EQ(Ui::tag(form->Picture1->Command9), QString::number(id));
    EXPECT_EQ(Ui::tag(form->Picture8->MSFlexGrid3), "9");
    EXPECT_EQ(form->Picture8->Command8->text(), "新产权人");

    // A numbered cell without a space: a new space; the fee box keeps its text.
    clickCell(1, 1);
    // Cell (1,1) is index 4, number 005, with no stored space: the information holds only number
    // and name, owner and tags are cleared, and Command8's caption changes.
    EXPECT_EQ(form->Picture1->Text2->toPlainText(), "编号:005\n名称:");
    EXPECT_EQ(form->Picture8->Text1[0]->text(), "005");
    EXPECT_EQ(form->Picture8->Text1[2]->text(), "");
    EXPECT_EQ(form->Picture8->Text1[3]->text(), "150");
    EXPECT_EQ(form->Picture8->Text6->text(), "");
    EXPECT_EQ(Ui::tag(form->Picture8->Text6), "");
    EXPECT_EQ(Ui::tag(form->Picture1->Command9), "");
    EXPECT_FALSE(form->Picture8->Check1->isChecked());
    EXPECT_EQ(form->Picture8->Combo3->currentIndex(), -1);
    EXPECT_EQ(form->Picture8->Command8->text(), "取消");
    EXPECT_TRUE(form->Picture1->isVisible());

    // A cell after the capacity only hides the panels.
    clickCell(3, 2);
    // Cell (3,2) is index 11, past the capacity of 10, so the edit panel keeps the previous
    // space's values.
    EXPECT_FALSE(form->Picture1->isVisible());
    EXPECT_FALSE(form->Image1->isVisible());
    EXPECT_EQ(form->Picture8->Text1[0]->text(), "005");

    // "关闭" hides both; so does scrolling the map.
    clickCell(0, 0);
    form->Picture1->Command11->click();
    EXPECT_FALSE(form->Picture1->isVisible());
    EXPECT_FALSE(form->Image1->isVisible());
    // The map is made shorter so that it can scroll; scrolling it to the end hides both panels.
    Twips::resize(map, 2000, 1500);
    clickCell(0, 0);
    ASSERT_GT(map->verticalScrollBar()->maximum(), 0);
    map->verticalScrollBar()->setValue(map->verticalScrollBar()->maximum());
    EXPECT_FALSE(form->Picture1->isVisible());
    EXPECT_FALSE(form->Image1->isVisible());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(SpacesTest, NearTheMapsRightAndBottomEdgesThePanelOpensLeftAndAbove)
{
    open();
    chooseOffice("01");
    chooseGarage(0);
    Twips::resize(map, 2000, 2600); // all four rows in view
    // Bottom row: the panel ends just above the highlight.
    clickCell(3, 0);
    ASSERT_TRUE(form->Picture1->isVisible());
    EXPECT_EQ(form->Picture1->geometry().bottom() + 1, form->Image1->y());
    clickCell(0, 2);
    // Rightmost column: the panel's right edge lines up with the highlight's.
    EXPECT_EQ(form->Picture1->geometry().right(), form->Image1->geometry().right());
}

TEST_F(SpacesTest, UniformFeeSetsEverySpaceOfTheShownGarageOnly)
{
    const qint64 a = addSpace("01", "1", "003");
    const qint64 b = addSpace("01", "1", "012");
    const qint64 other = addSpace("01", "2", "001");
    const qint64 west = addSpace("02", "1", "003");
    open();
    chooseOffice("01");
    chooseGarage(0);
    auto fees = [&] {
        return rows("SELECT ID, 收费标准 FROM 车位说明表 ORDER BY ID");
    };
    const QStringList before = fees();

    // A blank box, a lone point and text with letters are each refused with one box and no write.
    for (const char* bad : {"", ".", "12a", "abc"}) {
        form->Picture8->Text1[3]->setText(QString::fromUtf8(bad));
        form->Picture8->Command6->click();
        ASSERT_EQ(boxes.boxes.size(), 1) << bad;
        EXPECT_EQ(boxes.boxes[0].text, "停车费收费标准必须是数字");
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        boxes.clear();
    }
    EXPECT_EQ(fees(), before);

    // Surrounding blanks are accepted.
    form->Picture8->Text1[3]->setText(" 12.5 ");
    form->Picture8->Command6->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "收费标准统一设置完成");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::NoIcon);
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    // Only a and b, in garage 1 of office 01, change; the other garage and the other office keep
    // 100.
    EXPECT_EQ(fees(), (QStringList{QString("%1|12.5").arg(a), QString("%1|12.5").arg(b), QString("%1|100").arg(other),
                                   QString("%1|100").arg(west)}));

    // With the map emptied by another office there is no garage to set.
    boxes.clear();
    // Office 02 empties the map, so no garage is current and the save is refused.
    chooseOffice("02");
    form->Picture8->Text1[3]->setText("30");
    form->Picture8->Command6->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "请先选择车库");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表 WHERE 收费标准 = 30").toInt(), 0);
}

TEST_F(SpacesTest, CategoryPanelAddsSavesAndDeletesWithLegendAndPicker)
{
    open();
    EXPECT_FALSE(form->Picture3->isVisible());
    // A click on Label8 opens the category panel.
    QTest::mouseClick(form->Label8, Qt::LeftButton);
    EXPECT_TRUE(form->Picture3->isVisible());
    // The header row plus one row per category.
    EXPECT_EQ(form->Picture3->MSFlexGrid2->Rows(), 3);
    EXPECT_EQ(form->Picture3->MSFlexGrid2->TextMatrix(1, 1), "业主产权");
    EXPECT_EQ(form->Picture3->MSFlexGrid2->TextMatrix(2, 3), "否");
    EXPECT_EQ(Colours::toNumber(form->Picture3->MSFlexGrid2->CellBackColor(2, 2)), Blue);
    // Column 4 is kept at zero width, out of sight.
    EXPECT_EQ(form->Picture3->MSFlexGrid2->ColWidth(4), 0);

    // Add mode; refusals first.
    form->Picture3->Command3->click();
    // Command3 switches to add mode, and its caption turns into the cancel text.
    EXPECT_EQ(form->Picture3->Command3->text(), "取消新增");
    form->Picture3->Text3->setText("  ");
    form->Picture3->Command4->click();
    form->Picture3->Text3->setText(" 租赁车位 ");
    form->Picture3->Command4->click();
    // A blank name is refused first; a name with blanks around it passes that check but is refused
    // while no colour option is checked.
    ASSERT_EQ(boxes.texts(), (QStringList{"请输入类别！", "请选择颜色！"}));
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_EQ(boxes.boxes[1].title, "Bersala");
    boxes.clear();
    form->Picture3->Option1[4]->setChecked(true);
    form->Picture3->Check2->setChecked(true);
    form->Picture3->Command4->click();
    EXPECT_EQ(rows("SELECT 类别, 颜色, 显示 FROM 车位产权类别 ORDER BY ID"),
              (QStringList{"业主产权|12648384|1", "人防车位|16761024|0", "租赁车位|16777152|1"}));
    EXPECT_EQ(form->Picture3->Command3->text(), "新增");
    EXPECT_EQ(form->Picture3->MSFlexGrid2->Rows(), 4);
    EXPECT_EQ(form->Picture3->MSFlexGrid2->TextMatrix(3, 0), "3");
    EXPECT_EQ(picker().last(), "租赁车位#ffffc0");
    // The new legend label sits one step past the last one: 10575 + 1410 = 11985.
    EXPECT_EQ(legend().last(), "租赁车位@11985#ffffc0");

    // Edit mode: a grid click loads the row, a save changes it.
    form->Picture3->MSFlexGrid2->setRow(2);
    form->Picture3->MSFlexGrid2->setCol(1);
    // Emitting Click after setRow and setCol stands in for a mouse click on that cell.
    emit form->Picture3->MSFlexGrid2->Click();
    EXPECT_EQ(form->Picture3->Text3->text(), "人防车位");
    // Option 5 is checked because its colour matches the row's Blue.
    EXPECT_TRUE(form->Picture3->Option1[5]->isChecked());
    EXPECT_FALSE(form->Picture3->Check2->isChecked());
    form->Picture3->Option1[0]->setChecked(true);
    form->Picture3->Command4->click();
    // Option 0 stores 0x00C0C0FF, and the legend repaints the label at once.
    EXPECT_EQ(scalar("SELECT 颜色 FROM 车位产权类别 WHERE 类别 = '人防车位'").toLongLong(), 0x00C0C0FF);
    EXPECT_EQ(legend()[2], "人防车位@10575#c0c0ff");

    // Delete: the legend and the picker no longer offer it.
    form->Picture3->MSFlexGrid2->setRow(1);
    emit form->Picture3->MSFlexGrid2->Click();
    form->Picture3->Command5->click();
    EXPECT_EQ(rows("SELECT 类别 FROM 车位产权类别 ORDER BY ID"), (QStringList{"人防车位", "租赁车位"}));
    // Deleting the first category moves each later label back by one 1410-twip step.
    EXPECT_EQ(legend(), (QStringList{"产权不明确@7755#ffffff", "人防车位@9165#c0c0ff", "租赁车位@10575#ffffc0"}));
    EXPECT_EQ(picker(), (QStringList{"人防车位#c0c0ff", "租赁车位#ffffc0"}));
    EXPECT_EQ(form->Picture3->MSFlexGrid2->Rows(), 3);
    EXPECT_EQ(form->Picture3->Text3->text(), "");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();

    // The picker paints the swatch.
    form->Picture8->ImageCombo1->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to reach the screen.
    emit form->Picture8->ImageCombo1->activated(1);
    EXPECT_EQ(swatch(), 0x00FFFFC0u);
}

TEST_F(SpacesTest, EmptyCategoryTableAndNoRowSelected)
{
    exec("DELETE FROM 车位产权类别");
    open();
    // Only the header row is left.
    EXPECT_EQ(form->Picture3->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(form->Picture8->ImageCombo1->count(), 0);
    // The unclassified entry is drawn even when there are no categories.
    EXPECT_EQ(legend(), QStringList{"产权不明确@7755#ffffff"});
    form->Picture3->Text3->setText("x");
    form->Picture3->Option1[0]->setChecked(true);
    form->Picture3->Command4->click(); // edit mode without a row: nothing
    // Delete with no row selected also does nothing and shows no box.
    form->Picture3->Command5->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位产权类别").toInt(), 0);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

} // namespace
