// The status report's rules on plain values: periods and layouts, the
// monthly sums, collection marks, payer-month counts and rates.
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "reports/CollectionStatus.h"
#include "support/QtPrint.h"

using namespace CollectionStatus;

namespace {

// Builds a ledger row from a month, an amount in fen and a receipt date; the date is null when the
// row is not collected.
LedgerRow row(const char* month, qint64 fen, const char* received = nullptr)
{
    return {QString::fromLatin1(month), Decimal::fromFen(fen), received ? QVariant(QString::fromLatin1(received)) : QVariant()};
}

// Looks a period up by its text. An unknown text records a failure and returns a default Period so
// the test goes on.
Period period(const QString& text)
{
    for (const Period& p : periods())
        if (p.text == text)
            return p;
    ADD_FAILURE() << "no period " << text.toStdString();
    return {};
}

} // namespace

TEST(ReportPeriod, SevenPeriodsWithTheirMonthsAndLayouts)
{
    struct Case {
        const char* text;
        int first, last;
        const char* firstMonth;
        const char* lastMonth;
    };
    const QList<Case> cases = {
        {"上半年", 1, 6, "202401", "202406"},   {"下半年", 7, 12, "202407", "202412"},
        {"全年", 1, 12, "202401", "202412"},    {"第一季度", 1, 3, "202401", "202403"},
        {"第二季度", 4, 6, "202404", "202406"}, {"第三季度", 7, 9, "202407", "202409"},
        {"第四季度", 10, 12, "202410", "202412"},
    };
    // periods() lists exactly these seven, in this order.
    ASSERT_EQ(periods().size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const Period& p = periods()[i];
        EXPECT_EQ(p.text, QString::fromUtf8(cases[i].text));
        EXPECT_EQ(p.firstMonth(), cases[i].first) << i;
        EXPECT_EQ(p.lastMonth(), cases[i].last) << i;
        EXPECT_EQ(firstMonthOf(2024, p), QString::fromLatin1(cases[i].firstMonth));
        EXPECT_EQ(lastMonthOf(2024, p), QString::fromLatin1(cases[i].lastMonth));
    }
    // The layout has six leading columns, then an amount and a 收款 column per month, then the two
    // totals. That gives 6 + 2 × 3 + 2 = 14 columns for a quarter and 6 + 24 + 2 = 32 for the
    // year.
    EXPECT_EQ(formatString(period("第三季度")),
              "<序  |<车库   |<车位号 |<车位使用人地址    |车位使用人|<车牌号  |>7月   |收款      |>8月   |收款      |>9月   "
              "|收款      |>合计应收|>合计已收");
    EXPECT_EQ(formatString(period("全年")),
              "<序  |<车库   |<车位号 |<车位使用人地址    |车位使用人|<车牌号  |>1月   |收款      |>2月   |收款      |>3月   "
              "|收款      |>4月   |收款      |>5月   |收款      |>6月   |收款      |>7月   |收款      |>8月   |收款      |>9月   "
              "|收款      |>10月  |收款      |>11月  |收款      |>12月  |收款      |>合计应收|>合计已收");
}

TEST(CollectionRate, PercentWithTwoDecimalsOrDashWithoutBase)
{
    // Cases run numerator, denominator, text. A zero denominator gives "-". Otherwise the percent
    // is rounded to two places, so 25000/55000 = 45.4545…% gives 45.45%, and it may exceed 100%.
    const QList<std::tuple<qint64, qint64, const char*>> cases = {
        {0, 0, "-"},          {100, 0, "-"},       {0, 100, "0.00%"},     {50, 100, "50.00%"},
        {25000, 55000, "45.45%"}, {2, 3, "66.67%"}, {100, 100, "100.00%"}, {120, 100, "120.00%"},
    };
    for (const auto& [num, den, text] : cases)
        EXPECT_EQ(rate(Decimal::fromFen(num), Decimal::fromFen(den)), QString::fromUtf8(text)) << num << "/" << den;
}

// A third quarter worked by hand: a fixed-space payer with a paid month, an
// unpaid month and a month half paid; a payer without a fixed space with
// two zero-amount rows in one month and a paid month; an owner paying one month.
TEST(StatusBuilder, HandWorkedQuarter)
{
    // With false, a paid month shows √ rather than a receipt date.
    Builder b(period("第三季度"), false);
    b.startPayer({"一号车库", "007", "1栋101", "陈明", "粤A1"});
    b.add(row("202407", 30000, "2024-07-05"));
    b.add(row("202408", 30000));
    b.add(row("202409", 10000));
    b.add(row("202409", 20000, "2024-09-03 10:00:00"));
    // noFixedSpace(8) shows as 非固定车位[8] in the space column.
    b.startPayer({"一号车库", noFixedSpace(8), "2栋", "林芳", "粤A2"});
    b.add(row("202407", 0));
    b.add(row("202407", 0));
    b.add(row("202408", 25000, "2024-08-01"));
    b.startPayer({"1", "001", "", "赵磊", "粤A3"});
    b.add(row("202409", 8000, "2024-09-09"));

    ASSERT_EQ(b.columns(), 14);
    ASSERT_EQ(b.payerRows(), 3);
    // The columns are the index, the five payer fields, an amount and mark per month, then the
    // receivable and collected totals. September holds 100.00 uncollected then 200.00 collected,
    // so it shows 300.00 with √(100.00). The totals are 900.00 due and 300 + 200 = 500.00
    // collected.
    EXPECT_EQ(b.payerRow(0).join('|').toStdString(), "1|一号车库|007|1栋101|陈明|粤A1|300.00|√|300.00||300.00|√(100.00)|900.00|500.00");
    // Two zero-amount July rows give 0.00 with no mark; a month with no rows leaves both of its
    // cells empty.
    EXPECT_EQ(b.payerRow(1).join('|').toStdString(), "2|一号车库|非固定车位[8]|2栋|林芳|粤A2|0.00||250.00|√|||250.00|250.00");
    EXPECT_EQ(b.payerRow(2).join('|').toStdString(), "3|1|001||赵磊|粤A3|||||80.00|√|80.00|80.00");

    const QList<QStringList> s = b.summaryRows();
    ASSERT_EQ(s.size(), 4);
    // Summary rows go on numbering after the payers. July is 300 + 0 due and 300 collected; August
    // is 300 + 250 due and 250 collected. September is 300 + 80 due and 200 + 80 collected, for
    // 1230.00 and 830.00 in all.
    EXPECT_EQ(s[0].join('|').toStdString(), "4|按金额统计：|||||300.00|300.00|550.00|250.00|380.00|280.00|1230.00|830.00");
    // Each rate is collected over due: 300/300, then 250/550 = 45.45%, 280/380 = 73.68% and
    // 830/1230 = 67.48%.
    EXPECT_EQ(s[1].join('|').toStdString(), "5|按金额统计收缴率：||||||100.00%||45.45%||73.68%||67.48%");
    // July's due count is 3 because payer 1's row and both of payer 2's zero rows meet a zero sum.
    // In September the 100.00 row counts, but the 200.00 row meets a sum of 100 and does not. Paid
    // counts are July 1, August 1 and September 2, giving 7 due and 4 paid.
    EXPECT_EQ(s[2].join('|').toStdString(), "6|按应缴户数统计：|||||3|1|2|1|2|2|7|4");
    // The rates are 1/3, 1/2, 2/2 and 4/7 as percentages.
    EXPECT_EQ(s[3].join('|').toStdString(), "7|按应缴户数统计收缴率：||||||33.33%||50.00%||100.00%||57.14%");
}

TEST(StatusBuilder, MarkOfAMonthFollowsItsRowsInOrder)
{
    struct Case {
        const char* name;
        QList<LedgerRow> rows;
        bool showDate;
        const char* mark;
    };
    // Column [7] is the first month's mark. An uncollected row before a collected one adds its
    // amount in parentheses, while one after it leaves √ alone. With showDate the mark is the date
    // part of the last collected row.
    const QList<Case> cases = {
        {"paid in full", {row("202401", 10000, "2024-01-05")}, false, "√"},
        {"paid, date shown", {row("202401", 10000, "2024-01-05T08:30:00.000")}, true, "2024-01-05"},
        {"unpaid", {row("202401", 10000)}, false, ""},
        {"uncollected first, then collected", {row("202401", 4000), row("202401", 6000, "2024-01-05")}, false, "√(40.00)"},
        {"collected first, then uncollected", {row("202401", 6000, "2024-01-05"), row("202401", 4000)}, false, "√"},
        {"two collected, last date shown",
         {row("202401", 2000, "2024-01-05"), row("202401", 4000, "2024-02-01")}, true, "2024-02-01"},
        {"zero amount collected", {row("202401", 0, "2024-01-05")}, false, "√"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Builder b(period("第一季度"), c.showDate);
        b.startPayer({});
        for (const LedgerRow& r : c.rows)
            b.add(r);
        EXPECT_EQ(b.payerRow(0)[7].toStdString(), c.mark);
    }
}

TEST(StatusBuilder, PayerMonthsCountWhileTheMonthIsStillZero)
{
    // Each row that meets a month whose sum is still zero counts a payer-month.
    Builder b(period("第一季度"), false);
    b.startPayer({});
    b.add(row("202401", 0));
    b.add(row("202401", 0, "2024-01-02"));
    b.add(row("202401", 500, "2024-01-02"));
    b.add(row("202401", 500));
    EXPECT_EQ(b.duePayerMonths(1), 3);
    EXPECT_EQ(b.paidPayerMonths(1), 2);
    EXPECT_EQ(b.receivable(1), Decimal::fromFen(1000));
    EXPECT_EQ(b.collected(1), Decimal::fromFen(500));
    EXPECT_EQ(b.duePayerMonths(0), 3);
    // Month 2 of the quarter got no rows, so its count is 0.
    EXPECT_EQ(b.duePayerMonths(2), 0);
}

TEST(StatusBuilder, EmptyPeriodGivesZeroSummaryRows)
{
    // With no payers, the summary rows start at number 1.
    Builder b(period("上半年"), false);
    const QList<QStringList> s = b.summaryRows();
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0][0], "1");
    // Month k's pair sits at columns 2k+4 and 2k+5, so the half year's totals fall at 18 and 19.
    // With nothing due, every rate is "-".
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(s[0][2 * k + 4], "0.00");
        EXPECT_EQ(s[0][2 * k + 5], "0.00");
        EXPECT_EQ(s[1][2 * k + 5], "-");
        EXPECT_EQ(s[2][2 * k + 4], "0");
        EXPECT_EQ(s[3][2 * k + 5], "-");
    }
    EXPECT_EQ(s[1][19], "-");
    EXPECT_EQ(s[3][19], "-");
}

TEST(StatusBuilder, MonthOutsideThePeriodOrNoPayerIsAnError)
{
    Builder b(period("第二季度"), false);
    // Adding before startPayer throws even for a month inside the period. After it, a month
    // outside the second quarter throws and June is accepted.
    EXPECT_THROW(b.add(row("202404", 100)), AppError);
    b.startPayer({});
    EXPECT_THROW(b.add(row("202403", 100)), AppError);
    EXPECT_NO_THROW(b.add(row("202406", 100)));
}
