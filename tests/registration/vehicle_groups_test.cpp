// Vehicle groups: month ends, the paid-until end, saving and uploading the
// group plates, and the group panel of the registration window.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QTest>

#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/Gbk.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "registration/Registration.h"
#include "registration/FeeItemFrame.h"
#include "registration/RegistrationEntryPanel.h"
#include "registration/RegistrationInfoPanel.h"
#include "shell/LoginState.h"
#include "registration/VehicleGroupPanel.h"
#include "registration/VehicleGroups.h"
#include "registration/WhitelistSync.h"
#include "support/GridClick.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/DbFixture.h"
#include "support/FakeWhitelistGateway.h"
#include "support/DialogAnswer.h"

namespace {

using Answer = FakeWhitelistGateway::Answer;

// U+2016 is the double bar between pairs; message() wraps the joined pairs in POST{ and }, the
// form the gateway receives.
const QString kSep = QStringLiteral("\u2016");
QString message(const QStringList& pairs) { return QStringLiteral("POST{") + pairs.join(kSep) + QStringLiteral("}"); }

TEST(MonthEnd, LastDayOfTheMonthFromTheCalendar)
{
    // Leap-year cases: 2024 and 2000 give 29 February, while 2023 and 2100 give 28. Month 13,
    // month 00, year 0000, wrong lengths and an empty string all give an empty end.
    const struct {
        const char* month;
        const char* end;
    } cases[] = {
        {"202401", "2024-01-31 23:59:59"}, {"202402", "2024-02-29 23:59:59"}, {"202302", "2023-02-28 23:59:59"},
        {"210002", "2100-02-28 23:59:59"}, {"200002", "2000-02-29 23:59:59"}, {"202404", "2024-04-30 23:59:59"},
        {"202406", "2024-06-30 23:59:59"}, {"202408", "2024-08-31 23:59:59"}, {"202412", "2024-12-31 23:59:59"},
        {"202413", ""}, {"202400", ""}, {"000001", ""}, {"2024-1", ""}, {"20241", ""}, {"2024012", ""}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VehicleGroups::monthEnd(c.month), c.end) << c.month;
}

class VehicleGroupsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Settings::put("Tolvane", "WhitelistHost", "127.0.0.1");
        Settings::put("Tolvane", "WhitelistPort", QString::number(gateway.port()));
        client.setTiming({2000, 2000, 3});
        // Registration 1: paid up to May (over two fee items), June unpaid.
        for (const Seed::Month& m : {Seed::Month{.registration = 1, .month = "202403", .received = "2024-03-02"},
                                     Seed::Month{.registration = 1, .month = "202405", .item = "0502", .received = "2024-05-03"},
                                     Seed::Month{.registration = 1, .month = "202406"},
                                     Seed::Month{.registration = 2, .month = "202407"},
                                     Seed::Month{.registration = 3, .month = "202412", .received = "2024-12-01"}}) {
            // Registration 1 has March and May received and June not; 2 has only an unreceived
            // July; 3 has December received. Each month is stored with a null amount, so the
            // paid-until results below follow from the received dates.
            Seed::Month unpriced = m;
            unpriced.amount = Seed::null();
            Seed::add(db(), unpriced);
        }
    }
    // One row per group record in ID order, fields joined by | and nulls written <null>.
    QStringList groupRows() { return rows("SELECT ID, 登记ID, 牌照, 上传, 取消日期 FROM 车辆分组信息 ORDER BY ID"); }
    QStringList sent() const
    {
        QStringList out;
        for (const auto& r : gateway.received)
            out << Gbk::decode(r.bytes);
        return out;
    }
    // Registration 1 with space 7 and a blank space name; the garage pair shows up as ProjectID=J1
    // and ParkID=K1 in the sent messages.
    VehicleGroups::Context context() const
    {
        VehicleGroups::Context c;
        c.registrationId = 1;
        c.entry.ownerName = "张三";
        c.entry.phone = "138";
        c.entry.spaceNumber = "7";
        c.entry.spaceName = "  ";
        c.entry.plateColor = 1;
        c.garage = {"J1", "K1"};
        return c;
    }
    // Fixed upload time: adds begin at 2024-06-10 08:30:05, and ends of cancelled plates carry
    // this time one day earlier, 2024-06-09 08:30:05.
    const QDateTime now{QDate(2024, 6, 10), QTime(8, 30, 5)};
    // The upload's notices, shown as the group panel shows them.
    const VehicleGroups::Tell show = [](const QString& text) { MsgBox::show(text); };
    FakeWhitelistGateway gateway;
    WhitelistClient client;
};

TEST_F(VehicleGroupsTest, PaidUntilIsTheEndOfTheLatestPaidMonth)
{
    // Registration 1 had March and May received and June not, so the latest paid month is May and
    // the end is its last second; June's unpaid row is passed over.
    EXPECT_EQ(VehicleGroups::获取截止时间(db(), 1), "2024-05-31 23:59:59");
    EXPECT_EQ(VehicleGroups::获取截止时间(db(), 2), "") << "nothing paid";
    EXPECT_EQ(VehicleGroups::获取截止时间(db(), 3), "2024-12-31 23:59:59");
    EXPECT_EQ(VehicleGroups::获取截止时间(db(), 9), "") << "no receivables";
}

TEST_F(VehicleGroupsTest, SavePlanAndItsWrites)
{
    exec("INSERT INTO 车辆分组信息 (ID, 登记ID, 牌照, 上传) VALUES (1, 1, '粤G1', 1), (2, 1, '粤G2', 1)");
    // Each input row is an ID, a plate and a removed flag. The saved row marked removed goes into
    // the IDs to cancel, and the kept one is left alone. Rows without an ID are added exactly as
    // typed, blanks and quote included; only the empty plate is dropped.
    const VehicleGroupStore::SavePlan plan = VehicleGroups::planSave({
        {"1", "粤G1", true},  // removed
        {"2", "粤G2", false}, // kept
        {"", "粤G'3", false}, // new, as typed
        {"", "  ", false},    // blanks are a plate
        {"", "", false},      // the empty entry row
    });
    EXPECT_EQ(plan, (VehicleGroupStore::SavePlan{{1}, {"粤G'3", "  "}}));
    // Cancelling stamps the save date and sets 上传 back to 0, the state the upload test treats as
    // an end still to send; new rows also start at 0.
    VehicleGroupStore::save(db(), 1, plan, QDate(2024, 6, 10));
    EXPECT_EQ(groupRows(), QStringList({"1|1|粤G1|0|2024-06-10", "2|1|粤G2|1|<null>", "3|1|粤G'3|0|<null>",
                                        "4|1|  |0|<null>"}));
    // Active plates leave out the cancelled row and keep ID order.
    EXPECT_EQ(VehicleGroupStore::activePlates(db(), 1),
              (QList<VehicleGroupStore::Plate>{{2, "粤G2"}, {3, "粤G'3"}, {4, "  "}}));
}

TEST_F(VehicleGroupsTest, AFailedSaveWritesNothing)
{
    exec("INSERT INTO 车辆分组信息 (ID, 登记ID, 牌照, 上传) VALUES (1, 1, '粤G1', 1)");
    // The trigger aborts only the BAD insert, which comes after 粤G2; the unchanged table
    // afterwards shows the cancel and the first insert were undone with it.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON 车辆分组信息 WHEN NEW.牌照 = 'BAD' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    try {
        VehicleGroupStore::save(db(), 1, {{1}, {"粤G2", "BAD"}}, QDate(2024, 6, 10));
        ADD_FAILURE() << "the save went through";
    } catch (const AppError& e) {
        // The failure text is the error number, a bar, the description, then a line asking the
        // user to press the button again.
        EXPECT_TRUE(VehicleGroups::transactionFailure(e).endsWith("|" + e.description() + "\r\n请重新按[同意]或[确定]按钮"));
        EXPECT_TRUE(VehicleGroups::transactionFailure(e).startsWith(QString::number(e.number()) + "|"));
    }
    EXPECT_EQ(groupRows(), QStringList({"1|1|粤G1|1|<null>"}));
}

TEST_F(VehicleGroupsTest, UploadSendsEndsAddsAndTheUpdateAfterARefusedAdd)
{
    // Row 1 is cancelled and not yet uploaded, so its end is sent. Rows 2, 3 and 6 are active and
    // not uploaded, so they are added. Row 4 is already uploaded and row 5 belongs to registration
    // 2, so neither is sent.
    exec("INSERT INTO 车辆分组信息 (ID, 登记ID, 牌照, 上传, 取消日期) VALUES (1, 1, '粤G1', 0, '2024-06-01'), "
         "(2, 1, '粤G2', 0, NULL), (3, 1, '粤G3', 0, NULL), (4, 1, '粤G4', 1, NULL), (5, 2, '粤G5', 0, NULL), "
         "(6, 1, '粤G6', 0, NULL)");
    // Answers in send order: the end of 粤G1 accepted; 粤G2 accepted; 粤G3 refused as existing, then
    // its update accepted; 粤G6 refused, then its update refused too.
    gateway.script({Answer::reply("SUCCESS"), Answer::reply("SUCCESS"),
                    Answer::reply(Gbk::encode("FAIL {msg:当前车辆已存在,result:101}")),
                    Answer::reply("SUCCESS"), Answer::reply("FAIL"), Answer::reply("FAIL")});
    const QList<qint64> marked = VehicleGroups::upload(db(), context(), client, now, show);
    // Only records whose last message was accepted are marked, so 粤G6 stays at 0.
    EXPECT_EQ(marked, (QList<qint64>{1, 2, 3}));
    // An add carries the paid-until end, the current time as begin, owner details and KeyType=1.
    // The update sent after a refused add has only plate, garage, end and KeyType=2.
    const auto add = [](const QString& plate) {
        return message({"PlateID=" + plate, "ProjectID=J1", "ParkID=K1", "EndDate=2024-05-31 23:59:59",
                        "BeginDate=2024-06-10 08:30:05", "Ownername=张三", "Phone=138", "CarPos=7", "PlateColor=1",
                        "AreaID=1", "TypeID=2", "KeyType=1"});
    };
    const auto update = [](const QString& plate) {
        return message({"PlateID=" + plate, "ProjectID=J1", "ParkID=K1", "EndDate=2024-05-31 23:59:59", "TypeID=2",
                        "KeyType=2"});
    };
    EXPECT_EQ(sent(), QStringList({message({"PlateID=粤G1", "ProjectID=J1", "ParkID=K1",
                                            "EndDate=2024-06-09 08:30:05", "TypeID=2", "KeyType=2"}),
                                   add("粤G2"), add("粤G3"), update("粤G3"), add("粤G6"), update("粤G6")}));
    // The update is also checked as bytes: it goes out GBK-encoded.
    EXPECT_EQ(gateway.received[3].bytes, Gbk::encode(update("粤G3")));
    EXPECT_EQ(groupRows(), QStringList({"1|1|粤G1|1|2024-06-01", "2|1|粤G2|1|<null>", "3|1|粤G3|1|<null>",
                                        "4|1|粤G4|1|<null>", "5|2|粤G5|0|<null>", "6|1|粤G6|0|<null>"}));
    // Three accepted exchanges give three success boxes.
    EXPECT_EQ(boxes.texts(), QStringList(3, "Quorvel白名单上传成功")) << "refusals show nothing";
}

TEST_F(VehicleGroupsTest, UploadWithoutGatewayStopsAtOnce)
{
    exec("INSERT INTO 车辆分组信息 (ID, 登记ID, 牌照, 上传) VALUES (1, 1, '粤G1', 0), (2, 1, '粤G2', 0)");
    Settings::put("Tolvane", "WhitelistHost", "");
    // Nothing is sent or marked, one box names the missing address, and no row changes.
    EXPECT_TRUE(VehicleGroups::upload(db(), context(), client, now, show).isEmpty());
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("未设置白名单网关的地址"));
    EXPECT_EQ(groupRows(), QStringList({"1|1|粤G1|0|<null>", "2|1|粤G2|0|<null>"}));
}

// ---- the panel in the registration window ----

class VehicleGroupPanelTest : public VehicleGroupsTest {
protected:
    void SetUp() override
    {
        VehicleGroupsTest::SetUp();
        // The window's clock is fixed, so saves stamp 2024-06-10 and upload times match now.
        Clock::set(now);
        Seed::add(db(), Seed::Office{.商用物业 = 0});
        exec("INSERT INTO 车型 (车型, 车牌颜色) VALUES ('越野车', '蓝色')");
        Seed::add(db(), Seed::Garage{.id = 1, .code = "2", .name = "二号库", .capacity = 16});
        Seed::add(db(), Seed::Garage{.id = 2, .code = "10", .name = "十号库", .capacity = 8});
        // Only garage 2 (code 10) has a link, with park K1 and project J1; garage 1 (code 2),
        // where the panel opens, has none.
        exec("INSERT INTO 车库接口设置 (车库ID, 系统, 服务器, 数据库) VALUES (2, 'Quorvel', 'K1', 'J1')");
        // Registration 1 has two active plates and one cancelled in January; registration 2's
        // plate must not appear in its panel.
        exec("INSERT INTO 车辆分组信息 (ID, 登记ID, 牌照, 上传, 取消日期) VALUES (1, 1, '粤G1', 1, NULL), "
             "(2, 1, '粤G2', 1, NULL), (3, 1, '粤G0', 1, '2024-01-01'), (4, 2, '粤G9', 1, NULL)");
        LoginState.UserCode = "E01";
        LoginState.DeptCode = "D01";
        form = std::make_unique<CW定期车位登记>();
        form->Form_Load();
        form->resize(1200, 800);
        form->show();
        form->Combo2[0]->setCurrentText("01 东区");
        form->Combo2[1]->setCurrentText("[2] 二号库");
        form->Winsock1->setTiming({2000, 2000, 3});
        // The entry panel shows registration 1.
        form->Picture1->Text2->setProperty("Tag", "1");
        form->Picture3->Text1[2]->setText("张三");
        form->Picture3->Text1[8]->setText("7");
        form->Picture3->Combo1->setCurrentIndex(0);
        form->Picture3->Command17->setEnabled(true);
        form->Picture3->Command17->click();
        panel = form->Picture8;
    }
    void TearDown() override
    {
        form.reset();
        Clock::reset();
        VehicleGroupsTest::TearDown();
    }
    FlexGrid* grid() const { return panel->MSFlexGrid5; }
    QStringList gridRows() const
    {
        QStringList out;
        // Row 0 is the header, so data starts at row 1; each row is number, plate, cancel caption
        // and the hidden record ID.
        for (int r = 1; r < grid()->Rows(); ++r)
            out << QStringList{grid()->TextMatrix(r, 0), grid()->TextMatrix(r, 1), grid()->TextMatrix(r, 2),
                               grid()->TextMatrix(r, 3)}
                       .join('|');
        return out;
    }
    void clickCell(int row, int col)
    {
        GridClick::select(grid(), row, col);
    }
    // Enter commits the text as a new row and opens a fresh entry row; without Enter the text
    // stays in the entry row, which a save still keeps.
    void type(const QString& text, bool enter)
    {
        panel->Text6->setText(text);
        if (enter)
            QTest::keyClick(panel->Text6, Qt::Key_Return);
    }
    std::unique_ptr<CW定期车位登记> form;
    VehicleGroupPanel* panel = nullptr;
};

TEST_F(VehicleGroupPanelTest, OpeningListsTheActivePlatesWithAnEntryRow)
{
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->objectName(), "Picture8");
    EXPECT_EQ(form->findChild<FlexGrid*>("MSFlexGrid5"), grid());
    // Saved plates show the cancel caption and their ID in hidden column 3; the last, blank row is
    // where new plates are typed.
    EXPECT_EQ(gridRows(), QStringList({"1|粤G1|取消|1", "2|粤G2|取消|2", "|||"}));
    EXPECT_EQ(grid()->ColWidth(3), 0);
    EXPECT_TRUE(panel->Text6->isVisible()) << "the editor waits on the entry row";
    EXPECT_EQ(grid()->Row(), 3);
    const QRect over = form->Picture3->geometry();
    // The panel is centred over the entry panel, Picture3.
    EXPECT_EQ(panel->x(), over.x() + (over.width() - panel->width()) / 2);
    EXPECT_EQ(panel->y(), over.y() + (over.height() - panel->height()) / 2);
    // A saved plate cannot be edited; its "取消" cell offers "X".
    clickCell(1, 1);
    EXPECT_FALSE(panel->Text6->isVisible());
    clickCell(1, 2);
    EXPECT_TRUE(panel->Command19->isVisible());
}

TEST_F(VehicleGroupPanelTest, EnteringRemovingAndSavingWithoutALink)
{
    type("粤H1", true);
    type("粤H2", true);
    type("粤H3", false); // saved without Enter
    EXPECT_EQ(gridRows(), QStringList({"1|粤G1|取消|1", "2|粤G2|取消|2", "3|粤H1||", "4|粤H2||", "|粤H3||"}));
    // "X" on an unsaved row removes it and renumbers.
    clickCell(3, 2);
    panel->Command19->click();
    // 粤H1 in row 3 is gone and 粤H2 moves up to number 3; the typed entry row is untouched.
    EXPECT_EQ(gridRows(), QStringList({"1|粤G1|取消|1", "2|粤G2|取消|2", "3|粤H2||", "|粤H3||"}));
    // "X" on a saved row only marks it.
    clickCell(1, 2);
    panel->Command19->click();
    EXPECT_EQ(grid()->CellBackColor(1, 1), VehicleGroupPanel::MarkedColor);
    EXPECT_EQ(gridRows().size(), 4);
    clickCell(1, 2);
    EXPECT_FALSE(panel->Command19->isVisible()) << "a marked row offers no second X";

    // Saving cancels 粤G1 with today's date and inserts 粤H2 and 粤H3 as IDs 5 and 6. It then reloads
    // the grid from the active plates, renumbered from 1 with the mark cleared.
    panel->Command18->click();
    EXPECT_EQ(groupRows(), QStringList({"1|1|粤G1|0|2024-06-10", "2|1|粤G2|1|<null>", "3|1|粤G0|1|2024-01-01",
                                        "4|2|粤G9|1|<null>", "5|1|粤H2|0|<null>", "6|1|粤H3|0|<null>"}));
    EXPECT_EQ(gridRows(), QStringList({"1|粤G2|取消|2", "2|粤H2|取消|5", "3|粤H3|取消|6", "|||"}));
    EXPECT_NE(grid()->CellBackColor(1, 1), VehicleGroupPanel::MarkedColor);
    EXPECT_EQ(gateway.connections, 0) << "a garage without park number sends nothing";
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(VehicleGroupPanelTest, SavingInALinkedGarageUploads)
{
    // Moving to the linked garage needs the registration Tag set again and the panel reopened.
    form->Combo2[1]->setCurrentText("[10] 十号库");
    form->Picture1->Text2->setProperty("Tag", "1");
    form->Picture3->Command17->setEnabled(true);
    form->Picture3->Command17->click();
    type("粤H1", false);
    // Row 2 is 粤G2, so this marks it for cancellation alongside the new 粤H1.
    clickCell(2, 2);
    panel->Command19->click();
    // Answers: the end of 粤G2 accepted after 200 ms, the add of 粤H1 refused, then its update
    // accepted.
    gateway.script({Answer::reply("SUCCESS", 200), Answer::reply("FAIL"), Answer::reply("SUCCESS")});
    // The whole registration window is held while the group's messages go:
    // no cancellation can start its own exchange meanwhile.
    bool held = false;
    // The probe runs at 100 ms, while the first reply is still held back.
    const StepInWait inWait(100, [&] {
        held = !form->isEnabled() && !form->Command1[3]->isEnabled() && !form->MSFlexGrid2->isEnabled();
    });
    panel->Command18->click();
    EXPECT_TRUE(held);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(sent(), QStringList({message({"PlateID=粤G2", "ProjectID=J1", "ParkID=K1", "EndDate=2024-06-09 08:30:05",
                                            "TypeID=2", "KeyType=2"}),
                                   message({"PlateID=粤H1", "ProjectID=J1", "ParkID=K1", "EndDate=2024-05-31 23:59:59",
                                            "BeginDate=2024-06-10 08:30:05", "Ownername=张三", "CarPos=7",
                                            "PlateColor=1", "AreaID=1", "TypeID=2", "KeyType=1"}),
                                   message({"PlateID=粤H1", "ProjectID=J1", "ParkID=K1", "EndDate=2024-05-31 23:59:59",
                                            "TypeID=2", "KeyType=2"})}));
    // 粤G2 is cancelled with today's date and marked uploaded; 粤H1 became ID 5 and is marked
    // through the accepted update.
    EXPECT_EQ(rows("SELECT ID, 牌照, 上传, 取消日期 FROM 车辆分组信息 WHERE ID IN (2, 5) ORDER BY ID"),
              QStringList({"2|粤G2|1|2024-06-10", "5|粤H1|1|<null>"}));
    EXPECT_EQ(boxes.texts(), QStringList(2, "Quorvel白名单上传成功"));
    EXPECT_TRUE(panel->Command18->isEnabled());
    EXPECT_TRUE(form->Command16->isEnabled());
}

TEST_F(VehicleGroupPanelTest, XOnTheOnlyUnsavedRowLeavesAnEmptyEntryRow)
{
    // Registration 3 has no group rows, so only the entry row is listed.
    form->Picture1->Text2->setProperty("Tag", "3");
    form->Picture3->Command17->click();
    EXPECT_EQ(gridRows(), QStringList({"|||"}));
    type("粤H1", false);
    clickCell(1, 2);
    panel->Command19->click();
    // Removing the only unsaved row leaves one blank entry row with its editor open and empty,
    // rather than an empty grid.
    EXPECT_EQ(gridRows(), QStringList({"|||"}));
    EXPECT_TRUE(panel->Text6->isVisible());
    EXPECT_EQ(panel->Text6->text(), "");
}

TEST_F(VehicleGroupPanelTest, ClosingDiscardsMarksAndUnsavedPlates)
{
    type("粤H1", true);
    clickCell(1, 2);
    panel->Command19->click();
    // Closing drops the mark and the typed plate, so reopening reloads from the table.
    panel->Command20->click();
    EXPECT_FALSE(panel->isVisible());
    form->Picture3->Command17->click();
    EXPECT_EQ(gridRows(), QStringList({"1|粤G1|取消|1", "2|粤G2|取消|2", "|||"}));
    EXPECT_NE(grid()->CellBackColor(1, 1), VehicleGroupPanel::MarkedColor);
    // A double-click on Picture10 closes the panel as well, and neither close writes a row.
    QTest::mouseDClick(static_cast<QWidget*>(panel->Picture10), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(groupRows().size(), 4);
}

TEST_F(VehicleGroupPanelTest, AFailedSaveKeepsTheGridAndShowsWhy)
{
    exec("CREATE TRIGGER refuse BEFORE INSERT ON 车辆分组信息 WHEN NEW.牌照 = 'BAD' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    clickCell(1, 2);
    panel->Command19->click();
    // Typing meanwhile reaches no saved plate.
    type("粤X", false);
    clickCell(3, 1);
    type("粤H1", true);
    type("BAD", false);
    // The save runs with row 1 marked and 粤H1 and BAD to insert; the trigger refuses BAD.
    panel->Command18->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.contains("|refused")) << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.endsWith("\r\n请重新按[同意]或[确定]按钮"));
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    // After the failure the grid, its mark and the table are as they were before the save, so the
    // user can press save again.
    EXPECT_EQ(gridRows(), QStringList({"1|粤G1|取消|1", "2|粤G2|取消|2", "3|粤H1||", "|BAD||"}));
    EXPECT_EQ(grid()->CellBackColor(1, 1), VehicleGroupPanel::MarkedColor);
    EXPECT_EQ(rows("SELECT ID, 取消日期 FROM 车辆分组信息 WHERE 登记ID = 1 ORDER BY ID"),
              QStringList({"1|<null>", "2|<null>", "3|2024-01-01"}));
}

} // namespace
