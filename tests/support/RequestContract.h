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
    // The party's replies, as its carrier hands them over: made (with
    // numbers told apart by n), not made.
    virtual OutsideRequests::Delivery made(int n) const = 0;
    virtual OutsideRequests::Delivery notMade() const = 0;
    // The months (ZJ_ID) the request is for.
    virtual QList<qint64> months() const = 0;
    // Whether what a made reply n made is applied in the books (the months
    // paid or invoiced by it): a made reply applied, or settled as applied.
    virtual bool applied(const QSqlDatabase& db, int n) const = 0;
};

// Every party's kit, built anew for each test.
using KitMaker = std::function<std::unique_ptr<Kit>()>;
struct NamedKit {
    const char* name;
    KitMaker make;
};

} // namespace Contract
