#pragma once
// Ending the program at once (Cancel on the login dialog, the 退出 menu).
// Tests replace the handler to see that the program would have ended.
#include <functional>

class QWidget;

namespace ProgramEnd {
// A request in flight to an outside party (Exchange::InFlight) is left only
// when the operator insists: false, and nothing ended, when he chose to
// wait for its answer. Asked from a window (from: the main window's 退出
// and ✕), it does not end under a modal dialog's run over it either (said
// why: Exchange::mayEnd).
bool end(const QWidget* from = nullptr);
// nullptr restores the real handler, which closes every window and leaves
// every running event loop.
void setHandler(std::function<void()> handler);
} // namespace ProgramEnd
