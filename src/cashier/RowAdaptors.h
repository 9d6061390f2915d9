#pragma once
// The adaptors the book of open requests asks of a row of the cashier's and
// the invoicing parties (the QR payment, the e-invoice, the VAT file and
// the tax-control print): registered once, before any book is read.

namespace Cashier {

void RegisterRowAdaptors();

} // namespace Cashier
