#pragma once
// What the embedded SQLite database and the suite's SQL Server spell
// differently. Statements are written in the subset both accept; the few
// differences go through here. Each text is a pure function of the kind of
// database and the statement; the overloads taking a connection look the
// kind up from its driver.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Dialect {

enum Kind { Sqlite, SqlServer };

// Sqlite for the QSQLITE driver, SqlServer for any other.
Kind kindOf(const QSqlDatabase& db);
bool isSqlite(const QSqlDatabase& db);

// "SELECT TOP n <rest>" on the server ("SELECT DISTINCT TOP n ..." when rest
// starts with DISTINCT), "SELECT <rest> LIMIT n" on SQLite. rest must not
// end in a semicolon.
QString selectTop(Kind kind, int n, const QString& rest);
QString selectTop(const QSqlDatabase& db, int n, const QString& rest);

// An "INSERT INTO t (...) VALUES (...)" (or "... SELECT ...", "... DEFAULT
// VALUES") that also returns the new row's key: on the server the batch
// yields it as a one-column row (the insert's "OUTPUT INSERTED.<idColumn>
// INTO" a table variable, then read from it: the server refuses an OUTPUT
// without INTO on a table with a trigger); on SQLite the text stays as it
// is and the key is the connection's last insert id. The values bound are
// the insert's own. Throws AppError when the text is no such insert.
QString insertReturningId(Kind kind, const QString& insert, const QString& idColumn = QStringLiteral("ID"));
QString insertReturningId(const QSqlDatabase& db, const QString& insert, const QString& idColumn = QStringLiteral("ID"));

// Transaction control: the outermost guard begins, commits and rolls back;
// a guard inside it works on a savepoint of that name. The release and the
// rollback to a savepoint are lists: SQLite keeps a savepoint rolled back to
// until it is released, and the server has no release at all.
QString beginTransaction(Kind kind);
// A transaction that takes the database's write lock at once ("BEGIN
// IMMEDIATE" on SQLite), so that what it reads first no other desk can
// change before it writes; on the server the same as beginTransaction (its
// reads take their locks by hint).
QString beginWriteTransaction(Kind kind);
QString commitTransaction(Kind kind);
QString rollbackTransaction(Kind kind);
QString savepoint(Kind kind, const QString& name);
QStringList releaseSavepoint(Kind kind, const QString& name);
QStringList rollbackToSavepoint(Kind kind, const QString& name);

QString beginTransaction(const QSqlDatabase& db);
QString commitTransaction(const QSqlDatabase& db);
QString rollbackTransaction(const QSqlDatabase& db);
QString savepoint(const QSqlDatabase& db, const QString& name);
QStringList releaseSavepoint(const QSqlDatabase& db, const QString& name);
QStringList rollbackToSavepoint(const QSqlDatabase& db, const QString& name);

// A table hint that makes a read inside a transaction hold its rows (and
// the range it scanned) against other writers until the transaction ends:
// " WITH (UPDLOCK, HOLDLOCK)" after the table name on the server; empty on
// SQLite, where the first write of a transaction takes the database's
// write lock and a reader that lost the race gets SQLITE_BUSY.
QString lockedRead(Kind kind);

// Registers LEN (length without trailing blanks), GETDATE (local time, in
// the stored date-time form of Sql::dateTimeText) and STORED_DATE (a date
// text of any older form in the stored one, Sql::storedDateForm; other
// values unchanged) on an open SQLite connection, and SUM and TOTAL in place of the
// built-in ones: exact sums of the decimals the values stand for (amounts
// are kept as floating values there), so that SUM(ZJ_JE) of 0.1 and 0.2 is
// 0.3 and compares equal to 0.3; whole numbers alone still sum to a whole
// number. Other arithmetic on amounts in SQL stays binary: add and subtract
// amounts as Decimal. No-op on the server, whose amount columns are exact
// decimals already.
void registerFunctions(const QSqlDatabase& db);

// Readies an open embedded database as the program uses it: the functions
// above, foreign keys on, temporary journals in memory, and a write-ahead
// journal with synchronous = NORMAL, so that a commit (one per payer of a
// receivable run, one per saved row) costs no flush of the file while
// readers at other desks go on reading during a write. No-op on the server.
void prepareEmbedded(const QSqlDatabase& db);

// The embedded database's clock (GETDATE()) is the machine's. Tests move it
// apart from the workstation's (Clock) by these seconds, as a server's clock
// stands apart from a desk's; 0 again when done.
void shiftEmbeddedServerClock(qint64 seconds);

} // namespace Dialect
