/*
 * Implements the frame both collection reports share. The constructor builds the bold title line,
 * the button bar and the hidden criteria panel, placing the shared panel controls at 0,0 for each
 * report to move. It wires the buttons: 统计 centres and shows the panel, and choosing an office
 * reloads the garage tree. 确定 calls the report's RunReport unless a run is going, and 输出 hands the
 * report grid to the export dialog. RunScope sets running_ and disables both bars for a run;
 * running_ makes 确定 and closing the window do nothing until the scope ends.
 */
#include "reports/ReportFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "shell/Connection.h"
#include "shell/Offices.h"
#include "shell/frmToExcel.h"

namespace {
// One width for every button; Picture1_Resize packs the bar's buttons leftwards by their own
// widths.
constexpr int kButtonWidth = 1200;
} // namespace

ReportFrame::ReportFrame(const QString& caption, const QString& titleLine, QWidget* parent) : ChildForm(parent)
{
    setWindowTitle(caption);
    Twips::resize(this, 15000, 9000);

    TitleLine = Ui::label(this, QStringLiteral("TitleLine"), titleLine, 0, 60, 14980, 480);
    TitleLine->setAlignment(Qt::AlignCenter);
    QFont big = TitleLine->font();
    // The title font is the default size plus 6 points, bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    TitleLine->setFont(big);
    // The title line spans the window less 20 twips.
    Ui::anchor(TitleLine, Ui::Right, 20);

    Picture1 = Ui::make<QFrame>(this, QStringLiteral("Picture1"), {}, 0, 8000, 14880, 600);
    // All three buttons start at x 0; Picture1_Resize places them whenever the bar is resized.
    Command1 = Ui::make<QPushButton>(Picture1, QStringLiteral("Command1"), QStringLiteral("统计"), 0, 90, kButtonWidth, 420);
    Command2 = Ui::make<QPushButton>(Picture1, QStringLiteral("Command2"), QStringLiteral("输出"), 0, 90, kButtonWidth, 420);
    Command3 = Ui::make<QPushButton>(Picture1, QStringLiteral("Command3"), QStringLiteral("退出"), 0, 90, kButtonWidth, 420);

    // The criteria panel; each report places these and adds its own.
    Picture2 = Ui::make<QGroupBox>(this, QStringLiteral("Picture2"), QStringLiteral("统计条件"), 0, 0, 6000, 5000);
    // Fills the background so the grid does not show through the panel.
    Picture2->setAutoFillBackground(true);
    Label1 = Ui::label(Picture2, QStringLiteral("Label1"), QStringLiteral("管理项目"), 0, 0, 960);
    Combo1 = Ui::make<QComboBox>(Picture2, QStringLiteral("Combo1"), {}, 0, 0, 3000, 300);
    Label2 = Ui::label(Picture2, QStringLiteral("Label2"), QStringLiteral("车库"), 0, 0, 960);
    TreeView1 = Ui::make<QTreeWidget>(Picture2, QStringLiteral("TreeView1"), {}, 0, 0, 3000, 2400);
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    Command5 = Ui::make<QPushButton>(Picture2, QStringLiteral("Command5"), QStringLiteral("确定"), 0, 0, kButtonWidth, 420);
    Command4 = Ui::make<QPushButton>(Picture2, QStringLiteral("Command4"), QStringLiteral("取消"), 0, 0, kButtonWidth, 420);
    Picture2->hide();

    // The filter sends the bar's resize events to Picture1_Resize.
    Picture1->installEventFilter(this);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &ReportFrame::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &ReportFrame::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &ReportFrame::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &ReportFrame::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &ReportFrame::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &ReportFrame::Command5_Click);
}

void ReportFrame::Form_Activate()
{
    // Acts only when the parent is an MDI subwindow not yet maximised.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
}

QString ReportFrame::OfficeCode() const { return Offices::code(Combo1); }

void ReportFrame::WidenColumnsToText(FlexGrid* grid)
{
    QList<int> shown;
    // Columns of width 0 are hidden and skipped.
    for (int c = 0; c < grid->Cols(); ++c)
        if (grid->ColWidth(c) > 0)
            shown << c;
    ::WidenColumnsToText(grid, QFontMetrics(grid->font()), shown, 0, -1, 120);
}

void ReportFrame::MakeCheckable(QTreeWidgetItem* node)
{
    // Without auto-tristate Qt does not derive a parent's tick from its children; reports copy
    // ticks downwards themselves.
    node->setFlags((node->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
    node->setCheckState(0, Qt::Unchecked);
}

QStringList ReportFrame::SelectedGarages() const
{
    QStringList codes;
    // Reads only top-level nodes; the garage tree is flat.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = TreeView1->topLevelItem(i);
        if (node->checkState(0) == Qt::Checked)
            codes << Vb::CodeBeforeBlank(node->text(0));
    }
    return codes;
}

void ReportFrame::Combo1_Click()
{
    // The index is -1 when the list is cleared; no office means nothing to load.
    if (Combo1->currentIndex() < 0)
        return;
    Trap(
        [&] {
            // The query runs before clear(), so a failing query leaves the previous garages in the
            // tree.
            const QList<OfficeGarage> garages = GaragesOf(DbConnection(), OfficeCode(), GarageOrder::LengthOfCode);
            TreeView1->clear();
            for (const OfficeGarage& g : garages) {
                auto* node = new QTreeWidgetItem(TreeView1, {g.code + QLatin1Char(' ') + g.name});
                // The key holds the garage ID, while SelectedGarages reads the code from the text
                // before the blank.
                node->setData(0, Qt::UserRole, QStringLiteral("C") + QString::number(g.id));
                MakeCheckable(node);
            }
        },
        ReportNumberBlank);
}

void ReportFrame::Command1_Click()
{
    // The panel is re-centred each time it opens and raised above the grid.
    Picture2->move((width() - Picture2->width()) / 2, (height() - Picture2->height()) / 2);
    Picture2->show();
    Picture2->raise();
}

void ReportFrame::Command2_Click()
{
    Trap(
        [&] {
            frmToExcel* dlg = frmToExcel::Instance();
            // The subtitle is set as Tag before Config is called.
            dlg->Tag = ExportSubtitle();
            dlg->Config(ReportGrid(), ExportName(), ExportName());
            dlg->show();
            dlg->raise();
        },
        ReportNumberBlank);
}

void ReportFrame::Command3_Click() { Unload(); }

void ReportFrame::Command4_Click() { Picture2->hide(); }

void ReportFrame::Command5_Click()
{
    // Ignores 确定 while a run is going.
    if (running_)
        return;
    RunReport();
}

void ReportFrame::Picture1_Resize()
{
    const int right = Picture1->width();
    // 退出 sits 1400 twips left of the bar's right edge; 输出 and 统计 follow to its left, touching.
    Command3->move(right - Twips::toPx(1400), Command3->y());
    Command2->move(Command3->x() - Command2->width(), Command2->y());
    Command1->move(Command2->x() - Command1->width(), Command1->y());
}

void ReportFrame::closeEvent(QCloseEvent* event)
{
    // Refuses the close while a report runs.
    if (running_) {
        event->ignore();
        return;
    }
    ChildForm::closeEvent(event);
}

bool ReportFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture1 && event->type() == QEvent::Resize)
        Picture1_Resize();
    // The event still goes on to the base filter.
    return ChildForm::eventFilter(watched, event);
}

ReportFrame::RunScope::RunScope(ReportFrame* frame) : frame_(frame)
{
    // The destructor undoes these steps in reverse order.
    frame_->running_ = true;
    frame_->Picture1->setEnabled(false);
    frame_->Picture2->setEnabled(false);
}

ReportFrame::RunScope::~RunScope()
{
    frame_->Picture2->setEnabled(true);
    frame_->Picture1->setEnabled(true);
    frame_->running_ = false;
}

