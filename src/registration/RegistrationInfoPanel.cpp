#include "registration/RegistrationInfoPanel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/Colours.h"
#include "platform/Controls.h"

namespace {

constexpr int InfoLines = 7;

} // namespace

RegistrationInfoPanel::RegistrationInfoPanel(QWidget* window) : QFrame(window)
{
    Ui::makePanel(this, QStringLiteral("Picture1"), 0, 0, 3060, 2760, Ui::PanelBorder::Raised);
    Colours::setBackColor(this, 0x00C0E0FF);
    Label3_3 = Ui::label(this, Ui::indexed("Label3", 3), QStringLiteral("车位登记信息"), 90, 45, 2400);
    Picture2 = Ui::closeBox(this, QStringLiteral("Picture2"), 2730, 45, 240);
    Text2 = Ui::make<QPlainTextEdit>(this, QStringLiteral("Text2"), {}, 90, 360, 2880, 1860);
    Command6 = Ui::make<QPushButton>(this, QStringLiteral("Command6"), QStringLiteral("登记"), 540, 2295, 960, 360);
    Command7 = Ui::make<QPushButton>(this, QStringLiteral("Command7"), QStringLiteral("关闭"), 1620, 2295, 960, 360);
    // The box is laid out for a smaller font than the window's: it grows, and
    // the panel with it, until the seven lines of a registered space (车位编号,
    // 车位名称, 车牌号, 登记日期, 姓名, 地址, 车型) show whole.
    Ui::growToShowLines(Text2, InfoLines, {Command6, Command7});

    connect(Command6, &QPushButton::clicked, this, &RegistrationInfoPanel::Command6Clicked);
    connect(Command7, &QPushButton::clicked, this, &RegistrationInfoPanel::CloseClicked);
    connect(Picture2, &CloseBox::DblClick, this, &RegistrationInfoPanel::CloseClicked);
}

qint32 RegistrationInfoPanel::RegistrationId() const { return qint32(Ui::tag(Text2).toLongLong()); }
