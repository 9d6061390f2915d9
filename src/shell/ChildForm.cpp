#include "shell/ChildForm.h"

#include <QMdiSubWindow>

ChildForm::ChildForm(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_DeleteOnClose); }

void ChildForm::Unload()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
