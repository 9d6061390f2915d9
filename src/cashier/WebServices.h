#pragma once
// The cashier's two web services as plain values: the QR-payment request
// and its reply, the e-invoice request (an XML text in a form field) and
// its reply (Base64 of GBK inside a <content> element). Nothing here
// touches a widget or the database.
#include <QByteArray>
#include <QList>
#include <QString>

#include "cashier/InvoiceLines.h"
#include "common/Decimal.h"

namespace Cashier {

// ---- QR payment ----

// The wallet a payment method names: 1 微信 (tested first), 2 支付宝, 0 none.
int WalletOf(const QString& method);
QString WalletName(int wallet);

// True when the scanned code may be sent: digits only, at least one.
bool ScannedCodeValid(const QString& code);

// "type=1&money=120.00&txm=1234&glc=01&spxq=停车收费", each value made
// safe for the form (Http::formValue).
QByteArray QrPayBody(int wallet, const QString& money, const QString& code, const QString& office);

// The reply as the screen shows it in its reply box: every "\":\"" made
// "\"|\"" and every double quote removed.
QString NormalisedReply(const QString& reply);
// What the reply box shows of a refusal: the service's own words (its
// top-level text member "msg") when it gave some, else the reply as above.
QString RefusalReplyText(const QString& reply);

// The longest 交易单号 or 商户订单号 the service gives, in characters.
inline constexpr int OrderNumberLength = 32;

struct QrPayment {
    QString 交易单号; // jyddh
    QString 商户订单号; // shddh
    QString 交易时间; // jysj
    QString 微信号;   // openid
    Decimal 金额;     // ssje
};

struct QrOutcome {
    enum Kind {
        NoReply,    // empty reply
        Paid,       // code 100 with an amount equal to the one sent
        Refused,    // code 102
        BadCode,    // code 103: scan again
        OtherCode,  // another code: nothing is shown
        WrongAmount,// code 100, ssje not the amount sent
        Unreadable, // not a JSON object with a numeric code
    };
    Kind kind = NoReply;
    int code = 0;
    QrPayment payment;
    QString message; // the box to show; empty for none
};
// True when a text is a reply of the QR service: one JSON object with a
// number among its top-level members (its code).
bool IsQrReply(const QString& text);

// Reads the service's reply to a payment of money (the text sent). A
// payment whose order numbers the journal cannot keep as given
// (Numbers::keepable) is unreadable: what was paid is for the operator to
// find out.
QrOutcome ReadQrReply(const QString& reply, const QString& money);
// A reply that came but whose bytes are no text: what it says is unknown.
QrOutcome UndecodableQrReply();

// ---- electronic invoice ----

struct EInvoiceRequest {
    QString payer;      // 付款人 (CR LF pairs are dropped)
    QString issuer;     // 开票人
    QString collector;  // 收款人, also 复核人
    QString total, net, tax; // the three totals as shown
    QString remark;
    QString mobile, email;
    QList<InvoiceLine> lines;
};
// Escapes &, <, >, ' and " for an XML text or attribute.
QString XmlEscaped(const QString& value);
// The XML as the service reads it (no declaration, no opening root tag).
QString EInvoiceXml(const EInvoiceRequest& r);
// "nextContent=" and the XML, made safe for the form.
QByteArray EInvoiceBody(const EInvoiceRequest& r);

struct EInvoiceReply {
    bool issued = false; // "成功" with an invoice code and number
    QString code;        // FP_DM
    QString number;      // FP_HM
    QString pdfUrl;      // PDF_URL, without CDATA brackets
    QString qrUrl;       // SP_URL
};
// Takes the invoice out of the service's reply: the last <content>'s
// Base64, decoded from GBK; the last occurrence of each element counts. An
// invoice code or number holding a control or a noncharacter is no invoice
// issued.
EInvoiceReply ReadEInvoiceReply(const QString& reply);
// True when a text is a reply of the e-invoice service: an invoice issued
// (ReadEInvoiceReply), or its elements, well-formed XML.
bool IsEInvoiceReply(const QString& text);

inline const QString EInvoiceFailed = QStringLiteral("电子发票开具失败，可能是服务器没有工作，请改用纸质发票开具");

} // namespace Cashier
