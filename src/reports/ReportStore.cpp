/*
 * Builds the SQL of both collection reports and reads their rows into plain values.
 * parkingFeeItems lists the parking fee items. The status report uses three pass queries:
 * fixed-space registrations, registrations without a fixed space, and space ownerships.
 * StatusPassReader binds office, garages, fee item and the month range in placeholder order and
 * turns each row into a payer and a ledger row. The detail report uses two queries: query 1 for
 * fixed spaces and query 2 for registrations without a fixed space. DetailReader binds office,
 * garages, items, payment methods and a day range, and fills one Collection per row.
 */
#include "reports/ReportStore.h"

#include "common/Sql.h"

namespace ReportStore {

QList<FeeItem> parkingFeeItems(const QSqlDatabase& db)
{
    // The fee category is bound as a parameter, and the items come in code order.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT dh, xm FROM SETUPSFXM WHERE 收费类别 = ? ORDER BY dh"),
                            {QStringLiteral("停车收费")});
    QList<FeeItem> out;
    while (q.next())
        out.append({Sql::text(q, 0), Sql::text(q, 1)});
    return out;
}

// placeholders(3) gives "?, ?, ?".
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

namespace {

// Each value goes through Sql::code before binding.
QVariantList codes(const QStringList& values)
{
    QVariantList out;
    for (const QString& v : values)
        out << Sql::code(v);
    return out;
}

// A registration on a fixed space meets its space by office, garage and
// space number; the garage name comes from the registration's office and
// the space's garage.
const QString kFixedSpaceJoins = QStringLiteral(
    " INNER JOIN 车位说明表 ON 车位说明表.管理处 = 车位申请登记表.管理处 AND 车位说明表.车库编号 = 车位申请登记表.车库编号"
    " AND 车位说明表.车位编号 = 车位申请登记表.车位编号"
    " INNER JOIN SETUPSFXM ON WYZJ.ZJ_LX = SETUPSFXM.dh"
    " INNER JOIN 设置管理处 ON 车位说明表.管理处 = 设置管理处.GYD_DH"
    " INNER JOIN 车库名 ON 车库名.管理处 = 车位申请登记表.管理处 AND 车库名.车库编号 = 车位说明表.车库编号");
// Without a space row, a registration meets its garage through its own garage code.
const QString kNoSpaceJoins = QStringLiteral(
    " INNER JOIN SETUPSFXM ON WYZJ.ZJ_LX = SETUPSFXM.dh"
    " INNER JOIN 设置管理处 ON 车位申请登记表.管理处 = 设置管理处.GYD_DH"
    " INNER JOIN 车库名 ON 车库名.管理处 = 车位申请登记表.管理处 AND 车库名.车库编号 = 车位申请登记表.车库编号");

} // namespace

QString statusPassSql(StatusPass pass, int garageCount)
{
    // The registrations' passes read the same columns of a registration and its months.
    static const QString kRegistrationMonths = QStringLiteral(
        "SELECT 车位申请登记表.登记ID, 车库名.车库名, 车位申请登记表.车位编号, 车位申请登记表.地址,"
        " 车位申请登记表.车主姓名, 车位申请登记表.牌照号, WYZJ.ZJ_CNY, WYZJ.ZJ_JE, WYZJ.ZJ_SKRQ"
        " FROM 车位申请登记表 INNER JOIN WYZJ ON 车位申请登记表.登记ID = WYZJ.DJ_ID");
    // The placeholder count must equal the number of garage codes the reader binds.
    const QString garages = placeholders(garageCount);
    // Binds the fee item and the first and last months; BETWEEN includes both ends of the YYYYMM
    // text range, e.g. 202407 to 202412.
    const QString period = QStringLiteral(" AND WYZJ.ZJ_LX = ? AND WYZJ.ZJ_CNY BETWEEN ? AND ?");
    switch (pass) {
    case StatusPass::FixedSpaces:
        // LEN before the space number puts "2" ahead of "10". Ending on registration ID and month
        // keeps each payer's rows together with months ascending, which Builder needs since it
        // adds to the last started payer.
        return kRegistrationMonths + kFixedSpaceJoins + QStringLiteral(" WHERE 车位说明表.管理处 = ? AND 车位说明表.车库编号 IN (") + garages +
            QLatin1Char(')') + period +
            QStringLiteral(" ORDER BY 车位说明表.管理处, 车位说明表.车库编号, LEN(车位说明表.车位编号), 车位说明表.车位编号,"
                           " 车位申请登记表.登记ID, WYZJ.ZJ_CNY, WYZJ.ZJ_ID");
    case StatusPass::NoFixedSpace:
        return kRegistrationMonths + kNoSpaceJoins + QStringLiteral(" WHERE 车位申请登记表.管理处 = ? AND 车位申请登记表.车库编号 IN (") + garages +
            QStringLiteral(") AND 车位申请登记表.车位编号 IS NULL") + period +
            QStringLiteral(" ORDER BY 车位申请登记表.管理处, 车位申请登记表.车库编号, LEN(车位申请登记表.车位编号),"
                           " 车位申请登记表.车位编号, 车位申请登记表.登记ID, WYZJ.ZJ_CNY, WYZJ.ZJ_ID");
    case StatusPass::Ownerships:
        // Ownerships select no address, so the reader reads their columns at different indices.
        return QStringLiteral(
                   "SELECT 车位产权.ID, 车位说明表.车库编号, 车位说明表.车位编号, 车位产权.产权人, 车位产权.车牌号,"
                   " WYZJ.ZJ_CNY, WYZJ.ZJ_JE, WYZJ.ZJ_SKRQ"
                   " FROM 车位产权 INNER JOIN WYZJ ON 车位产权.ID = WYZJ.CW_ID"
                   " INNER JOIN 车位说明表 ON 车位产权.车位ID = 车位说明表.ID"
                   " INNER JOIN 设置管理处 ON 车位说明表.管理处 = 设置管理处.GYD_DH"
                   " WHERE 车位说明表.管理处 = ? AND 车位说明表.车库编号 IN (") +
            garages + QLatin1Char(')') + period +
            QStringLiteral(" ORDER BY 车位说明表.管理处, 车位说明表.车库编号, LEN(车位说明表.车位编号), 车位说明表.车位编号,"
                           " 车位产权.ID, WYZJ.ZJ_CNY, WYZJ.ZJ_ID");
    }
    // Reached only for a value outside the three passes; gives an empty statement.
    return {};
}

StatusPassReader::StatusPassReader(const QSqlDatabase& db, StatusPass pass, const StatusCriteria& c) : pass_(pass)
{
    // The order matches the placeholders: office, garages, fee item, first month, last month.
    QVariantList params{Sql::code(c.office)};
    params += codes(c.garages);
    params << Sql::code(c.item) << c.firstMonth << c.lastMonth;
    q_ = Sql::exec(db, statusPassSql(pass, int(c.garages.size())), params);
}

bool StatusPassReader::next(StatusRow& row)
{
    if (!q_.next())
        return false;
    // Column 0 is the payer key in every pass.
    row.payerKey = q_.value(0).toLongLong();
    if (pass_ == StatusPass::Ownerships) {
        // Ownerships leave the address empty and show the owner in the user cell.
        row.payer = {Sql::text(q_, 1), Sql::text(q_, 2), QString(), Sql::text(q_, 3), Sql::text(q_, 4)};
        row.ledger = {Sql::text(q_, 5), Decimal::fromSql(q_.value(6)), q_.value(7)};
        return true;
    }
    // A registration without a fixed space shows 非固定车位[ID] as its space.
    const QString space = pass_ == StatusPass::NoFixedSpace ? CollectionStatus::noFixedSpace(row.payerKey)
                                                            : Sql::text(q_, 2);
    row.payer = {Sql::text(q_, 1), space, Sql::text(q_, 3), Sql::text(q_, 4), Sql::text(q_, 5)};
    row.ledger = {Sql::text(q_, 6), Decimal::fromSql(q_.value(7)), q_.value(8)};
    return true;
}

QString detailSql(int query, CollectionDetail::Sort sort, int garages, int items, int methods)
{
    using CollectionDetail::Sort;
    // Receipt days form a half-open range; DetailReader binds its end as the day after the last
    // day.
    const QString common = QStringLiteral(" AND WYZJ.ZJ_LX IN (") + placeholders(items) +
                           QStringLiteral(") AND WYZJ.收款方式 IN (") + placeholders(methods) +
                           QStringLiteral(") AND WYZJ.ZJ_SKRQ >= ? AND WYZJ.ZJ_SKRQ < ?");
    // The rows of one report row come one after another: after the order
    // asked for, every value the row is made of.
    if (query == 1) {
        QString order;
        switch (sort) {
        case Sort::BySpace:
            order = QStringLiteral(" ORDER BY 车库名.车库名, 车位申请登记表.车位编号, LEN(车位申请登记表.车位编号), WYZJ.ZJ_SKRQ,"
                                   " 车位说明表.车位名称, 车位申请登记表.地址, 车位申请登记表.车主姓名, 车位申请登记表.牌照号,"
                                   " SETUPSFXM.xm, WYZJ.ZJ_CNY");
            break;
        case Sort::ByReceiptDate:
            order = QStringLiteral(" ORDER BY 车库名.车库名, WYZJ.ZJ_SKRQ, 车位申请登记表.车位编号, 车位说明表.车位名称,"
                                   " 车位申请登记表.地址, 车位申请登记表.车主姓名, 车位申请登记表.牌照号, SETUPSFXM.xm, WYZJ.ZJ_CNY");
            break;
        case Sort::None:
            order = QStringLiteral(" ORDER BY 车库名.车库名, 车位申请登记表.车位编号, LEN(车位申请登记表.车位编号),"
                                   " 车位说明表.车位名称, 车位申请登记表.地址, 车位申请登记表.车主姓名, 车位申请登记表.牌照号,"
                                   " SETUPSFXM.xm, WYZJ.ZJ_SKRQ, WYZJ.ZJ_CNY");
            break;
        }
        // Query 1 selects space name and number; query 2 selects the registration ID in their
        // place, so the two differ by one column.
        return QStringLiteral("SELECT 车库名.车库名, 车位说明表.车位名称, 车位申请登记表.车位编号, 车位申请登记表.地址,"
                              " 车位申请登记表.车主姓名, 车位申请登记表.牌照号, SETUPSFXM.xm, WYZJ.ZJ_CNY, WYZJ.ZJ_JE, WYZJ.ZJ_SKRQ"
                              " FROM 车位申请登记表 INNER JOIN WYZJ ON 车位申请登记表.登记ID = WYZJ.DJ_ID") +
            kFixedSpaceJoins + QStringLiteral(" WHERE 车位说明表.管理处 = ? AND 车位说明表.车库编号 IN (") +
            placeholders(garages) + QLatin1Char(')') + common + order;
    }
    QString order;
    switch (sort) {
    case Sort::BySpace:
        order = QStringLiteral(" ORDER BY 车库名.车库名, 车位申请登记表.登记ID, WYZJ.ZJ_SKRQ, 车位申请登记表.地址,"
                               " 车位申请登记表.车主姓名, 车位申请登记表.牌照号, SETUPSFXM.xm, WYZJ.ZJ_CNY");
        break;
    case Sort::ByReceiptDate:
        order = QStringLiteral(" ORDER BY 车库名.车库名, WYZJ.ZJ_SKRQ, 车位申请登记表.登记ID, 车位申请登记表.地址,"
                               " 车位申请登记表.车主姓名, 车位申请登记表.牌照号, SETUPSFXM.xm, WYZJ.ZJ_CNY");
        break;
    case Sort::None:
        order = QStringLiteral(" ORDER BY 车库名.车库名, 车位申请登记表.登记ID, 车位申请登记表.地址, 车位申请登记表.车主姓名,"
                               " 车位申请登记表.牌照号, SETUPSFXM.xm, WYZJ.ZJ_SKRQ, WYZJ.ZJ_CNY");
        break;
    }
    return QStringLiteral("SELECT 车库名.车库名, 车位申请登记表.登记ID, 车位申请登记表.地址,"
                          " 车位申请登记表.车主姓名, 车位申请登记表.牌照号, SETUPSFXM.xm, WYZJ.ZJ_CNY, WYZJ.ZJ_JE, WYZJ.ZJ_SKRQ"
                          " FROM 车位申请登记表 INNER JOIN WYZJ ON 车位申请登记表.登记ID = WYZJ.DJ_ID") +
        kNoSpaceJoins + QStringLiteral(" WHERE 车位申请登记表.管理处 = ? AND 车位申请登记表.车库编号 IN (") +
        placeholders(garages) + QStringLiteral(") AND 车位申请登记表.车位编号 IS NULL") + common + order;
}

DetailReader::DetailReader(const QSqlDatabase& db, int query, const DetailCriteria& c) : query_(query)
{
    // The binding order matches detailSql: office, garages, fee items, methods, first day, day
    // after the last.
    QVariantList params{Sql::code(c.office)};
    params += codes(c.garages);
    params += codes(c.items);
    // Method names are bound as their plain text, not through Sql::code.
    for (const QString& m : c.methods)
        params << m;
    // Receipt days from the first day's start to the end of the last day.
    params << c.firstDay << c.lastDay.addDays(1);
    q_ = Sql::exec(db, detailSql(query, c.sort, int(c.garages.size()), int(c.items.size()), int(c.methods.size())),
                   params);
}

bool DetailReader::next(CollectionDetail::Collection& c)
{
    if (!q_.next())
        return false;
    // Each value moved into its place (a report reads hundreds of thousands).
    const bool fixed = query_ == 1;
    int i = 0;
    c.garage = q_.value(i++);
    if (fixed) {
        c.spaceName = q_.value(i++);
        c.space = q_.value(i++);
    } else {
        // Query 2 has no space name, and its space cell is built from the registration ID.
        c.spaceName = QStringLiteral("");
        c.space = CollectionStatus::noFixedSpace(q_.value(i++).toLongLong());
    }
    c.address = q_.value(i++);
    c.user = q_.value(i++);
    c.plate = q_.value(i++);
    c.item = q_.value(i++);
    // The month is read as text, the amount as Decimal, and the receipt value as it comes from the
    // query.
    c.month = Sql::text(q_, i++);
    c.amount = Decimal::fromSql(q_.value(i++));
    c.receivedAt = q_.value(i++);
    return true;
}

} // namespace ReportStore
