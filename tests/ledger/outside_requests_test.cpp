// The journal of outside requests: a request is on record before it leaves,
// whatever happens after, and its end is written once, from the state seen.
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "ledger/OutsideRequests.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"

namespace {

using OutsideRequests::Entry;
using OutsideRequests::Party;
using OutsideRequests::Request;
using OutsideRequests::State;

// A fixed send time; the journal stores it as the text 2024-06-15 10:01:02, which the raw row
// check below compares against.
const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 1, 2));

// Builds a QR payment request for registration 7, billing months 31 and 32 at 150.10. The office
// is a parameter so that a test can file a request under another office, as the pending test does
// with "02". Every field set here is checked when the request is read back.
Request payment(const QString& office = QStringLiteral("01"))
{
    Request r;
    r.party = Party::QrPayment;
    r.office = office;
    r.registrationId = 7;
    r.payer = QStringLiteral("陈明");
    r.months = {31, 32};
    r.amount = *Decimal::parse(QStringLiteral("150.10"));
    r.code = QStringLiteral("134567890123");
    r.operatorCode = QStringLiteral("1001");
    return r;
}

// Each test reaches the database through DbTest's db(), exec(), rows() and scalar().
class OutsideRequestsTest : public DbTest {};

TEST_F(OutsideRequestsTest, ARequestIsReadBackAsItWasSent)
{
    Request r = payment();
    r.tickets = {5};
    const qint64 id = OutsideRequests::record(db(), r, kAt);
    const Entry e = OutsideRequests::read(db(), id);
    EXPECT_EQ(e.id, id);
    EXPECT_EQ(e.state, State::Sent);
    EXPECT_EQ(e.sentAt, kAt);
    EXPECT_EQ(e.request.party, Party::QrPayment);
    EXPECT_EQ(e.request.office, "01");
    EXPECT_EQ(e.request.registrationId, 7);
    // payment() never sets periodId, so the request reads back with zero.
    EXPECT_EQ(e.request.periodId, 0);
    EXPECT_EQ(e.request.payer, "陈明");
    EXPECT_EQ(e.request.months, QList<qint64>({31, 32}));
    EXPECT_EQ(e.request.tickets, QList<qint64>({5}));
    EXPECT_EQ(e.request.amount, *Decimal::parse(QStringLiteral("150.10")));
    EXPECT_EQ(e.request.code, "134567890123");
    EXPECT_EQ(e.request.operatorCode, "1001");
    // Party and state are stored as Chinese text rather than as enum numbers, and CW_ID is still
    // null on a request that has only been recorded.
    EXPECT_EQ(rows("SELECT 对方, 状态, 发送时间, CW_ID FROM 外部请求日志"),
              QStringList({"扫码支付|已发送|2024-06-15 10:01:02|<null>"}));
    // The id after the last one was never recorded, and reading it gives an Entry whose id is 0
    // rather than failing.
    EXPECT_EQ(OutsideRequests::read(db(), id + 1).id, 0);
}

TEST_F(OutsideRequestsTest, TheRowIsCommittedBeforeTheRequestLeavesAndNeverInsideAnotherTransaction)
{
    {
        // record refuses to run inside a caller's open transaction and throws AppError, because a
        // row written there could be rolled back after the request had gone out.
        Sql::Transaction outer(db());
        EXPECT_THROW(OutsideRequests::record(db(), payment(), kAt), AppError);
    }
    // The outer transaction ended without a commit, and no row exists, so the throw happened
    // before anything was written.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 0);

    // With no transaction open, record commits its row by itself.
    const qint64 id = OutsideRequests::record(db(), payment(), kAt);
    {
        // What follows the request and fails takes nothing of the row.
        Sql::Transaction later(db());
        // The Transaction is destroyed without a commit, so this delete is rolled back; the row
        // survives only because record had already committed it.
        exec("DELETE FROM 外部请求日志");
    }
    EXPECT_EQ(OutsideRequests::read(db(), id).state, State::Sent);
}

// end works as a compare-and-set on the state. It writes only when the row is still in the state
// the caller saw, and it returns whether it wrote.
TEST_F(OutsideRequestsTest, AnEndIsWrittenOnlyFromTheStateSeen)
{
    // now is forced straight into the row, seen is what the caller passes as the state it expects,
    // to is the end asked for, and ends is end's expected return value.
    struct Case {
        State now;  // the row's state
        State seen; // what the caller saw
        State to;
        bool ends;
    };
    // The table shows that an end is accepted only from Sent or Unknown, only when the row still
    // holds the state that was seen, and never back to Sent. For example, a row already Done
    // refuses a late Done even when the caller saw Sent.
    const Case cases[] = {
        {State::Sent, State::Sent, State::Done, true},
        {State::Sent, State::Sent, State::Refused, true},
        {State::Sent, State::Sent, State::Unknown, true},
        {State::Unknown, State::Unknown, State::Done, true},
        {State::Unknown, State::Unknown, State::Refused, true},
        // A second answer, or a late one after the operator's finding.
        {State::Done, State::Sent, State::Done, false},
        {State::Done, State::Unknown, State::Done, false},
        {State::Refused, State::Unknown, State::Done, false},
        {State::Unknown, State::Sent, State::Done, false},
        // Nothing goes back to sent.
        {State::Unknown, State::Unknown, State::Sent, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh row, so one case's end cannot change another case's starting
        // state.
        const qint64 id = OutsideRequests::record(db(), payment(), kAt);
        // Setting the state by SQL bypasses end. Putting 'before' into the outcome lets a refused
        // end be seen to leave the outcome untouched.
        exec("UPDATE 外部请求日志 SET 状态 = ?, 结果 = 'before' WHERE ID = ?", {OutsideRequests::stateText(c.now), id});
        const Entry before = OutsideRequests::read(db(), id);
        // The end is stamped 60 seconds after sending, so endedAt cannot be confused with sentAt.
        const QDateTime later = kAt.addSecs(60);
        // The states are printed as numbers so that a failing case can be identified.
        EXPECT_EQ(OutsideRequests::end(db(), id, c.seen, c.to, QStringLiteral("交易单号 4200"), "1002", later), c.ends)
            << int(c.now) << "/" << int(c.seen) << "→" << int(c.to);
        const Entry after = OutsideRequests::read(db(), id);
        if (c.ends) {
            EXPECT_EQ(after.state, c.to);
            EXPECT_EQ(after.outcome, "交易单号 4200");
            EXPECT_EQ(after.endedBy, "1002");
            EXPECT_EQ(after.endedAt, later);
        } else {
            EXPECT_EQ(after.state, before.state);
            EXPECT_EQ(after.outcome, before.outcome);
            EXPECT_EQ(after.endedAt, before.endedAt);
        }
    }
}

TEST_F(OutsideRequestsTest, AnEndJoinsTheTransactionThatRecordsWhatThePartyDid)
{
    const qint64 id = OutsideRequests::record(db(), payment(), kAt);
    {
        // The transaction is destroyed without a commit, so an end written inside it is rolled
        // back along with everything else in it.
        Sql::Transaction tx(db());
        ASSERT_TRUE(OutsideRequests::end(db(), id, State::Sent, State::Done, QStringLiteral("x"), "1001", kAt));
        // The recording of the payment fails: the end goes with it.
    }
    EXPECT_EQ(OutsideRequests::read(db(), id).state, State::Sent);
}

// pending lists the office's Unknown requests whatever their age, plus its Sent requests sent
// before the given cutoff. Done, Refused and other offices' requests are left out.
TEST_F(OutsideRequestsTest, PendingAreTheOfficesUnknownAndTheSentWhoseWaitIsOver)
{
    const qint64 unknown = OutsideRequests::record(db(), payment(), kAt);
    // An end may carry an empty outcome.
    ASSERT_TRUE(OutsideRequests::end(db(), unknown, State::Sent, State::Unknown, {}, "1001", kAt));
    // Sent at kAt+10, which is before the cutoff of kAt+60, so this request counts as pending;
    // inFlight, sent at kAt+100, does not.
    const qint64 leftSent = OutsideRequests::record(db(), payment(), kAt.addSecs(10));
    const qint64 inFlight = OutsideRequests::record(db(), payment(), kAt.addSecs(100));
    const qint64 done = OutsideRequests::record(db(), payment(), kAt);
    ASSERT_TRUE(OutsideRequests::end(db(), done, State::Sent, State::Done, {}, "1001", kAt));
    const qint64 refused = OutsideRequests::record(db(), payment(), kAt);
    ASSERT_TRUE(OutsideRequests::end(db(), refused, State::Sent, State::Refused, {}, "1001", kAt));
    const qint64 elsewhere = OutsideRequests::record(db(), payment(QStringLiteral("02")), kAt);
    ASSERT_TRUE(OutsideRequests::end(db(), elsewhere, State::Sent, State::Unknown, {}, "1001", kAt));

    QList<qint64> ids;
    // The office is passed with a trailing space and still matches rows filed under "01".
    for (const Entry& e : OutsideRequests::pending(db(), QStringLiteral("01 "), kAt.addSecs(60)))
        ids << e.id;
    // Results come back in recording order.
    EXPECT_EQ(ids, QList<qint64>({unknown, leftSent}));
    // inFlight exists only so that it can be shown to be absent.
    Q_UNUSED(inFlight);
}

// A dialog lists only its own party's pending requests.
TEST_F(OutsideRequestsTest, PendingOfTheNamedPartiesOnly)
{
    // Each request is moved to Unknown so that it is pending whatever cutoff is used; the calls
    // below use kAt itself.
    const auto ofParty = [&](Party p) {
        Request r = payment();
        r.party = p;
        const qint64 id = OutsideRequests::record(db(), r, kAt);
        EXPECT_TRUE(OutsideRequests::end(db(), id, State::Sent, State::Unknown, {}, "1001", kAt));
        return id;
    };
    const qint64 scan = ofParty(Party::QrPayment);
    const qint64 vat = ofParty(Party::VatFile);
    const qint64 print = ofParty(Party::TaxPrint);
    const qint64 refund = ofParty(Party::TaxRefund);
    // pending's last argument narrows the list to the named parties.
    const auto idsOf = [&](const QList<Party>& parties) {
        QList<qint64> ids;
        for (const Entry& e : OutsideRequests::pending(db(), QStringLiteral("01"), kAt, parties))
            ids << e.id;
        return ids;
    };
    // An empty party list applies no filter.
    EXPECT_EQ(idsOf({}), QList<qint64>({scan, vat, print, refund}));
    EXPECT_EQ(idsOf({Party::VatFile}), QList<qint64>({vat}));
    EXPECT_EQ(idsOf({Party::TaxPrint, Party::TaxRefund}), QList<qint64>({print, refund}));
    // A party with no requests gives an empty list, not every party's requests.
    EXPECT_EQ(idsOf({Party::EInvoice}), QList<qint64>());
}

TEST_F(OutsideRequestsTest, IdsTravelAsACommaList)
{
    // Ids are joined by commas with no spaces, and no ids give an empty string.
    EXPECT_EQ(OutsideRequests::idsText({1, 22, 333}), "1,22,333");
    EXPECT_EQ(OutsideRequests::idsText({}), "");
    // Spaces around an id are tolerated, while empty pieces and pieces that are not numbers are
    // skipped.
    EXPECT_EQ(OutsideRequests::idsOf("1, 22,,x,333"), QList<qint64>({1, 22, 333}));
}

} // namespace

namespace {

// end's optional last argument marks a Done request as not yet applied to the ledger.
// settleUnapplied then clears that mark exactly once.
TEST_F(OutsideRequestsTest, ADoneRequestLeftUnappliedIsListedUntilAppliedOrRefunded)
{
    const qint64 applied = OutsideRequests::record(db(), payment(), kAt);
    ASSERT_TRUE(OutsideRequests::end(db(), applied, State::Sent, State::Done, QStringLiteral("交易单号 1"), "1001", kAt));
    const qint64 left = OutsideRequests::record(db(), payment(), kAt);
    // This request's outcome is still its own text; only the trailing true sets it apart from the
    // one above.
    ASSERT_TRUE(OutsideRequests::end(db(), left, State::Sent, State::Done, QStringLiteral("交易单号 2；未入账"), "1001",
                                     kAt, true));
    // Only a payment the party made is unapplied.
    const qint64 refused = OutsideRequests::record(db(), payment(), kAt);
    // The unapplied flag is ignored on a Refused end.
    ASSERT_TRUE(OutsideRequests::end(db(), refused, State::Sent, State::Refused, {}, "1001", kAt, true));
    EXPECT_FALSE(OutsideRequests::read(db(), refused).unapplied);

    // unapplied lists only the given office's Done requests that carry the flag.
    const QList<Entry> listed = OutsideRequests::unapplied(db(), QStringLiteral("01"));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].id, left);
    EXPECT_TRUE(listed[0].unapplied);

    // settleUnapplied refuses a request that was never flagged.
    EXPECT_FALSE(OutsideRequests::settleUnapplied(db(), applied, QStringLiteral("x"), "1002", kAt));
    EXPECT_TRUE(OutsideRequests::settleUnapplied(db(), left, QStringLiteral("已退款"), "1002", kAt));
    // A second settle is refused, so the outcome written by the first one stays.
    EXPECT_FALSE(OutsideRequests::settleUnapplied(db(), left, QStringLiteral("again"), "1002", kAt));
    EXPECT_EQ(OutsideRequests::read(db(), left).outcome, "已退款");
    EXPECT_TRUE(OutsideRequests::unapplied(db(), QStringLiteral("01")).isEmpty());
}

} // namespace
