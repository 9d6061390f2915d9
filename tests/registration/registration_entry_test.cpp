// Registering a parker and the fee items of a registration, without the
// window: the checks in their order, the row to write, the map's non-fixed
// cell, the default fee line, the copy range, and the writes on a database.
#include <QSqlDatabase>
#include <functional>
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "platform/Errors.h"
#include "registration/RegistrationEntry.h"
#include "registration/RegistrationFees.h"
#include "support/Seed.h"
#include "support/DbFixture.h"

// These overloads let gtest print QString and QStringList as readable text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }

using namespace Registering;

namespace {

// Builds an entry that passes every check of check(). Its space type is non-empty, so the type
// restriction is looked up; its space number "002" matches a space seeded in RegisteringDbTest.
RegistrationEntry complete()
{
    RegistrationEntry e;
    e.用户类型 = QStringLiteral("本小区租赁户");
    e.登记日期 = QStringLiteral("2024/05/06");
    e.车型 = QStringLiteral("越野车");
    e.spaceType = QStringLiteral("面包车");
    e.车位编号 = QStringLiteral("002");
    e.管理处 = QStringLiteral("01");
    e.车库编号 = QStringLiteral("2");
    return e;
}

// ---- checks ----------------------------------------------------------------

TEST(RegisteringCheckTest, RefusalsComeInOrderAndTheRestrictionSplitsAtCommas)
{
    // A QString-typed but null QVariant, as a NULL column reads. It differs from QVariant(), which
    // stands for no row for the space's type.
    const QVariant Null(QMetaType(QMetaType::QString));
    struct Case {
        const char* name;
        std::function<void(RegistrationEntry&)> change;
        QVariant limit;          // 限停 of the space's type as read
        const char* message;     // "" = accepted
        Focus focus;
    };
    // A restriction lists types each followed by a comma.
    const QString twoTypes = QStringLiteral("小型轿车,越野车,");
    // The order is user type, date, vehicle type, then restriction. The restriction is split at
    // commas and each piece must equal the vehicle type exactly. So with "小型轿车, 越野车," the piece "
    // 越野车" does not match "越野车", and "suv" does not match "SUV". An empty string refuses every
    // type, while a NULL or missing value allows every type.
    const Case cases[] = {
        {"no user type, before the empty date", [](auto& e) { e.用户类型.clear(); e.登记日期.clear(); }, twoTypes,
         "请选择用户类型!", Focus::UserType},
        {"no date, before the missing type", [](auto& e) { e.登记日期.clear(); e.车型.clear(); }, twoTypes,
         "请输入登记日期", Focus::DateBox},
        {"no vehicle type", [](auto& e) { e.车型.clear(); }, twoTypes, "请选择车型", Focus::VehicleType},
        {"listed type", [](auto&) {}, twoTypes, "", Focus::None},
        {"first listed type", [](auto& e) { e.车型 = QStringLiteral("小型轿车"); }, twoTypes, "", Focus::None},
        {"unlisted type", [](auto& e) { e.车型 = QStringLiteral("面包车"); }, twoTypes,
         "该车位只能停下列车型\r\n小型轿车,越野车,", Focus::None},
        {"blank after the comma never matches", [](auto&) {}, QStringLiteral("小型轿车, 越野车,"),
         "该车位只能停下列车型\r\n小型轿车, 越野车,", Focus::None},
        {"case counts", [](auto& e) { e.车型 = QStringLiteral("suv"); }, QStringLiteral("SUV,"),
         "该车位只能停下列车型\r\nSUV,", Focus::None},
        {"empty restriction refuses every type", [](auto&) {}, QStringLiteral(""), "该车位只能停下列车型\r\n", Focus::None},
        {"Null restriction allows every type", [](auto&) {}, Null, "", Focus::None},
        {"type without a row allows every type", [](auto&) {}, QVariant(), "", Focus::None},
        {"space without a type is not restricted", [](auto& e) { e.spaceType.clear(); }, QStringLiteral(""), "",
         Focus::None},
    };
    // A fresh complete() entry for every case, so no change carries over.
    for (const Case& c : cases) {
        RegistrationEntry e = complete();
        c.change(e);
        QStringList asked;
        // The lookup records each type it is asked for, so the test can check when and how often
        // the restriction is read.
        const auto refusal = check(e, [&](const QString& type) {
            asked << type;
            return c.limit;
        });
        // An empty message in the table means the entry must be accepted.
        if (QString::fromUtf8(c.message).isEmpty()) {
            EXPECT_FALSE(refusal) << c.name << ": " << refusal->message.toStdString();
        } else {
            ASSERT_TRUE(refusal) << c.name;
            EXPECT_EQ(refusal->message, QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(refusal->focus, c.focus) << c.name;
        }
        // The restriction is read only after the first three checks passed, for a space with a type.
        const bool reads = !e.用户类型.isEmpty() && !e.登记日期.isEmpty() && !e.车型.isEmpty() && !e.spaceType.isEmpty();
        // The restriction is read exactly once, with the space's type, or not at all.
        EXPECT_EQ(asked, reads ? QStringList{e.spaceType} : QStringList{}) << c.name;
    }
}

// The confirmation names the space number, or the text <非固定车位> when the number is NonFixedNumber.
TEST(RegisteringCheckTest, ConfirmationNamesTheSpaceOrTheNonFixedText)
{
    RegistrationEntry e = complete();
    EXPECT_EQ(confirmation(e), "确定对002号车位进行登记吗?");
    e.车位编号 = NonFixedNumber;
    EXPECT_EQ(confirmation(e), "确定对<非固定车位>号车位进行登记吗?");
}

// ---- the row ---------------------------------------------------------------

TEST(RegisteringRowTest, EmptyBoxesGiveNullAndTheOwnerKeyFollowsTheUserType)
{
    // A fixed moment, so updatedate can be compared exactly.
    const QDateTime now(QDate(2024, 5, 6), QTime(10, 30));
    RegistrationEntry e = complete();
    e.牌照号 = QStringLiteral("粤B1");
    e.车主姓名 = QStringLiteral("张三");
    e.ownerKey = QStringLiteral("77");
    // The trailing blank is trimmed: "01 " becomes "01".
    e.管理处 = QStringLiteral("01 ");
    RegistrationRow r = planRow(e, QStringLiteral("E01"), now);
    EXPECT_EQ(r.管理处, "01");
    EXPECT_EQ(r.车位编号, QVariant("002"));
    // Boxes left empty are stored as NULL, not as empty text.
    for (const QVariant& v : {r.停车证编号, r.联系人, r.联系电话, r.身份证, r.地址, r.备注, r.车位名称, r.ZH_ID})
        EXPECT_TRUE(v.isNull());
    EXPECT_EQ(r.牌照号, QVariant("粤B1"));
    // User type "本小区租赁户" is not a customer. As the first write test shows, the owner key then goes
    // to ZL_ID and 客户编号 stays NULL.
    EXPECT_FALSE(r.customer);
    EXPECT_EQ(r.ownerKey, QVariant("77"));
    EXPECT_EQ(r.登记日期, QDate(2024, 5, 6));
    EXPECT_EQ(r.updatedate, now);
    EXPECT_EQ(r.CZY_ID, "E01");

    // "本管理处客户" makes the row a customer's. The key is trimmed from "C001  " to "C001",
    // NonFixedNumber gives a NULL space number, and "2024/5/6" parses to the same date as
    // "2024/05/06".
    e.用户类型 = QStringLiteral("本管理处客户");
    e.ownerKey = QStringLiteral("C001  ");
    e.车位编号 = NonFixedNumber;
    e.登记日期 = QStringLiteral("2024/5/6");
    r = planRow(e, QStringLiteral("E01"), now);
    EXPECT_TRUE(r.customer);
    EXPECT_EQ(r.ownerKey, QVariant("C001"));
    EXPECT_TRUE(r.车位编号.isNull());
    EXPECT_EQ(r.登记日期, QDate(2024, 5, 6));

    e.ownerKey.clear();
    EXPECT_TRUE(planRow(e, QStringLiteral("E01"), now).ownerKey.isNull());

    // A date box that forms no real date throws AppError 13 instead of storing a row.
    e.登记日期 = QStringLiteral("2024/2/30");
    try {
        planRow(e, QStringLiteral("E01"), now);
        FAIL() << "a date box holding no date";
    } catch (const AppError& err) {
        EXPECT_EQ(err.number(), 13);
    }
}

// The summary writes the date without leading zeros and shows an empty address as empty.
// applyToCell writes the registration id, plate, date, phone and the owner key as ZL_ID into the
// map cell. It leaves the space number, name, standard and 客户编号 untouched.
TEST(RegisteringRowTest, SummaryAndMapRecordComeFromTheRow)
{
    RegistrationEntry e = complete();
    e.牌照号 = QStringLiteral("粤B1");
    e.车主姓名 = QStringLiteral("张三");
    e.联系电话 = QStringLiteral("13800000000");
    e.ownerKey = QStringLiteral("77");
    const RegistrationRow r = planRow(e, QStringLiteral("E01"), QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    EXPECT_EQ(summary(e, r), "车位编号:002\r\n车牌号:粤B1\r\n登记日期:2024/5/6\r\n姓名:张三\r\n地址:\r\n车型:越野车");

    RegistrationMap::MapCell cell;
    cell.车位编号 = QStringLiteral("002");
    cell.车位名称 = QStringLiteral("N2");
    cell.收费标准 = QStringLiteral("150");
    cell.客户编号 = QStringLiteral("OLD");
    applyToCell(cell, r, 12);
    EXPECT_EQ(cell.DJ_ID, 12);
    EXPECT_EQ(cell.牌照号, "粤B1");
    EXPECT_EQ(cell.登记日期, "2024/5/6");
    EXPECT_EQ(cell.联系电话, "13800000000");
    EXPECT_EQ(cell.ZL_ID, "77");
    EXPECT_EQ(cell.客户编号, "OLD") << "the other key stays";
    EXPECT_EQ(cell.车位编号, "002");
    EXPECT_EQ(cell.车位名称, "N2");
    EXPECT_EQ(cell.收费标准, "150");
}

// The three values are the row, the column, and true when a row has to be added. For example, with
// 2 rows and numbered spaces only in row 0, row 1 is the non-fixed row: {"7","",""} gives column 1
// of row 1. With rows 0 and -1 the map is empty, and a row is added at row 0.
TEST(RegisteringRowTest, NonFixedRegistrationTakesTheFirstFreeCellOfTheLastRow)
{
    struct Case {
        int rows, lastNumberedRow;
        QStringList lastRow;
        NonFixedPlace place;
    };
    const Case cases[] = {
        {1, 0, {"001", "002", "003"}, {1, 0, true}},      // no non-fixed row yet
        {2, 0, {"7", "", ""}, {1, 1, false}},              // room in the non-fixed row
        {2, 0, {"", "8", ""}, {1, 0, false}},              // first empty cell from column 0
        {2, 0, {"7", "8", "9"}, {2, 0, true}},             // the row is full
        {3, 0, {"10", "", ""}, {2, 1, false}},             // the last of several rows
        {0, -1, {}, {0, 0, true}},                         // an empty map
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeNonFixed(c.rows, c.lastNumberedRow, c.lastRow), c.place) << c.lastRow.join(",").toStdString();
}

// ---- fee items without the database -----------------------------------------

TEST(RegistrationFeesTest, DefaultLineFromTheGarageAndTheSpace)
{
    using RegistrationFees::DefaultRow;
    // Parallel lists: the item with code codes[i] is named names[i].
    const QStringList codes{"0501", "0502"}, names{"月租停车费", "临时停车费"};
    struct Case {
        const char* name;
        bool fixed;
        QString garageItem, spaceStandard;
        Decimal nonFixed;
        DefaultRow row;
    };
    // A fixed space takes its amount from the space's standard, with empty counting as 0; a
    // non-fixed one takes the Decimal passed in. The amount always has two decimals, so "80.5"
    // becomes "80.50". A garage item missing from codes leaves name and code empty. A non-fixed
    // registration with standard 0 names no item even when the code is known.
    const Case cases[] = {
        {"space with item and standard", true, "0502", "150", {}, {"临时停车费", "0502", "150.00", true, true, true}},
        {"space standard 0", true, "0501", "0", {}, {"月租停车费", "0501", "0.00", true, false, true}},
        {"space standard empty", true, "0501", "", {}, {"月租停车费", "0501", "0.00", true, false, true}},
        {"garage item not a parking item", true, "0101", "80.5", {}, {"", "", "80.50", false, true, true}},
        {"garage without item, space without standard", true, "", "0", {}, {"", "", "0.00", false, false, false}},
        {"non-fixed with standard", false, "0501", "150", Decimal::fromInt(200),
         {"月租停车费", "0501", "200.00", true, true, true}},
        {"non-fixed, item unknown", false, "0599", "", Decimal::fromInt(200), {"", "", "200.00", false, true, false}},
        {"non-fixed standard 0: no item", false, "0501", "", Decimal(), {"", "", "0.00", false, false, false}},
    };
    // Each case is compared as a whole DefaultRow.
    for (const Case& c : cases)
        EXPECT_EQ(RegistrationFees::defaultRow(c.fixed, c.garageItem, codes, names, c.spaceStandard, c.nonFixed), c.row)
            << c.name;
}

// ids is indexed from 0 for space 1, so 21 belongs to space 2, and 0 marks a free space, which is
// skipped. source is such an index: 1 skips space 2. The last space is capped at the capacity 6,
// so "99" gives lastText "6". A first above the last yields no targets, and fractions are taken as
// whole numbers.
TEST(RegistrationFeesTest, CopyRangeSkipsTheSourceAndFreeSpacesAndStopsAtTheCapacity)
{
    // Spaces 1..6; registrations on 2, 3, 5 and 6.
    const QList<qint32> ids{0, 21, 31, 0, 51, 61, 0};
    struct Case {
        QString first, last;
        int source;
        QString lastText;
        QList<qint32> targets;
    };
    const Case cases[] = {
        {"1", "6", 1, "6", {31, 51, 61}},  // space 2 is the source
        {"2", "99", 99, "6", {21, 31, 51, 61}},
        {"3", "3", 0, "3", {31}},
        {"5", "2", 0, "2", {}},              // first above last
        {"2.4", "3.5", 0, "3.5", {21, 31}},  // whole numbers
    };
    for (const Case& c : cases) {
        const auto r = RegistrationFees::copyRange(c.first, c.last, 6, c.source, ids);
        EXPECT_EQ(r.lastText, c.lastText) << c.first.toStdString();
        EXPECT_EQ(r.targets, c.targets) << c.first.toStdString();
    }
    // A first space that is 0, empty, no number or negative throws AppError 9 with "下标越界".
    for (const char* first : {"0", "", "abc", "-3"}) {
        try {
            RegistrationFees::copyRange(QString::fromUtf8(first), QStringLiteral("6"), 6, 0, ids);
            FAIL() << first;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 9) << first;
            EXPECT_EQ(e.description(), "下标越界");
        }
    }
}

// ---- writes ----------------------------------------------------------------

class RegisteringDbTest : public DbTest {
protected:
    // Seeds two fee items, and spaces 002 and 003 of garage 2 in office 01, both with no
    // registration linked (DJ_ID NULL).
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::FeeItem{});
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费"});
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 产权类别, DJ_ID) VALUES ('01', '2', '002', '长期租赁', NULL), "
             "('01', '2', '003', '长期租赁', NULL)");
    }
    // A registration on the given space with every box filled, planned through planRow as the
    // window would do it.
    RegistrationRow row(const QString& space = QStringLiteral("002"))
    {
        RegistrationEntry e = complete();
        e.车位编号 = space;
        e.停车证编号 = QStringLiteral("T9");
        e.牌照号 = QStringLiteral("粤B1");
        e.车主姓名 = QStringLiteral("张三");
        e.联系人 = QStringLiteral("李四");
        e.联系电话 = QStringLiteral("13800000000");
        e.身份证 = QStringLiteral("440101199001011234");
        e.地址 = QStringLiteral("1栋101");
        e.备注 = QStringLiteral("夜班");
        e.车位名称 = QStringLiteral("N2");
        e.ownerKey = QStringLiteral("77");
        e.zhId = QStringLiteral("501");
        return planRow(e, QStringLiteral("E01"), QDateTime(QDate(2024, 5, 6), QTime(10, 30)));
    }
    int count(const char* table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))).toInt(); }
    // What another desk does on its own connection to the same file.
    void atOtherDesk(const std::function<void(const QSqlDatabase&)>& work)
    {
        {
            // A second named connection to the same database file stands for another operator. It
            // lives in the inner block so the QSqlDatabase handle is gone before removeDatabase;
            // Qt warns if a connection is removed while still in use.
            QSqlDatabase desk = QSqlDatabase::addDatabase("QSQLITE", "desk2");
            desk.setDatabaseName(dbPath());
            ASSERT_TRUE(desk.open());
            work(desk);
            desk.close();
        }
        QSqlDatabase::removeDatabase("desk2");
    }
    // The date passed to store, save and copy as the start of new fee items.
    const QDate today{2024, 5, 6};
};

// Storing writes the row, sets the space's DJ_ID to the new id, and adds one fee item starting
// today with no end date. "150.00" reads back as 150. 客户编号 is NULL because the owner key went to
// ZL_ID, and interacted and 上传 start at 0.
TEST_F(RegisteringDbTest, FixedRegistrationWritesTheRowTheLinkAndTheFirstFeeItem)
{
    const StoreResult r = store(db(), row(), FirstFeeItem{"0501", "150.00"}, today);
    ASSERT_FALSE(r.spaceTaken);
    EXPECT_EQ(rows("SELECT 管理处, 车库编号, 车位编号, 车型, 停车证编号, 牌照号, 车主姓名, 联系人, 联系电话, 身份证, 地址, 登记日期, "
                   "备注, 车位名称, ZL_ID, 客户编号, ZH_ID, 用户类型, updatedate, interacted, CZY_ID, 注销日期, 结账日期, 上传 "
                   "FROM 车位申请登记表 WHERE 登记ID = ?",
                   {r.id}),
              QStringList({"01|2|002|越野车|T9|粤B1|张三|李四|13800000000|440101199001011234|1栋101|2024-05-06|夜班|N2|77|<null>|501|"
                           "本小区租赁户|2024-05-06 10:30:00|0|E01|<null>|<null>|0"}));
    EXPECT_EQ(rows("SELECT 车位编号, DJ_ID FROM 车位说明表 ORDER BY 车位编号"),
              QStringList({"002|" + QString::number(r.id), "003|<null>"}));
    EXPECT_EQ(rows("SELECT ID, 登记ID, 项目代号, 实收金额, 开始日期, 终止日期 FROM 车位收费项目表"),
              QStringList({QString::number(r.feeItemId) + "|" + QString::number(r.id) + "|0501|150|2024-05-06|<null>"}));
}

// A non-fixed registration links no space; with no first fee item, no fee row is written and
// feeItemId is 0.
TEST_F(RegisteringDbTest, NonFixedRegistrationLinksNoSpaceAndMayGoWithoutFeeItem)
{
    RegistrationEntry e = complete();
    e.车位编号 = NonFixedNumber;
    e.用户类型 = QStringLiteral("本管理处客户");
    e.ownerKey = QStringLiteral("C01");
    const StoreResult r = store(db(), planRow(e, QStringLiteral("E01"), QDateTime(today, QTime(8, 0))), std::nullopt, today);
    ASSERT_FALSE(r.spaceTaken);
    EXPECT_EQ(r.feeItemId, 0);
    EXPECT_EQ(rows("SELECT 车位编号, 车位名称, ZL_ID, 客户编号, 牌照号 FROM 车位申请登记表 WHERE 登记ID = ?", {r.id}),
              QStringList({"<null>|<null>|<null>|C01|<null>"}));
    EXPECT_EQ(rows("SELECT DJ_ID FROM 车位说明表"), QStringList({"<null>", "<null>"}));
    EXPECT_EQ(count("车位收费项目表"), 0);
}

// The second store finds the space already linked, sets spaceTaken, and writes neither row nor fee
// item. The first registration keeps the link.
TEST_F(RegisteringDbTest, ATakenSpaceIsRefusedWithNothingWritten)
{
    const StoreResult first = store(db(), row(), FirstFeeItem{"0501", "150.00"}, today);
    ASSERT_FALSE(first.spaceTaken);
    // A second operator whose map still shows the space as free.
    const StoreResult second = store(db(), row(), FirstFeeItem{"0501", "120.00"}, today);
    EXPECT_TRUE(second.spaceTaken);
    EXPECT_EQ(count("车位申请登记表"), 1);
    EXPECT_EQ(count("车位收费项目表"), 1);
    EXPECT_EQ(scalar("SELECT DJ_ID FROM 车位说明表 WHERE 车位编号 = '002'").toInt(), first.id);
    // A space that does not exist cannot be linked either.
    EXPECT_TRUE(store(db(), row(QStringLiteral("099")), std::nullopt, today).spaceTaken);
    EXPECT_EQ(count("车位申请登记表"), 1);
}

// An empty or non-numeric amount throws AppError 13 after the registration row would have been
// written. The counts show the registration and the space link are undone too.
TEST_F(RegisteringDbTest, AFeeAmountThatIsNoNumberUndoesTheRegistration)
{
    for (const char* amount : {"", "abc", "12x"}) {
        try {
            store(db(), row(), FirstFeeItem{"0501", QString::fromUtf8(amount)}, today);
            FAIL() << amount;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
    EXPECT_EQ(count("车位申请登记表"), 0);
    EXPECT_EQ(count("车位收费项目表"), 0);
    EXPECT_EQ(rows("SELECT DJ_ID FROM 车位说明表"), QStringList({"<null>", "<null>"}));
}

// save with an empty id text adds a row and returns its id. With an id it updates that row, but
// only while it is unended and belongs to the given registration.
TEST_F(RegisteringDbTest, AFeeRowEndedAtAnotherDeskIsNotWrittenOver)
{
    using namespace RegistrationFees;
    const qint64 a = save(db(), 7, QString(), "0501", "150.00", QDate(2024, 1, 1));
    const qint64 b = save(db(), 7, QString(), "0502", "20", QDate(2024, 1, 1));
    // The other desk ends row a.
    atOtherDesk([&](const QSqlDatabase& desk) { Sql::exec(desk, "UPDATE 车位收费项目表 SET 终止日期 = '2024-05-01' WHERE ID = ?", {a}); });
    try {
        save(db(), 7, QString::number(a), "0501", "180", today);
        ADD_FAILURE() << "saved over an ended row";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), "该收费项目已经终止，本次修改未保存，请重新选择车位查看");
    }
    // Nor is another registration's row written through this one.
    EXPECT_THROW(save(db(), 8, QString::number(b), "0502", "99", today), AppError);
    EXPECT_EQ(rows("SELECT ID, 登记ID, 实收金额, 终止日期 FROM 车位收费项目表 ORDER BY ID"),
              QStringList({QString::number(a) + "|7|150|2024-05-01", QString::number(b) + "|7|20|<null>"}));
}

// end refuses with 3021 and the same message a row that is already ended, one of another
// registration, and one that does not exist. The table stays byte for byte as before.
TEST_F(RegisteringDbTest, EndingAFeeRowReplacedAtAnotherDeskIsRefused)
{
    using namespace RegistrationFees;
    const qint64 a = save(db(), 7, QString(), "0501", "150.00", QDate(2024, 1, 1));
    const qint64 other = save(db(), 8, QString(), "0501", "120.00", QDate(2024, 1, 1));
    // The other desk replaces the item (as a discount does): row a ends, a new row bills.
    atOtherDesk([](const QSqlDatabase& desk) {
        // Copy with overwrite ends row a and adds a new 0501 row at 120.00 for registration 7.
        copy(desk, {7}, {{"0501", "120.00"}}, true, QDateTime(QDate(2024, 5, 1), QTime(9, 0)), QDate(2024, 5, 1));
    });
    const QStringList before = rows("SELECT * FROM 车位收费项目表 ORDER BY ID");
    // This desk still shows row a and ends it; nor may it end another registration's row.
    struct Case {
        qint32 registration;
        qint64 id;
    };
    for (const Case& c : {Case{7, a}, Case{7, other}, Case{7, 999}}) {
        try {
            end(db(), c.registration, c.id, QDate(2024, 6, 30));
            ADD_FAILURE() << "ended row " << c.id;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 3021);
            EXPECT_EQ(e.description(), "该收费项目已经终止，本次修改未保存，请重新选择车位查看");
        }
    }
    EXPECT_EQ(rows("SELECT * FROM 车位收费项目表 ORDER BY ID"), before);
    EXPECT_EQ(rows("SELECT 实收金额 FROM 车位收费项目表 WHERE 登记ID = 7 AND 终止日期 IS NULL"), QStringList({"120"}))
        << "the replacing row still bills, as the other desk left it";
}

// Saving an existing row sets its start date to the date given, as row b shows. An id that matches
// no row (999) adds a new row instead, and an empty amount throws.
TEST_F(RegisteringDbTest, FeeItemsAreSavedUpdatedEndedAndLoaded)
{
    using namespace RegistrationFees;
    const qint64 a = save(db(), 7, QString(), "0501", "150.00", QDate(2024, 1, 1));
    const qint64 b = save(db(), 7, QString(), "0502", "20", QDate(2024, 1, 1));
    // Saving again updates the same row and starts it today.
    EXPECT_EQ(save(db(), 7, QString::number(b), "0502", "25.50", today), b);
    // A row that no longer exists is added anew.
    const qint64 c = save(db(), 7, QStringLiteral("999"), "0501", "1", today);
    EXPECT_NE(c, 999);
    EXPECT_THROW(save(db(), 7, QString::number(a), "0501", "", today), AppError);
    EXPECT_EQ(rows("SELECT ID, 项目代号, 实收金额, 开始日期 FROM 车位收费项目表 ORDER BY ID"),
              QStringList({QString::number(a) + "|0501|150|2024-01-01", QString::number(b) + "|0502|25.5|2024-05-06",
                           QString::number(c) + "|0501|1|2024-05-06"}));

    // Row c is ended on 2024-06-30, so it must no longer load.
    end(db(), 7, c, QDate(2024, 6, 30));
    // Code 9999 is not among the seeded fee items, so activeItems must leave it out.
    exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期) VALUES (7, '9999', 5, '2024-01-01')");
    // Only rows without an end date and with a known item are loaded, with the amount in two
    // decimals, e.g. 25.5 becomes "25.50".
    const QList<LoadedItem> items = activeItems(db(), 7);
    QStringList shown;
    for (const LoadedItem& i : items)
        shown << i.name + "|" + i.amount + "|" + i.code + "|" + QString::number(i.id);
    shown.sort();
    EXPECT_EQ(shown, QStringList({"临时停车费|25.50|0502|" + QString::number(b), "月租停车费|150.00|0501|" + QString::number(a)}))
        << "ended rows and unknown items are not shown";
    EXPECT_EQ(scalar("SELECT 终止日期 FROM 车位收费项目表 WHERE ID = ?", {c}).toString(), "2024-06-30");
}

// Without overwrite, copy adds only the codes a target lacks, starting today, and keeps the
// amounts already there. With overwrite, it ends every active row of the target at now, then adds
// all source items.
TEST_F(RegisteringDbTest, CopyAddsMissingItemsOrOverwritesAllInOneGo)
{
    using namespace RegistrationFees;
    exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期) VALUES (20, '0501', 100, '2024-01-01'), "
         "(20, '0101', 30, '2024-01-01'), (30, '0502', 9, '2024-01-01')");
    const QList<CopyItem> items{{"0501", "150.00"}, {"0502", "20.00"}};
    const QDateTime now(today, QTime(11, 0));

    copy(db(), {20, 30}, items, false, now, today);
    EXPECT_EQ(rows("SELECT 登记ID, 项目代号, 实收金额, 开始日期 FROM 车位收费项目表 WHERE 终止日期 IS NULL ORDER BY 登记ID, 项目代号"),
              QStringList({"20|0101|30|2024-01-01", "20|0501|100|2024-01-01", "20|0502|20|2024-05-06",
                           "30|0501|150|2024-05-06", "30|0502|9|2024-01-01"}))
        << "an item a target already has keeps its amount";

    copy(db(), {20}, items, true, now, today);
    EXPECT_EQ(rows("SELECT 项目代号, 实收金额, 开始日期 FROM 车位收费项目表 WHERE 登记ID = 20 AND 终止日期 IS NULL ORDER BY 项目代号"),
              QStringList({"0501|150|2024-05-06", "0502|20|2024-05-06"}));
    // The three rows ended are 0101, 0501 at 100 and 0502 at 20; 0101 is ended though the source
    // has no such item.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车位收费项目表 WHERE 登记ID = 20 AND 终止日期 = ?", {now}).toInt(), 3)
        << "every active item closed, also one the source lacks";

    // An amount that is no number: nothing of the copy is written.
    const QStringList before = rows("SELECT * FROM 车位收费项目表 ORDER BY ID");
    // One empty amount makes the whole copy throw, and the table is compared unchanged, so no
    // target was written.
    EXPECT_THROW(copy(db(), {20, 30}, {{"0501", "150.00"}, {"0502", ""}}, true, now, today), AppError);
    EXPECT_EQ(rows("SELECT * FROM 车位收费项目表 ORDER BY ID"), before);
}

} // namespace
