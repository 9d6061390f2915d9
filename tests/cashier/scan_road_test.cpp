// The QR payment's road without a window's screen: the payment record of
// the ticked months, and a paid scan found at listing resumed on the sheet.
#include <gtest/gtest.h>

#include <QWidget>

#include "cashier/CollectionSheet.h"
#include "cashier/QrPaymentPanel.h"
#include "cashier/RequestReconciliation.h"
#include "cashier/ScanRoad.h"
#include "cashier/WebServices.h"

using namespace Cashier;

namespace {

Decimal D(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

Receivable R(qint64 id, const QString& month, const QString& paid = {}, const QString& scanOrder = {})
{
    Receivable r{id, month, D("300"), paid, "0501", "月租停车费", "600101"};
    r.scanOrder = scanOrder;
    return r;
}

// 202404 paid; 202405 and 202406 due (ticked at listing), 202407 later
// (unticked); the scan orders of the unpaid months as given.
CollectionSheet Listed(const QString& may, const QString& june, const QString& july)
{
    CollectionSheet s;
    s.taxes = {{"0501", "月租停车费", "600101", "停车收费", D("6"), "222101", "304", "停车服务费"}};
    s.list({R(1, "202404", "2024/4/3")}, {R(2, "202405", {}, may), R(3, "202406", {}, june), R(4, "202407", {}, july)},
           202406);
    return s;
}

QString States(const CollectionSheet& s)
{
    QString out;
    for (const ReceivableRow& r : s.rows)
        out += r.state == RowState::Ticked ? 'v' : r.state == RowState::Unticked ? 'o' : r.state == RowState::Paid ? 'p' : 'x';
    return out;
}

struct Road {
    QWidget window;
    QrPaymentPanel* panel = new QrPaymentPanel(&window);
    RequestReconciliation requests{[] {}};
    ScanRoad road{&window, panel, requests, {}};
};

} // namespace

TEST(ScanRoadTest, ThePaymentRecordIsTheTickedMonthsAtTheirListedAmounts)
{
    CollectionSheet s = Listed({}, {}, {});
    s.toggle(3, false); // 202407 ticked as well
    ScanRoad::Screen screen;
    screen.office = "01";
    screen.djId = 7;
    screen.rows = s.rows;
    screen.rows[2].r.amount = D("250.50"); // 202406 listed at another amount
    const WebStore::QrRecord record = ScanRoad::recordOf(screen, WalletOf("支付宝"));
    EXPECT_EQ(record.officeCode, "01");
    EXPECT_EQ(record.djId, 7);
    EXPECT_EQ(record.wallet, "支付宝");
    EXPECT_EQ(record.months, QList<qint64>({2, 3, 4})) << "the paid month is not paid again";
    EXPECT_EQ(record.listed, (QHash<qint64, Decimal>{{2, D("300")}, {3, D("250.50")}, {4, D("300")}}));
    EXPECT_EQ(WebStore::listedTotal(record), D("850.50"));
}

TEST(ScanRoadTest, APaidScanFoundAtListingTicksItsMonthsAloneAndIsHeldUntilReleased)
{
    struct Case {
        const char* name;
        QString may, june, july; // the scan orders of the unpaid months
        QString order;           // the scan resumed; empty for none
        QString states;          // the sheet's ticks afterwards
        const char* total;       // what the ticked months bill
    };
    const QList<Case> cases = {
        {"no scan", {}, {}, {}, {}, "pvvo", "600"},
        {"the months ticked at listing", "J1", "J1", {}, "J1", "pvvo", "600"},
        {"one of them", {}, "J1", {}, "J1", "povo", "300"},
        {"a later month alone", {}, {}, "J1", "J1", "poov", "300"},
        {"two scans: the first month's", "J1", "J2", "J2", "J1", "pvoo", "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Road r;
        CollectionSheet s = Listed(c.may, c.june, c.july);
        EXPECT_EQ(r.road.resume(s), c.order);
        EXPECT_EQ(States(s), c.states);
        EXPECT_EQ(s.tickedTotal(), D(c.total));
        EXPECT_EQ(r.road.paid(), !c.order.isEmpty());
        EXPECT_EQ(r.road.order(), c.order);

        // Listed again while held, its months still waiting for their
        // collection: the payment held stays, the sheet as it is.
        CollectionSheet again = Listed(c.may, c.june, c.july.isEmpty() ? QString("J9") : c.july);
        const QString before = States(again);
        EXPECT_EQ(r.road.resume(again), c.order.isEmpty() ? QString("J9") : QString());
        if (!c.order.isEmpty()) {
            EXPECT_EQ(States(again), before);
        }
        EXPECT_EQ(r.road.order(), c.order.isEmpty() ? QString("J9") : c.order);

        // Released once: nothing held after.
        EXPECT_TRUE(r.road.release());
        EXPECT_FALSE(r.road.paid());
        EXPECT_TRUE(r.road.order().isEmpty());
        EXPECT_FALSE(r.road.release());
    }
}

// A payment held none of whose months waits any more for its collection on
// the sheet listed again (collected meanwhile, at another desk, or held by
// a request until its outcome is known) holds nothing more.
TEST(ScanRoadTest, APaymentHeldIsReleasedOnceNoneOfItsMonthsWaitsForItsCollection)
{
    struct Case {
        const char* name;
        Receivable may, june; // as listed again
        bool held;            // the payment is still held afterwards
    };
    Receivable heldMay = R(2, "202405", {}, "J1"), heldJune = R(3, "202406", {}, "J1");
    heldMay.heldBy = heldJune.heldBy = 41;
    const QList<Case> cases = {
        {"still waiting", R(2, "202405", {}, "J1"), R(3, "202406", {}, "J1"), true},
        {"collected", R(2, "202405", "2024/6/15"), R(3, "202406", "2024/6/15"), false},
        {"held by a request", heldMay, heldJune, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Road r;
        CollectionSheet s = Listed("J1", "J1", {});
        ASSERT_EQ(r.road.resume(s), "J1");
        CollectionSheet again;
        again.taxes = s.taxes;
        again.list({R(1, "202404", "2024/4/3")}, {c.may, c.june, R(4, "202407")}, 202406);
        EXPECT_EQ(r.road.resume(again), QString());
        EXPECT_EQ(r.road.paid(), c.held);
        EXPECT_EQ(r.road.order(), c.held ? QString("J1") : QString());
    }
}
