#include "registration/Receivables.h"

#include <algorithm>
#include <optional>

#include "common/Months.h"
#include "common/Sql.h"
#include "platform/Errors.h"
#include "registration/ReceivableStore.h"
#include "shell/Offices.h"

namespace Receivables {

QStringList ownerTypes(const QVariant& 商用物业)
{
    if (Offices::isResidential(商用物业))
        return {QStringLiteral("本小区业户"), QStringLiteral("本小区租赁户"), QStringLiteral("非小区业户"), QStringLiteral("车位产权人")};
    return {QStringLiteral("本管理处客户"), QStringLiteral("本管理处车主")};
}

PayerKind kindOf(const QString& ownerType)
{
    static const QStringList registrations = {QStringLiteral("本小区业户"), QStringLiteral("本小区租赁户"),
                                              QStringLiteral("非小区业户"), QStringLiteral("本管理处客户")};
    if (registrations.contains(ownerType))
        return PayerKind::Registration;
    if (ownerType == QStringLiteral("车位产权人"))
        return PayerKind::Ownership;
    return PayerKind::None;
}

bool billed(const QDate& start, const QDate& end, int month)
{
    const int from = start.isValid() ? Months::of(start) : 0;
    return from <= month && (!end.isValid() || Months::of(end) > month);
}

namespace {
// The part of a key that stands for the item.
QString itemKey(const QString& item) { return Sql::code(item).toUpper(); }
QString keyOf(int month, const QString& itemKey, int) { return Months::text(month) + QLatin1Char('|') + itemKey; }
} // namespace

QString keyOf(int month, const QString& item) { return keyOf(month, itemKey(item), 0); }

QList<PlannedRow> plan(const Payer& payer, const QSet<QString>& existing, int first, int last)
{
    QList<PlannedRow> out;
    if (payer.kind == PayerKind::None)
        return out;
    QList<int> months;
    for (int m : Months::range(first, last))
        if (billed(payer.start, payer.end, m))
            months << m;
    // Keys planned here, for an item repeating an earlier item's code.
    QSet<QString> planned;
    for (const FeeItem& item : payer.items) {
        const QString ik = itemKey(item.code);
        for (int m : months) {
            const QString key = keyOf(m, ik, 0);
            if (existing.contains(key) || planned.contains(key))
                continue;
            if (payer.items.size() > 1)
                planned.insert(key);
            out << PlannedRow{m, item.code, item.amount};
        }
    }
    return out;
}

ReceivableWriter::ReceivableWriter(const QSqlDatabase& db, const QString& userCode, const QDateTime& now)
    : db_(db), userCode_(Sql::code(userCode)), now_(now.addMSecs(-now.time().msec())),
      reads_(std::make_unique<ReceivableStore::PayerReads>(db))
{
}

ReceivableWriter::~ReceivableWriter() = default;

void ReceivableWriter::beginBatch()
{
    if (!batch_)
        batch_.emplace(db_, Sql::Transaction::Write);
}

void ReceivableWriter::commitBatch()
{
    // What was read ahead holds only while the batch's lock is held.
    ahead_.reset();
    if (batch_) {
        batch_->commit();
        batch_.reset();
    }
}

void ReceivableWriter::readAhead(PayerKind kind, const QList<qint64>& ids, int first, int last)
{
    ahead_.reset();
    if (!batch_ || kind == PayerKind::None || ids.isEmpty() || first > last)
        return;
    Ahead a{kind, first, last, {}, {}};
    if (kind == PayerKind::Registration)
        a.items = reads_->activeFeeItems(ids);
    a.keys = reads_->existingKeys(kind, ids, first, last);
    ahead_ = std::move(a);
}

namespace {

// An id cell as written: Null when empty, a whole number when it is one.
QVariant idValue(const QVariant& v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return Sql::null(QMetaType::LongLong);
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : v;
}

} // namespace

QList<FeeItem> ReceivableWriter::activeFeeItems(qint64 registrationId)
{
    if (ahead_ && batch_ && ahead_->kind == PayerKind::Registration)
        if (const auto it = ahead_->items.constFind(registrationId); it != ahead_->items.cend()) {
            QList<FeeItem> items = *it;
            ahead_->items.erase(it);
            return items;
        }
    return reads_->activeFeeItems(registrationId);
}

QSet<QString> ReceivableWriter::existingKeys(PayerKind kind, qint64 id, int first, int last)
{
    // Taken once: the payer's own rows written since make them stale.
    if (ahead_ && batch_ && ahead_->kind == kind && ahead_->first == first && ahead_->last == last)
        if (const auto it = ahead_->keys.constFind(id); it != ahead_->keys.cend()) {
            QSet<QString> keys = *it;
            ahead_->keys.erase(it);
            return keys;
        }
    return reads_->existingKeys(kind, id, first, last);
}

int ReceivableWriter::generate(const Payer& payer, int first, int last, const std::function<void(int)>& progress)
{
    if (payer.kind == PayerKind::None || payer.items.isEmpty() || first > last)
        return 0;
    // An item without an amount cannot be billed: the payer fails before
    // anything is written, as soon as the range bills a month at all.
    const QList<int> months = Months::range(first, last);
    const bool anyBilled = std::any_of(months.begin(), months.end(), [&](int m) { return billed(payer.start, payer.end, m); });
    if (anyBilled && std::any_of(payer.items.begin(), payer.items.end(), [](const FeeItem& f) { return f.nullAmount; }))
        throw Err::InvalidUseOfNull();
    const bool reg = payer.kind == PayerKind::Registration;
    // On the embedded database the payer's transaction holds the write lock
    // from its start, so the existing rows read first are all there are
    // until it commits; on the server each insert carries its own guard
    // (Ledger::Bills).

    // Alone, the payer's transaction takes the write lock before its rows
    // are read. Inside a caller's transaction (which began holding the lock)
    // the payer's rows are written by one statement, all or nothing by
    // itself; a payer of more rows than one statement takes goes under a
    // savepoint. A rerun with nothing missing only reads.
    std::optional<Sql::Transaction> tx;
    if (Sql::Transaction::depth(db_.connectionName()) == 0)
        tx.emplace(db_, Sql::Transaction::Write);
    const QList<PlannedRow> rows = plan(payer, existingKeys(payer.kind, payer.id, first, last), first, last);
    if (!tx && rows.size() > Ledger::Bills::kBillsPerInsert)
        tx.emplace(db_, Sql::Transaction::Write);
    const QVariant customer = payer.客户编号.isNull() || payer.客户编号.toString().isEmpty()
                                  ? Sql::null()
                                  : QVariant(Sql::code(payer.客户编号.toString()));
    const QVariant zl = idValue(payer.ZL_ID);
    const QVariant zh = idValue(payer.ZH_ID);
    int written = 0;
    if (!rows.isEmpty()) {
        // The time stamp in the database's own form, made once here rather
        // than once a row.
        if (!stamp_.isValid())
            stamp_ = Sql::bindable(db_, now_);
        const QVariant& stamp = stamp_;
        std::optional<Ledger::Bills>& bills = reg ? billsDj_ : billsCw_;
        if (!bills)
            bills.emplace(db_, reg ? Ledger::Payer::Registration : Ledger::Payer::Period);
        bills->payer(customer, zl, zh, payer.id, stamp, userCode_);
        QList<Ledger::Bills::Bill> all;
        all.reserve(rows.size());
        for (const PlannedRow& r : rows)
            all << Ledger::Bills::Bill{Months::text(r.month), r.amount, r.item};
        written = bills->bill(all);
    }
    // Then the month loop of each item, in the payer's order.
    if (progress)
        for (qsizetype i = 0; i < payer.items.size(); ++i)
            for (int m : months)
                progress(m);
    if (tx)
        tx->commit();
    return written;
}

} // namespace Receivables
