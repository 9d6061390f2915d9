// The rules behind the owner lookups: address text, building and room order,
// the current occupant of a room, the customer list and the type-ahead match.
#include <QVariant>

#include "platform/Errors.h"
#include "registration/OwnerLookup.h"
#include "registration/OwnerLookupStore.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"

using namespace OwnerLookup;
using namespace OwnerLookupStore;

namespace {

// A Null QVariant, so the cases can write Null address parts briefly.
const QVariant N; // Null

TEST(AddressTextTest, JoinsTheEightPartsInOrderWithNullAsEmpty)
{
    // Eight parts are four pairs of a value and its word; the result is their plain concatenation.
    const struct { QVariantList parts; QString text; } cases[] = {
        {{"A区", "座", "10", "栋", "2", "单元", "东", "侧"}, "A区座10栋2单元东侧"},
        {{"10", "栋", N, N, "3", "层", N, N}, "10栋3层"},
        {{N, "花园", N, N, N, N, N, N}, "花园"},
        {{N, N, N, N, N, N, N, N}, ""},
        {{"", "", "", "", "", "", "", ""}, ""},
        {{" 1", "栋 ", N, N, N, N, N, N}, " 1栋 "}, // blanks are kept as stored
        {{"1", "栋"}, "1栋"},                     // missing parts count as Null
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressText(c.parts), c.text) << c.text.toStdString();
}

TEST(ScrollTopForTest, TenRowsAboveButNotAboveTheFirstDataRow)
{
    // The expected top is max(row − 10, first): 40→30, 11→1, 12→2, and with first data row 2,
    // 12→2.
    const struct { int row, first, top; } cases[] = {{40, 1, 30}, {11, 1, 1}, {12, 1, 2}, {5, 1, 1}, {1, 1, 1}, {12, 2, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ScrollTopFor(c.row, c.first), c.top) << c.row;
}

TEST(CustomerMatchTest, TypeAheadFindsTheFirstNameBeginningWithTheTextCaseSensitively)
{
    // Index 4 has a Null name, and "zeta" (index 5) differs from "Zeta Ltd" only in case and
    // length.
    const QList<Customer> list = {{"1", "华为技术"}, {"2", "北方公司"}, {"3", "华为"}, {"4", "Zeta Ltd"}, {"5", QString()}, {"6", "zeta"}};
    const struct { QString text; int index; } cases[] = {
        {"", 0}, {"华", 0}, {"华为", 0}, {"华为技术", 0}, {"华为技术有限", -1}, {"北", 1},
        {"Ze", 3}, {"ze", 5}, {"ZETA", -1}, {"为", -1}, {"Q", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeAheadMatch(list, c.text), c.index) << c.text.toStdString();
    // An empty list gives −1 even for empty text.
    EXPECT_EQ(TypeAheadMatch({}, ""), -1);
    EXPECT_EQ(TypeAheadMatch({{"5", QString()}}, ""), 0) << "a Null name shows as empty, which begins with empty text";
}

TEST(CustomerMatchTest, ConfirmNeedsANameEqualToTheText)
{
    // Two customers are named 华为 (indices 1 and 3); the first one wins.
    const QList<Customer> list = {{"1", "华为技术"}, {"3", "华为"}, {"4", "Zeta Ltd"}, {"7", "华为"}};
    const struct { QString text; int index; } cases[] = {
        {"华为", 1}, {"华为技术", 0}, {"华", -1}, {"zeta ltd", -1}, {"Zeta Ltd ", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ExactNameMatch(list, c.text), c.index) << c.text.toStdString();
}

class OwnerLookupDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Building 7 uses all four part pairs, building 6 has only a word in its first pair, and
        // building 5 belongs to office 02.
        exec("INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1, 地址2, 字2, 地址3, 字3, 地址4, 字4) VALUES "
             "(1, '01', '10', '栋', '1', '单元', NULL, NULL, NULL, NULL), "
             "(2, '01', '9', '栋', NULL, NULL, NULL, NULL, NULL, NULL), "
             "(3, '01', '10', '栋', '2', '单元', NULL, NULL, NULL, NULL), "
             "(4, '01', '10', '栋', '11', '单元', NULL, NULL, NULL, NULL), "
             "(5, '02', '1', '栋', NULL, NULL, NULL, NULL, NULL, NULL), "
             "(6, '01', NULL, '花园', NULL, NULL, NULL, NULL, NULL, NULL), "
             "(7, '01', '10', '栋', '1', '单元', '3', '层', 'B', '侧')");
        // Rooms of building 1 mix lengths and a letter name; rooms 15, 16 and 19 have no
        // occupants.
        exec("INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (11, 1, '101'), (12, 1, '1001'), (13, 1, 'B1'), (14, 1, '102'), "
             "(15, 1, '201'), (16, 2, '101'), (17, 1, '103'), (18, 1, '104'), (19, 1, '105')");
        exec("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) VALUES "
             "(501, 11, '老住户', '迁出户'), (502, 11, '张三', '新进户'), "   // moved out, then the current one
             "(503, 14, '李四', '迁出户'), "                                  // only a moved-out occupant
             "(504, 17, NULL, '新进户'), "                                    // current, without a name
             "(505, 18, '王五', NULL), "                                      // no mark at all
             "(506, 16, '赵六', '新进户')");                                  // another building's room
    }
};

TEST_F(OwnerLookupDbTest, BuildingsOfTheOfficeOrderedByTheLengthThenTheTextOfEachPart)
{
    QStringList got;
    for (const Building& b : Buildings(db(), "01"))
        got << QString::number(b.id) + ":" + b.address;
    // Each part is compared by length, then text. Building 6's empty first part comes first, "9"
    // precedes "10", second parts run 1, 2, 11, and building 7 follows building 1 because its
    // third part is not empty.
    EXPECT_EQ(got, QStringList({"6:花园", "2:9栋", "1:10栋1单元", "7:10栋1单元3层B侧", "3:10栋2单元", "4:10栋11单元"}));
    EXPECT_EQ(Buildings(db(), "01 ").size(), 6) << "the office code is bound right-trimmed";
    EXPECT_EQ(Buildings(db(), "02").size(), 1);
    // An office with no buildings gives an empty list rather than an error.
    EXPECT_TRUE(Buildings(db(), "09").isEmpty());
}

TEST_F(OwnerLookupDbTest, RoomsOfTheBuildingOrderedByLengthThenText)
{
    QStringList got;
    for (const Room& r : Rooms(db(), 1))
        got << QString::number(r.id) + ":" + r.name;
    // B1 is shortest, so it comes first; rooms of length three follow in text order, and 1001
    // comes last.
    EXPECT_EQ(got, QStringList({"13:B1", "11:101", "14:102", "17:103", "18:104", "19:105", "15:201", "12:1001"}));
    // Building 3 exists but has no rooms.
    EXPECT_TRUE(Rooms(db(), 3).isEmpty());
}

TEST_F(OwnerLookupDbTest, ChoiceIsTheCurrentOccupantAndTheAddressOfBuildingAndRoom)
{
    const struct {
        qint64 building, room;
        QString roomText;
        bool hasName;
        QString name, address, zhId;
        const char* why;
    } cases[] = {
        {1, 11, "101", true, "张三", "10栋1单元101", "502", "the current occupant, not the one who moved out"},
        {1, 14, "102", false, "", "10栋1单元102", "", "only a moved-out occupant: no name, no account"},
        {1, 19, "105", false, "", "10栋1单元105", "", "nobody lives there"},
        {1, 18, "104", false, "", "10栋1单元104", "", "an occupant without the mark is not the current one"},
        {1, 17, "103", true, "", "10栋1单元103", "504", "a current occupant without a name gives an empty name"},
        {7, 11, "101", true, "张三", "10栋1单元3层B侧101", "502", "all four parts of the address"},
        {6, 19, "105", false, "", "花园105", "", "a Null part counts as empty"},
    };
    for (const auto& c : cases) {
        // The address comes from the building's parts plus the room text given, while the occupant
        // is looked up by room id. That is why building 7 with room 11 still finds 张三.
        const AddressChoice got = ChooseAddress(db(), c.building, c.room, c.roomText);
        EXPECT_EQ(got.name.has_value(), c.hasName) << c.why;
        EXPECT_EQ(got.name.value_or(QString()), c.name) << c.why;
        EXPECT_EQ(got.address, c.address) << c.why;
        EXPECT_EQ(got.zhId, c.zhId) << c.why;
    }
}

TEST_F(OwnerLookupDbTest, ABuildingThatNoLongerExistsIsNoCurrentRecord)
{
    try {
        // Building 99 does not exist, so no building record can be read. This is the failure the
        // dialog reports when a building is deleted while it is open.
        ChooseAddress(db(), 99, 11, "101");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::NoCurrentRecord);
    }
}

TEST_F(OwnerLookupDbTest, CustomersOrderedByCodeLengthThenCodeOrByName)
{
    // The rows add a letter code, a zero-led code and a Null name, all ordered by code length and
    // then by text.
    exec("INSERT INTO 客户信息 (客户编号, 客户名称) VALUES ('10', '甲公司'), ('2', 'Beta'), ('1', 'Alpha'), ('A', NULL), "
         "('01', 'Gamma')");
    auto list = [&](int index) {
        QStringList out;
        for (const Customer& c : Customers(db(), index))
            out << c.code + ":" + c.name;
        return out;
    };
    // Codes of length one (1, 2, A) sort by text, then 01 before 10.
    EXPECT_EQ(list(ByCode), QStringList({"1:Alpha", "2:Beta", "A:", "01:Gamma", "10:甲公司"}));
    // In name order the Null name sorts first, then the Latin names, then 甲公司.
    EXPECT_EQ(list(ByName), QStringList({"A:", "1:Alpha", "2:Beta", "01:Gamma", "10:甲公司"}));
    EXPECT_EQ(list(7), list(ByCode)) << "any other index orders by code";
    exec("DELETE FROM 客户信息");
    // An empty table gives an empty list.
    EXPECT_TRUE(Customers(db(), ByCode).isEmpty());
}

} // namespace
