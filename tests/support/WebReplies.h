#pragma once
// What the cashier's two web services answer, as bytes on the wire: the
// QR-payment service's JSON and the e-invoice service's text with the
// invoice as Base64 of GBK XML in a <content> element.
#include <QByteArray>
#include <QString>

namespace WebReplies {

// Base64 of the GBK bytes of text, broken into lines of lineLength
// characters, each ending in CR LF.
QByteArray base64Gbk(const QString& text, int lineLength = 76);

// The e-invoice service's answer to an invoice it issued; invoiceXml is
// the XML the <content> carries (FP_DM, FP_HM, PDF_URL, SP_URL, ...).
QByteArray eInvoiceIssued(const QString& invoiceXml);
// Its answer to a request it refuses, with the reason.
QByteArray eInvoiceRefused(const QString& reason);

struct QrPaid {
    QString jyddh; // the service's transaction order number
    QString shddh; // the merchant order number
    QString jysj;  // "yyyy-MM-dd HH:mm:ss"
    QString ssje;  // the amount paid, as sent
    QString openid;
};
// The QR-payment service's answer with code 100 and the payment.
QByteArray qrPaid(const QrPaid& payment);
// Its answer with another code (102 refused, 103 scan again) and a message.
QByteArray qrCode(int code, const QString& message);

} // namespace WebReplies
