#include "common/Sql.h"

#include <QSqlDriver>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>

#include <QPointer>
#include <QSqlResult>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <sqlite3.h>

#include "common/Dialect.h"
#include "platform/ExchangeWait.h"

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
    // SQLITE_BUSY and SQLITE_LOCKED, with or without their extended codes:
    // another desk held the database past the wait.
    const long primary = n & 0xff;
    if (ok && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) && text.contains(QStringLiteral("locked")))
        return AppError(n, DatabaseBusy);
    return AppError(n, text);
}

namespace {

// The wait of one embedded connection for the database's lock. SQLite calls
// onBusy again and again (count from 0) while the lock is held by another
// connection; a wait begins at the first call and ends when the statement
// has its lock (the next statement of this layer ends it), or when its
// deadline passes and the statement fails.
struct BusyState {
    int ms = 0;
    std::unique_ptr<Exchange::DatabaseBusy> wait;
    bool stepping = false;
};
std::map<QString, std::unique_ptr<BusyState>>& busyStates()
{
    static std::map<QString, std::unique_ptr<BusyState>> states;
    return states;
}
// Waits begun and not ended, and connections inside a step of theirs: a
// statement checks nothing while both are 0.
int g_waits = 0;
int g_stepping = 0;

void endWait(BusyState& s)
{
    if (s.wait) {
        s.wait.reset();
        --g_waits;
    }
}

int onBusy(void* p, int count)
{
    auto* s = static_cast<BusyState*>(p);
    try {
        if (count == 0)
            endWait(*s);
        if (!s->wait) {
            s->wait = std::make_unique<Exchange::DatabaseBusy>(s->ms);
            ++g_waits;
        }
        s->stepping = true;
        ++g_stepping;
        const bool go = s->wait->step(50);
        s->stepping = false;
        --g_stepping;
        if (go)
            return 1;
    } catch (...) {
        // Nothing may leave a callback of the library: the statement fails.
        if (s->stepping) {
            s->stepping = false;
            --g_stepping;
        }
    }
    endWait(*s);
    return 0;
}

BeforeStatement& beforeStatement()
{
    static BeforeStatement look;
    return look;
}

// Before a statement: the connection must not be inside a wait of one of
// its own statements (a timer's handler while the windows paint), where the
// library cannot take another one.
void refuseInsideWait(const QSqlDatabase& db)
{
    if (g_stepping == 0)
        return;
    const auto it = busyStates().find(db.connectionName());
    if (it != busyStates().end() && it->second->stepping)
        throw AppError(ErrNo::SqlFailure, DatabaseBusy);
}

// After a statement: whatever it waited for is over.
void statementDone(const QSqlDatabase& db)
{
    if (g_waits == 0)
        return;
    const auto it = busyStates().find(db.connectionName());
    if (it != busyStates().end() && !it->second->stepping)
        endWait(*it->second);
}

} // namespace

void setBeforeStatement(BeforeStatement look) { beforeStatement() = std::move(look); }

void waitWhenBusy(const QSqlDatabase& db, int ms)
{
    if (!Dialect::isSqlite(db) || !db.isOpen())
        return;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    auto* handle = *static_cast<sqlite3* const*>(v.constData());
    if (!handle)
        return;
    std::unique_ptr<BusyState>& state = busyStates()[db.connectionName()];
    if (state)
        endWait(*state);
    else
        state = std::make_unique<BusyState>();
    state->ms = qMax(ms, 0);
    sqlite3_busy_handler(handle, onBusy, state.get());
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

QDateTime dateTimeOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    QDateTime t;
    if (value.typeId() == QMetaType::QDateTime) {
        t = value.toDateTime();
    } else if (value.typeId() == QMetaType::QDate) {
        t = value.toDate().startOfDay();
    } else {
        const QVariant read = dateValue(value.toString());
        if (read.typeId() == QMetaType::QDateTime)
            t = read.toDateTime();
        else if (read.typeId() == QMetaType::QDate)
            t = read.toDate().startOfDay();
    }
    if (!t.isValid())
        return {};
    const QTime time = t.time();
    return QDateTime(t.date(), QTime(time.hour(), time.minute(), time.second()));
}

namespace {

// The connections whose write transactions begin deferred.
QSet<QString>& deferredWrites()
{
    static QSet<QString> names;
    return names;
}

} // namespace

void takeWriteLockAtBegin(const QSqlDatabase& db, bool take)
{
    if (take)
        deferredWrites().remove(db.connectionName());
    else
        deferredWrites().insert(db.connectionName());
}

namespace {

// The statements kept per embedded connection (see exec), by text. Taking
// one removes it, so that no two uses ever hold it at once; it comes back
// only reset. A connection's statements are tied to its driver and dropped
// once that driver is gone or closed (closing finalizes them).
constexpr int kKeptPerConnection = 128;

struct Kept {
    QSqlQuery query;
    quint64 used = 0;
};
struct KeptOfConnection {
    QPointer<QSqlDriver> driver;
    std::unordered_map<QString, Kept> statements;
    quint64 clock = 0;
};

std::unordered_map<QString, KeptOfConnection>& kept()
{
    thread_local std::unordered_map<QString, KeptOfConnection> all;
    return all;
}

// The library's statement under q; null once finalized (its connection closed).
sqlite3_stmt* handleOf(const QSqlQuery& q)
{
    if (!q.result())
        return nullptr;
    const QVariant v = q.result()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(v.constData());
}

bool live(const KeptOfConnection& c) { return c.driver && c.driver->isOpen(); }

// The kept statement of this text, taken out; nothing when there is none
// usable on this connection as it is now.
std::optional<QSqlQuery> takeKept(const QSqlDatabase& db, const QString& sql)
{
    auto& all = kept();
    const auto conn = all.find(db.connectionName());
    if (conn == all.end())
        return std::nullopt;
    if (!live(conn->second) || conn->second.driver != db.driver()) {
        all.erase(conn);
        return std::nullopt;
    }
    auto& statements = conn->second.statements;
    const auto it = statements.find(sql);
    if (it == statements.end())
        return std::nullopt;
    QSqlQuery q = std::move(it->second.query);
    statements.erase(it);
    if (!handleOf(q))
        return std::nullopt;
    return q;
}

// Keeps q for the next use of its text: only on the embedded database, only
// a statement reset (no row pending) and still prepared, and only when no
// other is kept for the text.
void keep(const QSqlDatabase& db, const QString& sql, QSqlQuery&& q) noexcept
{
    try {
        if (!Dialect::isSqlite(db) || !db.isOpen())
            return;
        q.finish();
        sqlite3_stmt* h = handleOf(q);
        if (!h || sqlite3_stmt_busy(h))
            return;
        auto& all = kept();
        auto conn = all.find(db.connectionName());
        if (conn != all.end() && (!live(conn->second) || conn->second.driver != db.driver())) {
            all.erase(conn);
            conn = all.end();
        }
        if (conn == all.end()) {
            // Connections closed or gone meanwhile are let go with their statements.
            std::erase_if(all, [](const auto& c) { return !live(c.second); });
            conn = all.emplace(db.connectionName(), KeptOfConnection{db.driver(), {}, 0}).first;
        }
        auto& c = conn->second;
        if (c.statements.count(sql))
            return;
        if (c.statements.size() >= kKeptPerConnection) {
            const auto oldest = std::min_element(c.statements.begin(), c.statements.end(),
                                                 [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
            c.statements.erase(oldest);
        }
        c.statements.emplace(sql, Kept{std::move(q), ++c.clock});
    } catch (...) {
        // Not kept: the next use prepares its own.
    }
}

// The marks of values in a statement's text: its '?' outside quoted text,
// quoted names and comments.
qsizetype marksIn(const QString& sql)
{
    qsizetype marks = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('?')) {
            ++marks;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            i = sql.indexOf(close, i + 1); // a doubled quote closes and opens again
            if (i < 0)
                break;
        } else if (c == QLatin1Char('-') && sql.mid(i, 2) == QLatin1String("--")) {
            i = sql.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
        }
    }
    return marks;
}

// A value too many or too few binds every later one to the wrong mark: the
// statement would run, and read or write the wrong rows.
void refuseMiscounted(const QString& sql, qsizetype given)
{
    const qsizetype marks = marksIn(sql);
    if (marks != given)
        throw AppError(ErrNo::InvalidUse,
                       QStringLiteral("SQL 语句需要 %1 个参数，给出 %2 个：%3").arg(marks).arg(given).arg(sql.left(200)));
}

// A statement of this text ready to run on db: the kept one, when its bound
// values are as many as params, else one prepared now.
QSqlQuery prepared(const QSqlDatabase& db, const QString& sql, qsizetype params)
{
    if (std::optional<QSqlQuery> q = takeKept(db, sql); q && q->boundValues().size() == params)
        return std::move(*q);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        statementDone(db);
        throw errorOf(q.lastError());
    }
    return q;
}

} // namespace

void forgetStatements(const QSqlDatabase& db) { kept().erase(db.connectionName()); }

QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    if (!db.isOpen())
        throw Err::ObjectClosed();
    refuseInsideWait(db);
    refuseMiscounted(sql, params.size());
    if (beforeStatement())
        beforeStatement()(db, sql);
    QSqlQuery q = prepared(db, sql, params.size());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(db, params[i]));
    const bool ran = q.exec();
    statementDone(db);
    if (!ran)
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
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where);
    QSqlQuery q = exec(db, sql, values);
    const int changed = q.numRowsAffected();
    keep(db, sql, std::move(q));
    return changed;
}

namespace {

QSqlQuery preparedOnce(const QSqlDatabase& db, const QString& sql)
{
    if (!db.isOpen())
        throw Err::ObjectClosed();
    refuseInsideWait(db);
    std::optional<QSqlQuery> kept = takeKept(db, sql);
    QSqlQuery q = kept ? std::move(*kept) : prepared(db, sql, 0);
    statementDone(db);
    return q;
}

} // namespace

Statement::Statement(const QSqlDatabase& db, const QString& sql)
    : q_(preparedOnce(db, sql)), db_(db), sql_(sql), embedded_(Dialect::isSqlite(db)), marks_(marksIn(sql))
{
}

Statement::~Statement() { keep(db_, sql_, std::move(q_)); }

QSqlQuery& Statement::run(const QVariantList& params)
{
    refuseInsideWait(db_);
    if (marks_ != params.size())
        refuseMiscounted(sql_, params.size());
    if (beforeStatement())
        beforeStatement()(db_, sql_);
    // Only the values that differ from the last run's are bound again.
    for (int i = 0; i < params.size(); ++i)
        bindChanged(q_, bound_, i, embedded_ ? embeddedValue(params[i]) : params[i]);
    const bool ran = q_.exec();
    statementDone(db_);
    if (!ran) {
        const QSqlError e = q_.lastError();
        q_.finish();
        throw errorOf(e);
    }
    return q_;
}

void bindChanged(QSqlQuery& q, QVariantList& bound, int i, QVariant v)
{
    if (bound.size() <= i)
        bound.resize(i + 1);
    QVariant& was = bound[i];
    if (was.isValid() && was.metaType() == v.metaType() && was.isNull() == v.isNull() && was == v)
        return;
    q.bindValue(i, v);
    was = std::move(v);
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(db, sql, params);
    QVariant value = q.next() ? q.value(0) : QVariant();
    keep(db, sql, std::move(q));
    return value;
}

bool exists(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(db, sql, params);
    const bool found = q.next();
    keep(db, sql, std::move(q));
    return found;
}

qint64 insert(const QSqlDatabase& db, const QString& sql, const QVariantList& params, const QString& idColumn)
{
    const Dialect::Kind kind = Dialect::kindOf(db);
    const QString statement = Dialect::insertReturningId(kind, sql, idColumn);
    QSqlQuery q = exec(db, statement, params);
    if (kind == Dialect::Sqlite) {
        const qint64 id = q.lastInsertId().toLongLong();
        keep(db, statement, std::move(q));
        return id;
    }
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
    refuseInsideWait(db);
    if (beforeStatement())
        beforeStatement()(db, sql);
    QSqlQuery q(db);
    const bool ran = q.exec(sql);
    statementDone(db);
    if (!ran)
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
