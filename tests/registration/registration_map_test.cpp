/*
 * Checks the pure planning functions behind the registration map. planMap turns a garage's
 * capacity, cell-width text, space rows and non-fixed registrations into a MapPlan: grid size,
 * per-cell text and colour, per-cell records, registration ids and summary strings. garageList,
 * userTypes and plateColourCode build choice lists, cellClick decides what a click on a cell
 * shows, and popupPosition places the popup. Most tests build a MapInput with the helpers below,
 * call planMap once and compare the plan, so they fix the layout arithmetic and how out-of-range,
 * duplicate or incomplete rows are handled.
 */
#include <gtest/gtest.h>

#include "registration/RegistrationMap.h"
#include "support/QtPrint.h"

using namespace RegistrationMap;

namespace {

// A default-constructed, invalid QVariant, passed wherever a row field or setting should read as a
// database NULL.
const QVariant Null;

// By default the row is an owner-property space with a zero 自用 flag and no registration id, so its
// cell colours as free unless a test overrides these.
SpaceRow space(const QString& number, QVariant category = QStringLiteral("业主产权"), QVariant own = 0, QVariant dj = {})
{
    SpaceRow s;
    s.车位编号 = number;
    s.产权类别 = category;
    s.自用 = own;
    s.DJ_ID = dj;
    return s;
}

// A garage of the given capacity drawn 5000 twips wide with cells of 600: 8 columns.
MapInput garage(int capacity, QList<SpaceRow> spaces = {}, QList<NonFixedRow> nonFixed = {})
{
    MapInput in;
    in.capacity = capacity;
    in.cellWidthText = QStringLiteral("600");
    // The 5000-twip grid and the 600 width give 5000 / 600 = 8 columns after rounding down. The
    // tests below use 8 columns when they turn row and column into a cell index.
    in.gridWidth = 5000;
    in.spaces = std::move(spaces);
    in.nonFixed = std::move(nonFixed);
    return in;
}

// Returns -1 when no cell shows the text. Tests use this to prove a space got no cell at all.
int cellOf(const MapPlan& p, const QString& text)
{
    for (int i = 0; i < p.cells.size(); ++i)
        if (p.cells[i].text == text)
            return i;
    return -1;
}

// Capacity 12 over 8 columns needs 2 rows, so row 1 keeps 4 grey filler cells after the block.
// cellRegistrationIds always holds capacity + 1 entries, even when nothing is registered.
TEST(RegistrationMapTest, NumberedBlockFillsTheCapacityAndGreysTheRest)
{
    const MapPlan p = planMap(garage(12));
    EXPECT_EQ(p.columns, 8);
    EXPECT_EQ(p.rows, 2);
    EXPECT_EQ(p.mapCapacity, 12);
    EXPECT_EQ(p.lastNumberedRow, 1);
    EXPECT_EQ(p.cellWidth, 600);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(p.cells[k], (Cell{QStringLiteral("%1").arg(k + 1, 3, 10, QLatin1Char('0')), Colour::WindowBackground}));
    for (int k = 12; k < 16; ++k)
        EXPECT_EQ(p.cells[k], (Cell{QString(), Colour::ButtonFace}));
    EXPECT_EQ(p.cellRegistrationIds, QList<qint32>(13, 0));
    EXPECT_EQ(p.mapCells.size(), 1) << "no space, no registration: upper bound 0";
    EXPECT_EQ(p.nonFixedCount, "非固定车位登记数:0");
}

// Text that reads as no positive width, whether empty, letters, zero, a fraction or a negative, is
// replaced by "600" in the returned text and the layout uses 600.
TEST(RegistrationMapTest, CellWidthBoxIsResetWhenItReadsAsZero)
{
    for (const char* text : {"", "abc", "0", "0.3", "-5"}) {
        MapInput in = garage(12);
        in.cellWidthText = QString::fromUtf8(text);
        const MapPlan p = planMap(in);
        EXPECT_EQ(p.cellWidthText, "600") << text;
        EXPECT_EQ(p.columns, 8) << text;
    }
    MapInput in = garage(12);
    // A leading number is read and the trailing letters ignored, giving 5000 / 1000 = 5 columns,
    // while the box keeps the text as typed.
    in.cellWidthText = QStringLiteral("1000abc");
    EXPECT_EQ(planMap(in).columns, 5);
    EXPECT_EQ(planMap(in).cellWidthText, "1000abc");
    // The column count is clamped to at least 1, so 12 cells need 12 rows.
    in.cellWidthText = QStringLiteral("9000"); // wider than the map: one column
    EXPECT_EQ(planMap(in).columns, 1);
    EXPECT_EQ(planMap(in).rows, 12);
}

// In name mode the cells widen to the widest name with its margin (never
// past the map, never narrower than Text5 says); numbers keep Text5's width
// whatever the names.
TEST(RegistrationMapTest, NameModeWidensTheCellsToTheWidestName)
{
    struct Case {
        const char* width;
        bool names;
        double widest;
        int cellWidth, columns;
    };
    // The cases show a margin of 90 twips: a widest name of 1500 gives cells of 1590, and 5000 /
    // 1590 rounds down to 3 columns. Width is taken as the larger of Text5 and the name width,
    // capped at the grid width.
    const Case cases[] = {
        {"600", false, 1500, 600, 8},   // numbers: Text5's width
        {"600", true, 400, 600, 8},     // names that fit
        {"600", true, 1500, 1590, 3},   // widened to the name and its margin
        {"400", true, 1500, 1590, 3},
        {"2000", true, 1500, 2000, 2},  // Text5 wider still: kept
        {"600", true, 9000, 5000, 1},   // never wider than the map
        {"9000", true, 1500, 9000, 1},  // Text5 past the map: one column as before
        {"abc", true, 1500, 1590, 3},   // an empty width reads as 600
    };
    for (const Case& c : cases) {
        MapInput in = garage(12);
        in.cellWidthText = QString::fromUtf8(c.width);
        in.showNames = c.names;
        in.widestNameTwips = c.widest;
        const MapPlan p = planMap(in);
        EXPECT_EQ(p.cellWidth, c.cellWidth) << c.width << " " << c.names << " " << c.widest;
        EXPECT_EQ(p.columns, c.columns) << c.width << " " << c.names << " " << c.widest;
        // Rows are the ceiling of capacity over columns, e.g. 12 cells in 3 columns give 4 rows.
        EXPECT_EQ(p.rows, (12 + c.columns - 1) / c.columns) << c.width << " " << c.names << " " << c.widest;
    }
    MapInput in = garage(12);
    in.cellWidthText = QStringLiteral("400");
    in.showNames = true;
    in.widestNameTwips = 1500;
    EXPECT_EQ(planMap(in).cellWidthText, "400") << "the setting stays as typed";
}

// Only a NULL prefix gives the generic caption. Any string, including the empty one, is quoted
// into the prefix caption.
TEST(RegistrationMapTest, CaptionNamesTheNumberPrefix)
{
    MapInput in = garage(8);
    in.prefix = Null;
    EXPECT_EQ(planMap(in).caption, "车位列表");
    in.prefix = QStringLiteral("A");
    EXPECT_EQ(planMap(in).caption, "车位编号以：“A”字开头");
    in.prefix = QString("");
    EXPECT_EQ(planMap(in).caption, "车位编号以：“”字开头");
}

// A number n sits at index n - 1 in row-major order over 8 columns. "20" is index 19, row 2 column
// 3, so a third row is appended past the 16-cell block. "012" reads as 12 (index 11), and "0"
// lands on the first cell.
TEST(RegistrationMapTest, SpacesSitOnTheCellOfTheirNumber)
{
    struct Case { const char* number; int row; int col; int rows; };
    const Case cases[] = {
        {"7", 0, 6, 2}, {"8", 0, 7, 2},   // a multiple of the column count ends its row
        {"9", 1, 0, 2}, {"16", 1, 7, 2},  // the last numbered cell
        {"0", 0, 0, 2}, {"20", 2, 3, 3},  // one row past the block is appended
        {"24", 2, 7, 3}, {"012", 1, 3, 2},
    };
    for (const Case& c : cases) {
        const MapPlan p = planMap(garage(16, {space(QString::fromUtf8(c.number))}));
        const int k = c.row * 8 + c.col;
        EXPECT_EQ(p.rows, c.rows) << c.number;
        ASSERT_LT(k, p.cells.size()) << c.number;
        EXPECT_EQ(p.cell(c.row, c.col).text, QString::fromUtf8(c.number)) << c.number;
        // mapCells grows only as far as the index of the space placed, so its size is that index +
        // 1.
        EXPECT_EQ(p.mapCells.size() - 1, k) << c.number;
        EXPECT_EQ(p.mapCells[k].车位编号, QString::fromUtf8(c.number)) << c.number;
    }
    // Space "0" takes the first cell and space "1" replaces it there.
    const MapPlan p = planMap(garage(16, {space("0", Null), space("1", QStringLiteral("x"), 0, 5)}));
    // The later row wins the shared cell. Its category and DJ_ID make the cell Registered, and its
    // registration id replaces the first row's NULL.
    EXPECT_EQ(p.cells[0], (Cell{"1", Colour::Registered}));
    EXPECT_EQ(p.mapCells[0].DJ_ID, 5);
}

TEST(RegistrationMapTest, StatesColourAndCountTheSpaces)
{
    MapInput in = garage(20, {space("1", "业主产权", 1, Null),   // self-used: not rentable
                              space("2", "业主产权", 0, 11),     // registered
                              space("3", "长期租赁", Null, 12),  // registered, 自用 Null
                              space("4", "长期租赁", 0, Null),   // free
                              space("5", "长期租赁", Null, Null),// free
                              space("6", Null, 0, 13),           // no category: uncoloured, uncounted
                              space("7", "人防车位", -1, 14)});  // any non-zero flag is self-used
    const MapPlan p = planMap(in);
    EXPECT_EQ(p.cells[0].colour, Colour::NotRentable);
    EXPECT_EQ(p.cells[1].colour, Colour::Registered);
    EXPECT_EQ(p.cells[2].colour, Colour::Registered);
    EXPECT_EQ(p.cells[3].colour, Colour::Free);
    EXPECT_EQ(p.cells[4].colour, Colour::Free);
    EXPECT_EQ(p.cells[5], (Cell{"6", Colour::WindowBackground}));
    EXPECT_EQ(p.cells[6].colour, Colour::NotRentable);
    // Totals: 20 fixed spaces. Rentable counts only spaces with a category and a zero or NULL 自用
    // flag, which is spaces 2-5, giving 4. Registered is 2 and 3, and usable = 4 - 2 = 2.
    EXPECT_EQ(p.totals, "固定车位总数：20    可出租数：4    已登记：2   可使用数：2");
    QList<qint32> ids(21, 0);
    ids[1] = 11;
    ids[2] = 12;
    // Only rentable, registered spaces put their id at index number - 1. Self-used space 7 and
    // uncategorised space 6 leave 0 although both have a DJ_ID.
    EXPECT_EQ(p.cellRegistrationIds, ids);
    EXPECT_EQ(p.mapCells[5].DJ_ID, 13) << "the record is filled even without a category";
}

// A free space takes plate, name and type from its own row. A registered one prefers its
// registration's plate and name. A missing fee reads "0", a fee loses trailing zeros ("250.50" →
// "250.5"), and the stored date is re-shown slash-separated without zero padding.
TEST(RegistrationMapTest, CellRecordsTakeThePlateAndNameFallbacks)
{
    SpaceRow free = space("1");
    free.车牌号 = QStringLiteral("粤A11111");
    free.车位名称 = QStringLiteral("P-1");
    free.车型 = QStringLiteral("越野车");
    SpaceRow reg = space("2", "x", 0, 7);
    reg.车牌号 = QStringLiteral("粤A22222");
    reg.车位名称 = QStringLiteral("P-2");
    reg.收费标准 = QStringLiteral("250.50");
    reg.reg.牌照号 = QStringLiteral("粤B33333");
    reg.reg.车位名称 = QStringLiteral("云-2");
    reg.reg.登记日期 = QStringLiteral("2024-03-05");
    reg.reg.ZH_ID = 42;
    SpaceRow bare = space("3");
    MapInput in = garage(8, {free, reg, bare});
    in.showNames = true;
    const MapPlan p = planMap(in);
    EXPECT_EQ(p.mapCells[0].牌照号, "粤A11111");
    EXPECT_EQ(p.mapCells[0].车位名称, "P-1");
    EXPECT_EQ(p.mapCells[0].车位车型, "越野车");
    EXPECT_EQ(p.mapCells[0].收费标准, "0");
    EXPECT_EQ(p.mapCells[1].牌照号, "粤B33333");
    EXPECT_EQ(p.mapCells[1].车位名称, "云-2");
    EXPECT_EQ(p.mapCells[1].收费标准, "250.5");
    EXPECT_EQ(p.mapCells[1].登记日期, "2024/3/5");
    EXPECT_EQ(p.mapCells[1].ZH_ID, "42");
    // Names instead of numbers; numbered cells without a space keep their number.
    EXPECT_EQ(p.cells[0].text, "P-1");
    EXPECT_EQ(p.cells[1].text, "云-2");
    // Space 3 has no name, so in name mode its cell shows an empty string, not its number.
    EXPECT_EQ(p.cells[2].text, "");
    EXPECT_EQ(p.cells[3].text, "004");
    EXPECT_EQ(spaceNames(in.spaces), QStringList({"P-1", "云-2", ""})) << "the names the cells show";
}

// Non-fixed registrations take the cells right after the 16 numbered ones, 8 per appended row. 3
// or 8 add one row and 9 add two. Their text is the registration id, with no space number.
TEST(RegistrationMapTest, NonFixedRegistrationsFillRowsBelow)
{
    struct Case { int count; int rows; };
    for (const Case& c : {Case{0, 2}, Case{3, 3}, Case{8, 3}, Case{9, 4}}) {
        QList<NonFixedRow> regs;
        for (int i = 0; i < c.count; ++i)
            regs << NonFixedRow{100 + i, {}};
        const MapPlan p = planMap(garage(16, {space("1")}, regs));
        EXPECT_EQ(p.rows, c.rows) << c.count;
        EXPECT_EQ(p.lastNumberedRow, 1) << c.count;
        EXPECT_EQ(p.nonFixedCount, QStringLiteral("非固定车位登记数:%1").arg(c.count));
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(p.cells[16 + i], (Cell{QString::number(100 + i), Colour::NonFixed})) << c.count;
            EXPECT_EQ(p.mapCells[16 + i].DJ_ID, 100 + i);
            EXPECT_EQ(p.mapCells[16 + i].车位编号, "");
        }
        // With no non-fixed rows, mapCells reaches only space 1's index.
        EXPECT_EQ(p.mapCells.size(), c.count ? 16 + c.count : 1) << c.count;
        if (c.count == 9) {
            EXPECT_EQ(p.cells[25], Cell{}) << "the second extra row holds one cell";
        }
    }
}

TEST(RegistrationMapTest, SpacesOutsideTheMapNeverWritePastItsLists)
{
    // Capacity 8 (one row of 8): "9" and "16" are registered past the
    // capacity on the appended row, "-3" and "25" (two rows past) have no cell.
    MapInput in = garage(8, {space("-3", "x", 0, 1), space("9", "x", 0, 2), space("16", "x", 0, 3), space("25", "x", 0, 4)},
                         {NonFixedRow{50, {}}});
    const MapPlan p = planMap(in);
    EXPECT_EQ(p.skipped, QStringList({"-3", "25"}));
    EXPECT_EQ(p.rows, 3);
    EXPECT_EQ(p.cells[8], (Cell{"9", Colour::Registered}));
    EXPECT_EQ(p.cells[15], (Cell{"16", Colour::Registered}));
    // cellRegistrationIds stays at capacity + 1 = 9 entries. Space 9 fills the last one, and space
    // 16 gets no entry though its cell is drawn and counted as registered.
    ASSERT_EQ(p.cellRegistrationIds.size(), 9);
    EXPECT_EQ(p.cellRegistrationIds[8], 2) << "index 8 is the last entry";
    EXPECT_EQ(p.registered, 2);
    // The non-fixed registration starts the row after the appended row that holds 9…16.
    EXPECT_EQ(p.cells[16], (Cell{"50", Colour::NonFixed}));
    EXPECT_EQ(cellOf(p, "25"), -1);
}

// With capacity 0 there is no numbered row (lastNumberedRow -1), and the column count falls back
// to previousColumns. A missing garage yields no rows and leaves mapCells at its single entry.
TEST(RegistrationMapTest, CapacityZeroOrMissingGarage)
{
    MapInput in = garage(0, {space("1")});
    in.previousColumns = 3;
    MapPlan p = planMap(in);
    EXPECT_EQ(p.columns, 3);
    EXPECT_EQ(p.lastNumberedRow, -1);
    EXPECT_EQ(p.rows, 1);
    EXPECT_EQ(p.cells[0].text, "1");
    EXPECT_EQ(p.mapCapacity, 0);

    in.garageFound = false;
    p = planMap(in);
    EXPECT_FALSE(p.garageFound);
    EXPECT_EQ(p.rows, 0);
    EXPECT_EQ(p.mapCells.size(), 1);
}

TEST(RegistrationMapTest, GarageListHasEachGarageOnceWithItsCloudLink)
{
    const QList<GarageRow> rows = {
        {1, "2", "地面", "0501", 200, Null, Null, Null},
        {3, "10", "商业楼", Null, Null, "Other", "S1", "D1"},
        {3, "10", "商业楼", Null, Null, "Quorvel", "P10", "J1"},
        {3, "10", "商业楼", Null, Null, "Quorvel", "P99", "J9"},
        {4, "11", "小区", Null, Null, "quorvel", "P11", "J1"},
    };
    // Rows of one garage collapse to one "[code] name" item. Its link comes from the first row
    // whose service name matches the expected one exactly, so "Other" and the lower-case spelling
    // are passed over and P10 wins over the later P99.
    const GarageList list = garageList(rows);
    EXPECT_EQ(list.items, QStringList({"[2] 地面", "[10] 商业楼", "[11] 小区"}));
    ASSERT_EQ(list.links.size(), 3);
    EXPECT_EQ(list.links[0], (GarageLink{"2", "0501", Decimal::fromInt(200), "", ""}));
    EXPECT_EQ(list.links[1], (GarageLink{"10", "", Decimal(), "P10", "J1"}));
    EXPECT_EQ(list.links[2].ParkID, "") << "the service name is compared exactly";
}

TEST(RegistrationMapTest, UserTypesAndPlateColours)
{
    // An office flag of 0 gives the residential user types, while NULL and 1 both give the
    // commercial ones.
    EXPECT_EQ(userTypes(0), QStringList({"本小区业户", "本小区租赁户", "非小区业户"}));
    EXPECT_EQ(userTypes(Null), QStringList({"本管理处客户", "本管理处车主"}));
    EXPECT_EQ(userTypes(1), QStringList({"本管理处客户", "本管理处车主"}));
    const std::pair<QVariant, int> colours[] = {{QStringLiteral("蓝色"), 1}, {QStringLiteral("黄色"), 2}, {QStringLiteral("红色"), 3},
                                                {QStringLiteral("绿色"), 4}, {QStringLiteral("白色"), 0}, {QStringLiteral("黑色"), 0},
                                                {Null, 0}, {QStringLiteral("蓝色 "), 0}};
    // Only the four exact colour names map to 1-4. Anything else, including NULL or a trailing
    // space, maps to 0.
    for (const auto& [colour, code] : colours)
        EXPECT_EQ(plateColourCode(colour), code) << colour.toString().toStdString();
}

// ---- cell click ----

QList<MapCell> clickCells()
{
    // Indexed as a click would see them: 0 empty, 1 a free space, 2 a registered space with every
    // field, 3 a non-fixed registration copied from 2 with its space fields cleared and its own
    // ZL_ID.
    MapCell free;
    free.车位编号 = "003";
    free.车位名称 = "P-3";
    free.车位车型 = "越野车";
    free.牌照号 = "粤A11111";
    MapCell reg;
    reg.DJ_ID = 7;
    reg.车位编号 = "004";
    reg.车位名称 = "P-4";
    reg.车位车型 = "小型轿车";
    reg.车型 = "越野车";
    reg.车主姓名 = "张三";
    reg.地址 = "1栋101";
    reg.牌照号 = "粤B22222";
    reg.登记日期 = "2024/3/5";
    reg.用户类型 = "本小区业户";
    reg.停车证编号 = "T9";
    reg.联系人 = "李四";
    reg.联系电话 = "13800000000";
    reg.身份证 = "440101199001011234";
    reg.备注 = "备";
    reg.ZH_ID = "42";
    reg.ZL_ID = "";
    reg.客户编号 = "K01";
    MapCell nonFixed = reg;
    nonFixed.DJ_ID = 9;
    nonFixed.车位编号 = "";
    nonFixed.车位名称 = "";
    nonFixed.车位车型 = "";
    nonFixed.ZL_ID = "55";
    return {MapCell{}, free, reg, nonFixed};
}

// What the popup and the entry panel are given, one line a part.
QStringList shown(const ClickResult& r)
{
    // Flattens a result into labelled strings so a whole case compares in one expectation and a
    // mismatch shows which part differs. The Text1 fields are joined with '|'.
    return {QStringLiteral("kind=%1").arg(int(r.kind)), "Text2=" + r.text2, "Text2.Tag=" + r.text2Tag,
            "Text1=" + r.text1.join('|'), "Text1(2).Tag=" + r.text1_2Tag, "Text1(5).Tag=" + r.text1_5Tag,
            "Combo1=" + r.combo1Text, "Combo1.Tag=" + r.combo1Tag, "Combo3=" + r.combo3Text,
            "Command6=" + r.command6Caption + (r.enableCommand6 ? " on" : " off")};
}

// A click on a space with a registration shows it (its own or without a
// fixed space); one on a free space prepares a new registration for today.
TEST(RegistrationMapTest, ClicksThatShowTheRegistrationOrPrepareANewOne)
{
    struct Case {
        const char* name;
        const char* text; // the cell's
        int index;
        CellState state;
        QStringList shown;
    };
    const QString registered = "粤B22222|张三|13800000000|440101199001011234|1栋101|2024/3/5|备";
    // A free space fills the seventh field with the passed date as yyyy/MM/dd and uses the space's
    // type for both Combo1 and its tag. A non-fixed registration tags Text1(2) with ZL_ID instead
    // of the customer code and shows a placeholder for the space. Only the non-fixed case leaves
    // Command6 enabled for an existing registration.
    const Case cases[] = {
        {"a registered space", "004", 2, CellState::Registered,
         {"kind=3",
          "Text2=车位编号:004\r\n车位名称:P-4\r\n车牌号:粤B22222\r\n登记日期:2024/3/5\r\n姓名:张三\r\n地址:1栋101\r\n车型:越野车",
          "Text2.Tag=7", "Text1=T9|" + registered + "|004|李四|P-4",
          "Text1(2).Tag=K01", // ZL_ID empty: the customer code
          "Text1(5).Tag=42", "Combo1=越野车", "Combo1.Tag=小型轿车", "Combo3=本小区业户", "Command6=注销/查看 off"}},
        {"a free space", "003", 1, CellState::Free,
         {"kind=3", "Text2=车位编号:003\r\n车位名称:P-3\r\n还未登记过", "Text2.Tag=",
          "Text1=||||||2025/01/02||003||P-3", "Text1(2).Tag=", "Text1(5).Tag=", "Combo1=越野车", "Combo1.Tag=越野车",
          "Combo3=", "Command6=登记 on"}},
        {"a registration without a fixed space", "9", 3, CellState::NonFixed,
         {"kind=3",
          "Text2=车位编号: <非固定车位>\r\n车牌号:粤B22222\r\n登记日期:2024/3/5\r\n姓名:张三\r\n地址:1栋101\r\n车型:越野车",
          "Text2.Tag=9", "Text1=T9|" + registered + "|<非固定车位>|李四|", "Text1(2).Tag=55", "Text1(5).Tag=42",
          "Combo1=越野车", "Combo1.Tag=", "Combo3=本小区业户", "Command6=注销/查看 on"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(cellClick(c.text, c.index, clickCells(), c.state, QDate(2025, 1, 2))), c.shown) << c.name;
}

TEST(RegistrationMapTest, ClicksThatShowNothing)
{
    // Empty text gives Empty regardless of state.
    EXPECT_EQ(cellClick("", 0, clickCells(), CellState::Free, {}).kind, ClickResult::Empty);
    // Index 14 is past the four records, so the Other state yields NotSet with a message naming
    // the cell's number.
    const ClickResult past = cellClick("015", 14, clickCells(), CellState::Other, {});
    EXPECT_EQ(past.kind, ClickResult::NotSet);
    EXPECT_EQ(past.message, "015尚未设置车位产权属性");
    // A record in the Other state is Hidden, yet Text2 still holds the number and name lines.
    const ClickResult grey = cellClick("003", 1, clickCells(), CellState::Other, {});
    EXPECT_EQ(grey.kind, ClickResult::Hidden);
    EXPECT_EQ(grey.text2, "车位编号:003\r\n车位名称:P-3\r\n");
}

TEST(RegistrationMapTest, PopupOpensBesideTheCell)
{
    // The popup's left edge aligns with the cell's and is shifted by the grid's left (600 + 120 =
    // 720). Its top is the cell's bottom plus the grid's top (1200 + 1320 = 2520). If cell top +
    // popup height exceeds the grid height, the popup ends at the cell's top: 1301 + 1320 - 2700 =
    // -79. If cell left + popup width exceeds the grid width, the right edges align: 4200 - 3000 +
    // 120 = 1320.
    const QRect grid(120, 1320, 6000, 4000);
    const QSize popup(3000, 2700);
    struct Case { QRect cell; QPoint at; };
    const Case cases[] = {
        {{600, 600, 600, 600}, {720, 2520}},     // under the cell, left edges aligned
        {{600, 1301, 600, 600}, {720, -79}},     // 1301 + 2700 > 4000: ends at the cell's upper edge
        {{600, 1300, 600, 600}, {720, 3220}},    // 1300 + 2700 = 4000: still under
        {{3000, 0, 600, 600}, {3120, 1920}},     // 3000 + 3000 = 6000: still fits
        {{3600, 0, 600, 600}, {1320, 1920}},     // right edges aligned
    };
    for (const Case& c : cases)
        EXPECT_EQ(popupPosition(grid, c.cell, popup), c.at) << c.cell.left() << "," << c.cell.top();
}

} // namespace
