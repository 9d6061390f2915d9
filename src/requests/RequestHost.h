#pragma once
// The one host of an outside request's life, for every party (the QR
// payment, the e-invoice, the VAT file, the tax print and the tax refund).
//
// A party is one adaptor (Adaptor below): what it asks for (its months,
// tickets, amount and code), what "the same request" is, how it carries the
// request to the party and hands back what comes (a Back), how a reply
// reads, and how a made answer is kept and applied. Nothing else of the
// life is the adaptor's, nor the screen's. The host, once for all of them:
// - records the request and holds its months and tickets before anything
//   leaves (refused: nothing is sent);
// - finds an earlier request that is this one asked again, left without an
//   outcome, to be settled first (earlier()): asks the operator its
//   adaptor's question, records the finding on it with the numbers it was
//   sent for (found()) and, found not made, runs again;
// - carries again, under its own row, a request its window's run left
//   unknown (again());
// - waits for the reply with the window painting, the wait's end by the
//   database's clock written on the row and renewed while the request is
//   carried and waited for (a window-driven send's boxes, however long);
// - asks before any window closes or the program quits while a request is
//   carried or waited for (its own window, the windows under a modal one,
//   the main window, the 退出 menu): no screen guards its close for it;
// - writes the party's reply on the request's row, once, and what a made
//   reply named even when that write fails;
// - leaves the request unknown, worded so, when the wait goes without a
//   reply (a deadline, a close, a quit);
// - writes every late answer on its row while the program runs, and tells
//   the window that asked (one way for every party), or keeps it for that
//   window while it is still saying the outcome of the wait (HoldLate);
// - hears the late results a party leaves where it answers (its registered
//   hearing) for each window that runs it, as the window opens and on its
//   own timer while it is shown (attend()), and hands a located reply to
//   the window holding that payment.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Errors.h"
#include "requests/RequestDriver.h"

class QObject;
class QWidget;

namespace OutsideRequests {

// ---- The parties ----

// What the journal and the operator call a party.
struct PartyTexts {
    QString text;          // stored in 对方; names the request in questions
    QString settledIn;     // the screen where an outcome of it is recorded
    QString madeSettledIn; // where one made and left unapplied is settled; empty: settledIn
};
// A party beyond those built in, known from now on to partyText, partyOf,
// settledIn and parties(). Registered through Registration<A> below.
Party registerParty(const PartyTexts& texts);

// ---- What the operator is asked of a request ----

// What the operator may find of a request in the party's own records, or
// how one made and left unapplied was settled.
enum class Finding {
    Made,        // it was made: recorded with the numbers it was sent for, or those read
    NotMade,     // it was not
    Applied,     // made and unapplied: applied to its months now
    Refunded,    // made and unapplied: the money given back
    Voided,      // made and unapplied: the invoice voided
    RedLettered, // made and unapplied: the invoice red-lettered
};
// A number the operator reads from the party's records for a finding.
struct ReadNumber {
    enum Field { Order, MerchantOrder, PaidAt, InvoiceCode, InvoiceNumber, Book, Number };
    Field field = Order;
    QString prompt;  // what the input box asks
    int length = 0;  // characters its field shows whole; 0: as wide as the box
};
// One finding offered, as the operator reads it, with the numbers it reads
// (none: the numbers the request was sent for, or those on its row).
struct Offer {
    Finding finding = Finding::NotMade;
    QString text;
    QList<ReadNumber> reads;
};
// The question on a request and its findings, the party's own words.
struct Question {
    QString text;
    QList<Offer> offers;
    // The text names what each button does itself: nothing is added to it.
    bool buttonsNamed = false;
};
// A request as the operator reads it in a question: "付款人 X，金额 Y，发送于
// Z", with the numbers the party gave (or why one made is unapplied).
QString describe(const Entry& e);

// ---- What a carrier hands back ----

// What came back from the party for a request: its reply's bytes (the
// service's answer, the program's result file, the operator's word on what
// the printer did), or nothing, with why the carrying failed.
struct Delivery {
    bool came = false;
    QByteArray bytes;
    QString note; // why nothing came: for the row's outcome
    // The charset a text reply declares, as its bytes came in it (empty:
    // UTF-8); which text they are is the party's to read.
    QByteArray charset = {};
};

class Reception;

// Where a carrier hands over what the party gave back: during the request's
// wait, or after it while the program runs (a late answer, written on the
// request's row). Copied freely; a carrier keeps one as long as it may still
// hear from the party.
class Back {
public:
    Back() = default;
    void operator()(const Delivery& d) const;
    // The journal's ID of the request it answers.
    qint64 requestId() const;
    // The run that carried the request is over (or none carried it): what
    // is handed over now is a late answer.
    bool late() const;

private:
    friend class Host;
    explicit Back(std::shared_ptr<Reception> r) : r_(std::move(r)) {}
    std::shared_ptr<Reception> r_;
};

// What carrying the request did.
struct Sending {
    // False: nothing reached the party (the interface file not written, the
    // program's window not found); the request is not made, with why.
    bool sent = true;
    QString why;
    // The carrier waited for the reply itself (an HTTP post): the host does
    // not wait again.
    bool waited = false;
    // Not sent: the carrier's own error, told to its window (Asked::error
    // of sending); empty: why says it all.
    QString error{};
};

// One party: everything that is that party's own, and nothing else.
class Adaptor {
public:
    virtual ~Adaptor() = default;
    virtual Party party() const = 0;
    // What is asked: office, registration, payer, months, tickets, amount,
    // code and operator. The host sets the wait.
    virtual Request request() const = 0;
    // The road's dry run of the months (its ledger transitions), run in the
    // recording's write transaction and taken back; none: the journal's own.
    virtual Check check() const { return {}; }
    // An earlier request of this party (by the same office, without an
    // outcome) that is this one asked again.
    virtual bool same(const Entry& earlier) const = 0;
    // What `earlier` was sent for, as a finding that it was made records it
    // (the print's book and number): never what the screen shows now.
    virtual Made sentFor(const Entry& earlier) const { return earlier.made; }
    // The reply the operator's finding `said` on `earlier` records (found()):
    // by default what was said and, made, the numbers it was sent for
    // (sentFor()). A party may say more of a made one: that its desk records
    // it next (Reply::recording), or that it can go to nothing now
    // (Reply::unapplied, its outcome saying why).
    virtual Reply finding(const Entry& earlier, Said said, const QString& outcome) const;
    // How long the host waits for the reply once the request is carried (ms),
    // and what the wait says meanwhile.
    virtual int waitMs() const = 0;
    virtual QString waitText() const = 0;
    // What the row says of a request left without a reply: its window
    // closed (or the program quitting), or its wait over. Host::leftText by
    // default.
    virtual QString leftText(bool windowClosed) const;
    // What the question asked before its window closes (or the program
    // quits) while it is carried says becomes of it, after "其结果记为未知：":
    // by default that a late answer is still recorded while the program
    // runs (Exchange::LateStillRecorded); a party that never answers by
    // itself says only where to look.
    virtual QString whenLeft() const;
    // Carries the request to the party; whatever comes back, now or later,
    // goes to `back`.
    virtual Sending send(const Back& back) = 0;
    // How a delivery reads: made (with its numbers), not made, or nothing
    // sure.
    virtual Reply read(const Delivery& d) = 0;
    // How a made answer is kept and applied (for the request row.id).
    virtual Apply apply() = 0;
    // The program's connection replaced since the request was sent (注销
    // and a new login): what the adaptor reads and writes from now on, a
    // late answer read and applied, goes through `now`.
    virtual void reconnect(const QSqlDatabase& now) { Q_UNUSED(now); }
    // What the party has for this request now, after its run (a result it
    // left where it answers, its watch gone with the program that sent it,
    // or not yet looked at again), handed to `back` once; nothing while
    // there is none. Asked by Host::hear.
    virtual void hear(const Back&) {}
    // A reply whose numbers the road's window matches in its own books
    // before it is recorded (a printed number located in its ticket book):
    // the host writes nothing of it, leaves the request's row as it stands
    // and hands the reply over (Asked::toMatch, Late::toMatch), for the road
    // to record as the operator matches it. A late one is matched only while
    // the window that asked is there; else it is written as read.
    virtual bool matchedFirst(const Reply&) const { return false; }
    // A reply handed to its window to match (Matched) left without being
    // matched (cancelled, or its window gone): what its row says, left
    // unknown. The adaptor may let go what it kept for it meanwhile.
    virtual QString unmatched(const Entry& row, const Reply& r);
    // How long a row being matched stays in flight at this desk without its
    // wait renewed (seconds): the longest another desk waits for it should
    // this program end.
    virtual int matchSeconds() const { return 120; }
    // What the operator is asked of a request of this party from its own
    // records (an earlier one left without an outcome, or one made and left
    // unapplied), and the findings offered. By default: made or not made,
    // and settled as voided once made.
    virtual Question question(const Entry& e) const;
    // What the operator is asked of an earlier request without an outcome
    // before this one is sent again (Host::run): by default question().
    virtual Question earlierQuestion(const Entry& e) const { return question(e); }
    // An earlier request found made before this one is sent again is matched
    // by the window in its own books (a print located, a red letter chosen)
    // before anything is written: the host hands it over (Asked::End::Found,
    // toMatch) in place of writing the finding.
    virtual bool foundMatchedFirst() const { return false; }
    // What the operator is told of an earlier request settled at another
    // desk (`now` as it stands) between its question and its finding:
    // nothing of the finding is written.
    virtual QString settledElsewhereText(const Entry& now) const;
    // What the row says of the operator's finding `f` on `e` (numbers: those
    // found, or those on the row): by default "核对：" and what was made, or
    // that nothing was.
    virtual QString findingOutcome(const Entry& e, Finding f, const Made& numbers) const;
    // What the operator is told once the host wrote the finding that a
    // request was made (`row` as it stands after it, `numbers` those
    // found): by default "已登记：" and what the row says.
    virtual QString foundMadeText(const Entry& row, const Made& numbers) const;
    // How a finding that settles a request made and left unapplied is
    // applied to the books (Applied: its months stamped; Voided: its number
    // voided in its book), in the host's write transaction before the row is
    // settled (Host::settle): a refusal, in the operator's words, takes it
    // all back. read: the numbers the operator read in the party's records
    // for it (the offer's reads: a red letter's negative book and number).
    // By default nothing is applied: the row alone is settled, and Applied
    // is refused (nothing would stamp its months).
    virtual std::optional<QString> applyFinding(const QSqlDatabase& db, const Entry& e, Finding f, const QString& by,
                                                const QDateTime& at, const Made& read);
    // What the row settled by `f` says: what was made, then how it was
    // settled ("；已作废").
    virtual QString settledOutcome(const Entry& e, Finding f) const;
};

// A party's adaptor with its texts, registered once: the compiler checks
// that it is an adaptor, names its texts (a static `texts()`) and stands
// for a row of its party alone (a static `ofRow(db, row)`: the book of open
// requests asks its question and writes its findings through it), and the
// party it gives is the one its requests are recorded under.
template <class A>
concept PartyAdaptor = std::derived_from<A, Adaptor> && requires(const QSqlDatabase& db, const Entry& e) {
    { A::texts() } -> std::convertible_to<PartyTexts>;
    { A::ofRow(db, e) } -> std::convertible_to<std::shared_ptr<Adaptor>>;
};
// A party's adaptor for a request's row alone: nothing to send, nothing
// "the same"; a party's own says its question and applies its findings.
class RowAdaptor : public Adaptor {
public:
    explicit RowAdaptor(const Entry& e) : e_(e) {}
    Party party() const override { return e_.request.party; }
    Request request() const override { return e_.request; }
    bool same(const Entry&) const override { return false; }
    int waitMs() const override { return 0; }
    QString waitText() const override { return {}; }
    Sending send(const Back&) override { return {false, {}, false}; }
    Reply read(const Delivery& d) override { return {Said::Nothing, d.note}; }
    Apply apply() override { return {}; }

protected:
    const Entry& row() const { return e_; }

private:
    Entry e_;
};

// The adaptor of a party for a request's row alone (no window, nothing to
// send): its question on the row and how a finding on it is applied, for
// the book of open requests. Registered with its party (Registration).
using OfRow = std::function<std::shared_ptr<Adaptor>(const QSqlDatabase& db, const Entry& e)>;
void registerOfRow(Party p, OfRow ofRow);
// The adaptor registered for the row's party. A party registered without
// one (registerParty alone) is asked the default question, and a finding
// that it was made is kept unapplied: nothing of it applies it.
std::shared_ptr<Adaptor> adaptorOfRow(const QSqlDatabase& db, const Entry& e);

// ---- A party's late results, heard for the windows that run it ----

// For each of an office's requests to a party without an outcome (or found
// not made), the adaptor that reads the late result the party has for it
// now (none: nothing for it now).
using RowHearing = std::function<std::shared_ptr<Adaptor>(const Entry& row)>;
// How a party hears its late results for a window that runs it: one look
// where the party answers, made once per hearing, and what it found for
// each request (RowHearing; none: nothing to hear now), from what the
// window hands over as it stands (the party's own hand-off: its payment,
// named or not, where its party answers, and whether the window may match
// a located reply to that payment now). A hand-off of another kind hears
// nothing. Registered with its party (Registration: a static `hearing` of
// the adaptor, taking its `HandOff`).
using Hearing = std::function<RowHearing(const QSqlDatabase& db, const std::any& handOff)>;
void registerHearing(Party p, Hearing h);

template <class A>
concept HearsLate = requires(const QSqlDatabase& db, const typename A::HandOff& handOff) {
    { A::hearing(db, handOff) } -> std::convertible_to<RowHearing>;
};

template <PartyAdaptor A>
struct Registration {
    static Party party()
    {
        static const Party p = [] {
            const Party registered = registerParty(A::texts());
            registerOfRow(registered, [](const QSqlDatabase& db, const Entry& e) -> std::shared_ptr<Adaptor> {
                return A::ofRow(db, e);
            });
            if constexpr (HearsLate<A>)
                registerHearing(registered, [](const QSqlDatabase& db, const std::any& handOff) -> RowHearing {
                    const auto* given = std::any_cast<typename A::HandOff>(&handOff);
                    return given ? A::hearing(db, *given) : RowHearing{};
                });
            return registered;
        }();
        return p;
    }
};

// ---- A reply the window matches ----

class Matching;

// A reply the window that asked matches in its own books before it is
// recorded (a printed number located in its ticket book, a red letter
// confirmed), or an earlier request the operator found made and locates so
// (Host::match): the host's, from the moment it is handed to the window
// until the window confirms it or leaves it. Meanwhile its row is in flight
// at this desk (sent, by this program, its wait renewed while its window is
// there), so no other desk takes it for left; should this program end, its
// wait is over within Adaptor::matchSeconds(). Its window going (closed,
// hidden by its own code, or destroyed) without a word, it is left unknown
// as its adaptor says (Adaptor::unmatched). The handle lives with its
// window, whatever becomes of the copies the window was given; one without
// a window is left as its last copy goes. Copies share one handle.
class Matched {
public:
    Matched() = default;
    // A handle taken: false when there is none (the row moved meanwhile,
    // settled or taken at another desk).
    explicit operator bool() const { return m() != nullptr; }
    qint64 id() const;
    // The party's reply, or the operator's finding in its records.
    From from() const;
    // What is matched (the printed number read); empty for a finding.
    const Reply& reply() const;
    // Not left: to be confirmed (again, when what the window recorded with
    // it was taken back), or left.
    bool open() const;
    // Matched: `r` written on the row as the party's reply or the operator's
    // finding (from()), joining the caller's transaction, so that what the
    // window records with it stands or falls with it (taken back, the row
    // stays in flight and is left as the window goes). Throws AppError.
    Answered confirm(const Reply& r, const Apply& a = {}) const;
    // Not matched, with the window's word: the row unknown with `outcome`
    // (none: as the adaptor says). Throws AppError.
    void leaveUnknown(const QString& outcome = {}) const;

private:
    friend class Host;
    Matching* m() const;
    QPointer<QObject> withWindow_;   // a Matching, child of its window
    std::shared_ptr<Matching> alone_; // none: no window
};

// ---- A request's run ----

struct Asked {
    enum class End {
        Refused,  // not recorded, nothing sent: the months are taken or held, or it is not its adaptor's party
        NotSent,  // recorded, and nothing reached the party: not made
        Answered, // the party's reply is written (made, not made or nothing sure)
        Unknown,  // no reply in the wait: the request is unknown
        Left,     // its window closed or the program is quitting: unknown
        // An earlier request that is this one asked again (Adaptor::same)
        // had no outcome, and the operator found it made in the party's
        // records: written on its row (Asked::answered, the finding in
        // Asked::reply), or handed to the window to match (toMatch, matched;
        // Adaptor::foundMatchedFirst). Not recorded, nothing sent.
        Found,
        // An earlier request that is this one asked again had no outcome and
        // stays as it is: the operator put its question off, or another desk
        // settled or took it meanwhile (the operator told). Not recorded,
        // nothing sent.
        PutOff,
    };
    End end = End::Refused;
    qint64 id = 0;
    std::optional<NotSent> refused; // Refused
    std::optional<Entry> earlier;   // Found, PutOff: the earlier request's row as the operator was shown it
    QString why;                    // NotSent: why nothing was sent
    QString sendError;              // NotSent: the carrier's own error (Sending::error)
    Reply reply;                    // Answered: the reply as read
    // Answered: something came from the party, though it may say nothing
    // sure (a note in place of its result); false: its wait ended with
    // nothing.
    bool came = false;
    Answered answered;              // Answered: as written
    // Answered, and nothing written: the reply is the road's to match and
    // record (Adaptor::matchedFirst); the row stands as it was.
    bool toMatch = false;
    Matched matched; // toMatch: the handle the window matches it through
    // Answered, and the reply could not be written (its numbers kept on the
    // row, listed): the error.
    std::optional<AppError> error;
    // Windows whose close was put off while a modal owner waited (the owner
    // itself, the windows under it): to close once it is done
    // (Exchange::closeWindows).
    QList<QPointer<QWidget>> putOff;
};

// A late answer: what the party said after the run ended, as written on
// the request's row.
struct Late {
    qint64 id = 0;
    Party party = Party::QrPayment;
    Reply reply;
    Answered answered;
    bool toMatch = false;         // not written: the window's to match (Adaptor::matchedFirst)
    Matched matched;              // toMatch: the handle the window matches it through
    std::optional<AppError> error; // the reply could not be written
    Entry was;                     // the request's row as the answer found it (id 0: it could not be read)
};
using LateTold = std::function<void(const Late& late)>;

// A late answer heard for a window that runs its party, with its request's
// row as the answer found it: heard by the party's hearing, or by the
// carrier of one of the window's own runs (a run with no LateTold of its
// own, of a party the window attends, tells its late answers so).
struct Heard {
    Entry row;
    Late late;
};
// A window that runs a party's requests for an office, as the host hears
// that party's late results for it (Host::attend): each read as the window
// stands when it is heard.
struct Hearer {
    std::function<QSqlDatabase()> connection;
    std::function<QString()> office; // empty: nothing is heard
    // What the window hands its party over as it stands (Hearing's
    // `handOff`): none, nothing is heard.
    std::function<std::any()> handOff;
    // What one hearing wrote, told once all is written: a reply to the
    // window's payment handed to it to match (Late::toMatch), the others
    // as written.
    std::function<void(const QList<Heard>&)> heard;
};

// Why a made finding that names no number is kept unapplied.
inline const QString FoundWithoutNumbers = QStringLiteral("未登记对方的单号或票号，无法入账");

// The numbers a made finding on `e` records: those it was sent for
// (Adaptor::sentFor), each number the operator read in the party's records
// (read) in its place. What the row says of the finding names these.
Made foundNumbers(const Adaptor& a, const Entry& e, const Made& read);

class Host {
public:
    // The earlier request of `a` left without an outcome that is this one
    // asked again (oldest first): to be settled before this one is sent.
    static std::optional<Entry> earlier(const QSqlDatabase& db, const Adaptor& a);
    // The operator's finding on the earlier request `e`, from the party's own
    // records: made records the numbers it was sent for (Adaptor::sentFor),
    // applied as a reply of the party would be; not made frees what it held.
    // read: the numbers the operator read there, those the row lacks (a
    // payment's order numbers, its paying time): recorded with those it was
    // sent for (foundNumbers). One read that differs from a number on the
    // row names another answer, kept apart as a second answer is.
    // A made finding that nothing applies (the adaptor applies nothing, and
    // neither its desk records it next nor it is kept unapplied already), or
    // that names no number at all (nothing to stamp its months with), is
    // kept unapplied, holding what it held until it is settled.
    // Written only on the row as the operator was shown it (`e`, open): one
    // taken since by a desk (carried again, matched) or answered is left as
    // it stands, holding what it holds, and Answered::taken says where it is
    // handled now, for the caller to tell once its transaction is over. Made
    // on a row found or answered not made since, it is kept on that row,
    // done and unapplied, what it says naming the disagreement (Answer::shown).
    // Made naming numbers its party never makes so (Apply::refuseFound), it
    // is refused in the party's words (Answered::taken), nothing written.
    // Signed by `by`, the operator who gave the finding.
    static Answered found(const QSqlDatabase& db, Adaptor& a, const Entry& e, Said said, const QString& outcome,
                          const QString& by, const QDateTime& at, const Made& read = {});
    // The operator's finding `f` (Applied, Refunded, Voided, RedLettered)
    // on `e`, made and left unapplied (or left recording): applied by the
    // adaptor (Adaptor::applyFinding) and the row settled so, in one
    // transaction. The refusal, in the operator's words, and nothing
    // written; empty text and false when the row was settled meanwhile.
    struct Settled {
        bool settled = false;
        QString refused;
    };
    static Settled settle(const QSqlDatabase& db, Adaptor& a, const Entry& e, Finding f, const QString& by,
                          const QDateTime& at, const Made& read = {});

    // Records and holds the request, carries it, waits for the reply and
    // writes it. First, each earlier request that is this one asked again and
    // has no outcome yet (earlier()) is settled: the operator asked its
    // adaptor's question (Adaptor::earlierQuestion, in message boxes, no
    // transaction open), the finding written (found(): on the row as it was
    // shown), and, found not made, the run goes on; found made (or to be
    // matched first), put off, or settled or taken at another desk (the
    // operator told), nothing is recorded or sent (Asked::End::Found,
    // PutOff). owner: the window that asks (its close, the windows under
    // it when it is a modal dialog, and the program's end ask first while it
    // runs); told: a late answer, written, told to the window that asked
    // while it is there (queued on it); none, and the window attends the
    // party (attend()), it is told to the window's hearer as a hearing's is
    // (Hearer::heard). The adaptor lives as long as its request may still be
    // answered.
    static Asked run(const QSqlDatabase& db, QWidget* owner, const std::shared_ptr<Adaptor>& a, const LateTold& told = {});
    // run() again under request `id`, which a run of this window left
    // unknown and `a` asks again (Adaptor::same): nothing is recorded or held
    // anew, whatever comes is written on that row (Asked::id), and with
    // nothing it stays unknown. A row no longer unknown (settled meanwhile)
    // is not gone on under: run() records a request of its own.
    static Asked again(const QSqlDatabase& db, QWidget* owner, const std::shared_ptr<Adaptor>& a, qint64 id,
                       const LateTold& told = {});

    // The row's outcome of a request left without a reply.
    static QString leftText(bool windowClosed);

    // The late answers of the office's requests to `party` that no run of
    // this program waits for: each row open now, or found not made, is
    // heard (Adaptor::hear) by this program's carrier still listening for
    // it after its run (its listening ends), or else by the adaptor
    // `hearing` gives for it (none: nothing to hear for it now); it is read
    // by the carrier's own adaptor while the window that asked is there,
    // else by the one `hearing` gives.
    // Each is a late answer to its row as any other, read once by its
    // adaptor: written as read, or matched by the window that listens
    // (`owner`, or the run's) while it is there; told to `told` once all
    // are written. Throws AppError.
    static void hear(const QSqlDatabase& db, QWidget* owner, const QString& office, Party party,
                     const std::function<std::shared_ptr<Adaptor>(const Entry&)>& hearing, const LateTold& told);

    // The window runs `party`'s requests: its late results are heard for it
    // through the party's registered hearing (none registered: nothing is
    // heard) as it opens, now, and then every hearEveryMs while it is
    // shown, until it goes; each written through hear(), its hearer told.
    // One hearing at a time. Throws AppError (this first hearing's).
    static void attend(QWidget* window, Party party, Hearer hearer);
    static constexpr int hearEveryMs = 1500;
    // Heard again now for an attended window (before it sends anew, or as
    // the party's folder changed during a wait); nothing for another.
    // quiet: a failure is let go (the next hearing tries again), else
    // thrown as AppError.
    static void hearFor(QWidget* window, bool quiet = false);

    // The earlier request `e` of `a`'s party, open, that the operator (from)
    // or the party's late reply (r) says was made, matched by `owner` before
    // it is recorded: its handle, its row in flight at this desk meanwhile.
    // No handle when the row moved since it was read. Throws AppError.
    static Matched match(const QSqlDatabase& db, QWidget* owner, const std::shared_ptr<Adaptor>& a, const Entry& e,
                         From from, const Reply& r = {});

private:
    // How a run of `window` with no LateTold of its own tells its late
    // answers: to the window's hearer of `party`, when it attends it (none
    // otherwise).
    static LateTold hearerOf(QWidget* window, Party party);
};

// The program's database connection of the moment: 注销 closes and removes
// the connection a run went through, and a new login opens another. A late
// answer (and the handle of a reply being matched) writes through the
// connection its run went through while that is open, else through this
// one, asked when it writes: never a connection held from the run.
// Installed once as the program starts (none: the run's alone).
void setConnectionNow(std::function<QSqlDatabase()> now);
// The connection named `name` while it is open, else the program's of the
// moment.
QSqlDatabase connectionNow(const QString& name);
// Where a late answer that could not be written is said when the window
// that asked is gone (its numbers kept on its row where they could be, and
// listed): installed once as the program starts. Gives back the one it
// replaces.
LateTold setUnheard(LateTold say);
// What the operator is told of a late answer that could not be written,
// with the numbers the party gave.
QString unwrittenText(const Late& late);
// The late answers written in db's database while the window that asked
// was gone (nothing said of them then), of the office's requests whose
// outcome is recorded in `screen` (settledIn()): each given once, oldest
// first, for that screen to tell as it opens.
QList<Late> takeToldNowhere(const QSqlDatabase& db, const QString& office, const QString& screen);

// While it lives, late answers to request `id` are kept instead of told:
// the window is still saying the outcome of that request's wait (its boxes
// open). take() gives the first one kept, to be said in place of that
// outcome; those not taken are told in the order they came as it goes.
class HoldLate {
public:
    explicit HoldLate(qint64 id);
    ~HoldLate();
    HoldLate(const HoldLate&) = delete;
    HoldLate& operator=(const HoldLate&) = delete;
    std::optional<Late> take();

private:
    qint64 id_;
};

} // namespace OutsideRequests
