/*
 * Inserts test rows through Sql::insertRow, one add per seed struct, each naming its table, its
 * columns and its key column. Row gathers column/value pairs and drops invalid QVariants, so an
 * unset field leaves that column to the table's default. It then appends the struct's more columns
 * and inserts.
 */
#include "support/Seed.h"

#include <gtest/gtest.h>

namespace Seed {

namespace {

// The columns with a value; invalid ones are left to their defaults.
class Row {
public:
    Row& operator()(const char* column, const QVariant& value)
    {
        if (value.isValid())
            columns_.push_back({QString::fromUtf8(column), value});
        return *this;
    }
    qint64 insert(const QSqlDatabase& db, const char* table, const Sql::Columns& more, const char* idColumn = "ID")
    {
        // more is appended after the named columns, so a struct's extra columns reach the same
        // insert.
        columns_ << more;
        try {
            // The result is what insertRow reports for idColumn: ID by default, GYD_DH for an
            // office, 登记ID for a registration, DH for a fee item.
            return Sql::insertRow(db, QString::fromUtf8(table), columns_, QString::fromUtf8(idColumn));
        } catch (const AppError& e) {
            // A failed insert fails the test with the table named but does not throw. It returns
            // 0, so seeding goes on and later checks meet the missing row.
            ADD_FAILURE() << "seeding " << table << ": " << e.description().toStdString();
            return 0;
        }
    }

private:
    Sql::Columns columns_;
};

} // namespace

qint64 add(const QSqlDatabase& db, const Office& o)
{
    return Row()("GYD_DH", o.code)("GYD_Name", o.name)("对应部门代号", o.dept)("商用物业", o.商用物业)
        .insert(db, "设置管理处", o.more, "GYD_DH");
}

qint64 add(const QSqlDatabase& db, const Garage& g)
{
    return Row()("ID", g.id)("管理处", g.office)("车库编号", g.code)("车库名", g.name)("容量", g.capacity)(
               "车位编号字", g.prefix)("收费项目", g.feeItem)("无固定车位收费标准", g.standard)("Sc", g.sc)
        .insert(db, "车库名", g.more);
}

qint64 add(const QSqlDatabase& db, const Space& s)
{
    return Row()("ID", s.id)("管理处", s.office)("车库编号", s.garage)("车位编号", s.number)("车位名称", s.name)(
               "车型", s.vehicleType)("产权类别", s.category)("收费标准", s.fee)("Sc", s.sc)
        .insert(db, "车位说明表", s.more);
}

qint64 add(const QSqlDatabase& db, const Registration& r)
{
    return Row()("登记ID", r.id)("管理处", r.office)("车库编号", r.garage)("车位编号", r.space)("车型", r.vehicleType)(
               "牌照号", r.plate)("车主姓名", r.owner)("登记日期", r.registeredOn)("注销日期", r.cancelledOn)(
               "用户类型", r.userType)
        .insert(db, "车位申请登记表", r.more, "登记ID");
}

qint64 add(const QSqlDatabase& db, const FeeItem& f)
{
    return Row()("DH", f.code)("XM", f.name)("收费类别", f.kind)("终止日期", f.endedOn).insert(db, "SETUPSFXM", f.more, "DH");
}

qint64 add(const QSqlDatabase& db, const Month& m)
{
    // No column set here names ZJ_ID, so unless more sets it, the month's key is the table's own
    // to give.
    return Row()("DJ_ID", m.registration)("CW_ID", m.period)("ZJ_CNY", m.month)("ZJ_LX", m.item)("ZJ_JE", m.amount)(
               "ZJ_SKRQ", m.received)("收款方式", m.method)("发票号码", m.ticket)("票据入库单编号", m.book)(
               "交易订单号", m.order)("退款凭证编号", m.voucher)("ZJ_Jzrq", m.settled)("ZJ_BDRQ", m.difference)(
               "客户编号", m.customer)
        .insert(db, "WYZJ", m.more, "ZJ_ID");
}

qint64 add(const QSqlDatabase& db, const Book& b)
{
    return Row()("入库单编号", b.number)("票据类型编号", b.type).insert(db, "票据入库单", b.more, "入库单编号");
}

qint64 add(const QSqlDatabase& db, const Ticket& t)
{
    return Row()("ID", t.id)("入库单编号", t.book)("票据编号", t.number)("开票日期", t.issuedOn)("预开", t.preIssued)(
               "金额", t.amount)("收款日期", t.receivedOn)("作废日期", t.voidedOn)
        .insert(db, "票据", t.more);
}

} // namespace Seed
