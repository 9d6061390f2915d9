#pragma once
// The QR payment as a party of the request host: the wallet payment of the
// ticked months by a scanned code, posted to the QR-payment service; its
// reply read (paid with its order numbers, refused, or nothing sure) and a
// payment made kept with its transaction row and applied to its months.
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "cashier/WebCarrier.h"
#include "cashier/WebServices.h"
#include "cashier/WebStore.h"
#include "requests/RequestHost.h"

namespace Cashier {

class QrPaymentParty : public OutsideRequests::Adaptor {
public:
    // What the cashier's scan hands over: the payment of the ticked months
    // by its wallet, the code scanned, the panel's payer, the operator and
    // the service's address.
    struct HandOff {
        WebStore::QrRecord record{};
        QString code{};
        QString payer{};
        QString by{};
        QString endpoint{};
    };
    // The payment of the hand-off; owner: the window that waits.
    static std::shared_ptr<QrPaymentParty> of(const QSqlDatabase& db, const HandOff& h, QObject* owner);

    // record: the payment of the ticked months (their amounts as listed),
    // by its wallet; code: the code scanned; owner: the window that waits.
    QrPaymentParty(const QSqlDatabase& db, const WebStore::QrRecord& record, const QString& code, const QString& payer,
                   const QString& by, QObject* owner, const QString& endpoint);

    static OutsideRequests::PartyTexts texts();
    // The party of a request's row alone (nothing to send): its question and
    // the findings on it applied to the months it was sent for.
    static std::shared_ptr<QrPaymentParty> ofRow(const QSqlDatabase& db, const OutsideRequests::Entry& e);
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
    // Paid or not, from the service's transaction records; made and left
    // unapplied: applied to its months or refunded.
    OutsideRequests::Question question(const OutsideRequests::Entry& e) const override;
    QString findingOutcome(const OutsideRequests::Entry& e, OutsideRequests::Finding f,
                           const OutsideRequests::Made& numbers) const override;
    // Settled at another desk meanwhile: what was recorded there.
    QString settledElsewhereText(const OutsideRequests::Entry& now) const override;
    // Applied: its months stamped with its order, while they bill what was
    // paid.
    std::optional<QString> applyFinding(const QSqlDatabase& db, const OutsideRequests::Entry& e,
                                        OutsideRequests::Finding f, const QString& by, const QDateTime& at,
                                        const OutsideRequests::Made& read) override;

    // The service's reply to the post itself, as read (NoReply when none
    // came), and its text.
    QrOutcome heard() const;
    QString heardText() const { return carrier_.ranText(IsQrReply).value_or(QString()); }
    // Told the request's ID as it is sent.
    void onSent(std::function<void(qint64 id)> sent) { carrier_.carried = std::move(sent); }
    const WebStore::QrRecord& record() const { return record_; }

private:
    QString money() const { return record_.payment.金额.toString(2); }

    QSqlDatabase db_;
    WebStore::QrRecord record_;
    QString code_, payer_, by_;
    WebCarrier carrier_;
    std::optional<QrPayment> paid_; // the last payment read
};

} // namespace Cashier
