#pragma once
// The worksheet that the export dialog writes, built from plain values: the
// texts, widths and alignments of a grid and the columns chosen for export.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/XlsxWriter.h"

// A grid as the export reads it.
struct ExportGrid {
    QList<QStringList> cells;   // every row, fixed rows included
    int fixedRows = 1;
    QList<int> widths;          // twips, per column
    QList<int> alignments;      // alignment codes (FlexGrid), per column
};

// The cell address "A1" .. "EZ<row>" of a 0-based column index from 0 to
// 155; empty text for any other column.
QString RangeNom(int col, int row);

// The number format of a grid column: "0.00_ " for right-aligned and general
// columns (codes above 5), else text ("@").
QString ExportNumberFormat(int alignment);

// The sheet: title block (title, subtitle, "打印日期：yyyy年MM月dd日"), the
// exported columns' widths, every row of the grid from sheet row 4 with its
// column's number format, merged title rows, alignments, borders, font sizes
// and, for a grid with two fixed rows, merged header cells. Raises AppError
// (1004) when no column or more than 156 columns are exported.
Xlsx::Sheet BuildExportSheet(const ExportGrid& grid, const QList<bool>& exported, const QString& title,
                             const QString& subtitle, const QDate& printDate);
