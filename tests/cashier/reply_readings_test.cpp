// How the two web services' replies read as their parties read them: an
// unmarked UTF-16 or UTF-32 body in the one order in which it is the
// party's reply, whatever characters it holds; and numbers the journal
// could not keep as given are no payment or invoice known. Each body is
// read as it is handed over, and as it comes through the real post from a
// server on 127.0.0.1.
#include <QSqlDatabase>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "cashier/EInvoiceParty.h"
#include "cashier/QrPaymentParty.h"
#include "cashier/WebCarrier.h"
#include "platform/Http.h"
#include "support/QtPrint.h"
#include "support/ScriptedHttpServer.h"
#include "support/WebReplies.h"

namespace {

using OutsideRequests::Said;

// Which party reads a body: the QR payment party or the e-invoice party.
enum class Service { Qr, EInvoice };

// The QR party asking 60.00 for one month, and the e-invoice party.
std::unique_ptr<OutsideRequests::Adaptor> partyOf(Service s)
{
    // The QR party is built for one month, id 1, listed at 60.00, the same amount that paid()
    // writes into its reply.
    if (s == Service::Qr) {
        WebStore::QrRecord record;
        record.wallet = QStringLiteral("微信");
        record.months = {1};
        record.listed.insert(1, *Decimal::parse(QStringLiteral("60.00")));
        return std::make_unique<Cashier::QrPaymentParty>(QSqlDatabase(), record, QStringLiteral("134567890123"),
                                                         QStringLiteral("陈明"), QStringLiteral("1001"), nullptr,
                                                         QString());
    }
    // The e-invoice party is built from an empty record and request; here only its read of a
    // delivery is exercised.
    return std::make_unique<Cashier::EInvoiceParty>(QSqlDatabase(), WebStore::EInvoiceRecord{},
                                                    Cashier::EInvoiceRequest{}, QList<qint64>{},
                                                    QStringLiteral("1001"), nullptr, QString());
}

QString paid(const QString& msg, const QString& jyddh = QStringLiteral("J4200001"),
             const QString& shddh = QStringLiteral("S20240615"))
{
    // WebReplies hands back bytes, which are decoded here so that in() can encode the same text
    // into any encoding.
    QString reply = QString::fromUtf8(WebReplies::qrPaid({jyddh, shddh, QStringLiteral("2024-06-15 10:01:02"),
                                                           QStringLiteral("60.00"), QStringLiteral("o_abc")}));
    return reply.replace(QStringLiteral("支付成功"), msg);
}

// Same as paid() for the e-invoice service: code and number go into FP_DM and FP_HM, and the
// success word 开具成功 is replaced by words.
QString issued(const QString& words, const QString& code = QStringLiteral("044001900111"),
               const QString& number = QStringLiteral("00876543"))
{
    QString reply = QString::fromUtf8(WebReplies::eInvoiceIssued(
        QStringLiteral("<FP_DM>") + code + QStringLiteral("</FP_DM><FP_HM>") + number + QStringLiteral("</FP_HM>")));
    return reply.replace(QStringLiteral("开具成功"), words);
}

// A refusal from the e-invoice service, with the reason it gives.
QString refused(const QString& reason) { return QString::fromUtf8(WebReplies::eInvoiceRefused(reason)); }

// What a read came to: said, and the numbers made.
struct Read {
    Said said;
    // Filled only when the read said Made, so a NotMade or Nothing read compares against the empty
    // string.
    QString numbers; // "order|merchant order" or "code|number"; empty when nothing was made
};

// Builds a fresh party for each read, so nothing a party holds carries from one body to the next.
Read readOf(Service s, const OutsideRequests::Delivery& d)
{
    const OutsideRequests::Reply r = partyOf(s)->read(d);
    const OutsideRequests::Made& m = r.made;
    // A Made QR read of order J4200001 and merchant order S20240615 gives "J4200001|S20240615". An
    // e-invoice read joins code and number the same way.
    const QString numbers = r.said != Said::Made ? QString()
                            : s == Service::Qr   ? m.order + QLatin1Char('|') + m.merchantOrder
                                                 : m.invoiceCode + QLatin1Char('|') + m.invoiceNumber;
    return {r.said, numbers};
}

// A body as bytes, its content type, and how its party reads it.
struct Body {
    const char* name;
    Service service;
    QByteArray bytes;
    // Given straight to the delivery's charset, and also sent in the Content-Type header of the
    // posted answer.
    QByteArray charset;
    Said said;
    // Left empty for bodies whose read makes nothing.
    const char* numbers = "";
};

// QStringEncoder's default flags leave out the byte order mark. UTF-16 and UTF-32 bodies therefore
// come out unmarked, and the party has to find the byte order itself.
QByteArray in(QStringConverter::Encoding e, const QString& text)
{
    QStringEncoder encoder(e);
    return encoder.encode(text);
}

// Each body is read twice and both reads must meet the same expectation: once handed over as a
// delivery, and once as the answer of a real HTTP post. One server serves every body and is
// scripted again for each.
void ExpectRead(const QList<Body>& bodies)
{
    ScriptedHttpServer server;
    // Port 0 means the server did not start, and the assertion ends the whole run of bodies.
    ASSERT_NE(server.port(), 0);
    for (const Body& b : bodies) {
        SCOPED_TRACE(b.name);
        OutsideRequests::Delivery handed;
        // Marks the body as having arrived, so the party reads its bytes.
        handed.came = true;
        handed.bytes = b.bytes;
        handed.charset = b.charset;
        const Read direct = readOf(b.service, handed);
        EXPECT_EQ(direct.said, b.said);
        EXPECT_EQ(direct.numbers, QString::fromUtf8(b.numbers));

        ScriptedHttpServer::Answer a = ScriptedHttpServer::Answer::ok(b.bytes);
        // Gives the charset the way a server would, for example "text/plain; charset=utf-16".
        a.contentType = "text/plain; charset=" + b.charset;
        server.script({a});
        const Http::Reply reply = Http::client().post(server.url(), "x=1", 30000, nullptr);
        // A failed post stops the run here, so the read below is never compared against an error.
        ASSERT_TRUE(reply.ok()) << reply.error.toStdString();
        // WebCarrier::deliveryOf turns the HTTP reply into the delivery the party reads, so the
        // post's handling of bytes and content type is tested as well.
        const Read posted = readOf(b.service, Cashier::WebCarrier::deliveryOf(reply));
        EXPECT_EQ(posted.said, b.said) << "through the post";
        EXPECT_EQ(posted.numbers, QString::fromUtf8(b.numbers)) << "through the post";
    }
}

// Short names for the two UTF-16 orders used throughout the tables.
constexpr auto LE = QStringConverter::Utf16LE;
constexpr auto BE = QStringConverter::Utf16BE;

} // namespace

// One character of any class decides nothing: an unmarked body is read in
// the order in which it is its party's reply, and a body that is its reply
// in neither order is unknown, never a refusal.
TEST(ReplyReadings, AnUnmarkedUnicodeReplyIsReadInTheOrderInWhichItIsThePartysReply)
{
    // Each of these appends one character of a given class after the success word: a C0 control, a
    // noncharacter, a private-use character and an unassigned one. What each body must read as is
    // given per row in the table, not per class.
    const QString control = QStringLiteral("开具成功\u001A");
    const QString nonCharacter = QStringLiteral("开具成功\uFDD0");
    const QString privateUse = QStringLiteral("开具成功\uE000");
    const QString unassigned = QStringLiteral("开具成功\u0378");
    // In the last row one byte is chopped off, leaving the UTF-16 body with an odd length, and it
    // must read as Nothing. A refusal after an XML declaration that is never closed must also read
    // as Nothing, while one after a complete declaration must read as NotMade.
    const QList<Body> bodies = {
        {"an issued e-invoice little-endian", Service::EInvoice, in(LE, issued("开具成功")), "utf-16", Said::Made,
         "044001900111|00876543"},
        {"an issued e-invoice big-endian", Service::EInvoice, in(BE, issued("开具成功")), "utf-16", Said::Made,
         "044001900111|00876543"},
        {"an issued e-invoice with a control, little-endian", Service::EInvoice, in(LE, issued(control)), "utf-16",
         Said::Made, "044001900111|00876543"},
        {"an issued e-invoice with a control, big-endian", Service::EInvoice, in(BE, issued(control)), "utf-16",
         Said::Made, "044001900111|00876543"},
        {"an issued e-invoice with a noncharacter, little-endian", Service::EInvoice, in(LE, issued(nonCharacter)),
         "utf-16", Said::Made, "044001900111|00876543"},
        {"an issued e-invoice with a noncharacter, big-endian", Service::EInvoice, in(BE, issued(nonCharacter)),
         "utf-16", Said::Made, "044001900111|00876543"},
        {"an issued e-invoice with a private-use character", Service::EInvoice, in(BE, issued(privateUse)), "utf-16",
         Said::Made, "044001900111|00876543"},
        {"an issued e-invoice with an unassigned character", Service::EInvoice, in(LE, issued(unassigned)), "utf-16",
         Said::Made, "044001900111|00876543"},
        {"an issued e-invoice in UTF-32 big-endian", Service::EInvoice, in(QStringConverter::Utf32BE, issued("开具成功")),
         "utf-32", Said::Made, "044001900111|00876543"},
        {"a refusal little-endian", Service::EInvoice, in(LE, refused("税号有误")), "utf-16", Said::NotMade},
        {"a refusal big-endian", Service::EInvoice, in(BE, refused("税号有误")), "utf-16", Said::NotMade},
        {"a refusal after a declaration", Service::EInvoice,
         in(BE, QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>") + refused("税号有误")), "utf-16",
         Said::NotMade},
        {"a refusal after a declaration never closed", Service::EInvoice,
         in(BE, QStringLiteral("<?xml version=\"1.0\"") + refused("税号有误")), "utf-16", Said::Nothing},
        {"a refusal with a noncharacter", Service::EInvoice, in(LE, refused("税号有误\uFDD0")), "utf-16", Said::NotMade},
        {"a refusal with a control is XML in neither order", Service::EInvoice, in(BE, refused("税号有误\u001A")),
         "utf-16", Said::Nothing},
        {"a text the service never writes, in either order", Service::EInvoice, in(LE, QStringLiteral("服务暂停")),
         "utf-16", Said::Nothing},
        {"a payment little-endian", Service::Qr, in(LE, paid("支付成功")), "utf-16", Said::Made, "J4200001|S20240615"},
        {"a payment big-endian", Service::Qr, in(BE, paid("支付成功")), "utf-16", Said::Made, "J4200001|S20240615"},
        {"a payment with a noncharacter, big-endian", Service::Qr, in(BE, paid("支付成功\uFDD0")), "utf-16", Said::Made,
         "J4200001|S20240615"},
        {"a payment with a noncharacter, little-endian", Service::Qr, in(LE, paid("支付成功\uFFFF")), "utf-16",
         Said::Made, "J4200001|S20240615"},
        {"a payment with an unassigned character", Service::Qr, in(BE, paid("支付成功\u0378")), "utf-16", Said::Made,
         "J4200001|S20240615"},
        {"a payment with a raw control is JSON in neither order", Service::Qr, in(LE, paid("支付成功\u001A")),
         "utf-16", Said::Nothing},
        {"a payment in UTF-32 little-endian", Service::Qr, in(QStringConverter::Utf32LE, paid("支付成功")), "utf-32",
         Said::Made, "J4200001|S20240615"},
        {"a refused payment big-endian", Service::Qr, in(BE, QString::fromUtf8(WebReplies::qrCode(102, "余额不足"))),
         "utf-16", Said::NotMade},
        {"a refused payment little-endian with a noncharacter", Service::Qr,
         in(LE, QString::fromUtf8(WebReplies::qrCode(102, "余额不足\uFDD0"))), "utf-16", Said::NotMade},
        {"a payment cut short", Service::Qr, in(LE, paid("支付成功")).chopped(1), "utf-16", Said::Nothing},
    };
    // Every row is checked both directly and through the post.
    ExpectRead(bodies);
}

// A number holding a control or a noncharacter, or beginning with U+FEFF,
// cannot be kept as given (the journal gives back another): such a payment
// or invoice is unknown, for the operator to find out, never paid or
// issued.
TEST(ReplyReadings, NumbersTheJournalCannotKeepAsGivenLeaveTheOutcomeUnknown)
{
    // UTF-8 bytes, sent with the charset utf-8, so these rows test the numbers and not the byte
    // order.
    const auto utf8 = [](const QString& text) { return text.toUtf8(); };
    const QList<Body> bodies = {
        {"a payment", Service::Qr, utf8(paid("支付成功")), "utf-8", Said::Made, "J4200001|S20240615"},
        {"an order with U+FFFE", Service::Qr, utf8(paid("支付成功", QStringLiteral("J42\uFFFE01"))), "utf-8",
         Said::Nothing},
        {"an order with U+FFFF", Service::Qr, utf8(paid("支付成功", QStringLiteral("J4200001\uFFFF"))), "utf-8",
         Said::Nothing},
        {"an order with U+FDD0", Service::Qr, utf8(paid("支付成功", QStringLiteral("J42\uFDD001"))), "utf-8",
         Said::Nothing},
        {"an order with a noncharacter beyond the first plane", Service::Qr,
         utf8(paid("支付成功", QStringLiteral("J42\U0001FFFE01"))), "utf-8", Said::Nothing},
        {"an order with an escaped U+FFFE", Service::Qr,
         utf8(paid("支付成功", QStringLiteral("J42@01"))).replace("J42@01", "J42\\uFFFE01"), "utf-8", Said::Nothing},
        {"an order with an escaped control", Service::Qr,
         utf8(paid("支付成功", QStringLiteral("J42@01"))).replace("J42@01", "J42\\u001A01"), "utf-8", Said::Nothing},
        {"a merchant order with U+FFFF", Service::Qr, utf8(paid("支付成功", "J4200001", QStringLiteral("S2024\uFFFF"))),
         "utf-8", Said::Nothing},
        {"a merchant order with DEL", Service::Qr, utf8(paid("支付成功", "J4200001", QStringLiteral("S2024\u007F"))),
         "utf-8", Said::Nothing},
        {"an order beginning with U+FEFF", Service::Qr, utf8(paid("支付成功", QStringLiteral("\uFEFF4200003"))), "utf-8",
         Said::Nothing},
        {"an order beginning with an escaped U+FEFF", Service::Qr,
         utf8(paid("支付成功", QStringLiteral("@4200003"))).replace("@4200003", "\\uFEFF4200003"), "utf-8", Said::Nothing},
        {"a merchant order beginning with the bytes EF BB BF", Service::Qr,
         utf8(paid("支付成功", "J4200001", QStringLiteral("@S2024"))).replace("@", "\xEF\xBB\xBF"), "utf-8",
         Said::Nothing},
        {"an order with U+FEFF inside, kept as given", Service::Qr,
         utf8(paid("支付成功", QStringLiteral("J42\uFEFF01"))), "utf-8", Said::Made, "J42\uFEFF01|S20240615"},
        {"an invoice", Service::EInvoice, utf8(issued("开具成功")), "utf-8", Said::Made, "044001900111|00876543"},
        {"an invoice number with a control", Service::EInvoice,
         utf8(issued("开具成功", "044001900111", QStringLiteral("0087\u001A6543"))), "utf-8", Said::Nothing},
        {"an invoice code with a control", Service::EInvoice,
         utf8(issued("开具成功", QStringLiteral("044001900111\u0001"))), "utf-8", Said::Nothing},
        {"an invoice number with a control, unmarked UTF-16", Service::EInvoice,
         in(LE, issued("开具成功", "044001900111", QStringLiteral("0087\u001F6543"))), "utf-16", Said::Nothing},
    };
    // As above, each row is checked handed over and posted.
    ExpectRead(bodies);
}
