#include "ledger/LedgerMonths.h"

#include <QHash>
#include <QSqlError>
#include <list>
#include <memory>
#include <QStringList>

#include "common/Capitals.h"
#include "common/Dialect.h"
#include "common/Months.h"
#include "common/Sql.h"
#include "ledger/Holds.h"
#include "ledger/LedgerTexts.h"
#include "ledger/TicketStock.h"
#include <algorithm>

namespace Ledger {

namespace {

bool present(const QVariant& v) { return !v.isNull() && !v.toString().isEmpty(); }

// The guard every write of a state carries, so that what was read under the
// lock is still so when the row is written.
QString absent(const char* column) { return QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(QString::fromUtf8(column)); }
QString filled(const char* column) { return QStringLiteral(" AND %1 <> ''").arg(QString::fromUtf8(column)); }

QString guardOf(State s)
{
    switch (s) {
    case State::Billed:
        return absent("ZJ_SKRQ") + absent("ZJ_Jzrq") + absent("发票号码") + absent("交易订单号");
    case State::PreIssued:
        return absent("ZJ_SKRQ") + absent("ZJ_Jzrq") + QStringLiteral(" AND 发票号码 = ?") + absent("交易订单号");
    case State::PaidByScan:
        return absent("ZJ_SKRQ") + absent("ZJ_Jzrq") + QStringLiteral(" AND 交易订单号 = ?");
    case State::Collected:
        return filled("ZJ_SKRQ") + absent("ZJ_Jzrq") + absent("退款凭证编号");
    case State::Refunded:
        return filled("ZJ_SKRQ") + absent("ZJ_Jzrq") + QStringLiteral(" AND 退款凭证编号 = ?");
    case State::Settled:
        return filled("ZJ_Jzrq");
    case State::Gone:
        break;
    }
    return QStringLiteral(" AND 1 = 0");
}
QVariantList guardValues(const Month& m)
{
    switch (m.state) {
    case State::PreIssued: return {m.ticketNumber};
    case State::PaidByScan: return {m.order};
    case State::Refunded: return {m.voucher};
    default: return {};
    }
}

QString payerColumn(const Payer& p) { return p.kind == Payer::Registration ? QStringLiteral("DJ_ID") : QStringLiteral("CW_ID"); }

// The kind of hold of a month, bound (never a literal in the text: the
// server's collation could read it as other characters and void the guard).
const QString kMonthHold = Holds::kindText(Holds::Kind::Month);

// The guard every write of a month carries beside its state: no request but
// the acting one (bound after the kind, 0 for none) holds it.
const QString kNotHeld = Holds::notHeld(QStringLiteral("WYZJ.ZJ_ID"));

Refusal refusal(const Month& m, qint64 id, Why why) { return Refusal{id, m.month, why}; }

HolderWords g_words = nullptr;

// True once the registration or the ownership period carries its
// settlement date.
bool accountSettled(const QSqlDatabase& db, const Payer& p)
{
    const QString sql = p.kind == Payer::Registration
                            ? QStringLiteral("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?")
                            : QStringLiteral("SELECT 结账日期 FROM 车位产权 WHERE ID = ?");
    return present(Sql::scalar(db, sql, {p.id}));
}

// The checks shared by every transition: the month is the payer's, in one
// of the states allowed, and bills what the caller listed.
Result check(const Month& m, const Payer& payer, const Seen& seen, std::initializer_list<State> allowed)
{
    const qint64 owner = payer.kind == Payer::Registration ? m.registrationId : m.periodId;
    if (m.state == State::Gone || owner != payer.id)
        return refusal(m, seen.id, Why::Gone);
    if (m.heldBy && m.heldBy != payer.acting) {
        Refusal held = refusal(m, seen.id, Why::Held);
        held.request = m.heldBy;
        return held;
    }
    bool ok = false;
    for (State s : allowed)
        ok = ok || s == m.state;
    if (!ok) {
        if (m.state == State::PaidByScan)
            return refusal(m, seen.id, Why::PaidByScan);
        return refusal(m, seen.id, Why::Taken);
    }
    if (seen.amount && m.amount != *seen.amount)
        return refusal(m, seen.id, Why::Repriced);
    return std::nullopt;
}

bool writesAmount(const Sql::Columns& columns)
{
    for (const auto& [name, value] : columns)
        if (name == QStringLiteral("ZJ_JE"))
            return true;
    return false;
}

// The guarded update of these columns on a month in its state read. One
// that leaves the amount as it is gives back the amount of the row it
// changed (nothing when it changed none), so the amount is checked in the
// same statement, without a read after it.
QString updateSql(const QSqlDatabase& db, const Month& m, const Payer& payer, const Sql::Columns& columns)
{
    QStringList sets;
    for (const auto& [name, value] : columns)
        sets << name + QStringLiteral(" = ?");
    // On the server a table with an enabled trigger refuses an OUTPUT
    // without INTO: there the amount is read again after the write (see
    // written()).
    const bool embedded = Dialect::kindOf(db) == Dialect::Sqlite;
    const bool amount = !writesAmount(columns);
    return QStringLiteral("UPDATE WYZJ SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ZJ_ID = ? AND ") +
           payerColumn(payer) + QStringLiteral(" = ?") + guardOf(m.state) + kNotHeld +
           (amount && embedded ? QStringLiteral(" RETURNING ZJ_JE") : QString());
}

QVariantList updateValues(const Month& m, const Payer& payer, const Sql::Columns& columns)
{
    QVariantList values;
    for (const auto& [name, value] : columns)
        values << value;
    values << m.id << payer.id;
    values += guardValues(m);
    values << kMonthHold << payer.acting;
    return values;
}

// A guarded write that changed no row: the month is read again and refused
// for what it is now (held by another request, gone, moved on).
Result missed(const QSqlDatabase& db, const Month& was, const Payer& payer)
{
    const Month now = read(db, was.id);
    Result refused = check(now, payer, Seen{was.id, std::nullopt}, {was.state});
    if (!refused)
        refused = refusal(was, was.id, Why::Taken);
    if (refused->month.isEmpty())
        refused->month = was.month;
    return refused;
}

Result changedOne(const QSqlDatabase& db, const Month& m, const Payer& payer, int changed)
{
    if (changed != 1)
        return missed(db, m, payer);
    return std::nullopt;
}

// After the guarded write: the month still bills the amount read. The amount
// is no part of the write's guard (amounts are compared as Decimal, never in
// SQL), so the write gives back the amount of the row as it wrote it: a
// month another desk re-priced between the read and the write is refused.
Result sameAmount(const Month& m, const QVariant& now)
{
    if (Decimal::fromSql(now) != m.amount)
        return refusal(m, m.id, Why::Repriced);
    return std::nullopt;
}

// Checks the guarded update q has run: one row changed, and, unless it
// wrote the amount, still billing what was read. On the server the amount
// is read after the write, which holds the row against every other desk
// until this transaction ends.
Result written(const QSqlDatabase& db, const Month& m, const Payer& payer, const Sql::Columns& columns, QSqlQuery& q)
{
    if (writesAmount(columns))
        return changedOne(db, m, payer, q.numRowsAffected());
    const bool embedded = Dialect::kindOf(db) == Dialect::Sqlite;
    const bool changed = embedded ? q.next() : q.numRowsAffected() == 1;
    const QVariant now = !changed ? QVariant()
                         : embedded ? q.value(0)
                                    : Sql::scalar(db, QStringLiteral("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?"), {m.id});
    q.finish();
    if (!changed)
        return missed(db, m, payer);
    return sameAmount(m, now);
}

// Writes columns onto the month, guarded by the payer and the state read;
// one row must change, still billing what was read.
Result write(const QSqlDatabase& db, const Month& m, const Payer& payer, const Sql::Columns& columns)
{
    QSqlQuery q = Sql::exec(db, updateSql(db, m, payer, columns), updateValues(m, payer, columns));
    return written(db, m, payer, columns, q);
}

// The same guarded writes on many months: each form of the statement (the
// state it leaves and the columns it writes) is prepared once and run again
// with the next month's values.
class Writes {
public:
    explicit Writes(const QSqlDatabase& db) : db_(db) {}
    Result write(const Month& m, const Payer& payer, const Sql::Columns& columns)
    {
        Form* form = nullptr;
        for (Form& f : forms_)
            if (f.state == m.state && f.kind == payer.kind && sameNames(f.columns, columns))
                form = &f;
        if (!form) {
            forms_.push_back({m.state, payer.kind, columns,
                              std::make_unique<Sql::Statement>(db_, updateSql(db_, m, payer, columns))});
            form = &forms_.back();
        }
        return written(db_, m, payer, columns, form->statement->run(updateValues(m, payer, columns)));
    }

private:
    struct Form {
        State state;
        Payer::Kind kind;
        Sql::Columns columns; // their names
        std::unique_ptr<Sql::Statement> statement;
    };
    static bool sameNames(const Sql::Columns& a, const Sql::Columns& b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].first != b[i].first)
                return false;
        return true;
    }
    QSqlDatabase db_;
    std::list<Form> forms_;
};

Sql::Columns ticketColumns(const TicketRef& t)
{
    return {{QStringLiteral("发票号码"), Sql::nullIfEmpty(t.number)},
            {QStringLiteral("票据入库单编号"), Sql::nullIfEmpty(Sql::code(t.book))}};
}

} // namespace

QString Refusal::text() const
{
    const QString m = month.trimmed();
    switch (why) {
    case Why::Gone: return LedgerTexts::MonthGone.arg(m);
    case Why::Taken: return LedgerTexts::MonthTaken.arg(m);
    case Why::Repriced: return LedgerTexts::MonthRepriced.arg(m);
    case Why::PaidByScan: return LedgerTexts::MonthPaidByScan.arg(m);
    case Why::NotPaid: return LedgerTexts::MonthNotPaid.arg(m);
    case Why::Refunded: return LedgerTexts::MonthRefunded.arg(m);
    case Why::OutsidePlan: return LedgerTexts::MonthOutsidePlan.arg(m);
    case Why::PreIssued: return LedgerTexts::MonthPreIssued.arg(m);
    case Why::AccountSettled: return LedgerTexts::MonthAccountSettled.arg(m);
    case Why::TicketShared: return LedgerTexts::MonthTicketShared.arg(m);
    case Why::TicketGone: return LedgerTexts::TicketGone.arg(ticket);
    case Why::TicketTaken: return LedgerTexts::TicketTaken.arg(ticket);
    case Why::Held:
        return LedgerTexts::MonthHeld.arg(m, holder.isEmpty() ? LedgerTexts::AnOutsideRequest : holder,
                                          settleIn.isEmpty() ? LedgerTexts::SettleItFirst : settleIn);
    }
    return QString();
}

QString Refusal::heldReason() const
{
    if (why != Why::Held)
        return text();
    return LedgerTexts::MonthHeldBy.arg(month.trimmed(), holder.isEmpty() ? LedgerTexts::AnOutsideRequest : holder,
                                        settleIn.isEmpty() ? LedgerTexts::SettleItFirst : settleIn);
}

State stateOf(const QVariant& received, const QVariant& settled, const QVariant& ticket, const QVariant& order,
              const QVariant& voucher)
{
    if (present(settled))
        return State::Settled;
    if (present(received))
        return present(voucher) ? State::Refunded : State::Collected;
    if (present(order))
        return State::PaidByScan;
    if (present(ticket))
        return State::PreIssued;
    return State::Billed;
}

QString monthColumns()
{
    return QStringLiteral("WYZJ.ZJ_ID, WYZJ.ZJ_SKRQ, WYZJ.ZJ_Jzrq, WYZJ.发票号码, WYZJ.交易订单号, WYZJ.退款凭证编号, WYZJ.ZJ_JE,"
                          " WYZJ.ZJ_CNY, WYZJ.DJ_ID, WYZJ.CW_ID, WYZJ.票据入库单编号, ") +
           Holds::holderColumn(QStringLiteral("WYZJ.ZJ_ID"));
}

QVariantList withMonthColumns(const QVariantList& values) { return QVariantList{kMonthHold} + values; }

Month monthAt(const QSqlQuery& q, int first)
{
    const auto at = [&](int i) { return q.value(first + i); };
    Month m;
    m.id = at(0).toLongLong();
    m.state = stateOf(at(1), at(2), at(3), at(4), at(5));
    m.paid = present(at(1));
    m.ticketNumber = at(3).toString();
    m.order = at(4).toString();
    m.voucher = at(5).toString();
    m.amount = Decimal::fromSql(at(6));
    m.month = at(7).toString();
    m.registrationId = at(8).toLongLong();
    m.periodId = at(9).toLongLong();
    m.ticketBook = at(10).toString();
    m.heldBy = at(11).toLongLong();
    return m;
}

void wordHoldersBy(HolderWords words) { g_words = words; }

namespace {

// A Held refusal in the operator's words.
Refusal worded(const QSqlDatabase& db, Refusal r)
{
    if (r.why == Why::Held && g_words)
        g_words(db, r);
    return r;
}

} // namespace

Result ticketStillFree(const QSqlDatabase& db, qint64 ticketId, const QString& named)
{
    const TicketStock::Ticket t = TicketStock::read(db, ticketId);
    if (t.id == 0) {
        Refusal r{ticketId, {}, Why::TicketGone};
        r.ticket = named;
        return r;
    }
    if (!t.issued.isEmpty() || !t.voided.isEmpty() || !t.writtenOff.isEmpty()) {
        Refusal r{ticketId, {}, Why::TicketTaken};
        r.ticket = named;
        return r;
    }
    return std::nullopt;
}

Refusal heldRefusal(const QSqlDatabase& db, const Month& m)
{
    return worded(db, Refusal{m.id, m.month, Why::Held, m.heldBy, {}, {}});
}

namespace {

const QString kMonthColumns = QStringLiteral("SELECT ") + monthColumns() + QStringLiteral(" FROM WYZJ");

Month monthOf(const QSqlQuery& q) { return monthAt(q, 0); }

// The months of these IDs read under the lock, a bounded number a
// statement; an ID not found is missing from the answer.
QHash<qint64, Month> readAll(const QSqlDatabase& db, const QList<qint64>& ids)
{
    constexpr int kPerRead = 400;
    QHash<qint64, Month> out;
    for (int first = 0; first < ids.size(); first += kPerRead) {
        const QList<qint64> part = ids.mid(first, kPerRead);
        QStringList marks;
        QVariantList values;
        for (qint64 id : part) {
            marks << QStringLiteral("?");
            values << id;
        }
        QSqlQuery q = Sql::exec(db,
                                kMonthColumns + Dialect::lockedRead(Dialect::kindOf(db)) + QStringLiteral(" WHERE ZJ_ID IN (") +
                                    marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                withMonthColumns(values));
        while (q.next()) {
            const Month m = monthOf(q);
            out.insert(m.id, m);
        }
    }
    return out;
}

} // namespace

Month read(const QSqlDatabase& db, qint64 zjId)
{
    QSqlQuery q = Sql::exec(db, kMonthColumns + Dialect::lockedRead(Dialect::kindOf(db)) + QStringLiteral(" WHERE ZJ_ID = ?"),
                            withMonthColumns({zjId}));
    if (!q.next()) {
        Month m;
        m.id = zjId;
        return m;
    }
    return monthOf(q);
}

Result unchangedSince(const QSqlDatabase& db, const Month& was, qint64 holder)
{
    const Month now = read(db, was.id);
    Result refused;
    if (now.state == State::Gone || now.registrationId != was.registrationId || now.periodId != was.periodId)
        refused = refusal(was, was.id, Why::Gone);
    else if (now.heldBy != holder)
        refused = Refusal{was.id, was.month, Why::Held, now.heldBy};
    else if (now.state != was.state || now.ticketNumber != was.ticketNumber || now.ticketBook != was.ticketBook ||
             now.order != was.order || now.voucher != was.voucher)
        refused = refusal(was, was.id, now.state == State::PaidByScan ? Why::PaidByScan : Why::Taken);
    else if (now.amount != was.amount)
        refused = refusal(was, was.id, Why::Repriced);
    return refused ? Result(worded(db, *refused)) : std::nullopt;
}

namespace {

// Each transition: its own write transaction, or a savepoint of the
// caller's; a refusal leaves without committing it.
template <class F>
Result transition(const QSqlDatabase& db, F&& f)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    Result refused = f();
    if (!refused)
        tx.commit();
    else
        refused = worded(db, *refused);
    return refused;
}

// The plain transition: from one of the states allowed, at the amount seen,
// these columns written.
Result move(const QSqlDatabase& db, const Payer& payer, const Seen& seen, std::initializer_list<State> allowed,
            const Sql::Columns& columns)
{
    return transition(db, [&]() -> Result {
        const Month m = read(db, seen.id);
        if (Result refused = check(m, payer, seen, allowed))
            return refused;
        return write(db, m, payer, columns);
    });
}

// A change of an unpaid month that its ticket, once it has one, would no
// longer match: from billed only; a pre-issued month is refused as such.
Result moveBilled(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const Sql::Columns& columns)
{
    return transition(db, [&]() -> Result {
        const Month m = read(db, seen.id);
        if (Result refused = check(m, payer, seen, {State::Billed, State::PreIssued}))
            return refused;
        if (m.state == State::PreIssued)
            return refusal(m, seen.id, Why::PreIssued);
        return write(db, m, payer, columns);
    });
}

} // namespace

Result preIssue(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const TicketRef& ticket,
                const std::optional<Decimal>& share, const QVariant& stamp)
{
    Sql::Columns c = ticketColumns(ticket);
    c.append({QStringLiteral("updatedate"), stamp});
    if (share)
        c.append({QStringLiteral("收入"), share->toString(2)});
    return moveBilled(db, payer, seen, c);
}

Result payByScan(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const QString& order,
                 const QString& merchantOrder)
{
    return moveBilled(db, payer, seen, {{QStringLiteral("交易订单号"), order}, {QStringLiteral("商户订单号"), merchantOrder}});
}

namespace {

// One month's collection on the state read; written through write.
template <class W>
Result collectMonth(const QSqlDatabase& db, const Month& m, const Payer& payer, const Seen& seen, const Collection& c, W&& write)
{
    Result refused = c.scanOrder.isEmpty() ? check(m, payer, seen, {State::Billed, State::PreIssued})
                                           : check(m, payer, seen, {State::PaidByScan});
    if (!refused && !c.scanOrder.isEmpty()) {
        // Only the scan that paid it, by the wallet it paid with.
        const QString wallet = Sql::textOf(Sql::scalar(db, QStringLiteral("SELECT 渠道 FROM 微信交易记录 WHERE 交易单号 = ?"
                                                                           " ORDER BY ID"),
                                                       {m.order}));
        if (m.order != c.scanOrder || (!wallet.isEmpty() && wallet != c.method))
            refused = refusal(m, seen.id, Why::PaidByScan);
    }
    if (!refused && m.state == State::PreIssued && c.ticket && !c.keepTicket &&
        (Sql::code(c.ticket->book) != Sql::code(m.ticketBook) || c.ticket->number.trimmed() != m.ticketNumber.trimmed()))
        refused = refusal(m, seen.id, Why::PreIssued);
    if (!refused) {
        Sql::Columns cols{{QStringLiteral("ZJ_SKRQ"), c.receiptDate},
                          {QStringLiteral("收款方式"), c.method},
                          {QStringLiteral("收款人"), c.collector}};
        if (c.ticket && !(c.keepTicket && m.state == State::PreIssued))
            cols += ticketColumns(*c.ticket);
        cols.append({QStringLiteral("updatedate"), c.stamp});
        if (c.share)
            cols.append({QStringLiteral("收入"), c.share->toString(2)});
        refused = write(m, cols);
    }
    return refused;
}

} // namespace

Result collect(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const Collection& c)
{
    return transition(db, [&]() -> Result {
        return collectMonth(db, read(db, seen.id), payer, seen, c,
                            [&](const Month& m, const Sql::Columns& cols) { return write(db, m, payer, cols); });
    });
}

Result collectAll(const QSqlDatabase& db, const Payer& payer, const QList<CollectedMonth>& months, const Collection& c)
{
    return transition(db, [&]() -> Result {
        QList<qint64> ids;
        for (const CollectedMonth& one : months)
            ids << one.seen.id;
        const QHash<qint64, Month> read = readAll(db, ids);
        Writes writes(db);
        for (const CollectedMonth& one : months) {
            Month m = read.value(one.seen.id);
            m.id = one.seen.id;
            Collection how = c;
            how.share = one.share;
            if (Result refused = collectMonth(db, m, payer, one.seen, how, [&](const Month& month, const Sql::Columns& cols) {
                    return writes.write(month, payer, cols);
                }))
                return refused;
        }
        return std::nullopt;
    });
}

QList<Month> onTicket(const QSqlDatabase& db, const TicketRef& ticket)
{
    QSqlQuery q = Sql::exec(db,
                            kMonthColumns + Dialect::lockedRead(Dialect::kindOf(db)) +
                                QStringLiteral(" WHERE 票据入库单编号 = ? AND 发票号码 = ? ORDER BY ZJ_CNY, ZJ_ID"),
                            withMonthColumns({Sql::code(ticket.book), ticket.number.trimmed()}));
    QList<Month> out;
    while (q.next())
        out << monthOf(q);
    return out;
}

Result collectPreIssued(const QSqlDatabase& db, const Payer& payer, const QList<OnOwnTicket>& months, const Collection& c,
                        const QString& ticketCollector)
{
    return transition(db, [&]() -> Result {
        QList<TicketRef> tickets;
        const auto sameTicket = [](const TicketRef& a, const TicketRef& b) {
            return Sql::code(a.book) == Sql::code(b.book) && a.number.trimmed() == b.number.trimmed();
        };
        QSet<qint64> collected;
        for (const OnOwnTicket& one : months) {
            Collection how = c;
            how.ticket = one.ticket;
            how.keepTicket = false;
            how.share.reset();
            how.scanOrder.clear();
            // Only a month still pre-issued on the ticket it was listed on.
            const Month m = read(db, one.seen.id);
            if (Result refused = check(m, payer, one.seen, {State::PreIssued}))
                return refused;
            if (!sameTicket({m.ticketBook, m.ticketNumber}, one.ticket))
                return refusal(m, one.seen.id, Why::Taken);
            if (Result refused = collectMonth(db, m, payer, one.seen, how,
                                              [&](const Month& month, const Sql::Columns& cols) { return write(db, month, payer, cols); }))
                return refused;
            collected.insert(one.seen.id);
            if (std::none_of(tickets.begin(), tickets.end(), [&](const TicketRef& t) { return sameTicket(t, one.ticket); }))
                tickets << one.ticket;
        }
        for (const TicketRef& t : tickets) {
            const QList<Month> on = onTicket(db, t);
            for (const Month& m : on)
                if (!collected.contains(m.id) && m.state == State::PreIssued)
                    return refusal(m, m.id, Why::TicketShared);
            if (!TicketStock::receive(db, t.book, t.number, {c.receiptDate, ticketCollector, c.method}, payer.acting)) {
                const Month first = on.isEmpty() ? Month{} : on.first();
                return refusal(first, first.id, Why::Taken);
            }
        }
        return std::nullopt;
    });
}

Result releaseTicket(const QSqlDatabase& db, const Payer& payer, const TicketRef& ticket, const QList<Seen>& months,
                     const QDate& when, const QString& userCode, const QString& reason)
{
    return transition(db, [&]() -> Result {
        const auto onIt = [&](const Month& m) {
            return Sql::code(m.ticketBook) == Sql::code(ticket.book) && m.ticketNumber.trimmed() == ticket.number.trimmed();
        };
        QSet<qint64> released;
        for (const Seen& seen : months) {
            const Month m = read(db, seen.id);
            if (Result refused = check(m, payer, seen, {State::PreIssued}))
                return refused;
            if (!onIt(m))
                return refusal(m, seen.id, Why::Taken);
            if (Result refused = write(db, m, payer,
                                       {{QStringLiteral("发票号码"), Sql::null()},
                                        {QStringLiteral("票据入库单编号"), Sql::null()},
                                        {QStringLiteral("收入"), Sql::null()}}))
                return refused;
            released.insert(seen.id);
        }
        const QList<Month> left = onTicket(db, ticket);
        for (const Month& m : left)
            if (!released.contains(m.id))
                return refusal(m, m.id, Why::TicketShared);
        if (months.isEmpty() ||
            !TicketStock::voidPreIssued(db, ticket.book, ticket.number, when, userCode, reason, payer.acting)) {
            const Month first = months.isEmpty() ? Month{} : read(db, months.first().id);
            return refusal(first, first.id, Why::Taken);
        }
        return std::nullopt;
    });
}

Result refund(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const QString& voucher)
{
    return transition(db, [&]() -> Result {
        const Month m = read(db, seen.id);
        Result refused;
        if (m.state == State::Refunded && (payer.kind == Payer::Registration ? m.registrationId : m.periodId) == payer.id)
            refused = refusal(m, seen.id, Why::Refunded);
        else if (m.state == State::Billed || m.state == State::PreIssued || m.state == State::PaidByScan)
            refused = refusal(m, seen.id, Why::NotPaid);
        else
            refused = check(m, payer, seen, {State::Collected});
        if (!refused)
            refused = write(db, m, payer, {{QStringLiteral("退款凭证编号"), voucher}});
        return refused;
    });
}

Result adjust(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const SettlementDates& d)
{
    return move(db, payer, seen, {State::Billed, State::PreIssued},
                {{QStringLiteral("ZJ_Jzrq"), d.settled}, {QStringLiteral("ZJ_Tzrq"), d.adjusted},
                 {QStringLiteral("updatedate"), d.stamp}});
}

Result remove(const QSqlDatabase& db, const Payer& payer, const Seen& seen)
{
    return transition(db, [&]() -> Result {
        const Month m = read(db, seen.id);
        Result refused = check(m, payer, seen, {State::Billed, State::PreIssued});
        if (!refused && m.state == State::PreIssued)
            refused = refusal(m, seen.id, Why::PreIssued);
        if (!refused) {
            QVariantList where{m.id, payer.id};
            where += guardValues(m);
            where << kMonthHold << payer.acting;
            refused = changedOne(db, m, payer,
                                 Sql::exec(db,
                                           QStringLiteral("DELETE FROM WYZJ WHERE ZJ_ID = ? AND ") + payerColumn(payer) +
                                               QStringLiteral(" = ?") + guardOf(m.state) + kNotHeld,
                                           where)
                                     .numRowsAffected());
        }
        return refused;
    });
}

Result settleRefund(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const SettlementDates& d,
                    const QDate& refundDate)
{
    return move(db, payer, seen, {State::Collected, State::Refunded},
                {{QStringLiteral("ZJ_Jzrq"), d.settled}, {QStringLiteral("ZJ_Tzrq"), d.adjusted},
                 {QStringLiteral("ZJ_Tkrq"), refundDate}, {QStringLiteral("updatedate"), d.stamp}});
}

Result reprice(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const Decimal& amount)
{
    return moveBilled(db, payer, seen, {{QStringLiteral("ZJ_JE"), amount.toSql()}});
}

Result addDifference(const QSqlDatabase& db, const Payer& payer, const Seen& source, const Difference& d, qint64* madeId)
{
    return transition(db, [&]() -> Result {
        const Month m = read(db, source.id);
        Result refused = check(m, payer, Seen{source.id, std::nullopt},
                               {State::Collected, State::Refunded, State::Settled, State::Billed, State::PreIssued,
                                State::PaidByScan});
        // A pre-issued month keeps the amount its ticket was issued for:
        // it takes a difference row as a paid one does.
        if (!refused && !m.paid && m.state != State::PreIssued)
            refused = refusal(m, source.id, Why::NotPaid);
        if (!refused && accountSettled(db, payer))
            refused = refusal(m, source.id, Why::AccountSettled);
        if (!refused) {
            // The new row copies the source's payer, month and item (empty
            // texts written as Null), only while the source is still as read
            // and held by no other request.
            QVariantList values{d.amount.toSql(), d.made, m.id, payer.id};
            values += guardValues(m);
            values << kMonthHold << payer.acting;
            QSqlQuery q = Sql::exec(
                db,
                Dialect::insertReturningId(
                    db,
                    QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZJ_CNY, ZJ_JE, ZJ_LX, ZJ_BDRQ, FWXZ_DH, 备注, DJ_ID, CW_ID, 客户编号)"
                                   " SELECT ZH_ID, ZJ_CNY, ?, ZJ_LX, ?, NULLIF(FWXZ_DH, ''), NULLIF(备注, ''), DJ_ID, CW_ID,"
                                   " NULLIF(客户编号, '') FROM WYZJ WHERE ZJ_ID = ? AND ") +
                        payerColumn(payer) + QStringLiteral(" = ?") + guardOf(m.state) + kNotHeld,
                    QStringLiteral("ZJ_ID")),
                values);
            qint64 id = 0;
            if (Dialect::kindOf(db) == Dialect::Sqlite)
                id = q.numRowsAffected() == 1 ? q.lastInsertId().toLongLong() : 0;
            else if (q.next())
                id = q.value(0).toLongLong();
            if (id == 0)
                return missed(db, m, payer);
            if (madeId)
                *madeId = id;
        }
        return refused;
    });
}

QString paidThrough(const QSqlDatabase& db, const Payer& payer)
{
    return Sql::scalar(db,
                       QStringLiteral("SELECT MAX(ZJ_CNY) FROM WYZJ WHERE ") + payerColumn(payer) + QStringLiteral(" = ?") +
                           filled("ZJ_SKRQ"),
                       {payer.id})
        .toString();
}

Result unplanned(const QSqlDatabase& db, const Payer& payer, const QSet<qint64>& planned)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT ZJ_ID, ZJ_CNY FROM WYZJ") + Dialect::lockedRead(Dialect::kindOf(db)) +
                                QStringLiteral(" WHERE ") + payerColumn(payer) +
                                QStringLiteral(" = ? AND ZJ_Jzrq IS NULL ORDER BY ZJ_CNY, ZJ_ID"),
                            {payer.id});
    while (q.next())
        if (!planned.contains(q.value(0).toLongLong()))
            return Refusal{q.value(0).toLongLong(), Sql::text(q, 1), Why::OutsidePlan};
    return std::nullopt;
}

namespace {
// The first day of the month after a month (YYYYMM) as the database takes
// it: on the embedded database its text, made once a month and thread (a
// run bills the same months for every payer).
QVariant firstDayAfter(const QString& month, bool embedded)
{
    const auto after = [&] { return Months::firstDay(Months::next(Months::number(month))); };
    if (!embedded)
        return after();
    thread_local QHash<QString, QVariant> texts;
    auto it = texts.constFind(month);
    if (it == texts.cend())
        it = texts.insert(month, Sql::dateText(after()));
    return *it;
}
} // namespace

Bills::Bills(const QSqlDatabase& db, Payer::Kind kind)
    : db_(db), guarded_(Dialect::kindOf(db) != Dialect::Sqlite), embedded_(Dialect::kindOf(db) == Dialect::Sqlite)
{
    column_ = kind == Payer::Registration ? QStringLiteral("DJ_ID") : QStringLiteral("CW_ID");
    // The payer still billed for the month: its row read as the insert runs,
    // against the first day of the month after (a payer ending within the
    // month is not billed for it).
    open_ = kind == Payer::Registration
                ? QStringLiteral("EXISTS (SELECT 1 FROM 车位申请登记表 WHERE 登记ID = ? AND (结账日期 IS NULL OR 结账日期 = '')"
                                 " AND (注销日期 IS NULL OR 注销日期 = '' OR 注销日期 >= m.到期))")
                : QStringLiteral("EXISTS (SELECT 1 FROM 车位产权 WHERE ID = ?"
                                 " AND (结账日期 IS NULL OR 结账日期 = '' OR 结账日期 >= m.到期))");
    fixed_.resize(6);
}

Bills::~Bills() = default;

QSqlQuery& Bills::statement(int n)
{
    Prepared& p = statements_[n];
    if (p.q)
        return *p.q;
    // The bills as rows of their own (their place, month, first day of the
    // month after, amount, its capitals, item), each written while its
    // payer is still billed for its month.
    QString bills;
    for (int i = 0; i < n; ++i)
        bills += i == 0 ? QStringLiteral("SELECT 0 AS 序, ? AS ZJ_CNY, ? AS 到期, ? AS ZJ_JE, ? AS ZJ_DX, ? AS ZJ_LX")
                        : QStringLiteral(" UNION ALL SELECT %1, ?, ?, ?, ?, ?").arg(i);
    QString sql = QStringLiteral("INSERT INTO WYZJ (客户编号, ZL_ID, ZH_ID, %1, ZJ_JE, ZJ_DX, ZJ_CNY, ZJ_LX, updatedate, CZY_ID) "
                                 "SELECT ?, ?, ?, ?, m.ZJ_JE, m.ZJ_DX, m.ZJ_CNY, m.ZJ_LX, ?, ? FROM (%2) m WHERE ")
                      .arg(column_, bills) +
                  open_;
    if (guarded_)
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM WYZJ WHERE ZJ_CNY = m.ZJ_CNY AND %1 = ? AND ZJ_LX = m.ZJ_LX)"
                              " ORDER BY m.序")
                   .arg(column_);
    auto q = std::make_unique<QSqlQuery>(db_);
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        throw Sql::errorOf(q->lastError());
    p.q = std::move(q);
    return *p.q;
}

void Bills::payer(const QVariant& customer, const QVariant& zl, const QVariant& zh, qint64 id, const QVariant& stamp,
                  const QString& userCode)
{
    fixed_[0] = customer;
    fixed_[1] = zl;
    fixed_[2] = zh;
    fixed_[3] = id;
    fixed_[4] = stamp;
    fixed_[5] = userCode;
}

void Bills::Prepared::bind(int i, const QVariant& v) { Sql::bindChanged(*q, bound, i, v); }

const Bills::Texts& Bills::textsOf(const Bill& b)
{
    for (const Texts& t : texts_)
        if (t.amount == b.amount && t.item == b.item)
            return t;
    // A run bills a handful of fees; a long list would be some odd data.
    if (texts_.size() >= 16)
        texts_.clear();
    const QString amountText = b.amount.toPlain();
    texts_ << Texts{b.item, b.amount, amountText, AmountToCapitals(amountText), Sql::code(b.item)};
    return texts_.back();
}

int Bills::bill(const QList<Bill>& bills)
{
    int written = 0;
    for (qsizetype from = 0; from < bills.size(); from += kBillsPerInsert) {
        const int n = int(std::min<qsizetype>(kBillsPerInsert, bills.size() - from));
        QSqlQuery& q = statement(n);
        Prepared& p = statements_[n];
        // Only what differs from the statement's last run is bound again:
        // the payer's values, and of the bills mostly the month.
        constexpr int billsAt = 6;
        const int afterBills = billsAt + 5 * n;
        for (int i = 0; i < 6; ++i)
            p.bind(i, fixed_[i]);
        p.bind(afterBills, fixed_[3]);
        if (guarded_)
            p.bind(afterBills + 1, fixed_[3]);
        for (int i = 0; i < n; ++i) {
            const Bill& b = bills[from + i];
            const Texts& t = textsOf(b);
            const int at = billsAt + 5 * i;
            p.bind(at, b.month);
            p.bind(at + 1, firstDayAfter(b.month, embedded_));
            p.bind(at + 2, t.amountText);
            p.bind(at + 3, t.capitals);
            p.bind(at + 4, t.code);
        }
        if (!q.exec()) {
            const QSqlError e = q.lastError();
            q.finish();
            throw Sql::errorOf(e);
        }
        written += std::max(0, q.numRowsAffected());
    }
    return written;
}

} // namespace Ledger
