#pragma once
// What the receivables-generation window reads, without widgets: the payers
// of a garage that are billable from a month on.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "registration/Receivables.h"

namespace ReceivableStore {

// A payer as the grid shows it. Registrations: start and end are 登记日期
// and 注销日期, the item fields stay invalid. Ownership periods: start and end
// are 计费日期 and 结账日期; address, space name, customer and ZL_ID stay invalid.
struct Candidate {
    QVariant id, garage, space, spaceName, owner, address, start, end, customer, zl, zh, item, itemName, amount;
};

// The payers of the kind in the garage not ended before endsAfter, by garage
// and space number (shorter numbers first). Registrations are those of the
// user type; ownership periods those with a fee item and a positive fee.
QList<Candidate> candidates(const QSqlDatabase& db, Receivables::PayerKind kind, const QString& userType,
                            const QString& office, const QString& garage, const QDate& endsAfter);

} // namespace ReceivableStore
