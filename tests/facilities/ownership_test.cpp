/*
 * Tests the ownership editing rules in Ownership: the field check and its focus, the choice of
 * save kind, the columns each kind writes, the stored form of each field, and the database helpers
 * for saving, deleting, listing history and building the owner tree. The pure cases start from
 * complete(), which fills only three fields, and change one or two of them. The database cases run
 * on DbTest with rows inserted directly.
 */
#include <QSqlQuery>

#include "common/Sql.h"
#include "facilities/Ownership.h"
#include "support/DbFixture.h"
#include "support/Seed.h"
#include "support/QtPrint.h"

namespace {

using namespace Ownership;

// The smallest Fields that passes the check; an empty bought date is accepted.
Fields complete()
{
    Fields f;
    f.number = "005";
    f.vehicleType = "小型轿车";
    f.category = "业主产权";
    return f;
}

TEST(OwnershipCheck, MessagesInOrderWithTheirFocus)
{
    // Each case breaks two fields where it can, so the expected message shows which check runs
    // first.
    struct Case {
        const char* what;
        std::function<void(Fields&)> change;
        Check expected;
    };
    // Checks run in this order: number, vehicle type, category, amount, bought date, billed date.
    // A missing vehicle type gives Focus::None. A blank number or amount passes, and so does an
    // amount with blanks around it, but a bought date of blanks fails although an empty one
    // passes.
    const QList<Case> cases{
        {"all fine", [](Fields&) {}, {}},
        {"no number, no type", [](Fields& f) { f.number.clear(); f.vehicleType.clear(); }, {"请输入车位编号", Focus::Number}},
        {"a blank is a number", [](Fields& f) { f.number = " "; }, {}},
        {"no type, no category", [](Fields& f) { f.vehicleType.clear(); f.category.clear(); }, {"请输入车型", Focus::None}},
        {"no category, bad amount", [](Fields& f) { f.category.clear(); f.amount = "x"; }, {"请输入产权类别", Focus::Category}},
        {"amount with a letter, bad date", [](Fields& f) { f.amount = "12a"; f.bought = "x"; }, {"请输入金额", Focus::Amount}},
        {"amount of blanks", [](Fields& f) { f.amount = "   "; }, {}},
        {"amount with blanks around", [](Fields& f) { f.amount = " 80.5 "; }, {}},
        {"bought no date, billed no date", [](Fields& f) { f.bought = "2024-02-30"; f.billed = "x"; }, {"日期非法", Focus::Bought}},
        {"bought blanks", [](Fields& f) { f.bought = " "; }, {"日期非法", Focus::Bought}},
        {"billed no date", [](Fields& f) { f.bought = "2024/3/1"; f.billed = "3/1/2024"; }, {"日期非法", Focus::Billed}},
        {"both dates", [](Fields& f) { f.bought = "2024/3/1"; f.billed = "2024-04-01"; }, {}},
    };
    for (const Case& c : cases) {
        Fields f = complete();
        c.change(f);
        EXPECT_EQ(check(f), c.expected) << c.what;
    }
}

TEST(OwnershipSave, KindFollowsTheModeAndTheSelectedPeriod)
{
    // The mode text 取消 means new owner; otherwise the selected period's ID text is compared with
    // the current period's ID, and an empty selection counts as 0.
    EXPECT_EQ(kindOf("取消", "7", 7), Kind::NewOwner);
    EXPECT_EQ(kindOf("新产权人", "7", 7), Kind::CurrentOwner);
    EXPECT_EQ(kindOf("新产权人", "7", 5), Kind::FormerOwner);
    EXPECT_EQ(kindOf("新产权人", "", 0), Kind::CurrentOwner);
    EXPECT_EQ(kindOf("新产权人", "", 5), Kind::FormerOwner);
}

QStringList names(const Columns& columns)
{
    QStringList out;
    for (const auto& c : columns)
        out << c.first;
    return out;
}

QVariant valueOf(const Columns& columns, const QString& name)
{
    for (const auto& c : columns)
        if (c.first == name)
            return c.second;
    // A marker value, so a missing column fails comparisons instead of passing as a null.
    return QVariant("<absent>");
}

TEST(OwnershipSave, EachKindWritesItsRowsAndColumns)
{
    // The owner columns go to the period for every kind, and are copied to the space for all kinds
    // except a former owner.
    const QStringList owner{"自用", "收费项目", "费用", "产权人", "ZH_ID", "车牌号", "购买时间", "计费日期", "联系电话"};
    const QStringList own{"车位名称", "车型", "位置说明", "产权类别", "收费标准"};
    Context c;
    c.office = "01";
    c.garage = "1";
    c.userCode = "E01";
    c.now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    c.periodId = 4;

    struct Case {
        Kind kind;
        qint64 spaceId;
        bool insertSpace;
        QStringList space;
        bool insertPeriod;
        qint64 periodId;
        bool point;
    };
    // A new space, with ID 0, also gets office, garage and number, and Sc appears only in the new
    // owner cases. The new owner kind inserts the period and points the space at it; the other
    // kinds update period 4.
    const QList<Case> cases{
        {Kind::NewOwner, 0, true, QStringList{"管理处", "车库编号", "车位编号"} + own + owner + QStringList{"updatedate", "interacted", "Sc", "CZY_ID"},
         true, 0, true},
        {Kind::NewOwner, 9, false, own + owner + QStringList{"updatedate", "interacted", "Sc", "CZY_ID"}, true, 0, true},
        {Kind::CurrentOwner, 9, false, own + owner + QStringList{"updatedate", "interacted", "CZY_ID"}, false, 4, false},
        {Kind::FormerOwner, 9, false, own + QStringList{"updatedate", "interacted", "CZY_ID"}, false, 4, false},
    };
    for (const Case& k : cases) {
        c.spaceId = k.spaceId;
        const Plan p = plan(k.kind, complete(), c);
        SCOPED_TRACE(int(k.kind));
        EXPECT_EQ(p.insertSpace, k.insertSpace);
        EXPECT_EQ(p.spaceId, k.spaceId);
        EXPECT_EQ(names(p.space), k.space);
        EXPECT_EQ(p.insertPeriod, k.insertPeriod);
        EXPECT_EQ(p.periodId, k.periodId);
        EXPECT_EQ(names(p.period), owner);
        EXPECT_EQ(p.pointAtPeriod, k.point);
        // The operator column always comes from the context's user code.
        EXPECT_EQ(valueOf(p.space, "CZY_ID").toString(), "E01");
    }
}

TEST(OwnershipSave, FieldValuesAsTheyAreStored)
{
    // Blank text becomes null, the fee standard keeps its leading digits, the fee item keeps its
    // code before the blank, text is trimmed, and a slash date is stored with dashes and leading
    // zeros.
    Fields f = complete();
    f.name = "";
    f.location = "";
    f.feeStandard = "50元";
    f.owner = "  张伟 ";
    f.zhId = "77";
    f.selfUse = true;
    f.feeItem = "0501 月租停车费";
    f.amount = " 80.5 ";
    f.bought = "2024/3/1";
    f.billed = "";
    f.plate = "   ";
    f.phone = "";
    const Columns own = spaceColumns(f);
    EXPECT_TRUE(valueOf(own, "车位名称").isNull());
    EXPECT_TRUE(valueOf(own, "位置说明").isNull());
    EXPECT_EQ(valueOf(own, "收费标准").toString(), "50");
    const Columns o = ownerColumns(f);
    EXPECT_EQ(valueOf(o, "自用").toInt(), 1);
    EXPECT_EQ(valueOf(o, "收费项目").toString(), "0501");
    EXPECT_EQ(valueOf(o, "费用").toString(), "80.5");
    EXPECT_EQ(valueOf(o, "产权人").toString(), "张伟");
    EXPECT_EQ(valueOf(o, "ZH_ID").toLongLong(), 77);
    EXPECT_EQ(valueOf(o, "购买时间").toString(), "2024-03-01");
    EXPECT_TRUE(valueOf(o, "计费日期").isNull());
    EXPECT_TRUE(valueOf(o, "车牌号").isNull());
    EXPECT_TRUE(valueOf(o, "联系电话").isNull());

    // Nothing chosen, nothing typed.
    Fields empty = complete();
    // A fee standard without leading digits stores 0, owner fields left unchosen or untyped are
    // stored as null, and self use is stored as 0.
    empty.feeStandard = "abc";
    EXPECT_EQ(valueOf(spaceColumns(empty), "收费标准").toString(), "0");
    const Columns none = ownerColumns(empty);
    for (const char* column : {"收费项目", "费用", "产权人", "ZH_ID", "购买时间"})
        EXPECT_TRUE(valueOf(none, column).isNull()) << column;
    EXPECT_EQ(valueOf(none, "自用").toInt(), 0);
}

class OwnershipDbTest : public DbTest {};

TEST_F(OwnershipDbTest, ASaveThatFailsHalfwayLeavesNothing)
{
    Context c;
    c.office = "01";
    c.garage = "1";
    c.userCode = "E01";
    c.now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    // The period is refused after the space row was written.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON 车位产权 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The space row is written before the period, so the trigger fails the second step and the
    // count checks that the first was undone.
    EXPECT_THROW(write(db(), plan(Kind::NewOwner, complete(), c)), AppError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位说明表").toInt(), 0);
    exec("DROP TRIGGER refuse");

    // An owner save whose period is gone leaves the space's owner copy alone.
    exec("INSERT INTO 车位说明表 (ID, 管理处, 车库编号, 车位编号, 产权人, 产权人ID) VALUES (9, '01', '1', '005', '旧', 4)");
    // Space 9 points at period 4, which is never inserted.
    Fields f = complete();
    f.owner = "新";
    c.spaceId = 9;
    c.periodId = 4;
    try {
        write(db(), plan(Kind::CurrentOwner, f, c));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        // The missing period is reported as NoCurrentRecord, and the space's owner copy stays 旧,
        // so the space is not updated on its own.
        EXPECT_EQ(e.number(), ErrNo::NoCurrentRecord);
    }
    EXPECT_EQ(scalar("SELECT 产权人 FROM 车位说明表 WHERE ID = 9").toString(), "旧");
}

TEST_F(OwnershipDbTest, APeriodWithReceivablesIsNotDeleted)
{
    // Only period 1 has a month, so only period 2 can be deleted.
    exec("INSERT INTO 车位产权 (ID, 车位ID, 产权人) VALUES (1, 9, '甲'), (2, 9, '乙')");
    Seed::add(db(), Seed::Month{.period = 1, .month = "202401"});
    EXPECT_FALSE(deletePeriod(db(), 1));
    EXPECT_TRUE(deletePeriod(db(), 2));
    EXPECT_EQ(rows("SELECT ID FROM 车位产权"), QStringList{"1"});
}

TEST_F(OwnershipDbTest, HistoryByPurchaseDateThoseWithoutFirst)
{
    // Three periods of space 9, one of them without a purchase date, and one of space 8 that must
    // not be listed.
    exec("INSERT INTO 车位产权 (ID, 车位ID, 自用, 费用, 产权人, 购买时间, 结账日期, ZH_ID) VALUES "
         "(1, 9, 1, 80.5, '乙', '2024-05-01', NULL, 7), (2, 9, NULL, NULL, '无日期', NULL, NULL, NULL), "
         "(3, 9, 0, 100, '甲', '2023-01-01', '2024-04-30', NULL), (4, 8, 0, 1, '别的车位', '2020-01-01', NULL, NULL)");
    const QList<Period> h = history(db(), 9);
    ASSERT_EQ(h.size(), 3);
    // The period without a date comes first, then the others by purchase date, oldest first.
    EXPECT_EQ(h[0].id, 2);
    EXPECT_EQ(h[1].id, 3);
    EXPECT_EQ(h[2].id, 1);
    // Eleven cells per period. A null self use shows as empty and 0 or 1 as 否 or 是, the fee keeps
    // its stored text, 结账日期 is at index 9 and ZH_ID at index 10.
    EXPECT_EQ(h[0].cells, (QStringList{"", "", "", "无日期", "", "", "", "", "", "", ""}));
    EXPECT_EQ(h[1].cells, (QStringList{"", "2023-01-01", "", "甲", "否", "", "100", "", "", "2024-04-30", ""}));
    EXPECT_EQ(h[2].cells, (QStringList{"", "2024-05-01", "", "乙", "是", "", "80.5", "", "", "", "7"}));
}

TEST(OwnershipTree, BuildingsRoomsAndOccupants)
{
    auto row = [](qint64 b, const char* address, qint64 r, const char* room, QVariant zh, const char* name, QVariant note) {
        return OwnerRow{b, QString::fromUtf8(address), r, QString::fromUtf8(room), zh, QString::fromUtf8(name), note};
    };
    const QVariant none;
    // Buildings are keyed ID plus the building ID, rooms the room ID plus S, occupants the account
    // plus " Z", and each node names its parent's key. A room without an account gets no occupant
    // node. The 新进户 note adds nothing to the name, while both 已迁出 and a null string note append
    // 已迁出.
    const QList<Node> nodes = ownerTree({
        row(1, "1号楼", 10, "101", 5, "张伟", "新进户"),
        row(1, "1号楼", 10, "101", 4, "李娜", "已迁出"),
        row(1, "1号楼", 11, "102", none, "", none),
        row(2, "2号楼", 20, "201", 6, "王芳", QVariant(QMetaType(QMetaType::QString))),
    });
    EXPECT_EQ(nodes, (QList<Node>{
                         {"ID1", "1号楼", "", 2},
                         {"10S", "101", "ID1", 2},
                         {"5 Z", "张伟", "10S", 1},
                         {"4 Z", "李娜已迁出", "10S", 1},
                         {"11S", "102", "ID1", 2},
                         {"ID2", "2号楼", "", 2},
                         {"20S", "201", "ID2", 2},
                         {"6 Z", "王芳已迁出", "20S", 1},
                     }));
    // Null parts are skipped and the others are joined with no separator.
    EXPECT_EQ(address({"幸福路", "号", QVariant(), "栋", "3", QVariant(), QVariant(), QVariant()}), "幸福路号栋3");
    // Only a key of digits followed by exactly " Z" yields an account.
    EXPECT_EQ(occupantAccount("12 Z"), "12");
    EXPECT_EQ(occupantAccount("12S"), "");
    EXPECT_EQ(occupantAccount("ID1"), "");
    EXPECT_EQ(occupantAccount("12 ZZ"), "");
}

TEST_F(OwnershipDbTest, OwnerRowsOfOneOfficeInAddressAndMoveInOrder)
{
    // Building 3 belongs to office 02, so it is left out.
    exec("INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1, 地址2, 字2) VALUES (1, '01', '10', '号楼', NULL, NULL), "
         "(2, '01', '9', '号楼', '2', '单元'), (3, '02', '1', '号楼', NULL, NULL), (4, '01', '8', '号楼', NULL, NULL)");
    exec("INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (10, 1, '1001'), (11, 1, '201'), (20, 2, '101'), (30, 3, '101')");
    exec("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明, 进户日期) VALUES (1, 10, '旧户', '已迁出', '2019-01-01'), "
         "(2, 10, '新户', '新进户', '2022-06-01'), (3, 20, '单元户', '新进户', '2021-01-01'), (4, 30, '西区', '新进户', '2021-01-01')");
    QStringList seen;
    // Rooms also sort as numbers, 201 before 1001; occupants of one room come newest move-in
    // first, and a room with no occupant is listed with an empty name.
    for (const OwnerRow& r : ownerRows(db(), "01"))
        seen << r.address + "/" + r.room + "/" + r.name;
    // Building 8 has no room and is not listed; "9" sorts before "10".
    EXPECT_EQ(seen, (QStringList{"9号楼2单元/101/单元户", "10号楼/201/", "10号楼/1001/新户", "10号楼/1001/旧户"}));
}

} // namespace
