// The one book of open requests; see RequestBook.h.
#include "requests/RequestBook.h"

#include <algorithm>

#include "common/Sql.h"
#include "platform/Errors.h"

namespace OutsideRequests {

QList<BookLine> book(const QSqlDatabase& db, const QString& office, const QList<Party>& parties)
{
    QList<BookLine> lines;
    const auto add = [&](const Entry& e, BookLine::Kind kind) {
        BookLine l;
        l.kind = kind;
        l.entry = e;
        // A row this program cannot read whole: listed so, asked nothing here.
        if (!e.unreadable.isEmpty())
            l.question = {(e.partyName.isEmpty() ? QStringLiteral("外部请求") : e.partyName) + QStringLiteral("请求的") +
                              e.unreadable + QStringLiteral("无法读取：付款人 ") + e.request.payer +
                              QStringLiteral("，发送于 ") + Sql::dateTimeText(e.sentAt) + QStringLiteral("。") +
                              unreadableTodo(),
                          {}};
        // A party this program does not know: listed, asked nothing here.
        else if (e.request.party == UnknownParty)
            l.question = {QStringLiteral("外部请求的对方“") + e.partyName + QStringLiteral("”无法识别：") + describe(e) +
                              QStringLiteral("。") + unknownPartyTodo(),
                          {}};
        else
            l.question = adaptorOfRow(db, e)->question(e);
        if (e.unreadable.isEmpty())
            l.settledIn = settledIn(e.request.party, e.state == State::Done);
        lines << l;
    };
    for (const Entry& e : pending(db, office, parties))
        add(e, BookLine::Kind::Open);
    for (const Entry& e : madeNotApplied(db, office, parties))
        add(e, e.unapplied ? BookLine::Kind::Unapplied : BookLine::Kind::RecordingLeft);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const BookLine& a, const BookLine& b) { return a.entry.id < b.entry.id; });
    return lines;
}

QList<Entry> madeNotApplied(const QSqlDatabase& db, const QString& office, const QList<Party>& parties)
{
    QList<Entry> out = unapplied(db, office);
    if (!parties.isEmpty())
        out.removeIf([&](const Entry& e) { return !parties.contains(e.request.party); });
    return out;
}

QString kindText(BookLine::Kind k)
{
    switch (k) {
    case BookLine::Kind::Open: return QStringLiteral("结果未知");
    case BookLine::Kind::RecordingLeft: return QStringLiteral("已完成，入账未完成");
    case BookLine::Kind::Unapplied: return QStringLiteral("已完成，未入账");
    }
    return {};
}

QStringList bookColumns()
{
    return {QStringLiteral("对方"), QStringLiteral("状况"), QStringLiteral("付款人"), QStringLiteral("金额"),
            QStringLiteral("发送时间"), QStringLiteral("代码"), QStringLiteral("结果"), QStringLiteral("所属窗口")};
}

namespace {

// The 结果 cell: why one made is unapplied, what was made, or, with nothing
// made, what the row says of its end (left without an answer, its window
// closed). A row still sent, which nothing ended, says why it is listed:
// its program ended during the wait (an earlier version's row has no due
// time: its program is gone), or the wait is over.
QString resultText(const Entry& e)
{
    if (e.unapplied)
        return e.outcome;
    if (!e.made.isEmpty())
        return e.madeText();
    if (e.state == State::Sent && e.outcome.isEmpty())
        return gone(e.run) || !e.dueAt.isValid() ? QStringLiteral("等待答复时程序结束") : Host::leftText(false);
    return e.outcome;
}

} // namespace

QStringList bookCells(const BookLine& l)
{
    const Entry& e = l.entry;
    return {e.partyName.isEmpty() ? partyText(e.request.party) : e.partyName, kindText(l.kind), e.request.payer,
            e.unreadable.isEmpty() ? e.request.amount.toString(2) : QStringLiteral("无法读取"),
            Sql::dateTimeText(e.sentAt), e.request.code, resultText(e), l.settledIn};
}

Written writeFinding(const QSqlDatabase& db, const BookLine& line, Finding f, const Made& read, const QString& by,
                     const QDateTime& at)
{
    const Entry& e = line.entry;
    if (!e.unreadable.isEmpty())
        return {false, unreadableTodo()};
    if (e.request.party == UnknownParty)
        return {false, unknownPartyTodo()};
    const std::shared_ptr<Adaptor> a = adaptorOfRow(db, e);
    if (f == Finding::Made || f == Finding::NotMade) {
        const Made numbers = foundNumbers(*a, e, read);
        const Answered answered = Host::found(db, *a, e, f == Finding::Made ? Said::Made : Said::NotMade,
                                              a->findingOutcome(e, f, numbers), by, at, read);
        if (answered.taken)
            return {false, *answered.taken};
        const Entry& row = answered.end.entry;
        if (answered.end.ended == Ended::AlreadySo)
            return {false, QStringLiteral("该请求此前已登记结果：") + stateText(row.state) +
                               (row.outcome.isEmpty() ? QString() : QStringLiteral("，") + row.outcome) +
                               QStringLiteral("，本次未记录")};
        return {true, QStringLiteral("已登记：") + row.outcome};
    }
    const Host::Settled settled = Host::settle(db, *a, e, f, by, at, read);
    if (!settled.settled)
        return {false, settled.refused.isEmpty() ? QStringLiteral("该请求已在其他收费点了结，本次未记录") : settled.refused};
    return {true, QStringLiteral("已登记：") + OutsideRequests::read(db, e.id).outcome};
}

} // namespace OutsideRequests
