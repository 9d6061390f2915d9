// Modifying and cancelling the registration shown in the entry panel: the
// columns written and kept, the summary and map record, the end message of a
// cancellation, the freed space, and the refusals.
#include <QApplication>
#include <QFrame>
#include <QTest>

#include "commands_fixture.h"
#include "common/Sql.h"
#include "registration/RegistrationCommands.h"
#include "support/DialogAnswer.h"
#include "registration/RegistrationStore.h"

namespace {

using ModifyCancelTest = RegistrationCommandsTest;

// RGB backgrounds of free, registered and non-fixed cells, compared against the map grid after
// each command.
const QColor Free(192, 255, 255), Registered(255, 192, 128), NonFixed(255, 192, 255);

// Modify writes the panel's fields to registration 7 after a Yes and keeps columns the panel does
// not hold, such as ZL_ID and the settlement date. It then refreshes the summary text and the map
// record in place.
TEST_F(ModifyCancelTest, ModifyingWritesThePanelsColumnsAndKeepsTheRest)
{
    // A commercial office: its user types name the office's customers and owners.
    exec("UPDATE 设置管理处 SET 商用物业 = 1");
    exec("UPDATE 车位申请登记表 SET 用户类型 = '本管理处车主' WHERE 登记ID = 7");
    chooseGarage();
    open(0, 1); // registration 7 on space 2
    form->Picture3->Text1[2]->setText("李雷雷");
    form->Picture3->Text1[5]->setText("二路8号");
    form->Picture3->Text1[7]->setText("换车");
    // The cleared first field is stored as NULL in 停车证编号.
    form->Picture3->Text1[0]->clear();
    // The tag of Text1(2) carries the customer code written to 客户编号.
    form->Picture3->Text1[2]->setProperty("Tag", "K9");
    form->Picture3->Combo3->setCurrentText("本管理处客户");
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    ASSERT_EQ(boxes.texts(), QStringList({"注意:如果是更换车主必须先注销,再进行登记! 确定对[2]号车位登记信息进行修改?"}));
    EXPECT_EQ(boxes.boxes[0].title, "提醒");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Exclamation);
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);

    // The expected row pins every column, so a modify that touched the cancel date, ZL_ID or
    // interacted would fail here.
    EXPECT_EQ(rows("SELECT 管理处, 车库编号, 车位编号, 车位名称, 车型, 停车证编号, 牌照号, 车主姓名, 地址, 登记日期, 备注, "
                   "用户类型, 客户编号, ZL_ID, 结账日期, 注销日期, 上传, updatedate, interacted, CZY_ID "
                   "FROM 车位申请登记表 WHERE 登记ID = 7"),
              QStringList({"01|2|2|N2|小型轿车|<null>|粤B7|李雷雷|二路8号|2024-01-02|换车|本管理处客户|K9|71|2024-04-30|<null>|1|"
                           "2024-05-06 10:30:00|0|E01"}));
    EXPECT_EQ(form->Picture1->Text2->toPlainText(),
              "车位编号:2\n车牌号:粤B7\n登记日期:2024/1/2\n姓名:李雷雷\n地址:二路8号\n车型:小型轿车");
    const auto& cell = form->MapCells[1];
    EXPECT_EQ(cell.车主姓名, "李雷雷");
    EXPECT_EQ(cell.客户编号, "K9");
    EXPECT_EQ(cell.ZL_ID, "71") << "the other owner key stays";
    EXPECT_EQ(cell.车位名称, "N2");
    EXPECT_EQ(form->Command1[0]->text(), "修改") << "the panel stays in its mode";
    EXPECT_TRUE(visible(form->Picture3));
    EXPECT_EQ(gateway.connections, 0) << "a modification sends nothing";

    // Declined: nothing written.
    form->Picture3->Text1[2]->setText("别人");
    boxes.clear();
    boxes.answer(MsgBox::No);
    form->Command1[0]->click();
    EXPECT_EQ(scalar("SELECT 车主姓名 FROM 车位申请登记表 WHERE 登记ID = 7").toString(), "李雷雷");
}

// The registration is deleted after the panel opened. The confirmed modify then reports a second
// box whose text starts with "3021 ".
TEST_F(ModifyCancelTest, ARegistrationGoneMeanwhileIsReported)
{
    chooseGarage();
    open(0, 1);
    exec("DELETE FROM 车位申请登记表 WHERE 登记ID = 7");
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[1].startsWith("3021 ")) << boxes.texts()[1].toStdString();
}

// The cancellation is written and the space's DJ_ID cleared before the end message goes out. The
// probe runs while the command waits for the gateway and checks both in the database.
TEST_F(ModifyCancelTest, CancellingASettledRegistrationFreesTheSpaceAndSendsTheEnd)
{
    chooseGarage();
    open(0, 1);
    form->Picture3->Text1[6]->setText("2024/5/31");
    form->Picture3->Text1[7]->setText("退租");
    gateway.script({Answer::reply("SUCCESS")});
    boxes.answer(MsgBox::Yes);
    bool storedBeforeTheMessage = false;
    const StepInWait inWait(50, [&] {
        // While the end message is in flight the cancellation already stands.
        storedBeforeTheMessage = scalar("SELECT COUNT(*) FROM 车位申请登记表 WHERE 登记ID = 7 AND 注销日期 IS NOT NULL").toInt()
                == 1
            && scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车库编号 = '2' AND 车位编号 = '2'").isNull();
    });
    gateway.script({Answer::reply("SUCCESS", 200)});
    form->Command1[3]->click();
    EXPECT_TRUE(storedBeforeTheMessage);
    ASSERT_EQ(boxes.texts(), QStringList({"是否要对2车位的登记进行注销?", "Quorvel白名单上传成功"}));
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    ASSERT_EQ(gateway.received.size(), 1);
    // The message is GBK-encoded with ‖ separators. EndDate is the typed cancel date at midnight.
    EXPECT_EQ(gateway.received[0].bytes,
              gbk("POST{PlateID=粤B7‖ProjectID=P100‖ParkID=K200‖EndDate=2024-05-31 00:00:00‖TypeID=1‖KeyType=2}"));

    // The accepted end is marked on the cancelled registration: the next
    // sync does not send it again.
    EXPECT_EQ(rows("SELECT 注销日期, 备注, 上传, Sc, CZY_ID, updatedate FROM 车位申请登记表 WHERE 登记ID = 7"),
              QStringList({"2024-05-31|退租|1|0|E01|2024-05-06 10:30:00"}));
    EXPECT_TRUE(scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车库编号 = '2' AND 车位编号 = '2'").isNull());
    // Space 3's link to registration 8 is untouched.
    EXPECT_EQ(scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车库编号 = '2' AND 车位编号 = '3'").toInt(), 8);

    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(0, 1), Free);
    EXPECT_EQ(form->Picture1->Text2->toPlainText(), "车位编号:2\n还未登记过");
    EXPECT_EQ(form->Picture1->Command6->text(), "登记");
    EXPECT_TRUE(visible(form->Picture1));
    EXPECT_TRUE(visible(form->Image1));
    EXPECT_FALSE(visible(form->Picture3));
    EXPECT_TRUE(form->MSFlexGrid2->isEnabled());
    // After the panel closes, its fields are reset except the date field, the space number and the
    // space name.
    QStringList fields;
    for (QLineEdit* t : form->Picture3->Text1)
        fields << t->text();
    EXPECT_EQ(fields, QStringList({"", "", "", "", "", "", "2024/05/06", "", "2", "", "N2"}));
    EXPECT_EQ(form->Picture3->Combo3->currentIndex(), -1);
    EXPECT_EQ(form->Picture3->Combo1->currentText(), "小型轿车");
    EXPECT_EQ(tagOf(form->Picture1->Text2), "");
    EXPECT_EQ(tagOf(form->Picture3->Text1[2]), "");
}

// Whether the gateway refuses or stays silent, the cancellation stands with 上传 0, so a later sync
// sends it again. The map still turns the space free.
TEST_F(ModifyCancelTest, AnEndMessageNotAcceptedLeavesTheCancellationUnsent)
{
    struct Case {
        const char* name;
        Answer answer;
        QString message;
    };
    const QList<Case> cases = {
        {"refused", Answer::reply("FAIL"), "Quorvel白名单上传失败\r\n\r\nFAIL"},
        {"silence", Answer::silence(), "白名单网关答复超时：网关可能已收到该消息，可以放心重新上传"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restores registration 7 and its link, and clears the garage choice so
        // chooseGarage reloads the map.
        exec("UPDATE 车位申请登记表 SET 注销日期 = NULL, 上传 = 1 WHERE 登记ID = 7");
        exec("UPDATE 车位说明表 SET DJ_ID = 7 WHERE 车库编号 = '2' AND 车位编号 = '2'");
        form->Combo2[1]->setCurrentIndex(-1);
        chooseGarage();
        open(0, 1);
        form->Picture3->Text1[6]->setText("2024/5/31");
        gateway.script({c.answer});
        boxes.clear();
        boxes.answer(MsgBox::Yes);
        form->Command1[3]->click();
        EXPECT_EQ(boxes.texts(), QStringList({"是否要对2车位的登记进行注销?", c.message}));
        EXPECT_EQ(rows("SELECT 注销日期, 上传 FROM 车位申请登记表 WHERE 登记ID = 7"), QStringList({"2024-05-31|0"}));
        EXPECT_TRUE(scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车库编号 = '2' AND 车位编号 = '2'").isNull());
        EXPECT_EQ(form->MSFlexGrid2->CellBackColor(0, 1), Free) << "the cancellation goes on";
    }
}

// A registration without a settlement date is not cancelled. OpenSettlement receives office,
// garage, space and id, and nothing is written or sent. The message shows the owner's name
// trimmed.
TEST_F(ModifyCancelTest, AnUnsettledRegistrationIsHandedToSettlementByItsCodes)
{
    QList<RegistrationCommands::SettlementRequest> handed;
    form->OpenSettlement = [&](const RegistrationCommands::SettlementRequest& r) { handed << r; };
    chooseGarage();
    open(0, 2); // registration 8 of " 韩梅 " on space 3
    boxes.answer(MsgBox::Yes);
    form->Command1[3]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"是否要对3车位的登记进行注销?", "韩梅还未结账，请先结账再办理注销"}));
    EXPECT_EQ(boxes.boxes[1].buttons, MsgBox::OKOnly);
    EXPECT_EQ(handed, (QList<RegistrationCommands::SettlementRequest>{{"01", "2", "3", 8}}));
    EXPECT_EQ(rows("SELECT 注销日期, 上传 FROM 车位申请登记表 WHERE 登记ID = 8"), QStringList({"<null>|1"}));
    EXPECT_EQ(scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车库编号 = '2' AND 车位编号 = '3'").toInt(), 8);
    EXPECT_EQ(gateway.connections, 0);
    EXPECT_TRUE(visible(form->Picture3));
    EXPECT_EQ(tagOf(form->Picture1->Text2), "8");

    // Without a fixed space the registration is named by its id alone.
    form->Command1[2]->click();
    open(1, 0);
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    form->Command1[3]->click();
    ASSERT_EQ(handed.size(), 2);
    // A non-fixed registration passes an empty space code.
    EXPECT_EQ(handed[1], (RegistrationCommands::SettlementRequest{"01", "2", "", 10}));
}

// A cancel date earlier than the registration date is refused after the Yes, before anything is
// written or sent.
TEST_F(ModifyCancelTest, ACancellationDatedBeforeTheRegistrationIsRefused)
{
    chooseGarage();
    open(0, 1); // registered 2024-01-02
    form->Picture3->Text1[6]->setText("2024/1/1");
    boxes.answer(MsgBox::Yes);
    form->Command1[3]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"是否要对2车位的登记进行注销?", "注销日期不能早于登记日期"}));
    EXPECT_TRUE(scalar("SELECT 注销日期 FROM 车位申请登记表 WHERE 登记ID = 7").isNull());
    EXPECT_EQ(gateway.connections, 0);

    // The registration day itself is fine; declining writes nothing.
    form->Picture3->Text1[6]->setText("2024/1/2");
    boxes.clear();
    boxes.answer(MsgBox::No);
    form->Command1[3]->click();
    EXPECT_TRUE(scalar("SELECT 注销日期 FROM 车位申请登记表 WHERE 登记ID = 7").isNull());
}

// Cancelling non-fixed registration 10 clears its cell's text but keeps the NonFixed colour and
// hides both panels.
TEST_F(ModifyCancelTest, CancellingWithoutAFixedSpaceOrParkNumber)
{
    // A settled registration without a fixed space: its cell loses its text, keeps its colour.
    exec("UPDATE 车位申请登记表 SET 结账日期 = '2024-04-30' WHERE 登记ID = 10");
    chooseGarage();
    open(1, 0);
    ASSERT_EQ(form->Label3[2]->text(), "非固定车位登记修改/注销处理");
    gateway.script({Answer::reply("SUCCESS")});
    boxes.answer(MsgBox::Yes);
    form->Command1[3]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"是否要对<非固定车位>车位的登记进行注销?", "Quorvel白名单上传成功"}));
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(1, 0), "");
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(1, 0), NonFixed);
    EXPECT_FALSE(visible(form->Picture1));
    EXPECT_FALSE(visible(form->Picture3));
    // The stored cancel date is whatever the date box held when the panel opened.
    EXPECT_EQ(scalar("SELECT 注销日期 FROM 车位申请登记表 WHERE 登记ID = 10").toString(), "2024-03-05")
        << "the date box as it stands";

    // A garage without a park number: cancelled, nothing sent.
    form->Combo2[1]->setCurrentText("[5] 五号库");
    open(0, 1); // registration 9 on space 2
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    form->Command1[3]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"是否要对2车位的登记进行注销?"}));
    EXPECT_EQ(gateway.received.size(), 1);
    EXPECT_TRUE(scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车库编号 = '5' AND 车位编号 = '2'").isNull());
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(0, 1), Free);
}

} // namespace

namespace {

// The other desk: a connection of its own on the same database file.
void atTheOtherDesk(const QString& path, const QStringList& statements)
{
    {
        // A second named connection to the same file. The inner scope ends this handle before
        // removeDatabase, which Qt requires, or the connection would still be in use.
        QSqlDatabase desk = QSqlDatabase::addDatabase("QSQLITE", "other-desk");
        desk.setDatabaseName(path);
        ASSERT_TRUE(desk.open());
        for (const QString& sql : statements)
            Sql::exec(desk, sql);
        desk.close();
    }
    QSqlDatabase::removeDatabase("other-desk");
}

// This desk's panel still shows registration 7, but both cancel and modify recheck it in the
// database and refuse. Every row stays as it was, space 2 keeps registration 11, and no gateway
// connection opens.
TEST_F(ModifyCancelTest, AStaleDeskCannotCancelOrModifyARegistrationCancelledAtAnotherDesk)
{
    chooseGarage();
    open(0, 1); // registration 7 on space 2, as this desk drew it
    // Meanwhile the other desk cancels 7 and lets space 2 to registration 11.
    atTheOtherDesk(dbPath(),
                   {"UPDATE 车位申请登记表 SET 注销日期 = '2024-05-03', 上传 = 1 WHERE 登记ID = 7",
                    "INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 车位名称, 车型, 牌照号, 车主姓名, 登记日期, "
                    "结账日期, 用户类型, 上传) VALUES (11, '01', '2', '2', 'N2', '小型轿车', '粤B11', '孙七', '2024-05-04', "
                    "'2024-05-04', '本小区租赁户', 1)",
                    "UPDATE 车位说明表 SET DJ_ID = 11 WHERE 车库编号 = '2' AND 车位编号 = '2'"});
    const QStringList before = rows("SELECT * FROM 车位申请登记表 ORDER BY 登记ID");

    form->Picture3->Text1[6]->setText("2024/5/31");
    boxes.answer(MsgBox::Yes);
    form->Command1[3]->click();
    EXPECT_EQ(boxes.texts(), QStringList({"是否要对2车位的登记进行注销?", "该登记已经注销，本次操作未执行，请重新选择车位查看"}));

    form->Picture3->Text1[2]->setText("别人");
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    form->Command1[0]->click();
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[1], "该登记已经注销，本次操作未执行，请重新选择车位查看");

    EXPECT_EQ(rows("SELECT * FROM 车位申请登记表 ORDER BY 登记ID"), before) << "nothing changed";
    EXPECT_EQ(scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车库编号 = '2' AND 车位编号 = '2'").toInt(), 11)
        << "the newer registration keeps its space";
    EXPECT_EQ(gateway.connections, 0) << "no end message for a cancellation that did not happen";
}

TEST_F(ModifyCancelTest, CancellingFreesTheSpaceOnlyWhileItStillNamesTheRegistration)
{
    // The space already went to registration 11 (a link moved at another desk).
    exec("UPDATE 车位说明表 SET DJ_ID = 11 WHERE 车库编号 = '2' AND 车位编号 = '2'");
    RegistrationCommands::CancelInput in;
    in.id = 7;
    in.office = "01";
    in.dateText = "2024/5/31";
    in.userCode = "E01";
    in.now = Clock::now();
    // RegistrationStore::cancel clears DJ_ID only where it still equals the cancelled id, so space
    // 2 keeps 11.
    EXPECT_EQ(RegistrationStore::cancel(db(), in).kind, RegistrationCommands::CancelResult::Cancelled);
    EXPECT_EQ(scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车库编号 = '2' AND 车位编号 = '2'").toInt(), 11);
    // Cancelled once; a second time is refused and keeps the first date.
    in.dateText = "2024/6/30";
    EXPECT_EQ(RegistrationStore::cancel(db(), in).kind, RegistrationCommands::CancelResult::AlreadyCancelled);
    EXPECT_EQ(scalar("SELECT 注销日期 FROM 车位申请登记表 WHERE 登记ID = 7").toString(), "2024-05-31");
}

// The end message of a cancellation: the window is held while it waits, and
// its end writes to the registration and the cell the cancellation began with.
TEST_F(ModifyCancelTest, TheWindowIsHeldWhileTheEndMessageWaits)
{
    // The reply is scripted for 300 ms and the probe runs at 100 ms. While waiting, the form and
    // the listed controls are disabled, and clicks and a Return key change nothing.
    chooseGarage();
    open(0, 1);
    form->Picture3->Text1[6]->setText("2024/5/31");
    gateway.script({Answer::reply("SUCCESS", 300)});
    boxes.answer(MsgBox::Yes);
    bool probed = false;
    const StepInWait inWait(100, [&] {
        probed = true;
        EXPECT_FALSE(form->isEnabled());
        for (QWidget* w : std::initializer_list<QWidget*>{form->MSFlexGrid2, form->Picture3->Frame2->MSFlexGrid3, form->Picture1->Command6,
                                                           form->Command1[2], form->Command9, form->Combo2[1], form->Picture3->Frame2->Text3})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // What a user would try: close the panel, open another space, edit a fee row.
        form->Command1[2]->click();
        click(0, 2);
        form->Picture1->Command6->click();
        // Keys go where the focus is: nowhere in the held window.
        if (QWidget* focus = QApplication::focusWidget()) {
            EXPECT_FALSE(form->isAncestorOf(focus)) << focus->objectName().toStdString();
            QTest::keyClick(focus, Qt::Key_Return);
        }
    });
    form->Command1[3]->click();
    EXPECT_TRUE(probed);
    EXPECT_EQ(boxes.texts(), QStringList({"是否要对2车位的登记进行注销?", "Quorvel白名单上传成功"}));
    EXPECT_EQ(uploaded(7).toInt(), 1) << "the accepted end is marked on the cancelled registration";
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(0, 1), Free) << "the cell the cancellation began with";
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(0, 2), Registered) << "space 3 keeps its registration";
    // The Return pressed while held created no fee row with 登记ID 0.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位收费项目表 WHERE 登记ID = 0").toInt(), 0);
    EXPECT_TRUE(form->isEnabled());
}

} // namespace
