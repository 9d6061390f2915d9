/*
 * Keeps a form's status bar and anchored controls in place through one helper object per form that
 * watches the form's resize events. statusBar and anchor register with that helper, making it on
 * first use. On each resize it lays the bar along the bottom first, then moves or stretches each
 * anchored control within the height left above the bar. keepEdges reads margins from the current
 * layout, so it belongs after the form has its size and its bar; widenLeftColumn instead shifts
 * controls and grows the form once.
 */
#include "platform/FormLayout.h"

#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QWidget>
#include <vector>

#include "platform/Controls.h"
#include "platform/Twips.h"

namespace Ui {

namespace {

// One per form: places the status bar, then the anchored controls, on every
// resize of the form.
class FormKeeper : public QObject {
public:
    explicit FormKeeper(QWidget* form) : QObject(form), form_(form)
    {
        setObjectName(QStringLiteral("FormKeeper"));
        // The helper is a child of the form, so it goes with it; the filter sees each resize
        // before the form's own handler.
        form->installEventFilter(this);
    }

    static FormKeeper* of(QWidget* form)
    {
        // Looked up by name among direct children, so every later call reuses the one helper.
        if (auto* k = form->findChild<FormKeeper*>(QStringLiteral("FormKeeper"), Qt::FindDirectChildrenOnly))
            return k;
        return new FormKeeper(form);
    }

    // A deleted bar reads as null here, and barHeight then gives 0.
    QPointer<QStatusBar> bar;

    struct Anchor {
        QPointer<QWidget> w;
        int edges;
        double right, bottom;
        bool stretch;
    };
    std::vector<Anchor> anchors;

    // A hidden bar takes no room, so bottom anchors reach the form's bottom edge.
    int barHeight() const { return bar && !bar->isHidden() ? bar->sizeHint().height() : 0; }

    void place()
    {
        const int w = form_->width(), h = form_->height();
        const int status = barHeight();
        if (bar)
            bar->setGeometry(0, h - status, w, status);
        for (const Anchor& a : anchors) {
            if (!a.w)
                continue;
            // Starts from the current geometry, so stretching keeps the left and top edges as they
            // are.
            QRect g = a.w->geometry();
            if (a.edges & Right) {
                const int right = w - Twips::toPx(a.right);
                if (a.stretch) {
                    // When the target right edge lies left of the control's left edge, the width
                    // stays unchanged rather than going negative.
                    if (right - g.left() >= 0)
                        g.setWidth(right - g.left());
                } else {
                    g.moveLeft(right - g.width());
                }
            }
            if (a.edges & Bottom) {
                const int bottom = h - status - Twips::toPx(a.bottom);
                if (a.stretch) {
                    if (bottom - g.top() >= 0)
                        g.setHeight(bottom - g.top());
                } else {
                    g.moveTop(bottom - g.height());
                }
            }
            // Centre runs after the edge rules and overrides them; the clamp keeps the control's
            // top-left corner at or past the form's origin.
            if (a.edges & Centre)
                g.moveTo(qMax(0, (w - g.width()) / 2), qMax(0, (h - status - g.height()) / 2));
            a.w->setGeometry(g);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            place();
        // Never consumes the event: the form's resizeEvent still runs, after place.
        return false;
    }

private:
    QWidget* form_;
};

} // namespace

QStatusBar* statusBar(QWidget* form, const QString& name)
{
    auto* bar = new QStatusBar(form);
    bar->setObjectName(name);
    bar->setSizeGripEnabled(false);
    FormKeeper* keeper = FormKeeper::of(form);
    keeper->bar = bar;
    // Placed at once, so the bar sits at the bottom before any resize happens.
    keeper->place();
    return bar;
}

QList<QLabel*> statusPanels(QStatusBar* bar, int count, int stretching, const QString& name)
{
    QList<QLabel*> panels;
    for (int i = 1; i <= count; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(indexed(name, i));
        // Only the panel whose index equals stretching gets stretch 1; a value outside 1..count
        // leaves every panel at its natural width.
        bar->addPermanentWidget(panel, i == stretching ? 1 : 0);
        panels << panel;
    }
    return panels;
}

int statusBarHeight(const QWidget* form)
{
    auto* k = form->findChild<FormKeeper*>(QStringLiteral("FormKeeper"), Qt::FindDirectChildrenOnly);
    return k ? k->barHeight() : 0;
}

void anchor(QWidget* w, int edges, double right, double bottom, bool stretch)
{
    // w must already have a parent widget; the helper belongs to that parent.
    FormKeeper* keeper = FormKeeper::of(w->parentWidget());
    keeper->anchors.push_back({w, edges, right, bottom, stretch});
}

void widenLeftColumn(QWidget* column, int more)
{
    QWidget* form = column->parentWidget();
    if (more <= 0 || !form)
        return;
    const int edge = column->geometry().right();
    for (QObject* o : form->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Only direct, non-window children whose left edge lies beyond the column's right edge
        // move.
        if (w && w != column && !w->isWindow() && w->x() > edge)
            w->move(w->x() + more, w->y());
    }
    column->resize(column->width() + more, column->height());
    // Inside an MDI subwindow the subwindow is resized, and the form grows with it.
    QWidget* window = qobject_cast<QMdiSubWindow*>(form->parentWidget()) ? form->parentWidget() : form;
    window->resize(window->width() + more, window->height());
}

void keepEdges(QWidget* w, int edges, bool stretch)
{
    const QWidget* parent = w->parentWidget();
    const QRect g = w->geometry();
    const double right = Twips::fromPx(parent->width() - (g.x() + g.width()));
    // The bottom margin is measured above the status bar, matching how place applies it.
    const double bottom = Twips::fromPx(parent->height() - statusBarHeight(parent) - (g.y() + g.height()));
    anchor(w, edges, right, bottom, stretch);
}

} // namespace Ui
