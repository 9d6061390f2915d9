#pragma once
// A worksheet built in memory and saved into an .xlsx workbook on disk: the
// small part of a spreadsheet program that the export dialog drives. Rows and
// columns are 0-based here (row 0 is the sheet's row 1, column 0 is "A").
//
// Saving a sheet into a workbook that already exists keeps the workbook's
// other sheets; a sheet of the same name is replaced in its place, a new one
// goes after the last. The file is replaced atomically: a failed save leaves
// the workbook on disk as it was.
#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace Xlsx {

// Number formats the export uses.
inline const QString TextFormat = QStringLiteral("@");
inline const QString GeneralFormat; // empty: the sheet's default

enum class HAlign { Default, Left, Center, Right };
enum class VAlign { Default, Top, Center, Bottom };

struct CellStyle {
    QString numFormat; // empty: general
    HAlign hAlign = HAlign::Default;
    VAlign vAlign = VAlign::Default;
    bool border = false;   // a thin continuous line on all four sides
    double fontSize = 0;   // 0: the default size
    bool operator==(const CellStyle&) const = default;
    bool operator<(const CellStyle& o) const;
};

struct Cell {
    QString text;         // the text as given (for a number, its digits)
    bool number = false;  // stored as a number
    CellStyle style;
};

struct Merge {
    int row1, col1, row2, col2;
};

// True when the whole text is a plain decimal number that a spreadsheet can
// hold exactly: an optional "-", digits without leading zeros ("0" itself and
// "0.5" are fine, "007" is not), optionally "." and digits, at most 15
// significant digits. Codes such as "007" or long card numbers stay text.
bool IsPlainNumber(const QString& text);

class Sheet {
public:
    // The cell's value as a spreadsheet takes a typed entry: in a cell with
    // the text format "@" it stays text; otherwise a plain number (see
    // IsPlainNumber) becomes a number and anything else text. Empty text
    // empties the cell (its style stays).
    void setValue(int row, int col, const QString& text);
    // The cell's style, created on first use.
    CellStyle& style(int row, int col);
    const Cell* cell(int row, int col) const;
    QString text(int row, int col) const;

    // Width in character units; 0 hides the column.
    void setColumnWidth(int col, double width);
    const std::map<int, double>& columnWidths() const { return widths_; }
    // Row height in points.
    void setRowHeight(int row, double points);
    const std::map<int, double>& rowHeights() const { return heights_; }

    // Merges a rectangle of more than one cell. False (and nothing merged)
    // when it is a single cell or overlaps a merge made before.
    bool merge(int row1, int col1, int row2, int col2);
    const std::vector<Merge>& merges() const { return merges_; }

    const std::map<std::pair<int, int>, Cell>& cells() const { return cells_; }

private:
    std::map<std::pair<int, int>, Cell> cells_;
    std::map<int, double> widths_;
    std::map<int, double> heights_;
    std::vector<Merge> merges_;
};

// Saves sheet under sheetName into the workbook at path (the path is used as
// given, whatever its extension). A new file holds just this sheet. Raises
// AppError (1004) when the name is not a valid sheet name, differs from an
// existing sheet's name only in letter case, the existing file is no
// workbook that can be read, or the file cannot be written.
void SaveSheet(const QString& path, const QString& sheetName, const Sheet& sheet);

} // namespace Xlsx
