/*
 * Reads and writes the invoicing settings through the Sql helpers, binding every value. The reads
 * turn Null columns into empty text and join 财务科目, so an account shows as "code name" only when it
 * is found there. save, apply and saveNumbering each work under one write transaction and commit
 * only at their end, so a return before that commits nothing. save checks every row it will update
 * against what was read before it writes any of them.
 */
#include "invoicing/InvoicingStore.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include "common/Sql.h"

namespace InvoicingStore {

namespace {

QString accountText(const QSqlQuery& q, int codeColumn, int nameColumn)
{
    // A Null joined code is the LEFT JOIN's no-match case. The text is then empty even when a code
    // is stored in the row itself.
    if (q.value(codeColumn).isNull())
        return {};
    return Sql::text(q, codeColumn) + QLatin1Char(' ') + Sql::text(q, nameColumn);
}

// No account is stored as Null, not as empty text.
QVariant accountValue(const QString& account) { return account.isEmpty() ? Sql::null() : QVariant(Sql::code(account)); }

} // namespace

QList<Invoicing::Account> accounts(const QSqlDatabase& db)
{
    QList<Invoicing::Account> out;
    // Ordering by length first gives "2", "10", "101", where plain text order would give "10",
    // "101", "2".
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 科目代号, 科目名称, 上级科目代号 FROM 财务科目 "
                                               "ORDER BY LEN(科目代号), 科目代号"));
    while (q.next())
        out.append({Sql::text(q, 0), Sql::text(q, 1), Sql::text(q, 2).trimmed()});
    return out;
}

QList<FeeItem> feeItems(const QSqlDatabase& db)
{
    QList<FeeItem> out;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT SETUPSFXM.DH, SETUPSFXM.XM, SETUPSFXM.显示名称, "
                                               "财务科目.科目代号, 财务科目.科目名称 "
                                               "FROM SETUPSFXM LEFT JOIN 财务科目 ON SETUPSFXM.应税科目 = 财务科目.科目代号 "
                                               "WHERE SETUPSFXM.终止日期 IS NULL ORDER BY SETUPSFXM.DH"));
    while (q.next())
        out.append({Sql::text(q, 0), Sql::text(q, 1), Sql::text(q, 2), accountText(q, 3, 4)});
    return out;
}

QList<Mapping> mappings(const QSqlDatabase& db, const QString& office)
{
    QList<Mapping> out;
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 税控盘收费项目设置.ID, 税控盘收费项目设置.DH, 税控盘收费项目设置.SKDH, "
                                           "税控盘收费项目设置.SKXM, 税控盘收费项目设置.税率, 财务科目.科目代号, 财务科目.科目名称, "
                                           "税控盘收费项目设置.应税科目 "
                                           "FROM 税控盘收费项目设置 LEFT JOIN 财务科目 ON 税控盘收费项目设置.应税科目 = 财务科目.科目代号 "
                                           "WHERE 税控盘收费项目设置.管理处 = ? ORDER BY 税控盘收费项目设置.ID"),
                            {Sql::code(office)});
    while (q.next()) {
        Mapping m;
        m.id = q.value(0).toLongLong();
        m.item = Sql::text(q, 1);
        m.skdh = Sql::text(q, 2);
        m.skxm = Sql::text(q, 3);
        // The rate is made plain text, so save can compare it as text.
        m.rate = q.value(4).isNull() ? QString() : Decimal::fromSql(q.value(4)).toPlain();
        m.account = accountText(q, 5, 6);
        // The raw stored code is kept even when 财务科目 lacks it, because save compares against it.
        m.accountCode = Sql::text(q, 7);
        out.append(m);
    }
    return out;
}

Outcome save(const QSqlDatabase& db, const QString& office, const QList<Invoicing::MappingWrite>& writes,
             const QList<Mapping>& read)
{
    const QString code = Sql::code(office);
    Sql::Transaction tx(db, Sql::Transaction::Write);
    // Every row to be updated still holds what this desk read.
    QHash<qint64, Mapping> before;
    for (const Mapping& m : read)
        before.insert(m.id, m);
    Sql::Statement current(db, QStringLiteral("SELECT SKDH, SKXM, 税率, 应税科目 FROM 税控盘收费项目设置 WHERE ID = ? AND 管理处 = ?"));
    // This pass only checks. Each row to update must still exist for this office, be in read, and
    // match in all four columns. Inserts (ID 0) are guarded by NOT EXISTS instead.
    for (const Invoicing::MappingWrite& w : writes) {
        if (w.id == 0)
            continue;
        QSqlQuery& q = current.run({w.id, code});
        const auto it = before.constFind(w.id);
        if (!q.next() || it == before.cend())
            return Outcome::Stale;
        // The rate is formatted as in mappings, so like is compared with like.
        const QString rate = q.value(2).isNull() ? QString() : Decimal::fromSql(q.value(2)).toPlain();
        if (Sql::text(q, 0) != it->skdh || Sql::text(q, 1) != it->skxm || rate != it->rate || Sql::text(q, 3) != it->accountCode)
            return Outcome::Stale;
    }
    Sql::Statement update(db, QStringLiteral("UPDATE 税控盘收费项目设置 SET 应税科目 = ?, SKDH = ?, SKXM = ?, 税率 = ? "
                                             "WHERE ID = ? AND 管理处 = ?"));
    Sql::Statement insert(db, QStringLiteral("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) "
                                             "SELECT ?, ?, ?, ?, ?, ? WHERE NOT EXISTS "
                                             "(SELECT 1 FROM 税控盘收费项目设置 WHERE 管理处 = ? AND DH = ?)"));
    for (const Invoicing::MappingWrite& w : writes) {
        const QVariant account = accountValue(w.account);
        if (w.id != 0) {
            // The office is in the WHERE too. If the row vanished after the check, 0 rows are
            // affected and the result is Stale.
            if (update.run({account, w.skdh, w.skxm, w.rate.toSql(), w.id, code}).numRowsAffected() != 1)
                return Outcome::Stale;
        } else {
            const QString item = Sql::code(w.item);
            // A row for this office and item added meanwhile by someone else makes the insert
            // affect 0 rows, which is Stale.
            if (insert.run({code, item, account, w.skdh, w.skxm, w.rate.toSql(), code, item}).numRowsAffected() != 1)
                return Outcome::Stale;
        }
    }
    // Reached only when every write touched exactly one row.
    tx.commit();
    return Outcome::Done;
}

void apply(const QSqlDatabase& db, const QStringList& targets, const QList<Invoicing::MappingWrite>& rows)
{
    // With no rows nothing is deleted, so the targets keep their own rows.
    if (rows.isEmpty())
        return;
    Sql::Transaction tx(db, Sql::Transaction::Write);
    Sql::Statement remove(db, QStringLiteral("DELETE FROM 税控盘收费项目设置 WHERE 管理处 = ?"));
    Sql::Statement insert(db, QStringLiteral("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) "
                                             "VALUES (?, ?, ?, ?, ?, ?)"));
    for (const QString& target : targets) {
        const QString code = Sql::code(target);
        // Each target's rows are deleted and then refilled from rows under the target's code. Two
        // targets and three rows give 2 deletes and 6 inserts.
        remove.run({code});
        for (const Invoicing::MappingWrite& r : rows)
            insert.run({code, Sql::code(r.item), accountValue(r.account), r.skdh, r.skxm, r.rate.toSql()});
    }
    tx.commit();
}

Numbering numbering(const QSqlDatabase& db, const QString& office)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = ?"), {Sql::code(office)});
    // A missing office row gives two Null values, the same as an unset numbering.
    if (!q.next())
        return {};
    return {q.value(0), q.value(1)};
}

QString saveNumbering(const QSqlDatabase& db, const QString& office, const QString& prefix, const QString& start)
{
    const QString code = Sql::code(office);
    Sql::Transaction tx(db, Sql::Transaction::Write);
    QStringList others;
    // The other offices' prefixes are read inside the same transaction as the update and given to
    // checkNumbering with the stored values.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 编号字 FROM 设置管理处 WHERE GYD_DH <> ? AND 编号字 IS NOT NULL"),
                            {code});
    while (q.next())
        others << Sql::text(q, 0);
    const Numbering stored = numbering(db, code);
    const QString refusal = Invoicing::checkNumbering(prefix, start, others, stored.prefix, stored.start);
    if (!refusal.isEmpty())
        return refusal;
    const QSqlQuery u = Sql::exec(db, QStringLiteral("UPDATE 设置管理处 SET 编号字 = ?, 起始编号 = ? WHERE GYD_DH = ?"),
                                  {prefix.toLongLong(), start.toLongLong(), code});
    // An office with no row throws before commit, so nothing is written.
    if (u.numRowsAffected() != 1)
        throw Err::NoCurrentRecord();
    tx.commit();
    return {};
}

QString dataFolder(const QSqlDatabase& db)
{
    // Only the QSQLITE driver names a file. The result is the folder that holds it.
    if (db.driverName() != QLatin1String("QSQLITE"))
        return {};
    return QFileInfo(db.databaseName()).absolutePath();
}

} // namespace InvoicingStore
