// The operator asked a party's question on a request; see RequestQuestion.h.
#include "requests/RequestQuestion.h"

#include "common/Numbers.h"
#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"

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
        const QString text = MsgBox::inputBox(r.prompt, QString(), QString(), &ok, r.length).trimmed();
        if (!ok || text.isEmpty())
            return std::nullopt;
        if (r.field == ReadNumber::PaidAt) {
            read.paidAt = QDateTime::fromString(text, Sql::DateTimeForm);
            if (!read.paidAt.isValid()) {
                MsgBox::show(QStringLiteral("支付时间应为“年-月-日 时:分:秒”，如 2024-06-15 10:01:02，本次未登记"));
                return std::nullopt;
            }
        } else {
            // Held to the rule of a reply's numbers: the journal keeps it as
            // typed, or it is not taken.
            if (!Numbers::keepable(text)) {
                MsgBox::show(UnkeepableNumberText);
                return std::nullopt;
            }
            *fieldOf(read, r.field) = text;
        }
    }
    return read;
}

std::optional<Chosen> askFinding(const Question& q, const Entry& e)
{
    if (q.offers.isEmpty())
        return std::nullopt;
    const bool two = q.offers.size() > 1;
    const QString later = QStringLiteral("以后再处理");
    const QString choices = q.buttonsNamed ? QString()
                            : two ? QStringLiteral("\n[是] %1；[否] %2；[取消] %3").arg(q.offers[0].text, q.offers[1].text, later)
                                : QStringLiteral("\n[是] %1；[否] %2").arg(q.offers[0].text, later);
    const MsgBox::Result answer =
        MsgBox::show(q.text + choices, two ? MsgBox::YesNoCancel : MsgBox::YesNo, MsgBox::Question);
    const Offer* offer = answer == MsgBox::Yes ? &q.offers[0] : two && answer == MsgBox::No ? &q.offers[1] : nullptr;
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
    if (made && a->foundMatchedFirst()) {
        // Its row in flight at this desk while the window matches it.
        first.matched = Host::match(db, owner, a, e, From::Operator);
        if (!first.matched) {
            MsgBox::show(a->settledElsewhereText(read(db, e.id)));
            return first;
        }
        first.end = Asked::End::Found;
        first.toMatch = true;
        first.reply.said = Said::Made;
        return first;
    }
    const Made numbers = foundNumbers(*a, e, chosen->read);
    const QString outcome = a->findingOutcome(e, chosen->finding, numbers);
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


} // namespace OutsideRequests
