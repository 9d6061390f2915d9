#include "facilities/SpacesInfoPanel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Panel.h"

namespace {

constexpr double InfoWidth = 2955, InfoHeight = 2235;
// The most lines the information holds: 编号, 名称, 车型, 产权类别, 产权人 and
// 自用车位.
constexpr int InfoLines = 6;

} // namespace

SpaceInfoPanel::SpaceInfoPanel(QWidget* screen) : QFrame(screen)
{
    Ui::makePanel(this, QStringLiteral("Picture1"), 0, 0, InfoWidth, InfoHeight);
    Label3 = Ui::label(this, QStringLiteral("Label3"), QStringLiteral("车位信息"), 15, 15, InfoWidth - 30, 285);
    Colours::setBackColor(Label3, Colours::WindowBackground);
    Colours::setForeColor(Label3, Colours::DarkBlue);
    Picture2 = Ui::closeBox(this, QStringLiteral("Picture2"), InfoWidth - 15 - 195 - 30, 60, 195);
    Text2 = Ui::make<QPlainTextEdit>(this, QStringLiteral("Text2"), {}, 60, 330, InfoWidth - 120, 1380);
    Text2->setReadOnly(true);
    Command9 = Ui::make<QPushButton>(this, QStringLiteral("Command9"), QStringLiteral("车位信息修改"), 60, 1770, 1500, 375);
    Command11 = Ui::make<QPushButton>(this, QStringLiteral("Command11"), QStringLiteral("关闭"), InfoWidth - 60 - 1000, 1770, 1000, 375);
    Ui::setTag(Command9, QString());
    // The box is laid out for a smaller font than the screen's: it grows, and
    // the panel with it, until the six lines show whole.
    Ui::growToShowLines(Text2, InfoLines, {Command9, Command11});

    connect(Command9, &QPushButton::clicked, this, &SpaceInfoPanel::EditClicked);
    connect(Command11, &QPushButton::clicked, this, &SpaceInfoPanel::CloseClicked);
    connect(Picture2, &QToolButton::clicked, this, &SpaceInfoPanel::CloseClicked);
}
