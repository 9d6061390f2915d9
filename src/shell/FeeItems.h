#pragma once
// The fee items (SETUPSFXM) the screens offer.
#include <QSqlDatabase>
#include <QStringList>

namespace FeeItems {

// The parking fee items in force (收费类别 停车收费, no end date), ordered by
// code, as entries "DH XM" with the code right-trimmed. Throws AppError.
QStringList parking(const QSqlDatabase& db);

} // namespace FeeItems
