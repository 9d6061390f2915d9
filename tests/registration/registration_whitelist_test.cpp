// The registration window's whitelist add after registering: the bytes the
// gateway reads, the mark of an accepted add, refusals and silence, the
// buttons held during the wait, and garages without a park number.
#include <QTest>

#include "commands_fixture.h"
#include "support/DialogAnswer.h"

namespace {

using WhitelistAddTest = RegistrationCommandsTest;

// The whole add message expected for the entry that enterOnSpace1 makes: key=value pairs joined by
// ‖ inside POST{...}, compared as GBK bytes through gbk().
const QString kAdd = QStringLiteral(
    "POST{PlateID=粤E5‖ProjectID=P100‖ParkID=K200‖EndDate=2024-05-06 00:00:00‖BeginDate=2024-05-06 00:00:00"
    "‖Ownername=陈明‖Phone=13912345678‖Certificate=44010119900101002X‖CarPos=1‖PlateColor=1‖AreaID=1‖TypeID=1"
    "‖KeyType=1}");

TEST_F(WhitelistAddTest, AnAcceptedAddAfterRegisteringMarksTheRegistrationSent)
{
    enterOnSpace1();
    // The gateway answers the first send with Hello and the resend with SUCCESS; only the second
    // answer leads to the success box.
    gateway.script({Answer::reply("Hello"), Answer::reply("SUCCESS")});
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();

    EXPECT_EQ(boxes.texts(), QStringList({"确定对1号车位进行登记吗?", "Quorvel白名单上传成功"}));
    EXPECT_EQ(boxes.boxes[1].title, "Bersala");
    EXPECT_EQ(boxes.boxes[1].buttons, MsgBox::OKOnly);
    ASSERT_EQ(gateway.received.size(), 2) << "sent again on Hello";
    EXPECT_EQ(gateway.received[0].bytes, gbk(kAdd));
    EXPECT_TRUE(gateway.received[0].bytes.contains("\xa1\xacProjectID=P100\xa1\xac")) << "the separator in GBK";
    EXPECT_EQ(gateway.received[1].bytes, gbk(kAdd));
    // The registration just made is found through the Tag of the popup's text box.
    const int id = tagOf(form->Picture1->Text2).toInt();
    ASSERT_GT(id, 10);
    EXPECT_EQ(uploaded(id).toInt(), 1);
    EXPECT_EQ(uploaded(7).toInt(), 1);
    EXPECT_EQ(uploaded(9).toInt(), 0) << "no other registration marked";
    EXPECT_TRUE(form->Command1[0]->isEnabled());
}

TEST_F(WhitelistAddTest, ARefusedOrUnansweredAddLeavesTheRegistrationUnsent)
{
    // Each case pairs one gateway answer with the second box it must raise; in none of them is the
    // registration marked sent.
    struct Case {
        const char* name;
        Answer answer;
        QString message;
    };
    const QList<Case> cases = {
        {"refused", Answer::reply(gbk("FAIL {msg:当前车辆已存在,result:101}")),
         "Quorvel白名单上传失败\r\n\r\n当前车辆已存在\r\n（网关答复：FAIL {msg:当前车辆已存在,result:101}）"},
        {"silence", Answer::silence(), "白名单网关答复超时：网关可能已收到该消息，可以放心重新上传"},
        {"closed", Answer::close(), "白名单网关未答复即关闭了连接"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Space 1 of garage 2 is freed and the form reset, so each case registers it afresh.
        exec("UPDATE 车位说明表 SET DJ_ID = NULL WHERE 车库编号 = '2' AND 车位编号 = '1'");
        form->Command1[2]->click();
        form->Combo2[1]->setCurrentIndex(-1); // the map is drawn again below
        enterOnSpace1();
        gateway.script({c.answer});
        boxes.clear();
        boxes.answer(MsgBox::Yes);
        form->Command1[0]->click();
        ASSERT_EQ(boxes.texts(), QStringList({"确定对1号车位进行登记吗?", c.message}));
        const int id = tagOf(form->Picture1->Text2).toInt();
        EXPECT_EQ(uploaded(id).toInt(), 0);
        EXPECT_EQ(form->Command1[0]->text(), "修改") << "the registration stands";
    }
    // One add per case reaches the gateway: the silent and closing answers still receive the
    // message, and nothing is resent.
    EXPECT_EQ(gateway.received.size(), 3);
}

TEST_F(WhitelistAddTest, TheWindowKeepsWorkingButCannotStartASecondExchangeWhileWaiting)
{
    enterOnSpace1();
    // The reply is held for 300 ms, and the probe below runs 150 ms in, inside that wait.
    gateway.script({Answer::reply("SUCCESS", 300)});
    boxes.answer(MsgBox::Yes);
    bool probed = false;
    // Starts true, so the check after the click holds only if the probe ran and the close was
    // refused.
    bool closed = true;
    const StepInWait inWait(150, [&] {
        probed = true;
        EXPECT_FALSE(form->Command1[0]->isEnabled());
        EXPECT_FALSE(form->Command1[3]->isEnabled());
        EXPECT_FALSE(form->Command16->isEnabled());
        EXPECT_FALSE(form->Command9->isEnabled());
        form->Command1[0]->click(); // disabled: nothing happens
        closed = form->close();
    });
    form->Command1[0]->click();
    EXPECT_TRUE(probed) << "events are handled during the wait";
    EXPECT_FALSE(closed) << "the window stays while the exchange is in flight";
    // The click on the disabled button sent no second message.
    EXPECT_EQ(gateway.received.size(), 1);
    EXPECT_EQ(boxes.texts(), QStringList({"确定对1号车位进行登记吗?", "Quorvel白名单上传成功"}));
    EXPECT_TRUE(form->Command1[0]->isEnabled());
    EXPECT_TRUE(form->Command9->isEnabled());
    EXPECT_TRUE(form->close()) << "and closes once it has ended";
}

TEST_F(WhitelistAddTest, NoAddWithoutAParkNumberOrWithoutARegistration)
{
    // Garage 5 has no park number.
    chooseGarage("[5] 五号库");
    // Garage 5 is entered by hand (type, plate, phone and ID number), then the registration is
    // confirmed.
    open(0, 0);
    form->Picture3->Combo3->setCurrentText("本小区租赁户");
    form->Picture3->Combo1->setCurrentText("面包车");
    form->Picture3->Text1[1]->setText("粤E6");
    form->Picture3->Text1[3]->setText("13912345678");
    form->Picture3->Text1[4]->setText("440101199001010011");
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定对1号车位进行登记吗?"}));
    // The registration is saved, as the button caption shows, yet no upload box follows.
    EXPECT_EQ(form->Command1[0]->text(), "修改");

    // A declined registration in the linked garage sends nothing either.
    form->Command1[2]->click();
    enterOnSpace1();
    boxes.clear();
    boxes.answer(MsgBox::No);
    form->Command1[0]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定对1号车位进行登记吗?"}));
    // No connection at all, over both the unlinked garage and the declined registration.
    EXPECT_EQ(gateway.connections, 0);
}

TEST_F(WhitelistAddTest, WithoutAGatewayAddressTheRegistrationStandsUnsent)
{
    // An empty host stops the upload before any connection, while the registration itself stays
    // saved.
    Settings::put("Tolvane", "WhitelistHost", "");
    enterOnSpace1();
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[1].startsWith("未设置白名单网关的地址")) << boxes.texts()[1].toStdString();
    EXPECT_EQ(uploaded(tagOf(form->Picture1->Text2).toInt()).toInt(), 0);
}

} // namespace
