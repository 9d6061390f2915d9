// The copy panel 车位产权复制 of CW车位设置: the edit panel's space and owner copied
// to a run of spaces of the garage shown.
#include "facilities/Spaces.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "common/Sql.h"
#include "facilities/SpaceStore.h"
#include "facilities/SpacesScreen.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/ScreenRoutines.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

using namespace SpacesScreen;
using Ui::tag;
using Ui::setTag;

void CW车位设置::BuildCopyPanel()
{
    const double w = 3900, h = 2220;
    const Ui::TitledPanel panel = Ui::panelWithTitle(this, QStringLiteral("Picture5"), (15360 - w) / 2, (9600 - h) / 2, w, h,
                                                    QStringLiteral("车位产权复制"), Ui::indexed("Image2", 3));
    Picture5 = panel.frame;
    Image2[3] = panel.close;
    Ui::fieldLabel(Picture5, QStringLiteral("起始车位"), 60, 420, 1020);
    Text9 = Ui::make<QLineEdit>(Picture5, QStringLiteral("Text9"), {}, 1140, 420, 900, 300);
    Ui::fieldLabel(Picture5, QStringLiteral("终止车位"), 2040, 420, 900);
    Text10 = Ui::make<QLineEdit>(Picture5, QStringLiteral("Text10"), {}, 2940, 420, 900, 300);
    Check3 = Ui::make<QCheckBox>(Picture5, QStringLiteral("Check3"), QStringLiteral("只复制产权类别"), 240, 870, 1800, 300);
    Check5 = Ui::make<QCheckBox>(Picture5, QStringLiteral("Check5"), QStringLiteral("忽略已有类别"), 2040, 870, 1800, 300);
    Command14 = Ui::make<QPushButton>(Picture5, QStringLiteral("Command14"), QStringLiteral("确定"), 720, 1470, 1080, 390);
    Command15 = Ui::make<QPushButton>(Picture5, QStringLiteral("Command15"), kCancel, 2100, 1470, 1080, 390);
}

void CW车位设置::Command2_Click()
{
    Trap(
        [&] {
            // The run starts after the shown space.
            Text9->setText(QString::number(Vb::Val(Text1[0]->text()) + 1, 'g', 15));
            Text10->clear();
            const QPoint button = Command2->mapTo(this, QPoint(0, 0));
            Picture5->move(button.x() + (Command2->width() - Picture5->width()) / 2, button.y() - Picture5->height());
            Picture5->show();
            Picture5->raise();
            Picture8->setEnabled(false);
        },
        ReportNumberBlank);
}

void CW车位设置::Command15_Click() { CloseCopyPanel(); }

void CW车位设置::CloseCopyPanel()
{
    Picture5->hide();
    Picture8->setEnabled(true);
}

void CW车位设置::Text10_KeyPress(int& KeyAscii) { KeyAscii = DigitsOnlyKeyFilter(KeyAscii, Text10); }
void CW车位设置::Command14_Click() { Trap([&] { CopyRange(); }, ReportNumberBlank); }

void CW车位设置::CopyRange()
{
    const Ownership::CopyRange range = Ownership::copyRange(Text9->text(), Text10->text(), capacity);
    if (!range.ok()) {
        MsgBox::show(range.message, MsgBox::OKOnly, MsgBox::NoIcon);
        return;
    }
    const QList<Ownership::CopyCell> cells = Ownership::copyCells(spaces, range);
    if (!cells.isEmpty() && shownGarage_.isEmpty()) {
        MsgBox::show(QStringLiteral("请先选择车库"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    Ownership::CopyOptions options;
    options.categoryOnly = Check3->isChecked();
    options.keepCategorised = Check5->isChecked();
    Ownership::Context c;
    c.office = shownOffice_;
    c.garage = shownGarage_;
    c.userCode = LoginState.UserCode;
    c.now = Clock::now();

    std::optional<WaitCursor> hourglass(std::in_place);
    const SpaceStore::Copied copied = SpaceStore::copy(DbConnection(), PanelFields(), options, cells, c);
    const Ownership::CopyPlan& plan = copied.plan;
    const QList<Ownership::Saved>& saved = copied.saved;

    const QColor colour = Picture4->palette().color(QPalette::Window);
    const int columns = MSFlexGrid1->Cols();
    const QString shownNumber = Sql::code(Text1[0]->text());
    bool shownChanged = false;
    for (int i = 0; i < plan.steps.size(); ++i) {
        const Ownership::CopyStep& s = plan.steps[i];
        if (columns > 0 && s.cell.index / columns < MSFlexGrid1->Rows())
            MSFlexGrid1->setCellBackColor(s.cell.index / columns, s.cell.index % columns, colour);
        // The space the edit panel shows: it now has this row and period, so
        // a save there updates them instead of adding a second row.
        const bool created = tag(Command9).isEmpty() && s.cell.number.compare(shownNumber, Qt::CaseInsensitive) == 0;
        if (created || (s.writePeriod && idOf(tag(Command9)) == saved[i].spaceId)) {
            setTag(Command9, QString::number(saved[i].spaceId));
            if (s.writePeriod)
                setTag(MSFlexGrid3, QString::number(saved[i].periodId));
            shownChanged = true;
        }
    }
    if (shownChanged)
        LoadHistory();
    CloseCopyPanel();
    hourglass.reset();
    if (!plan.skipped.isEmpty())
        MsgBox::show(Ownership::copySkippedMessage(plan.skipped), MsgBox::OKOnly, MsgBox::Information);
}
