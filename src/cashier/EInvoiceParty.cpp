// The e-invoice as a party of the request host; see EInvoiceParty.h.
#include "cashier/EInvoiceParty.h"

#include <algorithm>

#include "cashier/ScanPayment.h"
#include "platform/Clock.h"

namespace Cashier {

// The carrier is built with the owner, the service's address and the same wait text that waitText
// gives.
EInvoiceParty::EInvoiceParty(const QSqlDatabase& db, const WebStore::EInvoiceRecord& record,
                             const EInvoiceRequest& invoice, const QList<qint64>& months, const QString& by,
                             QObject* owner, const QString& endpoint)
    : db_(db), record_(record), invoice_(invoice), months_(months), by_(by),
      carrier_(owner, endpoint, QStringLiteral("正在等待电子发票服务答复"))
{
}

std::shared_ptr<EInvoiceParty> EInvoiceParty::of(const QSqlDatabase& db, const HandOff& h, QObject* owner)
{
    return std::make_shared<EInvoiceParty>(db, h.record, h.invoice, h.months, h.by, owner, h.endpoint);
}

OutsideRequests::PartyTexts EInvoiceParty::texts()
{
    using OutsideRequests::Party;
    return {OutsideRequests::partyText(Party::EInvoice), OutsideRequests::settledIn(Party::EInvoice, false),
            OutsideRequests::settledIn(Party::EInvoice, true)};
}

// The record holds only the office, registration, payer and total of the stored request, and the
// invoice is left empty with no owner or address; ofRow_ makes apply keep nothing.
std::shared_ptr<EInvoiceParty> EInvoiceParty::ofRow(const QSqlDatabase& db, const OutsideRequests::Entry& e)
{
    WebStore::EInvoiceRecord record;
    record.c.officeCode = e.request.office;
    record.c.djId = e.request.registrationId;
    record.c.payer = e.request.payer;
    record.c.total = e.request.amount;
    auto party = std::make_shared<EInvoiceParty>(db, record, EInvoiceRequest{}, e.request.months, e.request.operatorCode,
                                                 nullptr, QString());
    party->ofRow_ = true;
    return party;
}

// A request already Done is only asked whether its invoice was red-lettered; any other state asks
// whether the invoice was issued, reading its code and number when it was.
OutsideRequests::Question EInvoiceParty::question(const OutsideRequests::Entry& e) const
{
    using OutsideRequests::Finding;
    using OutsideRequests::ReadNumber;
    if (e.state == OutsideRequests::State::Done)
        return {QStringLiteral("电子发票已开具但未入账：") + OutsideRequests::describe(e) + QStringLiteral("。该发票是否已做红冲处理？"),
                {{Finding::RedLettered, QStringLiteral("已红冲"), {}}}};
    return {QStringLiteral("电子发票开具结果未知：") + OutsideRequests::describe(e) +
                QStringLiteral("。请核对电子发票服务的开票记录：该张发票是否已开具？"),
            {{Finding::Made,
              QStringLiteral("已开具，登记发票代码和号码"),
              {{ReadNumber::InvoiceCode, QStringLiteral("请输入该张电子发票的发票代码"), 0},
               {ReadNumber::InvoiceNumber, QStringLiteral("请输入该张电子发票的发票号码"), 0}}},
             {Finding::NotMade, QStringLiteral("没有开具"), {}}}};
}

// Any finding other than NotMade gives the unapplied outcome built from the entered code and
// number, marked as a collection not recorded.
QString EInvoiceParty::findingOutcome(const OutsideRequests::Entry&, OutsideRequests::Finding f,
                                      const OutsideRequests::Made& numbers) const
{
    if (f == OutsideRequests::Finding::NotMade)
        return QStringLiteral("核对：没有开具");
    return OutsideRequests::unappliedOutcome(WebStore::invoiceOutcome(numbers.invoiceCode, numbers.invoiceNumber),
                                             OutsideRequests::CollectionNotRecorded);
}

// The Adaptor's reply is kept, and it is marked unapplied only when the finding says the invoice
// was made.
OutsideRequests::Reply EInvoiceParty::finding(const OutsideRequests::Entry& earlier, OutsideRequests::Said said,
                                              const QString& outcome) const
{
    OutsideRequests::Reply r = Adaptor::finding(earlier, said, outcome);
    r.unapplied = said == OutsideRequests::Said::Made;
    return r;
}

QString EInvoiceParty::foundMadeText(const OutsideRequests::Entry&, const OutsideRequests::Made& numbers) const
{
    return QStringLiteral("已登记该张电子发票（发票代码 ") + numbers.invoiceCode + QStringLiteral("，发票号码 ") +
           numbers.invoiceNumber +
           QStringLiteral("），其收款未记录：请把该发票做红冲处理，红冲后点击该月份登记已红冲；"
                          "登记之前所选月份仍由该发票占用，不能另行收款开票");
}

OutsideRequests::Party EInvoiceParty::party() const { return OutsideRequests::Registration<EInvoiceParty>::party(); }

OutsideRequests::Request EInvoiceParty::request() const { return WebStore::invoiceRequest(record_, months_, by_); }

// The check captures the database handle and the record by value, so a later reconnect does not
// change a check already handed out.
OutsideRequests::Check EInvoiceParty::check() const
{
    return [db = db_, record = record_] { return WebStore::checkInvoiceMonths(db, record); };
}

// Both month lists are sorted before comparing, so the order of ZJ_IDs does not matter, but their
// count does.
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

// A delivery the carrier cannot read says nothing sure. An issued reply is stored in issued_ for
// apply and returned as Made with its code and number.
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

// The record is taken by value; the reply's code, number, links and the time overwrite it before
// it is saved.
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

// An invoice read from the service comes first, then the row-only party, which keeps nothing, and
// last the record as it was handed over, saved at the current time.
OutsideRequests::Apply EInvoiceParty::apply()
{
    if (issued_)
        return 电子发票开具成功处理(db_, record_, *issued_, Clock::now());
    // A row's alone has no collection to make a ticket of: an invoice found
    // in the service's records is kept on its row, unapplied.
    if (ofRow_)
        return {};
    // No invoice read from the service here (the operator's finding, or a
    // reply that made none): an invoice kept is the one the row names.
    WebStore::EInvoiceRecord issued = record_;
    issued.now = Clock::now();
    return WebStore::保存电子发票信息(db_, issued);
}

// The text is what RecordedBefore gives for this entry, with true.
QString EInvoiceParty::settledElsewhereText(const OutsideRequests::Entry& now) const
{
    return RecordedBefore(now, true);
}

} // namespace Cashier
