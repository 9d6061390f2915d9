// The demo's stand-ins for the whitelist gateway and the web services,
// answering the real clients on loopback: success, and a refusal for the
// marked plate or code.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cashier/WebServices.h"
#include "platform/Http.h"
#include "platform/Settings.h"
#include "support/FakeWhitelistGateway.h"
#include "support/ScriptedHttpServer.h"
#include "support/StandIns.h"
#include "whitelist/WhitelistClient.h"

namespace {

// Reads the file as Latin-1. Returns an empty string when the file cannot be opened.
QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

TEST(StandIns, TheGatewayAcceptsEveryPlateButTheMarkedOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Points user-scope INI settings into the temporary directory, so the host and port written
    // below last only while it exists.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path() + "/config");
    FakeWhitelistGateway gateway;
    // The gateway gives the StandIn::GatewayAnswer rule to every message that follows.
    gateway.next = StandIn::GatewayAnswer;
    Settings::put("Tolvane", "WhitelistHost", "127.0.0.1");
    Settings::put("Tolvane", "WhitelistPort", QString::number(gateway.port()));
    WhitelistClient client;
    client.setTiming({2000, 2000, 1});

    struct Case {
        QString plate;
        WhitelistOutcome outcome;
        QString reply;
    };
    // Accepted plates come before and after the marked one, which shows that a refusal does not
    // carry over to the next plate.
    const QList<Case> cases = {
        {"粤A12345", WhitelistOutcome::Accepted, "SUCCESS"},
        {StandIn::RefusedPlate, WhitelistOutcome::Refused, "FAIL {msg:当前车辆已存在,result:101}"},
        {"粤A234567", WhitelistOutcome::Accepted, "SUCCESS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plate.toStdString());
        const WhitelistResult r =
            client.send(WhitelistMessage::cashierExtension(c.plate, {"1001", "88"}, QDate(2024, 6, 30)));
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.reply, c.reply);
    }
}

TEST(StandIns, TheWebServicesPayAndIssueButForTheMarkedCodeAndPlate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString numbers = dir.filePath("einvoice-number");
    {
        QFile f(numbers);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The invoice numbers start from this file's content.
        f.write("00000007\n");
    }
    ScriptedHttpServer server;
    StandIn::WebServices services(server.port(), numbers);
    // Every request the server receives is passed to the services, which choose the answer.
    server.next = [&services](const ScriptedHttpServer::Request& r) { return services.answer(r); };
    const auto post = [&](const QString& path, const QByteArray& body) {
        const Http::Reply reply = Http::client().post(server.url(path), body, 3000, nullptr);
        EXPECT_TRUE(reply.ok()) << reply.error.toStdString();
        // The reply text, or an empty string when it has none.
        return Http::replyText(reply).value_or(QString());
    };

    // The QR payment: the amount sent comes back; each payment has its own order.
    struct Pay {
        QString code;
        Cashier::QrOutcome::Kind kind;
    };
    // The same code is paid twice on purpose: both payments must succeed and each gets an order of
    // its own.
    const QList<Pay> pays = {
        {"134567890123456789", Cashier::QrOutcome::Paid},
        {"134567890123456789", Cashier::QrOutcome::Paid},
        {StandIn::RefusedCodePrefix + "4567", Cashier::QrOutcome::Refused},
        {"28102", Cashier::QrOutcome::Paid},
    };
    QStringList orders;
    for (const Pay& p : pays) {
        SCOPED_TRACE(p.code.toStdString());
        const Cashier::QrOutcome o =
            Cashier::ReadQrReply(post("/qrpay", Cashier::QrPayBody(1, "600.00", p.code, "01")), "600.00");
        EXPECT_EQ(o.kind, p.kind);
        if (o.kind == Cashier::QrOutcome::Paid) {
            EXPECT_EQ(o.payment.金额, *Decimal::parse("600.00"));
            orders << o.payment.交易单号;
        }
    }
    EXPECT_EQ(orders.size(), 3);
    // removeDuplicates returns 0, so the three orders are all different.
    EXPECT_EQ(orders.removeDuplicates(), 0);

    // The e-invoice: numbered from the file; the marked plate's payer is
    // refused and takes no number.
    struct Invoice {
        QString payer;
        bool issued;
        QString number;
        QString left; // in the number file afterwards
    };
    // Trace: 00000007 is issued and 00000008 is left. The refused payer leaves 00000008 untouched.
    // The next payer is issued 00000008, leaving 00000009.
    const QList<Invoice> invoices = {
        {"陈明【粤A12345】", true, "00000007", "00000008\n"},
        {"林芳【" + StandIn::RefusedPlate + "】", false, "", "00000008\n"},
        {"南岭贸易公司【粤AD34567】", true, "00000008", "00000009\n"},
    };
    for (const Invoice& i : invoices) {
        SCOPED_TRACE(i.payer.toStdString());
        Cashier::EInvoiceRequest request;
        request.payer = i.payer;
        request.total = "300.00";
        const Cashier::EInvoiceReply r = Cashier::ReadEInvoiceReply(post("/einvoice", Cashier::EInvoiceBody(request)));
        EXPECT_EQ(r.issued, i.issued);
        EXPECT_EQ(r.number, i.number);
        EXPECT_EQ(r.code, i.issued ? StandIn::EInvoiceCode : QString());
        EXPECT_EQ(r.pdfUrl.isEmpty(), !i.issued);
        EXPECT_EQ(fileText(numbers), i.left);
    }

    // Asked to, they take the payment or issue the invoice and answer after
    // the cashier's deadline, or never.
    const auto request = [&](const QString& path, const QByteArray& body) {
        ScriptedHttpServer::Request r;
        r.head = "POST " + path.toUtf8() + " HTTP/1.1\r\n";
        r.body = body;
        return services.answer(r);
    };
    Cashier::EInvoiceRequest late;
    late.payer = "陈明【粤A12345】";
    late.remark = StandIn::LateRemark;
    Cashier::EInvoiceRequest silent = late;
    silent.remark = StandIn::SilentRemark;
    const struct {
        const char* name;
        ScriptedHttpServer::Answer answer;
        ScriptedHttpServer::Answer::Kind kind;
        int delayMs;
    } paced[] = {
        {"a late payment", request("/qrpay", Cashier::QrPayBody(1, "600.00", StandIn::LateCodePrefix + "77", "01")),
         ScriptedHttpServer::Answer::Reply, StandIn::LateAnswerMs},
        {"a silent payment", request("/qrpay", Cashier::QrPayBody(1, "600.00", StandIn::SilentCodePrefix + "77", "01")),
         ScriptedHttpServer::Answer::Silence, 0},
        {"a late invoice", request("/einvoice", Cashier::EInvoiceBody(late)), ScriptedHttpServer::Answer::Reply,
         StandIn::LateAnswerMs},
        {"a silent invoice", request("/einvoice", Cashier::EInvoiceBody(silent)), ScriptedHttpServer::Answer::Silence, 0},
    };
    for (const auto& p : paced) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.answer.kind, p.kind);
        EXPECT_EQ(p.answer.delayMs, p.delayMs);
    }
    // From 00000009, the late and the silent invoice each took a number, leaving 00000011, even
    // though one answers late and the other never does.
    EXPECT_EQ(fileText(numbers), "00000011\n") << "both invoices were issued";

    // Another path has no service.
    EXPECT_FALSE(Http::client().post(server.url("/other"), "x=1", 3000, nullptr).ok());
}
