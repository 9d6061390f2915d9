#pragma once
// The frame both collection reports share: a maximised window with a title
// line, the report grid, the button bar (统计, 输出, 退出) under the grid and
// the criteria panel (统计条件) that 统计 shows in the middle of the window,
// holding the office list, the garage tree with its ticks, 确定 and 取消.
// A report adds its own criteria to the panel and runs on 确定; 输出 hands
// the grid to the spreadsheet export dialog.
#include <QStringList>

#include "platform/WaitCursor.h"
#include "shell/ChildForm.h"

class FlexGrid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class ReportFrame : public ChildForm {
public:
    ReportFrame(const QString& caption, const QString& titleLine, QWidget* parent = nullptr);

    void Form_Activate() override;

    QLabel* TitleLine;
    QGroupBox* Picture2;   // the criteria panel "统计条件"
    QLabel* Label1;        // "管理项目", before Combo1
    QComboBox* Combo1;     // office: "GYD_DH GYD_Name"
    QLabel* Label2;        // "车库", before TreeView1
    QTreeWidget* TreeView1; // the office's garages, key "C" + ID, text "车库编号 车库名"
    QPushButton* Command5; // "确定"
    QPushButton* Command4; // "取消"
    QFrame* Picture1;      // the button bar
    QPushButton* Command1; // "统计"
    QPushButton* Command2; // "输出"
    QPushButton* Command3; // "退出"

    // True while a report runs: a second run cannot start and the window
    // cannot be closed.
    bool Running() const { return running_; }

protected:
    // The report grid, created by the report.
    virtual FlexGrid* ReportGrid() const = 0;
    // The run of 确定.
    virtual void RunReport() = 0;
    // The export's subtitle line, and its sheet name and title.
    virtual QString ExportSubtitle() const = 0;
    virtual QString ExportName() const = 0;
    // The chosen office's code; empty when none is chosen.
    QString OfficeCode() const;
    // The codes of the ticked garages in tree order.
    QStringList SelectedGarages() const;
    // Widens each shown column of the grid to its widest text plus 120
    // twips (never narrows it), so that no cell is cut off.
    static void WidenColumnsToText(FlexGrid* grid);
    // A tree node with a tick box, unticked.
    static void MakeCheckable(QTreeWidgetItem* node);

    // Marks a run: disables the buttons, shows the hourglass, and lets the
    // window paint while the report yields.
    class RunScope {
    public:
        explicit RunScope(ReportFrame* frame);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        ReportFrame* frame_;
        WaitCursor wait_;
    };

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private: // event handlers
    void Combo1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Picture1_Resize();

private:
    bool running_ = false;
};
