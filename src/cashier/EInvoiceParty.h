#pragma once
// The e-invoice as a party of the request host: the invoice of the paired
// months posted to the e-invoice service; its reply read (issued with its
// code and number, refused, or nothing sure) and an invoice issued kept as
// a ticket of the suite and applied as the collection of its months.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "cashier/WebCarrier.h"
#include "cashier/WebServices.h"
#include "cashier/WebStore.h"
#include "requests/RequestHost.h"

namespace Cashier {

// 电子发票开具成功处理: the invoice the service issued, as its reply was
// taken apart (code, number, the PDF and QR-page links), put on the
// collection's record at now, and kept and applied as 保存电子发票信息 keeps
// an invoice: its ticket and lines, and the collection of its months.
OutsideRequests::Apply 电子发票开具成功处理(const QSqlDatabase& db, WebStore::EInvoiceRecord record,
                                          const EInvoiceReply& reply, const QDateTime& now);

class EInvoiceParty : public OutsideRequests::Adaptor {
public:
    // What the cashier's e-invoice road hands over: the collection recorded
    // with the invoice, what the service is asked (buyer, lines, type), the
    // ticked months (ZJ_ID), the operator and the service's address.
    struct HandOff {
        WebStore::EInvoiceRecord record{};
        EInvoiceRequest invoice{};
        QList<qint64> months{};
        QString by{};
        QString endpoint{};
    };
    // The invoice of the hand-off; owner: the window that waits.
    static std::shared_ptr<EInvoiceParty> of(const QSqlDatabase& db, const HandOff& h, QObject* owner);

    // record: the collection recorded with the invoice; invoice: what the
    // service is asked; months: the ticked months (ZJ_ID); owner: the window
    // that waits.
    EInvoiceParty(const QSqlDatabase& db, const WebStore::EInvoiceRecord& record, const EInvoiceRequest& invoice,
                  const QList<qint64>& months, const QString& by, QObject* owner, const QString& endpoint);

    static OutsideRequests::PartyTexts texts();
    // The party of a request's row alone (nothing to send): its question;
    // an invoice found issued is kept on the row, its collection not
    // recorded (unapplied, for its red letter).
    static std::shared_ptr<EInvoiceParty> ofRow(const QSqlDatabase& db, const OutsideRequests::Entry& e);
    OutsideRequests::Party party() const override;
    OutsideRequests::Request request() const override;
    OutsideRequests::Check check() const override;
    // The same months of the same registration asked for again.
    bool same(const OutsideRequests::Entry& earlier) const override;
    int waitMs() const override;
    QString waitText() const override;
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override;
    OutsideRequests::Reply read(const OutsideRequests::Delivery& d) override;
    OutsideRequests::Apply apply() override;
    void reconnect(const QSqlDatabase& now) override { db_ = now; }
    // Issued or not, from the service's records; issued and left unapplied:
    // red-lettered.
    OutsideRequests::Question question(const OutsideRequests::Entry& e) const override;
    QString findingOutcome(const OutsideRequests::Entry& e, OutsideRequests::Finding f,
                           const OutsideRequests::Made& numbers) const override;
    // Found issued: kept unapplied, its collection not recorded by it.
    OutsideRequests::Reply finding(const OutsideRequests::Entry& earlier, OutsideRequests::Said said,
                                   const QString& outcome) const override;
    // Found issued, and written: its red letter to be done, its months
    // still to be collected.
    QString foundMadeText(const OutsideRequests::Entry& row, const OutsideRequests::Made& numbers) const override;
    // Settled at another desk meanwhile: what was recorded there.
    QString settledElsewhereText(const OutsideRequests::Entry& now) const override;

    // Told the request's ID as it is sent.
    void onSent(std::function<void(qint64 id)> sent) { carrier_.carried = std::move(sent); }
    const WebStore::EInvoiceRecord& record() const { return record_; }

private:
    QSqlDatabase db_;
    WebStore::EInvoiceRecord record_;
    EInvoiceRequest invoice_;
    QList<qint64> months_;
    QString by_;
    WebCarrier carrier_;
    std::optional<EInvoiceReply> issued_; // the last invoice read
    bool ofRow_ = false;                  // the party of a row alone (ofRow)
};

} // namespace Cashier
