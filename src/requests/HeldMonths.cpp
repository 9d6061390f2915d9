// A held month named for the operator. The ledger knows a hold by its
// request's ID; what the request is and where its outcome is recorded are
// the journal's to say.
#include "common/Sql.h"
#include "requests/OutsideRequests.h"

namespace OutsideRequests {

namespace {

// The desk a request was sent from, as the operator reads it.
QString deskOf(const Run& run)
{
    const Run me = thisRun();
    if (run.host == me.host && run.pid == me.pid && run.token == me.token)
        return QStringLiteral("本收费点");
    return run.host.isEmpty() ? QStringLiteral("其他收费点") : QStringLiteral("收费点 ") + run.host;
}

} // namespace

HeldMonth heldMonth(const Entry& e, const QDateTime& serverNow)
{
    HeldMonth h;
    if (e.id == 0)
        return h;
    h.request = e.id;
    h.party = e.request.party;
    h.partyName = e.partyName;
    h.done = e.state == State::Done;
    h.amount = e.request.amount;
    h.unreadable = e.unreadable;
    h.sentAt = e.sentAt;
    h.desk = deskOf(e.run);
    h.operatorCode = e.request.operatorCode;
    h.settledIn = settledIn(e.request.party, h.done);
    if (h.done && e.recording && !e.recordingLeft(serverNow)) {
        h.now = HeldMonth::Now::Recording;
    } else if (!h.done && !e.open(serverNow)) {
        h.now = HeldMonth::Now::Waiting;
        h.dueAt = e.dueAt;
    }
    return h;
}

HeldMonth heldMonth(const QSqlDatabase& db, qint64 id) { return heldMonth(read(db, id), serverNow(db)); }

QString HeldMonth::what() const
{
    if (request == 0)
        return QStringLiteral("外部请求尚无结果");
    return (partyName.isEmpty() ? partyText(party) : partyName) + (done ? QStringLiteral("已完成，尚未入账") : QStringLiteral("尚无结果")) +
           QStringLiteral("（") + (unreadable.isEmpty() ? QStringLiteral("金额 ") + amount.toString(2) : unreadable + QStringLiteral("无法读取")) +
           QStringLiteral("，发送于 ") + Sql::dateTimeText(sentAt) +
           QStringLiteral("）");
}

QString HeldMonth::todo() const
{
    switch (now) {
    case Now::Recording: return QStringLiteral("该请求正在") + desk + QStringLiteral("入账，请在其结束后再处理");
    case Now::Waiting:
        // Its due time moves on while its desk carries it (renewed as long
        // as the desk hears it): the desk is named, never a time.
        return QStringLiteral("该请求正由") + desk +
               (operatorCode.trimmed().isEmpty() ? QString() : QStringLiteral("的操作员 ") + operatorCode.trimmed() + QLatin1Char(' ')) +
               QStringLiteral("办理，其结果由该收费点登记，请在其结束后再处理");
    case Now::Settle: break;
    }
    if (request == 0)
        return QStringLiteral("请先核对并登记其结果");
    if (!unreadable.isEmpty())
        return unreadableTodo();
    if (settledIn.isEmpty())
        return unknownPartyTodo();
    return QStringLiteral("请先在[") + settledIn + QStringLiteral("]中核对并登记其结果");
}

QString takenText(const Entry& now, const QDateTime& serverNow)
{
    if (now.id == 0)
        return QStringLiteral("该请求已不存在，本次未记录");
    if (now.state != State::Sent && now.state != State::Unknown)
        return QStringLiteral("该请求此前已登记结果：") + stateText(now.state) +
               (now.outcome.isEmpty() ? QString() : QStringLiteral("，") + now.outcome) + QStringLiteral("，本次未记录");
    if (!now.open(serverNow))
        return QStringLiteral("该请求正在") + deskOf(now.run) + QStringLiteral("处理，本次未记录，请在其结束后再核对");
    return QStringLiteral("该请求已在此期间被再次处理，本次未记录，请重新核对");
}

void word(const QSqlDatabase& db, Ledger::Refusal& held)
{
    const HeldMonth h = heldMonth(db, held.request);
    held.holder = h.what();
    held.settleIn = h.todo();
    held.settledIn = h.settledIn;
}

void wordHeldMonths() { Ledger::wordHoldersBy(&word); }

} // namespace OutsideRequests
