#pragma once
// The journal's rows as entries, for the files of src/requests that read it:
// the rows `where` selects (with its bound `values`), in the order they were
// recorded. Not for use outside src/requests.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include "requests/OutsideRequests.h"

namespace OutsideRequests::Journal {

QList<Entry> entries(const QSqlDatabase& db, const QString& where, const QVariantList& values);

} // namespace OutsideRequests::Journal
