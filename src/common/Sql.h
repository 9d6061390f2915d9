#pragma once
// Running statements on a connection: every outside value is a bound
// parameter, and every failure becomes an AppError.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

#include "platform/Errors.h"

namespace Sql {

// Prepares and runs one statement with positional "?" parameters; throws
// AppError on failure. The query is forward-only.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// True when the statement returns at least one row.
bool exists(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// Runs an INSERT and returns the key the database assigned to the new row.
qint64 insert(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// A text column as the screens show it: Null reads as empty text.
inline QString text(const QSqlQuery& q, const QString& column) { return q.value(column).toString(); }
inline QString text(const QSqlQuery& q, int column) { return q.value(column).toString(); }

// Null for empty text, the text otherwise.
inline QVariant nullIfEmpty(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
// A typed Null.
inline QVariant null(QMetaType::Type t = QMetaType::QString) { return QVariant(QMetaType(t)); }

// An AppError carrying the database's number and description.
AppError errorOf(const QSqlError& e);

// Statements that belong together: commit is explicit; leaving the scope
// without commit() (an exception, an early return) rolls back.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    QSqlDatabase db_;
    bool open_ = false;
};

} // namespace Sql
