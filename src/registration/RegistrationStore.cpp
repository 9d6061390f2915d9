/*
 * Reads what the registration window lists and draws from the database, and writes registrations,
 * each query parameterised and read row by row into the map and list types. The registration
 * columns of a map cell are selected under an alias prefix built from one name list and read back
 * by the same prefixed names, so the select and the reader must name the same columns. readMap
 * looks up the garage's shape first and reads nothing more when it is absent. add and cancel each
 * run in one transaction and commit only at their end, so every early return leaves it
 * uncommitted; modify runs its single update without one.
 */
#include "registration/RegistrationStore.h"

#include <QSqlQuery>
#include <QStringList>

#include "common/Sql.h"
#include "platform/Errors.h"
#include "platform/VbRuntime.h"
#include "registration/RegistrationFeeStore.h"
#include "registration/RegistrationFees.h"
#include "shell/Offices.h"

using namespace RegistrationMap;

namespace RegistrationStore {

namespace {

// The registration columns registrationSelect aliases; registrationColumns reads each of them by
// the same prefixed name, so a column added here must also be read there.
const char* const kRegColumns[] = {"停车证编号", "车型", "车主姓名", "联系人", "联系电话", "地址", "身份证", "牌照号",
                                   "登记日期", "用户类型", "ZH_ID", "ZL_ID", "客户编号", "备注", "车位名称"};

// "车位申请登记表.X AS rX, ..." for the registration columns.
QString registrationSelect(const QString& alias)
{
    // With alias "r" each part reads, for example, 车位申请登记表.车型 AS r车型, which is the key
    // registrationColumns then asks for.
    QStringList parts;
    for (const char* c : kRegColumns)
        parts << QStringLiteral("车位申请登记表.%1 AS %2%1").arg(QString::fromUtf8(c), alias);
    return parts.join(QStringLiteral(", "));
}

RegistrationColumns registrationColumns(const QSqlQuery& q, const QString& prefix)
{
    // Looks each column up by its aliased name, not by position, so the order of the select's
    // columns does not matter.
    auto v = [&](const char* col) { return q.value(prefix + QString::fromUtf8(col)); };
    RegistrationColumns r;
    r.停车证编号 = v("停车证编号");
    r.车型 = v("车型");
    r.车主姓名 = v("车主姓名");
    r.联系人 = v("联系人");
    r.联系电话 = v("联系电话");
    r.地址 = v("地址");
    r.身份证 = v("身份证");
    r.牌照号 = v("牌照号");
    r.登记日期 = v("登记日期");
    r.用户类型 = v("用户类型");
    r.ZH_ID = v("ZH_ID");
    r.ZL_ID = v("ZL_ID");
    r.客户编号 = v("客户编号");
    r.备注 = v("备注");
    r.车位名称 = v("车位名称");
    return r;
}

} // namespace

QList<FeeItem> parkingItems(const QSqlDatabase& db)
{
    // Only parking items with no end date (终止日期) are offered, ordered by their code as stored.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE 收费类别 = ? AND 终止日期 IS NULL ORDER BY DH"),
                            {QStringLiteral("停车收费")});
    QList<FeeItem> out;
    while (q.next())
        out << FeeItem{Sql::text(q, 0), Sql::text(q, 1)};
    return out;
}

QList<VehicleType> vehicleTypes(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 车型, 车牌颜色 FROM 车型 ORDER BY 车型"));
    QList<VehicleType> out;
    while (q.next())
        out << VehicleType{Sql::text(q, 0), q.value(1)};
    return out;
}

QVariant limitOf(const QSqlDatabase& db, const QString& type)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 限停 FROM 车型 WHERE 车型 = ?"), {type});
    // Without a row for the type the result is an invalid QVariant.
    return q.next() ? q.value(0) : QVariant();
}

QList<GarageRow> garageRows(const QSqlDatabase& db, const QString& office)
{
    // Ordering by length before text puts code 9 ahead of 10; the trailing IDs keep a garage's
    // joined rows together in a fixed order, from which garageList takes the first Quorvel row.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 车库名.ID, 车库名.车库编号, 车库名.车库名, 车库名.收费项目, 车库名.无固定车位收费标准, "
                                           "车库接口设置.系统, 车库接口设置.服务器, 车库接口设置.数据库 "
                                           "FROM 车库名 LEFT JOIN 车库接口设置 ON 车库名.ID = 车库接口设置.车库ID "
                                           "WHERE 车库名.管理处 = ? ORDER BY LEN(车库名.车库编号), 车库名.车库编号, 车库名.ID, 车库接口设置.ID"),
                            {office});
    QList<GarageRow> rows;
    while (q.next())
        rows << GarageRow{q.value(0).toLongLong(), Sql::text(q, 1), Sql::text(q, 2), q.value(3), q.value(4), q.value(5), q.value(6), q.value(7)};
    return rows;
}

void readMap(const QSqlDatabase& db, const QString& office, const QString& garage, MapInput& in)
{
    // Without the shape the input only records that the garage is missing; its spaces and
    // non-fixed lists stay as the caller passed them.
    const std::optional<GarageShape> shape = GarageShapeOf(db, office, garage);
    in.garageFound = shape.has_value();
    if (!in.garageFound)
        return;
    in.prefix = shape->prefix;
    // A capacity that does not convert to a number gives 0.
    in.capacity = shape->capacity.toInt();

    // The LEFT JOIN keeps free spaces, whose registration columns come back Null; the cast orders
    // the numbers numerically, so space 2 precedes 10.
    QSqlQuery s = Sql::exec(
        db,
        QStringLiteral("SELECT 车位说明表.车位编号, 车位说明表.DJ_ID, 车位说明表.车型, 车位说明表.产权类别, 车位说明表.自用, "
                       "车位说明表.车牌号, 车位说明表.收费标准, 车位说明表.车位名称, ")
            + registrationSelect(QStringLiteral("r"))
            + QStringLiteral(" FROM 车位说明表 LEFT JOIN 车位申请登记表 ON 车位说明表.DJ_ID = 车位申请登记表.登记ID "
                             "WHERE 车位说明表.车库编号 = ? AND 车位说明表.管理处 = ? ORDER BY CAST(车位说明表.车位编号 AS INT)"),
        {garage, office});
    while (s.next()) {
        SpaceRow r;
        r.车位编号 = Sql::text(s, 0);
        r.DJ_ID = s.value(1);
        r.车型 = s.value(2);
        r.产权类别 = s.value(3);
        r.自用 = s.value(4);
        r.车牌号 = s.value(5);
        r.收费标准 = s.value(6);
        r.车位名称 = s.value(7);
        r.reg = registrationColumns(s, QStringLiteral("r"));
        in.spaces << r;
    }
    // Registrations in force in this garage that have no space number fill the non-fixed list.
    QSqlQuery n = Sql::exec(db,
                            QStringLiteral("SELECT 车位申请登记表.登记ID, ") + registrationSelect(QStringLiteral("r"))
                                + QStringLiteral(" FROM 车位申请登记表 WHERE 管理处 = ? AND 注销日期 IS NULL AND 车库编号 = ? "
                                                 "AND 车位编号 IS NULL"),
                            {office, garage});
    while (n.next())
        in.nonFixed << NonFixedRow{qint32(n.value(0).toLongLong()), registrationColumns(n, QStringLiteral("r"))};
}

QList<ListRow> registrationList(const QSqlDatabase& db, const QString& office, const QString& garage,
                                bool includeCancelled)
{
    // LEN orders 车位编号 2 before 10; 登记ID breaks ties between registrations of the same space.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT 车型, 车位编号, 停车证编号, 牌照号, 车主姓名, 联系人, 联系电话, 身份证, 地址, 登记日期, 注销日期, "
                       "备注, 用户类型, ZH_ID, ZL_ID, 客户编号, 登记ID FROM 车位申请登记表 WHERE 车库编号 = ? AND 管理处 = ?")
            + (includeCancelled ? QString() : QStringLiteral(" AND 注销日期 IS NULL"))
            + QStringLiteral(" ORDER BY LEN(车位编号), 车位编号, 登记ID"),
        {Sql::code(garage), Sql::code(office)});
    QList<ListRow> rows;
    while (q.next()) {
        ListRow r;
        // The first cell is the 1-based row number, so the 17 query columns become cells 1 to 17.
        r.cells << QString::number(rows.size() + 1);
        for (int c = 0; c <= 16; ++c) {
            const QVariant v = q.value(c);
            // Column 1 is 车位编号, whose Null marks a registration without a fixed space; columns 9
            // and 10, 登记日期 and 注销日期, are shown as short dates.
            if (c == 1 && v.isNull())
                r.cells << QStringLiteral("非固定车位");
            else if (c == 9 || c == 10)
                r.cells << Vb::ShortDate(v);
            else
                r.cells << Sql::textOf(v);
        }
        // A row counts as cancelled exactly when 注销日期 is stored, which can only happen when
        // includeCancelled is set.
        r.cancelled = !q.value(10).isNull();
        rows << r;
    }
    return rows;
}

Registering::StoreResult add(const QSqlDatabase& db, const Registering::RegistrationRow& r,
                             const std::optional<Registering::FirstFeeItem>& fee, const QDate& today)
{
    Sql::Transaction tx(db);
    // The owner key goes to 客户编号 for a customer and to ZL_ID otherwise; only the column name
    // varies, the value is always ownerKey.
    const QString ownerColumn = r.customer ? QStringLiteral("客户编号") : QStringLiteral("ZL_ID");
    Registering::StoreResult out;
    // The insert's 登记ID becomes out.id, the value that both the space link and the fee item refer
    // to.
    out.id = qint32(Sql::insert(
        db,
        QStringLiteral("INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 车型, 停车证编号, 牌照号, 车主姓名, 联系人, "
                       "联系电话, 身份证, 地址, 登记日期, 备注, 车位名称, %1, ZH_ID, 用户类型, updatedate, interacted, CZY_ID) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)")
            .arg(ownerColumn),
        {r.管理处, r.车库编号, r.车位编号, r.车型, r.停车证编号, r.牌照号, r.车主姓名, r.联系人, r.联系电话, r.身份证, r.地址,
         r.登记日期, r.备注, r.车位名称, r.ownerKey, r.ZH_ID, r.用户类型, r.updatedate, r.CZY_ID},
        QStringLiteral("登记ID")));
    // A registration without a space number links no space.
    if (!r.车位编号.isNull()) {
        // Linked only while the space is free: of two operators registering
        // the same space, the second is refused.
        QSqlQuery link = Sql::exec(db,
                                   QStringLiteral("UPDATE 车位说明表 SET DJ_ID = ? WHERE 管理处 = ? AND 车位编号 = ? "
                                                  "AND 车库编号 = ? AND DJ_ID IS NULL"),
                                   {out.id, r.管理处, r.车位编号, r.车库编号});
        // No changed row means another registration already holds the space; the result (true, 0,
        // 0) is returned before the commit, so the inserted row is not kept.
        if (link.numRowsAffected() < 1)
            return Registering::StoreResult{true, 0, 0};
    }
    // The first fee item is stored only when one is given, inside the same transaction as the
    // insert.
    if (fee)
        out.feeItemId = RegistrationFeeStore::save(db, out.id, QString(), fee->code, fee->amount, today);
    tx.commit();
    return out;
}

bool modify(const QSqlDatabase& db, qint32 id, const Registering::RegistrationRow& r)
{
    const QString ownerColumn = r.customer ? QStringLiteral("客户编号") : QStringLiteral("ZL_ID");
    // The 注销日期 condition makes a cancelled registration change nothing; office, garage and space
    // are never in the SET list.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("UPDATE 车位申请登记表 SET 车型 = ?, 停车证编号 = ?, 牌照号 = ?, 车主姓名 = ?, 联系人 = ?, 联系电话 = ?, "
                       "身份证 = ?, 地址 = ?, 登记日期 = ?, 备注 = ?, ZH_ID = ?, %1 = ?, 用户类型 = ?, updatedate = ?, "
                       "interacted = 0, CZY_ID = ? WHERE 登记ID = ? AND 注销日期 IS NULL")
            .arg(ownerColumn),
        {r.车型, r.停车证编号, r.牌照号, r.车主姓名, r.联系人, r.联系电话, r.身份证, r.地址, r.登记日期, r.备注, r.ZH_ID,
         r.ownerKey, r.用户类型, r.updatedate, r.CZY_ID, id});
    // Exactly one changed row means the registration was in force and has been written.
    if (q.numRowsAffected() == 1)
        return true;
    // Zero changed rows has two causes: the row is gone, which throws, or it is cancelled, which
    // returns false.
    if (!Sql::exists(db, QStringLiteral("SELECT 1 FROM 车位申请登记表 WHERE 登记ID = ?"), {id}))
        throw Err::NoCurrentRecord();
    return false;
}

RegistrationCommands::CancelResult cancel(const QSqlDatabase& db, const RegistrationCommands::CancelInput& in)
{
    // One write transaction spans the read, the guarded update and the freeing of the space.
    Sql::Transaction tx(db, Sql::Transaction::Write);
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 管理处, 车库编号, 车位编号, 登记日期, 结账日期, 注销日期 FROM 车位申请登记表 "
                                           "WHERE 登记ID = ?"),
                            {in.id});
    if (!q.next())
        throw Err::NoCurrentRecord();
    RegistrationCommands::CancelResult out;
    // The checks run in a fixed order: already cancelled, then unsettled (no 结账日期), then the date;
    // the first that applies decides the result and nothing is written.
    if (!q.value(5).isNull()) {
        out.kind = RegistrationCommands::CancelResult::AlreadyCancelled;
        return out;
    }
    const QVariant space = q.value(2);
    if (q.value(4).isNull()) {
        out.kind = RegistrationCommands::CancelResult::Unsettled;
        // The settlement details carry office, garage and space as stored plus the registration's
        // id.
        out.settlement = {Sql::text(q, 0), Sql::text(q, 1), Sql::text(q, 2), in.id};
        return out;
    }
    const QDate date = Vb::ToDate(in.dateText);
    if (!date.isValid())
        throw Err::TypeMismatch();
    // A stored registration date that does not parse skips the comparison; otherwise registered on
    // the 10th and cancelling on the 9th is refused.
    const QDate registered = Vb::ToDate(Sql::text(q, 3));
    if (registered.isValid() && date < registered) {
        out.kind = RegistrationCommands::CancelResult::DateBeforeRegistration;
        return out;
    }
    // Guarded by the state read: a desk that cancelled between the read and
    // this write wins, and this one writes nothing.
    const QSqlQuery update = Sql::exec(
        db,
        QStringLiteral("UPDATE 车位申请登记表 SET 注销日期 = ?, 备注 = ?, updatedate = ?, interacted = 0, Sc = 0, "
                       "CZY_ID = ?, 上传 = 0 WHERE 登记ID = ? AND 注销日期 IS NULL"),
        {date, Sql::nullIfEmpty(in.remark), in.now, in.userCode, in.id});
    // Reported as already cancelled and returned before the commit, so nothing of this call is
    // kept.
    if (update.numRowsAffected() != 1) {
        out.kind = RegistrationCommands::CancelResult::AlreadyCancelled;
        return out;
    }
    // The freeing update matches no row when the space names another registration, and the
    // cancellation is still committed.
    out.fixed = !space.isNull();
    if (out.fixed)
        Sql::exec(db,
                  QStringLiteral("UPDATE 车位说明表 SET DJ_ID = NULL WHERE 管理处 = ? AND 车位编号 = ? AND 车库编号 = ? "
                                 "AND DJ_ID = ?"),
                  {Sql::code(in.office), space, Sql::code(Sql::text(q, 1)), in.id});
    tx.commit();
    out.kind = RegistrationCommands::CancelResult::Cancelled;
    return out;
}

} // namespace RegistrationStore
