#include "platform/ProgramEnd.h"

#include <QApplication>

namespace ProgramEnd {
namespace {
std::function<void()> g_handler;
}

void end()
{
    if (g_handler) {
        g_handler();
        return;
    }
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void setHandler(std::function<void()> handler) { g_handler = std::move(handler); }

} // namespace ProgramEnd
