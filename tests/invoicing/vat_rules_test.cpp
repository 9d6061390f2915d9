// The VAT exchange on plain values: file numbers, the interface file byte
// for byte, the result line, the files an exchange may clear.
#include <QFile>
#include <QSet>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "invoicing/VatExchange.h"
#include "invoicing/VatStore.h"
#include "platform/Gbk.h"

namespace {

// Returns the reference interface file's bytes from the test data directory; a failed open is
// reported without stopping the test, so the byte comparison against this result fails too.
QByteArray expectedFile()
{
    QFile f(QStringLiteral(TOLVANE_INVOICING_DATA "/88800000057.XML"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Builds the invoice that the reference file is written from. Other tests change one field of a
// fresh copy, so every field here must stay as the reference file expects.
Vat::Invoice SampleInvoice()
{
    Vat::Invoice inv;
    inv.fileNumber = "88800000057";
    // The buyer fields hold '&', '<', '>' and full-width brackets so escaping is exercised. The
    // refusal cases show index 0 is the buyer name and index 4 the remark.
    inv.buyer = {"陈明【粤A1】", "91440300X", "深圳市南山区1号 0755-1234", "招商银行 6225", "A&B<备注>"};
    inv.userName = "张丽";
    inv.goodsVersion = "10.0";
    // The first field is the item and the last is the goods code. The figures agree: 2 ×
    // 283.018868 gives 566.04, and 566.04 × 0.06 = 33.9624, which rounds to 33.96.
    inv.lines = {{"停车服务费", "202405-06", "月", "2", "283.018868", "566.04", "0.06", "33.96", "3040502020200000000"},
                 {"物业服务费", "202406", "月", "1", "94.339623", "94.34", "0.06", "5.66", "3040502020100000000"}};
    return inv;
}

} // namespace

// The prefix is written as given, and the start is padded to at least eight digits but never cut.
// So 0 and 7 give "0" + "00000007", and 123456789 keeps all nine digits.
TEST(VatRules, FileNumbers)
{
    struct Case {
        qint32 prefix, start;
        const char* text;
    } cases[] = {{888, 1, "88800000001"}, {888, 123456789, "888123456789"}, {888, 41, "88800000041"}, {0, 7, "000000007"}};
    for (const Case& c : cases)
        EXPECT_EQ(Vat::FileNumber(c.prefix, c.start), c.text) << c.prefix << " " << c.start;
    EXPECT_EQ(Vat::InterfaceFileName("88800000001"), "88800000001.XML");
    EXPECT_EQ(Vat::ResultFileName("88800000001"), "88800000001_开票结果.txt");

    // A null value that still has the QString type. A null prefix, a null start, a non-digit
    // prefix or a start beyond qint32 all yield no numbering.
    const QVariant null(QMetaType(QMetaType::QString));
    EXPECT_FALSE(Vat::NumberingOf(null, 1)) << "编号字 Null";
    EXPECT_FALSE(Vat::NumberingOf("888", null)) << "起始编号 Null beside a set 编号字";
    EXPECT_FALSE(Vat::NumberingOf("88A", 1));
    EXPECT_FALSE(Vat::NumberingOf("888", "99999999999")) << "beyond 32 bits";
    const auto n = Vat::NumberingOf("888", 57);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->prefix, 888);
    EXPECT_EQ(n->start, 57);
}

// The start may arrive as text or as a double. It is taken only when it is an integral value that
// fits qint32. "-0.0" counts as 0, while fractions, infinities and NaN are refused.
TEST(VatRules, ANumberingStoredAsARealIsTakenOnlyWhenWholeAndInRange)
{
    // Each case pairs a stored value with the start it yields, or nullopt when it is refused.
    const struct {
        QVariant start;
        std::optional<qint32> taken;
    } cases[] = {
        {"57.0", 57},
        {57.0, 57},
        {"2147483647.0", 2147483647},
        {"2147483648.0", std::nullopt},
        {"-2147483649", std::nullopt},
        {"143921917101371803", std::nullopt},
        {1.4392191710137181e17, std::nullopt},
        {"1e300", std::nullopt},
        {"57.5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        // Read exactly as written, never through the nearest double.
        {"8.00000000000000000000015", std::nullopt},
        {"57.0000000000000000000000", 57},
        {"5.7e1", 57},
        {"-0.0", 0},
    };
    for (const auto& c : cases) {
        const auto n = Vat::NumberingOf("888", c.start);
        EXPECT_EQ(n ? std::optional<qint32>(n->start) : std::nullopt, c.taken) << c.start.toString().toStdString();
    }
}

// The refusal names the field, its whole value and the first character GBK cannot encode,
// including a character outside the basic plane such as 𠮷. An empty text means the invoice is
// accepted.
TEST(VatRules, AnInvoiceGbkCannotHoldIsRefusedNamingTheFieldAndTheCharacter)
{
    const QString tail = "”无法写入开票软件的接口文件（GBK编码），暂时无法导出文件\r\n请改用其他写法后再导出";
    const struct {
        const char* name;
        std::function<void(Vat::Invoice&)> change;
        QString refusal;
    } cases[] = {
        {"all GBK", [](Vat::Invoice&) {}, ""},
        {"the buyer", [](Vat::Invoice& i) { i.buyer[0] = "陈𠮷"; }, "购方名称“陈𠮷”中的字符“𠮷" + tail},
        {"the remark", [](Vat::Invoice& i) { i.buyer[4] = "车位😀"; }, "备注“车位😀”中的字符“😀" + tail},
        {"the second line's item", [](Vat::Invoice& i) { i.lines[1].项目 = "주차"; }, "第2行的项目“주차”中的字符“주" + tail},
        {"the user", [](Vat::Invoice& i) { i.userName = "张Ø"; }, "开票人“张Ø”中的字符“Ø" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vat::Invoice invoice = SampleInvoice();
        c.change(invoice);
        EXPECT_EQ(Vat::EncodingRefusal(invoice), c.refusal);
    }
}

// Each case feeds successive looks, as the wait's polling would, and records whether the wait is
// over after each one.
TEST(VatRules, AResultFileIsReadOnlyWhenWholeAndSteady)
{
    const QSet<QString> none;
    const QSet<QString> come{"88800000057_开票结果.txt"};
    const QByteArray whole = Gbk::encode("单据88800000057：开票结果：1，开票成功，00012345\r\n");
    const QByteArray half = whole.left(whole.size() / 2);
    const QByteArray lfOnly = Gbk::encode("单据88800000057：开票结果：1，开票成功，00012345\n");
    // One look after another, as the wait polls.
    const struct {
        const char* name;
        QList<std::pair<QSet<QString>, std::optional<QByteArray>>> looks;
        QList<bool> over;
    } cases[] = {
        {"nothing yet", {{none, std::nullopt}, {none, std::nullopt}}, {false, false}},
        {"another file only", {{QSet<QString>{"日志.TXT"}, std::nullopt}}, {true}},
        {"whole at once", {{come, whole}, {come, whole}}, {false, true}},
        {"in two steps", {{come, half}, {come, half}, {come, whole}, {come, whole}}, {false, false, false, true}},
        {"a line without CR LF", {{come, lfOnly}, {come, lfOnly}, {come, lfOnly}}, {false, false, false}},
        {"growing after its line", {{come, whole}, {come, whole + "x"}, {come, whole + "x"}}, {false, false, true}},
        {"empty", {{come, QByteArray()}, {come, QByteArray()}}, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh watch for each case, because the watch keeps what the previous look saw.
        Vat::AnswerWatch watch;
        QList<bool> over;
        for (const auto& [files, bytes] : c.looks)
            over << watch.over(files, bytes);
        EXPECT_EQ(over, c.over);
    }
}

// Any change in field order, escaping, line ends or encoding breaks this exact comparison.
TEST(VatRules, TheInterfaceFileByteForByte)
{
    EXPECT_EQ(Vat::InterfaceFile(SampleInvoice()), expectedFile());
}

// Only &, < and > become entities. Quotes, apostrophes and full-width brackets keep their bytes,
// so a value can never close or open an element.
TEST(VatRules, ValuesKeepTheirBytesAndOnlyMarkupIsEscaped)
{
    EXPECT_EQ(Vat::Escaped("A&B<C>D\"E'F 【粤】"), "A&amp;B&lt;C&gt;D\"E'F 【粤】");
    Vat::Invoice inv = SampleInvoice();
    inv.lines[0].项目 = "车位</Spmc><Spmc>x";
    const QString text = Gbk::decode(Vat::InterfaceFile(inv));
    EXPECT_TRUE(text.contains("<Spmc>车位&lt;/Spmc&gt;&lt;Spmc&gt;x</Spmc>\r\n"));
    // The tax amounts exist on the lines, but no element carrying tax is written.
    EXPECT_FALSE(text.contains("税额")) << "tax and totals are not written";
}

// Parts are split by the full-width colon and the third part by the full-width comma. Only the
// first line counts, and text after a further colon is dropped.
TEST(VatRules, TheResultLine)
{
    // Printed needs a first piece that is a plain nonzero integer, optionally spaced and signed,
    // with no leading zero and any length. It also needs a third piece made only of digits.
    struct Case {
        const char* line;
        Vat::Result::Kind kind;
        const char* number;
    } cases[] = {
        {"a：b：0，x", Vat::Result::Failed, ""},
        {"a：b：1，x，04512345", Vat::Result::Printed, "04512345"},
        {"a：b：1，x，04512345\r\nc：d：0，y", Vat::Result::Printed, "04512345"},
        {"a：b：1，x，04512345：more", Vat::Result::Printed, "04512345"},
        {"a：b：0.0，x，04512345", Vat::Result::Failed, ""},
        {"a：b：1，x", Vat::Result::Failed, ""},          // no third piece
        {"a：b", Vat::Result::Failed, ""},                 // no third part
        {"a：b：是，x，04512345", Vat::Result::Failed, ""},  // first piece not a number
        {"a：b：1，x，0451'; DROP", Vat::Result::Failed, ""}, // a number that is not all digits
        {"a:b:1,x,04512345", Vat::Result::Failed, ""},     // half-width separators
        {"", Vat::Result::Failed, ""},
        // Only an exact integer is a flag: what a double would read as a
        // number other than 0 is not one.
        {"a：b：nan，x，04512345", Vat::Result::Failed, ""},
        {"a：b：NaN，x，04512345", Vat::Result::Failed, ""},
        {"a：b： -nan ，x，04512345", Vat::Result::Failed, ""},
        {"a：b：inf，x，04512345", Vat::Result::Failed, ""},
        {"a：b：+INF，x，04512345", Vat::Result::Failed, ""},
        {"a：b：-Infinity，x，04512345", Vat::Result::Failed, ""},
        {"a：b：1.0，x，04512345", Vat::Result::Failed, ""},
        {"a：b：1e0，x，04512345", Vat::Result::Failed, ""},
        {"a：b：0x1，x，04512345", Vat::Result::Failed, ""},
        {"a：b：１，x，04512345", Vat::Result::Failed, ""},  // a full-width digit
        {"a：b：，x，04512345", Vat::Result::Failed, ""},
        {"a：b：-，x，04512345", Vat::Result::Failed, ""},
        {"a：b：1 1，x，04512345", Vat::Result::Failed, ""},
        {"a：b：-0，x，04512345", Vat::Result::Failed, ""},
        {"a：b：000，x，04512345", Vat::Result::Failed, ""},
        {"a：b： 1 ，x，04512345", Vat::Result::Printed, "04512345"},
        {"a：b：+1，x，04512345", Vat::Result::Printed, "04512345"},
        {"a：b：-1，x，04512345", Vat::Result::Printed, "04512345"},
        {"a：b：99999999999999999999，x，04512345", Vat::Result::Printed, "04512345"},
    };
    for (const Case& c : cases) {
        // Each case is written in UTF-8 and re-encoded to GBK, the encoding the parser receives.
        const Vat::Result r = Vat::ParseResult(Gbk::encode(QString::fromUtf8(c.line)));
        EXPECT_EQ(r.kind, c.kind) << c.line;
        EXPECT_EQ(r.number, c.number) << c.line;
    }
}

// An exchange file is a .XML file or a _开票结果.txt file in any letter case. Any .txt name counts as
// an answer, even one outside the exchange.
TEST(VatRules, WhichFilesBelongToTheExchange)
{
    struct Case {
        const char* name;
        bool exchange, answer;
    } cases[] = {
        {"88800000001.XML", true, false}, {"88800000001.xml", true, false},  {"88800000001_开票结果.txt", true, true},
        {"88800000001_开票结果.TXT", true, true}, {"日志.TXT", false, true}, {"readme.txt", false, true},
        {"keep.dat", false, false},      {"XML", false, false},             {"a.XML.bak", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vat::IsExchangeFile(c.name), c.exchange) << c.name;
        EXPECT_EQ(Vat::IsAnswerFile(c.name), c.answer) << c.name;
    }
}

// Only two absolute paths exist for this check. A relative directory counts as not set, and a
// missing directory is named in the refusal.
TEST(VatRules, RefusalsOfTheDirectoriesAndGoodsCodes)
{
    const auto exists = [](const QString& d) { return d == "/x/export" || d == "/x/back"; };
    const QString settle = "\r\n按取消打印后，按[开票项目设置]按钮，点击[接口文件目录设置]进行设置";
    struct Case {
        InterfaceDirs::Dirs dirs;
        // In manual mode an empty directory gets its own text. A new absolute directory is
        // accepted even though it does not exist yet.
        bool manual;
        QString refusal;
    } cases[] = {
        {{"/x/export", "/x/back", "", ""}, false, ""},
        {{"", "/x/back", "", ""}, false, "未设置导出文件目录，暂时无法导出文件" + settle},
        {{"/x/export", "back", "", ""}, false, "未设置回写文件目录，暂时无法导出文件" + settle},
        {{"/x/gone", "/x/back", "", ""}, false, "未找到“/x/gone”这个目录，暂时无法导出文件" + settle},
        {{"", "", "", ""}, true, Vat::NoManualDirText},
        {{"", "", "", "manual"}, true, "未设置手动导出目录，暂时无法导出文件" + settle},
        {{"", "", "", "/x/new"}, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vat::DirectoryRefusal(c.dirs, c.manual, exists), c.refusal) << c.dirs[0].toStdString();

    // The refusal names the item of the line that lacks a goods code.
    QList<Vat::Line> lines = SampleInvoice().lines;
    EXPECT_EQ(Vat::GoodsCodeRefusal(lines), "");
    lines[1].商品编码.clear();
    EXPECT_EQ(Vat::GoodsCodeRefusal(lines),
              "未设置物业服务费项目的商品编号，暂时无法打印\r\n按取消打印后，按[开票项目设置]按钮在开票项目设置中进行设置");
}

// A file is the payment's only when it invoices the same months, every one,
// for the same amount; naming no month, the same payer and amount.
TEST(VatRules, AFileIsThePaymentsOnlyForAllItsMonthsAndItsAmount)
{
    struct Case {
        const char* name;
        QList<qint64> months;
        const char* amount;
        const char* payer;
        bool same;
    };
    const Case cases[] = {
        {"the same months and amount", {101, 102}, "700.00", "陈明", true},
        {"the same months in another order", {102, 101}, "700", "陈明", true},
        {"the same months, another payer", {101, 102}, "700.00", "李四", true},
        {"some of its months", {101}, "350.00", "陈明", false},
        {"more than its months", {101, 102, 103}, "1050.00", "陈明", false},
        {"a month in common", {102, 103}, "700.00", "陈明", false},
        {"the same months, another amount", {101, 102}, "650.00", "陈明", false},
        {"no month, the same amount and payer", {}, "700.00", "陈明", false},
    };
    VatStore::Request payment;
    payment.months = {101, 102};
    // Decimal::parse yields an optional, and the literal here always parses.
    payment.amount = *Decimal::parse("700.00");
    payment.payer = "陈明";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VatStore::Request file;
        file.months = c.months;
        file.amount = *Decimal::parse(QString::fromLatin1(c.amount));
        file.payer = QString::fromUtf8(c.payer);
        EXPECT_EQ(VatStore::SamePayment(file, payment), c.same);
        EXPECT_EQ(VatStore::SamePayment(payment, file), c.same);
    }
    struct Unnamed {
        const char* name;
        const char* amount;
        const char* payer;
        bool same;
    };
    const Unnamed unnamed[] = {
        {"the same payer and amount", "700.00", "陈明", true},
        {"another payer", "700.00", "李四", false},
        {"another amount", "350.00", "陈明", false},
    };
    // A request naming no month; it is matched by payer and amount alone.
    VatStore::Request none;
    none.amount = *Decimal::parse("700.00");
    none.payer = "陈明";
    for (const Unnamed& c : unnamed) {
        SCOPED_TRACE(c.name);
        VatStore::Request file;
        file.amount = *Decimal::parse(QString::fromLatin1(c.amount));
        file.payer = QString::fromUtf8(c.payer);
        EXPECT_EQ(VatStore::SamePayment(file, none), c.same);
    }
}
