/*
 * Works out a garage map's grid from its capacity and width, reads space numbers as cell
 * positions, and places the space rows into cells with their colours, collecting those that fit no
 * cell. The Plan from place feeds lookup, which turns a clicked cell back into the number to
 * search by and the first lines of the information text that infoText extends. Call layout first,
 * since place divides each index by its column count. The remaining functions build messages,
 * position the panel and match colours to options.
 */
#include "facilities/SpaceMap.h"

#include <algorithm>
#include <cmath>

#include "common/Sql.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/VbRuntime.h"

namespace SpaceMap {

namespace {
const QString CrLf = QStringLiteral("\r\n");
} // namespace

Geometry layout(int capacity, double widthTwips, int cellTwips)
{
    Geometry g;
    g.capacity = capacity;
    g.cellWidth = cellTwips;
    if (capacity <= 0)
        return g;
    const long long width = std::llround(widthTwips);
    // Example: a width of 4800.4 rounds to 4800; with 600-twip cells that is 8 columns, and a
    // capacity of 20 gives 2 full rows plus 1 for the 4 left over, so 3 rows.
    const long long columns = width / cellTwips;
    if (columns <= 0)
        throw Err::DivisionByZero();
    const long long rows = capacity / columns + (capacity % columns != 0 ? 1 : 0);
    if (rows * columns > 32767)
        throw Err::Overflow();
    g.columns = int(columns);
    g.rows = int(rows);
    return g;
}

int cellWidthFor(double widestTextTwips, double mapWidthTwips, int leastTwips)
{
    // Example: a widest text of 700.2 twips needs 701 + 90 = 791, which is used if the map is
    // wider than that; a need of 600 or less keeps leastTwips.
    const long long needed = std::llround(std::ceil(widestTextTwips)) + CellTextMargin;
    const long long map = std::llround(mapWidthTwips);
    if (needed <= leastTwips || map <= leastTwips)
        return leastTwips;
    return int(std::min(needed, map));
}

QString cellText(int number, int capacity)
{
    return number >= 1 && number <= capacity ? Vb::Format000(number) : QString();
}

int spaceNumber(const QString& text)
{
    const double v = std::nearbyint(Vb::Val(text));
    // The test is negated so that a NaN also gives 0 rather than reaching the int conversion.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return 0;
    return int(v);
}

QStringList names(const QList<SpaceRow>& rows)
{
    QStringList out;
    out.reserve(rows.size());
    for (const SpaceRow& r : rows)
        out << r.name;
    return out;
}

Plan place(const QList<SpaceRow>& rows, const Geometry& g, bool byName)
{
    Plan plan;
    // The limit is every cell of the grid, not the capacity: with capacity 20 in 3 rows of 8,
    // number 22 still gets cell index 21.
    const int cells = g.rows * g.columns;
    struct Numbered {
        int n;
        const SpaceRow* row;
    };
    QList<Numbered> ok;
    for (const SpaceRow& r : rows) {
        const int n = spaceNumber(r.number);
        if (n < 1 || n > cells)
            plan.skipped << r.number;
        else
            ok.append({n, &r});
    }
    // A stable sort keeps equal numbers in the order they were read, so the later row overwrites
    // the entry and is painted last.
    std::stable_sort(ok.begin(), ok.end(), [](const Numbered& a, const Numbered& b) { return a.n < b.n; });

    // Index 0 always exists, which matches lastIndex 0 when nothing is placed.
    plan.entries.resize(1);
    for (const Numbered& s : ok) {
        const int k = s.n - 1;
        plan.lastIndex = k;
        // Cells skipped while growing get a default Entry with ID 0 and empty texts.
        if (plan.entries.size() < k + 1)
            plan.entries.resize(k + 1);
        plan.entries[k] = Entry{s.row->id, s.row->number, s.row->name};
        Placed p;
        p.index = k;
        p.row = k / g.columns;
        p.col = k % g.columns;
        p.text = byName ? s.row->name : s.row->number;
        // A Null or unreadable colour falls back to White.
        p.colour = s.row->colour.isNull() || !s.row->colour.isValid() ? White : quint32(s.row->colour.toLongLong());
        plan.placed << p;
    }
    return plan;
}

QString skippedMessage(const QStringList& skipped)
{
    QStringList shown;
    for (const QString& s : skipped)
        shown << (s.isEmpty() ? QStringLiteral("(空)") : s);
    return QStringLiteral("以下车位编号在车库车位平面图中没有对应的位置，未能显示：") + shown.join(QStringLiteral("、"));
}

Lookup lookup(const QList<Entry>& entries, int lastIndex, int cellIndex, const QString& cellText)
{
    if (cellIndex >= 0 && cellIndex <= lastIndex && cellIndex < entries.size()) {
        const Entry& e = entries[cellIndex];
        // A gap entry has an empty number, so the search uses the cell's text while the info still
        // shows the empty number.
        return {e.number.isEmpty() ? cellText : e.number,
                QStringLiteral("编号:") + e.number + CrLf + QStringLiteral("名称:") + e.name};
    }
    return {cellText, QStringLiteral("编号:") + cellText + CrLf + QStringLiteral("名称:")};
}

QString infoText(const QString& base, const Details& d)
{
    const auto text = Sql::textOf;
    const bool ownUse = !d.ownUse.isNull() && d.ownUse.toLongLong() != 0;
    return base + CrLf + QStringLiteral("车型:") + text(d.vehicleType) + CrLf + QStringLiteral("产权类别:") + text(d.category)
        + CrLf + QStringLiteral("产权人:") + text(d.owner) + CrLf + QStringLiteral("自用车位:")
        + (ownUse ? QStringLiteral("是") : QStringLiteral("否"));
}

Point panelPosition(const Rect& map, const Rect& cell, int panelWidth, int panelHeight)
{
    const QPoint at = FlexGrid::besideCell(QRect(map.left, map.top, map.width, map.height),
                                           QRect(cell.left, cell.top, cell.width, cell.height), QSize(panelWidth, panelHeight));
    return {at.x(), at.y()};
}

int optionOf(quint32 colour)
{
    // Returns the first match, so a colour listed twice maps to its lower option.
    for (int i = 0; i < int(OptionColours.size()); ++i)
        if (OptionColours[i] == colour)
            return i;
    return -1;
}

QString shownText(const QVariant& flag)
{
    return !flag.isNull() && flag.toLongLong() != 0 ? QStringLiteral("是") : QStringLiteral("否");
}

} // namespace SpaceMap
