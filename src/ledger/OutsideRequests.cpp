#include "ledger/OutsideRequests.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace OutsideRequests {

namespace {

constexpr Party kParties[] = {Party::QrPayment, Party::EInvoice, Party::VatFile, Party::TaxPrint, Party::TaxRefund};
constexpr State kStates[] = {State::Sent, State::Done, State::Refused, State::Unknown};

Party partyOf(const QString& text)
{
    for (Party p : kParties)
        if (partyText(p) == text)
            return p;
    return Party::QrPayment;
}

State stateOf(const QString& text)
{
    for (State s : kStates)
        if (stateText(s) == text)
            return s;
    return State::Unknown;
}

QVariant idOrNull(qint64 id) { return id ? QVariant(id) : Sql::null(QMetaType::LongLong); }

const QString kColumns = QStringLiteral("ID, 对方, 管理处代号, DJ_ID, CW_ID, 付款人, 月份, 票据, 金额, 代码, 操作员, 发送时间, 状态,"
                                        " 结果, 处理人, 处理时间, 未入账");

Entry entryOf(const QSqlQuery& q)
{
    Entry e;
    e.id = q.value(0).toLongLong();
    Request& r = e.request;
    r.party = partyOf(Sql::text(q, 1));
    r.office = Sql::text(q, 2);
    r.registrationId = q.value(3).toLongLong();
    r.periodId = q.value(4).toLongLong();
    r.payer = Sql::text(q, 5);
    r.months = idsOf(Sql::text(q, 6));
    r.tickets = idsOf(Sql::text(q, 7));
    r.amount = Decimal::fromSql(q.value(8));
    r.code = Sql::text(q, 9);
    r.operatorCode = Sql::text(q, 10);
    e.sentAt = QDateTime::fromString(Sql::text(q, 11), Sql::DateTimeForm);
    e.state = stateOf(Sql::text(q, 12));
    e.outcome = Sql::text(q, 13);
    e.endedBy = Sql::text(q, 14);
    e.endedAt = QDateTime::fromString(Sql::text(q, 15), Sql::DateTimeForm);
    e.unapplied = q.value(16).toInt() != 0;
    return e;
}

} // namespace

QString partyText(Party p)
{
    switch (p) {
    case Party::QrPayment: return QStringLiteral("扫码支付");
    case Party::EInvoice: return QStringLiteral("电子发票");
    case Party::VatFile: return QStringLiteral("增值税发票");
    case Party::TaxPrint: return QStringLiteral("税控发票");
    case Party::TaxRefund: return QStringLiteral("税控退票");
    }
    return {};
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

QString idsText(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

QList<qint64> idsOf(const QString& text)
{
    QList<qint64> ids;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

qint64 record(const QSqlDatabase& db, const Request& r, const QDateTime& at)
{
    // Inside another transaction the row would share its fate: a rollback
    // after the request left would take the only trace of it.
    if (Sql::Transaction::depth(db.connectionName()) > 0)
        throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求必须在发送前单独记录"));
    Sql::Transaction tx(db);
    const qint64 id = Sql::insertRow(db, QStringLiteral("外部请求日志"),
                                     {{QStringLiteral("对方"), partyText(r.party)},
                                      {QStringLiteral("管理处代号"), Sql::code(r.office)},
                                      {QStringLiteral("DJ_ID"), idOrNull(r.registrationId)},
                                      {QStringLiteral("CW_ID"), idOrNull(r.periodId)},
                                      {QStringLiteral("付款人"), Sql::nullIfEmpty(r.payer)},
                                      {QStringLiteral("月份"), Sql::nullIfEmpty(idsText(r.months))},
                                      {QStringLiteral("票据"), Sql::nullIfEmpty(idsText(r.tickets))},
                                      {QStringLiteral("金额"), r.amount.toString(2)},
                                      {QStringLiteral("代码"), Sql::nullIfEmpty(r.code)},
                                      {QStringLiteral("操作员"), Sql::nullIfEmpty(Sql::code(r.operatorCode))},
                                      {QStringLiteral("发送时间"), at},
                                      {QStringLiteral("状态"), stateText(State::Sent)}});
    tx.commit();
    return id;
}

bool end(const QSqlDatabase& db, qint64 id, State seen, State to, const QString& outcome, const QString& by,
         const QDateTime& at, bool unapplied)
{
    if (to == State::Sent)
        return false;
    Sql::Transaction tx(db);
    const int changed = Sql::updateRow(db, QStringLiteral("外部请求日志"),
                                       {{QStringLiteral("状态"), stateText(to)},
                                        {QStringLiteral("结果"), Sql::nullIfEmpty(outcome)},
                                        {QStringLiteral("处理人"), Sql::nullIfEmpty(Sql::code(by))},
                                        {QStringLiteral("处理时间"), at},
                                        {QStringLiteral("未入账"), unapplied && to == State::Done ? 1 : 0}},
                                       QStringLiteral("ID = ? AND 状态 = ?"), {id, stateText(seen)});
    if (changed != 1)
        return false;
    tx.commit();
    return true;
}

bool endFrom(const QSqlDatabase& db, qint64 id, const QList<State>& seen, State to, const QString& outcome,
             const QString& by, const QDateTime& at)
{
    for (const State s : seen)
        if (end(db, id, s, to, outcome, by, at))
            return true;
    return false;
}

bool endAlone(const QSqlDatabase& db, qint64 id, State seen, State to, const QString& outcome, const QString& by,
              const QDateTime& at)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    if (!end(db, id, seen, to, outcome, by, at))
        return false;
    tx.commit();
    return true;
}

bool settleUnapplied(const QSqlDatabase& db, qint64 id, const QString& outcome, const QString& by, const QDateTime& at)
{
    Sql::Transaction tx(db);
    const int changed = Sql::updateRow(db, QStringLiteral("外部请求日志"),
                                       {{QStringLiteral("结果"), Sql::nullIfEmpty(outcome)},
                                        {QStringLiteral("处理人"), Sql::nullIfEmpty(Sql::code(by))},
                                        {QStringLiteral("处理时间"), at},
                                        {QStringLiteral("未入账"), 0}},
                                       QStringLiteral("ID = ? AND 状态 = ? AND 未入账 = 1"), {id, stateText(State::Done)});
    if (changed != 1)
        return false;
    tx.commit();
    return true;
}

bool noteUnapplied(const QSqlDatabase& db, qint64 id, const QString& outcome)
{
    Sql::Transaction tx(db);
    const int changed = Sql::updateRow(db, QStringLiteral("外部请求日志"), {{QStringLiteral("结果"), Sql::nullIfEmpty(outcome)}},
                                       QStringLiteral("ID = ? AND 状态 = ? AND 未入账 = 1"), {id, stateText(State::Done)});
    if (changed != 1)
        return false;
    tx.commit();
    return true;
}

QString unappliedOutcome(const QString& recorded, const QString& why)
{
    return recorded + QStringLiteral("；未入账：") + why;
}

QString listLine(const Entry& e)
{
    return e.request.code + QStringLiteral("，") + e.sentAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral("，") + e.request.payer + QStringLiteral("，") + e.request.amount.toString(2);
}

QList<Entry> unapplied(const QSqlDatabase& db, const QString& office)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT ") + kColumns +
                                QStringLiteral(" FROM 外部请求日志 WHERE 管理处代号 = ? AND 状态 = ? AND 未入账 = 1 ORDER BY ID"),
                            {Sql::code(office), stateText(State::Done)});
    QList<Entry> out;
    while (q.next())
        out << entryOf(q);
    return out;
}

Entry read(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM 外部请求日志 WHERE ID = ?"), {id});
    return q.next() ? entryOf(q) : Entry{};
}

QList<Entry> pending(const QSqlDatabase& db, const QString& office, const QDateTime& sentBefore,
                     const QList<Party>& parties)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT ") + kColumns +
                                QStringLiteral(" FROM 外部请求日志 WHERE 管理处代号 = ? AND (状态 = ? OR (状态 = ? AND 发送时间 < ?))"
                                               " ORDER BY ID"),
                            {Sql::code(office), stateText(State::Unknown), stateText(State::Sent), sentBefore});
    QList<Entry> out;
    while (q.next()) {
        Entry e = entryOf(q);
        if (parties.isEmpty() || parties.contains(e.request.party))
            out << std::move(e);
    }
    return out;
}

} // namespace OutsideRequests
