#pragma once
// Ending the program at once (Cancel on the login dialog, the 退出 menu).
// Tests replace the handler to see that the program would have ended.
#include <functional>

namespace ProgramEnd {
void end();
// nullptr restores the real handler, which closes every window and leaves
// every running event loop.
void setHandler(std::function<void()> handler);
} // namespace ProgramEnd
