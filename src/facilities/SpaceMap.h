#pragma once
// The rules of the space screen that need no widget: the garage map's
// geometry and numbering, where each space lies and in which colour, the
// information text of a cell, where the information panel opens, the
// ownership-category colours and the legend's places. All lengths are twips.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

namespace SpaceMap {

// Every cell of the map is this high, and this wide unless a name it shows
// needs more (cellWidthFor).
constexpr int CellTwips = 600;
// Room a cell leaves beside its text, as a grid widened to its text does.
constexpr int CellTextMargin = 90;
// Colours of the map (&H00BBGGRR).
constexpr quint32 White = 0x00FFFFFF;
constexpr quint32 ButtonText = 0x80000012; // the system's button-text colour

// Columns and rows of a garage's map.
struct Geometry {
    int columns = 1;
    int rows = 1;
    int capacity = 0;
    int cellWidth = CellTwips;
    bool operator==(const Geometry&) const = default;
};

// The map of a garage of capacity cells drawn into a map widthTwips wide,
// its cells cellTwips wide: the columns are the width (rounded to a whole
// number) divided by cellTwips, whole cells only; the rows are capacity
// divided by the columns, plus 1 when cells remain. A capacity of 0 (or less)
// keeps one row and one column. Throws AppError 11 when no column fits a
// garage with cells and AppError 6 when the map would hold more than 32767
// cells.
Geometry layout(int capacity, double widthTwips, int cellTwips = CellTwips);

// The width of the map's cells: leastTwips (CellTwips unless the screen
// sets its own), or wider when the widest text a cell shows (widestTextTwips)
// needs more with its margin, but never wider than the map (a map narrower
// than leastTwips keeps leastTwips, and layout refuses it or gives it one
// column).
int cellWidthFor(double widestTextTwips, double mapWidthTwips, int leastTwips = CellTwips);

// The text of the cell numbered number (from 1): the number formatted "000"
// up to the capacity, empty after it.
QString cellText(int number, int capacity);

// The number a space number text reads as: its leading number, rounded to a
// whole number (halves to the even neighbour); 0 when it does not begin with
// a number or is out of range.
int spaceNumber(const QString& text);

// One space row of the garage as read with its category colour.
struct SpaceRow {
    qint64 id = 0;
    QString number;  // 车位编号
    QString name;    // 车位名称, "" for Null
    QVariant colour; // 颜色 of its category; Null when none matches
};
// The names the spaces show in name mode, in the order of the rows.
QStringList names(const QList<SpaceRow>& rows);

// An entry of the space array: the space on cell k (number k + 1), or ID 0
// and empty texts when that number has no space.
struct Entry {
    qint64 id = 0;
    QString number;
    QString name;
    bool operator==(const Entry&) const = default;
};

// A space put into its cell.
struct Placed {
    int index = 0; // cell index, number - 1
    int row = 0;
    int col = 0;
    QString text;   // its number, or its name in name mode
    quint32 colour = White;
    bool operator==(const Placed&) const = default;
};

struct Plan {
    QList<Placed> placed;   // in the order they are painted; a later one wins its cell
    QList<Entry> entries;   // the space array, from index 0 to lastIndex
    int lastIndex = 0;      // highest cell index of a placed space, 0 when none
    QStringList skipped;    // 车位编号 of the rows that have no cell, in the order read
};

// Places the spaces (in the order read) into a map of geometry g: the spaces
// go in ascending order of their numbers (equal numbers keep the order read,
// so the later one wins the cell and the entry); a number of 0 or less, or
// past the last cell of the map, has no cell and is skipped.
Plan place(const QList<SpaceRow>& rows, const Geometry& g, bool byName);

// Message shown after drawing when spaces could not be placed.
QString skippedMessage(const QStringList& skipped);

// What a click on a cell looks up and first shows.
struct Lookup {
    QString searchNumber; // the 车位编号 to read the space by
    QString info;         // "编号:…" CRLF "名称:…"
    bool operator==(const Lookup&) const = default;
};
Lookup lookup(const QList<Entry>& entries, int lastIndex, int cellIndex, const QString& cellText);

// The lines a found space adds to the information text (values Null or
// text; 自用 a flag).
struct Details {
    QVariant vehicleType; // 车型
    QVariant category;    // 产权类别
    QVariant owner;       // 产权人
    QVariant ownUse;      // 自用
};
QString infoText(const QString& base, const Details& d);

// Where the information panel opens beside a cell: below it when the map's
// height leaves room, else above; left edges aligned when the map's width
// leaves room, else right edges aligned. Cell coordinates are inside the
// map, the result in the map's parent.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};
struct Point {
    int left = 0, top = 0;
    bool operator==(const Point&) const = default;
};
Point panelPosition(const Rect& map, const Rect& cell, int panelWidth, int panelHeight);

// The seven colours of the category options Option1(0) to Option1(6).
inline constexpr std::array<quint32, 7> OptionColours = {0x00C0C0FF, 0x00C0E0FF, 0x00C0FFFF, 0x00C0FFC0,
                                                        0x00FFFFC0, 0x00FFC0C0, 0x00FFC0FF};
// The option that carries colour, lowest index first; -1 when none.
int optionOf(quint32 colour);

// The legend: label 0 "产权不明确" and one label per category after it.
constexpr int LegendLeft = 7755;
constexpr int LegendTop = 105;
constexpr int LegendWidth = 1365;
constexpr int LegendHeight = 285;
constexpr int LegendGap = 45;
inline int legendLeft(int a) { return LegendLeft + a * (LegendWidth + LegendGap); }

// "是" / "否" of a category's 显示 flag.
QString shownText(const QVariant& flag);

} // namespace SpaceMap
