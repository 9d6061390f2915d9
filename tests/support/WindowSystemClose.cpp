/*
 * Queues a close for the widget's native window with Qt's window-system interface.
 */
#include "support/WindowSystemClose.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

void CloseFromWindowSystem(QWidget* window)
{
    QWindowSystemInterface::handleCloseEvent(window->windowHandle());
}
