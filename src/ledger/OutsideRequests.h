#pragma once
// The journal of outside requests (外部请求日志): every request that moves
// money or issues an invoice at an outside party is written here before it
// leaves, and its end is written against the same row.
//
//   sent ──answer──▶ done      what the party did was recorded (结果)
//     │  └─refusal─▶ refused   the party did nothing
//     └─no answer──▶ unknown   a deadline, a close or a quit: the party may
//                              have acted; the operator checks its records
//   unknown ──▶ done / refused  a late answer, or the operator's finding
//
// A row still "sent" whose program ended without an answer (a crash, a kill)
// is as unknown as an unknown one once its wait is surely over: pending()
// lists both.
//
// record() runs in a transaction of its own and commits before it returns,
// so the row stays whatever happens after it; it refuses to run inside an
// open transaction, whose rollback would take the row with it. The end of a
// request (end()) is guarded by the state the caller saw and checks that
// one row changed: an answer arriving twice, or a late answer after the
// operator has recorded the outcome, changes nothing the second time. end()
// joins the caller's transaction, so what the party did and the row's end
// are written together.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "common/Decimal.h"

namespace OutsideRequests {

enum class Party {
    QrPayment, // 扫码支付: code is the scanned code
    EInvoice,  // 电子发票
    VatFile,   // 增值税发票: code is the interface file's name
    TaxPrint,  // 税控发票: code is the book and number asked for
    TaxRefund, // 税控退票
};
enum class State { Sent, Done, Refused, Unknown };

// The texts stored in 对方 and 状态.
QString partyText(Party p);
QString stateText(State s);

// What is asked of the party.
struct Request {
    Party party = Party::QrPayment;
    QString office;            // 管理处代号
    qint64 registrationId = 0; // DJ_ID; 0 for none
    qint64 periodId = 0;       // CW_ID; 0 for none
    QString payer;             // 付款人, as the operator saw it
    QList<qint64> months;      // ZJ_ID of the months it pays or invoices
    QList<qint64> tickets;     // 票据 ID of the tickets it concerns
    Decimal amount;            // 金额
    QString code;              // the scanned code, the file name, the book and number
    QString operatorCode;      // 操作员
};

// A journal row as read back.
struct Entry {
    qint64 id = 0;
    Request request;
    QDateTime sentAt;  // 发送时间
    State state = State::Sent;
    QString outcome;   // 结果
    QString endedBy;   // 处理人
    QDateTime endedAt; // 处理时间
    bool unapplied = false; // 未入账: done, but not applied to its months
};

// Writes the request as sent at `at` and commits it; returns its ID.
// Throws AppError on a database failure (then nothing may be sent) and when
// a transaction is open on the connection.
qint64 record(const QSqlDatabase& db, const Request& r, const QDateTime& at);

// The row `id` from state `seen` to state `to` (done, refused or unknown),
// with what was recorded (outcome), by whom and when. False, and nothing
// written, when the row is not in state `seen` (ended already, or no such
// row). Joins the caller's transaction. Throws AppError on a database failure.
// unapplied: done, but the months it was for were refused (未入账).
bool end(const QSqlDatabase& db, qint64 id, State seen, State to, const QString& outcome, const QString& by,
         const QDateTime& at, bool unapplied = false);

// end() from the first of several states the row may be seen in; false
// when it is in none of them. Joins the caller's transaction.
bool endFrom(const QSqlDatabase& db, qint64 id, const QList<State>& seen, State to, const QString& outcome,
             const QString& by, const QDateTime& at);
// end() in a write transaction of its own, committed when the row moved.
bool endAlone(const QSqlDatabase& db, qint64 id, State seen, State to, const QString& outcome, const QString& by,
              const QDateTime& at);

// A done row left unapplied, now applied to its months or refunded:
// outcome replaces what was recorded. False, and nothing written, when the
// row is not done and unapplied. Joins the caller's transaction.
bool settleUnapplied(const QSqlDatabase& db, qint64 id, const QString& outcome, const QString& by, const QDateTime& at);

// A done row still unapplied: outcome replaces what was recorded (a later
// reason why it is unapplied), the row stays unapplied. False, and nothing
// written, when the row is not done and unapplied. Joins the caller's
// transaction.
bool noteUnapplied(const QSqlDatabase& db, qint64 id, const QString& outcome);

// What a done row left unapplied says: what was recorded, then "；未入账："
// and why.
QString unappliedOutcome(const QString& recorded, const QString& why);
// Why a row done before its collection was recorded is unapplied, until the
// collection says otherwise.
inline const QString CollectionNotRecorded = QStringLiteral("收款未记录");

// The row `id`; an Entry with id 0 when there is none.
Entry read(const QSqlDatabase& db, qint64 id);

// The office's requests whose outcome is not known, oldest first: those
// unknown, and those still sent before sentBefore (a wait that would have
// ended by then, left by a program that ended without recording it); only
// those of the parties named, when any are.
QList<Entry> pending(const QSqlDatabase& db, const QString& office, const QDateTime& sentBefore,
                     const QList<Party>& parties = {});

// A row in the list of requests without an outcome: "code，sent at，payer，
// amount".
QString listLine(const Entry& e);

// The office's done rows left unapplied, oldest first.
QList<Entry> unapplied(const QSqlDatabase& db, const QString& office);

// The numbers stored in 月份 and 票据 ("12,13"), and back.
QString idsText(const QList<qint64>& ids);
QList<qint64> idsOf(const QString& text);

} // namespace OutsideRequests
