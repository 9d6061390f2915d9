// The one host of an outside request's life; see RequestHost.h.
#include "requests/RequestHost.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHash>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/DrivenRun.h"
#include "platform/ExchangeWait.h"
#include "requests/RequestQuestion.h"

namespace OutsideRequests {

// The host's end of one request's carrying: while its run lasts the first
// delivery is the run's; after it, each one is a late answer.
class Reception {
public:
    QString connection; // the run's connection: a late answer asks connectionNow() for it
    QString database;   // the database the request is journaled in, whatever connection reaches it
    std::shared_ptr<Adaptor> adaptor;
    qint64 id = 0;
    Party party = Party::QrPayment;
    QString by;
    QPointer<QObject> owner;
    LateTold told;
    bool running = true;
    std::optional<Delivery> got;       // the run's delivery
    QList<Delivery> afterRun;          // deliveries beyond the run's, told once it ends
    Exchange::Wait* wait = nullptr;    // the run's wait, while it waits
    // Left unknown, its answer still heard here: the row's due time renewed
    // so that no other desk takes it for left meanwhile.
    std::unique_ptr<QTimer> listening;

    QList<Late>* heard = nullptr;      // heard for a carrier gone (Host::hear): told once all are

    Reception() = default;
    Reception(const Reception&) = delete;
    Reception& operator=(const Reception&) = delete;
    ~Reception();
    void late(const Delivery& d);
    // Once the run is over: listening for a late answer to a row left
    // unknown, while a carrier may still hand one over.
    void listen();
};

namespace {

// The late answers kept while a window says the outcome of their request's
// wait (HoldLate), by request, in the order they came; none yet: held,
// nothing kept yet.
struct Kept {
    QList<Late> late;
    LateTold told;
    QPointer<QObject> owner;
    QString database;
};
QHash<qint64, Kept>& heldLate()
{
    static QHash<qint64, Kept> held;
    return held;
}

std::function<QSqlDatabase()>& now()
{
    static std::function<QSqlDatabase()> connection;
    return connection;
}

LateTold& unheard()
{
    static LateTold say;
    return say;
}

// The late answers written while nobody was there to hear them (the window
// that asked gone), with the database they were written in, kept for the
// screen where their outcome is looked at.
struct Untold {
    QString database;
    Late late;
};
QList<Untold>& toldNowhere()
{
    static QList<Untold> kept;
    return kept;
}

// A late answer nobody is there to hear: said to the program when it could
// not be written (what it made is on its row where it could be kept, and
// listed); one written is kept to be told as the screen where its outcome
// is recorded opens next (takeToldNowhere).
void sayUnheard(const QString& database, const Late& late)
{
    if (!late.error && late.answered.end.ended != Ended::AlreadySo && late.answered.end.entry.id != 0)
        toldNowhere() << Untold{database, late};
    if (!late.error || !unheard())
        return;
    QMetaObject::invokeMethod(
        qApp, [say = unheard(), late] { say(late); }, Qt::QueuedConnection);
}

// The requests a carrier of this program still listens for (a run's, its
// watch on after the run), by request.
QHash<qint64, std::weak_ptr<Reception>>& listeners()
{
    static QHash<qint64, std::weak_ptr<Reception>> ids;
    return ids;
}

void tell(const QPointer<QObject>& owner, const LateTold& told, const QString& database, const Late& late)
{
    if (!told || !owner) {
        sayUnheard(database, late);
        return;
    }
    // Told from the window's own loop: never inside the carrier's callback,
    // and never to a window gone meanwhile.
    QMetaObject::invokeMethod(
        owner.data(), [owner, told, database, late] {
            if (owner)
                told(late);
            else
                sayUnheard(database, late);
        },
        Qt::QueuedConnection);
}

Reply noReply(const Delivery& d)
{
    Reply r;
    r.said = Said::Nothing;
    r.outcome = d.note;
    return r;
}

// How the delivery reads: one that cannot be read says nothing sure, with
// why.
Reply readOf(Adaptor& a, const Delivery& d)
{
    if (!d.came)
        return noReply(d);
    try {
        return a.read(d);
    } catch (const AppError& e) {
        return noReply({false, {}, e.description()});
    }
}

} // namespace

void setConnectionNow(std::function<QSqlDatabase()> connection) { now() = std::move(connection); }

QSqlDatabase connectionNow(const QString& name)
{
    if (!name.isEmpty() && QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    if (now())
        return now()();
    return QSqlDatabase::database(name, false);
}

LateTold setUnheard(LateTold say) { return std::exchange(unheard(), std::move(say)); }

QList<Late> takeToldNowhere(const QSqlDatabase& db, const QString& office, const QString& screen)
{
    QList<Late> taken;
    toldNowhere().removeIf([&](const Untold& untold) {
        const Entry& row = untold.late.answered.end.entry;
        if (untold.database != db.databaseName() || Sql::code(row.request.office) != Sql::code(office) ||
            settledIn(row.request.party, row.state == State::Done) != screen)
            return false;
        taken << untold.late;
        return true;
    });
    return taken;
}

QString unwrittenText(const Late& late)
{
    // The numbers the party gave: the one trace of them should the row
    // not keep them either.
    Entry answered;
    answered.made = late.reply.made;
    const QString made = answered.madeText();
    return partyText(late.party) + QStringLiteral("的答复未能记录") +
           (made.isEmpty() ? QString() : QStringLiteral("（") + made + QStringLiteral("）")) +
           (late.error ? QStringLiteral("：") + late.error->description() : QString()) +
           QStringLiteral("。请在[外部请求核对]中核对并登记其结果");
}

void Reception::late(const Delivery& d)
{
    Late l;
    l.id = id;
    l.party = party;
    try {
        // Read and written through the program's connection of the moment.
        const QSqlDatabase db = connectionNow(connection);
        if (db.connectionName() != connection) {
            adaptor->reconnect(db);
            connection = db.connectionName();
        }
        l.reply = readOf(*adaptor, d);
        // Nothing sure says nothing new of a request already left unknown.
        if (l.reply.said == Said::Nothing)
            return;
        // The row as the answer finds it, for the window told (it is
        // written all the same when it cannot be read).
        try {
            l.was = read(db, id);
        } catch (const AppError&) {
            l.was = {};
        }
        // Matched by the window that asked, while it is there: its row in
        // flight at this desk meanwhile. One that moved since (settled at
        // another desk) is written as read.
        l.toMatch = owner && told && adaptor->matchedFirst(l.reply);
        if (l.toMatch) {
            l.matched = Host::match(db, qobject_cast<QWidget*>(owner.data()), adaptor, l.was.id != 0 ? l.was : read(db, id), From::Party, l.reply);
            l.toMatch = bool(l.matched);
        }
        if (!l.toMatch)
            l.answered = reply(db, id, From::Party, l.reply, adaptor->apply(), by, Clock::now());
    } catch (const AppError& e) {
        l.error = e;
    }
    if (heard) {
        *heard << l;
        return;
    }
    auto it = heldLate().find(id);
    if (it != heldLate().end()) {
        it->late << l;
        it->told = told;
        it->owner = owner;
        it->database = database;
        return;
    }
    tell(owner, told, database, l);
}

void Reception::listen()
{
    const int seconds = qMax(1, adaptor->matchSeconds());
    try {
        if (!listenOn(connectionNow(connection), id, seconds))
            return; // not left unknown: nothing to listen for
    } catch (const AppError&) {
        return; // its due time as the run left it lists it
    }
    listening = std::make_unique<QTimer>();
    QTimer* t = listening.get();
    QObject::connect(t, &QTimer::timeout, t, [this, t, seconds] {
        // Never inside another statement's transaction: the next tick tries.
        if (Sql::Transaction::anyOpen())
            return;
        try {
            if (!listenOn(connectionNow(connection), id, seconds))
                t->stop(); // answered, or settled meanwhile
        } catch (const AppError&) {
            // The next tick tries again; meanwhile its due time runs on.
        }
    });
    t->start(seconds * 1000 / 3);
}

Reception::~Reception()
{
    auto it = listeners().find(id);
    if (it != listeners().end() && it->expired())
        listeners().erase(it);
    // Nobody hears its answer any more: open at every desk now.
    if (!listening || !listening->isActive() || !QCoreApplication::instance() || Sql::Transaction::anyOpen())
        return;
    listening->stop();
    try {
        listenOn(connectionNow(connection), id, 0);
    } catch (const AppError&) {
        // Its due time, no longer renewed, lists it soon.
    }
}

void Back::operator()(const Delivery& d) const
{
    if (!r_)
        return;
    Reception& r = *r_;
    if (r.running) {
        if (r.got) {
            r.afterRun << d;
            return;
        }
        r.got = d;
        if (r.wait)
            r.wait->answer();
        return;
    }
    r.late(d);
}

qint64 Back::requestId() const { return r_ ? r_->id : 0; }

bool Back::late() const { return !r_ || !r_->running; }

QString Adaptor::leftText(bool windowClosed) const { return Host::leftText(windowClosed); }

QString Adaptor::whenLeft() const { return Exchange::LateStillRecorded; }

QString Host::leftText(bool windowClosed)
{
    return windowClosed ? QStringLiteral("等待答复时窗口关闭") : QStringLiteral("未得到答复");
}

std::optional<Entry> Host::earlier(const QSqlDatabase& db, const Adaptor& a)
{
    const Request r = a.request();
    for (const Entry& e : pending(db, r.office, {a.party()}))
        if (a.same(e))
            return e;
    return std::nullopt;
}

QString describe(const Entry& e)
{
    QString d = QStringLiteral("付款人 ") + e.request.payer + QStringLiteral("，金额 ") + e.request.amount.toString(2) +
                QStringLiteral("，发送于 ") + Sql::dateTimeText(e.sentAt);
    // The numbers the party gave, where they are known, and why a request
    // made is unapplied.
    const QString made = e.unapplied ? e.outcome : e.madeText();
    if (!made.isEmpty())
        d += QStringLiteral("（") + made + QStringLiteral("）");
    return d;
}

QString Adaptor::settledElsewhereText(const Entry& now) const
{
    return QStringLiteral("该请求此前已登记结果：") + stateText(now.state) +
           (now.outcome.isEmpty() ? QString() : QStringLiteral("，") + now.outcome) + QStringLiteral("，本次未记录");
}

Question Adaptor::question(const Entry& e) const
{
    const QString party = partyText(e.request.party);
    if (e.state == State::Done)
        return {party + QStringLiteral("已完成但未入账：") + describe(e) + QStringLiteral("。该请求是否已作废？"),
                {{Finding::Voided, QStringLiteral("已作废"), {}}}};
    return {party + QStringLiteral("结果未知：") + describe(e) + QStringLiteral("。请核对") + party +
                QStringLiteral("的记录：该请求是否已完成？"),
            {{Finding::Made, QStringLiteral("已完成，登记其结果"), {}}, {Finding::NotMade, QStringLiteral("没有完成"), {}}}};
}

QString Adaptor::findingOutcome(const Entry& e, Finding f, const Made& numbers) const
{
    if (f == Finding::NotMade)
        return QStringLiteral("核对：没有完成");
    Entry found = e;
    found.made = numbers;
    const QString made = found.madeText();
    return QStringLiteral("核对：已完成") + (made.isEmpty() ? QString() : QStringLiteral("，") + made);
}

QString Adaptor::foundMadeText(const Entry& row, const Made&) const
{
    return QStringLiteral("已登记：") + row.outcome;
}

std::optional<QString> Adaptor::applyFinding(const QSqlDatabase&, const Entry&, Finding f, const QString&,
                                             const QDateTime&, const Made&)
{
    // Nothing here stamps its months: it is never settled as applied.
    if (f == Finding::Applied)
        return partyText(party()) + QStringLiteral("无法在本程序中按原月份入账，本次未记录");
    return std::nullopt;
}

namespace {

QHash<int, OfRow>& ofRows()
{
    static QHash<int, OfRow> made;
    return made;
}

Settlement settlementOf(Finding f)
{
    switch (f) {
    case Finding::Applied: return Settlement::Applied;
    case Finding::Refunded: return Settlement::Refunded;
    case Finding::Voided: return Settlement::Voided;
    case Finding::RedLettered: return Settlement::RedLettered;
    case Finding::Made:
    case Finding::NotMade: break;
    }
    return Settlement::None;
}

} // namespace

QString Adaptor::settledOutcome(const Entry& e, Finding f) const
{
    return e.madeText() + QStringLiteral("；") + settlementText(settlementOf(f));
}

void registerOfRow(Party p, OfRow ofRow) { ofRows().insert(int(p), std::move(ofRow)); }

std::shared_ptr<Adaptor> adaptorOfRow(const QSqlDatabase& db, const Entry& e)
{
    const auto it = ofRows().constFind(int(e.request.party));
    if (it != ofRows().constEnd())
        if (std::shared_ptr<Adaptor> a = (*it)(db, e))
            return a;
    return std::make_shared<RowAdaptor>(e);
}

Host::Settled Host::settle(const QSqlDatabase& db, Adaptor& a, const Entry& e, Finding f, const QString& by,
                           const QDateTime& at, const Made& numbers)
{
    const Settlement how = settlementOf(f);
    if (how == Settlement::None)
        throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求的结果不是了结"));
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const Entry now = read(db, e.id);
    const Books books = now.books();
    if (books != Books::Unapplied && books != Books::Recording)
        return {};
    if (std::optional<QString> refused = a.applyFinding(db, now, f, by, at, numbers))
        return {false, *refused};
    if (!settled(db, e.id, how, a.settledOutcome(now, f), by, at))
        return {};
    tx.commit();
    return {true, {}};
}

Reply Adaptor::finding(const Entry& earlier, Said said, const QString& outcome) const
{
    Reply r;
    r.said = said;
    r.outcome = outcome;
    if (said == Said::Made)
        r.made = sentFor(earlier);
    return r;
}

namespace {

// `sent` with each number read in its place.
Made withRead(Made sent, const Made& read)
{
    for (auto field : {&Made::order, &Made::merchantOrder, &Made::invoiceCode, &Made::invoiceNumber, &Made::book,
                       &Made::number})
        if (!(read.*field).isEmpty())
            sent.*field = read.*field;
    if (read.paidAt.isValid())
        sent.paidAt = read.paidAt;
    return sent;
}

} // namespace

Made foundNumbers(const Adaptor& a, const Entry& e, const Made& read) { return withRead(a.sentFor(e), read); }

Answered Host::found(const QSqlDatabase& db, Adaptor& a, const Entry& e, Said said, const QString& outcome,
                     const QString& by, const QDateTime& at, const Made& read)
{
    Reply r = a.finding(e, said, outcome);
    if (said == Said::Made)
        r.made = withRead(r.made, read);
    const Apply apply = a.apply();
    // Numbers the party never makes so: refused, nothing written.
    if (r.said == Said::Made && apply.refuseFound)
        if (std::optional<QString> why = apply.refuseFound(e, r.made)) {
            Answered refused;
            refused.end.entry = e;
            refused.taken = std::move(why);
            return refused;
        }
    if (r.said == Said::Made && !r.unapplied) {
        // It names nothing to stamp the months with (a party asking for no
        // numbers, a request sent for none): made, and kept so.
        if (r.made.isEmpty()) {
            r.unapplied = true;
            r.recording = false;
            r.outcome = unappliedOutcome(r.outcome, FoundWithoutNumbers);
        } else if (!apply.apply && !r.recording) {
            // Nothing applies it: made, and kept so, never written as applied.
            r.unapplied = true;
            r.outcome = unappliedOutcome(r.outcome, CollectionNotRecorded);
        }
    }
    return replyAsShown(db, e, r, apply, by, at);
}

namespace {

// What carrying a request and waiting for its reply came to.
struct Carried {
    Sending sending;
    bool left = false; // its window closed, the operator let it go, or the program is quitting
    QList<QPointer<QWidget>> putOff;
};

// While a request is carried and waited for, its row is in flight at this
// desk however long that lasts (a window-driven party's send holds the
// operator's boxes, unbounded): its wait's end renewed by the database's
// clock, `seconds` on, as a listening row's is, so that no other desk takes
// it for left meanwhile; should this program end, its wait is over within
// `seconds`.
class KeptInFlight {
public:
    KeptInFlight(const QString& connection, qint64 id, int seconds)
    {
        const int s = qMax(1, seconds);
        QObject::connect(&renewal_, &QTimer::timeout, &renewal_, [this, connection, id, s] {
            // Never inside another statement's transaction: the next tick tries.
            if (Sql::Transaction::anyOpen())
                return;
            try {
                if (!renewWait(connectionNow(connection), id, s))
                    renewal_.stop(); // answered, or no longer this desk's
            } catch (const AppError&) {
                // The next tick tries again; meanwhile its wait runs on.
            }
        });
        renewal_.start(s * 1000 / 3);
    }
    KeptInFlight(const KeptInFlight&) = delete;
    KeptInFlight& operator=(const KeptInFlight&) = delete;

private:
    QTimer renewal_;
};

// Carries the request and waits for its reply. While it is carried and
// waited for, no window it depends on closes and the program does not end
// without the operator's word, and its row stays in flight at this desk.
Carried carry(QWidget* owner, Adaptor& a, Reception& reception, const Back& back, Party party, int seconds)
{
    Carried c;
    const KeptInFlight kept(reception.connection, reception.id, seconds);
    const QPointer<QWidget> alive(owner);
    Exchange::InFlight inFlight(owner, partyText(party), a.whenLeft());
    // Its window's own close asks first, as the windows under a modal one
    // and the program's end do.
    Exchange::OwnerCloses closes(owner);
    auto* dialog = qobject_cast<QDialog*>(owner);
    std::optional<Exchange::ParentCloses> parents;
    if (dialog && dialog->isModal())
        parents.emplace(dialog);
    try {
        c.sending = a.send(back);
    } catch (const AppError& e) {
        c.sending = {false, e.description(), false};
    }
    if (c.sending.sent && !reception.got && !c.sending.waited && alive) {
        Exchange::Wait wait(owner, a.waitText());
        reception.wait = &wait;
        // Let go by the operator (a close insisted on), the wait ends.
        inFlight.whenLetGo([&wait] { wait.answer(); });
        c.left = wait.wait(a.waitMs()) == Exchange::End::Abandoned;
        inFlight.whenLetGo({});
        reception.wait = nullptr;
    }
    // A close refused without a word while the party's program was driven
    // (a box would have taken its focus) is told now that the run is over.
    Exchange::tellClosesRefused();
    c.left = c.left || !alive || inFlight.letGo();
    c.putOff = closes.putOff();
    if (parents)
        c.putOff += parents->putOff();
    return c;
}

// A request this window's run left unknown, carried again under its row:
// nothing recorded or held anew, in flight again from before it is carried
// (carryAgain()), its reply written on that row as the party's. Left
// without one, or with nothing carried, it is unknown again as it was.
class Again {
public:
    Again(const QSqlDatabase& db, const Entry& row, const QString& by)
        : db_(db), id_(row.id), by_(by), outcome_(row.outcome)
    {
    }
    ~Again()
    {
        // Still in flight (its reply never written): unknown again.
        if (over_ || handedOver_)
            return;
        try {
            leave(outcome_);
        } catch (...) {
            // Left sent: its wait's end by the database's clock lists it.
        }
    }
    Again(const Again&) = delete;
    Again& operator=(const Again&) = delete;
    qint64 id() const { return id_; }
    Answered replied(const Reply& r, const Apply& a)
    {
        Answered answered = reply(db_, id_, From::Party, r, a, by_, Clock::now());
        over_ = true;
        return answered;
    }
    void leave(const QString& outcome) { replied({Said::Nothing, outcome}, {}); }
    // Nothing reached the party this time: unknown as it was.
    void leaveAsItWas() { leave(outcome_); }
    void handOver() { handedOver_ = true; }

private:
    QSqlDatabase db_;
    qint64 id_ = 0;
    QString by_;
    QString outcome_; // its outcome as it was left unknown
    bool over_ = false;
    bool handedOver_ = false;
};

// The reply written on the flight's row; one that cannot be written is
// said in error (what a made one named is kept on the row all the same).
template <class Row>
void write(Row& flight, Adaptor& a, const Reply& r, Asked& run)
{
    try {
        run.answered = flight.replied(r, a.apply());
    } catch (const AppError& e) {
        run.error = e;
    }
}

// Nothing reached the party: a request of its own is not made; one carried
// again is unknown as it was (its earlier carrying may have reached it).
void notSent(Flight& flight, Adaptor& a, const QString& why, Asked& run)
{
    Reply notMade;
    notMade.said = Said::NotMade;
    notMade.outcome = why;
    write(flight, a, notMade, run);
}
void notSent(Again& again, Adaptor&, const QString&, Asked& run)
{
    try {
        again.leaveAsItWas();
    } catch (const AppError& e) {
        run.error = e;
    }
}

// The request's carrying, its wait and its reply on `flight`'s row; what
// comes goes to `back`, the host's end `reception`.
template <class Row>
Asked fly(const QSqlDatabase& db, QWidget* owner, const std::shared_ptr<Adaptor>& a, const LateTold& told,
          const Request& request, Row& flight, const std::shared_ptr<Reception>& reception, const Back& back)
{
    Asked run;
    run.id = flight.id();

    reception->connection = db.connectionName();
    reception->database = db.databaseName();
    reception->adaptor = a;
    reception->id = run.id;
    reception->party = request.party;
    reception->by = request.operatorCode;
    reception->owner = owner;
    reception->told = told;
    listeners().insert(run.id, reception);

    const Carried carried = carry(owner, *a, *reception, back, request.party, request.waitSeconds);
    run.putOff = carried.putOff;
    if (!carried.sending.sent) {
        run.end = Asked::End::NotSent;
        run.why = carried.sending.why;
        run.sendError = carried.sending.error;
        notSent(flight, *a, run.why, run);
    } else if (reception->got && (reception->got->came || !carried.left)) {
        run.end = Asked::End::Answered;
        run.came = reception->got->came;
        run.reply = readOf(*a, *reception->got);
        // Nothing sure leaves it unknown with what came, as a reply does.
        if (run.reply.said == Said::Nothing && run.reply.outcome.isEmpty())
            run.reply.outcome = a->leftText(false);
        // A reply its window matches first (a number to be located in the
        // books) is handed to it unwritten, the row as it stands.
        run.toMatch = a->matchedFirst(run.reply);
        if (run.toMatch) {
            // Its row stays in flight at this desk while the window matches
            // it (a handle of the host); one that cannot be taken so is
            // written as read.
            // A window gone during the wait (closed and deleted) matches
            // nothing: the handle goes alone, to its caller.
            try {
                run.matched = Host::match(db, qobject_cast<QWidget*>(reception->owner.data()), a, read(db, run.id),
                                          From::Party, run.reply);
            } catch (const AppError&) {
                run.matched = {};
            }
            run.toMatch = bool(run.matched);
        }
        if (run.toMatch)
            flight.handOver();
        else
            write(flight, *a, run.reply, run);
    } else {
        run.end = carried.left ? Asked::End::Left : Asked::End::Unknown;
        try {
            flight.leave(a->leftText(carried.left));
        } catch (const AppError&) {
            // Left sent: the end of its wait by the database's clock lists it.
        }
    }
    reception->running = false;
    for (const Delivery& d : std::exchange(reception->afterRun, {}))
        reception->late(d);
    if (carried.sending.sent)
        reception->listen();
    return run;
}

} // namespace

namespace {

// A request recorded under another party than its adaptor's would be
// written, listed and settled as that party's: refused, nothing written or
// sent.
std::optional<Asked> ofAnotherParty(const Adaptor& a)
{
    if (a.request().party == a.party() && a.party() != UnknownParty)
        return std::nullopt;
    Asked refused;
    refused.refused = NotSent{std::nullopt, QStringLiteral("外部请求的对方与发送它的程序不符，本次未发送")};
    return refused;
}

} // namespace

Asked Host::run(const QSqlDatabase& db, QWidget* owner, const std::shared_ptr<Adaptor>& a, const LateTold& told)
{
    if (std::optional<Asked> refused = ofAnotherParty(*a))
        return *refused;
    // The same request asked again while an earlier one has no outcome:
    // that one is settled first, from the party's own records, each once (one
    // still open after its finding is another desk's now).
    QList<qint64> settled;
    while (std::optional<Entry> first = earlier(db, *a)) {
        if (settled.contains(first->id)) {
            Asked still;
            still.end = Asked::End::PutOff;
            still.id = first->id;
            still.earlier = std::move(first);
            return still;
        }
        settled << first->id;
        if (std::optional<Asked> ended = settleEarlier(db, owner, a, *first))
            return *ended;
    }
    // A request of its own is recorded; what it asks for held by the same
    // request asked before, made and not applied, that one is settled
    // first (each once), as the book settles it, and the run goes on.
    QList<qint64> settledHeld;
    for (;;) {
        Request request = a->request();
        request.waitSeconds = a->waitMs() / 1000 + 1;
        std::optional<NotSent> refused;
        {
            Flight flight(db, request, Clock::now(), a->check());
            if (!flight.refused()) {
                const auto reception = std::make_shared<Reception>();
                return fly(db, owner, a, told ? told : hearerOf(owner, a->party()), request, flight, reception,
                           Back(reception));
            }
            refused = flight.refused();
        }
        const qint64 holder =
            refused->refusal && refused->refusal->why == Ledger::Why::Held ? refused->refusal->request : 0;
        if (holder == 0 || settledHeld.contains(holder)) {
            Asked asked;
            asked.refused = refused;
            return asked;
        }
        settledHeld << holder;
        if (std::optional<Asked> ended = settleHeld(db, a, *refused))
            return *ended;
    }
}

Asked Host::again(const QSqlDatabase& db, QWidget* owner, const std::shared_ptr<Adaptor>& a, qint64 id,
                  const LateTold& told)
{
    if (std::optional<Asked> refused = ofAnotherParty(*a))
        return *refused;
    const Entry row = read(db, id);
    // Settled meanwhile (or never this one's): a request of its own.
    if (row.id == 0 || row.state != State::Unknown || row.request.party != a->party() || !a->same(row))
        return run(db, owner, a, told);
    Request request = a->request();
    request.waitSeconds = a->waitMs() / 1000 + 1;
    // In flight again before anything is carried, guarded by its being
    // unknown still: no other desk takes it for left (and settles it, its
    // ticket freed for a request of its own) while this one carries it.
    // Settled meanwhile, it is not gone on under.
    if (!carryAgain(db, row.id, request.waitSeconds))
        return run(db, owner, a, told);
    Again again(db, row, request.operatorCode);
    const auto reception = std::make_shared<Reception>();
    return fly(db, owner, a, told ? told : hearerOf(owner, a->party()), request, again, reception, Back(reception));
}

void Host::hear(const QSqlDatabase& db, QWidget* owner, const QString& office, Party party,
                const std::function<std::shared_ptr<Adaptor>(const Entry&)>& hearing, const LateTold& told)
{
    QList<Entry> rows = pending(db, office, {party});
    rows += refusedOf(db, office, party);
    QList<Late> heard;
    for (const Entry& row : rows) {
        // A run of this program waits for it still: its answer comes that way.
        std::shared_ptr<Reception> live = listeners().value(row.id).lock();
        if (live && live->database != db.databaseName())
            live.reset(); // another database's request of that ID
        if (live && live->running)
            continue;
        // A carrier of this program listening for it after its run hears it
        // now (its watch ends): read, once, by its own adaptor while the
        // window that asked is there, else by the one `hearing` gives.
        const bool asker = live && live->owner;
        const std::shared_ptr<Adaptor> a = asker ? live->adaptor : hearing ? hearing(row) : nullptr;
        if (!a)
            continue;
        std::shared_ptr<Reception> reception = asker ? live : nullptr;
        if (!reception) {
            reception = std::make_shared<Reception>();
            reception->connection = db.connectionName();
            reception->database = db.databaseName();
            reception->adaptor = a;
            reception->id = row.id;
            reception->party = row.request.party;
            reception->by = a->request().operatorCode;
            reception->owner = owner;
            reception->told = told;
            reception->running = false;
        }
        reception->heard = &heard;
        (live ? live->adaptor : a)->hear(Back(reception));
        reception->heard = nullptr;
    }
    // Told from here, once every one is written: the window asked for them.
    const QPointer<QWidget> alive(owner);
    for (const Late& l : heard)
        if (told && (!owner || alive))
            told(l);
}

HoldLate::HoldLate(qint64 id) : id_(id) { heldLate().insert(id, Kept{}); }

HoldLate::~HoldLate()
{
    const Kept kept = heldLate().take(id_);
    for (const Late& late : kept.late)
        tell(kept.owner, kept.told, kept.database, late);
}

std::optional<Late> HoldLate::take()
{
    auto it = heldLate().find(id_);
    if (it == heldLate().end() || it->late.isEmpty())
        return std::nullopt;
    return it->late.takeFirst();
}

} // namespace OutsideRequests
