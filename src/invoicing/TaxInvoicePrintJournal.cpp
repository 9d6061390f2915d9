// The tax-control print dialog and the prints' requests: each print is run
// by the request host (recorded before the steps begin; the operator's
// confirmation ends it done, a program that could not be worked refused, and
// a run without a number, a stopped run or a closed dialog unknown). An
// earlier print of the same invoice whose outcome is unknown is settled by
// the host first, as the operator finds it in the program's records, so
// that one invoice is never printed twice.
#include "invoicing/TaxInvoicePrint.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestBook.h"
#include "requests/RequestHost.h"
#include "requests/RequestQuestion.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace {

// A print of this invoice made and never recorded (kept unapplied, or its
// desk gone while it recorded it) holds what this one asks for: settled
// here as the book of open requests settles it, the operator asked its
// question; true when it was and this one is to be run now. Any other
// holder is said, to be settled where it says.
bool SettleHeld(const TaxPrintParty& party, const QString& office, const OutsideRequests::NotSent& refused)
{
    const qint64 holder = refused.refusal ? refused.refusal->request : 0;
    std::optional<OutsideRequests::BookLine> line;
    if (holder != 0)
        Trap([&] {
            for (const OutsideRequests::BookLine& l : OutsideRequests::book(DbConnection(), office))
                if (l.entry.id == holder && l.kind != OutsideRequests::BookLine::Kind::Open && party.same(l.entry))
                    line = l;
        }, ReportNumberBlank);
    if (!line) {
        MsgBox::show(refused.text);
        return false;
    }
    const std::optional<OutsideRequests::Chosen> chosen = OutsideRequests::askFinding(line->question, line->entry);
    if (!chosen)
        return false;
    OutsideRequests::Written written;
    if (!Trap([&] {
            written = OutsideRequests::writeFinding(DbConnection(), *line, chosen->finding, chosen->read,
                                                    LoginState.UserCode, Clock::now());
        }, ReportNumberBlank))
        return false;
    if (!written.written)
        MsgBox::show(written.text);
    return written.written;
}

} // namespace

bool frm税控发票打印::SettleHolder(TaxPrintParty& party, const OutsideRequests::Asked& asked)
{
    return SettleHeld(party, handOff_.office, *asked.refused);
}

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
