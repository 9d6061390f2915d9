// What GBK can hold is what reads back: a text is taken for the files shared
// with the invoicing programs only when its bytes read back exactly as it,
// never when they lie where GBK defines nothing (the euro sign, the
// private-use characters of its user-defined areas).
#include <gtest/gtest.h>

#include "platform/Gbk.h"

TEST(Gbk, CanEncodeExactlyWhatDecodeExactlyReadsBack)
{
    struct Range {
        const char* name;
        char16_t first, last;
        bool held;
    };
    const Range ranges[] = {
        {"ASCII", 0x20, 0x7E, true},
        {"the euro sign, GBK's byte 80", 0x20AC, 0x20AC, false},
        {"private use that GBK writes into its user-defined areas", 0xE000, 0xE864, false},
        {"private use GBK has no bytes for", 0xE865, 0xF8F4, false},
        {"the last private-use character GBK writes", 0xF8F5, 0xF8F5, false},
        {"the common ideographs", 0x4E00, 0x9FA5, true},
        {"full-width forms", 0xFF01, 0xFF5E, true},
        {"Hangul", 0xAC00, 0xD7A3, false},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.name);
        int wrong = 0;
        for (char32_t u = r.first; u <= r.last; ++u) {
            const QString text = QStringLiteral("/x/") + QChar(char16_t(u));
            const bool readsBack = Gbk::decodeExactly(Gbk::encode(text)) == text;
            if (Gbk::canEncode(text) != r.held || readsBack != r.held)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_TRUE(Gbk::canEncode(QString()));
    EXPECT_TRUE(Gbk::canEncode(QStringLiteral("D:\\接口\\导出")));
    EXPECT_FALSE(Gbk::canEncode(QStringLiteral("D:\\接口\\导出€")));
    EXPECT_FALSE(Gbk::canEncode(QStringLiteral("车位\U0001F697"))) << "a character beyond the first plane";
}
