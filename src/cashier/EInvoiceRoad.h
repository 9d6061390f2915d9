#pragma once
// The cashier's electronic invoice: the service's address read as the
// window opens; an invoice of the screen's collection asked of the service
// through the request host (EInvoiceParty) and recorded with its
// collection. What it needs of the window comes as a plain value
// (EInvoiceRoad::Screen); what the operator is told comes back in the
// outcome, except a request the journal refuses, which
// RequestReconciliation::refused tells.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "requests/RequestHost.h"

#include "cashier/CashierStore.h"
#include "cashier/EInvoicing.h"
#include "cashier/WebServices.h"
#include "cashier/WebStore.h"

class QWidget;

namespace Cashier {

class RequestReconciliation;

class EInvoiceRoad {
public:
    // The invoice as the screen holds it.
    struct Screen {
        // The collection of the paired months, as the printed road takes it.
        CashierStore::Collection collection;
        // The panel's buyer, staff, totals, remark and contacts, with the
        // sheet's lines.
        EInvoiceRequest request;
        // The texts of the panel's ticket types, in order.
        QStringList ticketTypes;
        // The shown registration's account and contract, as listed.
        QString account, contract;
        // The ticked months (ZJ_ID).
        QList<qint64> months;
    };

    // window: the cashier window, which waits for the service and may close
    // during the wait; requests: where a request refused before sending is
    // told.
    EInvoiceRoad(QWidget* window, RequestReconciliation& requests);
    EInvoiceRoad(const EInvoiceRoad&) = delete;
    EInvoiceRoad& operator=(const EInvoiceRoad&) = delete;

    // Reads the service's address ("电子发票接口URL"); true when one is set.
    bool readEndpoint();
    // The service is set: an invoice may be asked for.
    bool offered() const { return !endpoint_.isEmpty(); }

    // The collection recorded with the invoice: received and issued today,
    // never pre-issued, its remark going with the request instead; the
    // e-invoice book type and the registration's account and contract.
    static WebStore::EInvoiceRecord recordOf(const Screen& screen);

    // The invoice journaled, asked for and its answer recorded. hold(true)
    // as the wait starts, hold(false) as it ends with the window still
    // there. Nothing when the journal refused the request or the wait was
    // left (the window closing, the program quitting), or when the party's
    // answer came as the wait ended (its time-out's box still open) and was
    // told by late in its place.
    std::optional<EInvoiceOutcome> issue(const Screen& screen, const std::function<void(bool held)>& hold);
    // Once an outcome not known that issue() returned has been told (its box
    // closed): an answer of the party that came meanwhile is told now, in
    // that box's place: true. Nothing kept: false.
    bool tellKeptAnswer();

    // An answer that came after the wait ended was recorded (the window
    // still there): what it wrote, for the collection `record`.
    std::function<void(const EInvoiceOutcome& outcome, const WebStore::EInvoiceRecord& record)> late;

private:
    // Whether a late outcome is news for the operator, told in its own box.
    static bool told(const EInvoiceOutcome& outcome);
    // The answer kept while the wait's end was told, when it is news: told
    // now (true), and no more kept.
    bool tellKept();

    QWidget* window_;
    RequestReconciliation& requests_;
    QString endpoint_;
    // Late answers to the request whose wait's end is being told, kept; and
    // its collection.
    std::optional<OutsideRequests::HoldLate> kept_;
    WebStore::EInvoiceRecord keptFor_;
};

} // namespace Cashier
