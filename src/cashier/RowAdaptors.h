#pragma once
// The adaptors the book of open requests asks of a row of the cashier's and
// the invoicing parties (the QR payment, the e-invoice, the VAT file, the
// tax-control print and refund): registered once, before any book is read.

namespace Cashier {

void RegisterRowAdaptors();

} // namespace Cashier
