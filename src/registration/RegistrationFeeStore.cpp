/*
 * Reads and writes the fee item rows of one registration in 车位收费项目表. Each writer parses its amount
 * texts through amountOf before touching the database, so text that is not a number throws with
 * nothing written. save updates a row only while it is still in force for that registration, and
 * otherwise refuses or starts a new row through FeeItems; copy does all its targets inside one
 * transaction.
 */
#include "registration/RegistrationFeeStore.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "shell/FeeItems.h"
#include "platform/Errors.h"

namespace RegistrationFeeStore {

using namespace RegistrationFees;

namespace {

Decimal amountOf(const QString& text)
{
    const std::optional<Decimal> d = Decimal::parse(text);
    // An amount that does not parse throws the type mismatch error; it never falls back to zero.
    if (!d)
        throw Err::TypeMismatch();
    return *d;
}

} // namespace

QList<LoadedItem> activeItems(const QSqlDatabase& db, qint32 registrationId)
{
    // The inner join drops rows whose 项目代号 has no match in SETUPSFXM, and only rows without a 终止日期
    // are read: column 0 is the amount, 1 the code, 2 the name, 3 the ID.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 车位收费项目表.实收金额, 车位收费项目表.项目代号, SETUPSFXM.XM, 车位收费项目表.ID "
                                           "FROM 车位收费项目表 INNER JOIN SETUPSFXM ON 车位收费项目表.项目代号 = SETUPSFXM.DH "
                                           "WHERE 车位收费项目表.登记ID = ? AND 车位收费项目表.终止日期 IS NULL"),
                            {registrationId});
    QList<LoadedItem> out;
    while (q.next())
        out << LoadedItem{Sql::text(q, 2), Decimal::fromSql(q.value(0)).toString(2), Sql::text(q, 1),
                          q.value(3).toLongLong()};
    return out;
}

qint64 save(const QSqlDatabase& db, qint32 registrationId, const QString& existingId, const QString& code,
            const QString& amount, const QDate& today)
{
    const Decimal value = amountOf(amount);
    bool isId = false;
    // Text that is not a whole number, such as an empty hidden cell, means a new row; " 42 " reads
    // as row 42.
    const qint64 id = existingId.trimmed().toLongLong(&isId);
    if (isId) {
        // Only the registration's row still in force: a row ended (or moved)
        // at another desk meanwhile is not written over.
        QSqlQuery u = Sql::exec(db,
                                QStringLiteral("UPDATE 车位收费项目表 SET 项目代号 = ?, 实收金额 = ?, 开始日期 = ? "
                                               "WHERE ID = ? AND 登记ID = ? AND 终止日期 IS NULL"),
                                {Sql::code(code), value.toSql(), today, id, registrationId});
        if (u.numRowsAffected() == 1)
            return id;
        // No row updated: if the ID still exists it was ended or belongs to another registration,
        // and the save is refused; if the row is gone altogether, a new row is started instead.
        if (Sql::exists(db, QStringLiteral("SELECT 1 FROM 车位收费项目表 WHERE ID = ?"), {id}))
            throw AppError(ErrNo::NoCurrentRecord, EndedMeanwhileMessage);
    }
    return FeeItems::start(db, registrationId, code, value, today);
}

void end(const QSqlDatabase& db, qint32 registrationId, qint64 id, const QDate& date)
{
    if (!FeeItems::end(db, registrationId, id, date))
        throw AppError(ErrNo::NoCurrentRecord, EndedMeanwhileMessage);
}

void copy(const QSqlDatabase& db, const QList<qint32>& targets, const QList<CopyItem>& items, bool overwrite,
          const QDateTime& now, const QDate& today)
{
    // All amounts are parsed before the transaction opens, so one bad amount throws before any
    // target is touched; amounts[j] goes with items[j].
    QList<Decimal> amounts;
    for (const CopyItem& item : items)
        amounts << amountOf(item.amount);
    Sql::Transaction tx(db);
    for (qint32 target : targets) {
        if (overwrite)
            FeeItems::endAllInForce(db, target, now);
        for (qsizetype j = 0; j < items.size(); ++j) {
            // A code already in force on the target is left as it is, its amount included.
            if (FeeItems::inForce(db, target, items[j].code))
                continue;
            FeeItems::start(db, target, items[j].code, amounts[j], today);
        }
    }
    // Commit comes only after every target; an exception before it leaves the transaction
    // uncommitted.
    tx.commit();
}

} // namespace RegistrationFeeStore
