#pragma once
// The embedded database's schema: ordered steps (db/schema/NNN_*.sql), the
// number of applied steps kept in schema_version. Opening an empty database
// applies them all; an older one moves forward by the steps it lacks.
#include <QSqlDatabase>
#include <QStringList>

namespace Schema {

// Step file names in the order they apply.
QStringList steps();
// The number of the last step applied to this database (0 when none).
int version(const QSqlDatabase& db);
// Applies the missing steps, each in one transaction. Throws AppError.
void upgrade(const QSqlDatabase& db);
// A step's number: the digits its file name begins with ("003_nocase.sql" is 3).
int stepNumber(const QString& file);
// The number of the last step: the version of a current database.
int latest();
// Applies the steps numbered up to target that the database lacks; a
// database at or past it is left alone.
void upgradeTo(const QSqlDatabase& db, int target);
// Loads the demo data set into a database that has the full schema.
void loadDemo(const QSqlDatabase& db);
// Splits a script into statements at semicolons that end a line.
QStringList splitStatements(const QString& script);

} // namespace Schema
