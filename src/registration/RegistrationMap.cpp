/*
 * Builds the registration window's map of a garage without widgets. planMap lays out a block of
 * numbered cells from the capacity and cell width, puts each space on the cell of its number with
 * a colour and the counts, then adds rows of registrations without a fixed space. These steps run
 * in that order because placing a space can add a row. mapCells keeps each cell's registration
 * details at the same index as cells, and cellClick reads them back for the popup and the entry
 * boxes.
 */
#include "registration/RegistrationMap.h"

#include <cmath>

#include "common/Sql.h"
#include "facilities/SpaceMap.h"
#include "platform/FlexGrid.h"
#include "platform/VbRuntime.h"
#include "shell/Offices.h"

namespace RegistrationMap {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNonFixedNumber = QStringLiteral("<非固定车位>");

using Sql::textOf;

// A flag column: Null or 0 is false, any other value true.
bool flagOf(const QVariant& v)
{
    if (v.isNull())
        return false;
    // A real boolean is taken as it is; anything else goes by its leading number, so "-1" is true
    // and "yes" false.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return Vb::Val(v.toString()) != 0.0;
}

void fillRegistration(MapCell& c, const RegistrationColumns& r)
{
    c.车型 = textOf(r.车型);
    c.车主姓名 = textOf(r.车主姓名);
    c.地址 = textOf(r.地址);
    c.牌照号 = textOf(r.牌照号);
    c.登记日期 = Vb::ShortDate(r.登记日期);
    c.用户类型 = textOf(r.用户类型);
    c.停车证编号 = textOf(r.停车证编号);
    c.联系人 = textOf(r.联系人);
    c.联系电话 = textOf(r.联系电话);
    c.身份证 = textOf(r.身份证);
    c.备注 = textOf(r.备注);
    c.ZH_ID = textOf(r.ZH_ID);
    c.ZL_ID = textOf(r.ZL_ID);
    c.客户编号 = textOf(r.客户编号);
    c.车位名称 = textOf(r.车位名称);
}

MapCell spaceCell(const SpaceRow& s)
{
    MapCell c;
    fillRegistration(c, s.reg);
    // A space without DJ_ID gets 0, which copyRange also treats as no registration.
    c.DJ_ID = s.DJ_ID.isNull() ? 0 : qint32(s.DJ_ID.toLongLong());
    c.车位车型 = textOf(s.车型);
    // The space's own plate and name are used only where the registration's column is Null.
    if (s.reg.牌照号.isNull())
        c.牌照号 = textOf(s.车牌号);
    if (s.reg.车位名称.isNull())
        c.车位名称 = textOf(s.车位名称);
    c.车位编号 = s.车位编号;
    c.收费标准 = s.收费标准.isNull() ? QStringLiteral("0") : Vb::ValText(s.收费标准.toString());
    return c;
}

void putCell(QList<MapCell>& cells, int k, const MapCell& c)
{
    // Grows the list with empty entries so index k exists, since mapCells can be shorter than
    // cells.
    while (cells.size() <= k)
        cells.append(MapCell{});
    cells[k] = c;
}

} // namespace

GarageList garageList(const QList<GarageRow>& rows)
{
    GarageList out;
    QList<qint64> ids;
    QList<bool> linked;
    for (const GarageRow& r : rows) {
        // A garage can arrive on several rows; only its first row adds the list item and link, so
        // items and links stay position for position.
        int at = ids.indexOf(r.id);
        if (at < 0) {
            at = int(ids.size());
            ids << r.id;
            linked << false;
            out.items << QStringLiteral("[%1] %2").arg(r.code, r.name);
            GarageLink g;
            g.车库编号 = r.code;
            g.收费项目 = textOf(r.feeItem);
            g.无固定车位收费标准 = Decimal::fromSql(r.standard);
            out.links << g;
        }
        // Only the first row of a garage whose system column equals that exact text sets ParkID
        // and ProjectID; later matches are ignored.
        if (!linked[at] && !r.system.isNull() && r.system.toString() == QStringLiteral("Quorvel")) {
            linked[at] = true;
            out.links[at].ParkID = textOf(r.server);
            out.links[at].ProjectID = textOf(r.database);
        }
    }
    return out;
}

QStringList userTypes(const QVariant& commercial)
{
    if (Offices::isResidential(commercial))
        return {QStringLiteral("本小区业户"), QStringLiteral("本小区租赁户"), QStringLiteral("非小区业户")};
    return {QStringLiteral("本管理处客户"), QStringLiteral("本管理处车主")};
}

int plateColourCode(const QVariant& colour)
{
    // Null and any colour not listed below give 0.
    if (colour.isNull())
        return 0;
    const QString c = colour.toString();
    if (c == QStringLiteral("蓝色"))
        return 1;
    if (c == QStringLiteral("黄色"))
        return 2;
    if (c == QStringLiteral("红色"))
        return 3;
    if (c == QStringLiteral("绿色"))
        return 4;
    return 0;
}

namespace {

// Adds an empty row below the map.
void appendRow(MapPlan& p)
{
    // Adding a whole row at a time keeps cells at rows × columns.
    for (int c = 0; c < p.columns; ++c)
        p.cells << Cell{};
    ++p.rows;
}

// Sizes the map of a listed garage from its capacity and the cell width, and
// draws the numbered block.
void planBlock(const MapInput& in, MapPlan& p)
{
    const int capacity = qMax(0, in.capacity);
    // One entry more than the capacity; a negative capacity counts as 0.
    p.cellRegistrationIds = QList<qint32>(capacity + 1, 0);
    p.caption = in.prefix.isNull() ? QStringLiteral("车位列表")
                                   : QStringLiteral("车位编号以：“") + in.prefix.toString() + QStringLiteral("”字开头");

    // A width that rounds to less than one twip would leave no column: it is
    // taken as empty.
    double w = std::nearbyint(Vb::Val(p.cellWidthText));
    if (w < 1.0) {
        p.cellWidthText = QStringLiteral("600");
        w = 600;
    }
    p.cellWidth = w > 2147483647.0 ? 2147483647 : int(w);
    if (in.showNames)
        p.cellWidth = SpaceMap::cellWidthFor(in.widestNameTwips, in.gridWidth, p.cellWidth);
    // With capacity 0 the previous map's column count stays and no numbered cell is drawn.
    if (capacity != 0) {
        // A cell wider than the map still gives one column.
        p.columns = qMax(1, int(std::nearbyint(in.gridWidth)) / p.cellWidth);
        // Example: grid 9000 twips wide and cells 600 wide give 15 columns; capacity 100 gives 6
        // full rows plus one for the remaining 10, seven rows.
        p.rows = capacity / p.columns + (capacity % p.columns != 0 ? 1 : 0);
        p.mapCapacity = capacity;
    }
    p.cells.reserve(p.rows * p.columns);
    for (int k = 1; k <= p.rows * p.columns; ++k)
        p.cells << (k <= capacity ? Cell{Vb::Format000(k), Colour::WindowBackground} : Cell{QString(), Colour::ButtonFace});
    // Recorded before spaces or non-fixed registrations can add rows.
    p.lastNumberedRow = p.rows - 1;
}

// The cell index of a space number on a map of C columns: -1 when the number
// is out of range or lies two or more rows past the map (no cell to draw it
// on); a number one row past it adds that row.
int spaceIndex(const QString& number, MapPlan& p)
{
    const int C = p.columns;
    const double v = std::nearbyint(Vb::Val(number));
    if (v < 0 || v > 2147483647.0)
        return -1;
    const qint64 n = qint64(v);
    qint64 row = 0, col = 0;
    // A space n of 1 or more lands on cell n-1: with 15 columns, 31 gives row 2, column 0 (cell
    // 30), and 30 gives row 1, column 14 (cell 29).
    if (n % C != 0) {
        row = n / C;
        col = n - row * C - 1;
    } else if (n != 0) {
        row = n / C - 1;
        col = C - 1;
    }
    // Example while the map has 7 rows of 15: space 106 is on row 7, which is added; space 121
    // would be on row 8 and is skipped.
    if (row > p.rows)
        return -1;
    if (row == p.rows)
        appendRow(p);
    return int(row * C + col);
}

// The spaces, each on the cell of its number, coloured by its state and
// counted; the totals line.
void placeSpaces(const MapInput& in, MapPlan& p)
{
    for (const SpaceRow& s : in.spaces) {
        const int k = spaceIndex(s.车位编号, p);
        if (k < 0) {
            p.skipped << s.车位编号;
            continue;
        }
        const MapCell mc = spaceCell(s);
        putCell(p.mapCells, k, mc);
        Cell& cell = p.cells[k];
        cell.text = in.showNames ? mc.车位名称 : mc.车位编号;
        // Without 产权类别 the space shows its text but keeps the block's colour and is not counted.
        if (s.产权类别.isNull())
            continue;
        // 自用 spaces are neither rentable nor counted; any other space with a 产权类别 is rentable, and
        // also registered when it has a DJ_ID.
        if (flagOf(s.自用)) {
            cell.colour = Colour::NotRentable;
        } else if (s.DJ_ID.isNull()) {
            cell.colour = Colour::Free;
            ++p.rentable;
        } else {
            cell.colour = Colour::Registered;
            ++p.rentable;
            ++p.registered;
            // The list ends at the capacity: a registered space on a cell
            // past it keeps no entry.
            if (k < p.cellRegistrationIds.size())
                p.cellRegistrationIds[k] = mc.DJ_ID;
        }
    }
    // Example: 80 rentable and 50 registered give 可使用数 30.
    p.totals = QStringLiteral("固定车位总数：%1    可出租数：%2    已登记：%3   可使用数：%4")
                   .arg(p.mapCapacity)
                   .arg(p.rentable)
                   .arg(p.registered)
                   .arg(p.rentable - p.registered);
}

// Registrations without a fixed space, in rows below.
void placeNonFixed(const MapInput& in, MapPlan& p)
{
    const int C = p.columns;
    int y = 0;
    for (const NonFixedRow& r : in.nonFixed) {
        // y is the column; each time it wraps to 0 a row is added, so with 15 columns the 16th
        // registration starts a second row.
        if (y == 0)
            appendRow(p);
        const int k = (p.rows - 1) * C + y;
        MapCell mc;
        fillRegistration(mc, r.reg);
        mc.DJ_ID = r.登记ID;
        putCell(p.mapCells, k, mc);
        // The cell shows the 登记ID, not a space number.
        p.cells[k] = Cell{QString::number(r.登记ID), Colour::NonFixed};
        y = (y + 1) % C;
    }
    p.nonFixedCount = QStringLiteral("非固定车位登记数:") + QString::number(in.nonFixed.size());
}

} // namespace

MapPlan planMap(const MapInput& in)
{
    MapPlan p;
    p.cellWidthText = in.cellWidthText;
    // A width text reading as 0 becomes "600" even when the garage is not found.
    if (Vb::Val(p.cellWidthText) == 0.0)
        p.cellWidthText = QStringLiteral("600");
    // mapCells starts with one empty entry, and columns with at least 1 from the previous map, so
    // a plan for a garage that is not found still has both.
    p.mapCells = {MapCell{}};
    p.columns = qMax(1, in.previousColumns);
    p.garageFound = in.garageFound;
    if (!in.garageFound)
        return p;
    planBlock(in, p);
    placeSpaces(in, p);
    placeNonFixed(in, p);
    return p;
}

QStringList spaceNames(const QList<SpaceRow>& spaces)
{
    QStringList names;
    names.reserve(spaces.size());
    // Uses the same name rule as the map: the registration's name, else the space's.
    for (const SpaceRow& s : spaces)
        names << spaceCell(s).车位名称;
    return names;
}

ClickResult cellClick(const QString& text, int index, const QList<MapCell>& mapCells, CellState state,
                      const QDate& today)
{
    ClickResult r;
    // An empty cell text returns the default result untouched.
    if (text.isEmpty())
        return r;
    // An index past the end of mapCells means no space was placed there or after, so the result is
    // NotSet with the message.
    if (index < 0 || index > mapCells.size() - 1) {
        r.kind = ClickResult::NotSet;
        r.message = text + QStringLiteral("尚未设置车位产权属性");
        return r;
    }
    const MapCell& c = mapCells.at(index);
    r.text2 = QStringLiteral("车位编号:") + c.车位编号 + kCrLf + QStringLiteral("车位名称:") + c.车位名称 + kCrLf;
    // For any other state only the number and name lines are set.
    if (state == CellState::Other) {
        r.kind = ClickResult::Hidden;
        return r;
    }
    r.kind = ClickResult::Shown;
    const QString registrationLines = QStringLiteral("车牌号:") + c.牌照号 + kCrLf + QStringLiteral("登记日期:") + c.登记日期 + kCrLf
        + QStringLiteral("姓名:") + c.车主姓名 + kCrLf + QStringLiteral("地址:") + c.地址 + kCrLf + QStringLiteral("车型:") + c.车型;
    r.combo1Tag = c.车位车型;
    if (state == CellState::Free) {
        r.text2 += QStringLiteral("还未登记过");
        r.command6Caption = QStringLiteral("登记");
        r.enableCommand6 = true;
        r.text1 = QStringList(11);
        // The 11 texts follow Text1(0) to Text1(10); a free space fills only 6 (today as
        // yyyy/MM/dd), 8 and 10.
        r.text1[6] = today.toString(QStringLiteral("yyyy/MM/dd"));
        r.text1[8] = c.车位编号;
        r.text1[10] = c.车位名称;
        r.combo1Text = c.车位车型;
        return r;
    }
    const bool nonFixed = state == CellState::NonFixed;
    if (nonFixed)
        r.text2 = QStringLiteral("车位编号: ") + kNonFixedNumber + kCrLf + registrationLines;
    else
        r.text2 += registrationLines;
    r.text2Tag = QString::number(c.DJ_ID);
    r.command6Caption = QStringLiteral("注销/查看");
    // 注销/查看 is enabled here only for a non-fixed registration.
    r.enableCommand6 = nonFixed;
    r.text1 = {c.停车证编号, c.牌照号, c.车主姓名, c.联系电话, c.身份证, c.地址, c.登记日期, c.备注,
               nonFixed ? kNonFixedNumber : c.车位编号, c.联系人, nonFixed ? QString() : c.车位名称};
    // The tag of Text1(2) falls back to 客户编号 when ZL_ID is empty.
    r.text1_2Tag = c.ZL_ID.isEmpty() ? c.客户编号 : c.ZL_ID;
    r.text1_5Tag = c.ZH_ID;
    r.combo1Text = c.车型;
    r.combo3Text = c.用户类型;
    return r;
}

QPoint popupPosition(const QRect& grid, const QRect& cell, const QSize& popup)
{
    // Placement follows the grid's rule for a popup beside a cell.
    return FlexGrid::besideCell(grid, cell, popup);
}

} // namespace RegistrationMap
