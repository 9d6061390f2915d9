/*
 * Reads one named setting from 系统设置表 through a bound parameter, taking the lowest ID when the same
 * 名称 appears on several rows.
 */
#include "shell/SystemSettings.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace SystemSettings {

std::optional<QString> value(const QSqlDatabase& db, const QString& name)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 值 FROM 系统设置表 WHERE 名称 = ? ORDER BY ID"), {name});
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return Sql::text(q, 0);
}

} // namespace SystemSettings
