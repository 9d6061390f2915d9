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

// Its paper being red-lettered (its refund, without an outcome, holds its
// ticket now): neither voided nor red-lettered until that refund's outcome
// is recorded. What holds it and what to do, joined by `between`, or
// nothing. made: the number it printed, or the one it was sent for.
std::optional<QString> heldByAnother(const QSqlDatabase& db, const Entry& e, const OutsideRequests::Made& made,
                                     const QString& between)
{
    for (const TicketStock::FreeNumber& n : TicketStock::freeNumbersOf(db, made.book, made.number))
        if (const qint64 holder = Ledger::Holds::holderOf(db, Ledger::Holds::Kind::Ticket, n.id); holder && holder != e.id) {
            const OutsideRequests::HeldMonth h = OutsideRequests::heldMonth(db, holder);
            return QStringLiteral("票据 ") + made.book + QLatin1Char(' ') + made.number + QStringLiteral("已被") + h.what() +
                   QStringLiteral("占用，") + between + QStringLiteral("，") + h.todo();
        }
    return std::nullopt;
}

} // namespace

PrintRow::PrintRow(const QSqlDatabase& db, const Entry& e) : RowAdaptor(e), db_(db) {}

OutsideRequests::Question PrintRow::question(const Entry& e) const
{
    const bool vat = e.request.party == Party::VatFile;
    const QString party = vat ? QStringLiteral("增值税发票") : QStringLiteral("税控发票");
    if (e.state == OutsideRequests::State::Done && vat)
        return {party + QStringLiteral("已打印但未入账：") + OutsideRequests::describe(e) + QStringLiteral("。该发票是否已做作废处理？"),
                {{Finding::Voided, QStringLiteral("已作废"), {}}}};
    // Its paper being red-lettered by a refund without an outcome: nothing
    // can be done here until that refund's outcome is recorded, and the
    // line says so.
    if (e.state == OutsideRequests::State::Done && !vat)
        if (const std::optional<QString> held = heldByAnother(db_, e, sentFor(e), QStringLiteral("现在不能作废或登记退票")))
            return {party + QStringLiteral("已打印但未入账：") + OutsideRequests::describe(e) + QStringLiteral("。") + *held, {}};
    // A tax-control invoice printed is voided, or red-lettered in the
    // program's own records (its negative invoice read there).
    if (e.state == OutsideRequests::State::Done)
        return {party + QStringLiteral("已打印但未入账：") + OutsideRequests::describe(e) +
                    QStringLiteral("。该发票是否已做作废处理，或已在税控软件中退票？"),
                {{Finding::Voided, QStringLiteral("已作废"), {}},
                 {Finding::RedLettered, QStringLiteral("已退票，登记其负数发票号码（原发票与负数发票一并作废）"),
                  {{OutsideRequests::ReadNumber::Book, QStringLiteral("负数发票的票据簿（入库单编号）"), 20},
                   {OutsideRequests::ReadNumber::Number, QStringLiteral("负数发票号码"), 20}}}}};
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

std::optional<QString> PrintRow::redLetter(const Entry& e, const QString& by, const QDateTime& at,
                                           const OutsideRequests::Made& read)
{
    // The invoice refunded: the ticket of the number it printed (none on
    // its row: the one it was sent for).
    TaxStore::Refund r;
    r.refundedBook = e.made.book;
    r.refundedNumber = e.made.number;
    if (e.made.number.isEmpty()) {
        const TaxStore::SentFor sent = TaxStore::sentFor(db_, e);
        r.refundedBook = sent.book;
        r.refundedNumber = sent.number;
    }
    const QList<TicketStock::FreeNumber> refunded = TicketStock::freeNumbersOf(db_, r.refundedBook, r.refundedNumber);
    const QList<TicketStock::FreeNumber> negative = TicketStock::freeNumbersOf(db_, read.book, read.number);
    const QString original = QStringLiteral("原发票") + r.refundedNumber;
    if (r.refundedNumber.isEmpty() || refunded.size() != 1)
        return original + QStringLiteral("已不在其票据簿中或已开出、作废，本次未记录");
    // Its red letter is on a blank of the books a refund takes: a
    // tax-control book in use, never a book of another kind of ticket.
    if (!TicketStock::isTaxBook(db_, read.book))
        return QStringLiteral("票据簿") + read.book + QStringLiteral("不是在用的税控发票票据簿，本次未记录");
    if (read.number.isEmpty() || negative.size() != 1)
        return QStringLiteral("负数发票") + read.number + QStringLiteral("不是其票据簿中的空白发票，本次未记录");
    r.refundedId = refunded.first().id;
    r.reason = QStringLiteral("退票");
    r.total = e.request.amount;
    r.negativeBook = read.book;
    r.negativeNumber = read.number;
    r.negativeId = negative.first().id;
    switch (TaxStore::recordRefund(db_, r, at.date(), by, e.id)) {
    case TaxStore::Recorded::Done: negative_ = read.number; return std::nullopt;
    case TaxStore::Recorded::NegativeTaken:
        return QStringLiteral("负数发票") + read.number + QStringLiteral("已被使用、作废或由另一笔请求占用，本次未记录");
    case TaxStore::Recorded::RefundedGone:
    case TaxStore::Recorded::RefundedTaken: break;
    }
    return original + QStringLiteral("已开出、作废或由另一笔请求占用，本次未记录");
}

std::optional<QString> PrintRow::applyFinding(const QSqlDatabase& db, const Entry& e, Finding f, const QString& by,
                                              const QDateTime& at, const OutsideRequests::Made& read)
{
    if (f == Finding::RedLettered && e.request.party == Party::TaxPrint)
        return redLetter(e, by, at, read);
    if (f != Finding::Voided || !isPrint(e))
        return QStringLiteral("该请求不是打印的发票，本次未记录");
    // A tax-control print with no number on its row printed the ticket it
    // was sent for.
    if (e.request.party == Party::TaxPrint && e.made.number.isEmpty()) {
        Entry sent = e;
        sent.made = sentFor(e);
        if (!sent.made.number.isEmpty())
            return applyFinding(db, sent, f, by, at, read);
    }
    // Its paper being red-lettered: that refund's outcome comes first.
    if (std::optional<QString> held = heldByAnother(db, e, e.made, QStringLiteral("本次未作废")))
        return held;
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

QString PrintRow::settledOutcome(const Entry& e, Finding f) const
{
    if (f == Finding::RedLettered)
        return e.madeText() + QStringLiteral("；已退票红冲（负数发票 ") + negative_ + QStringLiteral("）");
    if (issuedElsewhere(db_, e))
        return e.madeText() + QStringLiteral("；") + IssuedElsewhere + QStringLiteral("；已作废");
    return e.madeText() + (outsideBooks(e) ? QStringLiteral("；") + OutsideBooks : QString()) + QStringLiteral("；已作废");
}

} // namespace UnrecordedPrint
