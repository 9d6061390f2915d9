/*
 * Builds the form bodies the cashier posts to its QR-payment and e-invoice services, and reads
 * their replies back into plain values. A QR reply is parsed as JSON top-level members. Its code
 * is the first numeric member, and code 100 then goes through ReadPaidContent, which checks that
 * the amount paid matches the amount sent. An e-invoice request is an escaped XML fragment put in
 * one form field. Its reply is read by Base64-decoding the last content element and splitting the
 * decoded text on angle brackets. IsQrReply and IsEInvoiceReply only test whether a text has the
 * shape of either service's reply.
 */
#include "cashier/WebServices.h"

#include <QXmlStreamReader>

#include "common/Numbers.h"
#include "platform/Http.h"
#include "platform/Json.h"

namespace Cashier {

int WalletOf(const QString& method)
{
    // 微信 is tested first, so a method naming both wallets gives 1.
    if (method.contains(QStringLiteral("微信")))
        return 1;
    if (method.contains(QStringLiteral("支付宝")))
        return 2;
    return 0;
}

QString WalletName(int wallet)
{
    return wallet == 1 ? QStringLiteral("微信") : wallet == 2 ? QStringLiteral("支付宝") : QString();
}

bool ScannedCodeValid(const QString& code)
{
    if (code.isEmpty())
        return false;
    // Each UTF-16 unit is compared with ASCII '0' to '9', so full-width digits fail: "0123"
    // passes, while "12a" and "" do not.
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QByteArray QrPayBody(int wallet, const QString& money, const QString& code, const QString& office)
{
    return "type=" + QByteArray::number(wallet) + "&money=" + Http::formValue(money) + "&txm=" + Http::formValue(code) +
           "&glc=" + Http::formValue(office) + "&spxq=" + Http::formValue(QStringLiteral("停车收费"));
}

QString NormalisedReply(const QString& reply)
{
    QString s = reply;
    // The pair separator is replaced before the quotes are removed; {"msg":"ok"} becomes
    // {"msg"|"ok"} and then {msg|ok}.
    s.replace(QStringLiteral("\":\""), QStringLiteral("\"|\""));
    s.remove(QLatin1Char('"'));
    return s;
}

QString RefusalReplyText(const QString& reply)
{
    // The first top-level msg that is a string and non-blank once trimmed is used; a numeric or
    // blank msg falls back to the whole normalised reply.
    if (const std::optional<std::vector<Json::Member>> members = Json::topLevelMembers(reply.toUtf8()))
        for (const Json::Member& m : *members)
            if (m.key == QLatin1String("msg") && m.value.kind == Json::Value::String && !m.value.text.trimmed().isEmpty())
                return m.value.text.trimmed();
    return NormalisedReply(reply);
}

bool IsQrReply(const QString& text)
{
    const std::optional<std::vector<Json::Member>> members = Json::topLevelMembers(text.toUtf8());
    if (!members)
        return false;
    // Any numeric member qualifies, whatever its name.
    for (const Json::Member& m : *members)
        if (m.value.isNumber())
            return true;
    return false;
}

QrOutcome UndecodableQrReply()
{
    QrOutcome out;
    out.kind = QrOutcome::Unreadable;
    out.message = QStringLiteral("无法识别支付结果，请核对交易记录后再处理");
    return out;
}

namespace {

// A payment's content (code 100): its order numbers, time and payer, paid
// only when the amount it states is exactly the amount sent; out as read
// from the code so far.
QrOutcome ReadPaidContent(QrOutcome out, const Json::Value* content, const QString& money)
{
    // The caller passes out already Unreadable with code 100, so a code-100 reply without an
    // object content, without jyddh, or with unkeepable order numbers stays Unreadable.
    if (!content || content->kind != Json::Value::Object)
        return out;
    // Within the content a later member of one name replaces an earlier one.
    const auto text = [content](const char* key) {
        const Json::Value* v = content->member(QString::fromLatin1(key));
        // A numeric member is read as its text; objects, booleans and the like read as empty.
        return v && (v->kind == Json::Value::String || v->isNumber()) ? v->text : QString();
    };
    out.payment.交易单号 = text("jyddh");
    out.payment.商户订单号 = text("shddh");
    out.payment.交易时间 = text("jysj");
    out.payment.微信号 = text("openid");
    // The amount as the reply states it, compared exactly with the amount sent.
    const std::optional<Decimal> paid = Decimal::exact(text("ssje"));
    const std::optional<Decimal> sent = Decimal::exact(money.trimmed());
    // The order number is checked before the amount, so a reply with no jyddh is Unreadable even
    // when its amount differs.
    if (out.payment.交易单号.isEmpty())
        return out;
    // A number the journal cannot keep as given is no payment known.
    if (!Numbers::keepable(out.payment.交易单号) || !Numbers::keepable(out.payment.商户订单号))
        return out;
    // A missing or unparsable ssje, or unparsable money, counts as a wrong amount and not as
    // unreadable.
    if (!paid || !sent || *paid != *sent) {
        out.kind = QrOutcome::WrongAmount;
        out.message = QStringLiteral("支付金额与收款金额不符，本次支付未记录，请核对交易记录");
        return out;
    }
    out.payment.金额 = *paid;
    out.kind = QrOutcome::Paid;
    out.message = QStringLiteral("支付成功，请按[收款确定及发票处理]按钮，完成票据处理");
    return out;
}

} // namespace

QrOutcome ReadQrReply(const QString& reply, const QString& money)
{
    QrOutcome out;
    // An empty reply stays NoReply with its own message and is never parsed.
    if (reply.isEmpty()) {
        out.message = QStringLiteral("支付失败，可能是服务器没有工作，请改用现金支付方式");
        return out;
    }
    // From here, every early return leaves the outcome Unreadable.
    out = UndecodableQrReply();
    // The reply's own members in its own order: the code is the first
    // top-level member whose value is a number. A name given twice makes
    // the reply unreadable.
    const std::optional<std::vector<Json::Member>> members = Json::topLevelMembers(reply.toUtf8());
    if (!members)
        return out;
    const Json::Value* code = nullptr;
    const Json::Value* content = nullptr;
    for (const Json::Member& m : *members) {
        // For {"msg":"x","code":100,"n":5} the code is 100, the first numeric member; content is
        // found by its name wherever it stands.
        if (!code && m.value.isNumber())
            code = &m.value;
        if (m.key == QLatin1String("content"))
            content = &m.value;
    }
    if (!code)
        return out;
    const std::optional<int> number = code->toInt();
    // A numeric code that toInt cannot turn into an int is Unreadable.
    if (!number)
        return out;
    out.code = *number;
    switch (out.code) {
    case 102:
        out.kind = QrOutcome::Refused;
        out.message = QStringLiteral("支付失败，请改用现金支付方式");
        return out;
    case 103:
        out.kind = QrOutcome::BadCode;
        out.message = QStringLiteral("支付失败，请正确扫码，或改用现金支付方式");
        return out;
    case 100: return ReadPaidContent(out, content, money);
    default:
        // An unknown code keeps its number in out.code but clears the message, so no box is shown.
        out.kind = QrOutcome::OtherCode;
        out.message.clear();
        return out;
    }
}

QString XmlEscaped(const QString& value)
{
    QString out;
    // The escaped text is never shorter than the input.
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '\'': out += QStringLiteral("&apos;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// Only the value is escaped; name is written as given.
QString element(const char* name, const QString& value)
{
    const QString n = QLatin1String(name);
    return QLatin1Char('<') + n + QLatin1Char('>') + XmlEscaped(value) + QStringLiteral("</") + n + QLatin1Char('>');
}

} // namespace

// Elements come in a fixed order with empty placeholders written literally; the text ends by
// closing REQUEST_COMMON_FPKJ although it opens no such tag.
QString EInvoiceXml(const EInvoiceRequest& r)
{
    QString x;
    x += QStringLiteral("<KPLX>0</KPLX><GMF_NSRSBH/>");
    // Works on a copy of payer and removes only CR LF pairs; a lone CR or LF stays.
    x += element("GMF_MC", QString(r.payer).remove(QStringLiteral("\r\n")));
    x += QStringLiteral("<GMF_DZDH/><GMF_YHZH/>");
    x += element("KPR", r.issuer);
    x += element("SKR", r.collector);
    x += element("FHR", r.collector) + QLatin1Char(' ');
    x += QStringLiteral("<YFP_DM></YFP_DM><YFP_HM></YFP_HM>");
    x += element("JSHJ", r.total);
    x += element("HJJE", r.net);
    x += element("HJSE", r.tax);
    x += QStringLiteral("<KCE></KCE>");
    x += element("BZ", r.remark);
    x += element("GMF_SJH", r.mobile);
    x += element("GMF_DZYX", r.email);
    x += QStringLiteral("<FPT_ZH></FPT_ZH><HYLX>0</HYLX>");
    for (int i = 1; i <= 10; ++i)
        x += QStringLiteral("<BY%1></BY%1>").arg(i);
    // size is the number of line elements written by the loop below.
    x += QStringLiteral("<COMMON_FPKJ_XMXXS class='COMMON_FPKJ_XMXX' size='%1'>").arg(r.lines.size());
    for (const InvoiceLine& l : r.lines) {
        x += QStringLiteral("<COMMON_FPKJ_XMXX><FPHXZ>0</FPHXZ><SPBM>3070401000000000000</SPBM><ZXBM></ZXBM>"
                            "<YHZCBS></YHZCBS><LSLBS></LSLBS><ZZSTSGL></ZZSTSGL>");
        x += element("XMMC", l.项目);
        x += element("GGXH", l.摘要);
        x += element("DW", l.单位);
        x += element("XMSL", QString::number(l.数量));
        x += element("XMDJ", l.单价.toString(6));
        x += element("XMJE", l.金额Text());
        x += element("SL", l.税率.toString(2));
        x += element("SE", l.税额Text());
        for (int i = 1; i <= 6; ++i)
            x += QStringLiteral("<BY%1></BY%1>").arg(i);
        x += QStringLiteral("</COMMON_FPKJ_XMXX>");
    }
    x += QStringLiteral("</COMMON_FPKJ_XMXXS></REQUEST_COMMON_FPKJ>");
    return x;
}

QByteArray EInvoiceBody(const EInvoiceRequest& r) { return "nextContent=" + Http::formValue(EInvoiceXml(r)); }

EInvoiceReply ReadEInvoiceReply(const QString& reply)
{
    EInvoiceReply out;
    // 成功 anywhere in the reply is enough to go on; otherwise the default reply, with issued false,
    // is returned.
    if (reply.isEmpty() || !reply.contains(QStringLiteral("成功")))
        return out;
    // Takes the text after the last <content>, up to the first </content> after it;
    // "a<content>QUJD</content>b" gives "QUJD", and with no <content> the whole reply is decoded.
    QString piece = reply.split(QStringLiteral("<content>")).constLast();
    piece = piece.section(QStringLiteral("</content>"), 0, 0);
    const std::optional<QByteArray> bytes = Http::Base64Decode(piece);
    if (!bytes)
        return out;
    const std::optional<QString> decoded = Http::BytesToString(*bytes);
    if (!decoded)
        return out;
    QString text = *decoded;
    // Only the "<![CDATA" prefix goes, so "<PDF_URL><![CDATA[abc]]></PDF_URL>" becomes
    // "<PDF_URL>[abc]]></PDF_URL>"; this leaves name PDF_URL and value "[abc]]".
    text.remove(QStringLiteral("<![CDATA"));
    const QStringList pieces = text.split(QLatin1Char('<'));
    // Piece 0 is the text before the first '<'. Closing tags yield names such as "/FP_DM" that
    // match nothing, and a later element overwrites an earlier one.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QStringList parts = pieces[i].split(QLatin1Char('>'));
        if (parts.size() < 2)
            continue;
        const QString& name = parts[0];
        QString value = parts[1];
        if (name == QLatin1String("FP_DM")) {
            out.code = value;
        } else if (name == QLatin1String("FP_HM")) {
            out.number = value;
        } else if (name == QLatin1String("PDF_URL") || name == QLatin1String("SP_URL")) {
            // Every bracket in the value is removed, not just the wrapping ones: "[abc]]" becomes
            // "abc".
            value.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            (name == QLatin1String("PDF_URL") ? out.pdfUrl : out.qrUrl) = value;
        }
    }
    // Values inside the decoded XML may carry entities of their own.
    const auto unescape = [](QString s) {
        // &amp; is replaced last, so "&amp;lt;" ends as "&lt;" rather than "<"; only the two URLs
        // are unescaped, not the code or number.
        return s.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    };
    out.pdfUrl = unescape(out.pdfUrl);
    out.qrUrl = unescape(out.qrUrl);
    out.issued = !out.code.trimmed().isEmpty() && !out.number.trimmed().isEmpty() && Numbers::keepable(out.code) &&
                 Numbers::keepable(out.number);
    return out;
}

bool IsEInvoiceReply(const QString& text)
{
    if (ReadEInvoiceReply(text).issued)
        return true;
    // Its elements side by side, after a declaration when it has one.
    QStringView body(text);
    // A declaration cannot sit inside the wrapping root, so it is checked on its own, followed by
    // a dummy empty root; a text without "?>" is rejected.
    if (body.startsWith(QStringLiteral("<?xml"))) {
        const qsizetype end = body.indexOf(QStringLiteral("?>"));
        if (end < 0)
            return false;
        QXmlStreamReader declaration(body.left(end + 2).toString() + QStringLiteral("<r/>"));
        while (!declaration.atEnd())
            declaration.readNext();
        if (declaration.hasError())
            return false;
        body = body.mid(end + 2);
    }
    // The wrapper lets several sibling elements parse. Its own <r> is counted too, so elements > 1
    // means at least one real element: "<a/>" gives 2 and is accepted, while "hello" gives 1 and
    // is rejected.
    QXmlStreamReader r(QStringLiteral("<r>") + body.toString() + QStringLiteral("</r>"));
    int elements = 0;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement)
            ++elements;
    return !r.hasError() && elements > 1;
}

} // namespace Cashier
