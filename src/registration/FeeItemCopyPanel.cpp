/*
 * Builds the copy panel's controls in twips as a raised child frame of the registration window and
 * does no copying itself. 确定 is forwarded straight out as CopyClicked, and the window reads Text9,
 * Text10 and Check3. 取消 and a double click on the close box both go through Close, so Closed is
 * emitted however the panel is dismissed.
 */
#include "registration/FeeItemCopyPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Panel.h"

FeeItemCopyPanel::FeeItemCopyPanel(QWidget* window) : QFrame(window)
{
    Ui::makePanel(this, QStringLiteral("Picture6"), 0, 0, 6000, 3000, Ui::PanelBorder::Raised);
    QLabel* title = Ui::label(this, {}, QStringLiteral("收费项目及金额复制"), 120, 60, 4800);
    QFont bold = font();
    bold.setBold(true);
    title->setFont(bold);
    Picture7 = Ui::closeBox(this, QStringLiteral("Picture7"), 5640, 60, 195); // 13 x 13 pixels
    Ui::label(this, {}, QStringLiteral("起始车位"), 240, 630, 900);
    Text9 = Ui::make<QLineEdit>(this, QStringLiteral("Text9"), {}, 1200, 600, 1200, 300);
    Ui::label(this, {}, QStringLiteral("终止车位"), 2640, 630, 900);
    Text10 = Ui::make<QLineEdit>(this, QStringLiteral("Text10"), {}, 3600, 600, 1200, 300);
    Check3 = Ui::make<QCheckBox>(this, QStringLiteral("Check3"), QStringLiteral("采用覆盖方法复制"), 240, 1110, 3000, 300);
    // The red warning is shown whatever the state of Check3.
    Colours::setForeColor(Ui::label(this, {}, QStringLiteral("原有的收费项目和金额将被覆盖"), 240, 1500, 5000), Colours::Red);
    Command14 = Ui::make<QPushButton>(this, QStringLiteral("Command14"), QStringLiteral("确定"), 1800, 2340, 1080, 360);
    Command15 = Ui::make<QPushButton>(this, QStringLiteral("Command15"), QStringLiteral("取消"), 3120, 2340, 1080, 360);

    // A signal-to-signal connection: the click goes out unhandled, and the panel stays open until
    // the window or the user closes it.
    connect(Command14, &QPushButton::clicked, this, &FeeItemCopyPanel::CopyClicked);
    connect(Command15, &QPushButton::clicked, this, &FeeItemCopyPanel::Command15_Click);
    connect(Picture7, &CloseBox::DblClick, this, &FeeItemCopyPanel::Picture7_DblClick);
}

void FeeItemCopyPanel::Open()
{
    // raise after show puts the panel above the window's other child controls it overlaps.
    show();
    raise();
}

void FeeItemCopyPanel::Close()
{
    hide();
    emit Closed();
}

void FeeItemCopyPanel::Command15_Click() { Close(); }

void FeeItemCopyPanel::Picture7_DblClick() { Close(); }
