/*
 * Carries one red-letter refund through the outside-request host, much as the print party does.
 * of() builds the request from the dialog's hand-off, send() replays the refund steps and returns
 * the desk's TaxRefundCame as bytes, and read() turns those bytes into a reply. Recording is
 * deferred to the apply step, or to applySettling() and applyFinding() for rows settled later.
 * Each of these goes through recordRedLetter(), which pairs the refunded ticket the request holds
 * with the single free ticket of the negative number made. refunding_ carries the reason and the
 * voider into that recording, and recorded_ keeps the result of the last apply step.
 */
#include "invoicing/TaxRefundParty.h"

#include "common/Sql.h"
#include "invoicing/TaxCame.h"
#include "ledger/Holds.h"
#include "ledger/LedgerMonths.h"
#include "ledger/TicketStock.h"
#include "platform/Clock.h"
#include "platform/DrivenRun.h"
#include "platform/WindowDriver.h"

namespace {

// The program name handed to Exchange::DrivenRun in send(), together with the dialog window.
const QString kProgram = QStringLiteral("税控发票打印软件");

using Kind = TaxRefundCame::Kind;

// Pairs each refund Kind with its wire name.
struct KindName {
    Kind kind;
    const char* name;
};
// bytes() and of() both scan this table, so it fixes which kinds can pass from send() to read(). A
// renamed entry no longer matches bytes written under the old name.
constexpr KindName kKinds[] = {
    {Kind::RedLettered, "red-lettered"}, {Kind::NotWorked, "not-worked"}, {Kind::NotDone, "not-done"},
    {Kind::NotRight, "not-right"},       {Kind::Closed, "closed"},
};

// What a refund's answer may hold at most: a kind, a book, a number.
constexpr qsizetype kMaxBytes = 1024;

} // namespace

// Writes the kind's name with only the book and number fields. A kind that kKinds does not list
// yields an empty array.
QByteArray TaxRefundCame::bytes() const
{
    for (const KindName& k : kKinds)
        if (k.kind == kind)
            return TaxCame::write(k.name, {{QStringLiteral("book"), book}, {QStringLiteral("number"), number}});
    return {};
}

// Accepts only the book and number fields within kMaxBytes, plus a kind name found in kKinds.
// Anything else gives nullopt, which read() reports as unrecognised.
std::optional<TaxRefundCame> TaxRefundCame::of(const QByteArray& bytes)
{
    const std::optional<TaxCame::Read> r =
        TaxCame::read(bytes, {QStringLiteral("book"), QStringLiteral("number")}, kMaxBytes);
    if (!r)
        return std::nullopt;
    for (const KindName& k : kKinds)
        if (r->kind == QLatin1String(k.name))
            return TaxRefundCame{k.kind, r->fields.value(QStringLiteral("book")), r->fields.value(QStringLiteral("number"))};
    return std::nullopt;
}

// Forces party from the registration, as the print party does. refunding_ keeps the reason and
// voider that recordRedLetter() uses.
TaxRefundParty::TaxRefundParty(const QSqlDatabase& db, const OutsideRequests::Request& request, Desk desk,
                               Refunding refunding)
    : db_(db), request_(request), desk_(std::move(desk)), refunding_(std::move(refunding))
{
    request_.party = party();
}

// Without a Desk, steps is null. matchedFirst() is then false, and question() offers book and
// number read-ins instead of the dialog's second step.
TaxRefundParty::TaxRefundParty(const QSqlDatabase& db, const OutsideRequests::Request& request, Refunding refunding)
    : TaxRefundParty(db, request, Desk{}, std::move(refunding))
{
}

// With an empty Refunding, recordRedLetter() takes the voider from the request's operator code.
TaxRefundParty::TaxRefundParty(const QSqlDatabase& db, const OutsideRequests::Request& request)
    : TaxRefundParty(db, request, Refunding{})
{
}

// The code is "退 ", then the book key before the first blank of bookEntry, a space, and the
// number. Book entry "B07 stock" with number "00001234" gives "退 B07 00001234". A bookEntry with
// no blank leaves the book part empty.
std::shared_ptr<TaxRefundParty> TaxRefundParty::of(const QSqlDatabase& db, const HandOff& h, Desk desk)
{
    const RefundHandOff& invoice = h.invoice;
    const int blank = invoice.bookEntry.indexOf(QLatin1Char(' '));
    OutsideRequests::Request r;
    r.party = OutsideRequests::Party::TaxRefund;
    r.office = invoice.office;
    r.registrationId = invoice.registrationId;
    r.payer = invoice.payer;
    // The total is parsed with Decimal::val into the amount, which recordRedLetter() later passes
    // as the refund total.
    r.amount = Decimal::val(invoice.total);
    // A ticketId of 0 or less leaves tickets empty. check() then returns no check and same()
    // matches nothing.
    if (invoice.ticketId > 0)
        r.tickets << invoice.ticketId;
    r.code = QStringLiteral("退 ") + (blank < 0 ? QString() : invoice.bookEntry.left(blank)) + QLatin1Char(' ') +
             invoice.number;
    r.operatorCode = h.by;
    return std::make_shared<TaxRefundParty>(db, r, std::move(desk), Refunding{invoice.reason, h.voider});
}

// Builds a party with no desk, for recording a refund whose red letter is already printed rather
// than running one.
std::shared_ptr<TaxRefundParty> TaxRefundParty::of(const QSqlDatabase& db, const HandOff& h)
{
    return of(db, h, Desk{});
}

OutsideRequests::PartyTexts TaxRefundParty::texts()
{
    return {QStringLiteral("税控退票"), QStringLiteral("外部请求核对"), {}};
}

OutsideRequests::Party TaxRefundParty::party() const { return OutsideRequests::Registration<TaxRefundParty>::party(); }

// Captures the connection and the refunded ticket ID, not this. The check rereads that ticket and
// asks Ledger::ticketStillFree, naming the ticket by its trimmed number.
OutsideRequests::Check TaxRefundParty::check() const
{
    if (request_.tickets.isEmpty())
        return {};
    const QSqlDatabase db = db_;
    const qint64 refunded = request_.tickets.first();
    return [db, refunded]() -> Ledger::Result {
        const TicketStock::Ticket t = TicketStock::read(db, refunded);
        return Ledger::ticketStillFree(db, refunded, QStringLiteral("原发票") + t.number.trimmed());
    };
}

// Two refunds match when the earlier request's tickets include this one's refunded ticket. When
// this request has no ticket, nothing matches.
bool TaxRefundParty::same(const OutsideRequests::Entry& earlier) const
{
    return earlier.request.party == party() && !request_.tickets.isEmpty() &&
           earlier.request.tickets.contains(request_.tickets.first());
}

// The same wait as the print party: kSurelyOverSecs converted to milliseconds.
int TaxRefundParty::waitMs() const { return TaxSteps::kSurelyOverSecs * 1000; }

QString TaxRefundParty::waitText() const { return QStringLiteral("正在操作税控发票打印软件，请勿动鼠标和键盘"); }

OutsideRequests::Sending TaxRefundParty::send(const OutsideRequests::Back& back)
{
    // Driven by keys and mouse, the run is not let go half way.
    const Exchange::DrivenRun driving(desk_.window, kProgram);
    const TaxSteps::End end =
        TaxSteps::ReplayTaxSteps(TaxSteps::Table::Refund, desk_.setup, WindowDriver::current(), *desk_.steps);
    OutsideRequests::Delivery d;
    d.came = true;
    d.bytes = desk_.came(end).bytes();
    back(d);
    return {true, {}, true};
}

// Bytes that do not parse give Said::Nothing.
OutsideRequests::Reply TaxRefundParty::read(const OutsideRequests::Delivery& d)
{
    using OutsideRequests::Said;
    const std::optional<TaxRefundCame> came = TaxRefundCame::of(d.bytes);
    if (!came)
        return {Said::Nothing, QStringLiteral("税控软件的结果无法识别")};
    switch (came->kind) {
    // RedLettered alone carries a ticket. NotWorked says NotMade because nothing was typed; the
    // other kinds say Nothing, leaving it unknown whether the negative invoice was printed.
    case Kind::RedLettered:
        return {Said::Made, OutsideRequests::ticketText(came->book, came->number),
                TaxStore::printedTicket(came->book, came->number)};
    case Kind::NotWorked: return {Said::NotMade, QStringLiteral("税控软件未能操作")};
    case Kind::NotDone: return {Said::Nothing, QStringLiteral("退票未能完成")};
    case Kind::NotRight: return {Said::Nothing, QStringLiteral("退票过程不正确")};
    case Kind::Closed: return {Said::Nothing, QStringLiteral("退票时窗口关闭")};
    }
    return {Said::Nothing, QStringLiteral("税控软件的结果无法识别")};
}

// True only for a Made reply on a party that has steps, that is, one that ran in the dialog. A
// party built from the book or without a desk gives false.
bool TaxRefundParty::matchedFirst(const OutsideRequests::Reply& r) const
{
    return r.said == OutsideRequests::Said::Made && desk_.steps;
}

// Checks run in a fixed order. A refunded ticket no longer on record gives RefundedGone before the
// negative number is looked at. Next, the negative number must be named and must match exactly one
// free stock number, or the result is NegativeTaken. Any other result, RefundedTaken included,
// comes from TaxStore::recordRefund.
TaxStore::Recorded TaxRefundParty::recordRedLetter(const OutsideRequests::Entry& row) const
{
    using Recorded = TaxStore::Recorded;
    // The refunded invoice is the ticket the request holds, as its row names
    // it; the red letter the free ticket of the number made.
    const TaxStore::SentFor refunded = TaxStore::sentFor(db_, row);
    if (refunded.isEmpty())
        return Recorded::RefundedGone;
    const QList<TaxStore::FreeNumber> negative = TicketStock::freeNumbersOf(db_, row.made.book, row.made.number);
    if (row.made.number.isEmpty() || negative.size() != 1)
        return Recorded::NegativeTaken;
    TaxStore::Refund r;
    r.refundedBook = refunded.book;
    r.refundedNumber = refunded.number;
    r.refundedId = refunded.ticketId;
    r.reason = refunding_.reason;
    r.total = row.request.amount;
    r.negativeBook = row.made.book;
    r.negativeNumber = row.made.number;
    r.negativeId = negative.first().id;
    // An empty voider falls back to the request's operator code.
    const QString voider = refunding_.voider.isEmpty() ? request_.operatorCode : refunding_.voider;
    // Dated with Clock::today() and tied to the row's id.
    return TaxStore::recordRefund(db_, r, Clock::today(), voider, row.id);
}

OutsideRequests::Apply TaxRefundParty::apply()
{
    using Recorded = TaxStore::Recorded;
    OutsideRequests::Apply a;
    // Reset to Done each time apply() is built; a.apply overwrites it with the actual recording
    // result.
    recorded_ = Recorded::Done; // nothing recorded by this one yet
    // The red letter printed is kept on its negative number: held for the
    // request while it is free, so that no other road takes the number of a
    // red letter kept unapplied until it is settled (its holds go with the
    // request's once it is recorded or settled).
    a.keep = [this](const OutsideRequests::Entry& row) {
        // Captures this, so the party must still exist when keep runs. A hold is taken only when
        // exactly one free number matches the made book and number.
        QList<qint64> negative;
        if (!row.made.number.isEmpty())
            for (const TaxStore::FreeNumber& n : TicketStock::freeNumbersOf(db_, row.made.book, row.made.number))
                negative << n.id;
        if (negative.size() == 1)
            Ledger::Holds::take(db_, Ledger::Holds::Kind::Ticket, negative, row.id);
    };
    // A red letter found in the program's records goes only on a book of
    // the kinds a refund offers: a tax-control book, not fixed-amount.
    a.refuseFound = [db = db_](const OutsideRequests::Entry&,
                               const OutsideRequests::Made& found) -> std::optional<QString> {
        // A blank book passes on to the later checks. Any other book must be a tax book according
        // to TicketStock::isTaxBook, or the finding is refused with a message naming that book.
        if (found.book.trimmed().isEmpty() || TicketStock::isTaxBook(db, found.book))
            return std::nullopt;
        return QStringLiteral("票据簿") + found.book + QStringLiteral("不是在用的税控发票票据簿，本次未记录");
    };
    // Run within the reply's write, while this party answers it.
    a.apply = [this](const OutsideRequests::Entry& row) -> std::optional<OutsideRequests::NotApplied> {
        // Done returns nullopt, so the reply applies. Every other result becomes a NotApplied that
        // names the refunded invoice or the negative number.
        recorded_ = recordRedLetter(row);
        // Read after the recording attempt, so the number shown is the one the row still names.
        const QString refunded = QStringLiteral("原发票") + TaxStore::sentFor(db_, row).number;
        switch (recorded_) {
        case Recorded::Done: return std::nullopt;
        case Recorded::RefundedGone: return OutsideRequests::NotApplied{{}, refunded + QStringLiteral("已不在其票据簿中")};
        case Recorded::RefundedTaken:
            return OutsideRequests::NotApplied{{}, refunded + QStringLiteral("已在其他收费点开具或作废")};
        // NegativeTaken leaves the switch and falls through to the final return.
        case Recorded::NegativeTaken: break;
        }
        return OutsideRequests::NotApplied{{}, QStringLiteral("负数发票") + row.made.number + QStringLiteral("已被使用或作废")};
    };
    return a;
}

namespace {

// Why a negative invoice printed for a refund that could not be recorded is
// voided.
const QString kRefundNotRecorded = QStringLiteral("退票未能记录");

} // namespace

// Returns RedLettered only when both sides are still usable. The refunded ticket must be on
// record, not issued, voided or written off, and either unheld or held by this row. The negative
// number must match exactly one free stock entry. Any failure picks Voided: for example, a
// refunded ticket held by another row's id.
OutsideRequests::Settlement TaxRefundParty::settlingOf(const OutsideRequests::Entry& e) const
{
    const TaxStore::SentFor refunded = TaxStore::sentFor(db_, e);
    const TicketStock::Ticket t = TicketStock::read(db_, refunded.ticketId);
    const bool refundedFree = !refunded.isEmpty() && t.issued.isEmpty() && t.voided.isEmpty() &&
                              t.writtenOff.isEmpty() && (t.heldBy == 0 || t.heldBy == e.id);
    const bool negativeFree =
        !e.made.number.isEmpty() && TicketStock::freeNumbersOf(db_, e.made.book, e.made.number).size() == 1;
    return refundedFree && negativeFree ? OutsideRequests::Settlement::RedLettered : OutsideRequests::Settlement::Voided;
}

std::optional<QString> TaxRefundParty::applySettling(const OutsideRequests::Entry& e, OutsideRequests::Settlement how,
                                                     const QString& by, const QDateTime& at)
{
    using Recorded = TaxStore::Recorded;
    const QString negative = QStringLiteral("负数发票") + e.made.number;
    // Sets the voider to whoever settles and defaults an empty reason before recording, so the
    // refund carries the settler's name.
    if (how == OutsideRequests::Settlement::RedLettered) {
        refunding_.voider = by;
        if (refunding_.reason.isEmpty())
            refunding_.reason = QStringLiteral("退票");
        switch (recordRedLetter(e)) {
        case Recorded::Done: return std::nullopt;
        case Recorded::RefundedGone:
            return QStringLiteral("原发票") + TaxStore::sentFor(db_, e).number + QStringLiteral("已不在其票据簿中，本次未记录");
        case Recorded::RefundedTaken:
            return QStringLiteral("原发票") + TaxStore::sentFor(db_, e).number + QStringLiteral("已开出或作废，本次未记录");
        case Recorded::NegativeTaken: break;
        }
        return negative + QStringLiteral("已被使用或作废，本次未记录");
    }
    // Only RedLettered and Voided are accepted. Any other settlement returns a refusal text and
    // writes nothing.
    if (how != OutsideRequests::Settlement::Voided)
        return QStringLiteral("税控退票只能登记为红冲或作废，本次未记录");
    // A red letter whose number no book holds free is voided already (or
    // another's): nothing of it to void here.
    if (e.made.number.isEmpty() ||
        TicketStock::voidFreeNumber(db_, e.made.book, e.made.number, at.date(), by, kRefundNotRecorded, e.id) ||
        TicketStock::isVoided(db_, e.made.book, e.made.number))
        return std::nullopt;
    // Reached when the negative number is named, voidFreeNumber voided nothing, and the number is
    // not recorded as voided.
    return negative + QStringLiteral("已在此期间开出，本次未作废");
}

// Maps the two findings a refund accepts onto applySettling(). The passed connection and numbers
// are ignored in favour of the party's own connection and the row's made numbers. Any other
// finding is refused.
std::optional<QString> TaxRefundParty::applyFinding(const QSqlDatabase&, const OutsideRequests::Entry& e,
                                                    OutsideRequests::Finding f, const QString& by, const QDateTime& at,
                                                    const OutsideRequests::Made&)
{
    if (f == OutsideRequests::Finding::RedLettered)
        return applySettling(e, OutsideRequests::Settlement::RedLettered, by, at);
    if (f == OutsideRequests::Finding::Voided)
        return applySettling(e, OutsideRequests::Settlement::Voided, by, at);
    return QStringLiteral("税控退票只能登记为红冲或作废，本次未记录");
}

// Appends a suffix to the row's made text. Any finding other than RedLettered gets the voided
// suffix.
QString TaxRefundParty::settledOutcome(const OutsideRequests::Entry& e, OutsideRequests::Finding f) const
{
    return e.madeText() + (f == OutsideRequests::Finding::RedLettered ? QStringLiteral("；已红冲")
                                                                      : QStringLiteral("；负数发票已作废"));
}

QString TaxRefundParty::unmatched(const OutsideRequests::Entry&, const OutsideRequests::Reply&)
{
    // The same fixed text whatever the entry or the reply.
    return QStringLiteral("对话框关闭时未记录");
}

std::shared_ptr<TaxRefundParty> TaxRefundParty::ofRow(const QSqlDatabase& db, const OutsideRequests::Entry& e)
{
    // Recorded from the book: the refund's own reason is not on its row.
    return std::make_shared<TaxRefundParty>(db, e.request, Refunding{QStringLiteral("退票"), {}});
}

OutsideRequests::Question TaxRefundParty::question(const OutsideRequests::Entry& e) const
{
    using OutsideRequests::Finding;
    const QString refund = QStringLiteral("税控退票（") + OutsideRequests::listLine(e) + QStringLiteral("）");
    // Done rows offer a single choice, picked by settlingOf(): red-lettering when both tickets are
    // still free, otherwise voiding the negative invoice.
    if (e.state == OutsideRequests::State::Done) {
        if (settlingOf(e) == OutsideRequests::Settlement::RedLettered)
            return {refund + QStringLiteral("已开出负数发票，但未能登记：") + e.outcome,
                    {{Finding::RedLettered, QStringLiteral("现在登记退票红冲（原发票与负数发票一并作废）"), {}}}};
        return {refund + QStringLiteral("已开出负数发票，但未能登记：") + e.outcome,
                {{Finding::Voided, QStringLiteral("负数发票已作废留存，登记作废"), {}}}};
    }
    // Its window chooses the red letter's number in its second step; the
    // book reads it from the program's records.
    QList<OutsideRequests::ReadNumber> reads;
    // Only a party without steps asks for the book and the number to be typed in. In the dialog,
    // reads stays empty and the number is chosen in its second step.
    if (!desk_.steps)
        reads = {{OutsideRequests::ReadNumber::Book, QStringLiteral("负数发票的票据簿（入库单编号）"), 20},
                 {OutsideRequests::ReadNumber::Number, QStringLiteral("负数发票号码"), 20}};
    return {refund + QStringLiteral("结果未知。\r\n为免重复退票，请先在税控软件的记录中查看是否已经开出负数发票："),
            {{Finding::Made, desk_.steps ? QStringLiteral("已开出，在第二步选择其负数发票号码后按[负数发票确定]")
                                         : QStringLiteral("已开出，登记其负数发票号码（原发票与负数发票一并作废）"),
              reads},
             // Run again in its window at once; from the book, the invoice
             // printed stays listed here, held, until it is voided.
             {Finding::NotMade, desk_.steps ? QStringLiteral("未开出，重新退票")
                                            : QStringLiteral("未开出（原发票仍列在本核对中，待作废）"),
              {}}}};
}

// NotMade has a fixed text. Any other finding is described by the book and number passed in.
QString TaxRefundParty::findingOutcome(const OutsideRequests::Entry&, OutsideRequests::Finding f,
                                       const OutsideRequests::Made& numbers) const
{
    if (f == OutsideRequests::Finding::NotMade)
        return QStringLiteral("税控软件的记录中未退票");
    return OutsideRequests::ticketText(numbers.book, numbers.number);
}

