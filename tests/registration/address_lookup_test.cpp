// The address dialog: buildings of the office, rooms of the chosen building,
// 确定 with its refusals and its choice, 取消, and the modal Pick.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "registration/AddressLookup.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/QtPrint.h"

namespace {

// Seeds office 01 with two buildings and office 02 with one, four rooms, and occupants marked 迁出户
// (moved out) or 新进户 (current), so each test can tell the current occupant apart from earlier
// ones.
class AddressLookupTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Building 2 has Null second parts, so its address is only "9栋"; building 3 is in office
        // 02 and must never appear in office 01's list.
        exec("INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1, 地址2, 字2) VALUES "
             "(1, '01', '10', '栋', '1', '单元'), (2, '01', '9', '栋', NULL, NULL), (3, '02', '1', '栋', NULL, NULL)");
        // Room names are stored out of order so the tests can check that 1001 sorts after 102 (by
        // length first) and not between 101 and 102.
        exec("INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (11, 1, '101'), (12, 1, '1001'), (13, 1, '102'), (21, 2, '301')");
        // Room 11 has a moved-out occupant and a current one; room 13 has only a moved-out one.
        exec("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) VALUES (501, 11, '老住户', '迁出户'), (502, 11, '张三', '新进户'), "
             "(503, 13, '李四', '迁出户')");
    }
    // Flattens each entry to "text=data", so one comparison checks both the shown address and the
    // building id the combo keeps as item data.
    static QStringList items(const QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i) + "=" + c->itemData(i).toString();
        return out;
    }
    // The same for the room list, where Qt::UserRole holds the room id.
    static QStringList items(const QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text() + "=" + l->item(i)->data(Qt::UserRole).toString();
        return out;
    }
    // Selects the room by its exact text; the assertion fails the test when that text is missing
    // or appears twice.
    static void chooseRoom(CW地址检索& d, const QString& room)
    {
        const auto found = d.List1->findItems(room, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        d.List1->setCurrentItem(found.first());
    }
};

TEST_F(AddressLookupTest, ShowsItsControlsAndFillsTheBuildingsOfTheOfficeWithNoneChosen)
{
    CW地址检索 d;
    EXPECT_EQ(d.windowTitle(), "地址检索");
    EXPECT_EQ(d.Command1->text(), "确定");
    EXPECT_EQ(d.Command2->text(), "取消");
    EXPECT_NE(d.findChild<QStatusBar*>("StatusBar1"), nullptr);
    // The trailing blank in the office code still finds office 01's buildings.
    d.LoadBuildings("01 ");
    // "9栋" comes before "10栋1单元" because each part is ordered by length before text; the data
    // after "=" is the building id.
    EXPECT_EQ(items(d.Combo1), QStringList({"9栋=2", "10栋1单元=1"}));
    // Nothing is preselected, so no rooms are listed yet and there is no choice.
    EXPECT_EQ(d.Combo1->currentIndex(), -1);
    EXPECT_EQ(d.List1->count(), 0);
    EXPECT_FALSE(d.Choice().has_value());
}

TEST_F(AddressLookupTest, ChoosingABuildingFillsItsRoomsInOrder)
{
    CW地址检索 d;
    d.LoadBuildings("01");
    d.Combo1->setCurrentIndex(1);
    // Index 1 is building 1; rooms of equal length sort by text, and 1001 comes last because it is
    // longer.
    EXPECT_EQ(items(d.List1), QStringList({"101=11", "102=13", "1001=12"}));
    EXPECT_TRUE(d.Command1->isEnabled());
    d.Combo1->setCurrentIndex(0);
    EXPECT_EQ(items(d.List1), QStringList({"301=21"}));
    // Filling again drops the chosen building, so the room list must be emptied as well.
    d.LoadBuildings("01");
    EXPECT_EQ(d.List1->count(), 0) << "a new fill empties the rooms";
    // Filling and choosing never show a message box.
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(AddressLookupTest, ConfirmRefusesWithoutABuildingOrARoom)
{
    // Each case gives an office, a building index (-1 leaves the combo unselected), the expected
    // refusal and the control that should take focus.
    const struct { const char* office; int building; QString text; const char* focus; } cases[] = {
        {"01", -1, "请选择门牌", "Combo1"},
        {"09", -1, "请选择门牌", "Combo1"}, // an office without buildings
        {"01", 1, "请选择单元（室）", "List1"},
    };
    for (const auto& c : cases) {
        // Cleared for each case so each case counts only its own message box.
        boxes.clear();
        CW地址检索 d;
        d.LoadBuildings(c.office);
        if (c.building >= 0)
            d.Combo1->setCurrentIndex(c.building);
        d.Command1->click();
        ASSERT_EQ(boxes.boxes.size(), 1) << c.text.toStdString();
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
        EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
        // The refusal moves focus to the control that still needs a choice.
        ASSERT_NE(d.focusWidget(), nullptr);
        EXPECT_EQ(d.focusWidget()->objectName(), c.focus);
        EXPECT_FALSE(d.Choice().has_value());
        EXPECT_EQ(d.result(), QDialog::Rejected) << "the dialog stays open";
    }
}

TEST_F(AddressLookupTest, ConfirmHandsBackTheCurrentOccupantAndTheAddress)
{
    CW地址检索 d;
    d.LoadBuildings("01");
    d.Combo1->setCurrentIndex(1);
    // Room 101 has two occupants; only the one marked 新进户 (502) should come back.
    chooseRoom(d, "101");
    d.Command1->click();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    ASSERT_TRUE(d.Choice().has_value());
    EXPECT_EQ(d.Choice()->name.value_or("<none>"), "张三");
    // The address is the building's text followed by the room text.
    EXPECT_EQ(d.Choice()->address, "10栋1单元101");
    EXPECT_EQ(d.Choice()->zhId, "502");
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(AddressLookupTest, ARoomWithoutACurrentOccupantGivesTheAddressAndNoAccount)
{
    CW地址检索 d;
    d.LoadBuildings("01");
    d.Combo1->setCurrentIndex(1);
    chooseRoom(d, "102"); // its only occupant moved out
    d.Command1->click();
    ASSERT_TRUE(d.Choice().has_value());
    EXPECT_FALSE(d.Choice()->name.has_value()) << "the name box keeps what it holds";
    EXPECT_EQ(d.Choice()->address, "10栋1单元102");
    EXPECT_EQ(d.Choice()->zhId, "") << "no earlier occupant's account stays on the registration";
}

TEST_F(AddressLookupTest, ABuildingDeletedMeanwhileFailsThroughTheErrorBoxAndTheDialogStaysOpen)
{
    CW地址检索 d;
    d.LoadBuildings("01");
    d.Combo1->setCurrentIndex(1);
    chooseRoom(d, "101");
    // The building disappears after its rooms were listed, so the lookup done by 确定 finds no
    // building.
    exec("DELETE FROM 楼表 WHERE L_ID = 1");
    d.Command1->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    // The error box text starts with the error number and a blank.
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("3021 ")) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_FALSE(d.Choice().has_value());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(AddressLookupTest, PickIsModalAndReturnsTheChoiceOrNothing)
{
    QWidget window;
    // Builds an answer that acts on the dialog once it is shown: it takes the first building and
    // the first room, then clicks 确定 or 取消.
    auto drive = [](bool confirm) {
        return DialogAnswer<CW地址检索>([confirm](CW地址检索* d) {
            // In office 01, index 0 is 9栋, whose only room 301 has no occupant, so the expected
            // result is "9栋301" with no name and no account.
            d->Combo1->setCurrentIndex(0);
            d->List1->setCurrentRow(0);
            (confirm ? d->Command1 : d->Command2)->click();
        });
    };
    // The answer is set up before Pick because Pick is modal and returns only after the dialog
    // closes.
    const auto confirmed = drive(true);
    const auto chosen = CW地址检索::Pick("01", &window);
    EXPECT_TRUE(confirmed.answered());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->address, "9栋301");
    EXPECT_FALSE(chosen->name.has_value());
    EXPECT_EQ(chosen->zhId, "");

    const auto cancelled = drive(false);
    EXPECT_FALSE(CW地址检索::Pick("01", &window).has_value()) << "取消 hands back nothing";
    EXPECT_TRUE(cancelled.answered());
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // After Pick returns, no dialog is left as a child of the window.
    EXPECT_EQ(window.findChild<CW地址检索*>(), nullptr) << "the dialog is gone once it closed";
}

} // namespace
