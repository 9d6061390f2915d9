/*
 * Builds a worksheet in memory and saves it as an .xlsx file. A Sheet keeps its cells in a map
 * keyed by (row, column), plus column widths, row heights and merges. SaveSheet first has
 * libxlsxwriter write the sheet as the only sheet of a workbook in a temporary folder, then reads
 * that file back. If the target does not exist, those bytes are written as they are. Otherwise
 * both files are read as zip entries and the fresh sheet is merged into the existing workbook.
 * Every write of the target goes through QSaveFile, and every failure is thrown as AppError
 * through fail.
 */
#include "platform/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <tuple>
#include <xlsxwriter.h>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/XlsxPackage.h"

namespace Xlsx {

namespace {


[[noreturn]] void fail(const QString& description) { throw AppError(ErrNo::Spreadsheet, description); }

// A format of the workbook with the style's number format, alignment,
// border and font size.
lxw_format* newFormat(lxw_workbook* wb, const CellStyle& s)
{
    // The format belongs to the workbook and is freed by workbook_close, so callers never free it.
    lxw_format* f = workbook_add_format(wb);
    if (!s.numFormat.isEmpty())
        format_set_num_format(f, s.numFormat.toUtf8().constData());
    switch (s.hAlign) {
    case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    case HAlign::Default: break;
    }
    switch (s.vAlign) {
    case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
    case VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
    case VAlign::Bottom: format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM); break;
    case VAlign::Default: break;
    }
    if (s.border)
        format_set_border(f, LXW_BORDER_THIN);
    // A size of 0 or below keeps the workbook's default font size.
    if (s.fontSize > 0)
        format_set_font_size(f, s.fontSize);
    return f;
}

// The sheet's column widths (a width of 0 hides the column) and row heights.
void setSizes(lxw_worksheet* ws, const Sheet& sheet)
{
    for (const auto& [col, width] : sheet.columnWidths()) {
        if (width <= 0) {
            // The fields are hidden, outline level and collapsed. Any width of 0 or below gives a
            // hidden column of width 0 rather than a negative width.
            lxw_row_col_options hidden = {1, 0, 0};
            worksheet_set_column_opt(ws, lxw_col_t(col), lxw_col_t(col), 0, nullptr, &hidden);
        } else {
            worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), width, nullptr);
        }
    }
    for (const auto& [row, points] : sheet.rowHeights())
        worksheet_set_row(ws, lxw_row_t(row), points, nullptr);
}

// Writes sheet as the only sheet of a new workbook file at path.
void writeWorkbook(const QString& path, const QString& sheetName, const Sheet& sheet)
{
    // encodeName gives the local 8-bit file name that the C library opens.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        fail(QStringLiteral("不能创建工作簿"));
    const QByteArray name = sheetName.toUtf8();
    // The name is checked before the sheet is added, so an invalid name is reported by its own
    // message. The workbook is closed before each throw so its memory is released.
    if (workbook_validate_sheet_name(wb, name.constData()) != LXW_NO_ERROR) {
        workbook_close(wb);
        fail(QStringLiteral("工作表名称无效: %1").arg(sheetName));
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());

    std::map<CellStyle, lxw_format*> formats;
    // Unstyled cells get no format. Every other distinct style gets exactly one format, found
    // again through CellStyle::operator<. For example, ten cells with "@" and Center share one
    // lxw_format.
    auto formatOf = [&](const CellStyle& s) -> lxw_format* {
        if (s == CellStyle())
            return nullptr;
        auto it = formats.find(s);
        if (it != formats.end())
            return it->second;
        lxw_format* f = newFormat(wb, s);
        formats.emplace(s, f);
        return f;
    };
    setSizes(ws, sheet);

    // Merges first (they write blanks over their area), then every cell
    // with its own value and style.
    for (const Merge& m : sheet.merges()) {
        // A merged area takes the style of its top-left cell, or none when that cell was never
        // touched. The cell loop below then writes that cell's value into the area.
        const Cell* first = sheet.cell(m.row1, m.col1);
        if (worksheet_merge_range(ws, lxw_row_t(m.row1), lxw_col_t(m.col1), lxw_row_t(m.row2), lxw_col_t(m.col2), "",
                                  first ? formatOf(first->style) : nullptr)
            != LXW_NO_ERROR) {
            workbook_close(wb);
            fail(QStringLiteral("不能合并单元格"));
        }
    }
    // Cells come in row order, then column order, because the map key is the (row, column) pair.
    for (const auto& [at, c] : sheet.cells()) {
        const auto row = lxw_row_t(at.first);
        const auto col = lxw_col_t(at.second);
        lxw_format* f = formatOf(c.style);
        lxw_error e = LXW_NO_ERROR;
        // Empty text with no style writes nothing. Empty text with a style writes a blank that
        // keeps the formatting.
        if (c.text.isEmpty())
            e = f ? worksheet_write_blank(ws, row, col, f) : LXW_NO_ERROR;
        else if (c.number)
            e = worksheet_write_number(ws, row, col, c.text.toDouble(), f);
        else
            e = worksheet_write_string(ws, row, col, c.text.toUtf8().constData(), f);
        if (e != LXW_NO_ERROR) {
            workbook_close(wb);
            fail(QStringLiteral("不能写入单元格: %1").arg(QString::fromUtf8(lxw_strerror(e))));
        }
    }
    // workbook_close is what actually writes the file, so a failure to save is only seen here.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR)
        fail(QStringLiteral("不能保存工作簿: %1").arg(QString::fromUtf8(lxw_strerror(e))));
}

QByteArray readAll(const QString& path)
{
    // The read is capped at MaxFileBytes, the same limit ReadZip applies to a workbook.
    std::optional<QByteArray> bytes = Files::ReadRegular(path, Package::MaxFileBytes);
    if (!bytes)
        fail(QStringLiteral("不能打开文件 %1").arg(path));
    return std::move(*bytes);
}

void writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and renames it only on commit. If any step fails, the
    // temporary file is discarded and the target stays as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        fail(QStringLiteral("不能保存文件 %1: %2").arg(path, out.errorString()));
}

} // namespace

bool CellStyle::operator<(const CellStyle& o) const
{
    // This compares the fields in order, on the same fields as the defaulted operator==, so equal
    // styles are one map key.
    return std::tie(numFormat, hAlign, vAlign, border, fontSize) < std::tie(o.numFormat, o.hAlign, o.vAlign, o.border, o.fontSize);
}

bool IsPlainNumber(const QString& text)
{
    // "-0.50" and "0" match. "007", "1.", ".5" and "+1" do not.
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!plain.match(text).hasMatch())
        return false;
    // Significant digits: leading zeros (of "0.05") do not count.
    QString digits = text;
    // For example, "-0.050" becomes "0050" and then "50", which is 2 significant digits. "0"
    // becomes empty. Trailing zeros still count.
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.size() <= 15;
}

void Sheet::setValue(int row, int col, const QString& text)
{
    // operator[] creates a missing cell and keeps an existing cell's style. Only the text and the
    // number flag change.
    Cell& c = cells_[{row, col}];
    c.text = text;
    // The text format is checked only now. Set a cell's style to TextFormat before its value, or a
    // plain number stays a number.
    c.number = c.style.numFormat != TextFormat && IsPlainNumber(text);
}

CellStyle& Sheet::style(int row, int col) { return cells_[{row, col}].style; }

const Cell* Sheet::cell(int row, int col) const
{
    // The const lookup never creates a cell, unlike style().
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? nullptr : &it->second;
}

QString Sheet::text(int row, int col) const
{
    const Cell* c = cell(row, col);
    return c ? c->text : QString();
}

void Sheet::setColumnWidth(int col, double width) { widths_[col] = width; }

void Sheet::setRowHeight(int row, double points) { heights_[row] = points; }

bool Sheet::merge(int row1, int col1, int row2, int col2)
{
    if (row1 == row2 && col1 == col2)
        return false;
    // Two rectangles overlap when their inclusive row ranges and column ranges both intersect.
    // This assumes row1 <= row2 and col1 <= col2. For example, (0,0)-(1,2) and (1,2)-(3,3) share
    // cell (1,2), so the merge is refused.
    for (const Merge& m : merges_)
        if (row1 <= m.row2 && m.row1 <= row2 && col1 <= m.col2 && m.col1 <= col2)
            return false;
    merges_.push_back({row1, col1, row2, col2});
    return true;
}

void SaveSheet(const QString& path, const QString& sheetName, const Sheet& sheet)
{
    // The folder and the fresh file are removed when tmp goes out of scope, also when a later step
    // throws.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        fail(QStringLiteral("不能创建临时文件夹"));
    const QString fresh = tmp.filePath(QStringLiteral("sheet.xlsx"));
    writeWorkbook(fresh, sheetName, sheet);
    const QByteArray freshBytes = readAll(fresh);

    if (!QFileInfo::exists(path)) {
        writeAtomically(path, freshBytes);
        return;
    }
    // The existing file is read only after the fresh workbook was written successfully, so a bad
    // sheet never touches the target.
    const Package::Entries existing = Package::ReadZip(readAll(path));
    const Package::Entries merged = Package::MergeSheet(existing, Package::ReadZip(freshBytes), sheetName);
    writeAtomically(path, Package::WriteZip(merged));
}

} // namespace Xlsx
