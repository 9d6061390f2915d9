#include "invoicing/UnrecordedPrint.h"

#include "common/Sql.h"
#include "invoicing/TaxStore.h"
#include "invoicing/VatStore.h"
#include "ledger/Holds.h"
#include "ledger/TicketStock.h"
#include "requests/RequestDriver.h"

namespace UnrecordedPrint {

namespace {

using OutsideRequests::Entry;
using OutsideRequests::Finding;
using OutsideRequests::Party;

bool isPrint(const Entry& e)
{
    return e.request.party == Party::VatFile || e.request.party == Party::TaxPrint;
}

// A number the print's row holds and no book has: nothing to void.
bool outsideBooks(const Entry& e) { return !e.made.number.isEmpty() && e.made.book.trimmed().isEmpty(); }

// A number of the row's book issued on another invoice since it was
// printed (and not voided): no void of it is written, the paper this print
// made is set aside all the same.
bool issuedElsewhere(const QSqlDatabase& db, const Entry& e)
{
    return !e.made.number.isEmpty() && !outsideBooks(e) &&
           TicketStock::freeNumbersOf(db, e.made.book, e.made.number).isEmpty() &&
           !TicketStock::isVoided(db, e.made.book, e.made.number) &&
           !TicketStock::booksHolding(db, e.made.number, {e.made.book}).isEmpty();
}

QString reasonOf(const Entry& e)
{
    return e.request.party == Party::VatFile ? VatStore::PrintedNotCollected : TaxStore::PrintedNotRecorded;
}

} // namespace

PrintRow::PrintRow(const QSqlDatabase& db, const Entry& e) : RowAdaptor(e), db_(db) {}

OutsideRequests::Question PrintRow::question(const Entry& e) const
{
    const bool vat = e.request.party == Party::VatFile;
    const QString party = vat ? QStringLiteral("增值税发票") : QStringLiteral("税控发票");
    if (e.state == OutsideRequests::State::Done)
        return {party + QStringLiteral("已打印但未入账：") + OutsideRequests::describe(e) + QStringLiteral("。该发票是否已做作废处理？"),
                {{Finding::Voided, QStringLiteral("已作废"), {}}}};
    if (vat)
        return {QStringLiteral("增值税接口文件结果未知：") + OutsideRequests::describe(e) + QStringLiteral("，文件 ") + e.request.code +
                    QStringLiteral("。请核对增值税开票软件的记录：该文件的发票是否已打印？已打印的请在[增值税发票打印]中定位其号码"),
                {{Finding::NotMade, QStringLiteral("没有打印"), {}}}};
    return {QStringLiteral("税控发票打印结果未知：") + OutsideRequests::describe(e) + QStringLiteral("，") + e.request.code +
                QStringLiteral("。请核对税控开票软件的记录：该张发票是否已打印？"),
            {{Finding::Made, QStringLiteral("已打印，按所用票号登记（未入账，待作废）"), {}},
             {Finding::NotMade, QStringLiteral("没有打印"), {}}}};
}

OutsideRequests::Made PrintRow::sentFor(const Entry& earlier) const
{
    OutsideRequests::Made made = earlier.made;
    if (earlier.request.party == Party::TaxPrint && made.number.isEmpty()) {
        const TaxStore::SentFor sent = TaxStore::sentFor(db_, earlier);
        made.book = sent.book;
        made.number = sent.number;
    }
    return made;
}

OutsideRequests::Reply PrintRow::finding(const Entry& earlier, OutsideRequests::Said said, const QString& outcome) const
{
    OutsideRequests::Reply r = Adaptor::finding(earlier, said, outcome);
    // Found printed here, nobody records it with its collection: it holds
    // its months and ticket, unapplied, until it is voided.
    if (said == OutsideRequests::Said::Made) {
        r.unapplied = true;
        r.outcome = OutsideRequests::unappliedOutcome(outcome, OutsideRequests::CollectionNotRecorded);
    }
    return r;
}

std::optional<QString> PrintRow::applyFinding(const QSqlDatabase& db, const Entry& e, Finding f, const QString& by,
                                              const QDateTime& at)
{
    if (f != Finding::Voided || !isPrint(e))
        return QStringLiteral("该请求不是打印的发票，本次未记录");
    // A tax-control print with no number on its row printed the ticket it
    // was sent for.
    if (e.request.party == Party::TaxPrint && e.made.number.isEmpty()) {
        Entry sent = e;
        sent.made = sentFor(e);
        if (!sent.made.number.isEmpty())
            return applyFinding(db, sent, f, by, at);
    }
    // Its paper being red-lettered (its refund, without an outcome, holds
    // its ticket now): that refund's outcome comes first.
    for (const TicketStock::FreeNumber& n : TicketStock::freeNumbersOf(db, e.made.book, e.made.number))
        if (const qint64 holder = Ledger::Holds::holderOf(db, Ledger::Holds::Kind::Ticket, n.id); holder && holder != e.id) {
            const OutsideRequests::HeldMonth h = OutsideRequests::heldMonth(db, holder);
            return QStringLiteral("票据 ") + e.made.book + QLatin1Char(' ') + e.made.number + QStringLiteral("已被") +
                   h.what() + QStringLiteral("占用，本次未作废，") + h.todo();
        }
    // Voided for the request, which may hold its ticket still. A number
    // found in no book when it was recorded has no ticket to void: it is
    // set aside as outside the books. One issued on another invoice
    // meanwhile stays that invoice's: the row is settled with nothing
    // voided, saying so.
    if (!e.made.number.isEmpty() && !outsideBooks(e) &&
        !TicketStock::voidFreeNumber(db, e.made.book, e.made.number, at.date(), by, reasonOf(e), e.id) &&
        !TicketStock::isVoided(db, e.made.book, e.made.number) && !issuedElsewhere(db, e))
        return QStringLiteral("票据 ") + e.made.book + QLatin1Char(' ') + e.made.number + QStringLiteral(" 不在其票据簿中，本次未作废");
    return std::nullopt;
}

QString PrintRow::settledOutcome(const Entry& e, Finding) const
{
    if (issuedElsewhere(db_, e))
        return e.madeText() + QStringLiteral("；") + IssuedElsewhere + QStringLiteral("；已作废");
    return e.madeText() + (outsideBooks(e) ? QStringLiteral("；") + OutsideBooks : QString()) + QStringLiteral("；已作废");
}

} // namespace UnrecordedPrint
