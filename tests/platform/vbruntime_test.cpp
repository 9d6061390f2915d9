#include <gtest/gtest.h>

#include "platform/VbRuntime.h"
#include "support/QtPrint.h"

namespace {

TEST(VbRuntime, ValReadsTheNumberTheTextBeginsWith)
{
    struct Case {
        const char* text;
        const char* valText;
        double val;
    };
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
        EXPECT_DOUBLE_EQ(Vb::Val(QString::fromUtf8(c.text)), c.val) << c.text;
    }
}

TEST(VbRuntime, Format0_00RoundsHalfAwayFromZero)
{
    struct TextCase {
        const char* value;
        const char* text;
    };
    const TextCase texts[] = {
        {"0", "0.00"},           {"", "0.00"},           {"abc", "0.00"},       {"12.345", "12.35"},
        {"12.344999", "12.34"},  {"1.005", "1.01"},      {"-1.005", "-1.01"},   {"-0.004", "0.00"},
        {"-0.005", "-0.01"},     {"99.995", "100.00"},   {"9999.999", "10000.00"}, {".5", "0.50"},
        {"007.1", "7.10"},       {"1,234.5", "1.00"},    {"12345678901234567.125", "12345678901234567.13"},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(Vb::Format0_00(QString::fromUtf8(c.value)), QString::fromUtf8(c.text)) << c.value;
}

TEST(VbRuntime, Format000PadsToThreeDigits)
{
    EXPECT_EQ(Vb::Format000(0), "000");
    EXPECT_EQ(Vb::Format000(5), "005");
    EXPECT_EQ(Vb::Format000(42), "042");
    EXPECT_EQ(Vb::Format000(1234), "1234");
    EXPECT_EQ(Vb::Format000(-5), "-005");
}

TEST(VbRuntime, ToDateAcceptsOnlyRealDates)
{
    EXPECT_EQ(Vb::ToDate("2023-02-28"), QDate(2023, 2, 28));
    EXPECT_EQ(Vb::ToDate("2023/2/3"), QDate(2023, 2, 3));
    EXPECT_EQ(Vb::ToDate(" 2024-02-29 "), QDate(2024, 2, 29));
    EXPECT_EQ(Vb::ToDate("2023-02-28 13:45"), QDate(2023, 2, 28));
    EXPECT_EQ(Vb::ToDate("2023-02-28 13:45:59"), QDate(2023, 2, 28));
    for (const char* bad : {"2023-02-30", "2023-02-29", "2023-13-01", "2023-00-10", "2023-02-28 24:00", "2023-02-28 12:60",
                            "20230228", "abc", ""}) {
        EXPECT_FALSE(Vb::ToDate(bad).isValid()) << bad;
        EXPECT_FALSE(Vb::IsDate(bad)) << bad;
    }
    EXPECT_TRUE(Vb::IsDate("2023-02-28"));
}

TEST(VbRuntime, ShortDateWritesADateColumnAsYearMonthDayWithoutPadding)
{
    const struct {
        QVariant value;
        const char* expected;
    } cases[] = {
        {QVariant(QDate(2024, 3, 5)), "2024/3/5"},
        {QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))), "2024/12/31"},
        {QVariant(QStringLiteral("2024-03-05")), "2024/3/5"},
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
