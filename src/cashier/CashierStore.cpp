#include "cashier/CashierStore.h"

#include <QSet>
#include <QSqlQuery>

#include "common/Months.h"
#include "common/Sql.h"
#include "platform/VbRuntime.h"
#include "registration/Receivables.h"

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

QList<Cashier::Receivable> feeItemMonths(const QSqlDatabase& db, qint64 djId, const QString& feeItem)
{
    QSqlQuery q = Sql::exec(db,
                            kReceivableColumns +
                                QStringLiteral(" WHERE WYZJ.DJ_ID = ? AND WYZJ.ZJ_LX = ? ORDER BY WYZJ.ZJ_CNY, WYZJ.ZJ_ID"),
                            {djId, Sql::code(feeItem)});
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

QList<Cashier::TicketEntry> ticketFormats(const QSqlDatabase& db, const QString& deptCode)
{
    QList<Cashier::TicketEntry> out;
    const auto read = [&out](QSqlQuery& q, int kind) {
        while (q.next())
            out << Cashier::TicketEntry{Sql::text(q, 1), Sql::text(q, 0), kind, 0};
    };
    QSqlQuery drawn = Sql::exec(db, QStringLiteral("SELECT 格式名称, 编号字 FROM 票据自定义格式 WHERE 票据管理 = 1 ORDER BY ID"));
    read(drawn, Cashier::DrawnFormat);
    QSqlQuery own = Sql::exec(db,
                              QStringLiteral("SELECT 格式名称, 编号字 FROM 票据自定义格式"
                                             " WHERE 部门编号 = ? AND 票据管理 = 0 ORDER BY ID"),
                              {Sql::code(deptCode)});
    read(own, Cashier::DepartmentFormat);
    return out;
}

QStringList ticketBooks(const QSqlDatabase& db, const QString& deptCode, const QString& typeCode)
{
    QStringList out;
    for (const TicketStock::Book& b : TicketStock::booksOfType(db, deptCode, typeCode))
        out << b.code;
    return out;
}

QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book) { return TicketStock::freeNumbers(db, book); }

bool periodClosed(const QSqlDatabase& db, const QString& deptCode, const QDate& day)
{
    return Sql::exists(db, QStringLiteral("SELECT 1 FROM 封帐 WHERE 职能部门代号 = ? AND 封帐日期 >= ?"),
                       {Sql::code(deptCode), day});
}

QString interfaceNote(const QSqlDatabase& db, qint64 garageId)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 停车场系统名称.说明 FROM 车库接口设置"
                                           " INNER JOIN 停车场系统名称 ON 车库接口设置.系统 = 停车场系统名称.名称"
                                           " WHERE 车库接口设置.车库ID = ? ORDER BY 车库接口设置.ID"),
                            {garageId});
    return q.next() ? Sql::text(q, 0) : QString();
}

QStringList activeFeeItems(const QSqlDatabase& db, qint64 djId)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 项目代号 FROM 车位收费项目表 WHERE 登记ID = ? AND 终止日期 IS NULL ORDER BY ID"),
                            {djId});
    QStringList out;
    while (q.next())
        out << Sql::code(Sql::text(q, 0));
    return out;
}

QSet<QString> billKeys(const QSqlDatabase& db, qint64 djId, int first, int last)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ZJ_CNY, ZJ_LX FROM WYZJ WHERE DJ_ID = ? AND ZJ_CNY >= ? AND ZJ_CNY <= ?"),
                            {djId, Months::text(first), Months::text(last)});
    QSet<QString> out;
    while (q.next()) {
        const int m = Months::number(Sql::text(q, 0).trimmed());
        if (m != 0)
            out.insert(Cashier::BillKey(m, Sql::text(q, 1)));
    }
    return out;
}

int generatePrepaid(const QSqlDatabase& db, qint64 djId, const QString& userCode, const QDateTime& now, int first,
                    int last)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 客户编号, ZL_ID, ZH_ID FROM 车位申请登记表 WHERE 登记ID = ?"), {djId});
    if (!q.next())
        return 0;
    Receivables::ReceivableWriter writer(db, userCode, now);
    Receivables::Payer payer;
    payer.kind = Receivables::PayerKind::Registration;
    payer.id = djId;
    payer.客户编号 = q.value(0);
    payer.ZL_ID = q.value(1);
    payer.ZH_ID = q.value(2);
    q.finish();
    // Prepaid months are billed whatever the registration's or the items' dates.
    payer.items = writer.activeFeeItems(djId);
    return writer.generate(payer, first, last);
}

RecordResult newDepartmentTicket(const QSqlDatabase& db, const QString& book, const QString& deptCode)
{
    const QString code = Sql::code(book);
    const QVariant max = Sql::scalar(db, QStringLiteral("SELECT MAX(流水号) FROM 票据 WHERE 入库单编号 = ?"), {code});
    QSet<QString> taken;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 入库单编号 = ?"), {code});
    while (q.next())
        taken.insert(Sql::text(q, 0));
    q.finish();
    qint64 n = Cashier::NextCustomNumber(max.isNull() || !max.isValid() ? std::nullopt : std::optional<qint64>(max.toLongLong()),
                                         taken);
    // Another desk may take the number between the read and the insert (the
    // book holds a number once): step past it and try the next.
    for (int attempt = 0;; ++attempt) {
        const QString number = Cashier::CustomNumberText(n);
        try {
            Sql::Transaction step(db);
            const qint64 id = Sql::insert(db, QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 开票部门编号) VALUES (?, ?, ?)"),
                                          {code, number, Sql::code(deptCode)});
            step.commit();
            return {Recorded::Done, code, number, id};
        } catch (const AppError&) {
            const bool clash = Sql::exists(db, QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"),
                                           {code, number});
            if (!clash || attempt >= 20)
                throw;
            ++n;
        }
    }
}

RecordResult recordCollection(const QSqlDatabase& db, const Collection& c)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    RecordResult ticket;
    if (c.kind == Cashier::DepartmentFormat) {
        ticket = newDepartmentTicket(db, c.book, c.deptCode);
    } else {
        ticket.book = Sql::code(c.book);
        ticket.number = c.number;
        QVariantList key{ticket.book, ticket.number};
        if (c.printed)
            key << c.ticketId;
        const QVariant id = Sql::scalar(db,
                                        QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"
                                                       " AND 开票日期 IS NULL AND 作废日期 IS NULL") +
                                            (c.printed ? QStringLiteral(" AND ID = ?") : QString()),
                                        key);
        if (!id.isValid())
            return {Recorded::TicketTaken, ticket.book, ticket.number, 0};
        ticket.ticketId = id.toLongLong();
    }

    // The months, each only while nobody has collected or settled it.
    const QString guard = QStringLiteral(" WHERE ZJ_ID = ? AND DJ_ID = ? AND ZJ_SKRQ IS NULL AND ZJ_Jzrq IS NULL");
    Sql::Statement month(db, c.preIssue ? QStringLiteral("UPDATE WYZJ SET 发票号码 = ?, 票据入库单编号 = ?, updatedate = ?, 收入 = ?") + guard
                                        : QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = ?, 收款人 = ?, 发票号码 = ?,"
                                                         " 票据入库单编号 = ?, updatedate = ?, 收入 = ?") + guard);
    const QString collectorOfMonths = c.userName.trimmed();
    for (const auto& [zjId, share] : c.months) {
        QVariantList values;
        if (!c.preIssue)
            values << c.receiptDate << c.method << collectorOfMonths;
        values << ticket.number << ticket.book << c.today << share.toString(2) << zjId << c.djId;
        if (month.run(values).numRowsAffected() != 1)
            return {Recorded::MonthTaken, ticket.book, ticket.number, 0};
    }

    // A printed ticket also keeps the net price and amount the VAT invoice shows.
    Sql::Statement line(db, c.printed ? QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量,"
                                                       " 单价, 金额, 税率, 税额, 科目代号, 收费项目代号, 应税科目, 不含税单价,"
                                                       " 不含税金额, 非日常) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                                      : QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量,"
                                                       " 单价, 金额, 税率, 税额, 科目代号, 收费项目代号, 应税科目, 非日常)"
                                                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    for (const Cashier::InvoiceLine& l : c.lines) {
        if (l.项目.isEmpty())
            continue;
        QVariantList values{ticket.number, ticket.book, ticket.ticketId, l.项目, Sql::nullIfEmpty(l.摘要),
                            Sql::nullIfEmpty(l.单位), l.数量, l.单价Text(), l.金额Text(), l.税率Text(), l.税额Text(),
                            Sql::nullIfEmpty(l.对应科目), Sql::nullIfEmpty(l.收费项目代号), Sql::nullIfEmpty(l.应税科目)};
        if (c.printed)
            values << l.不含税单价Text() << l.不含税金额Text();
        line.run(values);
    }

    // The ticket, only while its number is still free.
    QVariantList values{Sql::code(c.deptCode), c.issueDate, c.payer, c.issuer, Sql::nullIfEmpty(c.taxNumber),
                        Sql::nullIfEmpty(c.address), Sql::nullIfEmpty(c.account), Sql::nullIfEmpty(c.remark),
                        Sql::code(c.officeCode), c.djId, c.total.toString(2), c.tax.toString(2)};
    QString sql = QStringLiteral("UPDATE 票据 SET 开票部门编号 = ?, 开票日期 = ?, 付款人 = ?, 开票人 = ?, 税号 = ?, 地址 = ?,"
                                 " 账号 = ?, 备注 = ?, 管理处 = ?, DJ_ID = ?,") +
                  (c.printed ? QString() : QStringLiteral(" 无需打印票据 = 1,")) + QStringLiteral(" 金额 = ?, 税额 = ?,");
    if (c.preIssue) {
        sql += QStringLiteral(" 预开 = 1");
    } else {
        sql += QStringLiteral(" 收款日期 = ?, 预开 = 0, 收款人 = ?, 收款方式 = ?");
        values << c.receiptDate << c.collector << c.method;
    }
    sql += QStringLiteral(" WHERE ID = ? AND 开票日期 IS NULL AND 作废日期 IS NULL");
    values << ticket.ticketId;
    if (Sql::exec(db, sql, values).numRowsAffected() != 1)
        return {Recorded::TicketTaken, ticket.book, ticket.number, 0};
    tx.commit();
    return ticket;
}

} // namespace CashierStore
