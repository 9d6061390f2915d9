/*
 * Tests the planning side of copying one space's settings over a range of spaces. copyRange parses
 * and checks the typed start and end against the garage capacity, and copyCells turns the accepted
 * range into map cells with their numbers. copyPlan decides, per target, whether to insert or
 * update, which columns to write and which targets to skip. copyTargets reads the existing rows
 * and current periods from the database. All tests but the last run on literal values; the last
 * seeds a database through DbTest and Seed and reads the targets back.
 */
#include "common/Sql.h"
#include "facilities/Ownership.h"
#include "support/DbFixture.h"
#include "support/Seed.h"
#include "support/QtPrint.h"

namespace {

using namespace Ownership;

// The end is checked against the capacity before the start is looked at, so the "x" start still
// gets the capacity message. That message pads the capacity to three digits (10 gives "010", 1000
// stays "1000"). The start must be a number from 1 to 32767, and 32768 fails. An empty end, or an
// end below the start, is accepted with no error, and copyCells later turns it into no cells.
TEST(CopyRange, TheEndAgainstTheCapacityThenTheStart)
{
    struct Case {
        const char* start;
        const char* end;
        int capacity;
        // The expected CopyRange is start, end and error text. The text is empty when the range is
        // accepted, and start and end are zero when it is refused.
        CopyRange expected;
    };
    const QList<Case> cases{
        {"6", "8", 10, {6, 8, {}}},
        {"1", "10", 10, {1, 10, {}}},         // the last space
        {"1", "11", 10, {0, 0, "车位最大编号为：010"}},
        {"1", "51", 50, {0, 0, "车位最大编号为：050"}},
        {"1", "1001", 1000, {0, 0, "车位最大编号为：1000"}},
        {"x", "11", 10, {0, 0, "车位最大编号为：010"}}, // the end is checked first
        {"6", "", 10, {6, 0, {}}},            // an empty end: no cells
        {"9", "3", 10, {9, 3, {}}},           // end below start: no cells
        {" 2.5 ", "4", 10, {2, 4, {}}},       // halves to the even neighbour
        {"3.5", "4", 10, {4, 4, {}}},
        {"0", "4", 10, {0, 0, "起始车位非法"}},
        {"", "4", 10, {0, 0, "起始车位非法"}},
        {"5a", "4", 10, {0, 0, "起始车位非法"}},
        {"-1", "4", 10, {0, 0, "起始车位非法"}},
        {"32768", "4", 10, {0, 0, "起始车位非法"}},
        {"32767", "4", 10, {32767, 4, {}}},
    };
    // The start and end are streamed with each failure so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(copyRange(c.start, c.end, c.capacity), c.expected) << c.start << " " << c.end;
}

// Space n lands on cell n - 1. Its number comes from the entry at that index when the entry
// carries one, and otherwise the space number is padded to three digits.
TEST(CopyRange, CellsTakeTheSpaceArraysNumberElseThreeDigits)
{
    // The entries at indexes 0 and 2 are default-constructed, so cells 0 and 2 fall back to
    // padding. Entry 3 has an empty name but its number "A4" is still used.
    const QList<SpaceMap::Entry> entries{{}, {7, "2", "二号"}, {}, {9, "A4", ""}};
    EXPECT_EQ(copyCells(entries, {1, 6, {}}),
              (QList<CopyCell>{{0, "001"}, {1, "2"}, {2, "003"}, {3, "A4"}, {4, "005"}, {5, "006"}}));
    // A range whose end is below its start, here 4 to 3, yields no cells.
    EXPECT_EQ(copyCells(entries, {4, 3, {}}), QList<CopyCell>{});
    // With no entries at all, space 1000 still lands on cell 999, and padding leaves four digits
    // untouched.
    EXPECT_EQ(copyCells({}, {1000, 1000, {}}), (QList<CopyCell>{{999, "1000"}}));
}

// One step as text: number, insert or the updated ID, the columns, and the period.
QString summary(const CopyStep& s)
{
    QStringList names;
    for (const auto& column : s.space)
        names << column.first;
    // Column names are joined in the order the step holds them, so the expected strings below
    // check the column order as well as the column set.
    QString out = s.cell.number + (s.insertSpace ? QStringLiteral(" insert ") : QStringLiteral(" update %1 ").arg(s.spaceId)) + names.join(',');
    // The period part appears only when the step writes a period: "insert" for a new one,
    // otherwise the ID of the period that is overwritten.
    if (s.writePeriod) {
        QStringList periodNames;
        for (const auto& column : s.period)
            periodNames << column.first;
        out += (s.insertPeriod ? QStringLiteral(" / insert ") : QStringLiteral(" / %1 ").arg(s.periodId)) + periodNames.join(',');
    }
    return out;
}

// The owner and amount carry surrounding spaces and the purchase date uses slashes, so
// ValuesAsTheyAreWritten can check trimming and date reformatting. The fee item holds both code
// and name, and only the code "0501" ends up written.
Fields panel()
{
    Fields f;
    f.number = "005";
    f.vehicleType = "小型轿车";
    f.category = "业主产权";
    f.owner = " 张伟 ";
    f.zhId = "12";
    f.selfUse = true;
    f.feeItem = "0501 月租停车费";
    f.amount = " 120 ";
    f.bought = "2024/3/1";
    f.billed = "2024-04-01";
    f.plate = "京B2";
    f.phone = "139";
    f.name = "五号";
    f.location = "东侧";
    f.feeStandard = "150";
    return f;
}

// The clock is fixed so that the upkeep columns written on each change are predictable.
Context context()
{
    Context c;
    c.office = "01";
    c.garage = "1";
    c.userCode = "E01";
    c.now = QDateTime(QDate(2024, 6, 15), QTime(10, 0));
    return c;
}

// Each target is cell, space ID, category, period ID, settled and billed. With no options, a
// target without a row is inserted with the key columns. A period ID of 0 gets a new period, and
// any other period ID is overwritten by that ID. Settled or billed targets are skipped and listed.
// Keep-categorised leaves out every target with a non-null category, even an empty one like 003,
// without listing it. It does this before the settled check, so 006 is dropped silently while 005
// is still listed.
TEST(CopyPlan, WhichSpacesGetWhichColumns)
{
    // Sql::null() stands for a category that is absent from the row, as distinct from an empty
    // text.
    const QVariant null = Sql::null();
    const QList<CopyTarget> targets{
        {{0, "001"}, 0, null, 0, false, false},            // no row
        {{1, "002"}, 2, null, 0, false, false},            // no category, no owner
        {{2, "003"}, 3, QString(""), 30, false, false},    // empty category, open period
        {{3, "004"}, 4, QString("业主产权"), 40, false, false},
        {{4, "005"}, 5, null, 50, true, false},            // settled
        {{5, "006"}, 6, QString("业主产权"), 60, false, true}, // billed
    };
    // keys ends with a comma so it joins onto kind, and it appears only on inserts. Category-only
    // updates write kind alone, but category-only inserts still add the upkeep columns. The period
    // columns include 计费日期, which the space columns lack.
    const QString keys = "管理处,车位编号,车库编号,", kind = "车型,产权类别", owner = ",自用,收费项目,费用,产权人,ZH_ID,购买时间",
                  upkeep = ",updatedate,interacted,Sc,CZY_ID", period = "自用,收费项目,费用,产权人,ZH_ID,计费日期,购买时间";
    struct Case {
        const char* what;
        // The two flags are copy only the category and keep categorised spaces, matching the case
        // names below.
        CopyOptions options;
        QStringList steps;
        QStringList skipped;
    };
    const QList<Case> cases{
        {"everything",
         {false, false},
         {"001 insert " + keys + kind + owner + upkeep + " / insert " + period, "002 update 2 " + kind + owner + upkeep + " / insert " + period,
          "003 update 3 " + kind + owner + upkeep + " / 30 " + period, "004 update 4 " + kind + owner + upkeep + " / 40 " + period},
         {"005", "006"}},
        {"only the category",
         {true, false},
         {"001 insert " + keys + kind + upkeep, "002 update 2 " + kind, "003 update 3 " + kind, "004 update 4 " + kind,
          "005 update 5 " + kind, "006 update 6 " + kind},
         {}},
        {"keep categorised",
         {false, true},
         {"001 insert " + keys + kind + owner + upkeep + " / insert " + period, "002 update 2 " + kind + owner + upkeep + " / insert " + period},
         {"005"}},
        {"both", {true, true}, {"001 insert " + keys + kind + upkeep, "002 update 2 " + kind, "005 update 5 " + kind}, {}},
    };
    for (const Case& c : cases) {
        // The steps come back in target order, which the expected lists rely on.
        const CopyPlan p = copyPlan(panel(), c.options, targets, context());
        QStringList steps;
        for (const CopyStep& s : p.steps)
            steps << summary(s);
        EXPECT_EQ(steps, c.steps) << c.what;
        EXPECT_EQ(p.skipped, c.skipped) << c.what;
    }
}

// A missing column records a failure but lets the test go on, returning an invalid QVariant.
QVariant valueOf(const Columns& columns, const char* name)
{
    for (const auto& [n, v] : columns)
        if (n == QString::fromUtf8(name))
            return v;
    ADD_FAILURE() << "no column " << name;
    return {};
}

TEST(CopyPlan, ValuesAsTheyAreWritten)
{
    const QList<CopyTarget> missing{{{6, "007"}, 0, Sql::null(), 0, false, false}};
    // value(0) gives a default step if the plan is empty, so a missing step fails on the column
    // checks rather than crashing.
    const CopyStep s = copyPlan(panel(), {}, missing, context()).steps.value(0);
    EXPECT_EQ(valueOf(s.space, "车位编号").toString(), "007");
    EXPECT_EQ(valueOf(s.space, "产权人").toString(), "张伟");
    // ZH_ID is written as an integer parsed from the panel's text "12".
    EXPECT_EQ(valueOf(s.space, "ZH_ID").toLongLong(), 12);
    EXPECT_EQ(valueOf(s.space, "收费项目").toString(), "0501");
    EXPECT_EQ(valueOf(s.space, "费用").toString(), "120");
    EXPECT_EQ(valueOf(s.space, "自用").toInt(), 1);
    // "2024/3/1" is rewritten as an ISO date.
    EXPECT_EQ(valueOf(s.space, "购买时间").toString(), "2024-03-01");
    EXPECT_EQ(valueOf(s.space, "CZY_ID").toString(), "E01");
    // The billing date is checked on the period, because the space columns do not carry it.
    EXPECT_EQ(valueOf(s.period, "计费日期").toString(), "2024-04-01");

    // An empty type is Null, an empty category stays an empty text, empty
    // owner fields are Null.
    Fields blank;
    // A default Fields has every text empty and self-use off.
    const CopyStep e = copyPlan(blank, {}, missing, context()).steps.value(0);
    EXPECT_TRUE(valueOf(e.space, "车型").isNull());
    EXPECT_FALSE(valueOf(e.space, "产权类别").isNull());
    EXPECT_EQ(valueOf(e.space, "产权类别").toString(), "");
    for (const char* column : {"收费项目", "费用", "产权人", "ZH_ID", "购买时间"})
        EXPECT_TRUE(valueOf(e.space, column).isNull()) << column;

    // An amount that is no number stops the copy, unless only the category is copied.
    Fields bad = panel();
    bad.amount = "12a";
    EXPECT_THROW(copyPlan(bad, {}, missing, context()), AppError);
    // In category-only mode the amount is never read, so the same bad panel yields one insert step
    // and no error.
    EXPECT_EQ(copyPlan(bad, {true, false}, missing, context()).steps.size(), 1);
}

class CopyDbTest : public DbTest {};

// Rows 1 and 5 both number 001 in garage 1, and the first row, ID 1, wins. Row 6 holds 005 in
// garage 2, so 005 is not found here and gets space ID 0. Row 3 points at period 99, which does
// not exist, so its period ID is 0. Row 2's period has a 结账日期, so it is settled. Row 2 has Sc 1
// and is still found.
TEST_F(CopyDbTest, TargetsFindTheFirstRowOfANumberAndItsCurrentPeriod)
{
    exec("INSERT INTO 车位说明表 (ID, 管理处, 车库编号, 车位编号, 产权类别, 产权人ID, Sc) VALUES "
         "(1, '01', '1', '001', '', 11, 0), (2, '01', '1', '002', NULL, 12, 1), (3, '01', '1', '003', '业主产权', 99, 0), "
         "(4, '01', '1', '004', NULL, 14, 0), (5, '01', '1', '001', 'x', NULL, 0), (6, '01', '2', '005', 'x', NULL, 0)");
    exec("INSERT INTO 车位产权 (ID, 车位ID, 结账日期) VALUES (11, 1, NULL), (12, 2, '2024-01-31'), (14, 4, NULL)");
    // A month record for period 14 makes target 004 billed.
    Seed::add(db(), Seed::Month{.period = 14, .month = "202401"});
    // The results keep the order of the cells passed in, one target per cell, whether or not a row
    // exists.
    const QList<CopyTarget> t = copyTargets(db(), "01", "1", {{0, "001"}, {1, "002"}, {2, "003"}, {3, "004"}, {4, "005"}});
    ASSERT_EQ(t.size(), 5);
    QStringList out;
    for (const CopyTarget& x : t)
        out << QString("%1|%2|%3|%4|%5|%6")
                   .arg(x.cell.number)
                   .arg(x.spaceId)
                   .arg(x.category.isNull() ? "<null>" : x.category.toString())
                   .arg(x.periodId)
                   .arg(x.settled)
                   .arg(x.billed);
    // An empty category is read back as an empty text, not as <null>.
    EXPECT_EQ(out, (QStringList{"001|1||11|0|0", "002|2|<null>|12|1|0", "003|3|业主产权|0|0|0", "004|4|<null>|14|0|1", "005|0|<null>|0|0|0"}));
}

} // namespace
