// The parties known at start; see RowAdaptors.h.
#include "cashier/RowAdaptors.h"

#include "cashier/EInvoiceParty.h"
#include "cashier/QrPaymentParty.h"
#include "invoicing/TaxPrintParty.h"
#include "invoicing/TaxRefundParty.h"
#include "invoicing/VatFileParty.h"

namespace Cashier {

// Registration happens only through this function; RegisterRowAdaptors forwards here, and each
// RequestReconciliation constructor calls that.
void RegisterParties()
{
    // The function-local static runs the lambda on the first call only, and C++ makes that first
    // run thread-safe. Each later call finds it already initialised, so each of the five parties
    // is registered exactly once.
    static const bool registered = [] {
        OutsideRequests::Registration<QrPaymentParty>::party();
        OutsideRequests::Registration<EInvoiceParty>::party();
        OutsideRequests::Registration<VatFileParty>::party();
        OutsideRequests::Registration<TaxPrintParty>::party();
        OutsideRequests::Registration<TaxRefundParty>::party();
        return true;
    }();
    Q_UNUSED(registered);
}

void RegisterRowAdaptors() { RegisterParties(); }

} // namespace Cashier
