#include "platform/Panel.h"

#include <QMouseEvent>
#include <QStyle>

#include "platform/Colours.h"
#include "platform/Controls.h"

CloseBox::CloseBox(QWidget* parent) : QToolButton(parent)
{
    setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    setAutoRaise(true);
}

void CloseBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
        event->accept();
        return;
    }
    QToolButton::mouseDoubleClickEvent(event);
}

namespace Ui {

QFrame* panel(QWidget* parent, const QString& name, double left, double top, double width, double height,
              PanelBorder border)
{
    auto* f = make<QFrame>(parent, name, {}, left, top, width, height);
    f->setFrameStyle(border == PanelBorder::Raised ? QFrame::Panel | QFrame::Raised : QFrame::Box | QFrame::Plain);
    Colours::setBackColor(f, Colours::ButtonFace);
    f->hide();
    return f;
}

QLabel* panelTitle(QWidget* panel, const QString& name, const QString& caption, double panelWidth)
{
    auto* l = label(panel, name, caption, 30, 30, panelWidth - 60 - 300, 285);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    Colours::setForeColor(l, Colours::DarkBlue);
    return l;
}

CloseBox* closeBox(QWidget* panel, const QString& name, double left, double top, double size)
{
    return make<CloseBox>(panel, name, {}, left, top, size, size);
}

} // namespace Ui
