#include "common/Dialect.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

#include "platform/Errors.h"

namespace Dialect {

Kind kindOf(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QSQLITE") ? Sqlite : SqlServer; }

bool isSqlite(const QSqlDatabase& db) { return kindOf(db) == Sqlite; }

QString selectTop(Kind kind, int n, const QString& rest)
{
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

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#'); }

// Where the rows of an INSERT begin: the first VALUES, SELECT or DEFAULT
// outside quotes, brackets and parentheses. -1 when there is none.
qsizetype rowsStart(const QString& sql)
{
    static const QStringList keywords{QStringLiteral("VALUES"), QStringLiteral("SELECT"), QStringLiteral("DEFAULT")};
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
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
    const qsizetype at = insert.trimmed().startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive) ? rowsStart(insert) : -1;
    if (at < 0)
        throw AppError(ErrNo::SqlFailure, QStringLiteral("不是插入语句：") + insert);
    if (kind == Sqlite)
        return insert;
    QString out = insert;
    out.insert(at, QStringLiteral("OUTPUT INSERTED.") + idColumn + QLatin1Char(' '));
    return out;
}

QString insertReturningId(const QSqlDatabase& db, const QString& insert, const QString& idColumn)
{
    return insertReturningId(kindOf(db), insert, idColumn);
}

QString beginTransaction(Kind kind) { return kind == Sqlite ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN TRANSACTION"); }
QString commitTransaction(Kind kind) { return kind == Sqlite ? QStringLiteral("COMMIT") : QStringLiteral("COMMIT TRANSACTION"); }
QString rollbackTransaction(Kind kind) { return kind == Sqlite ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TRANSACTION"); }

QString savepoint(Kind kind, const QString& name)
{
    return (kind == Sqlite ? QStringLiteral("SAVEPOINT ") : QStringLiteral("SAVE TRANSACTION ")) + name;
}

QStringList releaseSavepoint(Kind kind, const QString& name)
{
    if (kind == Sqlite)
        return {QStringLiteral("RELEASE SAVEPOINT ") + name};
    return {};
}

QStringList rollbackToSavepoint(Kind kind, const QString& name)
{
    if (kind == Sqlite)
        return {QStringLiteral("ROLLBACK TO SAVEPOINT ") + name, QStringLiteral("RELEASE SAVEPOINT ") + name};
    return {QStringLiteral("ROLLBACK TRANSACTION ") + name};
}

QString lockedRead(Kind kind) { return kind == Sqlite ? QString() : QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)"); }

QString beginTransaction(const QSqlDatabase& db) { return beginTransaction(kindOf(db)); }
QString commitTransaction(const QSqlDatabase& db) { return commitTransaction(kindOf(db)); }
QString rollbackTransaction(const QSqlDatabase& db) { return rollbackTransaction(kindOf(db)); }
QString savepoint(const QSqlDatabase& db, const QString& name) { return savepoint(kindOf(db), name); }
QStringList releaseSavepoint(const QSqlDatabase& db, const QString& name) { return releaseSavepoint(kindOf(db), name); }
QStringList rollbackToSavepoint(const QSqlDatabase& db, const QString& name) { return rollbackToSavepoint(kindOf(db), name); }

namespace {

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

void sqlGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray now = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8();
    sqlite3_result_text(ctx, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerFunctions(const QSqlDatabase& db)
{
    if (!isSqlite(db))
        return;
    QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    auto* handle = *static_cast<sqlite3**>(v.data());
    if (!handle)
        return;
    sqlite3_create_function(handle, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLen, nullptr, nullptr);
    sqlite3_create_function(handle, "GETDATE", 0, SQLITE_UTF8, nullptr, sqlGetDate, nullptr, nullptr);
}

} // namespace Dialect
