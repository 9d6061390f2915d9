/*
 * Builds the list panel and fills its grid. The format string gives the grid 18 columns, 14 headed
 * and four blank. List copies each row's texts into them, reddens cancelled rows and widens the
 * headed columns, and Fit resizes panel and grid. Check1 only forwards its click, and the window
 * does the reading.
 */
#include "registration/RegistrationListPanel.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/Panel.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"

namespace {

// The text colour of a cancelled registration's cells (all but the row number).
const QColor CancelledColour(250, 0, 0);

} // namespace

RegistrationListPanel::RegistrationListPanel(QWidget* window) : QFrame(window)
{
    Ui::makePanel(this, QStringLiteral("Picture4"), 0, 0, 15240, 9000, Ui::PanelBorder::Raised);
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 120, 540, 15000, 8340);
    // Each segment is "<", the heading and its count of blanks; the four empty segments after them
    // add the unheaded columns.
    const struct { const char* heading; int blanks; } cols[] = {
        {"序", 2}, {"车型", 5}, {"车位编号", 5}, {"停车证编号", 3}, {"车牌", 9}, {"车主", 31}, {"联系人", 4},
        {"联系电话", 12}, {"身份证", 20}, {"地址", 41}, {"登记日期", 7}, {"注销日期", 6}, {"备注", 21}, {"用户类型", 6}};
    QStringList segments;
    for (const auto& c : cols)
        segments << QStringLiteral("<") + QString::fromUtf8(c.heading) + QString(c.blanks, QLatin1Char(' '));
    for (int i = 0; i < 4; ++i)
        segments << QString();
    MSFlexGrid1->setFormatString(segments.join(QLatin1Char('|')));
    Check1 = Ui::make<QCheckBox>(this, QStringLiteral("Check1"), QStringLiteral("显示已注销信息"), 120, 120, 1800, 300);
    Label1_12 = Ui::label(this, Ui::indexed("Label1", 12), QStringLiteral("【红色表示已注销的登记】"), 2040, 150, 3000);
    Colours::setForeColor(Label1_12, Colours::Red);
    Command11 = Ui::make<QPushButton>(this, QStringLiteral("Command11"), QStringLiteral("退出"), 13800, 90, 1020, 360);
    Command1_1 = Ui::make<QPushButton>(this, Ui::indexed("Command1", 1), QStringLiteral("输出一栏表"), 12600, 90, 1080, 360);

    connect(Check1, &QCheckBox::clicked, this, &RegistrationListPanel::Check1Clicked);
    connect(Command11, &QPushButton::clicked, this, &RegistrationListPanel::Command11_Click);
}

void RegistrationListPanel::List(const QList<RegistrationStore::ListRow>& rows)
{
    // The grid's height is kept here and restored after the fill; during the fill the grid has
    // zero height and redraw is off.
    const int height = MSFlexGrid1->height();
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        MSFlexGrid1->resize(MSFlexGrid1->width(), 0);
        // Only the heading row is left before the rows are added one at a time.
        MSFlexGrid1->setRows(1);
        const QFontMetrics metrics(font());
        const int last = MSFlexGrid1->Cols() - 1;
        for (const RegistrationStore::ListRow& row : rows) {
            const int r = MSFlexGrid1->Rows();
            MSFlexGrid1->setRows(r + 1);
            for (int c = 0; c < last; ++c)
                MSFlexGrid1->setTextMatrix(r, c, row.cells.value(c));
            // Columns 0 to 16 take the row's cells by index and the last column takes cell 17
            // (登记ID); a short row fills with empty texts.
            MSFlexGrid1->setTextMatrix(r, last, row.cells.value(17));
            // Column 0, the row number, keeps its normal colour.
            if (row.cancelled)
                for (int c = 1; c <= last; ++c)
                    MSFlexGrid1->setCellForeColor(r, c, CancelledColour);
        }
        QList<int> widened;
        // With 18 columns this widens columns 0 to 13, the headed ones.
        for (int c = 0; c <= MSFlexGrid1->Cols() - 5; ++c)
            widened << c;
        WidenColumnsToText(MSFlexGrid1, metrics, widened, 1);
    }
    MSFlexGrid1->resize(MSFlexGrid1->width(), height);
}

void RegistrationListPanel::Fit(int width, int height)
{
    // Each step on its own: a size that would be negative skips that step.
    if (height >= 0)
        setGeometry(0, 0, width, height);
    // The grid gets the same margin on its right as on its left, and a 60-twip gap at the bottom.
    const int lw = this->width() - 2 * MSFlexGrid1->x();
    const int lh = this->height() - MSFlexGrid1->y() - Twips::toPx(60);
    if (lw >= 0 && lh >= 0)
        MSFlexGrid1->resize(lw, lh);
    // 退出 stays 400 twips from the right edge at any width.
    Command11->move(this->width() - Command11->width() - Twips::toPx(400), Command11->y());
}

void RegistrationListPanel::Command11_Click() { hide(); }
