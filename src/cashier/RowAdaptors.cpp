// The row adaptors of the book of open requests; see RowAdaptors.h.
#include "cashier/RowAdaptors.h"

#include "cashier/EInvoiceParty.h"
#include "cashier/QrPaymentParty.h"
#include "invoicing/TaxRefundParty.h"
#include "invoicing/UnrecordedPrint.h"

namespace Cashier {

void RegisterRowAdaptors()
{
    static const bool registered = [] {
        OutsideRequests::Registration<QrPaymentParty>::party();
        OutsideRequests::Registration<EInvoiceParty>::party();
        OutsideRequests::Registration<TaxRefundParty>::party();
        for (const OutsideRequests::Party p : {OutsideRequests::Party::VatFile, OutsideRequests::Party::TaxPrint})
            OutsideRequests::registerOfRow(p, [](const QSqlDatabase& db, const OutsideRequests::Entry& e) {
                return std::make_shared<UnrecordedPrint::PrintRow>(db, e);
            });
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace Cashier
