#pragma once
// What the collecting screens read of the operator's department: the names
// of its post holders, offered as collector and issuer, and whether a
// receipt date falls into a period the department has closed (封帐).
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Departments {

// The names of the department's post holders, by post code; a person with
// several posts is listed once per post. Throws AppError.
QStringList staff(const QSqlDatabase& db, const QString& deptCode);

// True when the department has closed its books on or after the day: no
// money is received on such a day. Throws AppError.
bool periodClosed(const QSqlDatabase& db, const QString& deptCode, const QDate& day);

} // namespace Departments
