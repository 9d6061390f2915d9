/*
 * Checks a fixed-point Decimal held as whole millionths in a 64-bit integer, as fromUnits of the
 * qint64 maximum printing 9223372036854.775807 shows. parse and exact read a whole text, val reads
 * a leading number, and fromSql and stored read a database QVariant. parse rounds to six places
 * where exact refuses. Rounding is half away from zero throughout. Overflow, division by zero and
 * out-of-range values in val, fromSql and rounding throw AppError, while parse, exact and stored
 * return nothing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/Decimal.h"
#include "platform/Errors.h"

namespace {

// Dereferences parse's result unchecked, so only texts that parse may be given.
Decimal D(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

} // namespace

TEST(Decimal, ParseTakesWholeNumbersOnly)
{
    struct Case {
        const char* text;
        const char* plain; // nullptr: not a number
    };
    // parse trims blanks and takes a sign, a bare leading point and an exponent, rounding to six
    // places: the seventh digit 5 of 1.2345675 lifts it to 1.234568, and 0.0000004 becomes 0. A
    // trailing letter, a comma, a second point or a whole part past 9223372036854 makes it no
    // number.
    const Case cases[] = {
        {"0", "0"},          {"12", "12"},         {" 12.50 ", "12.5"},  {"-3.25", "-3.25"},   {"+7", "7"},
        {".5", "0.5"},       {"007.10", "7.1"},    {"1e3", "1000"},      {"1.2345675", "1.234568"},
        {"-1.2345675", "-1.234568"},               {"0.0000004", "0"},   {"", nullptr},        {"abc", nullptr},
        {"12a", nullptr},    {"1,234.5", nullptr}, {"1.2.3", nullptr},   {"99999999999999", nullptr},
    };
    for (const Case& c : cases) {
        const auto d = Decimal::parse(QString::fromUtf8(c.text));
        if (!c.plain) {
            EXPECT_FALSE(d.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->toPlain(), QString::fromUtf8(c.plain)) << c.text;
    }
}

TEST(Decimal, ValReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        const char* plain;
    };
    // val reads up to the first character that cannot continue a number and skips blanks inside
    // it: " 1 2.5x" gives 12.5, 1,234.5 stops at the comma, and text with no number gives 0.
    const Case cases[] = {{"", "0"}, {"abc", "0"}, {"12abc", "12"}, {" 1 2.5x", "12.5"}, {"1,234.5", "1"}, {"-.25", "-0.25"}};
    for (const Case& c : cases)
        EXPECT_EQ(Decimal::val(QString::fromUtf8(c.text)).toPlain(), QString::fromUtf8(c.plain)) << c.text;
    // Out of range is still an error for val, not 0.
    EXPECT_THROW(Decimal::val(QStringLiteral("99999999999999")), AppError);
}

TEST(Decimal, FormatsRoundHalfAwayFromZero)
{
    struct Case {
        const char* value;
        int places;
        const char* text;
    };
    // 2.675 and 1.005, which a double holds just below the half, still round up here. -0.004
    // rounds to zero and prints without a sign, while -0.005 gives -0.01, and 99.995 carries to
    // 100.00.
    const Case cases[] = {
        {"1.005", 2, "1.01"},    {"2.675", 2, "2.68"},     {"25.025", 2, "25.03"},   {"-2.675", 2, "-2.68"},
        {"-0.004", 2, "0.00"},   {"-0.005", 2, "-0.01"},   {"99.995", 2, "100.00"},  {"0", 2, "0.00"},
        {"12", 2, "12.00"},      {"0.125", 2, "0.13"},     {"1.23456", 4, "1.2346"}, {"3.5", 0, "4"},
        {"-3.5", 0, "-4"},       {"1.5", 6, "1.500000"},   {"123456789.994", 2, "123456789.99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D(c.value).toString(c.places), QString::fromUtf8(c.text)) << c.value << " " << c.places;
}

TEST(Decimal, ArithmeticIsExactAndRoundsOnceWhereAsked)
{
    // Sums that a double gets wrong.
    EXPECT_EQ((D("0.1") + D("0.2")).toPlain(), "0.3");
    EXPECT_EQ((D("100") - D("99.99")).toPlain(), "0.01");
    EXPECT_EQ((D("-5") + D("2.5")).toPlain(), "-2.5");

    struct Case {
        const char* a;
        char op;
        const char* b;
        int places;
        const char* result;
    };
    // mul and div round the exact result once to the given places: 1/8 = 0.125 gives 0.13 and -1/8
    // gives -0.13.
    const Case cases[] = {
        {"2.675", '*', "1", 2, "2.68"},
        {"12.5", '*', "0.06", 2, "0.75"},
        {"33.33", '*', "3", 2, "99.99"},
        {"-12.5", '*', "0.06", 2, "-0.75"},
        {"0.335", '*', "0.5", 2, "0.17"},        // 0.1675 rounds once, to 0.17
        {"106", '/', "1.06", 2, "100.00"},       // amount without tax: divided by (1 + rate)
        {"100", '/', "1.13", 2, "88.50"},        // 88.4955...
        {"300", '/', "1.17", 2, "256.41"},       // 256.4102...
        {"-100", '/', "1.13", 2, "-88.50"},
        {"10", '/', "3", 6, "3.333333"},
        {"20", '/', "3", 6, "6.666667"},
        {"1", '/', "8", 2, "0.13"},
        {"-1", '/', "8", 2, "-0.13"},
    };
    for (const Case& c : cases) {
        const Decimal r = c.op == '*' ? D(c.a).mul(D(c.b), c.places) : D(c.a).div(D(c.b), c.places);
        EXPECT_EQ(r.toString(c.places), QString::fromUtf8(c.result)) << c.a << c.op << c.b;
    }
    // 100/1.13 = 88.4955 rounds to 88.50, leaving 11.50 as the tax, so net and tax add back to
    // exactly 100.
    EXPECT_EQ((D("100") - D("100").div(D("1.13"), 2)).toString(2), "11.50"); // the tax of 100 at 13%
}

TEST(Decimal, ErrorsAndLimits)
{
    // A default Decimal is zero; the try block lets the test check the error number, 11, which
    // EXPECT_THROW cannot.
    try {
        D("1").div(Decimal(), 2);
        FAIL() << "division by zero";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 11);
    }
    // At the maximum, adding 1 or doubling overflows the 64-bit count, and both throw.
    const Decimal big = Decimal::fromUnits(std::numeric_limits<qint64>::max());
    EXPECT_THROW(big + D("1"), AppError);
    EXPECT_THROW(big.mul(D("2")), AppError);
    // Fen are hundredths; toFen rounds half away from zero, so 12.345 gives 1235 and -12.345 gives
    // -1235.
    EXPECT_EQ(Decimal::fromFen(-1234).toString(2), "-12.34");
    EXPECT_EQ(D("12.345").toFen(), 1235);
    EXPECT_EQ(D("-12.345").toFen(), -1235);
    EXPECT_LT(D("-1"), D("0.5"));
    EXPECT_EQ(D("1.50"), D("1.5"));
}

TEST(Decimal, ReadsDatabaseValues)
{
    EXPECT_TRUE(Decimal::fromSql(QVariant()).isZero());
    EXPECT_TRUE(Decimal::fromSql(QVariant(QMetaType(QMetaType::Double))).isZero());
    EXPECT_EQ(Decimal::fromSql(QVariant(12.35)).toPlain(), "12.35");
    // A double is rounded to six places on reading, so 0.1 + 0.2, held as 0.30000000000000004,
    // reads as 0.3.
    EXPECT_EQ(Decimal::fromSql(QVariant(0.1 + 0.2)).toPlain(), "0.3");
    EXPECT_EQ(Decimal::fromSql(QVariant(qlonglong(42))).toPlain(), "42");
    EXPECT_EQ(Decimal::fromSql(QVariant(QStringLiteral("7.125"))).toPlain(), "7.125");
    EXPECT_EQ(D("7.10").toSql().toString(), "7.1");
}

// What a NUMERIC column gives back, in each storage class: fromSql reads it
// or throws as out of range, never taking it for another amount; stored()
// reads only a number within range, whole.
TEST(Decimal, StoredValuesReadWithinRangeOrNotAtAll)
{
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        QVariant value;
        const char* fromSql; // nullptr: throws (out of range)
        const char* stored;  // nullptr: none
    };
    // The largest whole number is 9223372036854, the whole part of the qint64 maximum in
    // millionths. So 1e13, one past either end, the unsigned maximum, 1e300 and the infinities are
    // out of range. Text is read differently: fromSql reads it as val does, giving 0 for abc and 1
    // for 1,234.00, while stored takes only text that is a number in full.
    const Case cases[] = {
        {"Null", QVariant(), "0", "0"},
        {"a whole number", QVariant(qlonglong(42)), "42", "42"},
        {"the largest whole number held", QVariant(qlonglong(9223372036854)), "9223372036854", "9223372036854"},
        {"the smallest whole number held", QVariant(qlonglong(-9223372036854)), "-9223372036854", "-9223372036854"},
        {"\"1e13\" kept as a whole number", QVariant(qlonglong(10000000000000)), nullptr, nullptr},
        {"one past the largest", QVariant(qlonglong(9223372036855)), nullptr, nullptr},
        {"one past the smallest", QVariant(qlonglong(-9223372036855)), nullptr, nullptr},
        {"the largest 64-bit number", QVariant(std::numeric_limits<qlonglong>::max()), nullptr, nullptr},
        {"an unsigned one beyond", QVariant(std::numeric_limits<qulonglong>::max()), nullptr, nullptr},
        {"an unsigned one within", QVariant(qulonglong(7)), "7", "7"},
        {"a real", QVariant(12.35), "12.35", "12.35"},
        {"a real beyond", QVariant(1e300), nullptr, nullptr},
        {"\"1e400\" kept as infinity", QVariant(infinity), nullptr, nullptr},
        {"minus infinity", QVariant(-infinity), nullptr, nullptr},
        {"an amount as text", QVariant(QStringLiteral("7.125")), "7.125", "7.125"},
        {"text that is no number", QVariant(QStringLiteral("abc")), "0", nullptr},
        {"text with a thousands separator", QVariant(QStringLiteral("1,234.00")), "1", nullptr},
        {"text beyond", QVariant(QStringLiteral("1e13")), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fromSql)
            EXPECT_EQ(Decimal::fromSql(c.value).toPlain(), QString::fromUtf8(c.fromSql));
        else
            EXPECT_THROW(Decimal::fromSql(c.value), AppError);
        const std::optional<Decimal> stored = Decimal::stored(c.value);
        if (c.stored) {
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(stored->toPlain(), QString::fromUtf8(c.stored));
        } else {
            EXPECT_FALSE(stored.has_value()) << stored.value_or(Decimal{}).toPlain().toStdString();
        }
    }
}

TEST(Decimal, ExactReadingRefusesWhatItCannotHold)
{
    struct Case {
        const char* text;
        const char* parsed; // nullptr: not a number
        const char* exact;  // nullptr: not read exactly
    };
    // exact accepts only text that needs no rounding at six places: 120.0000005 is 120.000001
    // under parse but refused by exact, and 1e-7 is 0 under parse and refused by exact. Exponents
    // are read in full however long, so 1e-999... underflows to 0 and 1e999... is no number. The
    // negative end, -9223372036854.775808, is one millionth wider than the positive end, as for
    // qint64.
    const Case cases[] = {
        {"120e-000001", "12", "12"},
        {"1.2e000002", "120", "120"},
        {"120.0000004", "120", nullptr},
        {"120.0000005", "120.000001", nullptr},
        {"120.000000000", "120", "120"},
        {"0.000001", "0.000001", "0.000001"},
        {"1e-7", "0", nullptr},
        {"1e-99999999999999999999", "0", nullptr},
        {"1e99999999999999999999", nullptr, nullptr},
        {"9223372036854.775807", "9223372036854.775807", "9223372036854.775807"},
        {"9223372036854.775808", nullptr, nullptr},
        {"-9223372036854.775808", "-9223372036854.775808", "-9223372036854.775808"},
        {" \f 12.5 ", "12.5", "12.5"},
        {"12.5x", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto parsed = Decimal::parse(text);
        const auto exact = Decimal::exact(text);
        EXPECT_EQ(parsed ? parsed->toPlain() : QString(), QString::fromUtf8(c.parsed ? c.parsed : "")) << c.text;
        EXPECT_EQ(exact ? exact->toPlain() : QString(), QString::fromUtf8(c.exact ? c.exact : "")) << c.text;
    }
    // Long texts are read to their end.
    EXPECT_FALSE(Decimal::parse(QString(200'000, QLatin1Char(' ')) + QLatin1Char('x')));
    // A run of 200000 zeros before the number changes nothing.
    EXPECT_EQ(Decimal::parse(QString(200'000, QLatin1Char('0')) + QStringLiteral("3.25"))->toPlain(), "3.25");
    // val takes the exponent, 12e-1 = 1.2, and stops at the blank before the trailing text.
    EXPECT_EQ(Decimal::val(QStringLiteral("12e-1 元")).toPlain(), "1.2");
}

TEST(Decimal, RoundingNearTheLimitNeverWraps)
{
    // 758080 millionths is under the maximum's 775807, so this value holds, though its whole part
    // rounded up, 9223372036855, does not; toString still prints it.
    const Decimal near = D("9223372036854.75808");
    EXPECT_EQ(near.toString(0), "9223372036855");
    EXPECT_EQ(near.toString(2), "9223372036854.76");
    const Decimal top = Decimal::fromUnits(std::numeric_limits<qint64>::max());
    EXPECT_EQ(top.toString(2), "9223372036854.78");
    EXPECT_EQ(top.toPlain(), "9223372036854.775807");
    EXPECT_EQ(Decimal::fromUnits(std::numeric_limits<qint64>::min()).toString(2), "-9223372036854.78");
    // A rounded value beyond the range is refused, never wrapped.
    EXPECT_THROW(near.rounded(0), AppError);
    // The maximum rounded to two places is .78, above .775807, so rounded(2) and toFen refuse what
    // toString(2) prints. near rounded to .76 stays under the limit and is kept.
    EXPECT_THROW(top.rounded(2), AppError);
    EXPECT_THROW(top.toFen(), AppError);
    EXPECT_EQ(near.rounded(2), D("9223372036854.76"));
}
