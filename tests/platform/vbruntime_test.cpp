/*
 * Pins down the Vb helpers that turn text into numbers and dates and back. Val and ValText read
 * the number a text begins with. IsNumeric says whether the whole text is one number. Format0_00
 * and Format000 write fixed decimals and padded integers. ToDate, IsDate and ShortDate read and
 * write dates. ValText and Val run on the same rows, and so do IsNumeric and ValText, so each pair
 * is held to one reading of the text. Every table puts its input into the failure message, so a
 * failing row names itself.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "platform/VbRuntime.h"
#include "support/QtPrint.h"

namespace {

TEST(VbRuntime, ValReadsTheNumberTheTextBeginsWith)
{
    // One input, with the decimal text ValText must give and the double Val must give; both are
    // checked on every row.
    struct Case {
        const char* text;
        const char* valText;
        double val;
    };
    // Blanks inside a number are skipped ("  1 2.5x" gives 12.5). Reading stops where the number
    // cannot go on ("1,234.50" stops at the comma, "1.2.3" at the second dot). D marks an exponent
    // like E, and a mark with no digits after it is dropped ("1e" gives 1). A negative zero prints
    // as "0", and zeros at either end are trimmed from the text.
    const Case cases[] = {
        {"12分", "12", 12},
        {"  1 2.5x", "12.5", 12.5},
        {"abc", "0", 0},
        {"", "0", 0},
        {"-0", "0", 0},
        {"-0.000", "0", 0},
        {"1e3", "1000", 1000},
        {"1.5E-2", "0.015", 0.015},
        {"2D2", "200", 200},
        {"1e", "1", 1},
        {"e3", "0", 0},
        {"1,234.50", "1", 1},
        {"00012.3400", "12.34", 12.34},
        {".5", "0.5", 0.5},
        {"-.25", "-0.25", -0.25},
        {"\t- \n3", "-3", -3},
        {"+7", "7", 7},
        {"1.2.3", "1.2", 1.2},
        {"--1", "0", 0},
        {"12345678901234567890.123456789", "12345678901234567890.123456789", 12345678901234567890.123456789},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vb::ValText(QString::fromUtf8(c.text)), QString::fromUtf8(c.valText)) << c.text;
        // EXPECT_DOUBLE_EQ allows a few units in the last place, which the 20-digit row needs: its
        // ValText keeps every digit, but a double cannot hold them all.
        EXPECT_DOUBLE_EQ(Vb::Val(QString::fromUtf8(c.text)), c.val) << c.text;
    }
}

// The "1.005" rows give "1.01" although 1.005 is not exact as a double, and the 17-digit row keeps
// its last decimal, so rounding works on the decimal digits. Unreadable or empty text formats as
// zero.
TEST(VbRuntime, Format0_00RoundsHalfAwayFromZero)
{
    struct TextCase {
        const char* value;
        const char* text;
    };
    // A negative that rounds to zero loses its sign ("-0.004" gives "0.00"). A carry can add a
    // digit ("9999.999" gives "10000.00"). Only the leading number is used ("1,234.5" gives
    // "1.00").
    const TextCase texts[] = {
        {"0", "0.00"},           {"", "0.00"},           {"abc", "0.00"},       {"12.345", "12.35"},
        {"12.344999", "12.34"},  {"1.005", "1.01"},      {"-1.005", "-1.01"},   {"-0.004", "0.00"},
        {"-0.005", "-0.01"},     {"99.995", "100.00"},   {"9999.999", "10000.00"}, {".5", "0.50"},
        {"007.1", "7.10"},       {"1,234.5", "1.00"},    {"12345678901234567.125", "12345678901234567.13"},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(Vb::Format0_00(QString::fromUtf8(c.value)), QString::fromUtf8(c.text)) << c.value;
}

// The magnitude is padded to three digits and the minus sign goes before the padding; wider
// numbers stay whole.
TEST(VbRuntime, Format000PadsToThreeDigits)
{
    EXPECT_EQ(Vb::Format000(0), "000");
    EXPECT_EQ(Vb::Format000(5), "005");
    EXPECT_EQ(Vb::Format000(42), "042");
    EXPECT_EQ(Vb::Format000(1234), "1234");
    EXPECT_EQ(Vb::Format000(-5), "-005");
}

// ToDate takes year, month and day separated by - or /, allows blanks around them and an optional
// hours:minutes or hours:minutes:seconds part. It gives an invalid QDate unless every field fits
// the real calendar and clock, and IsDate must agree on each rejected text.
TEST(VbRuntime, ToDateAcceptsOnlyRealDates)
{
    EXPECT_EQ(Vb::ToDate("2023-02-28"), QDate(2023, 2, 28));
    EXPECT_EQ(Vb::ToDate("2023/2/3"), QDate(2023, 2, 3));
    EXPECT_EQ(Vb::ToDate(" 2024-02-29 "), QDate(2024, 2, 29));
    EXPECT_EQ(Vb::ToDate("2023-02-28 13:45"), QDate(2023, 2, 28));
    EXPECT_EQ(Vb::ToDate("2023-02-28 13:45:59"), QDate(2023, 2, 28));
    // 2023-02-29 fails because 2023 is not a leap year, while 2024-02-29 above passes. An hour of
    // 24 or a minute of 60 spoils the whole text, and digits with no separators are refused.
    for (const char* bad : {"2023-02-30", "2023-02-29", "2023-13-01", "2023-00-10", "2023-02-28 24:00", "2023-02-28 12:60",
                            "20230228", "abc", ""}) {
        EXPECT_FALSE(Vb::ToDate(bad).isValid()) << bad;
        EXPECT_FALSE(Vb::IsDate(bad)) << bad;
    }
    EXPECT_TRUE(Vb::IsDate("2023-02-28"));
}

// ShortDate writes a QDate, a QDateTime or date text as year/month/day without padding month or
// day. Text that is not a valid date comes back unchanged, and a null or empty value gives an
// empty string.
TEST(VbRuntime, ShortDateWritesADateColumnAsYearMonthDayWithoutPadding)
{
    // The 0099 row shows the year keeps its four digits while month and day lose their zeros. The
    // 2024-02-30 and 2024-0a-05 rows come back as they were, not reformatted.
    const struct {
        QVariant value;
        const char* expected;
    } cases[] = {
        {QVariant(QDate(2024, 3, 5)), "2024/3/5"},
        {QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))), "2024/12/31"},
        {QVariant(QStringLiteral("2024-03-05")), "2024/3/5"},
        {QVariant(QStringLiteral("2024-12-31")), "2024/12/31"},
        {QVariant(QStringLiteral("0099-10-02")), "0099/10/2"},
        {QVariant(QStringLiteral("2024-02-30")), "2024-02-30"},
        {QVariant(QStringLiteral("2024-0a-05")), "2024-0a-05"},
        {QVariant(QStringLiteral("2024-3-5")), "2024/3/5"},
        {QVariant(QStringLiteral("2024-03-05T08:30:00")), "2024/3/5"},
        {QVariant(QStringLiteral("2024/11/20 00:00:00")), "2024/11/20"},
        {QVariant(QStringLiteral("not a date")), "not a date"},
        {QVariant(), ""},
        {QVariant(QMetaType(QMetaType::QString)), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vb::ShortDate(c.value), QString::fromUtf8(c.expected)) << c.value.toString().toStdString();
}

} // namespace

namespace {

// Exponent digits are read whatever their count, leading zeros included. Blanks may sit between
// the mantissa, the mark and the exponent ("1 e 3" gives 1000).
TEST(VbRuntime, ExponentsAreReadWhateverTheirLength)
{
    struct Case {
        const char* text;
        const char* valText;
    };
    const Case cases[] = {
        {"120e-000001", "12"},
        {"1.2e000002", "120"},
        {"5E+0000000000000000000000003", "5000"},
        {"1 e 3", "1000"},
        {"1e-0", "1"},
        {"-2.5d-000003", "-0.0025"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vb::ValText(QString::fromUtf8(c.text)), QString::fromUtf8(c.valText)) << c.text;

    // An exponent beyond any use keeps the text bounded and the value what
    // it is: infinite or zero as a double.
    const QString huge = QStringLiteral("1e999999999999999999999");
    // The text stays under 2000 characters rather than spelling out the exponent in zeros, while
    // Val overflows to infinity and underflows to zero as a double does.
    EXPECT_LT(Vb::ValText(huge).size(), 2000);
    EXPECT_TRUE(std::isinf(Vb::Val(huge)));
    EXPECT_EQ(Vb::Val(QStringLiteral("1e-999999999999999999999")), 0.0);
}

// IsNumeric allows blanks at the ends and between the sign and the digits ("\r-\t7"), but not
// inside the digits or the exponent. ValText reads past such blanks, so "1 2" is not numeric yet
// reads as 12.
TEST(VbRuntime, OneDefinitionOfABlankForTheCheckAndTheReading)
{
    struct Case {
        const char* text;
        bool numeric;
        const char* valText;
    };
    // Where the two columns part, the rules differ: "1d2" and "1e" are read by ValText but are not
    // numbers to IsNumeric, and a lone "." or "-" is neither.
    const Case cases[] = {
        {" \f -12.34", true, "-12.34"},
        {"\v12\r\n", true, "12"},
        {"\r-\t7", true, "-7"},
        {"\t 1.5e2 \n", true, "150"},
        {"1 2", false, "12"},
        {"1e 2", false, "100"},
        {"", false, "0"},
        {"  ", false, "0"},
        {".", false, "0"},
        {"-", false, "0"},
        {"5.", true, "5"},
        {".5", true, "0.5"},
        {"1e", false, "1"},
        {"1d2", false, "100"},
        // Only ASCII blanks and digits: an ideographic space or a full-width
        // digit is no part of a number.
        {"\xE3\x80\x80" "12", false, "0"},
        {"\xEF\xBC\x91\xEF\xBC\x92", false, "0"},
        {"\xC2\xA0" "3", false, "0"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Vb::IsNumeric(text), c.numeric) << c.text;
        EXPECT_EQ(Vb::ValText(text), QString::fromUtf8(c.valText)) << c.text;
    }
}

// With 200,000 leading zeros the value must not change: "12.50" still reads back as "12.5" and
// "1.005" still rounds to "1.01".
TEST(VbRuntime, LongTextsAreReadToTheirEnd)
{
    // Many digits, blanks or zeros, and a letter at the end.
    const QString digits(200'000, QLatin1Char('7'));
    EXPECT_FALSE(Vb::IsNumeric(digits + QLatin1Char('x')));
    EXPECT_TRUE(Vb::IsNumeric(digits));
    EXPECT_FALSE(Vb::IsNumeric(QString(200'000, QLatin1Char(' ')) + QLatin1Char('x')));
    // A sign followed only by blanks is still waiting for digits, so it is the x at the end that
    // makes this false.
    EXPECT_FALSE(Vb::IsNumeric(QLatin1Char('-') + QString(200'000, QLatin1Char(' ')) + QLatin1Char('x')));
    EXPECT_EQ(Vb::ValText(QString(200'000, QLatin1Char('0')) + QStringLiteral("12.50")), QStringLiteral("12.5"));
    EXPECT_EQ(Vb::Format0_00(QString(200'000, QLatin1Char('0')) + QStringLiteral("1.005")), QStringLiteral("1.01"));
}

} // namespace
