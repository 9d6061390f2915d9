#pragma once
// Ending the program at once (Cancel on the login dialog, the 退出 menu).
// Tests replace the handler to see that the program would have ended.
#include <functional>

namespace ProgramEnd {
// A request in flight to an outside party (Exchange::InFlight) is left only
// when the operator insists: false, and nothing ended, when he chose to
// wait for its answer.
bool end();
// nullptr restores the real handler, which closes every window and leaves
// every running event loop.
void setHandler(std::function<void()> handler);
} // namespace ProgramEnd
