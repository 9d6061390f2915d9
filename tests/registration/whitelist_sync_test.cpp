// The garage-wide whitelist synchronisation against a fake gateway.
#include <QCoreApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSet>
#include <QTcpServer>
#include <QTimer>

#include "common/Sql.h"
#include "platform/Gbk.h"
#include "platform/Settings.h"
#include "registration/Registration.h"
#include "shell/LoginState.h"
#include "registration/WhitelistSync.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/FakeWhitelistGateway.h"

namespace {

using Answer = FakeWhitelistGateway::Answer;

// The gateway's answer to a message beyond its script: the program quits
// while the message waits for its answer, which never comes.
Answer quitting(const QByteArray&)
{
    // Ends the running event loop; the silent answer leaves the client's request open, so the quit
    // reaches the sync while it waits for a reply that never arrives.
    QCoreApplication::exit(0);
    return Answer::silence();
}

// Joins the key=value pairs of every expected message; on the wire it is GBK-encoded like the rest
// of the text, as the byte checks in the first test show.
const QString kSep = QStringLiteral("\u2016");
// "FAIL {msg:当前车辆已存在,result:101}" as the gateway sends it.
const QString kRefusalText = QStringLiteral("FAIL {msg:当前车辆已存在,result:101}");

// For example, message({"A=1", "B=2"}) gives "POST{" + "A=1" + kSep + "B=2" + "}".
QString message(const QStringList& pairs) { return QStringLiteral("POST{") + pairs.join(kSep) + QStringLiteral("}"); }

// The messages of the garage's unsent registrations, in the order sent.
const QString kRow1 = message({"PlateID=粤B1", "ProjectID=J1", "ParkID=K1", "BeginDate=2024-03-05 00:00:00",
                               "Ownername=张三", "Address=1栋", "Phone=138", "Certificate=4401", "CarPos=N1",
                               "PlateColor=1", "AreaID=1", "TypeID=1", "EndDate=2024-03-05 00:00:00", "KeyType=1"});
// No space name: the number; no vehicle type: colour 0.
const QString kRow2 = message({"PlateID=粤B2", "ProjectID=J1", "ParkID=K1", "BeginDate=2024-04-01 00:00:00",
                               "Ownername=李四", "Address=", "Phone=", "Certificate=", "CarPos=2", "PlateColor=0",
                               "AreaID=1", "TypeID=1", "EndDate=2024-04-01 00:00:00", "KeyType=1"});
// Without a fixed space.
const QString kRow3 = message({"PlateID=粤C3", "ProjectID=J1", "ParkID=K1", "BeginDate=2024-04-02 00:00:00",
                               "Ownername=王五", "Address=", "Phone=", "Certificate=", "CarPos=", "PlateColor=2",
                               "AreaID=1", "TypeID=1", "EndDate=2024-04-02 00:00:00", "KeyType=1"});
// Cancelled, its space freed: an end message naming the space it had.
const QString kRow5 = message({"PlateID=粤D5", "ProjectID=J1", "ParkID=K1", "BeginDate=2024-01-10 00:00:00",
                               "Ownername=赵六", "Address=", "Phone=", "Certificate=", "CarPos=N9", "PlateColor=0",
                               "AreaID=1", "TypeID=1", "EndDate=2024-05-01 00:00:00", "KeyType=2"});

// A run of garage 2 sends registrations 1, 2, 3 and 5. Registration 4 is already marked sent, 6
// never goes out, and 7 belongs to garage 10.
class WhitelistSyncTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The run reads the gateway host and port from settings, so these must be in place before
        // any run.
        Settings::put("Tolvane", "WhitelistHost", "127.0.0.1");
        Settings::put("Tolvane", "WhitelistPort", QString::number(gateway.port()));
        // The window's own client gets these same timing values in the button test.
        client.setTiming({2000, 2000, 3});
        // Space 2 has no name, so kRow2 carries its number as CarPos. Space 9 has no DJ_ID,
        // matching cancelled registration 5, whose space was freed. Space 1 of garage 10 serves
        // registration 7, outside the synced garage.
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车位名称, DJ_ID) VALUES "
             "('01', '2', '1', 'N1', 1), ('01', '2', '2', NULL, 2), ('01', '2', '3', 'N3', 4), "
             "('01', '2', '9', 'N9', NULL), ('01', '10', '1', 'X1', 7)");
        // Only rows with 上传 = 0 are candidates. Registration 4, already 1, is neither sent nor
        // changed by any test.
        exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 车位名称, 车型, 牌照号, 车主姓名, 地址, 联系电话, "
             "身份证, 登记日期, 注销日期, 上传) VALUES "
             "(1, '01', '2', '1', 'N1', '越野车', '粤B1', '张三', '1栋', '138', '4401', '2024-03-05', NULL, 0), "
             "(2, '01', '2', '2', NULL, NULL, '粤B2', '李四', NULL, NULL, NULL, '2024-04-01', NULL, 0), "
             "(3, '01', '2', NULL, NULL, '小型轿车', '粤C3', '王五', NULL, NULL, NULL, '2024-04-02', NULL, 0), "
             "(4, '01', '2', '3', 'N3', '越野车', '粤B4', '孙七', NULL, NULL, NULL, '2024-02-01', NULL, 1), "
             "(5, '01', '2', '9', 'N9', '自行车', '粤D5', '赵六', NULL, NULL, NULL, '2024-01-10', '2024-05-01', 0), "
             // The plate went on under registration 1: its old end would cut that off.
             "(6, '01', '2', '1', 'N1', '越野车', '粤b1', '张三', NULL, NULL, NULL, '2023-01-01', '2024-03-01', 0), "
             "(7, '01', '10', '1', 'X1', '越野车', '粤E7', '周八', NULL, NULL, NULL, '2024-01-01', NULL, 0)");
    }
    // Runs the sync for office 01 and garage code 2. parkId and "J1" reappear in every message as
    // ParkID and ProjectID, and an empty parkId gives NotLinked.
    WhitelistSync::Outcome run(const QString& parkId = "K1")
    {
        return WhitelistSync::run(db(), "01", {"2", "", Decimal(), parkId, "J1"}, types, client);
    }
    // Decodes each received message from GBK in arrival order, so tests compare against the
    // QString messages above.
    QStringList sent() const
    {
        QStringList out;
        for (const auto& r : gateway.received)
            out << Gbk::decode(r.bytes);
        return out;
    }
    // Gives one "登记ID|上传" text per registration, ordered by id; for example "4|1" is the row
    // marked sent in SetUp.
    QStringList marks() { return rows("SELECT 登记ID, 上传 FROM 车位申请登记表 ORDER BY 登记ID"); }

    FakeWhitelistGateway gateway;
    WhitelistClient client;
    // Maps vehicle type to PlateColor. 越野车 appears twice and kRow1 carries 1, so the first
    // matching entry decides. 自行车 maps to 0, the same colour as a row with no type.
    const QList<WhitelistVehicleType> types{{"小型轿车", 2}, {"越野车", 1}, {"越野车", 4}, {"自行车", 0}};
};

TEST_F(WhitelistSyncTest, EveryUnsentRegistrationIsSentAndMarked)
{
    // There are five answers for four rows. "Hello" is not a success, so row 3 is sent again and
    // takes the fourth answer. "OK SUCCESS" still counts as accepted, since row 5 ends up marked.
    gateway.script({Answer::reply("SUCCESS"), Answer::reply("SUCCESS"), Answer::reply("Hello"),
                    Answer::reply("SUCCESS"), Answer::reply("OK SUCCESS")});
    const auto outcome = run();
    EXPECT_EQ(outcome.kind, WhitelistSync::Outcome::Done);
    EXPECT_EQ(outcome.sent, 4);
    EXPECT_EQ(outcome.message, "完成4辆车子的白名单上传");
    EXPECT_EQ(sent(), QStringList({kRow1, kRow2, kRow3, kRow3, kRow5})) << "a Hello has the row sent again";
    // The bytes on the wire: GBK, the separator as A1 AC.
    ASSERT_FALSE(gateway.received.isEmpty());
    EXPECT_TRUE(gateway.received[0].bytes.startsWith("POST{PlateID=\xd4\xc1" "B1\xa1\xacProjectID=J1\xa1\xac"));
    EXPECT_EQ(gateway.received[0].bytes, Gbk::encode(kRow1));
    // Five messages travel over four connections: the repeat of row 3 goes on the connection it
    // already had.
    EXPECT_EQ(gateway.connections, 4) << "one connection per row";
    // Registration 6 stays unsent though cancelled and unmarked, and 7 stays unsent because it
    // lies in garage 10.
    EXPECT_EQ(marks(), QStringList({"1|1", "2|1", "3|1", "4|1", "5|1", "6|0", "7|0"}));

    // Nothing left: the next run sends nothing.
    gateway.received.clear();
    // With every candidate marked, a second run sends nothing and reports a count of 0.
    const auto again = run();
    EXPECT_EQ(again.message, "完成0辆车子的白名单上传");
    EXPECT_TRUE(gateway.received.isEmpty());
}

TEST_F(WhitelistSyncTest, ARefusalStopsTheRunAndTheNextRunGoesOnFromThere)
{
    const QByteArray refusal = Gbk::encode(kRefusalText);
    // Row 1 is accepted and row 2 refused; the refusal is sent GBK-encoded like real gateway text.
    gateway.script({Answer::reply("SUCCESS"), Answer::reply(refusal)});
    const auto outcome = run();
    // A refusal ends the run at once, so rows 3 and 5 are never sent.
    EXPECT_EQ(outcome.kind, WhitelistSync::Outcome::Refused);
    EXPECT_EQ(outcome.sent, 1);
    // The message holds the msg value from the reply, then the whole reply, then the refused
    // registration's space number, its space name (empty, as space 2 has none) and its plate.
    EXPECT_EQ(outcome.message, "Quorvel白名单上传失败\r\n\r\n当前车辆已存在\r\n（网关答复：" + kRefusalText + "）\r\n车位编号：2\r\n车位名称:\r\n车牌：粤B2");
    EXPECT_EQ(sent(), QStringList({kRow1, kRow2}));
    // Only row 1 was marked; the refused row 2 stays 0, so it heads the next run.
    EXPECT_EQ(marks(), QStringList({"1|1", "2|0", "3|0", "4|1", "5|0", "6|0", "7|0"}));

    gateway.received.clear();
    gateway.script({Answer::reply("SUCCESS"), Answer::reply("SUCCESS"), Answer::reply("SUCCESS")});
    // The next run resumes at row 2 and sends rows 2, 3 and 5, counting 3.
    EXPECT_EQ(run().message, "完成3辆车子的白名单上传");
    EXPECT_EQ(sent(), QStringList({kRow2, kRow3, kRow5}));
}

TEST_F(WhitelistSyncTest, ASocketErrorStopsTheRunWithItsText)
{
    // Finds a local port with no listener: the probe gets a free port from the system and stops
    // listening when it leaves this block.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    // The run reads the port from settings, so this change takes effect for the run below.
    Settings::put("Tolvane", "WhitelistPort", QString::number(closedPort));
    const auto outcome = run();
    EXPECT_EQ(outcome.kind, WhitelistSync::Outcome::Failed);
    EXPECT_EQ(outcome.sent, 0);
    // This is Qt's own socket error text, translated through the same context, so the check holds
    // whatever language is loaded.
    EXPECT_EQ(outcome.message, QCoreApplication::translate("QAbstractSocket", "Connection refused"));
    // No row was accepted, so no mark changes.
    EXPECT_EQ(marks(), QStringList({"1|0", "2|0", "3|0", "4|1", "5|0", "6|0", "7|0"}));
}

TEST_F(WhitelistSyncTest, QuittingDuringASilentGatewayMarksNothingSent)
{
    // 退出 while the first row waits for its answer.
    gateway.next = quitting;
    // The script is empty, so the very first message is already handled by quitting.
    WhitelistSync::Outcome outcome;
    // Row 1 went out but its answer never came, so it is neither counted nor marked.
    insideProgram([&] { outcome = run(); });
    EXPECT_EQ(outcome.kind, WhitelistSync::Outcome::Failed);
    EXPECT_EQ(outcome.sent, 0);
    EXPECT_EQ(sent(), QStringList({kRow1}));
    EXPECT_EQ(marks(), QStringList({"1|0", "2|0", "3|0", "4|1", "5|0", "6|0", "7|0"})) << "every row still unsent";
}

TEST_F(WhitelistSyncTest, QuittingAfterAnAcceptedRowKeepsOnlyThatMark)
{
    // 退出 while the second row waits for its answer.
    gateway.script({Answer::reply("SUCCESS")});
    // One scripted answer accepts row 1; row 2 is the message beyond the script and gets quitting.
    gateway.next = quitting;
    WhitelistSync::Outcome outcome;
    insideProgram([&] { outcome = run(); });
    EXPECT_EQ(outcome.kind, WhitelistSync::Outcome::Failed);
    EXPECT_EQ(outcome.sent, 1);
    // A quit while a row waits gives a different message from a quit in the pause before a row, as
    // the next test shows.
    EXPECT_EQ(outcome.message, "程序正在退出，白名单上传中止，未上传");
    // Rows 3 and 5 are never sent once the program is quitting.
    EXPECT_EQ(sent(), QStringList({kRow1, kRow2})) << "nothing goes out after the quit";
    EXPECT_EQ(marks(), QStringList({"1|1", "2|0", "3|0", "4|1", "5|0", "6|0", "7|0"}));
}

TEST_F(WhitelistSyncTest, QuittingDuringThePauseBeforeARowEndsTheRun)
{
    gateway.script({Answer::reply("SUCCESS"), Answer::reply("SUCCESS")});
    WhitelistSync::Outcome outcome;
    insideProgram([&] {
        // The quit comes in the pause before the first row.
        const StepInWait quit(0, [] { QCoreApplication::exit(0); });
        outcome = run();
    });
    EXPECT_EQ(outcome.kind, WhitelistSync::Outcome::Failed);
    EXPECT_EQ(outcome.sent, 0);
    EXPECT_EQ(outcome.message, "白名单上传中止，其余车辆未上传");
    // The scripted answers go unused because the run ends before any message goes out.
    EXPECT_TRUE(gateway.received.isEmpty());
    EXPECT_EQ(marks(), QStringList({"1|0", "2|0", "3|0", "4|1", "5|0", "6|0", "7|0"}));
}

TEST_F(WhitelistSyncTest, AValueThatCannotTravelNamesItsRegistration)
{
    // Gives registration 1 an address holding '=', which would break the key=value form of its
    // pair.
    exec("UPDATE 车位申请登记表 SET 地址 = 'a=b' WHERE 登记ID = 1");
    const auto outcome = run();
    EXPECT_EQ(outcome.kind, WhitelistSync::Outcome::Failed);
    // The message names the field by its wire key, then the registration's space number, space
    // name and plate. Row 1 comes first, so nothing is sent at all.
    EXPECT_EQ(outcome.message, "白名单字段 Address 含有“=”，无法上传\r\n车位编号：1\r\n车位名称:N1\r\n车牌：粤B1");
    EXPECT_TRUE(gateway.received.isEmpty());
}

TEST_F(WhitelistSyncTest, AGarageWithoutParkNumberSendsNothing)
{
    // An empty park number means the garage has no gateway link: no connection, no message and no
    // outcome text.
    const auto outcome = run("");
    EXPECT_EQ(outcome.kind, WhitelistSync::Outcome::NotLinked);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_EQ(gateway.connections, 0);
}

// The window's button: the run of the chosen garage, its message in a box.
TEST_F(WhitelistSyncTest, TheWindowsButtonRunsTheChosenGarage)
{
    // Builds the window's data: office 01, the vehicle types, garages 1 (code 2) and 2 (code 10),
    // and a link for garage 1 only. That link's 服务器 and 数据库 match the ParkID and ProjectID in the
    // expected messages.
    Seed::add(db(), Seed::Office{.商用物业 = 0});
    exec("INSERT INTO 车型 (车型, 车牌颜色) VALUES ('越野车', '蓝色'), ('小型轿车', '黄色'), ('自行车', NULL)");
    Seed::add(db(), Seed::Garage{.id = 1, .code = "2", .name = "二号库", .capacity = 16});
    Seed::add(db(), Seed::Garage{.id = 2, .code = "10", .name = "十号库", .capacity = 8});
    exec("INSERT INTO 车库接口设置 (车库ID, 系统, 服务器, 数据库) VALUES (1, 'Quorvel', 'K1', 'J1')");
    LoginState.UserCode = "E01";
    LoginState.DeptCode = "D01";
    CW定期车位登记 form;
    form.Form_Load();
    form.Combo2[0]->setCurrentText("01 东区");
    form.Combo2[1]->setCurrentText("[2] 二号库");
    form.Winsock1->setTiming({2000, 2000, 3});
    // Supplies four answers, one for each candidate row of garage 2.
    gateway.script({Answer::reply("SUCCESS"), Answer::reply("SUCCESS"), Answer::reply("SUCCESS"),
                    Answer::reply("SUCCESS")});
    // Cleared so the assertions see only this run's message box.
    boxes.clear();
    // Held for the whole run, the pauses between rows included: the window
    // cannot be closed under it. The probe falls due within each pause (it
    // is due more often than a pause lasts), so it tries in every one: the
    // rows the gateway held then tell which pause it was.
    QSet<qsizetype> refusedWithRowsSent;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // A refusal counts only while the form is disabled; close() returning false means the
        // window stayed open.
        if (!form.isEnabled() && !form.close())
            refusedWithRowsSent.insert(gateway.received.size());
    });
    probe.start(15);
    form.Command16->click();
    probe.stop();
    // QSet::contains with a set checks that every element is present: a refusal was recorded with
    // 0, 1, 2 and 3 messages already held.
    EXPECT_TRUE(refusedWithRowsSent.contains(QSet<qsizetype>({0, 1, 2, 3}))) << "refused in the pause before each row";
    EXPECT_EQ(boxes.texts(), QStringList({"完成4辆车子的白名单上传"}));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(sent(), QStringList({kRow1, kRow2, kRow3, kRow5}));
    // After the run the button is enabled again.
    EXPECT_TRUE(form.Command16->isEnabled());

    // The garage without a link: nothing.
    form.Combo2[1]->setCurrentText("[10] 十号库");
    boxes.clear();
    form.Command16->click();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(gateway.received.size(), 4);
}

} // namespace
