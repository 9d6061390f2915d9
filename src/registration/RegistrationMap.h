#pragma once
// The rules of the registration window that need no widget: the garage list
// with its parking-cloud links, the user types of an office, the plate colour
// codes of the vehicle types, the registration map of a garage (cells,
// numbers, state colours, counts, the rows of registrations without a fixed
// space), what a click on a map cell shows and prefills, and where the space
// information popup opens. All lengths are twips.
#include <QDate>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/Decimal.h"

namespace RegistrationMap {

// ---- Garages of an office ---------------------------------------------------

// One row of 车库名 LEFT JOIN 车库接口设置, as read (Null as an invalid or null QVariant).
struct GarageRow {
    qint64 id = 0;      // 车库名.ID
    QString code;       // 车库编号
    QString name;       // 车库名
    QVariant feeItem;   // 收费项目
    QVariant standard;  // 无固定车位收费标准
    QVariant system;    // 车库接口设置.系统
    QVariant server;    // 车库接口设置.服务器
    QVariant database;  // 车库接口设置.数据库
};

// The per-garage record of the garage list, one per item, same order.
struct GarageLink {
    QString 车库编号;
    QString 收费项目;              // "" when Null
    Decimal 无固定车位收费标准;    // 0 when Null
    QString ParkID;                // 服务器 of the garage's "Quorvel" row, else ""
    QString ProjectID;             // 数据库 of the same row, else ""
    bool operator==(const GarageLink&) const = default;
};

struct GarageList {
    QStringList items; // "[车库编号] 车库名"
    QList<GarageLink> links;
};

// The garage list from the joined rows in their order: each garage once (at
// the place of its first row), linked by its first row whose 系统 is exactly
// "Quorvel".
GarageList garageList(const QList<GarageRow>& rows);

// The user types an office offers by its 商用物业: 0 residential, any other
// value or Null commercial.
QStringList userTypes(const QVariant& commercial);

// The plate colour code of a vehicle type's 车牌颜色: 蓝色 1, 黄色 2, 红色 3,
// 绿色 4 (exact text), anything else or Null 0.
int plateColourCode(const QVariant& colour);

// ---- The map ----------------------------------------------------------------

// The record of one map cell; texts are "" for Null.
struct MapCell {
    qint32 DJ_ID = 0;
    QString 车位车型;
    QString 车型;
    QString 车主姓名;
    QString 地址;
    QString 牌照号;
    QString 登记日期;
    QString 用户类型;
    QString 停车证编号;
    QString 联系人;
    QString 联系电话;
    QString 身份证;
    QString 备注;
    QString ZH_ID;
    QString ZL_ID;
    QString 客户编号;
    QString 车位名称;
    QString 车位编号;
    QString 收费标准;
    bool operator==(const MapCell&) const = default;
};

// The columns of 车位申请登记表 that a cell carries, as read (Null as a null
// or invalid QVariant; all Null for a free space).
struct RegistrationColumns {
    QVariant 停车证编号, 车型, 车主姓名, 联系人, 联系电话, 地址, 身份证, 牌照号, 登记日期, 用户类型, ZH_ID, ZL_ID,
        客户编号, 备注, 车位名称;
};

// A space of the garage with its active registration, as read.
struct SpaceRow {
    QString 车位编号;
    QVariant DJ_ID;
    QVariant 车型;
    QVariant 产权类别;
    QVariant 自用;
    QVariant 车牌号;
    QVariant 收费标准;
    QVariant 车位名称;
    RegistrationColumns reg;
};

// A registration without a fixed space, as read.
struct NonFixedRow {
    qint32 登记ID = 0;
    RegistrationColumns reg;
};

// Background of a map cell: the grid's own default (rows appended below the
// numbered block), the system colours 5 (window background) and 15 (button
// face), or the colour of a legend label.
enum class Colour { Default, WindowBackground, ButtonFace, NotRentable, Registered, Free, Reserved, NonFixed };

struct Cell {
    QString text;
    Colour colour = Colour::Default;
    bool operator==(const Cell&) const = default;
};

struct MapInput {
    bool garageFound = true;   // the 车库名 row (sc = 0) exists
    QVariant prefix;           // 车位编号字
    int capacity = 0;          // 容量
    QString cellWidthText;     // Text5
    double gridWidth = 0;      // width of the map in twips
    int previousColumns = 1;   // the map's column count before this drawing
    bool showNames = false;    // Check2
    // The widest of the names (spaceNames) in the map's font; in name mode
    // the cells widen to hold it.
    double widestNameTwips = 0;
    QList<SpaceRow> spaces;    // ordered by number
    QList<NonFixedRow> nonFixed;
};

struct MapPlan {
    bool garageFound = false;   // false: the map stays hidden and empty, labels untouched
    QString cellWidthText;      // Text5 after the drawing
    int cellWidth = 600;        // width of each column
    int columns = 1;
    int rows = 0;
    int lastNumberedRow = -1;   // rows 0..lastNumberedRow are 600 twips high
    int mapCapacity = 0;
    QList<Cell> cells;          // rows * columns, index = row * columns + col
    QList<MapCell> mapCells;    // lower bound 0, at least one record
    QList<qint32> cellRegistrationIds; // capacity + 1 entries
    QString caption;            // Label3(4)
    QString totals;             // Label4(0)
    QString nonFixedCount;      // Label4(1)
    int rentable = 0;
    int registered = 0;
    // 车位编号 of spaces that have no cell on the map (a negative number, or
    // two or more rows past the last row); they are not drawn.
    QStringList skipped;

    const Cell& cell(int row, int col) const { return cells.at(row * columns + col); }
};

// The registration map of a garage. The cells are as wide as Text5 says; in
// name mode wider when the widest name needs more, but never wider than the
// map for the name's sake.
MapPlan planMap(const MapInput& in);

// The names the spaces show in name mode (the registration's 车位名称, else
// the space's own), in the order of the spaces.
QStringList spaceNames(const QList<SpaceRow>& spaces);

// ---- Cell click -------------------------------------------------------------

// The state of a clicked cell, from its background colour.
enum class CellState { Registered, Free, NonFixed, Other };

struct ClickResult {
    enum Kind {
        Empty,       // a cell without text: nothing shown
        NotSet,      // past the last filled cell: message, no popup
        Hidden,      // not rentable, reserved or uncoloured: nothing shown
        Shown        // the popup with the registration or the free space
    } kind = Empty;
    QString message;          // NotSet: the cell's text + "尚未设置车位产权属性"
    QString text2;            // the popup's lines
    // Shown only:
    QString text2Tag;         // 登记ID, "" for a free space
    QString command6Caption;  // "登记" or "注销/查看"
    bool enableCommand6 = false;
    QStringList text1;        // Text1(0) .. Text1(10)
    QString text1_2Tag;       // owner key
    QString text1_5Tag;       // ZH_ID
    QString combo1Text;       // the vehicle type to select
    QString combo1Tag;        // the space's own vehicle type
    QString combo3Text;       // the user type to select, "" for none
};

// What a click on a cell shows: text is the cell's text, index its cell
// index, mapCells the records of the drawing.
ClickResult cellClick(const QString& text, int index, const QList<MapCell>& mapCells, CellState state,
                      const QDate& today);

// The popup's top-left corner beside the clicked cell (grid in the window,
// cell inside the grid).
QPoint popupPosition(const QRect& grid, const QRect& cell, const QSize& popup);

} // namespace RegistrationMap
