// A row this desk keeps in flight (carried while its send holds the
// operator's box, left unknown while its late answer is still heard here,
// matched by its window) has its wait renewed before that wait is over by
// the database's clock, every third of it: never a moment when another desk
// finds it left and settles it under the desk still carrying it.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "requests/ScanRequest.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

using OutsideRequests::Asked;
using OutsideRequests::Entry;
using OutsideRequests::Host;
using OutsideRequests::Said;

// A scan of one month whose carrier hands over nothing unless told; its
// send may hold the operator's box (inSend) for as long as the test likes.
class Kept : public OutsideRequests::Adaptor {
public:
    explicit Kept(qint64 month) : month_(month) {}
    OutsideRequests::Party party() const override { return OutsideRequests::Party::QrPayment; }
    OutsideRequests::Request request() const override { return ScanRequest({month_}, QStringLiteral("30.00")); }
    bool same(const Entry&) const override { return false; }
    int waitMs() const override { return waitFor; }
    QString waitText() const override { return QStringLiteral("正在等待扫码支付结果"); }
    OutsideRequests::Sending send(const OutsideRequests::Back& b) override
    {
        back = b;
        if (inSend) {
            inSend(b.requestId());
            b({true, "no", {}}); // the box answered: not paid
        }
        return {};
    }
    OutsideRequests::Reply read(const OutsideRequests::Delivery& d) override
    {
        if (d.bytes == "no")
            return {Said::NotMade, QStringLiteral("未支付")};
        return {Said::Nothing, QStringLiteral("答复无法识别")};
    }
    OutsideRequests::Apply apply() override { return {}; }
    int matchSeconds() const override { return 6; }

    int waitFor = 30;
    std::function<void(qint64 id)> inSend;
    std::optional<OutsideRequests::Back> back;

private:
    qint64 month_ = 0;
};

class WaitRenewalTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = "30.00"});
        window = std::make_unique<QWidget>();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        DbTest::TearDown();
    }
    // Waits, the event loop running, for the row's wait to be renewed; the
    // wait's end it replaced, and the new one (invalid when none came).
    struct Renewal {
        QDateTime before, after;
    };
    Renewal nextRenewal(qint64 id)
    {
        Renewal r{OutsideRequests::read(db(), id).dueAt, {}};
        QDeadlineTimer limit(30000);
        while (!limit.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const QDateTime now = OutsideRequests::read(db(), id).dueAt;
            if (now != r.before) {
                r.after = now;
                break;
            }
        }
        return r;
    }
    // Renewed `seconds` on from a moment before the wait it replaced was over.
    static void expectInTime(const Renewal& r, int seconds)
    {
        ASSERT_TRUE(r.after.isValid()) << "never renewed";
        EXPECT_LT(r.after.addSecs(-seconds), r.before)
            << "renewed only once its wait was over: " << r.before.toString(Qt::ISODate).toStdString() << " → "
            << r.after.toString(Qt::ISODate).toStdString();
    }

    qint64 may = 0;
    std::unique_ptr<QWidget> window;
};

TEST_F(WaitRenewalTest, ARowKeptInFlightIsRenewedBeforeItsWaitIsOver)
{
    enum class Row { Carried, Listened, Matched };
    const struct {
        const char* name;
        Row row;
    } cases[] = {
        {"carried, its send holding the operator's box", Row::Carried},
        {"left unknown, its late answer still heard here", Row::Listened},
        {"matched by its window", Row::Matched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        const auto a = std::make_shared<Kept>(may);
        if (c.row == Row::Carried) {
            a->waitFor = 6000;
            const int seconds = a->waitFor / 1000 + 1; // the wait the host writes on the row
            bool looked = false;
            a->inSend = [&](qint64 id) {
                looked = true;
                expectInTime(nextRenewal(id), seconds);
            };
            EXPECT_EQ(Host::run(db(), window.get(), a).end, Asked::End::Answered);
            EXPECT_TRUE(looked);
            a->back.reset(); // the carrier's hold on its reception, which holds the adaptor
            continue;
        }
        const Asked asked = Host::run(db(), window.get(), a);
        ASSERT_EQ(asked.end, Asked::End::Unknown);
        if (c.row == Row::Listened) {
            expectInTime(nextRenewal(asked.id), a->matchSeconds());
            a->back.reset();
            continue;
        }
        a->back.reset(); // heard no more: only its match keeps it here
        const OutsideRequests::Matched matching =
            Host::match(db(), window.get(), a, OutsideRequests::read(db(), asked.id), OutsideRequests::From::Operator);
        ASSERT_TRUE(matching);
        expectInTime(nextRenewal(asked.id), a->matchSeconds());
        matching.leaveUnknown();
    }
}

} // namespace
