#pragma once
// The demo's stand-ins for the outside parties that answer on loopback: the
// whitelist gateway and the cashier's two web services. They answer with
// success, and with a refusal for one marked plate or scanned code, so both
// roads can be tried. The programs tolvane-fakewhitelist and tolvane-fakeweb
// run them; the tests run the real clients against them.
#include <QByteArray>
#include <QString>
#include <utility>

#include "support/FakeWhitelistGateway.h"
#include "support/ScriptedHttpServer.h"

namespace StandIn {

// Every whitelist message and e-invoice about this plate is refused.
inline const QString RefusedPlate = QStringLiteral("粤A23456");
// A scanned code that begins so is refused by the QR-payment service.
inline const QString RefusedCodePrefix = QStringLiteral("102");
// A scanned code that begins so is paid, but the answer comes LateAnswerMs
// later (after the cashier's deadline); one that begins with the silent
// prefix is paid and never answered.
inline const QString LateCodePrefix = QStringLiteral("201");
inline const QString SilentCodePrefix = QStringLiteral("202");
// An e-invoice whose remark (备注) is this is issued and answered late; one
// with the silent remark is issued and never answered.
inline const QString LateRemark = QStringLiteral("迟复");
inline const QString SilentRemark = QStringLiteral("不复");
inline constexpr int LateAnswerMs = 30000;
// The code of the e-invoices issued.
inline const QString EInvoiceCode = QStringLiteral("044001900111");

// The number held in file (one line of digits; first when the file is
// missing or empty), leaving the next one there, zero-padded to the same
// length.
QString TakeNumber(const QString& file, const QString& first);

// The gateway's answer to a message: "SUCCESS", or the refusal of a plate
// it already holds for the marked plate.
FakeWhitelistGateway::Answer GatewayAnswer(const QByteArray& message);

// The two web services on one port: the QR payment under /qrpay, the
// e-invoice under /einvoice, each invoice numbered from numberFile.
class WebServices {
public:
    WebServices(quint16 port, QString numberFile) : port_(port), numberFile_(std::move(numberFile)) {}
    ScriptedHttpServer::Answer answer(const ScriptedHttpServer::Request& request);
    // What the last answer said, for the log.
    QString last;

private:
    ScriptedHttpServer::Answer Pay(const ScriptedHttpServer::Request& request);
    ScriptedHttpServer::Answer Invoice(const ScriptedHttpServer::Request& request);
    // The answer with body, given late or never when the request asks so.
    ScriptedHttpServer::Answer Paced(const QByteArray& body, bool late, bool silent);
    quint16 port_;
    QString numberFile_;
    int payments_ = 0;
};

// Tells on stdout that name listens on port; when port is 0 (the one
// asked for could not be taken) says so on stderr and returns false.
bool Listening(const char* name, quint16 port, quint16 asked);
// Writes one line "name: text" to stdout at once.
void Log(const char* name, const QString& text);

} // namespace StandIn
