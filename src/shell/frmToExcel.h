#pragma once
// The spreadsheet export dialog: writes any grid of a calling screen into a
// worksheet of an .xlsx workbook on disk, with a title block, the chosen
// columns, borders, fonts, number formats and merged headers.
//
// A calling screen does:
//     frmToExcel* dlg = frmToExcel::Instance();      // loads the one dialog
//     dlg->Tag = QStringLiteral("时段:...");           // optional: the subtitle (cell A2)
//     dlg->Config(grid, sheetName, title);
//     dlg->show();                                    // modeless; nothing is read back
#include <QDialog>
#include <QPointer>

#include "platform/FlexGrid.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

class frmToExcel : public QDialog {
    Q_OBJECT
public:
    // The one dialog, loaded (and centred) on first use; it lives until
    // 退出 or a successful export unloads it.
    static frmToExcel* Instance();
    // The loaded dialog, or nullptr.
    static frmToExcel* Loaded();

    // The subtitle written to cell A2.
    QString Tag;

    // Takes grid as the source, lists its columns (all ticked) and fills the
    // title and sheet-name boxes.
    void Config(FlexGrid* grid, const QString& sheetName, const QString& title);
    // Writes the source grid's ticked columns into the workbook of the path
    // box; true when the workbook was saved. On false, LastError() says why.
    bool To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName);
    QString LastError() const { return lastError_; }
    // The source grid given to Config (nullptr once that grid is gone).
    FlexGrid* SourceGrid() const { return source_; }

    QLineEdit* Text1[3];
    QPushButton* Command1;
    QCheckBox* Check1;
    FlexGrid* Grid1;
    QPushButton* Command2;
    QPushButton* Command3;
    QStatusBar* StatusBar1;

    void Grid1_Click();
    void Grid1_DblClick();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:

private:
    frmToExcel();
    void Form_Load();

    QPointer<FlexGrid> source_;
    QString lastError_;
};
