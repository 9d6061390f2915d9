// The rule for a party's numbers, and a number typed from the party's
// records read as the party writes it.
#include <gtest/gtest.h>

#include "common/Numbers.h"
#include "support/QtPrint.h"

namespace {

// Builds a QString from raw UTF-16 units, so cases can hold lone surrogates that a C++ string
// literal cannot express.
QString units(std::initializer_list<char16_t> u) { return QString(reinterpret_cast<const QChar*>(u.begin()), qsizetype(u.size())); }

} // namespace

TEST(Numbers, KeepableOnlyWhatIsKeptAsGiven)
{
    struct Case {
        const char* name;
        QString number;
        bool keepable;
    };
    // keepable refuses lone or misordered surrogates, controls, noncharacters and a U+FEFF at the
    // start. A surrogate pair counts as one character, and a U+FEFF inside the number is kept.
    const Case cases[] = {
        {"digits", QStringLiteral("4200000001"), true},
        {"letters, a hyphen and an underscore", QStringLiteral("S-2024_06"), true},
        {"a pair of surrogates (one character)", QStringLiteral("42\U0001F600"), true},
        {"a lone high surrogate first", units({0xD800, u'1', u'1'}), false},
        {"a lone high surrogate last", units({u'1', u'1', 0xD800}), false},
        {"a lone low surrogate", units({u'1', 0xDC00, u'1'}), false},
        {"a low surrogate before a high one", units({0xDC00, 0xD800}), false},
        {"a leading U+FEFF", QStringLiteral("\uFEFF4200003"), false},
        {"an inner U+FEFF", QStringLiteral("4200\uFEFF003"), true},
        {"a control", QStringLiteral("4200\t003"), false},
        {"a noncharacter", QStringLiteral("42\uFFFE"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers::keepable(c.number), c.keepable) << c.name;
}

TEST(Numbers, ATypedNumberIsReadAsThePartyWritesIt)
{
    struct Case {
        const char* name;
        QString typed;
        const char* read; // nullptr: not taken
    };
    // typed folds full-width letters, digits and hyphens to ASCII, drops ordinary, ideographic,
    // no-break and thin spaces wherever they fall, and keeps other marks such as a comma or a
    // hyphen. Spaces alone read as an empty text rather than nothing. A lone surrogate, control,
    // noncharacter, or a U+FEFF even after a space refuses the whole entry.
    const Case cases[] = {
        {"as written", QStringLiteral("4200000001"), "4200000001"},
        {"full-width digits", QStringLiteral("４２０００００１"), "42000001"},
        {"full-width letters and digits", QStringLiteral("Ｊ４２Ｓａ"), "J42Sa"},
        {"grouped by spaces", QStringLiteral("4200 0001"), "42000001"},
        {"grouped by ideographic spaces", QStringLiteral("4200\u30000001"), "42000001"},
        {"grouped by no-break and thin spaces", QStringLiteral("4200\u00A00001\u2009 02"), "4200000102"},
        {"blanks around it", QStringLiteral("  00876543\u3000"), "00876543"},
        {"a full-width hyphen folds, a hyphen stays", QStringLiteral("S－1-2"), "S-1-2"},
        {"a comma stays the party's", QStringLiteral("1,234"), "1,234"},
        {"only spaces", QStringLiteral(" \u3000 "), ""},
        {"a lone surrogate", units({0xD800, u'1', u'1'}), nullptr},
        {"a lone surrogate among full-width digits", units({0xFF14, 0xDC00, 0xFF12}), nullptr},
        {"a leading U+FEFF", QStringLiteral("\uFEFF4200003"), nullptr},
        {"U+FEFF after a space", QStringLiteral(" \uFEFF4200003"), nullptr},
        {"a control between groups", QStringLiteral("4200\t0001"), nullptr},
        {"a noncharacter", QStringLiteral("４２\uFFFF"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> read = Numbers::typed(c.typed);
        if (!c.read) {
            // value_or only feeds the failure message, printing what typed returned when it should
            // have refused.
            EXPECT_FALSE(read.has_value()) << read.value_or(QString()).toStdString();
            continue;
        }
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, QString::fromUtf8(c.read));
    }
}
