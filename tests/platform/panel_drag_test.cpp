#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/PanelDrag.h"

namespace {

void send(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(PanelDragTest, TheLeftButtonDragsThePanelByThePointersTravel)
{
    QWidget window;
    window.resize(600, 400);
    auto* panel = new QWidget(&window);
    panel->setGeometry(100, 80, 200, 120);
    Ui::makeDraggable(panel);
    window.show();

    // Moves without a press do nothing.
    send(panel, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(panel->pos(), QPoint(100, 80));

    send(panel, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    // The panel moves under the pointer, so the next event's local point is
    // where the pointer now is over the moved panel.
    const QPoint global = panel->mapToGlobal(QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(global + QPoint(30, -20)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    EXPECT_EQ(panel->pos(), QPoint(130, 60));
    send(panel, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    const QPoint after = panel->pos();
    send(panel, QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(panel->pos(), after);

    // The right button does not take hold.
    send(panel, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    send(panel, QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(panel->pos(), after);
}
