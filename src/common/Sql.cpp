#include "common/Sql.h"

#include <QSqlDriver>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>

#include "common/Dialect.h"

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

bool isUniqueClash(const AppError& e)
{
    switch (e.number()) {
    case 19:   // SQLITE_CONSTRAINT
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
    case 2601: // duplicate key in a unique index
    case 2627: // unique constraint
        return true;
    default:
        return e.description().contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive)
            || e.description().contains(QStringLiteral("duplicate"), Qt::CaseInsensitive);
    }
}

QString dateText(const QDate& d) { return d.toString(DateForm); }

QString dateTimeText(const QDateTime& t) { return t.toString(DateTimeForm); }

namespace {

// A value as the embedded database keeps it.
QVariant embeddedValue(const QVariant& value)
{
    const int type = value.typeId();
    if (type != QMetaType::QDate && type != QMetaType::QDateTime)
        return value;
    // An invalid date or time is Null, as the drivers bind it.
    if (type == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(dateText(d)) : null();
    }
    const QDateTime t = value.toDateTime();
    return t.isValid() ? QVariant(dateTimeText(t)) : null();
}

} // namespace

QVariant bindable(const QSqlDatabase& db, const QVariant& value)
{
    return Dialect::isSqlite(db) ? embeddedValue(value) : value;
}

QVariant dateValue(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:(?:T|\s+)(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d*)?)?)?\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return text;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return text;
    if (m.captured(4).isEmpty())
        return d;
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid())
        return text;
    return QDateTime(d, t);
}

QString storedDateForm(const QString& text)
{
    const QVariant v = dateValue(text);
    return v.typeId() == QMetaType::QString ? text : embeddedValue(v).toString();
}

namespace {

BeforeStatement& beforeStatement()
{
    static BeforeStatement look;
    return look;
}

// The connections whose write transactions begin deferred.
QSet<QString>& deferredWrites()
{
    static QSet<QString> names;
    return names;
}

} // namespace

void setBeforeStatement(BeforeStatement look) { beforeStatement() = std::move(look); }

void takeWriteLockAtBegin(const QSqlDatabase& db, bool take)
{
    if (take)
        deferredWrites().remove(db.connectionName());
    else
        deferredWrites().insert(db.connectionName());
}

QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    if (!db.isOpen())
        throw Err::ObjectClosed();
    if (beforeStatement())
        beforeStatement()(db, sql);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw errorOf(q.lastError());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(db, params[i]));
    if (!q.exec())
        throw errorOf(q.lastError());
    return q;
}

qint64 insertRow(const QSqlDatabase& db, const QString& table, const Columns& columns, const QString& idColumn)
{
    QStringList names, marks;
    QVariantList values;
    for (const auto& [name, value] : columns) {
        names << name;
        marks << QStringLiteral("?");
        values << value;
    }
    return insert(db,
                  QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values, idColumn);
}

int updateRow(const QSqlDatabase& db, const QString& table, const Columns& columns, const QString& where,
              const QVariantList& whereParams)
{
    QStringList sets;
    QVariantList values;
    for (const auto& [name, value] : columns) {
        sets << name + QStringLiteral(" = ?");
        values << value;
    }
    values << whereParams;
    QSqlQuery q = exec(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where),
                       values);
    return q.numRowsAffected();
}

Statement::Statement(const QSqlDatabase& db, const QString& sql)
    : q_(db), db_(db), sql_(sql), embedded_(Dialect::isSqlite(db))
{
    if (!db.isOpen())
        throw Err::ObjectClosed();
    q_.setForwardOnly(true);
    if (!q_.prepare(sql))
        throw errorOf(q_.lastError());
}

QSqlQuery& Statement::run(const QVariantList& params)
{
    if (beforeStatement())
        beforeStatement()(db_, sql_);
    for (int i = 0; i < params.size(); ++i)
        q_.bindValue(i, embedded_ ? embeddedValue(params[i]) : params[i]);
    if (!q_.exec()) {
        const QSqlError e = q_.lastError();
        q_.finish();
        throw errorOf(e);
    }
    return q_;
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

qint64 insert(const QSqlDatabase& db, const QString& sql, const QVariantList& params, const QString& idColumn)
{
    const Dialect::Kind kind = Dialect::kindOf(db);
    QSqlQuery q = exec(db, Dialect::insertReturningId(kind, sql, idColumn), params);
    if (kind == Dialect::Sqlite)
        return q.lastInsertId().toLongLong();
    if (!q.next())
        throw AppError(ErrNo::SqlFailure, QStringLiteral("插入语句没有返回新记录的标识。"));
    return q.value(0).toLongLong();
}

QString code(const QString& value)
{
    qsizetype n = value.size();
    while (n > 0 && value[n - 1] == QLatin1Char(' '))
        --n;
    return value.left(n);
}

namespace {

// Open guards per connection name. A connection lives in one thread.
QHash<QString, int>& depths()
{
    thread_local QHash<QString, int> open;
    return open;
}

// Transaction control runs unprepared: on the server a prepared statement
// runs inside a procedure, which must not change the transaction count.
void control(const QSqlDatabase& db, const QString& sql)
{
    if (!db.isOpen())
        throw Err::ObjectClosed();
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw errorOf(q.lastError());
}

void control(const QSqlDatabase& db, const QStringList& sqls)
{
    for (const QString& sql : sqls)
        control(db, sql);
}

QString savepointName(int level) { return QStringLiteral("tolvane_sp") + QString::number(level); }

} // namespace

int Transaction::depth(const QString& connectionName) { return depths().value(connectionName); }

bool Transaction::anyOpen() { return !depths().isEmpty(); }

Transaction::Transaction(const QSqlDatabase& db, Lock lock) : db_(db), connection_(db.connectionName())
{
    level_ = depths().value(connection_);
    if (level_ == 0)
        control(db_, lock == Write && !deferredWrites().contains(connection_) ? Dialect::beginWriteTransaction(Dialect::kindOf(db_))
                                                                              : Dialect::beginTransaction(db_));
    else
        control(db_, Dialect::savepoint(db_, savepointName(level_)));
    depths()[connection_] = level_ + 1;
    open_ = true;
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        if (level_ == 0)
            control(db_, Dialect::rollbackTransaction(db_));
        else
            control(db_, Dialect::rollbackToSavepoint(db_, savepointName(level_)));
    } catch (const AppError&) {
        // Nothing to report to from here; a failed rollback leaves the
        // outer guard (or the server, on a dropped connection) to end it.
    }
    close();
}

void Transaction::close()
{
    open_ = false;
    if (level_ == 0)
        depths().remove(connection_);
    else
        depths()[connection_] = level_;
}

void Transaction::commit()
{
    if (!open_)
        return;
    if (depths().value(connection_) != level_ + 1)
        throw AppError(ErrNo::SqlFailure, QStringLiteral("内层事务尚未结束。"));
    if (level_ > 0) {
        control(db_, Dialect::releaseSavepoint(db_, savepointName(level_)));
        close();
        return;
    }
    try {
        control(db_, Dialect::commitTransaction(db_));
    } catch (const AppError&) {
        try {
            control(db_, Dialect::rollbackTransaction(db_));
        } catch (const AppError&) {
        }
        close();
        throw;
    }
    close();
}

} // namespace Sql
