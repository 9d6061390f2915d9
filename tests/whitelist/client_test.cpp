// The whitelist client against a fake gateway on loopback.
#include <QCoreApplication>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/Settings.h"
#include "support/DialogAnswer.h"
#include "support/FakeWhitelistGateway.h"
#include "whitelist/WhitelistClient.h"

namespace {

using Answer = FakeWhitelistGateway::Answer;

// The cashier's extension of 粤B12345, as sent.
const QByteArray kSent = "POST{PlateID=\xd4\xc1" "B12345\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
                         "EndDate=2024-05-31 23:59:59\xa1\xacTypeID=1\xa1\xacKeyType=2}";
// "FAIL {msg:当前车辆已存在,result:101}"
const QByteArray kRefusal = "FAIL {msg:\xb5\xb1\xc7\xb0\xb3\xb5\xc1\xbe\xd2\xd1\xb4\xe6\xd4\xda,result:101}";

// Builds the one message every exchange test sends. The gateway's received bytes are compared with
// kSent, so the plate, project and park pair and end time here must stay in step with that
// constant.
WhitelistMessage extension()
{
    return WhitelistMessage::cashierExtension("粤B12345", {"P100", "K200"},
                                              QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)));
}

// Each test gets a new fixture: a temporary settings directory, a gateway on loopback, and a
// client pointed at it through the settings. The tests rely on the gateway's counters starting
// afresh, for example when they expect the first send to arrive on connection 1.
class WhitelistClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Sends user-scope INI settings into the temporary directory, so Settings::put here never
        // writes the user's real configuration and each test starts with none.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path() + "/config");
        Settings::put("Tolvane", "WhitelistHost", "127.0.0.1");
        // The gateway's port is only known at run time, so it is read from the constructed gateway
        // and written into the settings.
        Settings::put("Tolvane", "WhitelistPort", QString::number(gateway.port()));
        // Short timings keep the silent and unanswered cases quick. ConnectionTimeOut changes only
        // the first value, to 300, to reach ConnectTimeout, and AWindowClosedWhileWaiting raises
        // the second so no timeout ends the wait first.
        client.setTiming({2000, 600, 3});
    }

    // Members are built in this order and destroyed in reverse, so the client and gateway are gone
    // before the directory holding the settings is removed.
    QTemporaryDir dir;
    FakeWhitelistGateway gateway;
    WhitelistClient client;
};

} // namespace

// Table-driven. Each case scripts the gateway's answers to the messages on one connection, sends
// one extension, and checks the outcome, the failure kind, the reported reply and how many copies
// of the message arrived.
TEST_F(WhitelistClientTest, RepliesAndTheirOutcome)
{
    using O = WhitelistOutcome;
    using F = WhitelistFailure;
    struct Case {
        const char* name;
        QList<Answer> script;
        O outcome;
        F failure;
        // The reply text the client reports, decoded. It is empty in every failed case.
        QString reply;
        int messages; // received by the gateway, all on one connection
    };
    // Worked counts: "Hello, then accepted" means the first message draws Hello and the resend on
    // the same connection draws SUCCESS, so 2 messages. "Hello without end" sends the original
    // plus three resends, all answered Hello, so 4 messages and TooManyHello; the scripted SUCCESS
    // is never reached. The stream case sends 65 × 1024 = 66,560 bytes, one KB past the 64 KB
    // named in FailureTexts. "A reply of the limit" is MaxBytes − 7 x's plus the 7 bytes of
    // SUCCESS, exactly MaxBytes, and is still accepted.
    const QList<Case> cases = {
        {"accepted", {Answer::reply("SUCCESS")}, O::Accepted, F::None, "SUCCESS", 1},
        {"refused", {Answer::reply(kRefusal)}, O::Refused, F::None, "FAIL {msg:当前车辆已存在,result:101}", 1},
        {"both words: accepted", {Answer::reply("FAIL SUCCESS")}, O::Accepted, F::None, "FAIL SUCCESS", 1},
        {"Hello, then accepted", {Answer::reply("Hello"), Answer::reply("SUCCESS")}, O::Accepted, F::None,
         "SUCCESS", 2},
        {"Hello, then refused", {Answer::reply("Hello"), Answer::reply(kRefusal)}, O::Refused, F::None,
         "FAIL {msg:当前车辆已存在,result:101}", 2},
        // Only exactly "Hello" asks again.
        {"Hello with a line end", {Answer::split("Hello\r\n", "SUCCESS", 250)}, O::Accepted, F::None,
         "Hello\r\nSUCCESS", 1},
        {"hello in lower case", {Answer::split("hello", "FAIL", 250)}, O::Refused, F::None, "helloFAIL", 1},
        // Pieces arriving after the pause are gathered.
        {"accepted in two pieces", {Answer::split("SUCC", "ESS", 250)}, O::Accepted, F::None, "SUCCESS", 1},
        {"refused in two pieces", {Answer::split(kRefusal.left(2), kRefusal.mid(2), 250)}, O::Refused, F::None,
         "FAIL {msg:当前车辆已存在,result:101}", 1},
        {"a character split between pieces", {Answer::split("\xb5", "\xb1\xc7\xb0 FAIL", 250)}, O::Refused, F::None,
         "当前 FAIL", 1},
        {"Hello in two pieces", {Answer::split("Hel", "lo", 250), Answer::reply("SUCCESS")}, O::Accepted, F::None,
         "SUCCESS", 2},
        // A text that is no reply is passed over: a "Hello" after it still
        // has the message sent again.
        {"Hello after an unrecognised text", {Answer::split("OK", "Hello", 250), Answer::reply("SUCCESS")},
         O::Accepted, F::None, "SUCCESS", 2},
        {"silence", {Answer::silence()}, O::Failed, F::ReplyTimeout, "", 1},
        {"unrecognised reply only", {Answer::reply("OK")}, O::Failed, F::ReplyTimeout, "", 1},
        {"closed without reply", {Answer::close()}, O::Failed, F::ClosedWithoutReply, "", 1},
        {"Hello, then closed", {Answer::reply("Hello"), Answer::close()}, O::Failed, F::ClosedWithoutReply, "", 2},
        // Three resends at most.
        {"Hello without end",
         {Answer::reply("Hello"), Answer::reply("Hello"), Answer::reply("Hello"), Answer::reply("Hello"),
          Answer::reply("SUCCESS")},
         O::Failed, F::TooManyHello, "", 4},
        // A reply is kept up to its limit, however it comes.
        {"a reply beyond the limit", {Answer::reply(QByteArray(WhitelistReply::MaxBytes + 1, 'x'))}, O::Failed,
         F::ReplyTooLong, "", 1},
        {"a stream of pieces beyond the limit", {{Answer::Reply, QList<QByteArray>(65, QByteArray(1024, 'x')), 0, 0}},
         O::Failed, F::ReplyTooLong, "", 1},
        {"a reply of the limit", {Answer::reply(QByteArray(WhitelistReply::MaxBytes - 7, 'x') + "SUCCESS")}, O::Accepted,
         F::None, QString(WhitelistReply::MaxBytes - 7, 'x') + "SUCCESS", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts taken before the send, so each case checks only its own messages. The client is
        // expected to open one new connection per send, numbered one past the gateway's last.
        const qsizetype before = gateway.received.size();
        const int connection = gateway.connections + 1;
        gateway.script(c.script);

        const WhitelistResult r = client.send(extension());

        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.reply, c.reply);
        // Detail text is present exactly when there is a failure. Acceptances and refusals carry
        // none.
        EXPECT_EQ(r.failure == F::None, r.detail.isEmpty()) << r.detail.toStdString();
        // The client must be free again after every outcome, or the next case would be refused as
        // Busy.
        EXPECT_FALSE(client.isBusy());
        // The gateway may still take in a resend that crossed its close:
        // all of it is in once the gateway sees the connection end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.ended == connection; }, 10000));
        // Counted only after the connection has ended, so a resend still in flight when the client
        // closed is included.
        ASSERT_EQ(gateway.received.size() - before, c.messages);
        for (qsizetype i = before; i < gateway.received.size(); ++i) {
            EXPECT_EQ(gateway.received[i].connection, connection);
            // Every copy, resends included, must equal the first message byte for byte. Comparing
            // hex strings makes a mismatch print readable bytes.
            EXPECT_EQ(gateway.received[i].bytes.toHex(' ').toStdString(), kSent.toHex(' ').toStdString());
        }
    }
    // One connection per message.
    EXPECT_EQ(gateway.connections, cases.size());
}

// The refusal text is a title, a blank line, the gateway's msg words, then the whole reply in
// parentheses. When no words can be taken from the reply, as with a bare FAIL, the reply itself
// takes the words' place and the parenthesis is left out.
TEST(WhitelistReplyText, AcceptedAndRefused)
{
    EXPECT_EQ(WhitelistReplyText::accepted(), "Quorvel白名单上传成功");
    EXPECT_EQ(WhitelistReplyText::refused("FAIL {msg:当前车辆已存在,result:101}"),
              "Quorvel白名单上传失败\r\n\r\n当前车辆已存在\r\n（网关答复：FAIL {msg:当前车辆已存在,result:101}）");
    EXPECT_EQ(WhitelistReplyText::refused("FAIL"), "Quorvel白名单上传失败\r\n\r\nFAIL");
    // gatewayWords takes the msg value whether the key and value are quoted or bare, wherever msg
    // stands among the fields, and with a space after the colon. An empty msg, msg without a
    // colon, or no braces all give an empty string.
    const struct {
        const char* reply;
        const char* words;
    } cases[] = {
        {"FAIL {msg:当前车辆已存在,result:101}", "当前车辆已存在"},
        {R"(FAIL {"msg":"当前车辆已存在","result":101})", "当前车辆已存在"},
        {R"(FAIL {"result":101,"msg": "车位已满"})", "车位已满"},
        {"FAIL {msg:}", ""},
        {"FAIL msg", ""},
        {"FAIL: no such plate", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhitelistReplyText::gatewayWords(QString::fromUtf8(c.reply)).toStdString(), c.words) << c.reply;
}

TEST_F(WhitelistClientTest, NothingIsSentWithoutAGateway)
{
    // A host of only a space counts as unset, as the NoHost result shows.
    Settings::put("Tolvane", "WhitelistHost", " ");
    WhitelistResult r = client.send(extension());
    EXPECT_EQ(r.failure, WhitelistFailure::NoHost);
    EXPECT_EQ(r.detail, "未设置白名单网关的地址（设置 Tolvane/WhitelistHost），白名单未上传");

    Settings::put("Tolvane", "WhitelistHost", "127.0.0.1");
    // 70000 is above 65535, the largest TCP port, so it is rejected before any connection is
    // tried.
    Settings::put("Tolvane", "WhitelistPort", "70000");
    r = client.send(extension());
    EXPECT_EQ(r.failure, WhitelistFailure::BadPort);
    EXPECT_EQ(r.detail, "白名单网关的端口设置无效（设置 Tolvane/WhitelistPort：70000），白名单未上传");
    EXPECT_FALSE(client.isBusy());

    // A message sent afterwards is the gateway's first connection.
    Settings::put("Tolvane", "WhitelistPort", QString::number(gateway.port()));
    gateway.script({Answer::reply("SUCCESS")});
    // The two rejected sends opened no connection, so this send is the gateway's first.
    EXPECT_EQ(client.send(extension()).outcome, WhitelistOutcome::Accepted);
    EXPECT_EQ(gateway.connections, 1);
    ASSERT_EQ(gateway.received.size(), 1);
    EXPECT_EQ(gateway.received[0].connection, 1);
}

TEST_F(WhitelistClientTest, PortDefaultsTo6272)
{
    // Removes the key directly through QSettings, with the same file names Settings uses. The port
    // is left unset while SetUp's host stays, and fromSettings falls back to 6272 with no failure.
    QSettings(QSettings::IniFormat, QSettings::UserScope, Settings::AppName, Settings::AppName)
        .remove("Tolvane/WhitelistPort");
    const WhitelistGateway g = WhitelistGateway::fromSettings();
    EXPECT_EQ(g.host, "127.0.0.1");
    EXPECT_EQ(g.port, 6272);
    EXPECT_EQ(g.failure, WhitelistFailure::None);
}

TEST_F(WhitelistClientTest, ARefusedMessageIsNotSent)
{
    // The brace in the plate would clash with the braces around the message body (see kSent). The
    // message is rejected before connecting, and the detail names the field.
    const WhitelistResult r = client.send(WhitelistMessage::cashierExtension("粤B{1", {"P100", "K200"}, QVariant()));
    EXPECT_EQ(r.outcome, WhitelistOutcome::Failed);
    EXPECT_EQ(r.failure, WhitelistFailure::BadMessage);
    EXPECT_EQ(r.detail, "白名单字段 PlateID 含有“{”或“}”，无法上传");

    // A message sent afterwards is the gateway's first connection.
    gateway.script({Answer::reply("SUCCESS")});
    EXPECT_EQ(client.send(extension()).outcome, WhitelistOutcome::Accepted);
    EXPECT_EQ(gateway.connections, 1);
    ASSERT_EQ(gateway.received.size(), 1);
    EXPECT_EQ(gateway.received[0].bytes, kSent);
}

TEST_F(WhitelistClientTest, ConnectionRefusedReportsTheSocketsError)
{
    QTcpServer closed;
    // Listening on port 0 gets a free port, which is read and then closed. Connecting to it is
    // refused at once instead of hanging.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    Settings::put("Tolvane", "WhitelistPort", QString::number(closed.serverPort()));
    closed.close();

    const WhitelistResult r = client.send(extension());
    EXPECT_EQ(r.outcome, WhitelistOutcome::Failed);
    EXPECT_EQ(r.failure, WhitelistFailure::SocketError);
    // The socket's own text, in the program's language.
    EXPECT_EQ(r.detail, QCoreApplication::translate("QAbstractSocket", "Connection refused"));
    EXPECT_FALSE(client.isBusy());
}

TEST_F(WhitelistClientTest, ConnectionTimeOut)
{
    // A listener whose queue of connections is full drops further connection
    // attempts: they neither succeed nor fail.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port is 0 and bind lets the system choose. getsockname reads the
    // chosen port back into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A backlog of 0 lets the filler connections below take up the queue, so the client's own
    // attempt is left unanswered.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    QList<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so these connects return at once instead of stalling the test on a full
        // queue.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.append(fd);
    }
    Settings::put("Tolvane", "WhitelistPort", QString::number(ntohs(addr.sin_port)));
    // Only the connect bound is shortened, to 300, so the unanswered attempt gives ConnectTimeout
    // quickly.
    client.setTiming({300, 600, 3});

    const WhitelistResult r = client.send(extension());
    EXPECT_EQ(r.failure, WhitelistFailure::ConnectTimeout);
    EXPECT_EQ(r.detail, "连接白名单网关超时");
    EXPECT_FALSE(client.isBusy());

    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
}

TEST_F(WhitelistClientTest, FailureTexts)
{
    // One script serves three sends in turn: silence for the first (reply timeout), a close for
    // the second, and four Hellos for the third (the original plus three resends).
    gateway.script({Answer::silence(), Answer::close(), Answer::reply("Hello"), Answer::reply("Hello"),
                    Answer::reply("Hello"), Answer::reply("Hello")});
    EXPECT_EQ(client.send(extension()).detail, "白名单网关答复超时：网关可能已收到该消息，可以放心重新上传");
    EXPECT_EQ(client.send(extension()).detail, "白名单网关未答复即关闭了连接");
    EXPECT_EQ(client.send(extension()).detail, "白名单网关反复要求重发，已放弃上传");
    // An answer one byte over the limit yields the too-long text.
    gateway.script({Answer::reply(QByteArray(WhitelistReply::MaxBytes + 1, 'x'))});
    EXPECT_EQ(client.send(extension()).detail, "白名单网关的答复超过64 KB，已停止接收");
}

TEST_F(WhitelistClientTest, TheWindowGoesOnWhileWaiting)
{
    // The answer is held back so that the step scheduled by StepInWait runs while send is still
    // waiting.
    gateway.script({Answer::reply("SUCCESS", 400)});
    QPushButton upload("上传白名单");
    QPushButton close("关闭");
    QPushButton already("已禁用");
    already.setEnabled(false);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    int clicks = 0;
    QObject::connect(&upload, &QPushButton::clicked, [&] { ++clicks; });
    bool duringWait = false;
    // Runs inside the wait. Both buttons must already be disabled, so the click on upload is
    // ignored and clicks stays 0.
    const StepInWait inWait(100, [&] {
        duringWait = true;
        EXPECT_FALSE(upload.isEnabled());
        EXPECT_FALSE(close.isEnabled());
        QTest::mouseClick(&upload, Qt::LeftButton);
    });

    WhitelistResult r;
    {
        // The guard disables the listed buttons for the exchange. When it leaves scope it
        // re-enables only those that were enabled before, so "already" stays disabled.
        WhitelistExchangeGuard guard({&upload, &close, &already});
        r = client.send(extension());
    }
    EXPECT_TRUE(duringWait);
    // Timer ticks during the send show that send keeps the event loop running while it waits.
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(r.accepted());
    EXPECT_TRUE(upload.isEnabled());
    EXPECT_TRUE(close.isEnabled());
    EXPECT_FALSE(already.isEnabled());
}

// A second send from inside the first one's wait is refused as Busy without sending anything. The
// gateway receives one message, and the second scripted answer is never used.
TEST_F(WhitelistClientTest, ASecondSendMeanwhileIsRefused)
{
    gateway.script({Answer::reply("SUCCESS", 300), Answer::reply("SUCCESS")});
    WhitelistResult second;
    const StepInWait inWait(50, [&] { second = client.send(extension()); });

    const WhitelistResult first = client.send(extension());
    EXPECT_TRUE(first.accepted());
    EXPECT_EQ(second.failure, WhitelistFailure::Busy);
    EXPECT_EQ(second.detail, "上一条白名单尚在上传中，本条白名单未上传");
    EXPECT_EQ(gateway.received.size(), 1);
    EXPECT_FALSE(client.isBusy());
}

TEST_F(WhitelistClientTest, TwoWindowsExchangeAtTheSameTime)
{
    // Answers are handed out per connection in order. The outer client's connection comes first
    // and gets the delayed SUCCESS; the inner client's gets the refusal.
    gateway.script({Answer::reply("SUCCESS", 400), Answer::reply(kRefusal)});
    // A separate client, so its send is not refused as Busy while the fixture's client is waiting.
    WhitelistClient cashier;
    WhitelistResult inner;
    const StepInWait inWait(50, [&] { inner = cashier.send(extension()); });

    const WhitelistResult outer = client.send(extension());
    EXPECT_TRUE(outer.accepted());
    EXPECT_TRUE(inner.refused());
    EXPECT_EQ(gateway.connections, 2);
}

TEST_F(WhitelistClientTest, AWindowClosedWhileWaiting)
{
    gateway.script({Answer::silence()});
    auto* owned = new WhitelistClient;
    // A 2000 reply bound keeps the wait alive until the deletion scheduled by StepInWait.
    owned->setTiming({2000, 2000, 3});
    const StepInWait inWait(100, [&] { delete owned; });

    // The client is deleted inside its own send's wait, and send still returns Abandoned. The
    // message had already reached the gateway.
    const WhitelistResult r = owned->send(extension());
    EXPECT_EQ(r.failure, WhitelistFailure::Abandoned);
    EXPECT_EQ(gateway.received.size(), 1);
}

TEST_F(WhitelistClientTest, TheProgramQuittingWhileWaitingIsAFailureNeverAnAcceptance)
{
    // The program quits as soon as the gateway holds the message, while the
    // client waits for its answer; a message after it would be accepted.
    gateway.next = [this](const QByteArray&) {
        // Any message after the first would be accepted, so an acceptance or a second received
        // message would show that something went out after the quit.
        if (gateway.received.size() > 1)
            return Answer::reply("SUCCESS");
        // Asks the running event loop to end while the client is still waiting for an answer.
        QCoreApplication::exit(0);
        return Answer::silence();
    };
    client.setTiming({2000, 3000, 3});
    WhitelistResult during, after;
    // Both sends run through insideProgram, the loop that the gateway's exit call ends.
    insideProgram([&] {
        during = client.send(extension());
        // The program is on its way out: nothing more goes out.
        after = client.send(extension());
    });
    EXPECT_EQ(during.outcome, WhitelistOutcome::Failed);
    EXPECT_EQ(during.failure, WhitelistFailure::Abandoned);
    EXPECT_EQ(during.detail, "程序正在退出，白名单上传中止，未上传");
    EXPECT_EQ(after.failure, WhitelistFailure::Abandoned);
    // Only the first message arrived, so the send after the quit put nothing on the wire.
    EXPECT_EQ(gateway.received.size(), 1);
    EXPECT_FALSE(client.isBusy());
}

// classify takes everything received and the latest arrival. SUCCESS anywhere means Accepted, and
// is checked before FAIL. FAIL means Refused. A latest arrival of exactly "Hello", with no answer
// before it, means SendAgain. Anything else is Incomplete. So "FAILHello" is Refused even though
// its latest arrival is Hello.
TEST(WhitelistReply, Classification)
{
    using K = WhitelistReply::Kind;
    struct Case {
        QByteArray received, latest;
        K kind;
    } cases[] = {
        {"", "", K::Incomplete},
        {"SUCCESS", "SUCCESS", K::Accepted},
        {"{result:0}SUCCESS", "SUCCESS", K::Accepted},
        {"FAIL {msg:x}", "FAIL {msg:x}", K::Refused},
        // SUCCESS is looked for before FAIL.
        {"FAIL SUCCESS", "SUCCESS", K::Accepted},
        {"SUC", "SUC", K::Incomplete},
        {"Hello", "Hello", K::SendAgain},
        // A Hello after a text that was no answer still asks again ...
        {"xyzHello", "Hello", K::SendAgain},
        // ... but not after an answer, nor as part of a longer arrival.
        {"FAILHello", "Hello", K::Refused},
        {"Hello there", "Hello there", K::Incomplete},
        {"hello", "hello", K::Incomplete},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WhitelistReply::classify(c.received, c.latest), c.kind) << c.received.toStdString();
        // Kept up as the arrivals come, the same: what came before the
        // latest arrival in pieces of one byte, then the latest.
        WhitelistReply::Reader reader;
        // What came before the latest arrival, for example "xyz" for "xyzHello". It is fed one
        // byte at a time to check that the Reader's running result matches classify.
        const QByteArray before = c.received.left(c.received.size() - c.latest.size());
        for (const char b : before)
            reader.add(QByteArray(1, b));
        reader.add(c.latest);
        EXPECT_EQ(reader.kind(), c.kind) << c.received.toStdString();
        EXPECT_EQ(reader.text(), QString::fromLatin1(c.received));
        // size counts bytes received, not decoded characters.
        EXPECT_EQ(reader.size(), c.received.size());
    }
    // A two-byte character split between arrivals is one character.
    WhitelistReply::Reader reader;
    // The first byte of a two-byte character arrives alone. The Reader holds it until the next
    // arrival completes the character.
    reader.add("\xb5");
    reader.add("\xb1 SUCCESS");
    EXPECT_EQ(reader.kind(), WhitelistReply::Kind::Accepted);
    EXPECT_EQ(reader.text(), QStringLiteral("当 SUCCESS"));
    // After clear nothing earlier counts, so a lone Hello again asks for a resend despite the
    // SUCCESS before it.
    reader.clear();
    reader.add("Hello");
    EXPECT_EQ(reader.kind(), WhitelistReply::Kind::SendAgain);
}
