// The invoicing settings' rules on plain values.
#include <gtest/gtest.h>

#include "invoicing/InvoicingRules.h"

using namespace Invoicing;

namespace {

// The argument order differs from MappingRow's: account comes last here but is placed second in
// the aggregate, after the item.
MappingRow row(const QString& item, const QString& skdh, const QString& skxm, const QString& rate, qint64 id = 0,
               const QString& account = {})
{
    return {item, account, skdh, skxm, rate, id};
}

} // namespace

TEST(InvoicingRules, RateIsReadExactlyOrRefused)
{
    // 0.1234567 gives 123457 millionths, not 123456, so extra digits are rounded rather than cut.
    // Blanks around the text are trimmed, a point may stand at either end, and a lone point, a
    // sign, an exponent or a comma is refused.
    const struct {
        const char* text;
        std::optional<qint64> units; // millionths
    } cases[] = {
        {"6", 6'000'000}, {"6.5", 6'500'000}, {" 13 ", 13'000'000}, {"0.35", 350'000}, {"6.", 6'000'000},
        {".5", 500'000},  {"0.1234567", 123'457}, {".", std::nullopt}, {"", std::nullopt}, {"6.5.1", std::nullopt},
        {"abc", std::nullopt}, {"-6", std::nullopt}, {"1e2", std::nullopt}, {"6,5", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Decimal> r = parseRate(QString::fromUtf8(c.text));
        // ASSERT ends the case on a mismatch, so *c.units is read only when both sides hold a
        // value.
        ASSERT_EQ(r.has_value(), c.units.has_value()) << c.text;
        if (r) {
            EXPECT_EQ(r->units(), *c.units) << c.text;
        }
    }
}

TEST(InvoicingRules, SavePlanWritesCompleteRowsAndStopsAtTheFirstBadOne)
{
    // A row with an ID becomes an update by that ID, and one with ID 0 an insert. One incomplete
    // row leaves the plan with no writes at all. Completeness is checked before the rate, so in
    // the last case row 1's missing name is reported and row 2 is never reached.
    const struct {
        const char* name;
        QList<MappingRow> rows;
        QString refusal;
        QList<MappingWrite> writes;
    } cases[] = {
        {"complete rows: update by ID, insert without",
         {row("0501", "304", "停车服务费", "6", 7, "222101"), row("0502", "305", "临停", "6.5")},
         {},
         {{7, "0501", "222101", "304", "停车服务费", Decimal::fromInt(6)},
          {0, "0502", "", "305", "临停", Decimal::fromUnits(6'500'000)}}},
        {"rows without any tax cell are skipped, with or without ID",
         {row("0101", "", "", "", 3, "222101"), row("0501", "304", "停车", "9")},
         {},
         {{0, "0501", "", "304", "停车", Decimal::fromInt(9)}}},
        {"an incomplete row stops the whole save, complete rows included",
         {row("0101", "301", "物业", "6"), row("0501", "304", "停车", "6"), row("0502", "305", "临停", "")},
         "第3行，数据不完整，请核对",
         {}},
        {"a rate without a code is incomplete too",
         {row("0101", "", "", "6")},
         "第1行，数据不完整，请核对",
         {}},
        {"a point alone is no rate", {row("0101", "301", "物业", "6"), row("0501", "304", "停车", ".")}, "第2行，税率必须是数字，请核对", {}},
        {"the first faulty row is named", {row("0101", "301", "", "x"), row("0501", "304", "停车", ".")}, "第1行，数据不完整，请核对", {}},
    };
    for (const auto& c : cases) {
        const MappingPlan plan = planSave(c.rows);
        EXPECT_EQ(plan.refusal, c.refusal) << c.name;
        EXPECT_EQ(plan.writes, c.writes) << c.name;
    }
}

TEST(InvoicingRules, ApplyCopiesTheStoredRowsOnly)
{
    // The middle row has no ID (it was never stored), so it is not copied. Every write carries ID
    // 0 because the target offices receive fresh inserts.
    const MappingPlan plan = planApply({row("0101", "301", "物业", "6", 4, "222101"), row("0501", "304", "改了未存", "6"),
                                        row("0502", "305", "临停", "6.5", 9)});
    EXPECT_TRUE(plan.refusal.isEmpty());
    const QList<MappingWrite> want = {{0, "0101", "222101", "301", "物业", Decimal::fromInt(6)},
                                      {0, "0502", "", "305", "临停", Decimal::fromUnits(6'500'000)}};
    EXPECT_EQ(plan.writes, want);
    // A row with no tax cells yields no write.
    EXPECT_TRUE(planApply({row("0101", "", "", "")}).writes.isEmpty());
}

TEST(InvoicingRules, NumberingRefusals)
{
    // A null QVariant stands for "nothing stored yet".
    const QVariant null;
    // Other offices' prefixes are trimmed before comparing (" 888 "). The minimum start applies
    // only when the stored prefix equals the new one and a stored start exists. The prefix must be
    // one to three digits not led by 0, and the start a positive number of limited length (ten
    // digits are refused).
    const struct {
        const char* prefix;
        const char* start;
        QStringList others;
        QVariant storedPrefix;
        QVariant storedStart;
        const char* refusal;
    } cases[] = {
        {"", "1", {}, null, null, "编号字和起始编号不能为空"},
        {"888", "", {}, null, null, "编号字和起始编号不能为空"},
        {"888", "1", {"888"}, null, null, "[888]已经被其他项目使用，请设置另外的编号字"},
        {"888", "1", {"777", " 888 "}, null, null, "[888]已经被其他项目使用，请设置另外的编号字"},
        {"888", "56", {}, "888", 57, "起始编号必须大于等于57"},
        {"888", "57", {}, "888", 57, ""},
        {"888", "58", {}, "888", 57, ""},
        {"889", "1", {"888"}, "888", 57, ""},
        {"888", "1", {}, "888", null, ""},
        {"888", "1", {}, null, 57, ""},
        {"0", "1", {}, null, null, "编号字必须是不以0开头的3位以内数字，起始编号必须是正整数"},
        {"88a", "1", {}, null, null, "编号字必须是不以0开头的3位以内数字，起始编号必须是正整数"},
        {"8888", "1", {}, null, null, "编号字必须是不以0开头的3位以内数字，起始编号必须是正整数"},
        {"888", "0", {}, null, null, "编号字必须是不以0开头的3位以内数字，起始编号必须是正整数"},
        {"888", "1234567890", {}, null, null, "编号字必须是不以0开头的3位以内数字，起始编号必须是正整数"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkNumbering(QString::fromUtf8(c.prefix), QString::fromUtf8(c.start), c.others, c.storedPrefix,
                                 c.storedStart),
                  QString::fromUtf8(c.refusal))
            << c.prefix << " " << c.start;
}

TEST(InvoicingRules, NumberingExplanation)
{
    // The start is padded with zeros to eight digits and appended to the prefix: 888 and 57 give
    // 888 followed by 00000057.
    EXPECT_EQ(numberingExplanation("888", "57"), "【说明】导出文件的编号将从88800000057开始");
    EXPECT_EQ(numberingExplanation("888", "1"), "【说明】导出文件的编号将从88800000001开始");
    // A nine-digit start is not cut, and an empty prefix still pads; an empty start adds nothing
    // to the prefix, not even zeros.
    EXPECT_EQ(numberingExplanation("1", "123456789"), "【说明】导出文件的编号将从1123456789开始");
    EXPECT_EQ(numberingExplanation("", "57"), "【说明】导出文件的编号将从00000057开始");
    EXPECT_EQ(numberingExplanation("888", ""), "【说明】导出文件的编号将从888开始");
}

TEST(InvoicingRules, KeyFilters)
{
    // numbering boxes: 0 refused at the first place only
    EXPECT_EQ(numberingKey('0', 0), 0);
    EXPECT_EQ(numberingKey('0', 1), '0');
    EXPECT_EQ(numberingKey('1', 0), '1');
    EXPECT_EQ(numberingKey(8, 0), 8);
    EXPECT_EQ(numberingKey('a', 1), 0);
    EXPECT_EQ(numberingKey('.', 1), 0);
    // code cell
    EXPECT_EQ(codeCellKey('7'), '7');
    EXPECT_EQ(codeCellKey(8), 8);
    EXPECT_EQ(codeCellKey('x'), 0);
    EXPECT_EQ(codeCellKey('.'), 0);
    // rate cell: one point
    EXPECT_EQ(rateCellKey('.', "6"), '.');
    EXPECT_EQ(rateCellKey('.', "6.5"), 0);
    EXPECT_EQ(rateCellKey('5', "6."), '5');
    EXPECT_EQ(rateCellKey('a', "6"), 0);
    EXPECT_EQ(rateCellKey('-', ""), 0);
}

TEST(InvoicingRules, AccountTreeSurvivesOrphansAndLoops)
{
    const QList<Account> accounts = {
        {"2221", "应交税费", ""},        // 0 top
        {"6001", "收入", ""},            // 1 top
        {"222101", "销项税额", "2221"},  // 2 under 0
        {"600102", "停车收入", "6001 "}, // 3 under 1 (a trailing blank does not count)
        {"7001", "孤儿", "7000"},        // 4 parent missing: top
        {"8001", "甲", "8002"},          // 5 loop with 6: the first of the loop goes to the top
        {"8002", "乙", "8001"},          // 6 under 5
        {"9001", "自己", "9001"},        // 7 its own parent: top
        {"60010201", "月租", "600102"},  // 8 under 3
        {"8003", "丙", "8002"},          // 9 under 6
    };
    // Parents are indices into the list, -1 meaning top. Trimmed codes match ("6001 "); a missing
    // parent or self-reference sends a row to the top. In the 8001/8002 loop the earlier row goes
    // to the top, so 6 hangs under 5 and 9 under 6.
    const QList<int> want = {-1, -1, 0, 1, -1, -1, 5, -1, 3, 6};
    EXPECT_EQ(accountParents(accounts), want);
    EXPECT_EQ(accountText(accounts[2]), "222101 销项税额");
    EXPECT_TRUE(accountParents({}).isEmpty());
}
