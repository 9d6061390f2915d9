#include "cashier/CashierStore.h"

#include <QSet>
#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/VbRuntime.h"

namespace CashierStore {

namespace {

QString sqlNumber(const QVariant& v) { return v.isNull() ? QStringLiteral("Null") : QString::number(v.toLongLong()); }
QString sqlQuoted(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("Null") : QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
}

const QString kReceivableColumns = QStringLiteral(
    "SELECT WYZJ.ZJ_ID, WYZJ.ZJ_CNY, WYZJ.ZJ_JE, WYZJ.ZJ_SKRQ, WYZJ.ZJ_LX, SETUPSFXM.XM, SETUPSFXM.对应科目"
    " FROM WYZJ LEFT JOIN SETUPSFXM ON WYZJ.ZJ_LX = SETUPSFXM.DH");

QList<Cashier::Receivable> readReceivables(QSqlQuery& q)
{
    QList<Cashier::Receivable> out;
    while (q.next()) {
        Cashier::Receivable r;
        r.zjId = q.value(0).toLongLong();
        r.month = Sql::text(q, 1);
        r.amount = Decimal::fromSql(q.value(2));
        r.paidDate = q.value(3).isNull() ? QString() : Vb::ShortDate(q.value(3));
        r.code = Sql::text(q, 4);
        r.item = Sql::text(q, 5);
        r.account = Sql::text(q, 6);
        out << r;
    }
    return out;
}

} // namespace

QList<Office> offices(const QSqlDatabase& db, const QString& deptCode)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 WHERE 对应部门代号 = ? ORDER BY GYD_DH"),
                            {Sql::code(deptCode)});
    QList<Office> out;
    while (q.next())
        out << Office{Sql::text(q, 0), Sql::text(q, 1)};
    return out;
}

QList<Garage> garages(const QSqlDatabase& db, const QString& office)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 车库名.车库编号, 车库名.车库名, 车库名.ID, 车库名.收费项目,"
                                           " 车库接口设置.服务器, 车库接口设置.数据库"
                                           " FROM 车库名 LEFT JOIN 车库接口设置 ON 车库名.ID = 车库接口设置.车库ID"
                                           " WHERE 车库名.管理处 = ?"
                                           " ORDER BY 车库名.车库编号, 车库接口设置.ID"),
                            {Sql::code(office)});
    QList<Garage> out;
    QSet<qint64> seen;
    while (q.next()) {
        Garage g;
        g.code = Sql::text(q, 0);
        g.name = Sql::text(q, 1);
        g.id = q.value(2).toLongLong();
        g.feeItem = Sql::text(q, 3);
        g.parkId = Sql::text(q, 4);
        g.projectId = Sql::text(q, 5);
        // A garage with two link rows would stand twice in the tree.
        if (seen.contains(g.id))
            continue;
        seen.insert(g.id);
        out << g;
    }
    return out;
}

QList<Registration> registrations(const QSqlDatabase& db, const QString& office, const QString& garage)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 登记ID, 管理处, 车库编号, 车位编号, 车型, 停车证编号, 牌照号, 车主姓名,"
                                           " 联系人, 联系电话, 身份证, 地址, 登记日期, 备注, ZH_ID, 客户编号, ZL_ID"
                                           " FROM 车位申请登记表"
                                           " WHERE 车库编号 = ? AND 管理处 = ? AND 注销日期 IS NULL"
                                           " ORDER BY LEN(车位编号), 车位编号, 登记ID"),
                            {Sql::code(garage), Sql::code(office)});
    QList<Registration> out;
    while (q.next()) {
        Registration r;
        r.登记ID = q.value(0).toLongLong();
        r.管理处 = Sql::text(q, 1);
        r.车库编号 = Sql::text(q, 2);
        r.车位编号 = Sql::text(q, 3);
        r.车型 = Sql::text(q, 4);
        r.停车证编号 = Sql::text(q, 5);
        r.牌照号 = Sql::text(q, 6);
        r.车主姓名 = Sql::text(q, 7);
        r.联系人 = Sql::text(q, 8);
        r.联系电话 = Sql::text(q, 9);
        r.身份证 = Sql::text(q, 10);
        r.地址 = Sql::text(q, 11);
        r.登记日期 = Vb::ShortDate(q.value(12));
        r.备注 = Sql::text(q, 13);
        r.ZH_ID = sqlNumber(q.value(14));
        r.客户编号 = sqlQuoted(q.value(15));
        r.ZL_ID = sqlNumber(q.value(16));
        out << r;
    }
    return out;
}

QStringList staff(const QSqlDatabase& db, const QString& deptCode)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 岗位信息new.职能部门代号, 员工档案.姓名, 岗位信息new.岗位代号"
                                           " FROM 岗位信息new INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
                                           " WHERE 岗位信息new.职能部门代号 = ?"
                                           " ORDER BY 岗位信息new.岗位代号"),
                            {Sql::code(deptCode)});
    QStringList out;
    while (q.next())
        out << Sql::text(q, 1);
    return out;
}

QList<PaymentMethod> paymentMethods(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, 收款方式 FROM 收款方式列表 ORDER BY ID"));
    QList<PaymentMethod> out;
    while (q.next())
        out << PaymentMethod{q.value(0).toLongLong(), Sql::text(q, 1)};
    return out;
}

QList<Cashier::FeeItemTax> feeItemTaxes(const QSqlDatabase& db, const QString& office)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT SETUPSFXM.DH, SETUPSFXM.XM, SETUPSFXM.对应科目, SETUPSFXM.收费类别,"
                                           " 税控盘收费项目设置.税率, 税控盘收费项目设置.应税科目, 税控盘收费项目设置.SKDH,"
                                           " 税控盘收费项目设置.SKXM"
                                           " FROM SETUPSFXM LEFT JOIN ("
                                           "SELECT DH, SKDH, SKXM, 税率, 应税科目 FROM 税控盘收费项目设置 WHERE 管理处 = ?"
                                           ") AS 税控盘收费项目设置 ON SETUPSFXM.DH = 税控盘收费项目设置.DH"
                                           " WHERE SETUPSFXM.终止日期 IS NULL"
                                           " ORDER BY SETUPSFXM.收费类别, SETUPSFXM.DH"),
                            {Sql::code(office)});
    QList<Cashier::FeeItemTax> out;
    while (q.next()) {
        Cashier::FeeItemTax f;
        f.DH = Sql::text(q, 0);
        f.XM = Sql::text(q, 1);
        f.对应科目 = Sql::text(q, 2);
        f.收费类别 = Sql::text(q, 3);
        f.税率 = Decimal::fromSql(q.value(4)).rounded(4);
        f.应税科目 = Sql::text(q, 5);
        f.SKDH = Sql::text(q, 6);
        f.SKXM = Sql::text(q, 7);
        out << f;
    }
    return out;
}

QList<TicketType> ticketTypes(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, 票据类型代号, 票据类型, 无票据编号, 行数 FROM 票据类型"
                                               " WHERE 定额 = 0 ORDER BY 票据类型代号"));
    QList<TicketType> out;
    while (q.next()) {
        TicketType t;
        t.id = q.value(0).toLongLong();
        t.code = Sql::text(q, 1);
        t.name = Sql::text(q, 2);
        t.kind = q.value(3).toInt() != 0 ? 4 : 1;
        t.lines = q.value(4).toInt();
        out << t;
    }
    return out;
}

QList<Cashier::Receivable> latestPaidMonth(const QSqlDatabase& db, qint64 djId)
{
    QSqlQuery q = Sql::exec(db,
                            kReceivableColumns +
                                QStringLiteral(" WHERE WYZJ.DJ_ID = ? AND WYZJ.ZJ_CNY IN ("
                                               "SELECT MAX(ZJ_CNY) FROM WYZJ WHERE DJ_ID = ? AND ZJ_SKRQ IS NOT NULL)"
                                               " ORDER BY WYZJ.ZJ_ID"),
                            {djId, djId});
    return readReceivables(q);
}

QList<Cashier::Receivable> openMonths(const QSqlDatabase& db, qint64 djId, const QString& currentMonth)
{
    QSqlQuery q = Sql::exec(db,
                            kReceivableColumns +
                                QStringLiteral(" WHERE WYZJ.DJ_ID = ? AND (WYZJ.ZJ_SKRQ IS NULL OR WYZJ.ZJ_CNY >= ?)"
                                               " ORDER BY WYZJ.ZJ_CNY, WYZJ.ZJ_ID"),
                            {djId, currentMonth});
    return readReceivables(q);
}

} // namespace CashierStore
