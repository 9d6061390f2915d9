/*
 * Builds, as raw bytes, the replies of the QR-payment and e-invoice web services so tests can feed
 * them to the program. The e-invoice replies are bare element text with no enclosing root, and an
 * issued invoice travels as wrapped Base64 of its GBK bytes. The QR replies are compact JSON
 * objects with a code, a message and, for a payment, a content object.
 */
#include "support/WebReplies.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>

namespace WebReplies {

QByteArray base64Gbk(const QString& text, int lineLength)
{
    // The invoice XML is carried in GBK, so the text is encoded to those bytes before Base64;
    // characters GBK cannot hold are left to the encoder.
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(text);
    const QByteArray base64 = bytes.toBase64();
    QByteArray wrapped;
    // Every chunk, the last and shorter one too, ends in CR LF: 100 Base64 characters at the
    // default 76 give a line of 76 and a line of 24, each with CR LF; empty text gives empty
    // bytes.
    for (qsizetype i = 0; i < base64.size(); i += lineLength)
        wrapped += base64.mid(i, lineLength) + "\r\n";
    return wrapped;
}

QByteArray eInvoiceIssued(const QString& invoiceXml)
{
    // The envelope is UTF-8 while the content is plain Base64, so the whole reply stays valid
    // bytes for a UTF-8 reader.
    return QStringLiteral("<returnCode>0000</returnCode><returnMsg>开具成功</returnMsg><content>").toUtf8() +
           base64Gbk(invoiceXml) + "</content>";
}

QByteArray eInvoiceRefused(const QString& reason)
{
    // The reason is put into the message through arg as it is, with no escaping of markup
    // characters.
    return QStringLiteral("<returnCode>9999</returnCode><returnMsg>开具失败：%1</returnMsg>").arg(reason).toUtf8();
}

QByteArray qrPaid(const QrPaid& payment)
{
    // The code comes first: QJsonDocument writes the members in the order
    // of their names.
    const QJsonObject content{{QStringLiteral("jyddh"), payment.jyddh}, {QStringLiteral("shddh"), payment.shddh},
                              {QStringLiteral("jysj"), payment.jysj},   {QStringLiteral("ssje"), payment.ssje},
                              {QStringLiteral("openid"), payment.openid}};
    const QJsonObject reply{{QStringLiteral("code"), 100}, {QStringLiteral("msg"), QStringLiteral("支付成功")},
                            {QStringLiteral("content"), content}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

QByteArray qrCode(int code, const QString& message)
{
    // Only code and msg are written, with no content member, as a refusal or a request to scan
    // again carries no payment.
    const QJsonObject reply{{QStringLiteral("code"), code}, {QStringLiteral("msg"), message}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

} // namespace WebReplies
