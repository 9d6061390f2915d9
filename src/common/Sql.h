#pragma once
// Running statements on a connection: every outside value is a bound
// parameter, and every failure becomes an AppError.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <utility>

#include "platform/Errors.h"

namespace Sql {

// Dates and date-times on the embedded database, where they are text: one
// form for each, whatever a screen shows, so that two values compare and
// sort as the days and instants they stand for. Every QDate and QDateTime
// bound through this layer is written in that form there; the server's
// date columns are typed and take the values as they are.
inline const QString DateForm = QStringLiteral("yyyy-MM-dd");
inline const QString DateTimeForm = QStringLiteral("yyyy-MM-dd HH:mm:ss");
QString dateText(const QDate& d);
QString dateTimeText(const QDateTime& t);
// A value as it is bound on this connection: on the embedded database a
// QDate or QDateTime becomes its text above (an invalid one is Null), any
// other value is bound as it is.
QVariant bindable(const QSqlDatabase& db, const QVariant& value);
// A date or date-time text in any of the forms writers and outside parties
// use ("2024/1/5", "2024-01-05T10:12:00.000", "2024-01-05 10:12") as the
// value to bind: a QDate without a time, a QDateTime with one (fractions of
// a second dropped). A text that reads as neither stays the text.
QVariant dateValue(const QString& text);
// The same text in the stored form above; a text that reads as no date
// comes back unchanged.
QString storedDateForm(const QString& text);
// A stored date-time as read back, whatever the driver hands over: the
// server's typed column comes as a QDateTime (with its milliseconds), the
// embedded database's as the text above (or in another form a writer used,
// "2024-06-15T10:01:32.347"). Read to the second, as it is stored; a date
// alone reads as its midnight; Null or a text that reads as no date-time is
// invalid. Every reader of a stored date-time reads it here.
QDateTime dateTimeOf(const QVariant& value);

// Prepares and runs one statement with positional "?" parameters; throws
// AppError on failure. The query is forward-only and the caller's alone.
//
// On the embedded database this layer keeps the statements it prepared, per
// connection and text, to run them again without preparing them anew: the
// helpers done with theirs when they return (scalar, exists, insert,
// insertRow, updateRow) and a Statement as it ends keep it, and the next use
// of the same text (exec's too) takes it. A kept statement is held by one use
// at a time (a use that runs the same text while another still reads it
// prepares its own), and is kept only once reset, holding no read of the
// database. Statements of a connection closed since are never used again.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// True when the statement returns at least one row.
bool exists(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// Runs an INSERT and returns the key the database assigned to the new row:
// on the server the statement itself returns it (Dialect::insertReturningId),
// on SQLite it is the connection's last insert id.
qint64 insert(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {},
              const QString& idColumn = QStringLiteral("ID"));

// A code (office, department, post, employee, garage, fee item, user) as it
// is written and bound: trailing blanks removed. The server ignores them
// when it compares; the embedded schema compares codes ignoring letter case
// (COLLATE NOCASE) and keeps them right-trimmed, so a lookup is a plain
// "col = ?" with the bound code passed through here.
QString code(const QString& value);

// A whole number's text, as QString::number writes it, made digit by digit
// (a listing makes thousands; QString::number goes through the locale's
// number formatting for each).
inline QString wholeText(qint64 n)
{
    char16_t digits[20];
    char16_t* const end = digits + 20;
    char16_t* p = end;
    quint64 u = n < 0 ? 0 - quint64(n) : quint64(n);
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

// A value as text: Null (or no value) reads as empty text.
inline QString textOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Whole numbers, most of what a listing reads, made text directly.
    switch (v.typeId()) {
    case QMetaType::LongLong: return wholeText(*static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Int: return wholeText(*static_cast<const int*>(v.constData()));
    default: return v.toString();
    }
}

// A text column as the screens show it: Null reads as empty text.
inline QString text(const QSqlQuery& q, const QString& column) { return q.value(column).toString(); }
inline QString text(const QSqlQuery& q, int column) { return q.value(column).toString(); }

// Null for empty text, the text otherwise.
inline QVariant nullIfEmpty(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
// A typed Null.
inline QVariant null(QMetaType::Type t = QMetaType::QString) { return QVariant(QMetaType(t)); }

// Column names and the values a row gets, in the order they are written.
using Columns = QList<std::pair<QString, QVariant>>;

// Inserts one row of table with these columns and returns the key the
// database assigned (as insert() does). Table and column names are the
// program's own, never outside text.
qint64 insertRow(const QSqlDatabase& db, const QString& table, const Columns& columns,
                 const QString& idColumn = QStringLiteral("ID"));

// Updates the rows of table matching where ("ID = ? AND Sc = 0") with these
// columns; whereParams fill the where's "?". Returns the rows changed.
int updateRow(const QSqlDatabase& db, const QString& table, const Columns& columns, const QString& where,
              const QVariantList& whereParams);

// One statement prepared once and run many times with other values:
//
//   Sql::Statement update(db, "UPDATE 车位说明表 SET 收费标准 = ? WHERE ID = ?");
//   for (...) update.run({fee, id});
//
// run() throws AppError on failure and returns the statement's own query, to
// read its rows or its numRowsAffected() while the Statement lives.
class Statement {
public:
    Statement(const QSqlDatabase& db, const QString& sql);
    // Kept for the next use of its text (see exec).
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    QSqlQuery& run(const QVariantList& params = {});
    QSqlQuery& query() { return q_; }

private:
    QSqlQuery q_;
    QSqlDatabase db_;
    QString sql_;
    bool embedded_ = false;
    qsizetype marks_ = 0;  // the text's parameters
    QVariantList bound_;   // the values bound by the last run (a bound value stays until bound again)
};

// Binds v at place i of q unless bound holds it there already (a bound value
// stays until bound again): the same value of the same type, Null or not (a
// Null number and a zero compare equal as variants). bound keeps what each
// place was last bound to; a query prepared again starts with it empty.
void bindChanged(QSqlQuery& q, QVariantList& bound, int i, QVariant v);

// Drops the statements kept for the connection: its schema changed.
void forgetStatements(const QSqlDatabase& db);

// A look at each statement this layer runs, just before it runs: its
// connection and its text. For tests, which stand a second desk there to
// act between one desk's read and its write, as the server lets two desks
// do; none by default.
using BeforeStatement = std::function<void(const QSqlDatabase& db, const QString& sql)>;
void setBeforeStatement(BeforeStatement look);

// The server's road on an embedded connection, for tests: its write
// transactions begin without the database's write lock (take false), as on
// the server, where another desk may write between this desk's reads and its
// writes and the state guards of each write keep the two apart.
void takeWriteLockAtBegin(const QSqlDatabase& db, bool take);

// An AppError carrying the database's number and description; a database
// that another desk held locked until the statement's wait ran out is
// refused with DatabaseBusy.
AppError errorOf(const QSqlError& e);

// The embedded database locked by another desk: a statement that finds it
// so waits for it, up to ms, on Exchange::DatabaseBusy (the windows paint,
// a notice counts the seconds down), then fails with DatabaseBusy and the
// transaction it belongs to writes nothing. Installed on the connection once
// it is open; no-op on the server.
void waitWhenBusy(const QSqlDatabase& db, int ms);
inline const QString DatabaseBusy =
    QStringLiteral("数据库正被其他收费点占用，等待超时，本次处理未记录，请稍后再试");
// Whether a failed write was refused because another row already holds its
// key: the embedded database's constraint errors, the server's duplicate keys.
bool isUniqueClash(const AppError& e);

// Statements that belong together: commit is explicit; leaving the scope
// without commit() (an exception, an early return) rolls back.
//
// Guards compose. The first guard on a connection begins the transaction;
// a guard opened while another is open on the same connection joins it
// through a savepoint: its commit() keeps its statements for the outer
// guard to commit, its rollback undoes only its own statements, and the
// outer guard's rollback undoes everything. Guards end in the reverse
// order of their opening (commit() of a guard with one still open inside
// it throws AppError).
class Transaction {
public:
    // Write: the outermost guard takes the database's write lock as it
    // begins (Dialect::beginWriteTransaction), for a read whose answer
    // decides what is written; inside another guard it is a savepoint as
    // any other.
    enum Lock { Deferred, Write };
    explicit Transaction(const QSqlDatabase& db, Lock lock = Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    // True for a guard that joined an open transaction through a savepoint.
    bool nested() const { return level_ > 0; }
    // Open guards on the connection of that name.
    static int depth(const QString& connectionName);
    // True while a guard is open on any connection of this thread: no
    // message box may be shown then (the box would hold the database's locks
    // for as long as the operator takes to answer it).
    static bool anyOpen();

private:
    void close();
    QSqlDatabase db_;
    QString connection_;
    int level_ = 0;
    bool open_ = false;
};

} // namespace Sql
