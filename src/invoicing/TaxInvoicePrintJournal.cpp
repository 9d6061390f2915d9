// The tax-control print dialog and the prints' requests: each print is run
// by the request host (recorded before the steps begin; the operator's
// confirmation ends it done, a program that could not be worked refused, and
// a run without a number, a stopped run or a closed dialog unknown). An
// earlier print of the same invoice whose outcome is unknown, or one made
// and never recorded that holds this one's months or ticket, is settled by
// the host first, as the operator finds it, so that one invoice is never
// printed twice.
#include "invoicing/TaxInvoicePrint.h"
#include "requests/RequestHost.h"
#include "platform/MsgBox.h"


void frm税控发票打印::FoundFirst(const OutsideRequests::Asked& asked)
{
    const OutsideRequests::Entry& now = asked.answered.end.entry;
    if (asked.answered.end.unapplied || now.unapplied) {
        MsgBox::show(QStringLiteral("上次打印的发票已登记为已开出（") + now.outcome +
                     QStringLiteral("），不能用于这张发票，请将该张发票作废留存后重新打印"));
        return;
    }
    handBack_ = {now.made.book, now.made.number, now.request.tickets.value(0)};
    // Recorded next by its caller, for the request holding its months.
    if (now.recording)
        handBack_.requestId = now.id;
    accept();
}
