#include "platform/DialogKeys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/EventHook.h"

namespace Ui {

void dialogKeys(QDialog* dialog)
{
    // Keys a child leaves unused reach the dialog's own filter before its
    // keyPressEvent, which would reject on Esc and press the default button.
    new EventHook(dialog, [dialog](QEvent* e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape)
            return true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget()))
                button->click();
            return true;
        }
        return false;
    });
}

void noDefaultButton(QWidget* window)
{
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

} // namespace Ui
