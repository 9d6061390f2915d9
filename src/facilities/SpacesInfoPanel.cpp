#include "facilities/SpacesInfoPanel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/Colours.h"
#include "platform/Controls.h"

namespace {

constexpr double InfoWidth = 2955, InfoHeight = 2235;
// The most lines the information holds: 编号, 名称, 车型, 产权类别, 产权人 and
// 自用车位.
constexpr int InfoLines = 6;

// How much taller the text box must be to show all its lines at its font
// without scrolling; 0 when it already does.
int MissingHeight(const QPlainTextEdit* text)
{
    // A line as the box lays it out: Chinese text takes the height of the
    // font that draws it, taller than the Latin font's own line.
    QTextLayout sample(QStringLiteral("产权类别:业主产权"), text->font());
    sample.beginLayout();
    const QTextLine line = sample.createLine();
    sample.endLayout();
    const double lineHeight = std::max<double>(line.height(), text->fontMetrics().lineSpacing());
    // The frame, the document's margin above and below, and the pixel the
    // box keeps free under its last line before it offers to scroll.
    const int margins = 2 * text->frameWidth() + 2 * int(std::ceil(text->document()->documentMargin())) + 1;
    const int needed = int(std::ceil(InfoLines * lineHeight)) + margins;
    return std::max(0, needed - text->height());
}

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
    if (const int grow = MissingHeight(Text2); grow > 0) {
        Text2->resize(Text2->width(), Text2->height() + grow);
        for (QWidget* w : {static_cast<QWidget*>(Command9), static_cast<QWidget*>(Command11)})
            w->move(w->x(), w->y() + grow);
        resize(width(), height() + grow);
    }

    connect(Command9, &QPushButton::clicked, this, &SpaceInfoPanel::EditClicked);
    connect(Command11, &QPushButton::clicked, this, &SpaceInfoPanel::CloseClicked);
    connect(Picture2, &QToolButton::clicked, this, &SpaceInfoPanel::CloseClicked);
}
