#pragma once
// What the contract of an outside request asks of each party's adaptor: a
// kit gives the party's real adaptor with its carrier faked (FakeCarrier:
// the test decides when, how often and whether the party answers), the
// party's own replies as its carrier hands them over, and the months the
// request is for. The contract test runs every cell of a request's life
// over every kit alike.
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "requests/RequestHost.h"

namespace Contract {

// A carrier that sends nothing anywhere: it keeps the host's Back for the
// test to answer through, now or later, as often as the test likes.
struct FakeCarrier {
    // Handed to the party in the send itself (a carrier that waits for
    // its reply, or the operator's word on a print); none: answered later.
    std::optional<OutsideRequests::Delivery> inSend;
    // Nothing reaches the party (the file not written): with why.
    std::optional<QString> fails;
    // How long the host waits for the reply (the adaptor's waitMs() in a
    // kit returns it): the deadline of a party that never answers.
    int waitMs = 30;
    // Called during the host's wait, once the request is carried (a reply
    // in time, a window closing, the program quitting).
    std::function<void(const OutsideRequests::Back&)> duringWait;
    // Called as the request is carried, before anything is handed over
    // (another desk at work meanwhile, the books failing from here on).
    std::function<void(const OutsideRequests::Back&)> onCarry;

    // What the host gave the carrier, and how often it was asked to carry.
    std::optional<OutsideRequests::Back> back;
    int sent = 0;

    // The adaptor's send() with this carrier in place of its own.
    OutsideRequests::Sending carry(const OutsideRequests::Back& b);
};

class Kit {
public:
    virtual ~Kit() = default;
    virtual QString name() const = 0;
    // The rows the request needs (months, books, a registration), in the
    // test's fresh database; called once per test before adaptor().
    virtual void seed(const QSqlDatabase& db) = 0;
    // The party's adaptor for a request of the seeded months: the real
    // adaptor with send() carried by `c` (return c.carry(back)) and waitMs()
    // c.waitMs, nothing else changed. Each call is the same request asked
    // again (the same months, code and amount).
    virtual std::shared_ptr<OutsideRequests::Adaptor> adaptor(const QSqlDatabase& db, FakeCarrier& c) = 0;
    // The same request asked again as its window asks it anew, once an
    // earlier one is settled (the VAT dialog names a file of its own): by
    // default adaptor().
    virtual std::shared_ptr<OutsideRequests::Adaptor> askedAnew(const QSqlDatabase& db, FakeCarrier& c)
    {
        return adaptor(db, c);
    }
    // The party's replies, as its carrier hands them over: made (with
    // numbers told apart by n), not made.
    virtual OutsideRequests::Delivery made(int n) const = 0;
    virtual OutsideRequests::Delivery notMade() const = 0;
    // The months (ZJ_ID) the request is for.
    virtual QList<qint64> months() const = 0;
    // Whether what a made reply n made is applied in the books, read there
    // (the months stamped with it, its ticket issued, a red letter's two
    // voids), never from the journal: a made reply applied, or recorded by
    // its caller.
    virtual bool applied(const QSqlDatabase& db, int n) const = 0;

    // ---- The party's own roads around the host ----

    // The party answers within its send alone (its window drives the
    // program and the operator says what came): it is never waited for,
    // never late, never left by a deadline, a close or a quit.
    virtual bool answersInTheSend() const { return false; }
    // Such a party's reply that leaves the request without an outcome (its
    // window went during the run); none for a party left by its deadline.
    virtual std::optional<OutsideRequests::Delivery> nothingSure() const { return std::nullopt; }
    // The replies such a party gives besides made and not made, each with
    // the state and outcome its row is left in; unapplied: made and kept so
    // (its numbers on its row), holding what it was for and listed until it
    // is settled by the finding its book line offers first.
    struct OwnReply {
        const char* name;
        OutsideRequests::Delivery d;
        OutsideRequests::State state;
        QString outcome;
        bool unapplied = false;
    };
    virtual QList<OwnReply> ownReplies() const { return {}; }

    // The tickets (票据 ID) the request holds as it is sent.
    virtual QList<qint64> tickets() const { return {}; }
    // The ticket (票据 ID) of the suite's books that made reply n is on (a
    // print, a red letter); 0 for none.
    virtual qint64 madeTicket(const QSqlDatabase&, int) const { return 0; }

    // What a made reply comes to: in time (or late, its window there), late
    // with its window gone, and found made by the operator. Applied, left
    // recording for its caller (followed: record()), or unapplied.
    virtual OutsideRequests::Books madeInTime() const { return OutsideRequests::Books::Applied; }
    virtual OutsideRequests::Books madeUnwatched() const { return madeInTime(); }
    virtual OutsideRequests::Books foundMade() const { return madeInTime(); }

    // A made reply handed to its window to match (Asked::toMatch,
    // Late::toMatch), matched and written as that window does: what the
    // window says when it was not recorded (empty when it was); throws
    // AppError when the write fails.
    virtual QString match(const QSqlDatabase&, OutsideRequests::Adaptor&, qint64 /*id*/, const OutsideRequests::Reply&)
    {
        return {};
    }
    // That window gone with the reply never matched.
    virtual void unmatched(const QSqlDatabase&, OutsideRequests::Adaptor&) {}
    // The operator's finding on the earlier request `e` from the party's own
    // records, written through the road the program takes; made: `read` is
    // what he read there (what reply 1 made).
    virtual void found(const QSqlDatabase& db, OutsideRequests::Adaptor& a, const OutsideRequests::Entry& e,
                       OutsideRequests::Said said, const OutsideRequests::Made& read);
    // The made reply n its caller goes on to record (Books::Recording),
    // recorded as the program records it: false when that is refused or
    // fails.
    virtual bool record(const QSqlDatabase&, qint64 /*id*/, int /*n*/) { return false; }
    // The writes a made answer of the party makes fail while on: by default
    // the months and the tickets (their updates, the invoice lines).
    virtual void failWrites(const QSqlDatabase& db, bool on);
};

// Every party's kit, built anew for each test.
using KitMaker = std::function<std::unique_ptr<Kit>()>;
struct NamedKit {
    const char* name;
    KitMaker make;
};
inline void PrintTo(const NamedKit& k, std::ostream* os) { *os << k.name; }

} // namespace Contract
