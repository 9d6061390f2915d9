// The customer picker: the list by code or by name, opening over the entry
// panel, the type-ahead of the search box, a click on the grid, 确定 and 关闭.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "registration/CustomerPicker.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"

namespace {

// The refusal 确定 shows when the text in the box equals no customer's name.
const QString kNotFound = "未找到您所选择的客户，请核对输入或选择的客户名称是否正确。";

// Types text into the box as the keyboard does (one key event per character).
void type(QLineEdit* box, const QString& text)
{
    // Sends one key press per character, so the box handles each character as typed input rather
    // than as a single setText.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
}

class CustomerPickerTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Codes are inserted out of order. 华为 (3) is a prefix of 华为技术 (1), two customers share
        // 北方公司 (2 and 5), and customer 4 has a Null name.
        exec("INSERT INTO 客户信息 (客户编号, 客户名称) VALUES ('1', '华为技术'), ('10', 'Zeta Ltd'), ('2', '北方公司'), "
             "('3', '华为'), ('4', NULL), ('5', '北方公司')");
        window.resize(1000, 700);
        // The panel sits inside the window at (40, 30); Open must place the picker at that
        // position.
        panel = new QWidget(&window);
        panel->setGeometry(40, 30, 600, 460);
        // The picker is a child of the window and stays hidden until Open.
        picker = new CustomerPicker(&window);
    }
    // Renders every grid row, heading included, as its cells joined with "|".
    QStringList gridRows() const
    {
        QStringList out;
        for (int r = 0; r < grid()->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid()->Cols(); ++c)
                cells << grid()->TextMatrix(r, c);
            out << cells.join("|");
        }
        return out;
    }
    FlexGrid* grid() const { return picker->MSFlexGrid4; }
    // The Tag property of the search box holds the code of the customer that was last matched or
    // clicked.
    QString tag() const { return picker->Text4->property("Tag").toString(); }
    QWidget window;
    QWidget* panel = nullptr;
    CustomerPicker* picker = nullptr;
};

TEST_F(CustomerPickerTest, IsAHiddenPanelWithItsControls)
{
    EXPECT_EQ(picker->objectName(), "Picture9");
    EXPECT_FALSE(picker->isVisibleTo(&window));
    EXPECT_EQ(picker->Option1[0]->text(), "按编号排序");
    EXPECT_EQ(picker->Option1[1]->text(), "按名称排序");
    EXPECT_TRUE(picker->Option1[0]->isChecked());
    EXPECT_EQ(picker->Option1[1]->objectName(), "Option1(1)");
    EXPECT_EQ(picker->Text4->text(), "");
    EXPECT_EQ(tag(), "");
    EXPECT_EQ(picker->Command24->text(), "确定");
    EXPECT_EQ(picker->Command25->text(), "关闭");
    EXPECT_EQ(grid()->FixedRows(), 1);
    EXPECT_EQ(grid()->FixedCols(), 1);
    // The heading row has a running-number column, code, name, and an empty fourth column.
    EXPECT_EQ(gridRows(), QStringList({"序|客户编号|客户名称|"}));
    EXPECT_GT(grid()->ColWidth(2), grid()->ColWidth(1)) << "the name column is the wide one";
}

TEST_F(CustomerPickerTest, OpensOverThePanelOrderedByCodeWhicheverOptionIsChosen)
{
    // The name order is chosen before opening, but Open still loads the list by code and leaves
    // that option checked.
    picker->Option1[1]->setChecked(true);
    picker->Open(panel);
    EXPECT_TRUE(picker->isVisibleTo(&window));
    EXPECT_EQ(picker->pos(), panel->pos());
    // Raising the picker moves it to the end of the window's children.
    EXPECT_EQ(window.children().last(), picker) << "brought to the front";
    EXPECT_TRUE(picker->Option1[1]->isChecked());
    // Codes of equal length sort by text, and the longer code 10 comes last. The first column is a
    // running number.
    EXPECT_EQ(gridRows().mid(1), QStringList({"1|1|华为技术|", "2|2|北方公司|", "3|3|华为|", "4|4||", "5|5|北方公司|",
                                              "6|10|Zeta Ltd|"}));
    EXPECT_TRUE(grid()->isVisibleTo(picker));
}

TEST_F(CustomerPickerTest, ChoosingAnOptionReloadsTheListInThatOrder)
{
    picker->Open(panel);
    // Checking the option reloads the list at once.
    picker->Option1[1]->setChecked(true);
    QStringList names;
    for (int r = 1; r < grid()->Rows(); ++r)
        names << grid()->TextMatrix(r, 0) + "|" + grid()->TextMatrix(r, 2);
    // The Null name sorts first, and the running numbers are assigned again in the new order.
    EXPECT_EQ(names, QStringList({"1|", "2|Zeta Ltd", "3|北方公司", "4|北方公司", "5|华为", "6|华为技术"}));
    picker->Option1[0]->setChecked(true);
    EXPECT_EQ(grid()->TextMatrix(1, 2), "华为技术");
    // The heading plus all six customers.
    EXPECT_EQ(grid()->Rows(), 7);
}

TEST_F(CustomerPickerTest, TypingCompletesTheFirstNameBeginningWithTheTextAndSelectsTheCompletedPart)
{
    picker->Open(panel);
    picker->Text4->setFocus();
    type(picker->Text4, "华");
    // In code order the first name beginning with 华 is 华为技术 (code 1), even though 华为 is shorter.
    EXPECT_EQ(picker->Text4->text(), "华为技术");
    // Only the completed part is selected, so the next key replaces it.
    EXPECT_EQ(picker->Text4->selectedText(), "为技术");
    EXPECT_EQ(tag(), "1");
    EXPECT_EQ(grid()->Row(), 1);
    // The matched row is selected across its name column and the column after it.
    EXPECT_TRUE(grid()->IsSelected(1, 2)) << "the whole row is selected";
    EXPECT_TRUE(grid()->IsSelected(1, 3));

    // The box now holds "华为", which still completes to 华为技术, leaving 技术 selected.
    type(picker->Text4, "为"); // replaces the completed part
    EXPECT_EQ(picker->Text4->text(), "华为技术");
    EXPECT_EQ(picker->Text4->selectedText(), "技术");

    // Setting the text programmatically also triggers the completion.
    picker->Text4->setText("北");
    EXPECT_EQ(picker->Text4->text(), "北方公司");
    EXPECT_EQ(tag(), "2") << "the first of two customers of that name";
    EXPECT_EQ(grid()->Row(), 2);

    picker->Text4->setText("Ze");
    EXPECT_EQ(picker->Text4->text(), "Zeta Ltd");
    EXPECT_EQ(tag(), "10");
    // Zeta Ltd is on row 6 because its code 10 sorts last.
    EXPECT_EQ(grid()->Row(), 6);
}

TEST_F(CustomerPickerTest, EmptyingTheBoxPutsTheFirstCustomerInWhollySelected)
{
    picker->Open(panel);
    picker->Text4->setText("Ze");
    // Empty text begins every name, so the first row is taken and its whole name is selected.
    picker->Text4->clear();
    EXPECT_EQ(picker->Text4->text(), "华为技术");
    EXPECT_EQ(picker->Text4->selectedText(), "华为技术");
    EXPECT_EQ(tag(), "1");
    EXPECT_EQ(grid()->Row(), 1);
}

TEST_F(CustomerPickerTest, ATextBeginningNoNameChangesNothingElseAndIsNotFound)
{
    picker->Open(panel);
    // Sets a known match (code 10, row 6) that the unmatched texts below must leave in place.
    picker->Text4->setText("Ze");
    const QSignalSpy chosen(picker, &CustomerPicker::Chosen);
    for (const QString text : {"zeta", "Q", "为"}) { // case-sensitive; a name's middle is no beginning
        boxes.clear();
        picker->Text4->setText(text);
        EXPECT_EQ(picker->Text4->text(), text);
        EXPECT_EQ(tag(), "10");
        EXPECT_EQ(grid()->Row(), 6);
        // Confirming needs a name exactly equal to the text, so each of these texts is refused.
        picker->Command24->click();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, kNotFound);
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
        EXPECT_TRUE(picker->isVisibleTo(&window)) << "the picker stays open";
    }
    // A refused 确定 never emits Chosen.
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(CustomerPickerTest, TypeAheadScrollsAnUnseenRowToTenRowsBelowTheTop)
{
    exec("DELETE FROM 客户信息");
    // Codes 1 to 60 sort by length and then text into numeric order, so row n holds 客户n号 and the
    // zero-padded names avoid prefix clashes.
    for (int i = 1; i <= 60; ++i)
        exec("INSERT INTO 客户信息 (客户编号, 客户名称) VALUES (?, ?)", {QString::number(i), QString("客户%1号").arg(i, 2, 10, QChar('0'))});
    // Shown so the grid has a real height and row visibility means something.
    window.show();
    picker->Open(panel);
    picker->Text4->setText("客户05");
    EXPECT_EQ(grid()->TopRow(), 1) << "a row in view does not scroll";
    picker->Text4->setText("客户40");
    EXPECT_EQ(grid()->Row(), 40);
    // A row out of view is scrolled to ten rows below the top: 40 − 10 = 30.
    EXPECT_EQ(grid()->TopRow(), 30);
    EXPECT_TRUE(grid()->RowIsVisible(40));
    picker->Text4->setText("客户08");
    // 8 − 10 would be −2, so the top is held at the first data row, 1.
    EXPECT_EQ(grid()->TopRow(), 1) << "not above the first data row";
    EXPECT_TRUE(grid()->RowIsVisible(8));
}

TEST_F(CustomerPickerTest, AGridClickTakesTheClickedCustomerAndConfirmHandsItToTheWindow)
{
    picker->Open(panel);
    QSignalSpy chosen(picker, &CustomerPicker::Chosen);
    const struct { int row; QString name, code; const char* why; } cases[] = {
        {3, "华为", "3", "an earlier customer's name begins with this one's"},
        {5, "北方公司", "5", "an earlier customer has the same name"},
        {6, "Zeta Ltd", "10", "a plain row"},
    };
    for (const auto& c : cases) {
        chosen.clear();
        // Reopened for each case so the list is reloaded and earlier state is reset.
        picker->Open(panel);
        grid()->setRow(c.row);
        grid()->setCol(2);
        // Emits the grid's click for the current cell, as a mouse click would.
        emit grid()->Click();
        // The clicked row's own customer is taken. Matching by name would give code 1 for row 3
        // (type-ahead) or code 2 for row 5 (first exact match).
        EXPECT_EQ(picker->Text4->text(), c.name) << c.why;
        EXPECT_EQ(tag(), c.code) << c.why;
        EXPECT_EQ(grid()->Row(), c.row) << c.why;
        picker->Command24->click();
        ASSERT_EQ(chosen.count(), 1) << c.why;
        // Chosen carries the code first and the name second.
        EXPECT_EQ(chosen[0][0].toString(), c.code);
        EXPECT_EQ(chosen[0][1].toString(), c.name);
        EXPECT_FALSE(picker->isVisibleTo(&window));
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(CustomerPickerTest, ConfirmAfterTypingHandsTheCompletedCustomerToTheWindow)
{
    picker->Open(panel);
    QSignalSpy chosen(picker, &CustomerPicker::Chosen);
    // 北 completes to the first 北方公司, code 2, which 确定 then hands on.
    picker->Text4->setText("北");
    picker->Command24->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "2");
    EXPECT_EQ(chosen[0][1].toString(), "北方公司");
    EXPECT_FALSE(picker->isVisibleTo(&window));
}

TEST_F(CustomerPickerTest, CloseHidesAndHandsNothingAndTheSearchStaysForTheNextOpening)
{
    picker->Open(panel);
    QSignalSpy chosen(picker, &CustomerPicker::Chosen);
    // The name order is chosen and a text is matched before closing.
    picker->Option1[1]->setChecked(true);
    picker->Text4->setText("Ze");
    picker->Command25->click();
    EXPECT_FALSE(picker->isVisibleTo(&window));
    EXPECT_EQ(chosen.count(), 0);
    picker->Open(panel);
    EXPECT_EQ(picker->Text4->text(), "Zeta Ltd");
    EXPECT_TRUE(picker->Option1[1]->isChecked());
    // The text and the option survive 关闭, but Open reloads the list by code regardless of the
    // option.
    EXPECT_EQ(grid()->TextMatrix(1, 2), "华为技术") << "reloaded by code";
}

TEST_F(CustomerPickerTest, AnEmptyCustomerTableShowsTheHeadingOnlyAndNothingIsFound)
{
    exec("DELETE FROM 客户信息");
    picker->Open(panel);
    // With no customers, only the heading row remains.
    EXPECT_EQ(grid()->Rows(), 1);
    // A click with no data rows neither fails nor fills the box.
    emit grid()->Click();
    picker->Text4->setText("华");
    // Nothing to complete, so the typed text stays as it is.
    EXPECT_EQ(picker->Text4->text(), "华");
    picker->Command24->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, kNotFound);
    EXPECT_TRUE(picker->isVisibleTo(&window));
}

TEST_F(CustomerPickerTest, AnOptionThatCannotReadTheCustomersShowsTheErrorAndKeepsThePanel)
{
    picker->Open(panel);
    // Dropping the table makes every later reload fail.
    exec("DROP TABLE 客户信息");
    picker->Option1[1]->setChecked(true);
    // A reload triggered by an option reports the failure in a message box instead of throwing.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_TRUE(picker->isVisibleTo(&window));
    // Open lets the same failure propagate as an AppError.
    EXPECT_THROW(picker->Open(panel), AppError) << "the lookup button reports it in its own wording";
}

} // namespace
