/*
 * Reads a garage's registrations in one query and turns each into a row of display texts, numbered
 * from 1 in query order.
 */
#include "registration/RegistrationList.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/VbRuntime.h"

namespace RegistrationList {
QList<Row> load(const QSqlDatabase& db, const QString& office, const QString& garage, bool includeCancelled)
{
    // Ordering by length before text puts space "9" before "10".
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT 车型, 车位编号, 停车证编号, 牌照号, 车主姓名, 联系人, 联系电话, 身份证, 地址, 登记日期, 注销日期, "
                       "备注, 用户类型, ZH_ID, ZL_ID, 客户编号, 登记ID FROM 车位申请登记表 WHERE 车库编号 = ? AND 管理处 = ?")
            + (includeCancelled ? QString() : QStringLiteral(" AND 注销日期 IS NULL"))
            + QStringLiteral(" ORDER BY LEN(车位编号), 车位编号, 登记ID"),
        {Sql::code(garage), Sql::code(office)});
    QList<Row> rows;
    while (q.next()) {
        Row r;
        r.cells << QString::number(rows.size() + 1);
        for (int c = 0; c <= 16; ++c) {
            const QVariant v = q.value(c);
            // Column 1 is 车位编号, and no number there means a registration without a fixed space;
            // columns 9 and 10 are the two dates.
            if (c == 1 && v.isNull())
                r.cells << QStringLiteral("非固定车位");
            else if (c == 9 || c == 10)
                r.cells << Vb::ShortDate(v);
            else
                r.cells << Sql::textOf(v);
        }
        // A row counts as cancelled exactly when its 注销日期 is set.
        r.cancelled = !q.value(10).isNull();
        rows << r;
    }
    return rows;
}

} // namespace RegistrationList
