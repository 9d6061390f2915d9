// The operator asked a party's question on a request; see RequestQuestion.h.
#include "requests/RequestQuestion.h"

#include "common/Numbers.h"
#include "common/Sql.h"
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
    const QString choices = two ? QStringLiteral("\n[是] %1；[否] %2；[取消] %3").arg(q.offers[0].text, q.offers[1].text, later)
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

} // namespace OutsideRequests
