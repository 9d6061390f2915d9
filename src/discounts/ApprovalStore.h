#pragma once
// The reads and writes of a discount request's approval: submitting it along
// the path its stored percent chooses, the decisions of the posts on its
// route, the lists of the approval screen, the progress of a request, and
// applying an approved discount to the ledger and the fee items. Each write
// is one transaction, guarded by the state it changes.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "discounts/ApprovalRules.h"
#include "discounts/DiscountRules.h"

namespace ApprovalStore {

// ---- Submission -------------------------------------------------------------

enum class Submitted { Yes, Stale, BadPercent, NoPath, NoGarage, NoHead, NoSteps };
struct SubmitResult {
    Submitted outcome = Submitted::Stale;
    QString message; // the refusal; empty when submitted
    QList<ApprovalRules::Step> route;
};
// Submits a saved request that is neither submitted nor voided: the path is
// chosen by its stored percent; a garage that asks for it puts the head post
// of the office's department (current today) first. The route, the first
// step's approval row and the submission date are written together; a
// refusal writes nothing. Throws AppError.
SubmitResult submit(const QSqlDatabase& db, const QString& number, const QDate& today);

// ---- Decisions --------------------------------------------------------------

struct Decision {
    qint64 rowId = 0;   // the pending approval row
    QString post;       // the deciding post (PostCode)
    QString userName;
    QString userCode;
    QString comment;
    QDateTime now;
};
enum class Decided { Passed, Approved, Rejected, Stale };
// Agrees at a row still pending for the post: the next step of the route
// gets its pending row, or, after the last step, the request is approved.
Decided approve(const QSqlDatabase& db, const Decision& d);
// Refuses at a row still pending for the post: the request is rejected.
Decided reject(const QSqlDatabase& db, const Decision& d);

// An approval row as the approval screen lists it.
struct ListedRow {
    qint64 rowId = 0;
    int order = 0;
    QString office;     // 管理处
    QString officeName; // GYD_Name; empty for an office missing from the offices
    DiscountRules::RequestHead head;
    QString comment;    // 审批意见
};
// The rows pending for the post, by request number.
QList<ListedRow> pending(const QSqlDatabase& db, const QString& post);

struct DecidedFilter {
    std::optional<QDate> startFrom, startTo;     // 调整时间, days inclusive
    std::optional<QString> plate;                // 车牌号, exactly
    std::optional<QDate> decidedFrom, decidedTo; // 审批时间, days inclusive
    bool start = false, byPlate = false, decided = false;
};
// The rows the post has decided, by request number, then step.
QList<ListedRow> decidedBy(const QSqlDatabase& db, const QString& post, const DecidedFilter& f);

// One line of the approval progress of a request.
struct ProgressLine {
    QString approver; // department, post and person
    QString comment;
    QString decidedAt; // empty while pending
    QString agreed;    // "√", "×" or empty
};
QList<ProgressLine> progress(const QSqlDatabase& db, const QString& number);

// ---- Applying ---------------------------------------------------------------

enum class Applied {
    Yes,
    Stale,
    BadRequest,
    LedgerRefused, // a month from the start month is paid by scan or settled: nothing applied
    AmountRefused, // the amount lies above the standard or below zero: nothing applied
};
struct ApplyResult {
    Applied outcome = Applied::Stale;
    QDate start;     // the request's start date
    QString refusal; // LedgerRefused: the month and why; AmountRefused: the amounts
};
// Applies an approved request not yet applied nor voided, from its stored
// amount, start date, item and registration: stamps it, re-prices the
// unreceived months from the start month, writes difference rows for the
// received ones, ends the item's open fee-item row today and starts the new
// amount at the start date. One transaction. Throws AppError.
ApplyResult ApplyApprovedDiscount(const QSqlDatabase& db, const QString& number, const QString& userCode, const QDate& today);

} // namespace ApprovalStore
