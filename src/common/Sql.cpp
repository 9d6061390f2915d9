#include "common/Sql.h"

#include <QSqlDriver>
#include <QSqlError>

namespace Sql {

AppError errorOf(const QSqlError& e)
{
    bool ok = false;
    long n = e.nativeErrorCode().toLong(&ok);
    if (!ok || n == 0)
        n = ErrNo::SqlFailure;
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.driverText();
    return AppError(n, text);
}

QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    if (!db.isOpen())
        throw Err::ObjectClosed();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw errorOf(q.lastError());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        throw errorOf(q.lastError());
    return q;
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(db, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

bool exists(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(db, sql, params);
    return q.next();
}

qint64 insert(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(db, sql, params);
    QVariant id = q.lastInsertId();
    if (!id.isValid() && db.driverName() == QLatin1String("QODBC")) {
        QSqlQuery s = exec(db, QStringLiteral("SELECT CAST(SCOPE_IDENTITY() AS BIGINT)"));
        if (s.next())
            id = s.value(0);
    }
    return id.toLongLong();
}

Transaction::Transaction(const QSqlDatabase& db) : db_(db)
{
    if (!db_.transaction())
        throw errorOf(db_.lastError());
    open_ = true;
}

Transaction::~Transaction()
{
    if (open_)
        db_.rollback();
}

void Transaction::commit()
{
    if (!open_)
        return;
    if (!db_.commit()) {
        const QSqlError e = db_.lastError();
        db_.rollback();
        open_ = false;
        throw errorOf(e);
    }
    open_ = false;
}

} // namespace Sql
