#pragma once
// The embedded database's schema: ordered steps (db/schema/NNN_*.sql), the
// number of applied steps kept in schema_version. Opening an empty database
// applies them all; an older one moves forward by the steps it lacks.
#include <QSqlDatabase>
#include <QStringList>

namespace Schema {

// Step file names in the order they apply.
QStringList steps();
// Applied steps of this database (0 when it has none).
int version(const QSqlDatabase& db);
// Applies the missing steps, each in one transaction. Throws AppError.
void upgrade(const QSqlDatabase& db);
// Applies the missing steps up to and including step number target (1 for
// the first); a database at or past it is left alone.
void upgradeTo(const QSqlDatabase& db, int target);
// Loads the demo data set into a database that has the full schema.
void loadDemo(const QSqlDatabase& db);
// Splits a script into statements at semicolons that end a line.
QStringList splitStatements(const QString& script);

} // namespace Schema
