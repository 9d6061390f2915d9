// The QR-payment and e-invoice requests and replies as plain values: the
// bytes sent against hand-written bodies, and what each reply means.
#include <gtest/gtest.h>

#include "cashier/EInvoiceRoad.h"
#include "cashier/EInvoicing.h"
#include "cashier/WebServices.h"
#include "support/WebReplies.h"

using namespace Cashier;

namespace {

// The literals are UTF-8 source text, so the Chinese in an expected body stays as raw UTF-8 bytes.
QByteArray utf8(const char* s) { return QByteArray(s); }

// The summary is fixed, and the quantity is the number of months on the line.
InvoiceLine line(const QString& item, int months, const char* price, const char* amount, const char* rate, const char* tax)
{
    InvoiceLine l;
    l.项目 = item;
    l.摘要 = QStringLiteral("2024年05月-06月");
    l.数量 = months;
    l.单价 = Decimal::val(price);
    l.金额 = Decimal::val(amount);
    l.税率 = Decimal::val(rate);
    l.税额 = Decimal::val(tax);
    return l;
}

// A reply of the QR service, the amount collected, and how it is read.
struct QrReplyCase {
    // name labels the trace, money is the amount collected, and message is the exact text expected
    // with kind.
    const char* name;
    QString reply;
    QString money;
    QrOutcome::Kind kind;
    QString message;
};

// Each reply is read against its collected amount, and both the kind and the message must match.
void ExpectQrReplies(const QList<QrReplyCase>& cases)
{
    for (const QrReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QrOutcome o = ReadQrReply(c.reply, c.money);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.message, c.message);
    }
}

} // namespace

TEST(QrPay, TheWalletOfAMethod)
{
    // The match is by substring: 微信 gives 1 and 支付宝 gives 2, with 微信 checked first, and any other
    // method gives 0.
    EXPECT_EQ(WalletOf("微信"), 1);
    EXPECT_EQ(WalletOf("支付宝"), 2);
    EXPECT_EQ(WalletOf("支付宝或微信"), 1) << "微信 is tested first";
    EXPECT_EQ(WalletOf("现金"), 0);
    // WalletName turns a wallet number back into its name.
    EXPECT_EQ(WalletName(2), "支付宝");
}

TEST(QrPay, TheRequestBodies)
{
    struct Case {
        int wallet;
        QString money, code, office;
        QByteArray body;
    };
    // The fields keep a fixed order and a fixed last value. In the office value the '&' becomes
    // %26 while '=' stays, so a crafted office value adds no field. The Chinese is not
    // percent-encoded.
    const QList<Case> cases = {
        {1, "120.00", "1234", "01", utf8("type=1&money=120.00&txm=1234&glc=01&spxq=停车收费")},
        {2, "0.01", "28123456789012345678", "A7", utf8("type=2&money=0.01&txm=28123456789012345678&glc=A7&spxq=停车收费")},
        // An office code cannot add a field.
        {1, "1.00", "9", "01&money=0.01", utf8("type=1&money=1.00&txm=9&glc=01%26money=0.01&spxq=停车收费")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QrPayBody(c.wallet, c.money, c.code, c.office), c.body) << c.body.toStdString();
}

TEST(QrPay, OnlyDigitsAreAScannedCode)
{
    // Only ASCII digits pass. Empty text, blanks, '&', full-width digits and letters are all
    // refused.
    EXPECT_TRUE(ScannedCodeValid("134567890123456789"));
    for (const char* bad : {"", "12 34", "12&money=0", "１２", "12a"})
        EXPECT_FALSE(ScannedCodeValid(QString::fromUtf8(bad))) << bad;
}

// A refusal shows the service's own words where it gave some; otherwise the
// reply as the reply box shows it.
TEST(WebServices, ARefusalShowsTheServicesOwnWords)
{
    // A string msg is shown trimmed. Otherwise, including an empty msg, a non-string msg or one
    // nested in data, the reply's normalised form is shown. In that form quotes are dropped and a
    // string value follows '|' instead of ':'. Text already in that form is shown unchanged.
    const struct {
        const char* reply;
        const char* shown;
    } cases[] = {
        {R"({"code":102,"msg":"余额不足"})", "余额不足"},
        {R"({"code":102,"msg":" 支付失败 "})", "支付失败"},
        {R"({"code":103})", "{code:103}"},
        {R"({"code":102,"msg":""})", "{code:102,msg|}"},
        {R"({"code":102,"msg":7})", "{code:102,msg:7}"},
        {R"({"code":102,"data":{"msg":"内层"}})", "{code:102,data:{msg|内层}}"},
        {"{code:102,msg|支付失败}", "{code:102,msg|支付失败}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusalReplyText(QString::fromUtf8(c.reply)).toStdString(), c.shown) << c.reply;
}

TEST(QrPay, TheReplies)
{
    const QString paid = QStringLiteral(
        "{\"code\":100,\"msg\":\"ok\",\"content\":{\"shddh\":\"S1\",\"jysj\":\"2024-06-15 10:01:02\",\"jyddh\":\"J1\","
        "\"ssje\":\"0.01\",\"openid\":\"o-1\",\"ZFRBS\":\"x\"}}");
    // Amounts are compared by value (0.010 equals 0.01), and the code must be the number 100. A
    // quoted code, content given as text, a missing jyddh or a non-JSON reply gives Unreadable.
    // Codes 102 and 103 have their own kinds, and any other code gives OtherCode with no message.
    const QList<QrReplyCase> cases = {
        {"paid", paid, "0.01", QrOutcome::Paid, "支付成功，请按[收款确定及发票处理]按钮，完成票据处理"},
        {"paid, amount written otherwise", paid, "0.010", QrOutcome::Paid, "支付成功，请按[收款确定及发票处理]按钮，完成票据处理"},
        {"a different amount", paid, "120.00", QrOutcome::WrongAmount, "支付金额与收款金额不符，本次支付未记录，请核对交易记录"},
        {"empty", "", "1", QrOutcome::NoReply, "支付失败，可能是服务器没有工作，请改用现金支付方式"},
        {"102", "{\"code\":102,\"msg\":\"余额不足\"}", "1", QrOutcome::Refused, "支付失败，请改用现金支付方式"},
        {"103", "{\"code\":103}", "1", QrOutcome::BadCode, "支付失败，请正确扫码，或改用现金支付方式"},
        {"another code", "{\"code\":105,\"msg\":\"x\"}", "1", QrOutcome::OtherCode, ""},
        {"100 only inside a text", "{\"code\":101,\"msg\":\"100 元以上需验证\"}", "1", QrOutcome::OtherCode, ""},
        {"1000 is not 100", "{\"code\":1000}", "1", QrOutcome::OtherCode, ""},
        {"a quoted code", "{\"code\":\"100\",\"content\":{\"jyddh\":\"J\",\"ssje\":\"1\"}}", "1", QrOutcome::Unreadable,
         "无法识别支付结果，请核对交易记录后再处理"},
        {"content as a text", "{\"code\":100,\"content\":\"jyddh=J\"}", "1", QrOutcome::Unreadable,
         "无法识别支付结果，请核对交易记录后再处理"},
        {"no order number", "{\"code\":100,\"content\":{\"ssje\":\"1\"}}", "1", QrOutcome::Unreadable,
         "无法识别支付结果，请核对交易记录后再处理"},
        {"an HTML page", "<html>100</html>", "1", QrOutcome::Unreadable, "无法识别支付结果，请核对交易记录后再处理"},
    };
    ExpectQrReplies(cases);
    // The payment takes its fields from content: jyddh, shddh, jysj, openid and ssje.
    const QrOutcome o = ReadQrReply(paid, "0.01");
    EXPECT_EQ(o.payment.交易单号, "J1");
    EXPECT_EQ(o.payment.商户订单号, "S1");
    EXPECT_EQ(o.payment.交易时间, "2024-06-15 10:01:02");
    EXPECT_EQ(o.payment.微信号, "o-1");
    EXPECT_EQ(o.payment.金额.toPlain(), "0.01");
    // NormalisedReply writes nested objects the same way, with '|' after the name of a string
    // value.
    EXPECT_EQ(NormalisedReply("{\"code\":100,\"content\":{\"jyddh\":\"J1\"}}"), "{code:100,content:{jyddh|J1}}");
}

TEST(QrPay, OnlyTheExactCodeAndAmountArePaid)
{
    // code and ssje are spliced in raw, so a case can give a number, a quoted string or odd text.
    const auto reply = [](const QString& code, const QString& ssje) {
        return "{\"code\":" + code + ",\"content\":{\"jyddh\":\"J1\",\"ssje\":" + ssje + "}}";
    };
    const QString wrong = QStringLiteral("支付金额与收款金额不符，本次支付未记录，请核对交易记录");
    const QString unreadable = QStringLiteral("无法识别支付结果，请核对交易记录后再处理");
    const QString paid = QStringLiteral("支付成功，请按[收款确定及发票处理]按钮，完成票据处理");
    // Worked: "120e-000001" reads as 12, so it is wrong for 120.00 but paid for 12.00. 1.2e000002
    // is 120. A nonzero digit at the seventh decimal does not match, but trailing zeros do.
    // Leading ASCII blanks are accepted, but U+3000 and full-width digits are not. A code just
    // under 100 is Unreadable while 100.000 counts as 100, and so does text after a NUL or a name
    // with U+FEFF.
    const QList<QrReplyCase> cases = {
        {"a long exponent", reply("100", "\"120e-000001\""), "120.00", QrOutcome::WrongAmount, wrong},
        {"a long exponent, the amount it states", reply("100", "\"120e-000001\""), "12.00", QrOutcome::Paid, paid},
        {"a number with an exponent", reply("100", "1.2e000002"), "120.00", QrOutcome::Paid, paid},
        {"a digit past the sixth decimal", reply("100", "\"120.0000004\""), "120.00", QrOutcome::WrongAmount, wrong},
        {"as a number", reply("100", "120.0000004"), "120.00", QrOutcome::WrongAmount, wrong},
        {"zeros past the sixth decimal", reply("100", "\"120.00000000\""), "120.00", QrOutcome::Paid, paid},
        {"blanks the reading takes", reply("100", "\" \\f 120.00\""), "120.00", QrOutcome::Paid, paid},
        {"an ideographic space", reply("100", "\"\u3000120.00\""), "120.00", QrOutcome::WrongAmount, wrong},
        {"a full-width digit", reply("100", "\"１20.00\""), "120.00", QrOutcome::WrongAmount, wrong},
        {"a hundred thousand digits and a letter", reply("100", QStringLiteral("\"") + QString(100000, '1') + "x\""), "1.00",
         QrOutcome::WrongAmount, wrong},
        {"a code near 100", reply("99.99999999999999999", "\"120.00\""), "120.00", QrOutcome::Unreadable, unreadable},
        {"100 written as a fraction", reply("100.000", "\"120.00\""), "120.00", QrOutcome::Paid, paid},
        {"a code of 102 after a NUL", reply("100", "\"120.00\"") + QChar(0) + "{\"code\":102}", "120.00",
         QrOutcome::Unreadable, unreadable},
        {"the content's name with a leading U+FEFF",
         "{\"code\":100,\"\uFEFFcontent\":{\"jyddh\":\"J1\",\"ssje\":\"120.00\"}}", "120.00", QrOutcome::Unreadable,
         unreadable},
    };
    ExpectQrReplies(cases);
    // The outcome for a reply that cannot be decoded is the same as an unreadable one.
    EXPECT_EQ(UndecodableQrReply().kind, QrOutcome::Unreadable);
    EXPECT_EQ(UndecodableQrReply().message, unreadable);
}

TEST(EInvoice, TheRequest)
{
    EInvoiceRequest r;
    // The payer holds a CRLF, which the XML below leaves out.
    r.payer = QStringLiteral("陈明\r\n【粤A1】");
    r.issuer = QStringLiteral("张丽");
    r.collector = QStringLiteral("李强");
    r.total = "600.00";
    r.net = "566.04";
    r.tax = "33.96";
    r.remark = QStringLiteral("备注");
    r.mobile = "13800000000";
    r.email = "a@b.cn";
    r.lines = {line(QStringLiteral("停车费"), 2, "300", "600", "0.06", "33.96")};
    // Ten empty BY fields follow the header, and six follow each line.
    const QString byTen = "<BY1></BY1><BY2></BY2><BY3></BY3><BY4></BY4><BY5></BY5><BY6></BY6><BY7></BY7><BY8></BY8><BY9></BY9>"
                          "<BY10></BY10>";
    const QString bySix = "<BY1></BY1><BY2></BY2><BY3></BY3><BY4></BY4><BY5></BY5><BY6></BY6>";
    // FHR repeats the collector, the price is written with six decimals, SPBM and the month unit
    // are fixed, and size counts the lines.
    const QString expected =
        QStringLiteral("<KPLX>0</KPLX><GMF_NSRSBH/><GMF_MC>陈明【粤A1】</GMF_MC><GMF_DZDH/><GMF_YHZH/><KPR>张丽</KPR>"
                       "<SKR>李强</SKR><FHR>李强</FHR> <YFP_DM></YFP_DM><YFP_HM></YFP_HM><JSHJ>600.00</JSHJ>"
                       "<HJJE>566.04</HJJE><HJSE>33.96</HJSE><KCE></KCE><BZ>备注</BZ><GMF_SJH>13800000000</GMF_SJH>"
                       "<GMF_DZYX>a@b.cn</GMF_DZYX><FPT_ZH></FPT_ZH><HYLX>0</HYLX>") +
        byTen +
        QStringLiteral("<COMMON_FPKJ_XMXXS class='COMMON_FPKJ_XMXX' size='1'><COMMON_FPKJ_XMXX><FPHXZ>0</FPHXZ>"
                       "<SPBM>3070401000000000000</SPBM><ZXBM></ZXBM><YHZCBS></YHZCBS><LSLBS></LSLBS><ZZSTSGL></ZZSTSGL>"
                       "<XMMC>停车费</XMMC><GGXH>2024年05月-06月</GGXH><DW>月</DW><XMSL>2</XMSL><XMDJ>300.000000</XMDJ>"
                       "<XMJE>600.00</XMJE><SL>0.06</SL><SE>33.96</SE>") +
        bySix + QStringLiteral("</COMMON_FPKJ_XMXX></COMMON_FPKJ_XMXXS></REQUEST_COMMON_FPKJ>");
    EXPECT_EQ(EInvoiceXml(r), expected);
    // The body is the XML after "nextContent=", as UTF-8 bytes.
    EXPECT_EQ(EInvoiceBody(r), "nextContent=" + expected.toUtf8()) << "ordinary values travel as they are";

    // Typed text stays a value: no element, no field of its own.
    r.payer = QStringLiteral("A&B <公司>");
    r.remark = QStringLiteral("x&nextContent=y%");
    const QByteArray body = EInvoiceBody(r);
    EXPECT_TRUE(body.contains("<GMF_MC>A%26amp;B %26lt;公司%26gt;</GMF_MC>"));
    EXPECT_TRUE(body.contains("<BZ>x%26amp;nextContent=y%25</BZ>"));
    EXPECT_EQ(body.count("&"), 0);
}

TEST(EInvoice, TwoLinesInGridOrder)
{
    EInvoiceRequest r;
    // The second line has no item and a zero rate, yet it still gets its own element.
    r.lines = {line(QStringLiteral("停车费"), 1, "300", "300", "0.06", "16.98"), line({}, 1, "50", "50", "0", "0")};
    const QString x = EInvoiceXml(r);
    EXPECT_TRUE(x.contains("size='2'"));
    EXPECT_EQ(x.count("<COMMON_FPKJ_XMXX>"), 2);
    // Lines appear in the order given.
    EXPECT_LT(x.indexOf("<XMMC>停车费</XMMC>"), x.indexOf("<XMMC></XMMC>"));
}

TEST(EInvoice, TheReplies)
{
    // GBK bytes of the decoded XML, wrapped at 20 characters.
    const auto b64 = [](const QString& xml) { return QString::fromLatin1(WebReplies::base64Gbk(xml, 20)); };
    // The PDF link sits in CDATA with &amp;, which the expected URL shows read back as a plain
    // '&'.
    const QString inner = QStringLiteral(
        "<FPQQLSH>Q1</FPQQLSH><FP_DM>044001900111</FP_DM><FP_HM>12345678</FP_HM><JYM>9</JYM>"
        "<PDF_URL><![CDATA[http://e.cn/p?id=1&amp;k=中]]></PDF_URL><SP_URL><![CDATA[http://e.cn/q]]></SP_URL>");
    struct Case {
        const char* name;
        QString reply;
        bool issued;
        QString code, number, pdf, qr;
    };
    // Only a reply with both a code and a number counts as issued, and the last content block
    // wins. A returnMsg of failure, stray Base64 characters, an empty reply or bytes GBK does not
    // define each give no invoice.
    const QList<Case> cases = {
        {"success", QStringLiteral("<returnCode>0000</returnCode><returnMsg>开具成功</returnMsg><content>") + b64(inner) +
                        "</content>",
         true, "044001900111", "12345678", QStringLiteral("http://e.cn/p?id=1&k=中"), "http://e.cn/q"},
        {"the last content counts",
         QStringLiteral("成功<content>") + b64("<FP_DM>1</FP_DM><FP_HM>2</FP_HM>") + "</content><content>" +
             b64("<FP_DM>3</FP_DM><FP_HM>4</FP_HM>") + "</content>",
         true, "3", "4", "", ""},
        {"成功 without code and number", QStringLiteral("开具成功<content>") + b64("<JYM>9</JYM>") + "</content>", false, "", "",
         "", ""},
        {"a refusal", QStringLiteral("<returnMsg>开具失败：税号错误</returnMsg><content>") + b64(inner) + "</content>", false,
         "", "", "", ""},
        {"stray characters in the Base64", QStringLiteral("成功<content>QUJD*REU=</content>"), false, "", "", "", ""},
        {"empty", QString(), false, "", "", "", ""},
        // Bytes GBK does not define are never read as private-use characters.
        {"a number holding FF FF",
         QStringLiteral("成功<content>") +
             QString::fromLatin1(QByteArray("<FP_DM>1</FP_DM><FP_HM>0300\xFF\xFF" "1006</FP_HM>").toBase64()) + "</content>",
         false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EInvoiceReply r = ReadEInvoiceReply(c.reply);
        EXPECT_EQ(r.issued, c.issued);
        // Code, number and links are compared only for issued replies.
        if (!c.issued)
            continue;
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.pdfUrl, c.pdf);
        EXPECT_EQ(r.qrUrl, c.qr);
    }
}

TEST(EInvoice, TheRegistrationRowReadForTheRecord)
{
    struct Case {
        const char* name;
        QString account, contract;
        // Each case gives the account and contract text as the row holds them, and the values
        // expected from them.
        QVariant zhId, customer; // a null QVariant: Null
    };
    // The account is trimmed and read as an integer, and text that is not a number gives Null. The
    // contract is trimmed and loses its enclosing single quotes. "null" or empty quotes give Null,
    // while a lone quote is kept.
    const QList<Case> cases = {
        {"a number and a quoted code", " 42 ", "'C0017'", qint64(42), "C0017"},
        {"no number, Null in any case", "", "null", {}, {}},
        {"text as the account, a bare code", "x1", " C9 ", {}, "C9"},
        {"one quote is kept", "7", "'", qint64(7), "'"},
        {"empty quotes", "0", "''", qint64(0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant zh = AccountOfRow(c.account);
        // Null-ness is compared first, and values only when both are set.
        EXPECT_EQ(zh.isNull(), c.zhId.isNull());
        if (!c.zhId.isNull()) {
            EXPECT_EQ(zh.toLongLong(), c.zhId.toLongLong());
        }
        const QVariant contract = ContractOfRow(c.contract);
        EXPECT_EQ(contract.isNull(), c.customer.isNull());
        if (!c.customer.isNull()) {
            EXPECT_EQ(contract.toString(), c.customer.toString());
        }
    }
}

// The collection recorded with an invoice is the screen's, received and
// issued the day it is issued and never pre-issued, whatever the panel
// shows; its remark goes with the invoice request, not on the ticket.
TEST(EInvoice, TheScreensCollectionIsRecordedAsIssuedToday)
{
    EInvoiceRoad::Screen screen;
    CashierStore::Collection& c = screen.collection;
    // The receipt date lies before today, the issue date after it, and pre-issue is set, so each
    // override below is visible.
    c.today = QDate(2024, 6, 15);
    c.receiptDate = QDate(2024, 6, 1);
    c.issueDate = QDate(2024, 7, 1);
    c.preIssue = true;
    c.remark = QStringLiteral("六月两期");
    c.payer = QStringLiteral("陈明");
    c.total = Decimal::fromInt(600);
    screen.ticketTypes = {QStringLiteral("01 收据"), QStringLiteral("05 电子发票")};
    screen.account = QStringLiteral("42");
    screen.contract = QStringLiteral("'C0017'");

    // recordOf clears pre-issue, sets both dates to today and drops the remark, keeping payer and
    // total. It takes book type 05 from the ticket types, 42 from the account, and the contract
    // without its quotes.
    const WebStore::EInvoiceRecord record = EInvoiceRoad::recordOf(screen);
    EXPECT_FALSE(record.c.preIssue);
    EXPECT_EQ(record.c.receiptDate, c.today);
    EXPECT_EQ(record.c.issueDate, c.today);
    EXPECT_TRUE(record.c.remark.isEmpty());
    EXPECT_EQ(record.c.payer, c.payer);
    EXPECT_EQ(record.c.total, c.total);
    EXPECT_EQ(record.bookType, QStringLiteral("05"));
    EXPECT_EQ(record.zhId.toLongLong(), 42);
    EXPECT_EQ(record.contract.toString(), QStringLiteral("C0017"));
}

TEST(EInvoice, TheBookTypeIsTheFirstElectronicOne)
{
    // The first electronic type wins over the later one, and its code before the blank is
    // returned; with none, an empty QString.
    EXPECT_EQ(EInvoiceBookType({QStringLiteral("01 收据"), QStringLiteral("05 电子发票"), QStringLiteral("06 电子发票（专）")}),
              QStringLiteral("05"));
    EXPECT_EQ(EInvoiceBookType({QStringLiteral("01 收据")}), QString());
}
