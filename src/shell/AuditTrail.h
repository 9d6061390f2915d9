#pragma once
#include <QString>

// One row of 事务记录 for a master-data change: the operator, the database
// server's time, the action, the table and the screen caption. Failures are
// ignored; the caller's change stands without its row.
void WriteAuditTrail(const QString& action, const QString& table, const QString& caption);
