#include <gtest/gtest.h>

#include "cashier/CollectionSheet.h"

using namespace Cashier;

namespace {

Decimal D(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

Receivable R(qint64 id, const QString& month, const char* amount, const QString& paid = {}, const QString& code = "0501")
{
    const QString item = code == "0502" ? "临时停车费" : "月租停车费";
    return {id, month, D(amount), paid, code, item, "600101"};
}

QString States(const CollectionSheet& s)
{
    QString out;
    for (const ReceivableRow& r : s.rows) {
        switch (r.state) {
        case RowState::None: out += 'x'; break;
        case RowState::Unticked: out += 'o'; break;
        case RowState::Ticked: out += 'v'; break;
        case RowState::Paid: out += 'p'; break;
        case RowState::Held: out += 'h'; break;
        }
    }
    return out;
}

QStringList Months(const CollectionSheet& s)
{
    QStringList out;
    for (const ReceivableRow& r : s.rows)
        out << r.r.month;
    return out;
}

CollectionSheet Sheet(int limit = 200)
{
    CollectionSheet s;
    s.lines.limit = limit;
    s.taxes = {{"0501", "月租停车费", "600101", "停车收费", D("6"), "222101", "304", "停车服务费"},
               {"0502", "临时停车费", "600102", "停车收费", Decimal(), "", "", ""}};
    return s;
}

} // namespace

TEST(CollectionSheetTest, ListingStatesTicksAndTotals)
{
    struct Case {
        const char* name;
        QList<Receivable> latestPaid;
        QList<Receivable> open;
        QString months;
        QString states;
        QString total;
        QString paidThrough;
        QString summary; // 摘要 of line 1
    };
    const Case cases[] = {
        {"never paid: only the open months; the label is empty",
         {},
         {R(1, "202405", "300"), R(2, "202406", "300"), R(3, "202407", "300")},
         "202405,202406,202407", "vvo", "600.00", "", "202405,202406"},
        {"paid through a later month: that month first, then the open months without it",
         {R(9, "202408", "300", "2024/6/1")},
         {R(1, "202405", "300"), R(9, "202408", "300", "2024/6/1"), R(10, "202409", "300")},
         "202408,202405,202409", "pvo", "300.00", "停车费已缴纳到 2024-08", "202405"},
        {"the latest paid month with one item open: listed once and ticked",
         {R(5, "202406", "350", "2024/6/3"), R(6, "202406", "50", {}, "0502")},
         {R(6, "202406", "50", {}, "0502"), R(7, "202407", "350")},
         "202406,202406,202407", "pvo", "50.00", "停车费已缴纳到 2024-06", "202406"},
        {"this month is due, the next is not",
         {R(1, "202405", "300", "2024/5/2")},
         {R(1, "202405", "300", "2024/5/2"), R(2, "202406", "300"), R(3, "202407", "300")},
         "202405,202406,202407", "pvo", "300.00", "停车费已缴纳到 2024-05", "202406"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionSheet s = Sheet();
        EXPECT_TRUE(s.list(c.latestPaid, c.open, 202406).isEmpty());
        EXPECT_EQ(Months(s).join(','), c.months);
        EXPECT_EQ(States(s), c.states);
        EXPECT_EQ(s.listingTotal().toString(2), c.total);
        EXPECT_EQ(s.paidThrough(), c.paidThrough);
        ASSERT_GE(s.lines.count(), 1);
        EXPECT_EQ(s.lines.lines[0].摘要, c.summary);
    }
}

TEST(CollectionSheetTest, TheLineLimitLeavesAMonthInNoStateAtListing)
{
    CollectionSheet s = Sheet(1);
    const QStringList refusals =
        s.list({}, {R(1, "202405", "300"), R(2, "202405", "50", {}, "0502"), R(3, "202406", "300")}, 202406);
    EXPECT_EQ(refusals, QStringList{"您所选发票只能输入1个收费项目"});
    EXPECT_EQ(States(s), "vxv");
    EXPECT_EQ(s.listingTotal().toString(2), "600.00");
    EXPECT_EQ(s.tickedTotal().toString(2), "600.00");
    // A month in no state stops no collection.
    EXPECT_EQ(CollectionSheet::StartRefusal(s.tickedTotal(), s.rows), "");
}

// A month held by an outside request is on no line and takes no tick,
// whatever its month or the period chosen.
TEST(CollectionSheetTest, AHeldMonthIsNeitherTickedNorTickable)
{
    CollectionSheet s = Sheet();
    Receivable may = R(2, "202405", "300");
    may.heldBy = 7;
    Receivable august = R(5, "202408", "300");
    august.heldBy = 8;
    s.list({}, {may, R(3, "202406", "300"), R(4, "202407", "300"), august}, 202406);
    EXPECT_EQ(States(s), "hvoh");
    EXPECT_EQ(s.listingTotal().toString(2), "300.00");
    ASSERT_EQ(s.lines.count(), 1);
    EXPECT_EQ(s.lines.lines[0].摘要, "202406");
    EXPECT_TRUE(s.toggle(0, false).isEmpty());
    EXPECT_TRUE(s.toggle(3, true).isEmpty());
    EXPECT_EQ(States(s), "hvoh");
    s.applyPeriod(202406, 202408);
    EXPECT_EQ(States(s), "hvvh");
    EXPECT_EQ(CollectionSheet::StartRefusal(s.tickedTotal(), s.rows), "");
}

TEST(CollectionSheetTest, TickingAndUntickingMonths)
{
    CollectionSheet s = Sheet();
    s.list({R(1, "202404", "300", "2024/4/1")},
           {R(1, "202404", "300", "2024/4/1"), R(2, "202405", "300"), R(3, "202406", "300"), R(4, "202407", "300"),
            R(5, "202408", "300")},
           202405);
    EXPECT_EQ(States(s), "pvooo");
    // A paid row does not change.
    EXPECT_TRUE(s.toggle(0, false).isEmpty());
    EXPECT_EQ(States(s), "pvooo");
    s.toggle(2, false);
    s.toggle(3, false);
    EXPECT_EQ(States(s), "pvvvo");
    ASSERT_EQ(s.lines.count(), 1);
    EXPECT_EQ(s.lines.lines[0].数量, 3);
    EXPECT_EQ(s.lines.lines[0].摘要, "202405,202406,202407");
    EXPECT_EQ(s.tickedTotal().toString(2), "900.00");
    s.toggle(2, false);
    EXPECT_EQ(s.lines.lines[0].摘要, "202405,202407");
    EXPECT_EQ(s.lines.lines[0].金额Text(), "600.00");
    EXPECT_EQ(CollectionSheet::StartRefusal(s.tickedTotal(), s.rows), "您遗漏202406这份账单，请核对！");
    s.toggle(1, false);
    s.toggle(3, false);
    EXPECT_EQ(States(s), "poooo");
    EXPECT_EQ(s.lines.count(), 0);
    EXPECT_EQ(s.lines.totals().合计, "0");
    EXPECT_EQ(CollectionSheet::StartRefusal(s.tickedTotal(), s.rows), "请选择要收费的记录");
}

TEST(CollectionSheetTest, TicksWithoutATicketLeaveTheLines)
{
    CollectionSheet s = Sheet();
    s.list({}, {R(1, "202405", "300"), R(2, "202406", "300"), R(3, "202407", "300")}, 202405);
    EXPECT_EQ(States(s), "voo");
    s.toggle(1, true);
    s.toggle(0, true);
    EXPECT_EQ(States(s), "ovo");
    EXPECT_EQ(s.lines.lines[0].数量, 1);
    EXPECT_EQ(s.tickedTotal().toString(2), "300.00");
    // A change of ticket type puts the ticked months on the lines again.
    EXPECT_TRUE(s.rebuildLines().isEmpty());
    EXPECT_EQ(s.lines.lines[0].摘要, "202406");
}

TEST(CollectionSheetTest, StartRefusals)
{
    struct Case {
        const char* name;
        QString states;
        QStringList amounts;
        QString refusal;
    };
    const Case cases[] = {
        {"nothing ticked", "ooo", {"300", "300", "300"}, "请选择要收费的记录"},
        {"amounts that cancel out", "vvo", {"300", "-300", "300"}, "请选择要收费的记录"},
        {"a difference row alone", "vo", {"-100", "300"}, CollectionSheet::NegativeTotal},
        {"differences above the month they go with", "vv", {"300", "-400"}, CollectionSheet::NegativeTotal},
        {"a difference row with the month it covers", "vv", {"300", "-100"}, ""},
        {"a gap: the topmost unticked month is named", "vovov", {"1", "1", "1", "1", "1"}, "您遗漏202402这份账单，请核对！"},
        {"paid rows and rows in no state do not stop it", "pxvvo", {"1", "1", "1", "1", "1"}, ""},
        {"unticked months after the last ticked one are fine", "vvoo", {"1", "1", "1", "1"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ReceivableRow> rows;
        Decimal total;
        for (int i = 0; i < c.states.size(); ++i) {
            ReceivableRow row;
            row.r = R(i + 1, QString::number(202401 + i), c.amounts[i].toUtf8().constData());
            const QChar st = c.states[i];
            row.state = st == 'v' ? RowState::Ticked : st == 'o' ? RowState::Unticked : st == 'p' ? RowState::Paid : RowState::None;
            if (row.state == RowState::Ticked)
                total += row.r.amount;
            rows << row;
        }
        EXPECT_EQ(CollectionSheet::StartRefusal(total, rows), c.refusal);
    }
}
