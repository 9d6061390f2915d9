#include "invoicing/TaxStore.h"

#include <QSqlQuery>
#include <QStringList>

#include "common/Sql.h"

namespace TaxStore {

TaxSteps::Setup loadSetup(const QSqlDatabase& db, TaxSteps::Table table, const QString& deptCode,
                          const QString& userCode)
{
    TaxSteps::Setup s;
    QSqlQuery m = Sql::exec(db,
                            QStringLiteral("SELECT ID, 软件名称, 启动后名称 FROM 票据税控机"
                                           " WHERE 使用单位 = ? AND 终止日期 IS NULL ORDER BY ID"),
                            {Sql::code(deptCode)});
    if (!m.next())
        return s; // no machine: nothing else to select by
    s.hasMachine = true;
    s.machineId = m.value(0).toLongLong();
    s.programPath = Sql::text(m, 1);
    s.windowTitle = Sql::text(m, 2);

    QSqlQuery o = Sql::exec(db,
                            QStringLiteral("SELECT UserNum, Password FROM SKOperator WHERE SK_ID = ? AND OperatorNum = ?"
                                           " ORDER BY ID"),
                            {s.machineId, Sql::code(userCode)});
    if (o.next()) {
        s.hasOperator = true;
        s.userNum = Sql::text(o, 0);
        s.password = Sql::text(o, 1);
    }

    const QString stepTable = table == TaxSteps::Table::Print ? QStringLiteral("SKStep") : QStringLiteral("SKTPStep");
    QSqlQuery st = Sql::exec(db,
                             QStringLiteral("SELECT ID, Stage, Operate_type, X, Y, KeyString, Remark FROM ") + stepTable +
                                 QStringLiteral(" WHERE SK_ID = ? ORDER BY Operate_step, ID"),
                             {s.machineId});
    while (st.next())
        s.steps << TaxSteps::Step{st.value(0).toInt(), Sql::text(st, 1), Sql::text(st, 2), Sql::text(st, 3),
                                  Sql::text(st, 4),   Sql::text(st, 5), Sql::text(st, 6)};

    if (table == TaxSteps::Table::Print) {
        QSqlQuery it = Sql::exec(db,
                                 QStringLiteral("SELECT 项目编号, 项目名称, XM_Num, XM_Name, XM_Xu FROM SKSfxm"
                                                " WHERE 税控ID = ? ORDER BY ID"),
                                 {s.machineId});
        while (it.next())
            s.items << TaxSteps::Item{Sql::text(it, 0), Sql::text(it, 1), Sql::text(it, 2), Sql::text(it, 3),
                                      qint16(it.value(4).toInt())};
    }
    return s;
}

QList<Book> books(const QSqlDatabase& db, const QString& deptCode)
{
    QStringList depts{deptCode};
    QSqlQuery shared = Sql::exec(db, QStringLiteral("SELECT 领用部门编号 FROM 票据共用设置 WHERE 共用部门编号 = ? ORDER BY ID"),
                                 {Sql::code(deptCode)});
    while (shared.next())
        depts << Sql::text(shared, 0).trimmed();
    const QString sql = QStringLiteral(
        "SELECT 票据领用清单.入库单编号, 票据类型.票据类型"
        " FROM 票据领用记录 INNER JOIN 票据领用清单 ON 票据领用记录.票据领用记录编号 = 票据领用清单.领用记录编号"
        " INNER JOIN 票据入库单 ON 票据领用清单.入库单编号 = 票据入库单.入库单编号"
        " INNER JOIN 票据类型 ON 票据入库单.票据类型编号 = 票据类型.票据类型代号"
        " WHERE 票据领用清单.核销日期 IS NULL AND 票据领用清单.归还日期 IS NULL AND 票据类型.定额 = 0"
        " AND 票据领用记录.领用部门代号 = ? AND 票据入库单.税控 = 1"
        " ORDER BY 票据领用清单.入库单编号");
    QList<Book> out;
    for (const QString& dept : depts) {
        QSqlQuery q = Sql::exec(db, sql, {Sql::code(dept)});
        while (q.next())
            out << Book{Sql::text(q, 0), Sql::text(q, 1)};
    }
    return out;
}

QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 票据编号, ID FROM 票据 WHERE 开票日期 IS NULL AND 作废日期 IS NULL"
                                           " AND 入库单编号 = ? ORDER BY 票据编号"),
                            {Sql::code(book)});
    QList<FreeNumber> out;
    while (q.next())
        out << FreeNumber{Sql::text(q, 0), q.value(1).toLongLong()};
    return out;
}

Recorded recordRefund(const QSqlDatabase& db, const Refund& r, const QDate& today, const QString& userCode)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const QString voidSql = QStringLiteral("UPDATE 票据 SET 作废原因 = '退票红冲', 作废日期 = ?, 作废人 = ?"
                                           " WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ?");
    // The printed invoice was never stamped as issued; a row voided before
    // is voided again, as the refund says.
    if (Sql::exec(db, voidSql, {today, userCode, r.refundedId, Sql::code(r.refundedBook), r.refundedNumber})
            .numRowsAffected() != 1)
        return Recorded::RefundedGone;
    const QString lineSql = QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 摘要, 金额)"
                                           " VALUES (?, ?, ?, ?, ?)");
    Sql::exec(db, lineSql, {r.refundedNumber, Sql::code(r.refundedBook), r.refundedId,
                            r.reason + QStringLiteral(" 作废"), r.total.toSql()});
    if (Sql::exec(db, voidSql + QStringLiteral(" AND 开票日期 IS NULL AND 作废日期 IS NULL"),
                  {today, userCode, r.negativeId, Sql::code(r.negativeBook), r.negativeNumber})
            .numRowsAffected() != 1)
        return Recorded::NegativeTaken;
    Sql::exec(db, lineSql, {r.negativeNumber, Sql::code(r.negativeBook), r.negativeId,
                            QStringLiteral("退 ") + r.refundedNumber, r.total.toSql()});
    tx.commit();
    return Recorded::Done;
}

} // namespace TaxStore
