/*
 * Carries one tax-control invoice print through the outside-request host. of() turns the window's
 * hand-off into a request, send() drives the print program with the replayed steps and hands back
 * the desk's verdict as bytes, and read() turns those bytes into the reply the host records.
 * TaxPrintCame is the wire form between send() and read(): bytes() writes it and of() parses it,
 * both through the kKinds table. Earlier rows of the same invoice are matched by same(), put to
 * the operator by question(), and answered through finding() and findingOutcome(). apply() keeps
 * the printed ticket held against the request row.
 */
#include "invoicing/TaxPrintParty.h"

#include "invoicing/TaxCame.h"
#include "invoicing/TaxStore.h"
#include "invoicing/UnrecordedPrint.h"
#include "ledger/Holds.h"
#include "ledger/TicketStock.h"
#include "platform/DrivenRun.h"
#include "platform/WindowDriver.h"

namespace {

// The program name handed to Exchange::DrivenRun in send(), together with the dialog window.
const QString kProgram = QStringLiteral("税控发票打印软件");

using Kind = TaxPrintCame::Kind;

// Pairs each Kind with its wire name.
struct KindName {
    Kind kind;
    const char* name;
};
// bytes() and of() both scan this table. A Kind missing here writes empty bytes, and a name
// missing here does not parse. A renamed entry no longer matches bytes written under the old name.
constexpr KindName kKinds[] = {
    {Kind::Printed, "printed"},     {Kind::PrintedWrongly, "printed-wrongly"}, {Kind::Misprinted, "misprinted"},
    {Kind::NotWorked, "not-worked"}, {Kind::NoNumber, "no-number"},            {Kind::Stopped, "stopped"},
    {Kind::FocusLost, "focus-lost"}, {Kind::NoChoice, "no-choice"},            {Kind::Closed, "closed"},
};

// What a print's answer may hold at most: a kind, a book, a number, a note.
constexpr qsizetype kMaxBytes = 4096;

} // namespace

// Looks the kind up in kKinds and writes its name with all three fields, including empty ones.
QByteArray TaxPrintCame::bytes() const
{
    for (const KindName& k : kKinds)
        if (k.kind == kind)
            return TaxCame::write(k.name, {{QStringLiteral("book"), book},
                                           {QStringLiteral("number"), number},
                                           {QStringLiteral("note"), note}});
    // Reached only for a kind that kKinds does not list.
    return {};
}

// Asks TaxCame::read for only the book, number and note fields, bounded by kMaxBytes. A failed
// read, or a kind name that kKinds does not hold, gives nullopt, and read() then reports the
// result as unrecognised.
std::optional<TaxPrintCame> TaxPrintCame::of(const QByteArray& bytes)
{
    const std::optional<TaxCame::Read> r =
        TaxCame::read(bytes, {QStringLiteral("book"), QStringLiteral("number"), QStringLiteral("note")}, kMaxBytes);
    if (!r)
        return std::nullopt;
    for (const KindName& k : kKinds)
        if (r->kind == QLatin1String(k.name))
            return TaxPrintCame{k.kind, r->fields.value(QStringLiteral("book")), r->fields.value(QStringLiteral("number")),
                                r->fields.value(QStringLiteral("note"))};
    return std::nullopt;
}

// Overwrites whatever party the passed request held with this class's registered party, so that
// same() and the host compare one value.
TaxPrintParty::TaxPrintParty(const QSqlDatabase& db, const OutsideRequests::Request& request, Desk desk)
    : db_(db), request_(request), desk_(std::move(desk))
{
    request_.party = party();
}

// The empty Desk has null steps and no came function, and send() dereferences both, so a party
// built this way is only asked about or settled, never sent.
TaxPrintParty::TaxPrintParty(const QSqlDatabase& db, const OutsideRequests::Request& request)
    : TaxPrintParty(db, request, Desk{})
{
}

// Builds the request from the hand-off invoice's fields and the operator, then gives the party the
// desk that will run it.
std::shared_ptr<TaxPrintParty> TaxPrintParty::of(const QSqlDatabase& db, const HandOff& h, Desk desk)
{
    OutsideRequests::Request r;
    r.party = OutsideRequests::Party::TaxPrint;
    r.office = h.invoice.office;
    r.registrationId = h.invoice.registrationId;
    r.payer = h.invoice.payer;
    r.months = h.invoice.months;
    r.amount = h.invoice.total;
    // A ticketId of 0 or less adds no ticket, which leaves tickets empty.
    if (h.ticketId > 0)
        r.tickets << h.ticketId;
    // Joins book and number with one space: for example, book "A01" and number "00012345" give
    // "A01 00012345".
    r.code = h.book + QLatin1Char(' ') + h.number;
    r.operatorCode = h.by;
    return std::make_shared<TaxPrintParty>(db, r, std::move(desk));
}

OutsideRequests::PartyTexts TaxPrintParty::texts()
{
    return {QStringLiteral("税控发票"), QStringLiteral("外部请求核对"), {}};
}

// Rows read back from the book are answered by UnrecordedPrint::PrintRow, not by this class.
std::shared_ptr<OutsideRequests::Adaptor> TaxPrintParty::ofRow(const QSqlDatabase& db, const OutsideRequests::Entry& e)
{
    return std::make_shared<UnrecordedPrint::PrintRow>(db, e);
}

OutsideRequests::Party TaxPrintParty::party() const { return OutsideRequests::Registration<TaxPrintParty>::party(); }

// With no months read this returns an empty Check. Otherwise the lambda captures copies of the
// connection and the months rather than this, and asks TaxStore::invoicedSince about exactly those
// months.
OutsideRequests::Check TaxPrintParty::check() const
{
    if (desk_.monthsRead.isEmpty())
        return {};
    const QSqlDatabase db = db_;
    const QList<Ledger::Month> read = desk_.monthsRead;
    return [db, read]() { return TaxStore::invoicedSince(db, read); };
}

// An earlier entry counts only if it belongs to this party. The invoice comparison itself is left
// to TaxStore::SameInvoice.
bool TaxPrintParty::same(const OutsideRequests::Entry& earlier) const
{
    return earlier.request.party == party() && TaxStore::SameInvoice(earlier.request, request_);
}

OutsideRequests::Made TaxPrintParty::sentFor(const OutsideRequests::Entry& earlier) const
{
    // An empty SentFor gives an empty Made. Otherwise the result is the row's book and number as
    // TaxStore::printedTicket forms them.
    const TaxStore::SentFor sent = TaxStore::sentFor(db_, earlier);
    return sent.isEmpty() ? OutsideRequests::Made{} : TaxStore::printedTicket(sent.book, sent.number);
}

OutsideRequests::Reply TaxPrintParty::finding(const OutsideRequests::Entry& earlier, OutsideRequests::Said said,
                                              const QString& outcome) const
{
    // Starts from the Adaptor's default reply and changes it only when the operator said the print
    // was made. Every other answer comes back untouched.
    OutsideRequests::Reply r = Adaptor::finding(earlier, said, outcome);
    if (said != OutsideRequests::Said::Made)
        return r;
    // Its ticket is held by it while it is without an outcome: what is read
    // here stands until the finding is written.
    const QString why = TaxStore::foundPrintGoesNowhere(db_, earlier);
    // An empty reason means the ticket can still go to the invoice, so the reply is flagged for
    // recording. A non-empty reason instead marks the reply unapplied and folds the reason into
    // the outcome text.
    if (why.isEmpty()) {
        r.recording = true; // its ticket held until its caller records it, months or none
    } else {
        r.unapplied = true;
        r.outcome = OutsideRequests::unappliedOutcome(r.outcome, why);
    }
    return r;
}

OutsideRequests::Question TaxPrintParty::question(const OutsideRequests::Entry& e) const
{
    using OutsideRequests::Finding;
    // Done rows take the Adaptor's default question. Any other row asks whether the invoice was
    // made or not made, naming the number it was sent for when one is on record.
    if (e.state == OutsideRequests::State::Done)
        return Adaptor::question(e);
    const TaxStore::SentFor sent = TaxStore::sentFor(db_, e);
    return {QStringLiteral("上次为这张发票的打印（") + e.request.code + QStringLiteral("，") +
                e.sentAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                QStringLiteral("）结果未知。\r\n为免重复开票，请先在税控软件的记录中查看这张发票是否已经开出："),
            {{Finding::Made, sent.isEmpty() ? QStringLiteral("已开出（当时未记录发票号码）")
                                            : QStringLiteral("已开出，其号码为当时所选的") + sent.number,
              {}},
             {Finding::NotMade, QStringLiteral("未开出，重新打印"), {}}}};
}

// NotMade has a fixed text. Any other finding is described by the book and number passed in.
QString TaxPrintParty::findingOutcome(const OutsideRequests::Entry&, OutsideRequests::Finding f,
                                      const OutsideRequests::Made& numbers) const
{
    if (f == OutsideRequests::Finding::NotMade)
        return QStringLiteral("税控软件的记录中未开出");
    return OutsideRequests::ticketText(numbers.book, numbers.number);
}

OutsideRequests::Apply TaxPrintParty::apply()
{
    OutsideRequests::Apply a;
    const QSqlDatabase db = db_;
    // Captures a copy of the connection, not this. The made ticket is held against the row only
    // when exactly one free stock number matches book and number. No match, or several matches,
    // holds nothing.
    a.keep = [db](const OutsideRequests::Entry& row) {
        QList<qint64> printed;
        if (!row.made.number.isEmpty())
            for (const TicketStock::FreeNumber& n : TicketStock::freeNumbersOf(db, row.made.book, row.made.number))
                printed << n.id;
        if (printed.size() == 1)
            Ledger::Holds::take(db, Ledger::Holds::Kind::Ticket, printed, row.id);
    };
    return a;
}

// The wait is TaxSteps::kSurelyOverSecs in milliseconds: a value of 90 would give 90000.
int TaxPrintParty::waitMs() const { return TaxSteps::kSurelyOverSecs * 1000; }

QString TaxPrintParty::waitText() const { return QStringLiteral("正在操作税控发票打印软件，请勿动鼠标和键盘"); }

OutsideRequests::Sending TaxPrintParty::send(const OutsideRequests::Back& back)
{
    // Driven by keys and mouse, the run is not let go half way.
    const Exchange::DrivenRun driving(desk_.window, kProgram);
    // The DrivenRun above lives until send() returns, so it covers both the replayed steps and
    // desk_.came, where the operator is asked.
    const TaxSteps::End end =
        TaxSteps::ReplayTaxSteps(TaxSteps::Table::Print, desk_.setup, WindowDriver::current(), *desk_.steps);
    OutsideRequests::Delivery d;
    d.came = true;
    // The desk turns the driver's end into a TaxPrintCame. Its bytes, not the struct, go back
    // through back(), so read() parses the same form as any other delivery.
    d.bytes = desk_.came(end).bytes();
    back(d);
    // The operator's word is the answer, given in the run.
    return {true, {}, true};
}

OutsideRequests::Reply TaxPrintParty::read(const OutsideRequests::Delivery& d)
{
    using OutsideRequests::Said;
    const std::optional<TaxPrintCame> came = TaxPrintCame::of(d.bytes);
    // Bytes that do not parse give Said::Nothing, which leaves the outcome unknown.
    if (!came)
        return {Said::Nothing, QStringLiteral("税控软件的结果无法识别")};
    switch (came->kind) {
    case Kind::Printed: {
        OutsideRequests::Reply printed{Said::Made, OutsideRequests::ticketText(came->book, came->number),
                                       TaxStore::printedTicket(came->book, came->number)};
        // Its caller records the invoice next: its ticket (and its months,
        // if any) stay held until then, so that no other desk issues the
        // number meanwhile.
        printed.recording = true;
        return printed;
    }
    case Kind::PrintedWrongly: {
        // Printed all the same: the number is the paper's, never free again.
        // Kept unapplied, it holds its ticket (and months) until the paper
        // is red-lettered or voided.
        // A number named without its book is the ticket the row holds.
        OutsideRequests::Reply wrongly{Said::Made, QStringLiteral("未正确打印：") + came->number};
        // Book and number are attached only when both are present. Otherwise made stays empty and
        // the outcome keeps just the number text.
        if (!came->book.isEmpty() && !came->number.isEmpty()) {
            wrongly.made = TaxStore::printedTicket(came->book, came->number);
            wrongly.outcome = OutsideRequests::ticketText(came->book, came->number);
        }
        wrongly.unapplied = true;
        // Whichever outcome text was chosen is wrapped with TaxStore::PrintedNotRight as the
        // reason the reply stays unapplied.
        wrongly.outcome = OutsideRequests::unappliedOutcome(wrongly.outcome, TaxStore::PrintedNotRight);
        return wrongly;
    }
    // Misprinted counts as made but carries no ticket, only the operator's note as its outcome.
    case Kind::Misprinted: return {Said::Made, came->note};
    // NotWorked alone says NotMade, because nothing was typed. The kinds below it say Nothing,
    // since the paper may or may not have been printed.
    case Kind::NotWorked: return {Said::NotMade, QStringLiteral("税控软件未能操作")};
    case Kind::NoNumber: return {Said::Nothing, QStringLiteral("未能获取发票号码")};
    case Kind::Stopped: return {Said::Nothing, QStringLiteral("税控软件操作未能完成")};
    case Kind::FocusLost: return {Said::Nothing, QStringLiteral("税控软件的窗口已不在最前面")};
    case Kind::NoChoice: return {Said::Nothing, QStringLiteral("未选择发票号码")};
    case Kind::Closed: return {Said::Nothing, QStringLiteral("打印时窗口关闭")};
    }
    // Reached only when kind holds a value outside the enum.
    return {Said::Nothing, QStringLiteral("税控软件的结果无法识别")};
}

QString TaxPrintParty::settledElsewhereText(const OutsideRequests::Entry& now) const
{
    // Names the state that the other desk recorded, as OutsideRequests::stateText words it.
    return QStringLiteral("上次的打印已在其他收费点登记了结果：") + OutsideRequests::stateText(now.state) +
           QStringLiteral("，本次未记录");
}
