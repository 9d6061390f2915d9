/*
 * Ends the program unless Exchange::mayEnd refuses. An installed handler replaces the real ending.
 */
#include "platform/ProgramEnd.h"

#include <QApplication>

#include "platform/ExchangeWait.h"

namespace ProgramEnd {
namespace {
std::function<void()> g_handler;
}

bool end(const QWidget* from)
{
    if (!Exchange::mayEnd(from))
        return false;
    // A test handler stands in for the ending, and the call still reports true.
    if (g_handler) {
        g_handler();
        return true;
    }
    // Every window is closed before the event loops are left.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
    return true;
}

void setHandler(std::function<void()> handler) { g_handler = std::move(handler); }

} // namespace ProgramEnd
