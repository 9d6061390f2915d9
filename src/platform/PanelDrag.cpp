/*
 * Makes a widget draggable with the left button. A filter is parented to the panel, so it lives
 * and dies with it. The filter watches only the panel's own mouse events: a press takes hold, each
 * move shifts the panel by the pointer's travel, and the release lets go.
 */
#include "platform/PanelDrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>

namespace {

class PanelDragFilter : public QObject {
public:
    explicit PanelDragFilter(QWidget* panel) : QObject(panel), panel_(panel) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events for any other object pass through untouched.
        if (watched != panel_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton)
                return false;
            held_ = true;
            // The global position is used because the panel's own coordinates shift as it moves
            // and would distort the next difference.
            last_ = e->globalPosition().toPoint();
            return true;
        }
        case QEvent::MouseMove: {
            if (!held_)
                return false;
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint now = e->globalPosition().toPoint();
            // For example, last (100, 200) and now (105, 198) move the panel by (5, -2).
            panel_->move(panel_->pos() + (now - last_));
            last_ = now;
            return true;
        }
        case QEvent::MouseButtonRelease:
            // A release of another button, or a release without a hold, passes on, and the drag
            // goes on.
            if (!held_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            held_ = false;
            return true;
        default:
            return false;
        }
    }

private:
    QWidget* panel_;
    bool held_ = false;
    QPoint last_;
};

} // namespace

namespace Ui {

void makeDraggable(QWidget* panel) { panel->installEventFilter(new PanelDragFilter(panel)); }

} // namespace Ui
