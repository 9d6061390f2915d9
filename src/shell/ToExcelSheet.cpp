#include "shell/ToExcelSheet.h"

#include "platform/Errors.h"

namespace {

constexpr int kLastColumn = 155; // "EZ"

} // namespace

QString RangeNom(int col, int row)
{
    if (col < 0 || col > kLastColumn)
        return {};
    QString letters;
    if (col >= 26)
        letters += QChar(u'A' + (col - 26) / 26);
    letters += QChar(u'A' + col % 26);
    return letters + QString::number(row);
}

QString ExportNumberFormat(int alignment) { return alignment > 5 ? QStringLiteral("0.00_ ") : Xlsx::TextFormat; }

namespace {

// A heading of two rows (sheet rows 4 and 5) over k columns: a run of equal
// texts in row 4 becomes one merged cell, and a column whose two heading
// texts are equal one cell over both rows.
void MergeTwoRowHeading(Xlsx::Sheet& sheet, int k)
{
    // Rows and columns are 1-based here, as the user sees them.
    auto set = [&](int row, int col, const QString& text) { sheet.setValue(row - 1, col - 1, text); };
    auto value = [&](int row, int col) { return sheet.text(row - 1, col - 1); };
    for (int c1 = 1; c1 <= k; ++c1) {
        int m = 0;
        for (int c2 = c1 + 1; c2 <= k && value(4, c2) == value(4, c1); ++c2)
            m = c2;
        if (m) {
            for (int c = m; c >= c1 + 1; --c)
                set(4, c, QString());
            sheet.merge(3, c1 - 1, 3, m - 1);
            c1 = m;
        }
        if (value(5, c1) == value(4, c1)) {
            set(5, c1, QString());
            // A column that closes a run already shares its row-4 cell: it
            // is not merged a second time.
            sheet.merge(3, c1 - 1, 4, c1 - 1);
        }
    }
}

} // namespace

Xlsx::Sheet BuildExportSheet(const ExportGrid& grid, const QList<bool>& exported, const QString& title,
                             const QString& subtitle, const QDate& printDate)
{
    // Sheet columns for the exported grid columns, in order without gaps.
    QList<int> source;
    for (int c = 0; c < exported.size(); ++c)
        if (exported.at(c))
            source << c;
    const int k = int(source.size());
    if (k == 0)
        throw AppError(ErrNo::Spreadsheet, QStringLiteral("没有选择要输出的列"));
    if (k > kLastColumn + 1)
        throw AppError(ErrNo::Spreadsheet, QStringLiteral("输出的列超过%1列").arg(kLastColumn + 1));
    const int n = int(grid.cells.size());

    // Rows and columns of the sheet are 1-based below, as the user sees them.
    Xlsx::Sheet sheet;
    auto cell = [&](int row, int col) -> Xlsx::CellStyle& { return sheet.style(row - 1, col - 1); };
    auto set = [&](int row, int col, const QString& text) { sheet.setValue(row - 1, col - 1, text); };

    set(1, 1, title);
    set(2, 1, subtitle);
    set(3, 1, QStringLiteral("打印日期：") + printDate.toString(QStringLiteral("yyyy年MM月dd日")));

    for (int j = 0; j < k; ++j)
        sheet.setColumnWidth(j, grid.widths.value(source.at(j)) / 100.0);

    for (int r = 0; r < n; ++r) {
        const QStringList& row = grid.cells.at(r);
        for (int j = 0; j < k; ++j) {
            const int c = source.at(j);
            cell(r + 4, j + 1).numFormat = ExportNumberFormat(grid.alignments.value(c, 9));
            set(r + 4, j + 1, row.value(c));
        }
    }

    for (int row = 1; row <= 3; ++row)
        sheet.merge(row - 1, 0, row - 1, k - 1);
    for (int col = 1; col <= k; ++col) {
        for (int row = 1; row <= 4; ++row) {
            cell(row, col).hAlign = row == 3 ? Xlsx::HAlign::Right : Xlsx::HAlign::Center;
            cell(row, col).vAlign = Xlsx::VAlign::Center;
        }
        cell(1, col).fontSize = 18;
        cell(2, col).fontSize = 12;
        cell(3, col).fontSize = 10;
        for (int row = 4; row <= n + 3; ++row) {
            cell(row, col).border = true;
            cell(row, col).fontSize = 10.5;
        }
    }
    // Room for the larger title fonts.
    sheet.setRowHeight(0, 24);
    sheet.setRowHeight(1, 16.5);

    if (grid.fixedRows == 2 && n >= 2)
        MergeTwoRowHeading(sheet, k);
    return sheet;
}
