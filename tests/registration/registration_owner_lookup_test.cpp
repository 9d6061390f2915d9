// The owner lookup button of the entry panel: the address dialog for the
// residents, the customer picker for the office's customers.
#include <QApplication>
#include <QListWidget>

#include "commands_fixture.h"
#include "support/DialogAnswer.h"
#include "registration/AddressLookup.h"
#include "registration/CustomerPicker.h"

namespace {

using OwnerLookupButtonTest = RegistrationCommandsTest;

// Picks the first building and its first room in the dialog that opens.
DialogAnswer<CW地址检索> pickFirstRoom()
{
    return DialogAnswer<CW地址检索>([](CW地址检索* d) {
        d->Combo1->setCurrentIndex(0);
        d->List1->setCurrentRow(0);
        d->Command1->click();
    });
}

TEST_F(OwnerLookupButtonTest, TheAddressDialogFillsNameAddressAndAccount)
{
    exec("INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1) VALUES (1, '01', '9', '栋')");
    exec("INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (11, 1, '301'), (12, 1, '302')");
    exec("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) VALUES (502, 11, '张三', '新进户')");
    chooseGarage();
    open(0, 0);
    form->Picture3->Command2->click();
    EXPECT_EQ(boxes.texts(), QStringList({"请确定车主类型"}));

    form->Picture3->Combo3->setCurrentText("本小区业户");
    const auto first = pickFirstRoom();
    form->Picture3->Command2->click();
    EXPECT_TRUE(first.answered());
    EXPECT_EQ(form->Picture3->Text1[2]->text(), "张三");
    EXPECT_EQ(form->Picture3->Text1[5]->text(), "9栋301");
    EXPECT_EQ(tagOf(form->Picture3->Text1[5]), "502");

    // A room without a current occupant: the account starts empty again.
    exec("DELETE FROM 业主表");
    const auto again = pickFirstRoom();
    form->Picture3->Command2->click();
    EXPECT_TRUE(again.answered());
    EXPECT_EQ(form->Picture3->Text1[2]->text(), "张三") << "the name box keeps its text";
    EXPECT_EQ(tagOf(form->Picture3->Text1[5]), "");
}

TEST_F(OwnerLookupButtonTest, TheCustomerPickerWritesNameAndCode)
{
    exec("UPDATE 设置管理处 SET 商用物业 = 1");
    exec("INSERT INTO 客户信息 (客户编号, 客户名称) VALUES ('C1', '华为技术'), ('C2', '北方公司')");
    chooseGarage();
    open(0, 0);
    form->Picture3->Combo3->setCurrentText("本管理处客户");
    form->Picture3->Command2->click();
    ASSERT_TRUE(visible(form->Picture9));
    form->Picture9->Text4->setText("北方公司");
    form->Picture9->Command24->click();
    EXPECT_FALSE(visible(form->Picture9));
    EXPECT_EQ(form->Picture3->Text1[2]->text(), "北方公司");
    EXPECT_EQ(tagOf(form->Picture3->Text1[2]), "C2");
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

} // namespace
