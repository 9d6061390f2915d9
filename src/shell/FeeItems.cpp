#include "shell/FeeItems.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace FeeItems {

QStringList parking(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE 收费类别 = ? AND 终止日期 IS NULL ORDER BY DH"),
                            {QStringLiteral("停车收费")});
    QStringList out;
    while (q.next())
        out << Sql::code(Sql::text(q, 0)) + QLatin1Char(' ') + Sql::text(q, 1);
    return out;
}

} // namespace FeeItems
