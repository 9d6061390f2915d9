/*
 * Stands in for the outside parties the tests and demo programs talk to on loopback. GatewayAnswer
 * judges one whitelist message by its plate. WebServices::answer routes each HTTP request by path
 * to Pay or Invoice, and both pass their reply body through Paced, which sends it at once, after
 * LateAnswerMs, or never. Each answer also leaves a line in the public `last` for the caller to
 * log. Invoice numbers persist between runs in a file through TakeNumber, while payment orders
 * count only within one WebServices object.
 */
#include "support/StandIns.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "support/WebReplies.h"

namespace StandIn {

// Worked example: a file holding "00000041" returns "00000041" and leaves "00000042"; a missing
// file with first "00000001" returns that and leaves "00000002". Padding never shortens, so "99"
// leaves "100".
QString TakeNumber(const QString& file, const QString& first)
{
    QFile in(file);
    QString number = in.open(QIODevice::ReadOnly) ? QString::fromLatin1(in.readAll()).trimmed() : QString();
    if (number.isEmpty())
        number = first;
    in.close();
    // A number that is not all digits converts to 0 here, so the file then holds 1 padded to the
    // old length.
    const QString following = QString::number(number.toLongLong() + 1).rightJustified(number.size(), QLatin1Char('0'));
    // QSaveFile writes to a temporary and renames on commit, so an interrupted write leaves the
    // old number whole rather than a half-written line.
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(following.toLatin1() + '\n');
        out.commit();
    }
    return number;
}

FakeWhitelistGateway::Answer GatewayAnswer(const QByteArray& message)
{
    if (FakeWhitelistGateway::field(message, QStringLiteral("PlateID")) == RefusedPlate)
        return FakeWhitelistGateway::Answer::reply(Gbk::encode(QStringLiteral("FAIL {msg:当前车辆已存在,result:101}")));
    return FakeWhitelistGateway::Answer::reply("SUCCESS");
}

// Any other path is answered with a 404, and the path is kept in `last` so the log shows what was
// asked for.
ScriptedHttpServer::Answer WebServices::answer(const ScriptedHttpServer::Request& request)
{
    const QByteArray path = request.path();
    if (path == "/qrpay")
        return Pay(request);
    if (path == "/einvoice")
        return Invoice(request);
    last = QStringLiteral("no service at ") + QString::fromUtf8(path);
    return ScriptedHttpServer::Answer::page(404, "not found");
}

ScriptedHttpServer::Answer WebServices::Pay(const ScriptedHttpServer::Request& request)
{
    const QString code = request.field("txm");
    const QString money = request.field("money");
    // The refusal is checked before anything else, so a refused code neither counts toward
    // payments_ nor gets an order number.
    if (code.startsWith(RefusedCodePrefix)) {
        last = QStringLiteral("payment refused, code ") + code;
        return ScriptedHttpServer::Answer::ok(WebReplies::qrCode(102, QStringLiteral("支付失败")));
    }
    const QDateTime now = Clock::now();
    // The order is the clock's 14 time digits followed by this object's payment count padded to
    // four, so the third payment ends in "0003". Going through Clock::now lets tests that move the
    // clock control the timestamp.
    const QString order = now.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(++payments_).rightJustified(4, QLatin1Char('0'));
    WebReplies::QrPaid paid;
    paid.jyddh = QStringLiteral("42") + order;
    paid.shddh = QStringLiteral("S") + order;
    paid.jysj = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    paid.ssje = money;
    // A type field of "2" picks the first id; any other value, or none, picks the second.
    paid.openid = request.field("type") == "2" ? QStringLiteral("2088demo") : QStringLiteral("o_demo");
    // The operator who settles a payment whose answer never came types
    // all three from here.
    last = QStringLiteral("paid %1, order %2, merchant order %3, paid at %4").arg(money, paid.jyddh, paid.shddh, paid.jysj);
    // The payment is made and logged even when the answer comes late or never, which is the case
    // the operator must settle by hand.
    return Paced(WebReplies::qrPaid(paid), code.startsWith(LateCodePrefix), code.startsWith(SilentCodePrefix));
}

ScriptedHttpServer::Answer WebServices::Invoice(const ScriptedHttpServer::Request& request)
{
    const QString xml = request.field("nextContent");
    const qsizetype from = xml.indexOf(QStringLiteral("<GMF_MC>"));
    const qsizetype to = xml.indexOf(QStringLiteral("</GMF_MC>"));
    // 8 is the length of "<GMF_MC>". Without both tags in order the payer is empty, and an empty
    // payer never contains the refused plate.
    const QString payer = from >= 0 && to > from ? xml.mid(from + 8, to - from - 8) : QString();
    if (payer.contains(RefusedPlate)) {
        last = QStringLiteral("invoice refused for ") + payer;
        return ScriptedHttpServer::Answer::ok(WebReplies::eInvoiceRefused(QStringLiteral("购买方信息有误")));
    }
    // The number is taken only after the refusal check, so refused invoices leave no gap in the
    // numbering.
    const QString number = TakeNumber(numberFile_, QStringLiteral("00000001"));
    const QString base = QStringLiteral("http://127.0.0.1:%1/einvoice/").arg(port_);
    last = QStringLiteral("invoice %1 %2 issued for %3").arg(EInvoiceCode, number, payer);
    // 4 is the length of "<BZ>"; a missing or misordered remark is empty and so is answered at
    // once.
    const qsizetype remarkFrom = xml.indexOf(QStringLiteral("<BZ>"));
    const qsizetype remarkTo = xml.indexOf(QStringLiteral("</BZ>"));
    const QString remark = remarkFrom >= 0 && remarkTo > remarkFrom ? xml.mid(remarkFrom + 4, remarkTo - remarkFrom - 4) : QString();
    return Paced(WebReplies::eInvoiceIssued(
                     QStringLiteral("<FP_DM>%1</FP_DM><FP_HM>%2</FP_HM><PDF_URL><![CDATA[%3pdf?fphm=%2]]></PDF_URL>"
                                    "<SP_URL><![CDATA[%3qr?fphm=%2]]></SP_URL>")
                         .arg(EInvoiceCode, number, base)),
                 remark == LateRemark, remark == SilentRemark);
}

// Silence is tested before lateness, so a request marked both is never answered.
ScriptedHttpServer::Answer WebServices::Paced(const QByteArray& body, bool late, bool silent)
{
    if (silent) {
        last += QStringLiteral(" (no answer)");
        return ScriptedHttpServer::Answer::silence();
    }
    if (late) {
        // With LateAnswerMs at 30000 the log reads " (answer in 30 s)".
        last += QStringLiteral(" (answer in %1 s)").arg(LateAnswerMs / 1000);
        return ScriptedHttpServer::Answer::ok(body, LateAnswerMs);
    }
    return ScriptedHttpServer::Answer::ok(body);
}

bool Listening(const char* name, quint16 port, quint16 asked)
{
    // Port 0 is what the caller passes when the port it asked for could not be bound; asked is
    // reported so the message names that port.
    if (port == 0) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%u\n", name, unsigned(asked));
        return false;
    }
    Log(name, QStringLiteral("listening on 127.0.0.1:%1").arg(port));
    return true;
}

void Log(const char* name, const QString& text)
{
    std::printf("%s: %s\n", name, text.toUtf8().constData());
    // Flushed at once so each line appears as it happens even when stdout is a pipe and would
    // otherwise be block-buffered.
    std::fflush(stdout);
}

} // namespace StandIn
