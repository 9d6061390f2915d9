// The e-invoice as a party of the request host; see EInvoiceParty.h.
#include "cashier/EInvoiceParty.h"

#include <algorithm>

#include "platform/Clock.h"

namespace Cashier {

EInvoiceParty::EInvoiceParty(const QSqlDatabase& db, const WebStore::EInvoiceRecord& record,
                             const EInvoiceRequest& invoice, const QList<qint64>& months, const QString& by,
                             QObject* owner, const QString& endpoint)
    : db_(db), record_(record), invoice_(invoice), months_(months), by_(by),
      carrier_(owner, endpoint, QStringLiteral("正在等待电子发票服务答复"))
{
}

OutsideRequests::PartyTexts EInvoiceParty::texts()
{
    using OutsideRequests::Party;
    return {OutsideRequests::partyText(Party::EInvoice), OutsideRequests::settledIn(Party::EInvoice, false),
            OutsideRequests::settledIn(Party::EInvoice, true)};
}

OutsideRequests::Party EInvoiceParty::party() const { return OutsideRequests::Registration<EInvoiceParty>::party(); }

OutsideRequests::Request EInvoiceParty::request() const { return WebStore::invoiceRequest(record_, months_, by_); }

OutsideRequests::Check EInvoiceParty::check() const
{
    return [db = db_, record = record_] { return WebStore::checkInvoiceMonths(db, record); };
}

bool EInvoiceParty::same(const OutsideRequests::Entry& earlier) const
{
    QList<qint64> theirs = earlier.request.months, ours = months_;
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    return earlier.request.party == party() && earlier.request.registrationId == record_.c.djId && theirs == ours;
}

int EInvoiceParty::waitMs() const { return Http::timeoutMs(); }

QString EInvoiceParty::waitText() const { return QStringLiteral("正在等待电子发票服务答复"); }

OutsideRequests::Sending EInvoiceParty::send(const OutsideRequests::Back& back)
{
    return carrier_.carry(back, EInvoiceBody(invoice_));
}

OutsideRequests::Reply EInvoiceParty::read(const OutsideRequests::Delivery& d)
{
    using OutsideRequests::Said;
    const std::optional<QString> text = WebCarrier::textOf(d, IsEInvoiceReply);
    if (!text)
        return {Said::Nothing, WebCarrier::unreadable()};
    const QString& answer = *text;
    const EInvoiceReply read = ReadEInvoiceReply(answer);
    if (read.issued) {
        issued_ = read;
        OutsideRequests::Reply issued{Said::Made, WebStore::invoiceOutcome(read.code, read.number)};
        issued.made.invoiceCode = read.code;
        issued.made.invoiceNumber = read.number;
        return issued;
    }
    // A reply that says it succeeded, yet names no invoice, or says
    // nothing, leaves the invoice unknown; any other is the service's refusal.
    if (answer.trimmed().isEmpty() || answer.contains(QStringLiteral("成功")))
        return {Said::Nothing, answer.left(200)};
    return {Said::NotMade, answer.left(200)};
}

OutsideRequests::Apply 电子发票开具成功处理(const QSqlDatabase& db, WebStore::EInvoiceRecord record,
                                          const EInvoiceReply& reply, const QDateTime& now)
{
    record.code = reply.code;
    record.number = reply.number;
    record.pdfUrl = reply.pdfUrl;
    record.qrUrl = reply.qrUrl;
    record.now = now;
    return WebStore::保存电子发票信息(db, record);
}

OutsideRequests::Apply EInvoiceParty::apply()
{
    if (issued_)
        return 电子发票开具成功处理(db_, record_, *issued_, Clock::now());
    // No invoice read from the service here (the operator's finding, or a
    // reply that made none): an invoice kept is the one the row names.
    WebStore::EInvoiceRecord issued = record_;
    issued.now = Clock::now();
    return WebStore::保存电子发票信息(db_, issued);
}

} // namespace Cashier
