/*
 * Reads every row of 收款方式列表 in ID order into Method values, the ID as item data and 收款方式 as the
 * shown name.
 */
#include "shell/PaymentMethods.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace PaymentMethods {

QList<Method> all(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, 收款方式 FROM 收款方式列表 ORDER BY ID"));
    QList<Method> out;
    while (q.next())
        out << Method{q.value(0).toLongLong(), Sql::text(q, 1)};
    return out;
}

} // namespace PaymentMethods
