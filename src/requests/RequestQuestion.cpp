// The operator asked a party's question on a request; see RequestQuestion.h.
#include "requests/RequestQuestion.h"

#include "common/Numbers.h"
#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "requests/RequestBook.h"

namespace OutsideRequests {

namespace {

// The field of `made` a number is read into.
QString* fieldOf(Made& made, ReadNumber::Field f)
{
    switch (f) {
    case ReadNumber::Order: return &made.order;
    case ReadNumber::MerchantOrder: return &made.merchantOrder;
    case ReadNumber::InvoiceCode: return &made.invoiceCode;
    case ReadNumber::InvoiceNumber: return &made.invoiceNumber;
    case ReadNumber::Book: return &made.book;
    case ReadNumber::Number: return &made.number;
    case ReadNumber::PaidAt: break;
    }
    return nullptr;
}

bool onRow(const Made& made, ReadNumber::Field f)
{
    if (f == ReadNumber::PaidAt)
        return made.paidAt.isValid();
    Made m = made;
    return !fieldOf(m, f)->isEmpty();
}

} // namespace

std::optional<Made> readNumbers(const Offer& offer, const Entry& e)
{
    Made read;
    for (const ReadNumber& r : offer.reads) {
        // What the row holds stands: only what it lacks is asked.
        if (onRow(e.made, r.field))
            continue;
        bool ok = false;
        const QString text = MsgBox::inputBox(r.prompt, QString(), QString(), &ok, r.length);
        if (!ok || text.trimmed().isEmpty())
            return std::nullopt;
        if (r.field == ReadNumber::PaidAt) {
            // Full-width digits and colons read as the party writes them.
            read.paidAt = QDateTime::fromString(text.normalized(QString::NormalizationForm_KC).trimmed(),
                                                Sql::DateTimeForm);
            if (!read.paidAt.isValid()) {
                MsgBox::show(QStringLiteral("支付时间应为“年-月-日 时:分:秒”，如 2024-06-15 10:01:02，本次未登记"));
                return std::nullopt;
            }
        } else {
            // Read as the party writes it (full width folded, spaces out)
            // and held to the rule of a reply's numbers, before anything is
            // compared or written; else it is not taken.
            const std::optional<QString> number = Numbers::typed(text);
            if (!number) {
                MsgBox::show(UnkeepableNumberText);
                return std::nullopt;
            }
            if (number->isEmpty())
                return std::nullopt;
            *fieldOf(read, r.field) = *number;
        }
    }
    return read;
}

namespace {

// The offer the operator chose of `offers`, from the first on: one box for
// the first two of them, [否] of a box with more behind it asking the next.
// None when the operator put it off.
const Offer* chooseOffer(const Question& q)
{
    const QList<Offer>& offers = q.offers;
    const QString later = QStringLiteral("以后再处理");
    if (offers.size() == 1) {
        const QString choices = q.buttonsNamed ? QString() : QStringLiteral("\n[是] %1；[否] %2").arg(offers[0].text, later);
        return MsgBox::show(q.text + choices, MsgBox::YesNo, MsgBox::Question) == MsgBox::Yes ? &offers[0] : nullptr;
    }
    for (qsizetype i = 0; i + 1 < offers.size(); ++i) {
        const bool lastTwo = i + 2 == offers.size();
        QString choices;
        if (lastTwo && !(i == 0 && q.buttonsNamed))
            choices = QStringLiteral("\n[是] %1；[否] %2；[取消] %3").arg(offers[i].text, offers[i + 1].text, later);
        if (!lastTwo) {
            // Every finding still offered is named, those behind [否] too.
            QStringList rest;
            for (qsizetype k = i + 1; k < offers.size(); ++k)
                rest << offers[k].text;
            choices = QStringLiteral("\n[是] %1；[否] 其他结果（%2）；[取消] %3")
                          .arg(offers[i].text, rest.join(QStringLiteral("、")), later);
        }
        switch (MsgBox::show(q.text + choices, MsgBox::YesNoCancel, MsgBox::Question)) {
        case MsgBox::Yes: return &offers[i];
        case MsgBox::No:
            if (lastTwo)
                return &offers[i + 1];
            break;
        default: return nullptr;
        }
    }
    return nullptr;
}

} // namespace

std::optional<Chosen> askFinding(const Question& q, const Entry& e)
{
    if (q.offers.isEmpty())
        return std::nullopt;
    const Offer* offer = chooseOffer(q);
    if (!offer)
        return std::nullopt;
    const std::optional<Made> read = readNumbers(*offer, e);
    if (!read)
        return std::nullopt;
    return Chosen{offer->finding, *read};
}

std::optional<Asked> settleEarlier(const QSqlDatabase& db, QWidget* owner, const std::shared_ptr<Adaptor>& a,
                                 const Entry& e)
{
    Asked first;
    first.id = e.id;
    first.earlier = e;
    first.end = Asked::End::PutOff;
    // Asked with no statement open: the finding is written once it is given.
    const std::optional<Chosen> chosen = askFinding(a->earlierQuestion(e), e);
    if (!chosen || (chosen->finding != Finding::Made && chosen->finding != Finding::NotMade))
        return first;
    const bool made = chosen->finding == Finding::Made;
    const Made numbers = foundNumbers(*a, e, chosen->read);
    const QString outcome = a->findingOutcome(e, chosen->finding, numbers);
    if (made && a->foundMatchedFirst()) {
        // Its row in flight at this desk while the window matches it.
        first.matched = Host::match(db, owner, a, e, From::Operator);
        if (first.matched) {
            first.end = Asked::End::Found;
            first.toMatch = true;
            first.reply.said = Said::Made;
            return first;
        }
        const Entry now = read(db, e.id);
        if (now.state != State::Refused) {
            MsgBox::show(a->settledElsewhereText(now));
            return first;
        }
        // Found not made at another desk since it was shown: what the party
        // made is news of money, kept on the row as made after "not made",
        // done and unapplied, holding what it was for until it is settled
        // from the book; nothing is left to match, and nothing goes again.
        const Answered kept = Host::found(db, *a, e, Said::Made, outcome, a->request().operatorCode, Clock::now(),
                                          chosen->read);
        const Entry row = read(db, e.id);
        MsgBox::show(kept.taken ? *kept.taken
                     : kept.end.ended == Ended::Moved ? a->foundMadeText(row, numbers)
                                                       : a->settledElsewhereText(row));
        return first;
    }
    const Answered answered =
        Host::found(db, *a, e, made ? Said::Made : Said::NotMade, outcome, a->request().operatorCode, Clock::now(),
                    chosen->read);
    // Taken by a desk since it was shown, or settled there: left as it is.
    if (answered.taken) {
        MsgBox::show(*answered.taken);
        return first;
    }
    if (answered.end.ended != Ended::Moved) {
        MsgBox::show(a->settledElsewhereText(answered.end.entry));
        return first;
    }
    if (!made)
        return std::nullopt;
    first.end = Asked::End::Found;
    first.reply.said = Said::Made;
    first.reply.outcome = outcome;
    first.reply.made = numbers;
    first.answered = answered;
    return first;
}


std::optional<Asked> settleHeld(const QSqlDatabase& db, const std::shared_ptr<Adaptor>& a, const NotSent& refused)
{
    Asked ended;
    ended.refused = refused;
    const qint64 holder = refused.refusal && refused.refusal->why == Ledger::Why::Held ? refused.refusal->request : 0;
    if (holder == 0)
        return ended;
    std::optional<BookLine> line;
    for (const BookLine& l : book(db, a->request().office, {a->party()}))
        if (l.entry.id == holder && l.kind != BookLine::Kind::Open && l.settledIn == BookScreen && a->same(l.entry))
            line = l;
    if (!line)
        return ended;
    ended.refused.reset();
    ended.end = Asked::End::PutOff;
    ended.id = holder;
    ended.earlier = line->entry;
    // Asked with no statement open: the finding is written once it is given.
    const std::optional<Chosen> chosen = askFinding(line->question, line->entry);
    if (!chosen)
        return ended;
    const Written written = writeFinding(db, *line, chosen->finding, chosen->read, a->request().operatorCode, Clock::now());
    if (!written.written) {
        MsgBox::show(written.text);
        return ended;
    }
    return std::nullopt;
}

} // namespace OutsideRequests
