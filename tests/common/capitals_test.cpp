#include <gtest/gtest.h>

#include "common/Capitals.h"
#include "support/QtPrint.h"

namespace {

struct Case {
    const char* amount;
    const char* capitals;
};

const Case kCases[] = {
    {"0", ""},
    {"", ""},
    {"abc", ""},
    {"0.5", "伍角"},
    {"0.05", "伍分"},
    {"0.0001", "壹毫"},
    {"1", "壹圆整"},
    {"10", "壹拾圆整"},
    {"10.5", "壹拾圆伍角"},
    {"10.05", "壹拾圆零伍分"},
    {"12.3456", "壹拾贰圆叁角肆分伍厘陆毫"},
    {"12.345678", "壹拾贰圆叁角肆分伍厘柒毫"},
    {"-12", "壹拾贰圆整"},
    {"100.05", "壹佰圆零伍分"},
    {"101", "壹佰零壹圆整"},
    {"1005", "壹仟零伍圆整"},
    {"1000.5", "壹仟圆伍角"},
    {"10000", "壹万圆整"},
    {"10010", "壹万零壹拾圆整"},
    {"100000", "壹拾万圆整"},
    {"200005", "贰拾万零伍圆整"},
    {"1010000.1", "壹佰零壹万圆壹角"},
    {"100000000", "壹亿圆整"},
    {"100000001", "壹亿零壹圆整"},
    {"1000100000000", "壹万零壹亿圆整"},
    {"1,234.50", "壹圆整"},
    // Zeros inside a group and four decimals.
    {"1001.0101", "壹仟零壹圆零壹分零壹毫"},
    {"1000.0001", "壹仟圆零壹毫"},
    {"10203.4005", "壹万零贰佰零叁圆肆角零伍毫"},
    {"0.1234", "壹角贰分叁厘肆毫"},
    {"30000400.06", "叁仟万零肆佰圆零陆分"},
    {"123456789012345.6789", "壹佰贰拾叁万肆仟伍佰陆拾柒亿捌仟玖佰零壹万贰仟叁佰肆拾伍圆陆角柒分捌厘玖毫"},
    // Rounding to four places works on the written digits, half away from zero.
    {"0.00005", "壹毫"},
    {"0.00004999", ""},
    {"-0.00005", "壹毫"},
    {"9.99995", "壹拾圆整"},
    {"1.00015", "壹圆零贰毫"},
    // The number is read as Val reads it.
    {"  1 2 . 5 元", "壹拾贰圆伍角"},
    {"\t+7\n", "柒圆整"},
    {"1e3", "壹仟圆整"},
    // 15 whole digits is the most the place table holds; more give no wording.
    {"999999999999999.99995", ""},
    {"1000000000000000", ""},
};

TEST(AmountToCapitals, WordsEveryCase)
{
    for (const Case& c : kCases)
        EXPECT_EQ(AmountToCapitals(QString::fromUtf8(c.amount)), QString::fromUtf8(c.capitals)) << c.amount;
}

TEST(AmountToCapitals, LeavesTheArgumentAlone)
{
    const QString amount = QStringLiteral(" -12.5 ");
    const QString before = amount;
    AmountToCapitals(amount);
    EXPECT_EQ(amount, before);
}

} // namespace
