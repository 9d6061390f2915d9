#include "requests/OutsideRequests.h"

#include "ledger/Holds.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QSysInfo>

#include "common/Numbers.h"
#include "common/Sql.h"
#include "ledger/TicketStock.h"
#include "platform/Errors.h"
#include "requests/JournalRows.h"

namespace OutsideRequests {

using Journal::entries;
using Journal::handingOver;
using Journal::holdPrinted;
using Journal::holdWhatIsFree;
using Journal::release;
using Journal::sameBook;
using Journal::settleRefundedPrints;

namespace {

constexpr State kStates[] = {State::Sent, State::Done, State::Refused, State::Unknown};
constexpr Settlement kSettlements[] = {Settlement::Applied, Settlement::Refunded, Settlement::Voided,
                                       Settlement::RedLettered};

const QString kTable = QStringLiteral("外部请求日志");
constexpr auto kMonth = Ledger::Holds::Kind::Month;
constexpr auto kTicket = Ledger::Holds::Kind::Ticket;

State stateOf(const QString& text)
{
    for (State s : kStates)
        if (stateText(s) == text)
            return s;
    return State::Unknown;
}

Settlement settlementOf(const QString& text)
{
    for (Settlement s : kSettlements)
        if (settlementText(s) == text)
            return s;
    return Settlement::None;
}

QVariant idOrNull(qint64 id) { return id ? QVariant(id) : Sql::null(QMetaType::LongLong); }
QVariant timeOrNull(const QDateTime& t) { return t.isValid() ? QVariant(t) : Sql::null(); }
QDateTime timeAt(const QSqlQuery& q, int i) { return Sql::dateTimeOf(q.value(i)); }

const QString kColumns = QStringLiteral(
    "ID, 对方, 管理处代号, DJ_ID, CW_ID, 付款人, 月份, 票据, 金额, 代码, 操作员, 发送时间, 状态,"
    " 结果, 处理人, 处理时间, 未入账, 交易单号, 商户订单号, 支付时间, 发票代码, 发票号码, 票据簿, 票据号, 了结,"
    " 主机, 进程号, 进程标识, 到期时间, 入账中, 上一请求ID");

Entry entryOf(const QSqlQuery& q)
{
    Entry e;
    e.id = q.value(0).toLongLong();
    Request& r = e.request;
    e.partyName = Sql::text(q, 1);
    // A party this program does not know is read, never a throw: one row of
    // it must not stop the listing of every other.
    r.party = partyNamed(e.partyName);
    r.office = Sql::text(q, 2);
    r.registrationId = q.value(3).toLongLong();
    r.periodId = q.value(4).toLongLong();
    r.payer = Sql::text(q, 5);
    r.months = idsOf(Sql::text(q, 6));
    r.tickets = idsOf(Sql::text(q, 7));
    // An amount that is no number or is beyond the decimal, whatever its storage
    // class, is read as such (Entry::unreadable): never a throw, nor another amount.
    if (const std::optional<Decimal> amount = Decimal::stored(q.value(8)))
        r.amount = *amount;
    else
        e.unreadable = QStringLiteral("金额 ") + q.value(8).toString();
    r.code = Sql::text(q, 9);
    r.operatorCode = Sql::text(q, 10);
    e.sentAt = timeAt(q, 11);
    e.state = stateOf(Sql::text(q, 12));
    e.outcome = Sql::text(q, 13);
    e.endedBy = Sql::text(q, 14);
    e.endedAt = timeAt(q, 15);
    e.unapplied = q.value(16).toInt() != 0;
    e.made.order = Sql::text(q, 17);
    e.made.merchantOrder = Sql::text(q, 18);
    e.made.paidAt = timeAt(q, 19);
    e.made.invoiceCode = Sql::text(q, 20);
    e.made.invoiceNumber = Sql::text(q, 21);
    e.made.book = Sql::text(q, 22);
    e.made.number = Sql::text(q, 23);
    e.settlement = settlementOf(Sql::text(q, 24));
    e.run.host = Sql::text(q, 25);
    e.run.pid = q.value(26).toLongLong();
    e.run.token = Sql::text(q, 27);
    e.dueAt = timeAt(q, 28);
    e.recording = q.value(29).toInt() != 0;
    e.previousId = q.value(30).toLongLong();
    return e;
}

} // namespace

QList<Entry> Journal::entries(const QSqlDatabase& db, const QString& where, const QVariantList& values)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM 外部请求日志 WHERE ") + where +
                                    QStringLiteral(" ORDER BY ID"),
                            values);
    QList<Entry> out;
    while (q.next())
        out << entryOf(q);
    return out;
}

namespace {

// What is asked, as the journal's columns.
Sql::Columns requestColumns(const Request& r)
{
    return {{QStringLiteral("对方"), partyText(r.party)},
            {QStringLiteral("管理处代号"), Sql::code(r.office)},
            {QStringLiteral("DJ_ID"), idOrNull(r.registrationId)},
            {QStringLiteral("CW_ID"), idOrNull(r.periodId)},
            {QStringLiteral("付款人"), Sql::nullIfEmpty(r.payer)},
            {QStringLiteral("月份"), Sql::nullIfEmpty(idsText(r.months))},
            {QStringLiteral("票据"), Sql::nullIfEmpty(idsText(r.tickets))},
            {QStringLiteral("金额"), r.amount.toString(2)},
            {QStringLiteral("代码"), Sql::nullIfEmpty(r.code)},
            {QStringLiteral("操作员"), Sql::nullIfEmpty(Sql::code(r.operatorCode))}};
}

Sql::Columns madeColumns(const Made& made)
{
    const Made m = kept(made);
    // An invoice number with no code and a printed number with no book keep
    // it empty, not Null: the number is on record once (its unique key), code
    // and book or none.
    return {{QStringLiteral("交易单号"), Sql::nullIfEmpty(m.order)},
            {QStringLiteral("商户订单号"), Sql::nullIfEmpty(m.merchantOrder)},
            {QStringLiteral("支付时间"), timeOrNull(m.paidAt)},
            {QStringLiteral("发票代码"), m.invoiceNumber.isEmpty() ? Sql::nullIfEmpty(m.invoiceCode) : QVariant(m.invoiceCode)},
            {QStringLiteral("发票号码"), Sql::nullIfEmpty(m.invoiceNumber)},
            {QStringLiteral("票据簿"), m.number.isEmpty() ? Sql::nullIfEmpty(m.book) : QVariant(m.book)},
            {QStringLiteral("票据号"), Sql::nullIfEmpty(m.number)}};
}

// The process's start, as the system counts it: a later process given the
// same number starts at another time.
QString startOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.read(4096);
    // The command's name may hold blanks and brackets: the fields after it
    // follow its last ')'; the start is the 20th of them.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

void hold(const QSqlDatabase& db, Ledger::Holds::Kind kind, const QList<qint64>& ids, qint64 requestId)
{
    Ledger::Holds::take(db, kind, ids, requestId);
}

// The ticket held by another request, 0 when none.
qint64 ticketHolder(const QSqlDatabase& db, const QList<qint64>& tickets)
{
    return Ledger::Holds::holderOfAny(db, Ledger::Holds::Kind::Ticket, tickets);
}

// The months as listed: what they bill now (each read under the lock, and
// kept in read); the ledger's refusal of one gone or held.
std::optional<NotSent> monthsBill(const QSqlDatabase& db, const Request& r, Decimal* billed, QList<Ledger::Month>* read)
{
    for (const qint64 zjId : r.months) {
        const Ledger::Month m = Ledger::read(db, zjId);
        if (m.state == Ledger::State::Gone)
            return NotSent{Ledger::Refusal{zjId, m.month, Ledger::Why::Gone}, {}};
        if (m.heldBy)
            return NotSent{Ledger::heldRefusal(db, m), {}};
        *billed = *billed + m.amount;
        *read << m;
    }
    return std::nullopt;
}

const QString kAmountDiffers = QStringLiteral("所选月份的应收合计为%1元，与本次金额%2元不符，本次未发送，请重新选择月份");
const QString kTicketHeld = QStringLiteral("所选票据有一笔外部请求尚无结果，本次未发送，请先核对并登记其结果");
// What holds a ticket the request asks for: one without an outcome, or one
// whose outcome is on its row and is not yet settled (a print done and kept
// unapplied), said so with where it is settled.
QString ticketHeld(const QSqlDatabase& db, qint64 holder)
{
    const HeldMonth h = heldMonth(db, holder);
    if (h.request == 0 || !h.done)
        return kTicketHeld;
    return QStringLiteral("所选票据已被一笔外部请求占用：") + h.what() + QStringLiteral("，本次未发送，") + h.todo();
}
const QString kTicketMoved = QStringLiteral("所选票据已在此期间开出或作废，本次未发送");
const QString kTicketNotFree = QStringLiteral("所选票据已开出或作废，本次未发送，请重新选择票号");
const QString kFileNameUsed = QStringLiteral("增值税接口文件名%1已经用过，本次未导出，请重新导出");

// Once held for the request, the months and tickets as read before: the
// ledger's refusal of a month gone, moved on, re-priced or held by another
// request since, or the refusal of a ticket issued, voided or held since.
std::optional<NotSent> movedSince(const QSqlDatabase& db, const QList<Ledger::Month>& months,
                                  const QList<TicketStock::Ticket>& tickets, qint64 requestId)
{
    for (const Ledger::Month& m : months)
        if (Ledger::Result refused = Ledger::unchangedSince(db, m, requestId))
            return NotSent{refused, refused->text()};
    for (const TicketStock::Ticket& t : tickets) {
        if (const qint64 holder = ticketHolder(db, {t.id}); holder != requestId)
            return NotSent{std::nullopt, ticketHeld(db, holder)};
        TicketStock::Ticket now = TicketStock::read(db, t.id);
        now.id = t.id; // read as 0 when there is no such ticket, before as now
        now.heldBy = t.heldBy;
        if (now != t)
            return NotSent{std::nullopt, kTicketMoved};
    }
    return std::nullopt;
}

// A VAT interface file's name is written once: a program that reads the
// file again, or an answer that comes late, would otherwise be taken for
// another invoice's.
bool fileNameUsed(const QSqlDatabase& db, const Request& r)
{
    return r.party == Party::VatFile && !r.code.isEmpty() &&
           !Sql::scalar(db, QStringLiteral("SELECT ID FROM 外部请求日志 WHERE 对方 = ? AND 管理处代号 = ? AND 代码 = ?"),
                        {partyText(r.party), Sql::code(r.office), r.code})
                .isNull();
}

} // namespace

bool Made::isEmpty() const
{
    return order.isEmpty() && merchantOrder.isEmpty() && !paidAt.isValid() && invoiceCode.isEmpty() &&
           invoiceNumber.isEmpty() && book.isEmpty() && number.isEmpty();
}

Run thisRun()
{
    if (const Runs& seen = Journal::runsSeen(); seen.current) return seen.current();
    static const Run run{QSysInfo::machineHostName(), QCoreApplication::applicationPid(),
                         startOf(QCoreApplication::applicationPid())};
    return run;
}

bool gone(const Run& run)
{
    if (const Runs& seen = Journal::runsSeen(); seen.gone) return seen.gone(run);
    if (run.pid <= 0 || run.host != thisRun().host)
        return false;
    if (!QFile::exists(QStringLiteral("/proc/self/stat")))
        return false; // no way to tell here
    const QString start = startOf(run.pid);
    return start.isEmpty() || start != run.token;
}

QDateTime serverNow(const QSqlDatabase& db)
{
    return Sql::dateTimeOf(Sql::scalar(db, QStringLiteral("SELECT GETDATE()")));
}

bool Entry::open(const QDateTime& serverNow) const
{
    if (state != State::Sent && state != State::Unknown)
        return false;
    if (state == State::Unknown && run == thisRun())
        return true;
    return !dueAt.isValid() || dueAt < serverNow || gone(run);
}

bool Entry::recordingLeft(const QDateTime& serverNow) const
{
    return state == State::Done && recording && (gone(run) || (dueAt.isValid() && dueAt <= serverNow));
}

Books Entry::books() const
{
    if (state != State::Done)
        return Books::None;
    if (settlement != Settlement::None)
        return Books::Settled;
    if (recording)
        return Books::Recording;
    return unapplied ? Books::Unapplied : Books::Applied;
}

QString ticketText(const QString& book, const QString& number)
{
    return QStringLiteral("票据簿 ") + book + QStringLiteral("，票号 ") + number;
}

QString Entry::madeText() const
{
    QStringList parts;
    if (!made.order.isEmpty())
        parts << QStringLiteral("交易单号 ") + made.order;
    if (!made.merchantOrder.isEmpty())
        parts << QStringLiteral("商户订单号 ") + made.merchantOrder;
    if (!made.invoiceNumber.isEmpty())
        parts << QStringLiteral("发票代码 ") + made.invoiceCode + QStringLiteral("，发票号码 ") + made.invoiceNumber;
    if (!made.number.isEmpty())
        parts << ticketText(made.book, made.number);
    return parts.join(QStringLiteral("，"));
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

Recorded record(const QSqlDatabase& db, const Request& r, const QDateTime& at, const Check& check)
{
    // Inside another transaction the row would share its fate: a rollback
    // after the request left would take the only trace of it.
    if (Sql::Transaction::depth(db.connectionName()) > 0)
        throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求必须在发送前单独记录"));
    if (partyText(r.party).isEmpty())
        throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求的对方无法识别，本次未发送"));
    // The check, the amount and the hold under one write lock: no other desk
    // takes a month between them. On the server another desk may still write
    // between these statements: the hold is taken only where no other
    // request holds, and the months and tickets are read again once held,
    // so that one collected, settled, deleted, re-priced, issued or voided
    // meanwhile refuses the request and nothing of it is written.
    Sql::Transaction tx(db, Sql::Transaction::Write);
    Decimal billed;
    QList<Ledger::Month> months;
    if (std::optional<NotSent> refused = monthsBill(db, r, &billed, &months)) {
        refused->text = refused->refusal->text();
        return {0, refused};
    }
    if (!r.months.isEmpty() && billed != r.amount)
        return {0, NotSent{std::nullopt, kAmountDiffers.arg(billed.toString(2), r.amount.toString(2))}};
    const qint64 holder = ticketHolder(db, r.tickets);
    const qint64 handing = handingOver(db, r, holder);
    if (holder && !handing)
        return {0, NotSent{std::nullopt, ticketHeld(db, holder)}};
    QList<TicketStock::Ticket> tickets;
    for (const qint64 t : r.tickets) {
        tickets << TicketStock::read(db, t);
        // A print takes a free ticket: one issued or voided meanwhile (a
        // list of numbers read before) would print a number on record.
        if (r.party == Party::TaxPrint &&
            (tickets.last().id == 0 || !tickets.last().issued.isEmpty() || !tickets.last().voided.isEmpty()))
            return {0, NotSent{std::nullopt, kTicketNotFree}};
        tickets.last().id = t;
    }
    if (fileNameUsed(db, r))
        return {0, NotSent{std::nullopt, kFileNameUsed.arg(r.code)}};
    if (check) {
        Sql::Transaction probe(db); // never committed: the dry run is taken back
        if (Ledger::Result refused = check())
            return {0, NotSent{refused, refused->text()}};
    }
    const Run run = thisRun();
    Sql::Columns columns = requestColumns(r);
    columns += {{QStringLiteral("发送时间"), at},
                {QStringLiteral("状态"), stateText(State::Sent)},
                {QStringLiteral("主机"), run.host},
                {QStringLiteral("进程号"), run.pid},
                {QStringLiteral("进程标识"), Sql::nullIfEmpty(run.token)},
                {QStringLiteral("到期时间"), serverNow(db).addSecs(r.waitSeconds)}};
    const qint64 id = Sql::insertRow(db, kTable, columns);
    hold(db, kMonth, r.months, id);
    hold(db, kTicket, r.tickets, id);
    // The invoice a print made and could not go to, refunded now: the
    // refund holds it from here on, the print its months until the red
    // letter is recorded (and settles it) or the refund gives it back.
    if (handing)
        Ledger::Holds::pass(db, kTicket, r.tickets, handing, id);
    if (std::optional<NotSent> moved = movedSince(db, months, tickets, id))
        return {0, moved};
    tx.commit();
    return {id, std::nullopt};
}

QString madeOnRecord(const QSqlDatabase& db, qint64 id, const Made& made)
{
    const auto other = [&](const QString& where, const QVariantList& values) {
        QVariantList all = values;
        all << id;
        return !Sql::scalar(db, QStringLiteral("SELECT ID FROM 外部请求日志 WHERE ") + where + QStringLiteral(" AND ID <> ?"),
                            all)
                    .isNull();
    };
    // A number whose invoice code or book is empty is on record as one kept
    // with it empty, or Null as an earlier version kept it.
    const auto orNull = [](const QString& column, const QString& value) {
        return value.isEmpty() ? QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(column) : column + QStringLiteral(" = ?");
    };
    // A code or book and its number, as the operator reads them: "B01 00000011", "00000011".
    const auto both = [](const QString& code, const QString& number) {
        return code.isEmpty() ? number : code + QLatin1Char(' ') + number;
    };
    const Made m = kept(made);
    if (!m.order.isEmpty() && other(QStringLiteral("交易单号 = ?"), {m.order}))
        return QStringLiteral("交易单号 %1 已登记在另一笔请求上，本次未记录，请核对").arg(m.order);
    if (!m.invoiceNumber.isEmpty() &&
        other(orNull(QStringLiteral("发票代码"), m.invoiceCode) + QStringLiteral(" AND 发票号码 = ?"),
              {m.invoiceCode, m.invoiceNumber}))
        return QStringLiteral("发票 %1 已登记在另一笔请求上，本次未记录，请核对").arg(both(m.invoiceCode, m.invoiceNumber));
    if (!m.number.isEmpty() &&
        other(orNull(QStringLiteral("票据簿"), m.book) + QStringLiteral(" AND 票据号 = ?"), {m.book, m.number}))
        return QStringLiteral("票据 %1 已登记在另一笔请求上，本次未记录，请核对").arg(both(m.book, m.number));
    return {};
}

namespace {

bool made(Event event) { return event == Event::Answered || event == Event::FoundMade; }

// Every number of what a party made can be kept as given (Numbers::keepable):
// what the journal keeps is what it compares.
bool keepable(const Made& m)
{
    for (const QString* n : {&m.order, &m.merchantOrder, &m.invoiceCode, &m.invoiceNumber, &m.book, &m.number})
        if (!Numbers::keepable(*n))
            return false;
    return true;
}

const QString kNumberNotKeepable = QStringLiteral("所登记的号码中有不能登记的字符，本次未记录，请核对对方的记录");

// Nothing is written on a row that cannot be read whole: what it is for
// (its amount) is not known here.
void refuseUnreadable(const Entry& e)
{
    if (!e.unreadable.isEmpty())
        throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求 %1 的%2无法读取，本次未记录：").arg(e.id).arg(e.unreadable) +
                                              unreadableTodo());
}

// The same payment or invoice as the row's: each number the row holds is
// the one given, as the journal keeps them, whenever it was made. A number
// the row lacks (an order kept without its merchant order) the answer may
// name: it completes the row, and names no other payment or invoice.
bool sameNumbers(const Made& given, const Made& row)
{
    const Made a = kept(given);
    const Made b = kept(row);
    const auto same = [](const QString& x, const QString& onRow) { return onRow.isEmpty() || x == onRow; };
    return same(a.order, b.order) && same(a.merchantOrder, b.merchantOrder) && same(a.invoiceCode, b.invoiceCode) &&
           same(a.invoiceNumber, b.invoiceNumber) && (b.book.isEmpty() || sameBook(a.book, b.book)) &&
           same(a.number, b.number);
}

// A made answer naming other numbers than those on the row: a row of its
// own, done and unapplied, holding what it could still pay for; what the
// party made is kept for it (keep) as for any made answer.
EndResult keepApart(const QSqlDatabase& db, const Entry& first, const Ending& ending,
                    const std::function<void(const Entry& row)>& keep)
{
    // A number is on record once: an answer that names the row's own order,
    // invoice or ticket with other numbers beside it cannot be kept apart,
    // and contradicts what the row holds.
    const Made a = kept(ending.made);
    const Made b = kept(first.made);
    QString same;
    if (!a.order.isEmpty() && a.order == b.order)
        same = QStringLiteral("交易单号 ") + a.order;
    else if (!a.invoiceNumber.isEmpty() && a.invoiceNumber == b.invoiceNumber && a.invoiceCode == b.invoiceCode)
        same = QStringLiteral("发票号码 ") + a.invoiceNumber;
    else if (!a.number.isEmpty() && a.number == b.number && sameBook(a.book, b.book))
        same = QStringLiteral("票号 ") + a.number;
    if (!same.isEmpty())
        throw AppError(ErrNo::InvalidUse,
                       same + QStringLiteral("已登记在该请求上，但其他号码与之不符，本次未记录，请核对"));
    Sql::Columns columns = requestColumns(first.request);
    // A damaged row's unreadable amount as stored; for no send time, the answer's.
    for (auto& [column, value] : columns)
        if (column == QStringLiteral("金额") && !first.unreadable.isEmpty())
            value = Sql::scalar(db, QStringLiteral("SELECT 金额 FROM 外部请求日志 WHERE ID = ?"), {first.id});
    columns += {{QStringLiteral("发送时间"), first.sentAt.isValid() ? first.sentAt : ending.at},
                {QStringLiteral("状态"), stateText(State::Done)},
                {QStringLiteral("结果"), unappliedOutcome(ending.outcome, QStringLiteral("与先前登记的结果不同"))},
                {QStringLiteral("处理人"), Sql::nullIfEmpty(Sql::code(ending.by))},
                {QStringLiteral("处理时间"), ending.at},
                {QStringLiteral("未入账"), 1},
                {QStringLiteral("上一请求ID"), first.id}};
    columns += madeColumns(ending.made);
    const qint64 id = Sql::insertRow(db, kTable, columns);
    holdWhatIsFree(db, id, first.request);
    const Entry kept = read(db, id);
    if (keep)
        keep(kept);
    holdPrinted(db, id, ending.made);
    return {Ended::Kept, kept, true};
}

bool notMade(Event event) { return event == Event::AnsweredNot || event == Event::FoundNotMade; }

// "Not made" over a row that holds numbers a party made (a made answer that
// could not be written): the numbers win. The row is answered as made with
// them, kept unapplied, and the road's keep keeps them.
Answer madeNumbersWin(const Entry& e, const Answer& notMadeAnswer)
{
    Answer won = notMadeAnswer;
    Ending& ending = won.ending;
    ending.event = ending.event == Event::FoundNotMade ? Event::FoundMade : Event::Answered;
    ending.outcome = unappliedOutcome(e.madeText(), ending.outcome + QStringLiteral("，与此前收到的结果不同"));
    ending.made = e.made;
    ending.unapplied = true;
    ending.recording = false;
    won.apply = {};
    won.afterNotMade = {};
    return won;
}

} // namespace

namespace {

// The guard of a done row in these books, with the done state bound first.
QString booksGuard(Books b)
{
    switch (b) {
    case Books::Recording: return QStringLiteral("状态 = ? AND 入账中 = 1 AND 了结 IS NULL");
    case Books::Unapplied: return QStringLiteral("状态 = ? AND 入账中 = 0 AND 未入账 = 1 AND 了结 IS NULL");
    case Books::None:
    case Books::Applied:
    case Books::Settled: break;
    }
    return QStringLiteral("状态 = ? AND 1 = 0");
}

// The row's move in its books by the table, guarded by the books it was
// read in; false, and nothing written, when the table or the row says no,
// or the row cannot be read whole.
bool moveBooks(const QSqlDatabase& db, const Entry& e, BookEvent event, const Sql::Columns& columns)
{
    const std::optional<BookTransition> t = nextBooks(e.books(), event);
    if (!t || !e.unreadable.isEmpty())
        return false;
    return Sql::updateRow(db, kTable, columns, QStringLiteral("ID = ? AND ") + booksGuard(t->from),
                          {e.id, stateText(State::Done)}) == 1;
}

// The moves of the row tried against the state read, then again against the
// state now when another desk moved it meanwhile.
constexpr int kDecisions = 3;

// The longest a desk takes to record what was made once it has the answer.
constexpr int kRecordingSeconds = 300;

// What the row's move writes.
Sql::Columns movedColumns(const QSqlDatabase& db, State to, const QString& outcome, const Ending& ending,
                          bool unapplied, bool recording)
{
    Sql::Columns columns = {{QStringLiteral("状态"), stateText(to)},
                            {QStringLiteral("结果"), Sql::nullIfEmpty(outcome)},
                            {QStringLiteral("处理人"), Sql::nullIfEmpty(Sql::code(ending.by))},
                            {QStringLiteral("处理时间"), ending.at},
                            {QStringLiteral("未入账"), unapplied ? 1 : 0},
                            {QStringLiteral("入账中"), recording ? 1 : 0}};
    // A desk recording what was made does so at once; one that has not done
    // so by then (its recording failed and could not say so), or that is
    // gone, has its row listed for the operator, on every desk. The run is
    // now the recording program's, which may not be the one that sent it (a
    // program started again records what its predecessor left unknown).
    if (recording) {
        const Run run = thisRun();
        columns += {{QStringLiteral("到期时间"), serverNow(db).addSecs(kRecordingSeconds)},
                    {QStringLiteral("主机"), run.host},
                    {QStringLiteral("进程号"), run.pid},
                    {QStringLiteral("进程标识"), Sql::nullIfEmpty(run.token)}};
    }
    if (!ending.made.isEmpty())
        columns += madeColumns(ending.made);
    return columns;
}

} // namespace

namespace {

// The row's move by t from the state read, guarded by it, and what follows:
// what was made kept and applied, the holds given back or kept. None when
// the row moved meanwhile.
std::optional<Answered> take(const QSqlDatabase& db, const Entry& e, const Transition& t, const Answer& a)
{
    const Ending& ending = a.ending;
    const bool done = t.to == State::Done;
    bool unapplied = done && (t.unapplied || ending.unapplied);
    const bool recording = done && !unapplied && ending.recording;
    // The move first, guarded by the state read: once it is written the
    // row is this desk's until its commit, so what is applied next is
    // applied to a row no other desk can move.
    const QString outcome = done && t.unapplied && !a.afterNotMade.isEmpty()
                                ? unappliedOutcome(ending.outcome, a.afterNotMade)
                                : ending.outcome;
    // A finding on the row as the operator was shown it: guarded by that.
    QVariantList values{e.id, stateText(e.state)};
    const QString shown = a.shown ? asShownGuard(*a.shown, &values) : QString();
    if (Sql::updateRow(db, kTable, movedColumns(db, t.to, outcome, ending, unapplied, recording),
                       QStringLiteral("ID = ? AND 状态 = ?") + shown, values) != 1)
        return std::nullopt;
    Entry moved = read(db, e.id);
    if (done && made(ending.event) && a.keep)
        a.keep(moved);
    std::optional<NotApplied> notApplied;
    if (done && !unapplied && a.apply) {
        Sql::Transaction applying(db);
        try {
            notApplied = a.apply(moved);
        } catch (const AppError& err) {
            notApplied = NotApplied{std::nullopt, err.description()};
        }
        if (!notApplied) {
            applying.commit();
        } else {
            // Its writes are taken back as `applying` closes; the answer
            // stands, unapplied, with why.
            unapplied = true;
        }
    }
    if (notApplied) {
        Sql::updateRow(db, kTable,
                       {{QStringLiteral("结果"), unappliedOutcome(ending.outcome, notApplied->why)},
                        {QStringLiteral("未入账"), 1},
                        {QStringLiteral("入账中"), 0}},
                       QStringLiteral("ID = ?"), {e.id});
        moved = read(db, e.id);
    }
    // Unknown, or done and still being recorded or kept unapplied, the row
    // holds its months and tickets (until it is settled); refused or
    // applied, they are free again. Made after "not made", which freed them,
    // it takes again what it could still pay for.
    if (!(t.to == State::Unknown || (done && (unapplied || recording)))) {
        // A red letter applied: the print it refunds is settled with it.
        if (done && made(ending.event))
            settleRefundedPrints(db, moved, ending.by, ending.at);
        release(db, e.id);
    } else {
        if (t.from == State::Refused)
            holdWhatIsFree(db, e.id, e.request);
        // The ticket its numbers name (a printed number) is its own too.
        holdPrinted(db, e.id, ending.made);
    }
    return Answered{{Ended::Moved, moved, unapplied}, notApplied};
}

} // namespace

Answered answer(const QSqlDatabase& db, qint64 id, const Answer& given)
{
    // Carrying again is no answer: it moves the row by carryAgain() alone.
    if (given.ending.event == Event::CarriedAgain)
        throw AppError(ErrNo::InvalidUse, QStringLiteral("再次发送不是答复"));
    Sql::Transaction tx(db, Sql::Transaction::Write);
    for (int decision = 0;; ++decision) {
        const Entry e = read(db, id);
        if (e.id == 0)
            throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求 %1 不存在").arg(id));
        const Ending& ending = given.ending;
        // A finding read before another desk took the row (carried it
        // again, matched it) or answered it: nothing written, its holds
        // kept, and the operator told where it is handled now. A made one
        // on a row that has ended as not made meanwhile is news of money
        // taken: decided against the row now, kept made and unapplied. So is
        // one naming other numbers than a row that has ended made meanwhile
        // (a second payment or invoice, on record nowhere): kept apart.
        Answer now = given;
        if (given.shown) {
            const QDateTime at = serverNow(db);
            const bool madeAfterNotMade = made(ending.event) && e.state == State::Refused;
            const bool secondMade = made(ending.event) && e.state == State::Done && !e.made.isEmpty() &&
                                    !ending.made.isEmpty() && !sameNumbers(ending.made, e.made) &&
                                    madeOnRecord(db, id, ending.made).isEmpty();
            if ((!asShown(e, *given.shown) || !e.open(at)) && !madeAfterNotMade && !secondMade)
                return {{Ended::AlreadySo, e, e.unapplied}, std::nullopt, takenText(e, at)};
            if (madeAfterNotMade) {
                // What the row says names the disagreement for the operator.
                now.shown.reset();
                if (now.afterNotMade.isEmpty())
                    now.afterNotMade = MadeAfterNotMade;
            }
        }
        refuseUnreadable(e);
        if (made(ending.event) && !keepable(ending.made))
            throw AppError(ErrNo::InvalidUse, kNumberNotKeepable);
        if (made(ending.event) && !ending.made.isEmpty()) {
            const QString onRecord = madeOnRecord(db, id, ending.made);
            if (!onRecord.isEmpty())
                throw AppError(ErrNo::InvalidUse, onRecord);
        }
        // Numbers a party made are on the row (done, or kept unknown when
        // their answer could not be written): a made answer naming others is
        // kept apart, and "not made" never takes them away.
        const bool otherNumbers = made(ending.event) && !ending.made.isEmpty() && !e.made.isEmpty() &&
                                  !sameNumbers(ending.made, e.made);
        if (otherNumbers) {
            std::optional<EndResult> kept;
            try {
                kept = keepApart(db, e, ending, given.keep);
            } catch (const AppError&) {
                // Another desk kept these numbers between this desk's check
                // and its write (the journal's unique index refused them):
                // decided again against the rows as they stand now.
                if (decision + 1 < kDecisions && !madeOnRecord(db, id, ending.made).isEmpty())
                    continue;
                throw;
            }
            tx.commit();
            return {*kept, std::nullopt};
        }
        const bool open = e.state == State::Sent || e.state == State::Unknown;
        const Answer a = open && !e.made.isEmpty() && notMade(ending.event) ? madeNumbersWin(e, now) : now;
        const std::optional<Transition> t = next(e.state, a.ending.event);
        if (!t)
            return {{Ended::AlreadySo, e, e.unapplied}, std::nullopt};
        if (std::optional<Answered> moved = take(db, e, *t, a)) {
            tx.commit();
            return *moved;
        }
        if (decision + 1 >= kDecisions)
            return {{Ended::AlreadySo, read(db, id), false}, std::nullopt};
        // Moved meanwhile: decided again against the row now.
    }
}

EndResult end(const QSqlDatabase& db, qint64 id, const Ending& ending) { return answer(db, id, Answer{ending, {}, {}, {}}).end; }

bool settle(const QSqlDatabase& db, qint64 id, Settlement how, const QString& outcome, const QString& by,
            const QDateTime& at)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const Entry e = read(db, id);
    refuseUnreadable(e);
    if (!moveBooks(db, e, BookEvent::Settle,
                   {{QStringLiteral("结果"), Sql::nullIfEmpty(outcome)},
                    {QStringLiteral("处理人"), Sql::nullIfEmpty(Sql::code(by))},
                    {QStringLiteral("处理时间"), at},
                    {QStringLiteral("未入账"), 0},
                    {QStringLiteral("入账中"), 0},
                    {QStringLiteral("了结"), settlementText(how)}}))
        return false;
    if (how == Settlement::RedLettered)
        settleRefundedPrints(db, e, by, at);
    release(db, id);
    tx.commit();
    return true;
}

bool stopRecording(const QSqlDatabase& db, qint64 id, const QString& why)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const Entry e = read(db, id);
    if (!moveBooks(db, e, BookEvent::StopRecording,
                   {{QStringLiteral("结果"), unappliedOutcome(e.madeText(), why)},
                    {QStringLiteral("未入账"), 1},
                    {QStringLiteral("入账中"), 0}}))
        return false;
    // Unapplied, it holds its months and tickets until it is settled.
    tx.commit();
    return true;
}

EndResult keepUnwritten(const QSqlDatabase& db, qint64 id, const Ending& ending, const QString& afterNotMade)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const Entry e = read(db, id);
    // Numbers on record for a request are on its row already.
    if (e.id == 0 || !made(ending.event) || ending.made.isEmpty() || !keepable(ending.made) ||
        !madeOnRecord(db, id, ending.made).isEmpty())
        return {Ended::AlreadySo, e, e.unapplied};
    if (!e.made.isEmpty() && !sameNumbers(ending.made, e.made)) {
        EndResult kept = keepApart(db, e, ending, {});
        tx.commit();
        return kept;
    }
    // Sent, it is unknown now; refused, made after "not made", it is done and
    // unapplied by the table; unknown, it stays so with the numbers.
    const Event event = e.state == State::Sent ? Event::NoAnswer : ending.event;
    const std::optional<Transition> t = e.state == State::Unknown ? Transition{State::Unknown, event, State::Unknown, false}
                                                                  : next(e.state, event);
    if (!t)
        return {Ended::AlreadySo, e, e.unapplied};
    const bool unapplied = t->to == State::Done;
    const QString outcome = unapplied ? unappliedOutcome(ending.outcome, afterNotMade.isEmpty() ? MadeAfterNotMade
                                                                                                : afterNotMade)
                                      : ending.outcome;
    if (Sql::updateRow(db, kTable, movedColumns(db, t->to, outcome, ending, unapplied, false), QStringLiteral("ID = ? AND 状态 = ?"), {id, stateText(e.state)}) != 1)
        return {Ended::AlreadySo, read(db, id), false};
    if (t->from == State::Refused)
        holdWhatIsFree(db, id, e.request);
    holdPrinted(db, id, ending.made);
    tx.commit();
    return {Ended::Moved, read(db, id), unapplied};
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

Entry read(const QSqlDatabase& db, qint64 id)
{
    const QList<Entry> found = entries(db, QStringLiteral("ID = ?"), {id});
    return found.isEmpty() ? Entry{} : found.first();
}

qint64 holderOfMonth(const QSqlDatabase& db, qint64 zjId)
{
    return Ledger::Holds::holderOf(db, kMonth, zjId);
}

} // namespace OutsideRequests
