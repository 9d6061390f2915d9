// The entry commands of the registration window: the checks' refusal boxes in
// both modes, closing the panel and exporting the registration list.
#include "commands_fixture.h"
#include "shell/frmToExcel.h"

namespace {

using EntryCommandsTest = RegistrationCommandsTest;

// A refusal shows one OK-only box titled "Bersala", leaves the focus where it was, and writes
// nothing. Text1[3] holds the phone and Text1[6] the date, as the two messages show.
TEST_F(EntryCommandsTest, AFailedCheckShowsItsBoxAndChangesNothing)
{
    enterOnSpace1();
    form->Picture3->Text1[3]->setText("1391234567");
    form->Picture3->Text1[6]->setFocus();
    form->Command1[0]->click();
    ASSERT_EQ(boxes.texts(), QStringList({"请输入11位手机号码"}));
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
    EXPECT_EQ(form->focusWidget(), form->Picture3->Text1[6]) << "the focus stays";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位申请登记表").toInt(), 4);
    // The button still reads 登记, so the panel has not switched to modify mode.
    EXPECT_EQ(form->Command1[0]->text(), "登记");
    // The gateway is never contacted when a check fails.
    EXPECT_EQ(gateway.connections, 0);

    // The date box is checked first.
    form->Picture3->Text1[6]->clear();
    // Clearing the recorded boxes lets the next assertion see only the box from the second click.
    boxes.clear();
    form->Command1[0]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"请输入合法的登记日期"}));
}

// In modify mode the same checks run before anything is saved. A birth date of 1990-02-30 is
// refused, then an address with "=", and the stored address is left as it was.
TEST_F(EntryCommandsTest, ModifyModeRunsTheSameChecksFirst)
{
    chooseGarage();
    open(0, 1); // registration 7
    ASSERT_EQ(form->Command1[0]->text(), "修改");
    form->Picture3->Text1[4]->setText("440101199002300017");
    form->Command1[0]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"请输入合法身份证号"}));
    form->Picture3->Text1[4]->setText("440101199001010017");
    form->Picture3->Text1[5]->setText("一路=7号");
    boxes.clear();
    form->Command1[0]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"车主地址中不能含有“=”"}));
    EXPECT_EQ(scalar("SELECT 地址 FROM 车位申请登记表 WHERE 登记ID = 7").toString(), "一路7号");
}

// Command1[2] hides the entry panel and enables the grid and both combos again. It shows Picture1,
// and the boxes keep what was typed.
TEST_F(EntryCommandsTest, ClosingThePanelBringsBackTheMapAndThePopup)
{
    chooseGarage();
    open(0, 1);
    EXPECT_FALSE(form->MSFlexGrid2->isEnabled());
    form->Picture3->Text1[9]->setText("联系人甲");
    form->Command1[2]->click();
    EXPECT_FALSE(visible(form->Picture3));
    EXPECT_TRUE(form->MSFlexGrid2->isEnabled());
    EXPECT_TRUE(form->Combo2[0]->isEnabled());
    EXPECT_TRUE(form->Combo2[1]->isEnabled());
    EXPECT_TRUE(visible(form->Picture1));
    EXPECT_EQ(form->Picture3->Text1[9]->text(), "联系人甲") << "the boxes keep their contents";
}

// The export dialog receives the list grid of Picture4 and a title in both Text1[1] and Text1[2].
// The test deletes the dialog itself at the end.
TEST_F(EntryCommandsTest, TheListGoesToTheSpreadsheetDialog)
{
    chooseGarage();
    form->Command10->click();
    form->Command1[1]->click();
    frmToExcel* dialog = frmToExcel::Loaded();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->SourceGrid(), form->Picture4->MSFlexGrid1);
    EXPECT_EQ(dialog->Text1[1]->text(), "固定车位登记");
    EXPECT_EQ(dialog->Text1[2]->text(), "固定车位登记");
    EXPECT_TRUE(dialog->isVisible());
    delete dialog;
}

} // namespace
