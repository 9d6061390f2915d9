// A row of a party this program does not know (another desk's newer
// version, a party not registered here) is listed as such and settled by
// nobody here; it never stops another party's listing or the search for an
// earlier request. A request is recorded only under its own adaptor's party.
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "requests/OutsideRequests.h"
#include "requests/RequestBook.h"
#include "requests/RequestHost.h"
#include "requests/ScanRequest.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"
#include "support/ScriptedMsgBox.h"
#include "support/Seed.h"

namespace {

using OutsideRequests::Asked;
using OutsideRequests::Entry;
using OutsideRequests::Host;
using OutsideRequests::Party;

// A scan of month 101 whose carrier sends nothing anywhere; `recordedAs`
// is the party its request says.
class Scan : public OutsideRequests::Adaptor {
public:
    Party party() const override { return Party::QrPayment; }
    OutsideRequests::Request request() const override
    {
        OutsideRequests::Request r = ScanRequest({101}, "350.00");
        r.party = recordedAs;
        return r;
    }
    bool same(const Entry& e) const override { return e.request.party == party(); }
    int waitMs() const override { return 30; }
    QString waitText() const override { return QStringLiteral("正在等待扫码支付结果"); }
    OutsideRequests::Sending send(const OutsideRequests::Back&) override
    {
        ++sent;
        return {};
    }
    OutsideRequests::Reply read(const OutsideRequests::Delivery&) override { return {}; }
    OutsideRequests::Apply apply() override { return {}; }

    Party recordedAs = Party::QrPayment;
    int sent = 0;
};

class UnknownPartyTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::Registration{.id = 7});
        Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = 350, .more = {{"ZJ_ID", 101}}});
        // Another desk's newer version asked a party this one does not know.
        exec("INSERT INTO 外部请求日志 (ID, 对方, 管理处代号, 付款人, 金额, 代码, 发送时间, 状态)"
             " VALUES (40, '新钱包', '01', '王强', 20, 'N-1', '2024-06-15 09:00:00', '未知')");
    }
    // A scan left unknown at this desk.
    qint64 scanLeftUnknown()
    {
        const OutsideRequests::Recorded rec =
            OutsideRequests::record(db(), ScanRequest({101}, "350.00"), QDateTime(QDate(2024, 6, 15), QTime(9, 30)));
        EXPECT_FALSE(rec.refused.has_value());
        OutsideRequests::endAlone(db(), rec.id,
                                  {OutsideRequests::Event::NoAnswer, QStringLiteral("未得到答复"), {}, "1001",
                                   QDateTime(QDate(2024, 6, 15), QTime(9, 31))});
        return rec.id;
    }
};

QList<qint64> ids(const QList<Entry>& entries)
{
    QList<qint64> out;
    for (const Entry& e : entries)
        out << e.id;
    return out;
}

} // namespace

// Listed in the book with what its row says of it, asked nothing, and a
// finding on it refused with why; every other party's listing, and the
// earlier request a scan asked again finds, go on as if it were not there.
TEST_F(UnknownPartyTest, ARowOfAnUnknownPartyIsListedAndStopsNothing)
{
    const qint64 scan = scanLeftUnknown();
    EXPECT_EQ(ids(OutsideRequests::pending(db(), "01")), (QList<qint64>{40, scan}));
    EXPECT_EQ(ids(OutsideRequests::pending(db(), "01", {Party::QrPayment})), QList<qint64>{scan});

    const QList<OutsideRequests::BookLine> book = OutsideRequests::book(db(), "01");
    ASSERT_EQ(book.size(), 2);
    const OutsideRequests::BookLine& unknown = book.at(0);
    EXPECT_EQ(unknown.entry.id, 40);
    EXPECT_EQ(unknown.entry.request.party, OutsideRequests::UnknownParty);
    EXPECT_EQ(OutsideRequests::bookCells(unknown).value(0), "新钱包");
    EXPECT_TRUE(unknown.question.offers.isEmpty()) << "settled by nobody here";
    EXPECT_TRUE(unknown.question.text.contains("新钱包")) << unknown.question.text.toStdString();
    EXPECT_TRUE(unknown.question.text.contains(OutsideRequests::unknownPartyTodo()));
    const OutsideRequests::Written refused = OutsideRequests::writeFinding(
        db(), unknown, OutsideRequests::Finding::NotMade, {}, "1001", QDateTime::currentDateTime());
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.text, OutsideRequests::unknownPartyTodo());
    EXPECT_EQ(OutsideRequests::read(db(), 40).state, OutsideRequests::State::Unknown);

    Scan again;
    const std::optional<Entry> earlier = Host::earlier(db(), again);
    ASSERT_TRUE(earlier.has_value());
    EXPECT_EQ(earlier->id, scan);
    // The run asks the scan's question, never the unknown party's row's.
    ScriptedMsgBox boxes;
    boxes.answer(MsgBox::Cancel); // 以后再处理
    QWidget window;
    const auto scanAgain = std::make_shared<Scan>();
    const Asked asked = Host::run(db(), &window, scanAgain);
    EXPECT_EQ(asked.end, Asked::End::PutOff);
    ASSERT_TRUE(asked.earlier.has_value());
    EXPECT_EQ(asked.earlier->id, scan);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.contains(OutsideRequests::describe(*earlier))) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(scanAgain->sent, 0);
    EXPECT_EQ(OutsideRequests::read(db(), 40).state, OutsideRequests::State::Unknown);
}

// A request its adaptor records under another party would be written,
// listed and settled as that party's: refused, nothing written or sent.
TEST_F(UnknownPartyTest, ARequestOfAnotherPartyThanItsAdaptorsIsRefused)
{
    for (const Party said : {Party::EInvoice, OutsideRequests::UnknownParty}) {
        SCOPED_TRACE(OutsideRequests::partyText(said).toStdString());
        const auto scan = std::make_shared<Scan>();
        scan->recordedAs = said;
        QWidget window;
        const Asked asked = Host::run(db(), &window, scan);
        EXPECT_EQ(asked.end, Asked::End::Refused);
        ASSERT_TRUE(asked.refused.has_value());
        EXPECT_FALSE(asked.refused->text.isEmpty());
        EXPECT_EQ(asked.id, 0);
        EXPECT_EQ(scan->sent, 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 1) << "only the other desk's row";
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 101), 0);
    }
}

// Carried again under a row of its own party, a request its adaptor records
// under another party is refused as a run of it is: the row stays as it
// was left, unknown and holding, and nothing is carried.
TEST_F(UnknownPartyTest, ARequestCarriedAgainUnderAnotherPartyThanItsAdaptorsIsRefused)
{
    QWidget window;
    const Asked left = Host::run(db(), &window, std::make_shared<Scan>());
    ASSERT_EQ(left.end, Asked::End::Unknown);
    const Entry before = OutsideRequests::read(db(), left.id);
    for (const Party said : {Party::EInvoice, OutsideRequests::UnknownParty}) {
        SCOPED_TRACE(OutsideRequests::partyText(said).toStdString());
        const auto scan = std::make_shared<Scan>();
        scan->recordedAs = said;
        ASSERT_TRUE(scan->same(before)) << "the row is its own party's, the same request";
        const Asked asked = Host::again(db(), &window, scan, left.id);
        EXPECT_EQ(asked.end, Asked::End::Refused);
        ASSERT_TRUE(asked.refused.has_value());
        EXPECT_EQ(asked.refused->text, "外部请求的对方与发送它的程序不符，本次未发送");
        EXPECT_EQ(scan->sent, 0);
        const Entry row = OutsideRequests::read(db(), left.id);
        EXPECT_EQ(row.state, OutsideRequests::State::Unknown);
        EXPECT_EQ(row.run, before.run);
        EXPECT_EQ(row.dueAt, before.dueAt) << "not taken in flight again";
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 2) << "the other desk's row and the one left";
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 101), left.id);
    }
}
