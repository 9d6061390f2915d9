/*
 * Centres a form's MDI subwindow, frame included, in its area's viewport; a form that is not
 * inside a subwindow of an area stays where it is.
 */
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/ScreenRoutines.h"

namespace {

void Centre(QWidget* form, bool withinArea)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    const QWidget* area = sub->mdiArea()->viewport();
    const QSize outer = sub->frameGeometry().size();
    QPoint at((area->width() - outer.width()) / 2, (area->height() - outer.height()) / 2);
    // A frame larger than the viewport gives a negative offset; a 900-pixel frame in a 700-pixel
    // viewport goes to 0 instead of -100, keeping its top-left corner visible.
    if (withinArea)
        at = QPoint(qMax(0, at.x()), qMax(0, at.y()));
    sub->move(at);
}

} // namespace

void CenterForm(QWidget* form) { Centre(form, false); }

void CenterFormWithinArea(QWidget* form) { Centre(form, true); }
