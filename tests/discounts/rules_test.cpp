/*
 * Exercises the discount-request rules as pure functions with GoogleTest: the percent shown for a
 * discounted amount, how typed amounts are read, refused and key-filtered, which charge standard
 * applies, request numbers, states derived from timestamps, list periods and which requests they
 * show, display texts and tree keys, and attachment names. Most tests are tables of a local Case
 * struct walked in one loop, so a single assertion site checks every row. Rows whose expected text
 * is nullptr expect an empty optional.
 */
#include <gtest/gtest.h>

#include "discounts/DiscountRules.h"

using namespace DiscountRules;

namespace {

// Parses with Qt::ISODate, which gives an invalid QDateTime on bad text, so every literal passed
// here is a full date and time.
QDateTime at(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// The percent is the share of the standard taken off, printed to 15 significant digits with
// trailing zeros dropped: 300 and 250 give 50/300·100 = 16.6666666666667, and an amount above the
// standard goes negative (200, 300 give -50). An empty amount counts as zero and gives 100. A
// zero, empty or non-numeric standard gives no value.
TEST(DiscountPercent, FollowsTheAmountAgainstTheStandard)
{
    struct Case {
        const char* standard;
        const char* amount;
        const char* percent; // nullptr: the box keeps what it shows
    } cases[] = {
        {"300.00", "250", "16.6666666666667"},
        {"200", "150", "25"},
        {"200", "300", "-50"},
        {"300", "", "100"},
        {"300", "300", "0"},
        {"0", "100", nullptr},
        {"", "100", nullptr},
        {"abc", "100", nullptr},
        {"3", "2", "33.3333333333333"},
        {"3", "1", "66.6666666666667"},
        {"7", "0.000001", "99.9999857142857"},
        {"300", "250abc", "16.6666666666667"}, // the leading number of the text
        {"99999999.99", "0.01", "99.99999999"},
        {"0.03", "0.01", "66.6666666666667"},
        {"100", "99.99999", "0.00001"},
        {"1", "0.999999", "0.0001"},
    };
    for (const Case& c : cases) {
        // All rows share one assertion site, so the trace names the failing row.
        SCOPED_TRACE(std::string(c.standard) + " / " + c.amount);
        const std::optional<QString> p = PercentText(QString::fromUtf8(c.standard), QString::fromUtf8(c.amount));
        if (!c.percent)
            EXPECT_FALSE(p.has_value());
        else {
            // Stops this row before the dereference below can touch an empty optional.
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(p->toStdString(), c.percent);
        }
    }
}

// An accepted amount is trimmed of surrounding spaces but otherwise kept as typed, so "5." and
// "250.50" keep their point and trailing zero. Only ASCII digits with at most one point pass. A
// sign, exponent, letter O, full-width digits, a lone point, a comma or a value too large for the
// range are refused.
TEST(DiscountPercent, AmountsAreExactDecimalsAsTyped)
{
    struct Case {
        const char* typed;
        const char* saved; // nullptr: refused
    } cases[] = {
        {"250", "250"},     {" 250.50 ", "250.50"}, {"0", "0"},      {".5", ".5"},     {"5.", "5."},
        {"", nullptr},      {"-5", nullptr},        {"1e3", nullptr}, {"1.2.3", nullptr}, {"25O", nullptr},
        {"２５０", nullptr}, {".", nullptr},        {"1,000", nullptr},
        {"99999999999999999999", nullptr}, // out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QString> a = AmountText(QString::fromUtf8(c.typed));
        if (!c.saved)
            EXPECT_FALSE(a.has_value());
        else {
            ASSERT_TRUE(a.has_value());
            EXPECT_EQ(a->toStdString(), c.saved);
        }
    }
}

// A refusal names the standard as typed ("250.00") and the amount trimmed ("251"). The comparison
// is numeric, so "250.00" against 250 is not refused. An empty string means no refusal. A negative
// amount is refused even when the standard is 0. With no standard there is no upper bound, and
// unreadable amounts give no refusal here.
TEST(DiscountPercent, AnAmountAboveAKnownStandardOrBelowZeroIsRefusedByName)
{
    struct Case {
        const char* standard;
        const char* amount;
        const char* refusal;
    } cases[] = {
        {"250", "2009", "优惠后金额2009高于收费标准250"},
        {"250", "250.01", "优惠后金额250.01高于收费标准250"},
        {"250.00", " 251 ", "优惠后金额251高于收费标准250.00"},
        {"250", "-1", "优惠后金额-1小于零"},
        {"0", "-0.5", "优惠后金额-0.5小于零"},
        {"250", "250", ""},
        {"250", "250.00", ""},
        {"250", "0", ""},
        {"250", "200.5", ""},
        // No standard known: nothing to measure an increase against.
        {"0", "300", ""},
        {"", "300", ""},
        // Left to the other checks.
        {"250", "", ""},
        {"250", "2OO", ""},
    };
    // Streams the row into the failure message in place of a trace.
    for (const Case& c : cases)
        EXPECT_EQ(AmountRefusal(QString::fromUtf8(c.standard), QString::fromUtf8(c.amount)).toStdString(), c.refusal)
            << c.standard << " / " << c.amount;
}

// AmountKey returns the key when it is accepted and 0 when it is dropped. 8 is backspace and
// always passes. A point passes only when the current text has none. Other codes such as 13 and 22
// are dropped.
TEST(DiscountPercent, KeyFilterTakesDigitsBackspaceAndOnePoint)
{
    EXPECT_EQ(AmountKey('7', "12"), '7');
    EXPECT_EQ(AmountKey(8, "12"), 8);
    EXPECT_EQ(AmountKey('.', "12"), '.');
    EXPECT_EQ(AmountKey('.', "12.5"), 0);
    EXPECT_EQ(AmountKey('-', ""), 0);
    EXPECT_EQ(AmountKey(13, "12"), 0);
    EXPECT_EQ(AmountKey('a', "12"), 0);
    EXPECT_EQ(AmountKey(22, "12"), 0);
}

TEST(DiscountStandard, ByItemAndSpace)
{
    // The item's current standard, used whenever the space's standard does not apply; it prints
    // with two decimals, "280.00".
    const Decimal cur = Decimal::fromInt(280);
    struct Case {
        const char* name;
        const char* item;
        const char* garageItem;
        bool fixed;
        Decimal space;
        Decimal nonFixed;
        const char* standard;
    } cases[] = {
        {"garage item on a space with a standard", "0501", "0501", true, Decimal::fromInt(250), Decimal::fromInt(300), "250"},
        {"space standard with decimals", "0501", "0501", true, Decimal::fromFen(25050), {}, "250.5"},
        {"space without a standard", "0501", "0501", true, Decimal(), Decimal::fromInt(300), "280.00"},
        {"no fixed space", "0501", "0501", false, Decimal::fromInt(250), Decimal::fromInt(300), "300"},
        {"no fixed space, garage without a standard", "0501", "0501", false, {}, {}, "0"},
        {"another item", "0502", "0501", true, Decimal::fromInt(250), Decimal::fromInt(300), "280.00"},
        {"garage without an item", "0501", "", true, Decimal::fromInt(250), {}, "280.00"},
        {"codes compare as the database does", "0501 ", "0501", true, Decimal::fromInt(250), {}, "250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Field order is item, current standard, garage item, fixed flag, space standard,
        // non-fixed standard.
        StandardInput in{QString::fromUtf8(c.item), cur, QString::fromUtf8(c.garageItem), c.fixed, c.space, c.nonFixed};
        // For a fixed space on the same item, the space standard wins, printed without trailing
        // zeros (25050 fen gives "250.5"). It falls back to 280.00 when that standard is unset. A
        // non-fixed space uses its own standard, or "0" when unset. A different or empty garage
        // item falls back too. A trailing space on the item still matches.
        EXPECT_EQ(StandardText(in).toStdString(), c.standard);
    }
}

// The serial is zero-padded to eight digits but never cut, so 123456789 keeps all nine. An empty
// prefix leaves the year first.
TEST(DiscountNumbers, PrefixYearAndEightDigitSerial)
{
    EXPECT_EQ(RequestNumber("TY", 2026, 5), "TY2026-00000005");
    EXPECT_EQ(RequestNumber("", 2026, 121), "2026-00000121");
    EXPECT_EQ(RequestNumber("DQ", 2025, 123456789), "DQ2025-123456789");
}

TEST(DiscountStates, DerivedFromTheStamps)
{
    const QDateTime t = at("2026-03-05T10:00:00");
    struct Case {
        const char* name;
        // Stamps are listed in this order: submission, decision, decision flag, application, void.
        Stamps s;
        std::optional<RequestState> state;
    } cases[] = {
        {"new", {}, RequestState::CG},
        {"submitted", {t, {}, {}, {}, {}}, RequestState::SP},
        {"submitted with a stray flag", {t, {}, true, {}, {}}, RequestState::SP},
        {"approved", {t, t, true, {}, {}}, RequestState::WCL},
        {"rejected", {t, t, false, {}, {}}, RequestState::TG},
        {"applied", {t, t, true, t, {}}, RequestState::JS},
        {"voided", {{}, {}, {}, {}, t}, RequestState::ZF},
        {"decided without its flag", {t, t, std::nullopt, {}, {}}, std::nullopt},
        {"decided without its flag, applied", {t, t, std::nullopt, t, {}}, RequestState::JS},
        {"voided after submission", {t, {}, {}, {}, t}, RequestState::ZF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A void stamp decides the state even after a submission. An application stamp decides it
        // even when the decision flag is missing. A flag without a decision stamp is ignored. A
        // decision with no flag and no application gives no state.
        EXPECT_EQ(StateOf(c.s), c.state);
    }
    EXPECT_EQ(StateKey(RequestState::WCL), "WCL");
    EXPECT_EQ(StateCaption(RequestState::TG), "审批未同意的签报");
}

TEST(DiscountPeriods, FromTheEntryAndToday)
{
    const QDate today(2026, 5, 17);
    const QDate january(2026, 1, 3);
    struct Case {
        int index;
        QDate day;
        const char* custom;
        const char* from; // nullptr: no period
        const char* to;
    } cases[] = {
        {0, today, "", "202601", "202612"},     {1, today, "", "202605", "202605"},   {2, today, "", "202601", "202603"},
        {3, today, "", "202604", "202606"},     {4, today, "", "202607", "202609"},   {5, today, "", "202610", "202612"},
        {6, today, "", "202501", "202512"},     {6, january, "", "202501", "202512"}, {7, today, "", "202401", "202412"},
        {8, today, "", "200101", "202605"},     {1, january, "", "202601", "202601"},
        {9, today, "202403", "202403", "202403"},
        {9, today, "", nullptr, nullptr},       {9, today, "2024", nullptr, nullptr}, {9, today, "202413", nullptr, nullptr},
        {9, today, "20240", nullptr, nullptr},  {9, today, "2024'3", nullptr, nullptr}, {9, today, " 202403", nullptr, nullptr},
        {10, today, "", nullptr, nullptr},      {-1, today, "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.day.toString(Qt::ISODate).toStdString() + " " + c.custom);
        // Indexes 0–8 are fixed ranges measured from the given day: 0 this year, 1 this month, 2–5
        // the quarters, 6 and 7 the two previous years, 8 from 200101 to this month. Index 9 reads
        // the custom text, which must be exactly six digits with a month from 01 to 12, with no
        // spaces. Any other index gives no period.
        const std::optional<ListPeriod> p = PeriodOf(c.index, c.day, QString::fromUtf8(c.custom));
        if (!c.from)
            EXPECT_FALSE(p.has_value());
        else {
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(p->from.toStdString(), c.from);
            EXPECT_EQ(p->to.toStdString(), c.to);
        }
    }
    EXPECT_EQ(PeriodEntries().size(), 10);
    EXPECT_EQ(PeriodEntries()[CustomPeriodIndex], "自定义年月");
}

// Requests not yet applied or voided are listed under any period, even none. A voided one is
// listed by its void month. An applied one is listed if its December 2025 approval or its March
// application falls in the period. With no period, applied and voided ones are hidden, and "all"
// starts at January 2001.
TEST(DiscountPeriods, WhichRequestsAreListed)
{
    const QDateTime mar = at("2026-03-05T10:00:00");
    const QDateTime dec25 = at("2025-12-31T23:59:00");
    const QDateTime jan01 = at("2001-01-02T08:00:00");
    const QDateTime dec00 = at("2000-12-31T08:00:00");
    const ListPeriod thisYear{"202601", "202612"};
    const ListPeriod lastYear{"202501", "202512"};
    const ListPeriod all{"200101", "202605"};
    const ListPeriod march{"202603", "202603"};
    struct Case {
        const char* name;
        Stamps s;
        std::optional<ListPeriod> period;
        bool listed;
    } cases[] = {
        {"unsubmitted, any period", {}, lastYear, true},
        {"unsubmitted, no period", {}, std::nullopt, true},
        {"under approval", {mar, {}, {}, {}, {}}, lastYear, true},
        {"approved, not applied", {mar, mar, true, {}, {}}, lastYear, true},
        {"rejected, any period", {mar, mar, false, {}, {}}, lastYear, true},
        {"applied this year", {mar, mar, true, mar, {}}, thisYear, true},
        {"applied this year, last year's list", {mar, mar, true, mar, {}}, lastYear, false},
        {"approved last year, applied this year", {dec25, dec25, true, mar, {}}, lastYear, true},
        {"applied, custom month", {dec25, dec25, true, mar, {}}, march, true},
        {"applied, no period", {mar, mar, true, mar, {}}, std::nullopt, false},
        {"applied in 2001, all", {jan01, jan01, true, jan01, {}}, all, true},
        {"applied in 2000, all", {dec00, dec00, true, dec00, {}}, all, false},
        {"voided this year", {{}, {}, {}, {}, mar}, thisYear, true},
        {"voided this year, last year's list", {{}, {}, {}, {}, mar}, lastYear, false},
        {"voided on new year's eve, last year", {{}, {}, {}, {}, dec25}, lastYear, true},
        {"voided, no period", {{}, {}, {}, {}, mar}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Listed(c.s, c.period), c.listed);
    }
}

TEST(DiscountTexts, NodesTitlesAndKeys)
{
    const RequestHead fixed{"TY2026-00000001", "007", "陈明", "粤A12345"};
    const RequestHead nonFixed{"TY2026-00000002", "非固定车位", "韩梅", "粤A电001"};
    const RequestHead empty{"TY2026-00000003", "008", "", ""};
    // Only numbered spaces get 号车位 appended in the node text. Empty holder and plate leave blank
    // gaps rather than being dropped.
    EXPECT_EQ(NodeText(fixed), "TY2026-00000001 《有关007号车位的登记人 陈明 车牌【粤A12345】的停车费优惠签报》");
    EXPECT_EQ(NodeText(nonFixed), "TY2026-00000002 《有关非固定车位的登记人 韩梅 车牌【粤A电001】的停车费优惠签报》");
    EXPECT_EQ(NodeText(empty), "TY2026-00000003 《有关008号车位的登记人  车牌【】的停车费优惠签报》");
    // The shown title starts with a space and appends 号车位 even to the non-fixed label.
    EXPECT_EQ(ShownTitle(nonFixed), " 《有关非固定车位号车位，韩梅 车牌【粤A电001】的停车费优惠签报》");
    EXPECT_EQ(SavedTitle(fixed), "《有关007号车位，陈明 车牌【粤A12345】的停车费优惠签报》");
    // Keys put a one-letter tag and "|" before the number. NumberOfKey strips it and returns empty
    // for a key without "|". CodeOf keeps the text before the first space.
    EXPECT_EQ(NodeKey("TY1"), "Y|TY1");
    EXPECT_EQ(NodeKey("TY1", true), "Z|TY1");
    EXPECT_EQ(NumberOfKey("Y|TY1"), "TY1");
    EXPECT_EQ(NumberOfKey("Z|TY1"), "TY1");
    EXPECT_EQ(NumberOfKey("CG"), "");
    EXPECT_EQ(CodeOf("0501 月租停车费"), "0501");
    EXPECT_EQ(CodeOf("0501"), "0501");
}

// Only the last component is kept, splitting on both slash and backslash, so parent-directory
// prefixes disappear. Empty, "." and ".." results are refused, as are names with control
// characters or the U+202E direction override.
TEST(DiscountAttachmentNames, BareNamesOnly)
{
    struct Case {
        const char* stored;
        const char* name; // nullptr: refused
    } cases[] = {
        {"合同.pdf", "合同.pdf"},
        {"C:\\扫描\\合同.pdf", "合同.pdf"},
        {"/home/a/合同.pdf", "合同.pdf"},
        {"..\\..\\Windows\\evil.txt", "evil.txt"},
        {"../../.bashrc", ".bashrc"},
        {"a/b\\c.txt", "c.txt"},
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"C:\\dir\\", nullptr},
        {"x/..", nullptr},
        {"line\nbreak.txt", nullptr},
        {"tab\t.txt", nullptr},
        {"bell\x07.txt", nullptr},
        {"rtl\u202Etxt.exe", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::optional<QString> n = SafeFileName(QString::fromUtf8(c.stored));
        if (!c.name)
            EXPECT_FALSE(n.has_value());
        else {
            ASSERT_TRUE(n.has_value());
            EXPECT_EQ(n->toStdString(), c.name);
        }
    }
    EXPECT_EQ(StoredName("C:\\扫描\\合同.pdf"), "合同.pdf");
    EXPECT_EQ(StoredName("合同.pdf"), "合同.pdf");
}

// Extensions compare case-insensitively. A trailing dot or space does not hide a refused
// extension, and a name with no extension is refused.
TEST(DiscountAttachmentNames, ProgramsAndScriptsAreNotOpened)
{
    for (const char* ok : {"合同.pdf", "scan.JPG", "说明.txt", "a.b.docx", "表.xlsx"})
        EXPECT_TRUE(MayOpen(QString::fromUtf8(ok))) << ok;
    for (const char* refused : {"setup.exe", "run.BAT", "x.cmd", "a.vbs", "b.js", "c.ps1", "d.sh", "e.py", "f.desktop",
                                "g.AppImage", "h.jar", "i.lnk", "j.exe.", "k.exe ", "Makefile", "no_extension"})
        EXPECT_FALSE(MayOpen(QString::fromUtf8(refused))) << refused;
}

} // namespace
