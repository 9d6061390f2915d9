#include "requests/RequestDriver.h"

#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

namespace OutsideRequests {

namespace {

Event eventOf(From from, Said said)
{
    switch (said) {
    case Said::Made: return from == From::Operator ? Event::FoundMade : Event::Answered;
    case Said::NotMade: return from == From::Operator ? Event::FoundNotMade : Event::AnsweredNot;
    case Said::Nothing: break;
    }
    return Event::NoAnswer;
}

const QString kNotWritten = QStringLiteral("；记录失败");
const QString kLeft = QStringLiteral("未得到答复");

} // namespace

namespace {

Answered replyTo(const QSqlDatabase& db, qint64 id, From from, const Reply& r, const Apply& a, const QString& by,
                 const QDateTime& at, const std::optional<Entry>& shown)
{
    Ending ending{eventOf(from, r.said), r.outcome, r.made, by, at};
    ending.unapplied = r.unapplied;
    ending.recording = r.recording;
    const bool alone = Sql::Transaction::depth(db.connectionName()) == 0;
    try {
        return answer(db, id, Answer{ending, a.keep, a.apply, a.afterNotMade, shown});
    } catch (const AppError&) {
        // What the party made is never dropped: its numbers stay on the row,
        // whatever its state, listed for the operator to record by them.
        if (alone && r.said == Said::Made && !r.made.isEmpty()) {
            try {
                Ending unwritten = ending;
                unwritten.outcome = r.outcome + kNotWritten;
                keepUnwritten(db, id, unwritten, a.afterNotMade);
            } catch (const AppError&) {
                // Left as it was: sent, it comes back as unknown all the same.
            }
        }
        throw;
    }
}

} // namespace

Answered reply(const QSqlDatabase& db, qint64 id, From from, const Reply& r, const Apply& a, const QString& by,
               const QDateTime& at)
{
    return replyTo(db, id, from, r, a, by, at, std::nullopt);
}

Answered replyAsShown(const QSqlDatabase& db, const Entry& shown, const Reply& r, const Apply& a, const QString& by,
                      const QDateTime& at)
{
    return replyTo(db, shown.id, From::Operator, r, a, by, at, shown);
}

Flight::Flight(const QSqlDatabase& db, const Request& r, const QDateTime& at, const Check& check)
    : db_(db), request_(r), leftAs_(kLeft)
{
    const Recorded rec = record(db, r, at, check);
    id_ = rec.id;
    refused_ = rec.refused;
    over_ = id_ == 0;
}

Flight::~Flight()
{
    // Whatever this desk did with it, the row decides: still sent (its reply
    // never written, or taken back with the transaction it was written in),
    // it ends unknown; any other state is left as it is.
    if (id_ == 0 || handedOver_)
        return;
    try {
        leave(leftAs_);
    } catch (...) {
        // Left sent: its wait's end lists it as unknown.
    }
}

Answered Flight::replied(const Reply& r, const Apply& a, const QDateTime& at)
{
    if (id_ == 0)
        throw AppError(ErrNo::InvalidUse, QStringLiteral("外部请求未记录，不能登记答复"));
    // One that could not be written (or is taken back with the caller's
    // transaction) leaves the flight in the air: left, it ends unknown.
    Answered answered = reply(db_, id_, From::Party, r, a, request_.operatorCode, at.isValid() ? at : Clock::now());
    over_ = true;
    return answered;
}

EndResult Flight::leave(const QString& outcome, const QDateTime& at)
{
    over_ = true;
    if (id_ == 0)
        return {};
    return end(db_, id_, {Event::NoAnswer, outcome, {}, request_.operatorCode, at.isValid() ? at : Clock::now()});
}

Answered reply(const QSqlDatabase& db, const Target& to, const Reply& r, const Apply& a, const QString& by,
               const QDateTime& at)
{
    if (to.flight && !to.flight->over())
        return to.flight->replied(r, a, at);
    if (to.id() == 0)
        return {};
    return reply(db, to.id(), to.from, r, a, by, at);
}

bool recorded(const QSqlDatabase& db, qint64 id, const QString& outcome, const QString& by, const QDateTime& at)
{
    return settle(db, id, Settlement::Applied, outcome, by, at);
}

bool settled(const QSqlDatabase& db, qint64 id, Settlement how, const QString& outcome, const QString& by,
             const QDateTime& at)
{
    return settle(db, id, how, outcome, by, at);
}

bool notRecorded(const QSqlDatabase& db, qint64 id, const QString& why) { return stopRecording(db, id, why); }

} // namespace OutsideRequests
