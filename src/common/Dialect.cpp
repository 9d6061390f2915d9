#include "common/Dialect.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace Dialect {

bool isSqlite(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QSQLITE"); }

QString selectTop(const QSqlDatabase& db, int n, const QString& rest)
{
    if (isSqlite(db))
        return QStringLiteral("SELECT ") + rest + QStringLiteral(" LIMIT ") + QString::number(n);
    return QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + rest;
}

QString textEquals(const QSqlDatabase& db, const QString& column)
{
    if (isSqlite(db))
        return QStringLiteral("UPPER(RTRIM(%1)) = UPPER(RTRIM(?))").arg(column);
    return column + QStringLiteral(" = ?");
}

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
