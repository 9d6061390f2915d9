#pragma once
// What the embedded SQLite database and the suite's SQL Server spell
// differently. Statements are written in the subset both accept; the few
// differences go through here.
#include <QSqlDatabase>
#include <QString>

namespace Dialect {

bool isSqlite(const QSqlDatabase& db);

// "SELECT TOP n <rest>" on the server, "SELECT <rest> LIMIT n" on SQLite.
// rest must not end in a semicolon.
QString selectTop(const QSqlDatabase& db, int n, const QString& rest);

// A comparison of column with one bound parameter as the server makes it:
// its default collation ignores letter case and trailing blanks. SQLite
// does neither, so there both sides are upper-cased and right-trimmed.
QString textEquals(const QSqlDatabase& db, const QString& column);

// Registers LEN (length without trailing blanks) and GETDATE (local time,
// ISO text) on an open SQLite connection. No-op on the server.
void registerFunctions(const QSqlDatabase& db);

} // namespace Dialect
