#pragma once
// The parties this program knows, registered once as it starts (beside the
// wording of held months): the QR payment, the e-invoice, the VAT file, the
// tax-control print and refund, each by its adaptor, and the adaptors the
// book of open requests asks of a row of them. A row of a party not
// registered here is listed as one this program does not know.

namespace Cashier {

// Every party's adaptor and the row adaptors; once, whoever calls first.
void RegisterParties();
// The same: kept for the screens that make sure of it before a book is read.
void RegisterRowAdaptors();

} // namespace Cashier
