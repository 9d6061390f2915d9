#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/ScreenRoutines.h"

void CenterForm(QWidget* form)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    const QWidget* area = sub->mdiArea()->viewport();
    const QSize outer = sub->frameGeometry().size();
    sub->move((area->width() - outer.width()) / 2, (area->height() - outer.height()) / 2);
}
