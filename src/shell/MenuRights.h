#pragma once
// The menu rights of a post, without widgets.
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace MenuRights {

// The menu entries (FormName) the post's granted groups name, each with
// whether it is enabled (Popedom), by ascending Popedom: where an entry is
// named twice, an enabling row comes last. The post code is matched as the
// suite's server matches it (letter case and trailing blanks ignored).
QList<QPair<QString, bool>> ofPost(const QSqlDatabase& db, const QString& postCode);

} // namespace MenuRights
