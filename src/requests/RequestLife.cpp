// The life of a request as data: its transitions and those of its books,
// and the texts its states are stored as.
#include "requests/OutsideRequests.h"

#include "common/Sql.h"
#include "platform/Errors.h"
#include "requests/RequestHost.h"

namespace OutsideRequests {

namespace {

// The parties beyond those built in, in the order they were registered;
// the first is numbered after the last built in.
constexpr int kBuiltIn = int(Party::TaxRefund) + 1;
QList<PartyTexts>& registered()
{
    static QList<PartyTexts> list;
    return list;
}
const PartyTexts* registeredTexts(Party p)
{
    const int i = int(p) - kBuiltIn;
    return i >= 0 && i < registered().size() ? &registered()[i] : nullptr;
}

QList<Party>& allParties()
{
    static QList<Party> list = [] {
        QList<Party> l;
        for (int i = 0; i < kBuiltIn; ++i)
            l << Party(i);
        return l;
    }();
    return list;
}

} // namespace

Party registerParty(const PartyTexts& texts)
{
    if (texts.text.isEmpty() || texts.settledIn.isEmpty())
        throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求的对方没有名称"));
    // A party built in is registered by its adaptor under its own texts.
    for (Party p : allParties())
        if (partyText(p) == texts.text) {
            if (int(p) < kBuiltIn && settledIn(p, false) == texts.settledIn &&
                (texts.madeSettledIn.isEmpty() || settledIn(p, true) == texts.madeSettledIn))
                return p;
            throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求的对方“%1”已登记").arg(texts.text));
        }
    registered() << texts;
    const Party p = Party(kBuiltIn + int(registered().size()) - 1);
    allParties() << p;
    return p;
}

const QList<Transition>& transitions()
{
    using enum State;
    using enum Event;
    static const QList<Transition> table = {
        {Sent, Answered, Done, false},
        {Sent, AnsweredNot, Refused, false},
        {Sent, NoAnswer, Unknown, false},
        {Sent, FoundMade, Done, false},
        {Sent, FoundNotMade, Refused, false},
        {Unknown, Answered, Done, false},
        {Unknown, AnsweredNot, Refused, false},
        {Unknown, FoundMade, Done, false},
        {Unknown, FoundNotMade, Refused, false},
        // Carried again by its window: in flight again, until its reply.
        {Unknown, CarriedAgain, Sent, false},
        // Made after "not made": what the party did stands, unapplied.
        {Refused, Answered, Done, true},
        {Refused, FoundMade, Done, true},
    };
    return table;
}

const QList<BookTransition>& bookTransitions()
{
    using enum Books;
    static const QList<BookTransition> table = {
        {Recording, BookEvent::Settle, Settled},
        {Recording, BookEvent::StopRecording, Unapplied},
        {Unapplied, BookEvent::Settle, Settled},
    };
    return table;
}

std::optional<BookTransition> nextBooks(Books from, BookEvent event)
{
    for (const BookTransition& t : bookTransitions())
        if (t.from == from && t.event == event)
            return t;
    return std::nullopt;
}

std::optional<Transition> next(State from, Event event)
{
    for (const Transition& t : transitions())
        if (t.from == from && t.event == event)
            return t;
    return std::nullopt;
}

QString partyText(Party p)
{
    switch (p) {
    case Party::QrPayment: return QStringLiteral("扫码支付");
    case Party::EInvoice: return QStringLiteral("电子发票");
    case Party::VatFile: return QStringLiteral("增值税发票");
    case Party::TaxPrint: return QStringLiteral("税控发票");
    case Party::TaxRefund: return QStringLiteral("税控退票");
    }
    const PartyTexts* t = registeredTexts(p);
    return t ? t->text : QString();
}

QString stateText(State s)
{
    switch (s) {
    case State::Sent: return QStringLiteral("已发送");
    case State::Done: return QStringLiteral("已完成");
    case State::Refused: return QStringLiteral("被拒绝");
    case State::Unknown: return QStringLiteral("未知");
    }
    return {};
}

QString settlementText(Settlement s)
{
    switch (s) {
    case Settlement::None: return {};
    case Settlement::Applied: return QStringLiteral("已入账");
    case Settlement::Refunded: return QStringLiteral("已退款");
    case Settlement::Voided: return QStringLiteral("已作废");
    case Settlement::RedLettered: return QStringLiteral("已红冲");
    }
    return {};
}

QString settledIn(Party p, bool made)
{
    switch (p) {
    case Party::QrPayment:
    case Party::EInvoice: return QStringLiteral("停车费收费");
    case Party::VatFile: return made ? QStringLiteral("停车费收费") : QStringLiteral("增值税发票打印");
    // The tax-control print and refund are reached from a settlement's
    // steps only: theirs are settled in the book of open requests.
    case Party::TaxPrint:
    case Party::TaxRefund: return QStringLiteral("外部请求核对");
    }
    const PartyTexts* t = registeredTexts(p);
    if (!t)
        return {};
    return made && !t->madeSettledIn.isEmpty() ? t->madeSettledIn : t->settledIn;
}

const QList<Party>& parties() { return allParties(); }

Party partyOf(const QString& text)
{
    for (Party p : parties())
        if (partyText(p) == text)
            return p;
    throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求的对方“%1”无法识别").arg(text));
}

Party partyNamed(const QString& text)
{
    for (Party p : parties())
        if (partyText(p) == text)
            return p;
    return UnknownParty;
}

QString unknownPartyTodo()
{
    return QStringLiteral("本程序无法识别该请求的对方，请在能识别它的程序中核对并登记其结果");
}

QString unreadableTodo()
{
    return QStringLiteral("该笔记录已损坏，本程序无法核对该请求，请先由系统管理员修正该笔记录");
}

Made kept(const Made& made)
{
    Made m = made;
    m.book = Sql::code(m.book);
    m.paidAt = Sql::dateTimeOf(m.paidAt);
    return m;
}

} // namespace OutsideRequests
