#pragma once
// The cashier's requests to outside parties (a QR payment, an electronic
// invoice, a VAT invoice file) whose outcome is not known (a time-out, a
// close, a program that ended during the wait) or that were made and could
// not be applied: listed as the cashier opens an office, each settled by the
// operator from what the party's own records show, and recorded through the
// stores (WebStore, CashierStore), which end the request in the journal.
//
// Also the one way the cashier journals a request before it is sent: a
// month held by an open request of its own is settled here and then.
#include <QString>
#include <functional>

#include "requests/OutsideRequests.h"

namespace Cashier {

class RequestReconciliation {
public:
    // startNewCollection: the window starts its collection again from the
    // months as they stand (the shown parker listed again); called when a
    // request could not be journaled.
    explicit RequestReconciliation(std::function<void()> startNewCollection);

    // The office's requests settled in turn, the operator asked for each;
    // stops at the first the operator puts off. Then the office's scans
    // that paid months and whose collection was never recorded are listed.
    void reconcileOffice(const QString& office);

    // The request journaled with its months held, before it is sent: its
    // ID; 0 when the journal refused it (a month taken, re-priced, held by
    // another request, or an amount other than the months bill), the
    // operator told (or the holding request settled here, when it can be)
    // and a new collection started.
    qint64 journal(const OutsideRequests::Request& r, const OutsideRequests::Check& check);

private:
    // Each returns false when the operator put the request off (or the
    // database failed).
    bool reconcile(const OutsideRequests::Entry& e);
    bool recordScan(const OutsideRequests::Entry& e);
    bool recordInvoice(const OutsideRequests::Entry& e);
    bool settleUnapplied(const OutsideRequests::Entry& e);
    // The office's scans that paid months and whose collection was never
    // recorded, listed for the operator.
    void listUncollectedScans(const QString& office);

    std::function<void()> startNewCollection_;
};

} // namespace Cashier
