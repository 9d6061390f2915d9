#pragma once
// The monthly receivables of a payer (a periodic registration or an
// ownership period of a space) and their generation into WYZJ.
//
// A payer is billed for month m when its start month is not after m and its
// end month (if any) is after m: the month of the start date is billed, the
// month of the end date is not. A receivable is identified by month, payer
// and fee item; a month and item that already has a row (a collected one, a
// discount's difference row, any row) is never written again, and existing
// rows are never touched. plan() is that rule on plain values;
// ReceivableWriter runs it against the database, one transaction per payer.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "common/Decimal.h"
#include "common/Sql.h"
#include "ledger/LedgerMonths.h"

namespace ReceivableStore {
class PayerReads;
}

namespace Receivables {

enum class PayerKind { None, Registration, Ownership };

// The owner types of an office: residential offices (商用物业 = 0) have
// 本小区业户, 本小区租赁户, 非小区业户, 车位产权人; the others (Null too)
// 本管理处客户, 本管理处车主.
QStringList ownerTypes(const QVariant& 商用物业);
// Registration for 本小区业户, 本小区租赁户, 非小区业户 and 本管理处客户,
// Ownership for 车位产权人, None for anything else (本管理处车主).
PayerKind kindOf(const QString& ownerType);

struct FeeItem {
    QString code;
    Decimal amount;
    bool nullAmount = false; // 实收金额 is Null: the payer cannot be billed
};

struct Payer {
    PayerKind kind = PayerKind::Registration;
    qint64 id = 0;       // 登记ID or 车位产权.ID
    QVariant 客户编号;    // Null when none
    QVariant ZL_ID;
    QVariant ZH_ID;
    QDate start;         // 登记日期 / 计费日期; invalid: billed from the range's first month
    QDate end;           // 注销日期 / 结账日期; invalid: still open
    QList<FeeItem> items; // in the order they are billed
};

// Whether the payer is billed for the month (a month number, 202403).
bool billed(const QDate& start, const QDate& end, int month);

// The identity of a receivable within one payer: month and fee item, the
// item code compared as the database compares codes (trailing blanks and
// letter case ignored).
QString keyOf(int month, const QString& item);

struct PlannedRow {
    int month = 0;
    QString item;
    Decimal amount;
    bool operator==(const PlannedRow&) const = default;
};

// The rows to write for the payer over the months first..last (month
// numbers, both valid; nothing when first is after last): item by item in
// the payer's order, within an item month by month, every billed month whose
// key is not in existing. An item repeating an earlier item's code adds
// nothing for months the earlier one already plans.
QList<PlannedRow> plan(const Payer& payer, const QSet<QString>& existing, int first, int last);

// Writes the planned receivables of payers on one connection. Statements are
// prepared once and reused for every payer: its reads are those of
// ReceivableStore::PayerReads, its writes the ledger's bills.
class ReceivableWriter {
public:
    // userCode goes into CZY_ID, now into updatedate (to the whole second,
    // as the workstation's date-and-time text gives it).
    ReceivableWriter(const QSqlDatabase& db, const QString& userCode, const QDateTime& now);
    ~ReceivableWriter();

    // The active fee items (终止日期 Null) of a registration in the order
    // they were added; a Null 实收金额 is marked nullAmount.
    QList<FeeItem> activeFeeItems(qint64 registrationId);

    // The keys (keyOf) of the payer's rows in WYZJ over first..last.
    QSet<QString> existingKeys(PayerKind kind, qint64 id, int first, int last);

    // Writes the payer's missing rows over first..last in one transaction
    // of its own (the window commits payer by payer): the payer's existing rows are read
    // once, under a write lock on the server, and each insert carries its
    // own existence guard. Returns the number of rows written. On failure
    // throws AppError and nothing of the payer stays written; a fee item
    // without an amount is such a failure (AppError 94) once a month of the
    // range is billed, and nothing when none is. progress is
    // called with each month of the range, once per fee item in the payer's
    // order (the month loop of each item), whether or not a row is written.
    int generate(const Payer& payer, int first, int last, const std::function<void(int month)>& progress = {});

    // A run over many payers writes them in batches: the payers generated
    // while a batch is open go under savepoints of one transaction, written
    // to the disk once when the batch is committed (at a showing of the
    // progress, before a message). beginBatch opens one unless one is open;
    // commitBatch commits the open one, if any. A batch still open when the
    // writer goes is rolled back.
    void beginBatch();
    void commitBatch();

    // Reads at once, inside the open batch (under its write lock), what
    // generate() reads for each payer of ids of the kind over first..last:
    // a registration's active fee items and the payer's rows. Each is taken
    // from there by the first activeFeeItems or generate of its payer while
    // the batch stays open; nothing is read when no batch is open.
    void readAhead(PayerKind kind, const QList<qint64>& ids, int first, int last);

private:
    struct Ahead {
        PayerKind kind;
        int first, last;
        QHash<qint64, QList<FeeItem>> items;
        QHash<qint64, QSet<QString>> keys;
    };
    QSqlDatabase db_;
    QString userCode_;
    QDateTime now_;
    std::unique_ptr<ReceivableStore::PayerReads> reads_;
    std::optional<Ledger::Bills> billsDj_;
    std::optional<Ledger::Bills> billsCw_;
    QVariant stamp_; // now_ in the database's own form, made at the first row
    std::optional<Ahead> ahead_;
    std::optional<Sql::Transaction> batch_; // last: ends before the statements
};

} // namespace Receivables
