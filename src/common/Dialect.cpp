#include "common/Dialect.h"

#include <atomic>

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <optional>
#include <sqlite3.h>

#include "common/Decimal.h"
#include "common/Sql.h"
#include "platform/Errors.h"

namespace Dialect {

// Any driver other than QSQLITE is taken as SQL Server.
Kind kindOf(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QSQLITE") ? Sqlite : SqlServer; }

bool isSqlite(const QSqlDatabase& db) { return kindOf(db) == Sqlite; }

QString selectTop(Kind kind, int n, const QString& rest)
{
    // selectTop(Sqlite, 1, "x FROM t") gives "SELECT x FROM t LIMIT 1"; on the server "DISTINCT a
    // FROM t" with 5 gives "SELECT DISTINCT TOP 5 a FROM t", keeping the caller's spelling of
    // DISTINCT.
    if (kind == Sqlite)
        return QStringLiteral("SELECT ") + rest + QStringLiteral(" LIMIT ") + QString::number(n);
    // The server takes TOP after DISTINCT ("SELECT DISTINCT TOP n ...").
    static const QString distinct = QStringLiteral("DISTINCT ");
    if (rest.startsWith(distinct, Qt::CaseInsensitive))
        return QStringLiteral("SELECT ") + rest.left(distinct.size()) + QStringLiteral("TOP ") + QString::number(n) + QLatin1Char(' ')
            + rest.mid(distinct.size());
    return QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + rest;
}

QString selectTop(const QSqlDatabase& db, int n, const QString& rest) { return selectTop(kindOf(db), n, rest); }

namespace {

// Since @ and # are word characters, a variable or temp-table name is one word, and a keyword is
// found only as a whole word.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#'); }

// Where the rows of an INSERT begin: the first VALUES, SELECT or DEFAULT
// outside quotes, brackets and parentheses. -1 when there is none.
qsizetype rowsStart(const QString& sql)
{
    static const QStringList keywords{QStringLiteral("VALUES"), QStringLiteral("SELECT"), QStringLiteral("DEFAULT")};
    // Keywords count only at depth 0, so a SELECT inside parentheses is passed over.
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        // Quoted text and bracketed names are skipped, so a literal 'SELECT' or a column [Values]
        // is not taken for the rows.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    // A doubled closing character stands for itself.
                    if (i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps past the closing character; with an unterminated quote i passes n and the
            // result is -1.
            ++i;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
            continue;
        }
        if (c == QLatin1Char(')')) {
            --depth;
            ++i;
            continue;
        }
        if (isWordChar(c)) {
            qsizetype end = i;
            while (end < n && isWordChar(sql[end]))
                ++end;
            if (depth == 0) {
                const QString word = sql.mid(i, end - i);
                for (const QString& k : keywords)
                    if (word.compare(k, Qt::CaseInsensitive) == 0)
                        return i;
            }
            i = end;
            continue;
        }
        ++i;
    }
    return -1;
}

} // namespace

QString insertReturningId(Kind kind, const QString& insert, const QString& idColumn)
{
    // Throws for text that does not start with INSERT or has no rows part.
    const qsizetype at = insert.trimmed().startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive) ? rowsStart(insert) : -1;
    if (at < 0)
        throw AppError(ErrNo::SqlFailure, QStringLiteral("不是插入语句：") + insert);
    if (kind == Sqlite)
        return insert;
    QString out = insert;
    // "INSERT INTO t (a) VALUES (1)" with "ID" becomes "... INSERT INTO t (a) OUTPUT INSERTED.ID
    // INTO @新标识 (ID) VALUES (1); SELECT ID FROM @新标识"; NOCOUNT keeps row counts from coming back
    // before that select.
    out.insert(at, QStringLiteral("OUTPUT INSERTED.") + idColumn + QStringLiteral(" INTO @新标识 (ID) "));
    return QStringLiteral("SET NOCOUNT ON; DECLARE @新标识 TABLE (ID BIGINT); ") + out +
           QStringLiteral("; SELECT ID FROM @新标识");
}

QString insertReturningId(const QSqlDatabase& db, const QString& insert, const QString& idColumn)
{
    return insertReturningId(kindOf(db), insert, idColumn);
}

QString beginTransaction(Kind kind) { return kind == Sqlite ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN TRANSACTION"); }
QString beginWriteTransaction(Kind kind)
{
    // BEGIN IMMEDIATE takes SQLite's write lock at the start rather than at the first write.
    return kind == Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN TRANSACTION");
}
QString commitTransaction(Kind kind) { return kind == Sqlite ? QStringLiteral("COMMIT") : QStringLiteral("COMMIT TRANSACTION"); }
QString rollbackTransaction(Kind kind) { return kind == Sqlite ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TRANSACTION"); }

QString savepoint(Kind kind, const QString& name)
{
    return (kind == Sqlite ? QStringLiteral("SAVEPOINT ") : QStringLiteral("SAVE TRANSACTION ")) + name;
}

// SQL Server has no statement to release a save point; it ends with its transaction, hence the
// empty list.
QStringList releaseSavepoint(Kind kind, const QString& name)
{
    if (kind == Sqlite)
        return {QStringLiteral("RELEASE SAVEPOINT ") + name};
    return {};
}

// SQLite's ROLLBACK TO keeps the savepoint open, so a RELEASE follows; the server's ROLLBACK
// TRANSACTION name undoes back to the save point.
QStringList rollbackToSavepoint(Kind kind, const QString& name)
{
    if (kind == Sqlite)
        return {QStringLiteral("ROLLBACK TO SAVEPOINT ") + name, QStringLiteral("RELEASE SAVEPOINT ") + name};
    return {QStringLiteral("ROLLBACK TRANSACTION ") + name};
}

// A table hint for SQL Server, put after a table name; SQLite has none, so it gets empty text.
QString lockedRead(Kind kind) { return kind == Sqlite ? QString() : QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)"); }

QString beginTransaction(const QSqlDatabase& db) { return beginTransaction(kindOf(db)); }
QString commitTransaction(const QSqlDatabase& db) { return commitTransaction(kindOf(db)); }
QString rollbackTransaction(const QSqlDatabase& db) { return rollbackTransaction(kindOf(db)); }
QString savepoint(const QSqlDatabase& db, const QString& name) { return savepoint(kindOf(db), name); }
QStringList releaseSavepoint(const QSqlDatabase& db, const QString& name) { return releaseSavepoint(kindOf(db), name); }
QStringList rollbackToSavepoint(const QSqlDatabase& db, const QString& name) { return rollbackToSavepoint(kindOf(db), name); }

namespace {

// Counts characters rather than bytes and ignores trailing spaces, as the server's LEN does: 'ab
// ' gives 2. NULL gives NULL.
void sqlLen(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    QString s = QString::fromUtf8(p, sqlite3_value_bytes(argv[0]));
    int n = int(s.size());
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    sqlite3_result_int(ctx, n);
}

// Seconds added to the local clock by GETDATE. Atomic, so it may be set from another thread.
std::atomic<qint64> g_serverShift{0};

// Registered without the deterministic flag, since each call can give another value.
void sqlGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray now = Sql::dateTimeText(QDateTime::currentDateTime().addSecs(g_serverShift.load())).toUtf8();
    sqlite3_result_text(ctx, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

void sqlStoredDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Values that are not text, NULL included, pass through unchanged.
    if (argc != 1 || sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const QByteArray out = Sql::storedDateForm(text).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// SUM and TOTAL of amounts, exact. The amount columns have NUMERIC
// affinity, so the embedded database keeps "0.1" as the floating value
// nearest to it, and its own SUM adds those binary values: 0.1 + 0.2 is not
// 0.3 there. This sum takes every value as the decimal it stands for (a
// floating value by its 15 significant digits, a text by its digits) and
// adds them exactly as Decimal; the result goes back as the floating value
// nearest to the exact sum, so that it compares equal to the amount written
// as that sum. Whole numbers alone add as whole numbers, as the built-in SUM
// does. A value out of Decimal's range (or with an exponent) makes the sum
// fall back to adding the floating values.
struct ExactSum {
    // Values added minus values removed by the window.
    qint64 count;
    // Sum of integer values, used only when every value was an integer.
    qint64 ints;
    qint64 units; // millionths, as Decimal
    // Plain floating sum, the fallback once the sum is inexact.
    double approx;
    bool notAllIntegers;
    bool intOverflow;
    bool inexact;
};

// Up to 1e12, so the units stay within 64 bits. Values that 'g' would write with an exponent, such
// as 1e-05, give none unless zero.
std::optional<Decimal> decimalOfDouble(double d)
{
    if (!(std::abs(d) < 1e12))
        return std::nullopt;
    const QString text = QString::number(d, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        return d == 0.0 ? std::optional<Decimal>(Decimal()) : std::nullopt;
    return Decimal::parse(text);
}

void addToSum(ExactSum* s, sqlite3_value* v, int sign)
{
    int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return;
    QString text;
    if (type == SQLITE_TEXT) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        // Text that looks like a number takes that number's type; other text stays TEXT, adds 0
        // and makes the result floating.
        type = sqlite3_value_numeric_type(v);
    }
    // Counted before the value is read, so text that is not a number still counts as a value.
    s->count += sign;
    std::optional<Decimal> d;
    if (type == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v);
        if (__builtin_add_overflow(s->ints, sign * i, &s->ints))
            s->intOverflow = true;
        s->approx += sign * double(i);
        // Integers of 1e12 or more are left out of the units, which makes the sum inexact.
        if (std::abs(i) < qint64(1e12))
            d = Decimal::fromInt(i);
    } else {
        s->notAllIntegers = true;
        const double x = type == SQLITE_FLOAT ? sqlite3_value_double(v) : 0.0;
        s->approx += sign * x;
        if (type != SQLITE_FLOAT)
            d = Decimal();
        else if (!text.isEmpty())
            d = Decimal::parse(text);
        else
            d = decimalOfDouble(x);
    }
    // inexact stays set for the rest of this aggregate, even after a window removes the value that
    // caused it.
    if (!d || __builtin_add_overflow(s->units, sign * d->units(), &s->units))
        s->inexact = true;
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // SQLite zeroes the context when it first allocates it, so every field starts at 0; null only
    // on allocation failure.
    if (auto* s = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, sizeof(ExactSum))))
        addToSum(s, argv[0], 1);
}

void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (auto* s = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, sizeof(ExactSum))))
        addToSum(s, argv[0], -1);
}

double sumAsDouble(const ExactSum& s)
{
    if (s.inexact)
        return s.approx;
    // The nearest floating value to the exact decimal.
    return Decimal::fromUnits(s.units).toPlain().toDouble();
}

void sumResult(sqlite3_context* ctx, bool total)
{
    // Size 0 allocates nothing, so no rows give null: SUM then returns NULL and TOTAL 0.0, as the
    // built-in ones do.
    auto* s = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count <= 0) {
        if (total)
            sqlite3_result_double(ctx, 0.0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    // TOTAL is always floating. SUM is floating when any value was not an integer, and raises
    // integer overflow only when all were.
    if (total || s->notAllIntegers)
        sqlite3_result_double(ctx, sumAsDouble(*s));
    else if (s->intOverflow)
        sqlite3_result_error(ctx, "integer overflow", -1);
    else
        sqlite3_result_int64(ctx, s->ints);
}

void sumValue(sqlite3_context* ctx) { sumResult(ctx, false); }
void totalValue(sqlite3_context* ctx) { sumResult(ctx, true); }

} // namespace

void shiftEmbeddedServerClock(qint64 seconds) { g_serverShift.store(seconds); }

void registerFunctions(const QSqlDatabase& db)
{
    if (!isSqlite(db))
        return;
    QVariant v = db.driver()->handle();
    // Nothing is registered unless the driver handle is a sqlite3*.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    auto* handle = *static_cast<sqlite3**>(v.data());
    if (!handle)
        return;
    // Functions belong to one connection, so each connection needs this call.
    sqlite3_create_function(handle, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLen, nullptr, nullptr);
    sqlite3_create_function(handle, "GETDATE", 0, SQLITE_UTF8, nullptr, sqlGetDate, nullptr, nullptr);
    sqlite3_create_function(handle, "STORED_DATE", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlStoredDate, nullptr,
                            nullptr);
    // In place of the built-in sums, as aggregates and as window functions.
    sqlite3_create_window_function(handle, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep, sumValue,
                                   sumValue, sumInverse, nullptr);
    sqlite3_create_window_function(handle, "TOTAL", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep,
                                   totalValue, totalValue, sumInverse, nullptr);
}

void prepareEmbedded(const QSqlDatabase& db)
{
    if (!isSqlite(db))
        return;
    registerFunctions(db);
    for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA temp_store = MEMORY", "PRAGMA journal_mode = WAL",
                               "PRAGMA synchronous = NORMAL"}) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromLatin1(pragma)))
            throw Sql::errorOf(q.lastError());
    }
}

} // namespace Dialect
