/*
 * Builds and fills the approval-progress panel. build lays out a raised panel holding a titled
 * five-column grid and a close button, then empties the grid. show refills the grid from the given
 * lines and brings the panel to the front. build must run before clear or show, because both use
 * the grid that build creates. The close button only hides the panel, so later show calls reuse
 * the same widgets.
 */
#include "discounts/ProgressPanel.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/Panel.h"

void ProgressPanel::build(QWidget* parent, double left, double top)
{
    Picture3 = Ui::panel(parent, QStringLiteral("Picture3"), left, top, 8700, 4860, Ui::PanelBorder::Raised);
    Ui::panelTitle(Picture3, {}, QStringLiteral("审批情况"), 8700);
    MSFlexGrid2 = Ui::make<FlexGrid>(Picture3, QStringLiteral("MSFlexGrid2"), {}, 120, 450, 8460, 3780);
    MSFlexGrid2->setFormatString(QStringLiteral("^序|<审批人|<审批意见|<审批日期|^同意"));
    // One fixed row holds the headers and one fixed column holds the row numbers, so data rows
    // start at row 1.
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(1);
    // The approver and the decision time "yyyy-MM-dd HH:mm:ss" whole; the
    // comment gives way.
    const int widths[] = {500, 2700, 2400, 2200, 500};
    for (int c = 0; c < 5; ++c) {
        MSFlexGrid2->setColWidth(c, widths[c]);
        MSFlexGrid2->setFixedAlignment(c, 4);
    }
    Command11 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command11"), QStringLiteral("关闭窗口"), 7260, 4320, 1320, 390);
    QObject::connect(Command11, &QPushButton::clicked, Picture3, &QWidget::hide);
    clear();
}

void ProgressPanel::clear() { MSFlexGrid2->setRows(1); }

void ProgressPanel::show(const QList<ApprovalStore::ProgressLine>& lines)
{
    // Redraw stays off while rows are appended, for as long as quiet is in scope.
    const FlexGrid::RedrawOff quiet(MSFlexGrid2);
    clear();
    for (const ApprovalStore::ProgressLine& l : lines) {
        const int row = MSFlexGrid2->Rows();
        MSFlexGrid2->setRows(row + 1);
        // The first line lands in row 1 and shows 1, because the header occupies row 0.
        MSFlexGrid2->setTextMatrix(row, 0, QString::number(row));
        MSFlexGrid2->setTextMatrix(row, 1, l.approver);
        MSFlexGrid2->setTextMatrix(row, 2, l.comment);
        MSFlexGrid2->setTextMatrix(row, 3, l.decidedAt);
        MSFlexGrid2->setTextMatrix(row, 4, l.agreed);
    }
    Picture3->show();
    Picture3->raise();
}
