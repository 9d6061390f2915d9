#pragma once
// The one driver of an outside request's life, for every party alike (the
// QR payment, the e-invoice, the VAT file, the tax print and refund).
//
// A road says what it sends (the months and tickets, the amount, the code,
// its wait, its dry run of the months), carries it to the party (HTTP, the
// file exchange, the window driver) and reads what comes back into one
// vocabulary: made, not made, or nothing sure. It says how a made answer is
// kept (the payment's own record, the invoice's ticket) and applied to its
// months. Everything else is decided here, never by a road or a screen:
// - a Flight records the request and holds its months and tickets before
//   anything leaves (a refusal sends nothing);
// - the party's reply ends it, applied once under the journal's write lock;
// - a flight left without a reply (a deadline, a close, a quit, a failure
//   between the send and the reply) ends unknown, never failed; a kill
//   leaves it sent, and the end of its wait by the database's clock, or its
//   program found gone, lists it;
// - a reply that could not be written keeps the numbers the party made on
//   the row, listed for the operator to record (see keepUnwritten());
// - later replies, the operator's findings in the party's records, and
//   what became of a done request in the books (recorded, unapplied,
//   settled) go through the same functions.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

#include "requests/OutsideRequests.h"

namespace OutsideRequests {

// Who says what the party did.
enum class From {
    Party,    // the party's reply, in its wait or late
    Operator, // the operator, from the party's own records
};

// What the party did, as the road read it.
enum class Said {
    Made,    // paid, issued, printed
    NotMade, // it says it did not
    Nothing, // no reply, or one that says nothing sure
};

struct Reply {
    Said said = Said::Nothing;
    QString outcome; // what the operator reads
    // What the party made (its numbers); kept on the row even when the
    // recording of a made reply fails.
    OutsideRequests::Made made{};
    // Made, and not to be applied to its months here (its collection is
    // not recorded by this answer): it holds them until it is settled.
    bool unapplied = false;
    // Made, and its desk goes on to record it: the months and tickets stay
    // held until that recording settles it (recorded()), or fails
    // (notRecorded()) and leaves it unapplied.
    bool recording = false;
};

// How a road keeps and applies what a made reply made: see Answer.
struct Apply {
    std::function<void(const Entry& row)> keep{};
    std::function<std::optional<NotApplied>(const Entry& row)> apply{};
    QString afterNotMade{};
    // The operator's finding that `row` was made, naming `found`: why the
    // party never made it so (a red letter on a book of a kind it does not
    // print on), in the operator's words, for Host::found to refuse it
    // before anything is written; none: taken as found.
    std::function<std::optional<QString>(const Entry& row, const Made& found)> refuseFound{};
};

// The reply to request `id`, applied once (see answer()). Joins the
// caller's transaction. When it cannot be written (an AppError) and the
// caller holds no transaction, what a made reply named is kept on the row
// ("；记录失败") by keepUnwritten(), for the operator to record, and the
// error is thrown on.
Answered reply(const QSqlDatabase& db, qint64 id, From from, const Reply& r, const Apply& a, const QString& by,
               const QDateTime& at);

// The operator's finding `r` from the party's own records on the request
// as he was shown it (`shown`, read open), written as reply() writes it:
// only while the row is as it was then, in the move's own statement
// (asShown()); a row taken or answered since is left as it stands, its
// holds kept, nothing written, and Answered::taken says where it is handled.
Answered replyAsShown(const QSqlDatabase& db, const Entry& shown, const Reply& r, const Apply& a, const QString& by,
                      const QDateTime& at);

// A request from its recording until its reply. Recorded and held as it is
// made (nothing is sent when refused()); ended by replied(), or unknown with
// leftAs()'s text when it goes without one.
class Flight {
public:
    Flight(const QSqlDatabase& db, const Request& r, const QDateTime& at, const Check& check = {});
    ~Flight();
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;

    // The refusal before sending: nothing was recorded, nothing may be sent.
    const std::optional<NotSent>& refused() const { return refused_; }
    // The journal's ID; 0 when refused.
    qint64 id() const { return id_; }
    const Request& request() const { return request_; }

    // What the row says should the flight go without a reply: as it goes,
    // a row still sent (no reply written, or one taken back with the
    // transaction it joined) ends unknown with this text.
    void leftAs(const QString& outcome) { leftAs_ = outcome; }
    // The party's reply, by the request's operator; joins the caller's
    // transaction, and may be given again when that was taken back.
    Answered replied(const Reply& r, const Apply& a = {}, const QDateTime& at = QDateTime());
    // Without a reply now (a deadline, a close): unknown, with outcome.
    EndResult leave(const QString& outcome, const QDateTime& at = QDateTime());
    // A reply or a leaving was written (perhaps taken back since).
    bool over() const { return over_; }
    // The road writes the reply itself, once its window has matched it (a
    // print located in its book): going, the flight leaves the row as it
    // stands.
    void handOver() { handedOver_ = true; }

private:
    QSqlDatabase db_;
    Request request_;
    qint64 id_ = 0;
    std::optional<NotSent> refused_;
    QString leftAs_;
    bool over_ = false;
    bool handedOver_ = false;
};

// Where a road's reply goes: its flight while it flies, else the row of a
// request no longer in flight (a run again under a request left unknown, a
// late result, an earlier request settled by what the party's records
// show), said from `from`. Neither: no request.
struct Target {
    Flight* flight = nullptr;
    qint64 requestId = 0;
    From from = From::Party;
    // The journal's ID of the request (0 for none).
    qint64 id() const { return flight ? flight->id() : requestId; }
};
// The reply to the target: through its flight while it flies, else to its
// row (by `by`); nothing for no request.
Answered reply(const QSqlDatabase& db, const Target& to, const Reply& r, const Apply& a, const QString& by,
               const QDateTime& at);

// A done request that was still being recorded (Reply::recording), now
// recorded by its desk: settled as applied, its months and tickets freed.
// Joins the caller's transaction, so that the recording and the settlement
// stand or fall together. False, and nothing written, when the row is not
// so (another desk settled it meanwhile).
bool recorded(const QSqlDatabase& db, qint64 id, const QString& outcome, const QString& by, const QDateTime& at);
// A done request left unapplied (or still recording), settled by the
// operator: applied to its months, refunded, voided or red-lettered. Joins
// the caller's transaction; false, and nothing written, when not so.
bool settled(const QSqlDatabase& db, qint64 id, Settlement how, const QString& outcome, const QString& by,
             const QDateTime& at);
// A done request its desk could not record (why): unapplied, listed,
// holding its months and tickets until settled. False when it was not
// recording.
bool notRecorded(const QSqlDatabase& db, qint64 id, const QString& why);

} // namespace OutsideRequests
