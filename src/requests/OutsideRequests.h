#pragma once
// The journal of outside requests (外部请求日志): every request that moves
// money or issues an invoice at an outside party is written here before it
// leaves, holds the months and tickets it is for until it ends, and its end
// is written against the same row. This file alone writes the journal's rows
// and holds; the driver (RequestDriver.h) runs a request's life over them,
// the roads' stores call the driver, and the dialogs say what to send and
// show what came of it.
//
// A request's life is a table (transitions()): its state and what happens
// to it give its next state. A "made" answer (paid, issued, printed) is never
// dropped: after the operator recorded "not made" it is kept as made and
// unapplied, and a second answer naming other numbers than those on the row
// is kept on a row of its own, done and unapplied, listed for the operator.
// Numbers a party made stay on their row: no later finding overwrites them,
// and "not made" over them leaves them made, unapplied. A done request left
// unapplied holds its months and tickets, for every road, until it is
// settled: applied to its months, refunded, voided or red-lettered.
//
// The roads drive a request through RequestDriver.h (a Flight, its reply,
// the operator's findings, the recording and settling of what was made);
// record(), answer(), end(), keepUnwritten(), settle() and stopRecording()
// below are the driver's own moves on the row.
//
// record() checks the months (through the caller's check, which runs the
// ledger's own transitions and is taken back), computes the amount they bill,
// takes them for the request and writes its row, all in one write
// transaction of its own committed before it returns: two desks can never
// both hold a month, and the row stays whatever happens after it. Every end
// joins the caller's transaction, so what the party did, the months it was
// for and the row's end are written together.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

#include "common/Decimal.h"
#include "ledger/LedgerMonths.h"

namespace OutsideRequests {

enum class Party {
    QrPayment, // 扫码支付: code is the wallet and the scanned code
    EInvoice,  // 电子发票
    VatFile,   // 增值税发票: code is the interface file's name
    TaxPrint,  // 税控发票: code is the book and number asked for
    TaxRefund, // 税控退票
};
enum class State { Sent, Done, Refused, Unknown };

// What happens to a request.
enum class Event {
    Answered,     // the party says it made it (paid, issued, printed)
    AnsweredNot,  // the party says it did not
    NoAnswer,     // a deadline, a close or a quit: the party may have acted
    FoundMade,    // the operator found it made in the party's records
    FoundNotMade, // the operator found it not made
    CarriedAgain, // an unknown request carried to the party again by its window (carryAgain())
};
// How a done request left unapplied was settled (了结).
enum class Settlement { None, Applied, Refunded, Voided, RedLettered };

// One row of the life: from a state, on an event, to a state. unapplied:
// a made answer here is kept unapplied whatever the months say.
struct Transition {
    State from;
    Event event;
    State to;
    bool unapplied;
};
// Every transition a request may take; an event not in it from a state
// changes nothing.
const QList<Transition>& transitions();
std::optional<Transition> next(State from, Event event);

// What became of what a done request made: applied with its answer, still
// being recorded by its desk, left unapplied (to be settled), or settled.
// Not done: None.
enum class Books { None, Applied, Recording, Unapplied, Settled };
enum class BookEvent {
    Settle,        // applied to its months, refunded, voided or red-lettered
    StopRecording, // its desk could not record it
};
// The life after "done", a table as the first: a move not in it changes
// nothing.
struct BookTransition {
    Books from;
    BookEvent event;
    Books to;
};
const QList<BookTransition>& bookTransitions();
std::optional<BookTransition> nextBooks(Books from, BookEvent event);

// The texts stored in 对方, 状态 and 了结.
QString partyText(Party p);
QString stateText(State s);
QString settlementText(Settlement s);
// Where the operator settles a request of that party: the screen's title;
// made: one done and left unapplied (a VAT invoice printed is voided from
// the cashier's window).
QString settledIn(Party p, bool made = false);
// Every party, in the order of Party: each has its texts above (the
// switches over Party name every one of them, or the build fails).
const QList<Party>& parties();
// The party whose text is `text`; throws AppError (ErrNo::InvalidUse) for a
// text that names none, never taking it for another.
Party partyOf(const QString& text);
// The party of a row whose 对方 this program does not know (another desk's
// newer version, a party not registered here): its row is read and listed
// all the same (Entry::partyName names it), asked nothing and settled by
// nobody here, and no request of it is sent.
inline constexpr Party UnknownParty = Party(-1);
// The party whose text is `text`; UnknownParty for a text that names none.
Party partyNamed(const QString& text);
// What the operator is told to do with a request of a party this program
// does not know.
QString unknownPartyTodo();
// What the operator is told to do with a request whose row this program
// cannot read whole (Entry::unreadable).
QString unreadableTodo();

// What is asked of the party.
struct Request {
    Party party = Party::QrPayment;
    QString office;            // 管理处代号
    qint64 registrationId = 0; // DJ_ID; 0 for none
    qint64 periodId = 0;       // CW_ID; 0 for none
    QString payer;             // 付款人, as the operator saw it
    QList<qint64> months;      // ZJ_ID of the months it pays or invoices: held
    QList<qint64> tickets;     // 票据 ID of the tickets it concerns: held
    Decimal amount;            // 金额
    QString code;              // the scanned code, the file name, the book and number
    QString operatorCode;      // 操作员
    int waitSeconds = 0;       // the longest the sender waits for the answer
};

// What the party gave back: the facts, each in its own column.
struct Made {
    QString order;          // 交易单号
    QString merchantOrder;  // 商户订单号
    QDateTime paidAt;       // 支付时间
    QString invoiceCode;    // 发票代码
    QString invoiceNumber;  // 发票号码
    QString book, number;   // 票据簿, 票据号: a printed ticket
    bool isEmpty() const;
    bool operator==(const Made&) const = default;
};
// What the party made as the journal keeps it: the book a code, trimmed
// as written (Sql::code), the paying time to the second. Two answers are
// the same, and a number on record, as kept.
Made kept(const Made& made);

// The running program that sent a request.
struct Run {
    QString host;
    qint64 pid = 0;
    QString token; // tells this process from a later one of the same number
    bool operator==(const Run&) const = default;
};
Run thisRun();
// The database's now: the one clock by which every desk decides whether a
// wait is over (two desks' own clocks may stand minutes apart).
QDateTime serverNow(const QSqlDatabase& db);

// True when the program is known to be gone: on this machine, no process
// of that number and start. A program on another machine is never known
// gone (its wait's end decides).
bool gone(const Run& run);

// A journal row as read back.
struct Entry {
    qint64 id = 0;
    Request request;
    QString partyName; // 对方 as the row has it (request.party may be UnknownParty)
    QDateTime sentAt;  // 发送时间
    QDateTime dueAt;   // 到期时间, by the database's clock: its wait is surely over then
    Run run;          // the program that sent it; once done and recording, the one recording it
    State state = State::Sent;
    QString outcome;   // 结果, what the operator reads
    Made made;
    QString endedBy;   // 处理人
    QDateTime endedAt; // 处理时间
    bool unapplied = false; // 未入账: done, but not applied to its months
    bool recording = false; // 入账中: done, its desk still recording it
    Settlement settlement = Settlement::None;
    qint64 previousId = 0; // 上一请求ID: a second answer kept apart
    // What of the row could not be read ("金额 1e+30", "金额 abc": no
    // number, or beyond what the program's amounts hold, a damaged or
    // hand-edited row), its field left empty; empty when it was read whole.
    // Such a row is listed all the same (it must not stop the listing of
    // every other), asked nothing and settled by nobody here: no answer,
    // finding or settling is written on it (AppError), it is not carried
    // again and its recording is not ended (false). Only the numbers a party
    // made are kept on it, never dropped (keepUnwritten()).
    QString unreadable;
    // Sent and its wait surely over at `serverNow` (the database's clock,
    // never a desk's), or unknown and its sender no longer hearing its answer
    // (its late listening over by that clock: see listenOn()), or its
    // program gone. A row left unknown by this very program is open here
    // (its own operator may settle it). A row with no due time (an earlier
    // version's) is open: its program is gone.
    bool open(const QDateTime& serverNow) const;
    // Done and still recording at `serverNow`, though its desk is gone or
    // the time a recording takes is over: nobody is recording it now.
    bool recordingLeft(const QDateTime& serverNow) const;
    Books books() const;
    // What the party gave back, as the operator reads it.
    QString madeText() const;
};

// A printed ticket as the operator reads it: "票据簿 B01，票号 00012345".
QString ticketText(const QString& book, const QString& number);

// The refusal of a request before anything is sent: the ledger's (a month
// taken, re-priced or held by another request), or an amount that is not
// what the months bill.
struct NotSent {
    std::optional<Ledger::Refusal> refusal;
    QString text; // what the operator is told
};
// What the months bill now, in the caller's write transaction: the ledger's
// refusal when one is gone or held, or is listed at another amount.
using Check = std::function<Ledger::Result()>;

// Checks and takes the request's months and tickets and writes the request
// as sent at `at` (the desk's clock, as the operator reads it) by this
// program, due when its wait is over by the database's clock, in one write transaction committed before
// it returns; returns its ID, or the refusal and nothing written. `check` is
// the road's own dry run of the months (its ledger transitions), taken back.
// The amount stored is what the months bill now: a request with months whose
// amount differs is refused. A VAT file whose name is on record for the
// office already is refused. Throws AppError on a database failure (then
// nothing may be sent) and when a transaction is open on the connection.
struct Recorded {
    qint64 id = 0;
    std::optional<NotSent> refused;
};
Recorded record(const QSqlDatabase& db, const Request& r, const QDateTime& at, const Check& check = {});

// The unknown request `id` carried to the party again by this program (a
// run again under it): sent again, due when its wait of waitSeconds is over
// by the database's clock, its run this program's, so that no other desk
// takes it for left while it is carried and waited for; its months and
// tickets held still. In a write transaction of its own, guarded by its
// being unknown still: false, nothing written, when it moved meanwhile
// (settled at another desk), or when the row cannot be read whole. Throws
// AppError on a database failure.
bool carryAgain(const QSqlDatabase& db, qint64 id, int waitSeconds);

// What an end wrote.
enum class Ended {
    Moved,     // the row took the transition
    AlreadySo, // the row had an outcome that this changes nothing of (see the entry)
    Kept,      // a made answer other than the one recorded: kept on a row of its own
};
struct EndResult {
    Ended ended = Ended::AlreadySo;
    Entry entry;      // the row as it stands after the end (the kept row for Kept)
    bool unapplied = false; // done, and must not be applied to its months
};
struct Ending {
    Event event = Event::NoAnswer;
    QString outcome; // what the operator reads
    Made made;
    QString by;
    QDateTime at;
    bool unapplied = false; // done, the months were refused
    bool recording = false; // done, its desk goes on to record it
};
// The row `id` takes `ending` by the table, from the state it is in now
// (read under the write lock): it gives back its months and tickets as it
// leaves sent or unknown refused, or done and applied; done and recording
// or unapplied, it holds them still. Joins the caller's
// transaction. Throws AppError on a database failure, when the numbers
// made are on record for another request (AppError with ErrNo::InvalidUse
// and the text of madeOnRecord), and when one of them cannot be kept as
// given (Numbers::keepable; ErrNo::InvalidUse), nothing written.
EndResult end(const QSqlDatabase& db, qint64 id, const Ending& ending);
// The request `other` holds these numbers already (empty when none).
QString madeOnRecord(const QSqlDatabase& db, qint64 id, const Made& made);

// An answer and what it is applied as, for answer().
struct NotApplied {
    std::optional<Ledger::Refusal> refusal; // the ledger's, when it refused a month
    QString why;                             // what the operator reads
};
struct Answer {
    Ending ending;
    // What the party made, written whenever a made answer is recorded (on
    // the row or on a row of its own), applied or not, before it is applied:
    // a payment's own record, an invoice's ticket. With a "not made" answer
    // over a row that holds numbers a party made: how those numbers are
    // kept, as they win. May be empty.
    std::function<void(const Entry& row)> keep;
    // What was made applied to its months (stamped, its ticket recorded),
    // for the request row.id: run only when the answer is to be applied; a
    // NotApplied (or an AppError) takes its writes back and leaves the answer
    // done and unapplied, with why.
    std::function<std::optional<NotApplied>(const Entry& row)> apply;
    // Why a made answer after "not made" is unapplied, in the road's words
    // ("此前已登记为没有扣款"), added to what the row says was recorded (a
    // finding made on a row found not made since it was shown: by default
    // MadeAfterNotMade).
    QString afterNotMade{};
    // The operator's finding on the row as he was shown it: written only
    // while the row is as it was then (asShown(), guarded in the move's own
    // statement), else nothing is written (Answered::taken). A made finding
    // on a row that has ended as not made since (another desk's finding, the
    // party's answer) is news of what the party made: kept on the row, done
    // and unapplied after "not made" (afterNotMade), as a late made answer.
    std::optional<Entry> shown{};
};
struct Answered {
    EndResult end;
    std::optional<NotApplied> notApplied; // why a made answer was left unapplied
    // A finding on a row taken or answered since the operator was shown it
    // (Answer::shown), or naming numbers its party refuses
    // (Apply::refuseFound): nothing written, and where it is handled now, or
    // why it is refused, in the operator's words.
    std::optional<QString> taken{};
};
// The party's answer, applied once: under the journal's write lock, in one
// transaction with the row's move. When the guarded move finds the row moved
// meanwhile (another desk recorded "not made" between the read and the
// write), the answer is decided again against the row as it stands now and
// what was applied is taken back: a made answer after "not made" is kept,
// done and unapplied, holding again the months it could still pay, never
// dropped. Over a row that holds numbers a party made, a made answer naming
// others is kept apart (Kept) and "not made" makes the row done with its own
// numbers, unapplied and holding (see Answer::keep). Joins the caller's
// transaction. Throws AppError as end() does.
Answered answer(const QSqlDatabase& db, qint64 id, const Answer& a);

// A made answer (ending) that could not be written, its numbers kept on the
// row in a write transaction of its own, listed for the operator: sent, the
// row is unknown with them; unknown, it stays so with them; refused (made
// after "not made"), it is done and unapplied (afterNotMade saying why),
// holding what it could still pay for. Other numbers than those on the row
// are kept apart. Nothing written when they are on record already, or one
// of them cannot be kept as given. What the road keeps of a made answer
// (Answer::keep) is not written. A row that cannot be read whole
// (Entry::unreadable) keeps them all the same, as above; a row kept apart
// from it stores its amount as it does, as unreadable.
EndResult keepUnwritten(const QSqlDatabase& db, qint64 id, const Ending& ending, const QString& afterNotMade);

// A done row left unapplied (or still recording), now settled: applied to
// its months, refunded, voided or red-lettered, with the outcome the
// operator reads; its months and tickets are free. False, and nothing
// written, when the row is not so. Joins the caller's transaction. A road
// that applies it writes its months acting for it (they are its own).
bool settle(const QSqlDatabase& db, qint64 id, Settlement how, const QString& outcome, const QString& by,
            const QDateTime& at);
// A done row still recording: its desk could not record it (why), so it is
// unapplied now and listed, holding its months and tickets until it is
// settled. False when it was not recording, or cannot be read whole (it is
// listed once the time a recording takes is over). Joins the caller's
// transaction.
bool stopRecording(const QSqlDatabase& db, qint64 id, const QString& why);

// What a done row left unapplied says: what was recorded, then "；未入账："
// and why.
QString unappliedOutcome(const QString& recorded, const QString& why);
// Why a row done before its collection was recorded is unapplied.
inline const QString CollectionNotRecorded = QStringLiteral("收款未记录");
// Why a made answer after "not made" is unapplied, when its road says
// nothing of its own (keepUnwritten(), Answer::shown).
inline const QString MadeAfterNotMade = QStringLiteral("此前已登记为没有完成");

// The row `id`; an Entry with id 0 when there is none.
Entry read(const QSqlDatabase& db, qint64 id);

// The office's requests whose outcome is not known now (by the database's
// clock), oldest first: those unknown, and those still sent whose wait is
// surely over or whose program is gone; only those of the parties named,
// when any are.
QList<Entry> pending(const QSqlDatabase& db, const QString& office, const QList<Party>& parties = {});

// The office's requests to that party answered or found not made, oldest
// first: a party may still make one after all.
QList<Entry> refusedOf(const QSqlDatabase& db, const QString& office, Party party);

// A row in the list of requests without an outcome: "code，sent at，payer，
// amount".
QString listLine(const Entry& e);

// The office's done rows left unapplied, oldest first, with those still
// recording whose program is gone or that were not recorded in the time a
// recording takes (by the database's clock).
QList<Entry> unapplied(const QSqlDatabase& db, const QString& office);

// The codes (scanned codes, file names, books and numbers) of the office's
// requests to that party, whatever became of them.
QSet<QString> codesOf(const QSqlDatabase& db, Party party, const QString& office);
// The office's request to that party with that code; an Entry with id 0
// when there is none.
Entry byCode(const QSqlDatabase& db, Party party, const QString& office, const QString& code);

// The row `now` as the operator was shown it (`shown`): in the same state,
// sent (or left unknown) by the same program, its wait's end the same, so
// that no desk has taken it since — carried it again, matched a reply or a
// finding on it, or answered it. The wait's end of a row this program left
// unknown is not compared: its own listening renews it, and no other desk
// takes it without leaving another state or program on it.
bool asShown(const Entry& now, const Entry& shown);
// The same, as the guard of a write of the row in its own statement: " AND
// …" with its values appended to `values`.
QString asShownGuard(const Entry& shown, QVariantList* values);
// What the operator is told of a finding not written because the row was
// taken since he was shown it (`now`, at the database's `serverNow`): where
// it is handled now, or what was recorded.
QString takenText(const Entry& now, const QDateTime& serverNow);

// The row `seen` (sent or unknown, as it was read) in flight again at this
// desk: sent by this program, its wait over `seconds` from now by the
// database's clock, so that no other desk takes it for left meanwhile (a
// reply its window matches, see Host). A row another program sent is taken
// only once it is open. False, and nothing written, when the row moved
// since it was read (another desk settled it or took it meanwhile: see
// asShown()). Its holds stay as they are.
bool takeInFlight(const QSqlDatabase& db, const Entry& seen, int seconds);
// The wait of the row `id`, in flight at this desk, renewed to `seconds`
// from now by the database's clock; false, and nothing written, when it is
// no longer this program's in flight (answered, left, or taken by another
// desk once its wait was over).
bool renewWait(const QSqlDatabase& db, qint64 id, int seconds);

// The request `id`, left unknown by this program, whose late answer this
// program still hears: open at no other desk until `seconds` from now by
// the database's clock (renewed while it listens); 0: its listening is
// over, open at every desk at once. False, and nothing written, when it is
// no longer unknown and this program's.
bool listenOn(const QSqlDatabase& db, qint64 id, int seconds);

// The request holding that month, 0 when none.
qint64 holderOfMonth(const QSqlDatabase& db, qint64 zjId);

// The numbers stored in 月份 and 票据 ("12,13"), and back.
QString idsText(const QList<qint64>& ids);
QList<qint64> idsOf(const QString& text);

} // namespace OutsideRequests

// ---- A held month named for the operator ----

namespace OutsideRequests {

// A month held by a request, as the operator is told of it: the request's
// facts and where its outcome is recorded, built here once from its row.
// Whoever names a held month takes these fields or the texts below; nobody
// reads the texts back.
struct HeldMonth {
    // What can be done about the request now.
    enum class Now {
        Settle,    // its outcome recorded (or its recording settled) in settledIn
        Recording, // its desk is recording what was made: wait for it
        Waiting,   // still carried at its desk (its wait, its late answer heard, matched): settled there
    };
    qint64 request = 0; // 0: no such request (any more)
    Party party = Party::QrPayment;
    QString partyName; // as the row names it (a party this program does not know too)
    bool done = false; // done, and not yet applied by its desk
    Decimal amount;
    QDateTime sentAt;
    Now now = Now::Settle;
    QString desk;      // the desk recording it or waiting: "本收费点", "收费点 host"
    QString operatorCode; // the operator who sent it
    QDateTime dueAt;   // Waiting: when its wait is over now, by the database's clock (renewed while its desk carries it)
    QString settledIn; // the screen where its outcome is recorded: "停车费收费"
    QString unreadable; // what of its row could not be read (Entry::unreadable)

    // What holds the month: "扫码支付尚无结果（金额 30.00，发送于 2024-06-15
    // 10:01:02）"; "外部请求尚无结果" for no request.
    QString what() const;
    // What to do and where: "请先在[停车费收费]中核对并登记其结果", or wait
    // for the desk recording it or carrying it (named, with its operator:
    // its outcome is settled there).
    QString todo() const;
};
// The request `e` as the holder of a month, at `serverNow` (the database's
// clock).
HeldMonth heldMonth(const Entry& e, const QDateTime& serverNow);
// The request `id`, read, at the database's now.
HeldMonth heldMonth(const QSqlDatabase& db, qint64 id);

// Fills in what the request holding a month is and where its outcome is
// recorded (holder, settleIn and settledIn of a Held refusal naming it in
// request), from heldMonth().
void word(const QSqlDatabase& db, Ledger::Refusal& held);
// Has the ledger word each Held refusal it returns through word(): called
// once as the program (or a test program) starts.
void wordHeldMonths();

} // namespace OutsideRequests
