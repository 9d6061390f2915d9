/*
 * Tests the approval module's pure rules without a database: choosing a path by percent, parsing
 * percents, building a route, checking a new path's range, planning a re-price of ledger months,
 * and building the department tree. Each test runs a table of cases through one function, and
 * SCOPED_TRACE names the case that fails. The helper d parses a decimal literal and dereferences
 * the result, so it is only ever given text that parses.
 */
#include <gtest/gtest.h>

#include "discounts/ApprovalRules.h"

using namespace ApprovalRules;

namespace {

Decimal d(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

TEST(ApprovalPaths, ThePercentChoosesThePathLowerBoundExclusiveUpperInclusive)
{
    // The paths are listed out of code order, and the third path is negative so that a raise can
    // also find a path.
    const QList<PathRange> paths = {{"CQ-00000002", d("10"), d("100")}, {"CQ-00000001", d("0"), d("10")},
                                    {"CQ-00000003", d("-50"), d("-0.5")}};
    struct Case {
        const char* percent;
        const char* path; // nullptr: none
    } cases[] = {
        {"0", nullptr},          {"0.000001", "CQ-00000001"}, {"10", "CQ-00000001"}, {"10.000001", "CQ-00000002"},
        {"10.5", "CQ-00000002"}, {"100", "CQ-00000002"},      {"100.01", nullptr},   {"-0.5", "CQ-00000003"},
        {"-0.4", nullptr},       {"-50", nullptr},            {"-49.99", "CQ-00000003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        const std::optional<QString> p = ChoosePath(paths, d(c.percent));
        if (!c.path)
            EXPECT_FALSE(p.has_value());
        else {
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(p->toStdString(), c.path);
        }
    }
    // Overlapping ranges of older data: the lowest code, whatever the order read.
    const QList<PathRange> overlapping = {{"CQ-00000009", d("0"), d("50")}, {"CQ-00000004", d("20"), d("30")}};
    // 25 lies in both ranges and the lower code wins; 35 lies only in the wider one.
    EXPECT_EQ(ChoosePath(overlapping, d("25")), "CQ-00000004");
    EXPECT_EQ(ChoosePath(overlapping, d("35")), "CQ-00000009");
}

TEST(ApprovalPaths, PercentsAreSignedDecimalsOnly)
{
    // PercentValue trims surrounding spaces, accepts a leading minus and rounds to six places.
    EXPECT_EQ(PercentValue("16.6666666666667"), d("16.666667")); // held to six places
    EXPECT_EQ(PercentValue(" -20 "), d("-20"));
    // An exponent, a percent sign, a doubled or plus sign, two points, letters, a lone point and
    // empty text are all refused.
    for (const char* bad : {"", "1e1", "20%", "--1", "+5", "1.2.3", "abc", "."})
        EXPECT_FALSE(PercentValue(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(ApprovalPaths, TheRouteTakesTheHeadFirstThenTheStepsInOrder)
{
    // The steps are given out of order; Route sorts them by order.
    const QList<Step> steps = {{2, "D09", "P20"}, {1, "D01", "P10"}, {3, "D09", "P21"}};
    const auto text = [](const QList<Step>& route) {
        QStringList out;
        for (const Step& s : route)
            out << QString::number(s.order) + ":" + s.dept + "/" + s.post;
        return out;
    };
    EXPECT_EQ(text(Route(std::nullopt, steps)), (QStringList{"1:D01/P10", "2:D09/P20", "3:D09/P21"}));
    // The head step goes first and is renumbered 0 whatever order it was given (7 here).
    EXPECT_EQ(text(Route(Step{7, "D01", "P02"}, steps)), (QStringList{"0:D01/P02", "1:D01/P10", "2:D09/P20", "3:D09/P21"}));
    EXPECT_EQ(text(Route(Step{0, "D01", "P02"}, {})), QStringList{"0:D01/P02"});
    EXPECT_TRUE(Route(std::nullopt, {}).isEmpty());
    EXPECT_EQ(PathCode(1), "CQ-00000001");
    // Codes are padded to eight digits, and a longer number is kept whole rather than cut.
    EXPECT_EQ(PathCode(123456789), "CQ-123456789");
}

TEST(ApprovalPaths, RangesAreNumbersLowBelowHighAndApart)
{
    // Because bounds are lower-exclusive and upper-inclusive, 10..20 and 30..100 touch the
    // existing ranges without overlapping, while 9.99..20 and 10..20.01 each overlap one of them.
    const QList<PathRange> others = {{"CQ-1", d("0"), d("10")}, {"CQ-2", d("20"), d("30")}};
    struct Case {
        const char* above;
        const char* upTo;
        RangeCheck check;
    } cases[] = {
        {"10", "20", RangeCheck::Ok},     {"30", "100", RangeCheck::Ok},    {"-100", "0", RangeCheck::Ok},
        {"", "20", RangeCheck::NotNumbers}, {"a", "20", RangeCheck::NotNumbers}, {"10", "2O", RangeCheck::NotNumbers},
        {"20", "20", RangeCheck::LowerNotBelowUpper}, {"25", "20", RangeCheck::LowerNotBelowUpper},
        {"9.99", "20", RangeCheck::Overlaps}, {"10", "20.01", RangeCheck::Overlaps}, {"5", "6", RangeCheck::Overlaps},
        {"-1", "100", RangeCheck::Overlaps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.above) + ".." + c.upTo);
        EXPECT_EQ(CheckRange(QString::fromLatin1(c.above), QString::fromLatin1(c.upTo), others), c.check);
    }
    EXPECT_EQ(RangeMessage(RangeCheck::Overlaps), "调整幅度与其他审批路径的范围重叠，请修改");
}

TEST(ApprovalReprice, UnpaidMonthsTakeTheNewAmountPaidMonthsGetTheirDifference)
{
    struct Case {
        const char* name;
        QList<LedgerRow> rows;
        QList<qint64> reprice;
        QStringList differences; // "index:amount"
    } cases[] = {
        {"unpaid months", {{1, "202405", d("100"), false, false}, {2, "202406", d("100"), false, false}}, {1, 2}, {}},
        {"a paid month, then an unpaid one",
         {{1, "202405", d("100"), true, false}, {2, "202406", d("100"), false, false}}, {2}, {"0:-20"}},
        {"a paid month already at the new amount", {{1, "202405", d("80"), true, false}}, {}, {"0:0"}},
        {"a paid month billed more: the difference is an amount to collect", {{1, "202405", d("60.5"), true, false}}, {}, {"0:19.5"}},
        {"earlier difference rows count and are not re-priced",
         {{1, "202405", d("100"), true, false}, {5, "202405", d("-10"), true, true}, {6, "202405", d("-5"), false, true},
          {2, "202406", d("100"), false, false}, {7, "202406", d("3"), false, true}},
         {2}, {"0:-5"}},
        {"a pre-issued month keeps its ticket's amount and gets its difference",
         {{1, "202405", d("100"), false, false, true}, {2, "202406", d("100"), false, false}}, {2}, {"0:-20"}},
        {"nothing from the start month on", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Plan p = PlanReprice(c.rows, d("80"));
        EXPECT_EQ(p.reprice, c.reprice);
        QStringList diffs;
        for (const Difference& x : p.differences)
            diffs << QString::number(x.source) + ":" + x.amount.toPlain();
        EXPECT_EQ(diffs, c.differences);
    }
}

} // namespace

namespace {

TEST(ApprovalDepartments, TheTreeTakesEachDepartmentsLatestParent)
{
    const QList<Department> depts = {{"D01", "东区"}, {"D00", "总部"}, {"D02", "西区"}, {"D09", "财务部"}, {"D07", "甲"}, {"D08", "乙"},
                                     {"D05", "孤儿"}};
    const QList<Parenthood> rows = {
        {1, "D01", "D09", QDate(2019, 1, 1)}, // older: D01 was under finance
        {2, "D01", "D00", QDate(2021, 1, 1)}, // now under head office
        {3, "D02", "D00", QDate(2021, 1, 1)},
        {4, "D09", "", QDate(2020, 1, 1)},
        {5, "D07", "D08", QDate(2020, 1, 1)}, // a loop: D07 under D08 under D07
        {6, "D08", "D07", QDate(2020, 1, 1)},
        {7, "D05", "D99", QDate(2020, 1, 1)}, // a parent not in the list (closed)
        {8, "D02", "D09", QDate(2021, 1, 1)}, // a later row of the same day wins
    };
    QStringList shown;
    for (const DepartmentNode& n : DepartmentTree(depts, rows))
        shown << QString(n.depth * 2, ' ') + n.code + "<" + n.parentCode;
    // D07 and D08, which form a loop, and D05, whose parent is unknown, are all left out of the
    // tree.
    EXPECT_EQ(shown, (QStringList{"D00<", "  D01<D00", "D09<", "  D02<D09"}));
    // With no departments the tree is empty, even when parenthood rows exist.
    EXPECT_TRUE(DepartmentTree({}, rows).isEmpty());
}

} // namespace
