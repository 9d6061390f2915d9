// A reply the window matches before it is recorded: the host's handle from
// the moment it is handed to the window until it is confirmed or left; see
// RequestHost.h.
#include "requests/RequestHost.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

namespace OutsideRequests {

// What the copies of one handle share: the row in flight at this desk, its
// wait renewed while its window is there, left unknown as its window goes.
// A child of its window, gone with it.
class Matching : public QObject {
public:
    QString connection; // through connectionNow(): 注销 may replace it meanwhile
    std::shared_ptr<Adaptor> adaptor;
    qint64 id = 0;
    From from = From::Party;
    Reply reply;
    QString by;
    QPointer<QWidget> owner;
    QTimer renewal;
    bool left = false;
    std::optional<Made> confirmed; // the numbers its window last confirmed (perhaps taken back since)

    ~Matching() override { goes(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Closed or hidden by its own code (done(), close()): gone. A window
        // minimized is hidden by the system (spontaneous), and stays.
        if (watched == owner && event->type() == QEvent::Hide && !event->spontaneous())
            goes();
        return false;
    }

    void renew()
    {
        // Never inside another statement's transaction: the next tick tries.
        if (left || Sql::Transaction::anyOpen())
            return;
        try {
            if (!renewWait(connectionNow(connection), id, adaptor->matchSeconds()))
                renewal.stop(); // answered, or no longer this desk's
        } catch (const AppError&) {
            // The next tick tries again; meanwhile its wait runs on.
        }
    }

    // The window went without confirming it: left unknown.
    void goes()
    {
        if (left)
            return;
        try {
            leave({});
        } catch (const std::exception&) {
            // Left in flight: its wait's end by the database's clock lists it.
        }
    }

    void leave(const QString& outcome)
    {
        left = true;
        renewal.stop();
        if (owner)
            owner->removeEventFilter(this);
        const QSqlDatabase db = connectionNow(connection);
        const Entry e = read(db, id);
        const bool made = from == From::Party && reply.said == Said::Made && !reply.made.isEmpty();
        const bool ours = e.state == State::Sent && e.run == thisRun();
        // Another desk's in flight now, or confirmed as its window matched
        // it (committed), or nothing the party made to keep: nothing to leave.
        if (!ours && (e.state == State::Sent || !made || (confirmed && kept(*confirmed) == e.made)))
            return;
        Reply r;
        r.said = Said::Nothing;
        r.outcome = !ours ? reply.outcome : outcome.isEmpty() ? adaptor->unmatched(e, reply) : outcome;
        const QDateTime at = Clock::now();
        Sql::Transaction tx(db, Sql::Transaction::Write);
        // What the party made (the printed number read) is never dropped
        // because its window did not match it, or matched it in a write that
        // was taken back: its numbers stay on the row, unknown, for the
        // operator to settle by them; other than those the row holds (a
        // second print for a file already completed), on a row of their own;
        // on record already, nothing more.
        if (made)
            keepUnwritten(db, id, Ending{Event::Answered, r.outcome, reply.made, by, at}, {});
        if (ours && read(db, id).state == State::Sent)
            OutsideRequests::reply(db, id, from, r, {}, by, at);
        tx.commit();
    }
};

QString Adaptor::unmatched(const Entry&, const Reply&) { return Host::leftText(true); }

Matching* Matched::m() const { return alone_ ? alone_.get() : static_cast<Matching*>(withWindow_.data()); }

qint64 Matched::id() const { return m() ? m()->id : 0; }

From Matched::from() const { return m() ? m()->from : From::Party; }

const Reply& Matched::reply() const
{
    static const Reply none;
    return m() ? m()->reply : none;
}

bool Matched::open() const { return m() && !m()->left; }

Answered Matched::confirm(const Reply& r, const Apply& a) const
{
    Matching* s = m();
    if (!s || s->left)
        throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求已不在核对中，不能登记其结果"));
    s->confirmed = r.made;
    return OutsideRequests::reply(connectionNow(s->connection), s->id, s->from, r, a, s->by, Clock::now());
}

void Matched::leaveUnknown(const QString& outcome) const
{
    if (Matching* s = m(); s && !s->left)
        s->leave(outcome);
}

Matched Host::match(const QSqlDatabase& db, QWidget* owner, const std::shared_ptr<Adaptor>& a, const Entry& e,
                    From from, const Reply& r)
{
    if (!a || e.id == 0 || !takeInFlight(db, e, a->matchSeconds()))
        return {};
    Matched handle;
    Matching* s = nullptr;
    if (owner) {
        s = new Matching;
        s->setParent(owner); // gone with its window
        handle.withWindow_ = s;
    } else {
        handle.alone_ = std::make_shared<Matching>();
        s = handle.alone_.get();
    }
    s->connection = db.connectionName();
    s->adaptor = a;
    s->id = e.id;
    s->from = from;
    s->reply = r;
    s->by = a->request().operatorCode;
    s->owner = owner;
    if (owner)
        owner->installEventFilter(s);
    QObject::connect(&s->renewal, &QTimer::timeout, s, [s] { s->renew(); });
    s->renewal.start(qMax(1, a->matchSeconds()) * 1000 / 3);
    return handle;
}

} // namespace OutsideRequests
