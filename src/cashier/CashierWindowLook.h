/*
 * Shared look of the cashier window: its caption, the file name for the saved ticket type, a
 * column format for each grid paired with a width array of the same length, the line grid's column
 * indexes, the month colours, and PrepareGrid, which applies a format and its widths to a grid.
 */
#pragma once
// What the cashier window's files share: its caption, the grids' formats
// and widths, and the colours of the months.
#include <QColor>
#include <QString>

#include "platform/Colours.h"
#include "platform/FlexGrid.h"

namespace CashierWindow {

inline const QString kCaption = QStringLiteral("停车费收费");
inline const QString kSavedTicketType = QStringLiteral("ZPDYPJLX.INI");

inline const QString kFormatRegistration =
    QStringLiteral("^序|<牌照号|<车主|^登记日期|<地址（单位）|<联系电话|^项目（楼盘）|<车库|<车位|<备注||||");
inline const int kWidthsRegistration[] = {420, 1200, 1500, 1100, 1700, 1500, 1600, 1700, 700, 1000, 0, 0, 0, 0};

inline const QString kFormatReceivables = QStringLiteral("^序| |<楼盘|<车库|<车位|<收费项目|<年月|>金额|<缴费日期||");
inline const int kWidthsReceivables[] = {500, 400, 2300, 2500, 800, 1800, 900, 1100, 1300, 0, 0};

inline const QString kFormatLines = QStringLiteral(
    "<项  目                   |<摘  要                                |^单位 |>数量    |>单价                  |>金额     "
    "|>税率 |>税额      ||<对应科目         ||||||");
inline const int kWidthsLines[] = {1700, 3000, 500, 600, 1000, 1100, 600, 900, 30, 1300, 0, 0, 0, 0, 0, 0};

// The line marker, the paid and the ticked months.
inline const QColor kRed = Colours::toColor(Colours::Red);
inline const QColor kPaidColour = Colours::toColor(Colours::Grey);
inline const QColor kTickedColour = Colours::toColor(0x000000C0);

// LCol indexes kFormatLines' sixteen columns and LCount is their count; LMarker is the 30-wide
// empty column between tax and account.
enum LCol { LItem = 0, LSummary, LUnit, LQty, LPrice, LAmount, LRate, LTax, LMarker, LAccount, LCode, LTaxAccount, LSKDH,
            LSKXM, LNetPrice, LNetAmount, LCount };

// cols must not exceed the length of widths; the grid is left with only its header row, whose
// cells are centred.
inline void PrepareGrid(FlexGrid* g, const QString& format, const int* widths, int cols)
{
    g->setFormatString(format);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRows(1);
    for (int c = 0; c < cols; ++c) {
        g->setColWidth(c, widths[c]);
        g->setFixedAlignment(c, FlexGrid::CenterCenter);
    }
}

} // namespace CashierWindow
