// The web services' client against a scripted server on 127.0.0.1: what
// it sends, the failures it reports (once, in a box), its one bounded
// wait, and the decoding routines behind the e-invoice reply.
#include <QElapsedTimer>
#include <QStringEncoder>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Http.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "support/DialogAnswer.h"
#include "support/ScriptedHttpServer.h"
#include "support/ScriptedMsgBox.h"
#include "support/WebReplies.h"

namespace {

using Answer = ScriptedHttpServer::Answer;

// Each test gets a scripted server on the local machine and a recorder of the message boxes shown;
// post sends to that server in mode 1 unless told otherwise.
class HttpTest : public ::testing::Test {
protected:
    // A reply that comes is never late, however slow the machine; the tests
    // of the time-out shorten it.
    void SetUp() override { timeOutAfter(60000); }
    // Clears the time-out setting so that later tests read the default, which HttpTimeout shows to
    // be 20000 ms.
    void TearDown() override { Settings::put("Tolvane", "WebServiceTimeoutMs", ""); }
    static void timeOutAfter(int ms) { Settings::put("Tolvane", "WebServiceTimeoutMs", QString::number(ms)); }
    // With nullptr as owner, no object is tied to the wait; the late-answer tests pass an owner of
    // their own.
    Http::PostResult post(const QByteArray& body, int mode = 1) { return Http::HttpPost(server.url(), body, mode, nullptr); }

    ScriptedHttpServer server;
    ScriptedMsgBox boxes;
};

} // namespace

TEST_F(HttpTest, APostCarriesTheFormHeadersAndTheBodyBytesAsGiven)
{
    server.script({Answer::ok("{\"code\":100}")});
    // The Chinese text makes the UTF-8 body longer in bytes than in characters, which is what the
    // Content-Length check relies on.
    const QByteArray body = QStringLiteral("type=1&money=120.00&spxq=停车收费").toUtf8();
    const Http::PostResult r = post(body);
    ASSERT_EQ(server.received.size(), 1);
    const auto& req = server.received[0];
    EXPECT_EQ(req.method(), "POST");
    EXPECT_EQ(req.path(), "/api");
    EXPECT_EQ(req.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(req.header("Content-Length"), QByteArray::number(body.size())) << "bytes, not characters";
    EXPECT_EQ(req.body, body);
    EXPECT_EQ(r.value.toString(), "{\"code\":100}");
    // A reply that succeeds shows no box.
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(HttpTest, TheModesGiveTextBytesOrGbkText)
{
    const QByteArray gbk("\x41\xD6\xD0\x42", 4);
    Answer a = Answer::ok(gbk);
    a.contentType = "application/octet-stream";
    server.script({a, a, a, a});
    // Mode 2 hands back the bytes untouched, mode 3 reads them as GBK text, and mode 7 gives an
    // empty string.
    EXPECT_EQ(post("x", 2).value.toByteArray(), gbk);
    EXPECT_EQ(post("x", 3).value.toString(), QStringLiteral("A中B"));
    EXPECT_EQ(post("x", 7).value.toString(), QString());
    // In mode 1, a reply whose Content-Type declares GBK is read as GBK.
    a.contentType = "text/plain; charset=GBK";
    server.script({a});
    EXPECT_EQ(post("x", 1).value.toString(), QStringLiteral("A中B")) << "a declared GBK reply is read as GBK";
}

TEST_F(HttpTest, FailuresShowTheirDescriptionOnceAndGiveNoText)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Http::Reply::Outcome outcome;
        QString boxStart;
    };
    // Each case sets up a failure, posts once and expects a single box with the program's title
    // and no icon, whose text starts as given; an empty start matches any text, hence the check
    // that the text is not empty.
    const QList<Case> cases = {
        {"500 page", [&] { server.script({Answer::page(500, "<html>oops</html>")}); }, Http::Reply::Failed,
         "服务器返回错误：HTTP 500"},
        {"404 page", [&] { server.script({Answer::page(404, "missing")}); }, Http::Reply::Failed, "服务器返回错误：HTTP 404"},
        {"closed without a word", [&] { server.script({Answer::close()}); }, Http::Reply::Failed, ""},
        {"slower than the time-out",
         [&] {
             // A 1500 ms time-out against a reply the server holds for 4000 ms; the box text gives
             // the wait as 2 seconds.
             timeOutAfter(1500);
             server.script({Answer::ok("{\"code\":100}", 4000)});
         },
         Http::Reply::TimedOut, "服务器在2秒内没有答复"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        server.received.clear();
        // The setup runs inside the loop, so the time-out case can shorten the wait before its own
        // post.
        c.arrange();
        const Http::PostResult r = post("a=1");
        EXPECT_EQ(r.reply.outcome, c.outcome);
        EXPECT_EQ(r.value.toString(), QString());
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_TRUE(boxes.boxes[0].text.startsWith(c.boxStart)) << boxes.boxes[0].text.toStdString();
        EXPECT_FALSE(boxes.boxes[0].text.isEmpty());
        EXPECT_EQ(boxes.boxes[0].title, MsgBox::AppTitle);
        EXPECT_EQ(boxes.boxes[0].icon, MsgBox::NoIcon);
        // Never sent again by itself: the next request is the server's second.
        boxes.clear();
        server.script({Answer::ok("next")});
        EXPECT_EQ(post("b=2").value.toString(), "next");
        ASSERT_EQ(server.received.size(), 2);
        EXPECT_EQ(server.received[1].body, "b=2");
    }
}

TEST_F(HttpTest, ARefusedConnectionAndABadAddressAreFailures)
{
    // A port that refuses, a scheme other than HTTP and a string that is no URL all fail with
    // nothing reaching a server, so unsent is set.
    for (const QString& url : {ScriptedHttpServer::refusingUrl(), QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("nowhere")}) {
        SCOPED_TRACE(url.toStdString());
        boxes.clear();
        const Http::PostResult r = Http::HttpPost(url, "a=1", 1, nullptr);
        EXPECT_EQ(r.reply.outcome, Http::Reply::Failed);
        EXPECT_TRUE(r.reply.unsent) << "nothing reached a party";
        EXPECT_EQ(r.value.toString(), QString());
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_FALSE(boxes.boxes[0].text.isEmpty());
    }
    // A failure the party answered is not such.
    server.script({Answer::page(500, "x"), Answer::close()});
    EXPECT_FALSE(post("a=1").reply.unsent);
    EXPECT_FALSE(post("a=1").reply.unsent);
}

TEST_F(HttpTest, ALateReplyAskedForIsHandedOverOnceAfterTheWait)
{
    timeOutAfter(1500);
    server.script({Answer::held()});
    QList<Http::Reply> late;
    auto* owner = new QObject;
    // The wait message and the callback ask for the late answer: the request is kept past the
    // time-out and handed over when the answer arrives.
    const Http::PostResult r = Http::HttpPost(server.url(), "a=1", 1, owner, QStringLiteral("正在等待服务器答复"),
                                              [&late](const Http::Reply& reply) { late << reply; });
    EXPECT_EQ(r.reply.outcome, Http::Reply::TimedOut);
    // Deleting the owner does not end the kept request; the count stays at 1 until the answer
    // comes.
    delete owner; // the asker's window may be gone by then
    EXPECT_EQ(Http::keptForLateAnswer(), 1);
    // release sends the held answer now; the wait then lasts until the kept request has been
    // handed over and let go.
    ASSERT_TRUE(server.release(Answer::ok("paid")));
    ASSERT_TRUE(QTest::qWaitFor([] { return Http::keptForLateAnswer() == 0; }, 60000));
    ASSERT_EQ(late.size(), 1);
    EXPECT_TRUE(late[0].ok());
    EXPECT_EQ(Http::replyText(late[0]), std::optional<QString>("paid"));
    // There was one request in all, so the late answer came on the first and not on a resend.
    EXPECT_EQ(server.received.size(), 1) << "never sent again";
}

// The requests a client keeps for a late answer are its own: as it goes
// (with the program's application object), each ends, its connection
// closed, and no late answer is handed over afterwards.
TEST_F(HttpTest, AClientThatGoesEndsTheRequestsItKeptForALateAnswer)
{
    // Two held answers; each post times out after 300 ms while its request is kept for a late
    // answer.
    server.script({Answer::held(), Answer::held()});
    QList<Http::Reply> late;
    auto client = std::make_unique<Http::NetworkClient>();
    for (const char* body : {"a=1", "a=2"}) {
        const Http::Reply r = client->post(server.url(), body, 300, nullptr, [&late](const Http::Reply& reply) { late << reply; });
        EXPECT_EQ(r.outcome, Http::Reply::TimedOut);
    }
    // Both requests must be connected at the server before the client goes, so that their closing
    // can be seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldConnected() == 2; }, 60000));
    EXPECT_EQ(Http::keptForLateAnswer(), 2);
    // Destroying the client ends both kept requests at once and closes their connections, and no
    // late answer is handed over.
    client.reset();
    EXPECT_EQ(Http::keptForLateAnswer(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldConnected() == 0; }, 60000)) << "each connection closed";
    EXPECT_TRUE(late.isEmpty()) << "nothing handed over by a client gone";
}

TEST_F(HttpTest, AnEmptyBodyIsEmptyTextWithoutABox)
{
    // An empty body is a success with empty text, not a failure.
    server.script({Answer::ok("")});
    const Http::PostResult r = post("a=1");
    EXPECT_TRUE(r.reply.ok());
    EXPECT_EQ(r.value.toString(), QString());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(HttpTest, TheWindowsKeepPaintingDuringTheWaitAndALateReplyIsDropped)
{
    timeOutAfter(1500);
    // The first reply comes after 2500 ms, past the 1500 ms time-out; the second comes at once.
    server.script({Answer::ok("late", 2500), Answer::ok("second")});
    const EventsDuring during;
    const Http::PostResult first = post("a=1");
    EXPECT_EQ(first.reply.outcome, Http::Reply::TimedOut);
    EXPECT_EQ(during.ran(), EventsDuring::AllInOrder) << "events ran during the wait";
    // The first reply's time comes and goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.replied == 1; }, 10000));
    const Http::PostResult second = post("a=2");
    EXPECT_EQ(second.value.toString(), "second");
    EXPECT_EQ(server.received.size(), 2);
}

TEST_F(HttpTest, AWaitWhoseOwnerGoesEndsAbandonedWithoutABox)
{
    // The owner goes once the server holds the request, which it never answers.
    auto* owner = new QObject;
    // The handler schedules the owner's deletion while it holds the request, which it never
    // answers.
    server.next = [owner](const ScriptedHttpServer::Request&) {
        owner->deleteLater();
        return Answer::silence();
    };
    const Http::PostResult r = Http::HttpPost(server.url(), "a=1", 1, owner);
    // With the owner gone the wait ends as abandoned, and no box is shown.
    EXPECT_TRUE(r.abandoned());
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(server.received.size(), 1);
}

TEST_F(HttpTest, AReplyBeyondTheLimitIsAFailure)
{
    // Exactly MaxReplyBytes bytes; the first answer adds one byte more, which goes over the limit.
    const QByteArray within(Http::MaxReplyBytes, 'a');
    server.script({Answer::ok(within + "b"), Answer::ok(within)});
    // Mode 2 returns bytes, so the answer within the limit can be checked by its size.
    const Http::PostResult over = post("a=1", 2);
    EXPECT_EQ(over.reply.outcome, Http::Reply::Failed);
    EXPECT_EQ(over.value.toString(), QString());
    // The answer over the limit fails with a single box naming the limit.
    EXPECT_EQ(boxes.texts(), QStringList({"服务器的答复超过4 MB，已停止接收"}));
    boxes.clear();
    EXPECT_EQ(post("a=2", 2).value.toByteArray().size(), Http::MaxReplyBytes) << "up to the limit it is read whole";
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(HttpTest, AReplyIsReadExactlyInTheCharsetItDeclaresOrIsUndecodable)
{
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray contentType;
        int mode;
        std::optional<QString> text; // nothing: undecodable
    };
    // The e-invoice service's answer to an invoice it issued, sent in UTF-16
    // little-endian without a mark.
    const QString issued = QString::fromUtf8(WebReplies::eInvoiceIssued(QStringLiteral("<FP_DM>1</FP_DM><FP_HM>2</FP_HM>")));
    QStringEncoder littleEndian(QStringConverter::Utf16LE);
    const QByteArray issuedLittleEndian = littleEndian.encode(issued);
    // Each case gives the body bytes, the Content-Type, the mode and the text expected, or nullopt
    // when the body must be reported undecodable.
    const QList<Case> cases = {
        {"UTF-8", QByteArray("{\"a\":\"\xE4\xB8\xAD\"}"), "application/json", 1, QStringLiteral("{\"a\":\"中\"}")},
        {"bytes FF FE in UTF-8", QByteArray("{\"jyddh\":\"\xFF\xFE\"}"), "application/json", 1, std::nullopt},
        {"a surrogate in UTF-8", QByteArray("\xED\xA0\x80"), "text/plain; charset=utf-8", 1, std::nullopt},
        {"an overlong form", QByteArray("\xC0\xAF"), "text/plain", 1, std::nullopt},
        {"cut short", QByteArray("\xE4\xB8"), "text/plain", 1, std::nullopt},
        {"GBK", QByteArray("A\xD6\xD0", 3), "text/plain; charset=GBK", 1, QStringLiteral("A中")},
        {"bytes GBK leaves undefined", QByteArray("0300\xFF\xFF" "1006"), "text/plain; charset=gbk", 1, std::nullopt},
        {"GBK through mode 3", QByteArray("0300\xFF\xFF" "1006"), "application/octet-stream", 3, std::nullopt},
        // Read in the charset the reply declares.
        {"declared UTF-8", QByteArray("\xC3\xA9" "7"), "application/json;charset=UTF-8", 1, QStringLiteral("é7")},
        {"declared Latin-1", QByteArray("\xC3\xA9" "7"), "text/plain; charset=iso-8859-1", 1, QStringLiteral("Ã©7")},
        {"Latin-1 by another name", QByteArray("\xE9" "7"), "text/plain; charset=latin1", 1, QStringLiteral("é7")},
        {"Latin-1 declared UTF-8", QByteArray("\xE9" "7"), "text/plain; charset=utf-8", 1, std::nullopt},
        {"GBK with blanks about the =", QByteArray("A\xD6\xD0", 3), "text/plain; charset = gbk", 1, QStringLiteral("A中")},
        {"GBK quoted", QByteArray("A\xD6\xD0", 3), "text/plain; charset=\"GBK\"", 1, QStringLiteral("A中")},
        {"x-gbk", QByteArray("A\xD6\xD0", 3), "text/plain; charset=x-gbk", 1, QStringLiteral("A中")},
        {"GB 2312 read as GBK", QByteArray("A\xD6\xD0", 3), "text/plain; charset=gb2312", 1, QStringLiteral("A中")},
        // UTF-16 declared without its order: a mark says which; without one
        // (and no party to say which reading is its reply), the one order
        // that gives whole characters, and both is unread.
        {"UTF-16 little-endian with its mark", QByteArray("\xFF\xFE" "A\0" "\x2D\x4E", 6), "text/plain; charset=utf-16", 1,
         QStringLiteral("A中")},
        {"UTF-16 big-endian with its mark", QByteArray("\xFE\xFF" "\0A" "\x4E\x2D", 6), "text/plain; charset=utf-16", 1,
         QStringLiteral("A中")},
        {"UTF-16 little-endian without a mark", QByteArray("\x10\x62" "\x9F\x52" "\r\0" "\n\0", 8),
         "text/plain; charset=utf-16", 1, std::nullopt},
        {"UTF-16 big-endian without a mark", QByteArray("\0A" "\x4E\x2D" "\0\n", 6), "text/plain; charset=utf-16", 1,
         std::nullopt},
        {"an issued e-invoice reply in UTF-16 little-endian without a mark", issuedLittleEndian,
         "text/xml; charset=utf-16", 1, std::nullopt},
        {"UTF-16 without a mark, whole characters in one order only", QByteArray("\xDC\x00" "\0\n", 4),
         "text/plain; charset=utf-16", 1, QStringLiteral("\u00DC\u0A00")},
        {"UTF-16 without a mark, the same text either way", QByteArray("\x4E\x4E" "\x00\x00", 4),
         "text/plain; charset=utf-16", 1, QStringLiteral("\u4E4E") + QChar(0)},
        {"UTF-16 cut short", QByteArray("\xFF\xFE" "A\0" "\x2D", 5), "text/plain; charset=utf-16", 1, std::nullopt},
        {"UTF-16 half a pair", QByteArray("\xFF\xFE" "\x00\xD8" "A\0", 6), "text/plain; charset=utf-16", 1, std::nullopt},
        {"UTF-16LE as declared", QByteArray("A\0" "\x2D\x4E", 4), "text/plain; charset=utf-16le", 1, QStringLiteral("A中")},
        {"UTF-16BE as declared", QByteArray("\0A" "\x4E\x2D", 4), "text/plain; charset=utf-16be", 1, QStringLiteral("A中")},
        {"UTF-16LE with a mark in the other order", QByteArray("\xFE\xFF" "A\0", 4), "text/plain; charset=utf-16le", 1,
         std::nullopt},
        {"UTF-16 a pair whole", QByteArray("\xD8\x40\xDC\x00", 4), "text/plain; charset=utf-16be", 1,
         QStringLiteral("\U00020000")},
        {"UTF-16 the first half of a pair last", QByteArray("\0A" "\xD8\x40", 4), "text/plain; charset=utf-16be", 1,
         std::nullopt},
        {"UTF-16 the second half of a pair alone", QByteArray("\xDC\x00" "\0A", 4), "text/plain; charset=utf-16be", 1,
         std::nullopt},
        {"one byte as UTF-16", QByteArray("A"), "text/plain; charset=utf-16", 1, std::nullopt},
        {"UTF-32LE", QByteArray("A\0\0\0" "\x00\x00\x02\x00", 8), "text/plain; charset=utf-32le", 1,
         QStringLiteral("A\U00020000")},
        {"UTF-32 without a mark, text big-endian only", QByteArray("\0\0\0A" "\0\0\x4E\x2D", 8), "text/plain; charset=utf-32", 1,
         QStringLiteral("A中")},
        {"UTF-32 with a little-endian mark", QByteArray("\xFF\xFE\0\0" "A\0\0\0", 8), "text/plain; charset=utf-32", 1,
         QStringLiteral("A")},
        {"UTF-32 a unit beyond U+10FFFF", QByteArray("A\0\0\0" "1\0\0\0" "\x41\x00\x01\x04", 12),
         "text/plain; charset=utf-32le", 1, std::nullopt},
        {"UTF-32 a unit just beyond U+10FFFF", QByteArray("\0\x11\0\0", 4), "text/plain; charset=utf-32be", 1, std::nullopt},
        {"UTF-32 a half of a pair", QByteArray("\x00\xD8\x00\x00", 4), "text/plain; charset=utf-32le", 1, std::nullopt},
        {"one byte as UTF-32", QByteArray("A"), "text/plain; charset=utf-32", 1, std::nullopt},
        {"two bytes as UTF-32", QByteArray("\0A", 2), "text/plain; charset=utf-32be", 1, std::nullopt},
        {"three bytes as UTF-32", QByteArray("A\0\0", 3), "text/plain; charset=utf-32le", 1, std::nullopt},
        {"UTF-32 a unit and a part", QByteArray("A\0\0\0" "B", 5), "text/plain; charset=utf-32le", 1, std::nullopt},
        {"GB 18030 four bytes", QByteArray("A\x95\x32\x82\x36", 5), "text/plain; charset=gb18030", 1,
         QStringLiteral("A\U00020000")},
        {"GB 18030 four bytes declared GBK", QByteArray("A\x95\x32\x82\x36", 5), "text/plain; charset=gbk", 1, std::nullopt},
        {"GB 18030 cut short", QByteArray("A\x95\x32\x82", 4), "text/plain; charset=gb18030", 1, std::nullopt},
        {"GB 18030 user-defined area", QByteArray("A\xAA\xA1", 3), "text/plain; charset=gb18030", 1, std::nullopt},
        {"a charset Qt does not know", QByteArray("A"), "text/plain; charset=x-unknown-9", 1, std::nullopt},
        {"the machine's own", QByteArray("A"), "text/plain; charset=locale", 1, std::nullopt},
    };
    // One scripted answer per case; the reply itself succeeds even when its text cannot be
    // decoded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer a = Answer::ok(c.body);
        a.contentType = c.contentType;
        server.script({a});
        const Http::PostResult r = post("x", c.mode);
        EXPECT_TRUE(r.reply.ok());
        // undecodable is set exactly when no text is expected, and the value is then an empty
        // string.
        EXPECT_EQ(r.undecodable, !c.text);
        EXPECT_EQ(r.value.toString(), c.text.value_or(QString()));
    }
    EXPECT_TRUE(boxes.boxes.isEmpty()) << "a reply came: nothing failed to say";
}

// An unmarked UTF-16 or UTF-32 body is read in the one order in which it is
// the party's reply, whatever characters either reading holds; both or
// neither is unread.
TEST(HttpText, AnUnmarkedBodyIsReadInTheOrderInWhichItIsThePartysReply)
{
    // These predicates tell replyText which reading is the caller's reply: one wants a leading
    // brace, one accepts every text and one accepts none.
    const Http::IsReply startsWithBrace = [](const QString& t) { return t.startsWith(QLatin1Char('{')); };
    const Http::IsReply any = [](const QString&) { return true; };
    const Http::IsReply none = [](const QString&) { return false; };
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray charset;
        Http::IsReply isReply;
        std::optional<QString> text;
    };
    const QList<Case> cases = {
        {"little-endian", QByteArray("{\0" "1\0" "}\0", 6), "utf-16", startsWithBrace, QStringLiteral("{1}")},
        {"big-endian", QByteArray("\0{" "\0" "1" "\0}", 6), "utf-16", startsWithBrace, QStringLiteral("{1}")},
        {"a control in it", QByteArray("{\0" "\x1A\0" "}\0", 6), "utf-16", startsWithBrace,
         QStringLiteral("{\u001A}")},
        {"a noncharacter in it", QByteArray("\0{" "\xFD\xD0" "\0}", 6), "utf-16", startsWithBrace,
         QStringLiteral("{\uFDD0}")},
        {"a private-use character in it", QByteArray("{\0" "\x00\xE0" "}\0", 6), "utf-16", startsWithBrace,
         QStringLiteral("{\uE000}")},
        {"an unassigned character in it", QByteArray("\0{" "\x03\x78" "\0}", 6), "utf-16", startsWithBrace,
         QStringLiteral("{\u0378}")},
        {"its reply in both orders", QByteArray("{\0" "}\0", 4), "utf-16", any, std::nullopt},
        {"its reply in neither order", QByteArray("{\0" "}\0", 4), "utf-16", none, std::nullopt},
        {"its reply only in the order that is no UTF-16", QByteArray("\0{" "\xDC\x00", 4), "utf-16", startsWithBrace,
         std::nullopt},
        {"UTF-32 big-endian", QByteArray("\0\0\0{" "\0\0\0}", 8), "utf-32", startsWithBrace, QStringLiteral("{}")},
        // A marked or named order is read as it says, reply or not.
        {"a mark", QByteArray("\xFF\xFE" "}\0", 4), "utf-16", startsWithBrace, QStringLiteral("}")},
        {"a named order", QByteArray("}\0", 2), "utf-16le", none, QStringLiteral("}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is built by hand, with no server, so that only replyText's choice of byte
        // order is tested.
        Http::Reply reply;
        reply.outcome = Http::Reply::Ok;
        reply.body = c.body;
        reply.charset = c.charset;
        EXPECT_EQ(Http::replyText(reply, c.isReply), c.text);
    }
}

TEST(HttpTimeout, ASettingWithADefault)
{
    // An empty or non-numeric setting falls back to 20000 ms, and a number is taken as given.
    Settings::put("Tolvane", "WebServiceTimeoutMs", "");
    EXPECT_EQ(Http::timeoutMs(), 20000);
    Settings::put("Tolvane", "WebServiceTimeoutMs", "abc");
    EXPECT_EQ(Http::timeoutMs(), 20000);
    Settings::put("Tolvane", "WebServiceTimeoutMs", "5000");
    EXPECT_EQ(Http::timeoutMs(), 5000);
    // Cleared again so that later tests read the default.
    Settings::put("Tolvane", "WebServiceTimeoutMs", "");
}

TEST(HttpText, BytesToStringPairsGbkBytes)
{
    // Each pair of GBK bytes becomes one character, while the ASCII bytes around them stay single.
    EXPECT_EQ(Http::BytesToString(QByteArray("\x41\xD6\xD0\x42", 4)), QStringLiteral("A中B"));
    EXPECT_EQ(Http::BytesToString(QByteArray()), QString());
    // A lead byte at the end without its second byte makes the whole result nullopt.
    EXPECT_EQ(Http::BytesToString(QByteArray("\x41\xD6", 2)), std::nullopt) << "a lead byte alone at the end";
    // Bytes GBK does not define are refused, never a private-use character.
    EXPECT_EQ(Http::BytesToString(QByteArray("0300\xFF\xFF" "1006")), std::nullopt);
    EXPECT_EQ(Http::BytesToString(QByteArray("\xAA\xA1")), std::nullopt) << "a user-defined area";
    // A lone 0x80 byte is refused as well.
    EXPECT_EQ(Http::BytesToString(QByteArray("\x80")), std::nullopt);
}

TEST(HttpText, Base64Decode)
{
    struct Case {
        QString text;
        std::optional<QByteArray> bytes;
    };
    // Padding may be left off and whitespace anywhere is skipped; a single character, the
    // characters - and _, and data after the padding are refused.
    const QList<Case> cases = {
        {"QUJD", QByteArray("ABC")},
        {"QUJDRA==", QByteArray("ABCD")},
        {"QUJDRA", QByteArray("ABCD")},
        {"QUJDREU=", QByteArray("ABCDE")},
        {"", QByteArray()},
        {"QUJD\r\nREU=", QByteArray("ABCDE")},
        {"QU JD\nRE\tU=\r\n", QByteArray("ABCDE")},
        {"Q", std::nullopt},
        {"QUJD-REU", std::nullopt},
        {"QUJD_REU", std::nullopt},
        {"QUJDRA==QQ", std::nullopt},
        {"1tA=", QByteArray("\xD6\xD0", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Http::Base64Decode(c.text), c.bytes);
    }
}

TEST(HttpText, FormValuesKeepOrdinaryTextAndEncodeWhatWouldAddAField)
{
    struct Case {
        QString value;
        QByteArray sent;
    };
    // &, +, % and CR, LF and tab are percent-encoded here, while =, quotes, angle brackets and
    // Chinese text (as UTF-8 bytes) are sent unchanged.
    const QList<Case> cases = {
        {"120.00", "120.00"},
        {"停车收费", QStringLiteral("停车收费").toUtf8()},
        {"a&b=c", "a%26b=c"},
        {"1+1", "1%2B1"},
        {"100%", "100%25"},
        {"a\r\nb\tc", "a%0D%0Ab%09c"},
        {"<x y='1'/>", "<x y='1'/>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Http::formValue(c.value), c.sent) << c.value.toStdString();
}
