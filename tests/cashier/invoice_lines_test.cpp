/*
 * Tests for InvoiceLines and its helper functions. The first group adds and removes months, which
 * merge into lines by item and by the amount as shown with two places, and checks each line's
 * cells and the totals. The rest check precision, the line limit, rate lookup, condensing of the
 * month summary, and the split of an amount into shares. The helpers build MonthOnLine and
 * CurrentTax values with fixed codes, so each case states only what it varies.
 */
#include <gtest/gtest.h>

#include "cashier/InvoiceLines.h"

using namespace Cashier;

namespace {

// Every literal passed here is a well-formed number, so the parse result is used directly.
Decimal D(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

// The fourth field is always "600101", and the fee code defaults to "0501", so only a second item
// needs its own code.
MonthOnLine Month(const QString& item, const QString& month, const char* amount, const QString& code = "0501")
{
    return {item, month, D(amount), "600101", code};
}

// The account is fixed at "222101", and the two codes default to one fee, so cases vary only the
// rate.
CurrentTax Tax(const char* rate, const QString& skdh = "304", const QString& skxm = "停车服务费")
{
    return {D(rate), "222101", skdh, skxm};
}

// The cells of a line that the screen shows, joined by "|".
QString Cells(const InvoiceLine& l)
{
    return QStringList{l.项目, l.摘要, l.单位, QString::number(l.数量), l.单价Text(), l.金额Text(), l.税率Text(),
                       l.税额Text(), l.不含税单价Text(), l.不含税金额Text()}
        .join('|');
}

} // namespace

TEST(InvoiceLinesTest, MonthsOfOneItemAndAmountMergeAndSplitBack)
{
    InvoiceLines lines;
    lines.limit = 200;
    const CurrentTax t = Tax("0.06");
    struct Step {
        MonthOnLine month;
        bool add;
        int line;
        QString cells; // line 1 afterwards; empty when there is none
        QString total, net, tax;
    };
    const Step steps[] = {
        {Month("月租停车费", "202401", "150"), true, 1,
         "月租停车费|202401|月|1|150.00|150.00|0.06|8.49|141.509434|141.51", "150.00", "141.51", "8.49"},
        {Month("月租停车费", "202402", "150"), true, 1,
         "月租停车费|202401|月|2|150.00|300.00|0.06|16.98|141.509434|283.02", "300.00", "283.02", "16.98"},
        {Month("月租停车费", "202403", "150"), true, 1,
         "月租停车费|202401|月|3|150.00|450.00|0.06|25.47|141.509434|424.53", "450.00", "424.53", "25.47"},
        {Month("月租停车费", "202402", "150"), false, 1,
         "月租停车费|202401|月|2|150.00|300.00|0.06|16.98|141.509434|283.02", "300.00", "283.02", "16.98"},
        {Month("月租停车费", "202401", "150"), false, 1,
         "月租停车费|202401|月|1|150.00|150.00|0.06|8.49|141.509434|141.51", "150.00", "141.51", "8.49"},
        {Month("月租停车费", "202403", "150"), false, 0, "", "0", "0", "0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE((s.month.month + (s.add ? " add" : " remove")).toStdString());
        // r.line is the 1-based line the month went to, and 0 once the last month is removed and
        // no line remains.
        const InvoiceLines::Result r = lines.AdjustInvoiceLines(s.month, s.add, t);
        EXPECT_TRUE(r.accepted);
        EXPECT_EQ(r.line, s.line);
        EXPECT_EQ(lines.lines.isEmpty() ? QString() : Cells(lines.lines[0]), s.cells);
        const LineTotals totals = lines.totals();
        EXPECT_EQ(totals.合计, s.total);
        EXPECT_EQ(totals.合计收入, s.net);
        EXPECT_EQ(totals.合计税额, s.tax);
    }
}

// Each case starts from an empty InvoiceLines, so the lines come only from that case's months.
TEST(InvoiceLinesTest, NewLinesByItemAndAmount)
{
    struct Case {
        const char* name;
        QList<MonthOnLine> months;
        QStringList lines; // 项目|单价|数量
    };
    const Case cases[] = {
        {"a discount from the second month opens a second line",
         {Month("月租停车费", "202401", "300"), Month("月租停车费", "202402", "270")},
         {"月租停车费|300.00|1", "月租停车费|270.00|1"}},
        {"two items at one amount make two lines",
         {Month("月租停车费", "202401", "50"), Month("临时停车费", "202401", "50", "0502")},
         {"月租停车费|50.00|1", "临时停车费|50.00|1"}},
        {"the amount is compared as shown, with two places",
         {Month("月租停车费", "202401", "25.025"), Month("月租停车费", "202402", "25.03")},
         {"月租停车费|25.03|2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceLines lines;
        lines.limit = 200;
        for (const MonthOnLine& m : c.months)
            EXPECT_TRUE(lines.AdjustInvoiceLines(m, true, Tax("0.06")).accepted);
        QStringList got;
        for (const InvoiceLine& l : lines.lines)
            got << l.项目 + "|" + l.单价Text() + "|" + QString::number(l.数量);
        EXPECT_EQ(got, c.lines);
    }
}

// The net price keeps six places and the amounts two. Tax is the amount minus the rounded net, for
// example 300 − 265.49 = 34.51. For 25.025 the amount is first shown as 25.03, so the net price is
// 25.03/1.06 = 23.613208, not 25.025/1.06.
TEST(InvoiceLinesTest, PrecisionAndRates)
{
    struct Case {
        const char* amount;
        const char* rate;
        const char* netPrice;
        const char* net;
        const char* tax;
        const char* rateText;
    };
    const Case cases[] = {
        {"150", "0.06", "141.509434", "141.51", "8.49", "0.06"},
        {"300", "0.13", "265.486726", "265.49", "34.51", "0.13"},
        {"30", "0", "30.000000", "30.00", "0.00", "0"},
        {"25.025", "0.06", "23.613208", "23.61", "1.42", "0.06"},
        {"-50", "0.06", "-47.169811", "-47.17", "-2.83", "0.06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // No limit is set here; the test expects the default limit to admit a first line.
        InvoiceLines lines;
        lines.AdjustInvoiceLines(Month("月租停车费", "202401", c.amount), true, Tax(c.rate));
        ASSERT_EQ(lines.count(), 1);
        const InvoiceLine& l = lines.lines[0];
        EXPECT_EQ(l.不含税单价Text(), c.netPrice);
        EXPECT_EQ(l.不含税金额Text(), c.net);
        EXPECT_EQ(l.税额Text(), c.tax);
        EXPECT_EQ(l.税率Text(), c.rateText);
    }
}

TEST(InvoiceLinesTest, TheLineLimitRefusesANewLineOnly)
{
    InvoiceLines lines;
    lines.limit = 1;
    EXPECT_TRUE(lines.AdjustInvoiceLines(Month("月租停车费", "202401", "300"), true, Tax("0.06")).accepted);
    const InvoiceLines::Result refused = lines.AdjustInvoiceLines(Month("临时停车费", "202401", "50", "0502"), true, Tax("0.06"));
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.line, 0);
    EXPECT_EQ(lines.limitMessage(), "您所选发票只能输入1个收费项目");
    // A month of the line already there still merges.
    const InvoiceLines::Result merged = lines.AdjustInvoiceLines(Month("月租停车费", "202402", "300"), true, Tax("0.06"));
    EXPECT_TRUE(merged.accepted);
    EXPECT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.lines[0].数量, 2);
    EXPECT_EQ(lines.totals().合计, "600.00");
}

// The second month carries rate 0.13 but merges into a line that keeps 0.06, so the tax is 300 −
// 283.02 = 16.98. 确定对应Row compares amounts by value, so 150.000 finds row 1, while a different
// amount or item gives 0.
TEST(InvoiceLinesTest, AMergedLineKeepsItsRateAndFindsItsRowByValue)
{
    InvoiceLines lines;
    lines.limit = 10;
    lines.AdjustInvoiceLines(Month("月租停车费", "202401", "150"), true, Tax("0.06"));
    lines.AdjustInvoiceLines(Month("月租停车费", "202402", "150"), true, Tax("0.13"));
    EXPECT_EQ(lines.lines[0].税率Text(), "0.06");
    EXPECT_EQ(lines.lines[0].税额Text(), "16.98");
    EXPECT_EQ(lines.确定对应Row("月租停车费", D("150.000")), 1);
    EXPECT_EQ(lines.确定对应Row("月租停车费", D("150.01")), 0);
    EXPECT_EQ(lines.确定对应Row("临时停车费", D("150")), 0);
}

// The stored percentage is divided by 100, so 6 becomes 0.06 and 13.5 becomes 0.135. An empty
// rate, an unknown code, or a code with a trailing space each give a default CurrentTax.
TEST(InvoiceLinesTest, RateLookup)
{
    const QList<FeeItemTax> items = {
        {"0501", "月租停车费", "600101", "停车收费", D("6"), "222101", "304", "停车服务费"},
        {"0502", "临时停车费", "600102", "停车收费", D("13.5"), "222102", "305", "临停服务费"},
        {"0503", "非机动车停车费", "", "停车收费", Decimal(), "", "", ""},
    };
    struct Case {
        QString code;
        CurrentTax expected;
    };
    const Case cases[] = {
        {"0501", {D("0.06"), "222101", "304", "停车服务费"}},
        {"0502", {D("0.135"), "222102", "305", "临停服务费"}},
        {"0503", {}},
        // No entry: rate 0 and no codes, not those of the item before.
        {"0999", {}},
        {"0501 ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(查找当前税率(items, c.code), c.expected);
    }
}

// A run of consecutive months collapses only when that shortens the text, as "201901-07" does.
// Runs do not cross a year, so 201911–202004 gives two parts. Seven months with no runs come back
// cut to 40 characters, while the non-month text is returned whole. AnsiLength counts each Chinese
// character as two, so "月租A" is 5.
TEST(InvoiceLinesTest, CondensedSpecification)
{
    struct Case {
        QString summary;
        QString expected;
    };
    const Case cases[] = {
        {"201901,201902,201903,201904,201905", "201901,201902,201903,201904,201905"},
        {"201901,201902,201903,201904,201905,201906,201907", "201901-07"},
        {"201901,201902,201903,201904,201905,201906,201908", "201901-06,201908"},
        {"201901,201903,201904,201905,201906,201907,201909", "201901,201903-07,201909"},
        {"201911,201912,202001,202002,202003,202004", "201911-12,202001-04"},
        {"201901,201903,201905,201907,201909,201911,202001", "201901,201903,201905,201907,201909,20191"},
        {"月租停车费月租停车费月租停车费月租停车费月租停车费", "月租停车费月租停车费月租停车费月租停车费月租停车费"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        EXPECT_EQ(规格型号处理(c.summary), c.expected);
    }
    EXPECT_EQ(AnsiLength("201901,201902,201903,201904,201905"), 34);
    EXPECT_EQ(AnsiLength("月租A"), 5);
}

TEST(InvoiceLinesTest, SharesOfALineAmount)
{
    struct Case {
        const char* amount;
        int months;
        QString shares;
    };
    const Case cases[] = {
        {"100", 3, "33.33|33.33|33.34|"}, {"100", 2, "50|50.00|"},    {"0.01", 3, "0|0|0.01|"},
        {"-30", 2, "-15|-15.00|"},         {"300", 1, "300.00|"},       {"-100", 3, "-33.33|-33.33|-33.34|"},
        {"0.02", 3, "0.01|0.01|0.00|"},   {"100", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 / %2").arg(c.amount).arg(c.months).toStdString());
        EXPECT_EQ(税额分摊(D(c.amount), c.months), c.shares);
    }
}
