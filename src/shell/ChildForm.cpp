#include "shell/ChildForm.h"

#include <QMdiSubWindow>

ChildForm::ChildForm(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A screen paints its own ground, so that a change inside it does not
    // also repaint its child window's frame and title bar beneath it.
    setAutoFillBackground(true);
}

void ChildForm::Unload()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
