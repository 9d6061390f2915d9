/*
 * Reads what receivable generation needs: the candidate payers of a garage (registrations or space
 * ownerships) and, for given payers, their active fee items and the month-and-type keys already
 * present in WYZJ within a month range. PayerReads holds one database handle and statements that
 * are prepared on first use and reused by later calls. Each read finishes its query afterwards so
 * the statement can run again. The batch reads go kPayersPerRead ids at a time with a fixed number
 * of placeholders, so a single prepared statement serves every batch.
 */
#include "registration/ReceivableStore.h"

#include <QSqlQuery>
#include <utility>

#include "common/Decimal.h"
#include "common/Dialect.h"
#include "common/Months.h"
#include "common/Sql.h"
#include "platform/Errors.h"

namespace ReceivableStore {

namespace {

// The registrations of one user type in one garage, not cancelled before
// endsAfter and not settled.
QList<Candidate> registrationCandidates(const QSqlDatabase& db, const QString& userType, const QString& office,
                                        const QString& garage, const QDate& endsAfter)
{
    QList<Candidate> out;
    // Kept prepared for the next garage (a choice of garages reads one each).
    Sql::Statement st(
        db,
        QStringLiteral("SELECT 车位申请登记表.登记ID, 车位申请登记表.车库编号, 车位申请登记表.车位编号, 车位说明表.车位名称, "
                       "车位申请登记表.车主姓名, 车位申请登记表.地址, 车位申请登记表.登记日期, 车位申请登记表.注销日期, "
                       "车位申请登记表.客户编号, 车位申请登记表.ZL_ID, 车位申请登记表.ZH_ID"
                       " FROM 车位申请登记表 LEFT JOIN 车位说明表 ON 车位申请登记表.车位编号 = 车位说明表.车位编号"
                       " AND 车位申请登记表.车库编号 = 车位说明表.车库编号 AND 车位申请登记表.管理处 = 车位说明表.管理处"
                       " WHERE 车位申请登记表.用户类型 = ? AND 车位申请登记表.车库编号 = ? AND 车位申请登记表.管理处 = ?"
                       " AND (车位申请登记表.注销日期 IS NULL OR 车位申请登记表.注销日期 >= ?)"
                       " AND (车位申请登记表.结账日期 IS NULL OR 车位申请登记表.结账日期 = '')"
                       " ORDER BY 车位申请登记表.车库编号, LEN(车位申请登记表.车位编号), 车位申请登记表.车位编号"));
    // Parameters follow the placeholders: user type, garage, office, then the date. A registration
    // passes with no 注销日期 or one on or after endsAfter, and with 结账日期 Null or empty.
    QSqlQuery& q = st.run({userType, garage, office, endsAfter});
    while (q.next()) {
        Candidate c;
        // Values are kept as QVariant, so Null survives for the caller to interpret.
        c.id = q.value(0);
        c.garage = q.value(1);
        c.space = q.value(2);
        // Comes through the LEFT JOIN, so it is Null when no 车位说明表 row matches.
        c.spaceName = q.value(3);
        c.owner = q.value(4);
        c.address = q.value(5);
        c.start = q.value(6);
        c.end = q.value(7);
        c.customer = q.value(8);
        c.zl = q.value(9);
        c.zh = q.value(10);
        out.append(std::move(c));
    }
    return out;
}

// The ownerships of one garage's spaces with a fee item and a fee above
// zero, not settled before endsAfter.
QList<Candidate> ownershipCandidates(const QSqlDatabase& db, const QString& office, const QString& garage,
                                     const QDate& endsAfter)
{
    QList<Candidate> out;
    // Kept prepared for the next garage (a choice of garages reads one each).
    Sql::Statement st(
        db,
        QStringLiteral("SELECT 车位产权.ID, 车位说明表.车库编号, 车位说明表.车位编号, 车位产权.产权人, "
                       "车位产权.收费项目, SETUPSFXM.XM, 车位产权.费用, 车位产权.计费日期, 车位产权.结账日期, 车位产权.ZH_ID"
                       " FROM 车位产权 INNER JOIN 车位说明表 ON 车位产权.车位ID = 车位说明表.ID"
                       " INNER JOIN SETUPSFXM ON 车位产权.收费项目 = SETUPSFXM.DH"
                       " WHERE (车位产权.结账日期 IS NULL OR 车位产权.结账日期 >= ?)"
                       " AND 车位说明表.管理处 = ? AND 车位说明表.车库编号 = ?"
                       " AND 车位产权.收费项目 IS NOT NULL"
                       " ORDER BY 车位说明表.车库编号, LEN(车位说明表.车位编号), 车位说明表.车位编号"));
    // Parameters follow the placeholders: date, office, garage.
    QSqlQuery& q = st.run({endsAfter, office, garage});
    while (q.next()) {
        // The fee is compared as an amount here, not in SQL: the database
        // ranks a fee kept as text above every number.
        if (Decimal::fromSql(q.value(6)) <= Decimal())
            continue;
        Candidate c;
        c.id = q.value(0);
        c.garage = q.value(1);
        c.space = q.value(2);
        c.owner = q.value(3);
        c.item = q.value(4);
        c.itemName = q.value(5);
        // The raw value is kept; only the test above used the converted amount.
        c.amount = q.value(6);
        c.start = q.value(7);
        c.end = q.value(8);
        c.zh = q.value(9);
        out.append(std::move(c));
    }
    return out;
}

} // namespace

QList<Candidate> candidates(const QSqlDatabase& db, Receivables::PayerKind kind, const QString& userType,
                            const QString& office, const QString& garage, const QDate& endsAfter)
{
    // Any other kind gives an empty list.
    if (kind == Receivables::PayerKind::Registration)
        return registrationCandidates(db, userType, office, garage, endsAfter);
    if (kind == Receivables::PayerKind::Ownership)
        return ownershipCandidates(db, office, garage, endsAfter);
    return {};
}

PayerReads::PayerReads(const QSqlDatabase& db) : db_(db) {}

Sql::Statement& PayerReads::statement(std::optional<Sql::Statement>& s, const QString& sql)
{
    // Checked on every call, before preparing or reusing, so a closed connection throws
    // ObjectClosed instead of running a statement.
    if (!db_.isOpen())
        throw Err::ObjectClosed();
    // Prepared only when empty; once prepared, sql is ignored, which is why callers pass an empty
    // string after the first call.
    if (!s)
        s.emplace(db_, sql);
    return *s;
}

QList<Receivables::FeeItem> PayerReads::activeFeeItems(qint64 registrationId)
{
    QSqlQuery& q = statement(items_, QStringLiteral("SELECT 项目代号, 实收金额 FROM 车位收费项目表 "
                                                    "WHERE 登记ID = ? AND 终止日期 IS NULL ORDER BY ID"))
                       .run({registrationId});
    QList<Receivables::FeeItem> out;
    // The code is normalised by Sql::code. The third field records whether 实收金额 was Null,
    // separately from the converted amount.
    while (q.next())
        out << Receivables::FeeItem{Sql::code(q.value(0).toString()), Decimal::fromSql(q.value(1)), q.value(1).isNull()};
    // Releasing the result lets the same prepared statement run on the next call.
    q.finish();
    return out;
}

QSet<QString> PayerReads::existingKeys(Receivables::PayerKind kind, qint64 id, int first, int last)
{
    const bool reg = kind == Receivables::PayerKind::Registration;
    // Each kind has its own cached statement because the WHERE column differs, and the SQL text is
    // built only while that statement is still unprepared.
    std::optional<Sql::Statement>& keys = reg ? keysDj_ : keysCw_;
    const QString sql = keys ? QString()
                             : QStringLiteral("SELECT ZJ_CNY, ZJ_LX FROM WYZJ") + Dialect::lockedRead(Dialect::kindOf(db_))
                                   + (reg ? QStringLiteral(" WHERE DJ_ID = ?") : QStringLiteral(" WHERE CW_ID = ?"))
                                   + QStringLiteral(" AND ZJ_CNY >= ? AND ZJ_CNY <= ?");
    // Both ends of the month range are inclusive and are passed as month texts.
    QSqlQuery& q = statement(keys, sql).run({id, Months::text(first), Months::text(last)});
    QSet<QString> out;
    while (q.next()) {
        const int m = Months::number(q.value(0).toString());
        // Rows whose month text gives 0 are skipped.
        if (m != 0)
            out.insert(Receivables::keyOf(m, q.value(1).toString()));
    }
    q.finish();
    return out;
}

QVariantList PayerReads::someOf(const QList<qint64>& ids, qsizetype from)
{
    QVariantList out;
    out.reserve(kPayersPerRead);
    for (qsizetype i = from; i < ids.size() && out.size() < kPayersPerRead; ++i)
        out << ids[i];
    // A short last batch is padded by repeating its last id to fill every placeholder. E.g. with 3
    // ids left, the third id fills the remaining places. A repeated id in IN matches the same rows
    // only once. Callers pass from only within ids, so back() has an element.
    while (out.size() < kPayersPerRead)
        out << out.back();
    return out;
}

namespace {
// Builds "(?, ?, …, ?)" with one mark per payer slot of a batch.
QString manyMarks()
{
    QStringList marks;
    for (int i = 0; i < PayerReads::kPayersPerRead; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}
} // namespace

QHash<qint64, QList<Receivables::FeeItem>> PayerReads::activeFeeItems(const QList<qint64>& registrationIds)
{
    QHash<qint64, QList<Receivables::FeeItem>> out;
    // Every requested id gets an entry up front, so a payer without items maps to an empty list,
    // and rows for ids outside the request are dropped by find.
    for (qint64 id : registrationIds)
        out[id];
    for (qsizetype from = 0; from < registrationIds.size(); from += kPayersPerRead) {
        const QString sql = manyItems_ ? QString()
                                       : QStringLiteral("SELECT 登记ID, 项目代号, 实收金额 FROM 车位收费项目表 WHERE 登记ID IN ")
                                             + manyMarks() + QStringLiteral(" AND 终止日期 IS NULL ORDER BY 登记ID, ID");
        // Ordered by 登记ID and then ID, so each payer's items arrive in the same order as in the
        // single read.
        QSqlQuery& q = statement(manyItems_, sql).run(someOf(registrationIds, from));
        while (q.next()) {
            const auto it = out.find(q.value(0).toLongLong());
            if (it != out.end())
                *it << Receivables::FeeItem{Sql::code(q.value(1).toString()), Decimal::fromSql(q.value(2)),
                                            q.value(2).isNull()};
        }
        q.finish();
    }
    return out;
}

QHash<qint64, QSet<QString>> PayerReads::existingKeys(Receivables::PayerKind kind, const QList<qint64>& ids, int first,
                                                      int last)
{
    const bool reg = kind == Receivables::PayerKind::Registration;
    std::optional<Sql::Statement>& keys = reg ? manyKeysDj_ : manyKeysCw_;
    QHash<qint64, QSet<QString>> out;
    // Every id starts with an empty set, so a payer with no keys still appears in the result.
    for (qint64 id : ids)
        out[id];
    const QVariant firstText = Months::text(first), lastText = Months::text(last);
    for (qsizetype from = 0; from < ids.size(); from += kPayersPerRead) {
        const QString column = reg ? QStringLiteral("DJ_ID") : QStringLiteral("CW_ID");
        const QString sql = keys ? QString()
                                 : QStringLiteral("SELECT %1, ZJ_CNY, ZJ_LX FROM WYZJ").arg(column)
                                       + Dialect::lockedRead(Dialect::kindOf(db_)) + QStringLiteral(" WHERE %1 IN ").arg(column)
                                       + manyMarks() + QStringLiteral(" AND ZJ_CNY >= ? AND ZJ_CNY <= ?");
        QVariantList params = someOf(ids, from);
        // The batch ids come first, then the range, matching the placeholder order.
        params << firstText << lastText;
        QSqlQuery& q = statement(keys, sql).run(params);
        while (q.next()) {
            const int m = Months::number(q.value(1).toString());
            const auto it = out.find(q.value(0).toLongLong());
            // A row is kept only if its month is nonzero and its payer was requested.
            if (m != 0 && it != out.end())
                it->insert(Receivables::keyOf(m, q.value(2).toString()));
        }
        q.finish();
    }
    return out;
}

} // namespace ReceivableStore
