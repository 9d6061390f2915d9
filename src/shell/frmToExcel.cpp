/*
 * Runs the single export dialog. Config copies a grid's headings into Grid1, with a second row of
 * ticks that picks the columns; the boxes take the file path, the title and the sheet name, and 确定
 * writes the workbook. To_Execl reads the source grid's texts, widths and alignments into an
 * ExportGrid, builds the sheet with BuildExportSheet, saves it and can open it through the
 * desktop. Instance creates the dialog only when none is open, and Loaded returns it without
 * creating one.
 */
#include "shell/frmToExcel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>

#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/DialogKeys.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/TreeIcons.h"
#include "shell/MDIForm1.h"
#include "shell/ToExcelSheet.h"

namespace {

// Becomes null once the dialog deletes itself on close, so the next Instance builds a fresh one.
QPointer<frmToExcel> g_dialog;
// The mark in Grid1's second row that selects a column; To_Execl exports only columns whose cell
// equals it exactly.
const QString kTick = QStringLiteral("√");

} // namespace

frmToExcel* frmToExcel::Instance()
{
    // Form_Load runs only on creation, so a dialog that is still open keeps its position and
    // contents.
    if (!g_dialog) {
        g_dialog = new frmToExcel;
        g_dialog->Form_Load();
    }
    return g_dialog;
}

// Null when no dialog is open; unlike Instance it never creates one.
frmToExcel* frmToExcel::Loaded() { return g_dialog; }

frmToExcel::frmToExcel() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("frmToExcel"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Fixed dialog border without control box, not in the taskbar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    const QSize size(Twips::toPx(5070), Twips::toPx(3795));
    setFixedSize(size);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Colours::toColor(0x00D3C2B6));
    setPalette(pal);
    Ui::dialogKeys(this);

    Ui::label(this, QStringLiteral("Label1"), QStringLiteral("Excel文件路径和名称"), 120, 90, 3000, 255);
    Text1[0] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text1"), 0), {}, 120, 360, 4380, 300);
    Command1 = Ui::iconButton(this, QStringLiteral("Command1"), 4560, 360, 360, 300, TreeIcons::open());
    Ui::label(this, QStringLiteral("Label2"), QStringLiteral("文档标题"), 120, 780, 1000, 255);
    Text1[1] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text1"), 1), {}, 1200, 750, 3720, 300);
    Ui::label(this, QStringLiteral("Label3"), QStringLiteral("工作表名称"), 120, 1170, 1000, 255);
    Text1[2] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text1"), 2), {}, 1200, 1140, 3720, 300);
    Check1 = Ui::make<QCheckBox>(this, QStringLiteral("Check1"), QStringLiteral("输出时启动Microsoft Excel程序"), 120,
                                 1530, 4800, 255);
    Check1->setChecked(true);
    Grid1 = Ui::make<FlexGrid>(this, QStringLiteral("Grid1"), {}, 120, 1860, 4800, 700);
    Grid1->setRows(2);
    Grid1->setFixedRows(1);
    Grid1->setFixedCols(0);
    // Tall enough for its two rows over the scroll bar of a grid wider than
    // the dialog: the bar must not hide the row of ticks.
    Grid1->resize(Grid1->width(), qMax(Grid1->height(), Grid1->rowHeight(0) + Grid1->rowHeight(1) +
                                                            Grid1->horizontalScrollBar()->sizeHint().height() +
                                                            2 * Grid1->frameWidth()));
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("确定"), 2520, 2700, 1100, 360);
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("退出"), 3780, 2700, 1100, 360);
    StatusBar1 = Ui::statusBar(this);

    // No default button: Enter in a box presses nothing; Enter on a
    // focused button presses that button (keyPressEvent).
    Ui::noDefaultButton(this);

    connect(Grid1, &FlexGrid::Click, this, &frmToExcel::Grid1_Click);
    connect(Grid1, &FlexGrid::DblClick, this, &frmToExcel::Grid1_DblClick);
    connect(Command1, &QPushButton::clicked, this, &frmToExcel::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmToExcel::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmToExcel::Command3_Click);
}

void frmToExcel::Form_Load()
{
    // The dialog has no owner: it is centred over the main window, or the screen.
    QRect area;
    // Centred on the main window's frame when one exists, otherwise on the primary screen's
    // available area; with neither, the position is left as it was.
    if (MDIForm1* main = MDIForm1::instance())
        area = main->frameGeometry();
    else if (QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void frmToExcel::Config(FlexGrid* grid, const QString& sheetName, const QString& title)
{
    Trap(
        [&] {
            // A null grid raises ObjectRequired inside Trap, so the error is reported and the
            // dialog is left as it was.
            if (!grid)
                throw AppError(ErrNo::ObjectRequired, QStringLiteral("缺少要输出的表格"));
            // The grid that 确定 exports later.
            source_ = grid;
            const int cols = grid->Cols();
            Grid1->setCols(cols);
            for (int c = 0; c < cols; ++c) {
                Grid1->setTextMatrix(0, c, grid->TextMatrix(0, c));
                Grid1->setFixedAlignment(c, grid->FixedAlignment(c));
                // Every column starts ticked, so by default all columns are exported.
                Grid1->setTextMatrix(1, c, kTick);
            }
            // With two heading rows, the lower heading is added in brackets when it differs after
            // trimming, e.g. "金额" over "本月" shows "金额(本月)".
            if (grid->FixedRows() == 2) {
                for (int c = 0; c < cols; ++c) {
                    const QString top = Grid1->TextMatrix(0, c);
                    const QString bottom = grid->TextMatrix(1, c);
                    if (bottom.trimmed() != top.trimmed())
                        Grid1->setTextMatrix(0, c, top + QStringLiteral("(") + bottom + QStringLiteral(")"));
                }
            }
            // Widths are fitted first; a column with no heading is then shrunk to zero width and
            // unticked, which leaves it out of the export.
            AutoFitColumns(Grid1, this);
            for (int c = 0; c < cols; ++c) {
                if (Grid1->TextMatrix(0, c).isEmpty()) {
                    Grid1->setColWidth(c, 0);
                    Grid1->setTextMatrix(1, c, QString());
                }
            }
            Text1[1]->setText(title);
            Text1[2]->setText(sheetName);
        },
        ReportNumberBlank);
}

void frmToExcel::Grid1_Click()
{
    // Col is the current cell's column, checked against the grid's range before use.
    const int c = Grid1->Col();
    if (c < 0 || c >= Grid1->Cols())
        return;
    // A single click ticks the column and centres its tick; only a double click removes the tick.
    Grid1->setTextMatrix(1, c, kTick);
    Grid1->setColAlignment(c, FlexGrid::CenterCenter);
}

void frmToExcel::Grid1_DblClick()
{
    const int c = Grid1->Col();
    if (c < 0 || c >= Grid1->Cols())
        return;
    Grid1->setTextMatrix(1, c, QString());
}

void frmToExcel::Command1_Click()
{
    Trap(
        [&] {
            // The workbook to write need not exist yet.
            const QString file = MsgBox::anyFileName(QString(), ProgramFolder(),
                                                     QStringLiteral("Excel Flie *.xls (*.xls *.xlsx);;All flie *.* (*)"));
            if (!file.isEmpty())
                Text1[0]->setText(file);
        },
        ReportNumberBlank);
}

void frmToExcel::Command2_Click()
{
    // The title and the sheet name are both required; the file path is checked later, in To_Execl.
    if (Text1[1]->text().isEmpty() || Text1[2]->text().isEmpty()) {
        MsgBox::show(QStringLiteral("请输入标题内容"), MsgBox::OKOnly);
        return;
    }
    // On success the dialog closes. On failure lastError_ holds the AppError's description, and it
    // stays empty when To_Execl has already reported a missing path.
    if (To_Execl(source_, Text1[1]->text(), Text1[2]->text())) {
        close();
        return;
    }
    MsgBox::show(QStringLiteral("输出到Execl失败: ") + lastError_, MsgBox::OKOnly, MsgBox::Information);
}

void frmToExcel::Command3_Click() { close(); }

bool frmToExcel::To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName)
{
    // Cleared first, so the message never shows an earlier run's error.
    lastError_.clear();
    const QString path = Text1[0]->text();
    if (path.isEmpty()) {
        MsgBox::show(QStringLiteral("请确定输出的文件名"));
        return false;
    }
    QString unopened; // the workbook no program opened
    const bool written = Trap(
        [&] {
            if (!grid)
                throw AppError(ErrNo::ObjectRequired, QStringLiteral("要输出的表格已关闭"));
            ExportGrid source;
            source.fixedRows = grid->FixedRows();
            QList<bool> exported;
            // exported has one entry per source column; a source column beyond Grid1's columns is
            // not exported.
            for (int c = 0; c < grid->Cols(); ++c) {
                source.widths << grid->ColWidth(c);
                source.alignments << grid->ColAlignment(c);
                exported << (c < Grid1->Cols() && Grid1->TextMatrix(1, c) == kTick);
            }
            // Every row, fixed rows included, is copied as text; BuildExportSheet writes them from
            // sheet row 4, below the title block.
            for (int r = 0; r < grid->Rows(); ++r) {
                QStringList row;
                for (int c = 0; c < grid->Cols(); ++c)
                    row << grid->TextMatrix(r, c);
                source.cells << row;
            }
            // The dialog's Tag becomes the subtitle, and today's date fills the print-date line.
            const Xlsx::Sheet sheet = BuildExportSheet(source, exported, title, Tag, Clock::today());
            Xlsx::SaveSheet(path, sheetName, sheet);
            // A workbook that was written but not opened still counts as written; the missing
            // program is reported once Trap has returned.
            if (Check1->isChecked() && !Desktop::OpenFile(QFileInfo(path).absoluteFilePath()))
                unopened = QFileInfo(path).absoluteFilePath();
        },
        [&](const AppError& e) { lastError_ = e.description(); });
    if (written && !unopened.isEmpty())
        MsgBox::show(Desktop::NoProgramMessage(unopened), MsgBox::OKOnly, MsgBox::Information);
    return written;
}
