#pragma once
// The receivable months (WYZJ): the one place that bills, changes and removes
// them. A month is in one state at a time, read from its columns:
//
//   billed      unpaid, no ticket, no scan
//   pre-issued  unpaid, a ticket written on it (发票号码)
//   paid by scan unpaid, a wallet payment's order number on it (交易订单号)
//   collected   a receipt date (ZJ_SKRQ)
//   refunded    collected, a refund voucher on it (退款凭证编号)
//   settled     a settlement date (ZJ_Jzrq)
//
// Each transition is one function: inside a write transaction (its own, or a
// savepoint of the caller's) it reads the month under the write lock, checks
// the payer, the state it may leave and the amount the caller listed it at
// (compared as Decimal, never in SQL), writes guarded by the same state and
// checks that one row changed. A refusal names the month and why, and writes
// nothing; the caller abandons its own transaction with it.
#include <QDate>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

#include "common/Decimal.h"

namespace Ledger {

enum class State { Gone, Billed, PreIssued, PaidByScan, Collected, Refunded, Settled };

// A month as read for a transition.
struct Month {
    qint64 id = 0;
    State state = State::Gone;
    bool paid = false;   // has a receipt date (also once settled)
    Decimal amount;      // ZJ_JE
    QString month;       // ZJ_CNY
    qint64 registrationId = 0; // DJ_ID; 0 when Null
    qint64 periodId = 0;       // CW_ID; 0 when Null
    QString ticketBook, ticketNumber; // 票据入库单编号, 发票号码
    QString order;       // 交易订单号
    QString voucher;     // 退款凭证编号
    qint64 heldBy = 0;   // the outside request holding it (外部请求占用), 0 for none

    bool settled() const { return state == State::Settled; }
    // Unpaid with a ticket written on it, whatever happened to it after
    // (pre-issued, or settled with it): the ticket stands for its amount.
    bool ticketedUnpaid() const { return !paid && !ticketNumber.isEmpty(); }
    // Paid and on a refund voucher (refunded, or settled with it).
    bool onRefundVoucher() const { return paid && !voucher.isEmpty(); }
};
// The month with that ZJ_ID (state Gone when there is none), read under the
// write lock on the server.
Month read(const QSqlDatabase& db, qint64 zjId);

// The state the columns stand for.
State stateOf(const QVariant& received, const QVariant& settled, const QVariant& ticket, const QVariant& order,
              const QVariant& voucher);

// A reader's own query of months (its joins, filters and order) takes
// monthColumns() among its columns, from a column `first` on, and monthAt
// reads them back as a Month with its state; its other columns follow.
// The columns bind a value of their own: the query's values go through
// withMonthColumns(), its columns being the first of the statement to bind.
QString monthColumns();
QVariantList withMonthColumns(const QVariantList& values);
constexpr int kMonthColumnCount = 12;
Month monthAt(const QSqlQuery& q, int first = 0);

// Whose months: a registration's (DJ_ID) or an ownership period's (CW_ID).
// acting: the outside request recording what its party did, whose own held
// months (and tickets) it takes; 0 for none. A month or ticket held by any
// other request is refused (Why::Held), in the same statement as its state.
struct Payer {
    enum Kind { Registration, Period } kind = Registration;
    qint64 id = 0;
    qint64 acting = 0;
    static Payer registration(qint64 id) { return {Registration, id}; }
    static Payer period(qint64 id) { return {Period, id}; }
    // The same payer, for the request requestId (Payer::registration(7).actingFor(41)).
    Payer actingFor(qint64 requestId) const
    {
        Payer p = *this;
        p.acting = requestId;
        return p;
    }
};

// A month as the caller saw it: its id and, where it was listed with one,
// its amount.
struct Seen {
    qint64 id = 0;
    std::optional<Decimal> amount;
};

enum class Why {
    Gone,        // removed, or not the payer's
    Taken,       // collected, settled or otherwise moved on meanwhile
    Repriced,    // bills another amount than listed
    PaidByScan,  // paid by a scan: recorded only as that scan's collection
    NotPaid,     // a refund or difference of a month never collected
    Refunded,    // already on a refund voucher
    OutsidePlan, // an open month the settlement did not classify
    PreIssued,   // carries a ticket already: collected only on it
    AccountSettled, // the payer's account is settled
    TicketShared,   // on the pre-issued ticket of the months collected, and not collected with them
    Held,           // held by an outside request without its outcome
    TicketGone,     // a ticket (not a month) no longer in its book: `ticket` names it
    TicketTaken,    // a ticket (not a month) issued, voided or written off: `ticket` names it
};
struct Refusal {
    qint64 id = 0;
    QString month; // ZJ_CNY of the month refused
    Why why = Why::Taken;
    // Held: the request holding it; what it is, what to do and where its
    // outcome is recorded, in the words of the journal of outside requests
    // (see wordHoldersBy).
    qint64 request = 0;
    QString holder{};    // "扫码支付尚无结果（金额 30.00，发送于 2024-06-15 10:01:02）"
    QString settleIn{};  // what to do and where: "请先在[停车费收费]中核对并登记其结果"
    QString settledIn{}; // the screen where its outcome is recorded: "停车费收费"
    // TicketGone, TicketTaken: the ticket as the operator reads it ("原发票00012345").
    QString ticket{};
    // The operator's text: the month and why.
    QString text() const;
    // Held: the month, what holds it and what to do, for a text that says
    // itself what became of the change (text() without "本次处理未记录"):
    // "202405月份有一笔扫码支付尚无结果（金额 …，发送于 …），请先在[停车费收费]
    // 中核对并登记其结果". Any other refusal: text().
    QString heldReason() const;
};
// Empty when the transition was made.
using Result = std::optional<Refusal>;
// The refusal of a month held by an outside request, naming the request.
Refusal heldRefusal(const QSqlDatabase& db, const Month& m);
// The ledger knows a hold by its request's ID only; the journal of outside
// requests, which alone reads its rows, fills in holder, settleIn and
// settledIn of a Held refusal: the program and each test program install
// its wording as they start (OutsideRequests::wordHeldMonths). Every Held
// refusal the ledger returns is worded so; one unworded (no wording
// installed) names an outside request without its outcome.
using HolderWords = void (*)(const QSqlDatabase& db, Refusal& held);
void wordHoldersBy(HolderWords words);

// The month as read before (was), now held by the request holder: still in
// the state, of the payer and at the amount read. The refusal of one gone,
// moved on, re-priced or held by another request since.
Result unchangedSince(const QSqlDatabase& db, const Month& was, qint64 holder);
// The ticket `ticketId` still free (neither issued, voided nor written off)
// in its book: the refusal of one gone or taken, naming it as `named`.
// Whether another request holds it is the journal's to check.
Result ticketStillFree(const QSqlDatabase& db, qint64 ticketId, const QString& named);


struct TicketRef {
    QString book;   // 票据入库单编号
    QString number; // 发票号码
};

// billed → pre-issued: the ticket on the month, and its share of the ticket
// (收入) when given. stamp is the caller's updatedate. A month pre-issued
// already keeps its ticket.
Result preIssue(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const TicketRef& ticket,
                const std::optional<Decimal>& share, const QVariant& stamp);

// billed → paid by scan: the wallet payment's order numbers (a pre-issued
// month is collected on its ticket, not paid again).
Result payByScan(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const QString& order,
                 const QString& merchantOrder);

struct Collection {
    QDate receiptDate;  // ZJ_SKRQ
    QString method;     // 收款方式
    QString collector;  // 收款人
    std::optional<TicketRef> ticket; // 发票号码 and 票据入库单编号
    bool keepTicket = false; // a month carrying a ticket keeps it
    std::optional<Decimal> share; // 收入
    QVariant stamp;     // updatedate
    QString scanOrder;  // the scan this collection records; empty for none
};
// billed or pre-issued (no scan order given), or paid by the scan given →
// collected. A pre-issued month is collected on its own ticket only: with
// keepTicket, without a ticket, or with that very ticket; never on another,
// which would leave its ticket issued for no month.
Result collect(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const Collection& c);

// Several months of one payer collected alike, each with its own share (收入):
// read together under the lock, then each checked and written as collect()
// does, in order; the first refusal leaves none of them written.
struct CollectedMonth {
    Seen seen;
    std::optional<Decimal> share;
};
Result collectAll(const QSqlDatabase& db, const Payer& payer, const QList<CollectedMonth>& months, const Collection& c);

// The months that carry this ticket (发票号码 of that 票据入库单编号), of any
// payer and state, by month; read under the write lock on the server.
QList<Month> onTicket(const QSqlDatabase& db, const TicketRef& ticket);

// Pre-issued months collected on their own tickets, and the money recorded
// on each of those tickets while it is still issued before its money (its
// receipt date, collector and method, 预开 0): each month as collect() with
// the ticket it was listed on; every month of such a ticket not settled
// must be collected with them (Why::TicketShared names the first left
// out). c.ticket is not used; ticketCollector is the 收款人 of the tickets.
// The first refusal leaves none of them written.
struct OnOwnTicket {
    Seen seen;
    TicketRef ticket;
};
Result collectPreIssued(const QSqlDatabase& db, const Payer& payer, const QList<OnOwnTicket>& months,
                        const Collection& c, const QString& ticketCollector);

// pre-issued → billed for every month of a ticket issued before its money
// that no money came for, and the ticket voided (作废原因 reason, 作废日期
// when, 作废人 the operator): the months are billed again, to go on
// another ticket. months must be every month on the ticket, each still
// pre-issued on it; the first refusal leaves none written.
Result releaseTicket(const QSqlDatabase& db, const Payer& payer, const TicketRef& ticket, const QList<Seen>& months,
                     const QDate& when, const QString& userCode, const QString& reason);

// collected → refunded: the refund voucher's number.
Result refund(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const QString& voucher);

struct SettlementDates {
    QDate settled;  // ZJ_Jzrq
    QDate adjusted; // ZJ_Tzrq
    QVariant stamp; // updatedate
};
// billed or pre-issued → settled, adjusted at the settlement.
Result adjust(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const SettlementDates& d);
// billed → gone, deleted at the settlement; a pre-issued month is not
// deleted from under its ticket.
Result remove(const QSqlDatabase& db, const Payer& payer, const Seen& seen);
// collected or refunded → settled, its refund dated refundDate (ZJ_Tkrq).
Result settleRefund(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const SettlementDates& d,
                    const QDate& refundDate);

// billed, at the amount seen → billed at amount. A pre-issued month keeps
// the amount its ticket was issued for.
Result reprice(const QSqlDatabase& db, const Payer& payer, const Seen& seen, const Decimal& amount);

// A difference row for a paid month: a new billed row of the same payer,
// month and item carrying the difference (ZJ_BDRQ the day it was made).
struct Difference {
    Decimal amount;
    QDate made; // ZJ_BDRQ
};
// Refused unless the source month is paid or pre-issued (its amount stands
// on its ticket) and the payer's account is not settled. Returns the refusal, or the new row's id in madeId.
Result addDifference(const QSqlDatabase& db, const Payer& payer, const Seen& source, const Difference& d,
                     qint64* madeId = nullptr);

// The latest month ("YYYYMM") the payer has paid: the last of its months
// with a receipt date, of any fee item, settled since or not; empty when
// none is paid. What "paid through" means wherever a screen shows or sends it.
QString paidThrough(const QSqlDatabase& db, const Payer& payer);

// The first month of the payer that is neither settled nor among planned
// (an open month the settlement did not see); empty when there is none.
Result unplanned(const QSqlDatabase& db, const Payer& payer, const QSet<qint64>& planned);

// The billing of new months, as the monthly generation writes them: one
// insert writes several months of a payer's item (prepared once for a payer
// kind and a number of months, and run for many payers). Each month is
// billed only while the payer is still billed for the month as its row stands
// when it is written: a registration neither settled (结账日期) nor
// cancelled (注销日期) before the month's end, an ownership period not
// settled before it; a payer settled or cancelled at another desk since the
// caller listed it is not billed again. On the server each month also
// carries its own guard against a row of that payer, month and item; on
// the embedded database the caller holds the write lock from its read of
// the existing rows on.
class Bills {
public:
    // One month of an item to bill.
    struct Bill {
        QString month; // YYYYMM
        Decimal amount;
        QString item;
    };
    // The most bills one insert writes: a payer with more is written by
    // several, and only the caller's transaction keeps them together.
    static constexpr int kBillsPerInsert = 48;

    Bills(const QSqlDatabase& db, Payer::Kind kind);
    ~Bills();
    // The payer's columns, kept until given again.
    void payer(const QVariant& customer, const QVariant& zl, const QVariant& zh, qint64 id, const QVariant& stamp,
               const QString& userCode);
    // Writes the bills of the current payer (each month and item once), up
    // to kBillsPerInsert to a statement, in their order; the rows written.
    int bill(const QList<Bill>& bills);

private:
    // The insert of n bills at once, prepared at its first use.
    QSqlQuery& statement(int n);

    QSqlDatabase db_;
    QString column_, open_;
    bool guarded_ = false;
    bool embedded_ = false;
    QVariantList fixed_;   // the payer's values, in the statements' order
    struct Prepared {
        std::unique_ptr<QSqlQuery> q;
        QVariantList bound; // the values last bound, by place
        // Binds v at place i unless it is bound there already (a bound
        // value stays until bound again).
        void bind(int i, const QVariant& v);
    };
    std::array<Prepared, kBillsPerInsert + 1> statements_; // by the number of bills
    // The texts written for an item and amount: the amount, in capitals, and
    // the item's code; kept for the few fees payer after payer bills.
    struct Texts {
        QString item;
        Decimal amount;
        QString amountText, capitals, code;
    };
    QList<Texts> texts_;
    const Texts& textsOf(const Bill& b);
};

} // namespace Ledger
